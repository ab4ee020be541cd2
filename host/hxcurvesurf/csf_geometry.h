// The curve and surface framework's geometry as its algorithms hand it to
// the debug graphics: points and vectors, parametric curves and surfaces,
// trimmed surfaces, and the kernel-backed implementations that carry the
// kernel tags of the geometry they stand for. Coordinates are kernel units.
#pragma once

#include "hxcore/types.h"

namespace csf {

struct Vector3d {
    double x = 0, y = 0, z = 0;
};

struct Point3d {
    double x = 0, y = 0, z = 0;
};

inline Vector3d operator-(const Point3d& a, const Point3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3d operator*(const Vector3d& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

// A curve x(t).
class IParametricCurve {
public:
    virtual ~IParametricCurve() = default;
    virtual Point3d evaluate(double t) const = 0;
};

// A B-spline curve of the framework.
class IBSplineCurve : public IParametricCurve {};

// A curve that stands for one kernel curve (NULL_TAG: none made yet).
class IKeldonCurve : public IParametricCurve {
public:
    virtual tag_t keldonCurve() const = 0;
};

// The parameter range of a surface.
struct ParamBox {
    double uStart = 0, uEnd = 1, vStart = 0, vEnd = 1;
};

// A surface x(u, v).
class IParametricSurface {
public:
    virtual ~IParametricSurface() = default;
    virtual Point3d evaluate(double u, double v) const = 0;
    // The surface's vector at (u, v) of the kind the two integers name: the
    // orders of the partial derivative in u and in v ((0, 0): the normal).
    virtual Vector3d evaluateVector(double u, double v, int uOrder, int vOrder) const = 0;
    virtual ParamBox paramRange() const = 0;
};

// A surface bounded by trimming loops.
class ITrimmedSurface {
public:
    virtual ~ITrimmedSurface() = default;
};

}  // namespace csf

// Kernel-backed framework geometry. The evaluations are those of the kernel
// geometry the tags name; the debug graphics only need the tags.
class JqParametricCurve : public csf::IBSplineCurve {
public:
    JqParametricCurve(tag_t curve, tag_t secondCurve = NULL_TAG) : curve_(curve), second_(secondCurve) {}
    csf::Point3d evaluate(double t) const override;
    tag_t curve() const { return curve_; }
    // A second kernel curve (a refined copy), NULL_TAG when there is none.
    tag_t secondCurve() const { return second_; }

private:
    tag_t curve_;
    tag_t second_;
};

class JqSurface : public csf::IParametricSurface {
public:
    explicit JqSurface(tag_t surface) : surface_(surface) {}
    csf::Point3d evaluate(double u, double v) const override;
    csf::Vector3d evaluateVector(double u, double v, int uOrder, int vOrder) const override;
    csf::ParamBox paramRange() const override;
    tag_t surface() const { return surface_; }

private:
    tag_t surface_;
};

class JqTrimmedSurface : public csf::ITrimmedSurface {
public:
    explicit JqTrimmedSurface(tag_t entity) : entity_(entity) {}
    tag_t entity() const { return entity_; }

private:
    tag_t entity_;
};
