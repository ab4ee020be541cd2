/*
 * Creates a law extension feature in the work part from faces, profiles, laws and a block of start
 * values. Unusable arguments are refused first; then the inputs are journaled, the feature is made
 * on the faces' bodies, and the geometry is judged last. The return value and *error therefore
 * report different things.
 */
#include "hxmodelcore/extnd_law.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

// %g keeps six significant digits: 12.5 stays "12.5", while 1234567 becomes "1.23457e+06".
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
std::string vector(const double v[3]) { return number(v[0]) + " " + number(v[1]) + " " + number(v[2]); }

// The first failing check decides the code, so too many faces hides a missing law.
int geometry_error(int n_faces, const CM_profile* const profiles[2], const Norvik::MODL_law* const laws[2],
                   const EXTND_LAW_block_s& block) {
    if (n_faces > EXTND_LAW_MAX_FACES) return 2;
    if (profiles[0] == nullptr || profiles[0]->n_curves < 1 || laws[0] == nullptr || laws[1] == nullptr ||
        block.length_start <= 0.0)
        return 5;
    if (profiles[1] != nullptr && profiles[1]->n_curves < 1) return 6;
    const double* n = block.plane_normal;
    // The plane normal matters only without faces, and only an exact zero vector is refused.
    if (n_faces == 0 && n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0) return 7;
    return 0;
}

}  // namespace

int EXTND_LAW_pi_method(int n_faces, const tag_t* faces, const CM_profile* const profiles[2],
                        const Norvik::MODL_law* const laws[2], const EXTND_LAW_block_s* block,
                        const double tolerances[2], tag_t* feature, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_faces, faces, profiles, laws, block, tolerances, feature, error);
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr || error == nullptr || profiles == nullptr || laws == nullptr || block == nullptr ||
        n_faces < 0 || (n_faces > 0 && faces == nullptr))
        return 1;
    *feature = NULL_TAG;
    *error = 0;
    hx::journal().add_event("law_extension.inputs",
                            {std::to_string(n_faces), number(block->length_start), number(block->angle_start),
                             vector(block->plane_normal), vector(block->plane_point),
                             profiles[1] ? "spine" : "no spine"});
    // Each body is listed once, in the order of the faces; faces that are unknown or have no body
    // are skipped.
    std::vector<tag_t> bodies;
    for (int i = 0; i < n_faces; ++i)
        if (const hx::entity::Entity* e = hx::entity::find(faces[i]); e && e->body != NULL_TAG &&
                                                                       std::find(bodies.begin(), bodies.end(), e->body) == bodies.end())
            bodies.push_back(e->body);
    *feature = hx::feature::create_feature(CONTEXT_ask_work_part(),
                                           {Norvik::EXTND_LAW_feature_parmsClassId, "Law Extension", bodies});
    if (*feature == NULL_TAG) return 1;
    *error = geometry_error(n_faces, profiles, laws, *block);
    return 0;
}
