// The kernel debug graphics the curve and surface framework calls while its
// algorithms run. Geometry arrives in kernel units and is drawn as the
// host's temporary display in part units. Texts come from the framework's
// printf formats; they are formatted into a bounded buffer and from then on
// passed only as data, never as a format, so a percent sign in the result is
// shown as it is.
#include "frame/jq_debug_graphics.h"

#include <cstdarg>
#include <cstdio>

#include "frame/scope_guards.h"
#include "hxcore/debug_switches.h"
#include "hxcore/error.h"
#include "hxcore/syslog_stream.h"
#include "hxdialog/message_list.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/qx.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxuihelp/rdebug.h"

namespace {

// Messages longer than this are cut at the buffer's end.
constexpr std::size_t kMessageSize = 2048;

constexpr int kLineWithMessage = 616;
constexpr int kLineNullMessage = 619;

enum PauseButton { CLEAR_DISPLAY = 1, RUNTIME_DEBUG = 2, CONTINUE = 3 };

// Arrows that lines and surface vectors draw: line style, width, size, mode.
constexpr csf::IDebugGraphics::LineStyle kArrowStyle = csf::IDebugGraphics::Dashed;
constexpr int kArrowWidth = 1;
constexpr double kArrowSize = 10.0;
constexpr int kArrowMode = 1;

// Host display settings: markers and cones in every view (-3), polylines in
// the views of the record {0, -1}; line font 1 and width 0; cone proportions
// 0.6, 1.0 and 0.075; geometry contexts 3 (markers, cones) and 4 (polylines).
constexpr int kAllViews = -3;
constexpr int kMarkerKind = 0;
constexpr int kMarkerSize = 3;
constexpr DSS_TEMP_view_spec_s kPolylineViews{0, -1};
constexpr int kFont = 1;
constexpr int kWidth = 0;
constexpr double kConeRatio = 0.6;
constexpr double kConeLength = 1.0;
constexpr double kConeRadius = 0.075;
constexpr int kConeContext = 3;
constexpr int kPolylineContext = 4;

// A kernel point drawn in part units.
void to_part(const csf::Point3d& p, double out[3]) {
    const double k = qxsfac.kernel_to_part;
    out[0] = p.x * k;
    out[1] = p.y * k;
    out[2] = p.z * k;
}

// Kernel approximations are made to the modelling tolerance in kernel units.
double approximation_tolerance() { return srfc1.distance_tolerance * qxsfac.part_to_kernel; }

void show_keldon(tag_t entity, csf::IDebugGraphics::DrawColor color) {
    DSS_TEMP_view_spec_s spec{0, -1};
    DSS_TEMP_get_view_spec_from_opt(0, &spec);
    DSS_TEMP_display_keldon(&spec, entity, color, kFont, kWidth);
}

// The kernel curve a framework curve stands for: a kernel-backed curve's
// second (refined) curve when it has one, else its first; `only_first` tells
// the caller that the curve has no refined copy.
tag_t kernel_curve_of(const csf::IParametricCurve& curve, bool* only_first = nullptr) {
    if (only_first) *only_first = false;
    if (const auto* jq = dynamic_cast<const JqParametricCurve*>(&curve)) {
        if (jq->secondCurve() != NULL_TAG) return jq->secondCurve();
        if (only_first) *only_first = jq->curve() != NULL_TAG;
        return jq->curve();
    }
    if (const auto* kc = dynamic_cast<const csf::IKeldonCurve*>(&curve)) {
        if (only_first) *only_first = kc->keldonCurve() != NULL_TAG;
        return kc->keldonCurve();
    }
    return NULL_TAG;
}

tag_t kernel_surface_of(const csf::IParametricSurface& surface) {
    const auto* jq = dynamic_cast<const JqSurface*>(&surface);
    return jq ? jq->surface() : NULL_TAG;
}

// Developers of the framework may keep the curves it draws as curves of the
// part, to study them after the algorithm has finished.
bool keep_curves_in_part() {
    return MACH__checking_level > 0 && RDEBUG_ask_flag("CSF_PersistentDebugGraphics", 1) == 1;
}

// Where the i-th of n samples lies between start and end; a single sample
// lies in the middle.
double sample(double start, double end, int i, int n) {
    double r = n < 2 ? 0.5 : static_cast<double>(i) / (n - 1);
    return (1 - r) * start + r * end;
}

}  // namespace

JqDebugGraphics::JqDebugGraphics() { csf::IDebugGraphics::inst = this; }

JqDebugGraphics::~JqDebugGraphics() {
    if (csf::IDebugGraphics::inst == this) csf::IDebugGraphics::inst = nullptr;
}

void JqDebugGraphics::drawPoint(const csf::Point3d& point, DrawColor color, PointStyle, int) {
    double p[3];
    to_part(point, p);
    DSS_TEMP_display_markers(kAllViews, kMarkerKind, color, kMarkerSize, 1, p);
}

void JqDebugGraphics::drawLine(const csf::Point3d& a, const csf::Point3d& b, bool arrow, DrawColor color) {
    double points[6];
    to_part(a, points);
    to_part(b, points + 3);
    DSS_TEMP_display_polyline(&kPolylineViews, kPolylineContext, 2, points, color, kFont, kWidth);
    if (arrow) drawVector(a, (b - a) * 1.0, color, kArrowStyle, kArrowWidth, kArrowSize, kArrowMode);
}

void JqDebugGraphics::drawVector(const csf::Point3d& point, const csf::Vector3d& vector, DrawColor color, LineStyle,
                                 int, double, int) {
    double p[3];
    to_part(point, p);
    const double direction[3] = {vector.x, vector.y, vector.z};
    DSS_TEMP_display_coneheads(kAllViews, color, kFont, kWidth, kConeRatio, kConeLength, kConeRadius, kConeContext, 1, p,
                               direction);
}

void JqDebugGraphics::drawBSpline(const csf::IParametricCurve& curve, DrawColor color, LineStyle, int, int) {
    bool only_first = false;
    tag_t shown = kernel_curve_of(curve, &only_first);
    if (shown == NULL_TAG) return;
    if (only_first && keep_curves_in_part()) {
        tag_t part_curve = NULL_TAG;
        if (QX_create_curve_from_keldon(shown, &part_curve) == 0) DSS_REGEN_regen_object(part_curve);
        return;
    }
    show_keldon(shown, color);
}

// The curve is laid on the surface and approximated by a B-curve for the
// display; everything made on the way is deleted again, the copy of the
// framework's curve included (the curve on the surface does not own it).
void JqDebugGraphics::drawPsCurve(const csf::IParametricCurve& curve, const csf::IParametricSurface& surface,
                                  DrawColor color, LineStyle, int, int) {
    tag_t kernel_curve = kernel_curve_of(curve), kernel_surface = kernel_surface_of(surface);
    if (kernel_curve == NULL_TAG || kernel_surface == NULL_TAG) return;
    tag_t copy = NULL_TAG, on_surface = NULL_TAG, bcurve = NULL_TAG;
    brevel::ScopeExit cleanup([&] {
        if (bcurve != NULL_TAG) JQ_ENTITY_delete(1, &bcurve);
        if (on_surface != NULL_TAG) JQ_GEOM_delete_single(on_surface);
        if (copy != NULL_TAG) JQ_ENTITY_delete(1, &copy);
    });
    if (JQ_ENTITY_copy(kernel_curve, &copy) != 0) return;
    if (JQ_SPCURVE_create(kernel_surface, copy, &on_surface) != 0) return;
    double interval[2] = {0, 0};
    if (JQ_CURVE_ask_interval(on_surface, interval) != 0) return;
    if (JQ_CURVE_make_bcurve(on_surface, interval, approximation_tolerance(), &bcurve) != 0) return;
    show_keldon(bcurve, color);
}

void JqDebugGraphics::drawPtOnCurve(const csf::IParametricCurve& curve, double t, DrawColor color, PointStyle style,
                                    int width) {
    drawPoint(curve.evaluate(t), color, style, width);
}

void JqDebugGraphics::drawBSplineSurface(const csf::IParametricSurface& surface, DrawColor color, int, int, LineStyle, int,
                                         int) {
    tag_t kernel_surface = kernel_surface_of(surface);
    if (kernel_surface == NULL_TAG) return;
    int kernel_class = 0;
    if (JQ_ENTITY_ask_class(kernel_surface, &kernel_class) == 0 && kernel_class == JQ_SURF_BSURF) {
        show_keldon(kernel_surface, color);
        return;
    }
    double uvbox[4] = {0, 0, 0, 0};
    tag_t bsurf = NULL_TAG;
    if (JQ_SURF_ask_uvbox(kernel_surface, uvbox) != 0) return;
    if (JQ_SURF_make_bsurf(kernel_surface, uvbox, approximation_tolerance(), &bsurf) != 0) return;
    show_keldon(bsurf, color);
    JQ_ENTITY_delete(1, &bsurf);
}

void JqDebugGraphics::drawPtOnSurface(const csf::IParametricSurface& surface, double u, double v, DrawColor color,
                                      PointStyle style, int width) {
    drawPoint(surface.evaluate(u, v), color, style, width);
}

void JqDebugGraphics::drawSurfaceVector(const csf::IParametricSurface& surface, double u, double v, int uOrder,
                                        int vOrder, DrawColor color) {
    drawVector(surface.evaluate(u, v), surface.evaluateVector(u, v, uOrder, vOrder), color, kArrowStyle, kArrowWidth,
               kArrowSize, kArrowMode);
}

void JqDebugGraphics::drawSurfacePointGrid(const csf::IParametricSurface& surface, double uStart, double uEnd,
                                           double vStart, double vEnd, int nu, int nv, bool vectors, int uOrder,
                                           int vOrder, DrawColor pointColor, DrawColor vectorColor,
                                           PointStyle style) {
    for (int i = 0; i < nu; ++i) {
        double u = sample(uStart, uEnd, i, nu);
        for (int j = 0; j < nv; ++j) {
            double v = sample(vStart, vEnd, j, nv);
            drawPtOnSurface(surface, u, v, pointColor, style, 1);
            if (vectors) drawSurfaceVector(surface, u, v, uOrder, vOrder, vectorColor);
        }
    }
}

void JqDebugGraphics::drawFullSurfacePointGrid(const csf::IParametricSurface& surface, int nu, int nv, bool vectors,
                                               int uOrder, int vOrder, DrawColor pointColor, DrawColor vectorColor,
                                               PointStyle style) {
    csf::ParamBox box = surface.paramRange();
    drawSurfacePointGrid(surface, box.uStart, box.uEnd, box.vStart, box.vEnd, nu, nv, vectors, uOrder, vOrder,
                         pointColor, vectorColor, style);
}

void JqDebugGraphics::drawTrimmedSurface(const csf::ITrimmedSurface& surface, DrawColor color, LineStyle, int, int) {
    const auto* jq = dynamic_cast<const JqTrimmedSurface*>(&surface);
    if (jq != nullptr && jq->entity() != NULL_TAG) show_keldon(jq->entity(), color);
}

void JqDebugGraphics::drawIsoLineAtU(const csf::IParametricSurface& surface, double u, double vStart, double vEnd,
                                     int n, bool arrow, DrawColor color) {
    if (n < 2) return;
    csf::Point3d previous = surface.evaluate(u, vStart);
    for (int i = 1; i < n; ++i) {
        csf::Point3d next = surface.evaluate(u, sample(vStart, vEnd, i, n));
        drawLine(previous, next, arrow && i == 1, color);
        previous = next;
    }
}

void JqDebugGraphics::drawIsoLineAtV(const csf::IParametricSurface& surface, double v, double uStart, double uEnd,
                                     int n, bool arrow, DrawColor color) {
    if (n < 2) return;
    csf::Point3d previous = surface.evaluate(uStart, v);
    for (int i = 1; i < n; ++i) {
        csf::Point3d next = surface.evaluate(sample(uStart, uEnd, i, n), v);
        drawLine(previous, next, arrow && i == 1, color);
        previous = next;
    }
}

void JqDebugGraphics::drawUVBox(const csf::IParametricSurface& surface, double uStart, double uEnd, double vStart,
                                double vEnd, int n, bool arrow, DrawColor uColor, DrawColor vColor) {
    drawIsoLineAtU(surface, uStart, vStart, vEnd, n, arrow, uColor);
    drawIsoLineAtU(surface, uEnd, vStart, vEnd, n, arrow, uColor);
    drawIsoLineAtV(surface, vStart, uStart, uEnd, n, arrow, vColor);
    drawIsoLineAtV(surface, vEnd, uStart, uEnd, n, arrow, vColor);
}

void JqDebugGraphics::drawSurfaceBoundary(const csf::IParametricSurface& surface, int n, bool arrow,
                                          DrawColor uColor, DrawColor vColor) {
    csf::ParamBox box = surface.paramRange();
    drawUVBox(surface, box.uStart, box.uEnd, box.vStart, box.vEnd, n, arrow, uColor, vColor);
}

std::ostream& JqDebugGraphics::getOutputStream() { return Norvik::syslog; }

void JqDebugGraphics::pause(const char* format, ...) {
    char message[kMessageSize] = "NULL message";
    int line = kLineNullMessage;
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        line = kLineWithMessage;
    }
    char shown[kMessageSize + 64];
    std::snprintf(shown, sizeof shown, "%s ; %s, line %d", message, "JqDebugGraphics", line);
    const char* lines[] = {shown};
    MT_BUTTONS_t buttons{{{true, "Clear &Display"}, {true, "&Runtime Debug"}, {true, "&Continue"}}};
    int answer = MT_message_list_dialog("Debug Message", lines, 1, 2, &buttons, 10);
    if (answer == CLEAR_DISPLAY)
        DSS_TEMP_erase_temp_display(0);
    else if (answer == RUNTIME_DEBUG)
        RDEBUG_runtime_debugging();
}

void JqDebugGraphics::print(const char* format, ...) {
    if (format == nullptr) return;
    char text[kMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (logFile_ != nullptr)
        std::fputs(text, logFile_);
    else
        ERROR_lprintf("%s", text);
}
