// What a check leaves: the violations per class and criterion (seeded by
// tests and sessions, or loaded from a comply-error objects file), the
// failed objects' errors and neighbours, the results log of a check, the
// comply-error objects handed to the browser, and the geometry sets of the
// check classes.
//
// Sort kinds of VDAC_ce_ask_criterion_errors (the engine's own orders):
//   0  every violation, largest value first (equal values in seeding order)
//   2  every violation, in seeding order
//   3  the first violation of each object only, largest value first
//   5  the first violation of each object only, in seeding order
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "hxentity/entity.h"
#include "hxvalidation/vdac_engine.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace hx::checker {
namespace {

// Keeps one static Results record and answers the browser's and the check classes' calls from it.
// Violations come in through add_violation and VDAC_ce_add_model_error;
// VDAC_ce_ask_criterion_errors hands them out as list entries carrying an id, which
// VDAC_ce_ask_item turns back into the item. Geometry is gathered on a scratch list, sorted,
// compared with the class's set and moved into it. Two lifetimes matter: comply-error objects live
// on the thread head until release_thread_objects, while the sets and the drawing root live on the
// run's own head and are dropped here by forget_working_sets.
constexpr int kModelCriteria = 1;
// The tables in info_of and VDAC_ce_ask_item_names are this wide and are indexed by criterion, so
// no class table may have a larger item_count.
constexpr int kMaxCriteria = VDAC_FACE_ITEMS;

// List entries refer to a violation by id and not by address, because the vector moves its
// elements when it grows.
struct Violation {
    int id;
    VDAC_ce_item_s item;
    // One number to order by for both sorts of violation: value_1 holds a real for a criterion but
    // an integer code for a model error.
    double sort_value;
};

struct Results {
    std::vector<Violation> violations;
    // Goes back to 1 only with the registered reset. clear_results leaves it running, so an id
    // from a cleared check never finds a newer violation.
    int next_id = 1;
    std::map<tag_t, std::vector<tag_t>> neighbours;
    VDAC_sm_head_s* thread = nullptr;  // the comply-error objects handed out
    // Indexed by class 0 to 3; model errors, class 4, have no set. These pointers do not own their
    // blocks, which belong to the head of the run that made them.
    std::array<VDAC_sel_class_head_s*, 4> sets{};
    VDAC_dr_root_s* drawing_root = nullptr;  // on the run's head, as the sets
};
Results& results() {
    static Results state;
    return state;
}

// Fills the whole table on the first call and then only returns addresses in it, so an info
// pointer stays valid for the rest of the program and equal pairs give equal pointers. Neither
// index is checked here; callers pass a class of 0 to 4 and a criterion below kMaxCriteria.
VDAC_ce_item_info_s* info_of(int class_index, int criterion) {
    static VDAC_ce_item_info_s infos[5][kMaxCriteria];
    static bool filled = false;
    if (!filled) {
        for (int c = 0; c < 5; ++c)
            for (int k = 0; k < kMaxCriteria; ++k) infos[c][k] = {c, k};
        filled = true;
    }
    return &infos[class_index][criterion];
}

// Makes the head on first use, and again on the first use after release_thread_objects has set it
// to null.
VDAC_sm_head_s* thread_head() {
    Results& r = results();
    if (!r.thread) r.thread = new_head();
    return r.thread;
}

// The pointer leads into the violations vector and holds only until the next violation is added or
// the results are cleared.
const Violation* find_violation(int id) {
    for (const Violation& v : results().violations)
        if (v.id == id) return &v;
    return nullptr;
}

const hx::StateRegistrar reset_results{"checker results", [] {
    // Must come before the assignment below, which overwrites the thread pointer and would leave
    // nothing to delete the head by.
    release_thread_objects();
    results() = Results{};
}};

}  // namespace

int class_criteria(int class_index) {
    // A class without a table has one criterion if it is the model class and none otherwise. With
    // 0, the test criterion >= class_criteria(...) refuses every criterion of an unknown class.
    if (const ClassTable* table = class_table(class_index)) return table->item_count;
    return class_index == VDAC_class_model ? kModelCriteria : 0;
}

// The three tests come before next_id is used, so a refused violation changes nothing. The range
// test also guarantees that info_of and VDAC_ce_ask_item_names can later serve what is stored.
int add_violation(const ViolationSpec& spec) {
    if (spec.class_index < 0 || spec.class_index > 4) return VDAC_ERR_BAD_CLASS;
    if (spec.criterion < 0 || spec.criterion >= class_criteria(spec.class_index)) return VDAC_ERR_BAD_INDEX;
    if (spec.object == 0) return VDAC_ERR_BAD_VALUE;
    // A violation without a value sorts as 0.0, after the positive values and before the negative
    // ones; VDAC_CE_NO_VALUE in the flags tells it from a real zero.
    Violation v{results().next_id++, {}, spec.has_value ? spec.value : 0.0};
    VDAC_ce_item_s& item = v.item;
    item.object_1 = item.entity_id_1 = spec.object;
    item.error_class = spec.class_index;
    item.criterion = spec.criterion;
    item.value_1.real = spec.value;
    item.flags = spec.has_value ? 0u : VDAC_CE_NO_VALUE;
    if (!spec.points.empty()) {
        const QF_VDAC_point_s& p = spec.points[0];
        item.point_1[0] = p.x, item.point_1[1] = p.y, item.point_1[2] = p.z;
        item.flags |= VDAC_CE_ONE_POINT;
    }
    // Only the first two points are kept. With three given, points 0 and 1 fill point_1 and
    // point_2, the third is dropped, and the one-point flag set above is exchanged for the
    // two-point flag so that both never stand together.
    if (spec.points.size() >= 2) {
        const QF_VDAC_point_s& p = spec.points[1];
        item.point_2[0] = p.x, item.point_2[1] = p.y, item.point_2[2] = p.z;
        item.flags = (item.flags & ~VDAC_CE_ONE_POINT) | VDAC_CE_TWO_POINTS;
    }
    results().violations.push_back(v);
    return 0;
}

void add_neighbour(tag_t object, tag_t neighbour) { results().neighbours[object].push_back(neighbour); }

// Leaves the thread objects and the geometry sets alone. Entries still held by a caller stay
// readable, but VDAC_ce_ask_item returns false for them, since their ids are gone.
void clear_results() {
    Results& r = results();
    r.violations.clear();
    r.neighbours.clear();
}

// Ends the life of everything made on the thread head: error and neighbour nodes, tag lists,
// buffers and list entries. Setting the pointer to null lets thread_head start a new one.
void release_thread_objects() {
    Results& r = results();
    delete_head(r.thread);
    r.thread = nullptr;
}

bool write_results_log(UI_VDAC_options_s* options) {
    int length = 0;
    int counted = 0;
    bool written = add_line(&options->result_lines_first, "Model check of the work part\n", &length) != nullptr;
    for (const Violation& v : results().violations) {
        const int c = v.item.error_class;
        // Classes 0 to 3 are logged only if their bit is set in the configuration, for example 1u
        // << 2 = 4 for class 2. Model errors, class 4, have no such bit and are always logged.
        if (c < 4 && !(options->cfg.flags & (1u << c))) continue;
        // Needs no null test: both functions that store violations let in only pairs of class and
        // criterion that class_criteria covers.
        const VDAC_ce_item_names_s* names = VDAC_ce_ask_item_names(info_of(c, v.item.criterion));
        char line[VDAC_TEXT_SIZE];
        std::snprintf(line, sizeof line, "%-8s%s object %u\n", names->vda, names->description, v.item.object_1);
        // After one refused line the short circuit skips the later ones, while the counting goes
        // on; the result is true only if every line was taken.
        written = written && add_line(&options->result_lines_body, line, &length);
        ++counted;
    }
    char last[64];
    std::snprintf(last, sizeof last, "%d violation(s)\n", counted);
    written = written && add_line(&options->result_lines_last, last, &length);
    return written;
}

// Frees the objects but keeps the head and its scratch list, so pointers to the head remain good.
// The index is used unchecked and must be 0 to 3.
void empty_working_set(int class_index) {
    VDAC_sel_class_head_s* head = results().sets[class_index];
    if (!head) return;
    for (VDAC_sel_object_s* object = head->set.first; object;) {
        // Read before the block is freed, as the link lies inside it.
        VDAC_sel_object_s* next = object->next;
        free_block(object);
        object = next;
    }
    head->set.first = nullptr;
    head->set.count = 0;
    // Set even when the set had no objects, and also on every refill, because
    // VDAC_sel_move_objects empties the set through here.
    head->flags |= 2u;
}

// Frees nothing, since the blocks belong to the run's head. It has to be called when that head
// goes: VDAC_module_ask_working_set_ptr and VDAC_module_ask_dr_root return a remembered pointer
// without looking further.
void forget_working_sets() {
    results().sets = {};
    results().drawing_root = nullptr;
}

}  // namespace hx::checker

using namespace hx::checker;

int VDAC_ce_ask_class_item_infos(int class_index, int capacity, const VDAC_ce_item_info_s** infos) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_index, capacity, infos);
    if (call.programmed()) return call.result<int>();
    if (!infos || capacity <= 0 || class_index < 0 || class_index > 4) return 0;
    // The set drops repeats and puts the criteria in ascending order. Violations of criteria 7, 2
    // and 7 give {2, 7}; with a capacity of 1 only the info of 2 is written and 1 is returned, so
    // a small array loses the highest ids.
    std::set<int> criteria;
    for (const auto& v : results().violations)
        if (v.item.error_class == class_index) criteria.insert(v.item.criterion);
    int count = 0;
    for (int criterion : criteria) {
        if (count == capacity) break;
        infos[count++] = info_of(class_index, criterion);
    }
    return count;
}

const VDAC_ce_item_names_s* VDAC_ce_ask_item_names(const VDAC_ce_item_info_s* info) {
    hx::HostCall call(HX_CALL_SITE(__func__), info);
    if (!info || info->class_index < 0 || info->class_index > 4 || info->criterion < 0 ||
        info->criterion >= class_criteria(info->class_index))
        return nullptr;
    // Built once, at the first call that passes the range test, and kept for the program's life,
    // so callers may hold on to the pointer. The class tables for 0 to 3 must exist by then.
    static std::array<std::array<VDAC_ce_item_names_s, kMaxCriteria>, 5> names = [] {
        std::array<std::array<VDAC_ce_item_names_s, kMaxCriteria>, 5> all{};
        for (int c = 0; c < 4; ++c) {
            const ClassTable* table = class_table(c);
            for (int k = 0; k < table->item_count; ++k) {
                const ItemRow& row = table->items[k];
                all[c][k] = {row.name, row.codes[0], row.codes[2], row.name};
            }
        }
        all[VDAC_class_model][0] = {"Model Error", "M0", "G-MO-ERR", "Model Error"};
        return all;
    }();
    return &names[info->class_index][info->criterion];
}

// Replaces the list's contents with the chosen violations and returns their count. A 0 has two
// meanings: nothing matched, and the list is now empty, or the call was refused, and the list is
// untouched.
int VDAC_ce_ask_criterion_errors(const VDAC_ce_item_info_s* info, VDAC_el_sort_e_t sort, VDAC_ceo_item_list_lh_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), info, sort, list);
    if (call.programmed()) return call.result<int>();
    const bool by_value = sort == VDAC_el_sort_all_by_value || sort == VDAC_el_sort_first_by_value;
    const bool first_only = sort == VDAC_el_sort_first_by_value || sort == VDAC_el_sort_first_original;
    if (!info || !list || !list->sm_head || (!by_value && !first_only && sort != VDAC_el_sort_all_original)) return 0;
    std::vector<const Violation*> chosen;
    std::set<tag_t> objects;
    for (const Violation& v : results().violations) {
        if (v.item.error_class != info->class_index || v.item.criterion != info->criterion) continue;
        // The choice per object is made in seeding order, before any sorting. If object A is
        // seeded with 3.0 and then 9.0, and B with 5.0, the first-by-value sort keeps A's 3.0 and
        // B's 5.0 and lists B before A; the 9.0 does not appear.
        if (first_only && !objects.insert(v.item.object_1).second) continue;
        chosen.push_back(&v);
    }
    if (by_value)
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const Violation* a, const Violation* b) { return a->sort_value > b->sort_value; });
    // The new entries are made before the old ones go: a refused block
    // leaves the list as it was.
    std::vector<VDAC_ce_item_list_s*> entries;
    for (const Violation* v : chosen) {
        auto* entry = static_cast<VDAC_ce_item_list_s*>(head_block(list->sm_head, sizeof(VDAC_ce_item_list_s)));
        if (!entry) {
            for (VDAC_ce_item_list_s* made : entries) free_block(made);
            return 0;
        }
        entry->violation = v->id;
        entries.push_back(entry);
    }
    for (VDAC_ce_item_list_s* old = list->first; old;) {
        VDAC_ce_item_list_s* next = old->next;
        free_block(old);
        old = next;
    }
    // Written as k + 1 < size because size() - 1 would wrap on an empty vector. The last entry's
    // link is not set, so this counts on head_block returning zeroed blocks, as the node chains
    // below do too.
    for (std::size_t k = 0; k + 1 < entries.size(); ++k) entries[k]->next = entries[k + 1];
    list->first = entries.empty() ? nullptr : entries.front();
    list->count = static_cast<int>(entries.size());
    return list->count;
}

// Copies the item out, so the caller's copy outlives later changes to the results. An entry whose
// violation has been cleared gives false and leaves the output alone.
bool VDAC_ce_ask_item(const VDAC_ce_item_list_s* entry, VDAC_ce_item_s* item) {
    hx::HostCall call(HX_CALL_SITE(__func__), entry, item);
    if (call.programmed()) return call.result<bool>();
    if (!entry || !item) return false;
    const Violation* v = find_violation(entry->violation);
    if (!v) return false;
    *item = v->item;
    return true;
}

// Chains one node per violation of the object, in seeding order. The nodes live on the thread head
// and must not be used after it is released. Null can mean no errors as well as a refused block.
VDAC_fo_ce_s* VDAC_ce_ask_fo_cckey_errors(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed() || object == 0) return nullptr;
    VDAC_fo_ce_s* first = nullptr;
    // Points at the link to be filled next, first the local head and then each node's next, so the
    // first node needs no case of its own.
    VDAC_fo_ce_s** end = &first;
    for (const Violation& v : results().violations) {
        if (v.item.object_1 != object) continue;
        auto* node = static_cast<VDAC_fo_ce_s*>(head_block(thread_head(), sizeof(VDAC_fo_ce_s)));
        if (!node) return nullptr;  // what was made goes with the thread objects
        node->error.violation = v.id;
        node->info = info_of(v.item.error_class, v.item.criterion);
        *end = node;
        end = &node->next;
    }
    return first;
}

VDAC_fo_neighbors_s* VDAC_ce_ask_fo_neighbors(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return nullptr;
    // Uses find and not operator[], which would add an empty entry for each object merely asked
    // about.
    auto found = results().neighbours.find(object);
    if (found == results().neighbours.end()) return nullptr;
    VDAC_fo_neighbors_s* first = nullptr;
    VDAC_fo_neighbors_s** end = &first;
    for (tag_t neighbour : found->second) {
        auto* node = static_cast<VDAC_fo_neighbors_s*>(head_block(thread_head(), sizeof(VDAC_fo_neighbors_s)));
        if (!node) return nullptr;
        node->tag = neighbour;
        *end = node;
        end = &node->next;
    }
    return first;
}

// Gives the largest number of errors and of neighbours that a single object has, not the totals:
// errors on A, A and B give 2. Either output may be null, and both are 0 when there are no
// results.
void VDAC_ce_ask_fo_counts(int* max_errors, int* max_neighbors) {
    hx::HostCall call(HX_CALL_SITE(__func__), max_errors, max_neighbors);
    std::map<tag_t, int> errors;
    int most_errors = 0, most_neighbours = 0;
    for (const auto& v : results().violations) most_errors = std::max(most_errors, ++errors[v.item.object_1]);
    for (const auto& [object, list] : results().neighbours)
        most_neighbours = std::max(most_neighbours, static_cast<int>(list.size()));
    if (max_errors) *max_errors = most_errors;
    if (max_neighbors) *max_neighbors = most_neighbours;
}

// Files the error under the model class, criterion 0, whatever class and criterion the caller
// names; the class is only range checked. Unlike add_violation it accepts object 0. A point, if
// given, must have three coordinates.
int VDAC_ce_add_model_error(int code, tag_t object, int error_class, int criterion, const double* point) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, object, error_class, criterion, point);
    if (call.programmed()) return call.result<int>();
    if (error_class < 0 || error_class > 4) return VDAC_ERR_BAD_CLASS;
    // The code serves as the sort value too, so sorting by value puts higher codes first.
    Violation v{results().next_id++, {}, static_cast<double>(code)};
    v.item.object_1 = v.item.entity_id_1 = object;
    v.item.value_1.integer = code;
    v.item.flags = VDAC_CE_MODEL_ERROR | VDAC_CE_INTEGER;
    v.item.error_class = VDAC_class_model;
    v.item.criterion = 0;
    if (point) {
        std::copy(point, point + 3, v.item.point_1);
        v.item.flags |= VDAC_CE_ONE_POINT;
    }
    (void)criterion;
    results().violations.push_back(v);
    return 0;
}

// The release happens whatever is passed, even with a null head. The head given only decides
// whether a new tag list is wanted; that list is made on a fresh thread head and carries that head
// for later use.
VDAC_ce_tag_list_lh_s* VDAC_ceo_delete_thread_objects(VDAC_sm_head_s* sm_head) {
    hx::HostCall call(HX_CALL_SITE(__func__), sm_head);
    release_thread_objects();
    if (call.programmed() || !sm_head) return nullptr;
    auto* list = static_cast<VDAC_ce_tag_list_lh_s*>(head_block(thread_head(), sizeof(VDAC_ce_tag_list_lh_s)));
    if (list) list->sm_head = thread_head();
    return list;
}

// Overwrites the list without freeing old entries, which stay on their head until it is deleted.
// With a null head the list has none either, and VDAC_ce_ask_criterion_errors then returns 0 for
// it.
void VDAC_ceo_init_ceo_item_list(VDAC_sm_head_s* sm_head, VDAC_ceo_item_list_lh_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), sm_head, list);
    if (list) *list = VDAC_ceo_item_list_lh_s{sm_head ? thread_head() : nullptr, nullptr, 0};
}

// Reads the given list only for its head and returns a further, empty list on the same head.
VDAC_ce_tag_list_lh_s* VDAC_ceo_init_tag_list(VDAC_ce_tag_list_lh_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed() || !list || !list->sm_head) return nullptr;
    auto* further = static_cast<VDAC_ce_tag_list_lh_s*>(head_block(list->sm_head, sizeof(VDAC_ce_tag_list_lh_s)));
    if (further) further->sm_head = list->sm_head;
    return further;
}

// The head passed is only tested for null. The buffer comes from the thread head and ends with it.
void* VDAC_ceo_ask_buffer(std::size_t size, VDAC_sm_head_s* sm_head) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<long long>(size), sm_head);
    if (call.programmed() || !sm_head) return nullptr;
    return head_block(thread_head(), size);
}

VDAC_dr_root_s* VDAC_module_ask_dr_root() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    UI_VDAC_options_s* options = current_options();
    if (call.programmed() || !options) return nullptr;
    // A reference to the remembered slot, so the assignment at the end records the root for later
    // calls.
    VDAC_dr_root_s*& root = results().drawing_root;
    if (root) return root;
    VDAC_sm_head_s* head = options->cfg.sm_head;
    auto* made = static_cast<VDAC_dr_root_s*>(head_block(head, sizeof(VDAC_dr_root_s)));
    if (!made) return nullptr;
    made->sm_head = head;
    made->fonts = VDAC_sm_line_list_s{head, nullptr, 0};
    for (const std::string& font : all_fonts()) {
        int length = 0;
        if (!add_line(&made->fonts, font.c_str(), &length)) {
            // Undoes the half-filled root. As the slot is written only after the last font, the
            // next call starts afresh and never meets a partial font list.
            delete_lines(&made->fonts);
            free_block(made);
            return nullptr;
        }
    }
    root = made;
    return root;
}

const VDAC_sm_line_list_s* VDAC_dr_ask_font_list(const VDAC_dr_root_s* root) {
    hx::HostCall call(HX_CALL_SITE(__func__), root);
    return root && !call.programmed() ? &root->fonts : nullptr;
}

// ---- Geometry sets ----

VDAC_sel_class_head_s* VDAC_module_ask_working_set_ptr(int class_index) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_index);
    if (call.programmed() || class_index < 0 || class_index > 3) return nullptr;
    UI_VDAC_options_s* options = current_options();
    if (!options) return nullptr;
    VDAC_sel_class_head_s*& head = results().sets[class_index];
    if (head) return head;
    VDAC_sm_head_s* sm = options->cfg.sm_head;
    auto* made = static_cast<VDAC_sel_class_head_s*>(head_block(sm, sizeof(VDAC_sel_class_head_s)));
    auto* scratch = static_cast<VDAC_sm_list_lh_s*>(head_block(sm, sizeof(VDAC_sm_list_lh_s)));
    // Head and scratch list are needed together, so if either is refused neither is kept and the
    // slot stays null for another try.
    if (!made || !scratch) {
        free_block(made);
        free_block(scratch);
        return nullptr;
    }
    // VDAC_sel_add_object takes its members from this head and refuses a scratch list without one.
    scratch->sm_head = sm;
    made->scratch = scratch;
    made->set.sm_head = sm;
    made->class_index = class_index;
    head = made;
    return head;
}

bool VDAC_sel_ask_valid_object(int class_index, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_index, object);
    if (call.programmed()) return call.result<bool>();
    return class_index >= 0 && class_index <= 3 && object != 0;
}

// Appends at the tail in constant time and does not look for duplicates: an object added twice
// gives two members. Without display data the layer is 0.
int VDAC_sel_add_object(tag_t object, short value_1, short value_2, const VDAC_sel_display_s* display,
                        VDAC_sm_list_lh_s* scratch) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, value_1, value_2, display, scratch);
    if (call.programmed()) return call.result<int>();
    if (!scratch || !scratch->sm_head) return VDAC_ERR_NULL_ARGUMENT;
    if (object == 0) return VDAC_ERR_BAD_VALUE;
    auto* member = static_cast<VDAC_sm_list_member_s*>(head_block(scratch->sm_head, sizeof(VDAC_sm_list_member_s)));
    if (!member) return VDAC_ERR_NO_MEMORY;
    *member = {nullptr, object, value_1, value_2, display ? display->layer : 0};
    if (scratch->last) scratch->last->next = member;
    else scratch->first = member;
    scratch->last = member;
    ++scratch->count;
    return 0;
}

// Relinks the existing members by ascending tag; 9, 4, 9 becomes 4, 9, 9, with equal tags in the
// order they were added. The last pointer has to be renewed as well, since VDAC_sel_add_object
// appends there.
int VDAC_sel_sort_class_objects(VDAC_sm_list_lh_s* scratch) {
    hx::HostCall call(HX_CALL_SITE(__func__), scratch);
    if (call.programmed()) return call.result<int>();
    if (!scratch) return VDAC_ERR_NULL_ARGUMENT;
    std::vector<VDAC_sm_list_member_s*> members;
    for (VDAC_sm_list_member_s* m = scratch->first; m; m = m->next) members.push_back(m);
    std::stable_sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->tag < b->tag; });
    for (std::size_t k = 0; k < members.size(); ++k) members[k]->next = k + 1 < members.size() ? members[k + 1] : nullptr;
    scratch->first = members.empty() ? nullptr : members.front();
    scratch->last = members.empty() ? nullptr : members.back();
    return 0;
}

// Compares tag by tag in list order, so the same objects in another order count as different; sort
// the scratch list first. The two values and the layer are not compared. Two empty lists are
// identical.
bool VDAC_sel_ask_lists_identical(const VDAC_sm_list_lh_s* scratch, const VDAC_sel_object_lh_s* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), scratch, set);
    if (call.programmed()) return call.result<bool>();
    if (!scratch || !set || scratch->count != set->count) return false;
    const VDAC_sel_object_s* object = set->first;
    for (const VDAC_sm_list_member_s* m = scratch->first; m; m = m->next, object = object->next)
        if (!object || object->tag != m->tag) return false;
    return true;
}

// Copies the scratch members into new set objects and returns the set's count. All copies are made
// before the old set is emptied, so a refused block leaves both the set and the scratch list as
// they were, and the old count is returned.
unsigned VDAC_sel_move_objects(VDAC_sm_list_lh_s* scratch, VDAC_sel_class_head_s* head) {
    hx::HostCall call(HX_CALL_SITE(__func__), scratch, head);
    if (call.programmed()) return call.result<unsigned>();
    if (!scratch || !head) return 0;
    std::vector<VDAC_sel_object_s*> made;
    for (const VDAC_sm_list_member_s* m = scratch->first; m; m = m->next) {
        auto* object = static_cast<VDAC_sel_object_s*>(head_block(head->set.sm_head, sizeof(VDAC_sel_object_s)));
        if (!object) {
            for (VDAC_sel_object_s* o : made) free_block(o);
            return static_cast<unsigned>(head->set.count);
        }
        *object = {nullptr, m->tag, m->value_1, m->value_2, m->layer};
        made.push_back(object);
    }
    // Finds the set by class index and not through head, so head must be the one remembered for
    // its class.
    empty_working_set(head->class_index);
    for (std::size_t k = 0; k + 1 < made.size(); ++k) made[k]->next = made[k + 1];
    head->set.first = made.empty() ? nullptr : made.front();
    head->set.count = static_cast<int>(made.size());
    delete_list_members_quiet(scratch);
    return static_cast<unsigned>(head->set.count);
}

int VDAC_sel_ask_object(const VDAC_sel_class_head_s* head, int index, tag_t* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), head, index, object);
    if (call.programmed()) return call.result<int>();
    if (!head || !object) return VDAC_ERR_NULL_ARGUMENT;
    if (index < 0 || index >= head->set.count) return VDAC_ERR_BAD_INDEX;
    const VDAC_sel_object_s* o = head->set.first;
    // Walks from the start each time and relies on count matching the chain's length, which the
    // range test above uses as its limit.
    for (int k = 0; k < index; ++k) o = o->next;
    *object = o->tag;
    return 0;
}

// Adds the faces of the body; the feature is only tested against NULL_TAG. If memory is refused
// midway, the faces already added stay in the list.
int VDAC_ce_add_feature_face_tags(tag_t feature, tag_t body, VDAC_ce_tag_list_lh_s* tags) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, body, tags);
    if (call.programmed()) return call.result<int>();
    if (!tags) return VDAC_ERR_NULL_ARGUMENT;
    const hx::entity::Entity* entity = hx::entity::find(body);
    if (feature == NULL_TAG || !entity || entity->faces.empty()) return VDAC_ERR_NO_DATA;
    for (tag_t face : entity->faces) {
        bool listed = false;
        // Searches the list as it grows, so a face is skipped both when it was there before the
        // call and when the body names it twice.
        for (const VDAC_sm_list_member_s* m = tags->first; m && !listed; m = m->next) listed = m->tag == face;
        if (listed) continue;
        VDAC_sm_list_member_s* member = VDAC_sm_new_list_member(tags);
        if (!member) return VDAC_ERR_NO_MEMORY;
        member->tag = face;
    }
    return 0;
}
