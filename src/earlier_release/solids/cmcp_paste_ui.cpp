// Paste Feature options. Each pass sets the command's undo mark "Paste
// Feature" when none is pending, asks the host for the outside parents of
// the copied features and pre-maps them from the objects selected before,
// shows the dialog (the transfer modes and the reference items), maps
// labelled objects when the host asks for them, and pastes under a mark of
// its own: OK once, Apply again with the mapping kept.
#include "earlier_release/solids/cmcp_paste_ui.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag_handle.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/ui_exits.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_copy.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/feature_mapping.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"
#include "udf/cmcp_ref_items.h"
#include "udf/cmcp_ui.h"

using Frec = Norvik::FEATURE_RECORD*;

namespace {

constexpr const char* kTitle = "Paste Feature";
constexpr int kApplyResponse = 1;
constexpr int kHostEventResponse = 5;
constexpr int kHostCommandEvent = 2059;
constexpr int kCollectorType = 113;
constexpr int kPromptForNew = 1;
// Counts the fixed items BUTTONS to PARENT_MODE, positions 0 to 8, so REFERENCES starts at 9. With
// kMaxItems at 17, positions 9 to 16 are left for the reference items.
constexpr int kBaseItemCount = 9;
constexpr int kMaxItems = kBaseItemCount + 8;

// The values are positions in the dialog's item array. PARENT_MODE stands last among the fixed
// items so that it can be left out without a gap when there are no references. A new fixed item
// has to go before it, with kBaseItemCount raised to match.
enum Item { BUTTONS, APPLY, OK_CB, CANCEL_CB, BACK_CB, HOST_EVENT, CONSTRUCT, EXPRESSION_MODE, PARENT_MODE, REFERENCES };

// The position of a text is the stored mode that goes to the host and to journal_line, so these
// lists, the word lists there and kPromptForNew (1, "Prompt for New") must keep the same order.
const char* const kExpressionModes[] = {"New", "Link to Original", "Instance of Original"};
const char* const kParentModes[] = {"Copy Original Curves", "Prompt for New", "Instance of Original"};

// What outlives one paste: the transfer modes, and the reference items'
// records with the "Yes Always" answer of the mapping.
struct PasteModule {
    brevel::paste::TransferModes modes;
    CMCP_sc_data_t sc_data{};
    CMCP_copy_data_t copy_data{};
    CMCP_appl_data_t appl_data{};
    bool yes_always = false;
    // Set by run_dialog before the display is split. The cancel and close callbacks read it, and
    // so does map_labelled_objects after the dialog has returned.
    bool two_part_display = false;
};
PasteModule& module() {
    static PasteModule m;
    return m;
}

// One command.
struct PasteCommand {
    // Belongs to the caller and is not freed here. The command itself owns refs, map and implied,
    // which the entry's exit guard releases.
    Frec* features = nullptr;
    int count = 0;
    tag_t source_part = NULL_TAG;
    CMCP_parent_select_c* refs = nullptr;
    int n_refs = 0;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* implied = nullptr;
    int mark = 0;  // the command's "Paste Feature", 0 when none is pending
    // Holds plain tag pairs because the map itself is deleted after each Apply; the next pass
    // builds a new map from them.
    std::vector<std::pair<tag_t, tag_t>> kept_pairs;  // of the last Apply
    std::vector<tag_t> preselected;
};

// Copies the map into a vector so that the host's two arrays can be freed here. Keys mapped to
// NULL_TAG are left out, and a null map or a failed call gives an empty list.
std::vector<std::pair<tag_t, tag_t>> pairs_of(Norvik::OM_tag_map* map) {
    std::vector<std::pair<tag_t, tag_t>> pairs;
    int count = 0;
    tag_t* keys = nullptr;
    tag_t* values = nullptr;
    if (map == nullptr || OM_flatten_tag_map(map, &count, &keys, &values) != 0) return pairs;
    for (int i = 0; i < count && keys != nullptr && values != nullptr; ++i)
        if (values[i] != NULL_TAG) pairs.emplace_back(keys[i], values[i]);
    SM_free(keys);
    SM_free(values);
    return pairs;
}

std::vector<tag_t> members_of(Norvik::OM::Set* set) {
    std::vector<tag_t> tags;
    int count = 0;
    tag_t* members = nullptr;
    if (set == nullptr || OM_flatten_tag_set(set, &count, &members) != 0) return tags;
    if (members != nullptr) tags.assign(members, members + count);
    SM_free(members);
    return tags;
}

// Type and subtype together make the kind by which preselected objects are matched to references.
// NULL_TAG gives {0, 0}.
std::pair<int, int> kind_of(tag_t object) {
    int type = 0, subtype = 0;
    if (object != NULL_TAG) RM_ask_entity_type_and_subtype(object, &type, &subtype);
    return {type, subtype};
}

// Resets pointer and count, so a repeated call does nothing. That matters because it runs at the
// start of a pass, after an Apply and again when the command ends.
void free_refs(PasteCommand& c) {
    if (c.refs != nullptr) CMCP_free_cmcp_parent_select_array(c.refs, c.n_refs);
    c.refs = nullptr;
    c.n_refs = 0;
}

// The pointer is cleared before the set is deleted, so the exit guard cannot delete the same set a
// second time.
void drop_implied(PasteCommand& c) {
    if (c.implied != nullptr) OM_delete_object(std::exchange(c.implied, nullptr));
}

// ---- pre-selection -----------------------------------------------------------

// The objects selected before the paste; objects of a kind that occurs more
// than once map nothing and are put out.
std::vector<tag_t> take_preselection() {
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 0, 0, nullptr, nullptr, nullptr);
    // The record lets go of what it took whatever fails.
    brevel::ScopeExit release([&selection] { SEL_clear_list(&selection); });
    SEL_inherit_persistent_list(0, 0, &selection);
    std::vector<tag_t> objects;
    if (SEL_list_p list = SEL_ask_list(&selection)) {
        for (int i = 0; i < list->count; ++i) objects.push_back(list->objects[i].object);
        SEL_free_list(list);
    }
    // The record is emptied now rather than at the end of the function. The tags are already in
    // `objects`, so nothing is lost, and the highlighting below is changed only after the record
    // has let go of them.
    release.end();
    // Counts the objects by kind first, since uniqueness is known only after all were seen. With
    // kinds A, A, B the counts are A 2 and B 1: only the B object is kept and both A objects lose
    // their highlight.
    std::map<std::pair<int, int>, int> kinds;
    for (tag_t object : objects) ++kinds[kind_of(object)];
    std::vector<tag_t> kept;
    for (tag_t object : objects) {
        if (kinds[kind_of(object)] == 1)
            kept.push_back(object);
        else
            DSS_HILT_unhighlight_object(object);
    }
    return kept;
}

// A preselected object maps the one parent reference of its kind.
void pre_map(PasteCommand& c) {
    // The kind must be unique among the references too. With references of kinds A, B, A, an
    // object of kind B maps the reference at index 1, while one of kind A finds two matches and
    // maps nothing. `found` holds the last match, so it is used only when `matches` is 1.
    for (tag_t object : c.preselected) {
        int found = -1, matches = 0;
        for (int i = 0; i < c.n_refs; ++i)
            if (kind_of(MOD_UI_disp_entity_of_ref(c.refs[i].reference)) == kind_of(object)) {
                found = i;
                ++matches;
            }
        if (matches == 1) CMCP_insert_ref_object_to_map(c.map, c.refs[found].reference, object);
    }
}

// The start of a pass without a pending command mark.
void start_command_pass(PasteCommand& c) {
    // Runs only while c.mark is 0, that is on the first pass and after a successful Apply. When
    // the user comes back from the mapping dialog or an Apply fails, the mark is still pending and
    // the references and the map stay as they were.
    c.preselected = take_preselection();
    c.mark = CMERR_set_undo_mark(kTitle);
    Norvik::OM::Set* host_set = nullptr;
    free_refs(c);
    // The host fills new references and a set of its own. The members of that set are copied into
    // c.implied below, and the guard then deletes the host's set even if a later step throws.
    CMCP_ask_ext_parents_of_frecs(c.features, c.count, false, false, false, &c.refs, &c.n_refs, &host_set);
    brevel::ScopeExit drop_host_set([&host_set] {
        if (host_set != nullptr) OM_delete_object(host_set);
    });
    if (c.map == nullptr) c.map = OM_create_tag_map();
    if (c.implied == nullptr) c.implied = OM_create_tag_set();
    // Brings the mapping of the last Apply into the new map. Where both sides are of type 113 the
    // object is replaced by a clone, so the next paste does not get the one already used; if no
    // clone can be made, the object itself is mapped.
    for (const auto& [reference, object] : c.kept_pairs) {
        tag_t match = object;
        if (kind_of(reference).first == kCollectorType && kind_of(object).first == kCollectorType)
            if (tag_t clone = CMCP_clone_sc_tag(object); clone != NULL_TAG) match = clone;
        CMCP_insert_ref_object_to_map(c.map, reference, match);
    }
    for (tag_t member : members_of(host_set)) OM_insert_into_tag_set(c.implied, member);
    pre_map(c);
}

// ---- the dialog --------------------------------------------------------------

int apply_pressed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, kApplyResponse);
    return 1;
}
// The host's callback decides whether the dialog may close. The response it writes is not needed
// here, because run_dialog takes the answer from the dialog call itself.
int ok_pressed(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s*) {
    int response = 0;
    return CMCP_sc_ok_CB(dialog, appl, &response);
}
// Only reads the flag and leaves it set, since later steps of the command still ask for it.
void leave_display() {
    if (module().two_part_display) UI_UTIL_mapping_restore_work_part();
}
int cancel_pressed(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s* value) {
    leave_display();
    return CMCP_sc_panic_CB(dialog, appl, value);
}
// Told of every close: Back goes as Cancel does.
int dialog_closed(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s* value) {
    if (value != nullptr && value->integer == MT_BACK_RESPONSE) {
        leave_display();
        CMCP_sc_panic_CB(dialog, appl, value);
    }
    return 1;
}
// Reacts only to event 2059 with a real value of 0. The response 5 then makes the entry function
// leave its loop without undoing the command's mark and return 1.
int host_event(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value != nullptr && value->integer == kHostCommandEvent && value->real == 0) mtEndEventLoop(dialog, kHostEventResponse);
    return 1;
}
// The parent mode is remembered from earlier pastes, so the reference items must be brought in
// line with it when the dialog opens. parent_mode_changed does the same on every later change.
int dialog_built(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s*) {
    CMCP_ref_change_type(dialog, module().modes.parent, static_cast<CMCP_appl_data_t*>(appl));
    CMCP_ref_map_CB(static_cast<CMCP_appl_data_t*>(appl), dialog);
    return 1;
}
int parent_mode_changed(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s* value) {
    // Stored first, because the next line hands the stored mode to the reference items.
    if (value != nullptr) module().modes.parent = value->integer;
    CMCP_ref_change_type(dialog, module().modes.parent, static_cast<CMCP_appl_data_t*>(appl));
    return 1;
}

int run_dialog(PasteCommand& c) {
    PasteModule& m = module();
    // The records are set up afresh for every showing and tied together: copy_data points to the
    // command's references and map, and appl_data is what the callbacks receive. They live in the
    // module because CMCP_ref_end_dialog still needs appl_data after this function has returned.
    CMCP_init_cmcp_sc_data(&m.sc_data);
    m.copy_data = CMCP_copy_data_t{c.refs, c.n_refs, c.map};
    CMCP_init_cmcp_appl_data(&m.sc_data, nullptr, &m.copy_data, &m.appl_data);
    MT_item_s items[kMaxItems];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    int buttons[4] = {1, 1, 0, 1};
    CMCP_appl_data_t* appl = &m.appl_data;
    mtVaAddItems(MT_NAV_BUTTONS_ITEM, &items[BUTTONS], buttons,
                 MT_APPLY_CB_ITEM, &items[APPLY], apply_pressed, appl,
                 MT_OK_CB_ITEM, &items[OK_CB], ok_pressed, appl,
                 MT_CANCEL_CB_ITEM, &items[CANCEL_CB], cancel_pressed, appl,
                 MT_CLOSE_CB_ITEM, &items[BACK_CB], dialog_closed, appl,
                 MT_ROLE32_CB_ITEM, &items[HOST_EVENT], host_event, appl,
                 MT_OPEN_CB_ITEM, &items[CONSTRUCT], dialog_built, appl,
                 MT_OPTION_MENU_ITEM, &items[EXPRESSION_MODE], &m.modes.expression, "Expression Transfer Mode", 3,
                 kExpressionModes, 0);
    int item_count = kBaseItemCount;
    static char select_text[] = "Change Transfer Modes or Select ";
    // With references, the parent mode menu is added and the host appends its items from position
    // 9; its answer plus one is the item count, so 11 gives 12 items. Without references the menu
    // is left out and the count is 8, positions 0 to 7.
    if (c.n_refs > 0) {
        mtVaAddItems(MT_OPTION_MENU_ITEM, &items[PARENT_MODE], &m.modes.parent, "Parent Transfer Mode", 3, kParentModes, 0);
        mtVaAddExtendedAttributes(-2, 1, &items[PARENT_MODE], 10, 1, EXPRESSION_MODE, 5, MT_REASON_VALUE_CHANGED,
                                  parent_mode_changed, appl, 0, 0, 0);
        item_count = CMCP_ref_set_item(c.refs, c.n_refs, nullptr, items, REFERENCES, m.modes.parent, c.map, c.implied,
                                       select_text, appl) + 1;
    } else {
        CMCP_ref_set_item(nullptr, 0, nullptr, items, REFERENCES, m.modes.parent, c.map, c.implied, select_text, appl);
        item_count = kBaseItemCount - 1;
    }
    if (item_count < 0 || item_count > kMaxItems) {
        ERROR_assertion_failed(__FILE__, __LINE__, "CM__NUM_ITEMS >= 0");
        return MT_CANCEL_RESPONSE;
    }
    // The original features are shown beside the work part only when there are references to map
    // and the features come from another part.
    m.two_part_display = c.n_refs > 0 && CONTEXT_ask_work_part() != c.source_part;
    bool locked = false;
    // Covers every way out of the dialog loop, a thrown error included. The undo button is
    // unlocked only if this run managed to lock it.
    brevel::ScopeExit display_down([&] {
        brevel::end_all([&] { if (locked) unlock_undo_button(); },
                        [&] { if (m.two_part_display) UI_UTIL_mapping_restore_work_part(); });
    });
    if (m.two_part_display) {
        locked = !lock_undo_button();
        UI_UTIL_mapping_display_part(true, c.source_part, "Paste Features", "Original Features");
    }
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    int response = MT_CANCEL_RESPONSE;
    // OK and Apply count only when the check for missing references answers OK; otherwise the same
    // dialog is shown again with the choices made so far. Any other response leaves at once
    // without the check.
    for (;;) {
        response = mtDialogExtended(kTitle, kTitle, item_count, items, &attributes);
        if (response != MT_OK_RESPONSE && response != kApplyResponse) break;
        if (CMCP_check_missing_refs(true, c.refs, c.n_refs, c.map) == MT_OK_RESPONSE) break;
    }
    return response;
}

// ---- mapping of labelled objects -------------------------------------------------

void free_set_array(Norvik::OM::Set** sets, int count) {
    for (int i = 0; i < count && sets != nullptr; ++i)
        if (sets[i] != nullptr) OM_delete_object(sets[i]);
    SM_free(sets);
}

// The mapping dialog for the objects the host wants mapped by label: its
// response (OK when there is nothing to map).
int map_labelled_objects(PasteCommand& c) {
    Norvik::OM::Set* to_map = OM_create_tag_set();
    brevel::ScopeExit drop([to_map] { OM_delete_object(to_map); });
    // A failed query is treated like an empty set: the answer is OK and the paste goes on without
    // a mapping dialog.
    if (FEATURE_MAPPING_get_mapset_for_copy(c.features, c.count, c.map, to_map) != 0 || OM_sizeof_set(to_map) <= 0)
        return MT_OK_RESPONSE;
    int n_sets = 0;
    Norvik::OM::Set** before = nullptr;
    Norvik::OM::Set** after = nullptr;
    // `before` and `after` have the same length, n_sets. The guard below captures by reference and
    // frees the members of both arrays and then the arrays.
    CMCP_ask_output_of_ui_parents_of_frecs(c.n_refs, c.refs, c.map, &n_sets, &before, &after);
    brevel::ScopeExit free_sets([&] {
        free_set_array(before, n_sets);
        free_set_array(after, n_sets);
    });
    int n_before = 0;
    CMCP_wireframe_data_s* wire_before = nullptr;
    // Asked with a null map, this is the wireframe of the original references. It is compared
    // further down with the one asked through c.map.
    CMCP_get_wireframe_data(c.n_refs, c.refs, nullptr, &n_before, &wire_before);
    brevel::ScopeExit free_wire([&] { CMCP_free_wireframe_data(n_before, wire_before); });
    UI_UTIL_mapping_data_t mapping{};
    UI_UTIL_mapping_init_data(&mapping);
    mapping.left_part = c.source_part;
    mapping.right_part = CONTEXT_ask_work_part();
    mapping.n_left_sets = n_sets;
    mapping.left_sets = before;
    mapping.right_sets = after;
    mapping.required_set = to_map;
    mapping.part_name = "Paste Features";
    mapping.part_title = "Original Features";
    mapping.split_display = module().two_part_display;
    int count = 0;
    UI_UTIL_mapping_results_s* results = nullptr;
    int response = MT_CANCEL_RESPONSE;
    const UI_UTIL_mapping_status_t status = UI_UTIL_mapping_dialog(&mapping, &count, &results, &response);
    brevel::ScopeExit free_results([&results] { SM_free(results); });
    // The results enter the map only after an OK that mapped something. An OK with status
    // NOT_MAPPED still returns OK, with c.map unchanged.
    if (status != UI_UTIL_MAPPING_NOT_MAPPED && response == MT_OK_RESPONSE) {
        // The user's answers must be in c.map before the second wireframe is asked, because that
        // call reads the map. The automatic mapping then works from the two wireframes. The "Yes
        // Always" answer is kept for further Applies of the same command.
        CMCP_process_map(count, results, nullptr, c.map, &module().yes_always);
        int n_after = 0;
        CMCP_wireframe_data_s* wire_after = nullptr;
        CMCP_get_wireframe_data(c.n_refs, c.refs, c.map, &n_after, &wire_after);
        brevel::ScopeExit free_after([&] { CMCP_free_wireframe_data(n_after, wire_after); });
        CMCP_process_automap(n_before, wire_before, n_after, wire_after, c.map);
    }
    return response;
}

// ---- the paste -------------------------------------------------------------------

Norvik::OM_tag_map* copy_of(Norvik::OM_tag_map* map) {
    Norvik::OM_tag_map* copy = OM_create_tag_map();
    brevel::ScopeExit drop([copy] { OM_delete_object(copy); });
    for (const auto& [key, value] : pairs_of(map)) OM_insert_into_tag_map(copy, key, value);
    drop.release();
    return copy;
}
Norvik::OM::Set* copy_of_set(Norvik::OM::Set* set) {
    Norvik::OM::Set* copy = OM_create_tag_set();
    brevel::ScopeExit drop([copy] { OM_delete_object(copy); });
    for (tag_t member : members_of(set)) OM_insert_into_tag_set(copy, member);
    drop.release();
    return copy;
}

// 0 or the host's code.
int paste(PasteCommand& c) {
    PasteModule& m = module();
    // This mark lies inside the command's own mark. A failed paste is therefore taken back alone,
    // and the command's mark stays pending for another try.
    int mark = CMERR_set_undo_mark(kTitle);
    // A failure, answered or thrown, takes this paste back.
    brevel::ScopeExit roll_back([&mark] {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark, kTitle);
    });
    UNDO_QJ_set_mark_importance(mark, nullptr, nullptr);
    if (MACH__checking_level > 0 && RDEBUG_ask_flag("AT_write_auto_test", 0))
        ERROR_lprintf("%s", brevel::paste::journal_line(m.modes.expression, m.modes.parent, c.map).c_str());
    int code = 0;
    {
        brevel::UndoButtonLock lock;
        // The host gets copies of the map and the implied set. The command's own stay as the user
        // left them, for a retry after a failure and for kept_pairs after an Apply.
        Norvik::OM_tag_map* map = copy_of(c.map);
        brevel::ScopeExit drop_map([map] { OM_delete_object(map); });
        Norvik::OM::Set* implied = copy_of_set(c.implied);
        brevel::ScopeExit drop_implied([implied] { OM_delete_object(implied); });
        // A 4 by 4 identity matrix with ones at positions 0, 5, 10 and 15, so the copies are given
        // no move or turn.
        static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        tag_t* made = nullptr;
        code = FREC_copy_features(m.modes.expression, m.modes.parent, kIdentity, c.features, c.count, map, implied,
                                  CMCP_ui_create_rpo_dim_menu, nullptr, nullptr, &made);
        SM_free(made);
    }
    if (code != 0) {
        cmerr(code);
        roll_back.end();
        return code;
    }
    // From here on this guard no longer takes the paste back. If the update throws, the entry
    // function catches a host error, treats it as Cancel and undoes to the command's mark instead.
    roll_back.release();
    UPDATE_do_update_no_message();
    UNDO_QJ_delete_mark(mark, kTitle);
    // Needs the references and the map, so it has to run before the caller frees them after an
    // Apply.
    CMCP_clean_unsed_scs(c.n_refs, c.refs, c.map);
    return 0;
}

// Parents the copies take over as they are (any mode but Prompt for New)
// are no longer implied; the reference items complete the map.
void prepare_paste(PasteCommand& c) {
    // Applies to modes 0 and 2; in mode 1 the implied set stays whole. Only references that can be
    // displayed are taken out.
    if (module().modes.parent != kPromptForNew)
        for (int i = 0; i < c.n_refs; ++i)
            if (RM_displayable_entity(c.refs[i].reference)) OM_remove_from_tag_set(c.implied, c.refs[i].reference);
    CMCP_ref_apply();
}

}  // namespace

int CMCP_ui_paste_options_dialog(Frec* features, int count) {
    if (features == nullptr || count <= 0) return 0;
    PasteModule& m = module();
    PasteCommand c;
    c.features = features;
    c.count = count;
    // The first feature alone decides the source part for the whole command.
    c.source_part = PART_ask_part_of_object(features[0]->Tag());
    const int scope = SEL_ask_default_scope();
    int response = MT_CANCEL_RESPONSE;
    int result = 0;
    qjUIbeginException();
    // Reads `response` at the moment of leaving, so each exit path must set it first. Only a
    // pending mark is undone: after one Apply and then Cancel, the first paste stays and just the
    // later pass goes back. The dialog records are ended before the references and the map they
    // point to are freed.
    brevel::ScopeExit end([&] {
        brevel::end_all(
            [&] {
                if (c.mark != 0 && (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE))
                    CMERR_undo_and_delete_mark(&c.mark, kTitle);
            },
            [&] { CMCP_ref_end_dialog(&m.appl_data); },
            [&] { SEL_set_default_scope(scope); },
            [&] { free_refs(c); },
            [&] { drop_implied(c); },
            [&] {
                if (c.map != nullptr) OM_delete_object(std::exchange(c.map, nullptr));
            },
            [&] { m.yes_always = false; },
            [] { qjUIendException(); });
    });
    try {
        for (;;) {
            if (c.mark == 0) start_command_pass(c);
            response = run_dialog(c);
            if (response == kHostEventResponse) break;
            if (response != MT_OK_RESPONSE && response != kApplyResponse) {
                if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) break;
                continue;
            }
            const bool apply = response == kApplyResponse;
            prepare_paste(c);
            // Comes after prepare_paste, which lets the reference items complete the map that the
            // mapping query reads. Cancel ends the command, while Back shows the options dialog
            // again with the same references and map.
            const int mapped = map_labelled_objects(c);
            if (mapped == MT_CANCEL_RESPONSE) {
                response = MT_CANCEL_RESPONSE;
                break;
            }
            if (mapped == MT_BACK_RESPONSE) continue;
            // After a failed Apply the mark, references and map are all kept, so the user can
            // correct the choices and try again.
            if (paste(c) != 0) {
                if (apply) continue;
                response = MT_CANCEL_RESPONSE;  // OK failed: everything goes back
                break;
            }
            drop_implied(c);
            if (!apply) break;
            // The pairs must be read before the map is deleted below. Setting the mark to 0 makes
            // the next round call start_command_pass, which sets a new mark and asks for the
            // references again.
            c.kept_pairs = pairs_of(c.map);
            c.mark = 0;  // the paste stays as its own step
            free_refs(c);
            OM_delete_object(std::exchange(c.map, nullptr));
        }
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(__FILE__, __LINE__, "Paste Feature: host error %d", e.askCode());
        response = MT_CANCEL_RESPONSE;
    }
    // A host event gives 1; OK, Cancel and a caught host error give 0.
    result = response == kHostEventResponse || response == kApplyResponse ? 1 : 0;
    return result;
}

namespace brevel::paste {

// Hands out the live modes, not a copy: a change made through the reference is what the next
// dialog starts with.
TransferModes& transfer_modes() { return module().modes; }

// Modes 1 and 0 with an empty map give "PASTE_FEATURE LINK_EXPRESSION COPY_REFERENCE" and a line
// end. A mode outside 0 to 2 is written as "?". Each mapped pair adds a MAP group with the two
// handles, and a null handle leaves its braces empty.
std::string journal_line(int expression_mode, int parent_mode, Norvik::OM_tag_map* map) {
    static const char* const kExpressionWords[] = {"NEW_EXPRESSION", "LINK_EXPRESSION", "INSTANCE_EXPRESSION"};
    static const char* const kParentWords[] = {"COPY_REFERENCE", "NEW_REFERENCE", "INSTANCE_REFERENCE"};
    auto word = [](const char* const* words, int mode) { return mode >= 0 && mode <= 2 ? words[mode] : "?"; };
    std::string line = std::string("PASTE_FEATURE ") + word(kExpressionWords, expression_mode) + " " +
                       word(kParentWords, parent_mode);
    const std::vector<std::pair<tag_t, tag_t>> pairs = pairs_of(map);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [reference, object] = pairs[i];
        char* old_handle = nullptr;
        char* new_handle = nullptr;
        // Set up before the handles are asked for, so the first is freed even if asking for the
        // second throws.
        brevel::ScopeExit free_handles([&] {
            SM_free(old_handle);
            SM_free(new_handle);
        });
        old_handle = TAG_ask_handle_of_tag(reference);
        new_handle = TAG_ask_handle_of_tag(object);
        line += std::string(" {MAP {") + (old_handle ? old_handle : "") + "} {" + (new_handle ? new_handle : "") + "}";
        double point[3] = {};
        int reverse = 0, side = 0;
        // The pick point goes inside the MAP group, before its closing brace, and only when the
        // host answers 1. Point 1, 2, 3 with reverse 1 gives "{PICK_POINT 1.000000 2.000000
        // 3.000000 1}"; `side` is not written.
        if (CMCP_ask_object_pick_point(reference, object, point, &reverse, &side) == 1) {
            char text[160];
            std::snprintf(text, sizeof text, " {PICK_POINT %.6f %.6f %.6f %d}", point[0], point[1], point[2], reverse);
            line += text;
        }
        line += "}";
        // The continuation sign stands only between pairs, so three pairs get two of them and the
        // last ends the statement.
        if (i + 1 < pairs.size()) line += " _\n";
    }
    return line + "\n";
}

}  // namespace brevel::paste
