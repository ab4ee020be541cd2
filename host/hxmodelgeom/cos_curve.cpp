// The store of curves on surfaces and their spline geometry.
#include "hxmodelgeom/cos_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxcore/om_object.h"
#include "hxeval/bcev.h"
#include "hxfeature/cos_feature.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcdf.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The data as values: the point objects in a vector instead of a block.
struct CosData {
    // Holds the fields other than the points, which live in the vector below. Its points pointer
    // is set to a live array only in copies made for a call.
    BCURVE_COS_data_t scalars{};  // points null
    std::vector<tag_t> points;
    tag_t parms = NULL_TAG;  // the parameters object; NULL_TAG once dropped
    bool visible = true;
};

// The report advanced fits leave, as a test sets it.
struct RebuildReport {
    std::string text;
    // True when the most recent fit was an advanced one and a text was set. The text alone does
    // not make a report.
    bool pending = false;
};
RebuildReport& rebuild_report() {
    static RebuildReport report;
    return report;
}

std::map<tag_t, CosData>& curves() {
    static std::map<tag_t, CosData> store;
    return store;
}
// The report goes together with the curves, so a text set earlier does not show up after a reset.
const hx::StateRegistrar reset_curves{"curves on surfaces", [] {
    curves().clear();
    rebuild_report() = RebuildReport{};
}};

// An advanced fit leaves the report a test set; any other fit none.
void note_fit(const BCURVE_COS_data_t* data) {
    RebuildReport& r = rebuild_report();
    // Worked out afresh at each fit, so an ordinary fit after an advanced one withdraws the report
    // while the text stays for the next advanced fit.
    r.pending = data->fit_method == 2 && !r.text.empty();
}

tag_t new_parms_object() {
    Norvik::OM::Object* parms = Norvik::OM::ObjectFactory::CreateObject(Norvik::BCURVE_cos_parmsClassId, 0, nullptr);
    return OM_ask_object_tag(parms);
}

// Checks the data and gives the spline through the points' positions, or
// raises the host's error.
BCURVE_DATA* spline_of(const BCURVE_COS_data_t* data) {
    // Null data leads to a null face, and the test below stops there before it reads any field of
    // the data.
    const auto* face = data ? hx::entity::find(data->face) : nullptr;
    if (face == nullptr || face->subtype != ENTITY_SUBTYPE_FACE || data->n_points < 2 || data->points == nullptr ||
        data->degree < 1 || data->degree > 24)
        ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "Cannot compute the curve on the surface");
    std::vector<double> xyz;
    for (int i = 0; i < data->n_points; ++i) {
        const auto* point = hx::entity::find(data->points[i]);
        if (point == nullptr || point->type != ENTITY_TYPE_POINT)
            ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "Point %d of the curve is no point", i + 1);
        // Positions are read now, which is what lets refit follow points that have moved.
        xyz.insert(xyz.end(), {point->point.x, point->point.y, point->point.z});
    }
    // A periodic curve closes through its first point again, unless its
    // last point already lies there.
    const std::size_t last = xyz.size() - 3;
    // The closing gap is measured with a tolerance of 1e-9, so a last point repeated at the first
    // place is not doubled.
    const bool open_ends = std::hypot(xyz[last] - xyz[0], xyz[last + 1] - xyz[1], xyz[last + 2] - xyz[2]) > 1e-9;
    // Three distinct points of a periodic curve are fitted as four, the first one again at the
    // end. If the last already lies on the first, or there are only two points, none is added.
    const int n_fit = data->n_points + (data->periodic && data->n_points > 2 && open_ends ? 1 : 0);
    if (n_fit > data->n_points) xyz.insert(xyz.end(), {xyz[0], xyz[1], xyz[2]});
    BCDF_s* fit = hx::geom::fit_data_record(hx::geom::FitDataValue{});
    BCURVE_DATA* curve = nullptr;
    if (fit != nullptr) {
        fit->n_points = n_fit;
        fit->dimension = 3;
        // The order may not exceed the number of fitted points: two points with degree 5 give
        // min(6, 2) = 2, a line.
        fit->order = std::min(data->degree + 1, n_fit);
        fit->points = hx::geom::copy_doubles(xyz.data(), static_cast<int>(xyz.size()));
        fit->params = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(n_fit)));
        // The fit record and the shape go whatever the fit's own host calls do.
        bool fit_freed = false;
        try {
            if (fit->points && fit->params && BCDF_CALC_parameters(n_fit, 3, fit->points, 1.0, false, fit->params) == 0)
                hx::geom::fit_curve(fit, &curve, nullptr, nullptr);
            fit_freed = true;  // the release frees before it can fail
            BCDF_free_structure(fit);
        } catch (...) {
            // The flag keeps the record from being freed twice when the release itself was what
            // raised.
            if (!fit_freed) BCDF_free_structure(fit);
            if (curve != nullptr) BCURVE_free(curve);
            throw;
        }
    }
    // Reached with null when there was no fit record, a block was missing, or the parameters or
    // the fit failed.
    if (curve == nullptr)
        ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "The points of the curve cannot be fitted");
    return curve;
}

// Starting from the earlier value carries the parameters object and the visibility through an
// edit, while the fields of the record are all replaced. The data must have passed spline_of,
// which rules out null points and too small a count.
CosData value_of(const BCURVE_COS_data_t* data, const CosData* before = nullptr) {
    CosData v = before ? *before : CosData{};
    v.scalars = *data;
    v.scalars.points = nullptr;
    v.points.assign(data->points, data->points + data->n_points);
    return v;
}

// Replaces the curve's data, undoably.
void keep(tag_t curve, CosData value) {
    // The old value is taken before the overwrite. Undo puts it back, or erases the entry when the
    // curve was new.
    std::optional<CosData> old;
    if (auto it = curves().find(curve); it != curves().end()) old = it->second;
    curves()[curve] = std::move(value);
    hx::undo::log_change("curve on surface data", [curve, old] {
        if (old) curves()[curve] = *old;
        else curves().erase(curve);
    });
}

// Gives the curve the spline (bound undoably through the fit data store's
// path: BC_update_curve logs its change).
void give_geometry(tag_t curve, BCURVE_DATA* spline) {
    // The spline is handed over with this call; callers do not free it afterwards, even when the
    // call raises.
    const int status = hx::geom::give_curve_shape(curve, spline);
    if (status == -1) ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "No memory for the curve");
    if (status != 0) ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "The curve cannot take its shape");
}

// A new spline curve of the work part through the data's points; a failing
// step leaves neither the curve nor its shape behind.
tag_t new_fitted_curve(const BCURVE_COS_data_t* data) {
    const tag_t part = CONTEXT_ask_work_part();
    // Checked before the fit, so there is no spline to release yet.
    if (part == NULL_TAG) ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "No work part for the curve on the surface");
    BCURVE_DATA* spline = spline_of(data);
    tag_t curve = NULL_TAG;
    try {
        // Making the entity can fail by raising or by giving NULL_TAG. In both cases the spline
        // has no owner yet and is freed here.
        curve = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    } catch (...) {
        BCURVE_free(spline);
        throw;
    }
    if (curve == NULL_TAG) {
        BCURVE_free(spline);
        ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "No curve of the work part made");
    }
    try {
        give_geometry(curve, spline);
    } catch (...) {
        // Past this point only the entity has to be removed, since the spline went with
        // give_geometry.
        hx::entity::delete_entity(curve);
        throw;
    }
    return curve;
}

}  // namespace

tag_t BCURVE_create_cos_v18(int update_option, const BCURVE_COS_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), update_option, data);
    if (call.programmed()) return call.result<tag_t>();
    // Also validates the data, so value_of may copy the points without checks of its own.
    const tag_t curve = new_fitted_curve(data);
    CosData value = value_of(data);
    try {
        value.parms = new_parms_object();
    } catch (...) {
        hx::entity::delete_entity(curve);  // nothing half made
        throw;
    }
    // Stored only after the parameters object exists, so a failed creation leaves no entry behind.
    keep(curve, std::move(value));
    note_fit(data);
    return curve;
}

void BCURVE_edit_cos_v18(tag_t curve, const BCURVE_COS_data_t* data, int update_option) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, data, update_option);
    if (call.programmed()) return;
    if (curves().count(curve) == 0)
        ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "%u is no curve on a surface", curve);
    // Fits first: if the new data is refused, the stored data, the shape and the report stay as
    // they were.
    give_geometry(curve, spline_of(data));
    keep(curve, value_of(data, &curves()[curve]));
    note_fit(data);
}

int BCURVE_ask_cos_data_v18(tag_t curve, BCURVE_COS_data_t** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return RM_ERR_NO_ENTITY;
    *data = nullptr;
    auto it = curves().find(curve);
    if (it == curves().end()) return RM_ERR_NO_ENTITY;
    auto* copy = static_cast<BCURVE_COS_data_t*>(SM_alloc(sizeof(BCURVE_COS_data_t)));
    if (copy == nullptr) return RM_ERR_NO_ENTITY;
    *copy = it->second.scalars;
    // The result is two blocks, the record and its points, and both go to the caller, who returns
    // them through BCURVE_free_cos_data_v18.
    copy->points = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * it->second.points.size()));
    if (copy->points == nullptr) {
        // The first block must not stay behind when the second is missing; *data is still null for
        // the caller.
        SM_free(copy);
        return RM_ERR_NO_ENTITY;
    }
    std::memcpy(copy->points, it->second.points.data(), sizeof(tag_t) * it->second.points.size());
    *data = copy;
    return 0;
}

void BCURVE_free_cos_data_v18(BCURVE_COS_data_t* data) {
    // Released before the call can fail: a failing release leaves no block behind.
    if (data != nullptr) {
        // The points go first, because their address is read from the record.
        SM_free(data->points);
        SM_free(data);
    }
    hx::HostCall call(HX_CALL_SITE(__func__), data);
}

int BCURVE_set_cos_parms_v18(tag_t curve, int max_degree, int max_segments) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, max_degree, max_segments);
    if (call.programmed()) return call.result<int>();
    auto it = curves().find(curve);
    if (it == curves().end()) return RM_ERR_NO_ENTITY;
    CosData changed = it->second;
    // Only the limits are stored, undoably. The curve is not fitted again here.
    changed.scalars.max_degree = max_degree;
    changed.scalars.max_segments = max_segments;
    keep(curve, std::move(changed));
    return 0;
}

int COS_fit_spline(tag_t face, int n_points, const tag_t* points, double tolerance, int degree, const int end_codes[2],
                   const tag_t end_curves[2], int periodic, int single_segment, tag_t* spline) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, n_points, points, tolerance, degree, end_codes, end_curves, periodic,
                      single_segment, spline);
    // Cleared before the programmed result is returned, so the caller never reads an old tag after
    // a failure.
    if (spline) *spline = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (spline == nullptr || points == nullptr) return BCURVE_ERR_COS_FAILED;
    BCURVE_COS_data_t data{};
    data.face = face;
    data.n_points = n_points;
    // The cast only satisfies the field's type; the record is local and the points are just read
    // through it.
    data.points = const_cast<tag_t*>(points);
    data.tolerance = tolerance;
    data.degree = degree;
    data.periodic = periodic;
    data.single_segment = single_segment;
    for (int i = 0; i < 2; ++i) {
        // A null array of end codes or end curves stands for 0 and NULL_TAG at both ends.
        data.end_codes[i] = end_codes ? end_codes[i] : 0;
        data.end_curves[i] = end_curves ? end_curves[i] : NULL_TAG;
    }
    try {
        // The result is a plain spline: nothing is put in the store, so is_curve is false for it
        // and it cannot be refitted.
        const tag_t curve = new_fitted_curve(&data);
        *spline = curve;
        return 0;
    } catch (const Norvik::Error::Exception& e) {
        // A host error becomes the return code, as callers expect a status here. Exceptions of
        // other types pass through.
        return e.askCode();
    }
}

logical bc_rebuild_ask_status(const char** message) {
    hx::HostCall call(HX_CALL_SITE(__func__), message);
    if (call.programmed()) return call.result<logical>();
    const RebuildReport& r = rebuild_report();
    // The pointer leads into the stored report, so it holds only until the text is set again or
    // reset. Asking does not clear the report.
    if (message) *message = r.pending ? r.text.c_str() : nullptr;
    return r.pending;
}

namespace hx::cos_curve {

// Both tests are needed: an entry in the store can remain when the entity is gone.
bool is_curve(tag_t curve) { return curves().count(curve) != 0 && hx::entity::find(curve) != nullptr; }

tag_t parms_of(tag_t curve) {
    auto it = curves().find(curve);
    return it == curves().end() ? NULL_TAG : it->second.parms;
}

int refit(tag_t curve) {
    auto it = curves().find(curve);
    // A curve whose parameters were dropped no longer follows its points, so it is refused like an
    // unknown one.
    if (it == curves().end() || it->second.parms == NULL_TAG) return BCURVE_ERR_COS_FAILED;
    BCURVE_COS_data_t data = it->second.scalars;
    std::vector<tag_t> points = it->second.points;
    // The stored record has no points of its own, so it is pointed at a local copy that lives
    // until the fit is over.
    data.points = points.data();
    data.n_points = static_cast<int>(points.size());
    try {
        // Fits the same data to the points' present positions. The data does not change, so there
        // is nothing to keep; on a host error its code is returned.
        give_geometry(curve, spline_of(&data));
    } catch (const Norvik::Error::Exception& e) {
        return e.askCode();
    }
    return 0;
}

bool drop_parms(tag_t curve) {
    auto it = curves().find(curve);
    // A second call finds NULL_TAG and gives false, so true means that this call did the dropping.
    if (it == curves().end() || it->second.parms == NULL_TAG) return false;
    CosData changed = it->second;
    changed.parms = NULL_TAG;
    keep(curve, std::move(changed));
    return true;
}

bool set_visible(tag_t curve, bool shown) {
    auto it = curves().find(curve);
    if (it == curves().end()) return false;
    // Already in the wanted state: this counts as success, but no needless undo step is logged.
    if (it->second.visible == shown) return true;
    CosData changed = it->second;
    changed.visible = shown;
    keep(curve, std::move(changed));
    return true;
}

bool visible(tag_t curve) {
    auto it = curves().find(curve);
    // An unknown curve counts as not visible.
    return it != curves().end() && it->second.visible;
}

// Setting the text does not make it pending; it is first reported after the next advanced fit. An
// empty text is never reported.
void set_rebuild_report(std::string text) { rebuild_report() = RebuildReport{std::move(text), false}; }

}  // namespace hx::cos_curve
