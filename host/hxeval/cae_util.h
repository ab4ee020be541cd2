// Evaluation of faces as the analysis commands read them (the polygon faces
// of the analysis topology among them): the point of a face nearest a given
// point with its parameters, the point and first partials at parameters, the
// unit normal and the principal curvatures; the same for edges (the polygon
// edges among them) by their parameter or arc length. The stand-in's faces are planes
// through their midpoint along their normal, or carry a B-surface
// (hx::geom::face_surface); a plane's parameters are distances along a frame
// of its own (its x axis perpendicular to the normal, y = normal x x), a
// B-surface's are its knot parameters.
#pragma once

#include "hxcore/types.h"

// Error codes: not a face or edge (or a null argument); a face with neither
// a plane nor a B-surface, an edge without geometry; an evaluation outside
// what the surface allows, or a parameter kind the edge does not know.
inline constexpr int CAE_ERR_NO_FACE = 1220101;
inline constexpr int CAE_ERR_NO_SURFACE = 1220102;
inline constexpr int CAE_ERR_EVALUATION = 1220103;

// Parameter kinds of an edge: its own parameter (a fraction from start to
// end, kind 3), the fraction of its arc length (kind 2) and the arc length
// itself (kind 1).
inline constexpr int CAE_EDGE_ARC_LENGTH = 1, CAE_EDGE_LENGTH_FRACTION = 2, CAE_EDGE_PARAMETER = 3;

namespace Norvik {

class CAEUtilFace {
public:
    explicit CAEUtilFace(tag_t face) : face_(face) {}
    // The point of the face nearest `point` (within `tolerance`) and its
    // parameters. 0 or a CAE_ERR_* code with the outputs unchanged.
    int ClosestPt(const double point[3], double tolerance, double closest[3], double uv[2]) const;
    // The point at the parameters and, with `derivatives` 1, the partials
    // along u and v (null allowed with 0). 0 or a CAE_ERR_* code.
    int EvalXYZPartialsFromUV(const double uv[2], int derivatives, double tolerance, double point[3], double du[3],
                              double dv[3]) const;
    tag_t Face() const { return face_; }

private:
    tag_t face_;
};

class CAEUtilEdge {
public:
    explicit CAEUtilEdge(tag_t edge) : edge_(edge) {}
    // The point of the edge nearest `point` and its parameter of `kind`.
    // 0 or a CAE_ERR_* code with the outputs unchanged.
    int ClosestPt(int kind, const double point[3], double tolerance, double closest[3], double* parameter) const;
    // The point at the parameter of `kind`, the unit tangent and the unit
    // principal normal (zero on a straight edge; both null allowed).
    int EvalXYZ(int kind, double parameter, double tolerance, double point[3], double tangent[3],
                double normal[3]) const;
    // The parameter of kind `from` as one of kind `to`.
    int ParamConvert(int from, double parameter, int to, double* converted) const;
    tag_t Edge() const { return edge_; }

private:
    tag_t edge_;
};

}  // namespace Norvik

// The unit normal of the face's surface at the parameters (as CAEUtilFace
// reads them). `surface` is the face or the kernel entity that stands for it
// (es7010_occ). 0 or a CAE_ERR_* code with the normal unchanged.
int SRF_PROPS_ask_normal(tag_t surface, const double uv[2], double normal[3]);
// The two principal curvatures of the face at the parameters, in the order
// the evaluation finds them (a plane: 0 and 0), and their unit directions
// (null allowed). 0, or 1 when they cannot be found (no face, no surface, a
// degenerate point).
int modl_ask_face_curvature(tag_t face, const double uv[2], double curvatures[2], double directions[6]);
