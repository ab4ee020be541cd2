// Resize Face's check of the picked face and its Change Size dialog: the
// face's cylinder, cone, sphere or torus with a new diameter, half-angle or
// radii, made again by the kernel with the old point and axis.
#include <cmath>

#include "hxdialog/mt.h"
#include "hxentity/kernel_surfaces.h"
#include "hxentity/ki_face.h"
#include "hxentity/ki_ray.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_plane.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "sheet_editing/editf_face_toolbox.h"

namespace {

constexpr int kBack = 1, kCancel = 2, kDone = 3;
// Serves both as a length in kernel units and as an angle in radians.
constexpr double kThreshold = 1e-7;
constexpr double kRadiansPerDegree = 0.01745329251994328;
constexpr double kDegreesPerRadian = 57.29577951308235;
constexpr double kLargestHalfAngle = 1.5707962267948965;  // a right angle less the threshold

int tell(const char* text) { return mtMessage(MT_MESSAGE_WARNING, &text, 1); }

// Two senses come back: the face's own in face_sense and the surface's inside data. The Change
// Size dialog compares them at its end.
bool read_surface(tag_t face, int* face_sense, int* kind, KI_surface_data_s* data) {
    tag_t surface = NULL_TAG;
    *kind = 0;
    if (KI_idsoff(face, &surface, face_sense) != 0 || surface == NULL_TAG) return false;
    return KI_outsur(surface, kind, data) == 0;
}

// The dialog's fields for a kind of surface, in model units and degrees.
struct Fields {
    int count = 0;
    const char* labels[2] = {nullptr, nullptr};
    double values[2] = {0, 0};
};

// The meaning of d.second depends on the kind: the half-angle in radians for a cone, the minor
// radius for a torus. Cylinder and sphere show a diameter, so with a kernel_to_part of 1000 a
// radius of 0.005 appears as 10.
bool fields_of(int kind, const KI_surface_data_s& d, Fields* f) {
    const double to_part = qxsfac.kernel_to_part;
    switch (kind) {
        case JQ_SURF_CYLINDER: *f = Fields{1, {"Cylinder Diameter", nullptr}, {d.radius * to_part * 2, 0}}; return true;
        case JQ_SURF_CONE: *f = Fields{1, {"Cone Half-Angle", nullptr}, {d.second * kDegreesPerRadian, 0}}; return true;
        case JQ_SURF_SPHERE: *f = Fields{1, {"Sphere Diameter", nullptr}, {d.radius * to_part * 2, 0}}; return true;
        case JQ_SURF_TORUS:
            *f = Fields{2, {"Major Radius", "Minor Radius"}, {d.radius * to_part, d.second * to_part}};
            return true;
        default: return false;
    }
}

// What the entered values make of the surface.
enum class Outcome { unchanged, refused, made };

// Here d describes the old surface: it is what the entries are compared with, and it supplies the
// point and axis of the new one. The caller may use *surface only when the outcome is made.
Outcome make_surface(int kind, const KI_surface_data_s& d, const double entered[2], tag_t* surface) {
    const double to_kernel = qxsfac.part_to_kernel;
    int code = 0;
    if (kind == JQ_SURF_CYLINDER || kind == JQ_SURF_SPHERE) {
        const double radius = entered[0] * to_kernel * 0.5;
        // Compared with a tolerance because the old radius has been to model units and back, which
        // can change its last digits.
        if (std::fabs(radius - d.radius) < kThreshold) return Outcome::unchanged;
        if (radius < kThreshold) {
            tell("Zero or Negative Values Are Not Supported");
            return Outcome::refused;
        }
        code = kind == JQ_SURF_CYLINDER ? KI_crcysu(d.point, d.direction, radius, surface)
                                        : KI_crspsu(d.point, radius, surface);
    } else if (kind == JQ_SURF_CONE) {
        const double half_angle = entered[0] * kRadiansPerDegree;
        if (std::fabs(half_angle - d.second) < kThreshold) return Outcome::unchanged;
        if (half_angle < kThreshold) {
            tell("Zero Half-Angle Not Permitted");
            return Outcome::refused;
        }
        // 90 degrees converts to about 1.5707963 and is refused, while 89.99999 lies about 1.7e-7
        // below the right angle and passes.
        if (half_angle > kLargestHalfAngle) {
            tell("Half-angle must be less than 90 degrees");
            return Outcome::refused;
        }
        // The cone keeps its old radius at the old point; only the half-angle changes.
        code = KI_crcosu(d.point, d.direction, d.radius, half_angle, surface);
    } else {
        const double major = entered[0] * to_kernel, minor = entered[1] * to_kernel;
        // Both radii must be as before; changing either one is enough to make a new torus.
        if (std::fabs(major - d.radius) < kThreshold && std::fabs(minor - d.second) < kThreshold)
            return Outcome::unchanged;
        // A negative major radius is allowed as long as the minor one outweighs it. In kernel
        // units, -2 with 3 sums to 1 and passes, while -3 with 2 sums to -1 and is refused.
        if (minor < kThreshold || std::fabs(major) < kThreshold || (major < kThreshold && major + minor < kThreshold)) {
            tell("Zero or Negative Values Are Not Supported");
            return Outcome::refused;
        }
        code = KI_crtosu(d.point, d.direction, major, minor, surface);
    }
    if (code == 0) return Outcome::made;
    // The kernel refused what passed the checks: its message, and again.
    tell(qxerr_message(code));
    return Outcome::refused;
}

}  // namespace

void ui_editf_face_check_resize(tag_t face, int* answer) {
    int sense = 0, kind = 0;
    KI_surface_data_s data{};
    // The range test relies on cone and sphere being numbered between cylinder and torus.
    if (read_surface(face, &sense, &kind, &data) && kind >= JQ_SURF_CYLINDER && kind <= JQ_SURF_TORUS) {
        *answer = kDone;
        return;
    }
    tell("Invalid face for Resize operation");
    *answer = kBack;
}

void ui_editf_face_change_size(tag_t face, tag_t* surface, int* answer) {
    *surface = NULL_TAG;
    *answer = kCancel;
    int face_sense = 0, kind = 0;
    KI_surface_data_s data{};
    Fields fields;
    // A face whose surface cannot be read, or whose kind has no fields, leaves with the Cancel
    // answer and null surface set above, and no dialog is shown.
    if (!read_surface(face, &face_sense, &kind, &data) || !fields_of(kind, data, &fields)) return;
    MT_item_s items[2];
    for (int i = 0; i < fields.count; ++i) {
        MT_initialize_item(&items[i]);
        items[i].kind = MT_REAL_ITEM;
        items[i].label = fields.labels[i];
        // The items point into fields.values, so the dialog's entries are read from there, and a
        // repeated dialog starts from what was last typed. fields must therefore outlive the loop.
        items[i].value = &fields.values[i];
    }
    for (;;) {
        *answer = mtDialog("Enter New Value", "Change Size", fields.count, items) + 5;
        // The 5 added above shifts the dialog's result onto the toolbox's answers: -4 becomes 1
        // (Back) and -3 becomes 2 (Cancel).
        if (*answer == kBack || *answer == kCancel) return;
        const Outcome outcome = make_surface(kind, data, fields.values, surface);
        // Unchanged values bring the dialog back just as refused ones do, so leaving without a new
        // size takes Back or Cancel.
        if (outcome == Outcome::made) break;
    }
    // data.sense is still that of the old surface. When it equals the face's sense the new surface
    // is reversed, otherwise it stays as made.
    if (face_sense == data.sense) KI_negent(*surface);
}
