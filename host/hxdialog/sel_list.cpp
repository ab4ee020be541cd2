// Selection lists of popup menus: their queries, and the current selection
// context the host keeps.
#include <algorithm>
#include <cstring>

#include "hxcore/sm.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxdisplay/dss_hilt.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Builds, grows, queries and shrinks selection lists, each a header with a separate array of
// records from the host allocator, and keeps the one current selection context. That context is
// the exception in ownership: its list points into a vector here, so it must not be freed or grown
// as other lists are. Additions to the persistent context are sent on to hx::pscm. The last
// functions fill and empty the triples of a selection filter.
struct Context {
    std::vector<SEL_selected_object_s> objects;
    SEL_list_s list{0, nullptr};
};

Context& context() {
    static Context c;
    return c;
}

// Replaces vector and list together, so the list cannot go on pointing at records the vector has
// given up.
const hx::StateRegistrar reset_context{"selection context", [] { context() = Context{}; }};

// Appends a copy of the record to a list from the host allocator; false,
// with the list as it was, when no memory is left. The block grows by
// doubling, so a list filled one object at a time is not copied once per
// object; its room is the block's own length.
bool append(SEL_list_p list, const SEL_selected_object_s& record) {
    const auto count = static_cast<std::size_t>(list->count);
    if (list->objects == nullptr || SM_length(list->objects) < (count + 1) * sizeof record) {
        // An empty list gets room for 4, as doubling 0 would give none. A full list of 4 grows to
        // 8, and a list of 3 from make_list, whose block fits exactly, grows to 6 on its first
        // append.
        const std::size_t room = std::max<std::size_t>(4, 2 * count);
        // Kept in its own variable, because storing a null result in the list would lose the only
        // pointer to the old records.
        auto* grown = static_cast<SEL_selected_object_s*>(SM_realloc(list->objects, room * sizeof record));
        if (grown == nullptr) return false;
        list->objects = grown;
    }
    list->objects[count] = record;
    ++list->count;
    return true;
}

}  // namespace

// A failure answers 0: as for a null list.
const hx::AnswersOnFailure SEL_ask_num_objects_in_list_on_failure{"SEL_ask_num_objects_in_list", 0};

int SEL_ask_num_objects_in_list(const SEL_list_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    return list ? list->count : 0;
}

// Both outputs must be valid pointers, as they are cleared without a test. An empty list is a
// success with null tags; 1 means a null list or no memory. The tags are a new block, apart from
// the list, for the caller to free.
int SEL_ask_tags_in_list(const SEL_list_s* list, int* count, tag_t** tags) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, count, tags);
    if (call.programmed()) return call.result<int>();
    *count = 0;
    *tags = nullptr;
    if (list == nullptr) return 1;
    if (list->count == 0) return 0;
    auto* out = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(list->count) * sizeof(tag_t)));
    if (out == nullptr) return 1;
    for (int i = 0; i < list->count; ++i) out[i] = list->objects[i].object;
    *count = list->count;
    *tags = out;
    return 0;
}

tag_t SEL_ask_current_object(const SEL_list_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<tag_t>();
    // The current object is the first record, whatever was added last.
    return list && list->count > 0 ? list->objects[0].object : NULL_TAG;
}

// With `free_objects` the list's objects are also unhighlighted, once each.
void SEL_free_list(SEL_list_p list, logical free_objects) {
    // Its records are the vector's storage and its header is static, so neither may go to the
    // allocator. The return comes before the unhighlighting, so the context's objects keep their
    // light too.
    if (list == &context().list) return;  // the context's list is the host's
    // Has to come before the list is freed, since the tags are read from its records.
    if (free_objects && list != nullptr)
        for (int i = 0; i < list->count; ++i) DSS_HILT_unhighlight_object(list->objects[i].object);
    SEL_free_list(list);
}

// Answers null for an empty context. The pointer is to static storage: it stays the same, but what
// it shows changes with the next set_current_context.
SEL_list_s* SEL_ask_current_selection_context() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return context().objects.empty() ? nullptr : &context().list;
}

namespace hx::selection {

// Returns a list the caller owns, with a block that exactly fits the records. No objects gives a
// header with count 0 and a null array, the same form that SEL_initialize_selection_list makes.
SEL_list_p make_list(const std::vector<tag_t>& objects) {
    auto* list = static_cast<SEL_list_s*>(SM_alloc(sizeof(SEL_list_s)));
    if (list == nullptr) return nullptr;
    list->count = static_cast<int>(objects.size());
    list->objects = objects.empty() ? nullptr
                                    : static_cast<SEL_selected_object_s*>(
                                          SM_calloc(objects.size(), sizeof(SEL_selected_object_s)));
    // No list rather than one that counts objects it cannot hold.
    if (!objects.empty() && list->objects == nullptr) {
        // The header must be freed here, as nobody else would hold a pointer to it.
        SM_free(list);
        return nullptr;
    }
    // The array came zeroed, so fields other than the object start empty; gesture_list fills in
    // the rule afterwards where a candidate was chosen.
    for (std::size_t i = 0; i < objects.size(); ++i) list->objects[i].object = objects[i];
    return list;
}

void set_current_context(const std::vector<tag_t>& objects) {
    Context& c = context();
    c.objects.assign(objects.size(), SEL_selected_object_s{});
    for (std::size_t i = 0; i < objects.size(); ++i) c.objects[i].object = objects[i];
    // Rebuilt after each assign, because the vector may have moved its storage. A records pointer
    // that a caller took from the context earlier is no longer valid then.
    c.list = {static_cast<int>(c.objects.size()), c.objects.empty() ? nullptr : c.objects.data()};
}

tag_t current_object() { return context().objects.empty() ? NULL_TAG : context().objects.front().object; }

}  // namespace hx::selection

// Overwrites the whole record, so a rule left from earlier use does not survive. The view and mode
// are only recorded.
int SEL_initialize_selected_object(SEL_selected_object_s* record, tag_t object, int view, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, object, view, mode);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return 1;
    *record = {object, {0, 0, 0}};
    return 0;
}

int SEL_add_to_list(SEL_list_p list, const SEL_selected_object_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, record);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr || record == nullptr) return 1;
    // The persistent context is not grown here: its objects are kept by hx::pscm, which is given
    // the tag alone, so the rest of the record is dropped.
    if (hx::pscm::is_persistent_context(list)) return hx::pscm::add_to_persistent_list(record->object) ? 0 : 1;
    return append(list, *record) ? 0 : 1;
}

int SEL_add_tag_to_list(SEL_list_p list, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, object);
    if (call.programmed()) return call.result<int>();
    // A null tag is refused here, while SEL_add_to_list takes the record without looking at its
    // object.
    if (list == nullptr || object == NULL_TAG) return 1;
    if (hx::pscm::is_persistent_context(list)) return hx::pscm::add_to_persistent_list(object) ? 0 : 1;
    return append(list, SEL_selected_object_s{object, {0, 0, 0}}) ? 0 : 1;
}

// The zeroed header, with count 0 and no array, is the empty state from which append makes its
// first block.
int SEL_initialize_selection_list(SEL_list_p* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    *list = static_cast<SEL_list_s*>(SM_calloc(1, sizeof(SEL_list_s)));
    return *list == nullptr ? 1 : 0;
}

// Removes the first match only; an object added twice is still in the list once afterwards. The
// answer is 1 when the object is not there.
int SEL_find_and_remove_from_list(SEL_list_p list, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, object);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    for (int i = 0; i < list->count; ++i) {
        if (list->objects[i].object != object) continue;
        // Closes the gap and keeps the order of the rest; memmove is needed because the ranges
        // overlap. Removing index 1 of 5 moves 3 records down, and removing the last moves none.
        std::memmove(list->objects + i, list->objects + i + 1,
                     static_cast<std::size_t>(list->count - i - 1) * sizeof(SEL_selected_object_s));
        // The block is not shrunk, so the next append finds room by its length without allocating.
        --list->count;
        return 0;
    }
    return 1;
}

int SEL_apply_to_list(SEL_list_p list, void (*apply)(SEL_selected_object_s* object, void* data), void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, data);
    if (call.programmed()) return call.result<int>();
    if (apply == nullptr) return 1;
    // The callback gets the record itself and may change it. It must not add to or remove from the
    // same list: growing can move the array under its pointer, and removing makes the loop skip a
    // record. A null list counts as done.
    for (int i = 0; list != nullptr && i < list->count; ++i) apply(&list->objects[i], data);
    return 0;
}

int SEL_apply_to_list(SEL_list_p list, void (*apply)(SEL_selected_object_s* object, void* data), void* data,
                      int unhighlight) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, data, unhighlight);
    if (call.programmed()) return call.result<int>();
    // The callback may be left out only when unhighlighting is asked for, which needs the exact
    // value 1.
    if (apply == nullptr && unhighlight != 1) return 1;
    for (int i = 0; list != nullptr && i < list->count; ++i) {
        // Called before the highlight is looked at, and the object is read again afterwards, so a
        // callback that changes the record decides which object goes dark.
        if (apply != nullptr) apply(&list->objects[i], data);
        // A dark object has no highlight to remove: the display is asked
        // only for lit ones, so that a list of thousands shown plain costs
        // it nothing.
        if (unhighlight == 1 && hx::highlight::is_highlighted(list->objects[i].object))
            DSS_HILT_unhighlight_object(list->objects[i].object);
    }
    return 0;
}

int SEL_replace_list(QJUI_selection_s* selection, SEL_list_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, list);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // Only the tags are carried over, so rules and markers in the list's records do not reach the
    // selection.
    hx::selection::replace(selection, hx::selection::tags_of(list));
    return 0;
}

int SEL_disable_all_types(SEL_filter_s* filter) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter);
    if (call.programmed()) return call.result<int>();
    if (filter == nullptr) return 1;
    // Setting the counts to 0 is enough, as entries are read only up to them; the old values stay
    // in the arrays and are overwritten by later additions.
    filter->triple_count = 0;
    filter->rm_type_count = 0;
    filter->rm_subtype_count = 0;
    return 0;
}

int SEL_enable_all_wires_and_edges(SEL_filter_s* filter, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter, flag);
    if (call.programmed()) return call.result<int>();
    if (filter == nullptr) return 1;
    constexpr int kEdgeSubtype = 3;
    const int wires_and_edges[][3] = {{ENTITY_TYPE_LINE, 0, 0}, {ENTITY_TYPE_ARC, 0, 0}, {ENTITY_TYPE_CONIC, 0, 0},
                                      {ENTITY_TYPE_SPLINE, 0, 0}, {ENTITY_TYPE_SOLID, kEdgeSubtype, 0}};
    // The limit is checked for each triple, so a filter with room for two gets lines and arcs and
    // then answers 1 with those two kept. Nothing looks for duplicates: a second call adds the
    // five again.
    for (const auto& triple : wires_and_edges) {
        if (filter->triple_count == SEL_max_filter_triples) return 1;
        std::memcpy(filter->triples[filter->triple_count++], triple, sizeof triple);
    }
    return 0;
}

int SEL_enable_filter_triples(SEL_filter_s* filter, const int (*triples)[3], int count, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter, count, mode);
    if (call.programmed()) return call.result<int>();
    if (filter == nullptr || count < 0 || (count > 0 && triples == nullptr)) return 1;
    for (int i = 0; i < count; ++i) {
        // As above, what was added before the limit stays. A caller that needs all or nothing must
        // compare triple_count before and after.
        if (filter->triple_count == SEL_max_filter_triples) return 1;
        // Each element is a row of three ints, so the size copied is that of a whole triple and
        // not of a pointer.
        std::memcpy(filter->triples[filter->triple_count++], triples[i], sizeof triples[i]);
    }
    return 0;
}
