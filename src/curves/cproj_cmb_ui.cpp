// Combined Projection: the edit hook and the classic four-step dialog
// (first and second curve string, first and second projection vector),
// with its items, their callbacks and the arrow shown in the vector steps.
#include "curves/cproj_cmb_ui.h"

#include "brevel_release.h"

#include <algorithm>
#include <cstdio>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_relations.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/toler.h"
#include "hxmath/wcs_axis.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/ui_dirr.h"

namespace brevel::curves::cproj_cmb {
namespace {

// Features of this version bit are edited by the host's own command.
[[maybe_unused]] constexpr int kBlockEditVersion = 0x2000;
// Compared with squared lengths, so a vector counts as zero at a length of 1e-10 or less.
constexpr double kZeroSquared = 1e-20;
constexpr const char* kBlank = "             ";  // keeps the frame's width in the string steps

// The menu's index is used directly as a VectorMethod, so the order must follow that enum; "+YC
// Axis" at index 4 is kYcAxis. build_items passes the count 7 as a literal, which has to change
// along with this table.
const char* const kVectorMethods[] = {"Normal to Plane of Curves", "Specified Vector", "Specify New Vector...",
                                      "+XC Axis", "+YC Axis", "+ZC Axis", "Selected Datum Axis"};
// The index becomes the record's curve_fit. Index 2 is the one that item_visible and create() test
// for, so moving the last entry would break both.
const char* const kFitLabels[] = {"Cubic", "Quintic", "##14Advanced"};
// The menu is bound to the record's input_treatment, so the order here has to agree with the
// CPROJ_CMB_KEEP, DELETE and REPLACE constants that the code compares it with.
const char* const kInputLabels[] = {"Keep", "Hide", "Delete", "Replace"};
const char* const kFilterNames[] = {"Any", "Curve", "Edge", "Face", "Sketch", "##030String", "Datum Axis"};
const UI_STEPS_sel_filter_s kStringFilters[] = {{"Any", 0x100246, nullptr, nullptr},   {"Curve", 0x40, nullptr, nullptr},
                                                {"Edge", 0x44, nullptr, nullptr},      {"Face", 0x46, nullptr, nullptr},
                                                {"Sketch", 0x200, nullptr, nullptr},   {"##030String", 0x40, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kAxisFilters[] = {{"Datum Axis", 0x400, nullptr, nullptr}};
// Rows follow the Step enum, because the engine's current step is compared with those constants
// throughout.
const UI_STEPS_sel_step_s kSteps[] = {
    {"First Curve String", "Select first curve string", "Any", 0x81, nullptr},
    {"Second Curve String", "Select second curve string", "Any", 0x81, nullptr},
    {"First Projection Vector", "Specify first projection vector", "Datum Axis", 0x48, nullptr},
    {"Second Projection Vector", "Specify second projection vector", "Datum Axis", 0x48, nullptr},
};
// The position in this table is the string's index, 0 or 1, which the CMP_RT queries take. The
// vector steps are absent, so each callback handles those itself.
const CMP_RT_step_s kStringSteps[] = {{kFirstString, 0, 0}, {kSecondString, 0, 0}};

// The process's remembered settings and the item cells the dialog binds.
struct Module {
    // Set at the first dialog of the process, after which the confirm preference is not read
    // again.
    bool confirm_read = false;
    bool confirm = false;
    // The fit, degree and segment items are bound to these cells and not to the record.
    // build_items therefore copies the record in, and the change callbacks write both places to
    // keep them equal.
    int curve_fit = 0, max_degree = 3, max_segments = 1;
    // Lower limit, upper limit and step; degree_changed and build_items clamp to the same 3 to 24.
    MT_spin_options_s degree_spin{3, 24, 1};
    MT_spin_options_s segment_spin{1, 999, 1};
};
// A static object keeps its address for the life of the process, which the items need as they hold
// pointers to its cells.
Module& module() {
    static Module m;
    return m;
}

bool creating(UI_STEPS_data_p engine) { return UI_STEPS_ask_mode(engine) == UI_STEPS_CREATE; }
UI_STEPS_data_p engine_of(void* client) { return static_cast<UI_STEPS_data_p>(client); }

// Which string, vector kind, vector and axis a vector item acts on.
struct Side {
    int step;
    int item;
    int* method;
    // The last vector the user specified. It stays as it is while an axis or the plane normal is
    // in use, so "Specified Vector" can bring it back.
    double* stored;
    int* kind;
    // The vector in use in the command's record, overwritten by each choice that yields a vector.
    double* vector;
    tag_t* axis;
};
// Lets the callbacks treat both strings with one body. The result holds pointers into u and its
// record, so writing through it changes the dialog itself, and it must not outlive them.
Side side(CPROJ_CMB_UI_data_t& u, bool first) {
    CPROJ_CMB_data_s& d = *u.data;
    return first ? Side{kFirstVector, kFirstVectorItem, &u.first_method, u.first_stored, &d.first_kind,
                        d.first_vector, &d.first_axis}
                 : Side{kSecondVector, kSecondVectorItem, &u.second_method, u.second_stored, &d.second_kind,
                        d.second_vector, &d.second_axis};
}

double squared(const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// Used where code, not the user, alters a choice, so that the item shown agrees with the value
// stored. Without a dialog there is nothing to show and the call does nothing.
void set_choice(DLG_cb_data_s* dialog, int item, int choice) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s value{};
    value.integer = choice;
    mtSetItemValue(dialog, item, &value);
}

using EngineLink = brevel::StepsEngineLink<CMP_RT_ui_data_s>;

CMP_RT_ui_data_s* ui_of(UI_STEPS_data_p engine) { return &EngineLink::record(UI_STEPS_ask_appl_data(engine)); }

void refresh_menu(UI_STEPS_data_p engine) {
    UI_STEPS_update_cue(engine, nullptr);
    UI_STEPS_control_menu(engine);
}

void delete_arrow(CPROJ_CMB_UI_data_t& u) {
    // Zero stands for no arrow, and the label is zeroed after deletion, so the step change, the
    // dialog's end and the scope guard can each call this without deleting twice.
    if (u.arrow_label == 0) return;
    DSS_TEMP_delete_by_label({0, -1}, u.arrow_label, true);
    u.arrow_label = 0;
}

// The arrow along a string's vector in its vector step, or the strings'
// display: erased for a datum axis, drawn for the plane normal.
void show_step(UI_STEPS_data_p engine) {
    CPROJ_CMB_UI_data_t& u = dialog_of(engine);
    auto* ui = ui_of(engine);
    // Both entering a step and changing a method lead here, so the old arrow goes first and at
    // most one is drawn.
    delete_arrow(u);
    const int step = UI_STEPS_ask_step(engine);
    if (step != kFirstVector && step != kSecondVector) return;
    const Side s = side(u, step == kFirstVector);
    if (*s.kind == CPROJ_CMB_VECTOR) {
        CMP_RT_ui_erase(ui);
        double point[3] = {}, tangent[3] = {};
        // The arrow starts at the string's first point. When that can't be found the step shows no
        // arrow, and arrow_label stays 0.
        if (CMP_RT_first_point(&u.data->strings, step == kFirstVector ? 0 : 1, point, tangent) != 0) return;
        // The drawing stands between the new label and its end, so that delete_arrow can later
        // remove it by this number.
        u.arrow_label = DSS_TEMP_new_label();
        DSS_TEMP_display_coneheads(-3, 0, 1, 2, 0.6, 1.0, 0.075, 4, 1, point, s.vector);
        DSS_TEMP_end_label(u.arrow_label);
    } else if (*s.kind == CPROJ_CMB_DATUM_AXIS) {
        CMP_RT_ui_erase(ui);
    } else {
        CMP_RT_ui_draw(ui);
    }
}

// The item function of a vector item: applies the method chosen; answers 1
// only for "Specify New Vector...", whose action then runs.
int apply_vector_method(UI_STEPS_data_p engine, bool first) {
    CPROJ_CMB_UI_data_t& u = dialog_of(engine);
    const Side s = side(u, first);
    switch (*s.method) {
    case kSpecifyNewVector:
        // The kind and vector are left alone here, as specify_new_vector settles them once the
        // sub-dialog has answered.
        UI_STEPS_draw_selected_objects(engine, true);
        return 1;
    case kNormalToPlane:
        *s.kind = CPROJ_CMB_NORMAL_TO_PLANE;
        break;
    case kSpecifiedVector:
        *s.kind = CPROJ_CMB_VECTOR;
        // Copies from the stored vector, since s.vector may by now hold an axis or a plane's
        // normal.
        std::copy(s.stored, s.stored + 3, s.vector);
        break;
    case kXcAxis:
    case kYcAxis:
    case kZcAxis: {
        // Indexed by the distance from kXcAxis: for kYcAxis, 4 - 3 = 1 picks code 3. This relies
        // on the three axis methods being consecutive in VectorMethod. The result goes to s.vector
        // and not to s.stored, so a vector specified earlier is kept.
        static constexpr int kAxisCodes[] = {1, 3, 5};
        b602(kAxisCodes[*s.method - kXcAxis], s.vector);
        *s.kind = CPROJ_CMB_VECTOR;
        break;
    }
    case kSelectedDatumAxis:
        *s.kind = CPROJ_CMB_DATUM_AXIS;
        break;
    default:
        return 0;
    }
    UI_STEPS_draw_selected_objects(engine, *s.method != kSelectedDatumAxis);
    // Drawn again after the kind is set, because show_step chooses between arrow and string
    // display by the kind.
    show_step(engine);
    return 0;
}
int first_vector_function(UI_STEPS_data_p engine) { return apply_vector_method(engine, true); }
int second_vector_function(UI_STEPS_data_p engine) { return apply_vector_method(engine, false); }

// "Specify New Vector...": the host's direction sub-dialog.
int specify_new_vector(UI_STEPS_data_p engine, bool first) {
    // A new direction is stored and becomes the vector. Without one, a zero stored vector sends
    // the string back to the plane normal. Otherwise a string already on the plane normal stays
    // there, and one on an axis or a datum axis takes the stored vector, so the menu ends at
    // "Specified Vector".
    CPROJ_CMB_UI_data_t& u = dialog_of(engine);
    const Side s = side(u, first);
    UI_DIRR_options_s options{};
    UI_DIRR_init_options(&options);
    std::snprintf(options.cue, sizeof options.cue, "%s",
                  first ? "Define first projection vector" : "Define second projection vector");
    // Starts as Cancel, so the value returned is defined even if the sub-dialog leaves it unset.
    int response = UI_DIRR_CANCEL;
    const tag_t direction = UI_DIRR_construct(&options, -2, &response);
    double vector[3] = {};
    // A direction counts when it was both constructed and read; a failed read is treated like a
    // cancelled sub-dialog.
    if (direction != NULL_TAG && DIRR_ask_direction(direction, vector) == 0) {
        std::copy(vector, vector + 3, s.stored);
        *s.kind = CPROJ_CMB_VECTOR;
    } else if (squared(s.stored) <= kZeroSquared) {
        *s.kind = CPROJ_CMB_NORMAL_TO_PLANE;
    }
    *s.method = *s.kind != CPROJ_CMB_NORMAL_TO_PLANE ? kSpecifiedVector : kNormalToPlane;
    if (*s.kind != CPROJ_CMB_NORMAL_TO_PLANE) {
        *s.kind = CPROJ_CMB_VECTOR;
        std::copy(s.stored, s.stored + 3, s.vector);
    }
    // The menu still shows "Specify New Vector...", which is a command and not a lasting state, so
    // it is moved to the method that resulted.
    set_choice(UI_STEPS_ask_dialog_data(engine), s.item, *s.method);
    show_step(engine);
    return response;
}
int first_new_vector(UI_STEPS_data_p engine) { return specify_new_vector(engine, true); }
int second_new_vector(UI_STEPS_data_p engine) { return specify_new_vector(engine, false); }

// Each row gives an item, the function run for it and the action that follows when that function
// answers 1.
const UI_STEPS_appl_action_s kActions[] = {{kFirstVectorItem, &first_vector_function, &first_new_vector},
                                           {kSecondVectorItem, &second_vector_function, &second_new_vector}};

// Item callbacks.

int vector_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value, bool first) {
    CPROJ_CMB_UI_data_t& u = dialog_of(engine_of(client));
    // Values outside the menu are dropped, which keeps the method within VectorMethod.
    if (value->integer < kNormalToPlane || value->integer > kSelectedDatumAxis) return 1;
    *side(u, first).method = value->integer;
    // The choice is merely stored in this callback. Leaving the event loop on this item hands over
    // to the item's function in kActions, which sets the kind and the vector.
    mtEndEventLoop(dialog, first ? kFirstVectorItem : kSecondVectorItem);
    return 1;
}
int first_vector_changed(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) { return vector_changed(d, c, v, true); }
int second_vector_changed(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) { return vector_changed(d, c, v, false); }

int fit_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // Writes the bound cell and the record together. The refresh after it matters because a fit of
    // 2 brings up the degree and segment items in edit mode.
    if (value->integer >= 0 && value->integer <= 2) module().curve_fit = dialog_of(engine_of(client)).data->curve_fit = value->integer;
    refresh_menu(engine_of(client));
    return 1;
}

int degree_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    const int degree = std::clamp(value->integer, 3, 24);
    // A corrected value is put back into the field: typing 30 stores 24 and shows 24.
    if (degree != value->integer) set_choice(dialog, kMaxDegreeItem, degree);
    module().max_degree = dialog_of(engine_of(client)).data->max_degree = degree;
    refresh_menu(engine_of(client));
    return 1;
}

int segments_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // Zero and negative counts become 1, and the field is then set to match.
    const int segments = std::max(value->integer, 1);
    if (segments != value->integer) set_choice(dialog, kMaxSegmentsItem, segments);
    module().max_segments = dialog_of(engine_of(client)).data->max_segments = segments;
    refresh_menu(engine_of(client));
    return 1;
}

// Delete and Replace need a plain copy: associative output takes them back to Keep.
int associative_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    CPROJ_CMB_data_s& d = *dialog_of(engine_of(client)).data;
    // The toggle's new state has to reach the bound record before the test below reads
    // d.associative.
    MT_update_dialog_data(dialog);
    if (d.associative && (d.input_treatment == CPROJ_CMB_DELETE || d.input_treatment == CPROJ_CMB_REPLACE)) {
        d.input_treatment = CPROJ_CMB_KEEP;
        set_choice(dialog, kInputItem, CPROJ_CMB_KEEP);
    }
    // Has the engine ask again for sensitivities, where item_sensitive turns the Delete and
    // Replace entries on or off.
    refresh_menu(engine_of(client));
    return 1;
}

// Engine callbacks.

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    const bool create = creating(engine);
    // The engine must supply enough cells for the items filled below: 16 in edit mode, 19 in
    // create mode. Answering 1 stops before anything is written past the array.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < (create ? kCreateItemCount : kEditItemCount))
        return 1;
    UI_STEPS_set_dialog_id(engine, create ? 5327 : 5318);
    CPROJ_CMB_UI_data_t& u = dialog_of(engine);
    CPROJ_CMB_data_s& d = *u.data;
    // The limits can come from preferences or from a stored feature, so they are brought into the
    // range of the spin buttons first; a degree of 2 becomes 3. The cells are copied afterwards
    // and so receive the corrected values.
    d.max_degree = std::clamp(d.max_degree, 3, 24);
    d.max_segments = std::clamp(d.max_segments, 1, 999);
    Module& m = module();
    m.curve_fit = d.curve_fit;
    m.max_degree = d.max_degree;
    m.max_segments = d.max_segments;
    // Starts above the engine's own items, which must keep what the engine put there.
    for (int i = UI_STEPS_ENGINE_ITEMS; i < count; ++i) MT_initialize_item(&items[i]);
    // The argument list is variadic and unchecked by the compiler, so each item type must be
    // followed by exactly the arguments it takes, and the final 0 ends the list. The two blank
    // labels and both vector menus sit inside one frame, where step_changed swaps them.
    mtVaAddItems(MT_FRAME_BEGIN_ITEM, &items[kFrameBegin], 0, MT_LABEL_ITEM, &items[kFirstLabel], kBlank,
                 MT_LABEL_ITEM, &items[kSecondLabel], kBlank, MT_OPTION_MENU_ITEM, &items[kFirstVectorItem],
                 &u.first_method, "", 7, kVectorMethods, MT_OPTION_MENU_ITEM, &items[kSecondVectorItem],
                 &u.second_method, "", 7, kVectorMethods, MT_FRAME_END_ITEM, &items[kFrameEnd], MT_RADIO_BOX_ITEM,
                 &items[kCurveFitItem], &m.curve_fit, "Curve Fit Method", 3, kFitLabels, MT_INTEGER_ITEM,
                 &items[kMaxDegreeItem], &m.max_degree, "Max Degree", MT_INTEGER_ITEM, &items[kMaxSegmentsItem],
                 &m.max_segments, "Max Segments", 0);
    items[kMaxDegreeItem].spin = &m.degree_spin;
    items[kMaxSegmentsItem].spin = &m.segment_spin;
    // The callbacks receive the engine as their client pointer and reach the record from it
    // through dialog_of.
    void* client = engine;
    constexpr int V = MT_REASON_VALUE_CHANGED;
    // After each item's attributes a 1 announces another item and a 0 ends the list, so an entry
    // added at the end must turn the present last 0 into 1.
    mtVaAddExtendedAttributes(-2, 1, &items[kFirstVectorItem], 5, V, &first_vector_changed, client, 0, 0, 1,
                              &items[kSecondVectorItem], 5, V, &second_vector_changed, client, 0, 0, 1,
                              &items[kCurveFitItem], 5, V, &fit_changed, client, 0, 0, 1, &items[kMaxDegreeItem], 5,
                              V, &degree_changed, client, 0, 0, 1, &items[kMaxSegmentsItem], 5, V, &segments_changed,
                              client, 0, 0, 0);
    // The cells from kSeparator on exist in create mode alone. In edit mode index 16 would already
    // lie beyond the count that was checked.
    if (create) {
        mtVaAddItems(MT_SEPARATOR_ITEM, &items[kSeparator], MT_TOGGLE_ITEM, &items[kAssociativeItem], &d.associative,
                     "Associative Output", MT_OPTION_MENU_ITEM, &items[kInputItem], &d.input_treatment, "Input Curves",
                     4, kInputLabels, 0);
        mtVaAddExtendedAttributes(-2, 1, &items[kAssociativeItem], 5, V, &associative_changed, client, 0, 0, 0);
    }
    return 0;
}

// Answers yes for every item; sets the entry sensitivities on the way.
logical item_sensitive(UI_STEPS_data_p engine, int item) {
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine);
    if (dialog == nullptr) return true;
    CPROJ_CMB_UI_data_t& u = dialog_of(engine);
    // "Specified Vector" can be chosen once a vector has been stored; before that it would give a
    // zero vector.
    if (item == kFirstVectorItem || item == kSecondVectorItem)
        mtChangeSensWithinItem(dialog, item, kSpecifiedVector,
                               squared(item == kFirstVectorItem ? u.first_stored : u.second_stored) > kZeroSquared);
    // Delete and Replace are open while the output is not associative, the same rule that
    // associative_changed applies to a choice already made.
    if (item == kInputItem && creating(engine))
        for (int entry : {CPROJ_CMB_DELETE, CPROJ_CMB_REPLACE})
            mtChangeSensWithinItem(dialog, item, entry, !u.data->associative);
    return true;
}

logical item_visible(UI_STEPS_data_p engine, int item) {
    const int step = UI_STEPS_ask_step(engine);
    const bool edit = !creating(engine);
    switch (item) {
    case kFirstVectorItem: return step == kFirstVector;
    case kSecondVectorItem: return step == kSecondVector;
    // Creation has no fit item, since create() takes the fit from the defaults when it applies.
    case kCurveFitItem: return edit;
    case kMaxDegreeItem:
    // Degree and segments matter to the fit at index 2, so they appear with it and vanish with the
    // others.
    case kMaxSegmentsItem: return edit && dialog_of(engine).data->curve_fit == 2;
    default: return true;
    }
}

// The labels keep the frame's width in the string steps; each vector step
// shows its own vector item.
void step_changed(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    if (dialog == nullptr) return;
    const int step = UI_STEPS_ask_step(engine);
    // The visibility of the vector menus set below repeats the rule in item_visible, so the two
    // must be changed together.
    const bool strings = step == kFirstString || step == kSecondString;
    mtChangeItemVisibility(dialog, kFirstLabel, strings);
    mtChangeItemVisibility(dialog, kSecondLabel, strings);
    mtChangeItemVisibility(dialog, kFirstVectorItem, step == kFirstVector);
    mtChangeItemVisibility(dialog, kSecondVectorItem, step == kSecondVector);
}

// Runs on leaving a step, before show_step draws what the next one needs.
void erase_strings(UI_STEPS_data_p engine) { CMP_RT_ui_erase(ui_of(engine)); }

logical object_allowed(UI_STEPS_data_p engine, tag_t object) {
    const int step = UI_STEPS_ask_step(engine);
    if (step == kFirstVector || step == kSecondVector) return true;  // the step's own datum-axis mask decides
    return CMP_RT_ui_filter(engine, object, 0);
}

// A datum axis picked in a vector step switches its item to "Selected Datum Axis".
void object_selected(UI_STEPS_data_p engine, tag_t) {
    const int step = UI_STEPS_ask_step(engine);
    if (step != kFirstVector && step != kSecondVector) return;
    // The picked tag is not kept here. find_vector and resolve_vector read the axis from the
    // step's own selection, so a later change of the pick is followed.
    const Side s = side(dialog_of(engine), step == kFirstVector);
    *s.method = kSelectedDatumAxis;
    *s.kind = CPROJ_CMB_DATUM_AXIS;
    set_choice(UI_STEPS_ask_dialog_data(engine), s.item, kSelectedDatumAxis);
}

void strings_changed(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed) {
    const int step = UI_STEPS_ask_step(engine);
    // A pick in a vector step is a datum axis and must not enter the string record.
    if (step == kFirstString || step == kSecondString) CMP_RT_ui_process_multiple_select(engine, added, removed);
}

// The engine's OK button follows validate, whose message and failing step are passed on as they
// are.
logical ok_check(UI_STEPS_data_p engine, int* step, int* item, const char** message, int*) {
    return validate(engine, step, item, message);
}

// A datum-axis kind does not outlive the dialog; the fit starts at Cubic again.
void end_dialog(void* appl) {
    CMP_RT_ui_data_s* ui = EngineLink::freeing(appl);
    if (ui == nullptr) return;  // the command is gone and deleted its arrow itself
    auto* u = static_cast<CPROJ_CMB_UI_data_t*>(CMP_RT_ui_ask_appl_data(ui));
    if (u == nullptr) return;
    // The record is still alive here because the engine frees its data before CPROJ_CMB_UI_dialog
    // returns, and the arrow must go while its label is known.
    delete_arrow(*u);
    CPROJ_CMB_data_s& d = *u->data;
    if (d.first_kind == CPROJ_CMB_DATUM_AXIS) d.first_kind = CPROJ_CMB_NORMAL_TO_PLANE;
    if (d.second_kind == CPROJ_CMB_DATUM_AXIS) d.second_kind = CPROJ_CMB_NORMAL_TO_PLANE;
    d.curve_fit = 0;
}

// Starts from an all-null table, so a callback not set here stays absent.
UI_STEPS_functions_s dialog_functions() {
    UI_STEPS_functions_s f{};
    f.apply_cb = &apply;
    f.create_dialog_cb = &build_items;
    f.free_data_cb = &end_dialog;
    f.item_sensitivity_cb = &item_sensitive;
    f.exit_step_cb = &erase_strings;
    f.enter_step_cb = &show_step;
    f.sel_filter_cb = &object_allowed;
    f.select_cb = &object_selected;
    f.ok_sensitivity_cb = &ok_check;
    f.multi_select_cb = &strings_changed;
    f.dialog_update_cb = &step_changed;
    f.item_visibility_cb = &item_visible;
    return f;
}
// Kept at namespace scope because the engine is given its address and calls through it during the
// run.
const UI_STEPS_functions_s kFunctions = dialog_functions();

// The vector items start from the record: a given vector, or a datum axis
// that its step holds already.
void initial_vector(UI_STEPS_data_p engine, CPROJ_CMB_UI_data_t& u, bool first) {
    // A feature with the given vector (0, 0, 1) opens on "Specified Vector" with that vector
    // stored, which also makes the menu entry selectable. A plane normal needs nothing, as the
    // dialog record already starts with it.
    const Side s = side(u, first);
    if (*s.kind == CPROJ_CMB_VECTOR) {
        *s.method = kSpecifiedVector;
        std::copy(s.vector, s.vector + 3, s.stored);
    } else if (*s.kind == CPROJ_CMB_DATUM_AXIS && *s.axis != NULL_TAG) {
        *s.method = kSelectedDatumAxis;
        // The axis goes into the step's selection because the OK check and the apply look for it
        // there, not in the record.
        UI_STEPS_set_selected_array(engine, s.step, s.axis, 1);
    }
}

}  // namespace

// Goes from the engine to the string UI record and on to the dialog record, which is a local of
// CPROJ_CMB_UI_dialog. The reference is therefore valid during that call, once the engine has been
// given its data.
CPROJ_CMB_UI_data_t& dialog_of(UI_STEPS_data_p engine) {
    return *static_cast<CPROJ_CMB_UI_data_t*>(
        CMP_RT_ui_ask_appl_data(ui_of(engine)));
}

}  // namespace brevel::curves::cproj_cmb

namespace cmb = brevel::curves::cproj_cmb;

int CPROJ_CMB_UI_dialog(CPROJ_CMB_data_s* data, int* status) {
    cmb::Module& m = cmb::module();
    if (!m.confirm_read) {
        m.confirm_read = true;
        cdUIaskConfirmUponApply(&m.confirm);
    }
    const bool edit = data->frec != nullptr;
    // A new feature starts from the preferences, while an edited one keeps the values read from
    // it.
    if (!edit) {
        cdUIaskoutput_quintic(&data->curve_fit);
        data->max_degree = modl_prefs_rebuild_ask_max_degree();
        data->max_segments = modl_prefs_rebuild_ask_max_segments();
    }
    // Both methods start at the plane normal with zero stored vectors and no arrow; initial_vector
    // then adapts them to the record.
    CPROJ_CMB_UI_data_t dialog{data, cmb::kNormalToPlane, {}, cmb::kNormalToPlane, {}, 0};
    void* current = nullptr;
    // Ties the strings, their two steps and the dialog record together by address. The guard and
    // the link are declared after these locals, so they are destroyed before them.
    CMP_RT_ui_data_s ui{&data->strings, cmb::kStringSteps, 2, &current, data->frec, &dialog};
    // An arrow a host error leaves drawn before the run goes with the command.
    brevel::ScopeExit drop_arrow([&dialog] { cmb::delete_arrow(dialog); });
    UI_STEPS_data_p engine = nullptr;
    cmb::EngineLink link(ui);
    int code = UI_STEPS_init_ui_data(edit ? UI_STEPS_EDIT : UI_STEPS_CREATE, "Combined Projection",
                                     edit ? cmb::kEditItemCount : cmb::kCreateItemCount, cmb::kFilterNames, 7,
                                     &cmb::kFunctions, "Creating Combined Curve...", m.confirm ? 1 : 0, link.data(), &engine);
    // Depends on the engine pointer and not on the code, since an engine may exist even when the
    // call reports an error.
    if (engine != nullptr) link.held_by_engine();
    // The outcome if no run takes place: the setup error, or Cancel when there is no engine and no
    // error.
    int result = code != 0 ? code : UI_STEPS_CANCEL;
    if (code == 0 && engine != nullptr) {
        // The filter tables are given per step with their counts: six entries for each string step
        // and one for each vector step.
        code = UI_STEPS_setup_steps(engine, cmb::kFirstString, cmb::kSteps, 4, nullptr, "cproj_cmb.zbm",
                                    cmb::kStringFilters, 6, cmb::kStringFilters, 6, cmb::kAxisFilters, 1,
                                    cmb::kAxisFilters, 1);
        if (code == 0) {
            UI_STEPS_setup_appl_actions(engine, cmb::kActions, 2);
            // Must follow the step setup, as it may place an axis in a step's selection.
            cmb::initial_vector(engine, dialog, true);
            cmb::initial_vector(engine, dialog, false);
        }
        const bool bound = CMP_RT_ui_init(&ui, engine) == 0;
        // Ends the binding when this block is left, after the run and while ui still exists, and
        // does so just when the binding succeeded.
        brevel::ScopeExit unbind([&ui, bound] {
            if (bound) CMP_RT_ui_term(&ui);
        });
        CMP_RT_ui_set_feature_handling(&ui, 1);
        UI_STEPS_set_dialog_resize_policy(engine, true);
        // A run set up is always run, so the engine releases it.
        result = UI_STEPS_run_application(engine);
        // A failed step setup outranks whatever the run answered, so the caller sees the error.
        if (code != 0) result = code;
    }
    *status = result + 5;
    return *status;
}

int CPROJ_CMB_UI_edit_hook(Norvik::FEATURE_RECORD* frec, int* status) {
    int answer = 0;
#ifndef BREVEL_EARLIER_RELEASE
    // The earlier release has no such host command: it edits every feature here.
    if ((FREC_ask_frec_version(frec) & cmb::kBlockEditVersion) != 0) {
        // The outcome goes out through status, which may be null; the hook itself returns 0 on
        // every path.
        answer = UIFW_edit_command("Norvik::ModlCurveUI::CombinedProjection", frec, nullptr);
        if (status) *status = answer;
        return 0;
    }
#endif
    FMI_invoke_highlight(frec, false);
    CPROJ_CMB_data_s data{};
    data.frec = frec;
    tag_t expression = NULL_TAG;
    // What the read made is given back even when it fails part-way, a host
    // error included.
    brevel::ScopeExit release([&data] {
        CMP_RT_free(&data.strings);
        SM_free(data.string_storage);
    });
    const int read = CPROJ_CMB_read_frec(&data, false, &expression);
    if (read != 0) {
        if (status) *status = read;
        return 0;
    }
    // The edit dialog has no associative or input-curve items, so both values are fixed here for
    // the apply.
    data.associative = 1;
    data.input_treatment = CPROJ_CMB_KEEP;
    CPROJ_CMB_UI_dialog(&data, &answer);
    // Cancel plus 5 gives 2. Other answers, error results among them, log the feature for update.
    if (answer != 2) UPDATE_log_object_to_update(frec->Tag());
    if (status) *status = answer;
    return 0;
}

// Binds the hook to the feature class, so it must run before the host can open this dialog for an
// edit.
void CPROJ_CMB_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::CPROJ_CMB_feature_parmsClassId, &CPROJ_CMB_UI_edit_hook);
}

#ifdef BREVEL_EARLIER_RELEASE
namespace brevel::curves::cproj_cmb {
namespace {
// The record the create entry keeps from run to run.
struct CreateRecord {
    // False until the first create run has filled the record. Later runs then start from the
    // vectors, associativity and input treatment left by the one before.
    bool reset = false;
    CPROJ_CMB_data_s data{};
};
CreateRecord& create_record() {
    static CreateRecord r;
    return r;
}
}  // namespace
}  // namespace brevel::curves::cproj_cmb

void CPROJ_CMB_create_ui() {
    cmb::CreateRecord& kept = cmb::create_record();
    CPROJ_CMB_data_s& d = kept.data;
    if (!kept.reset) {
        kept.reset = true;
        d = CPROJ_CMB_data_s{};
        d.associative = 1;
        cdUIaskoutput_quintic(&d.curve_fit);
        d.max_degree = modl_prefs_rebuild_ask_max_degree();
        d.max_segments = modl_prefs_rebuild_ask_max_segments();
    }
    // The strings live on this call's stack while the record that points to them is static, which
    // is why the guard below clears d.strings.
    CMP_RT_string_s storage[2] = {};
    d.frec = nullptr;
    // Tolerances are read at each run, so a change between two runs takes effect.
    d.strings = CMP_RT_s{2, storage, TOLER_ask_distance_tol(), TOLER_ask_angular_tol()};
    if (CMP_RT_init(&d.strings) != 0) return;
    brevel::ScopeExit release([&d] {
        // end_dialog makes the same reset but returns early when the command is already gone, so
        // it is repeated for the record that is kept.
        if (d.first_kind == CPROJ_CMB_DATUM_AXIS) d.first_kind = CPROJ_CMB_NORMAL_TO_PLANE;
        if (d.second_kind == CPROJ_CMB_DATUM_AXIS) d.second_kind = CPROJ_CMB_NORMAL_TO_PLANE;
        CMP_RT_free(&d.strings);
        d.strings = CMP_RT_s{};
        d.frec = nullptr;
    });
    int status = 0;
    CPROJ_CMB_UI_dialog(&d, &status);
}
#endif
