// The store of curves on surfaces and their spline geometry.
#include "hxmodelgeom/cos_curve.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcdf.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The data as values: the point objects in a vector instead of a block.
struct CosData {
    BCURVE_COS_data_t scalars{};  // points null
    std::vector<tag_t> points;
};

std::map<tag_t, CosData>& curves() {
    static std::map<tag_t, CosData> store;
    return store;
}
const hx::StateRegistrar reset_curves{"curves on surfaces", [] { curves().clear(); }};

// Checks the data and gives the spline through the points' positions, or
// raises the host's error.
BCURVE_DATA* spline_of(const BCURVE_COS_data_t* data) {
    const auto* face = data ? hx::entity::find(data->face) : nullptr;
    if (face == nullptr || face->subtype != ENTITY_SUBTYPE_FACE || data->n_points < 2 || data->points == nullptr ||
        data->degree < 1 || data->degree > 24)
        ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "Cannot compute the curve on the surface");
    std::vector<double> xyz;
    for (int i = 0; i < data->n_points; ++i) {
        const auto* point = hx::entity::find(data->points[i]);
        if (point == nullptr || point->type != ENTITY_TYPE_POINT)
            ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "Point %d of the curve is no point", i + 1);
        xyz.insert(xyz.end(), {point->point.x, point->point.y, point->point.z});
    }
    BCDF_s* fit = hx::geom::fit_data_record(hx::geom::FitDataValue{});
    BCURVE_DATA* curve = nullptr;
    if (fit != nullptr) {
        // Every way out lets go of the record and of a curve made from it.
        try {
            fit->n_points = data->n_points;
            fit->dimension = 3;
            fit->order = std::min(data->degree + 1, data->n_points);
            fit->points = hx::geom::copy_doubles(xyz.data(), static_cast<int>(xyz.size()));
            fit->params = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(data->n_points)));
            if (fit->points && fit->params && BCDF_CALC_parameters(data->n_points, 3, fit->points, 1.0, false, fit->params) == 0)
                hx::geom::fit_curve(fit, &curve, nullptr, nullptr);
        } catch (...) {
            BCURVE_free(curve);
            try {
                BCDF_free_structure(fit);
            } catch (...) {
            }
            throw;
        }
        try {
            BCDF_free_structure(fit);
        } catch (...) {
            BCURVE_free(curve);
            throw;
        }
    }
    if (curve == nullptr)
        ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "The points of the curve cannot be fitted");
    return curve;
}

CosData value_of(const BCURVE_COS_data_t* data) {
    CosData v;
    v.scalars = *data;
    v.scalars.points = nullptr;
    v.points.assign(data->points, data->points + data->n_points);
    return v;
}

// Replaces the curve's data, undoably.
void keep(tag_t curve, CosData value) {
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
    void* evaluator = hx::geom::open_evaluator(spline);
    BCURVE_free(spline);
    if (evaluator == nullptr) ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "No memory for the curve");
    int status = 0;
    try {
        status = BC_update_curve(curve, nullptr, evaluator);
    } catch (...) {
        evcrvf(evaluator);
        throw;
    }
    evcrvf(evaluator);
    if (status != 0) ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "The curve cannot take its shape");
}

}  // namespace

tag_t BCURVE_create_cos_v18(int update_option, const BCURVE_COS_data_t* data) {
    hx::HostCall call(__func__, update_option, data);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t part = CONTEXT_ask_work_part();  // asked first: a failing call leaves no spline behind
    BCURVE_DATA* spline = spline_of(data);
    const tag_t curve = part == NULL_TAG ? NULL_TAG : hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    if (curve == NULL_TAG) {
        BCURVE_free(spline);
        ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "No work part for the curve on the surface");
    }
    try {
        give_geometry(curve, spline);
    } catch (...) {
        hx::entity::delete_entity(curve);  // nothing half made
        throw;
    }
    keep(curve, value_of(data));
    return curve;
}

void BCURVE_edit_cos_v18(tag_t curve, const BCURVE_COS_data_t* data, int update_option) {
    hx::HostCall call(__func__, curve, data, update_option);
    if (call.programmed()) return;
    if (curves().count(curve) == 0)
        ERROR_raise(__FILE__, __LINE__, BCURVE_ERR_COS_FAILED, "%u is no curve on a surface", curve);
    give_geometry(curve, spline_of(data));
    keep(curve, value_of(data));
}

int BCURVE_ask_cos_data_v18(tag_t curve, BCURVE_COS_data_t** data) {
    hx::HostCall call(__func__, curve, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return RM_ERR_NO_ENTITY;
    *data = nullptr;
    auto it = curves().find(curve);
    if (it == curves().end()) return RM_ERR_NO_ENTITY;
    auto* copy = static_cast<BCURVE_COS_data_t*>(SM_alloc(sizeof(BCURVE_COS_data_t)));
    if (copy == nullptr) return RM_ERR_NO_ENTITY;
    *copy = it->second.scalars;
    copy->points = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * it->second.points.size()));
    if (copy->points == nullptr) {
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
        SM_free(data->points);
        SM_free(data);
    }
    hx::HostCall call(__func__, data);
}

int BCURVE_set_cos_parms_v18(tag_t curve, int max_degree, int max_segments) {
    hx::HostCall call(__func__, curve, max_degree, max_segments);
    if (call.programmed()) return call.result<int>();
    auto it = curves().find(curve);
    if (it == curves().end()) return RM_ERR_NO_ENTITY;
    CosData changed = it->second;
    changed.scalars.max_degree = max_degree;
    changed.scalars.max_segments = max_segments;
    keep(curve, std::move(changed));
    return 0;
}
