/*
 * Wraps the host's classic dialog calls in functions that return the answer code. The four direct
 * prompts preset their answer to kCancel, so a call that leaves it unset reads as Cancel. Text is
 * turned into C_MSG_s records first; ask_sense builds its question on the record form of menu.
 * pick_arc sets no selection filter itself, as that is the separate job of filter_arcs. Both
 * to_kernel forms scale by qxsfac.part_to_kernel.
 */
#include "sheet_editing/k704_prompts.h"

#include "hxcore/error.h"
#include "hxdisplay/highlight.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/kernel_surfaces.h"
#include "hxeval/classic_curve.h"
#include "hxmath/classic_math.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"

namespace k704 {

int menu(C_MSG_PTR title, const char* items, int* default_item) {
    const C_MSG_s entries = C_MSG_entries(items);
    int flags = 0, answer = kCancel;
    gt101(title, &entries, default_item, &flags, &answer);
    return answer;
}

int menu(const char* title, const char* items, int default_item) {
    const C_MSG_s t = C_MSG_title(title);
    return menu(&t, items, &default_item);
}

C_MSG_s compose(C_MSG_PTR title, const char* step) {
    const C_MSG_s s = C_MSG_title(step), extra = C_MSG_title("");
    C_MSG_s cue{};
    // If the two parts cannot be joined, the step alone becomes the cue.
    if (gt250(title, &s, &extra, &cue) != 0) cue = C_MSG_title(step);
    return cue;
}

int values(C_MSG_PTR cue, const char* fields, int shown, double* entered) {
    C_MSG_s labels = C_MSG_entries(fields);
    // Cuts the list to its first labels: "A*B*" with shown 1 asks for A alone.
    labels.count = shown;
    int option = 0, answer = kCancel;
    gt118(cue, &labels, &option, &answer, entered);
    return answer;
}

int axis(const char* cue, int* axis_code, double point[3], double direction[3]) {
    const C_MSG_s c = C_MSG_title(cue);
    int option = 0, answer = kCancel;
    b650(&c, &option, axis_code, point, direction, &answer);
    return answer;
}

void filter_arcs(std::initializer_list<int> more) {
    b120();
    b123(5);
    for (int type : more) b123(type);
    // The host's mask takes one code a call: 75 of the record (75, 70); 70
    // would open the mask to every body, face and edge.
    b1271(75);
}

int pick_arc(C_MSG_PTR cue, double* diameter, double centre[3], double normal[3], tag_t* arc) {
    int answer = kCancel;
    *arc = NULL_TAG;
    b100(cue, 0, &answer, arc);
    if (answer != kFirst) return answer;
    int area = 0;
    if (e7009(arc, &area, &savcrv) != 0) {
        gt310(*arc);
        // The diameter, centre and normal are still unset here; only *arc was written.
        return kAgain;
    }
    *diameter = 2 * savcrv.radius;
    h100(savcrv.matrix, savcrv.centre, centre);
    // The normal is the frame's z axis put through the same matrix as the centre.
    const double frame_normal[3] = {0, 0, 1};
    h110(savcrv.matrix, frame_normal, normal);
    return answer;
}

void show_kernel_error(int code) {
    const char* lines[] = {qxerr_message(code)};
    mtMessage(1, lines, 1);
}

int ask_sense(const char* items, int* sense, PastItems past, const char* source) {
    for (;;) {
        const C_MSG_s title = C_MSG_title("Specify Surface Normal Sense");
        // Set anew each turn, so a repeated question highlights the second item again.
        int default_item = 2;
        const int answer = menu(&title, items, &default_item);
        if (answer == kBack || answer == kCancel) return answer;
        if (answer == kAgain) continue;
        if (answer == kFirst) {
            *sense = 0;
            return kDone;
        }
        // Under keep_natural an answer such as 7 also counts as the second item; the other two
        // policies end in kBack.
        if (answer == kDone || answer == kFirst + 1 || past == PastItems::keep_natural) {
            *sense = 1;
            return kDone;
        }
        if (past == PastItems::internal_error) ERROR_internal(source, __LINE__, "Unexpected value (%d)", answer);
        return kBack;
    }
}

void to_kernel(const double in[3], double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = in[k] * qxsfac.part_to_kernel;
}

double to_kernel(double length) { return length * qxsfac.part_to_kernel; }

}  // namespace k704
