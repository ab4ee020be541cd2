// Curve-fit data edited in place. The tangent and curvature lists find
// their point by its parameter, so every change of the points or their
// parameters carries the lists along.
#include "hxmath/bcdf_edit.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "hxcore/sm.h"
#include "hxmath/bspline_basis.h"
#include "hxmath/curve_fit.h"
#include "standin/host_call.h"

using namespace hx::geom;

namespace {

// The tangents or curvatures of the data as values, each with the index of
// its point (-1: the point is gone).
struct Entry {
    int point;
    double value[3];
    int type;
};

// Holds the addresses of the record's own pointer fields, not the lists themselves, so that
// write() can put new lists in the record. The three lists run in parallel: item i of each
// describes the same entry.
struct EntryList {
    PNTLST_s** values;
    PNTLST_s** params;
    int** types;
};

EntryList slopes_of(BCDF_s* d) { return {&d->slopes, &d->slope_params, &d->slope_types}; }
EntryList curvatures_of(BCDF_s* d) { return {&d->curvatures, &d->curvature_params, &d->curvature_types}; }

// Compares with an absolute tolerance of 1e-12 and takes the first match: with parameters 0, 0.5,
// 1 the value 0.5 gives 1 and 0.7 gives -1. Data without parameters also gives -1.
int point_of(const BCDF_s* d, double param) {
    for (int i = 0; d->params != nullptr && i < d->n_points; ++i)
        if (std::fabs(d->params[i] - param) <= 1e-12) return i;
    return -1;
}

// Turns parameter-keyed lists into index-keyed entries. It matches against the parameters the data
// holds at this moment, so it must run before a caller shifts or overwrites them; afterwards the
// entries would be tied to other points or to none. Missing lists read as no entries.
std::vector<Entry> read(const BCDF_s* d, const EntryList& l) {
    std::vector<Entry> out;
    const PNTLST_s* values = *l.values;
    const PNTLST_s* params = *l.params;
    if (values == nullptr || params == nullptr) return out;
    // The shorter list sets the count, so neither is read past its end.
    const int count = std::min(values->n_points, params->n_points);
    for (int i = 0; i < count; ++i) {
        // The parameter list holds one double per entry and the value list three, hence index i
        // here and 3 * i in the copy below. Without a type list the type is 0.
        Entry e{point_of(d, params->values[i]), {0, 0, 0}, *l.types != nullptr ? (*l.types)[i] : 0};
        std::memcpy(e.value, values->values + 3 * i, 3 * sizeof(double));
        out.push_back(e);
    }
    return out;
}

// Writes the entries whose point is still there against the data's
// parameters now. False when memory runs out (the old lists stay).
bool write(BCDF_s* d, const EntryList& l, const std::vector<Entry>& entries) {
    // The new lists are built in full before anything of the record is touched. Callers must have
    // the final n_points and params in place by now, as both are used to filter and to key the
    // entries.
    std::vector<double> values, params;
    std::vector<int> types;
    for (const Entry& e : entries) {
        // Drops entries marked -1, which includes those whose parameter matched no point when they
        // were read.
        if (e.point < 0 || e.point >= d->n_points) continue;
        values.insert(values.end(), e.value, e.value + 3);
        // The key is taken afresh from the point, which is how an entry follows its point to a new
        // parameter.
        params.push_back(d->params[e.point]);
        types.push_back(e.type);
    }
    PNTLST_s* new_values = nullptr;
    PNTLST_s* new_params = nullptr;
    int* new_types = nullptr;
    // With no entry left nothing is allocated and the three fields become null, the state read()
    // takes as empty. Writing an empty vector therefore cannot run out of memory.
    if (!types.empty()) {
        const int n = static_cast<int>(types.size());
        new_values = PNTLST_create_from_list_of_pts(n, 3, values.data());
        new_params = PNTLST_create_from_list_of_pts(n, 1, params.data());
        new_types = static_cast<int*>(SM_alloc(sizeof(int) * types.size()));
        if (new_values == nullptr || new_params == nullptr || new_types == nullptr) {
            PNTLST_free(new_values);
            PNTLST_free(new_params);
            SM_free(new_types);
            return false;
        }
        std::memcpy(new_types, types.data(), sizeof(int) * types.size());
    }
    // The old lists are released only once all three new blocks exist, so the failure return above
    // leaves the record as it was.
    PNTLST_free(*l.values);
    PNTLST_free(*l.params);
    SM_free(*l.types);
    *l.values = new_values;
    *l.params = new_params;
    *l.types = new_types;
    return true;
}

bool valid_index(const BCDF_s* d, int index) { return index >= 0 && index < d->n_points; }

// Sets or (value null) removes the entry of point `index`.
int replace_entry(BCDF_s* d, const EntryList& l, int index, const double* value, int type) {
    // Rewrites the whole list even for one entry. Removing an entry that is not there still
    // succeeds.
    if (!valid_index(d, index)) return GEOM_ERR_BAD_INDEX;
    std::vector<Entry> entries = read(d, l);
    // Erases every entry of the point, so at most one remains after an insertion, even if the list
    // held several.
    std::erase_if(entries, [index](const Entry& e) { return e.point == index; });
    if (value != nullptr) {
        // The value is copied into the entry before write() frees the old lists, so it may point
        // into the list being replaced. The entry goes to the end: replacing point 0 in a list for
        // points 0 and 2 leaves the order 2, 0, so list order is not point order.
        Entry e{index, {value[0], value[1], value[2]}, type};
        entries.push_back(e);
    }
    return write(d, l, entries) ? GEOM_OK : GEOM_ERR_NO_MEMORY;
}

}  // namespace

// Moves the coordinates only. Parameters stay as they are, so tangents and curvatures still find
// the point. As in the other functions here, a programmed call answers before any argument is
// looked at.
int BCDF_replace_defining_point(BCDF_s* data, int index, const double* point, int dimension) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, point, dimension);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || point == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // The dimension is the stride of the points array, so a different one would write at the wrong
    // offset.
    if (dimension != data->dimension) return GEOM_ERR_BAD_PARAMETER;
    if (!valid_index(data, index)) return GEOM_ERR_BAD_INDEX;
    // Every coordinate is tested before the copy, so a refused point leaves no half-written one
    // behind.
    for (int k = 0; k < dimension; ++k)
        if (!std::isfinite(point[k])) return GEOM_ERR_BAD_PARAMETER;
    std::memcpy(data->points + dimension * index, point, sizeof(double) * dimension);
    return GEOM_OK;
}

int BCDF_remove_defining_points(BCDF_s* data, int index, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, count);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || count < 1 || !valid_index(data, index) || index + count > data->n_points) return 1;
    // Both lists are resolved to indices while the old parameters are still in place; the moves
    // below would break the match.
    std::vector<Entry> slopes = read(data, slopes_of(data));
    std::vector<Entry> curvatures = read(data, curvatures_of(data));
    // Renumbers the entries for the points after the removal. With index 2 and count 3, point 1
    // stays 1, points 2 to 4 become -1 and point 5 becomes 2. An entry already at -1 is below
    // index and stays -1.
    for (auto* list : {&slopes, &curvatures})
        for (Entry& e : *list)
            e.point = e.point < index ? e.point : e.point < index + count ? -1 : e.point - count;
    // The tail is the number of points behind the removed range: 10 points, index 2 and count 3
    // leave 5 to move down. It is 0 when the range reaches the end.
    const int dim = data->dimension, tail = data->n_points - index - count;
    // Source and target overlap when the tail is longer than the gap, which memmove allows and
    // memcpy does not.
    std::memmove(data->points + dim * index, data->points + dim * (index + count), sizeof(double) * dim * tail);
    std::memmove(data->params + index, data->params + index + count, sizeof(double) * tail);
    if (data->constraint_types != nullptr)
        std::memmove(data->constraint_types + index, data->constraint_types + index + count, sizeof(int) * tail);
    // Must come after the moves, whose tail uses the old count, and before write(), which checks
    // the entries against the new one.
    data->n_points -= count;
    // Shrinking in place cannot fail; the lists are rebuilt without the
    // removed points (on no memory they are dropped rather than misplaced).
    if (!write(data, slopes_of(data), slopes)) write(data, slopes_of(data), {});
    // The points have already moved here, so the old list cannot be kept. The fallback writes an
    // empty list, which needs no allocation.
    if (!write(data, curvatures_of(data), curvatures)) write(data, curvatures_of(data), {});
    return GEOM_OK;
}

int BCDF_add_params(BCDF_s* data, const double* params) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, params);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // The new parameters are gathered in a separate buffer because the old ones are still needed
    // to match the entries.
    std::vector<double> fresh(static_cast<std::size_t>(data->n_points));
    if (params != nullptr) std::memcpy(fresh.data(), params, sizeof(double) * fresh.size());
    else chord_parameters(data->n_points, data->dimension, data->points, 1.0, false, fresh.data());
    // Ties each entry to its point through the old parameters, before they are overwritten;
    // write() then stores the new parameter of the same point.
    const std::vector<Entry> slopes = read(data, slopes_of(data));
    const std::vector<Entry> curvatures = read(data, curvatures_of(data));
    std::vector<double> old(data->params, data->params + data->n_points);
    std::memcpy(data->params, fresh.data(), sizeof(double) * fresh.size());
    if (!write(data, slopes_of(data), slopes) || !write(data, curvatures_of(data), curvatures)) {
        std::memcpy(data->params, old.data(), sizeof(double) * old.size());
        return GEOM_ERR_NO_MEMORY;
    }
    return GEOM_OK;
}

int BCDF_replace_slope(BCDF_s* data, int index, const double slope[3], int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, slope, type);
    if (call.programmed()) return call.result<int>();
    // A null slope is refused here because replace_entry would take it as a request to remove the
    // entry.
    if (data == nullptr || slope == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    return replace_entry(data, slopes_of(data), index, slope, type);
}

int BCDF_replace_curvature(BCDF_s* data, int index, const double curvature[3], int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, curvature, type);
    if (call.programmed()) return call.result<int>();
    // Null is refused for the same reason as with a tangent. No tangent has to exist at the point.
    if (data == nullptr || curvature == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    return replace_entry(data, curvatures_of(data), index, curvature, type);
}

int BCDF_remove_slope(BCDF_s* data, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // The curvature goes first: in the other order, a failure of the second step would leave a
    // curvature at a point without its tangent.
    if (const int status = replace_entry(data, curvatures_of(data), index, nullptr, 0); status != GEOM_OK)
        return status;
    return replace_entry(data, slopes_of(data), index, nullptr, 0);
}

int BCDF_remove_curvature(BCDF_s* data, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    return replace_entry(data, curvatures_of(data), index, nullptr, 0);
}

int BCDF_toggle_periodicity(BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    // Any non-zero flag counts as closed and becomes 0. Points, parameters and lists are not
    // touched.
    data->periodic = data->periodic ? 0 : 1;
    return 0;
}
