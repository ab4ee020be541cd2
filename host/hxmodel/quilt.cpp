// The quilt service: the tolerance check and the quilt feature, a one-face
// sheet of the work part under a feature of its own class.
#include "hxmodel/quilt.h"

#include <algorithm>
#include <optional>

#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
OM::ClassId QUILT_feature_parmsClassId = 0;
}

namespace {

const hx::feature::ParmsClassRow quilt_rows[] = {
    {"Norvik::QUILT_feature_parms", &Norvik::QUILT_feature_parmsClassId, nullptr},
};
const hx::feature::ParmsClassTable quilt_classes{quilt_rows};

struct QuiltState {
    std::optional<hx::quilt::Request> last;
    bool tolerance_achieved = true;
};

QuiltState& state() {
    static QuiltState s;
    return s;
}

const hx::StateRegistrar reset_quilts{"quilt surfaces", [] { state() = QuiltState{}; }};

bool has_strings(const CMP_profile_s* profile) {
    if (profile == nullptr) return false;
    const auto strings = hx::profile::strings_of(profile);
    return std::any_of(strings.begin(), strings.end(), [](const auto& s) { return !s.empty(); });
}

bool is_face(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE;
}

int curves_in(const CMP_profile_s* profile) {
    int n = 0;
    for (const auto& s : hx::profile::strings_of(profile)) n += static_cast<int>(s.size());
    return n;
}

}  // namespace

int QUILT_verify_tolerances(double inside_distance, double inside_angle, double edge_distance, double edge_angle) {
    hx::HostCall call(__func__, inside_distance, inside_angle, edge_distance, edge_angle);
    if (call.programmed()) return call.result<int>();
    if (inside_distance <= 0 || inside_angle <= 0 || edge_distance <= 0 || edge_angle <= 0)
        return QUILT_TOLERANCE_NOT_POSITIVE;
    if (inside_angle > 90 || edge_angle > 90) return QUILT_ANGLE_ABOVE_90;
    return 0;
}

int QUILT_create_frec(int projection_type, const double vector[3], int driver_type, int show_check_points,
                      int check_overlaps, const CMP_profile_s* primary, const CMP_profile_s* cross, tag_t driver,
                      int n_targets, const tag_t* targets, const char* projection_limit, const char* inside_distance,
                      const char* inside_angle, const char* edge_distance, const char* edge_angle,
                      int* tolerance_achieved, int* u_poles, int* v_poles, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(__func__, projection_type, driver_type, show_check_points, check_overlaps, driver, n_targets,
                      projection_limit, inside_distance, inside_angle, edge_distance, edge_angle);
    for (int* out : {tolerance_achieved, u_poles, v_poles})
        if (out) *out = 0;
    if (feature) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    if (tolerance_achieved == nullptr || u_poles == nullptr || v_poles == nullptr || feature == nullptr)
        return QUILT_ERR_BAD_INPUT;

    hx::quilt::Request r;
    r.projection_type = projection_type;
    if (vector) std::copy(vector, vector + 3, r.vector);
    r.driver_type = driver_type;
    r.show_check_points = show_check_points;
    r.check_overlaps = check_overlaps;
    if (primary) r.primary = hx::profile::strings_of(primary);
    if (cross) r.cross = hx::profile::strings_of(cross);
    r.driver = driver;
    if (targets) r.targets.assign(targets, targets + std::max(n_targets, 0));
    const char* texts[] = {projection_limit, inside_distance, inside_angle, edge_distance, edge_angle};
    for (int i = 0; i < 5; ++i) r.texts[i] = texts[i] ? texts[i] : "";
    state().last = r;

    const bool driver_ok = driver_type == 0 ? has_strings(primary) && has_strings(cross)
                                            : (driver_type == 1 || driver_type == 2) && is_face(driver);
    const bool targets_ok = driver_type == 2 || (!r.targets.empty() && std::all_of(r.targets.begin(), r.targets.end(), is_face));
    if (!driver_ok || !targets_ok) return QUILT_ERR_BAD_INPUT;

    const tag_t part = CONTEXT_ask_work_part();
    const tag_t sheet = hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {0, 0, 0}, {0, 0, 1}}});
    const tag_t created =
        sheet == NULL_TAG ? NULL_TAG : hx::feature::create_feature(part, {Norvik::QUILT_feature_parmsClassId, "QUILT", {sheet}});
    if (created == NULL_TAG) return QUILT_ERR_BAD_INPUT;
    *feature = hx::feature::record(created);
    *tolerance_achieved = state().tolerance_achieved ? 1 : 0;
    // A mesh's poles follow its curves; a face driver is refitted on a fixed grid.
    *u_poles = driver_type == 0 ? curves_in(primary) + 2 : 8;
    *v_poles = driver_type == 0 ? curves_in(cross) + 2 : 8;
    return 0;
}

int CMP_delete_cmp(CMP_profile_s* profile) { return hx::recorded<int>(__func__, profile); }

namespace hx::quilt {
const Request* last_request() { return state().last ? &*state().last : nullptr; }
void set_tolerance_achieved(bool achieved) { state().tolerance_achieved = achieved; }
}  // namespace hx::quilt
