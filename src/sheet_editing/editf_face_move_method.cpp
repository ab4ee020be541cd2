// The transformation menu of Move Face: four ways of giving a translation
// or a rotation, each a short chain of classic prompts in which Back goes
// one prompt up and Cancel ends the menu.
#include <cmath>

#include "hxdialog/gt.h"
#include "hxmath/classic_math.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/swept_transform.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "sheet_editing/editf_face_toolbox.h"

namespace {

// Answers of the classic prompts and menus. Menu items count up from kFirst, so the first item
// comes back as 5 and the fourth as 8.
constexpr int kBack = 1, kCancel = 2, kDone = 3, kFirst = 5;
constexpr int kTranslate = 1, kRotate = 4;
constexpr double kDegreesPerRadian = 57.29577951308235;

int s_default_item = 1;  // the item last chosen, 1 to 4
int s_prompt_option = 0;  // handed to the host's prompts, otherwise the host's

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

int ask_vector(const char* cue, double vector[3]) {
    const C_MSG_s record = C_MSG_title(cue);
    // Starting from Cancel means that a prompt which leaves the answer untouched ends the menu
    // instead of going on with an unset value.
    int mode = 0, answer = kCancel;
    b600(&record, &s_prompt_option, &s_prompt_option, &mode, vector, &answer);
    return answer;
}

int ask_axis(const char* cue, double point[3], double direction[3]) {
    const C_MSG_s record = C_MSG_title(cue);
    int mode = 0, answer = kCancel;
    b650(&record, &s_prompt_option, &mode, point, direction, &answer);
    return answer;
}

int ask_point(const char* cue, double point[3]) {
    const C_MSG_s record = C_MSG_title(cue);
    int mode = 0, answer = kCancel;
    b401(&record, &mode, &s_prompt_option, &answer, point);
    return answer;
}

// A one-value entry; the field record keeps its trailing blanks.
int ask_value(const char* cue, const char* field, double* value) {
    const C_MSG_s record = C_MSG_title(cue);
    C_MSG_s labels = C_MSG_entries(field);
    // Holds the record to one entry, to match the single double that `value` points to.
    labels.count = 1;
    int answer = kCancel;
    gt118(&record, &labels, &s_prompt_option, &answer, value);
    return answer;
}

// Unit vector of `v` and its length; false for a vector without length.
bool unit(const double v[3], double out[3], double* length) {
    *length = 0;
    // The length is zeroed beforehand and tested afterwards, so `out` is for use only when the
    // result is true.
    VEC3_unitize(v, EQ_ask_length_tolerance(), out, length);
    return *length > EQ_ask_length_tolerance();
}

// Records the chosen transform in the shared swpcom record. A null argument leaves that field as
// an earlier call set it, so `kind` tells which fields count: the direction for a translation, the
// point and axis for a rotation. The value is a distance or an angle in degrees.
void store(int kind, const double point[3], const double axis[3], const double direction[3], double value) {
    swpcom.kind = kind;
    swpcom.flag = 0;
    for (int k = 0; k < 3; ++k) {
        if (point) swpcom.point[k] = point[k];
        if (axis) swpcom.axis[k] = axis[k];
        if (direction) swpcom.direction[k] = direction[k];
    }
    swpcom.value = value;
}

// Where a chain of prompts ends: back at the menu, or with the menu's answer.
constexpr int kToMenu = 0;

int direction_and_distance() {
    // Declared outside the loop, so after Back from the distance the direction prompt starts from
    // the last vector, while the distance starts again at 1.
    double direction[3] = {0, 0, 1};
    for (;;) {
        const int picked = ask_vector("Define translation direction", direction);
        if (picked == kBack) return kToMenu;
        if (picked == kCancel) return kCancel;
        double distance = 1;
        const int typed = ask_value("Translate - Enter Distance  ", "Distance*   ", &distance);
        if (typed == kBack) continue;
        if (typed == kCancel) return kCancel;
        double along[3], length = 0;
        // A direction without length can't be normalized, so the chain returns to the direction
        // prompt without a message.
        if (!unit(direction, along, &length)) continue;
        store(kTranslate, nullptr, nullptr, along, distance);
        return kDone;
    }
}

int about_an_axis() {
    double point[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
    for (;;) {
        const int picked = ask_axis("Rotate - Define rotation axis", point, direction);
        if (picked == kBack) return kToMenu;
        if (picked == kCancel) return kCancel;
        double angle = 45;
        const int typed = ask_value("Rotate*Specify rotation angle", "Angle*  ", &angle);
        if (typed == kBack) continue;
        if (typed == kCancel) return kCancel;
        double axis[3], length = 0;
        if (!unit(direction, axis, &length)) continue;
        // A negative angle becomes a positive one about the reversed axis, which is the same
        // rotation: -30 about (0,0,1) is stored as 30 about (0,0,-1).
        if (angle < 0) {
            for (double& c : axis) c = -c;
            angle = -angle;
        }
        store(kRotate, point, axis, nullptr, angle);
        return kDone;
    }
}

int between_two_axes() {
    double pivot[3] = {0, 0, 0};
    // With three prompts, Back has to reach the one before, so the chain is kept as a step. Picks
    // already made survive the way back because they live outside the loop.
    enum { kPivot, kReference, kDestination } step = kPivot;
    // The axis prompt also asks for a point; it goes into `unused`, since the pivot alone places
    // the rotation.
    double reference[3] = {0, 0, 1}, destination[3] = {0, 0, 1}, unused[3] = {0, 0, 0};
    for (;;) {
        if (step == kPivot) {
            const int answer = ask_point("Define rotation pivot point", pivot);
            if (answer == kBack) return kToMenu;
            if (answer == kCancel) return kCancel;
            step = kReference;
        } else if (step == kReference) {
            const int answer = ask_axis("Rotate - Reference Axis ", unused, reference);
            if (answer == kCancel) return kCancel;
            step = answer == kBack ? kPivot : kDestination;
        } else {
            const int answer = ask_axis("Rotate - Destination Axis   ", unused, destination);
            if (answer == kCancel) return kCancel;
            // Set before the answer is looked at, so Back and the parallel-axes case below both
            // lead to the reference axis prompt.
            step = kReference;
            if (answer == kBack) continue;
            // The cross product is perpendicular to both axes and points so that a right-handed
            // turn takes the reference to the destination. From (0,0,1) to (1,0,0) it is (0,1,0),
            // a quarter turn about Y.
            const double cross[3] = {reference[1] * destination[2] - reference[2] * destination[1],
                                     reference[2] * destination[0] - reference[0] * destination[2],
                                     reference[0] * destination[1] - reference[1] * destination[0]};
            double axis[3], length = 0;
            // Opposite axes end up here as well as parallel ones: their cross product also
            // vanishes and leaves no single rotation axis.
            if (!unit(cross, axis, &length)) {
                tell("Axes are parallel.");
                continue;
            }
            double angle = 0;
            h060(reference, destination, axis, &angle);
            // The angle is turned from radians into degrees, the unit in which about_an_axis()
            // stores the typed angle.
            store(kRotate, pivot, axis, nullptr, angle * kDegreesPerRadian);
            return kDone;
        }
    }
}

int point_to_point() {
    double from[3] = {0, 0, 0}, to[3] = {0, 0, 0};
    for (;;) {
        const int first = ask_point("Define reference point ", from);
        if (first == kBack) return kToMenu;
        if (first == kCancel) return kCancel;
        // The inner loop repeats only the destination prompt, so identical points keep the
        // reference point; Back breaks out to ask for the reference again.
        for (;;) {
            const int second = ask_point("Define destination point   ", to);
            if (second == kCancel) return kCancel;
            if (second == kBack) break;
            int equal = 0;
            h302(from, to, &equal);
            const double offset[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
            double direction[3], distance = 0;
            // The offset gives both direction and distance: from (1,2,3) to (1,2,8) it is (0,0,1)
            // and 5. The length test also catches points that h302 calls different but that are
            // too close to give a direction.
            if (equal != 0 || !unit(offset, direction, &distance)) {
                tell("Defined points are identical.");
                continue;
            }
            store(kTranslate, nullptr, nullptr, direction, distance);
            return kDone;
        }
    }
}

}  // namespace

int ui_editf_face_move_default_item() { return s_default_item; }

// Shows the menu until a chain of prompts ends in Cancel or a stored transform. The answer is then
// 1 for Back at the menu, 2 for Cancel, or 3 once swpcom holds the transform.
void ui_editf_face_move_method(int* answer) {
    const C_MSG_s title = C_MSG_title("Move Face*Choose transformation method");
    const C_MSG_s items = C_MSG_entries(
        "Translate Point to Point*Translate Direction and Distance*Rotate About an Axis*Rotate Between Two Axes*");
    for (;;) {
        int flags = 0, chosen = kCancel;
        gt101(&title, &items, &s_default_item, &flags, &chosen);
        if (chosen == kBack || chosen == kCancel) {
            *answer = chosen;
            return;
        }
        if (chosen < kFirst) continue;  // 3 and 4 show the menu again
        // Answers 5 to 8 become items 1 to 4, so 7 makes the third item the default next time. A
        // higher answer counts as item 1, which agrees with the final else below running
        // point_to_point().
        s_default_item = chosen <= kFirst + 3 ? chosen - 4 : 1;
        int ended = kToMenu;
        if (chosen == kFirst + 1) ended = direction_and_distance();
        else if (chosen == kFirst + 2) ended = about_an_axis();
        else if (chosen == kFirst + 3) ended = between_two_axes();
        else ended = point_to_point();
        // kToMenu is 0 and so differs from each prompt answer; Back at a chain's first prompt thus
        // shows the menu again, with the item just tried as its default.
        if (ended != kToMenu) {
            *answer = ended;
            return;
        }
    }
}

void ui_editf_face_delete_option(int* option, int* answer) {
    const C_MSG_s title = C_MSG_title("Delete Face*Choose action to mend wounds");
    const C_MSG_s items = C_MSG_entries("Create New Faces*Trim Existing Faces*");
    int default_item = 0, flags = 0, chosen = kCancel;
    gt101(&title, &items, &default_item, &flags, &chosen);
    *answer = chosen;
    // The option is written only when one of the two items was chosen; after Back or Cancel the
    // caller's value stands.
    if (chosen == kFirst) *option = EDITF_DELETE_NEW_FACES;
    if (chosen == kFirst + 1) *option = EDITF_DELETE_TRIM_FACES;
    // Both items are reported as the same kDone, and the caller reads the choice itself from the
    // option. Other answers go out unchanged.
    if (chosen == kFirst || chosen == kFirst + 1) *answer = kDone;
}
