/*
 * Deforms a B-spline surface through a flat lattice of poles laid over it. A frame and two extents
 * taken from the surface's poles place the lattice; each surface pole then gets lattice parameters
 * and an offset from the lattice point there. Once the lattice has been changed, the same
 * parameters and offsets rebuild the poles, so both arrays must come from a surface with the same
 * poles in the same order. The result can be copied into a table under a new tag, and that tag
 * used to replace the surface of a body with a single face.
 */
#include "hxmodel/defsrf.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/modifysrf.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Owns the copies made by DEFSRF_create_keld_surf, by tag. Tags are handed out by counting up from
// next, so two live records do not share one.
struct KernelSurfaces {
    std::map<tag_t, BSURF_DATA*> records;
    tag_t next = 0x7d000001;
};

KernelSurfaces& kernel_surfaces() {
    static KernelSurfaces k;
    return k;
}

// The records go to ev4350 before the table is replaced, since the map holds bare pointers. The
// tag counter starts over too, so tags from before a reset come round again.
const hx::StateRegistrar reset_kernel_surfaces{"defsrf_kernel_surfaces", [] {
    for (auto& [tag, record] : kernel_surfaces().records) ev4350(record);
    kernel_surfaces() = KernelSurfaces{};
}};

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The lattice point at (s, t): bilinear in the lattice's cell.
void lattice_point(const BSURF_DATA* lattice, double s, double t, double out[3]) {
    const int n = lattice->n_poles_u;
    // Parameters outside 0 to 1 are held at the lattice's edge. With 4 columns, s = 0.5 gives x =
    // 1.5: column 1, and halfway to column 2.
    const double x = std::clamp(s, 0.0, 1.0) * (n - 1), y = std::clamp(t, 0.0, 1.0) * (lattice->n_poles_v - 1);
    // Stops at the last cell, so that the far edge does not read past the poles: with 4 columns, s
    // = 1 gives x = 3, j = 2 and a fraction of 1. The lattice needs two poles each way.
    const int j = std::min(static_cast<int>(x), n - 2), i = std::min(static_cast<int>(y), lattice->n_poles_v - 2);
    const double fx = x - j, fy = y - i;
    for (int k = 0; k < 3; ++k) {
        auto at = [&](int c, int r) { return BSURF_pole(lattice, c, r)[k] / BSURF_pole(lattice, c, r)[3]; };
        out[k] = (1 - fy) * ((1 - fx) * at(j, i) + fx * at(j + 1, i)) + fy * ((1 - fx) * at(j, i + 1) + fx * at(j + 1, i + 1));
    }
}

bool usable(const BSURF_DATA* s) { return s != nullptr && s->poles != nullptr && s->n_poles_u > 0 && s->n_poles_v > 0; }

}  // namespace

int DEFSRF_get_global_coords(const BSURF_DATA* surface, double frame[12], double* extent_a, double* extent_b) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, frame, extent_a, extent_b);
    if (call.programmed()) return call.result<int>();
    if (!usable(surface) || frame == nullptr || extent_a == nullptr || extent_b == nullptr)
        return DEFSRF_ERR_BAD_ARGUMENT;
    // The box is that of the poles, which may be larger than the surface itself.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int p = 0; p < surface->n_poles_u * surface->n_poles_v; ++p)
        for (int k = 0; k < 3; ++k) {
            // Poles are stored multiplied by their weight: (2, 4, 6, 2) is the point (1, 2, 3).
            const double v = surface->poles[4 * p + k] / surface->poles[4 * p + 3];
            lo[k] = std::min(lo[k], v);
            hi[k] = std::max(hi[k], v);
        }
    // Extent is needed in x and y, the two directions the lattice spans; a surface flat in z
    // passes.
    if (hi[0] - lo[0] <= 0 || hi[1] - lo[1] <= 0) return DEFSRF_ERR_FLAT;
    // The frame is the box centre followed by the x, y and z axes.
    const double values[12] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy_n(values, 12, frame);
    *extent_a = hi[0] - lo[0];
    *extent_b = hi[1] - lo[1];
    return 0;
}

int DEFSRF_create_deform_surf(const double frame[12], double extent_a, double extent_b, int n, BSURF_DATA** lattice) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame, extent_a, extent_b, n, lattice);
    if (call.programmed()) return call.result<int>();
    // At least two poles each way, or the spacing below would divide by n - 1 = 0.
    if (frame == nullptr || lattice == nullptr || n < 2) return DEFSRF_ERR_BAD_ARGUMENT;
    std::vector<double> poles;
    // Starts half an extent back from the centre on both axes. With extent_a 10 and n = 3 the
    // columns lie at -5, 0 and 5. The inner loop runs along the first axis, and the weights are 1.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < 3; ++k)
                poles.push_back(frame[k] - 0.5 * extent_a * frame[3 + k] - 0.5 * extent_b * frame[6 + k] +
                                j * extent_a / (n - 1) * frame[3 + k] + i * extent_b / (n - 1) * frame[6 + k]);
            poles.push_back(1);
        }
    return BSURF_create(n, n, 2, 2, nullptr, nullptr, poles.data(), false, false, lattice);
}

int DEFSRF_define_pole_param(const double frame[12], double extent_a, double extent_b, const BSURF_DATA* surface,
                             double* parameters) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame, extent_a, extent_b, surface, parameters);
    if (call.programmed()) return call.result<int>();
    if (frame == nullptr || !usable(surface) || parameters == nullptr || extent_a <= 0 || extent_b <= 0)
        return DEFSRF_ERR_BAD_ARGUMENT;
    for (int p = 0; p < surface->n_poles_u * surface->n_poles_v; ++p) {
        const double* pole = surface->poles + 4 * p;
        // Adding 0.5 below moves the origin from the centre to the corner: with extent 10, a pole
        // 5 before the centre gets 0 and one 5 past it gets 1. This takes the frame's axes to be
        // unit vectors.
        const double d[3] = {pole[0] / pole[3] - frame[0], pole[1] / pole[3] - frame[1], pole[2] / pole[3] - frame[2]};
        parameters[2 * p] = dot(d, frame + 3) / extent_a + 0.5;
        parameters[2 * p + 1] = dot(d, frame + 6) / extent_b + 0.5;
    }
    return 0;
}

int DEFSRF_map_poles(const BSURF_DATA* lattice, const BSURF_DATA* surface, const double* parameters, double* mapped) {
    hx::HostCall call(HX_CALL_SITE(__func__), lattice, surface, parameters, mapped);
    if (call.programmed()) return call.result<int>();
    if (!usable(lattice) || !usable(surface) || parameters == nullptr || mapped == nullptr) return DEFSRF_ERR_BAD_ARGUMENT;
    for (int p = 0; p < surface->n_poles_u * surface->n_poles_v; ++p) {
        double at[3];
        lattice_point(lattice, parameters[2 * p], parameters[2 * p + 1], at);
        const double* pole = surface->poles + 4 * p;
        // Keeps the offset from the lattice and not the point itself, so an unchanged lattice
        // gives the surface back, up to rounding. Poles beyond the lattice's edge keep their
        // distance in the offset as well.
        for (int k = 0; k < 3; ++k) mapped[3 * p + k] = pole[k] / pole[3] - at[k];
    }
    return 0;
}

int DEFSRF_get_new_surf(const BSURF_DATA* lattice, const double* parameters, const double* mapped,
                        BSURF_DATA* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), lattice, parameters, mapped, surface);
    if (call.programmed()) return call.result<int>();
    if (!usable(lattice) || !usable(surface) || parameters == nullptr || mapped == nullptr) return DEFSRF_ERR_BAD_ARGUMENT;
    for (int p = 0; p < surface->n_poles_u * surface->n_poles_v; ++p) {
        double at[3];
        lattice_point(lattice, parameters[2 * p], parameters[2 * p + 1], at);
        double* pole = surface->poles + 4 * p;
        // A pole at height 7 over a lattice at 5 has the offset 2; with the lattice raised to 8 it
        // lands at 10. Multiplying by the weight restores the stored form, and the weight itself
        // stays as it was.
        for (int k = 0; k < 3; ++k) pole[k] = (at[k] + mapped[3 * p + k]) * pole[3];
    }
    // The poles were changed in place, so what was cached from the old ones no longer fits.
    BSURF_reset_cache(surface);
    return 0;
}

int DEFSRF_create_keld_surf(const BSURF_DATA* surface, tag_t* kernel_surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, kernel_surface);
    if (call.programmed()) return call.result<int>();
    if (kernel_surface == nullptr || BSURF_check(surface) != 0) return DEFSRF_ERR_BAD_ARGUMENT;
    // The table keeps its own copy, so later changes to the caller's surface do not reach it. The
    // output tag is written once the copy exists.
    BSURF_DATA* copy = hx::geom::copy_host_owned(surface);
    if (copy == nullptr) return DEFSRF_ERR_BAD_ARGUMENT;
    *kernel_surface = kernel_surfaces().next++;
    kernel_surfaces().records[*kernel_surface] = copy;
    return 0;
}

// The record stays owned by the table and is valid until the reset; an unknown tag gives null.
const BSURF_DATA* hx::geom::kernel_surface_record(tag_t kernel_surface) {
    auto it = kernel_surfaces().records.find(kernel_surface);
    return it == kernel_surfaces().records.end() ? nullptr : it->second;
}

int MODIFYSRF_resush(tag_t body, tag_t kernel_surface, double tolerance, int flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, kernel_surface, tolerance, flag);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* b = hx::entity::find(body);
    // The body must have exactly one face, and that face a surface record to replace.
    if (b == nullptr || b->faces.size() != 1 || hx::geom::face_surface(b->faces[0]) == nullptr)
        return MODIFYSRF_ERR_NO_FACE;
    const BSURF_DATA* record = hx::geom::kernel_surface_record(kernel_surface);
    if (record == nullptr) return MODIFYSRF_ERR_BAD_RECORD;
    // The tolerance and flag play no part in the replacement; they are just recorded with the
    // call.
    return hx::geom::replace_face_surface(b->faces[0], record);
}
