// The reference-direction menu of a placement, answered by the scripted
// user's picks: a datum axis gives its direction, a datum plane or planar
// face its normal.
#include <cmath>
#include <memory>
#include <string>

#include "hxdialog/gt.h"
#include "hxentity/entity.h"
#include "hxmath/geom_vec.h"
#include "hxmodel/udf.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

// Plays a horizontal reference menu against the scripted user, taking actions until an answer ends
// it or a pick settles it. This test decides which objects can give a direction. The direction of
// an accepted pick loses its part along the feature's direction and is scaled to unit length. A
// pick the script expects to be refused is journaled and the menu waits again, while other
// mismatches go to the user's refuse call.
bool gives_direction(const hx::entity::Entity* e) {
    if (e == nullptr) return false;
    if (e->type == ENTITY_TYPE_DATUM_AXIS || e->type == ENTITY_TYPE_DATUM_PLANE) return true;
    return e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE && e->surface_kind == JQ_SURF_PLANE;
}

}  // namespace

// An answer of 1 or 2 comes back in *response with NULL_TAG; an accepted pick sets *response to 5.
// `reference` is written only when a usable direction remains.
tag_t UI_MODL_dref_sel_menu(int option, const double direction[3], double reference[3], int* response, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), option, direction, reference, response, error);
    if (call.programmed()) return call.result<tag_t>();
    int ignored = 0;
    // Pointing at a local lets the code below write *response without further tests.
    if (response == nullptr) response = &ignored;
    if (error) *error = 0;
    const std::string title = "Horizontal Reference*Select object for horizontal reference";
    hx::classic::journal_prompt(title, {});
    const std::string waiting = "reference menu \"" + title + "\" waits for a pick or an answer";
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && (a->code == 1 || a->code == 2)) {
            *response = a->code;
            return NULL_TAG;
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        // Relies on `refuse` not returning, since `s` is read right after and may be null here.
        if (s == nullptr || s->deselect || s->objects.size() != 1) hx::user().refuse(*action, waiting);
        const tag_t object = s->objects[0];
        const hx::entity::Entity* e = hx::entity::find(object);
        const bool takes = gives_direction(e);
        // Script and menu agree on the refusal, so this is no mismatch and the loop goes on to the
        // next action.
        if (s->refused && !takes) {
            hx::journal().add_event("pick.refused", std::to_string(object));
            continue;
        }
        if (!takes || s->refused)
            hx::user().refuse(*s, takes ? "the reference menu takes " + std::to_string(object) + "; the script expected a refusal"
                                        : "the reference menu takes datum axes, datum planes and planar faces only");
        *response = 5;
        // The picked direction without its part along the feature's direction.
        double v[3] = {e->normal.x, e->normal.y, e->normal.z};
        // Subtracts the projection on the unit direction. A pick of (0.6, 0, 0.8) with direction
        // (0, 0, 2) has `along` 0.8, leaving (0.6, 0, 0), which becomes (1, 0, 0) below. A
        // direction that cannot be made unit length skips the step.
        if (direction) {
            double n[3] = {direction[0], direction[1], direction[2]};
            if (hx::geom::unitize3(n)) {
                const double along = hx::geom::dot3(v, n);
                for (int k = 0; k < 3; ++k) v[k] -= along * n[k];
            }
        }
        // A pick parallel to the direction leaves a zero vector: (0, 0, 1) less itself. *response
        // is still 5 then, so the caller has to look at *error or the returned tag.
        if (!hx::geom::unitize3(v)) {
            if (error) *error = MODL_ERR_REFERENCE_PARALLEL;
            return NULL_TAG;
        }
        if (reference) std::copy(v, v + 3, reference);
        return object;
    }
}
