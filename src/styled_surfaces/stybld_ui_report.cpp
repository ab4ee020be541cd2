// Styled blend texts in the graphics window: the minimum-radius report of
// the last blend surface against the radius constraint, and input labels.
#include <cmath>
#include <cstdio>

#include "frame/scope_guards.h"

#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_temp_show_through.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/edge_curve.h"
#include "hxentity/kernel_geometry.h"
#include "hxeval/bc_min_radius.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stybld_ui.h"

namespace {

constexpr int kAllViews = -3;
constexpr int kWorkView = -1;
constexpr int kMarkerKind = 4;
constexpr int kMarkerSize = 3;
constexpr int kHoldsColor = 42;
constexpr int kFailsColor = 0;
constexpr double kTextHeight = 0.125;
constexpr double kTextOffset = 0.2;
constexpr int kWorkPartContext = 4;
constexpr int kDisplayedPartContext = 3;

struct ReportTexts {
    const char* label;
    const char* holds;
    const char* fails;
};
constexpr ReportTexts component_texts{"min radius = %6f", "min radius = %6f (o.k.)", "min radius = %6f (not satisfied)"};
constexpr ReportTexts dialog_texts{"Min radius = %6f", "Min radius = %6f (OK)", "Min radius = %6f (not satisfied)"};

// Temporary display shows through the faces for the scope: a report drawn
// on the blend would otherwise hide in it.
class ShowThrough {
public:
    ShowThrough() : was_(DSS_TEMP_set_show_through(true)) {}
    ShowThrough(const ShowThrough&) = delete;
    ShowThrough& operator=(const ShowThrough&) = delete;
    ~ShowThrough() noexcept(false) {
        end_.run([this] { DSS_TEMP_set_show_through(was_); });
    }

private:
    logical was_;
    brevel::GuardEnd end_;
};

// Whether the radius found meets the constraint: a minimum radius may fall
// short by the distance tolerance, a peak radius may miss by 3 per cent.
bool radius_holds(const STYBLD_parms_s* p, double radius) {
    if (p->radius_constraint == 1 && radius < p->radius_value - p->distance_tolerance) return false;
    if (p->radius_constraint == 2 && std::fabs(radius - p->radius_value) > 0.03 * p->radius_value) return false;
    return true;
}

// The point moved a little to the right along the work view, where a text
// does not cover what it names.
void text_anchor(const double point[3], double anchor[3]) {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), m);
    double v[3];
    for (int r = 0; r < 3; ++r) v[r] = m[3 * r] * point[0] + m[3 * r + 1] * point[1] + m[3 * r + 2] * point[2];
    v[0] += kTextOffset;
    for (int c = 0; c < 3; ++c) anchor[c] = m[c] * v[0] + m[3 + c] * v[1] + m[6 + c] * v[2];
}

void draw_text(const double point[3], const char* text, int color) {
    double anchor[3];
    text_anchor(point, anchor);
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(kWorkView, &spec);
    DSS_TEMP_display_text(&spec, 0, 0, anchor, text, kTextHeight, color);
}

void show_report(STYBLD_data_s* data, const ReportTexts& texts) {
    double radius = 0.0, found[3] = {};
    if (bc_min_radius_ask_report(&radius, found) != 0) return;
    const bool holds = radius_holds(data->parms, radius);
    const int color = holds ? kHoldsColor : kFailsColor;
    double point[3] = {found[0], found[1], found[2]};
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(kWorkPartContext, found, kDisplayedPartContext, point);
    char text[256];
    {
        ShowThrough through;
        DSS_TEMP_display_markers(kAllViews, kMarkerKind, color, kMarkerSize, 1, point);
        std::snprintf(text, sizeof text, nat110(texts.label), radius);
        draw_text(point, text, color);
    }
    std::snprintf(text, sizeof text, nat110(holds ? texts.holds : texts.fails), radius);
    mtStatusArea(text);
}

}  // namespace

void STYBLD_show_min_radius_report(STYBLD_data_s* data) { show_report(data, component_texts); }

void STYBLD_UI__show_min_radius(STYBLD_data_s* data) { show_report(data, dialog_texts); }

void STYBLD_show_labels_text(double point[3], const char* text, int color) {
    double shown[3] = {point[0], point[1], point[2]};
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(kWorkPartContext, point, kDisplayedPartContext, shown);
    char label[STYBLD_TEXT_SIZE];
    std::snprintf(label, sizeof label, "%s", text != nullptr ? text : "");
    ShowThrough through;
    draw_text(shown, label, color);
}

void STYBLD_show_keldon_edge(int edge, char* text, int color) {
    tag_t curve = NULL_TAG;
    double interval[2] = {0.0, 0.0};
    if (JQ_EDGE_ask_curve(static_cast<tag_t>(edge), &curve) != 0 || curve == NULL_TAG) return;
    if (JQ_CURVE_ask_interval(curve, interval) != 0) return;
    double point[3] = {};
    if (JQ_CURVE_eval(curve, (interval[0] + interval[1]) / 2, point) != 0) return;
    for (double& c : point) c *= qxsfac.kernel_to_part;
    STYBLD_show_labels_text(point, text, color);
}
