// Geometric Properties: the dialog, its two modes and the listing report.
// Dynamic shows the values of the object under the cursor in the dialog's
// labels and reports the object at a selected point; Static collects
// objects, then reports every one of them at each reference point.
#include "earlier_release/solids/modl_ui_info_geo_props.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_procs.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdialog/sel_std_types.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxmessages/listing.h"
#include "hxmodel/modl_units.h"
#include "hxuihelp/ui_point.h"
#include "hxundo/undo.h"

namespace {

using geo_props::Curve;
using geo_props::Face;
using geo_props::PolygonEdge;
using geo_props::PolygonFace;

constexpr const char* kSource = "modl_ui_info_an";
constexpr int kLabelSize = 133;
// The point mask serves the Dynamic mode and the Reference Point step, the collect mask the object
// step. The callbacks check the gesture again and ignore those they don't handle.
constexpr int kPointGestures = 8397824, kCollectGestures = 148;
// Hidden from the snap toolbar in Dynamic mode and added again for the Reference Point step, so
// both calls must use the same set.
constexpr int kSnapMethods = 4804;
constexpr int kPointToolbarToggles = 3072;
constexpr const char* kDynamicCue = "Move cursor over objects to update values, select a point for details";
constexpr const char* kStaticCue = "Select objects to analyze their geometric properties";

enum ObjectKind { KIND_CURVE = 1, KIND_FACE = 2, KIND_EDGE = 5, KIND_POLYGON_FACE = 6, KIND_POLYGON_EDGE = 7 };
enum OutputType { DYNAMIC = 0, STATIC = 1 };
enum Step { OBJECTS_STEP = 0, POINT_STEP = 1 };
enum DisplayKind { SHOW_FACE = 0, SHOW_CURVE = 1, SHOW_POLYGON_FACE = 2, SHOW_POLYGON_EDGE = 3 };
// Indices into the items array of run_dialog. Captions and values alternate inside the blocks: 5
// to 18 holds the seven face pairs, 19 to 28 the five curve pairs. A new label means moving the
// later numbers, ITEM_COUNT and the loops in run_dialog together.
enum Item {
    OUTPUT_GROUP = 0, OUTPUT_TYPE = 1, OUTPUT_GROUP_END = 2, STEPS = 3, VALUE_GROUP = 4,
    FACE_BLOCK = 5, FACE_BLOCK_END = 18, CURVE_BLOCK = 19, CURVE_BLOCK_END = 28,
    VALUE_GROUP_END = 29, SELECTION = 30, OK_CB = 31, POSTCONSTRUCTOR = 32, ITEM_COUNT = 33
};
// The position in this list is the n of face_value, so show_face_block has to write its values in
// the same order. The same holds for the curve labels and curve_value.
const char* const kFaceLabels[] = {"Min Radius = ", "Max Radius = ", "U Percentage = ", "V Percentage = ",
                                   "X = ", "Y = ", "Z = "};
const char* const kCurveLabels[] = {"Radius of Curvature =", "Parameter Percentage =", "X = ", "Y = ", "Z = "};
const char* const kOutputTypes[] = {"Dynamic", "Static"};
const char* const kSteps[] = {"Faces/Edges/Curves", "Reference Point"};
const char* const kStepBitmaps[] = {"select_face", "point_infer_existing"};

// The output type of the last run, the next run's default.
int& saved_output_type() {
    // Lives as long as the program; MODL_ui_info_geo_props reads it at the start and writes it
    // when the run ends.
    static int type = DYNAMIC;
    return type;
}

// The state of one run, owned by MODL_ui_info_geo_props and handed to the callbacks as their
// client pointer. The dialog items also point into it, so it must outlive run_dialog.
struct MODL_UI_geo_props_data_t {
    QJUI_selection_s selection{};
    SEL_list_p objects = nullptr;
    double reference_point[3] = {0, 0, 0};
    int step = OBJECTS_STEP;
    int output_type = DYNAMIC;
    int chosen_output_type = DYNAMIC;  // the option item's value; output_type follows it when it really changed
    // Set by dynamic_update and read by set_visibility to choose the face or the curve block.
    int display_kind = SHOW_FACE;
    bool header_pending = true;
    // Null while no dialog is up. The label and visibility functions then do nothing, so they may
    // be called at any time.
    DLG_cb_data_s* dialog = nullptr;
    // The snap toolbar's toggles from before the run, valid only when toggles_saved is set.
    int saved_toggles = 0;
    bool toggles_saved = false;
};

MODL_UI_geo_props_data_t* data_of(void* client) { return static_cast<MODL_UI_geo_props_data_t*>(client); }

// ------------------------------------------------------------ labels

void set_value(MODL_UI_geo_props_data_t* d, int item, const char* text) {
    if (d->dialog != nullptr) mtChangeItemLabel(d->dialog, item, text);
}

void set_real(MODL_UI_geo_props_data_t* d, int item, double value) {
    char text[kLabelSize];
    // Three decimals, at least five characters: 12.34567 becomes 12.346 and 1.5 becomes 1.500.
    std::snprintf(text, sizeof text, "%5.3f", value);
    set_value(d, item, text);
}

// Takes a curvature, not a radius; radius_text does the conversion and writes the word "infinite"
// where no finite radius applies.
void set_radius(MODL_UI_geo_props_data_t* d, int item, double curvature) {
    char text[kLabelSize];
    geo_props::radius_text(curvature, text);
    set_value(d, item, text);
}

// The value label of the n-th pair of a block.
int face_value(int n) { return FACE_BLOCK + 2 * n + 1; }
// curve_value(0) is 19 + 0 + 1 = 20 and curve_value(4) is 19 + 8 + 1 = 28, the last item of the
// block.
int curve_value(int n) { return CURVE_BLOCK + 2 * n + 1; }

void show_face_block(MODL_UI_geo_props_data_t* d, const Face& f) {
    // The larger curvature belongs to the smaller radius: curvatures 0.5 and 0.1 mean radii 2 and
    // 10, so it goes to the Min Radius label, pair 0.
    set_radius(d, face_value(0), f.larger_curvature);
    set_radius(d, face_value(1), f.smaller_curvature);
    set_real(d, face_value(2), f.u_percentage);
    set_real(d, face_value(3), f.v_percentage);
    // Pairs 4 to 6 are X, Y and Z, which puts the coordinates in items 14, 16 and 18.
    for (int k = 0; k < 3; ++k) set_real(d, face_value(4 + k), f.point[k]);
}

void show_curve_block(MODL_UI_geo_props_data_t* d, const Curve& c) {
    set_radius(d, curve_value(0), c.curvature);
    set_real(d, curve_value(1), c.parameter_percentage);
    for (int k = 0; k < 3; ++k) set_real(d, curve_value(2 + k), c.point[k]);
}

void show_polygon_face_block(MODL_UI_geo_props_data_t* d, const PolygonFace& f) {
    // Polygon faces share the face labels but carry no curvature here, so both radii are written
    // as fixed text. Otherwise the values of the last real face would stay on show.
    set_value(d, face_value(0), "infinite");
    set_value(d, face_value(1), "infinite");
    set_real(d, face_value(2), f.u);
    set_real(d, face_value(3), f.v);
    for (int k = 0; k < 3; ++k) set_real(d, face_value(4 + k), f.closest[k]);
}

void show_polygon_edge_block(MODL_UI_geo_props_data_t* d, const PolygonEdge& e) {
    set_value(d, curve_value(0), "infinite");
    set_real(d, curve_value(1), e.parameter);
    for (int k = 0; k < 3; ++k) set_real(d, curve_value(2 + k), e.closest[k]);
}

// Static shows the selection steps and hides the values; Dynamic does the reverse and shows one of
// the two blocks. It must run after a change of output_type or display_kind, since neither has an
// effect on the dialog by itself.
void set_visibility(MODL_UI_geo_props_data_t* d) {
    DLG_cb_data_s* dialog = d->dialog;
    if (dialog == nullptr) return;
    const bool dynamic = d->output_type == DYNAMIC;
    mtChangeItemVisibility(dialog, STEPS, !dynamic);
    mtChangeItemVisibility(dialog, VALUE_GROUP, dynamic);
    const bool face_block = d->display_kind == SHOW_FACE || d->display_kind == SHOW_POLYGON_FACE;
    for (int item = FACE_BLOCK; item <= FACE_BLOCK_END; ++item) mtChangeItemVisibility(dialog, item, dynamic && face_block);
    for (int item = CURVE_BLOCK; item <= CURVE_BLOCK_END; ++item)
        mtChangeItemVisibility(dialog, item, dynamic && !face_block);
    mtChangeItemVisibility(dialog, VALUE_GROUP_END, dynamic);
}

// ------------------------------------------------------------ reports

void show_point(const double point[3], std::initializer_list<const double*> vectors, bool marker) {
    if (marker) DSS_TEMP_display_markers(-1, 3, 0, 3, 1, point);
    for (const double* v : vectors) b611(point, v, 3, 0);
}

void object_name(tag_t object, char name[ES_NAME_SIZE + 1]) {
    int length = 0;
    name[0] = '\0';
    // A failed read counts as an empty name, whatever was left in the buffer. The length is then
    // held between 0 and ES_NAME_SIZE, the last index of the buffer, before the end mark is
    // written.
    if (ES_read_entity_name(object, name, &length) != 0) length = 0;
    name[length < 0 ? 0 : (length > ES_NAME_SIZE ? ES_NAME_SIZE : length)] = '\0';
}

// Opens the listing window (with its header for the run's first report)
// and closes it when the report is written.
class ReportDevice {
public:
    explicit ReportDevice(MODL_UI_geo_props_data_t* d) {
        // The header is wanted once per run, not once per report. The flag is cleared only after
        // the window opened, so a failure to open leaves the header still due.
        if (d->header_pending) BASE_LISTWIN_open_device();
        else BASE_LISTWIN_open_device_no_header();
        d->header_pending = false;
    }
    ReportDevice(const ReportDevice&) = delete;
    ReportDevice& operator=(const ReportDevice&) = delete;
    // Allowed to throw, so that an error on closing the window can reach the caller.
    ~ReportDevice() noexcept(false) { end_.run([] { BASE_LISTWIN_close_device(); }); }

private:
    brevel::GuardEnd end_;
};

// Writes to the listing window, so a ReportDevice must already be open.
void heading(const char* title, tag_t object) {
    char name[ES_NAME_SIZE + 1];
    object_name(object, name);
    base_ListWin_OutputString(title, name);
    base_ListWin_OutputLine(MODL_ui_make_units_label(1));
    base_ListWin_OutputSep(0);
}

// Percentages and unit directions are no lengths: they are listed with a
// factor of 1, points, derivatives and radii with the part's length factor.
void report_face(MODL_UI_geo_props_data_t* d, tag_t object, const Face& f) {
    const double units = MODL_ui_get_units_convert(1);
    ReportDevice device(d);
    heading("Geometric properties for face", object);
    base_ListWin_RealUnits("U Percentage", f.u_percentage, 1.0);
    base_ListWin_RealUnits("V Percentage", f.v_percentage, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Point on Face", f.point_work, f.point, units);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("U First Derivative", f.u_derivative_work, f.u_derivative, units);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("V First Derivative", f.v_derivative_work, f.v_derivative, units);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Unit Face Normal", f.normal_work, f.normal, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_OutputLine("Principal Radii of Curvature");
    char text[kLabelSize];
    geo_props::radius_text(f.larger_curvature, text);
    // The text decides whether the radius is infinite, so the report agrees with the dialog's
    // labels and the division is skipped for such a curvature. A curvature of 0.25 gives a radius
    // of 4, listed with the length factor.
    if (std::strcmp(text, "infinite") == 0) base_ListWin_OutputString("Minimum", "= Infinite");
    else base_ListWin_RealUnits("Minimum", 1.0 / f.larger_curvature, units);
    geo_props::radius_text(f.smaller_curvature, text);
    if (std::strcmp(text, "infinite") == 0) base_ListWin_OutputString("Maximum", "= Infinite");
    else base_ListWin_RealUnits("Maximum", 1.0 / f.smaller_curvature, units);
    base_ListWin_OutputSep(1);
}

// Serves curves and edges alike, since both evaluations fill a Curve.
void report_curve(MODL_UI_geo_props_data_t* d, tag_t object, const Curve& c) {
    const double units = MODL_ui_get_units_convert(1);
    ReportDevice device(d);
    heading("Geometric properties for curve", object);
    base_ListWin_RealUnits("Parameter Percentage", c.parameter_percentage, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_RealUnits("Arclength Percentage", c.arclength_percentage, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Point on Curve", c.point_work, c.point, units);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Tangent", c.tangent_work, c.tangent, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Principal Normal", c.normal_work, c.normal, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Binormal", c.binormal_work, c.binormal, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_RealUnits("Torsion", c.torsion, 1.0);
    base_ListWin_OutputSep(0);
    char text[kLabelSize];
    geo_props::radius_text(c.curvature, text);
    // The same test as for faces: the text is asked first, and only a finite radius is worked out
    // by division.
    if (std::strcmp(text, "infinite") == 0) base_ListWin_OutputLine("Radius of Curvature  =      Infinite");
    else base_ListWin_RealUnits("Radius of Curvature", 1.0 / c.curvature, units);
    base_ListWin_OutputSep(1);
}

// Lists no radii of curvature, unlike report_face; the dialog's labels give them as infinite for
// polygon faces.
void report_polygon_face(MODL_UI_geo_props_data_t* d, tag_t object, const PolygonFace& f) {
    const double units = MODL_ui_get_units_convert(1);
    ReportDevice device(d);
    heading("Geometric properties for Polygon Face", object);
    base_ListWin_RealUnits("U of Closest Point", f.u, 1.0);
    base_ListWin_RealUnits("V of Closest Point", f.v, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Closest Point on Face", f.closest_work, f.closest, units);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("U First Derivative", f.u_derivative_work, f.u_derivative, units);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("V First Derivative", f.v_derivative_work, f.v_derivative, units);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Unit Face Normal", f.normal_work, f.normal, 1.0);
    base_ListWin_OutputSep(0);
}

void report_polygon_edge(MODL_UI_geo_props_data_t* d, tag_t object, const PolygonEdge& e) {
    const double units = MODL_ui_get_units_convert(1);
    ReportDevice device(d);
    heading("Geometric properties for Polygon Edge", object);
    base_ListWin_RealUnits("Parameter Percentage", e.parameter, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_RealUnits("Arclength Percentage", e.converted, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Closest Point on Curve", e.closest_work, e.closest, units);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Tangent", e.tangent_work, e.tangent, 1.0);
    base_ListWin_OutputSep(0);
    base_ListWin_PointUnits("Principal Normal", e.normal_work, e.normal, 1.0);
    base_ListWin_OutputSep(0);
}

void note_invalid() { ERROR_note(kSource, __LINE__, "Geometric Properties, invalid object input"); }

// The full report of one object at a point, with the point shown.
void report_object(MODL_UI_geo_props_data_t* d, tag_t object, const double point[3]) {
    // Each case evaluates first and returns without drawing or listing when that fails, then shows
    // the point, then writes the report. The evaluated point is the one shown and listed, not the
    // point passed in.
    switch (es0017(object)) {
    case KIND_FACE: {
        Face f;
        if (!geo_props::evaluate_face(object, point, &f)) return;
        show_point(f.point, {f.u_derivative, f.v_derivative, f.normal}, true);
        report_face(d, object, f);
        return;
    }
    case KIND_CURVE: {
        Curve c;
        if (!geo_props::evaluate_curve(object, point, &c)) return;
        show_point(c.point, {c.tangent, c.binormal, c.normal}, true);
        report_curve(d, object, c);
        return;
    }
    case KIND_EDGE: {
        Curve c;
        if (!geo_props::evaluate_edge(object, point, &c)) return;
        show_point(c.point, {c.tangent, c.binormal, c.normal}, true);
        report_curve(d, object, c);
        return;
    }
    case KIND_POLYGON_FACE: {
        PolygonFace f;
        if (!geo_props::evaluate_polygon_face(object, point, &f)) return;
        // The only kind shown without a marker; its three vectors are still drawn at the closest
        // point.
        show_point(f.closest, {f.u_derivative, f.v_derivative, f.normal}, false);
        report_polygon_face(d, object, f);
        return;
    }
    case KIND_POLYGON_EDGE: {
        PolygonEdge e;
        if (!geo_props::evaluate_polygon_edge(object, point, &e)) return;
        double side[3];
        // The cross product of normal and tangent gives the third direction, which takes the place
        // the binormal has for curves. With normal (0,0,1) and tangent (1,0,0) it is (0,1,0).
        side[0] = e.normal[1] * e.tangent[2] - e.normal[2] * e.tangent[1];
        side[1] = e.normal[2] * e.tangent[0] - e.normal[0] * e.tangent[2];
        side[2] = e.normal[0] * e.tangent[1] - e.normal[1] * e.tangent[0];
        show_point(e.closest, {e.tangent, side, e.normal}, true);
        report_polygon_edge(d, object, e);
        return;
    }
    default: note_invalid(); return;
    }
}

// Reports in list order at the current reference_point, which the caller must set first. With
// nothing collected, no report is written.
void report_collected(MODL_UI_geo_props_data_t* d) {
    if (d->objects == nullptr) return;
    for (int i = 0; i < d->objects->count; ++i) report_object(d, d->objects->objects[i].object, d->reference_point);
}

// The labels follow the object under the cursor; nothing is drawn.
void dynamic_update(MODL_UI_geo_props_data_t* d, tag_t object, const double point[3]) {
    // The face block is the default, also for an object of a kind the switch does not know.
    d->display_kind = SHOW_FACE;
    switch (es0017(object)) {
    case KIND_CURVE: {
        Curve c;
        d->display_kind = SHOW_CURVE;
        // If the evaluation fails the labels keep their last values, though the block for this
        // kind is still brought up by set_visibility below.
        if (geo_props::evaluate_curve(object, point, &c)) show_curve_block(d, c);
        break;
    }
    case KIND_FACE: {
        Face f;
        if (geo_props::evaluate_face(object, point, &f)) show_face_block(d, f);
        break;
    }
    case KIND_EDGE: {
        Curve c;
        d->display_kind = SHOW_CURVE;
        if (geo_props::evaluate_edge(object, point, &c)) show_curve_block(d, c);
        break;
    }
    case KIND_POLYGON_FACE: {
        PolygonFace f;
        d->display_kind = SHOW_POLYGON_FACE;
        if (geo_props::evaluate_polygon_face(object, point, &f)) show_polygon_face_block(d, f);
        break;
    }
    case KIND_POLYGON_EDGE: {
        PolygonEdge e;
        d->display_kind = SHOW_POLYGON_EDGE;
        if (geo_props::evaluate_polygon_edge(object, point, &e)) show_polygon_edge_block(d, e);
        break;
    }
    default: note_invalid(); break;
    }
    set_visibility(d);
}

// ------------------------------------------------------------ gestures

void free_objects(MODL_UI_geo_props_data_t* d) {
    if (d->objects != nullptr) SEL_free_list(d->objects);
    // Cleared between freeing and making the new list, so the pointer does not name freed memory
    // if making it fails. The fresh list matters: collect_cb ignores gestures while objects is
    // null.
    d->objects = nullptr;
    SEL_initialize_selection_list(&d->objects);
}

int collect_cb(void* client, QJUI_selection_s* selection) {
    MODL_UI_geo_props_data_t* d = data_of(client);
    const int gesture = SEL_ask_gesture(selection);
    const bool adding = gesture == GIT_GESTURE_SELECT || gesture == GIT_GESTURE_RECT_SELECT;
    const bool removing = gesture == GIT_GESTURE_DESELECT || gesture == GIT_GESTURE_RECT_DESELECT;
    // Other gestures are ignored, as is everything while there is no list to collect into.
    if ((!adding && !removing) || d->objects == nullptr) return 0;
    SEL_list_p picked = nullptr;
    if ((adding ? SEL_ask_selected_objects(selection, &picked) : SEL_ask_deselected_objects(selection, &picked)) != 0 ||
        picked == nullptr)
        return 0;
    // The list the selection handed out is freed on every way out of the loop. Only the tags in it
    // are carried over to the run's own list.
    const brevel::ScopeExit free_picked([picked] { SEL_free_list(picked); });
    for (int i = 0; i < picked->count; ++i) {
        const tag_t object = picked->objects[i].object;
        // An object picked twice, say first alone and then by a rectangle, is kept once; otherwise
        // it would be reported twice at each point.
        if (adding && SEL_find_in_list(d->objects, object) < 0) SEL_add_tag_to_list(d->objects, object);
        if (removing) SEL_remove_object_from_list(d->objects, object);
    }
    return 0;
}

int point_gestures_cb(void* client, QJUI_selection_s* selection) {
    MODL_UI_geo_props_data_t* d = data_of(client);
    const int gesture = SEL_ask_gesture(selection);
    if (gesture != GIT_GESTURE_CURSOR_MOTION && gesture != GIT_GESTURE_SNAP_POSITION) return 0;
    GIT_snap_data_s snap{};
    tag_t object = NULL_TAG, second = NULL_TAG;
    double position[3] = {0, 0, 0};
    // When no snap data is available, object stays null, and the Dynamic branches below then leave
    // the labels and the listing alone.
    if (GIT_ask_snap_data(selection, &snap) == 0) {
        INFER_PT_ask_snap_objects(&snap, &object, &second);
        INFER_PT_ask_rectified_pos(&snap, position);
    }
    if (gesture == GIT_GESTURE_CURSOR_MOTION) {
        // Cursor motion only refreshes the labels. In the Reference Point step it does nothing,
        // because this callback is registered there as well.
        if (d->output_type == DYNAMIC && object != NULL_TAG) dynamic_update(d, object, position);
        return 0;
    }
    if (d->output_type == STATIC) {
        // Stored before the report, since report_collected takes the point from the data and not
        // as an argument.
        for (int k = 0; k < 3; ++k) d->reference_point[k] = position[k];
        report_collected(d);
    } else if (object != NULL_TAG) {
        // In Dynamic mode the selected point concerns the object it was snapped to, and the
        // collected list plays no part.
        report_object(d, object, position);
    }
    return 0;
}

// The sixteenth 32-bit field of the point constructor's options, cleared
// before it runs: the dialog's mode.
static_assert(offsetof(UI_POINT_options_s, mode) == 15 * 4);

// The snap toolbar's point dialog (Static mode): every point the user
// constructs becomes the reference point, and the collected objects are
// reported at it, as long as the constructor goes on.
void point_constructor_cb(QJUI_selection_s*, void* client, void* dialog_data) {
    MODL_UI_geo_props_data_t* d = data_of(client != nullptr ? client : dialog_data);
    // In Dynamic mode there is no reference point to set, so the constructor is not opened.
    if (d == nullptr || d->output_type != STATIC) return;
    brevel::SpecialUiMode special;
    UI_POINT_options_s options{};
    UI_POINT_init_options(&options);
    // Set after UI_POINT_init_options, which fills the structure and could overwrite an earlier
    // value.
    options.mode = 0;
    int status = UI_POINT_MORE;
    while (status == UI_POINT_MORE) {
        tag_t point = NULL_TAG;
        status = UI_POINT_construct("Point Constructor", &options, &point);
        // Without a point, or with one whose coordinates can't be read, nothing is reported. The
        // jump goes to the loop's test, so a status other than UI_POINT_MORE still ends it. A
        // point that comes with the final status is reported before the loop ends.
        if (point == NULL_TAG || ES_ask_coordinates_of_point(point, d->reference_point) != 0) continue;
        report_collected(d);
    }
}

// Sets the selection up for one of three states: Dynamic, Static picking objects, Static picking
// the reference point. It has to be called again after each change of output_type or step, because
// the callback and the gesture mask stay as last set. It works without a dialog, leaving out the
// default action.
void set_up_selection(MODL_UI_geo_props_data_t* d) {
    QJUI_selection_s* s = &d->selection;
    if (d->output_type == DYNAMIC) {
        // Dynamic mode and the Reference Point step share this callback, which tells them apart by
        // output_type.
        GIT_register_gesture_cb(s, point_gestures_cb);
        GIT_set_gesture_mask(s, kPointGestures);
        GIT_set_snap_toolbar(s, 1);
        GIT_hide_snap_tb_methods(s, kSnapMethods, 1);
        if (d->dialog != nullptr) MT_set_default_action(d->dialog, -3, -3);
        return;
    }
    if (d->step == OBJECTS_STEP) {
        GIT_register_gesture_cb(s, collect_cb);
        GIT_set_gesture_mask(s, kCollectGestures);
        // Cleared before the types are enabled, so that nothing from an earlier setting remains
        // pickable.
        SEL_clear_filter(s);
        const int types[] = {3, 5, 6, 9};
        // The second argument is the length of types and has to follow it when a type is added.
        SEL_enable_rm_types(s, 4, types);
        SEL_enable_all_edges(s, false);
        SEL_enable_all_faces(s, false);
        GIT_set_snap_toolbar(s, 0);
        if (d->dialog != nullptr) MT_set_default_action(d->dialog, 3, 1);
        return;
    }
    GIT_register_gesture_cb(s, point_gestures_cb);
    GIT_set_gesture_mask(s, kPointGestures);
    // Lifts the restriction to the collectable types, which the object step may have left behind.
    SEL_clear_filter(s);
    GIT_set_snap_toolbar(s, 1);
    GIT_add_snap_tb_methods(s, kSnapMethods, 1);
    if (d->dialog != nullptr) MT_set_default_action(d->dialog, 3, 0);
}

// ------------------------------------------------------------ callbacks

int post_constructor_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    MODL_UI_geo_props_data_t* d = data_of(client);
    // From here on the label and visibility functions take effect; the calls below rely on it.
    d->dialog = dialog;
    GIT_init_context(&d->selection, d);
    if (d->objects == nullptr) SEL_initialize_selection_list(&d->objects);
    set_up_selection(d);
    GIT_set_snap_dialog_data(&d->selection, d, point_constructor_cb);
    // run_dialog can open the dialog several times in a run. Saving again would record the toggles
    // set just below in place of the user's own.
    if (!d->toggles_saved) {
        d->saved_toggles = INFER_PT_ask_tb_toggles();
        d->toggles_saved = true;
    }
    INFER_PT_set_tb_toggles(kPointToolbarToggles);
    // The output type may come from the last run, so the items are matched to it before the user
    // sees the dialog.
    set_visibility(d);
    return 1;
}

int output_type_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MODL_UI_geo_props_data_t* d = data_of(client);
    // Compared with output_type, because chosen_output_type is the radio box's own variable and
    // may already hold the new value. Activating the current type again must not get through: it
    // would throw the collected objects away.
    if (value == nullptr || value->integer == d->output_type) return 0;
    d->output_type = value->integer;
    d->display_kind = SHOW_FACE;
    set_visibility(d);
    set_up_selection(d);
    // Objects collected in Static do not survive a change of output type, so returning to Static
    // starts with an empty list.
    free_objects(d);
    return 0;
}

int step_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MODL_UI_geo_props_data_t* d = data_of(client);
    if (value == nullptr) return 0;
    // The collected objects are kept when the step changes; the Reference Point step needs them
    // for its reports.
    d->step = value->integer;
    set_up_selection(d);
    return 0;
}

int ok_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 0; }

int run_dialog(MODL_UI_geo_props_data_t* d) {
    MT_item_s items[ITEM_COUNT];
    // The items are tied to fields of the data: the radio box writes chosen_output_type and the
    // option menu writes step.
    mtVaAddItems(MT_CONTAINER_BEGIN_ITEM, &items[OUTPUT_GROUP], "Output Type",
                 MT_RADIO_BOX_ITEM, &items[OUTPUT_TYPE], &d->chosen_output_type, "", 2, kOutputTypes,
                 MT_CONTAINER_END_ITEM, &items[OUTPUT_GROUP_END],
                 MT_OPTION_MENU_ITEM, &items[STEPS], &d->step, "Selection Steps", 2, kSteps,
                 MT_CONTAINER_BEGIN_ITEM, &items[VALUE_GROUP], "", 0);
    items[STEPS].choice_bitmaps = kStepBitmaps;
    // Fills pairs 0 to 6, captions at 5, 7 up to 17 and values at 6, 8 up to 18. The values read
    // "undefined" until the first object is evaluated.
    for (int n = 0; n < 7; ++n)
        mtVaAddItems(MT_LABEL_ITEM, &items[FACE_BLOCK + 2 * n], kFaceLabels[n],
                     MT_LABEL_ITEM, &items[FACE_BLOCK + 2 * n + 1], "undefined", 0);
    for (int n = 0; n < 5; ++n)
        mtVaAddItems(MT_LABEL_ITEM, &items[CURVE_BLOCK + 2 * n], kCurveLabels[n],
                     MT_LABEL_ITEM, &items[CURVE_BLOCK + 2 * n + 1], "undefined", 0);
    mtVaAddItems(MT_CONTAINER_END_ITEM, &items[VALUE_GROUP_END],
                 MT_SELECTION_ITEM, &items[SELECTION], &d->selection, "", 0);
    MT_add_ok_proc(&items[OK_CB], ok_cb, d);
    // Runs post_constructor_cb with the run's data once the dialog is up, which is where the
    // selection gets its callbacks.
    mtVaAddItems(MT_OPEN_CB_ITEM, &items[POSTCONSTRUCTOR], post_constructor_cb, d, 0);
    mtVaAddExtendedAttributes(-2,
        1, &items[OUTPUT_TYPE], 5, MT_REASON_ACTIVATE, output_type_cb, d, 0, 0,
        1, &items[STEPS], 5, MT_REASON_VALUE_CHANGED, step_cb, d, 0, 0, 0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    int response = 0;
    // Only Cancel and Back leave the loop. After OK the dialog is shown again with the same data,
    // and the cue is chosen anew from the current output type.
    while (response != MT_CANCEL_RESPONSE && response != MT_BACK_RESPONSE) {
        response = mtDialogExtended(d->output_type == DYNAMIC ? kDynamicCue : kStaticCue, "Geometric Properties ",
                                    ITEM_COUNT, items, &attributes);
        // The dialog has closed, so its pointer must not be used any more; post_constructor_cb
        // stores the new one if it opens again.
        d->dialog = nullptr;
    }
    return response;
}

}  // namespace

void MODL_ui_info_geo_props() {
    // The former state is kept, so that the undo button is unlocked at the end only if this run
    // was the one that locked it.
    const bool was_locked = lock_undo_button();
    MODL_UI_geo_props_data_t d;
    // Both fields start equal, so the radio box shows the type that the run really uses.
    d.output_type = d.chosen_output_type = saved_output_type();
    brevel::SelectionScope scope(3);
    brevel::HelpContext help("gwy_geom_prop");
    // Declared after the selection scope and the help context, so it is destroyed first and its
    // steps run while both are still in place. It covers the return and an exception alike.
    const brevel::ScopeExit end_run([&d, was_locked] {
        brevel::end_all(
            [&d] {
                if (d.objects != nullptr) SEL_free_list(d.objects);
                d.objects = nullptr;
            },
            [&d] {
                if (d.toggles_saved) INFER_PT_set_tb_toggles(d.saved_toggles);
            },
            [&d] { saved_output_type() = d.output_type; },
            [was_locked] {
                if (!was_locked) unlock_undo_button();
            });
    });
    // Made only once end_run stands ready to free it.
    SEL_initialize_selection_list(&d.objects);
    run_dialog(&d);
}
