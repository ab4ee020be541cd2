// The "Reference Mapping" dialog: builds the mapping tree from the caller's
// sets and initial pairs, maps what it can on its own, lets the user reverse
// and delete pairs, and hands the accepted pairs back with an outcome.
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping.h"
#include "frame/ui_util_mapping_classes.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxassemblyref/occ.h"
#include "hxcore/tag.h"
#include "hxdialog/easytl.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodelcore/shd_display.h"
#include "hxsketch/sket.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"

using Norvik::UI_UTIL_MAPPING_mapper;
using Norvik::UI_UTIL_MAPPING_node;
using brevel::mapping::entity_id;
using brevel::mapping::set_contains;

// The dialog's state, handed to every callback.
struct UI_UTIL_MAPPING__data_s {
    QJUI_selection_s selection;
    UI_UTIL_MAPPING_mapper* mapper;
    int num_results;
    UI_UTIL_mapping_results_s* results;
    UI_UTIL_mapping_status_t status;
    bool initial_freed;
};

namespace {

// Item positions of the dialog.
enum : int { kTreeItem = 1, kReverseItem = 2, kDeleteItem = 3 };

std::vector<tag_t> members(Norvik::OM::Set* set) {
    std::vector<tag_t> tags;
    if (set)
        for (Norvik::OM::Object* m : *set) tags.push_back(OM_ask_object_tag(m));
    return tags;
}

// One node selected in the tree, or null.
UI_UTIL_MAPPING_node* single_selected(UI_UTIL_MAPPING_mapper* mapper) {
    if (mapper->tree() == nullptr) return nullptr;
    int count = 0;
    tag_t* keys = nullptr;
    mapper->tree()->AskSelectedNodes(&count, &keys);
    UI_UTIL_MAPPING_node* node = nullptr;
    if (count == 1) mapper->find_node(keys[0], &node);
    SM_free(keys);
    return node;
}

// The set pair of an object: (left i, right i) when left set i holds it,
// (none, right i) when right set i does, else (none, none).
std::pair<Norvik::OM::Set*, Norvik::OM::Set*> set_pair(UI_UTIL_MAPPING_mapper* m, tag_t object) {
    for (int i = 0; i < m->num_set_pairs(); ++i) {
        if (set_contains(m->left_set_at(i), object)) return {m->left_set_at(i), m->right_set_at(i)};
        if (set_contains(m->right_set_at(i), object)) return {nullptr, m->right_set_at(i)};
    }
    return {nullptr, nullptr};
}

bool name_matches(tag_t left, const char* left_name, tag_t candidate) {
    if (candidate == left) return true;
    if (!*left_name || !RM_displayable_entity(candidate) || SKET_ask_sketch_of_member(candidate) != NULL_TAG)
        return false;
    return std::strcmp(left_name, Norvik::OM::UserObjectName::Get(candidate)) == 0;
}

// The first member of the right set that is the left object itself or, for
// a displayable named left object, a displayable non-sketch object of the
// same user name.
tag_t pass1_match(UI_UTIL_MAPPING_node* node) {
    Norvik::OM::Set *l, *r;
    node->ask_sets(&l, &r);
    tag_t left, right;
    node->ask_objects(&left, &right);
    const char* name = RM_displayable_entity(left) ? Norvik::OM::UserObjectName::Get(left) : "";
    for (tag_t m : members(r))
        if (name_matches(left, name, m)) return m;
    return NULL_TAG;
}

// Automatic mapping. Pass 1 maps by identity or user name (ties go to set
// order); pass 2 maps a required node whose right set has exactly one member
// that no node uses. The objects in use are indexed once per pass, so a pass
// is linear in nodes and candidates rather than a node walk per candidate.
void auto_map(UI_UTIL_MAPPING_mapper* m) {
    std::vector<UI_UTIL_MAPPING_node*> nodes = m->walk();
    bool all_mapped = true;
    for (UI_UTIL_MAPPING_node* node : nodes) {
        tag_t left, right;
        node->ask_objects(&left, &right);
        Norvik::OM::Set *ls, *rs;
        node->ask_sets(&ls, &rs);
        if (right == NULL_TAG && rs != nullptr) {
            if (tag_t match = pass1_match(node)) {
                node->set_right_object(match);
                node->update_name(m->tree());
                right = match;
            }
        }
        if (right == NULL_TAG) all_mapped = false;
    }
    if (all_mapped) return;
    std::unordered_set<tag_t> in_use;
    for (UI_UTIL_MAPPING_node* node : nodes) {
        tag_t left, right;
        node->ask_objects(&left, &right);
        in_use.insert(node->askTag());
        in_use.insert(left);
        if (right != NULL_TAG) in_use.insert(right);
    }
    for (UI_UTIL_MAPPING_node* node : nodes) {
        tag_t left, right;
        node->ask_objects(&left, &right);
        Norvik::OM::Set *ls, *rs;
        node->ask_sets(&ls, &rs);
        if (right != NULL_TAG || rs == nullptr || !set_contains(m->required(), left)) continue;
        tag_t only = NULL_TAG;
        int free_count = 0;
        for (tag_t c : members(rs))
            if (!in_use.count(c)) ++free_count, only = c;
        if (free_count == 1) {
            node->set_right_object(only);
            node->update_name(m->tree());
            in_use.insert(only);
        }
    }
}

// Sensitivity of the two buttons for the selected node.
void update_direction_display(UI_UTIL_MAPPING__data_s* data) {
    UI_UTIL_MAPPING_mapper* m = data->mapper;
    DLG_cb_data_s* dialog = m->dialog();
    if (dialog == nullptr) return;
    UI_UTIL_MAPPING_node* node = single_selected(m);
    if (node == nullptr) {
        mtChangeItemSensitivity(dialog, kDeleteItem, false);
        mtChangeItemSensitivity(dialog, kReverseItem, false);
        return;
    }
    tag_t left, right;
    node->ask_objects(&left, &right);
    double point[3], direction[3];
    const bool has_direction = right != NULL_TAG && CMCP_get_ref_direction(right, point, direction) == 0;
    mtChangeItemSensitivity(dialog, kReverseItem, has_direction);
    mtChangeItemSensitivity(dialog, kDeleteItem, true);
}

void tree_select_cb(Norvik::EASYTL_app* app, void* client_data, tag_t key, int event) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    if (event != Norvik::EASYTL_SELECTED && event != Norvik::EASYTL_DESELECTED) return;
    UI_UTIL_MAPPING_node* node = nullptr;
    if (!data->mapper->find_node(key, &node)) return;
    data->mapper->set_node_selected(key, event == Norvik::EASYTL_SELECTED);
    data->mapper->update_dialog();
    update_direction_display(data);
    node->update_name(app);
}

int reverse_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    UI_UTIL_MAPPING_node* node = single_selected(data->mapper);
    if (node == nullptr) return 0;
    node->set_flip_flag(!node->ask_flip_flag());
    data->mapper->update_dialog();
    update_direction_display(data);
    return 1;
}

int delete_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    UI_UTIL_MAPPING_mapper* m = data->mapper;
    UI_UTIL_MAPPING_node* node = single_selected(m);
    if (node == nullptr) return 0;
    tag_t left, right;
    node->ask_objects(&left, &right);
    if (set_contains(m->required(), left)) {
        const char* lines[] = {"This entity must be mapped."};
        MT_BUTTONS_t buttons{};
        buttons.button[0] = {true, "OK"};
        mtWarningDialog(nat110("Warning"), lines, 1, false, &buttons);
        return 0;
    }
    m->delete_node(node->askTag());
    // Nodes that named the deleted node's right object lose their mapping.
    if (right != NULL_TAG)
        for (UI_UTIL_MAPPING_node* other : m->walk()) {
            tag_t l, r;
            other->ask_objects(&l, &r);
            if (r != NULL_TAG && (l == right || r == right)) {
                other->set_right_object(NULL_TAG);
                other->update_name(m->tree());
            }
        }
    m->update_dialog();
    update_direction_display(data);
    return 1;
}

int open_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    UI_UTIL_MAPPING_mapper* m = data->mapper;
    Norvik::EASYTL_description_s description{3, {83, {false, false, true}, dialog}, &tree_select_cb};
    Norvik::EASYTL_app* tree = Norvik::EASYTL_appFactory::Create(MT_ask_tree_control(dialog, kTreeItem), "", data,
                                                                 &description);
    m->set_dialog(tree, dialog);
    MT_add_dialog_accelerator(dialog, 2);
    MT_add_dialog_accelerator(dialog, 4);
    mtSetDialogWidth(dialog, 250);
    m->update_dialog();

    // Initial pairs, in array order.
    UI_UTIL_mapping_results_s* initial = m->initial_pairs();
    for (int i = 0; i < m->initial_count() && initial; ++i) {
        const tag_t l = initial[i].left_object, r = initial[i].right_object;
        auto lp = set_pair(m, l), rp = set_pair(m, r);
        if (lp.first == nullptr || rp.second == nullptr) continue;
        UI_UTIL_MAPPING_node* node = nullptr;
        m->find_node(m->add_node(lp.first, rp.second, l, r), &node);
        double point[3] = {0, 0, 0}, direction[3];
        int reverse = 0, start_side = 0;
        if (CMCP_ask_object_pick_point(l, r, point, &reverse, &start_side) == 0) {
            node->set_pick_point(point);
            node->set_flip_flag(reverse == 1);
        } else if (CMCP_get_ref_direction(l, point, direction) == 0) {
            node->set_pick_point(point);
        }
    }
    // Every required object gets a node.
    std::vector<tag_t> required = members(m->required());
    for (tag_t object : required) {
        UI_UTIL_MAPPING_node* node = nullptr;
        bool is_left = false;
        if (m->find_node(object, &node)) {
            tag_t l, r;
            node->ask_objects(&l, &r);
            is_left = l == object;
        }
        if (is_left) continue;
        auto pair = set_pair(m, object);
        m->add_node(pair.first, pair.second, object, NULL_TAG);
    }
    auto_map(m);
    tag_t marked = m->newest_node();
    for (tag_t object : required) {
        UI_UTIL_MAPPING_node* node = nullptr;
        tag_t l, r = NULL_TAG;
        if (m->find_node(object, &node)) node->ask_objects(&l, &r);
        if (node && r == NULL_TAG) {
            marked = node->askTag();
            break;
        }
    }
    if (marked != NULL_TAG) m->set_node_selected(marked, true);
    update_direction_display(data);
    return 1;
}

UI_UTIL_mapping_status_t outcome(UI_UTIL_MAPPING_mapper* m) {
    const int required = m->ask_num_required_mappings();
    const int mapped = m->ask_num_mappings();
    const int initial = m->initial_count();
    if (m->is_mapping_done()) return UI_UTIL_MAPPING_FULLY_MAPPED;
    if (m->required() == nullptr) {
        if (mapped != 0) return mapped >= initial ? UI_UTIL_MAPPING_FULLY_MAPPED : UI_UTIL_MAPPING_PARTIALLY_MAPPED;
        return initial > 0 ? UI_UTIL_MAPPING_PARTIALLY_MAPPED : UI_UTIL_MAPPING_NOT_MAPPED;
    }
    int done = 0;
    for (tag_t object : members(m->required())) {
        UI_UTIL_MAPPING_node* node = nullptr;
        tag_t l, r = NULL_TAG;
        if (m->find_node(object, &node)) node->ask_objects(&l, &r);
        if (r != NULL_TAG) ++done;
    }
    if (done == 0) return required > 0 ? UI_UTIL_MAPPING_NOT_MAPPED : UI_UTIL_MAPPING_FULLY_MAPPED;
    return done >= required ? UI_UTIL_MAPPING_FULLY_MAPPED : UI_UTIL_MAPPING_PARTIALLY_MAPPED;
}

int ok_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    data->status = outcome(data->mapper);
    data->mapper->ask_results(&data->num_results, &data->results);
    if (data->status != UI_UTIL_MAPPING_FULLY_MAPPED) {
        const char* lines[] = {"Not all entitities have been mapped"};
        MT_BUTTONS_t buttons{};
        buttons.button[0] = {true, "OK"};
        mtWarningDialog(nat110("Warning"), lines, 1, false, &buttons);
    }
    data->mapper->clear_tree();
    return 1;
}

int cancel_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    static_cast<UI_UTIL_MAPPING__data_s*>(client_data)->mapper->clear_tree();
    return 1;
}

// Frees the run's window resources once, whichever close callback runs.
int close_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    if (!data->initial_freed) {
        SM_free(data->mapper->initial_pairs());
        data->initial_freed = true;
    }
    if (Norvik::EASYTL_app* tree = data->mapper->tree()) {
        data->mapper->clear_tree();
        tree->Destroy();
        data->mapper->set_dialog(nullptr, nullptr);
    }
    return 1;
}

void add_button(MT_item_s& item, const char* label, const char* bitmap, MT_callback_t cb, void* data) {
    MT_initialize_item(&item);
    item.kind = MT_BUTTON_ITEM;
    item.label = label;
    item.bitmap = bitmap;
    item.callback_count = 1;
    item.callbacks[0] = {MT_REASON_ACTIVATE, cb, data};
}

void add_callback(MT_item_s& item, int kind, MT_callback_t cb, void* data) {
    MT_initialize_item(&item);
    item.kind = kind;
    item.callback = cb;
    item.client_data = data;
}

// A display-filtered copy of a set (none when nothing passes), with the
// objects to show for the run collected on the way.
Norvik::OM::Set* filtered_copy(Norvik::OM::Set* set, int mode, std::vector<tag_t>& shown) {
    if (set == nullptr) return nullptr;
    std::vector<tag_t> flat;
    for (tag_t t : members(set)) flat.push_back(OCC_is_occurrence(t) ? OCC_ask_prototype_of_occ(t) : t);
    int count = 0;
    tag_t* passed = nullptr;
    SHD_check_display_objs(static_cast<int>(flat.size()), flat.data(), mode, &count, &passed);
    brevel::ScopeExit free_passed([&] { SM_free(passed); });
    if (count == 0) return nullptr;
    Norvik::OM::Set* copy = Norvik::OM::Set::create();
    for (int i = 0; i < count; ++i) {
        if (auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(passed[i]))) copy->add(object);
        int type = 0, subtype = 0;
        if (RM_ask_entity_type_and_subtype(passed[i], &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
            (subtype == 2 || subtype == 3) && !RM_ask_sleep_state(passed[i]) && !RM_ask_condemned_state(passed[i]))
            shown.push_back(ES_solid_ask_parent_body(passed[i]));
        if (SHD_rm_curve_type(passed[i])) shown.push_back(passed[i]);
    }
    return copy;
}

}  // namespace

void UI_UTIL_mapping_init_data(UI_UTIL_mapping_data_t* mapping_data) {
    if (mapping_data == nullptr) {
        if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "mapping_data != NULL");
        return;
    }
    const char* name = mapping_data->part_name;
    const char* title = mapping_data->part_title;
    std::memset(mapping_data, 0, sizeof *mapping_data);
    mapping_data->part_name = name;
    mapping_data->part_title = title;
    mapping_data->split_display = true;
}

void UI_UTIL_mapping_init_mapping_result(UI_UTIL_mapping_results_s* result) {
    if (result) std::memset(result, 0, sizeof *result);
}

UI_UTIL_mapping_status_t UI_UTIL_mapping_dialog(UI_UTIL_mapping_data_t* mapping_data, int* count,
                                                UI_UTIL_mapping_results_s** results, int* response) {
    const bool was_locked = lock_undo_button();
    brevel::ScopeExit unlock([&] {
        if (!was_locked) unlock_undo_button();
    });
    HELP_push_primary_context("DSN_reference_mapping");
    brevel::ScopeExit pop_help([] { HELP_pop_context(); });

    // Display-filtered copies replace the caller's sets for the run; the
    // caller's pointers come back on every exit.
    Norvik::OM::Set** caller_left = mapping_data->left_sets;
    Norvik::OM::Set** caller_right = mapping_data->right_sets;
    Norvik::OM::Set* caller_required = mapping_data->required_set;
    const int n = mapping_data->n_left_sets;
    std::vector<Norvik::OM::Set*> copies;
    std::vector<Norvik::OM::Set*> left_copies(std::size_t(n > 0 ? n : 0)), right_copies(left_copies.size());
    std::vector<tag_t> shown;
    bool showing = false;
    brevel::ScopeExit restore([&] {
        if (showing) SHD_display_hide_parent_curves(static_cast<int>(shown.size()), shown.data());
        for (Norvik::OM::Set* s : copies)
            if (s) OM_delete_object(s);
        mapping_data->left_sets = caller_left;
        mapping_data->right_sets = caller_right;
        mapping_data->required_set = caller_required;
    });
    Norvik::OM::Set* required = filtered_copy(caller_required, 0, shown);
    copies.push_back(required);
    for (int i = 0; i < n; ++i) {
        copies.push_back(left_copies[std::size_t(i)] = filtered_copy(caller_left[i], 1, shown));
        if (caller_right) copies.push_back(right_copies[std::size_t(i)] = filtered_copy(caller_right[i], 1, shown));
    }
    if (!shown.empty()) {
        SHD_display_show_parent_curves(static_cast<int>(shown.size()), shown.data());
        showing = true;
    }
    mapping_data->required_set = required;
    mapping_data->left_sets = left_copies.data();
    mapping_data->right_sets = caller_right ? right_copies.data() : nullptr;

    UI_UTIL_mapping_display_data_t display{};
    if (mapping_data->display_data) display = *mapping_data->display_data;
    display.left_view_objects = mapping_data->left_view_objects;
    display.right_view_objects = mapping_data->right_view_objects;
    display.split_display = mapping_data->split_display;

    UI_UTIL_MAPPING__data_s data{};
    UI_UTIL_mapping_results_s* initial = *results;
    const int num_initial = *count;
    *count = 0;
    *results = nullptr;
    data.mapper = Norvik::UI_UTIL_MAPPING_mapperFactory::create_mapper(mapping_data, num_initial, initial, &display);
    brevel::ScopeExit delete_mapper([&] {
        // The dialog may have failed before its window took the initial pairs.
        if (!data.initial_freed) SM_free(initial);
        if (Norvik::EASYTL_app* tree = data.mapper->tree()) {
            data.mapper->clear_tree();
            tree->Destroy();
        }
        OM_delete_object(data.mapper);
    });
    if (mapping_data->right_sets)
        for (int i = 0; i < n; ++i) data.mapper->add_sets(left_copies[std::size_t(i)], right_copies[std::size_t(i)]);
    UI_UTIL_mapping_status_t status = UI_UTIL_MAPPING_NOT_MAPPED;
    try {
        data.mapper->do_mapping(&data, count, results, response, &status);
    } catch (...) {
        ERROR_note(__FILE__, __LINE__, "reference mapping ended by a host exception");
        SM_free(data.results);
        throw;
    }
    return status;
}

int Norvik::UI_UTIL_MAPPING_mapper::launch_dialog(void* state) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(state);
    mtClearStatusArea();
    MT_item_s items[9];
    MT_initialize_item(&items[0]);
    items[0].kind = MT_LABEL_ITEM;
    items[0].label = "Mapping";
    MT_initialize_item(&items[kTreeItem]);
    items[kTreeItem].kind = MT_MULTI_LIST_ITEM;
    items[kTreeItem].label = "";
    add_button(items[kReverseItem], "Reverse Direction", "reverse_direction", &reverse_cb, data);
    add_button(items[kDeleteItem], "Delete Node", "delete", &delete_cb, data);
    add_callback(items[4], MT_OPEN_CB_ITEM, &open_cb, data);
    add_callback(items[5], MT_CLOSE_CB_ITEM, &close_cb, data);
    add_callback(items[6], MT_ROLE25_CB_ITEM, &close_cb, data);
    add_callback(items[7], MT_OK_CB_ITEM, &ok_cb, data);
    add_callback(items[8], MT_CANCEL_CB_ITEM, &cancel_cb, data);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended("Select mapping objects then OK to accept matches", "Reference Mapping", 9, items,
                            &attributes);
}

void Norvik::UI_UTIL_MAPPING_mapper::do_mapping(void* state, int* count, UI_UTIL_mapping_results_s** results,
                                                int* response, UI_UTIL_mapping_status_t* status) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(state);
    *response = launch_dialog(state);
    *count = data->num_results;
    *results = data->results;
    *status = data->status;
}
