// Classic point, vector and axis prompts, answered by the scripted user's
// `position`, `vector` and `plane` actions, and the arrows drawn with them.
#include <cmath>
#include <memory>

#include "hxdialog/gt.h"
#include "hxentity/entity.h"
#include "hxmath/geom_vec.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace hx::classic {

// Consumes one scripted action. A vector action is checked, copied to the caller and answered with
// 3; any other action goes to answer_up_to with a bound of 3, and vector is left as it was.
int wait_vector(const std::string& title, double vector[3]) {
    const std::string waiting = "vector prompt \"" + title + "\" waits for a vector or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* v = dynamic_cast<hx::VectorAction*>(action.get())) {
        const double length = std::sqrt(v->vector[0] * v->vector[0] + v->vector[1] * v->vector[1] + v->vector[2] * v->vector[2]);
        // The negated comparison also catches NaN, which compares false with everything. The
        // isfinite test catches infinity, including squares that overflow: (1e200, 0, 0) is
        // refused although its components are finite, while (3, 4, 0) has length 5 and passes.
        if (!(length > 0.0) || !std::isfinite(length)) hx::user().refuse(*v, "\"" + title + "\" takes no zero vector");
        // The components go out as scripted, without scaling, so (0, 0, 2) arrives as (0, 0, 2). A
        // caller that needs a unit vector has to scale it.
        if (vector) std::copy(v->vector, v->vector + 3, vector);
        return 3;
    }
    return hx::user().answer_up_to(*action, 3, waiting);
}

}  // namespace hx::classic

// This overload hands the wait's code back as its return value. The C_MSG_PTR overload below puts
// that code in *response and returns 0, so the two results must not be read alike.
int b600(const char* cue, double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, vector);
    // A programmed result ends the call here, before the prompt is journaled and before a scripted
    // action is consumed. The other prompts in this file keep the same order.
    if (call.programmed()) return call.result<int>();
    const std::string t = cue ? cue : "";
    hx::classic::journal_prompt(t, {});
    return hx::classic::wait_vector(t, vector);
}

int b600(C_MSG_PTR title, int* method, int* option, int* mode, double vector[3], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, method, option, mode, vector, response);
    if (call.programmed()) return call.result<int>();
    const std::string t = hx::classic::title_text(title);
    hx::classic::journal_prompt(t, {});
    const int code = hx::classic::wait_vector(t, vector);
    // The answer is optional for the caller; with a null response the prompt still runs and still
    // uses up its scripted action.
    if (response) *response = code;
    return 0;
}

// Runs the same wait as the C_MSG_PTR overload of b600: the code goes to *response, and the return
// is 0 whether a vector or an answer ended the prompt.
int b600a(C_MSG_PTR title, int* method, int* option, int* mode, double vector[3], double point[3], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, method, option, mode, vector, point, response);
    if (call.programmed()) return call.result<int>();
    const std::string t = hx::classic::title_text(title);
    hx::classic::journal_prompt(t, {});
    const int code = hx::classic::wait_vector(t, vector);
    if (response) *response = code;
    return 0;
}

namespace {

// Shared body of b401, b4001 and b401_rubberband. They open the HostCall themselves because
// __func__ in here would record this helper's name instead of the entry point's.
int wait_position(C_MSG_PTR title, int* response, double point[3]) {
    const std::string t = hx::classic::title_text(title);
    hx::classic::journal_prompt(t, {});
    const std::string waiting = "point prompt \"" + t + "\" waits for a position or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    int code = 0;
    if (auto* p = dynamic_cast<hx::PositionAction*>(action.get())) {
        if (point) std::copy(p->position, p->position + 3, point);
        code = 5;
    } else {
        // The bound of 4 keeps plain answers apart from 5, so a response of 5 tells the caller
        // that a position was given. On this path point is not written.
        code = hx::user().answer_up_to(*action, 4, waiting);
    }
    if (response) *response = code;
    return 0;
}

}  // namespace

int b401(C_MSG_PTR title, int* mode, int* option, int* response, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, option, response, point);
    if (call.programmed()) return call.result<int>();
    return wait_position(title, response, point);
}

int b4001(C_MSG_PTR title, int* mode, int* option, int* response, int* work, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, option, response, work, point);
    if (call.programmed()) return call.result<int>();
    return wait_position(title, response, point);
}

// Records the call and returns the recorded result; no action is consumed and no prompt is
// journaled.
int gts_wcs_rectangle(const double corner[3]) { return hx::recorded<int>(HX_CALL_SITE(__func__), corner); }

// With no result to hand back there is no programmed() check; constructing the HostCall is the
// whole effect.
void gtcb_wcs_rectangle(const double position[3]) { hx::HostCall call(HX_CALL_SITE(__func__), position); }

int b401_rubberband(C_MSG_PTR title, int* mode, int* option, int* response, double point[3],
                    void (*rubber_band)(const double position[3])) {
    // The callback is passed on as an address for the call record only. The wait below does not
    // call it, so a rubber band has no influence on the position returned.
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, option, response, point, reinterpret_cast<void*>(rubber_band));
    if (call.programmed()) return call.result<int>();
    return wait_position(title, response, point);
}

namespace {

// An axis from a `plane` action (its normal at its point), or an answer 1 or 2.
int wait_axis(C_MSG_PTR title, double point[3], double direction[3]) {
    const std::string t = hx::classic::title_text(title);
    hx::classic::journal_prompt(t, {});
    const std::string waiting = "axis prompt \"" + t + "\" waits for an axis (a plane's normal at its point) or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* p = dynamic_cast<hx::PlaneAction*>(action.get())) {
        const double length = std::sqrt(p->normal[0] * p->normal[0] + p->normal[1] * p->normal[1] + p->normal[2] * p->normal[2]);
        // Same test as in wait_vector: zero, NaN and infinite lengths are refused before either
        // output is written.
        if (!(length > 0.0) || !std::isfinite(length)) hx::user().refuse(*p, "\"" + t + "\" takes no axis without a direction");
        // Both outputs are written without a null check, so callers must pass real arrays. b650
        // and b500 pass locals and apply the caller's optional pointers afterwards.
        std::copy(p->point, p->point + 3, point);
        std::copy(p->normal, p->normal + 3, direction);
        return 3;
    }
    // With the bound at 2, a code of 3 can only come from the plane branch above. Both callers
    // rely on that to know that point and direction were filled.
    return hx::user().answer_up_to(*action, 2, waiting);
}

}  // namespace

int b650(C_MSG_PTR title, int* option, int* axis_code, double point[3], double direction[3], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, option, axis_code, point, direction, response);
    if (call.programmed()) return call.result<int>();
    // Left uninitialized on purpose of the code below: only code 3 fills them, so every read must
    // stay behind that test.
    double at[3], along[3];
    const int code = wait_axis(title, at, along);
    if (code == 3) {
        if (point) std::copy(at, at + 3, point);
        if (direction) std::copy(along, along + 3, direction);
    }
    if (response) *response = code;
    return 0;
}

int b500(C_MSG_PTR title, int* option, int* mode, double axis[6], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, option, mode, axis, response);
    if (call.programmed()) return call.result<int>();
    double at[3], along[3];
    const int code = wait_axis(title, at, along);
    // The axis goes out as two points, not as a point and a direction. A plane at (1, 2, 3) with
    // normal (0, 0, 2) gives 1, 2, 3, 1, 2, 5; the second point lies as far away as the normal is
    // long.
    if (code == 3 && axis)
        for (int i = 0; i < 3; ++i) axis[i] = at[i], axis[i + 3] = at[i] + along[i];
    if (response) *response = code;
    return 0;
}

int gt503(const double from[3], const double to[3]) { return hx::recorded<int>(HX_CALL_SITE(__func__), from, to); }

// Ends in one of three ways: answer 1 or 2, a scripted plane, or a single selected datum plane or
// planar face. The last two respond 3. The pick mask and filter of the classic picks are not asked
// here.
int v7010(C_MSG_PTR title, int* option, int* response, double point[3], double normal[3], tag_t* plane) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, option, response, point, normal, plane);
    if (call.programmed()) return call.result<int>();
    const std::string t = hx::classic::title_text(title);
    hx::classic::journal_prompt(t, {});
    const std::string waiting = "plane prompt \"" + t + "\" waits for a plane, a datum plane or planar face, or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    double p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
    // Stays NULL_TAG for a scripted plane, which lets the caller tell it from a picked object.
    tag_t picked = NULL_TAG;
    // Only 1 and 2 leave here, with point, normal and plane untouched. An answer of 3 matches
    // neither cast below and is refused, so a response of 3 means that a plane was given.
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && (a->code == 1 || a->code == 2)) {
        if (response) *response = a->code;
        return 0;
    }
    if (auto* pl = dynamic_cast<hx::PlaneAction*>(action.get())) {
        std::copy(pl->point, pl->point + 3, p);
        std::copy(pl->normal, pl->normal + 3, n);
    } else if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect && s->objects.size() == 1) {
        const hx::entity::Entity* e = hx::entity::find(s->objects[0]);
        const bool planar = e && (e->type == ENTITY_TYPE_DATUM_PLANE ||
                                  (e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE && e->surface_kind == JQ_SURF_PLANE));
        // The lines below dereference e, which is null for an unknown tag, so they depend on
        // refuse not returning.
        if (!planar) hx::user().refuse(*s, "\"" + t + "\" takes datum planes and planar faces only");
        p[0] = e->point.x, p[1] = e->point.y, p[2] = e->point.z;
        n[0] = e->normal.x, n[1] = e->normal.y, n[2] = e->normal.z;
        picked = s->objects[0];
    } else {
        hx::user().refuse(*action, waiting);
    }
    // Placed after both branches so that scripted planes and picked objects meet the same test,
    // and before the first output so that a refused normal leaves the caller's variables as they
    // were.
    if (!hx::geom::unitize3(n)) hx::user().refuse(*action, "\"" + t + "\" takes no plane without a normal");
    if (point) std::copy(p, p + 3, point);
    if (normal) std::copy(n, n + 3, normal);
    if (plane) *plane = picked;
    if (response) *response = 3;
    return 0;
}
