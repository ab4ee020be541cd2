// The store of general B-curves: their data, kept as values, and the shape
// the stand-in gives them from their points.
#include "hxmodelgeom/bcurve_general.h"

#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxgeom/smart_object.h"
#include "hxmath/bcdf.h"
#include "hxmath/bcurve.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The data as values: the record's scalars (arrays null) and each array.
struct GeneralData {
    // The counts in here describe the vectors below, so whoever changes a vector's length must
    // change the count with it.
    BCURVE_GENERAL_data_s scalars{};
    std::vector<double> knots, parameters;
    std::vector<int> constraint_types, g1_direction_types;
    // Parallel to the two int vectors above: index i in each of them is position i of the curve.
    std::vector<tag_t> points, directions, magnitudes, curvatures, derivatives;
};

// Keyed by curve tag. The map is built on first use, so it exists whenever another static object
// or an undo step asks for it.
std::map<tag_t, GeneralData>& curves() {
    static std::map<tag_t, GeneralData> store;
    return store;
}
const hx::StateRegistrar reset_curves{"general B-curves", [] { curves().clear(); }};

// Keyed by the tag of the point under a position, not by curve, so one inference serves each curve
// that uses the point.
std::map<tag_t, hx::bcurve_general::Inferred>& inferences() {
    static std::map<tag_t, hx::bcurve_general::Inferred> store;
    return store;
}
const hx::StateRegistrar reset_inferences{"general B-curve inferences", [] { inferences().clear(); }};

// Points this close (squared distance) are at one place.
constexpr double kCoincidentSquared = 1e-20;

// Being noreturn, it lets callers go straight on after a failed check. The text is passed as an
// argument of "%s", so a percent sign in it would do no harm.
[[noreturn]] void refuse(const char* why) { ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "%s", why); }

// Copies count elements out of the caller's array, which must really hold that many.
template <typename T>
std::vector<T> values(const T* array, int count) {
    if (array == nullptr) refuse("an array of the general data is null");
    return std::vector<T>(array, array + count);
}

// Makes a deep copy, so the caller may free its record afterwards. The count is checked first
// because it gives the length of most of the arrays read below.
GeneralData value_of(const BCURVE_GENERAL_data_s* data) {
    if (data == nullptr || data->n_points < 2) refuse("a general B-curve needs two positions");
    const int n = data->n_points;
    GeneralData v;
    v.scalars = *data;
    // The struct copy above took the caller's pointers along. They are nulled so that the stored
    // value never refers to blocks it does not own; BCURVE_ask_general fills them with new ones.
    v.scalars.knots = v.scalars.parameters = nullptr;
    v.scalars.constraint_types = v.scalars.g1_direction_types = nullptr;
    v.scalars.points = v.scalars.g1_directions = v.scalars.g1_magnitudes = nullptr;
    v.scalars.g2_curvatures = v.scalars.g3_derivatives = nullptr;
    if (data->n_knots > 0) v.knots = values(data->knots, data->n_knots);
    // Parameters are optional: null leaves the vector empty. A closed curve has one more value for
    // the return to the start, so 5 positions bring 6 parameters when periodic and 5 when open.
    if (data->parameters != nullptr) v.parameters = values(data->parameters, n + (data->periodic ? 1 : 0));
    // From here on the arrays are required, and a null one is refused. Entries without an object
    // are given as NULL_TAG inside the array instead.
    v.constraint_types = values(data->constraint_types, n);
    v.g1_direction_types = values(data->g1_direction_types, n);
    v.points = values(data->points, n);
    v.directions = values(data->g1_directions, n);
    v.magnitudes = values(data->g1_magnitudes, n);
    v.curvatures = values(data->g2_curvatures, n);
    v.derivatives = values(data->g3_derivatives, n);
    return v;
}

bool automatic(int type) {
    return type == BCURVE_GENERAL_CTYPE_AUTO_G1 || type == BCURVE_GENERAL_CTYPE_AUTO_G2 ||
           type == BCURVE_GENERAL_CTYPE_AUTO_G3;
}

// The objects the host infers at automatic positions, by the highest
// continuity the position's type asks for.
void apply_inferences(GeneralData& v) {
    // Overwrites the caller's objects only where the type is automatic and an inference is known
    // for the point. For type 102 the direction and curvature are taken and the derivative becomes
    // NULL_TAG; for 101 the curvature is cleared too. Magnitudes are left as given.
    for (std::size_t i = 0; i < v.points.size(); ++i) {
        const int type = v.constraint_types[i];
        const auto it = inferences().find(v.points[i]);
        if (!automatic(type) || it == inferences().end()) continue;
        const hx::bcurve_general::Inferred& inferred = it->second;
        v.directions[i] = inferred.direction;
        v.g1_direction_types[i] = inferred.direction_type;
        v.curvatures[i] = type == BCURVE_GENERAL_CTYPE_AUTO_G1 ? NULL_TAG : inferred.curvature;
        v.derivatives[i] = type == BCURVE_GENERAL_CTYPE_AUTO_G3 ? inferred.derivative : NULL_TAG;
    }
}

// Gives three doubles per position in order, so position i starts at index 3 * i. Positions are
// read at the time of the call, so a moved point takes effect at the next shaping.
std::vector<double> positions_of(const GeneralData& v) {
    std::vector<double> xyz;
    for (tag_t point : v.points) {
        const auto* e = hx::entity::find(point);
        if (e == nullptr || e->type != ENTITY_TYPE_POINT) refuse("a position of the curve is no point");
        xyz.insert(xyz.end(), {e->point.x, e->point.y, e->point.z});
    }
    return xyz;
}

BCURVE_DATA* by_poles(const GeneralData& v, const std::vector<double>& xyz) {
    const int n = static_cast<int>(v.points.size());
    // Degree 3 therefore needs at least 4 poles.
    if (v.scalars.degree >= n) refuse("a curve by poles needs more poles than its degree");
    std::vector<double> poles;
    // Poles are homogeneous, four doubles each, and the weight of 1.0 makes the curve
    // non-rational.
    for (int i = 0; i < n; ++i) poles.insert(poles.end(), {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 1.0});
    BCURVE_DATA* curve = nullptr;
    const int order = v.scalars.degree + 1;
    // The data's knots count only when there are exactly as many as poles plus order: 6 poles of
    // degree 3 need 6 + 4 = 10. With another number null is passed and the stored knots have no
    // part in the shape.
    const double* knots = v.knots.size() == static_cast<std::size_t>(n + order) ? v.knots.data() : nullptr;
    if (BCURVE_create(n, order, knots, poles.data(), v.scalars.periodic != 0, &curve) != 0)
        refuse("the poles make no curve");
    return curve;
}

// The points without those at the place of the point before them: two
// defining points at one place are one place the curve passes through.
std::vector<double> distinct_places(const std::vector<double>& xyz) {
    std::vector<double> kept;
    // The bound is written as i + 2 < size because the size is unsigned: size - 2 would wrap round
    // for an empty list.
    for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
        if (!kept.empty()) {
            double squared = 0.0;
            for (std::size_t k = 0; k < 3; ++k) {
                // Measured from the last place kept, not from the last point seen. The limit is a
                // distance of 1e-10. The sequence A, A, B gives A, B, while A, B, A keeps all
                // three, as only neighbours are compared.
                const double d = xyz[i + k] - kept[kept.size() - 3 + k];
                squared += d * d;
            }
            if (squared <= kCoincidentSquared) continue;
        }
        kept.insert(kept.end(), xyz.begin() + static_cast<std::ptrdiff_t>(i),
                    xyz.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    return kept;
}

BCURVE_DATA* through_points(const GeneralData& v, const std::vector<double>& defining) {
    std::vector<double> xyz = distinct_places(defining);
    // Six doubles are two places, the least a curve can pass through.
    if (xyz.size() < 6) refuse("the points lie at one place");
    if (v.scalars.periodic) xyz.insert(xyz.end(), xyz.begin(), xyz.begin() + 3);  // back to the first point
    const int n = static_cast<int>(xyz.size() / 3);
    BCDF_s* fit = hx::geom::fit_data_record(hx::geom::FitDataValue{});
    BCURVE_DATA* curve = nullptr;
    if (fit != nullptr) {
        // Every way out lets go of the record and of a curve made from it.
        try {
            fit->n_points = n;
            fit->dimension = 3;
            // The order cannot exceed the number of points to fit. Two places with degree 3 give
            // min(4, 2) = 2, a straight line; the degree kept in the data stays 3.
            fit->order = std::min(v.scalars.degree + 1, n);
            // The record gets its own copy, since BCDF_free_structure releases the record while
            // xyz belongs to this function.
            fit->points = hx::geom::copy_doubles(xyz.data(), static_cast<int>(xyz.size()));
            fit->params = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(n)));
            // The parameters are computed into the record before the fit, which needs them. If a
            // block is missing or the computation fails, the fit is skipped and curve stays null
            // for the check at the end.
            if (fit->points && fit->params && BCDF_CALC_parameters(n, 3, fit->points, 1.0, false, fit->params) == 0)
                hx::geom::fit_curve(fit, &curve, nullptr, nullptr);
        } catch (...) {
            BCURVE_free(curve);
            // A second exception from the release is swallowed here so that the first one, the
            // real cause, is what reaches the caller.
            try {
                BCDF_free_structure(fit);
            } catch (...) {
            }
            throw;
        }
        // After a normal fit a failing release is passed on, but then the finished curve has no
        // taker and must be freed first.
        try {
            BCDF_free_structure(fit);
        } catch (...) {
            BCURVE_free(curve);
            throw;
        }
    }
    if (curve == nullptr) refuse("the points cannot be interpolated");
    return curve;
}

// Checks what both methods need, then builds the curve, which belongs to the caller. Method 1
// takes the points as poles; any other value goes through them.
BCURVE_DATA* shape_of(const GeneralData& v) {
    const int n = static_cast<int>(v.points.size());
    if (v.scalars.degree < 1 || v.scalars.degree > 24) refuse("a degree outside 1 to 24");
    if (v.scalars.periodic && n < 3) refuse("a closed curve needs three positions");
    std::vector<double> xyz = positions_of(v);
    return v.scalars.method == 1 ? by_poles(v, xyz) : through_points(v, xyz);
}

// Replaces the curve's data and logs the way back. The old value is copied before the overwrite:
// undoing an edit puts it back, and undoing a creation, where there was none, erases the entry.
// Only the data is restored here, not the geometry.
void keep(tag_t curve, GeneralData value) {
    std::optional<GeneralData> old;
    if (auto it = curves().find(curve); it != curves().end()) old = it->second;
    curves()[curve] = std::move(value);
    // Captured by value, because the step may run long after this function has returned and the
    // map entry has changed.
    hx::undo::log_change("general B-curve data", [curve, old] {
        if (old) curves()[curve] = *old;
        else curves().erase(curve);
    });
}

// Callers hand the spline over here and do not free it afterwards, not even when this raises.
void give_geometry(tag_t curve, BCURVE_DATA* spline) {
    const int status = hx::geom::give_curve_shape(curve, spline);
    if (status == -1) refuse("no memory for the curve");
    if (status != 0) refuse("the curve cannot take its shape");
}

// Copies the bytes of a vector into a host block for the caller to free. An empty vector gives
// null, which is how missing knots or parameters are reported. The element type must be trivially
// copyable.
template <typename T>
T* block_of(const std::vector<T>& v) {
    if (v.empty()) return nullptr;
    auto* block = static_cast<T*>(SM_alloc(sizeof(T) * v.size()));
    if (block != nullptr) std::memcpy(block, v.data(), sizeof(T) * v.size());
    return block;
}

}  // namespace

void BCURVE_init_general(BCURVE_GENERAL_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data == nullptr) return;
    *data = BCURVE_GENERAL_data_s{};
    // Zero, which the reset above leaves, would be refused by shape_of; the other fields are
    // usable as zero.
    data->degree = 3;
}

tag_t hx::bcurve_general::create(const BCURVE_GENERAL_data_s* data) {
    GeneralData value = value_of(data);
    apply_inferences(value);
    const tag_t part = CONTEXT_ask_work_part();  // asked first: a failing call leaves no shape behind
    // Shaped before the curve entity exists, so data that is refused leaves nothing to delete.
    BCURVE_DATA* spline = shape_of(value);
    const tag_t curve = part == NULL_TAG ? NULL_TAG : hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    if (curve == NULL_TAG) {
        // No entity has taken the spline yet, so it is still ours to free.
        BCURVE_free(spline);
        refuse("no work part for the curve");
    }
    try {
        give_geometry(curve, spline);
    } catch (...) {
        hx::entity::delete_entity(curve);  // nothing half made
        throw;
    }
    // Stored last: a creation that failed earlier leaves no entry in the store.
    keep(curve, std::move(value));
    return curve;
}

// The update option is only reported with the host call and does not affect the result.
tag_t BCURVE_create_general(int update_option, const BCURVE_GENERAL_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), update_option, data);
    if (call.programmed()) return call.result<tag_t>();
    return hx::bcurve_general::create(data);
}

void BCURVE_edit_general(tag_t curve, const BCURVE_GENERAL_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, data);
    if (call.programmed()) return;
    if (curves().count(curve) == 0) refuse("the curve is no general B-curve");
    GeneralData value = value_of(data);
    apply_inferences(value);
    // The new shape is built and bound before the data is stored, so refused data leaves the old
    // data and shape in force. The record replaces the old one as a whole; nothing is merged from
    // it.
    give_geometry(curve, shape_of(value));
    keep(curve, std::move(value));
}

int BCURVE_ask_general(tag_t curve, BCURVE_GENERAL_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return RM_ERR_NO_ENTITY;
    *data = BCURVE_GENERAL_data_s{};
    // The record was emptied before this lookup, so on failure the caller holds no stale pointers
    // and may still free it.
    auto it = curves().find(curve);
    if (it == curves().end()) return RM_ERR_NO_ENTITY;
    const GeneralData& v = it->second;
    *data = v.scalars;
    // The stored scalars carry null pointers, so each array is given its own new block. They
    // belong to the caller, who releases them with BCURVE_free_general.
    data->knots = block_of(v.knots);
    data->parameters = block_of(v.parameters);
    data->constraint_types = block_of(v.constraint_types);
    data->g1_direction_types = block_of(v.g1_direction_types);
    data->points = block_of(v.points);
    data->g1_directions = block_of(v.directions);
    data->g1_magnitudes = block_of(v.magnitudes);
    data->g2_curvatures = block_of(v.curvatures);
    data->g3_derivatives = block_of(v.derivatives);
    return 0;
}

void BCURVE_free_general(BCURVE_GENERAL_data_s* data) {
    // Released before the call can fail: a failing release leaves no block behind.
    if (data != nullptr) {
        // The record is emptied after the loop, so freeing it a second time finds only null
        // pointers. The record itself stays the caller's.
        for (void* block : {static_cast<void*>(data->knots), static_cast<void*>(data->parameters),
                            static_cast<void*>(data->constraint_types), static_cast<void*>(data->g1_direction_types),
                            static_cast<void*>(data->points), static_cast<void*>(data->g1_directions),
                            static_cast<void*>(data->g1_magnitudes), static_cast<void*>(data->g2_curvatures),
                            static_cast<void*>(data->g3_derivatives)})
            SM_free(block);
        *data = BCURVE_GENERAL_data_s{};
    }
    hx::HostCall call(HX_CALL_SITE(__func__), data);
}

// Tested from the highest continuity down, so the first hit decides: a direction together with a
// curvature gives G2. Without a point the other objects do not count.
int BCURVE_get_constraint_type(tag_t point, tag_t direction, tag_t magnitude, tag_t curvature, tag_t derivative) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, direction, magnitude, curvature, derivative);
    if (call.programmed()) return call.result<int>();
    if (point == NULL_TAG) return BCURVE_GENERAL_CTYPE_NONE;
    if (derivative != NULL_TAG) return BCURVE_GENERAL_CTYPE_G3;
    if (curvature != NULL_TAG) return BCURVE_GENERAL_CTYPE_G2;
    if (direction != NULL_TAG || magnitude != NULL_TAG) return BCURVE_GENERAL_CTYPE_G1;
    return BCURVE_GENERAL_CTYPE_G0;
}

int BCURVE_remove_constraint(tag_t curve, int first, int last) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, first, last);
    if (call.programmed()) return call.result<int>();
    auto it = curves().find(curve);
    if (it == curves().end()) return RM_ERR_NO_ENTITY;
    const int n = static_cast<int>(it->second.points.size());
    // Both ends are included: with 5 positions the valid indices are 0 to 4, and first equal to
    // last clears a single position.
    if (first < 0 || last >= n || first > last) return SO_ERR_BAD_INPUT;
    // Worked on as a copy, so that keep still finds the old entry to log for undo.
    GeneralData changed = it->second;
    for (int i = first; i <= last; ++i)
        changed.directions[i] = changed.magnitudes[i] = changed.curvatures[i] = changed.derivatives[i] = NULL_TAG;
    // The geometry needs no new shaping, as shape_of does not read the constraint objects.
    keep(curve, std::move(changed));
    return 0;
}

namespace {

// What a position constrains beyond its point, as the end checks count it.
int end_kind(int type) {
    switch (type) {
    case BCURVE_GENERAL_CTYPE_G1:
    case BCURVE_GENERAL_CTYPE_AUTO_G1:
        return 1;
    case BCURVE_GENERAL_CTYPE_G2:
    case BCURVE_GENERAL_CTYPE_G3:
    case BCURVE_GENERAL_CTYPE_AUTO_G2:
    case BCURVE_GENERAL_CTYPE_AUTO_G3:
        return 2;
    // Covers a position with only its point, one without a point, and unknown values.
    default:
        return 0;
    }
}

// The data of a curve by the poles of `shape`: new points at them, the
// shape's knots, no constraints. The points are deleted again when making
// one fails.
GeneralData by_poles_of(const GeneralData& through, const BCURVE_DATA* shape, tag_t part) {
    GeneralData v;
    v.scalars = through.scalars;
    v.scalars.method = 1;
    v.scalars.degree = shape->order - 1;
    v.scalars.n_points = shape->n_poles;
    // Exactly the number by_poles asks for, so the copied knots are used and not replaced: 6 poles
    // of order 4 give 10.
    v.scalars.n_knots = shape->n_poles + shape->order;
    v.knots.assign(shape->knots, shape->knots + v.scalars.n_knots);
    for (int i = 0; i < shape->n_poles; ++i) {
        const double* p = BCURVE_pole(shape, i);
        // A pole is stored multiplied by its weight, so dividing gives its place: (2, 4, 6, 2)
        // lies at (1, 2, 3).
        const tag_t point = hx::entity::create_point(part, {p[0] / p[3], p[1] / p[3], p[2] / p[3]});
        if (point == NULL_TAG) {
            for (tag_t made : v.points) hx::entity::delete_entity(made);
            refuse("no point for a pole of the curve");
        }
        v.points.push_back(point);
    }
    const std::size_t n = v.points.size();
    // Each per-position vector must get one entry per pole, since later code indexes them all
    // alike.
    v.constraint_types.assign(n, BCURVE_GENERAL_CTYPE_G0);
    v.g1_direction_types.assign(n, BCURVE_GENERAL_G1_DIR_OTHER);
    v.directions.assign(n, NULL_TAG);
    v.magnitudes.assign(n, NULL_TAG);
    v.curvatures.assign(n, NULL_TAG);
    v.derivatives.assign(n, NULL_TAG);
    v.scalars.first_symmetric = v.scalars.last_symmetric = 0;
    return v;
}

}  // namespace

int BCURVE_get_constraint_type_at_ends(tag_t curve, int* start, int* end) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, start, end);
    if (call.programmed()) return call.result<int>();
    // Cleared ahead of the lookup so that a failure reports 0 for both ends. When one pointer is
    // null the other is still cleared.
    if (start) *start = 0;
    if (end) *end = 0;
    const auto it = curves().find(curve);
    if (it == curves().end() || start == nullptr || end == nullptr) return RM_ERR_NO_ENTITY;
    // front and back need a non-empty list, which holds because value_of refuses fewer than two
    // positions.
    const std::vector<int>& types = it->second.constraint_types;
    *start = end_kind(types.front());
    *end = end_kind(types.back());
    return 0;
}

int BCURVE_get_spline_method(tag_t curve, int* method) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, method);
    if (call.programmed()) return call.result<int>();
    if (method == nullptr) return RM_ERR_NO_ENTITY;
    *method = -1;
    const auto it = curves().find(curve);
    if (it == curves().end()) return RM_ERR_NO_ENTITY;
    *method = it->second.scalars.method;
    return 0;
}

int BCURVE_change_to_by_pole_spline(tag_t curve, int update_option) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, update_option);
    if (call.programmed()) return call.result<int>();
    const auto it = curves().find(curve);
    const hx::entity::Entity* entity = hx::entity::find(curve);
    if (it == curves().end() || entity == nullptr) return RM_ERR_NO_ENTITY;
    // Returning here keeps a repeated call from making a second set of points.
    if (it->second.scalars.method == 1) return 0;
    // The shape stays with the curve and is not freed here. by_poles_of copies what it needs
    // before give_geometry replaces it.
    const BCURVE_DATA* shape = hx::geom::bound_curve(curve);
    if (shape == nullptr) return SO_ERR_BAD_INPUT;
    GeneralData value = by_poles_of(it->second, shape, entity->part);
    try {
        // Shaped anew from the new points rather than reusing the old spline, so the stored data
        // and the geometry come from the same source.
        give_geometry(curve, shape_of(value));
    } catch (...) {
        for (tag_t made : value.points) hx::entity::delete_entity(made);  // nothing half changed
        throw;
    }
    keep(curve, std::move(value));
    return 0;
}

// A later inference for the same point replaces the earlier one. Curves already stored do not
// change until they are edited.
void hx::bcurve_general::infer(tag_t point, Inferred inferred) { inferences()[point] = inferred; }

// Hands out a copy, which stays valid when the curve is edited or erased.
std::vector<tag_t> hx::bcurve_general::points_of(tag_t curve) {
    const auto it = curves().find(curve);
    return it == curves().end() ? std::vector<tag_t>{} : it->second.points;
}
