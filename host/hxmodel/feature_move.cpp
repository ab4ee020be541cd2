// Move Feature and Edit Direction services: a feature's axes in an undoable
// table, the move of listed features through their composite motion, the
// sub-dialogs the scripted user answers.
#include "hxmodel/feature_move.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "hxdialog/gt.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec_query.h"
#include "hxmath/vec3.h"
#include "hxmodel/iset.h"
#include "hxmodel/iset_frame.h"
#include "hxpartdoc/exp.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"
#include "standin/scripted_user.h"

namespace {

// The title's address doubles as the axis's handle: get_axis_tags hands it out cast to int*, and
// axis_of_block finds the axis again by comparing addresses. The expression tags start null and
// are filled by set_axes.
struct Axis {
    C_MSG_s title{};
    tag_t exps[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
};

// Only the first `count` entries are in use. With one axis, axis[1] keeps its default title and
// null expressions, so loops here stop at count and not at the array's size.
struct Axes {
    int count = 0;
    Axis axis[2];
};

// The table is built on first use, so code running during static initialisation can reach it
// whatever the order of the translation units.
hx::model::LoggedTable<Axes>& axes_table() {
    static hx::model::LoggedTable<Axes> table;
    return table;
}

// Puts an empty table in place of the old one. Axis-data blocks handed out earlier pointed into
// the old rows and must not be used after this.
const hx::StateRegistrar reset_axes{"feature axes", [] { axes_table() = {}; }};

using hx::feature::live_tag;

// The live test comes first, so suppression is asked only of a record that still exists.
bool may_move(FEATURE_RECORD_p_t frec) { return live_tag(frec) != NULL_TAG && !FREC_is_suppressed(frec); }

// An instance set moves when one of its instances is chosen; it is not offered itself.
bool valid_to_move(FEATURE_RECORD_p_t frec) { return may_move(frec) && !hx::iset::is_array_feature(frec); }

// The axis whose block this is, among every feature's axes.
const Axis* axis_of_block(const int* axis_data) {
    // Blocks are matched by address, not by content: two axes both titled "Axis 1" stay distinct,
    // and a copy of a title is not found. A null block matches no row. Since addresses are unique,
    // the first match settles the answer, and it is null when the feature of that row no longer
    // exists.
    for (const auto& [feature, axes] : axes_table().rows())
        for (int i = 0; i < axes.count; ++i)
            if (reinterpret_cast<const int*>(&axes.axis[i].title) == axis_data)
                return hx::feature::record(feature) ? &axes.axis[i] : nullptr;
    return nullptr;
}

// The user answers a sub-dialog 1, 2 or 3; on 3 the host fills its block.
int answer_sub_dialog(const char* name, double* points, int* response) {
    // The same text serves both calls, so a script with no action left and one with an unsuitable
    // answer are reported in the same words.
    const std::string waiting = std::string("the ") + name + " dialog waits for an answer 1, 2 or 3";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    const int code = hx::user().answer_up_to(*action, 3, waiting);
    // Only OK writes the block; after Back or Cancel the caller's points keep their values.
    if (code == 3 && points != nullptr) {
        std::fill(points, points + MOVE_POINTS_SIZE, 0.0);
        // Each frame takes 12 doubles, an origin and then three axes of three. The ones land at 3,
        // 7 and 11 for frame 0 and at 15, 19 and 23 for frame 1, the last slot of the 24. Both
        // frames therefore sit at the origin with the same axes.
        for (int frame = 0; frame < 2; ++frame)
            for (int axis = 0; axis < 3; ++axis) points[12 * frame + 3 + 4 * axis] = 1.0;  // unit X, Y, Z
    }
    // The answer is taken from the script even when the caller passes no place for it, so the next
    // dialog still gets the next action.
    if (response != nullptr) *response = code;
    return 0;
}

// Works on the motion the feature already has, so successive moves add up instead of replacing
// each other.
void translate(tag_t feature, const double by[3]) {
    double motion[16];
    if (get_composite_motion(hx::feature::record(feature), motion) != 0) return;
    // Elements 12 to 14 hold the translation and 15 the homogeneous weight that divides it.
    // Scaling by the weight keeps the distance true: with weight 2, a move of 5 adds 10, which
    // counts as 5 after the division.
    for (int i = 0; i < 3; ++i) motion[12 + i] += by[i] * motion[15];
    hx::iset::set_transform(feature, motion);
}

}  // namespace

// A programmed answer is returned before the record is looked at, so a test can have any feature
// offered or withheld. Otherwise the rule is the one MODL_is_feature_valid_to_move applies; keep
// both on valid_to_move so that the filter and the single test agree.
logical filter_move_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return valid_to_move(frec);
}

logical MODL_is_feature_valid_to_move(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return valid_to_move(frec);
}

// Names the arguments in the order the call below passes them to HostCall; a parameter added or
// moved there has to be changed here too.
const hx::ParameterNames moveable_names{"FREC_is_moveable_by_user", {"frec", "movable", "error"}};

// Uses may_move, not valid_to_move, so an instance set is movable here although the filter does
// not offer it. A suppressed feature gives *movable false and *error 1080060 while the function
// itself still answers 0. With a programmed answer this function writes neither output.
int FREC_is_moveable_by_user(FEATURE_RECORD_p_t frec, logical* movable, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, movable, error);
    if (call.programmed()) return call.result<int>();
    if (movable == nullptr || error == nullptr) return 1;
    *movable = may_move(frec);
    *error = *movable ? 0 : MOVE_ERR_NOT_MOVABLE;
    return 0;
}

int ui_move_feature(tag_t list, int method, double* points, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, method, points, error);
    // The programmed code goes to both the answer and *error, so a caller reading either one sees
    // the same result.
    if (call.programmed()) {
        const int code = call.result<int>();
        if (error) *error = code;
        return code;
    }
    // The null test stands after the programmed branch, which copes with a null `error` itself.
    if (error == nullptr) return 1;
    const std::vector<tag_t> features = hx::kernel::list_words(list);
    *error = 0;
    // The whole list is checked before the first feature moves, so one dead entry leaves the
    // others where they were. An empty list passes the check and moves nothing.
    if (hx::kernel::list_type(list) == 0 || points == nullptr ||
        std::any_of(features.begin(), features.end(), [](tag_t f) { return hx::feature::record(f) == nullptr; }))
        *error = MOVE_ERR_NOT_MOVABLE;
    else if (method == 0) {
        // Destination minus reference: from (1, 2, 3) to (4, 2, 3) gives (3, 0, 0). Only the first
        // six doubles of the block are read. Other methods do not reach this branch and leave
        // *error at 0.
        const double by[3] = {points[3] - points[0], points[4] - points[1], points[5] - points[2]};
        for (tag_t f : features) translate(f, by);
    }
    return *error;
}

int get_raxis_daxis_data(double* points, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), points, response);
    if (call.programmed()) return call.result<int>();
    return answer_sub_dialog("Rotate Between Two Axes", points, response);
}

int get_csys_data(double* points, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), points, response);
    if (call.programmed()) return call.result<int>();
    return answer_sub_dialog("Csys to Csys", points, response);
}

// Hands out pointers into the table's own row, not copies; this is what lets is_axis_editable
// recognise a block by its address.
int get_axis_tags(FEATURE_RECORD_p_t frec, int* axis_data[2], tag_t* axis_exps[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, axis_data, axis_exps);
    if (call.programmed()) return call.result<int>();
    if (axis_data == nullptr || axis_exps == nullptr) return MOVE_ERR_NO_AXIS;
    // Both slots are cleared before the lookup, so a feature with one axis leaves the second slot
    // null, and one without axes leaves both null.
    axis_data[0] = axis_data[1] = nullptr;
    axis_exps[0] = axis_exps[1] = nullptr;
    // The rows keep their place while the feature's axes stay.
    auto* axes = const_cast<Axes*>(axes_table().find(live_tag(frec)));
    if (axes == nullptr || axes->count == 0) return MOVE_ERR_NO_AXIS;
    for (int i = 0; i < axes->count; ++i) {
        axis_data[i] = reinterpret_cast<int*>(&axes->axis[i].title);
        axis_exps[i] = axes->axis[i].exps;
    }
    return 0;
}

// An axis counts as editable when its block is still known and all three expressions evaluate. The
// values are thrown away; get_direction_values is the call that returns them.
int is_axis_editable(const int* axis_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis_data);
    if (call.programmed()) return call.result<int>();
    const Axis* axis = axis_of_block(axis_data);
    double direction[3];
    if (axis == nullptr) return MOVE_ERR_NO_AXIS;
    for (int i = 0; i < 3; ++i)
        if (EXP_ask_value_of_exp(axis->exps[i], &direction[i]) != 0) return MOVE_ERR_NO_AXIS;
    return 0;
}

// Takes any three expressions, whether or not they belong to a table row. The components are
// written one at a time, so after an error `direction` may be partly filled and should not be
// used.
int get_direction_values(const tag_t axis_exps[3], double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis_exps, direction);
    if (call.programmed()) return call.result<int>();
    if (axis_exps == nullptr || direction == nullptr) return MOVE_ERR_NO_AXIS;
    for (int i = 0; i < 3; ++i)
        if (EXP_ask_value_of_exp(axis_exps[i], &direction[i]) != 0) return MOVE_ERR_NO_AXIS;
    return 0;
}

int cm_display_axis(FEATURE_RECORD_p_t frec, const int* axis_data) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, axis_data);
}

int cm_display_csys(FEATURE_RECORD_p_t frec, const char* label) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, label);
}

int cm_display_point(FEATURE_RECORD_p_t frec, const double point[3]) {
    // The wrapper states the length, three reals, which a plain pointer does not carry.
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, hx::RealsArg<3>{point});
}

int invert44(const double matrix[16], double inverse[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), matrix, inverse);
    if (call.programmed()) return call.result<int>();
    if (matrix == nullptr || inverse == nullptr) return 1;
    return MTX4_invert(matrix, inverse);
}

namespace hx::move {

// A null `second` means one axis. The expressions are not evaluated here: one that gives no value
// is accepted and shows up later as MOVE_ERR_NO_AXIS from is_axis_editable or
// get_direction_values.
bool set_axes(tag_t feature, const tag_t first[3], const tag_t* second) {
    if (hx::feature::record(feature) == nullptr || first == nullptr) return false;
    Axes axes;
    axes.count = second ? 2 : 1;
    for (int i = 0; i < axes.count; ++i) {
        axes.axis[i].title = C_MSG_title(i == 0 ? "Axis 1" : "Axis 2");
        for (int k = 0; k < 3; ++k) axes.axis[i].exps[k] = (i == 0 ? first : second)[k];
    }
    // The complete set is stored in one put, so giving one axis to a feature that had two leaves
    // it with one.
    axes_table().put(feature, axes, "feature axes");
    return true;
}

}  // namespace hx::move
