// Skin profiles: the evaluator curves of a profile's curves, and their join
// into one curve. The stand-in's host curves take their geometry from
// hx::skin::set_curve_points (a line: two points).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hxcore/types.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/cmp_profile.h"

inline constexpr int SKIN_ERR_NO_GEOMETRY = 742001;  // a profile curve has no geometry
inline constexpr int SKIN_ERR_GAP = 742002;          // the curves do not meet within the tolerance
inline constexpr int SKIN_ERR_NO_MEMORY = 742003;    // no memory for the profile's curves

// The profile's curves as evaluator curves (an edge among them runs along
// its side of its face): *curves is a host-allocated array of *n curves; free each with QF_CURVE_free and the array with SM_free.
int SKIN_assign_skin_profile(const CM_profile* profile, int* n, QF_CURVE_struct_s*** curves);
// Joins the curves, end to end in order (a curve may run either way), into
// one new curve; ends must meet within `tolerance`.
int convert_profile_2_cv(int n, QF_CURVE_struct_s* const* curves, double tolerance, QF_CURVE_struct_s** joined);

namespace hx::skin {
// The polyline geometry of a host curve (undoable; reset with the host).
// Smart objects that follow the curve are evaluated again.
void set_curve_points(tag_t curve, std::vector<std::array<double, 3>> points);
// A curve's points (null for a curve without geometry), and every curve given geometry.
const std::vector<std::array<double, 3>>* curve_points(tag_t curve);
std::vector<tag_t> curves_with_points();
// A curve's two ends (false for a curve without geometry), and whether two
// curves share an end within the tolerance.
bool curve_ends(tag_t curve, std::array<double, 3>* start, std::array<double, 3>* end);
bool curves_meet(tag_t a, tag_t b, double tolerance);
// Grows with every change of any curve's geometry, undo included: what was
// worked out from the curves' ends stays good while it is the same.
std::uint64_t geometry_revision();
}  // namespace hx::skin
// The entities (curves and edges) of the profile's strings, a copy from the
// host allocator in *entities (caller frees). SKIN_ERR_NO_GEOMETRY for an
// empty or missing profile.
int SKIN_assign_skin_profile_p(const CM_profile* profile, int* n, tag_t** entities);
