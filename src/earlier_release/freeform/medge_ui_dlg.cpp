// The Match Edge dialog: its 69 items as one table, the option callbacks
// that try a value, recompute the preview and put the old value back when
// the recompute fails, the sensitivity rules of the items, and the dialog
// loop with its reopenings around the direction constructors.
#include <cstdio>
#include <iterator>

#include "earlier_release/freeform/medge_ui.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxgeom/smart_direction.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo.h"

using namespace medge_item;

namespace {

constexpr const char* kTitle = "Match Edge";
constexpr const char* kCue = "Select an untrimmed edge to match";
constexpr const char* kMarkName = "Match Edge";
constexpr int kItemCount = medge_item::kCount;
// The read-out labels carry this text until a deviation is known, so a label never shows a number
// left from nowhere.
constexpr const char* kNoDeviation = "x.xxxx  ";


// The toolkit hands back the untyped pointer that make_item registered as client data. It must
// therefore be the MEDGE_UI_data_t of the running dialog.
MEDGE_UI_data_t* data_of(void* client) { return static_cast<MEDGE_UI_data_t*>(client); }

const char* const kSteps[] = {"Edit Edge", "Target Objects", "Preview", "Match Direction"};
// One bitmap name is repeated for the four choices because make_item passes a single count for
// both the label array and the bitmap array, so the two must have equal length.
const char* const kStepBitmaps[] = {"medge_ui_ss.zbm", "medge_ui_ss.zbm", "medge_ui_ss.zbm", "medge_ui_ss.zbm"};
const char* const kMethods[] = {"Edge to Edge", "Edge to Face", "Edge to Curve", "Edge to Datum"};
const char* const kMethodBitmaps[] = {"medge_ui_mtp.zbm", "medge_ui_mtp.zbm", "medge_ui_mtp.zbm", "medge_ui_mtp.zbm"};
const char* const kMovePoles[] = {"Normal",   "Project",  "Fix Start", "Fix End",     "Fix Start & End",
                                  "Along XC", "Along YC", "Along ZC",  "Along Vector"};
const char* const kStarts[] = {"Free", "Perpendicular", "Iso U", "Iso V", "Adjacent"};
const char* const kEnds[] = {"Linked", "Free", "Perpendicular", "Iso U", "Iso V", "Adjacent"};
const char* const kOpposites[] = {"Free", "G0", "G1", "G2", "G3"};
// These are the method numbers offered in both direction menus. 14 is left out, and 15 is the one
// that construct_direction sends down a different route from the rest.
constexpr int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15};

// Recomputes the preview; non-zero when it failed.
int recompute(MEDGE_UI_data_t* d) { return MEDGE_UI_do_animation(d, true); }

// Maps an item index to its field. It takes the options by reference so that the same mapping
// serves the live options and the shown snapshot. An index not listed here falls through to
// keep_selected, so a new item wired to option_cb needs its own case or it will overwrite that
// field.
int& option_of(MEDGE_UI_options_t& o, int item) {
    switch (item) {
    case G0: return o.g0;
    case G1: return o.g1;
    case G2: return o.g2;
    case G3: return o.g3;
    case EXACT: return o.exact;
    case END_TO_END: return o.end_to_end;
    case START_LOCK: return o.start_lock;
    case END_LOCK: return o.end_lock;
    case OPPOSITE: return o.opposite;
    default: return o.keep_selected;
    }
}
int& option(MEDGE_UI_data_t* d, int item) { return option_of(*d->options, item); }

void remember_shown(MEDGE_UI_data_t* d) { MEDGE_UI_remember_shown(d); }

// The try-recompute-restore pattern of the toggles and the Opposite menu.
int option_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // The old values come from shown, not from options, because the items are bound directly to
    // the fields of options. They are copied into locals before anything else runs:
    // MEDGE_UI_update_items below refreshes shown, and reading it after that would give the new
    // values instead of the old ones.
    MEDGE_UI_data_t* d = data_of(client);
    const int item = value->item_index;
    const int old_g1 = d->shown.g1, old_g2 = d->shown.g2;
    const int old_value = option_of(d->shown, item);
    option(d, item) = value->integer;
    // A higher continuity pulls in the lower ones. Switching G3 on with G1 and G2 off sets all
    // three to 1, in the options and on screen; switching G2 on adds G1 but leaves G3 alone.
    // Switching an option off changes no other.
    if (value->integer && (item == G2 || item == G3)) {
        d->options->g1 = 1;
        MEDGE_UI_set_item(d, G1, 1);
        if (item == G3) {
            d->options->g2 = 1;
            MEDGE_UI_set_item(d, G2, 1);
        }
    }
    const bool sensitivities = item == START_LOCK || item == END_LOCK || item == OPPOSITE;
    if (sensitivities) MEDGE_UI_update_items(d);
    // The guard runs on both returns, after any restoring, so shown ends up holding whatever state
    // was finally accepted. The next callback takes its old values from there.
    brevel::ScopeExit remember([d] { remember_shown(d); });
    if (recompute(d) == 0) return 1;
    // A failed recompute puts back the item itself and also G1 and G2, since those may have been
    // raised along with it. In the G3 example above, 1, 1, 1 returns to 0, 0, 0. The preview is
    // not recomputed again for the restored values.
    option(d, item) = old_value;
    MEDGE_UI_set_item(d, item, old_value);
    d->options->g1 = old_g1, d->options->g2 = old_g2;
    MEDGE_UI_set_item(d, G1, old_g1);
    MEDGE_UI_set_item(d, G2, old_g2);
    if (sensitivities) MEDGE_UI_update_items(d);
    return 1;
}

// Handles the toggles that do not shape the match itself, so there is no recompute and nothing to
// restore. Edit Pole refreshes the pole display, and Shape Control shows or hides its group of
// sliders.
int read_values_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MEDGE_UI_data_t* d = data_of(client);
    brevel::ScopeExit remember([d] { remember_shown(d); });
    if (value->item_index == KEEP_SELECTED) d->options->keep_selected = value->integer;
    if (value->item_index == EDIT_POLE) {
        d->options->edit_pole = value->integer;
        MEDGE_UI_manage_pole_display(d);
    }
    if (value->item_index == SHAPE_CONTROL) {
        d->options->shape_control = value->integer;
        if (d->dialog != nullptr) mtChangeItemVisibility(d->dialog, SHAPE_GROUP, value->integer != 0);
    }
    return 1;
}

int patches_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MEDGE_UI_data_t* d = data_of(client);
    const bool edge = value->item_index == EDGE_PATCHES;
    // The reference points into the live options, so the assignments to patches further down
    // change the option itself, while old_patches comes from the last accepted snapshot.
    int& patches = edge ? d->options->edge_patches : d->options->depth_patches;
    const int old_patches = edge ? d->shown.edge_patches : d->shown.depth_patches, old_exact = d->shown.exact;
    brevel::ScopeExit remember([d] { remember_shown(d); });
    int v = value->integer;
    // A count below one is raised to one with a message, and the item is rewritten to match.
    // Typing 0 therefore shows 1 and goes on to recompute with 1.
    if (v < 1) {
        MEDGE_UI_raise_message(2);
        v = 1;
        MEDGE_UI_set_item(d, value->item_index, v);
    }
    // Choosing a patch count along the edge gives up Exact, so that option is switched off first.
    // If the recompute fails, Exact has to come back together with the count. The depth count
    // leaves Exact untouched on both paths.
    if (edge) {
        d->options->exact = 0;
        MEDGE_UI_set_item(d, EXACT, 0);
    }
    patches = v;
    if (recompute(d) == 0) return 1;
    patches = old_patches;
    MEDGE_UI_set_item(d, value->item_index, old_patches);
    if (edge) d->options->exact = old_exact, MEDGE_UI_set_item(d, EXACT, old_exact);
    return 1;
}

int degree_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MEDGE_UI_data_t* d = data_of(client);
    // The comma discards the handler's own result, which tells whether the old degree was put
    // back, and answers the toolkit with 1 in either case.
    if (value->item_index == EDGE_DEGREE) return MEDGE_UI_match_deg_act_cb(d, value->integer), 1;
    return MEDGE_UI_constr_deg_act_cb(d, value->integer), 1;
}

int slider_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MEDGE_UI_data_t* d = data_of(client);
    brevel::ScopeExit remember([d] { remember_shown(d); });
    MEDGE_UI_options_t& o = *d->options;
    // The three sliders share this callback; any item other than Range or Depth is taken as Skew,
    // so a further slider would need its own branch here.
    double& field = value->item_index == RANGE ? o.range : value->item_index == DEPTH ? o.depth : o.skew;
    field = value->real;
    // From now on MEDGE_UI_adjust_range_scale leaves Range alone, so changing the pole movement no
    // longer replaces the value the user picked.
    if (value->item_index == RANGE) o.range_set_by_user = 1;
    // Releasing the slider makes the full recompute, while each drag step asks for the preview
    // with false and skips it when the degree and patch check reports non-zero. Unlike the
    // toggles, a slider keeps its new value whatever the recompute answers.
    if (value->reason != MT_REASON_DRAGGED) return recompute(d), 1;
    if (!MEDGE_UI_check_degree_and_patch(d, false)) MEDGE_UI_do_animation(d, false);
    return 1;
}

int choice_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MEDGE_UI_data_t* d = data_of(client);
    // Sends the three constraint menus to handlers that can also be called from outside this
    // dialog code. Their results are dropped, as each handler deals with its own failure.
    switch (value->item_index) {
    case MOVE_POLES: return MEDGE_UI_pole_move_act_cb(d, value->integer), 1;
    case START: return MEDGE_UI_start_edge_act_cb(d, value->integer), 1;
    case END: return MEDGE_UI_end_edge_act_cb(d, value->integer), 1;
    default: return 1;
    }
}

int reset_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    MEDGE_UI_reset(data_of(client));
    // Reset changes options behind the callbacks' backs, so the snapshot must follow, or the next
    // failed recompute would restore values from before the reset.
    remember_shown(data_of(client));
    return 1;
}

int direction_menu_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    MEDGE_UI_data_t* d = data_of(client);
    // Both direction menus share this callback, and the item index picks the frame that belongs to
    // the menu that was used.
    UI_DIRR_frame_s* frame = value->item_index == MATCH_DIRECTION ? d->match_direction_frame : d->pole_direction_frame;
    UI_DIRR_option_menu_cb(dialog, frame, value);
    return 1;
}

// Runs at every opening of the dialog, including the reopenings after a direction constructor or a
// failed OK, so it must cope with a command that is already part way through.
int dialog_init_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    MEDGE_UI_data_t* d = data_of(client);
    // This comes first because the item helpers do nothing while the dialog pointer is null, and
    // the calls below rely on them.
    d->dialog = dialog;
    // The items were built afresh, so the record of what was made insensitive starts over too.
    // MEDGE_UI_is_sensitive would otherwise answer from the previous opening.
    for (bool& sensitive : d->item_sensitive) sensitive = true;
    for (unsigned& entries : d->entry_insensitive) entries = 0;
    if (d->match_direction_frame != nullptr) UI_DIRR_set_dialog_data(d->match_direction_frame, dialog);
    if (d->pole_direction_frame != nullptr) UI_DIRR_set_dialog_data(d->pole_direction_frame, dialog);
    MEDGE_UI_configure_selection(d);
    // A preselected edge is taken over only when creating and only while no edge has been chosen,
    // so a reopening does not replace the user's edge.
    if (d->create_mode && d->edit_edge == NULL_TAG) MEDGE_UI_inherit_preselection(d);
    // The direction step starts hidden and insensitive at each opening; the navigation update
    // below comes after this default and can change it.
    MT_set_step_visibility(dialog, MEDGE_STEP_DIRECTION, false);
    mtChangeSensWithinItem(dialog, STEPS, MEDGE_STEP_DIRECTION, false);
    mtChangeItemVisibility(dialog, SHAPE_GROUP, d->options->shape_control != 0);
    MEDGE_UI_adjust_range_scale(d);
    MEDGE_UI_update_dialog_navigation(d);
    remember_shown(d);
    // An edit that has no preview yet is walked from the targets step into the preview step. The
    // step is set to targets first so that the transition starts from where it expects, and the
    // navigation is updated again for the step reached.
    if (!d->create_mode && d->preview.animation == NULL_TAG) {
        d->step = MEDGE_STEP_TARGETS;
        MEDGE_UI_transition_2_to_3(d);
        d->step = MEDGE_STEP_PREVIEW;
        MEDGE_UI_update_dialog_navigation(d);
    } else if (d->step == MEDGE_STEP_PREVIEW) {
        recompute(d);
    }
    return 1;
}

// One row of the item table.
enum class Bound { none, step, keep_selected, edit_pole, method, specify, g0, g1, g2, g3, move_poles, exact,
                   end_to_end, start, start_lock, end, end_lock, opposite, edge_degree, edge_patches, shape_control,
                   depth_degree, depth_patches, range, depth, skew, selection, buttons };
// Tells make_item how to attach a row's callback: as the item's own callback for none, under one
// reason for change and activate, and under two for slider.
enum class Wire { none, change, activate, slider };
struct ItemRow {
    int kind;
    const char* label;
    Bound bound;
    // The number of choices for menus and bitmap choices, which must match the length of the
    // arrays beside it, or the number of columns when the row opens a column block.
    int count;
    const char* const* choices;
    const char* const* bitmaps;
    MT_callback_t callback;
    Wire wire;
};

constexpr int kGroup = MT_FRAME_BEGIN_ITEM, kGroupEnd = MT_FRAME_END_ITEM;
constexpr int kColumns = MT_GROUP_BEGIN_ITEM, kColumnsEnd = MT_GROUP_END_ITEM;

// Row order is the contract here: row i becomes item i, and the callbacks and sensitivity rules
// address items by the medge_item constants. Inserting, removing or moving a row means changing
// those constants in step. An extra row does not compile, but a missing one does, leaving zeroed
// rows at the end.
const ItemRow kItems[kItemCount] = {
    {kGroup, "Selection Steps", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_BITMAP_CHOICE_ITEM, "", Bound::step, 4, kSteps, kStepBitmaps, &MEDGE_UI_step_cb, Wire::change},
    {MT_TOGGLE_ITEM, "Keep Selected", Bound::keep_selected, 0, nullptr, nullptr, &read_values_cb, Wire::change},
    {MT_TOGGLE_ITEM, "Edit Pole", Bound::edit_pole, 0, nullptr, nullptr, &read_values_cb, Wire::change},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Matching Method", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_BITMAP_CHOICE_ITEM, "", Bound::method, 4, kMethods, kMethodBitmaps, &MEDGE_UI_method_cb, Wire::change},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Match Direction", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_TOGGLE_ITEM, "Specify", Bound::specify, 0, nullptr, nullptr, &MEDGE_UI_specify_direction_cb, Wire::change},
    {MT_OPTION_MENU_ITEM, "Define reference direction", Bound::none, 0, nullptr, nullptr, &direction_menu_cb,
     Wire::activate},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Reset", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_BUTTON_ITEM, "Reset Data", Bound::none, 0, nullptr, nullptr, &reset_cb, Wire::activate},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Continuity", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kColumns, "", Bound::none, 2, nullptr, nullptr, nullptr, Wire::none},
    {MT_TOGGLE_ITEM, "G0", Bound::g0, 0, nullptr, nullptr, &option_cb, Wire::change},
    {MT_LABEL_ITEM, kNoDeviation, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_TOGGLE_ITEM, "G1", Bound::g1, 0, nullptr, nullptr, &option_cb, Wire::change},
    {MT_LABEL_ITEM, kNoDeviation, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_TOGGLE_ITEM, "G2", Bound::g2, 0, nullptr, nullptr, &option_cb, Wire::change},
    {MT_LABEL_ITEM, kNoDeviation, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_TOGGLE_ITEM, "G3", Bound::g3, 0, nullptr, nullptr, &option_cb, Wire::change},
    {MT_LABEL_ITEM, kNoDeviation, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kColumnsEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Constraint Settings", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_OPTION_MENU_ITEM, "Move Poles", Bound::move_poles, 9, kMovePoles, nullptr, &choice_cb, Wire::activate},
    {MT_TOGGLE_ITEM, "Exact", Bound::exact, 0, nullptr, nullptr, &option_cb, Wire::change},
    {MT_TOGGLE_ITEM, "End to End", Bound::end_to_end, 0, nullptr, nullptr, &option_cb, Wire::change},
    {MT_OPTION_MENU_ITEM, "Define arbitrary direction", Bound::none, 0, nullptr, nullptr, &direction_menu_cb,
     Wire::activate},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Boundary Edge Control", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kColumns, "", Bound::none, 3, nullptr, nullptr, nullptr, Wire::none},
    {MT_LABEL_ITEM, "Start", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_OPTION_MENU_ITEM, "", Bound::start, 5, kStarts, nullptr, &choice_cb, Wire::activate},
    {MT_TOGGLE_ITEM, "Lock", Bound::start_lock, 0, nullptr, nullptr, &option_cb, Wire::change},
    {MT_LABEL_ITEM, "End", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_OPTION_MENU_ITEM, "", Bound::end, 6, kEnds, nullptr, &choice_cb, Wire::activate},
    {MT_TOGGLE_ITEM, "Lock", Bound::end_lock, 0, nullptr, nullptr, &option_cb, Wire::change},
    {kColumnsEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kColumns, "", Bound::none, 1, nullptr, nullptr, nullptr, Wire::none},
    {MT_OPTION_MENU_ITEM, "Opposite", Bound::opposite, 5, kOpposites, nullptr, &option_cb, Wire::activate},
    {kColumnsEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Edge Direction", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_INTEGER_ITEM, "Degree", Bound::edge_degree, 0, nullptr, nullptr, &degree_cb, Wire::activate},
    {MT_INTEGER_ITEM, "Patches", Bound::edge_patches, 0, nullptr, nullptr, &patches_cb, Wire::activate},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Shape", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_TOGGLE_ITEM, "Shape Control", Bound::shape_control, 0, nullptr, nullptr, &read_values_cb, Wire::change},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Depth Direction", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_INTEGER_ITEM, "Degree", Bound::depth_degree, 0, nullptr, nullptr, &degree_cb, Wire::activate},
    {MT_INTEGER_ITEM, "Patches", Bound::depth_patches, 0, nullptr, nullptr, &patches_cb, Wire::activate},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {kGroup, "Shape Control", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_LABEL_ITEM, "Range", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_SCALE_ITEM, "", Bound::range, 0, nullptr, nullptr, &slider_cb, Wire::slider},
    {MT_LABEL_ITEM, "Depth", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_SCALE_ITEM, "", Bound::depth, 0, nullptr, nullptr, &slider_cb, Wire::slider},
    {MT_LABEL_ITEM, "Skew", Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_SCALE_ITEM, "", Bound::skew, 0, nullptr, nullptr, &slider_cb, Wire::slider},
    {kGroupEnd, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_SELECTION_ITEM, "", Bound::selection, 0, nullptr, nullptr, nullptr, Wire::none},
    {MT_OPEN_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, &dialog_init_cb, Wire::none},
    {MT_APPLY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, &MEDGE_UI_apply_cb, Wire::none},
    {MT_NAV_BUTTONS_ITEM, nullptr, Bound::buttons, 0, nullptr, nullptr, nullptr, Wire::none},
};

// What the dialog's items point at while it runs.
struct DialogParts {
    MT_spin_options_s degree_spin{MEDGE_MIN_DEGREE, MEDGE_MAX_DEGREE, 1};
    MT_spin_options_s patch_spin{1, MEDGE_MAX_PATCHES, 1};
    MT_scale_options_s scale{};
    // The third entry is overwritten by MEDGE_UI_create_dialog according to whether the command
    // creates or edits.
    int buttons[4] = {0, 0, 0, 1};
    int dummy = 0;
};

// Returns an untyped address, so the field's type must suit the item's kind: the sliders point at
// doubles, while toggles, menus and integer items point at ints. A row bound to none gets null.
void* bound_value(Bound bound, MEDGE_UI_data_t* d, DialogParts& parts) {
    MEDGE_UI_options_t& o = *d->options;
    switch (bound) {
    // This is the step in the options, which the step item shows, and not d->step, which holds
    // where the command stands. Code that reopens the dialog sets the former to choose the step
    // displayed.
    case Bound::step: return &o.step;
    case Bound::keep_selected: return &o.keep_selected;
    case Bound::edit_pole: return &o.edit_pole;
    case Bound::method: return &o.method;
    case Bound::specify: return &o.specify_direction;
    case Bound::g0: return &o.g0;
    case Bound::g1: return &o.g1;
    case Bound::g2: return &o.g2;
    case Bound::g3: return &o.g3;
    case Bound::move_poles: return &o.move_poles;
    case Bound::exact: return &o.exact;
    case Bound::end_to_end: return &o.end_to_end;
    case Bound::start: return &o.start_constraint;
    case Bound::start_lock: return &o.start_lock;
    case Bound::end: return &o.end_constraint;
    case Bound::end_lock: return &o.end_lock;
    case Bound::opposite: return &o.opposite;
    case Bound::edge_degree: return &o.edge_degree;
    case Bound::edge_patches: return &o.edge_patches;
    case Bound::shape_control: return &o.shape_control;
    case Bound::depth_degree: return &o.depth_degree;
    case Bound::depth_patches: return &o.depth_patches;
    case Bound::range: return &o.range;
    case Bound::depth: return &o.depth;
    case Bound::skew: return &o.skew;
    // The selection is already held as a pointer, so it is returned as it is and not by address.
    case Bound::selection: return d->selection;
    case Bound::buttons: return parts.buttons;
    case Bound::none: break;
    }
    return nullptr;
}

void make_item(MT_item_s& item, const ItemRow& row, MEDGE_UI_data_t* d, DialogParts& parts) {
    // Initialising comes first since it would wipe whatever was set before it.
    MT_initialize_item(&item);
    item.kind = row.kind;
    item.label = row.label;
    item.value = bound_value(row.bound, d, parts);
    // Column blocks read their count from a different member than menus do, so the same table
    // field goes to one of two places.
    if (row.kind == kColumns) item.integer_option = row.count;
    else item.choice_count = row.count, item.choices = row.choices, item.choice_bitmaps = row.bitmaps;
    if (row.bound == Bound::edge_degree || row.bound == Bound::depth_degree) item.spin = &parts.degree_spin;
    if (row.bound == Bound::edge_patches || row.bound == Bound::depth_patches) item.spin = &parts.patch_spin;
    if (row.kind == MT_SCALE_ITEM) item.scale = &parts.scale;
    // Rows without a callback, such as frames and labels, are complete at this point.
    if (row.callback == nullptr) return;
    switch (row.wire) {
    case Wire::none:
        item.callback = row.callback;
        item.client_data = d;
        break;
    case Wire::change: brevel::add_item_callback(item, MT_REASON_VALUE_CHANGED, row.callback, d); break;
    case Wire::activate: brevel::add_item_callback(item, MT_REASON_ACTIVATE, row.callback, d); break;
    case Wire::slider:
        // A slider answers both while it is dragged and when its value settles. slider_cb tells
        // the two apart by the reason to choose between a light and a full preview.
        brevel::add_item_callback(item, MT_REASON_VALUE_CHANGED, row.callback, d);
        brevel::add_item_callback(item, MT_REASON_DRAGGED, row.callback, d);
        break;
    }
}

// A direction constructed for the frame the dialog closed for.
tag_t construct_direction(UI_DIRR_frame_s* frame, UI_DIRR_options_s* options) {
    int response = 0;
    // Without a frame there is nothing to construct from. The callers treat NULL_TAG as no
    // direction given and keep the one they have.
    if (frame == nullptr) return NULL_TAG;
    // Method 15 works from the options alone, while the other methods build from what the user
    // entered in the frame. The frame must therefore still exist here, after the dialog has
    // closed.
    if (UI_DIRR_ask_method(frame) == 15) return UI_DIRR_construct(options, -2, &response);
    return UI_DIRR_create(frame, -2, &response);
}

void end_preview_and_clean(MEDGE_UI_data_t* d) {
    brevel::end_all([d] { MEDGE_UI_end_animation(d); }, [d] { MEDGE_UI_clean_ui_data(d); });
}


}  // namespace

// Applies a new Start constraint. Returns 0 when the preview accepted it and 1 when the old Start
// and End were put back.
int MEDGE_UI_start_edge_act_cb(MEDGE_UI_data_t* d, int value) {
    MEDGE_UI_options_t& o = *d->options;
    const int old_start = d->shown.start_constraint, old_end = d->shown.end_constraint;
    brevel::ScopeExit remember([d] { remember_shown(d); });
    o.start_constraint = value;
    const bool iso = value == MEDGE_START_ISO_U || value == MEDGE_START_ISO_V;
    // With Project, an iso Start leaves no independent choice at the other end, so End goes to
    // Linked and its Free and Adjacent entries are closed. A Start that is not iso opens them
    // again. Under other pole movements End is left as it was.
    if (o.move_poles == MEDGE_MOVE_PROJECT) {
        if (iso) {
            o.end_constraint = MEDGE_END_LINKED;
            MEDGE_UI_set_item(d, END, MEDGE_END_LINKED);
        }
        MEDGE_UI_set_entry_sensitivity(d, END, MEDGE_END_FREE, !iso);
        MEDGE_UI_set_entry_sensitivity(d, END, MEDGE_END_ADJACENT, !iso);
    }
    if (recompute(d) == 0) return 0;
    // End is restored along with Start because the Project rule may have changed it. The boundary
    // entries are then worked out again from the restored values.
    o.start_constraint = old_start, o.end_constraint = old_end;
    MEDGE_UI_set_item(d, START, old_start);
    MEDGE_UI_set_item(d, END, old_end);
    MEDGE_UI_update_boundary_options(d);
    return 1;
}

// Applies a new End constraint with the same result convention as Start. End never changes Start,
// so a failure has a single value to restore.
int MEDGE_UI_end_edge_act_cb(MEDGE_UI_data_t* d, int value) {
    const int old_end = d->shown.end_constraint;
    brevel::ScopeExit remember([d] { remember_shown(d); });
    d->options->end_constraint = value;
    if (recompute(d) == 0) return 0;
    d->options->end_constraint = old_end;
    MEDGE_UI_set_item(d, END, old_end);
    return 1;
}

namespace {
// Shared by both degree items. It limits the value, tries it, and restores on failure, returning 0
// when accepted and 1 when put back. The message numbers differ per direction: 1 and 0 for too low
// and too high along the edge, 4 and 3 in depth.
int degree_change(MEDGE_UI_data_t* d, int value, bool edge) {
    MEDGE_UI_options_t& o = *d->options;
    int limited = value;
    if (value < MEDGE_MIN_DEGREE) MEDGE_UI_raise_message(edge ? 1 : 4), limited = MEDGE_MIN_DEGREE;
    if (value > MEDGE_MAX_DEGREE) MEDGE_UI_raise_message(edge ? 0 : 3), limited = MEDGE_MAX_DEGREE;
    int& degree = edge ? o.edge_degree : o.depth_degree;
    const int old_degree = edge ? d->shown.edge_degree : d->shown.depth_degree, old_exact = d->shown.exact;
    brevel::ScopeExit remember([d] { remember_shown(d); });
    // A chosen edge degree gives up Exact, just as an edge patch count does; the depth degree does
    // not.
    if (edge) o.exact = 0, MEDGE_UI_set_item(d, EXACT, 0);
    degree = limited;
    // Written back even when the value was within limits, so that a limited entry shows the degree
    // really used and not what was typed.
    MEDGE_UI_set_item(d, edge ? EDGE_DEGREE : DEPTH_DEGREE, limited);
    if (recompute(d) == 0) return 0;
    degree = old_degree;
    MEDGE_UI_set_item(d, edge ? EDGE_DEGREE : DEPTH_DEGREE, old_degree);
    if (edge) o.exact = old_exact, MEDGE_UI_set_item(d, EXACT, old_exact);
    return 1;
}
}  // namespace

int MEDGE_UI_match_deg_act_cb(MEDGE_UI_data_t* d, int value) { return degree_change(d, value, true); }
int MEDGE_UI_constr_deg_act_cb(MEDGE_UI_data_t* d, int value) { return degree_change(d, value, false); }

// Applies a new pole movement and everything that hangs on it: the boundary constraints, the
// default range, the pole direction and the current step. It returns 0 on each path and does not
// restore the old movement if the preview fails.
int MEDGE_UI_pole_move_act_cb(MEDGE_UI_data_t* d, int value) {
    MEDGE_UI_options_t& o = *d->options;
    // While the user is defining the pole vector, the movement being left counts as Along Vector,
    // whatever the snapshot says. Choosing another movement then returns to the preview step.
    const int old_value = d->step == MEDGE_STEP_DIRECTION && d->pole_direction_active ? MEDGE_MOVE_ALONG_VECTOR
                                                                                      : d->shown.move_poles;
    brevel::ScopeExit remember([d] { remember_shown(d); });
    // Picking the current movement again does nothing, except for Along Vector, which goes on so
    // that the vector step can be entered again when it is not active.
    if (value == old_value && value != MEDGE_MOVE_ALONG_VECTOR) return 0;
    o.move_poles = value;
    // Both entries are opened first, so closing them below depends on the new movement alone and
    // not on the one before.
    MEDGE_UI_set_entry_sensitivity(d, END, MEDGE_END_FREE, true);
    MEDGE_UI_set_entry_sensitivity(d, END, MEDGE_END_ADJACENT, true);
    // An iso Start survives Normal unchanged, keeps its value but links End under Project, and
    // falls back to Free with End linked for any later movement, where the iso entries are not
    // offered. The comparison relies on the movements being numbered with Normal before Project
    // and the rest after.
    if (o.start_constraint == MEDGE_START_ISO_U || o.start_constraint == MEDGE_START_ISO_V) {
        if (value == MEDGE_MOVE_PROJECT) {
            o.end_constraint = MEDGE_END_LINKED;
            MEDGE_UI_set_item(d, END, MEDGE_END_LINKED);
            MEDGE_UI_set_entry_sensitivity(d, END, MEDGE_END_FREE, false);
            MEDGE_UI_set_entry_sensitivity(d, END, MEDGE_END_ADJACENT, false);
        } else if (value > MEDGE_MOVE_PROJECT) {
            o.start_constraint = MEDGE_START_FREE, o.end_constraint = MEDGE_END_LINKED;
            MEDGE_UI_set_item(d, START, MEDGE_START_FREE);
            MEDGE_UI_set_item(d, END, MEDGE_END_LINKED);
        }
    }
    MEDGE_UI_adjust_range_scale(d);
    if (value == MEDGE_MOVE_ALONG_VECTOR) {
        // The direction step serves both the match direction and the pole vector, so turning one
        // on turns the other off and clears Specify. When the pole vector is already active, the
        // step is not entered a second time.
        if (!d->pole_direction_active) {
            o.step = MEDGE_STEP_DIRECTION;
            d->match_direction_active = 0;
            d->pole_direction_active = 1;
            o.specify_direction = 0;
            MEDGE_UI_set_item(d, SPECIFY, 0);
            MEDGE_UI_manage_selection_step_change(d, MEDGE_STEP_DIRECTION);
        }
    } else {
        // Any other movement has no use for the user's vector, so it is logged for deletion,
        // forgotten, and its temporary display erased. This must come before the axis direction is
        // made, or the old tag would be mistaken for the new one.
        if (d->pole_direction != NULL_TAG) {
            mtStatusAreaImmediate("Discarding the pole movement vector.");
            UPDATE_log_object_to_delete(d->pole_direction);
            d->pole_direction = NULL_TAG;
            DSS_TEMP_erase_temp_display(0);
        }
        MEDGE_UI_make_axis_pole_direction(d);
        // Leaving Along Vector means leaving the direction step too, so the step change takes the
        // place of the direct recompute.
        if (old_value == MEDGE_MOVE_ALONG_VECTOR) {
            o.step = MEDGE_STEP_PREVIEW;
            MEDGE_UI_manage_selection_step_change(d, MEDGE_STEP_PREVIEW);
        } else {
            recompute(d);
        }
    }
    MEDGE_UI_update_items(d);
    // Has to follow MEDGE_UI_update_items, which sets this same item by a stricter rule. Here the
    // menu opens whenever Along Vector is chosen, and the later call wins.
    MEDGE_UI_set_item_sensitivity(d, POLE_DIRECTION, value == MEDGE_MOVE_ALONG_VECTOR);
    return 0;
}

// Runs the dialog until it is closed for good and stores the closing response in result. Response
// 0 inside the loop means open again, which is how the direction constructors and a failed OK come
// back to the user.
void MEDGE_UI_create_dialog(MEDGE_UI_data_t* d, int* result) {
    DialogParts parts;
    parts.buttons[2] = d->create_mode ? 0 : 1;
    MT_init_scale_options_extended(&parts.scale, 0.0, 1.0, 3, 1, 1, 0, true, true, nullptr, nullptr);
    UI_DIRR_init_options(&d->match_direction_options);
    std::snprintf(d->match_direction_options.cue, UI_DIRR_CUE_SIZE, "%s", "Define reference direction");
    UI_DIRR_init_options(&d->pole_direction_options);
    std::snprintf(d->pole_direction_options.cue, UI_DIRR_CUE_SIZE, "%s", "Define arbitrary direction");
    // Used both before new frames are made and on leaving the function. Clearing the pointers is
    // what lets it run twice without freeing a frame again.
    const auto free_frames = [d] {
        brevel::end_all([d] { if (d->match_direction_frame != nullptr) UI_DIRR_free(d->match_direction_frame); },
                        [d] { if (d->pole_direction_frame != nullptr) UI_DIRR_free(d->pole_direction_frame); });
        d->match_direction_frame = d->pole_direction_frame = nullptr;
    };
    brevel::ScopeExit frames(free_frames);
    int response = 0;
    while (response == 0) {
        MT_item_s items[kItemCount];
        // The items are rebuilt on every pass and pick up the current options, since their values
        // point into them.
        for (int i = 0; i < kItemCount; ++i) make_item(items[i], kItems[i], d, parts);
        // Editing has no Apply. The slot gets another kind instead of being dropped, because
        // removing it would shift the index of the items after it.
        if (!d->create_mode) {
            MT_initialize_item(&items[APPLY]);
            items[APPLY].kind = MT_ROLE33_CB_ITEM;
        }
        // The old frames are freed only now, not when the dialog closes, because
        // construct_direction still needs them in between. The menus are added after the item
        // loop, which would otherwise initialise over them.
        free_frames();
        UI_DIRR_add_menu(MATCH_DIRECTION, items, nullptr, static_cast<int>(std::size(kDirectionMethods)),
                         kDirectionMethods, nullptr, &d->match_direction_options, &d->match_direction_frame);
        UI_DIRR_add_menu(POLE_DIRECTION, items, nullptr, static_cast<int>(std::size(kDirectionMethods)),
                         kDirectionMethods, nullptr, &d->pole_direction_options, &d->pole_direction_frame);
        MT_attributes_s attributes{};
        mtSetDefaultAttributes(&attributes);
        attributes.edit_flag = d->create_mode ? 0 : 1;
        SEL_push_default_scope(1);
        {
            brevel::ScopeExit pop([] { SEL_pop_default_scope(); });
            response = mtDialogExtended(kCue, kTitle, kItemCount, items, &attributes);
        }
        // The dialog is gone, so the item helpers must stop writing to it. With a null pointer
        // they skip the screen, and the handlers called below still update the options and the
        // sensitivity record.
        d->dialog = nullptr;
        if (response == MEDGE_MATCH_DIRECTION_RESPONSE) {
            const tag_t direction = construct_direction(d->match_direction_frame, &d->match_direction_options);
            if (direction != NULL_TAG) MEDGE_UI_match_direction_cb(d, direction);
            // Brings the dialog back on the direction step whether or not a direction resulted, so
            // the user can go on from there or try again.
            d->options->step = MEDGE_STEP_DIRECTION;
            response = 0;
        } else if (response == MEDGE_POLE_DIRECTION_RESPONSE) {
            const tag_t direction = construct_direction(d->pole_direction_frame, &d->pole_direction_options);
            if (direction != NULL_TAG) MEDGE_UI_pole_direction_cb(d, direction);
            response = 0;
        } else if (response == MT_OK_RESPONSE) {
            // The preview ends before the real feature is made, and is started again below if the
            // attempt fails in the preview step.
            MEDGE_UI_end_animation(d);
            // A creation or edit that failed keeps the dialog, as Apply
            // does: the user has read its messages and may change the
            // options or cancel. Closing would answer OK for nothing made.
            if (MEDGE_UI_apply_match_edge(d, true, false) != 0) {
                d->options->step = d->step;
                if (d->step == MEDGE_STEP_PREVIEW) MEDGE_UI_begin_animation(d);
                response = 0;
            }
        }
    }
    *result = response;
    if (response == MT_OK_RESPONSE) {
        end_preview_and_clean(d);
        // An accepted edit needs no way back, so its mark is deleted without undoing. The field is
        // cleared before the call, so the data does not refer to a mark that is being removed.
        if (!d->create_mode && d->undo_mark != 0) {
            const int mark = d->undo_mark;
            d->undo_mark = 0;
            UNDO_QJ_delete_mark(mark, kMarkName);
        }
        return;
    }
    if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) {
        // Cancelling cleans up with Keep Selected turned off, then puts the user's setting back,
        // so that cancelling does not change the option itself.
        const int keep = d->options->keep_selected;
        d->options->keep_selected = 0;
        end_preview_and_clean(d);
        d->options->keep_selected = keep;
        const int mark = d->undo_mark;
        d->undo_mark = 0;
        // Rolls the model back to the state at the mark, then drops the mark. A zero means no mark
        // was set and there is nothing to undo.
        if (mark != 0) {
            UNDO_QJ_undo_to_mark(mark, kMarkName);
            UNDO_QJ_delete_mark(mark, kMarkName);
        }
        return;
    }
    // No other response is expected. With checking on it is reported, and the preview and data are
    // cleaned up either way, though nothing is undone.
    if (MACH__checking_level > 0) ERROR_assertion_failed("brevel/no/ind/medge_ui_dlg", 2560, "FALSE");
    end_preview_and_clean(d);
}
