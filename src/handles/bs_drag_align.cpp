// The alignment-point loop ("Percentage Control"): where along a section
// curve an alignment point lies, as a percentage of the curve's range, shown
// as a point with the polylines that connect it; near a C0 break of a
// B-curve the point snaps to the break.
#include <algorithm>
#include <cmath>

#include "handles/bs_drag_frame.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/legacy_marks.h"
#include "hxeval/evcrv.h"

namespace {

using namespace brevel::bsdrag;

enum Item { LABEL, PERCENT, ITEM_COUNT };
constexpr double kSnapTolerance = 0.001;

struct AlignDialog {
    void* evaluator = nullptr;
    double t0 = 0, t1 = 1;
    double* breaks = nullptr;  // host block; the last break is not used
    int n_breaks = 0;          // breaks remembered (all but the last), 0 for none
    double percent = 0;        // the slider's
    double start_percent = 0;  // the second percentage, clamped; no slider
    int n_fixed, points_per_fixed, moving_index;
    double** polylines;
    DLG_cb_data_s* dialog = nullptr;  // null until the dialog runs
};

// The curve parameter of the percentage, snapped to a break within the
// tolerance (the percentage then follows the break).
double parameter_of(AlignDialog& d) {
    double t = d.percent * 0.01 * (d.t1 - d.t0) + d.t0;
    for (int i = 1; i < d.n_breaks; ++i) {
        if (std::fabs(d.breaks[i] - t) <= kSnapTolerance) {
            t = d.breaks[i];
            d.percent = (t - d.t0) / (d.t1 - d.t0) * 100;
            break;
        }
        if (d.breaks[i] > t) break;
    }
    return t;
}

// The alignment polylines go to every view (view specification 0) in the
// host's default polyline settings: colour 0, solid font 1, width 0, model
// geometry context 4.
void draw_polyline(int count, const double* points) { DSS_TEMP_display_polyline(nullptr, 4, count, points, 0, 1, 0); }

void show_point(AlignDialog& d) {
    const double t = parameter_of(d);
    if (d.dialog != nullptr) show_scale(d.dialog, PERCENT, d.percent);
    double point[3] = {0, 0, 0};
    if (evcrve(d.evaluator, t, 0, point) != 0) return;
    DSS_TEMP_erase_temp_display(0);
    if (d.polylines == nullptr) {
        // The skin's adjustable alignment pick passes no polylines: only
        // the point's marker shows where it lies.
        const int code = -1, kind = 3, work = 0;
        gt502(&code, &kind, point, &work);
        return;
    }
    for (int i = 0; i < d.n_fixed; ++i) draw_polyline(d.points_per_fixed, d.polylines[i]);
    double* moving = d.polylines[d.n_fixed];
    std::copy(point, point + 3, moving + 3 * d.moving_index);
    int count = d.moving_index + 1;
    if (d.moving_index == 0) {
        // A lone point draws no line: a short stub from the point, and a marker on it.
        for (int k = 0; k < 3; ++k) moving[3 + k] = point[k] + 0.01;
        count = 2;
        const int code = -1, kind = 3, work = 0;
        gt502(&code, &kind, point, &work);
    }
    draw_polyline(count, moving);
}

int percent_moved(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<AlignDialog*>(data);
    d.dialog = dialog;
    d.percent = value->real;
    show_point(d);
    return 0;
}

// Loads the curve's range and, for a B-curve with interior C0 breaks, the breaks.
void load_curve(AlignDialog& d, tag_t curve) {
    int form = 0;
    evcrvu(curve, &form, &d.evaluator);
    double range[2] = {0, 1};
    if (evcrvp(d.evaluator, range) == 0) d.t0 = range[0], d.t1 = range[1];
    const BCURVE_DATA* bcurve = evcrv_ask_bcurve(d.evaluator);
    if (form != 1 || bcurve == nullptr) return;
    int count = 0;
    if (find_c0_breaks(bcurve->n_poles + bcurve->order, bcurve->knots, bcurve->order, &count, &d.breaks) != 0) return;
    d.n_breaks = count >= 3 ? count - 1 : 0;
}

}  // namespace

int BS_DRAG9_event_loop(tag_t curve, int start, double* out, int n_fixed, int points_per_fixed, int moving_index,
                        double** polylines) {
    AlignDialog d;
    d.n_fixed = n_fixed;
    d.points_per_fixed = points_per_fixed;
    d.moving_index = moving_index;
    d.polylines = polylines;
    brevel::ScopeExit release([&d] {
        evcrvf(d.evaluator);
        SM_free(d.breaks);
    });
    load_curve(d, curve);
    // Positions 0 and 1 are the ends; any other is hundredths of a percent.
    const double p = start == 0 ? 0 : start == 1 ? 100 : start * 0.01;
    for (int i = 0; i < 4; ++i) out[i] = p;
    d.percent = d.start_percent = std::clamp(p, 0.0, 100.0);

    brevel::UndoButtonLock undo;
    brevel::MenubarButtonsUnavailable menubar(kSevenButtons);
    show_point(d);

    MT_item_s items[ITEM_COUNT];
    const MT_scale_options_s* scale = percent_scale(1);
    mtVaAddItems(MT_LABEL_ITEM, &items[LABEL], "Location Percentage", MT_SCALE_ITEM, &items[PERCENT], &d.percent, "",
                 scale, 0);
    add_callback(items[PERCENT], MT_REASON_VALUE_CHANGED, percent_moved, &d);
    add_callback(items[PERCENT], MT_REASON_DRAGGED, percent_moved, &d);
    const int response = mtDialogExtended("", "Percentage Control", ITEM_COUNT, items, nullptr);

    out[0] = d.percent;
    out[1] = d.start_percent;
    return response;
}
