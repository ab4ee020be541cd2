// Adjacent Edges: the statistics and summary of a check, the report dialog
// in which the user chooses which check points count as deviations, the
// drawing and the detailed report of those points, and Create Points.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "analysis/devchk_ui_internal.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_return.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_rend.h"
#include "hxdisplay/dss_temp.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxentity/es_point.h"
#include "hxfeature/cmerr.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/listing.h"
#include "hxundo/undo.h"

namespace {

// Slack for comparing measured values: it absorbs rounding in the extremes and lets a distance or
// angle a hair below zero still count as measured.
constexpr double kZero = 1e-10;
constexpr double kNoMinimum = 1e19;
// Bits of one flags entry, so a check point can carry both: 3 means that its distance and its
// angle both count as deviations.
constexpr int kDistanceFlag = 2, kAngleFlag = 1;
constexpr int kGeometryContext = 3;
constexpr DSS_TEMP_view_spec_s kAllViews{0, -1};

// The order is the order of the dialog's item array, and callbacks address items by these values.
// Each scale must stay directly behind its entry, because run_report_dialog reaches it as entry +
// 1.
enum ReportItem {
    kDistanceLabel,
    kDistanceMode,
    kDistanceThreshold,
    kDistanceScale,
    kSeparator1,
    kAngleLabel,
    kAngleMode,
    kAngleThreshold,
    kAngleScale,
    kSeparator2,
    kLengthEntry,
    kLengthScale,
    kSeparator3,
    kDisplayLabel,
    kShowDistance,
    kShowAngle,
    kShowCheckPoints,
    kShowNonCommonEdges,
    kShowReport,
    kSeparator4,
    kCreatePoints,
    kOkCallback,
    kApplyCallback,
    kCancelCallback,
    kInitCallback,
    kReportItemCount
};

// Indexed by the mode values that distance_flagged and angle_flagged switch on, so the order here
// and the cases there have to change together.
constexpr const char* kModes[] = {"All", "Maximum", "Minimum"};

// What the report dialog works on while it is open.
struct ReportState {
    int edge_count = 0;
    // Borrowed, like results: run_pass frees both blocks after the report dialog has returned, so
    // nothing may read them through this state later.
    const int* edges = nullptr;
    tag_t transform = NULL_TAG;
    int result_count = 0;
    const DEVCHK_ee_info_s* results = nullptr;
    // Running numbers of the flagged points, starting at 1; an unflagged point has 0. Filled
    // together with flags by DEVCHK_ee_show_results.
    int* numbers = nullptr;  // host blocks of result_count ints
    int* flags = nullptr;
    DEVCHK_ee_stats_t stats;
    DEVCHK_ee_scale_limits_t limits;
    // They only give the scale items somewhere to store a value. The options get theirs from
    // DEVCHK_ee_value_cb, and the positions shown at the start come from DEVCHK_ee_report_init_cb.
    double scale_values[3] = {0.0, 0.0, 0.0};  // scratch values of the three scales
    // 0 until Create Points is first used in this dialog; later uses share the mark as long as it
    // exists.
    int points_mark = 0;
    // Once true, the undo button stays unlocked when the dialog closes, so that the new points can
    // be undone.
    bool points_created = false;
};

// One state for the whole process: the dialog callbacks receive only the options as client data
// and fetch the rest from here.
ReportState& report_state() {
    static ReportState state;
    return state;
}

// Running minimum, maximum and sum. The maximum starts at 0, so the struct suits only values that
// are not negative, which the filters in statistics see to.
struct Extremes {
    double minimum = kNoMinimum, maximum = 0.0, sum = 0.0;
    int count = 0;
    void add(double v) {
        ++count;
        sum += v;
        // An extreme moves only when the new value beats it by more than kZero; after 0.3, a value
        // of 0.3 + 5e-11 leaves the maximum as it was.
        if (v < minimum - kZero) minimum = v;
        if (v > maximum + kZero) maximum = v;
    }
    double average() const { return count > 0 ? sum / count : 0.0; }
};

DEVCHK_ee_stats_t statistics(double tolerance, int result_count, const DEVCHK_ee_info_s* results) {
    DEVCHK_ee_stats_t stats;
    stats.common_edge_tolerance = tolerance;
    // Without check points every figure but the tolerance stays 0.
    if (result_count <= 0 || results == nullptr) return stats;
    Extremes distance, angle;
    for (int i = 0; i < result_count; ++i) {
        if (results[i].distance > -kZero) distance.add(results[i].distance);
        // The upper bound drops points marked as having no angle, which would otherwise become the
        // maximum and distort the average.
        if (results[i].angle > -kZero && results[i].angle < DEVCHK_NO_ANGLE) angle.add(results[i].angle);
    }
    stats.min_distance = distance.minimum;
    stats.max_distance = distance.maximum;
    stats.average_distance = distance.average();
    stats.min_angle = angle.minimum;
    stats.max_angle = angle.maximum;
    stats.average_angle = angle.average();
    return stats;
}

DEVCHK_ee_scale_limits_t scale_limits(const DEVCHK_ee_report_options_t& o) {
    DEVCHK_ee_scale_limits_t limits;
    limits.threshold[0] = 0.5 * o.distance_threshold;
    limits.threshold[1] = 1.5 * o.distance_threshold;
    limits.angle[0] = 0.5 * o.angle_threshold;
    limits.angle[1] = 1.5 * o.angle_threshold;
    limits.length[0] = -5.0 * o.length;
    limits.length[1] = 5.0 * o.length;
    return limits;
}

void write_summary(const DEVCHK_ee_stats_t& s, int result_count) {
    BASE_LISTWIN_open_device();
    // Closes the listing device on every way out, also when an output call throws.
    brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
    base_ListWin_OutputSep(-1);
    base_ListWin_OutputLine("Adjacent Edges Deviation Summary:");
    base_ListWin_OutputSep(0);
    base_ListWin_OutputInteger("Number of points checked = ", result_count);
    base_ListWin_OutputSep(0);
    base_ListWin_OutputReal("Common Edge tolerance ", s.common_edge_tolerance);
    base_ListWin_OutputSep(0);
    base_ListWin_OutputReal("Minimum distance error", s.min_distance);
    base_ListWin_OutputReal("Maximum distance error", s.max_distance);
    base_ListWin_OutputReal("Average distance error", s.average_distance);
    base_ListWin_OutputSep(0);
    base_ListWin_OutputReal("Minimum angle error   ", s.min_angle);
    base_ListWin_OutputReal("Maximum angle error   ", s.max_angle);
    base_ListWin_OutputReal("Average angle error   ", s.average_angle);
    base_ListWin_OutputSep(0);
}

// How long a drawn deviation is against the view: the view's diagonal over
// a tenth of the largest error, kept within [1e-8, 1e8].
double vector_factor(double maximum_error) {
    // Keeps the division below away from zero; with no error to show, the factor hardly matters.
    if (maximum_error < kZero) return 1.0;
    const int vseq = DSS_VIEW_ask_work_vseq();
    double clip[4] = {0.0, 0.0, 0.0, 0.0};
    DSS_VIEW_ask_xy_clip(vseq, clip);
    // The clip array holds both x limits first and then both y limits, hence the indices 0 and 2
    // for one corner and 1 and 3 for the other.
    const double low[3] = {clip[0], clip[2], 0.0}, high[3] = {clip[1], clip[3], 0.0};
    double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0};
    map505(vseq, low, a);
    map505(vseq, high, b);
    const double diagonal = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                      (b[2] - a[2]) * (b[2] - a[2]));
    // The largest error is thus drawn a tenth of the diagonal long at length 1. With a diagonal of
    // 200 and a largest error of 0.05 the factor is 400, and 0.05 * 400 = 20. The clamp bounds the
    // factor when the error is tiny or huge against the view.
    return std::clamp(diagonal / maximum_error * 0.1, 1e-8, 1e8);
}

// Mode 0 takes each distance from the threshold upwards, the threshold itself included. The other
// modes compare with the extreme within the tolerance, so several points that tie for it are all
// flagged.
bool distance_flagged(const DEVCHK_ee_report_options_t& o, const DEVCHK_ee_stats_t& s, double d, double tolerance) {
    switch (o.distance_mode) {
        case 0: return d >= o.distance_threshold;
        case 1: return std::fabs(d - s.max_distance) <= tolerance;
        case 2: return std::fabs(d - s.min_distance) <= tolerance;
        default: return false;
    }
}

bool angle_flagged(const DEVCHK_ee_report_options_t& o, const DEVCHK_ee_stats_t& s, double a, double tolerance) {
    switch (o.angle_mode) {
        // Unlike a distance, an angle equal to the threshold is not flagged: at 0.5 it has to
        // exceed 0.5 by more than kZero. The upper bound leaves out points without an angle.
        case 0: return o.angle_threshold + kZero < a && a < DEVCHK_NO_ANGLE;
        case 1: return std::fabs(a - s.max_angle) <= tolerance;
        case 2: return std::fabs(a - s.min_angle) <= tolerance;
        default: return false;
    }
}

void draw_non_common_edges(const ReportState& r) {
    // A zero entry ends the list before edge_count is reached, and a null list draws nothing.
    for (int i = 0; i < r.edge_count && r.edges != nullptr && r.edges[i] != 0; ++i) {
        const tag_t edge = static_cast<tag_t>(r.edges[i]);
        const bool transformed = r.transform != NULL_TAG;
        if (transformed) {
            int face_count = 0;
            tag_t* faces = nullptr;
            JQ_EDGE_ask_faces(edge, &face_count, &faces);
            // Frees the face list at the end of this block, after faces[0] has been used.
            brevel::ScopeExit free_faces([faces] { SM_free(faces); });
            // The list has to be open, with the transform entered for the edge's first face,
            // before the edge is displayed. It is opened even when the edge reports no faces,
            // because the matching end below depends only on the transform.
            DSS_REND_init_list();
            if (face_count > 0) DSS_REND_add_forced_transform(faces[0], r.transform);
        }
        DSS_TEMP_display_keldon(&kAllViews, edge, 0, 1, 0);
        if (transformed) DSS_REND_end_list();
    }
}

// The end point is from + step * scale: from (1, 0, 0) with step (0, 0, 0.05) and scale 400 the
// line ends at (1, 0, 20). A negative scale draws it the opposite way.
void draw_line(const double from[3], const double step[3], double scale, int colour) {
    const double points[6] = {from[0], from[1], from[2], from[0] + step[0] * scale, from[1] + step[1] * scale,
                              from[2] + step[2] * scale};
    DSS_TEMP_display_polyline(&kAllViews, kGeometryContext, 2, points, colour, 0, 0);
}

void draw_number(int number, const double at[3], int colour) {
    // Room for seven characters and the terminator; snprintf cuts a longer number instead of
    // writing past the end.
    char text[8];
    std::snprintf(text, sizeof text, "%d", number);
    DSS_TEMP_display_text(&kAllViews, kGeometryContext, 0, at, text, 0.125, colour);
}

// The attribute lets the compiler check the arguments of each call against a literal format.
void report_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report_line(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    // Text beyond 255 characters is cut.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    base_ListWin_OutputLine(line);
}

// Reads the flags and numbers that DEVCHK_ee_show_results has just set, so it must run after that
// classification. It also draws the point numbers, and therefore has to be called before the
// drawing label is ended.
void write_report(const DEVCHK_ee_report_options_t& o, const ReportState& r, int colour) {
    BASE_LISTWIN_open_device();
    brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
    base_ListWin_OutputSep(-1);
    base_ListWin_OutputLine("Adjacent Edges Deviation Report:");
    base_ListWin_OutputSep(0);
    const char* distance_labels[] = {"Distance threshold", "Maximum distance  ", "Minimum distance  "};
    const double distance_values[] = {o.distance_threshold, r.stats.max_distance, r.stats.min_distance};
    const char* angle_labels[] = {"Angle threshold   ", "Maximum angle     ", "Minimum angle     "};
    const double angle_values[] = {o.angle_threshold, r.stats.max_angle, r.stats.min_angle};
    // The modes index the three-element arrays above, so a value outside 0 to 2 is brought back
    // into range first.
    const int dm = std::clamp(o.distance_mode, 0, 2), am = std::clamp(o.angle_mode, 0, 2);
    base_ListWin_OutputReal(distance_labels[dm], distance_values[dm]);
    base_ListWin_OutputReal(angle_labels[am], angle_values[am]);
    base_ListWin_OutputSep(0);
    // A point with both flags counts once as a deviation and once under each kind: flags 3, 2, 1
    // and 0 give 3 deviations, 2 distance deviations and 2 angle deviations.
    int deviations = 0, distances = 0, angles = 0;
    for (int i = 0; i < r.result_count; ++i) {
        deviations += r.flags[i] != 0;
        distances += (r.flags[i] & kDistanceFlag) != 0;
        angles += (r.flags[i] & kAngleFlag) != 0;
    }
    base_ListWin_OutputInteger("Number of points checked      = ", r.result_count);
    base_ListWin_OutputInteger("Number of deviation points    = ", deviations);
    base_ListWin_OutputInteger("Number of distance deviations = ", distances);
    base_ListWin_OutputInteger("Number of angle deviations    = ", angles);
    // The totals above are written in any case; the single points are listed only while their
    // display toggle is on. The angle list below follows the same rule.
    if (distances > 0 && o.show_distance == 1) {
        base_ListWin_OutputSep(0);
        base_ListWin_OutputLine("Distance Deviations:\n");
        base_ListWin_OutputLine("                                       XC           YC           ZC");
        // Indexed by the kind of the check point, so the order of the formats is fixed by the
        // host's values.
        static constexpr const char* kKindFormats[] = {
            "  %d\t%12f (Adjacent)%12f %12f %12f", "  %d\t%12f (STEP)    %12f %12f %12f",
            "  %d\t%12f (OVERLAP) %12f %12f %12f", "  %d\t%12f (GAP)     %12f %12f %12f"};
        for (int i = 0; i < r.result_count; ++i) {
            if ((r.flags[i] & kDistanceFlag) == 0) continue;
            const DEVCHK_ee_info_s& p = r.results[i];
            // A kind outside the table gets no line in the listing, though its number is still
            // drawn at both points.
            if (p.kind >= 0 && p.kind <= 3)
                report_line(kKindFormats[p.kind], r.numbers[i], p.distance, p.point1[0], p.point1[1], p.point1[2]);
            draw_number(r.numbers[i], p.point1, 0);
            draw_number(r.numbers[i], p.point2, colour);
        }
    }
    if (angles > 0 && o.show_angle == 1) {
        base_ListWin_OutputSep(0);
        base_ListWin_OutputLine("Angle Deviations:");
        base_ListWin_OutputLine("                                 XC           YC           ZC");
        for (int i = 0; i < r.result_count; ++i) {
            if ((r.flags[i] & kAngleFlag) == 0) continue;
            const DEVCHK_ee_info_s& p = r.results[i];
            report_line("  %d\t  %12f    %12f %12f %12f ", r.numbers[i], p.angle, p.point1[0], p.point1[1],
                        p.point1[2]);
            draw_number(r.numbers[i], p.point1, 0);
        }
    }
    base_ListWin_OutputSep(0);
}

}  // namespace

// Thresholds, modes and length last from one report to the next; run_report_dialog clears only the
// display toggles.
DEVCHK_ee_report_options_t& DEVCHK__report_options() {
    static DEVCHK_ee_report_options_t options;
    return options;
}

extern "C" {

// Classifies the check points by the options and draws them; with the
// report toggle on, lists them.
void DEVCHK_ee_show_results(DLG_cb_data_s* dialog, const DEVCHK_ee_report_options_t& o) {
    ReportState& r = report_state();
    // The dialog's items point at the fields of o, so this update has to come before the first
    // read of them.
    MT_update_dialog_data(dialog);
    const int colour = DISPLAY_ask_pre_sel_color();
    // Removes the previous drawing first; otherwise each Apply or scale movement would add another
    // set of lines on top.
    DSS_TEMP_delete_by_label(kAllViews, DEVCHK_TEMP_LABEL, false);
    DSS_TEMP_set_predefined_label(DEVCHK_TEMP_LABEL);
    DSS_TEMP_set_protect_status(DEVCHK_TEMP_LABEL, true);
    // Set up before anything is drawn, so the label is ended and its protection lifted even if a
    // display call throws.
    brevel::ScopeExit end_label([] {
        brevel::end_all([] { DSS_TEMP_end_label(DEVCHK_TEMP_LABEL); },
                        [] { DSS_TEMP_set_protect_status(DEVCHK_TEMP_LABEL, false); });
    });
    if (o.show_non_common_edges == 1) draw_non_common_edges(r);
    // The factors rest on the maxima over all points, not just the flagged ones, so a change of
    // threshold or mode does not rescale the lines. Distance and angle have separate factors
    // because their units differ.
    const double distance_factor = vector_factor(r.stats.max_distance);
    const double angle_factor = vector_factor(r.stats.max_angle);
    const double tolerance = EQ_ask_number_tolerance();
    int next_number = 0;
    for (int i = 0; i < r.result_count; ++i) {
        const DEVCHK_ee_info_s& p = r.results[i];
        r.numbers[i] = 0;
        r.flags[i] = 0;
        if (distance_flagged(o, r.stats, p.distance, tolerance)) r.flags[i] |= kDistanceFlag;
        if (angle_flagged(o, r.stats, p.angle, tolerance)) r.flags[i] |= kAngleFlag;
        // Numbers are given in the order of the results and without gaps: flags 0, 2, 0, 3 give
        // numbers 0, 1, 0, 2. A point flagged for both reasons has one number in both lists.
        if (r.flags[i] != 0) r.numbers[i] = ++next_number;
        if (o.show_check_points == 1) DSS_TEMP_display_markers(-1, 6, 0, kGeometryContext, 1, p.point1);
        // In Minimum mode a flagged distance can be zero; such a point has no gap to draw.
        if (o.show_distance == 1 && (r.flags[i] & kDistanceFlag) && std::fabs(p.distance) > tolerance) {
            const double gap[3] = {p.point2[0] - p.point1[0], p.point2[1] - p.point1[1], p.point2[2] - p.point1[2]};
            draw_line(p.point1, gap, o.length * distance_factor, 0);
        }
        if (o.show_angle == 1 && (r.flags[i] & kAngleFlag)) {
            // The line grows with the angle, so larger angle errors stand out; a negative length
            // turns it round.
            const double scale = p.angle * o.length * angle_factor;
            draw_line(p.point1, p.direction1, scale, colour);
            if (std::fabs(p.angle) > tolerance) draw_line(p.point1, p.direction2, scale, colour);
        }
    }
    // Only after the loop, because the report needs the totals over all flags.
    if (o.show_report == 1) write_report(o, r, colour);
}

// The threshold counts only in mode "All", so its entry and scale are insensitive in the others. A
// null value keeps the current mode and just sets the sensitivities, which is how the init
// callback uses it. Nothing is redrawn here.
int DEVCHK_ee_distance_mode_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto& o = *static_cast<DEVCHK_ee_report_options_t*>(client);
    if (value != nullptr) o.distance_mode = value->integer;
    mtChangeItemSensitivity(dialog, kDistanceThreshold, o.distance_mode == 0);
    mtChangeItemSensitivity(dialog, kDistanceScale, o.distance_mode == 0);
    return 0;
}

int DEVCHK_ee_angle_mode_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto& o = *static_cast<DEVCHK_ee_report_options_t*>(client);
    if (value != nullptr) o.angle_mode = value->integer;
    mtChangeItemSensitivity(dialog, kAngleThreshold, o.angle_mode == 0);
    mtChangeItemSensitivity(dialog, kAngleScale, o.angle_mode == 0);
    return 0;
}

}  // extern "C"

namespace {

void set_real(DLG_cb_data_s* dialog, int item, double v) {
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.real = v;
    mtSetItemValue(dialog, item, &value);
}

// An entry with its scale: the entry's value, the fallback for a value not
// above 0, and the scale's limits around it.
struct EntryRule {
    int entry, scale;
    double DEVCHK_ee_report_options_t::*field;
    double low, high;           // limits as multiples of the value
    double fallback;            // the value that replaces one not above 0
    double fallback_limits[2];  // and its scale's limits
};

// A distance threshold of 0.02 sets its scale to 0.01 to 0.03. A length of -1 typed into the entry
// is replaced by 1 with limits -5 to 5, while a threshold of 0 or less becomes 0 with the wide
// fallback limits.
constexpr EntryRule kEntryRules[] = {
    {kDistanceThreshold, kDistanceScale, &DEVCHK_ee_report_options_t::distance_threshold, 0.5, 1.5, 0.0, {0.0, 10.0}},
    {kAngleThreshold, kAngleScale, &DEVCHK_ee_report_options_t::angle_threshold, 0.5, 1.5, 0.0, {0.0, 20.0}},
    {kLengthEntry, kLengthScale, &DEVCHK_ee_report_options_t::length, -5.0, 5.0, 1.0, {-5.0, 5.0}},
};

}  // namespace

extern "C" {

// Serves all three entries and their scales; the item index tells which one changed. A new entry
// value re-centres its scale's limits, whereas a scale movement only carries its value back to the
// entry and keeps the limits.
int DEVCHK_ee_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto& o = *static_cast<DEVCHK_ee_report_options_t*>(client);
    if (value == nullptr) return 0;
    for (const EntryRule& rule : kEntryRules) {
        if (value->item_index == rule.entry) {
            double v = value->real;
            double low = rule.low * v, high = rule.high * v;
            // Written as a negation so that a NaN also takes the fallback.
            if (!(v > 0.0)) {
                v = rule.fallback;
                low = rule.fallback_limits[0];
                high = rule.fallback_limits[1];
                set_real(dialog, rule.entry, v);
            }
            mtChangeScaleValueAndLimits(dialog, rule.scale, v, low, high);
            o.*rule.field = v;
        } else if (value->item_index == rule.scale) {
            set_real(dialog, rule.entry, value->real);
            o.*rule.field = value->real;
        }
    }
    // Runs for drag events too, so the drawing follows the scale, and with the report toggle on
    // each call also writes the listing.
    DEVCHK_ee_show_results(dialog, o);
    return 0;
}

// Uses the flags of the last display and does not classify again: before the first OK, Apply or
// value change they are all 0 and no point is created. A flag counts only if its display toggle is
// on, and a point flagged twice yields one created point.
int DEVCHK_ee_create_points_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    const auto& o = *static_cast<DEVCHK_ee_report_options_t*>(client);
    ReportState& r = report_state();
    MT_update_dialog_data(dialog);
    // Repeated presses collect their points under one undo mark. If that mark no longer exists,
    // for instance after an undo, a new one is set.
    if (r.points_mark == 0 || !UNDO_QJ_ask_mark_exist(r.points_mark, nullptr))
        r.points_mark = CMERR_set_undo_mark("Adjacent Surface Checker Points");
    unlock_undo_button();
    for (int i = 0; i < r.result_count; ++i) {
        const bool wanted = ((r.flags[i] & kDistanceFlag) && o.show_distance == 1) ||
                            ((r.flags[i] & kAngleFlag) && o.show_angle == 1);
        if (!wanted) continue;
        const tag_t point = ES_create_point(r.results[i].point1);
        // A point that could not be created is passed over; it neither stops the others nor counts
        // as created.
        if (point == NULL_TAG) continue;
        r.points_created = true;
        DSS_REGEN_regen_object(point);
    }
    return 0;
}

int DEVCHK_ee_report_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    DEVCHK_ee_show_results(dialog, *static_cast<DEVCHK_ee_report_options_t*>(client));
    // 1 lets the dialog end, where Apply returns 0 to keep it open. DEVCHK_ee_dialog then shows
    // the face dialog again.
    return 1;
}

int DEVCHK_ee_report_apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    DEVCHK_ee_show_results(dialog, *static_cast<DEVCHK_ee_report_options_t*>(client));
    return 0;
}

// Runs as the dialog opens and puts the scales at the remembered option values, since their own
// storage starts at 0. The two mode callbacks then set the sensitivities for the remembered modes.
int DEVCHK_ee_report_init_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& o = *static_cast<DEVCHK_ee_report_options_t*>(client);
    mtChangeScaleValueAndLimits(dialog, kDistanceScale, o.distance_threshold, 0.5 * o.distance_threshold,
                                1.5 * o.distance_threshold);
    mtChangeScaleValueAndLimits(dialog, kAngleScale, o.angle_threshold, 0.5 * o.angle_threshold,
                                1.5 * o.angle_threshold);
    mtChangeScaleValueAndLimits(dialog, kLengthScale, o.length, -5.0 * o.length, 5.0 * o.length);
    DEVCHK_ee_distance_mode_cb(dialog, client, nullptr);
    DEVCHK_ee_angle_mode_cb(dialog, client, nullptr);
    return 0;
}

}  // extern "C"

namespace {

int run_report_dialog(DEVCHK_ee_report_options_t& o, ReportState& r) {
    // Each report opens with nothing selected for display, whatever the last one showed.
    o.show_distance = o.show_angle = o.show_check_points = o.show_non_common_edges = o.show_report = 0;
    MT_item_s items[kReportItemCount];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    const auto set = [&items](int index, int kind, const char* label, void* value) {
        items[index].kind = kind;
        items[index].label = label;
        items[index].value = value;
    };
    const auto on = [&items, &o](int index, int reason, MT_callback_t callback) {
        MT_item_s& item = items[index];
        brevel::add_item_callback(item, reason, callback, &o);
    };
    // Small ranges need the finer step: the default distance limit 0.015 gives two decimals, while
    // an angle threshold of 2, with upper limit 3, gives one.
    const auto precision = [](double upper) { return upper > 1.0 ? 1 : 2; };
    // The items keep pointers into this array, so it has to live until mtDialogExtended returns.
    MT_scale_options_s scales[3] = {};
    const double* limits[3] = {r.limits.threshold, r.limits.angle, r.limits.length};
    const int precisions[3] = {precision(r.limits.threshold[1]), precision(r.limits.angle[1]), 1};
    for (int k = 0; k < 3; ++k) {
        scales[k].minimum = limits[k][0];
        scales[k].maximum = limits[k][1];
        scales[k].decimals = precisions[k];
        scales[k].real_value = 1;
        scales[k].show_value = true;
    }
    const int mode_items[2] = {kDistanceMode, kAngleMode};
    const MT_callback_t mode_callbacks[2] = {&DEVCHK_ee_distance_mode_cb, &DEVCHK_ee_angle_mode_cb};
    set(kDistanceLabel, 5, "Distance Deviations:", nullptr);
    set(kDistanceMode, 8, "Report", &o.distance_mode);
    set(kDistanceThreshold, 2, "Threshold", &o.distance_threshold);
    set(kDistanceScale, MT_SCALE_ITEM, nullptr, &r.scale_values[0]);
    set(kSeparator1, 6, nullptr, nullptr);
    set(kAngleLabel, 5, "Angle Deviations:", nullptr);
    set(kAngleMode, 8, "Report", &o.angle_mode);
    set(kAngleThreshold, 2, "Threshold", &o.angle_threshold);
    set(kAngleScale, MT_SCALE_ITEM, nullptr, &r.scale_values[1]);
    set(kSeparator2, 6, nullptr, nullptr);
    set(kLengthEntry, 2, "Length", &o.length);
    set(kLengthScale, MT_SCALE_ITEM, nullptr, &r.scale_values[2]);
    set(kSeparator3, 6, nullptr, nullptr);
    set(kDisplayLabel, 5, "Display:", nullptr);
    set(kShowDistance, MT_TOGGLE_ITEM, "Distance Deviations", &o.show_distance);
    set(kShowAngle, MT_TOGGLE_ITEM, "Angle Deviations", &o.show_angle);
    set(kShowCheckPoints, MT_TOGGLE_ITEM, "Check Points", &o.show_check_points);
    set(kShowNonCommonEdges, MT_TOGGLE_ITEM, "Non-common Edges", &o.show_non_common_edges);
    set(kShowReport, MT_TOGGLE_ITEM, "Deviation Report", &o.show_report);
    set(kSeparator4, 6, nullptr, nullptr);
    set(kCreatePoints, MT_BUTTON_ITEM, "Create Points", nullptr);
    for (int k = 0; k < 2; ++k) {
        items[mode_items[k]].choice_count = 3;
        items[mode_items[k]].choices = kModes;
        on(mode_items[k], MT_REASON_ACTIVATE, mode_callbacks[k]);
    }
    // Counts through scales in the order of the limits array above: distance, angle, length. The
    // entries in the loop must keep that order.
    int scale_index = 0;
    for (int entry : {kDistanceThreshold, kAngleThreshold, kLengthEntry}) {
        on(entry, MT_REASON_ACTIVATE, &DEVCHK_ee_value_cb);
        on(entry + 1, MT_REASON_DRAGGED, &DEVCHK_ee_value_cb);
        on(entry + 1, MT_REASON_VALUE_CHANGED, &DEVCHK_ee_value_cb);
        items[entry + 1].scale = &scales[scale_index++];
    }
    on(kCreatePoints, MT_REASON_ACTIVATE, &DEVCHK_ee_create_points_cb);
    const struct {
        int index, kind;
        MT_callback_t callback;
    } entries[] = {{kOkCallback, MT_OK_CB_ITEM, &DEVCHK_ee_report_ok_cb},
                   {kApplyCallback, MT_APPLY_CB_ITEM, &DEVCHK_ee_report_apply_cb},
                   {kCancelCallback, MT_CANCEL_CB_ITEM, &UI_UTIL_return_true},
                   {kInitCallback, MT_OPEN_CB_ITEM, &DEVCHK_ee_report_init_cb}};
    for (const auto& e : entries) {
        set(e.index, e.kind, nullptr, nullptr);
        items[e.index].callback = e.callback;
        items[e.index].client_data = &o;
    }
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended("Choose report options", "Report", kReportItemCount, items, &attributes);
}

// Returns a host block that the caller frees with SM_free, or null both for a count of 0 and when
// memory runs out; the caller tells these apart by the count. The zeros matter because Create
// Points may read the flags before anything was classified.
int* zeroed_ints(int count) {
    if (count <= 0) return nullptr;
    auto* block = static_cast<int*>(SM_alloc(static_cast<std::size_t>(count) * sizeof(int)));
    if (block != nullptr) std::fill(block, block + count, 0);
    return block;
}

}  // namespace

void DEVCHK_ee_report_dialog(double common_edge_tolerance, int edge_count, const int* edges, tag_t transform,
                             int result_count, const DEVCHK_ee_info_s* results, int* response) {
    DEVCHK_ee_report_options_t& o = DEVCHK__report_options();
    ReportState& r = report_state();
    r = ReportState{};
    r.edge_count = edge_count;
    r.edges = edges;
    r.transform = transform;
    // A null result block or a negative count becomes 0 points, so every later loop over the
    // results simply does nothing.
    r.result_count = results != nullptr ? std::max(result_count, 0) : 0;
    r.results = results;
    r.stats = statistics(common_edge_tolerance, r.result_count, results);
    r.limits = scale_limits(o);
    write_summary(r.stats, r.result_count);

    // Read before the dialog opens, because Create Points unlocks the button.
    const bool undo_was_unlocked = undo_is_unlocked();
    r.numbers = zeroed_ints(r.result_count);
    r.flags = zeroed_ints(r.result_count);
    // Locks undo again only if it was locked before and no point was created. Resetting the state
    // drops the borrowed pointers before the caller frees their blocks.
    brevel::ScopeExit after([&r, undo_was_unlocked] {
        if (!undo_was_unlocked && !r.points_created) lock_undo_button();
        SM_free(r.numbers);
        SM_free(r.flags);
        r = ReportState{};
    });
    if (r.result_count > 0 && (r.numbers == nullptr || r.flags == nullptr)) {
        // Classification, report and Create Points all loop up to this count, so 0 keeps them off
        // the null arrays. The summary has already been written with the full count.
        r.result_count = 0;  // no memory for the working arrays: nothing to classify
    }
    *response = run_report_dialog(o, r);
}
