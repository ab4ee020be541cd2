// The wizard's References page and the references of the definition: the
// outside parents of its features, recomputed on every change of the
// features (what the user added stays, what the user removed is not
// proposed again), ordered, renamed, extended by picked faces and edges and
// reduced on this page.
#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/item_builders.h"
#include "hxassemblyref/occ.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/om_class.h"
#include "hxcore/tag.h"
#include "hxcore/om_object.h"
#include "hxdialog/boundary_prompts.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_select.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_relations.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "udf/cmcp_ref_items.h"
#include "udf/udfwiz_pages.h"

namespace {

// Maintains two parallel arrays in the record, ref_tags and ref_prompts, with num_refs as their
// common length, and edits them through a list whose row i stands for entry i.
// UDFWIZ__recompute_references derives the entries from the features, with added_refs shielding
// entries from being dropped and excluded_refs holding parents back. The page's callbacks change
// the arrays and the list together, because a selected row is used directly as an array position.
// Picking geometry runs only after the dialog has returned, and highlighted_ref remembers between
// callbacks what is lit.
enum Item { TOP = 0, LIST, UP, DOWN, PROMPT, ADD_GEOMETRY, REMOVE, ITEM_COUNT };
// The rows follow the order of the enumerators, which index both this table and the finished
// items; a new item needs its place in both.
constexpr UDFWIZ_item_row_s kRows[ITEM_COUNT] = {
    {MT_LABEL_ITEM, "", nullptr},
    {MT_LIST_ITEM, nullptr, nullptr},
    {MT_BUTTON_ITEM, "Move Reference Up", "arrowup_sc"},
    {MT_BUTTON_ITEM, "Move Reference Down", "arrowdown_sc"},
    {MT_TEXT_ITEM, "New Prompt", nullptr},
    {MT_BUTTON_ITEM, "Add Geometry", nullptr},
    {MT_BUTTON_ITEM, "Remove Geometry", nullptr},
};
constexpr int kGeometryScope = 1056;
constexpr int kGeometryTriples[][3] = {{70, 2, -1}, {45, -1, -1}, {196, -1, -1}, {197, -1, -1}, {134, -1, -1},
                                       {2, -1, -1}};
constexpr int kGeometrySubtype = 71;

UDFWIZ__data_ui_t* record(void* client) { return static_cast<UDFWIZ__data_ui_t*>(client); }

// Appends a reference with a prompt block of `size` bytes holding `text`;
// nothing when the allocator refuses (the arrays keep what they held).
void append_reference(UDFWIZ__data_ui_t* d, tag_t object, int size, const char* text) {
    const std::size_t n = static_cast<std::size_t>(d->num_refs) + 1;
    auto* tags = static_cast<tag_t*>(SM_realloc(d->ref_tags, n * sizeof(tag_t)));
    if (tags == nullptr) return;
    // The new block is stored at once because the reallocation may have moved the old one. If a
    // later allocation is refused, num_refs is unchanged and the larger arrays merely have a spare
    // slot.
    d->ref_tags = tags;
    auto* prompts = static_cast<char**>(SM_realloc(d->ref_prompts, n * sizeof(char*)));
    if (prompts == nullptr) return;
    d->ref_prompts = prompts;
    char* prompt = static_cast<char*>(SM_calloc(static_cast<std::size_t>(size), 1));
    if (prompt == nullptr) return;
    UDFWIZ__copy(prompt, static_cast<std::size_t>(size), text);
    // The slot is filled before the count grows, so entries below num_refs have both a tag and a
    // prompt.
    d->ref_tags[d->num_refs] = object;
    d->ref_prompts[d->num_refs] = prompt;
    d->num_refs++;
}

// Takes reference `i` out; the later ones close the gap.
void drop_reference(UDFWIZ__data_ui_t* d, int i) {
    SM_free(d->ref_prompts[i]);
    // With four references, dropping 1 moves 2 to 1 and 3 to 2. The last slot then still holds a
    // copy of a pointer in use, and only the lowered count keeps it from being used or freed
    // twice.
    for (int k = i; k + 1 < d->num_refs; ++k) {
        d->ref_tags[k] = d->ref_tags[k + 1];
        d->ref_prompts[k] = d->ref_prompts[k + 1];
    }
    d->num_refs--;
}

bool is_reference(const UDFWIZ__data_ui_t* d, tag_t object) {
    return std::find(d->ref_tags, d->ref_tags + d->num_refs, object) != d->ref_tags + d->num_refs;
}

// The features with the members of their groups, in time order.
void expand(FEATURE_RECORD_p_t f, std::vector<FEATURE_RECORD_p_t>& out) {
    // Drops repeats, such as a group member that was also selected by itself, and ends the
    // recursion should groups lead back to each other.
    if (std::find(out.begin(), out.end(), f) != out.end()) return;
    out.push_back(f);
    // A group stays in the result ahead of its members; a derived one is listed but not opened.
    // The order here is that of the walk, and the caller sorts by time afterwards.
    if (!FSET_frec_is_a_group(f) || DM_is_frec_derived_frec(f)) return;
    int count = 0;
    FEATURE_RECORD_p_t* members = nullptr;
    FSET_ask_group_members(f, &count, &members);
    brevel::ScopeExit free_members([members] { SM_free(members); });
    for (int i = 0; i < count; ++i) expand(members[i], out);
}

int selected_row(DLG_cb_data_s* dialog) {
    const std::vector<int> rows = UDFWIZ__selected_rows(dialog, LIST);
    // Of several selected rows the first counts; -1 stands for none, and callers test for it
    // before indexing.
    return rows.empty() ? -1 : rows[0];
}

void rebuild_list(DLG_cb_data_s* dialog, UDFWIZ__data_ui_t* d) {
    // After a removal the later rows have all shifted, so the list is filled afresh from the
    // prompts to make rows and array positions agree again.
    mtDeleteAllListItems(dialog, UDFWIZ__item(LIST));
    mtInsertListItems(dialog, UDFWIZ__item(LIST), -1, d->num_refs, d->ref_prompts);
}

int load_references(void* descriptor, MT_list_loader_t add, void* client) {
    UDFWIZ__data_ui_t* d = record(client);
    for (int i = 0; add != nullptr && i < d->num_refs; ++i) add(descriptor, d->ref_prompts[i]);
    return 1;
}

// Takes the light off the reference shown and forgets it, so that no later
// step takes it off twice.
void unhighlight_reference(UDFWIZ__data_ui_t* d) {
    const tag_t shown = d->highlighted_ref;
    d->highlighted_ref = NULL_TAG;
    if (shown != NULL_TAG) CMCP_unhighlight_object(shown);
}

int ref_select_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFWIZ__data_ui_t* d = record(client);
    mtClearStatusArea();
    // The previous light goes before the row is checked, so an emptied selection leaves nothing
    // lit.
    unhighlight_reference(d);
    const int row = selected_row(dialog);
    if (row < 0 || row >= d->num_refs) return 1;
    // What is remembered is the displayed entity, not the reference's own tag, so that
    // unhighlight_reference later gets the very object that was lit.
    d->highlighted_ref = MOD_UI_disp_entity_of_ref(d->ref_tags[row]);
    // A stub stands in for an object of a part that is not loaded: nothing
    // of it is shown to light.
    if (d->highlighted_ref != NULL_TAG && !OM_check_tag_class(d->ref_tags[row], Norvik::OM::StubClassId))
        CMCP_highlight_object(d->highlighted_ref);
    UDFWIZ__set_text(dialog, PROMPT, d->ref_prompts[row]);
    UDFWIZ__sensitive(dialog, PROMPT, true);
    UDFWIZ__sensitive(dialog, REMOVE, true);
    UDFWIZ__focus(dialog, PROMPT);
    return 1;
}

int ref_remove_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFWIZ__data_ui_t* d = record(client);
    const int row = selected_row(dialog);
    if (row < 0 || row >= d->num_refs) return 1;
    // Both sets are updated before the entry is dropped, because afterwards the same row holds the
    // tag of the next reference. The exclusion is what stops the next recomputation from proposing
    // this parent again.
    OM_insert_into_tag_set(d->excluded_refs, d->ref_tags[row]);
    OM_remove_from_tag_set(d->added_refs, d->ref_tags[row]);
    drop_reference(d, row);
    // The displayed entity can have another tag than the reference, so it leaves added_refs too.
    // This has to come before unhighlight_reference, which resets the field to NULL_TAG.
    if (d->highlighted_ref != NULL_TAG) OM_remove_from_tag_set(d->added_refs, d->highlighted_ref);
    // Every reference shown was lit, an entity or not: its light goes too,
    // or a removed feature reference would stay lit with nothing to end it.
    unhighlight_reference(d);
    rebuild_list(dialog, d);
    UDFWIZ__sensitive(dialog, PROMPT, false);
    UDFWIZ__sensitive(dialog, REMOVE, false);
    UDFWIZ__update_finish(dialog, d);
    return 1;
}

int ref_prompt_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFWIZ__data_ui_t* d = record(client);
    const char* text = value && value->text ? value->text : "";
    const int row = selected_row(dialog);
    // Text that fails the check leaves the old prompt standing in both the list and the record.
    if (!UDFWIZ__has_text(text) || row < 0 || row >= d->num_refs) return 1;
    mtReplaceListPosition(dialog, UDFWIZ__item(LIST), row, text);
    // Prompts found from the features hold 256 bytes, added ones 250.
    const int size = OM_is_member_of_tag_set(d->added_refs, d->ref_tags[row]) ? UDFWIZ_ADDED_PROMPT_SIZE
                                                                                : UDFWIZ_REF_PROMPT_SIZE;
    // The prompt is overwritten in its existing block, so the limit must match the size it was
    // allocated with: 300 characters typed for an added reference keep the first 249 and a
    // terminator.
    UDFWIZ__copy(d->ref_prompts[row], static_cast<std::size_t>(size), text);
    unhighlight_reference(d);
    UDFWIZ__sensitive(dialog, PROMPT, false);
    UDFWIZ__sensitive(dialog, REMOVE, false);
    mtDeselectAllListItems(dialog, UDFWIZ__item(LIST));
    return 1;
}

// Swaps the selected reference with its neighbour, where step is -1 for up and 1 for down.
void move_reference(DLG_cb_data_s* dialog, UDFWIZ__data_ui_t* d, int step) {
    const int row = selected_row(dialog), other = row + step;
    // With three references, moving row 2 down gives 3 and moving row 0 up gives -1, and both are
    // refused. The test of row itself is needed as well: with nothing selected, -1 plus 1 would
    // give the valid position 0.
    if (row < 0 || other < 0 || other >= d->num_refs) return;
    // Tag and prompt change places together, or a prompt would end up describing another object.
    std::swap(d->ref_tags[row], d->ref_tags[other]);
    std::swap(d->ref_prompts[row], d->ref_prompts[other]);
    mtReplaceListPosition(dialog, UDFWIZ__item(LIST), row, d->ref_prompts[row]);
    mtReplaceListPosition(dialog, UDFWIZ__item(LIST), other, d->ref_prompts[other]);
    // The selection follows the moved reference, so pressing the button again carries the same one
    // further.
    mtSelectFromListItem(dialog, UDFWIZ__item(LIST), other);
}

int ref_up_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    move_reference(dialog, record(client), -1);
    return 1;
}

int ref_down_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    move_reference(dialog, record(client), 1);
    return 1;
}

// Only the subtype decides the text; it starts at 0, so an object for which none is reported gets
// the general prompt.
const char* added_prompt(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (subtype == 2) return "Additional Face";
    if (subtype == 3) return "Additional Edge";
    return "Additional reference";
}

void add_geometry(UDFWIZ__data_ui_t* d) {
    QJUI_selection_s selection{};
    GIT_init_context(&selection, d);
    SEL_set_defaults(&selection, kGeometryScope, 0, nullptr, nullptr, d);
    SEL_enable_all_wires(&selection, false);
    SEL_enable_filter_triples(&selection, static_cast<int>(std::size(kGeometryTriples)), kGeometryTriples);
    SEL_enable_rm_subtypes(&selection, 1, &kGeometrySubtype);
    SEL_list_p list = nullptr;
    // The guard captures the list by reference and therefore frees the one fetched further down.
    // When the selection ends early, the pointer it passes on is still null.
    brevel::ScopeExit end_selection([&] {
        brevel::end_all([&] { SEL_free_list(list); }, [&] { SEL_terminate_selection(&selection); });
    });
    const int answer = SEL_select_class(nat110("Select reference geometry"), nat110("Add Geometry"), &selection, 0);
    // Only answer 3 goes on to read the picks; any other leaves the references as they were.
    if (answer != 3) return;
    list = SEL_ask_list(&selection);
    for (int i = 0; list != nullptr && i < list->count; ++i) {
        tag_t object = list->objects[i].object;
        // The prototype replaces the occurrence before the duplicate test, so picking the same
        // face in two occurrences of one part adds a single reference.
        if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
        if (object == NULL_TAG || is_reference(d, object)) continue;
        append_reference(d, object, UDFWIZ_ADDED_PROMPT_SIZE, added_prompt(object));
        // Membership does two jobs: it keeps the entry when the features no longer have it as a
        // parent, and it tells ref_prompt_cb which size the prompt block has. The tag must be the
        // one stored in ref_tags.
        OM_insert_into_tag_set(d->added_refs, object);
    }
}

}  // namespace

// Brings the references in line with the current features in place: entries that no longer apply
// are dropped, outdated exclusions forgotten, and new parents appended. Surviving entries keep
// their order among themselves and their edited prompts, and newcomers go to the end.
void UDFWIZ__recompute_references(UDFWIZ__data_ui_t* data) {
    std::vector<FEATURE_RECORD_p_t> features;
    if (data->features != nullptr) {
        int count = 0;
        Norvik::OM::Object** members = nullptr;
        OM_flatten_set(data->features, &count, &members);
        brevel::ScopeExit free_members([members] { SM_free(members); });
        for (int i = 0; i < count; ++i) expand(static_cast<FEATURE_RECORD_p_t>(members[i]), features);
    }
    // Being stable, the sort leaves features that compare equal in the order the expansion found
    // them.
    std::stable_sort(features.begin(), features.end(),
                     [](FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b) { return FREC_sort_frecs(a, b) < 0; });
    CMCP_parent_select_c* parents = nullptr;
    int parent_count = 0;
    Norvik::OM::Set* parent_set = nullptr;
    if (!features.empty())
        CMCP_ask_ext_parents_of_frecs(features.data(), static_cast<int>(features.size()), false, false, false,
                                      &parents, &parent_count, &parent_set);
    brevel::ScopeExit free_parents([&] {
        brevel::end_all([&] { CMCP_free_cmcp_parent_select_array(parents, parent_count); },
                        [&] {
                            if (parent_set != nullptr) OM_delete_object(parent_set);
                        });
    });
    // Without features the host is not asked and the set stays null, so nothing counts as a
    // parent: references not added by the user go, and so do the exclusions.
    const auto is_parent = [&](tag_t object) {
        return parent_set != nullptr && OM_is_member_of_tag_set(parent_set, object);
    };
    // Runs backwards because a drop shifts the entries behind it. Of entries 0 to 3, dropping 2
    // moves 3 into its place, and that one has already been checked; a forward loop would skip it.
    for (int i = data->num_refs - 1; i >= 0; --i)
        if (!is_parent(data->ref_tags[i]) && !OM_is_member_of_tag_set(data->added_refs, data->ref_tags[i]))
            drop_reference(data, i);
    int excluded_count = 0;
    tag_t* excluded = nullptr;
    OM_flatten_tag_set(data->excluded_refs, &excluded_count, &excluded);
    // The exclusions are copied out first, since the loop below removes members from the set they
    // came from.
    const std::vector<tag_t> excluded_tags(excluded, excluded + excluded_count);
    SM_free(excluded);
    // An exclusion lasts only as long as the object remains an outside parent. If it stops being
    // one and later becomes one again, it is proposed anew.
    for (tag_t object : excluded_tags)
        if (!is_parent(object)) OM_remove_from_tag_set(data->excluded_refs, object);
    for (int i = 0; i < parent_count; ++i) {
        const tag_t object = parents[i].reference;
        // Because accepted parents are appended as the loop goes, this test also catches an object
        // that occurs twice in the parent array.
        if (is_reference(data, object) || OM_is_member_of_tag_set(data->added_refs, object) ||
            OM_is_member_of_tag_set(data->excluded_refs, object))
            continue;
        append_reference(data, object, UDFWIZ_REF_PROMPT_SIZE, parents[i].name);
    }
}

int UDFWIZ__references_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard) {
    std::vector<MT_item_s> items = UDFWIZ__items_from(kRows, ITEM_COUNT);
    MT_add_list_procs(&items[LIST], load_references, data);
    items[LIST].integer_option = -1;
    UDFWIZ__add_layout(items[LIST], 19, 14);
    brevel::add_item_callback(items[LIST], MT_REASON_VALUE_CHANGED, ref_select_cb, data);
    brevel::add_item_callback(items[UP], MT_REASON_ACTIVATE, ref_up_cb, data);
    brevel::add_item_callback(items[DOWN], MT_REASON_ACTIVATE, ref_down_cb, data);
    UDFWIZ__bind_text(items[PROMPT], data->new_prompt, sizeof data->new_prompt);
    // The prompt field and the remove button start disabled because both act on a selected row;
    // ref_select_cb enables them.
    items[PROMPT].insensitive = true;
    UDFWIZ__add_layout(items[PROMPT], MT_ATTR_WIDTH, 24);
    brevel::add_item_callback(items[PROMPT], MT_REASON_ACTIVATE, ref_prompt_cb, data);
    items[REMOVE].insensitive = true;
    brevel::add_item_callback(items[REMOVE], MT_REASON_ACTIVATE, ref_remove_cb, data);
    const int result = UDFWIZ__show_page(data, wizard,
                                         data->deformable ? "Define references for deformable part"
                                                          : "Define references for user defined feature",
                                         LIST, UDFWIZ__page_construct_cb, items);
    // This button has no callback of its own: pressing it ends the page with its item number as
    // the result. The selection runs here, and the caller gets the result unchanged.
    if (result == UDFWIZ__item(ADD_GEOMETRY)) add_geometry(data);
    return result;
}
