/*
 * Projects curves onto a mesh by count: a projection adds the number of usable samples or curves
 * to its result. Setting up the tree, the query, the projector kinds and the sampling error leaves
 * a record of the call's arguments through HostCall. Both public Project overloads count their
 * input and meet in the private project, which checks mesh and result. SetCurves has to come
 * before the overload without samples, since that one counts the stored curves.
 */
#include "hxmesh/curve_projector.h"

#include "hxmesh/snip.h"
#include "hxmesh/tri_mesh.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"

int FACET_cp_qj2keld(FACET_cp_sample_s* sample) {
    hx::HostCall call(HX_CALL_SITE(__func__), sample);
    if (call.programmed()) return call.result<int>();
    if (sample == nullptr) return 1;
    // Points lie four doubles apart, so the inner loop stops at 3 and leaves t alone: point 2
    // starts at index 8 and its t at index 11 keeps its value. The scaling is done in place, so a
    // second call on the same sample scales it again.
    for (int k = 0; k < sample->n_points; ++k)
        for (int i = 0; i < 3; ++i) sample->points[4 * k + i] *= qxsfac.part_to_kernel;
    return 0;
}

logical FACET_cp_is_point_inside_tri_xy(const double p[3], const double a[3], const double b[3], const double c[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), p[0], p[1]);
    if (call.programmed()) return call.result<logical>();
    // Twice the signed area of u, v, p: positive with p to the left of the line from u to v, zero
    // on it.
    const auto side = [p](const double* u, const double* v) {
        return (v[0] - u[0]) * (p[1] - u[1]) - (v[1] - u[1]) * (p[0] - u[0]);
    };
    const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    const bool negative = s1 < 0 || s2 < 0 || s3 < 0;
    const bool positive = s1 > 0 || s2 > 0 || s3 > 0;
    // Only mixed signs put p outside. Zeros count for neither sign, and the winding of the
    // triangle does not matter. For a (0, 0), b (4, 0), c (0, 4), the point (1, 1) gives 4, 8, 4
    // and is inside; (5, 0) gives 0, -4, 20 and is outside.
    return !(negative && positive);
}

namespace Norvik::Facet {

ObbTriElem::ObbTriElem(const ITriMesh* mesh, int triangle) : mesh_(mesh), triangle_(triangle) {}

ObbTree::ObbTree(int expected) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::ObbTree::ObbTree"), expected);
    // A negative number would turn into a huge size in the cast, so it reserves nothing. The
    // number is only a hint; AddElem may go past it.
    elements_.reserve(static_cast<std::size_t>(expected > 0 ? expected : 0));
}
ObbTree::~ObbTree() = default;

void ObbTree::AddElem(ObbTriElem* element) { elements_.push_back(element); }

int ObbTree::BuildTree(int leaf_size, int depth) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::ObbTree::BuildTree"), static_cast<int>(elements_.size()), leaf_size, depth);
    return call.result<int>();
}

ObbQuery::ObbQuery(ObbTree* tree) : tree_(tree) { hx::HostCall call(HX_CALL_SITE("Norvik::Facet::ObbQuery::ObbQuery"), tree); }

ObbClosestPoint::ObbClosestPoint(ObbQuery* query) : query_(query) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::ObbClosestPoint::ObbClosestPoint"), query);
}

CurveProjector::CurveProjector(ITriMesh* mesh) : mesh_(mesh) {}

void CurveProjector::SetCurves(const std::vector<tag_t>& curves) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::CurveProjector::SetCurves"), static_cast<int>(curves.size()));
    curves_ = curves;
}

void CurveProjector::SetSamplingError(double first, double second, double third) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::CurveProjector::SetSamplingError"), first, second, third);
}

int CurveProjector::project(int projected, Com* result) {
    if (mesh_ == nullptr || result == nullptr) return -1;
    // Adds instead of assigning, so several projections into one result accumulate.
    result->projected_ += projected;
    return 0;
}

int CurveProjector::Project(const std::vector<FACET_cp_sample_s*>& samples, Com* result) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::CurveProjector::Project"), static_cast<int>(samples.size()), result);
    if (call.programmed()) return call.result<int>();
    int projected = 0;
    // Null samples and those of fewer than two points are passed over without an error: samples of
    // 5, 1 and 2 points count as 2.
    for (const FACET_cp_sample_s* s : samples) projected += s != nullptr && s->n_points >= 2 ? 1 : 0;
    return project(projected, result);
}

int CurveProjector::Project(Com* result) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::CurveProjector::Project"), static_cast<int>(curves_.size()), result);
    if (call.programmed()) return call.result<int>();
    // Each stored tag counts as one curve without being looked up.
    return project(static_cast<int>(curves_.size()), result);
}

CurveProjVector::CurveProjVector(ITriMesh* mesh, const void* quad_tree) : CurveProjector(mesh) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::CurveProjVector::CurveProjVector"), mesh, quad_tree);
}

void CurveProjVector::SetProjectionVector(const double direction[3], const MTX3_s& frame, int direction_set) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::CurveProjVector::SetProjectionVector"), direction[0], direction[1], direction[2],
                      frame.m[8], direction_set);
}

CurveProjNormal::CurveProjNormal(ITriMesh* mesh, ObbClosestPoint* closest) : CurveProjector(mesh) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::CurveProjNormal::CurveProjNormal"), mesh, closest);
}

}  // namespace Norvik::Facet
