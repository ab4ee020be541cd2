// The curve and surface framework's debug-graphics interface: while its
// algorithms run, the framework draws intermediate geometry through the one
// implementation a library installs in `inst` (none: nothing is drawn).
// The operations are virtual in this order, which the framework relies on.
#pragma once

#include <cstdio>
#include <ostream>

#include "hxcurvesurf/csf_geometry.h"

namespace csf {

class IDebugGraphics {
public:
    enum DrawColor { Black = 0, White = 1, Red = 2, Green = 3, Blue = 4, Cyan = 5, Magenta = 6, Yellow = 7 };
    enum PointStyle { Dot = 0, Cross = 1, Circle = 2, Square = 3 };
    enum LineStyle { Solid = 0, Dashed = 1, Dotted = 2 };

    virtual ~IDebugGraphics();

    virtual void drawPoint(const Point3d& point, DrawColor color, PointStyle style, int width) = 0;
    virtual void drawLine(const Point3d& a, const Point3d& b, bool arrow, DrawColor color) = 0;
    virtual void drawVector(const Point3d& point, const Vector3d& vector, DrawColor color, LineStyle style, int width,
                            double size, int mode) = 0;
    virtual void drawBSpline(const IParametricCurve& curve, DrawColor color, LineStyle style, int width, int mode) = 0;
    virtual void drawPsCurve(const IParametricCurve& curve, const IParametricSurface& surface, DrawColor color,
                             LineStyle style, int width, int mode) = 0;
    virtual void drawPtOnCurve(const IParametricCurve& curve, double t, DrawColor color, PointStyle style,
                               int width) = 0;
    virtual void drawBSplineSurface(const IParametricSurface& surface, DrawColor color, int uLines, int vLines,
                                    LineStyle style, int width, int mode) = 0;
    virtual void drawPtOnSurface(const IParametricSurface& surface, double u, double v, DrawColor color,
                                 PointStyle style, int width) = 0;
    virtual void drawSurfaceVector(const IParametricSurface& surface, double u, double v, int uOrder, int vOrder,
                                   DrawColor color) = 0;
    virtual void drawSurfacePointGrid(const IParametricSurface& surface, double uStart, double uEnd, double vStart,
                                      double vEnd, int nu, int nv, bool vectors, int uOrder, int vOrder,
                                      DrawColor pointColor, DrawColor vectorColor, PointStyle style) = 0;
    virtual void drawFullSurfacePointGrid(const IParametricSurface& surface, int nu, int nv, bool vectors, int uOrder,
                                          int vOrder, DrawColor pointColor, DrawColor vectorColor,
                                          PointStyle style) = 0;
    virtual void drawTrimmedSurface(const ITrimmedSurface& surface, DrawColor color, LineStyle style, int width,
                                    int mode) = 0;
    virtual void drawIsoLineAtU(const IParametricSurface& surface, double u, double vStart, double vEnd, int n,
                                bool arrow, DrawColor color) = 0;
    virtual void drawIsoLineAtV(const IParametricSurface& surface, double v, double uStart, double uEnd, int n,
                                bool arrow, DrawColor color) = 0;
    virtual void drawUVBox(const IParametricSurface& surface, double uStart, double uEnd, double vStart, double vEnd,
                           int n, bool arrow, DrawColor uColor, DrawColor vColor) = 0;
    virtual void drawSurfaceBoundary(const IParametricSurface& surface, int n, bool arrow, DrawColor uColor,
                                     DrawColor vColor) = 0;

    // The developer's pause between steps, and one text to the log; both
    // take a printf format and its arguments.
    virtual void pause(const char* format, ...) = 0;
    virtual void print(const char* format, ...) = 0;
    // Where the framework streams its own log text.
    virtual std::ostream& getOutputStream() = 0;
    // The log file (null: the host's system log); the caller owns it.
    virtual void setLogFile(std::FILE* file) = 0;

    static IDebugGraphics* inst;
};

}  // namespace csf
