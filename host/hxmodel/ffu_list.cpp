/*
 * Keeps ordered lists of caller pointers as host objects, with the contents held in a side table
 * keyed by the object's address. The list calls after creation find their entry through one lookup
 * that checks the object's class first, then read or change the vector there. Elements leave the
 * vector before their destructor runs, so a destructor that calls back sees the list already
 * changed. The class must be registered before a list is created, which happens at load and can be
 * repeated through the schema call. The two deletion calls at the end do not touch the lists and
 * only pass tags to the update log.
 */
#include "hxmodel/ffu_list.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

// 0 means not registered yet; registration is given this variable's address as its id cell.
Norvik::OM::ClassId FFU_list_c = 0;

namespace {

// The elements live beside the object: they are the caller's pointers, not
// persistent attributes.
struct ListData {
    // Read at the moment an element is dropped, not when it is added.
    FFU_list_element_destructor_t destructor = nullptr;
    std::vector<void*> elements;
};

// The table of all list contents, and the number of live lists that the balance check compares
// against.
struct Lists {
    std::map<const FFU_list_s*, ListData> data;
    std::size_t baseline = 0;
};

// Built on first use, so the registrars and the class registration that run during static
// initialisation can reach it in any order.
Lists& lists() {
    static Lists l;
    return l;
}

// Replaces the whole table without running element destructors. A list object that outlives the
// reset has no entry and is then answered as a bad list.
const hx::StateRegistrar reset_lists{"ffu lists", [] { lists() = Lists{}; }};

// Counts only entries whose object is still valid, so a leftover entry is not reported as a live
// list.
std::size_t live_lists() {
    std::size_t n = 0;
    for (auto& [list, data] : lists().data)
        if (OM_valid_pointer(list)) ++n;
    return n;
}

// The first function reports lists beyond the baseline, the second sets the baseline to the lists
// alive now. With a baseline of 2 and 5 live lists it reports 3.
const hx::BalanceRegistrar lists_balance{{
    "ffu lists",
    [] {
        std::vector<std::string> problems;
        const std::size_t live = live_lists();
        // The counts are unsigned, so the comparison must come before the subtraction or fewer
        // lists than the baseline would wrap to a huge number.
        if (live > lists().baseline) problems.push_back(std::to_string(live - lists().baseline) + " FFU list(s) not deleted");
        return problems;
    },
    [] { lists().baseline = live_lists(); },
}};

// The class check comes before the table lookup, so a pointer that is not a list object is refused
// even if its address still has an entry. The result points into the map: it survives the adding
// of other lists but not the erasing of this one.
ListData* data_of(const FFU_list_s* list) {
    if (!OM_check_ptr_class(list, FFU_list_c)) return nullptr;
    auto it = lists().data.find(list);
    return it == lists().data.end() ? nullptr : &it->second;
}

// Testing for 1 or more first keeps a negative position from turning into a large unsigned value.
bool valid_position(const ListData& d, int position) {
    return position >= 1 && static_cast<std::size_t>(position) <= d.elements.size();
}

void drop_element(const ListData& d, void* element) {
    if (d.destructor) d.destructor(element);
}

}  // namespace

// Friend of the list class, so these static functions can reach its protected constructor and be
// handed to the registry as plain callbacks.
struct FFUListAccess {
    static Norvik::OM::Object* build(void* memory, int memoryType, void* context) {
        if (memory == nullptr) return nullptr;
        auto* list = new (memory) FFU_list_s(memoryType, context);
        lists().data[list] = ListData{};  // a list made at the address of a deleted one starts afresh
        return list;
    }
    static std::uint64_t size(void*) { return sizeof(FFU_list_s); }
    static void register_class() {
        hx::om::ClassSpec spec;
        spec.name = "FFU_list_c";
        spec.id_cell = &FFU_list_c;
        spec.code = 0x80000001;
        spec.parent = "Norvik::OM::MethodicObject";
        spec.schema = "FFU";
        spec.construct = &build;
        spec.size = &size;
        hx::om::register_class(std::move(spec));
    }
};

namespace {
// The host declares the schema when it loads as well: lists made before a
// command initialises it keep working.
const bool list_class_registered = (FFUListAccess::register_class(), true);
}  // namespace

// Looks for the class by id and then by name, and registers only when both fail, so repeated calls
// do not register it twice.
int FFU_list_init_schema() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    const hx::om::ClassRecord* known = FFU_list_c != 0 ? hx::om::find_class(FFU_list_c) : nullptr;
    if (known == nullptr && hx::om::find_class("FFU_list_c") == nullptr) FFUListAccess::register_class();
    return 0;
}

FFU_list_s::FFU_list_s(int memoryType, void* context) : MethodicObject(memoryType, context) {}

// The contents are moved out and the entry erased before any destructor runs, so a destructor that
// calls back with this list gets a bad-list answer instead of a half-dropped vector. The base
// class's part comes last.
void FFU_list_s::cascade_destroy() {
    if (ListData* d = data_of(this)) {
        ListData dropped = std::move(*d);
        lists().data.erase(this);
        for (void* element : dropped.elements) drop_element(dropped, element);
    }
    MethodicObject::cascade_destroy();
}

FFU_list_s* FFU_list_create(FFU_list_element_destructor_t destructor) {
    hx::HostCall call(HX_CALL_SITE(__func__), destructor);
    auto* list = static_cast<FFU_list_s*>(OM_create_object(FFU_list_c));
    lists().data[list].destructor = destructor;
    return list;
}

// The new destructor also applies to elements already in the list; the old one is not called.
int FFU_list_set_element_destructor(FFU_list_s* list, FFU_list_element_destructor_t destructor) {
    ListData* d = data_of(list);
    if (d == nullptr) return FFU_LIST_ERR_BAD_LIST;
    d->destructor = destructor;
    return 0;
}

int FFU_list_count(const FFU_list_s* list) {
    const ListData* d = data_of(list);
    return d ? static_cast<int>(d->elements.size()) : -1;
}

void* FFU_list_at(const FFU_list_s* list, int position) {
    const ListData* d = data_of(list);
    return d && valid_position(*d, position) ? d->elements[static_cast<std::size_t>(position - 1)] : nullptr;
}

int FFU_list_append(FFU_list_s* list, void* element) {
    ListData* d = data_of(list);
    if (d == nullptr) return FFU_LIST_ERR_BAD_LIST;
    d->elements.push_back(element);
    return 0;
}

int FFU_list_insert_at(FFU_list_s* list, int position, void* element) {
    ListData* d = data_of(list);
    if (d == nullptr) return FFU_LIST_ERR_BAD_LIST;
    // One past the end is allowed: with 3 elements, position 4 appends and 5 is refused.
    if (position < 1 || static_cast<std::size_t>(position) > d->elements.size() + 1) return FFU_LIST_ERR_BAD_POSITION;
    d->elements.insert(d->elements.begin() + (position - 1), element);
    return 0;
}

int FFU_list_remove_at(FFU_list_s* list, int position) {
    ListData* d = data_of(list);
    if (d == nullptr) return FFU_LIST_ERR_BAD_LIST;
    if (!valid_position(*d, position)) return FFU_LIST_ERR_BAD_POSITION;
    void* element = d->elements[static_cast<std::size_t>(position - 1)];
    d->elements.erase(d->elements.begin() + (position - 1));
    // Runs after the erase, so the element is already gone from the list when its destructor is
    // called.
    drop_element(*d, element);
    return 0;
}

// Both positions are checked before the swap, so a bad one leaves the order alone. No element is
// dropped, so no destructor runs.
int FFU_list_exchange(FFU_list_s* list, int first, int second) {
    ListData* d = data_of(list);
    if (d == nullptr) return FFU_LIST_ERR_BAD_LIST;
    if (!valid_position(*d, first) || !valid_position(*d, second)) return FFU_LIST_ERR_BAD_POSITION;
    std::swap(d->elements[static_cast<std::size_t>(first - 1)], d->elements[static_cast<std::size_t>(second - 1)]);
    return 0;
}

int FFU_list_reverse(FFU_list_s* list) {
    ListData* d = data_of(list);
    if (d == nullptr) return FFU_LIST_ERR_BAD_LIST;
    std::reverse(d->elements.begin(), d->elements.end());
    return 0;
}

// Compares pointers, not what they point to, and turns the vector's index into a position from 1.
int FFU_list_index_of(const FFU_list_s* list, const void* element) {
    const ListData* d = data_of(list);
    if (d == nullptr) return -1;
    auto it = std::find(d->elements.begin(), d->elements.end(), element);
    return it == d->elements.end() ? -1 : static_cast<int>(it - d->elements.begin()) + 1;
}

int FFU_list_remove_all(FFU_list_s* list) {
    ListData* d = data_of(list);
    if (d == nullptr) return FFU_LIST_ERR_BAD_LIST;
    std::vector<void*> dropped;
    // Swapping first empties the list before the destructors run; an element that a destructor
    // appends stays in the list and is not dropped by this loop.
    dropped.swap(d->elements);
    for (void* element : dropped) drop_element(*d, element);
    return 0;
}

int FFU_ja_log_object_to_delete(Norvik::OM::Object* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    // The update log works on tags, so an object without one cannot be logged and is answered with
    // an error.
    const tag_t tag = OM_ask_object_tag(object);
    return tag == NULL_TAG ? UPDATE_ERR_NO_OBJECT : UPDATE_log_entity_to_delete(tag);
}

int FFU_ja_log_entity_to_delete(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    return UPDATE_log_entity_to_delete(entity);
}
