// Snip data records, the snip curve's side and direction, and the regions of
// a snip: canned copies of the face's surface, or the answers a test queued.
#include "hxmodel/snipsrf.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "hxcore/sm.h"
#include "hxeval/curve_enquiry.h"
#include "hxmodel/tool_answers.h"
#include "hxmodelgeom/qf_curve_entity.h"
#include "standin/host_call.h"

namespace {

// A region's surface: the next queued one, else a copy of the face's. Null
// with *code set when memory runs out.
BSURF_DATA* region_surface(const char* function, const BSURF_DATA* bsurface, int* code) {
    // take gives an empty answer both when nothing is queued and when memory runs out; this flag
    // tells the two apart.
    bool no_memory = false;
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(function, &no_memory);
    // The face's surface is copied only when nothing was queued. A queued answer is used even when
    // its surface is null, so that a test can make the region fail.
    BSURF_DATA* surface = queued ? queued->surface : no_memory ? nullptr : BSURF_copy(bsurface);
    // A null from a queued answer is reported as a bad surface, any other null as lack of memory.
    // On success *code is not written, so callers test the pointer and not the code.
    if (surface == nullptr) *code = queued ? MODIFYSRF_ERR_BAD_SURFACE : MODIFYSRF_ERR_NO_MEMORY;
    return surface;
}

using Point = std::array<double, 3>;

double distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The Cartesian point of a pole of the surface.
Point pole_point(const BSURF_DATA* s, int i, int j) {
    const double* p = BSURF_pole(s, i, j);
    // The fourth number is the weight, and the first three are stored multiplied by it: a pole (2,
    // 4, 0, 2) is the point (1, 2, 0).
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

Point middle(const Point& a, const Point& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }

// A new curve record through the points (QF_CURVE_free); null for fewer
// than two points or when memory runs out.
QF_CURVE_struct_s* curve_of(const std::vector<Point>& points) {
    // QF_CURVE_create takes rows of three doubles. The array is released on return, whether or not
    // a record was made.
    std::unique_ptr<double[][3]> rows(new double[points.size()][3]);
    for (std::size_t i = 0; i < points.size(); ++i)
        for (int k = 0; k < 3; ++k) rows[i][k] = points[i][k];
    return QF_CURVE_create(static_cast<int>(points.size()), rows.get());
}

}  // namespace

int SNIPSRF_init_api_data(int mode, SNIPSRF_data_t** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (mode != 0 && mode != 1)) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (mode == 1) {
        // A null record is accepted and gives 0, so freeing twice through the same pointer does no
        // harm: the first call cleared it. The texts go first because they are reached through the
        // record.
        if (*data != nullptr) {
            SM_free((*data)->texts);
            SM_free(*data);
        }
        *data = nullptr;
        return 0;
    }
    // The record is zeroed, so its texts start out null. *data is not read in this mode; a caller
    // that still holds a record there frees it with mode 1 first.
    auto* record = static_cast<SNIPSRF_data_t*>(SM_calloc(1, sizeof(SNIPSRF_data_t)));
    if (record == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    *data = record;
    return 0;
}

int SNIPSRF_check_snip_cv(const QF_CURVE_struct_s* snip_curve, const BSURF_DATA* bsurface, const double pick_uv[2],
                          int* side, int* direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(snip_curve), bsurface, pick_uv, side, direction);
    if (call.programmed()) return call.result<int>();
    // The pick must be given, although the canned answer does not depend on it.
    if (side == nullptr || direction == nullptr || pick_uv == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (snip_curve == nullptr || bsurface == nullptr || BSURF_check(bsurface) != 0) return MODIFYSRF_ERR_BAD_SURFACE;
    // The queue is read only after the arguments have passed, so a refused call leaves the queued
    // answer for the next one.
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__);
    // An answer with fewer than two integers is taken but not used, so a queued side is not paired
    // with the canned direction: {1} gives side 0 and direction 1.
    const bool answered = queued && queued->ints.size() >= 2;
    *side = answered ? queued->ints[0] : 0;
    *direction = answered ? queued->ints[1] : 1;
    return 0;
}

int SNIPSRF_create_bsrf(const BSURF_DATA* bsurface, const QF_CURVE_struct_s* snip_curve, int region,
                        int snip_direction, int refit_control, int degree, int patches, const double tolerances[2],
                        BSURF_DATA** kept, BSURF_DATA** other) {
    // The snip direction, the refit settings and the tolerances are passed to the call object
    // only; the surfaces made below do not depend on them.
    hx::HostCall call(HX_CALL_SITE(__func__), bsurface, static_cast<const void*>(snip_curve), region, snip_direction, refit_control,
                      degree, patches, tolerances, kept, other);
    // Cleared ahead of the early returns, so that a caller does not free an old pointer after an
    // error.
    if (kept != nullptr) *kept = nullptr;
    if (other != nullptr) *other = nullptr;
    if (call.programmed()) return call.result<int>();
    if (kept == nullptr || (region == 2 && other == nullptr) || region < 0 || region > 2)
        return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (snip_curve == nullptr || bsurface == nullptr || BSURF_check(bsurface) != 0) return MODIFYSRF_ERR_BAD_SURFACE;
    int code = 0;
    // Each region takes its own answer, side 0 first. With region 2 and a single queued surface,
    // *kept gets that surface and *other a copy of the face's.
    BSURF_DATA* first = region_surface(__func__, bsurface, &code);
    if (first == nullptr) return code;
    if (region == 2) {
        BSURF_DATA* second = region_surface(__func__, bsurface, &code);
        if (second == nullptr) {
            // The first surface has not been handed out yet, so it is freed here; *kept is set
            // only when every region asked for exists.
            ev4350(first);
            return code;
        }
        *other = second;
    }
    *kept = first;
    return 0;
}

int SNIPSRF_create_om_profile(int n_objects, const tag_t* objects, CM_profile** profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_objects, objects, profile);
    if (profile != nullptr) *profile = nullptr;
    if (call.programmed()) return call.result<int>();
    if (profile == nullptr || objects == nullptr || n_objects < 1) return MODIFYSRF_ERR_BAD_ARGUMENT;
    // em20 serves as the test for curve geometry and the ends it gives are dropped. All objects
    // are tested before the profile is made, so a refusal has nothing to undo.
    for (int i = 0; i < n_objects; ++i) {
        double start[3];
        double end[3];
        if (em20(objects[i], start, end) != 0) return SNIPSRF_ERR_NOT_A_CURVE;
    }
    *profile = hx::profile::new_stored(std::vector<tag_t>(objects, objects + n_objects));
    return *profile != nullptr ? 0 : MODIFYSRF_ERR_NO_MEMORY;
}

int SNIPSRF_ask_tags_of_cm_profile(const CM_profile* profile, int* n, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, n, objects);
    if (n != nullptr) *n = 0;
    if (objects != nullptr) *objects = nullptr;
    if (call.programmed()) return call.result<int>();
    if (profile == nullptr || n == nullptr || objects == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    // An empty profile is a success with a null block, so callers judge by the return code and not
    // by *objects.
    if (profile->n_curves == 0) return 0;
    // The caller gets a block of its own, which stays usable after the profile is deleted.
    auto* copy = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * profile->n_curves));
    if (copy == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    for (int i = 0; i < profile->n_curves; ++i) copy[i] = profile->curves[i];
    *objects = copy;
    *n = profile->n_curves;
    return 0;
}

int SNIPSRF_convert_cm_to_g1_curve(const CM_profile* profile, double tolerance, double second_tolerance,
                                   QF_CURVE_struct_s** curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, tolerance, second_tolerance, curve);
    if (curve != nullptr) *curve = nullptr;
    if (call.programmed()) return call.result<int>();
    // The tolerance test is written as a negation so that a NaN is refused along with zero and
    // negative values.
    if (profile == nullptr || curve == nullptr || profile->n_curves < 1 || !(tolerance > 0))
        return MODIFYSRF_ERR_BAD_ARGUMENT;
    // The chain of joints: n connected objects give n + 1 points.
    std::vector<Point> points;
    for (int i = 0; i < profile->n_curves; ++i) {
        Point start;
        Point end;
        if (em20(profile->curves[i], start.data(), end.data()) != 0) return SNIPSRF_ERR_NOT_A_CURVE;
        if (points.empty()) {
            // The first object's sense follows from the second: its end is
            // the one the second meets.
            if (profile->n_curves > 1) {
                Point next_start;
                Point next_end;
                if (em20(profile->curves[1], next_start.data(), next_end.data()) != 0) return SNIPSRF_ERR_NOT_A_CURVE;
                // For a first object (0,0,0) to (1,0,0) and a second (0,0,0) to (0,1,0), forward
                // is 1 and backward is 0, so the first is turned and the chain runs (1,0,0),
                // (0,0,0), (0,1,0). On a tie, as when two objects close a loop, the first keeps
                // its own sense.
                const double forward = std::fmin(distance(end, next_start), distance(end, next_end));
                const double backward = std::fmin(distance(start, next_start), distance(start, next_end));
                if (backward < forward) std::swap(start, end);
            }
            points = {start, end};
            continue;
        }
        // Turned only when its end fits and its start does not. An object with both ends within
        // the tolerance keeps its own sense.
        if (distance(points.back(), end) <= tolerance && distance(points.back(), start) > tolerance) std::swap(start, end);
        // This also catches a gap after the first object, whose sense was chosen by the nearer end
        // without regard to the tolerance.
        if (distance(points.back(), start) > tolerance) return SNIPSRF_ERR_NOT_CONNECTED;
        // Only the far end is added. The previous point stands for the joint, so a small gap
        // leaves no extra point.
        points.push_back(end);
    }
    *curve = curve_of(points);
    return *curve != nullptr ? 0 : MODIFYSRF_ERR_NO_MEMORY;
}

int SNIPSRF_create_snip_cv(tag_t face, const BSURF_DATA* bsurface, const QF_CURVE_struct_s* profile_curve, tag_t plane,
                           int project, const double vector[3], const double tolerances[2], int imprint, int version,
                           QF_CURVE_struct_s** snip_curve, int* n_imprints, tag_t** imprints) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, bsurface, profile_curve, plane, project, vector, tolerances, imprint, version,
                      snip_curve, n_imprints, imprints);
    if (snip_curve != nullptr) *snip_curve = nullptr;
    if (n_imprints != nullptr) *n_imprints = 0;
    if (imprints != nullptr) *imprints = nullptr;
    if (call.programmed()) return call.result<int>();
    if (snip_curve == nullptr || n_imprints == nullptr || imprints == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (bsurface == nullptr || BSURF_check(bsurface) != 0) return MODIFYSRF_ERR_BAD_SURFACE;
    if (profile_curve == nullptr && plane == NULL_TAG) return MODIFYSRF_ERR_BAD_ARGUMENT;
    QF_CURVE_struct_s* made = nullptr;
    // A queued curve comes before the profile curve and the plane. An answer with fewer than two
    // points is taken from the queue but otherwise ignored.
    if (std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__); queued && queued->curve.size() >= 2) {
        made = curve_of(queued->curve);
        if (made == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    } else if (profile_curve != nullptr) {
        // The result is a record separate from the profile curve, so the caller frees each on its
        // own.
        made = QF_CURVE_create(profile_curve->n_points, profile_curve->points);
    } else {
        const int last_u = bsurface->n_poles_u - 1;
        const int last_v = bsurface->n_poles_v - 1;
        // Only the four corner poles count: corners (0,0,0) and (0,4,0) at the start of u give the
        // point (0,2,0). On a curved surface the line is therefore a straight chord.
        const Point from = middle(pole_point(bsurface, 0, 0), pole_point(bsurface, 0, last_v));
        const Point to = middle(pole_point(bsurface, last_u, 0), pole_point(bsurface, last_u, last_v));
        const double across[2][3] = {{from[0], from[1], from[2]}, {to[0], to[1], to[2]}};
        made = QF_CURVE_create(2, across);
    }
    // A record made from the profile can also fail for having too few points, so that failure is
    // blamed on the argument. The line across the surface has two points, which leaves only
    // memory.
    if (made == nullptr) return profile_curve != nullptr ? MODIFYSRF_ERR_BAD_ARGUMENT : MODIFYSRF_ERR_NO_MEMORY;
    // The imprint is made before any output is set, so each failure below can still drop the curve
    // and leave the outputs empty.
    if (imprint) {
        tag_t entity = NULL_TAG;
        int code = 0;
        try {
            code = QF_CURVE_create_entity(made, &entity);
        } catch (...) {
            // A host error while the imprint is made takes the curve with it.
            QF_CURVE_free(made);
            throw;
        }
        if (code != 0) {
            QF_CURVE_free(made);
            return code;
        }
        auto* block = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        if (block == nullptr) {
            // The entity already exists in the part and the caller will not learn its tag, so it
            // has to be deleted here.
            hx::entity::delete_entity(entity);
            QF_CURVE_free(made);
            return MODIFYSRF_ERR_NO_MEMORY;
        }
        block[0] = entity;
        *imprints = block;
        *n_imprints = 1;
    }
    *snip_curve = made;
    return 0;
}
