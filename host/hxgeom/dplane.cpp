// Datum planes: the stand-in's answers for the queries (recorded) and the
// plane constructor, answered by the scripted user.
#include "hxgeom/dplane.h"

#include <memory>
#include <string>

#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/geom_vec.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

logical DPLANE_is_datum_csys_plane(tag_t plane) { return hx::recorded<logical>(HX_CALL_SITE(__func__), plane); }

namespace {

// The plane as gathered before any entity exists; the normal keeps the length it was given.
struct Plane {
    hx::entity::Vec3 point, normal;
};

// Waits for a plane: 0 with it, or the Back / Cancel answer.
int wait_plane(Plane* out) {
    const std::string waiting = "plane dialog waits for a plane, a pick or an answer";
    hx::journal().add_event("cue", std::vector<std::string>{"Plane", "Define plane"});
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        // Code 1 (Back) gives -4 and code 2 (Cancel) gives -3; any other code falls through to the
        // refusal at the loop's end.
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && (a->code == 1 || a->code == 2))
            return a->code == 1 ? -4 : -3;
        if (auto* p = dynamic_cast<hx::PlaneAction*>(action.get())) {
            // Written as a negated comparison so that a NaN length is turned down along with a
            // zero one.
            if (!(hx::geom::length3(p->normal) > 1e-10)) hx::user().refuse(*p, "a plane needs a normal");
            *out = {{p->point[0], p->point[1], p->point[2]}, {p->normal[0], p->normal[1], p->normal[2]}};
            return 0;
        }
        if (auto* v = dynamic_cast<hx::VectorAction*>(action.get())) {
            // A vector carries no position, so the plane goes through the origin with the vector
            // as its normal.
            if (!(hx::geom::length3(v->vector) > 1e-10)) hx::user().refuse(*v, "a plane needs a normal");
            *out = {{0, 0, 0}, {v->vector[0], v->vector[1], v->vector[2]}};
            return 0;
        }
        // Deselections and picks of several objects do not match here and end in the refusal
        // below.
        if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect && s->objects.size() == 1) {
            const hx::entity::Entity* e = hx::entity::find(s->objects[0]);
            const bool planar = e && (e->type == ENTITY_TYPE_DATUM_PLANE ||
                                      (e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE &&
                                       e->surface_kind == JQ_SURF_PLANE));
            // A pick the script marks as refused is journaled when it is indeed not planar, and
            // the wait goes on with the next action.
            if (s->refused && !planar) {
                hx::journal().add_event("pick.refused", std::to_string(s->objects[0]));
                continue;
            }
            // Reached on a mismatch either way: a non-planar pick that was not marked as refused,
            // or a planar one that was.
            if (!planar || s->refused)
                hx::user().refuse(*s, planar ? "the plane dialog takes this plane; the script expected a refusal"
                                             : "the plane dialog takes datum planes and planar faces only");
            *out = {e->point, e->normal};
            return 0;
        }
        hx::user().refuse(*action, waiting);
    }
}

}  // namespace

int UI_DPLANE_CONSTR_create_plane_or_dplane(int method, tag_t part, int update_option, tag_t* plane,
                                            FEATURE_RECORD_p_t* feature, logical associative) {
    hx::HostCall call(HX_CALL_SITE(__func__), method, part, update_option, plane, feature, associative);
    if (call.programmed()) return call.result<int>();
    // Cleared before the user is asked, so that Back, Cancel or a failed creation leaves no old
    // tag behind; a programmed answer returns before this.
    if (plane) *plane = NULL_TAG;
    if (feature) *feature = nullptr;
    if (part == NULL_TAG) part = CONTEXT_ask_work_part();
    Plane p;
    // Methods 1 to 3 are the fixed XY, YZ and XZ planes: the host makes them
    // without asking.
    if (method >= 1 && method <= 3) {
        // Indexed by method - 1: method 2 takes entry 1, the normal (1, 0, 0) of the YZ plane.
        static const hx::entity::Vec3 normals[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
        p = {{0, 0, 0}, normals[method - 1]};
    } else if (int answer = wait_plane(&p); answer != 0) {
        return answer;
    }
    const tag_t made = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, p.point, p.normal);
    // A failed creation answers with the same -3 as Cancel.
    if (made == NULL_TAG) return -3;
    if (feature) {
        // The feature's specification lists the new datum, so the datum has to exist first.
        hx::feature::FeatureSpec spec{Norvik::DPLANE_CONSTR_PARMSClassId, "DATUM_PLANE", {made}};
        *feature = hx::feature::record(hx::feature::create_feature(part, spec));
    }
    if (plane) *plane = made;
    hx::journal().add_event("plane.constructed", std::to_string(made));
    return -2;
}
