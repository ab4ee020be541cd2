// Remove Parameters' body services: bodies that share parameters through
// their features, and the recorded flattening.
#include "hxmodel/remove_parms.h"

#include <algorithm>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "standin/host_call.h"

namespace {

// A tag that finds no entity counts as no body, so callers can pass the result of a lookup
// straight in.
bool is_live_body(tag_t body) {
    const hx::entity::Entity* e = hx::entity::find(body);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY;
}

}  // namespace

int BREF_ask_bodies_to_remove_parms(int n_brefs, const tag_t* brefs, int* n_bodies, tag_t** bodies) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_brefs, brefs, n_bodies, bodies);
    // Emptied ahead of every return, so neither an error nor a programmed answer leaves the
    // caller's old values in the outputs.
    if (n_bodies) *n_bodies = 0;
    if (bodies) *bodies = nullptr;
    if (call.programmed()) return call.result<int>();
    if (n_bodies == nullptr || bodies == nullptr || n_brefs < 0 || (n_brefs > 0 && brefs == nullptr)) return 1;
    std::vector<tag_t> found;
    const auto add = [&found](tag_t body) {
        if (is_live_body(body) && std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
    };
    for (int i = 0; i < n_brefs; ++i) add(hx::feature::is_body_reference(brefs[i]) ? BREF_ask_qjeid_of_bref(brefs[i]) : NULL_TAG);
    // The count is fixed before the loop below appends to the same vector, so only the referenced
    // bodies are expanded. With A referenced, one feature on A and B and another on B and C, the
    // result is A, B without C.
    const std::size_t referenced = found.size();
    for (std::size_t i = 0; i < referenced; ++i)
        for (tag_t feature : hx::feature::features_on_bref(BREF_ask_bref_of_eidbody(found[i])))
            for (tag_t body : hx::feature::bodies_of(feature)) add(body);
    if (found.empty()) return 0;
    *bodies = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
    // The count is still 0 here, so it agrees with the null array.
    if (*bodies == nullptr) return FREC_ERR_NO_MEMORY;
    std::copy(found.begin(), found.end(), *bodies);
    *n_bodies = static_cast<int>(found.size());
    return 0;
}

int CM__flatten_recipe_of_bodies(int n_bodies, const tag_t* bodies) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_bodies, bodies);
    if (call.programmed()) return call.result<int>();
    if (n_bodies < 0 || (n_bodies > 0 && bodies == nullptr)) return CM_ERR_NOT_A_BODY;
    // All tags are resolved and checked before the first deletion, so one bad tag refuses the
    // whole call with the model untouched.
    std::vector<tag_t> host_bodies;
    for (int i = 0; i < n_bodies; ++i) {
        const tag_t body = qxlook(bodies[i]);
        if (!is_live_body(body)) return CM_ERR_NOT_A_BODY;
        host_bodies.push_back(body);
    }
    // Every feature on the bodies goes, oldest first; the bodies keep their
    // geometry (and their references, on which nothing lives any more).
    std::vector<tag_t> history;
    for (tag_t body : host_bodies) {
        const hx::part::PartRecord* part = hx::part::find_part(hx::entity::find(body)->part);
        for (tag_t feature : part != nullptr ? part->features : std::vector<tag_t>{}) {
            const std::vector<tag_t> on = hx::feature::bodies_of(feature);
            // A feature on two of the given bodies is collected under the first and skipped under
            // the second, so it is deleted and counted once.
            if (hx::feature::record(feature) != nullptr && std::find(on.begin(), on.end(), body) != on.end() &&
                std::find(history.begin(), history.end(), feature) == history.end())
                history.push_back(feature);
        }
    }
    // Deleting waits until collecting is over, so each bodies_of answer above describes the
    // unchanged model.
    for (tag_t feature : history) hx::feature::delete_feature(feature);
    // Bodies without features succeed without an event.
    if (!history.empty()) hx::journal().add_event("bodies.flattened", {std::to_string(host_bodies.size()),
                                                                      std::to_string(history.size())});
    return 0;
}
