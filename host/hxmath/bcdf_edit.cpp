// The in-place edits of curve-fit data of hxmath/bcdf_edit.h.
#include "hxmath/bcdf_edit.h"

#include <cmath>

#include "standin/host_call.h"

namespace {

// Drops the entries of a list given at parameters of removed points; the
// parameter list shrinks with it. Entries are kept in order.
void drop_at(PNTLST_s* values, PNTLST_s* params, int* types, const double* removed, int removed_count) {
    if (values == nullptr || params == nullptr) return;
    int kept = 0;
    for (int i = 0; i < params->n_points; ++i) {
        bool gone = false;
        for (int r = 0; r < removed_count; ++r) gone |= std::fabs(params->values[i] - removed[r]) <= 1e-12;
        if (gone) continue;
        for (int k = 0; k < values->dimension; ++k)
            values->values[kept * values->dimension + k] = values->values[i * values->dimension + k];
        params->values[kept] = params->values[i];
        if (types != nullptr) types[kept] = types[i];
        ++kept;
    }
    values->n_points = params->n_points = kept;
}

}  // namespace

int BCDF_remove_defining_points(BCDF_s* data, int index, int count) {
    hx::HostCall call(__func__, data, index, count);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || index < 0 || count < 1 || index + count > data->n_points) return 1;
    const int d = data->dimension;
    double removed[64];
    const int removed_count = data->params != nullptr && count <= 64 ? count : 0;
    for (int r = 0; r < removed_count; ++r) removed[r] = data->params[index + r];
    for (int i = index; i + count < data->n_points; ++i) {
        for (int k = 0; k < d; ++k) data->points[i * d + k] = data->points[(i + count) * d + k];
        if (data->params != nullptr) data->params[i] = data->params[i + count];
        if (data->constraint_types != nullptr) data->constraint_types[i] = data->constraint_types[i + count];
    }
    data->n_points -= count;
    drop_at(data->slopes, data->slope_params, data->slope_types, removed, removed_count);
    drop_at(data->curvatures, data->curvature_params, data->curvature_types, removed, removed_count);
    return 0;
}

int BCDF_toggle_periodicity(BCDF_s* data) {
    hx::HostCall call(__func__, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    data->periodic = data->periodic ? 0 : 1;
    return 0;
}
