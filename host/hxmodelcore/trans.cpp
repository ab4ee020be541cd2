// Transformation parameter objects and the classification of two lines.
#include "hxmodelcore/trans.h"

#include <cmath>
#include <memory>

#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

namespace {

// A new expression of the work part, or the edit of `*exp`; 0 or its error.
int set_value(tag_t* exp, const char* text) {
    // The text is evaluated first and the value dropped: a text that does not evaluate returns its
    // error before an expression is made or changed.
    if (text == nullptr) return TRANS_ERR_BAD_INPUT;
    double value = 0;
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value); code != 0) return code;
    // The tag decides between the two paths. An edit leaves *exp as it is, so the parameter object
    // keeps pointing at the same expression; only NULL_TAG leads to a new one.
    if (*exp != NULL_TAG) return EXP_edit_exp(*exp, text);
    return EXP_create_system_exp(CONTEXT_ask_work_part(), text, exp);
}

// Shared body of the two distance edits. The caller opens the HostCall and passes it in, so the
// call is known by the public function's name and a programmed result is answered before the
// arguments are checked.
int edit_dist(hx::HostCall& call, tag_t direction, const char* displacement, Norvik::TRANS_DIST_parm* parm) {
    if (call.programmed()) return call.result<int>();
    if (parm == nullptr || direction == NULL_TAG) return TRANS_ERR_BAD_INPUT;
    // The expression goes first because it is the step that can fail; on an error the old
    // direction stays in place.
    if (const int code = set_value(&parm->displacement, displacement); code != 0) return code;
    parm->direction = direction;
    return 0;
}

// The angle counterpart of edit_dist. The axis is required, but the point is stored unchecked, so
// NULL_TAG is accepted for it.
int edit_angle(hx::HostCall& call, tag_t axis, tag_t point, const char* angle, Norvik::TRANS_ANGLE_parm* parm) {
    if (call.programmed()) return call.result<int>();
    if (parm == nullptr || axis == NULL_TAG) return TRANS_ERR_BAD_INPUT;
    if (const int code = set_value(&parm->angle, angle); code != 0) return code;
    parm->axis = axis;
    parm->point = point;
    return 0;
}

}  // namespace

Norvik::TRANS_P_TO_P_parm* TRANS_pp_create(tag_t from, tag_t to) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to);
    // A create has no error code to give: a programmed call and a missing point both answer null.
    // The object is otherwise the caller's, to be given back through TRANS_delete.
    if (call.programmed() || from == NULL_TAG || to == NULL_TAG) return nullptr;
    auto* parm = new Norvik::TRANS_P_TO_P_parm;
    parm->from_point = from, parm->to_point = to;
    return parm;
}

int TRANS_pp_edit(tag_t from, tag_t to, Norvik::TRANS_P_TO_P_parm* parm) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to, parm);
    if (call.programmed()) return call.result<int>();
    // Checked before either point is written, so a refused edit leaves the pair unchanged.
    if (parm == nullptr || from == NULL_TAG || to == NULL_TAG) return TRANS_ERR_BAD_INPUT;
    parm->from_point = from, parm->to_point = to;
    return 0;
}

Norvik::TRANS_DIST_parm* TRANS_dist_create(tag_t direction, const char* displacement) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, displacement);
    if (call.programmed() || direction == NULL_TAG) return nullptr;
    // Owned here until handed out: making its expression may raise.
    auto parm = std::make_unique<Norvik::TRANS_DIST_parm>();
    // The new object's displacement has to start as NULL_TAG for set_value to create an expression
    // instead of editing one. Its error code is dropped here; a null or unreadable text just gives
    // a null object.
    if (set_value(&parm->displacement, displacement) != 0) return nullptr;
    parm->direction = direction;
    return parm.release();
}

int TRANS_dist_edit(tag_t direction, const char* displacement, Norvik::TRANS_DIST_parm* parm) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, displacement, parm);
    return edit_dist(call, direction, displacement, parm);
}

// Takes the same path as TRANS_dist_edit; only the function name at the call site differs.
int TRANS_dist_edit_during_parent_creation(tag_t direction, const char* displacement, Norvik::TRANS_DIST_parm* parm) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, displacement, parm);
    return edit_dist(call, direction, displacement, parm);
}

Norvik::TRANS_ANGLE_parm* TRANS_angle_create(tag_t axis, tag_t point, const char* angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis, point, angle);
    if (call.programmed() || axis == NULL_TAG) return nullptr;
    // Owned here until handed out: making its expression may raise.
    auto parm = std::make_unique<Norvik::TRANS_ANGLE_parm>();
    // On failure the unique_ptr frees the half-made object. Axis and point are filled in only once
    // the expression exists.
    if (set_value(&parm->angle, angle) != 0) return nullptr;
    parm->axis = axis, parm->point = point;
    return parm.release();
}

int TRANS_angle_edit(tag_t axis, tag_t point, const char* angle, Norvik::TRANS_ANGLE_parm* parm) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis, point, angle, parm);
    return edit_angle(call, axis, point, angle, parm);
}

int TRANS_angle_edit_during_parent_creation(tag_t axis, tag_t point, const char* angle, Norvik::TRANS_ANGLE_parm* parm) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis, point, angle, parm);
    return edit_angle(call, axis, point, angle, parm);
}

// Both axes are required, while the pivot is stored as given, NULL_TAG included.
Norvik::TRANS_A_TO_A_parm* TRANS_aa_create(tag_t from, tag_t to, tag_t pivot) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to, pivot);
    if (call.programmed() || from == NULL_TAG || to == NULL_TAG) return nullptr;
    auto* parm = new Norvik::TRANS_A_TO_A_parm;
    parm->from_axis = from, parm->to_axis = to, parm->pivot_point = pivot;
    return parm;
}

int TRANS_aa_edit(tag_t from, tag_t to, tag_t pivot, Norvik::TRANS_A_TO_A_parm* parm) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to, pivot, parm);
    if (call.programmed()) return call.result<int>();
    if (parm == nullptr || from == NULL_TAG || to == NULL_TAG) return TRANS_ERR_BAD_INPUT;
    parm->from_axis = from, parm->to_axis = to, parm->pivot_point = pivot;
    return 0;
}

// The answer is a kind, not a status: a failure answers as for no object.
const hx::AnswersOnFailure TRANS_ask_type_on_failure{"TRANS_ask_type", -1};

int TRANS_ask_type(const Norvik::TRANS_parm* parm) {
    hx::HostCall call(HX_CALL_SITE(__func__), parm);
    if (call.programmed()) return call.result<int>();
    // A null object answers -1, the same value as a failure, so a caller cannot tell the two
    // apart.
    return parm ? parm->type : -1;
}

// Deleting a parameter object only gives it back (its expressions stay the
// model's): the host does not fail it.
const hx::GivesBack TRANS_delete_gives_back{"TRANS_delete"};

// Unlike the other calls, this one does not ask whether it is programmed: the object is deleted
// either way, and null does nothing.
void TRANS_delete(Norvik::TRANS_parm* parm) {
    hx::HostCall call(HX_CALL_SITE(__func__), parm);
    delete parm;
}

// Answers 3 for the same line, 2 for parallel lines apart, 4 for lines that meet and 1 for lines
// that pass each other. The pointers are not checked for null.
int h632(const double point1[3], const double direction1[3], const double point2[3], const double direction2[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point1, direction1, point2, direction2);
    if (call.programmed()) return call.result<int>();
    const double* a = direction1;
    const double* b = direction2;
    const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double gap[3] = {point2[0] - point1[0], point2[1] - point1[1], point2[2] - point1[2]};
    // This length is the sine of the angle between the lines times both direction lengths, so the
    // tolerance is a pure angle limit only for unit directions. Opposite directions count as
    // parallel too.
    const double cross_length = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    constexpr double kTolerance = 1e-9;
    if (cross_length < kTolerance) {
        // Parallel: the same line when the gap runs along the direction.
        const double g[3] = {gap[1] * a[2] - gap[2] * a[1], gap[2] * a[0] - gap[0] * a[2], gap[0] * a[1] - gap[1] * a[0]};
        // For a unit direction the length of g is the distance between the lines. With both
        // directions (1,0,0), a gap of (4,0,0) gives 0 and answers 3; a gap of (0,2,0) gives 2 and
        // answers 2.
        return std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) < kTolerance ? 3 : 2;
    }
    // Divided by the cross length, this is the shortest distance between the lines, whatever the
    // direction lengths. For directions (1,0,0) and (0,1,0) the cross is (0,0,1): a gap of (2,3,0)
    // gives 0 and answers 4, a gap of (0,0,5) gives 5 and answers 1. The parallel case has to
    // leave earlier, as its cross length may be zero.
    const double off_plane = gap[0] * cross[0] + gap[1] * cross[1] + gap[2] * cross[2];
    return std::fabs(off_plane) / cross_length < kTolerance ? 4 : 1;
}
