// Expression Information by sketch: the designer picks sketches in the
// graphics window, or by name from a list of the sketches that have
// expressions, and lists where each picked sketch's expressions are used.
// Apply lists at once and keeps the dialog; OK lists and closes it.
#include <cstring>
#include <string>
#include <vector>

#include "analysis/info_exp.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"

namespace {

constexpr const char* kCue = "Select sketches with expressions";
constexpr const char* kTitle = "Expression Information";
constexpr int kNameSize = 1024;
constexpr int kSelectionType = 132;
constexpr int kListOption = 6;
constexpr int kListOptionValue = 14;
constexpr int kSketchVariableType = 83;
constexpr int kSketchType = 134;
constexpr int kPickSelect = 1;
constexpr int kPickDeselect = 3;
constexpr int kListDoubleClick = 21;
constexpr int kNoExpressions = 1;
// Points, lines, arcs, conics, splines, sketch variables and sketches.
constexpr int kPickTypes[] = {2, 3, 5, 6, 9, kSketchVariableType, kSketchType};

// Indexes into the item array of run_dialog and item ids in later calls. The order has to match
// the order in which mtVaAddItems receives the items; ITEM_COUNT stays last because it sizes the
// array.
enum Item { NAV_BUTTONS, FILTER, LIST, APPLY, PICK, ITEM_COUNT };

// One dialog's context: the current sketch and its name, and the reference
// lists collected once for the dialog.
struct INFO_EXP_sketch_data_t {
    int sketch = 0;
    // The key by which INFO_EXP_list_sketch_exps finds the record to list, so it must be set
    // before that call.
    char name[kNameSize] = "";
    INFO_EXP_ref_lists_t lists;
};

// A node of a doubly linked list in host memory. No constructor runs on it: add_picked sets each
// field by hand, and a new field needs the same.
struct INFO_EXP_picked_sketch_t {
    tag_t sketch;
    char* name;  // a persistent copy of the sketch's display name
    bool lit;    // highlighted by the dialog
    INFO_EXP_picked_sketch_t* previous;
    INFO_EXP_picked_sketch_t* next;
};

// The list header, allocated at the first pick. While the list is empty, first and last are both
// null, which the linking in add_picked and remove_picked depends on.
struct PickedSketches {
    INFO_EXP_picked_sketch_t* first;
    INFO_EXP_picked_sketch_t* last;
    int count;
};

// What the dialog keeps while the library is loaded.
struct SketchDialogStatics {
    // Outlives each dialog, while its callback data points to a context on the stack of
    // INFO_EXP_list_sketch_menu; the clean-up there resets it for that reason.
    QJUI_selection_s selection{};
    char pattern[kNameSize] = "*";
    PickedSketches* picked = nullptr;
};

SketchDialogStatics& statics() {
    static SketchDialogStatics s;
    return s;
}

// ---- the picked-sketch list ----

INFO_EXP_picked_sketch_t* picked_named(const char* name) {
    if (statics().picked == nullptr) return nullptr;
    for (INFO_EXP_picked_sketch_t* n = statics().picked->first; n != nullptr; n = n->next)
        if (std::strcmp(n->name, name) == 0) return n;
    return nullptr;
}

bool any_picked() { return statics().picked != nullptr && statics().picked->count > 0; }

// Appended at the end unless the name is picked already.
void add_picked(tag_t sketch, const char* name) {
    // Names are the identity here, not tags: a second sketch with a name already on the list is
    // not added.
    if (picked_named(name) != nullptr) return;
    SketchDialogStatics& s = statics();
    if (s.picked == nullptr) {
        s.picked = static_cast<PickedSketches*>(SM_alloc_persistent(sizeof(PickedSketches)));
        if (s.picked == nullptr) return;
        *s.picked = PickedSketches{nullptr, nullptr, 0};
    }
    auto* node = static_cast<INFO_EXP_picked_sketch_t*>(SM_alloc_persistent(sizeof(INFO_EXP_picked_sketch_t)));
    if (node == nullptr) return;
    const std::size_t length = std::strlen(name) + 1;
    node->name = static_cast<char*>(SM_alloc_persistent(length));
    // The node joins the list after both allocations have succeeded, so a failure here leaves the
    // list as it was.
    if (node->name == nullptr) {
        SM_free(node);
        return;
    }
    std::memcpy(node->name, name, length);
    node->sketch = sketch;
    // Starts unlit; the next light_picked(true) highlights it and sets the flag.
    node->lit = false;
    node->previous = s.picked->last;
    node->next = nullptr;
    (s.picked->last ? s.picked->last->next : s.picked->first) = node;
    s.picked->last = node;
    ++s.picked->count;
}

// The node must be on the current list. Its highlight is not touched, so a caller dropping a lit
// sketch has to call light(node, false) first, as the pick callback does; afterwards nothing
// remembers that the sketch was lit.
void remove_picked(INFO_EXP_picked_sketch_t* node) {
    PickedSketches* list = statics().picked;
    (node->previous ? node->previous->next : list->first) = node->next;
    (node->next ? node->next->previous : list->last) = node->previous;
    --list->count;
    SM_free(node->name);
    SM_free(node);
}

// Empties the list and frees its header; never throws.
void clear_picked() noexcept {
    // A reference to the static pointer itself, so that setting it to null below is seen by
    // picked_named, any_picked and add_picked, which take null for "no list yet".
    PickedSketches*& list = statics().picked;
    if (list == nullptr) return;
    while (list->first != nullptr) remove_picked(list->first);
    SM_free(list);
    list = nullptr;
}

// Each picked sketch is lit once, however often the dialog asks.
void light(INFO_EXP_picked_sketch_t* n, bool on) {
    if (n->lit == on) return;
    on ? DSS_HILT_highlight_object(n->sketch) : DSS_HILT_unhighlight_object(n->sketch);
    n->lit = on;
}

void light_picked(bool on) {
    if (statics().picked == nullptr) return;
    for (INFO_EXP_picked_sketch_t* n = statics().picked->first; n != nullptr; n = n->next) light(n, on);
}

// ---- sketches and their records ----

std::string INFO_EXP_ask_sketch_name(tag_t sketch) {
    // A sketch with a feature record goes by its feature name, another by its user name. The
    // filter list and the picked list are matched by name, so both must show the same spelling.
    if (FEATURE_RECORD_p_t frec = get_feature_record_by_eid(sketch)) {
        char* name = get_proper_feature_name(frec);
        brevel::ScopeExit free_name([name] { SM_free(name); });
        return name ? name : "";
    }
    const char* name = Norvik::OM::UserObjectName::Get(sketch);
    return name ? name : "";
}

// The comparison stops at the size of the record's fixed name array, which also covers a name that
// fills the array without an end mark. Longer names that agree over that length count as equal.
sketch_ref_list* record_named(const INFO_EXP_sketch_data_t& ctx, const char* name) {
    for (sketch_ref_list* r = ctx.lists.sketches; r != nullptr; r = r->next)
        if (std::strncmp(r->name, name, sizeof r->name) == 0) return r;
    return nullptr;
}

void set_current_name(INFO_EXP_sketch_data_t& ctx, const std::string& name) {
    // strncpy writes no end mark when the source fills the range, so the last byte is set
    // separately. Names longer than 1023 characters are cut there.
    std::strncpy(ctx.name, name.c_str(), sizeof ctx.name - 1);
    ctx.name[sizeof ctx.name - 1] = '\0';
}

// The references of the work part, once per dialog.
int INFO_EXP_skt_find_refs(INFO_EXP_sketch_data_t& ctx) {
    // Lists that hold anything are the sign that the search has run. The callbacks can therefore
    // call this freely, and the search of the work part is not repeated while there are results.
    if (!ctx.lists.empty()) return 0;
    mtStatusAreaImmediate(nat110("Finding references..."));
    find_skt_exp_info(&ctx.lists.sketches);
    if (const int error = INFO_EXP_search_work_part(ctx.lists); error != 0) return error;
    mtStatusAreaImmediate(nat110("Done finding references"));
    return 0;
}

// The objects the selection context holds, as a list the caller frees.
struct HeldList {
    // Asked anew each time a HeldList is made, so it shows the selection at that moment. A change
    // to this list reaches the selection context through SEL_replace_list.
    SEL_list_p list = SEL_ask_list(&statics().selection);
    HeldList() = default;
    HeldList(const HeldList&) = delete;
    HeldList& operator=(const HeldList&) = delete;
    ~HeldList() { SEL_free_list(list); }
};

bool is_selected(tag_t object) {
    HeldList held;
    return SEL_find_in_list(held.list, object) >= 0;
}

// Takes the object out of the selection context and unlights it.
void release_selected(tag_t object) {
    HeldList held;
    SEL_selected_object_s record{object, {0, 0, 0}};
    SEL_unhighlight_single(&record);
    // The context is replaced just when the removal succeeded; otherwise it keeps its list.
    if (SEL_remove_object_from_list(held.list, object) == 0) SEL_replace_list(&statics().selection, held.list);
}

void add_selected(tag_t object) {
    HeldList held;
    // An empty selection can come back as a null list, which has to be set up before anything is
    // added.
    if (held.list == nullptr) SEL_initialize_selection_list(&held.list);
    SEL_selected_object_s record{object, {0, 0, 0}};
    if (SEL_add_to_list(held.list, &record) == 0) SEL_replace_list(&statics().selection, held.list);
}

// Maps a pick to its sketch in three ways: a sketch variable through its own lookup, a sketch to
// itself, and other types as a member. The result may be NULL_TAG, which callers test for.
tag_t sketch_of_object(tag_t object) {
    int type = 0;
    int subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (type == kSketchVariableType) return ES_find_sketch_of_variable(object);
    if (type == kSketchType) return object;
    return ES_find_sketch_of_member(object);
}

// The last object held in the selection wins over the one passed in, which serves when the
// selection is empty. The held object loses its own highlight, as the dialog highlights the whole
// sketch instead.
tag_t INFO_EXP_ask_picked_sketch(tag_t picked) {
    HeldList held;
    const tag_t last = SEL_ask_num_objects_in_list(held.list) > 0 ? SEL_find_tail_of_list(held.list) : NULL_TAG;
    if (last == NULL_TAG) return sketch_of_object(picked);
    const tag_t sketch = sketch_of_object(last);
    SEL_selected_object_s record{last, {0, 0, 0}};
    SEL_unhighlight_single(&record);
    return sketch;
}

// ---- the list item ----

// The list query of one callback, handed back when it ends.
struct ListQuery {
    MT_list_query_s query{};
    // A snapshot taken at construction: rows selected or inserted later do not show in it.
    ListQuery(DLG_cb_data_s* dialog) { mtQueryList(dialog, LIST, &query); }
    ListQuery(const ListQuery&) = delete;
    ListQuery& operator=(const ListQuery&) = delete;
    ~ListQuery() { mtFreeListQuery(&query); }

    bool selected(int position) const {
        for (int i = 0; i < query.selected_count; ++i)
            if (query.selected[i] == position) return true;
        return false;
    }
    int position_of(const char* name) const {
        for (int i = 0; i < query.count; ++i)
            if (query.entries[i] != nullptr && std::strcmp(query.entries[i], name) == 0) return i;
        return -1;
    }
    bool name_selected(const char* name) const {
        for (int i = 0; i < query.selected_count; ++i) {
            const int at = query.selected[i];
            // Selected positions index into the entries, so each is checked against the row count
            // before it is used.
            if (at >= 0 && at < query.count && std::strcmp(query.entries[at], name) == 0) return true;
        }
        return false;
    }
};

// Brings one row in line with a pick in the graphics window. A name that the filter has hidden has
// no row and is passed over, and a row already in the wanted state is left alone, so the list
// scrolls just when a row becomes selected.
void INFO_EXP_mark_list_name(DLG_cb_data_s* dialog, const char* name, bool select) {
    if (dialog == nullptr) return;
    ListQuery q(dialog);
    const int n = q.position_of(name);
    if (n < 0) return;
    const bool is_selected_now = q.selected(n);
    if (is_selected_now && !select) mtDeselectFromListItem(dialog, LIST, n);
    if (!is_selected_now && select) {
        mtSelectFromListItem(dialog, LIST, n);
        mtSetListPosition(dialog, LIST, INFO_EXP_list_top_row(n, q.query.count));
    }
}

void set_ok_and_apply(DLG_cb_data_s* dialog, bool sensitive) {
    // After OK the listing runs without a dialog, and there are no buttons left to change.
    if (dialog == nullptr) return;
    mtChangeNavButtonSensitivity(dialog, 0, sensitive);
    mtChangeNavButtonSensitivity(dialog, 1, sensitive);
}

// Chooses where the names go: with a loader they are passed to it, without one they are inserted
// as rows of the dialog's list.
struct ListFill {
    void* descriptor = nullptr;
    MT_list_loader_t loader = nullptr;
};

void INFO_EXP_fill_sketch_list(DLG_cb_data_s* dialog, INFO_EXP_sketch_data_t& ctx, const char* pattern,
                               ListFill fill = {}) {
    // Its error is not tested here; the loop below works on whatever records the context holds.
    INFO_EXP_skt_find_refs(ctx);
    char stored[kNameSize];
    // The pattern may be the static buffer itself or the host's text, so a local copy is made
    // before the static is overwritten. strncpy also pads the rest with zeros, which lets the next
    // copy take the whole buffer.
    std::strncpy(stored, pattern ? pattern : "", sizeof stored - 1);
    stored[sizeof stored - 1] = '\0';
    std::memcpy(statics().pattern, stored, sizeof stored);
    // The row number of the next inserted name. It starts at 0, so a caller that fills a dialog
    // has to delete the old rows first, as refill_list and the filter callback do.
    int position = 0;
    for (const sketch_ref_list* r = ctx.lists.sketches; r != nullptr; r = r->next) {
        logical match = false;
        // strnlen bounds the length because a name may fill its array without an end mark.
        l1021a(stored, static_cast<int>(std::strlen(stored)), r->name, static_cast<int>(strnlen(r->name, sizeof r->name)),
               1, &match);
        if (!match) continue;
        if (fill.loader != nullptr) {
            fill.loader(fill.descriptor, r->name);
            continue;
        }
        const char* names[] = {r->name};
        // A failed insert skips the increment, so the position keeps matching the real row. If the
        // second of three inserts fails, the third name still gets row 1.
        if (mtInsertListItems(dialog, LIST, -1, 1, names) != 0) continue;
        // Fresh rows come unselected; selecting the picked names again keeps the list in step with
        // the picked sketches after a filter change.
        if (picked_named(r->name) != nullptr) mtSelectFromListItem(dialog, LIST, position);
        ++position;
    }
}

void refill_list(DLG_cb_data_s* dialog, INFO_EXP_sketch_data_t& ctx) {
    mtDeleteAllListItems(dialog, LIST);
    char pattern[kNameSize];
    std::memcpy(pattern, statics().pattern, sizeof pattern);
    INFO_EXP_fill_sketch_list(dialog, ctx, pattern);
}

int INFO_EXP_sketch_list_load_cb(void* descriptor, MT_list_loader_t loader, void* data) {
    auto& ctx = *static_cast<INFO_EXP_sketch_data_t*>(data);
    // The dialog may be null here because names given to a loader never reach the list calls. The
    // pattern "*" also replaces the stored filter.
    if (INFO_EXP_skt_find_refs(ctx) == 0) INFO_EXP_fill_sketch_list(nullptr, ctx, "*", {descriptor, loader});
    return 1;
}

int INFO_EXP_sketch_filter_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& ctx = *static_cast<INFO_EXP_sketch_data_t*>(data);
    mtDeleteAllListItems(dialog, LIST);
    INFO_EXP_fill_sketch_list(dialog, ctx, value != nullptr && value->text != nullptr ? value->text : "");
    return 1;
}

void INFO_EXP_pick_by_name(INFO_EXP_sketch_data_t& ctx, const char* name) {
    const sketch_ref_list* r = record_named(ctx, name);
    // A sketch already in the selection context is left as it is, since the listing takes sketches
    // from there too.
    if (r == nullptr || is_selected(r->sketch)) return;
    add_selected(r->sketch);
    add_picked(r->sketch, r->name);
    set_current_name(ctx, r->name);
}

int INFO_EXP_sketch_list_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& ctx = *static_cast<INFO_EXP_sketch_data_t*>(data);
    // Lights go off before the list is cleared, because the nodes hold the record of what is lit.
    // The picked list is then rebuilt from the rows now selected.
    light_picked(false);
    ListQuery q(dialog);
    clear_picked();
    if (INFO_EXP_skt_find_refs(ctx) != 0 || ctx.lists.sketches == nullptr) return 0;
    if (q.query.selected_count == 0) {
        set_ok_and_apply(dialog, false);
        return 0;
    }
    // A double click picks the row and ends the event loop as if OK were pressed; the listing
    // itself is made in INFO_EXP_list_sketch_menu. selected[0] exists because an empty selection
    // has returned above.
    if (value != nullptr && value->reason == kListDoubleClick) {
        INFO_EXP_pick_by_name(ctx, q.query.entries[q.query.selected[0]]);
        mtEndEventLoop(dialog, MT_OK_RESPONSE);
        return 0;
    }
    // Walks the records, not the rows, so the picked sketches stand in record order and the last
    // match becomes the current name. Sketches held by the selection context are skipped; the
    // listing adds those itself.
    for (const sketch_ref_list* r = ctx.lists.sketches; r != nullptr; r = r->next) {
        if (!q.name_selected(r->name) || is_selected(r->sketch)) continue;
        add_picked(r->sketch, r->name);
        set_current_name(ctx, r->name);
    }
    light_picked(true);
    set_ok_and_apply(dialog, true);
    return 0;
}

// ---- picks in the graphics window ----

int INFO_EXP_sketch_pick_cb(QJUI_selection_s* selection, tag_t object, logical selected, void* data) {
    auto& ctx = *static_cast<INFO_EXP_sketch_data_t*>(data);
    DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection);
    const int reason = selected ? kPickSelect : kPickDeselect;
    const tag_t sketch = INFO_EXP_ask_picked_sketch(object);
    // The object belongs to no sketch, so neither the list nor the current name changes.
    if (sketch == NULL_TAG) return 0;
    ctx.sketch = static_cast<int>(sketch);
    set_current_name(ctx, INFO_EXP_ask_sketch_name(sketch));
    if (INFO_EXP_skt_find_refs(ctx) != 0) return 0;
    // A name not yet picked that has a record is the plain case: selecting adds and lights it,
    // deselecting clears its row and takes it out of the selection context. Names already picked,
    // or without a record, go on to the branches below.
    if (picked_named(ctx.name) == nullptr && record_named(ctx, ctx.name) != nullptr) {
        INFO_EXP_mark_list_name(dialog, ctx.name, reason == kPickSelect);
        if (reason == kPickDeselect) {
            if (is_selected(sketch)) release_selected(sketch);
            return 0;
        }
        add_picked(sketch, ctx.name);
        light_picked(true);
        set_ok_and_apply(dialog, true);
        return 0;
    }
    // Here a sketch that the context already holds is taken out again, whichever way the object
    // was picked.
    if (is_selected(sketch)) {
        INFO_EXP_mark_list_name(dialog, ctx.name, false);
        release_selected(sketch);
    } else if (reason == kPickDeselect) {
        INFO_EXP_mark_list_name(dialog, ctx.name, false);
        if (INFO_EXP_picked_sketch_t* node = picked_named(ctx.name)) {
            // Unlit before removal, since the node that knows about the highlight is freed next.
            light(node, false);
            remove_picked(node);
        }
    } else if (any_picked() || SEL_ask_num_objects_in_list(HeldList().list) > 0) {
        light_picked(true);
        set_ok_and_apply(dialog, true);
    } else {
        // The one path that answers 1: the sketch was newly selected, but nothing is picked and
        // the selection context is empty.
        return 1;
    }
    return 0;
}

// ---- listing ----

// Keeps only the record named `name` on the list; the others are handed back.
void keep_only_record(sketch_ref_list** list, const char* name) {
    // Drops records from the head until the name matches, then deletes the tail in one call. From
    // A, B, C with the name B, A goes first, then C, and B stays; with no match the list ends
    // empty.
    while (*list != nullptr && std::strncmp((*list)->name, name, sizeof (*list)->name) != 0) {
        sketch_ref_list* dropped = *list;
        *list = dropped->next;
        // Cut off from the rest first, so that the delete call takes this one record and not the
        // whole chain.
        dropped->next = nullptr;
        INFO_EXP_skt_delete_list(&dropped);
    }
    if (*list != nullptr && (*list)->next != nullptr) INFO_EXP_skt_delete_list(&(*list)->next);
}

// Gathers the sketch's expressions from both chains, searches their references afresh and prints
// them. The answer is 1 when there are no sketch records or no memory, 0 when the current name has
// no record, else the code of the printing.
int INFO_EXP_list_sketch_exps(const INFO_EXP_sketch_data_t& ctx) {
    if (ctx.lists.sketches == nullptr) return kNoExpressions;
    const sketch_ref_list* r = record_named(ctx, ctx.name);
    if (r == nullptr) return 0;
    const int total = r->num_exps + r->num_second_exps;
    tag_t* exps = total > 0 ? static_cast<tag_t*>(SM_alloc_persistent(sizeof(tag_t) * static_cast<std::size_t>(total)))
                            : nullptr;
    brevel::ScopeExit free_exps([&exps] { SM_free(exps); });
    if (total > 0 && exps == nullptr) return kNoExpressions;
    int count = 0;
    // Both loops also stop at total, so a chain longer than its stated count cannot write past the
    // block.
    for (const EXP_ref_chain_s* c = r->exps; c != nullptr && count < total; c = c->next) exps[count++] = c->exp;
    for (const EXP_ref_chain_s* c = r->second_exps; c != nullptr && count < total; c = c->next) exps[count++] = c->exp;
    // A separate set of lists, because keep_only_record cuts the sketch list down, while the
    // context's lists must stay whole for the next sketch and for the filter.
    INFO_EXP_ref_lists_t found;
    brevel::ScopeExit delete_found([&found] { INFO_EXP_delete_lists(found); });
    for (int i = 0; i < count; ++i) INFO_EXP_find_refs(found, exps[i], 1);
    // An expression may also be referenced in other sketches; their records are dropped so that
    // just the listed sketch is printed beside the features, UDEs and matings.
    keep_only_record(&found.sketches, ctx.name);
    return INFO_EXP_format_lists(found);
}

// Shared by Apply, which passes its dialog, and by OK, which passes null once the dialog has
// closed. It merges the sketches picked in the graphics window into those picked by name, then
// lists them in picking order.
void INFO_EXP_list_picked_sketches(DLG_cb_data_s* dialog, INFO_EXP_sketch_data_t& ctx) {
    light_picked(false);
    mtPromptArea(nat110(kCue));
    {
        HeldList held;
        int cursor = 0;
        for (tag_t object = SEL_find_next_in_list(held.list, &cursor); object != NULL_TAG;
             object = SEL_find_next_in_list(held.list, &cursor)) {
            const tag_t sketch = ES_find_sketch_of_member(object);
            if (sketch == NULL_TAG) continue;
            ctx.sketch = static_cast<int>(sketch);
            // Two members of one sketch lead to the same name, and add_picked keeps the first, so
            // the sketch is listed once.
            add_picked(sketch, INFO_EXP_ask_sketch_name(sketch).c_str());
        }
    }
    SEL_replace_list(&statics().selection, nullptr);
    if (any_picked()) {
        BASE_LISTWIN_open_device();
        // Closes the window on the early return below as well.
        brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
        INFO_EXP_write_heading(nat110("List Expressions by Sketch"));
        for (INFO_EXP_picked_sketch_t* n = statics().picked->first; n != nullptr; n = n->next) {
            set_current_name(ctx, n->name);
            if (INFO_EXP_list_sketch_exps(ctx) != 0) {
                mtStatusArea(nat110("No Expressions for Sketch"));
                return;
            }
            if (dialog != nullptr) refill_list(dialog, ctx);
        }
    }
    set_ok_and_apply(dialog, false);
    light_picked(false);
    mtClearStatusArea();
}

int apply_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    INFO_EXP_list_picked_sketches(dialog, *static_cast<INFO_EXP_sketch_data_t*>(data));
    return 0;
}

// One run of the dialog; its response.
int run_dialog(INFO_EXP_sketch_data_t& ctx) {
    SketchDialogStatics& s = statics();
    SEL_set_defaults(&s.selection, kSelectionType, 0, nullptr, INFO_EXP_sketch_pick_cb, &ctx);
    SEL_enable_rm_types(&s.selection, static_cast<int>(std::size(kPickTypes)), kPickTypes);
    MT_item_s items[ITEM_COUNT];
    // Items are initialized before mtVaAddItems fills them and before the list procedures are
    // attached.
    for (MT_item_s& item : items) MT_initialize_item(&item);
    int nav[4] = {0, 0, 0, 1};
    int row = 0;
    // A variable argument list: each item kind is followed by its own arguments and the list ends
    // with 0. The compiler cannot check the types or the number, so a change here must follow the
    // pattern exactly.
    mtVaAddItems(MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav,
                 MT_TEXT_ITEM, &items[FILTER], s.pattern, kNameSize, "Filter",
                 MT_MULTI_LIST_ITEM, &items[LIST], &row, "",
                 MT_APPLY_CB_ITEM, &items[APPLY], apply_cb, &ctx,
                 MT_SELECTION_ITEM, &items[PICK], &s.selection, "", 0);
    MT_add_list_procs(&items[LIST], INFO_EXP_sketch_list_load_cb, &ctx);
    mtVaAddExtendedAttributes(
        -2,
        1, &items[FILTER], 5, MT_REASON_ACTIVATE, INFO_EXP_sketch_filter_cb, &ctx, 0, 0,
        1, &items[LIST], kListOption, kListOptionValue, 5, MT_REASON_VALUE_CHANGED, INFO_EXP_sketch_list_cb, &ctx,
        MT_REASON_LIST_SELECTION, INFO_EXP_sketch_list_cb, &ctx, 0, 0, 0);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    // A run starts with nothing picked, so nodes left by an earlier run do not select rows in the
    // new list.
    clear_picked();
    return mtDialogExtended(nat110(kCue), nat110(kTitle), ITEM_COUNT, items, &attributes);
}

}  // namespace

// Keeps the selected row in the middle of the 15 shown. With 40 rows, position 7 gives 0, position
// 20 gives 13 and position 31 gives 24; from position 32 on the answer stays 25, which shows the
// last 15 rows.
int INFO_EXP_list_top_row(int position, int count) {
    constexpr int kRowsShown = 15;
    constexpr int kRowsAbove = 7;
    if (count <= kRowsShown || position <= kRowsAbove) return 0;
    if (position + kRowsAbove < count - 1) return position - kRowsAbove;
    return count - kRowsShown;
}

void INFO_EXP_list_sketch_menu() {
    INFO_EXP_sketch_data_t ctx;
    std::strcpy(statics().pattern, "*");
    // The order matters: the selection lets go of its callback and the context first, then the
    // lists are deleted, and the lights go off before clear_picked frees the nodes that remember
    // them. This also runs when the dialog throws.
    brevel::ScopeExit end_dialog([&ctx] {
        brevel::end_all([] { SEL_set_defaults(&statics().selection, kSelectionType, 0, nullptr, nullptr, nullptr); },
                        [&ctx] { INFO_EXP_delete_lists(ctx.lists); }, [] { light_picked(false); },
                        [&ctx] {
                            ctx.sketch = 0;
                            ctx.name[0] = '\0';
                            clear_picked();
                        },
                        [] { mtClearStatusArea(); }, [] { mtClearPromptArea(); });
    });
    // A response other than OK or Cancel opens the dialog again with the same context, so the
    // references found so far are used again.
    for (;;) {
        const int response = run_dialog(ctx);
        if (response == MT_CANCEL_RESPONSE) {
            light_picked(false);
            break;
        }
        if (response == MT_OK_RESPONSE) {
            INFO_EXP_list_picked_sketches(nullptr, ctx);
            break;
        }
    }
}
