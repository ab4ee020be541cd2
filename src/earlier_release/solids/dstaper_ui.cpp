// Body Taper: the selection-step dialog that gathers a double-sided taper —
// the parting object, the draw direction, and the reference edge loops (edge
// type) or faces (face type) with their unmatched and movable members — and
// the options of the taper, then has the host make or edit the feature. The
// options of a create seed the next create; an edit leaves them alone.
#include "frame/fixed_text.h"
#include "earlier_release/solids/dstaper_ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "earlier_release/solids/dstaper_ui_data.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/mt_refresh.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/edge_curve.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/topology.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/toler.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/help.h"
#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/ui_point.h"

namespace brevel::dstaper {

// The one record of the running dialog. Item and engine callbacks reach it through this function
// rather than through an argument, and build_items hands the addresses of its fields to the dialog
// items, so it has to stay at one address. UI_DSTAPER__run resets it in place at the start of
// every run.
DSTAPER_UI_data_t& record() {
    static DSTAPER_UI_data_t d;
    return d;
}

// Create options that outlive a run. fill_record reads them for a create, and the item handlers
// write them only while the record has no feature.
Remembered& remembered() {
    static Remembered kept;
    return kept;
}

namespace {

constexpr const char* kSource = "dstaper_ui";
constexpr int kItemCount = 16;
// Two items, the type choice and the separator, stand ahead of this offset, which UI_DSTAPER__run
// passes to the engine.
constexpr int kItemOffset = 2;
// Indices into the engine's item array. Items 2 to 8 are not filled by build_items, so the options
// start at 9, and the last index, 15, is why kItemCount is 16.
enum Item {
    TYPE_ITEM = 0,
    SEPARATOR_ITEM = 1,
    ANGLE_ITEM = 9,
    RADIUS_ITEM = 10,
    DRAFT_ITEM = 11,
    REPAIR_ITEM = 12,
    MATCH_ITEM = 13,
    HIGHEST_ITEM = 14,
    TOLERANCE_ITEM = 15
};
// Index of "Repair With Planes" in kRepairMethods. item_sensitive compares the stored method with
// it, so the two must move together.
constexpr int kRepairWithPlanes = 2;
// These two codes come from UI_DSTAPER__check_direction and leave through UI_DSTAPER__apply as its
// answer to the engine, before any feature is made or edited.
constexpr int kNoHighestParting = 3430004;
constexpr int kAgainstDirection = 3430012;

// The position of a label in this and the two method lists below is the value stored in the taper
// data and remembered for the next create. Reordering a list changes what a stored number means.
const char* const kTypes[] = {"Edge", "Face"};
const char* const kTypeBitmaps[] = {"dstaper_methods.zbm", "dstaper_methods.zbm"};
const char* const kDraftMethods[] = {"Isocline", "True Draft"};
const char* const kRepairMethods[] = {"Dont Repair", "Repair With Blends", "Repair With Planes", "Mixed Repair"};
const char* const kStepLabels[] = {"Parting Body",    "Draw Direction",  "Loop Above",    "Loop Below",   "Faces",
                                   "Unmitered Edges", "Unmitered Faces", "Movable Edges", "Movable Faces"};
// The row order is the step number used with the engine, as in ok_check and set_step. It must
// agree with kStepLabels and with the order of the filters passed to UI_STEPS_setup_steps.
const UI_STEPS_sel_step_s kSteps[STEP_COUNT] = {
    {"Parting", "Select a sheet/datum to define parting.", "Parting Body", 8, nullptr},
    {"Draw Direction", "Select entity to define draw direction.", "Draw Direction", 136, nullptr},
    {"Loop Above Parting", "Select reference edges above parting sheet.", "Loop Above", 1, nullptr},
    {"Loop Below Parting", "Select reference edges below parting sheet.", "Loop Below", 1, nullptr},
    {"Faces to be tapered", "Select faces to be tapered", "Faces", 1, nullptr},
    {"Unmatched edges", "Select un-matched edges.", "Unmitered Edges", 65, nullptr},
    {"Unmatched faces", "Select un-matched faces", "Unmitered Faces", 65, nullptr},
    {"Movable edges", "Select movable edges", "Movable Edges", 65, nullptr},
    {"Movable faces", "Select movable faces", "Movable Faces", 65, nullptr},
};
// The selection records: the parting object's, the direction's, and one
// for every list step (the command's filter decides what each list takes).
const UI_STEPS_sel_filter_s kPartingFilter[] = {{"Parting Body", UI_STEPS_MASK_ANY, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kDirectionFilter[] = {
    {"Draw Direction", UI_STEPS_MASK_DIRECTION_DIALOG | UI_STEPS_MASK_ANY, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kListFilter[] = {{"Loop Above", UI_STEPS_MASK_EDGES | UI_STEPS_MASK_FACES, nullptr, nullptr}};
// Fifteen entries, since 14 is left out. UI_DSTAPER__run passes the count as a literal 15, so
// adding or removing an entry means changing that call too.
const int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15};

// --- items ----------------------------------------------------------------------

int end_item_change(UI_STEPS_data_p engine) { return UI_STEPS_control_menu(engine); }

// A new type sends the user back to the parting step, after the body has been looked for again
// under the new type. The items are bound to the record's fields, so mtUpdateItemValues is enough
// to show what changed.
int type_changed(DLG_cb_data_s* dialog, void* engine, QJUI_value_cb_s* value) {
    DSTAPER_UI_data_t& d = record();
    d.taper.type = value->integer;
    if (d.feature == nullptr) remembered().type = value->integer;
    UI_DSTAPER__find_body(d);
    UI_STEPS_set_step(static_cast<UI_STEPS_data_p>(engine), PARTING_STEP);
    mtUpdateItemValues(dialog);
    return end_item_change(static_cast<UI_STEPS_data_p>(engine));
}

// Both buffers given as the target must hold kTextSize characters, because that is the limit
// passed on whatever the real size of the array.
void copy_text(char* to, const char* from) { brevel::copy_cut(to, kTextSize, from); }

// The text is stored as typed and not evaluated here. An expression that can't be evaluated is
// found only when UI_DSTAPER__apply asks for its value.
int angle_changed(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    DSTAPER_UI_data_t& d = record();
    copy_text(d.taper.draw_angle, value->text);
    if (d.feature == nullptr) copy_text(remembered().angle, value->text);
    return end_item_change(static_cast<UI_STEPS_data_p>(engine));
}

int radius_changed(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    DSTAPER_UI_data_t& d = record();
    copy_text(d.taper.repair_radius, value->text);
    if (d.feature == nullptr) copy_text(remembered().radius, value->text);
    return end_item_change(static_cast<UI_STEPS_data_p>(engine));
}

// An option stored in the taper data and, when creating, remembered.
void store(int& field, int& kept, int value) {
    field = value;
    if (record().feature == nullptr) kept = value;
}

int draft_changed(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    store(record().taper.draft_method, remembered().draft_method, value->integer);
    return end_item_change(static_cast<UI_STEPS_data_p>(engine));
}

int repair_changed(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    store(record().taper.repair_method, remembered().repair_method, value->integer);
    return end_item_change(static_cast<UI_STEPS_data_p>(engine));
}

// Match taper and Highest Reference Point exclude each other.
int match_changed(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    DSTAPER_UI_data_t& d = record();
    store(d.taper.match_taper, remembered().match_taper, value->integer != 0);
    if (value->integer != 0) store(d.taper.highest_ref_point, remembered().highest_ref_point, 0);
    return end_item_change(static_cast<UI_STEPS_data_p>(engine));
}

int highest_changed(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    DSTAPER_UI_data_t& d = record();
    store(d.taper.highest_ref_point, remembered().highest_ref_point, value->integer != 0);
    if (value->integer != 0) store(d.taper.match_taper, remembered().match_taper, 0);
    return end_item_change(static_cast<UI_STEPS_data_p>(engine));
}

int tolerance_changed(DLG_cb_data_s* dialog, void* engine, QJUI_value_cb_s* value) {
    DSTAPER_UI_data_t& d = record();
    // The session precision is brought to part units before the length tolerance is taken off.
    // With 0.001 and 0.0001 the least value is 0.0009; exactly 0.0009 is accepted, since only
    // smaller values are refused.
    const double least = JQ_SESSION_ask_precision() * qxsfac.kernel_to_part - EQ_ask_length_tolerance();
    if (least > value->real) {
        mtStatusAreaImmediate("Distance tolerance is too small");
        // A refused value is overwritten in the dialog with the one still in the record, so the
        // display and the data agree again.
        QJUI_value_cb_s old{};
        old.item_index = TOLERANCE_ITEM;
        old.real = d.distance_tolerance;
        mtSetItemValue(dialog, TOLERANCE_ITEM, &old);
    } else {
        mtStatusAreaImmediate("");
        // Unlike the other options this one is not remembered: a create starts from the modelling
        // distance tolerance each time.
        d.distance_tolerance = value->real;
    }
    return end_item_change(static_cast<UI_STEPS_data_p>(engine));
}

// Fills the engine's own item array and ties the items to the record. It fails with a bad-input
// code when the engine offers fewer than 16 items, since the writes below reach index 15.
int build_items(UI_STEPS_data_p engine) {
    DSTAPER_UI_data_t& d = record();
    reset_counters(d);
    MT_item_s* items = nullptr;
    int count = 0;
    if (const int code = UI_STEPS_ask_items(engine, &items, &count); code != 0) return code;
    if (items == nullptr || count < kItemCount) return UI_STEPS_ERR_BAD_INPUT;
    // The expression field's type number is asked for at run time, so it is passed as a variable
    // in the argument list below, where the built-in items use constants.
    const int expression = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[TYPE_ITEM], &d.taper.type, "", 2, kTypes, kTypeBitmaps,
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_ITEM],
                 expression, &items[ANGLE_ITEM], d.taper.draw_angle, kTextSize, "Draw Angle",
                 expression, &items[RADIUS_ITEM], d.taper.repair_radius, kTextSize, "Repair Radius",
                 MT_OPTION_MENU_ITEM, &items[DRAFT_ITEM], &d.taper.draft_method, "", 2, kDraftMethods,
                 MT_OPTION_MENU_ITEM, &items[REPAIR_ITEM], &d.taper.repair_method, "", 4, kRepairMethods,
                 MT_TOGGLE_ITEM, &items[MATCH_ITEM], &d.taper.match_taper, "Match taper",
                 MT_TOGGLE_ITEM, &items[HIGHEST_ITEM], &d.taper.highest_ref_point, "Highest Reference Point",
                 MT_REAL_ITEM, &items[TOLERANCE_ITEM], &d.distance_tolerance, "Distance Tolerance", 0);
    constexpr int changed = MT_REASON_VALUE_CHANGED;
    // Each group joins one item to its value-changed handler and passes the engine as client data,
    // which the handler casts back to UI_STEPS_data_p. The argument lists are variadic, so the
    // compiler doesn't check the order or type of an entry, and the closing 0 must stay last.
    mtVaAddExtendedAttributes(-2, 1, &items[TYPE_ITEM], 5, changed, &type_changed, engine, 0, 0,
                              1, &items[ANGLE_ITEM], 5, changed, &angle_changed, engine, 0, 0,
                              1, &items[RADIUS_ITEM], 5, changed, &radius_changed, engine, 0, 0,
                              1, &items[DRAFT_ITEM], 5, changed, &draft_changed, engine, 0, 0,
                              1, &items[REPAIR_ITEM], 5, changed, &repair_changed, engine, 0, 0,
                              1, &items[MATCH_ITEM], 5, changed, &match_changed, engine, 0, 0,
                              1, &items[HIGHEST_ITEM], 5, changed, &highest_changed, engine, 0, 0,
                              1, &items[TOLERANCE_ITEM], 5, changed, &tolerance_changed, engine, 0, 0, 0);
    // The component's own expression fields stand behind the two texts.
    if (d.component != nullptr) {
        void* fields[2] = {nullptr, nullptr};
        // The fields are used only when the component returns both. With any other answer the two
        // items keep the application data they have.
        if (d.component->AskExpressionFields(2, fields) == 2) {
            items[ANGLE_ITEM].application_data = fields[0];
            items[RADIUS_ITEM].application_data = fields[1];
        }
    }
    // The parting object is seeded only while its step is empty, so an existing pick is not
    // replaced. A sheet takes precedence over a plane when the record has both.
    if (UI_STEPS_ask_selected_object(engine, PARTING_STEP) == NULL_TAG) {
        const tag_t parting = d.taper.parting_sheet != NULL_TAG ? d.taper.parting_sheet : d.taper.parting_plane;
        if (parting != NULL_TAG) UI_STEPS_set_selected_array(engine, PARTING_STEP, &parting, 1);
    }
    return 0;
}

// Follows the dependencies between options. With Match taper on and repair method 1, radius and
// repair are open and Highest Reference Point is closed; changing the method to 2 closes the
// radius as well.
logical item_sensitive(UI_STEPS_data_p, int item) {
    const DSTAPER_taper_data_s& t = record().taper;
    switch (item) {
    case RADIUS_ITEM: return t.match_taper != 0 && t.repair_method != kRepairWithPlanes;
    case REPAIR_ITEM: return t.match_taper != 0;
    case MATCH_ITEM: return t.highest_ref_point == 0;
    case HIGHEST_ITEM: return t.match_taper == 0;
    default: return true;
    }
}

logical can_run(UI_STEPS_data_p, int) { return true; }

// --- checks ---------------------------------------------------------------------

logical UI_DSTAPER__ok_check(UI_STEPS_data_p engine, int* step, int*, const char** message, int*) {
    const DSTAPER_UI_data_t& d = record();
    // Asks the engine's selections, not the lists in the taper data.
    auto has = [engine](int s) { return UI_STEPS_ask_selected_object(engine, s) != NULL_TAG; };
    if (d.taper.type == EDGE_TYPE && !has(LOOP_ABOVE_STEP) && !has(LOOP_BELOW_STEP)) {
        *step = LOOP_ABOVE_STEP;
        *message = "Require valid edges";
        return false;
    }
    if (d.taper.type == FACE_TYPE && !has(FACES_STEP)) {
        *step = FACES_STEP;
        *message = "Require valid faces";
        return false;
    }
    if (!has(DIRECTION_STEP)) {
        *step = DIRECTION_STEP;
        *message = "Require valid draw direction";
        return false;
    }
    return true;
}

// The midpoint of an edge that has a kernel edge.
bool edge_midpoint(tag_t edge, double point[3]) {
    const tag_t kernel = ES_solid_ask_keldon_tag(edge);
    if (kernel == NULL_TAG) return false;
    tag_t curve = NULL_TAG;
    double interval[2] = {};
    logical with_curve = false;
    if (JQ_EDGE_ask_geometry(kernel, &curve, interval, &with_curve) != 0 || curve == NULL_TAG) return false;
    return JQ_CURVE_eval(curve, 0.5 * (interval[0] + interval[1]), point) == 0;
}

// The nearest point of the parting sheet, or the parting plane's point.
bool parting_point(const DSTAPER_taper_data_s& t, const double from[3], double nearest[3], bool* no_kernel_body) {
    if (t.parting_sheet != NULL_TAG) {
        const tag_t body = ES_solid_ask_keldon_tag(t.parting_sheet);
        if (body == NULL_TAG) {
            *no_kernel_body = true;
            return false;
        }
        double distance = 0;
        return JQ_TOPOL_range_vector(body, from, &distance, nearest) == 0;
    }
    double normal[3];
    return t.parting_plane != NULL_TAG && DSTAPER_ask_plane_point_and_normal(t.parting_plane, nearest, normal) == 0;
}

// The nearest point of the Loop Above edges: an edge takes over when it is
// less than a tolerance farther than the nearest so far.
bool nearest_above(const DSTAPER_taper_data_s& t, const double from[3], double nearest[3]) {
    bool found = false;
    double best = 0;
    // The slack is a thousandth of the distance tolerance in kernel units. With a tolerance of
    // 0.01 and a factor of 0.001 it is 0.00000001, so of two edges at equal distance the later one
    // wins.
    const double tolerance = MODL_ask_distance_tol() * qxsfac.part_to_kernel / 1000.0;
    for (int i = 0; i < t.loop_above.count; ++i) {
        const tag_t kernel = ES_solid_ask_keldon_tag(t.loop_above.entities[i]);
        double distance = 0, point[3] = {};
        // Edges without a kernel entity, or whose distance can't be found, are passed over. The
        // result is false only when no edge could be measured.
        if (kernel == NULL_TAG || JQ_TOPOL_range_vector(kernel, from, &distance, point) != 0) continue;
        if (!found || distance < best + tolerance) {
            best = distance;
            std::memcpy(nearest, point, sizeof(point));
            found = true;
        }
    }
    return found;
}

// The vector from below the parting to above it; false when none is made.
bool reference_vector(const DSTAPER_taper_data_s& t, double vector[3], bool* no_kernel_body) {
    double from[3] = {}, to[3] = {};
    bool made = false;
    for (int i = 0; i < t.loop_below.count && !made; ++i) {
        if (!edge_midpoint(t.loop_below.entities[i], from)) continue;
        made = t.loop_above.count > 0 ? nearest_above(t, from, to) : parting_point(t, from, to, no_kernel_body);
        if (*no_kernel_body) return false;
        break;
    }
    if (!made && t.loop_above.count > 0) {
        for (int i = 0; i < t.loop_above.count && !made; ++i) {
            if (!edge_midpoint(t.loop_above.entities[i], to)) continue;
            // Here the upper midpoint is the known end and the parting supplies the lower one, so
            // the vector still points from below to above.
            made = parting_point(t, to, from, no_kernel_body);
            break;
        }
    }
    if (!made) return false;
    for (int k = 0; k < 3; ++k) vector[k] = to[k] - from[k];
    return true;
}

// Compares the draw direction with the vector from below the parting to above it. It returns 0
// when the direction fits and also when no comparison can be made, so 0 does not prove that a
// check took place.
int UI_DSTAPER__check_direction(const DSTAPER_UI_data_t& d) {
    const DSTAPER_taper_data_s& t = d.taper;
    // This test stands before the early exits because it applies to the face type too.
    if (t.highest_ref_point != 0 && t.parting_sheet == NULL_TAG && t.parting_plane == NULL_TAG) return kNoHighestParting;
    if (t.type == FACE_TYPE || (t.body != NULL_TAG && t.body == t.parting_sheet)) return 0;
    double vector[3];
    bool no_kernel_body = false;
    if (!reference_vector(t, vector, &no_kernel_body)) return 0;
    // The cross product of the vector and the draw direction, the axis about which the angle is
    // measured. For (1,0,0) and (0,0,1) it is (0,-1,0).
    double axis[3] = {vector[1] * d.draw_direction[2] - vector[2] * d.draw_direction[1],
                      vector[2] * d.draw_direction[0] - vector[0] * d.draw_direction[2],
                      vector[0] * d.draw_direction[1] - vector[1] * d.draw_direction[0]};
    double angle = 0;
    if (VEC3_angle_between(vector, d.draw_direction, axis, &angle) != 0) return 0;
    // The limit is a right angle plus the angular tolerance, in radians, so a perpendicular
    // direction passes when that tolerance is positive. A vector of (1,0,-1) against (0,0,1) makes
    // 135 degrees, about 2.356, and is refused. The absolute value makes the sign of the angle
    // irrelevant.
    const double limit = (90.0 + MODL_ask_angular_tol()) * M_PI / 180.0;
    return std::fabs(angle) < limit ? 0 : kAgainstDirection;
}

// --- apply ------------------------------------------------------------------------

// Collectors built by an apply that did not keep them are built again by the next.
void forget_fresh_collectors(DSTAPER_UI_data_t& d) {
    for (int i = 0; i < kListCount; ++i)
        if (d.fresh_collector[i]) d.taper.collectors[i] = NULL_TAG;
}

// The record's feature decides between edit and create. Both report failure by code or by
// exception.
int make_or_edit(DSTAPER_UI_data_t& d) {
    try {
        if (d.feature != nullptr) return DSTAPER_edit_frec(&d.taper, d.feature);
        int code = 0;
        DSTAPER_create_feature(&d.taper, &code);
        return code;
    } catch (Norvik::Error::Exception& error) {
        ERROR_note(kSource, __LINE__, "body taper: error %d", error.askCode());
        // The exception skips the failure branch of UI_DSTAPER__apply, so the body is looked for
        // again here before the error travels on.
        UI_DSTAPER__find_body(d);
        throw;
    }
}

int UI_DSTAPER__apply(UI_STEPS_data_p engine) {
    DSTAPER_UI_data_t& d = record();
    // Set up before the first return, so the fresh collectors are forgotten on success, on each
    // error code and on an exception.
    const brevel::ScopeExit forget([&d] { forget_fresh_collectors(d); });
    double angle = 0;
    // The value itself is not used further; the call makes an angle that can't be evaluated stop
    // the apply before anything is gathered.
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d.taper.draw_angle, &angle); code != 0)
        return code;
    UI_DSTAPER__gather(d);
    if (d.last_picked != NULL_TAG) UI_STEPS_draw_object(d.last_picked, 1);
    if (const int code = UI_DSTAPER__check_direction(d); code != 0) return code;
    (void)engine;
    const int code = make_or_edit(d);
    if (code != 0) {
        UI_DSTAPER__find_body(d);
    } else {
        // The comparison has to come before the body is cleared. After a successful apply the body
        // is dropped, and the parting sheet with it only when it was that same body; another sheet
        // stays for the next apply.
        if (d.taper.body == d.taper.parting_sheet) d.taper.parting_sheet = NULL_TAG;
        d.taper.body = NULL_TAG;
    }
    return code;
}

// The engine drives the dialog through this table: build_items fills the items, the selection and
// step callbacks follow the picks, ok_check guards OK and UI_DSTAPER__apply does the work.
UI_STEPS_functions_s functions() {
    UI_STEPS_functions_s f;
    f.apply_cb = &UI_DSTAPER__apply;
    f.create_dialog_cb = &build_items;
    f.step_sensitivity_cb = &can_run;
    f.item_sensitivity_cb = &item_sensitive;
    f.enter_step_cb = &UI_DSTAPER__advance;
    f.sel_filter_cb = &UI_DSTAPER__filter;
    f.select_cb = &UI_DSTAPER__select_cb;
    f.ok_sensitivity_cb = &UI_DSTAPER__ok_check;
    f.multi_select_cb = &UI_DSTAPER__list_changed_cb;
    f.dialog_refresh_cb = &UI_DSTAPER__update_cb;
    f.dialog_update_cb = &UI_DSTAPER__engine_item_state;
    f.deselect_cb = &UI_DSTAPER__deselect_cb;
    f.step_in_use_cb = &UI_DSTAPER__step_active;
    return f;
}
// Kept at namespace scope because the engine is given its address and calls through it while the
// dialog runs.
const UI_STEPS_functions_s kFunctions = functions();

// --- the run --------------------------------------------------------------------

void fill_record(DSTAPER_UI_data_t& d, FEATURE_RECORD_s* feature) {
    DSTAPER_taper_data_s& t = d.taper;
    if (feature != nullptr) {
        DSTAPER_load_ui_taper_data(feature, &t);
        d.feature = feature;
        UI_DSTAPER__build_snapshot_tables(d);
        auto* parms = FREC_ask_parms_of_frec(feature);
        // Stays 0 when the feature has no parameters to read the tolerance from.
        d.distance_tolerance = 0;
        if (parms != nullptr) {
            OM_ask_real(parms, Norvik::DSTAPER_feature_parms::dist_tolAttId, &d.distance_tolerance);
            auto* taper_parms = static_cast<Norvik::DSTAPER_feature_parms*>(parms);
            // Copies the expression strings rather than their values, so a formula is still a
            // formula when the edit dialog shows it. A missing expression leaves the text as
            // loaded. The returned string belongs to this code and is released after copying.
            for (auto [exp, text] : {std::pair{taper_parms->angle, t.draw_angle}, {taper_parms->radius, t.repair_radius}}) {
                char* formula = exp != NULL_TAG ? EXP_ask_exp_str_of_exp(exp) : nullptr;
                if (formula != nullptr) copy_text(text, formula);
                SM_free(formula);
            }
        }
        t.edit = 1;
        return;
    }
    const Remembered& kept = remembered();
    d.draw_direction[0] = 0, d.draw_direction[1] = 0, d.draw_direction[2] = 1;
    t.type = kept.type;
    t.draft_method = kept.draft_method;
    t.repair_method = kept.repair_method;
    t.match_taper = kept.match_taper;
    t.highest_ref_point = kept.highest_ref_point;
    copy_text(t.draw_angle, kept.angle);
    copy_text(t.repair_radius, kept.radius);
    t.body = t.parting_sheet = t.parting_plane = t.direction = NULL_TAG;
    d.auto_advance = false;
    d.multiple_bodies = true;
    for (tag_t& c : t.collectors) c = NULL_TAG;
    d.distance_tolerance = MODL_ask_distance_tol();
}

// What a run leaves: nothing of its picks, snapshots, lists or display.
void end_run(DSTAPER_UI_data_t& d) {
    d.feature = nullptr;
    d.engine = nullptr;
    free_snapshots(d);
    DSTAPER_free_taper_data(&d.taper);
    DSS_TEMP_erase_temp_display(0);
    DSS_REFRSH_refresh_display();
}

int UI_DSTAPER__run(int mode, FEATURE_RECORD_s* feature) {
    DSTAPER_UI_data_t& d = record();
    // The reset below would wipe the component that the entry functions stored just before, so it
    // is carried across.
    UICOMP_body_taper_s* component = d.component;
    d = DSTAPER_UI_data_t{};
    d.component = component;
    UI_DIRR_options_s options{};
    UI_DIRR_init_options(&options);
    UI_POINT_init_options(&options.point_options);
    const brevel::HelpContext help("DSN_double_sided_taper", brevel::HelpContext::primary);
    const bool edit = mode == UI_STEPS_EDIT;

    DSTAPER_init_taper_data(&d.taper);
    // Placed after the taper data are initialized and before they are filled, so every later
    // return, and an exception, releases them.
    const brevel::ScopeExit end([&d] { end_run(d); });
    fill_record(d, feature);

    UI_STEPS_data_p engine = nullptr;
    int code = UI_STEPS_init_ui_data(mode, edit ? "Edit Taper" : "Body Taper", kItemCount, kStepLabels, STEP_COUNT,
                                     &kFunctions, edit ? "Edit double sided taper feature" : "Create double sided taper feature",
                                     0, &d, &engine);
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    d.engine = engine;
    UI_STEPS_opt_set_item_offset(engine, kItemOffset);
    // Nine filter and count pairs follow, one for each step in the order of kSteps: parting,
    // direction, then the same list filter seven times.
    code = UI_STEPS_setup_steps(engine, PARTING_STEP, kSteps, STEP_COUNT, nullptr, "dstaper_sel_steps.zbm",
                                kPartingFilter, 1, kDirectionFilter, 1, kListFilter, 1, kListFilter, 1, kListFilter, 1,
                                kListFilter, 1, kListFilter, 1, kListFilter, 1, kListFilter, 1);
    if (code == 0) {
        UI_STEPS_opt_set_dirr_options(engine, DIRECTION_STEP, 15, kDirectionMethods, &options);
        UI_STEPS_set_rollback_if_cancel(engine, true);
        UI_DSTAPER__build_collector_settings(d);
        UI_DSTAPER__set_initial_selections(d);
        UI_STEPS_hide_back_button(engine);
    }
    // The application is run even when the steps could not be set up; the set-up code then takes
    // precedence over the run's result.
    const int result = UI_STEPS_run_application(engine);
    return code != 0 ? code : result;
}

}  // namespace
}  // namespace brevel::dstaper

using namespace brevel::dstaper;

int UI_DSTAPER_create_feature_dialog(UICOMP_body_taper_s* component) {
    record().component = component;
    return UI_DSTAPER__run(UI_STEPS_CREATE, nullptr);
}

int UI_DSTAPER_edit_feature_dialog(FEATURE_RECORD_s* feature, UICOMP_body_taper_s* component) {
    // The handlers already leave the remembered options alone while a feature is set. This copy
    // also undoes any other change made during the edit, however the run ends.
    const Remembered kept = remembered();
    record().component = component;
    MODL_feature_attention(1, feature);
    const brevel::ScopeExit restore([kept] { remembered() = kept; });
    return UI_DSTAPER__run(UI_STEPS_EDIT, feature);
}
