// Planar surface: the classic plane sub-dialog gives a point and a normal,
// optionally reversed by the user, from which the kernel makes an unbounded
// plane (in kernel units).
#include "sheet_editing/k704_surfaces.h"

#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_plane.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"

namespace {

constexpr int kBack = 1, kCancel = 2, kDone = 3, kYes = 5;

// Asks whether to reverse the normal shown at the point: 1 Back, 2 Cancel,
// else done (the normal reversed on "Yes" and on answers past the list).
int ask_reverse(const double point[3], double normal[3]) {
    b601(point, normal);
    const C_MSG_s title = C_MSG_title("Reverse Surface Normal");
    const C_MSG_s entries = C_MSG_entries("Yes*No*");
    int choice = 2, flags = 0, answer = kCancel;
    gt101(&title, &entries, &choice, &flags, &answer);
    b609(point, normal);
    if (answer == kBack || answer == kCancel) return answer;
    if (answer == kYes || answer > 6)
        for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    return kDone;
}

}  // namespace

int k7041(int* mode, tag_t* surface, int* sense, int* answer) {
    const C_MSG_s cue = C_MSG_title("Define Planar Surface");
    for (;;) {
        V7040_plane_s plane{};
        double point[3] = {0, 0, 0};
        int option = 0, response = kCancel;
        v7040(&cue, &option, &response, &plane, point);
        if (response == kBack || response == kCancel) {
            if (answer != nullptr) *answer = response;
            return response - 1;
        }
        double origin[3] = {plane.origin[0], plane.origin[1], plane.origin[2]};
        double normal[3] = {plane.normal[0], plane.normal[1], plane.normal[2]};
        if (CONTEXT_ask_in_context()) {
            CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, origin, CONTEXT_WORK_PART, origin);
            CONTEXT_adjust_direction(CONTEXT_DISPLAYED_PART, normal, CONTEXT_WORK_PART, normal);
        }
        if (mode != nullptr && *mode == 0) {
            const int reverse = ask_reverse(origin, normal);
            if (reverse == kBack) continue;
            if (reverse == kCancel) {
                if (answer != nullptr) *answer = kCancel;
                return kCancel - 1;
            }
        }
        const double kernel_origin[3] = {origin[0] * qxsfac.part_to_kernel, origin[1] * qxsfac.part_to_kernel,
                                         origin[2] * qxsfac.part_to_kernel};
        tag_t made = NULL_TAG;
        if (const int error = qxplsu(kernel_origin, normal, &made); error != 0 || made == NULL_TAG) {
            const char* lines[] = {qxerr_message(error)};
            mtMessage(1, lines, 1);
            continue;
        }
        // Without a place for the plane there is no one to delete it.
        if (surface == nullptr) JQ_ENTITY_delete(1, &made);
        if (surface != nullptr) *surface = made;
        if (sense != nullptr) *sense = 1;
        if (answer != nullptr) *answer = kDone;
        return 0;
    }
}
