// The surface of a picked face or sheet as an unbounded kernel surface,
// optionally moved along its normal by a distance the user gives, with the
// normal sense the user chooses for its kind.
#include <cmath>
#include <utility>

#include "frame/scope_guards.h"

#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_face_surface.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/plane_entity.h"
#include "hxmath/math_records.h"
#include "sheet_editing/k704_prompts.h"
#include "sheet_editing/k704_surfaces.h"

using namespace k704;

namespace {

constexpr int kFaceMask = 72;  // the selection mask's code for faces

// The surface taken from the pick, with what its normal-sense question
// needs. `surface` is ours until it is handed back.
struct Extracted {
    tag_t surface = NULL_TAG;
    int kernel_class = 0;  // of the underlying surface when offset
    bool offset = false;
    double distance = 0;
};

void warn_invalid_face() {
    const C_MSG_s cue = C_MSG_title("Invalid Face Selection");
    gt112(&cue);
}

void drop(Extracted& taken) {
    if (taken.surface != NULL_TAG) KI_delent(taken.surface);
    taken = Extracted{};
}

// Takes the pick's surface, offset when asked. kDone with `taken` filled;
// kBack to pick again (the cue shown); kCancel handed back. On any way but
// kDone nothing is left behind.
int take_surface(tag_t pick, bool offset_on, double* distance, Extracted& taken) {
    taken = Extracted{};
    const int error = rm515(pick) == ENTITY_TYPE_SOLID ? qxfasu(pick, &taken.surface, &taken.kernel_class)
                          : qxsusu(pick, &taken.surface, &taken.kernel_class);
    if (error != 0 || taken.surface == NULL_TAG) {
        taken = Extracted{};
        warn_invalid_face();
        return kBack;
    }
    if (offset_on) {
        const C_MSG_s cue = C_MSG_title("Specify Offset Distance");
        const int given = values(&cue, "Distance*", 1, distance);
        if (given == kBack || given == kCancel) {
            gt310(pick);
            drop(taken);
            return given;
        }
        tag_t moved = NULL_TAG;
        if (qxoffs(taken.surface, *distance, &moved) != 0 || moved == NULL_TAG) {
            drop(taken);
            warn_invalid_face();
            return kBack;
        }
        taken.surface = moved;
        taken.kernel_class = JQ_SURF_OFFSET;
    }
    if (taken.kernel_class == JQ_SURF_OFFSET) {
        tag_t underlying = NULL_TAG;
        if (qxouof(taken.surface, &underlying, &taken.distance) != 0 ||
            qxousu(underlying, &taken.kernel_class) != 0) {
            drop(taken);
            warn_invalid_face();
            return kBack;
        }
        taken.offset = true;
    }
    return kDone;
}

// The surface that holds the geometry: an offset's underlying one.
tag_t geometry_of(const Extracted& taken) {
    if (!taken.offset) return taken.surface;
    tag_t underlying = NULL_TAG;
    double distance = 0;
    return qxouof(taken.surface, &underlying, &distance) == 0 ? underlying : NULL_TAG;
}

// The point and normal shown with "Reverse Surface Normal"; false when the
// surface cannot be read.
bool reverse_arrow(const Extracted& taken, double point[3], double normal[3]) {
    const tag_t surface = geometry_of(taken);
    if (taken.kernel_class == JQ_SURF_PLANE) {
        int orientation = 1;
        if (qxoupl(surface, point, normal, &orientation) != 0) return false;
        if (taken.offset)
            for (int k = 0; k < 3; ++k) point[k] += taken.distance * normal[k];
        if (orientation == 0)
            for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
        return true;
    }
    if (enpops(surface, 0.5, 0.5, point, normal) != 0) return false;
    for (int k = 0; k < 3; ++k) point[k] = taken.offset ? point[k] + taken.distance * normal[k] : point[k] * qxsfac.kernel_to_part;
    return true;
}

// The normal-sense question of the surface's kind, its answer; kAgain
// without asking for a class that has none (the cue shown).
int ask_normal(const Extracted& taken, bool* unknown) {
    const char* title = "Specify Surface Normal Sense";
    const char* items = nullptr;
    *unknown = false;
    switch (taken.kernel_class) {
    case JQ_SURF_PLANE:
    case JQ_SURF_BSURF:
    case JQ_SURF_SWEPT: {
        double point[3], normal[3];
        if (!reverse_arrow(taken, point, normal)) break;
        b601(point, normal);
        const int answer = menu("Reverse Surface Normal", "Yes*No*", 2);
        b609(point, normal);
        return answer;
    }
    case JQ_SURF_CYLINDER:
    case JQ_SURF_CONE: items = "Towards Axis*Away From Axis*"; break;
    case JQ_SURF_SPHERE: items = "Towards Center*Away From Center*"; break;
    case JQ_SURF_TORUS: items = "Towards Spine Circle*Away From Spine Circle*"; break;
    default: break;
    }
    if (items == nullptr) {
        *unknown = true;
        return kBack;
    }
    return menu(title, items, 2);
}

}  // namespace

void k7046(tag_t* surface, int* sense, tag_t* face, int* answer) {
    *surface = NULL_TAG;
    *sense = 1;
    // Plane entities and faces.
    b120();
    b123(ENTITY_TYPE_PLANE);
    b1271(kFaceMask);
    bool offset_on = false;
    double distance = 1;
    int previous = 0;
    tag_t pick = NULL_TAG;
    for (;;) {
        const C_MSG_s cue = C_MSG_title(offset_on ? "Select Face**Offset - on" : "Select Face**Offset - Off");
        if (previous == kBack && pick != NULL_TAG) gt310(pick);
        int response = kCancel;
        b1073(&cue, 0, &response, &pick);
        previous = response;
        if (response == kBack) {
            *answer = kBack;
            return;
        }
        if (response == kCancel) {
            if (pick != NULL_TAG) gt310(pick);
            *answer = kCancel;
            return;
        }
        if (response == kAgain) {
            offset_on = !offset_on;
            continue;
        }
        if (response != kDone && response != kFirst) continue;
        for (;;) {  // from taking the surface, again after "show again"
            Extracted taken;
            // Until it is handed back, a host error on the way deletes it too.
            brevel::ScopeExit drop_taken([&taken] { drop(taken); });
            const int took = take_surface(pick, offset_on, &distance, taken);
            if (took == kCancel) {
                *answer = kCancel;
                return;
            }
            if (took == kBack) {
                previous = kBack;
                break;
            }
            bool unknown = false;
            const int question = ask_normal(taken, &unknown);
            if (unknown) {
                drop(taken);
                warn_invalid_face();
                break;
            }
            if (question == kAgain) {
                drop(taken);
                continue;
            }
            if (question == kBack || question == kCancel) {
                // A surface nobody takes is deleted.
                drop(taken);
                if (question == kBack) {
                    previous = kBack;
                    break;
                }
                gt310(pick);
                *answer = kCancel;
                return;
            }
            gt310(pick);
            *surface = std::exchange(taken.surface, NULL_TAG);
            *sense = question == kDone || question == kFirst + 1 ? 1 : 0;
            *face = pick;
            *answer = kDone;
            return;
        }
    }
}
