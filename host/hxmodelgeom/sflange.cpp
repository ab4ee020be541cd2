// Silhouette-flange records and the canned pipe, flange and local frame a
// silhouette flange command previews from them.
#include "hxmodelgeom/sflange.h"

#include <array>
#include <cmath>
#include <optional>

#include "hxcore/sm.h"
#include "hxeval/curve_enquiry.h"
#include "hxmodel/tool_answers.h"
#include "standin/host_call.h"

namespace {

using Vec = std::array<double, 3>;

Vec unit(const double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 1e-12) || !std::isfinite(length)) return {0, 0, 0};
    return {v[0] / length, v[1] / length, v[2] / length};
}

bool is_zero(const Vec& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

QF_CURVE_struct_s* copy_curve(const QF_CURVE_struct_s* curve) {
    return curve ? QF_CURVE_create(curve->n_points, curve->points) : nullptr;
}

// A ruled patch from the curve's chord to the chord moved by `offset`.
BSURF_DATA* ruled_patch(const QF_CURVE_struct_s* curve, const Vec& offset) {
    const double* a = curve->points[0];
    const double* b = curve->points[curve->n_points - 1];
    double poles[16];
    const double* ends[2] = {a, b};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            double* p = poles + 4 * (2 * j + i);
            for (int k = 0; k < 3; ++k) p[k] = ends[i][k] + j * offset[k];
            p[3] = 1;
        }
    BSURF_DATA* surface = nullptr;
    BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &surface);
    return surface;
}

// The queued surface of the function, else the canned one. Null with
// *error set when neither could be had.
BSURF_DATA* answer(const char* function, const QF_CURVE_struct_s* curve, const Vec& offset, int* error) {
    bool no_memory = false;
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(function, &no_memory);
    BSURF_DATA* surface = queued ? queued->surface : no_memory ? nullptr : ruled_patch(curve, offset);
    if (surface == nullptr) *error = SFLANGE_ERR_NO_MEMORY;
    return surface;
}

bool has_points(const QF_CURVE_struct_s* curve) { return curve != nullptr && curve->n_points >= 2; }

// The direction the flange runs: the view direction, or against the
// reference direction while the host has set none.
Vec flange_direction(const SFLANGE_data_t* data) {
    const Vec view = unit(data->view_direction);
    if (!is_zero(view)) return view;
    const Vec ref = unit(data->ref_direction);
    return {-ref[0], -ref[1], -ref[2]};
}

void set_error(int* error, int code) {
    if (error != nullptr) *error = code;
}

}  // namespace

int SFLANGE_init_api_data(int mode, SFLANGE_data_t** data) {
    hx::HostCall call(__func__, mode, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (mode != 0 && mode != 1)) return SFLANGE_ERR_BAD_ARGUMENT;
    if (mode == 1) {
        if (SFLANGE_data_t* d = *data) {
            for (char* text : {d->radius_text, d->gap_text, d->distance_tol_text, d->angle_tol_text}) SM_free(text);
            SM_free(d->profiles);
            SM_free(d->base_faces);
            SM_free(d->ref_faces);
            for (QF_CURVE_struct_s* curve : {d->first_curve, d->second_curve, d->first_curve_copy, d->spine,
                                             d->silhouette_curve, d->trim_curve_a, d->silhouette_curve_a,
                                             d->silhouette_curve_b, d->trim_curve_b})
                QF_CURVE_free(curve);
            SM_free(d);
        }
        *data = nullptr;
        return 0;
    }
    auto* record = static_cast<SFLANGE_data_t*>(SM_calloc(1, sizeof(SFLANGE_data_t)));
    if (record == nullptr) return SFLANGE_ERR_NO_MEMORY;
    char** texts[4] = {&record->radius_text, &record->gap_text, &record->distance_tol_text, &record->angle_tol_text};
    for (char** text : texts) {
        *text = static_cast<char*>(SM_calloc(1, SFLANGE_TEXT_SIZE));
        if (*text == nullptr) {
            for (char** made : texts) SM_free(*made);
            SM_free(record);
            return SFLANGE_ERR_NO_MEMORY;
        }
    }
    record->ref_direction[2] = -1;
    record->data_version = SFLANGE_DATA_VERSION;
    *data = record;
    return 0;
}

BSURF_DATA* SFLANGE_create_tube(SFLANGE_data_t* data, int* error) {
    hx::HostCall call(__func__, data, error);
    set_error(error, 0);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return nullptr;
    }
    int code = 0;
    const Vec ref = data ? unit(data->ref_direction) : Vec{};
    if (data == nullptr || error == nullptr)
        code = SFLANGE_ERR_BAD_ARGUMENT;
    else if (!has_points(data->first_curve))
        code = SFLANGE_ERR_NO_PROJECTION;
    else if (is_zero(ref))
        code = SFLANGE_ERR_DIRECTION_OR_GAP;
    else if (data->radius_runtime_law == 0 && !(data->radius > std::fmax(data->distance_tol, 0.0)))
        code = SFLANGE_ERR_RADIUS;
    else if (data->flange_type != 0 && data->gap < 0)
        code = SFLANGE_ERR_GAP;
    if (code != 0) {
        set_error(error, code);
        return nullptr;
    }
    QF_CURVE_struct_s* spine = copy_curve(data->first_curve);
    if (spine == nullptr) {
        set_error(error, SFLANGE_ERR_NO_MEMORY);
        return nullptr;
    }
    const Vec offset{-data->radius * ref[0], -data->radius * ref[1], -data->radius * ref[2]};
    BSURF_DATA* pipe = answer(__func__, data->first_curve, offset, error);
    if (pipe == nullptr) {
        QF_CURVE_free(spine);
        return nullptr;
    }
    QF_CURVE_free(data->spine);
    data->spine = spine;
    return pipe;
}

BSURF_DATA* SFLANGE_update_flange(SFLANGE_data_t* data, int* error) {
    hx::HostCall call(__func__, data, error);
    set_error(error, 0);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return nullptr;
    }
    int code = 0;
    if (data == nullptr || error == nullptr)
        code = SFLANGE_ERR_BAD_ARGUMENT;
    else if (!has_points(data->spine))
        code = SFLANGE_ERR_NO_PROJECTION;
    else if (data->length_runtime_law == 0 && !(data->flange_length > 0))
        code = SFLANGE_ERR_ZERO_LENGTH;
    else if (data->angle_runtime_law == 0 && !(std::fabs(data->flange_angle) < 90))
        code = SFLANGE_ERR_SILHOUETTE;
    if (code != 0) {
        set_error(error, code);
        return nullptr;
    }
    QF_CURVE_struct_s** slots[5] = {&data->silhouette_curve, &data->trim_curve_a, &data->silhouette_curve_a,
                                    &data->silhouette_curve_b, &data->trim_curve_b};
    QF_CURVE_struct_s* copies[5] = {};
    for (QF_CURVE_struct_s*& copy : copies)
        if ((copy = copy_curve(data->spine)) == nullptr) {
            for (QF_CURVE_struct_s* made : copies) QF_CURVE_free(made);
            set_error(error, SFLANGE_ERR_NO_MEMORY);
            return nullptr;
        }
    const Vec along = flange_direction(data);
    const double length = data->length_runtime_law == 0 ? data->flange_length : 1.0;
    BSURF_DATA* flange = answer(__func__, data->spine, {length * along[0], length * along[1], length * along[2]}, error);
    if (flange == nullptr) {
        for (QF_CURVE_struct_s* made : copies) QF_CURVE_free(made);
        return nullptr;
    }
    for (int i = 0; i < 5; ++i) {
        QF_CURVE_free(*slots[i]);
        *slots[i] = copies[i];
    }
    return flange;
}

int SFLANGE_eval_local_csys(SFLANGE_data_t* data, double parameter, double origin[3], double axes[9]) {
    hx::HostCall call(__func__, data, parameter, origin, axes);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || origin == nullptr || axes == nullptr || !has_points(data->spine) ||
        !(parameter >= 0 && parameter <= 1))
        return SFLANGE_ERR_BAD_ARGUMENT;
    const QF_CURVE_struct_s* spine = data->spine;
    // The point at the share `parameter` of the spine's length, and the
    // direction of the segment it lies on.
    double total = 0;
    for (int i = 1; i < spine->n_points; ++i) {
        const double d[3] = {spine->points[i][0] - spine->points[i - 1][0], spine->points[i][1] - spine->points[i - 1][1],
                             spine->points[i][2] - spine->points[i - 1][2]};
        total += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    if (!(total > 0)) return SFLANGE_ERR_BAD_ARGUMENT;
    double wanted = parameter * total;
    for (int i = 1; i < spine->n_points; ++i) {
        const double d[3] = {spine->points[i][0] - spine->points[i - 1][0], spine->points[i][1] - spine->points[i - 1][1],
                             spine->points[i][2] - spine->points[i - 1][2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (length == 0 || (wanted > length && i + 1 < spine->n_points)) {
            wanted -= length;
            continue;
        }
        const double share = std::fmin(wanted / length, 1.0);
        const Vec x = unit(d);
        Vec z = flange_direction(data);
        const double along = z[0] * x[0] + z[1] * x[1] + z[2] * x[2];
        const double zz[3] = {z[0] - along * x[0], z[1] - along * x[1], z[2] - along * x[2]};
        z = unit(zz);
        if (is_zero(z)) return SFLANGE_ERR_BAD_ARGUMENT;
        const Vec y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
        for (int k = 0; k < 3; ++k) {
            origin[k] = spine->points[i - 1][k] + share * d[k];
            axes[k] = x[k];
            axes[3 + k] = y[k];
            axes[6 + k] = z[k];
        }
        return 0;
    }
    return SFLANGE_ERR_BAD_ARGUMENT;
}
