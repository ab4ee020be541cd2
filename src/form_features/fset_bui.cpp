// Feature groups. The user names a group, moves features into it with the
// member lists (or by picking them in the graphics window) and chooses
// whether its members are embedded, hidden under the group in the part
// navigator. Apply creates a group and keeps the dialog open for the next;
// OK creates (or changes the edited group) and closes.
#include "form_features/fset_bui.h"

#include "brevel_release.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "feature_editing/linked_exterior_ui.h"
#include "form_features/dm_mirror_bui.h"
#include "form_features/fset_ui_imbedded.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_free.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/ui_exits.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/editf.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/fset_rules.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "udf/udfs_entries.h"

using Norvik::FEATURE_RECORD;

namespace brevel::form_features {
namespace {

// What the dialog calls things: the earlier release speaks of feature sets
// and shows its toggle right after the name.
struct GroupWording {
    // The title goes to the dialog as its heading and the cue as its prompt; create_mark names the
    // undo mark that apply_group sets before it creates a group.
    const char* title;
    const char* cue;
    const char* create_mark;
    const char* name_label;
    const char* list_label;
    const char* embed_label;
    // Picks the item that the embed toggle is attached to in build_items: the name field when
    // true, the last item of the member-list block when false.
    bool toggle_after_name;
};
#ifdef BREVEL_EARLIER_RELEASE
constexpr GroupWording kWording{"Sets of Features", "Add/Remove features from Sets", "Feature Sets", "Feature Set Name",
                                "Features in Set", "Hide Feature Set Members", true};
#else
constexpr GroupWording kWording{"Feature Group", "Add/Remove features from Groups", "Feature Groups",
                                "Feature Group Name", "Features in Group", "Embed Feature Group Members", false};
#endif
constexpr const char* kHelp = "DSN_feature_set";
// Names the undo mark of an edit. FSET_edit_menu sets the mark and undoes to it under this same
// text, so both uses must keep sharing the constant.
constexpr const char* kEditMark = "Add/Remove Group Members";
constexpr int kNameSize = 134;  // the name field shows up to 133 characters
constexpr int kEventCloseAfterUndo = 2060;

// The values are indices into the item array. The member-list block fills the nine places after
// MEMBER_LIST_FIRST, here 3 to 11, which is why EMBED is fixed at 12. A new item in the block or
// ahead of it moves that number, and a new item at the end must stay before FSET_NUM_ITEMS.
enum Item {
    NAME, NAV_BUTTONS, EVENTS, MEMBER_LIST_FIRST = EVENTS, EMBED = 12, APPLY, SELECTION, START, SENSITIVITY,
    FSET_NUM_ITEMS
};

// The command's state across its callbacks: the preselection the first
// display takes, the group's hidden flag as it was before an edit opened,
// the dialog's selection and the name field's text.
struct GroupCommand {
    // Held as tags, not pointers; add_preselected_cb looks each one up again when the dialog opens
    // and passes over those that no longer give a feature.
    std::vector<tag_t> preselection;
    // Written by display() when a group is edited, then read twice: by the guard that puts the
    // flag back and by apply_group, which announces released members only when it was set.
    logical saved_hidden = false;
    // One object serves as the dialog's selection item and as the member block's sel_list, so a
    // pick and a change of the list meet in the same place.
    QJUI_selection_s selection{};
    char name_text[kNameSize] = "";
    // Starting states of the navigation buttons: 0 is OK, 1 is Apply, 2 is Back. display()
    // overwrites the four values before each showing, so these defaults don't reach the user.
    int nav[4] = {0, 0, 1, 1};
};

// A single instance for the whole process, made on first use. The dialog items are bound to
// addresses inside it, so it has to outlive each display.
GroupCommand& command() {
    static GroupCommand c;
    return c;
}

// Valid only for callbacks registered with the dialog record. The member block registers its own
// callbacks with FSET_data_ui_t instead, so the two kinds of client data must not be mixed.
FSET__dialog_data_t* record_of(void* client_data) { return static_cast<FSET__dialog_data_t*>(client_data); }
// The frec field is filled by FSET_dialog_set_item during build_items; before that call the answer
// is false even for an edit.
bool editing(const FSET__dialog_data_t* record) { return record->fset->frec != nullptr; }

// Objects in the set that are not feature records are dropped by the cast, so the result can be
// shorter than the set. A null set gives an empty list.
std::vector<FEATURE_RECORD*> set_members(Norvik::OM::Set* set) {
    std::vector<FEATURE_RECORD*> out;
    if (set == nullptr) return out;
    for (Norvik::OM::Object* o : *set)
        if (auto* f = dynamic_cast<FEATURE_RECORD*>(o)) out.push_back(f);
    return out;
}

// --- preselection ---------------------------------------------------------------

struct PreselectionWalk {
    std::vector<tag_t> part_features;  // sorted, for lookups
    // Kept in the order the objects were met and without repeats. FSET_edit_menu depends on this:
    // two selected objects of one feature must count as one choice.
    std::vector<tag_t> found;
};

// Answers true whether or not the object was taken. The result is gathered in the walk passed as
// data.
logical collect_preselected_cb(tag_t object, void* data) {
    auto* walk = static_cast<PreselectionWalk*>(data);
    // The object is tried directly first. Only when that gives no feature, and the part is worked
    // on in context, is an occurrence followed to its prototype and the question asked again.
    FEATURE_RECORD* f = MOD_UI_ask_frec_of_disp_entity(object);
    if (f == nullptr && CONTEXT_ask_in_context() && OCC_is_occurrence(object))
        f = MOD_UI_ask_frec_of_disp_entity(OCC_ask_prototype_of_occ(object));
    if (f == nullptr || !FREC_is_browseable(f)) return true;
    const tag_t t = f->Tag();
    // The binary search needs part_features sorted. The second test is a linear search because
    // found keeps the order of selection.
    if (std::binary_search(walk->part_features.begin(), walk->part_features.end(), t) &&
        std::find(walk->found.begin(), walk->found.end(), t) == walk->found.end())
        walk->found.push_back(t);
    return true;
}

// The browseable features of the work part behind the host's current selection.
std::vector<tag_t> preselected_features() {
    PreselectionWalk walk;
    int count = 0;
    FEATURE_RECORD** frecs = nullptr;
    FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &count, &frecs);
    for (int i = 0; i < count; ++i) walk.part_features.push_back(frecs[i]->Tag());
    SM_free(frecs);
    // Must come before the walk below, whose callback searches this list by halves.
    std::sort(walk.part_features.begin(), walk.part_features.end());
    PSCM_for_all_client_objects(-1, true, &collect_preselected_cb, &walk);
    return walk.found;
}

// --- candidates and names --------------------------------------------------------

// "Features in Part": browseable features that are no hidden member of a
// group, belong to no embedded group, and (when editing) come before the group.
void ask_candidates(FEATURE_RECORD* group, FSET_data_ui_t* fset) {
    // The old array is released and the fields set to empty first, so the early return for a part
    // without candidates leaves a consistent empty list rather than the last display's.
    SM_free(fset->candidates);
    fset->candidates = nullptr;
    fset->n_candidates = 0;
    int count = 0;
    FEATURE_RECORD** frecs = nullptr;
    CM_sort_feature_record_list(CONTEXT_ask_work_part(), &count, &frecs);
    brevel::ScopeExit free_list([&frecs] { SM_free(frecs); });
    std::vector<FEATURE_RECORD*> found;
    for (int i = 0; i < count; ++i) {
        FEATURE_RECORD* f = frecs[i];
        if (!FREC_is_browseable(f) || FSET_frec_is_a_hidden_member(f)) continue;
        // An answer of -1 means that f comes before the group. Anything else is skipped, which
        // also keeps the edited group itself out of its own candidates.
        if (group && FREC_sort_frecs(f, group) != -1) continue;
        if (FSET_IsAnyMemberBelongsToEmbeddedGroup(nullptr, 1, &f, nullptr)) continue;
        found.push_back(f);
    }
    if (found.empty()) return;
    // Has to come from the SM allocator: remove_cb later grows this same array with SM_realloc,
    // and FSET_create_dialog releases it with SM_free.
    fset->candidates = static_cast<FEATURE_RECORD**>(SM_calloc(found.size(), sizeof(FEATURE_RECORD*)));
    if (fset->candidates == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for the candidates");
    std::copy(found.begin(), found.end(), fset->candidates);
    fset->n_candidates = static_cast<int>(found.size());
}

// Both buttons follow the name check. Apply also stays off during an edit, since it is meant for
// creating one group after another; with an empty name both are off.
void update_nav_buttons(DLG_cb_data_s* dialog, FSET__dialog_data_t* record) {
    const bool ok = FSET__check_name(record, true);
    mtChangeNavButtonSensitivity(dialog, 0, ok);
    mtChangeNavButtonSensitivity(dialog, 1, ok && !editing(record));
}

// Tells the part navigator that every body the features live on changed.
void announce_bodies_updated(const std::vector<FEATURE_RECORD*>& features) {
    for (FEATURE_RECORD* f : features) {
        // The body references are fetched and released once per feature. A body shared by two
        // features in the list is therefore announced twice.
        int n = 0;
        tag_t* brefs = nullptr;
        FREC_ask_brefs(f, &n, &brefs);
        brevel::ScopeExit free_brefs([&brefs] { SM_free(brefs); });
        for (int i = 0; i < n; ++i) PN_notify_object_updated(BREF_ask_qjeid_of_bref(brefs[i]));
    }
}

// An edit of a group that was embedded: the members taken out show in the
// part navigator again.
void announce_released_members(FSET__dialog_data_t* record) {
    FEATURE_RECORD* group = record->fset->frec;
    int n = 0;
    tag_t* stored = nullptr;
    // Compares the members stored in the group with the chosen list. It has to run before
    // FSET_dialog_apply, which deletes that list, and before FSET_replace_members, which
    // overwrites the stored members.
    FSET_ask_members_of_set(group, &n, &stored);
    brevel::ScopeExit free_stored([&stored] { SM_free(stored); });
    std::vector<FEATURE_RECORD*> released;
    for (int i = 0; i < n; ++i) {
        FEATURE_RECORD* f = FREC_ask_frec_of_tag(stored[i]);
        if (f && !OM_is_member_of_set(record->fset->in_list, f)) {
            PN_notify_object_created(stored[i]);
            released.push_back(f);
        }
    }
    announce_bodies_updated(released);
}

// --- dialog callbacks ---------------------------------------------------------------

int apply_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*);

// Creates the group, or changes the edited one, from what the dialog holds.
// With the dialog (Apply) it stays open with empty lists and no name.
void apply_group(DLG_cb_data_s* dialog, FSET__dialog_data_t* record) {
    FSET_data_ui_t* fset = record->fset;
    FEATURE_RECORD* group = fset->frec;
    // Copied, with the group, before the member block is asked to apply; the steps below work from
    // these copies.
    const bool modified = fset->modified;
    // Only a group that was hidden before the edit and whose list was touched can have members
    // that need to reappear.
    if (command().saved_hidden && group && modified) announce_released_members(record);
    FEATURE_RECORD** members = nullptr;
    int count = 0;
    brevel::ScopeExit free_members([&members] { UI_UTIL_free_indirect(&members); });
    // Hands over the chosen features as an array and deletes the block's sets. With a dialog it
    // also makes new empty sets for the next group; with null the sets stay null.
    FSET_dialog_apply(dialog, fset, &members, &count);
    SEL_clear_list(&command().selection);
    // Taken as a copy, because record->name is freed further down when the dialog stays open.
    const std::string name = TEXT_ask_string(record->name);
    const std::vector<FEATURE_RECORD*> list(members, members + count);
    const std::string shown = record->embed == 1 ? "HIDE" : "SHOW";
    if (group) {
        write_feature_journal("MODIFY_FEATURE_GROUP " + proper_feature_name(group) + " " + shown + " ", list);
        if (modified) FSET_replace_members(group, members, count);
        // By now display() has put the original flag back, so old receives the state from before
        // the edit and not the temporary cleared one.
        logical old = false;
        FSET_set_hidden_flag(group, record->embed, &old);
        ES_remove_entity_name(group->Tag());
        Norvik::Attr::UserName::Set(group->Tag(), name.c_str());
        // The group is logged when its flag or its members changed. Going from shown to embedded
        // (0 to 1) logs it with the same members; 1 to 1 with an untouched list does not. The
        // update itself is left to FSET_edit_menu.
        if (static_cast<bool>(old) != (record->embed == 1) || modified) UPDATE_log_object_changed(group->Tag());
    } else {
        // Set inside the create branch so that each Apply gets a mark of its own. An edit already
        // has the mark set by FSET_edit_menu.
        CMERR_set_undo_mark(kWording.create_mark);
        write_feature_journal("GROUP_FEATURES " + name + " " + shown + " ", list);
        FEATURE_RECORD* made = FSET_create_fset(members, count, record->embed, name.c_str());
        // Uses the copied list, not the host array. The new group is logged next if one was made,
        // and the update runs last so that it sees the logged creation.
        announce_bodies_updated(list);
        if (made != nullptr) UPDATE_log_object_created(made->Tag());
        UPDATE_do_update_no_message();
    }
    free_members.end();
    // OK passes no dialog, since the display has already returned; there is nothing on screen to
    // reset.
    if (dialog == nullptr) return;
    FSET_dialog_re_init(dialog, fset);
    QJUI_value_cb_s empty{};
    empty.text = "";
    mtSetItemValue(dialog, NAME, &empty);
    // The field on the screen and the text in the record are separate and both must be emptied.
    // The new text is made before the old one is freed, so record->name doesn't point at freed
    // text if the creation raises.
    TEXT_p_t cleared = TEXT_create_string("");
    TEXT_free(record->name);
    record->name = cleared;
    // With the name now empty the check fails, so OK and Apply go off until the user types the
    // next name.
    update_nav_buttons(dialog, record);
}

int apply_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    apply_group(dialog, record_of(client_data));
    return 1;
}

int name_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    FSET__dialog_data_t* record = record_of(client_data);
    TEXT_p_t typed = TEXT_create_string(value->text);
    TEXT_free(record->name);
    record->name = typed;
    // Cleared before the check and not after it, because the check may itself write the message
    // about an existing name.
    mtClearStatusArea();
    update_nav_buttons(dialog, record);
    return 1;
}

int embed_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    // Stored at once, while the dialog is open: check_members reads this value on the next Add to
    // decide which group rule applies.
    record_of(client_data)->embed = value->integer;
    return value->integer;
}

int event_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    // Ends the display with 2, the one further answer that the loop in FSET_create_dialog accepts
    // without complaint before it displays the dialog again.
    if (value->integer == kEventCloseAfterUndo && value->real == 0) mtEndEventLoop(dialog, 2);
    return 1;
}

int add_preselected_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    FSET__dialog_data_t* record = record_of(client_data);
    std::vector<FEATURE_RECORD*> features;
    for (tag_t t : command().preselection)
        if (FEATURE_RECORD* f = FREC_ask_frec_of_tag(t)) features.push_back(f);
    // The preselection is used once. If the dialog is displayed again in the same command, these
    // features are not put back into the list.
    command().preselection.clear();
    if (!features.empty())
        FSET_dialog_add_feature(features.data(), static_cast<int>(features.size()), dialog, record->fset);
    MT_control_menu(dialog);
    return 1;
}

// The embed toggle is offered only when no chosen feature belongs to
// another group and the edited group is not hidden in another. Add and
// Remove keep the state the member list last gave them (insensitive at
// opening), every other item is sensitive.
int ask_item_sensitivity_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    // Other items are answered by the member block, which knows the states of Add and Remove by
    // their index and gives 1 for the rest.
    if (value->item_index != EMBED) return FSET_dialog_ask_sensitivity(value->item_index);
    FSET__dialog_data_t* record = record_of(client_data);
    FEATURE_RECORD* group = record->fset->frec;
    std::vector<FEATURE_RECORD*> members = set_members(record->fset->in_list);
    if (FSET_IsAnyMemberBelongsToOtherGroup(group, static_cast<int>(members.size()), members.data(), nullptr)) return 0;
    return group && FSET_IsHiddenByParent(group) ? 0 : 1;
}

// Picks in the graphics window: features already chosen, features that are
// not browseable and, when editing, the group and later features are refused.
int filter_cb(tag_t object, QJUI_selection_s*, void* client_data) {
    FEATURE_RECORD* f = MOD_UI_ask_frec_of_disp_entity(object);
    // An object without a feature passes the filter; select_cb then ignores it.
    if (f == nullptr) return 1;
    FSET__dialog_data_t* record = record_of(client_data);
    if (OM_is_member_of_set(record->fset->in_list, f) || !FREC_is_browseable(f)) return 0;
    FEATURE_RECORD* group = record->fset->frec;
    if (group == nullptr) return 1;
    // Asks the question with the group first, so 1 means that the group comes after f. With the
    // group at position 5, a feature at 3 is accepted and one at 7 refused.
    return f != group && FREC_sort_frecs(group, f) == 1 ? 1 : 0;
}

int select_cb(QJUI_selection_s* selection, tag_t object, logical selected, void* client_data) {
    FEATURE_RECORD* f = MOD_UI_ask_frec_of_disp_entity(object);
    // While the member block is making the selection equal to its list, each change may arrive
    // here as if it were a pick. Acting on it would change the list that is just being copied.
    if (f == nullptr || FSET_dialog_is_syncing()) return 0;
    FSET_data_ui_t* fset = record_of(client_data)->fset;
    DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection);
    mtClearStatusArea();
    if (!selected) {
        // The feature may be in the chosen list, among the rows picked in the part list, or in
        // both, so the two sets are tested separately. The refresh afterwards brings list and
        // selection back into step.
        if (OM_is_member_of_set(fset->in_list, f)) OM_remove_from_set(fset->in_list, f);
        if (OM_is_member_of_set(fset->picked, f)) OM_remove_from_set(fset->picked, f);
        FSET_dialog_update_feature_box(dialog, fset);
    } else {
        FSET_dialog_add_feature(&f, 1, dialog, fset);
        // A refused feature leaves the lists as they were: the pick goes too.
        if (!OM_is_member_of_set(fset->in_list, f)) FSET_dialog_update_feature_box(dialog, fset);
    }
    // Set for each pick or removal that got this far, even if the rules refused it; apply_group
    // then writes the members again.
    fset->modified = true;
    return 0;
}

void set_up_selection(FSET__dialog_data_t* record) {
    static const int triples[][3] = {{197, 0, -1}, {196, 0, -1}, {134, 0, -1}, {2, 0, -1}};
    QJUI_selection_s* s = &command().selection;
    // Both callbacks receive the dialog record, so the selection is set up anew for each display
    // with the record of the running command.
    SEL_set_defaults(s, 132, 0, &filter_cb, &select_cb, record);
    SEL_enable_all_solid_curve_features(s, false);
    SEL_enable_all_dual_features(s);
    SEL_enable_all_wires(s, false);
    // The count given here must match the number of rows in triples.
    SEL_enable_filter_triples(s, 4, triples);
}

void build_items(std::vector<MT_item_s>& items, FSET__dialog_data_t* record, FEATURE_RECORD* group) {
    GroupCommand& c = command();
    const std::string name = TEXT_ask_string(record->name);
    // Cuts the text to 133 characters plus the end mark, the size the item is bound to. Only the
    // shown copy is cut; record->name keeps the full name.
    std::snprintf(c.name_text, sizeof c.name_text, "%s", name.c_str());
    mtVaAddItems(MT_TEXT_ITEM, &items[NAME], c.name_text, kNameSize, kWording.name_label,
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], c.nav,
                 MT_ROLE32_CB_ITEM, &items[EVENTS], &event_cb, record, 0);
    // Fills the block's nine items, sets fset->frec, creates the two sets and answers the index of
    // its last item: 2 + 9 = 11.
    const int last = FSET_dialog_set_item(items.data(), MEMBER_LIST_FIRST, record->fset, group, kWording.list_label);
    mtVaAddItems(MT_TOGGLE_ITEM, &items[EMBED], &record->embed, kWording.embed_label,
                 MT_APPLY_CB_ITEM, &items[APPLY], &apply_cb, record,
                 MT_SELECTION_ITEM, &items[SELECTION], &c.selection, "",
                 MT_OPEN_CB_ITEM, &items[START], &add_preselected_cb, record,
                 MT_SENSITIVITY_CB_ITEM, &items[SENSITIVITY], &ask_item_sensitivity_cb, record, 0);
    mtVaAddExtendedAttributes(-2,
        1, &items[NAME], 9, 2, 9, 3, 17, 28, 5, 13, &name_cb, record, 1, &name_cb, record, 0, 0,
        1, &items[EMBED], 8, 1, kWording.toggle_after_name ? static_cast<int>(NAME) : last, 9, 2, 5, 1, &embed_cb, record, 0, 0,
        0);
}

// Puts the edited group's stored members into the chosen list.
void load_members(FEATURE_RECORD* group, FSET_data_ui_t* fset) {
    int n = 0;
    tag_t* members = nullptr;
    FSET_ask_members_of_set(group, &n, &members);
    brevel::ScopeExit free_members([&members] { SM_free(members); });
    // Members whose tag gives no feature record are left out. The list needs in_list to exist, so
    // this runs only after build_items.
    for (int i = 0; i < n; ++i)
        if (FEATURE_RECORD* f = FREC_ask_frec_of_tag(members[i])) OM_insert_into_set(fset->in_list, f);
}

// One display of the dialog; the host's answer.
int display(FSET__dialog_data_t* record, FEATURE_RECORD* group) {
    GroupCommand& c = command();
    FSET_data_ui_t* fset = record->fset;
    ask_candidates(group, fset);
    set_up_selection(record);
    // Declared outside the branch on purpose: the flag must be restored on leaving display(), not
    // at the end of the if block.
    LaterGuard<ScopeExit<std::function<void()>>> restore_hidden;
    if (group) {
        TEXT_p_t name = TEXT_create_string(Norvik::OM::UserObjectName::Get(group->Tag()));
        TEXT_free(record->name);
        record->name = name;
        // Has to be read before the flag is cleared below, or the toggle would show each edited
        // group as not embedded.
        record->embed = FSET_ask_hidden_flag(group) ? 1 : 0;
        // Cleared while the dialog shows, so that the members can be seen and picked.
        c.saved_hidden = FSET_set_hidden_flag_quiet(group, false);
        // Runs on each way out of display(), an exception included, and so before
        // FSET_create_dialog applies an OK.
        restore_hidden.emplace([group] { FSET_set_hidden_flag_quiet(group, command().saved_hidden); });
    }
    // OK waits for a valid name (an edited group's own one is), Apply for a
    // valid name typed; Back is offered when editing.
    c.nav[0] = group && FREC_valid_name(TEXT_ask_string(record->name)) ? 1 : 0;
    c.nav[1] = 0;
    c.nav[2] = group ? 1 : 0;
    c.nav[3] = 1;
    std::vector<MT_item_s> items(FSET_NUM_ITEMS);
    build_items(items, record, group);
    // Must follow build_items, which creates the chosen set, and precede the display, whose list
    // procedure reads it.
    if (group) load_members(group, fset);
    if (MACH__checking_level > 0 && !(FSET_NUM_ITEMS >= 0))
        ERROR_assertion_failed(__FILE__, __LINE__, "FSET_NUM_ITEMS >= 0");
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    attributes.edit_flag = true;
    SelectionScope scope(SEL_scope_work_part);
    return mtDialogExtended(kWording.cue, kWording.title, FSET_NUM_ITEMS, items.data(), &attributes);
}

// The member record starts each display without lists or step data.
void reset_member_record(FSET_data_ui_t* fset) {
    // FSET_dialog_set_item makes a set only where it finds null, so the sets of the last display
    // are deleted here to start empty. The candidates are left alone, as ask_candidates replaces
    // them itself.
    if (fset->in_list) OM_delete_object(fset->in_list);
    if (fset->picked) OM_delete_object(fset->picked);
    fset->in_list = nullptr;
    fset->picked = nullptr;
    // Without step data the member block keeps the plain selection in sel_list up to date instead
    // of a step's selection.
    fset->steps = nullptr;
    fset->modified = false;
}

}  // namespace
}  // namespace brevel::form_features

using namespace brevel::form_features;
using brevel::ScopeExit;

bool FSET__check_name(FSET__dialog_data_t* record, bool report) {
    // An empty name is simply not usable yet, so it gives false without a message.
    if (TEXT_count_characters(record->name) == 0) return false;
    const char* name = TEXT_ask_string(record->name);
    if (FREC_valid_name(name)) {
        FEATURE_RECORD* other = FREC_ask_frec_from_name(CONTEXT_ask_work_part(), name);
        // The edited group may keep its own name. A name held by another feature of the work part
        // is refused, with a message, only when report is set.
        if (other && other != record->fset->frec && report) {
            mtStatusArea("Name exists.  Key in a new name");
            return false;
        }
        return true;
    }
    const std::string line = std::string("\"") + name + "\" " + nat110("is not a valid feature name.");
    const char* lines[] = {line.c_str()};
    mtErrorDialog(nat110(kWording.name_label), lines, 1, false, nullptr);
    return false;
}

int FSET_create_dialog(FEATURE_RECORD* group, int* response) {
    GroupCommand& c = command();
    FSET_data_ui_t fset{};
    FSET__dialog_data_t record{TEXT_create_string(""), 0, &fset};
    // Links the member block back to the dialog. With an owner the block applies the group rules
    // to each addition, and FSET_dialog_cancel frees the owner's name as well.
    fset.owner = &record;
    fset.sel_list = &c.selection;
    // Runs on return and on an exception. After an OK the sets are already null, and the cancel
    // call passes over them and frees the texts.
    ScopeExit clean_up([&fset] {
        FSET_dialog_cancel(&fset);
        SM_free(fset.candidates);
        fset.candidates = nullptr;
        SEL_clear_list(&command().selection);
    });
    if (group == nullptr) c.preselection = preselected_features();
    brevel::HelpContext help(kHelp, brevel::HelpContext::primary);
    brevel::LaterGuard<ScopeExit<std::function<void()>>> exceptions_shown;
    for (;;) {
        reset_member_record(&fset);
        // Begun only when creating and only once, however often the loop displays the dialog; the
        // guard ends it when the function returns.
        if (group == nullptr && !exceptions_shown) {
            qjUIbeginException();
            exceptions_shown.emplace([] { qjUIendException(); });
        }
        const int answer = display(&record, group);
        if (answer == MT_BACK_RESPONSE) {
            *response = 1;
            break;
        }
        if (answer == MT_CANCEL_RESPONSE) {
            SEL_clear_list(&c.selection);
            *response = 2;
            break;
        }
        if (answer == MT_OK_RESPONSE) {
            // The display has returned, so no dialog is passed; the member sets are still intact
            // because only the clean-up or this call deletes them.
            apply_group(nullptr, &record);
            *response = 3;
            break;
        }
        if (answer != 2 && MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "FALSE");
    }
    // Drops what is left if the dialog's opening callback did not use it, so the next command does
    // not start with it.
    c.preselection.clear();
    return 0;
}

void FSET_create_menu() {
    int response = 0;
    // The response is not needed: creating sets its own undo mark and runs its own update inside
    // apply_group.
    FSET_create_dialog(nullptr, &response);
}

void FSET_edit_menu() {
    int mark = CMERR_set_undo_mark(kEditMark);
    try {
        const std::vector<tag_t> preselected = preselected_features();
        if (preselected.empty()) return;
        FEATURE_RECORD* group = FREC_ask_frec_of_tag(preselected.front());
        // Exactly one feature must be selected, and it must be a group. A selection of two groups
        // gets the same message as a single feature of another kind.
        if (preselected.size() > 1 || !FREC_parms_is_a(FREC_ask_parms_of_frec(group), Norvik::FSET_parmsClassId)) {
            const char* lines[] = {"The selected objects are not supported by this operation."};
            mtInformationDialog("Selection", lines, 1, false, nullptr);
            return;
        }
        int response = 0;
        FSET_create_dialog(group, &response);
        // Only OK changes an edited group, and apply_group merely logs the change, so the update
        // has to be started here.
        if (response == 3) {
            int status = 0;
            UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
        }
    } catch (const Norvik::Error::Exception& e) {
        CMERR_undo_and_delete_mark(&mark, kEditMark);
        const int code = e.askCode();
        // The edit has been undone at this point in either case. Codes 1 to 64 and 903 go on to
        // the caller; others, such as 65, are printed and end here.
        if ((code >= 1 && code <= 64) || code == 903) throw;
        CMERR_print_error(code);
    }
}

int FSET__edit_cb(FEATURE_RECORD* group, int* response) {
    // A function registered for the group takes over the whole edit. Without one, the group dialog
    // is used during an update and the user-defined-feature edit otherwise.
    if (FSET_edit_function_t function = FSET_ask_edit_function_of_feature(group)) {
        const int old_environment = RTENV_set_qjopen_env(1);
        // Puts the old environment back even if the registered function raises an exception.
        ScopeExit restore([old_environment] { RTENV_set_qjopen_env(old_environment); });
        qjUIbeginUserExit(1);
        const int result = function(group->Tag(), response);
        qjUIendUserExit(1);
        *response = *response == 2 ? -2 : -3;
        return result;
    }
    if (UPDATE_is_in_edu()) return FSET_create_dialog(group, response);
    // Only the count matters, so the member array is released straight away.
    int count = 0;
    FEATURE_RECORD** members = nullptr;
    FSET_ask_group_members(group, &count, &members);
    SM_free(members);
    if (count > 0) {
        return UDFS_edit_fset_as_udf(group, response);
    }
    // A group without members has nothing to edit; the message is shown and *response is left as
    // the caller set it.
    const char* lines[] = {"Group feature is empty."};
    mtMessage(2, lines, 1);
    return 0;
}

int FSET__highlight_cb(FEATURE_RECORD* group, logical on) {
    int n = 0;
    tag_t* members = nullptr;
    FSET_ask_members_of_set(group, &n, &members);
    ScopeExit free_members([&members] { SM_free(members); });
    for (int i = 0; i < n; ++i) {
        if (FEATURE_RECORD* f = FREC_ask_frec_of_tag(members[i])) {
            // Each member is highlighted through the hook of its own class, so a group inside the
            // group comes back to this function and its members follow. The first code other than
            // 0 ends the loop, leaving later members as they were.
            if (int code = FMI_invoke_highlight_as_class(f, FREC_ask_parms_of_frec(f)->ClassId(), on); code != 0)
                return code;
        } else if (RM_is_entity(members[i])) {
            SEL_selected_object_s selected{members[i], {0, 0, 0}};
            on ? SEL_highlight_single(&selected) : SEL_unhighlight_single(&selected);
        }
    }
    return 0;
}

void FSET_init_ui_method() {
    FMI_set_highlight(Norvik::FSET_parmsClassId, &FSET__highlight_cb);
    FMI_set_do_edit_dialog(Norvik::FSET_parmsClassId, &FSET__edit_cb);
    DM_init_ui_method();
    UDFS_init_ui_method();
    // The name is tested before the call, so this registration is skipped when the function is not
    // there.
    if (XX_init_ui_method) XX_init_ui_method();
}
