// Styled Blend. The host's block component "UICOMP_stybld" calls the create
// and edit entries, which open the item dialog "Styled Blend": its 73 items
// and 10 selection steps, the dialog's start, Apply (the blend is made and a
// new session starts in the same dialog), OK (made or changed, the dialog
// closes) and Cancel (the model goes back to the session's mark).
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>

#include "frame/host_exceptions.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodelcore/surf_pole.h"
#include "hxmodelgeom/stybld_dialog.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

constexpr const char* kTitle = "Styled Blend";
constexpr const char* kCue = "Create styled blend";
constexpr const char* kMarkName = "Styled Blend";
constexpr int kAccelerator = 2048;

// The dialog's module state: its bound values and the open dialog.
struct DialogModule {
    // Dialog items point straight into these values, so the block has to outlive the dialog.
    STYBLD_dialog_values_s values{};
    // Set by dialog_start_cb and cleared as soon as the dialog call returns.
    DLG_cb_data_s* dialog = nullptr;
    STYBLD_data_s* session = nullptr;  // the record of the command running now
    // The rebuild settings carried to the next command; the options record
    // itself is the host's and goes with each command.
    bool rebuild_kept = false;
    // Meaningful once rebuild_kept is true; until then a new options record keeps the host's own
    // defaults.
    int rebuild_type = 0, degree = 3, max_degree = 0, max_segments = 0;
};

// The function's static object is made on first use and shared by later commands, so addresses of
// its members stay valid from one dialog to the next.
DialogModule& module() {
    static DialogModule m;
    return m;
}

// The callbacks registered here get the session record as client data, so the record must keep its
// address while the dialog is open.
STYBLD_data_s* data_of(void* client) { return static_cast<STYBLD_data_s*>(client); }

// ---------------------------------------------------------------------------
// Items.

const char* const kTypes[] = {"Law", "Curve", "Profile"};
// The position of a label is the number stored in the record. The same number reads differently
// for walls and blends: 0 is G1 for a wall but G0 for a blend.
const char* const kWallContinuities[] = {"G1   ", "G2   ", "G3   "};
const char* const kBlendContinuities[] = {"G0   ", "G1   ", "G2   "};
const char* const kRadiusTypes[] = {"None", "Minimum", "Peak"};
const char* const kDirections[] = {"Not Specified", "Perpendicular", "Iso Curve U", "Iso Curve V"};
const char* const kTrimMethods[] = {"Trim & Attach", "No Trim", "Trim Input Walls", "Trim Input Blends"};
const char* const kControlTypes[] = {"Tangent Curve 1", "Tangent Curve 2", "Depth", "Skew", "Tangent Magnitude"};
const char* const kControlBitmaps[] = {"radius_face1_lc.bmp", "radius_face2_lc.bmp", "fillet_depth.bmp",
                                       "fillet_skew.bmp", "tangent_magnitude_lc.bmp"};
const char* const kTransitions[] = {"Constant", "Linear", "Non-Inflecting", "S-Shaped", "Dynamic"};
const char* const kTransitionBitmaps[] = {"stybld_transition.zbm", "stybld_transition.zbm", "stybld_transition.zbm",
                                          "stybld_transition.zbm", "dynamic_law_lc.bmp"};
const char* const kGuides[] = {"None", "Manual", "##23Advanced"};
const char* const kGuideBitmaps[] = {"none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};
const char* const kSurfaceDegrees[] = {"Cubic", "Quintic"};

// The pointers are borrowed from the constant tables above; nothing here is copied or freed.
struct Choices {
    const char* const* labels;
    int count;
    const char* const* bitmaps;
};

// One item of the dialog: kind, label, bitmap, choices, and the integer
// option container kinds take.
struct ItemRow {
    int kind;
    const char* label;
    const char* bitmap;
    Choices choices;
    int option;
};

constexpr Choices none{nullptr, 0, nullptr};
// The count comes from the label array, but the bitmap table arrives as a bare pointer. The
// compiler does not check its length, so it needs at least as many entries as there are labels.
template <std::size_t N>
constexpr Choices of(const char* const (&labels)[N], const char* const* bitmaps = nullptr) {
    return {labels, static_cast<int>(N), bitmaps};
}

constexpr int kSeparator = MT_SEPARATOR_ITEM, kToggle = MT_TOGGLE_ITEM, kButton = MT_BUTTON_ITEM;
constexpr int kChoice = MT_RADIO_BOX_ITEM, kMenu = MT_OPTION_MENU_ITEM, kText = MT_TEXT_ITEM;
constexpr int kGroup = MT_CONTAINER_BEGIN_ITEM, kGroupEnd = MT_CONTAINER_END_ITEM;
constexpr int kLayout = MT_GROUP_BEGIN_ITEM, kLayoutEnd = MT_GROUP_END_ITEM;

// A row's position is the item index used by the callbacks and by bind_value, so rows must follow
// the order of the STYBLD_ITEM_ constants, and a begin row needs its end row. A surplus row fails
// to compile, but a missing one leaves a zero-filled row at the end. The four rows after the
// navigation buttons are reached by their offset from it.
const ItemRow kItems[STYBLD_ITEM_COUNT] = {
    {kMenu, "Type", nullptr, of(kTypes), 0},
    {kButton, "Reset All", "reset_lc", none, 0},
    {kToggle, "Adjacent Blend Continuity", nullptr, none, 0},
    {MT_SELECTION_ITEM, "", nullptr, none, 0},
    {MT_STEPS_ITEM, "Selection Steps", "stybldsteps.zbm", none, 0},
    {kGroup, "", nullptr, none, 0},
    {kButton, "Reverse Face Normal", "reversenormal", none, 0},
    {kButton, "Reverse Center Curve", nullptr, none, 0},
    {kToggle, "Use Center Curve As Spine", nullptr, none, 0},
    {kToggle, "Blend", nullptr, none, 0},
    {kToggle, "Tube", nullptr, none, 0},
    {kToggle, "Labels", nullptr, none, 0},
    {kLayout, "", nullptr, none, 2},
    {kToggle, "Select Feature", "inherit_parameter_lc.bmp", none, 0},
    {kToggle, "Reverse Blend Direction", "fillet_reverse_dir_lc.bmp", none, 0},
    {kLayoutEnd, nullptr, nullptr, none, 0},
    {kGroupEnd, nullptr, nullptr, none, 0},
    {kSeparator, nullptr, nullptr, none, 0},
    {kText, "Tube Radius", nullptr, none, 0},
    {kSeparator, nullptr, nullptr, none, 0},
    {kGroup, "Boundary Constraints", nullptr, none, 0},
    {kChoice, "Wall 1", nullptr, of(kWallContinuities), 0},
    {kChoice, "Blend 1", nullptr, of(kBlendContinuities), 0},
    {kChoice, "Wall 2", nullptr, of(kWallContinuities), 0},
    {kChoice, "Blend 2", nullptr, of(kBlendContinuities), 0},
    {kGroupEnd, nullptr, nullptr, none, 0},
    {kGroup, "Blend Radius Constraint", nullptr, none, 0},
    {kChoice, "Type", nullptr, of(kRadiusTypes), 0},
    {kText, "Value", nullptr, none, 0},
    {kGroupEnd, nullptr, nullptr, none, 0},
    {kGroup, "Direction", nullptr, none, 0},
    {kChoice, "Wall 1", nullptr, of(kDirections), 0},
    {kChoice, "Wall 2", nullptr, of(kDirections), 0},
    {kGroupEnd, nullptr, nullptr, none, 0},
    {kToggle, "More Options", "options_more_small", none, 0},
    {kGroup, "Blend Output", nullptr, none, 0},
    {kChoice, "Trimming Method", nullptr, of(kTrimMethods), 0},
    {kGroupEnd, nullptr, nullptr, none, 0},
    {kGroup, "Shape Controls", nullptr, none, 0},
    {kToggle, "Single Wall Control", "tangent_curve_12_lc.bmp", none, 0},
    {MT_BITMAP_CHOICE_ITEM, "Control Type", nullptr, of(kControlTypes, kControlBitmaps), 0},
    {kToggle, "Link Handles", "link_handles_lc.bmp", none, 0},
    {MT_BITMAP_CHOICE_ITEM, "Transition Type", nullptr, of(kTransitions, kTransitionBitmaps), 0},
    {kToggle, "Show Parameter Label", nullptr, none, 0},
    {kLayout, "", nullptr, none, 2},
    {kText, "Start", nullptr, none, 0},
    {kText, "End", nullptr, none, 0},
    {kText, "Peak ", nullptr, none, 0},
    {kText, "Position", nullptr, none, 0},
    {kText, "Peak 1", nullptr, none, 0},
    {kText, "Peak 2", nullptr, none, 0},
    {kText, "Peak 3", nullptr, none, 0},
    {kLayoutEnd, nullptr, nullptr, none, 0},
    {kGroupEnd, nullptr, nullptr, none, 0},
    {kGroup, "Rebuild", nullptr, none, 0},
    {kMenu, "Guide", nullptr, of(kGuides, kGuideBitmaps), 0},
    {MT_INTEGER_ITEM, "Degree:", nullptr, none, 0},
    {kMenu, "", nullptr, of(kSurfaceDegrees), 0},
    {kLayout, "", nullptr, none, 1},
    {MT_INTEGER_ITEM, "Max degree", nullptr, none, 0},
    {MT_INTEGER_ITEM, "Max segments", nullptr, none, 0},
    {kLayoutEnd, nullptr, nullptr, none, 0},
    {kLayout, "", nullptr, none, 3},
    {kText, "G0", nullptr, none, 0},
    {kText, "G1", nullptr, none, 0},
    {kText, "G2", nullptr, none, 0},
    {kLayoutEnd, nullptr, nullptr, none, 0},
    {kGroupEnd, nullptr, nullptr, none, 0},
    {MT_NAV_BUTTONS_ITEM, nullptr, nullptr, none, 0},
    {MT_OPEN_CB_ITEM, nullptr, nullptr, none, 0},
    {MT_APPLY_CB_ITEM, nullptr, nullptr, none, 0},
    {MT_OK_CB_ITEM, nullptr, nullptr, none, 0},
    {MT_ACCELERATOR_CB_ITEM, nullptr, nullptr, none, 0},
};

// The selection steps, each with its one filter.
struct StepRow {
    const char* label;
    const char* cue;
};

// Rows follow STYBLD_step_t, from 0 for wall 1 to 9 for the preview, because build_items and the
// step constants use the same index.
constexpr StepRow kSteps[10] = {
    {"Wall 1", "Select faces for wall 1"},
    {"Wall 2", "Select faces for wall 2"},
    {"Curve set 1", "Select curves for curve set 1"},
    {"Curve set 2", "Select curves for curve set 2"},
    {"Profile", "Select curves for profile"},
    {"Center curve", "Select curves for center curve"},
    {"Spine", "Select curves for spine"},
    {"Blend 1", "Select edge for blend 1"},
    {"Blend 2", "Select edge for blend 2"},
    {"Preview", "Preview"},
};

// Declared ahead because build_items wires these callbacks, while their bodies need helpers that
// come later.
int dialog_start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*);
int apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*);
int ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*);
int accelerator_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 0; }

// Toggles are bound to the parameter block itself, so a click changes the record directly. Texts,
// numbers and choices are bound to copies in the module and need a callback to reach the record.
void bind_value(STYBLD_data_s* data, int index, MT_item_s& item) {
    STYBLD_dialog_values_s& v = module().values;
    STYBLD_parms_s* p = data->parms;
    // The buffer gets a copy, a null source becomes an empty text, and a longer one is cut to
    // STYBLD_TEXT_SIZE - 1 characters.
    auto text = [&item](char* buffer, const char* from) {
        std::snprintf(buffer, STYBLD_TEXT_SIZE, "%s", from != nullptr ? from : "");
        item.value = buffer, item.text_size = STYBLD_TEXT_SIZE;
    };
    // Maps the seven value items to the record's control texts and leaves out slot 3. Start is
    // offset 0 and reads slot 0, Position is offset 3 and reads slot 4, and Peak 3 is offset 6 and
    // reads slot 7.
    constexpr int kValueText[] = {0, 1, 2, 4, 5, 6, 7};
    switch (index) {
    case STYBLD_ITEM_ADJACENT: item.value = &p->adjacent_enabled; break;
    case STYBLD_ITEM_SELECTION: item.value = data->interact->selection; break;
    case STYBLD_ITEM_CENTER_AS_SPINE: item.value = &p->center_as_spine; break;
    case STYBLD_ITEM_BLEND: item.value = &p->show_blend; break;
    case STYBLD_ITEM_TUBE: item.value = &p->show_tube; break;
    case STYBLD_ITEM_LABELS: item.value = &p->labels; break;
    case STYBLD_ITEM_SELECT_FEATURE: item.value = &p->inherit; break;
    case STYBLD_ITEM_REVERSE_BLEND: item.value = &p->reverse_blend; break;
    case STYBLD_ITEM_MORE_OPTIONS: item.value = &p->more_options; break;
    case STYBLD_ITEM_SINGLE_WALL: item.value = &p->single_wall_control; break;
    case STYBLD_ITEM_LINK_HANDLES: item.value = &p->link_handles; break;
    case STYBLD_ITEM_PARAMETER_LABEL: item.value = &p->show_parameter_label; break;
    case STYBLD_ITEM_TUBE_RADIUS: text(v.tube_radius_text, p->tube_radius_text); break;
    case STYBLD_ITEM_RADIUS_VALUE: text(v.radius_value_text, p->radius_value_text); break;
    case STYBLD_ITEM_NAVIGATION: item.value = v.navigation; break;
    case STYBLD_ITEM_DEGREE: item.value = &v.degree; break;
    case STYBLD_ITEM_MAX_DEGREE: item.value = &v.max_degree; break;
    case STYBLD_ITEM_MAX_SEGMENTS: item.value = &v.max_segments; break;
    default:
        // The range tests rely on the items from Start to Peak 3, and from G0 to G2, having
        // consecutive indexes.
        if (index >= STYBLD_ITEM_START && index <= STYBLD_ITEM_PEAK3) {
            text(v.control_texts[index - STYBLD_ITEM_START], p->control_texts[kValueText[index - STYBLD_ITEM_START]]);
        } else if (index >= STYBLD_ITEM_G0 && index <= STYBLD_ITEM_G2) {
            const REBUILD_data_s* rebuild = p->rebuild;
            const int k = index - STYBLD_ITEM_G0;
            // Without an options record or its text array the field starts empty, which covers a
            // failed prepare_rebuild.
            text(v.g_texts[k], rebuild != nullptr && rebuild->tolerance_text != nullptr ? rebuild->tolerance_text[k] : "");
        } else if (kItems[index].choices.count > 0) {
            // Remaining items with choices share one array indexed by item. Separators, buttons
            // and group rows fall through and keep the value set by MT_initialize_item.
            item.value = &v.choices[index];
        }
    }
}

// The record's value of each choice item, where the choice starts.
void seed_choices(const STYBLD_data_s* data) {
    const STYBLD_parms_s* p = data->parms;
    int* c = module().values.choices;
    c[STYBLD_ITEM_TYPE] = p->type;
    // The record keeps both walls first and then both blends, while the dialog alternates wall and
    // blend. Hence blend 1 reads continuities[2] and wall 2 reads continuities[1].
    c[STYBLD_ITEM_WALL1_CONTINUITY] = p->continuities[0];
    c[STYBLD_ITEM_BLEND1_CONTINUITY] = p->continuities[2];
    c[STYBLD_ITEM_WALL2_CONTINUITY] = p->continuities[1];
    c[STYBLD_ITEM_BLEND2_CONTINUITY] = p->continuities[3];
    c[STYBLD_ITEM_RADIUS_TYPE] = p->radius_constraint;
    c[STYBLD_ITEM_WALL1_DIRECTION] = p->directions[0];
    c[STYBLD_ITEM_WALL2_DIRECTION] = p->directions[1];
    c[STYBLD_ITEM_TRIM_METHOD] = p->trim_method;
    c[STYBLD_ITEM_CONTROL_TYPE] = p->control_type;
    c[STYBLD_ITEM_TRANSITION] = p->transition;
    // A missing options record shows guide 0, which is None.
    c[STYBLD_ITEM_GUIDE] = p->rebuild != nullptr ? p->rebuild->rebuild_type[0] : 0;
    c[STYBLD_ITEM_SURFACE_DEGREE] = p->surface_degree[0];
    STYBLD_dialog_values_s& v = module().values;
    // Without an options record the three numbers keep what the module held before.
    if (const REBUILD_data_s* rebuild = p->rebuild) {
        v.degree = rebuild->degree[0];
        v.max_degree = rebuild->max_degree[0];
        v.max_segments = rebuild->max_segments[0];
    }
    v.step = data->step;
    v.navigation[0] = v.navigation[1] = 0;
    v.navigation[2] = v.navigation[3] = 1;
}

// The items hold pointers into this block, so run_dialog keeps it alive on its stack for as long
// as the dialog runs.
struct StepFilters {
    MT_step_s steps[10];
    MT_callback_t callbacks[10];
    MT_spin_options_s degree_spin, segments_spin;
};

void build_items(STYBLD_data_s* data, MT_item_s* items, StepFilters& f) {
    // One set of spin options serves both degree items; the segment item has its own.
    MT_init_spin_options_extended(&f.degree_spin, 2, 24, 1, 0);
    MT_init_spin_options_extended(&f.segments_spin, 1, 1000, 1, 0);
    for (int s = 0; s < 10; ++s) {
        f.steps[s] = MT_step_s{};
        f.steps[s].label = kSteps[s].label;
        f.steps[s].cue = kSteps[s].cue;
        f.callbacks[s] = STYBLD_UI__step_filter_cb;
        // The filter receives the address of the callback entry, which is why the callbacks sit in
        // the lasting block and not in a local variable.
        MT_init_step_filter_definition(&f.steps[s].filter, nullptr, 1, nullptr, &f.callbacks[s]);
    }
    for (int i = 0; i < STYBLD_ITEM_COUNT; ++i) {
        MT_item_s& item = items[i];
        const ItemRow& row = kItems[i];
        MT_initialize_item(&item);
        item.kind = row.kind;
        item.label = row.label;
        item.bitmap = row.bitmap;
        item.choice_count = row.choices.count;
        item.choices = row.choices.labels;
        item.choice_bitmaps = row.choices.bitmaps;
        item.integer_option = row.option;
        bind_value(data, i, item);
        const STYBLD_item_callback_s cb = STYBLD_UI__item_callback(i);
        // Zero entries in the list of reasons are unused places and register nothing.
        for (int reason : cb.reasons)
            if (reason != 0) brevel::add_item_callback(item, reason, cb.callback, data);
    }
    // The steps item has needs the table cannot express: the step array, the bound step number and
    // four callbacks of its own.
    MT_item_s& steps = items[STYBLD_ITEM_STEPS];
    steps.steps = f.steps, steps.step_count = 10, steps.value = &module().values.step;
    steps.application_data = data;
    brevel::add_item_callback(steps, MT_REASON_STEP_CHANGED, STYBLD_UI__step_changed_cb, data);
    brevel::add_item_callback(steps, MT_REASON_SELECTION_CHANGED, STYBLD_UI__selection_cb, data);
    brevel::add_item_callback(steps, MT_REASON_REFRESH, STYBLD_UI__steps_menu_cb, data);
    brevel::add_item_callback(steps, MT_REASON_OBJECT_FILTER, STYBLD_UI__steps_filter_cb, data);
    items[STYBLD_ITEM_DEGREE].spin = items[STYBLD_ITEM_MAX_DEGREE].spin = &f.degree_spin;
    items[STYBLD_ITEM_MAX_SEGMENTS].spin = &f.segments_spin;
    // Transition 3 is S-Shaped, whose peak field is labelled as a slope.
    items[STYBLD_ITEM_PEAK].label = data->parms->transition == 3 ? "Slope" : "Peak ";
    // The session supplies tolerance texts for G0 and G1, so the third field is kept out of sight.
    items[STYBLD_ITEM_G2].hidden = true;
    const auto entry = [data, items](int index, MT_callback_t callback) {
        items[index].callback = callback;
        items[index].client_data = data;
    };
    entry(STYBLD_ITEM_NAVIGATION + 1, dialog_start_cb);
    // An edit turns the Apply row into Cancel by changing its kind, so apply_cb is wired for a
    // create alone.
    if (STYBLD_UI__is_editing(data))
        items[STYBLD_ITEM_NAVIGATION + 2].kind = MT_CANCEL_CB_ITEM;
    else
        entry(STYBLD_ITEM_NAVIGATION + 2, apply_cb);
    entry(STYBLD_ITEM_NAVIGATION + 3, ok_cb);
    entry(STYBLD_ITEM_NAVIGATION + 4, accelerator_cb);
}

// The rebuild options of the dialog: the session's tolerances as G0 and G1.
void prepare_rebuild(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    DialogModule& m = module();
    // An existing record is kept, so the settings survive when run_dialog builds the dialog again.
    // When no record can be made the function leaves quietly, and the readers of the options test
    // for null.
    if (p->rebuild == nullptr) {
        if (REBUILD_init_api_data(REBUILD_CREATE, &p->rebuild) != 0 || p->rebuild == nullptr) return;
        // Carried settings are written into a newly made record, never over one that is already in
        // use.
        if (m.rebuild_kept) {
            p->rebuild->rebuild_type[0] = m.rebuild_type;
            p->rebuild->degree[0] = m.degree;
            p->rebuild->max_degree[0] = m.max_degree;
            p->rebuild->max_segments[0] = m.max_segments;
        }
    }
    REBUILD_data_s* r = p->rebuild;
    char angle_text[STYBLD_TEXT_SIZE];
    // Six decimals are written, so a tolerance of 0.5 becomes 0.500000.
    std::snprintf(angle_text, sizeof angle_text, "%6.6lf", p->angle_tolerance);
    const char* texts[2] = {p->distance_tolerance_text, angle_text};
    // The old text is freed before its slot is replaced. The new one must be a copy because
    // angle_text ends with this function while the record lives on.
    for (int k = 0; k < 2 && r->tolerance_text != nullptr; ++k) {
        SM_free(r->tolerance_text[k]);
        r->tolerance_text[k] = SM_string_copy(texts[k]);
    }
    // The numeric tolerances are worked out from the texts in the work part, after the new texts
    // are in place, so number and text agree.
    for (int k = 0; k < REBUILD_tolerance_count && r->tolerance_text != nullptr; ++k)
        if (r->tolerance_text[k] != nullptr)
            EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), r->tolerance_text[k], &r->tolerance[k]);
    if (r->tolerance_text != nullptr && r->tolerance_text[0] != nullptr)
        std::snprintf(p->distance_tolerance_text, STYBLD_TEXT_SIZE, "%s", r->tolerance_text[0]);
}

// The host's options record goes with the command; its settings stay for the next.
void release_rebuild(STYBLD_parms_s* p) {
    // The settings are copied out before the record is freed, since afterwards there is nothing
    // left to read. A command that had no record leaves the carried settings unchanged.
    if (p->rebuild == nullptr) return;
    DialogModule& m = module();
    m.rebuild_kept = true;
    m.rebuild_type = p->rebuild->rebuild_type[0];
    m.degree = p->rebuild->degree[0];
    m.max_degree = p->rebuild->max_degree[0];
    m.max_segments = p->rebuild->max_segments[0];
    REBUILD_init_api_data(REBUILD_FREE, &p->rebuild);
}

// The same id names the selection lists when the dialog is built and when they are deleted, so
// both sides have to ask here.
int list_id(const STYBLD_data_s* data) { return STYBLD_UI__is_editing(data) ? STYBLD_EDIT_DIALOG : STYBLD_CREATE_DIALOG; }

// Undo to the session's mark and delete it, when there is one.
void undo_session(STYBLD_data_s* data) {
    // The field is zeroed before the undo, so a second call does nothing. The guard deletes the
    // mark even when the undo throws.
    const int mark = std::exchange(data->undo_mark, 0);
    if (mark == 0) return;
    brevel::ScopeExit drop([mark] { UNDO_QJ_delete_mark(mark, nullptr); });
    UNDO_QJ_undo_to_mark(mark, nullptr);
}

// Returns the mark, or 0 when none was set, which undo_session reads as nothing to undo. The
// failure is reported for visibility 0 alone; a status of 0 without a mark is then shown as an
// internal error.
int set_session_mark(int visibility) {
    int status = 0;
    const int mark = UNDO_QJ_set_mark(visibility, kMarkName, &status);
    if (status == 0 && mark != 0) return mark;
    if (visibility == 0) CMERR_print_error(status != 0 ? status : ERROR_INTERNAL_CODE);
    return 0;
}

int run_dialog(STYBLD_data_s* data) {
    MT_item_s items[STYBLD_ITEM_COUNT];
    StepFilters filters{};
    int response = 0;
    // The dialog is built anew for as long as it answers 0. The items are rebuilt each time
    // because labels, kinds and bound texts depend on the current record.
    do {
        STYBLD_UI__clear_host_transitions(data->parms);
        prepare_rebuild(data);
        seed_choices(data);
        build_items(data, items, filters);
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, list_id(data));
        response = mtDialogExtended(kCue, kTitle, STYBLD_ITEM_COUNT, items, &attributes);
        // The dialog is gone once the call returns. Clearing both pointers makes the item helpers
        // do nothing instead of reaching a closed dialog.
        module().dialog = nullptr;
        data->interact->dialog = nullptr;
    } while (response == 0);
    // After OK the session has already been ended by finish_feature, so the cleanup below must not
    // run again.
    if (response == -5 || response == MT_OK_RESPONSE) return response;
    // Any other answer than Back or Cancel is not the dialog's; the session
    // still ends as at Cancel, so that nothing of it stays behind.
    if (response != MT_BACK_RESPONSE && response != MT_CANCEL_RESPONSE)
        ERROR_assertion_failed(__FILE__, __LINE__, "styled blend dialog response");
    // The undo reads data->undo_mark, and list_id reads the editing state, after
    // STYBLD_UI__end_session, so that call has to leave both standing.
    brevel::end_all([data] { UI_SC_disable_collectors(data->interact->selection); },
                    [data] { STYBLD_UI__end_session(data); }, [data] { undo_session(data); },
                    [data] { MT_steps_delete_selection_lists(list_id(data)); });
    return response;
}

// The preview's blend face hands its references, pole data and face
// analysis to the feature's face, which is then made again.
void hand_over_blend_face(STYBLD_data_s* data, FEATURE_RECORD_p_t feature) {
    const tag_t face = STYBLD__ask_blend_face_eid_from_frec(feature);
    const tag_t preview = static_cast<tag_t>(data->blend_face);
    // Without a face on both sides nothing is handed over, the wall and blend faces included.
    if (face == NULL_TAG || preview == NULL_TAG) return;
    AO_replace_reference(preview, face);
    SURF_POLE_BSSAP_record_s record{};
    // The pole record is written to the new face just when it could be read from the preview.
    if (SURF_POLE_read_BSSAPRecord(preview, &record) == 0) SURF_POLE_write_BSSAPRecord(face, &record);
    STYBLD_UI__hand_back_wall_faces(data);
    STYBLD_UI__hand_back_blend_faces(data);
}

// The numbers are those of the trimming choice: 2 trims the input walls and 3 the input blends, so
// the inputs concerned are made visible before the feature is created or edited.
void unblank_inputs(STYBLD_data_s* data) {
    if (data->parms->trim_method == 2) STYBLD_unblank_walls(data);
    if (data->parms->trim_method == 3) STYBLD_unblank_blends(data);
}

void collect_wall_collectors(STYBLD_data_s* data) {
    for (int w = 0; w < 2; ++w) {
        const tag_t* faces = w == 0 ? data->wall1_faces : data->wall2_faces;
        const int n = w == 0 ? data->num_wall1_faces : data->num_wall2_faces;
        // A wall without faces gets no collector, and its field in the record stays as it was.
        if (faces == nullptr || n <= 0) continue;
        SC_rule_s* rules = static_cast<SC_rule_s*>(SM_calloc(static_cast<std::size_t>(n), sizeof(SC_rule_s)));
        if (rules == nullptr) continue;
        brevel::ScopeExit free_rules([rules] { SM_free(rules); });
        // Each face becomes a rule of its own, so a wall of three faces is described by three
        // rules with one seed face apiece.
        for (int i = 0; i < n; ++i) rules[i].type = SC_RULE_FACES, rules[i].seed = faces[i];
        SC_collector* collector = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), n, rules);
        // The tag is stored just when a collector was made. The rule array was a means to that end
        // and is freed at the end of each turn.
        if (collector != nullptr) data->wall_collectors[w] = static_cast<std::int32_t>(collector->askTag());
    }
}

// A blend made or changed: the session ends; a create is kept for Undo. The
// feature stands whatever the host answers from here on, so the session
// ends best-effort (a host error goes to the system log): OK is not turned
// into Cancel with the feature left behind.
void finish_feature(STYBLD_data_s* data, FEATURE_RECORD_p_t feature) {
    try {
        // The handover comes first because it reads the preview face from the record that the next
        // step ends. The model update comes last, so the feature is rebuilt with the references
        // already moved.
        brevel::end_all([data, feature] { hand_over_blend_face(data, feature); },
                        [data] { STYBLD_UI__end_session(data); }, [] { UPDATE_do_update(); });
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

// The graphics window's gestures on the dialog's selection go to the
// handles' gesture handler.
int gesture_cb(void* client, QJUI_selection_s*) { return STYBLD_extended_gesture_cb(data_of(client)); }

void start_gestures(STYBLD_data_s* data) {
    QJUI_selection_s* selection = data->interact->selection;
    // The record is given to the context as client data, which is what gesture_cb casts back.
    GIT_init_context(selection, data);
    GIT_register_gesture_cb(selection, gesture_cb);
}

int dialog_start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    // Both pointers must be set before the calls below: the item helpers look up interact->dialog
    // and silently do nothing while it is null.
    module().dialog = dialog;
    data->interact->dialog = dialog;
    start_gestures(data);
    STYBLD_interact_init_data(data);
    STYBLD_parms_s* p = data->parms;
    STYBLD_UI__clear_host_transitions(p);
    STYBLD_UI__update_rebuild_items(data);
    STYBLD_UI__refresh_items(data);
    STYBLD_UI__set_step_items(data);
    STYBLD_UI__update_adjacent_sens(data);
    STYBLD_UI__set_step_visibility(data);
    STYBLD_UI__set_method_items(data);
    STYBLD_UI__push_dialog_values(data);
    STYBLD_UI__show_more_options(data);
    if (STYBLD_UI__is_editing(data)) {
        const bool redefining = CM_ask_redef_frec() != nullptr;
        // An edit cannot switch to Trim & Attach, choice 0. The whole item is usable just while
        // the feature is being redefined and was not made with that method.
        STYBLD_UI__choice_sens(data, STYBLD_ITEM_TRIM_METHOD, 0, false);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_TRIM_METHOD, redefining && p->trim_method != 0);
        // The adjacent blends are compared after both sewed sheets have been made. If the first
        // fails the second is not tried, and the dialog opens without the comparison.
        if (STYBLD_UI__adjacent_set(data) && STYBLD__make_sewed_sheet(data, 1, true) == 0 &&
            STYBLD__make_sewed_sheet(data, 2, true) == 0) {
            STYBLD_retrieve_adjacent_blends(data);
            // An incompatible pair stops the start with its code, before the steps are restored or
            // a preview is made.
            if (const int code = STYBLD_adjacent_compatible(data); code != 0) return code;
            STYBLD_set_compatible_by_adjacent(data);
            STYBLD_UI__update_adjacent_sens(data);
        }
        // The wall steps are closed in one case: trimming method 0 outside a redefinition. With
        // method 2, or during a redefinition, the walls can be picked again.
        const bool walls = p->trim_method != 0 || redefining;
        MT_set_step_sensitivity(dialog, STYBLD_STEP_WALL1, walls);
        MT_set_step_sensitivity(dialog, STYBLD_STEP_WALL2, walls);
        STYBLD_UI__check_trim_walls(data);
        STYBLD_UI__restore_steps(data);
        // The dialog's active step and the record's step are separate, so both are set; otherwise
        // the highlighted step and the session's state would differ.
        MT_set_active_step(dialog, STYBLD_ITEM_STEPS, STYBLD_STEP_PREVIEW);
        STYBLD_UI__set_step(data, STYBLD_STEP_PREVIEW);
        // The slots are marked out of date first so that the preview rebuilds its stages instead
        // of taking them as current. The handles are made and shown after the preview.
        STYBLD_outdate_status(data);
        STYBLD_preview(data);
        STYBLD_init_dynamic_handles(data);
        STYBLD_show_handles(data);
    } else {
        // A create opens at the step already held in the record and makes no preview here.
        MT_set_active_step(dialog, STYBLD_ITEM_STEPS, data->step);
        STYBLD_UI__set_step(data, data->step);
    }
    STYBLD_register_popup_cb(data->interact->selection, data, true);
    MT_add_dialog_accelerator(dialog, kAccelerator);
    return 0;
}

void delete_handles_and_markers(STYBLD_data_s* data) {
    STYBLD_delete_handles(data, true);
}

// A failed preparation of the dynamic laws stops the create or edit; the
// user is told why instead of the button doing nothing.
bool laws_ready(STYBLD_data_s* data) {
    if (STYBLD_UI__prepare_dynamic_laws(data)) return true;
    mtStatusArea(nat110("Cannot create the dynamic laws of the shape controls"));
    return false;
}

// Failures return 0 with the session still running. After a success the record is emptied and
// opened again in place, so the user can define the next blend without leaving the dialog.
int apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    if (!laws_ready(data)) return 0;
    // Raised after the laws are ready, so the early return leaves it untouched. The failure exit
    // and the success path both lower it again.
    data->transient_flag = 1;
    delete_handles_and_markers(data);
    unblank_inputs(data);
    collect_wall_collectors(data);
    FEATURE_RECORD_p_t feature = nullptr;
    // A missing feature counts as a failure even when the code is 0; in that case no message is
    // printed, as there is no code to explain.
    if (const int code = STYBLD_create_frec(data, &feature); code != 0 || feature == nullptr) {
        data->transient_flag = 0;
        if (code != 0) CMERR_print_error(code);
        return 0;
    }
    // The session's invisible mark stays, as it does after OK.
    data->undo_mark = 0;
    finish_feature(data, feature);
    data->transient_flag = 0;
    // Saved first because the record holding this pointer is overwritten below.
    STYBLD_interact_s* interact = data->interact;
    // STYBLD_UI__open_session expects a zeroed record, so just the component is carried over. The
    // new content is assigned into the old object because the callbacks and the gesture context
    // still hold its address.
    STYBLD_data_s fresh{};
    fresh.component = data->component;
    *data = fresh;
    // A null feature makes this a create, and the new session gets an invisible mark of its own.
    STYBLD_UI__open_session(data, interact, nullptr, set_session_mark(0));
    STYBLD_interact_init_data(data);
    // The selections of steps 0 to 6 and of step 9 are emptied; the two blend steps, 7 and 8, are
    // left out.
    for (int step = STYBLD_STEP_WALL1; step <= STYBLD_STEP_PREVIEW; ++step)
        if (step < STYBLD_STEP_BLEND1 || step == STYBLD_STEP_PREVIEW) MT_steps_clear_selected_array(dialog, step);
    MT_set_active_step(dialog, STYBLD_ITEM_STEPS, STYBLD_STEP_WALL1);
    STYBLD_UI__set_step(data, STYBLD_STEP_WALL1);
    return 0;
}

int ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    // While a handle is active, OK finishes that handle: its value field is closed, the preview
    // selection cleared, and 0 returned without a feature being made. A further OK then completes
    // the blend.
    if (data->interact->drag_handle != 0) {
        STYBLD_UI__clear_active_handle(data);
        if (data->interact->value_field != nullptr) MT_gwif_manage(data->interact->value_field, false, 0);
        STYBLD_UI__clear_preview_selection(data);
        return 0;
    }
    if (!laws_ready(data)) return 0;
    UI_SC_disable_collectors(data->interact->selection);
    delete_handles_and_markers(data);
    unblank_inputs(data);
    data->transient_flag = 1;
    if (STYBLD_UI__is_editing(data)) {
        // Taken before the edit and before the session ends, so the handover has the feature
        // whatever becomes of the record's field.
        FEATURE_RECORD_p_t feature = data->feature;
        // On failure the mark stays in the record, so a later Cancel can still take the model
        // back.
        if (const int code = STYBLD_edit_frec(data); code != 0) {
            data->transient_flag = 0;
            CMERR_print_error(code);
            return 0;
        }
        // Moved out of the record before the session ends, so no later cleanup can undo the
        // finished edit. The mark is deleted at the end without an undo, and the changes stand.
        const int mark = std::exchange(data->undo_mark, 0);
        finish_feature(data, feature);
        if (mark != 0) UNDO_QJ_delete_mark(mark, nullptr);
        return 1;
    }
    collect_wall_collectors(data);
    FEATURE_RECORD_p_t feature = nullptr;
    const int code = STYBLD_create_frec(data, &feature);
    if (code == 0 && feature != nullptr) {
        // Clearing the field keeps undo_session from rolling the new feature back; the mark itself
        // is not deleted.
        data->undo_mark = 0;
        finish_feature(data, feature);
        return 1;
    }
    // A create that failed starts over at wall 1 with the temporary display and the direction
    // handles blanked, while the dialog stays open.
    data->transient_flag = 0;
    if (code != 0) CMERR_print_error(code);
    MT_set_active_step(dialog, STYBLD_ITEM_STEPS, STYBLD_STEP_WALL1);
    STYBLD_UI__set_step(data, STYBLD_STEP_WALL1);
    STYBLD_UI__blank_temp_display(data);
    STYBLD_blank_direction_handles(data);
    // The order of the test matters: with method 0 the face normals are not drawn, and with the
    // others the direction handle is updated just when drawing them succeeded.
    if (data->parms->method != 0 && STYBLD_draw_face_normal(data, true) == 0)
        STYBLD_update_direction_handle(data, 0, true);
    return 0;
}

}  // namespace

STYBLD_dialog_values_s& STYBLD_UI__dialog_values() { return module().values; }

// Null while no command is running. During a nested command it is the inner record.
STYBLD_data_s* STYBLD_UI__current_session() { return module().session; }

// Null for a missing record, a record without interaction data, or a dialog that is not open. The
// setters below rely on this and then do nothing.
DLG_cb_data_s* STYBLD_UI__dialog(STYBLD_data_s* data) {
    return data != nullptr && data->interact != nullptr ? data->interact->dialog : nullptr;
}

const char* STYBLD_UI__help_context(int type) {
    constexpr const char* contexts[] = {"VLR_surf_styled_blend_law", "VLR_surf_styled_blend_curve",
                                        "VLR_surf_styled_blend_profile"};
    // A type outside 0 to 2 falls back to the law page, so the index stays inside the table.
    return contexts[type >= 0 && type <= 2 ? type : 0];
}

void STYBLD_UI__item_sens(STYBLD_data_s* data, int item, bool sensitive) {
    if (DLG_cb_data_s* dialog = STYBLD_UI__dialog(data)) mtChangeItemSensitivity(dialog, item, sensitive);
}

void STYBLD_UI__item_vis(STYBLD_data_s* data, int item, bool visible) {
    if (DLG_cb_data_s* dialog = STYBLD_UI__dialog(data)) mtChangeItemVisibility(dialog, item, visible);
}

void STYBLD_UI__choice_sens(STYBLD_data_s* data, int item, int choice, bool sensitive) {
    if (DLG_cb_data_s* dialog = STYBLD_UI__dialog(data)) mtChangeSensWithinItem(dialog, item, choice, sensitive);
}

void STYBLD_UI__set_int(STYBLD_data_s* data, int item, int value) {
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    if (dialog == nullptr) return;
    // The structure starts zeroed so that unused fields carry no stray values. The item index goes
    // both into it and into the call.
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

void STYBLD_UI__set_text(STYBLD_data_s* data, int item, const char* text) {
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    if (dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    // The pointer is passed on without a copy, so the text must stay valid at least until the call
    // returns.
    v.text = text;
    mtSetItemValue(dialog, item, &v);
}

void STYBLD_UI__set_label(STYBLD_data_s* data, int item, const char* label) {
    if (DLG_cb_data_s* dialog = STYBLD_UI__dialog(data)) mtChangeItemLabel(dialog, item, label);
}

// Registers the edit of this feature class as a run of the host's component. The handler returns 0
// itself, and the command's answer travels through result, which may be null.
void STYBLD_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::STYBLD_feature_parmsClassId, [](FEATURE_RECORD_p_t object, int* result) {
        const int answer = UIFW_edit_command("UICOMP_stybld", object, nullptr);
        if (result != nullptr) *result = answer;
        return 0;
    });
}

// A null feature is what marks the run as a create.
int STYBLD_ui_create_styled_blend(Norvik::UICOMP_stybld* component) { return STYBLD_UI__run_command(component, nullptr); }

int STYBLD_ui_edit_styled_blend(Norvik::UICOMP_stybld* component, Norvik::FEATURE_RECORD* feature, int* result) {
    // The answer goes out through result when one is given; the return value is 0 regardless of
    // it.
    const int answer = STYBLD_UI__run_command(component, feature);
    if (result != nullptr) *result = answer;
    return 0;
}

int STYBLD_UI__run_command(Norvik::UICOMP_stybld* component, FEATURE_RECORD_p_t feature) {
    // The record, the interaction data and the selection live on this stack frame, so nothing that
    // holds their addresses may use them after the command returns.
    STYBLD_data_s data{};
    STYBLD_interact_s interact{};
    QJUI_selection_s selection{};
    interact.selection = &selection;
    // The previous session is put back on leaving, by return or by exception, so a command started
    // inside another does not lose the outer one.
    brevel::ScopeExit forget([previous = std::exchange(module().session, &data)] { module().session = previous; });
    data.component = component;
    // An edit gets a visible mark and a create an invisible one. A mark of 0 means none could be
    // set, and the command runs without it.
    const int mark = set_session_mark(feature != nullptr ? 1 : 0);
    int opened = 0;
    try {
        opened = STYBLD_UI__open_session(&data, &interact, feature, mark);
    } catch (...) {
        // The start took the model back to the mark; the mark goes too.
        if (mark != 0) brevel::end_all([mark] { UNDO_QJ_delete_mark(mark, nullptr); });
        throw;
    }
    // A refused start has already ended its session and restored the model, so just the mark
    // remains to be deleted.
    if (opened != 0) {
        if (mark != 0) UNDO_QJ_delete_mark(mark, nullptr);
        return -3;
    }
    // Placed after the successful opening, so it covers the later exits, exceptions included. It
    // runs before the current session is restored, as guards are undone in reverse order.
    brevel::ScopeExit rebuild([&data] { release_rebuild(data.parms); });
    brevel::HelpContext help(STYBLD_UI__help_context(data.parms->type));
    // Whatever ends the dialog early, nothing of the session stays: the
    // dialog is gone, the session ends, the model goes back to the mark.
    const auto abandon = [&data, &interact](int code) {
        // Cleared first so that the item helpers called while the session ends find no dialog.
        interact.dialog = nullptr;
        module().dialog = nullptr;
        brevel::end_all([code] { if (code != 0) CMERR_print_error(code); }, [&data] { STYBLD_UI__end_session(&data); },
                        [&data] { MT_steps_delete_selection_lists(list_id(&data)); }, [&data] { undo_session(&data); });
    };
    try {
        return run_dialog(&data);
    } catch (const Norvik::Error::Exception& e) {
        // A host error carries a code that can be shown to the user, so it is reported and turned
        // into -3, the same answer as a refused start.
        abandon(e.askCode());
        return -3;
    } catch (...) {
        // Kept before the cleanup, because an error thrown there would become the current
        // exception. That second error is logged, and the caller gets the original one.
        const std::exception_ptr caught = std::current_exception();
        try {
            // Code 0 means there is no host message to print; the cleanup is otherwise the same.
            abandon(0);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        std::rethrow_exception(caught);
    }
}
