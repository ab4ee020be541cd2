// The Geometric Expression dialog: the designer picks the type (Distance,
// Length, Angle), then one or two objects in the steps "First Object" and
// "Second Object", narrowed by a filter and, for a distance to a point, a
// point method. In create mode Apply makes a feature and keeps the dialog
// open for the next; in edit mode OK edits the feature with the objects
// reselected. Type, filter, point method and Confirm Upon Apply are kept
// from one use to the next for as long as the library is loaded.
#include "analysis/ui_gexp.h"

#include <array>
#include <span>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdefaults/cd.h"
#include "hxdialog/gt.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_space.h"
#include "hxentity/curve_centre.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxgeom/smart_object.h"
#include "hxmessages/messages.h"
#include "hxmodel/gexp.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kSource = "ui_gexp";

// The values index GexpItems::items and also name the item in the mt calls, so the order here is
// the order of the dialog. Entries before APPLY_CB_ITEM exist in both modes; an entry added after
// it is left out of the edit dialog, whose item count stops there (10 of 13).
enum Item {
    TYPE_ITEM,
    TYPE_SEPARATOR,
    STEPS_ITEM,
    FILTER_ITEM,
    FILTER_SEPARATOR,
    POINT_METHOD_ITEM,
    SELECTION_ITEM,
    NAV_ITEM,
    OPEN_CB_ITEM,
    OK_CB_ITEM,
    APPLY_CB_ITEM,
    CONFIRM_SEPARATOR,
    CONFIRM_ITEM,
    CREATE_ITEM_COUNT,
};
constexpr int EDIT_ITEM_COUNT = APPLY_CB_ITEM;  // the Apply entry and the toggle are create mode only

// Each value is at once the radio button's position in filter_labels, the row of filter_table and
// the entry number update_sensitivity enables or greys. Adding a filter means extending all three
// in the same order.
enum Filter { ALL, CURVE, EDGE, FACE, DATUM_PLANE, DATUM_AXIS, BODY, POINT, FILTER_COUNT };

constexpr int kSelectionType = 132;
constexpr int kSelectionFlags = 256;
constexpr int kApplyResponse = 10;
constexpr int kPreselectReason = 13;
constexpr int kMethodAll = POINT_SEL_all;  // the method while the filter is All

// The point-method option: its label and the host's method code.
struct PointMethod {
    const char* label;
    int method;
};
// The option shown in the dialog is the position in this table, not the method code: position 4 is
// the centre option with code 6. Settings keep the position, the point selection is given the
// code.
constexpr PointMethod point_methods[] = {
    {"Inferred", 0},
    {"Existing Point", 2},
    {"##01End Point", 3},
    {"Control Point", 4},
    {"Arc/Ellipse/Sphere Center", 6},
    {"Quadrant Point", 7},
};
constexpr int kPointMethodCount = static_cast<int>(std::size(point_methods));

const char* const type_labels[] = {"Distance", "Length", "Angle"};
const char* const type_bitmaps[] = {"ui_gexp_types.zbm", "ui_gexp_types.zbm", "ui_gexp_types.zbm"};
const char* const step_labels[] = {"First Object", "Second Object"};
const char* const step_bitmaps[] = {"ui_gexp_steps.zbm", "ui_gexp_steps.zbm"};
const char* const filter_labels[] = {"All",         "Curve",      "Edge", "Face",
                                     "Datum Plane", "Datum Axis", "Body", "Point"};
// These labels and the bitmaps below are spelled out entry by entry, while the item is built with
// kPointMethodCount taken from point_methods. A new method needs an entry in both arrays too, or
// the dialog would read past their ends.
const char* const point_method_labels[] = {point_methods[0].label, point_methods[1].label, point_methods[2].label,
                                           point_methods[3].label, point_methods[4].label, point_methods[5].label};
const char* const point_method_bitmaps[] = {"ui_gexp_point_method.zbm", "ui_gexp_point_method.zbm",
                                            "ui_gexp_point_method.zbm", "ui_gexp_point_method.zbm",
                                            "ui_gexp_point_method.zbm", "ui_gexp_point_method.zbm"};

// What the dialog keeps from one use to the next, until the host exits.
struct GexpSettings {
    // UI_GEXP_dialog overwrites this with the type it is opened for, so editing an angle feature
    // also makes Angle the type the next create dialog opens with.
    int type = UI_GEXP_DISTANCE;
    // Goes back to ALL whenever type_cb accepts a type, since the new type may not offer the old
    // filter.
    int filter = ALL;
    // A position in point_methods, not a method code. The point_all step sets it back to 0.
    int point_method_option = 0;
    int confirm_upon_apply = 0;   // the toggle's value
    bool confirm_read = false;    // read from the customer default on the first use
};

GexpSettings& settings() {
    static GexpSettings s;
    return s;
}

// One step of setting a filter: what is enabled, in the order the host
// hears it.
enum class FilterOp { types, subtypes, classes, all_faces, all_edges, point_all, point_option };
struct FilterStep {
    FilterOp op;
    // How many of the values are handed to the host. The on/off operations look at values[0]
    // alone, and the two point operations use none.
    int count;
    // Four places are enough for the longest step, curve_types; a longer step needs a larger
    // array.
    std::array<int, 4> values;
};
using Steps = std::span<const FilterStep>;

constexpr FilterStep curve_types{FilterOp::types, 4, {5, 6, 7, 9}};
constexpr FilterStep line_type{FilterOp::types, 1, {3}};
constexpr FilterStep face_subtype{FilterOp::subtypes, 1, {72}};
constexpr FilterStep face_class{FilterOp::classes, 1, {21}};
constexpr FilterStep plane_type{FilterOp::types, 1, {197}};
constexpr FilterStep axis_type{FilterOp::types, 1, {196}};
constexpr FilterStep body_subtype{FilterOp::subtypes, 1, {71}};
constexpr FilterStep faces_off{FilterOp::all_faces, 1, {0}};
constexpr FilterStep faces_on{FilterOp::all_faces, 1, {1}};
constexpr FilterStep edges_off{FilterOp::all_edges, 1, {0}};
constexpr FilterStep edges_on{FilterOp::all_edges, 1, {1}};
constexpr FilterStep point_all{FilterOp::point_all, 0, {}};
constexpr FilterStep point_option{FilterOp::point_option, 0, {}};

// Point, curve, line, face and plane picks are all open for a distance with filter All. The
// point_all step stands first, so the point method is set before the types are enabled.
constexpr FilterStep all_distance[] = {point_all, curve_types, faces_off,  edges_off,
                                       line_type, face_subtype, face_class, plane_type};
constexpr FilterStep all_length[] = {edges_off, curve_types, line_type};
constexpr FilterStep all_angle[] = {edges_off, line_type, face_subtype, face_class, plane_type, axis_type};
constexpr FilterStep curves[] = {curve_types, line_type};
constexpr FilterStep lines[] = {line_type};
constexpr FilterStep edges[] = {edges_on};
constexpr FilterStep faces[] = {faces_on};
// For an angle the Face filter enables one face subtype and class instead of turning on all faces
// as it does for the other types.
constexpr FilterStep angle_faces[] = {face_subtype, face_class};
constexpr FilterStep planes[] = {plane_type};
constexpr FilterStep axes[] = {axis_type};
constexpr FilterStep bodies[] = {body_subtype};
constexpr FilterStep points[] = {point_option};

// By filter option, then Distance, Length, Angle.
const Steps filter_table[FILTER_COUNT][3] = {
    {all_distance, all_length, all_angle},
    {curves, curves, lines},
    {edges, edges, edges},
    {faces, faces, angle_faces},
    {planes, planes, planes},
    {axes, axes, axes},
    {bodies, bodies, bodies},
    {points, points, points},
};

// By type: which entries the dialog offers.
struct TypeOffer {
    bool faces_and_planes;  // filter entries Face and Datum Plane
    bool datum_axis;
    bool bodies_and_points;  // filter entries Body and Point
    // False for Length alone, which needs one object: the second step is greyed and next_step
    // stays where it is.
    bool second_step;
};
// Indexed directly by the type, so the rows must stay in the order of the type constants. Callers
// check valid_type first.
constexpr TypeOffer type_offers[] = {
    {true, false, true, true},    // Distance
    {false, false, false, false},  // Length
    {true, true, false, true},     // Angle
};

// The cue by create or edit mode.
struct Cues {
    const char* complete;
    const char* first;
    const char* second;
};
constexpr Cues create_cues{"Select OK or Apply to create expression feature", "Select first object",
                           "Select second object"};
constexpr Cues edit_cues{"Select OK to edit expression feature; reselect referenced object(s)",
                         "Reselect first object", "Reselect second object"};

// Status texts of the selected object's kind, by host entity type.
struct KindName {
    int type;
    const char* name;
};
// Type 70 is absent because its name depends on the subtype; report_selection handles it before
// looking here.
constexpr KindName kind_names[] = {
    {2, "Point"}, {3, "Line"}, {5, "Arc"}, {6, "Conic"}, {9, "Spline"}, {196, "Datum Axis"}, {197, "Datum Plane"},
};

// The answer is asked from the host at each use and not kept, and stays 0 if the call leaves the
// variable untouched. It decides the scope passed to the point selection and the default selection
// scope.
int interpart_allowed() {
    int allowed = 0;
    cdUIaskInterpart(&allowed);
    return allowed;
}

void set_item_integer(DLG_cb_data_s* dialog, int item, int integer) {
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.integer = integer;
    mtSetItemValue(dialog, item, &value);
}

int other_step(int step) { return step == 0 ? 1 : 0; }

// Treats the type constants as one unbroken range from Distance to Angle. It guards the type
// before it is used as an index into filter_table and type_offers.
bool valid_type(int type) { return type >= UI_GEXP_DISTANCE && type <= UI_GEXP_ANGLE; }

// The point selection's method: the mask and scope go with it.
void set_point_method(UI_GEXP_data_t* data, int method) {
    // The condition covers both comparisons: method 0 (Inferred) and kMethodAll get mask 1156,
    // while a specific method such as 4 (Control Point) gets 132.
    const int mask = method == 0 || method == kMethodAll ? 1156 : 132;
    POINT_SEL_set_point_method(method, mask, interpart_allowed() ? 3 : 4, data->point_selection, data->dialog,
                               data->selection);
}

// Carries out one table step on the selection. The two point operations also touch the dialog, so
// data->dialog must be set before the first call; open_cb does this.
void apply_filter_step(UI_GEXP_data_t* data, const FilterStep& step) {
    QJUI_selection_s* selection = data->selection;
    switch (step.op) {
    case FilterOp::types: SEL_enable_rm_types(selection, step.count, step.values.data()); break;
    case FilterOp::subtypes: SEL_enable_rm_subtypes(selection, step.count, step.values.data()); break;
    case FilterOp::classes: SEL_enable_om_classes(selection, step.count, step.values.data()); break;
    case FilterOp::all_faces: SEL_enable_all_faces(selection, step.values[0] != 0); break;
    case FilterOp::all_edges: SEL_enable_all_edges(selection, step.values[0] != 0); break;
    case FilterOp::point_all:
        // The radio box shows the first option while the host works with kMethodAll, so the stored
        // option and the method in force differ on purpose here.
        settings().point_method_option = 0;
        set_item_integer(data->dialog, POINT_METHOD_ITEM, 0);
        set_point_method(data, kMethodAll);
        break;
    case FilterOp::point_option:
        // The option the designer chose last is put back in force, so leaving the Point filter for
        // Edge and returning keeps it. Passing through filter All for a distance resets it to 0.
        set_point_method(data, point_methods[settings().point_method_option].method);
        set_item_integer(data->dialog, POINT_METHOD_ITEM, settings().point_method_option);
        mtChangeItemSensitivity(data->dialog, POINT_METHOD_ITEM, true);
        break;
    }
}

// Rebuilds the selection filter from the stored filter and type, so a caller must store new values
// in the settings before calling.
void set_filter(UI_GEXP_data_t* data) {
    // The table steps mostly enable things. Without clearing first, the types of the previous
    // filter would stay selectable beside the new ones.
    SEL_disable_all_types(&data->selection->type_filter);
    SEL_set_type(data->selection, kSelectionType);
    const int filter = settings().filter;
    const int type = settings().type;
    // Both values index filter_table. With either out of range the error is reported and the
    // selection is left with its types disabled.
    if (filter < 0 || filter >= FILTER_COUNT || !valid_type(type)) {
        ERROR_internal(kSource, __LINE__, "Invalid ref type in gexp! %d\n", filter);
        return;
    }
    for (const FilterStep& step : filter_table[filter][type]) apply_filter_step(data, step);
}

// Judges by the count of objects held, not by the step: one is enough for Length, Distance and
// Angle need two. The count must therefore be kept exact by handle_select and handle_deselect.
bool is_complete(const UI_GEXP_data_t* data) {
    if (data->selected_count <= 0) return false;
    if (settings().type == UI_GEXP_LENGTH) return true;
    return data->selected_count > 1;
}

// Brings the dialog in line with the settings and the record, and recomputes data->complete. Call
// it after type, filter, step or count have changed, since it reads all four.
void update_sensitivity(UI_GEXP_data_t* data) {
    DLG_cb_data_s* dialog = data->dialog;
    const int type = settings().type;
    // An invalid type falls back to the first row, so the lookup stays within the table.
    const TypeOffer offer = type_offers[valid_type(type) ? type : 0];
    // The point method counts only for a distance with the Point filter; filter All uses
    // kMethodAll and the other filters pick whole objects.
    mtChangeItemSensitivity(dialog, POINT_METHOD_ITEM, type == UI_GEXP_DISTANCE && settings().filter == POINT);
    mtChangeSensWithinItem(dialog, FILTER_ITEM, FACE, offer.faces_and_planes);
    mtChangeSensWithinItem(dialog, FILTER_ITEM, DATUM_PLANE, offer.faces_and_planes);
    mtChangeSensWithinItem(dialog, FILTER_ITEM, DATUM_AXIS, offer.datum_axis);
    mtChangeSensWithinItem(dialog, FILTER_ITEM, BODY, offer.bodies_and_points);
    mtChangeSensWithinItem(dialog, FILTER_ITEM, POINT, offer.bodies_and_points);
    mtChangeSensWithinItem(dialog, STEPS_ITEM, 1, offer.second_step);
    data->complete = is_complete(data);
    mtChangeNavButtonSensitivity(dialog, 1, data->complete);
    const Cues& cues = data->edit ? edit_cues : create_cues;
    if (data->complete)
        mtPromptArea(cues.complete);
    else
        mtPromptArea(data->current_step == 0 ? cues.first : cues.second);
}

// Distance and Angle alternate between the steps: after the first object comes step 1, and after
// the second the dialog returns to step 0, where another pick replaces the first object.
int next_step(const UI_GEXP_data_t* data) {
    if (settings().type == UI_GEXP_LENGTH) return data->current_step;
    return other_step(data->current_step);
}

// Copies the tags out, so the caller may free the list afterwards. A null list gives an empty
// vector.
std::vector<tag_t> tags_of_list(const SEL_list_s* list) {
    std::vector<tag_t> tags;
    for (int i = 0; list != nullptr && i < list->count; ++i) tags.push_back(list->objects[i].object);
    return tags;
}

// Exchanges the selection of the current step for that of another. What is shown is put away in
// saved_list, the tags saved for the new step are put into the selection item, and filter, step
// display and sensitivity follow.
void switch_step(UI_GEXP_data_t* data, int step) {
    // Length stays on its step after a pick and ends here, so its selection is left as it is.
    if (step == data->current_step) return;
    // Must come before current_step changes, because it finds the object to hide through
    // current_step.
    UI_GEXP_show_current_object(data, false);
    SEL_list_p shown = nullptr;
    mtAskSelectionData(data->dialog, SELECTION_ITEM, &shown);
    // The older list saved for this step is released before its pointer is replaced, otherwise it
    // would be lost. The list just read is then owned by the record until it is replaced,
    // forgotten or freed with the record.
    SEL_free_list(data->saved_list[data->current_step]);
    data->saved_list[data->current_step] = shown;
    data->current_step = step;
    // The tags are copied before the list holding them is freed on the next line.
    const std::vector<tag_t> restored = tags_of_list(data->saved_list[step]);
    SEL_free_list(data->saved_list[step]);
    data->saved_list[step] = nullptr;
    SEL_initialize_selection_list(&data->saved_list[step]);
    mtSetSelectionData(data->dialog, SELECTION_ITEM, static_cast<int>(restored.size()),
                       restored.empty() ? nullptr : restored.data());
    set_filter(data);
    // current_step now names the new step, so this shows that step's object, or nothing if the
    // step is still empty.
    UI_GEXP_show_current_object(data, true);
    set_item_integer(data->dialog, STEPS_ITEM, step);
    update_sensitivity(data);
}

// Clears the picks and returns to the first step, but leaves the saved lists and the selection's
// own list alone; forget_selection empties those. Hide the current object before calling, as its
// tag is lost here.
void reset_data(UI_GEXP_data_t* data) {
    data->selection->type_flags = kSelectionType;
    data->selection->options = kSelectionFlags;
    for (int i = 0; i < 2; ++i) {
        // No method code is negative, so -1 marks a step without a point method.
        data->point_method[i] = -1;
        data->stored_object[i] = NULL_TAG;
        data->selected_object[i] = NULL_TAG;
        data->transform[i] = NULL_TAG;
        data->qualifier[i] = UI_GEXP_QUAL_NONE;
    }
    data->selected_count = 0;
    data->complete = false;
    // The applied mark stays: Cancel after an Apply must still refresh the
    // display, also when the Apply's feature cleared the record.
    data->current_step = 0;
}

// Reads the object and qualifier of the current step. It must run after a pick is recorded but
// before a release clears the tag, and before the step changes.
void report_selection(const UI_GEXP_data_t* data, bool selected) {
    const int step = data->current_step;
    const char* kind = nullptr;
    // For a distance the qualifier comes first: a point picked on an edge is reported as "Point",
    // not as "Edge".
    if (settings().type == UI_GEXP_DISTANCE && data->qualifier[step] == UI_GEXP_QUAL_PICK_POINT)
        kind = "Point";
    else if (settings().type == UI_GEXP_DISTANCE && data->qualifier[step] == UI_GEXP_QUAL_CONTROL)
        kind = "Control point";
    else {
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(data->selected_object[step], &type, &subtype);
        // Within type 70 subtype 2 is a face and subtype 3 an edge; any other subtype is reported
        // as a body.
        if (type == 70)
            kind = subtype == 2 ? "Face" : subtype == 3 ? "Edge" : "Body";
        for (const KindName& k : kind_names)
            if (k.type == type) kind = k.name;
        if (kind == nullptr) {
            ERROR_internal(kSource, __LINE__, "unknown object type in status %d", type);
            // An empty text keeps the %s below from receiving a null pointer when the kind is
            // unknown.
            kind = "";
        }
    }
    char text[133];
    STR_snprintf(text, sizeof text, nat110(selected ? "%s selected for %s" : "%s deselected for %s"), kind,
                 step == 0 ? "first object" : "second object");
    mtStatusAreaImmediate(text);
}

// The record keeps both forms of a pick: stored_object gets the result of this function,
// selected_object the occurrence as it was picked.
tag_t prototype_if_occurrence(tag_t object) {
    return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
}

// The record of the picked object with its pick point, as the selection
// holds it.
SEL_selected_object_s picked_record(const UI_GEXP_data_t* data, tag_t object) {
    // If the selection does not hold the object, the result carries the tag alone, with a zero
    // pick point. If it holds the object more than once, the last entry wins.
    SEL_selected_object_s record{};
    record.object = object;
    SEL_list_p held = SEL_ask_list(data->selection);
    for (int i = 0; held != nullptr && i < held->count; ++i)
        if (held->objects[i].object == object) record = held->objects[i];
    // The matching entry has been copied by value, so the list can go before the record is
    // returned.
    SEL_free_list(held);
    return record;
}

bool is_line(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    // Type 3 is a line by itself. The subtype test also lets through type 70 with subtype 3, which
    // report_selection calls an edge, so picked edges get an end as well.
    return type == 3 || subtype == 3;
}

// Angle: which end of a picked line the designer meant.
void qualify_line_end(UI_GEXP_data_t* data, const SEL_selected_object_s& record) {
    const tag_t view = DISPLAY_ask_tag_of_active_vseq();
    double model[3] = {0, 0, 0};
    dssSpace_point_to_point(view, 5, record.pick_point, model);
    int end = 0;
    EM_find_closest_end_given_view(record.object, model, view, &end);
    data->qualifier[data->current_step] = end == 0 ? UI_GEXP_QUAL_CONTROL : UI_GEXP_QUAL_OBJECT;
}

// Distance with filter All or Point: the point the host's point selection
// finds on the pick. False when it finds none.
bool select_point(UI_GEXP_data_t* data, const SEL_selected_object_s& record, double point[3], int* kind) {
    const int method =
        settings().filter == ALL ? kMethodAll : point_methods[settings().point_method_option].method;
    if (POINT_SEL_select(data->dialog, &record, method, 1, point, data->point_selection) != 0) return false;
    double found[3] = {0, 0, 0};
    *kind = -1;
    POINT_SEL_ask_point_data(data->point_selection, found, kind);
    // The kind is checked only when the host's checking level is raised; handle_select stores a
    // kind it does not treat specially as the qualifier unchanged.
    if (MACH__checking_level > 0 && *kind != POINT_SEL_object && *kind != POINT_SEL_mid_point &&
        *kind != POINT_SEL_cntrl && *kind != POINT_SEL_point)
        ERROR_assertion_failed(kSource, __LINE__,
                               "selected_type == POINT_SEL_object || selected_type == POINT_SEL_mid_point || "
                               "selected_type == POINT_SEL_cntrl || selected_type == POINT_SEL_point");
    // For a control point the coordinates of the point itself replace those returned by the select
    // call.
    if (*kind == POINT_SEL_cntrl)
        for (int k = 0; k < 3; ++k) point[k] = found[k];
    return true;
}

// Records a pick for the current step and moves on. The point is sought first, while nothing in
// the record has changed, so a refused pick leaves the step intact. Then the old object is
// released, the new one and its qualifier are stored, and the status is reported before the step
// switches.
void handle_select(UI_GEXP_data_t* data, tag_t object) {
    const int step = data->current_step;
    const int type = settings().type;
    const SEL_selected_object_s record = picked_record(data, object);
    const bool point_pick = type == UI_GEXP_DISTANCE && (settings().filter == ALL || settings().filter == POINT);
    double point[3] = {0, 0, 0};
    int kind = -1;
    // Without a point the pick does not count: the step keeps what it held,
    // so no feature is made with a null reference.
    if (point_pick && !select_point(data, record, point, &kind)) {
        SEL_find_and_remove_from_list(data->selection, object);
        return;
    }
    if (data->selected_object[step] != NULL_TAG) {
        // Makes up for the increment at the end: replacing one of two objects takes the count from
        // 2 to 1 and back to 2, not to 3.
        --data->selected_count;
        // Runs while the old tag is still in the record, since that tag is what gets
        // unhighlighted.
        UI_GEXP_show_current_object(data, false);
        // The replaced object is no longer the step's: the selection lets it go.
        if (data->selected_object[step] != object)
            SEL_find_and_remove_from_list(data->selection, data->selected_object[step]);
    }
    // The qualifier when nothing more precise is found; the line end or the point kind below may
    // overwrite it.
    data->qualifier[step] = UI_GEXP_QUAL_OBJECT;
    if (type == UI_GEXP_ANGLE && is_line(object)) qualify_line_end(data, record);
    if (valid_type(type)) {
        data->stored_object[step] = prototype_if_occurrence(object);
        data->selected_object[step] = object;
    }
    if (point_pick) {
        if (kind == POINT_SEL_cntrl) {
            int entity = 0, subtype = 0;
            RM_ask_entity_type_and_subtype(object, &entity, &subtype);
            // A control point on a point entity (type 2) is the entity itself, so it is recorded
            // as the object. On a line or arc it is recorded as a control point.
            data->qualifier[step] = entity == 2 ? UI_GEXP_QUAL_OBJECT : UI_GEXP_QUAL_CONTROL;
        } else if (kind == POINT_SEL_object) {
            data->qualifier[step] = UI_GEXP_QUAL_PICK_POINT;
        } else {
            // Other kinds are stored under their own code, so qualifier may hold a POINT_SEL value
            // as well as a UI_GEXP_QUAL one.
            data->qualifier[step] = kind;
        }
        for (int k = 0; k < 3; ++k) data->pick_point[step][k] = point[k];
        // Under filter All the option has been reset to 0, so method 0 is recorded here and not
        // kMethodAll.
        data->point_method[step] = point_methods[settings().point_method_option].method;
    }
    if (!valid_type(type)) ERROR_internal(kSource, __LINE__, "Illegal type opt %d!", type);
    report_selection(data, true);
    ++data->selected_count;
    // The last action, because it changes current_step and the display; for Length it does
    // nothing.
    switch_step(data, next_step(data));
}

// Undoes the record of a pick for the current step only and stays on that step. pick_cb then calls
// update_sensitivity, which finds the lower count and brings back the prompt for this step.
void handle_deselect(UI_GEXP_data_t* data, tag_t object) {
    const int step = data->current_step;
    // Only the object the current step holds may be released. Otherwise the count would drop
    // without an object leaving the record.
    if (object == NULL_TAG || object != data->selected_object[step]) {
        ERROR_internal(kSource, __LINE__, "Cannot deselect unselected objects!");
        return;
    }
    // Reported before the tag is cleared, because the message takes the object's kind from it.
    report_selection(data, false);
    SEL_find_and_remove_from_list(data->saved_list[step], object);
    data->selected_object[step] = NULL_TAG;
    data->stored_object[step] = NULL_TAG;
    --data->selected_count;
}

// The selections of both steps go: the saved lists and what the
// selection holds.
void forget_selection(UI_GEXP_data_t* data) {
    for (SEL_list_p& saved : data->saved_list) {
        SEL_free_list(saved);
        // Cleared so that switch_step and free_record do not free the same list a second time.
        saved = nullptr;
    }
    SEL_clear_list(data->selection);
}

// Callbacks of the dialog.

int open_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_GEXP_data_t*>(client);
    // Set first: the point steps of set_filter and the calls after it reach the dialog through the
    // record.
    data->dialog = dialog;
    set_filter(data);
    UI_GEXP_show_current_object(data, true);
    if (data->edit) UI_GEXP_load_feature_objects(data);
    // Comes last because it derives the buttons and the cue from the record as the calls above
    // leave it.
    update_sensitivity(data);
    return 1;
}

// With an object missing, OK acts as a step forward: the dialog goes to the other step and 0 is
// returned in place of 1.
int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_GEXP_data_t*>(client);
    if (is_complete(data)) return 1;
    switch_step(data, next_step(data));
    return 0;
}

int apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_GEXP_data_t*>(client);
    // Ends the event loop with the response that UI_GEXP_dialog recognises as Apply. The feature
    // is made there, after the dialog call has returned, not in this callback.
    mtEndEventLoop(dialog, kApplyResponse);
    data->applied = true;
    return 1;
}

int steps_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // A value other than the two steps is ignored, since it would index past the two-element
    // arrays of the record.
    if (value != nullptr && (value->integer == 0 || value->integer == 1))
        switch_step(static_cast<UI_GEXP_data_t*>(client), value->integer);
    return 1;
}

int type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* data = static_cast<UI_GEXP_data_t*>(client);
    if (value == nullptr || !valid_type(value->integer)) return 0;
    // Choosing the current type again keeps the picked objects; only the filter goes back to All
    // below.
    if (value->integer != settings().type) {
        // Needs the old record, so it stands before reset_data.
        UI_GEXP_show_current_object(data, false);
        reset_data(data);
        set_item_integer(dialog, STEPS_ITEM, 0);
        // The record dropped both objects: so does the selection shown.
        forget_selection(data);
        mtSetSelectionData(dialog, SELECTION_ITEM, 0, nullptr);
    }
    // A filter such as Body is not offered for an angle, so the old choice cannot simply be
    // carried over. Filter and type are both stored before set_filter reads them.
    settings().filter = ALL;
    settings().type = value->integer;
    set_item_integer(dialog, FILTER_ITEM, ALL);
    set_filter(data);
    update_sensitivity(data);
    mtClearStatusArea();
    return 0;
}

int filter_option_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* data = static_cast<UI_GEXP_data_t*>(client);
    if (value == nullptr || value->integer < 0 || value->integer >= FILTER_COUNT) return 1;
    settings().filter = value->integer;
    // Needed here because set_filter can only enable the point method, through its point_option
    // step; changing from Point to Edge would otherwise leave it enabled.
    mtChangeItemSensitivity(dialog, POINT_METHOD_ITEM, settings().type == UI_GEXP_DISTANCE && value->integer == POINT);
    set_filter(data);
    return 1;
}

int point_method_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    if (value == nullptr || value->integer < 0 || value->integer >= kPointMethodCount) return 1;
    settings().point_method_option = value->integer;
    // The type filter does not depend on the method, so the point selection is updated without
    // rebuilding the filter.
    set_point_method(static_cast<UI_GEXP_data_t*>(client), point_methods[value->integer].method);
    return 1;
}

int confirm_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // Changes the running dialog's copy. The value kept for later uses is the one whose address
    // build_items gives to the toggle.
    static_cast<UI_GEXP_data_t*>(client)->confirm = value != nullptr && value->integer == 1;
    return 1;
}

// Decides whether a candidate may be picked, returning 1 to accept. Distance and Length add no
// test of their own beyond the enabled types; an angle checks the reference, and edit mode also
// checks it against the feature.
int filter_cb(tag_t candidate, QJUI_selection_s*, void* client) {
    const auto* data = static_cast<const UI_GEXP_data_t*>(client);
    // Without inter-part selection the prototype is judged in place of an occurrence.
    if (!interpart_allowed() && OCC_is_occurrence(candidate)) candidate = OCC_ask_prototype_of_occ(candidate);
    bool accept = true;
    if (settings().type == UI_GEXP_ANGLE) {
        int type = 0;
        const tag_t other = data->selected_object[other_step(data->current_step)];
        // An angle needs two different objects, so the one held by the other step is refused.
        // While that step is empty there is nothing to compare.
        accept = GEXP_validate_angle_ref(candidate, 0, &type) && (other == NULL_TAG || candidate != other);
    }
    // The timestamp is checked against the feature being edited, so this applies in edit mode
    // alone; a candidate that is still an occurrence skips it.
    if (accept && data->edit && !OCC_is_occurrence(candidate))
        accept = GEXP_feature_timestamp_check(data->feature, candidate);
    return accept ? 1 : 0;
}

int pick_cb(QJUI_selection_s*, tag_t object, logical selected, void* client) {
    auto* data = static_cast<UI_GEXP_data_t*>(client);
    // The stand-in's selection tells a pick (reason 1) or a release (reason 3).
    const int reason = selected ? 1 : 3;
    if (reason == kPreselectReason) {
        tag_t under = NULL_TAG;
        int type = 0;
        gt138(&under);
        INFER_ask_type_of_object_w_faces(under, interpart_allowed() ? 3 : 4, &type);
        return 0;
    }
    // Withdrawn until update_sensitivity below recomputes it from the new count.
    data->complete = false;
    if (reason == 1)
        handle_select(data, object);
    else if (reason == 2 || reason == 3)
        handle_deselect(data, object);
    update_sensitivity(data);
    return 0;
}

// The items of the dialog with the values they show.
struct GexpItems {
    // build_items stores the addresses of the fields below in these items, so the object must stay
    // in place for as long as the dialog loop runs.
    MT_item_s items[CREATE_ITEM_COUNT];
    int shown_type = 0;
    int shown_step = 0;
    int shown_filter = 0;
    int shown_point_method = 0;
    int nav[4] = {1, 0, 1, 1};
};

// Called once per use, before the loop. data->edit must already be set, as it decides whether the
// Apply and confirm items are filled in.
void build_items(GexpItems& d, UI_GEXP_data_t* data) {
    for (MT_item_s& item : d.items) MT_initialize_item(&item);
    MT_item_s* it = d.items;
    // The arguments are untyped and read by item kind, so their number, order and types must fit
    // each kind exactly, and the closing 0 ends the list.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &it[TYPE_ITEM], &d.shown_type, "Type", 3, type_labels, type_bitmaps,
                 MT_SEPARATOR_ITEM, &it[TYPE_SEPARATOR],
                 MT_BITMAP_CHOICE_ITEM, &it[STEPS_ITEM], &d.shown_step, "Selection Steps", 2, step_labels,
                 step_bitmaps,
                 MT_RADIO_BOX_ITEM, &it[FILTER_ITEM], &d.shown_filter, "Filter", FILTER_COUNT, filter_labels,
                 MT_SEPARATOR_ITEM, &it[FILTER_SEPARATOR],
                 MT_RADIO_BOX_ITEM, &it[POINT_METHOD_ITEM], &d.shown_point_method, "Point Method",
                 kPointMethodCount, point_method_labels,
                 MT_SELECTION_ITEM, &it[SELECTION_ITEM], data->selection, "",
                 MT_NAV_BUTTONS_ITEM, &it[NAV_ITEM], d.nav,
                 MT_OPEN_CB_ITEM, &it[OPEN_CB_ITEM], &open_cb, static_cast<void*>(data),
                 MT_OK_CB_ITEM, &it[OK_CB_ITEM], &ok_cb, static_cast<void*>(data), 0);
    // The radio box arguments above carry no bitmaps, so these are set on the item afterwards.
    it[POINT_METHOD_ITEM].choice_bitmaps = point_method_bitmaps;
    if (!data->edit)
        mtVaAddItems(MT_APPLY_CB_ITEM, &it[APPLY_CB_ITEM], &apply_cb, static_cast<void*>(data),
                     MT_SEPARATOR_ITEM, &it[CONFIRM_SEPARATOR],
                     MT_TOGGLE_ITEM, &it[CONFIRM_ITEM], &settings().confirm_upon_apply, "Confirm Upon Apply", 0);
}

// Each pass of the dialog loop attaches the value-changed callbacks afresh.
void attach_callbacks(GexpItems& d, UI_GEXP_data_t* data) {
    struct Attach {
        int item;
        int reason;
        MT_callback_t callback;
    };
    const Attach attaches[] = {
        {TYPE_ITEM, MT_REASON_VALUE_CHANGED, &type_cb},
        {STEPS_ITEM, MT_REASON_VALUE_CHANGED, &steps_cb},
        {FILTER_ITEM, MT_REASON_ACTIVATE, &filter_option_cb},
        {POINT_METHOD_ITEM, MT_REASON_ACTIVATE, &point_method_cb},
        {CONFIRM_ITEM, MT_REASON_VALUE_CHANGED, &confirm_cb},
    };
    for (const Attach& a : attaches) {
        if (data->edit && a.item == CONFIRM_ITEM) continue;
        // Sets the count back before adding, so repeated passes, for instance after three Applies,
        // do not pile up callbacks on the same item.
        d.items[a.item].callback_count = 0;
        mtVaAddExtendedAttributes(-2, 1, &d.items[a.item], 5, a.reason, a.callback, static_cast<void*>(data), 0, 0,
                                  0);
    }
    mtVaAddExtendedAttributes(-2, 1, &d.items[TYPE_ITEM], 3, data->edit ? 0 : 1, 0, 0);
    // The items show these fields, so they are refreshed on each pass: after an Apply that made
    // its feature, the step shown is 0 again, while type and filter stay as chosen.
    d.shown_type = settings().type;
    d.shown_step = data->current_step;
    d.shown_filter = settings().filter;
    d.shown_point_method = settings().point_method_option;
}

// The record and what it holds, given back to the host.
void free_record(UI_GEXP_data_t* data) {
    if (data == nullptr) return;
    for (SEL_list_p list : data->saved_list) SEL_free_list(list);
    POINT_SEL_free_module(data->point_selection);
    if (data->selection != nullptr) SEL_clear_list(data->selection);
    SM_free(data->selection);
    SM_free(data);
}

}  // namespace

int UI_GEXP_current_type() { return settings().type; }

// Works on the current step's object only and does nothing for an empty step. Smart objects get a
// temporary display, others are highlighted.
void UI_GEXP_show_current_object(UI_GEXP_data_t* data, bool show) {
    const tag_t object = data->selected_object[data->current_step];
    if (object == NULL_TAG) return;
    if (show) {
        if (SO_is_so(object)) {
            SO_temp_display(object, 0, 0, 0);
        } else {
            // Showing also puts the object into the selection list, but hiding does not take it
            // out; callers that drop the object remove it themselves.
            SEL_add_to_list(data->selection, object);
            DSS_HILT_highlight_object(object);
        }
    } else if (SO_is_so(object)) {
        SO_temp_display_delete(object, 0);
    } else {
        DSS_HILT_unhighlight_object(object);
    }
}

// Runs one use of the dialog in either mode and returns the response that ended it. The scope
// guards undo the setup in reverse order on every way out, so a guard that needs the record must
// be declared after the one that frees it.
int UI_GEXP_dialog(int edit, int type, const char* title, const char* cue, Norvik::FEATURE_RECORD* feature,
                   int* edit_result) {
    const logical was_locked = lock_undo_button();
    brevel::ScopeExit unlock([was_locked] {
        // If the button was already locked on entry, it stays locked for whoever locked it.
        if (!was_locked) unlock_undo_button();
    });
    // The zeroed memory matters: saved lists and point selection start as null, and free_record
    // reads them even after an early return.
    auto* data = static_cast<UI_GEXP_data_t*>(SM_calloc_persistent(1, sizeof(UI_GEXP_data_t)));
    brevel::ScopeExit release([data] { free_record(data); });
    if (data == nullptr) return MT_CANCEL_RESPONSE;
    data->selection = static_cast<QJUI_selection_s*>(SM_calloc_persistent(1, sizeof(QJUI_selection_s)));
    if (data->selection == nullptr) return MT_CANCEL_RESPONSE;
    const int default_scope = SEL_ask_default_scope();
    // The default scope belongs to the host, not to this dialog, so the value found on entry is
    // put back.
    brevel::ScopeExit restore_scope([default_scope] { SEL_set_default_scope(default_scope); });
    settings().type = type;
    // The record is handed over as client data and comes back in filter_cb and pick_cb, so it must
    // outlive the selection's use.
    SEL_set_defaults(data->selection, kSelectionType, kSelectionFlags, &filter_cb, &pick_cb, data);
    SEL_set_default_scope(interpart_allowed() ? SEL_scope_across_parts : SEL_scope_work_part);

    // The dialog's own mark, unnamed and hidden from the designer.
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, nullptr, &status);
    if (status != 0) ERROR_internal(kSource, __LINE__, "Failed to set mark - code  %d", status);
    brevel::ScopeExit delete_mark([mark] {
        if (mark == 0) return;
        // Marks the host could not delete down to: this one goes at least.
        int code = 0;
        try {
            code = UNDO_QJ_delete_to_mark(mark, nullptr);
        } catch (const Norvik::Error::Exception&) {
            UNDO_QJ_delete_mark(mark, nullptr);
            throw;
        }
        if (code != 0) UNDO_QJ_delete_mark(mark, nullptr);
    });

    if (!settings().confirm_read) {
        bool confirm = false;
        cdUIaskConfirmUponApply(&confirm);
        settings().confirm_upon_apply = confirm ? 1 : 0;
        settings().confirm_read = true;
    }
    data->point_selection = POINT_SEL_init_module();
    data->current_step = 0;
    GexpItems items;
    data->edit = edit;
    build_items(items, data);
    if (edit) data->feature = feature;
    data->applied = false;
    data->qualifier[0] = data->qualifier[1] = UI_GEXP_QUAL_NONE;
    // The record works with a copy, so OK can switch confirmation off for its own feature without
    // changing the designer's setting.
    data->confirm = settings().confirm_upon_apply != 0;
    reset_data(data);

    // A host error that ends the dialog takes the object's display down too.
    brevel::ScopeExit hide([data] { UI_GEXP_show_current_object(data, false); });
    int response = MT_CANCEL_RESPONSE;
    // One pass is one opening of the dialog. Cancel, Back and OK leave the loop; Apply opens it
    // again, with empty steps if the feature was made and with the picks kept if not.
    for (;;) {
        attach_callbacks(items, data);
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, 0);
        response = mtDialogExtended(cue, title, edit ? EDIT_ITEM_COUNT : CREATE_ITEM_COUNT, items.items, &attributes);
        bool clean = false;
        bool done = false;
        if (response == kApplyResponse) {
            clean = UI_GEXP_create_feature(data);
        } else if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) {
            // Reached with the mark set by an earlier Apply in this use, which reset_data leaves
            // in place.
            if (data->applied) DSS_REFRSH_refresh_display();
            done = true;
        } else if (response == MT_OK_RESPONSE) {
            // Confirmation belongs to Apply; OK makes or edits its feature without it.
            data->confirm = false;
            if (edit) {
                const int result = UI_GEXP_edit_feature(data);
                if (edit_result) *edit_result = result;
            } else {
                UI_GEXP_create_feature(data);
            }
            done = true;
        }
        if (done || clean) {
            // Comes before reset_data, which clears the tag needed to take the highlight away.
            UI_GEXP_show_current_object(data, false);
            reset_data(data);
            // The next feature starts from an empty selection in both steps.
            forget_selection(data);
        } else {
            // The dialog opens again and its open callback shows the object again.
            UI_GEXP_show_current_object(data, false);
        }
        if (done) break;
    }
    // On a normal end the loop has already hidden the object, so the guard is needed only when an
    // error leaves the loop early.
    hide.release();
    return response;
}

void UI_GEXP_create_geometry_expressions() {
    // Passing the stored type opens the dialog with the type used last.
    UI_GEXP_dialog(0, settings().type, "Geometric Expression", "", nullptr, nullptr);
}

// Finds the feature's kind, runs the dialog for it and returns the edit result, which stays 0 if
// the designer cancels. A host error is noted and its code returned instead; response is then left
// unwritten.
int UI_GEXP_edit_dialog(Norvik::FEATURE_RECORD* feature, int* response) {
    struct EditKind {
        logical (*test)(FEATURE_RECORD_p_t);
        int type;
        const char* title;
        const char* cue;
    };
    // Tried from the top and the first match wins, giving the type and texts of the dialog.
    static const EditKind kinds[] = {
        {&GEXP_is_length_frec, UI_GEXP_LENGTH, "Edit Length Feature", "Reselect entity to create length expression"},
        {&GEXP_is_distance_frec, UI_GEXP_DISTANCE, "Edit Distance Feature",
         "Reselect entities to create distance expression"},
        {&GEXP_is_angle_frec, UI_GEXP_ANGLE, "Edit Angle Feature", "Reselect entities to create angle expression"},
    };
    int result = 0;
    try {
        FMI_invoke_highlight(feature, false);
        // Used when no test matches; title and cue then stay null.
        int type = UI_GEXP_DISTANCE;
        const char* title = nullptr;
        const char* cue = nullptr;
        for (const EditKind& kind : kinds) {
            if (!kind.test(feature)) continue;
            type = kind.type;
            title = kind.title;
            cue = kind.cue;
            break;
        }
        const int last = UI_GEXP_dialog(1, type, title, cue, feature, &result);
        if (response) *response = last;
    } catch (const Norvik::Error::Exception& e) {
        // By the time the error arrives here, the guards in UI_GEXP_dialog have already run while
        // the call was being unwound.
        ERROR_note(kSource, __LINE__, "host error %d: %s", e.askCode(), e.askLocations().c_str());
        return e.askCode();
    }
    return result;
}
