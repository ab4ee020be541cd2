// The primitive-surface menu and the planar surface: the classic plane
// sub-dialog gives a point and a normal, optionally reversed by the user,
// from which the kernel makes an unbounded plane (in kernel units).
#include "sheet_editing/k704_surfaces.h"

#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_plane.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/k704_prompts.h"

using namespace k704;

namespace {

// The menu's remembered item, handed to the menu as its default and its
// option word.
int menu_item = 0;

// Asks whether to reverse the normal shown at the point: 1 Back, 2 Cancel,
// else done (the normal reversed on "Yes" and on answers past the list).
int ask_reverse(const double point[3], double normal[3]) {
    b601(point, normal);
    const C_MSG_s title = C_MSG_title("Reverse Surface Normal");
    int choice = 2;
    const int answer = menu(&title, "Yes*No*", &choice);
    b609(point, normal);
    if (answer == kBack || answer == kCancel) return answer;
    if (answer == kFirst || answer > 6)
        for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    return kDone;
}

}  // namespace

void k7040(C_MSG_PTR title, tag_t* surface, int* sense, int* answer) {
    for (;;) {
        const C_MSG_s items = C_MSG_entries("Planar*Cylindrical*Spherical*Conical*Toroidal*Select Face*");
        int response = kCancel;
        gt101(title, &items, &menu_item, &menu_item, &response);
        if (response == kBack || response == kCancel) {
            *answer = response;
            return;
        }
        // Every kind runs as the menu's own: the normal sense is asked.
        int interactive = 0;
        switch (response) {
        case kFirst + 1: k7042(&interactive, surface, sense, answer); break;
        case kFirst + 2: k7043(&interactive, surface, sense, answer); break;
        case kFirst + 3: k7044(&interactive, surface, sense, answer); break;
        case kFirst + 4: k7045(&interactive, surface, sense, answer); break;
        case kFirst + 5: {
            tag_t face = NULL_TAG;
            k7046(surface, sense, &face, answer);
            break;
        }
        default: k7041(&interactive, surface, sense, answer); break;
        }
        if (*answer != kBack) return;
    }
}

void k7041(int* mode, tag_t* surface, int* sense, int* answer) {
    const C_MSG_s cue = C_MSG_title("Define Planar Surface");
    *surface = NULL_TAG;
    for (;;) {
        V7040_plane_s plane{};
        double point[3] = {0, 0, 0};
        int option = 0, response = kCancel;
        v7040(&cue, &option, &response, &plane, point);
        if (response == kBack || response == kCancel) {
            *answer = response;
            return;
        }
        double origin[3] = {plane.origin[0], plane.origin[1], plane.origin[2]};
        double normal[3] = {plane.normal[0], plane.normal[1], plane.normal[2]};
        if (CONTEXT_ask_in_context()) {
            CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, origin, CONTEXT_WORK_PART, origin);
            CONTEXT_adjust_direction(CONTEXT_DISPLAYED_PART, normal, CONTEXT_WORK_PART, normal);
        }
        if (*mode == 0) {
            const int reverse = ask_reverse(origin, normal);
            if (reverse == kBack) continue;
            if (reverse == kCancel) {
                *answer = kCancel;
                return;
            }
        }
        double kernel_origin[3];
        to_kernel(origin, kernel_origin);
        tag_t made = NULL_TAG;
        if (const int error = qxplsu(kernel_origin, normal, &made); error != 0 || made == NULL_TAG) {
            show_kernel_error(error);
            continue;
        }
        *surface = made;
        *sense = 1;
        *answer = kDone;
        return;
    }
}
