// The Replacement Assistant's dialog: its items, the correspondence tree
// (the feature row, the group rows with their unmatched counts, one row per
// match with its icon) built and taken down with the dialog, the geometric
// match, Accept and Delete, and the switch between the two views and the
// user's layout.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "earlier_release/solids/ui_pem_dialog.h"
#include "earlier_release/solids/ui_pem_dialog_rows.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/easytl.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_layout.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/pem.h"
#include "hxfeature/pem_reparent.h"
#include "hxmessages/messages.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extracted_body.h"

namespace brevel::ui_pem_dialog {
namespace {

using namespace rows;

constexpr int kDialogWidth = 201;

// ---- buttons -------------------------------------------------------------------------

double allowance_of(UI_PEM_dialog_data_s* d) {
    // Reads the value from the dialog item, not from the variable the item was set up with.
    // Without a dialog, or when the item cannot be read, the allowance is 0.0.
    QJUI_value_cb_s value{};
    if (d->dialog == nullptr || mtAskItemValue(d->dialog, kAllowanceItem, &value) != 0) return 0.0;
    return value.real;
}

// Runs for the button and also when the allowance item is activated, so a new allowance takes
// effect without a press of the button.
int geometric_match_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->rows.tree == nullptr) return 1;  // no tree: nothing to match in
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(d->rows.tag);
    // A mirror is matched against the mirror images of its references.
    PEM_mirror_data_s* mirror = nullptr;
    // For any other feature `mirror` stays null and the options carry no mirror data. The options
    // hold only the pointer, so the data must outlive the matching call.
    if (MIRROR_is_mirror_frec(frec)) EXTRBDY_parms_ask_mirror_match_data(FREC_ask_parms_of_frec(frec), &mirror);
    brevel::ScopeExit free_mirror([mirror] { SM_free(mirror); });
    PEM_geom_match_options_s options{true, EXTRACT_is_face_frec(frec), true, true, allowance_of(d), mirror};
    const int matched = PEM_do_geom_based_match(d->rows.tag, d->new_parent, &options, d->matches);
    free_mirror.end();
    if (matched != 0) return 1;
    // The matching works on the dialog's own set, which may now hold matches without a row. Those
    // get one, and each row, old or new, has its text and icon brought up to date.
    for (Norvik::PEM* match : matches_of(d)) {
        if (row_of_match(d, match) == nullptr) add_match_row(d, match);
        update_match_row(d, match);
    }
    UI_PEM_row_p selected = selected_match_row(d);
    // SELECT is sent again because the selected match may have gained objects while its row stayed
    // selected.
    if (selected != nullptr) UI_PEM_row_event(selected, UI_PEM_SELECT, &d->rows);
    take_out_matched_objects(d);
    // Taken before the row is deselected, as the starting point of the search below. With nothing
    // selected it is null and the search starts at the first match.
    Norvik::PEM* after = match_of_row(selected);
    if (selected != nullptr) {
        d->rows.tree->SelectNode(key_of(selected), false);
        UI_PEM_row_event(selected, UI_PEM_DESELECT, &d->rows);
    }
    select_next_unaccepted(d, after);
    refresh(d);
    return 1;
}

// Accepts the selected match and moves on to the next one still to be judged, so repeated presses
// walk through the set. With three matches and the last one accepted, the search goes on at the
// first.
int accept_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->rows.tree == nullptr) return 1;  // no tree: nothing to match in
    UI_PEM_row_p row = selected_match_row(d);
    const UI_PEM_pem_node_methods_s* methods = match_methods(row);
    // The same condition that governs the button's sensitivity, tested again here so that the
    // callback does not depend on it. A null table means that no match row is selected.
    if (methods == nullptr || match_type(match_of_row(row)) == PEM_MATCH_UNRESOLVED) return 1;
    Norvik::PEM* match = match_of_row(row);
    methods->accept_match(row, &d->rows);
    d->rows.tree->SelectNode(key_of(row), false);
    UI_PEM_row_event(row, UI_PEM_DESELECT, &d->rows);
    select_next_unaccepted(d, match);
    refresh(d);
    return 1;
}

int delete_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->rows.tree == nullptr) return 1;  // no tree: nothing to match in
    UI_PEM_row_p row = selected_match_row(d);
    Norvik::PEM* match = match_of_row(row);
    if (match == nullptr) return 1;
    // Deselected while row and match still exist, since the row's operation puts out the highlight
    // and the key is read from the row.
    d->rows.tree->SelectNode(key_of(row), false);
    UI_PEM_row_event(row, UI_PEM_DESELECT, &d->rows);
    // The pairs are read from the match, so its objects must go back to the unmatched sets before
    // the match is deleted.
    put_back_objects(d, pairs_of(match));
    delete_match_and_row(d, match);
    // The deleted match no longer has a place in the set, so the search starts from the first
    // match rather than after it.
    select_next_unaccepted(d, nullptr);
    refresh(d);
    return 1;
}

int context_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    // Without a two-view layout there is nothing to switch to, and the button does nothing.
    if (d->two_view_layout == NULL_TAG) return 1;
    if (d->showing_two_views) {
        // The flag and the label change only after the layout has changed; a refused change leaves
        // both as they were, and the next press tries the same switch again.
        if (DSS_LYT_change_layout(d->user_layout, kLayoutKindRestore) != 0) return 1;
        d->showing_two_views = false;
        mtChangeItemLabel(dialog, kContextItem, "Hide Context");
    } else {
        if (DSS_LYT_change_layout(d->two_view_layout, kLayoutKindTwoViews) != 0) return 1;
        d->showing_two_views = true;
        mtChangeItemLabel(dialog, kContextItem, "Show Context");
    }
    return 1;
}

// Serves the cancel item, which has no work of its own: the rows and the tree are released by the
// destruction callback.
int always_one(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// ---- the tree ------------------------------------------------------------------------

int row_event_of(int easytl_event) {
    // The row operations are stored in an array indexed by the UI_PEM event, so the tree's own
    // event codes have to be translated first. An event without a counterpart gives -1 and is
    // dropped by the caller.
    switch (easytl_event) {
        case Norvik::EASYTL_SELECTED: return UI_PEM_SELECT;
        case Norvik::EASYTL_DESELECTED: return UI_PEM_DESELECT;
        case Norvik::EASYTL_PRESELECTED: return UI_PEM_PRESELECT;
        case Norvik::EASYTL_DEPRESELECTED: return UI_PEM_DEPRESELECT;
        case Norvik::EASYTL_DOUBLE_CLICKED: return UI_PEM_DOUBLE_CLICK;
        case Norvik::EASYTL_CHECKED: return UI_PEM_CHECK;
        case Norvik::EASYTL_UNCHECKED: return UI_PEM_UNCHECK;
        default: return -1;
    }
}

void tree_event_cb(Norvik::EASYTL_app*, void* client_data, tag_t key, int event) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    const int row_event = row_event_of(event);
    if (row_event < 0) return;
    // The row acts first, then the buttons follow the selection as it now stands. Preselection
    // events cannot change what is selected, so they skip the refresh.
    UI_PEM_row_event(row_of_key(key), row_event, &d->rows);
    if (row_event == UI_PEM_SELECT || row_event == UI_PEM_DESELECT || row_event == UI_PEM_DOUBLE_CLICK ||
        row_event == UI_PEM_UNCHECK)
        refresh_sensitivity(d);
}

// The new row hangs under `group_parent`, so the feature row must be made first. A refused row
// comes back as NULL_TAG.
tag_t add_group_row(UI_PEM_dialog_data_s* d, const char* title) {
    UI_PEM_row_context_s context{&d->rows, nullptr, title};
    return key_of(UI_PEM_create_row(UI_PEM_ask_schema_ids().ref_node, &context));
}

int construction_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    d->dialog = dialog;
    Norvik::EASYTL_init_schema();
    // The schema must be ready before any row is made: it supplies the class ids and installs the
    // create operations that UI_PEM_create_row calls.
    if (UI_PEM_init_schema() == nullptr) return 1;
    mtSetDialogWidth(dialog, kDialogWidth);
    Norvik::EASYTL_description_s description{3, {kDialogWidth, {false, false, false}, dialog}, &tree_event_cb};
    d->rows.tree = Norvik::EASYTL_appFactory::Create(MT_ask_tree_control(dialog, kTreeItem), "", d, &description);
    if (d->rows.tree == nullptr) return 1;
    // Registered before the first row is added, because adding match rows and refreshing groups
    // already set icons by these names.
    for (const char* icon : kIcons) d->rows.tree->RegisterIcon(icon);
    UI_PEM_row_context_s feature{&d->rows, nullptr, nullptr};
    // The rows are built from the top down: the feature row first, then the groups that hang under
    // it, then the matches that hang under the groups.
    d->root_row = key_of(UI_PEM_create_row(UI_PEM_ask_schema_ids().frec_node, &feature));
    d->rows.group_parent = d->root_row;
    // The total decides, not the unmatched count, so a group whose objects are all matched still
    // gets its row.
    if (d->curve_total > 0) d->rows.curve_group = add_group_row(d, "Matched Edges/Curves");
    if (d->face_total > 0) d->rows.face_group = add_group_row(d, "Matched Faces");
    refresh_groups_and_feature(d);
    // create_pem_row reads the group keys to choose a parent, so this must follow the creation of
    // both groups.
    for (Norvik::PEM* match : matches_of(d)) add_match_row(d, match);
    mtChangeItemSensitivity(dialog, kAcceptItem, true);
    MT_set_default_action(dialog, kAcceptItem, 0);
    mtChangeItemSensitivity(dialog, kAcceptItem, false);
    // Sets Accept and Delete from the actual selection, which overrides the fixed states given
    // just above.
    refresh_sensitivity(d);
    return 1;
}

// Can run twice, from the close item and from the guard in run_dialog. Each field is cleared as it
// is used, so the second run finds no keys, no map entries and no tree.
int destruction_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    // A selected match row puts its objects' highlight out first.
    unselect_all(d);
    brevel::ui_pem::put_out_match(&d->rows);  // also when the tree could not tell its selection
    // The keys are collected and the dialog's fields cleared before any row is deleted, so nothing
    // reached during deletion can find a row through them. The matches themselves are not deleted
    // here.
    std::vector<tag_t> keys = {d->root_row, d->rows.curve_group, d->rows.face_group};
    for (const auto& [match, row] : d->row_of) keys.push_back(key_of(row));
    d->row_of.clear();
    d->root_row = d->rows.curve_group = d->rows.face_group = NULL_TAG;
    brevel::end_each(keys, [](tag_t key) {
        if (UI_PEM_row_p row = row_of_key(key)) OM_delete_object(row);
    });
    if (Norvik::EASYTL_app* tree = d->rows.tree) {
        // The pointer is cleared before Destroy, so an event the tree might send while going down
        // finds no tree, and the selection query returns at once.
        d->rows.tree = nullptr;
        tree->Destroy();
    }
    d->dialog = nullptr;
    return 1;
}

}  // namespace

// The items point at `allowance`, `suggested` and the selection in `d`, so all of these must live
// until mtDialogExtended returns.
int run_dialog(UI_PEM_dialog_data_s* d, const char* cue) {
    double allowance = 0.0;
    PEM_ask_recommended_deviation_allowance(d->rows.tag, d->rows.old_occurrence, d->new_parent, &allowance);
    char suggested[128];
    // The label shows three decimals while the value item starts with the full number: 0.0254
    // reads as 0.025. snprintf cuts an overlong translation to fit the buffer.
    std::snprintf(suggested, sizeof suggested, "%s: %.3f", nat110("Suggested"), allowance);
    // Fills `d->selection` before the selection item below hands its address to the dialog.
    set_up_picks(d);
    // The destruction item runs when the dialog closes; should the host
    // fail before, the rows go here.
    brevel::ScopeExit rows_gone([d] { destruction_cb(nullptr, d, nullptr); });

    // The array is indexed by the item constants and starts uninitialized. A new constant needs
    // its own setup here, or the dialog would read an undefined slot.
    MT_item_s items[kItemCount];
    MT_initialize_item(&items[kAllowanceItem]);
    items[kAllowanceItem].kind = MT_REAL_ITEM;
    items[kAllowanceItem].label = "Deviation Allowance";
    items[kAllowanceItem].value = &allowance;
    items[kAllowanceItem].callback_count = 1;
    items[kAllowanceItem].callbacks[0] = {MT_REASON_ACTIVATE, &geometric_match_cb, d};
    MT_initialize_item(&items[kSuggestedItem]);
    items[kSuggestedItem].kind = MT_LABEL_ITEM;
    items[kSuggestedItem].label = suggested;
    brevel::button_item(items[kGeometricMatchItem], "Geometric Match", nullptr, &geometric_match_cb, d);
    MT_initialize_item(&items[kSeparatorItem]);
    items[kSeparatorItem].kind = MT_SEPARATOR_ITEM;
    MT_initialize_item(&items[kCorrespondenciesItem]);
    items[kCorrespondenciesItem].kind = MT_LABEL_ITEM;
    items[kCorrespondenciesItem].label = "Correspondencies";
    MT_initialize_item(&items[kTreeItem]);
    items[kTreeItem].kind = MT_TREE_LIST_ITEM;
    items[kTreeItem].label = "";
    brevel::button_item(items[kAcceptItem], "Accept", "checkgreen_lc.bmp", &accept_cb, d);
    brevel::button_item(items[kDeleteItem], "Delete", "delete_lc.bmp", &delete_cb, d);
    brevel::button_item(items[kContextItem], "Show Context", nullptr, &context_cb, d);
    brevel::callback_item(items[kCancelHookItem], MT_CANCEL_CB_ITEM, &always_one, d);
    brevel::callback_item(items[kConstructionItem], MT_OPEN_CB_ITEM, &construction_cb, d);
    brevel::callback_item(items[kDestructionItem], MT_CLOSE_CB_ITEM, &destruction_cb, d);
    MT_initialize_item(&items[kSelectionItem]);
    items[kSelectionItem].kind = MT_SELECTION_ITEM;
    items[kSelectionItem].value = &d->selection;
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended(cue, "Replacement Assistant", kItemCount, items, &attributes);
}

}  // namespace brevel::ui_pem_dialog
