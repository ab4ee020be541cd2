// The library's implementation of the curve and surface framework's
// debug-graphics interface. One object exists, built at load and installed
// as the framework's instance. Everything is drawn as the host's temporary
// display, scaled from kernel to part units; kernel-backed geometry is shown
// as kernel B-curves and B-surfaces, other geometry by sampling it.
#pragma once

#include <cstdio>

#include "hxcurvesurf/debug_graphics.h"

class JqDebugGraphics : public csf::IDebugGraphics {
public:
    // Installs this object as csf::IDebugGraphics::inst.
    JqDebugGraphics();
    // Uninstalls it.
    ~JqDebugGraphics() override;
    JqDebugGraphics(const JqDebugGraphics&) = delete;
    JqDebugGraphics& operator=(const JqDebugGraphics&) = delete;

    void drawPoint(const csf::Point3d& point, DrawColor color, PointStyle style, int width) override;
    // With `arrow`, a cone head at `a` along b - a as well.
    void drawLine(const csf::Point3d& a, const csf::Point3d& b, bool arrow, DrawColor color) override;
    void drawVector(const csf::Point3d& point, const csf::Vector3d& vector, DrawColor color, LineStyle style,
                    int width, double size, int mode) override;
    // Kernel-backed curves only; see the source for when the curve is made
    // a persistent curve of the part instead.
    void drawBSpline(const csf::IParametricCurve& curve, DrawColor color, LineStyle style, int width,
                     int mode) override;
    void drawPsCurve(const csf::IParametricCurve& curve, const csf::IParametricSurface& surface, DrawColor color,
                     LineStyle style, int width, int mode) override;
    void drawPtOnCurve(const csf::IParametricCurve& curve, double t, DrawColor color, PointStyle style,
                       int width) override;
    void drawBSplineSurface(const csf::IParametricSurface& surface, DrawColor color, int uLines, int vLines,
                            LineStyle style, int width, int mode) override;
    void drawPtOnSurface(const csf::IParametricSurface& surface, double u, double v, DrawColor color,
                         PointStyle style, int width) override;
    void drawSurfaceVector(const csf::IParametricSurface& surface, double u, double v, int uOrder, int vOrder,
                           DrawColor color) override;
    // nu x nv samples; a direction with fewer than two samples samples the
    // middle of its range.
    void drawSurfacePointGrid(const csf::IParametricSurface& surface, double uStart, double uEnd, double vStart,
                              double vEnd, int nu, int nv, bool vectors, int uOrder, int vOrder,
                              DrawColor pointColor, DrawColor vectorColor, PointStyle style) override;
    void drawFullSurfacePointGrid(const csf::IParametricSurface& surface, int nu, int nv, bool vectors, int uOrder,
                                  int vOrder, DrawColor pointColor, DrawColor vectorColor,
                                  PointStyle style) override;
    void drawTrimmedSurface(const csf::ITrimmedSurface& surface, DrawColor color, LineStyle style, int width,
                            int mode) override;
    // n points, n - 1 segments; the arrow on the first segment only.
    void drawIsoLineAtU(const csf::IParametricSurface& surface, double u, double vStart, double vEnd, int n,
                        bool arrow, DrawColor color) override;
    void drawIsoLineAtV(const csf::IParametricSurface& surface, double v, double uStart, double uEnd, int n,
                        bool arrow, DrawColor color) override;
    void drawUVBox(const csf::IParametricSurface& surface, double uStart, double uEnd, double vStart, double vEnd,
                   int n, bool arrow, DrawColor uColor, DrawColor vColor) override;
    void drawSurfaceBoundary(const csf::IParametricSurface& surface, int n, bool arrow, DrawColor uColor,
                             DrawColor vColor) override;

    // Shows "Debug Message" with the formatted text (or "NULL message") and
    // this source's name and line; the developer may clear the temporary
    // display or start the runtime debugger before continuing.
    void pause(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Writes the formatted text, unchanged, to the log file or the system log.
    void print(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // The host's system-log stream.
    std::ostream& getOutputStream() override;
    // The log file is the caller's: never opened or closed here. Null: the
    // host's system log.
    void setLogFile(std::FILE* file) override { logFile_ = file; }
    std::FILE* logFile() const { return logFile_; }

private:
    std::FILE* logFile_ = nullptr;
};
