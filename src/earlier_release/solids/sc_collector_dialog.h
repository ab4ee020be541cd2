// The multi-collector dialogs ("Edge Collector", "Face Collector") over a
// twin: collectors as rows of the smart-collector tree, picks into the
// reference rows, and on OK the caller's collector array edited in place
// with a mask of what changed. Included by sc_edge_ui.cpp and sc_face_ui.cpp.
#pragma once

#include <array>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "earlier_release/solids/sc_collector_ui_core.h"
#include "feature_editing/sc_tree.h"
#include "frame/scope_guards.h"
#include "hxdialog/sel_options.h"
#include "hxdialog/tl.h"
#include "hxfeature/fmi.h"
#include "hxuihelp/help.h"

namespace brevel::collector_ui {

// Modes of a collector record.
enum CollectorMode { kNew = 0, kNewDeleted = 1, kExisting = 2, kChanged = 3, kDeleted = 4 };
// Lists of a collector record.
enum CollectorList { kStartList = 0, kObjectsList = 1, kCollectedList = 2 };
inline constexpr int kDeleteAllCommand = 5;
inline constexpr int kReverseCommand = 8;
inline constexpr int kMenuEntryStyle = 5;

enum DialogItem { kNavItem, kMethodItem, kTreeItem, kDeleteItem, kRemoveRuleItem, kSelectionItem, kConstructItem,
                  kDestroyItem, kOkItem, kItemCount };

template <typename Twin>
struct CollectorDialog {
    using Method = typename Twin::Method;
    using Option = typename Twin::Option;
    using Object = typename Twin::Object;
    static constexpr bool edges = Twin::edges;

    struct Collector {
        Method method;
        bool direction = false;
        int mode = kNew;
        std::array<std::vector<tag_t>, 3> lists;
        int status = 2;
    };
    struct Record {
        FEATURE_RECORD_p_t feature = nullptr;
        Option* options = nullptr;
        tag_t body = NULL_TAG;
        bool body_collector = false;
        DLG_cb_data_s* dialog = nullptr;
        QJUI_selection_s* selection = nullptr;
        SC_TREE_root_data_s* tree = nullptr;
        std::vector<Collector> collectors;
        int current_method = 6;
        int current = -1;
        int row = -1;
        int method_value = -1;
        int nav[4] = {1, 1, 0, 1};
        // What the dialog shows lit, so that however it ends nothing stays lit.
        std::map<tag_t, int> lit;
        std::map<std::pair<tag_t, bool>, int> cones;
    };
    static Record*& the() {
        static Record* record = nullptr;
        return record;
    }

    static bool live(const Collector& c) { return c.mode != kNewDeleted && c.mode != kDeleted; }

    static void status_of(Record* r, int k) {
        Collector& c = r->collectors[k];
        const bool start = !c.lists[kStartList].empty(), objects = !c.lists[kObjectsList].empty();
        if (c.method == 1) c.status = start ? (objects ? 3 : 2) : (objects ? 1 : 0);
        else if (c.method == 2) c.status = start ? 3 : 1;
        else c.status = objects ? 3 : 2;
        SC_TREE_collector_set_check_status(r->tree, k, c.status == 3);
    }

    // ---- rows ------------------------------------------------------------------------

    static void add_rows(Record* r, int k) {
        Collector& c = r->collectors[k];
        char label[64];
        std::snprintf(label, sizeof label, "%s %d", Twin::labels[c.method], k + 1);
        SC_TREE_insert_collector_in_tree(r->tree, k, label, &collector_selected, nullptr, nullptr, &collector_checked);
        const auto rows = Twin::row_labels(c.method);
        if (rows[0] != nullptr) SC_TREE_insert_ref_in_tree(r->tree, k, 0, rows[0], &ref_selected, &ref_command, &ref_menu);
        SC_TREE_insert_ref_in_tree(r->tree, k, 1, rows[1], &ref_selected, &ref_command, &ref_menu);
        const int first_row = rows[0] != nullptr ? 0 : 1;
        SC_TREE_select_ref_in_tree(r->tree, first_row, k, true);
        select_ref(r, k, first_row);
        if (r->options->single_collector) {
            mtChangeItemSensitivity(r->dialog, kMethodItem, false);
        } else if (r->options->one_body && r->body_collector) {
            mtChangeSensWithinItem(r->dialog, kMethodItem, 4, false);
        }
    }

    static void clear_body(Record* r) {
        if (r->feature != nullptr) return;
        for (const Collector& c : r->collectors)
            if (live(c) && (!c.lists[kStartList].empty() || !c.lists[kObjectsList].empty())) return;
        r->body = NULL_TAG;
    }

    static void after_removal(Record* r, const Collector& removed) {
        int rows = 0;
        for (const Collector& c : r->collectors) rows += live(c) ? 1 : 0;
        if (rows == 0 && r->options->single_collector) {
            mtChangeItemSensitivity(r->dialog, kMethodItem, true);
        } else if (r->options->one_body) {
            if (removed.method == 4) {
                mtChangeSensWithinItem(r->dialog, kMethodItem, 4, true);
                r->body_collector = false;
            }
            clear_body(r);
        }
    }

    static void delete_collector(Record* r, int k) {
        Collector& c = r->collectors[k];
        c.mode = c.mode == kNew ? kNewDeleted : kDeleted;
        SC_TREE_remove_collector_in_tree(r->tree, k);
        after_removal(r, c);
    }

    static void add_collector(Record* r, int method) {
        Collector c;
        c.method = static_cast<Method>(method);
        c.status = method == 1 ? 0 : method == 2 ? 1 : 2;
        if (r->options->one_body && method == 4) r->body_collector = true;
        leave_current(r);
        r->collectors.push_back(c);
        const int k = static_cast<int>(r->collectors.size()) - 1;
        add_rows(r, k);  // makes it current
        SC_TREE_collector_set_check_status(r->tree, k, false);
    }

    // ---- what the selection shows ----------------------------------------------------

    static void show(Record* r, const std::vector<tag_t>& objects) {
        mtSetSelectionData(r->dialog, kSelectionItem, static_cast<int>(objects.size()), objects.data());
    }
    static std::vector<tag_t> shown(Record* r) { return held_objects(r->selection); }
    static void light(Record* r, tag_t object, bool on) {
        int& count = r->lit[object];
        if (!on && count == 0) return;
        count += on ? 1 : -1;
        Twin::highlight(object, on);
    }
    static void cone(Record* r, tag_t edge, bool flag, bool on) {
        if constexpr (edges) {
            int& count = r->cones[{edge, flag}];
            if (!on && count == 0) return;
            count += on ? 1 : -1;
            Twin::cone(edge, flag, on);
        }
    }
    // Whatever is still lit when the dialog ends.
    static void put_out(Record* r) {
        for (auto& [object, count] : r->lit)
            for (; count > 0; --count) Twin::highlight(object, false);
        for (auto& [key, count] : r->cones)
            for (; count > 0; --count) Twin::cone(key.first, key.second, false);
    }
    static void highlight(Record* r, const std::vector<tag_t>& objects, bool on, bool with_cone) {
        for (tag_t t : objects) light(r, t, on);
        if (with_cone && r->current >= 0 && !objects.empty())
            cone(r, objects.back(), r->collectors[r->current].direction, on);
    }
    static void disable_types(Record* r) { SEL_disable_all_types(&r->selection->type_filter); }
    static void enable_types(Record* r, int method) {
        disable_types(r);
        Twin::enable_types(r->selection, method);
    }

    static void recompute(Record* r, Collector& c) {
        int count = 0;
        HostBlock found;
        c.lists[kCollectedList].clear();
        const tag_t start = c.lists[kStartList].empty() ? NULL_TAG : c.lists[kStartList].back();
        if (Twin::find_of_lists(c.method, start, c.lists[kObjectsList], c.direction, r->options->angle_tolerance, &count,
                                &found.p) == 0)
            c.lists[kCollectedList] = host_tags_once(count, found.p);
    }

    // ---- tree rows -------------------------------------------------------------------

    static void root_selected(bool selected, SC_TREE_root_data_s*, void* data) {
        auto* r = static_cast<Record*>(data);
        mtPromptArea("");
        if (!selected) mtClearStatusArea();
        r->current_method = 6;
        r->current = r->row = -1;
        disable_types(r);
    }
    static TL_menu_entry_s* one_entry_menu(int command, const char* label) {
        auto* menu = static_cast<TL_menu_entry_s*>(SM_calloc_persistent(2, sizeof(TL_menu_entry_s)));
        if (menu == nullptr) return nullptr;
        menu[0].command_id = command;
        menu[0].label = label;
        menu[0].style = kMenuEntryStyle;
        menu[1].label = "";
        return menu;
    }
    static TL_menu_entry_s* root_menu(SC_TREE_root_data_s* root, void*) {
        SC_TREE_select_root_in_tree(root, true);
        return one_entry_menu(kDeleteAllCommand, "Delete All Collectors");
    }
    static void root_command(int command, SC_TREE_root_data_s*, void* data) {
        auto* r = static_cast<Record*>(data);
        if (command >= 0 && command <= 4) {
            add_collector(r, command);
        } else if (command == kDeleteAllCommand) {
            for (int k = static_cast<int>(r->collectors.size()) - 1; k >= 0; --k)
                if (live(r->collectors[k])) delete_collector(r, k);
            disable_types(r);
        }
    }

    static void collector_selected(bool selected, SC_TREE_collector_data_s* row, void* data) {
        auto* r = static_cast<Record*>(data);
        const int k = row->key;
        Collector& c = r->collectors[k];
        if (!selected) {
            highlight(r, shown(r), false, false);
            c.lists[kCollectedList] = shown(r);
            r->current_method = 6;
            r->current = r->row = -1;
            mtChangeItemSensitivity(r->dialog, kDeleteItem, false);
            mtChangeItemSensitivity(r->dialog, kRemoveRuleItem, false);
            return;
        }
        mtPromptArea("");
        mtClearStatusArea();
        r->current_method = c.method;
        r->current = k;
        r->row = -1;
        if (c.status != 3) c.lists[kCollectedList].clear();
        else if (!editing_outside_update(r->feature)) recompute(r, c);
        else if (c.mode == kChanged) c.lists[kCollectedList].clear();
        show(r, c.lists[kCollectedList]);
        highlight(r, c.lists[kCollectedList], true, false);
        mtChangeItemSensitivity(r->dialog, kDeleteItem, true);
        if (c.status == 3) {
            mtChangeItemSensitivity(r->dialog, kRemoveRuleItem,
                                    c.method != 0 && (r->feature == nullptr || UPDATE_is_update_in_progress() ||
                                                      c.mode != kChanged));
            mtPromptArea("Choose child node to select or deselect objects");
            mtStatusArea(Twin::collected_status);
        } else {
            mtPromptArea("Choose child node to select objects");
        }
        disable_types(r);
    }

    static void collector_checked(bool ticked, SC_TREE_collector_data_s* row, void* data) {
        if (!ticked) return;  // only the tree's state 2 clears the collector
        auto* r = static_cast<Record*>(data);
        const int k = row->key;
        Collector& c = r->collectors[k];
        mtStatusArea("Objects deselected");
        if (k == r->current) highlight(r, shown(r), false, r->row == 0);
        for (auto& list : c.lists) list.clear();
        clear_body(r);
        if (c.mode == kExisting) c.mode = kChanged;
        status_of(r, k);
        if (k == r->current) {
            show(r, r->row >= 0 ? c.lists[r->row] : std::vector<tag_t>{});
            if (r->row < 0) mtChangeItemSensitivity(r->dialog, kRemoveRuleItem, false);
        }
    }

    // The row the program selects takes the place of the current one, which
    // lets go of its objects as a deselected row does.
    static void leave_current(Record* r) {
        if (r->current < 0) return;
        const std::vector<tag_t> held = shown(r);
        highlight(r, held, false, r->row == 0);
        if (r->row >= 0) {
            r->collectors[r->current].lists[r->row] = held;
            SC_TREE_select_ref_in_tree(r->tree, r->row, r->current, false);
        } else {
            r->collectors[r->current].lists[kCollectedList] = held;
            SC_TREE_select_collector_in_tree(r->tree, r->current, false);
        }
        r->current = r->row = -1;
        r->current_method = 6;
    }

    static void select_ref(Record* r, int k, int row) {
        leave_current(r);
        Collector& c = r->collectors[k];
        r->current_method = c.method;
        r->current = k;
        r->row = row;
        show(r, c.lists[row]);
        mtPromptArea(Twin::row_prompt(c.method, row));
        highlight(r, c.lists[row], true, row == 0);
        enable_types(r, c.method);
    }

    static void ref_selected(bool selected, SC_TREE_ref_data_s* ref, void* data) {
        auto* r = static_cast<Record*>(data);
        const int k = ref->collector->key;
        if (selected) {
            select_ref(r, k, ref->key);
            return;
        }
        mtPromptArea("");
        mtClearStatusArea();
        disable_types(r);
        highlight(r, shown(r), false, ref->key == 0);
        r->collectors[k].lists[ref->key] = shown(r);
        r->current_method = 6;
        r->current = r->row = -1;
    }

    static TL_menu_entry_s* ref_menu(SC_TREE_ref_data_s* ref, void* data) {
        auto* r = static_cast<Record*>(data);
        const Collector& c = r->collectors[ref->collector->key];
        if (!edges || ref->key != 0 || !is_two_pick(c.method)) return nullptr;
        SC_TREE_select_ref_in_tree(r->tree, 0, ref->collector->key, true);
        return one_entry_menu(kReverseCommand, "Reverse Start Direction");
    }

    static void ref_command(int command, SC_TREE_ref_data_s*, void* data) {
        auto* r = static_cast<Record*>(data);
        if (command != kReverseCommand || r->current < 0 || r->row != 0 || !is_two_pick(r->current_method)) return;
        Collector& c = r->collectors[r->current];
        highlight(r, c.lists[kStartList], false, true);
        if (c.mode == kExisting) c.mode = kChanged;
        c.direction = !c.direction;
        highlight(r, c.lists[kStartList], true, true);
    }

    // ---- items -----------------------------------------------------------------------

    static int method_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
        auto* r = static_cast<Record*>(data);
        if (value == nullptr || value->integer < 0 || value->integer > 4) return 0;
        add_collector(r, value->integer);
        QJUI_value_cb_s none{};
        none.item_index = kMethodItem;
        none.integer = -1;
        mtSetItemValue(dialog, kMethodItem, &none);
        return 0;
    }

    static int delete_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
        auto* r = static_cast<Record*>(data);
        if (r->current < 0) return 0;
        highlight(r, shown(r), false, r->row == 0);
        delete_collector(r, r->current);
        r->current_method = 6;
        r->current = r->row = -1;
        disable_types(r);
        mtChangeItemSensitivity(dialog, kDeleteItem, false);
        mtChangeItemSensitivity(dialog, kRemoveRuleItem, false);
        mtPromptArea("Choose a Collection Method to create a collector");
        mtClearStatusArea();
        return 0;
    }

    static int remove_rule_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
        auto* r = static_cast<Record*>(data);
        if (r->current < 0) return 0;
        Collector& c = r->collectors[r->current];
        if (c.lists[kCollectedList].empty()) {
            const char* lines[] = {"Cannot remove collection rule \nwhen the collector is not updated"};
            mtMessage(MT_MESSAGE_INFORMATION, lines, 1);
            return 0;
        }
        c.lists[kStartList].clear();
        c.lists[kObjectsList] = c.lists[kCollectedList];
        c.method = static_cast<Method>(0);
        r->current_method = 0;
        r->row = -1;
        if (c.mode == kExisting) c.mode = kChanged;
        SC_TREE_remove_ref_in_tree(r->tree, r->current, 0);
        SC_TREE_remove_ref_in_tree(r->tree, r->current, 1);
        SC_TREE_insert_ref_in_tree(r->tree, r->current, 1, Twin::row_labels(0)[1], &ref_selected, &ref_command,
                                   &ref_menu);
        mtChangeItemSensitivity(dialog, kRemoveRuleItem, false);
        return 0;
    }

    static int construct_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
        auto* r = static_cast<Record*>(data);
        r->dialog = dialog;
        for (int i = 0; i < r->options->disabled_count && r->options->disabled_methods != nullptr; ++i)
            mtChangeSensWithinItem(dialog, kMethodItem, r->options->disabled_methods[i], false);
        mtChangeNavButtonSensitivity(dialog, 2, true);
        char* name = nullptr;
        std::string label = "Feature";
        if (r->options->root_label != nullptr) label = r->options->root_label;
        else if (r->feature != nullptr && FMI_invoke_ask_name(r->feature, &name) == 0 && name != nullptr) label = name;
        SM_free(name);
        SC_TREE_insert_root(r->tree, r, dialog, kTreeItem, label.c_str(), &root_selected, &root_command, &root_menu);
        for (int k = 0; k < static_cast<int>(r->collectors.size()); ++k) {
            add_rows(r, k);
            status_of(r, k);
        }
        return 0;
    }

    static int destroy_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
        auto* r = static_cast<Record*>(data);
        if (r->current < 0) return 0;
        if (r->row >= 0) SC_TREE_select_ref_in_tree(r->tree, r->row, r->current, false);
        else SC_TREE_select_collector_in_tree(r->tree, r->current, false);
        highlight(r, shown(r), false, r->row == 0);
        return 0;
    }

    static int ok_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
        auto* r = static_cast<Record*>(data);
        highlight(r, shown(r), false, r->row == 0);
        if (r->current >= 0 && r->row >= 0) r->collectors[r->current].lists[r->row] = shown(r);
        if (r->current >= 0 && r->row >= 0 && r->collectors[r->current].status != 3) {
            status_of(r, r->current);
            const Collector& c = r->collectors[r->current];
            if (c.status != 3) {
                const int row = c.status <= 1 ? 0 : 1;
                mtPromptArea(Twin::ok_prompt(c.method, c.status, false));
                SC_TREE_select_ref_in_tree(r->tree, row, r->current, true);
                select_ref(r, r->current, row);
                return 0;
            }
        }
        for (int k = 0; k < static_cast<int>(r->collectors.size()); ++k) {
            Collector& c = r->collectors[k];
            if (!live(c)) continue;
            status_of(r, k);
            if (c.status == 3) continue;
            const int row = c.status <= 1 ? 0 : 1;
            SC_TREE_select_ref_in_tree(r->tree, row, k, true);
            select_ref(r, k, row);
            mtPromptArea(Twin::ok_prompt(c.method, c.status, true));
            return 0;
        }
        return 1;
    }

    // ---- picks -----------------------------------------------------------------------

    static int pick_filter(tag_t object, QJUI_selection_s* selection, void* data) {
        auto* r = static_cast<Record*>(data);
        const int gesture = SEL_ask_gesture(selection);
        if (gesture == kGestureDeselect || gesture == kGesturePassing) return 1;
        if (r == nullptr || r->current < 0) return 0;
        const Collector& c = r->collectors[r->current];
        const tag_t body = owning_body(object, r->feature);
        const bool restricted = r->options->one_body && r->body != NULL_TAG;
        if ((!is_solid_body(object) && r->feature != nullptr && !MODL_check_eid_time_stamp(r->feature, object, 0)) ||
            (restricted && body == NULL_TAG)) {
            mtStatusArea("Object has a later time stamp");
            return 0;
        }
        bool same = true;
        if (restricted) {
            same = body == r->body;
        } else {
            for (int list : {kStartList, kObjectsList})
                for (tag_t t : c.lists[list]) {
                    const tag_t other = owning_body(t, r->feature);
                    if (other != NULL_TAG && other != body) same = false;
                }
        }
        if (!same) {
            mtStatusArea("Object from a different body");
            return 0;
        }
        if (is_two_pick(c.method) && r->row >= 0) {
            const auto& other_row = c.lists[r->row == 0 ? kObjectsList : kStartList];
            if (std::find(other_row.begin(), other_row.end(), object) != other_row.end()) return 0;
            if (edges && c.method == 1 && (r->feature == nullptr || UPDATE_is_update_in_progress()) &&
                !other_row.empty() && !Twin::share_a_face(other_row.back(), object)) {
                mtStatusArea("Edge invalid for unique chain edges");
                return 0;
            }
        }
        return 1;
    }

    static int pick_callback(QJUI_selection_s* selection, tag_t object, logical selected, void* data) {
        auto* r = static_cast<Record*>(data);
        if (r == nullptr || SEL_ask_gesture(selection) == kGesturePreselection || r->current < 0 || r->row < 0) return 0;
        if (undo_is_unlocked()) lock_undo_button();
        Collector& c = r->collectors[r->current];
        if constexpr (edges)
            if (r->row == 0 && !c.lists[kStartList].empty()) cone(r, c.lists[kStartList].back(), c.direction, false);
        std::vector<tag_t> held = shown(r);
        const bool reselection =
            selected && edges && std::count(held.begin(), held.end(), object) > 1;
        if (reselection) SEL_find_and_remove_from_list(selection, object);
        if (selected && !reselection) {
            const bool keep_only = (edges && is_two_pick(c.method)) || c.method == 4 || (!edges && is_two_pick(c.method) && r->row == 0);
            if (keep_only)
                for (tag_t t : shown(r))
                    if (t != object) {
                        light(r, t, false);
                        SEL_find_and_remove_from_list(selection, t);
                    }
            if (edges && r->row == 0) c.direction = Twin::direction_of_pick(selection, object);
            if (c.mode == kExisting) c.mode = kChanged;
        }
        if (!selected && c.mode == kExisting) c.mode = kChanged;
        if constexpr (edges)
            if (r->row == 0 && !shown(r).empty()) cone(r, shown(r).back(), c.direction, true);
        c.lists[r->row] = shown(r);
        status_of(r, r->current);
        mtStatusArea(Twin::dialog_status(c.method, r->row, selected != 0, reselection));
        if (!selected) clear_body(r);
        else if (r->options->one_body && r->body == NULL_TAG) r->body = owning_body(object, r->feature);
        return 0;
    }

    // ---- apply -----------------------------------------------------------------------

    static Object* made_or_edited(Record* r, Collector& c, Object* existing, bool* changed) {
        SC_input_data_s input{};
        SC_init_input_data(&input);
        std::vector<tag_t> objects;
        Twin::rule_of_lists(c.method, c.lists[kStartList], c.lists[kObjectsList], c.direction,
                            r->options->angle_tolerance, &input, &objects);
        const int kind = c.method + Twin::kind_offset;
        if (existing != nullptr) {
            int error = 0;
            *changed = Twin::methods().edit_rule(existing, kind, &input, &error) != 0 && error == 0;
            return existing;
        }
        SC_create_data_s data{kind, &input};
        return static_cast<Object*>(OM_ask_class_descriptor(Twin::cls())->create(Twin::cls(), &data));
    }

    static int apply(Record* r, int given, int* count, Object*** array) {
        if (static_cast<int>(r->collectors.size()) < given) {
            ERROR_internal(Twin::source, __LINE__, "Existing collector number is bigger than the number of collector data");
            return 1;
        }
        std::vector<Object*> kept;
        for (int k = 0; k < given; ++k) {
            Collector& c = r->collectors[k];
            Object* existing = (*array)[k];
            if (c.mode == kExisting) {
                kept.push_back(existing);
            } else if (c.mode == kChanged) {
                bool changed = false;
                made_or_edited(r, c, existing, &changed);
                if (changed && (r->feature == nullptr || UPDATE_is_update_in_progress())) Twin::methods().update(existing);
                kept.push_back(existing);
            } else if (c.mode == kDeleted) {
                auto* object = static_cast<Norvik::OM::Object*>(existing);
                if (OM_ask_subobject_owner(object) == nullptr) OM_delete_object(object);
            } else {
                ERROR_internal(Twin::source, __LINE__, "Invalid mode %d for editing", c.mode);
                kept.push_back(existing);
            }
        }
        for (int k = given; k < static_cast<int>(r->collectors.size()); ++k) {
            Collector& c = r->collectors[k];
            if (c.mode == kNew) {
                bool changed = false;
                if (Object* made = made_or_edited(r, c, nullptr, &changed)) kept.push_back(made);
            } else if (c.mode != kNewDeleted) {
                ERROR_internal(Twin::source, __LINE__, "Invalid mode %d for creation", c.mode);
            }
        }
        if (kept.empty()) {
            SM_free(*array);
            *array = nullptr;
        } else {
            auto* out = static_cast<Object**>(SM_realloc(*array, sizeof(Object*) * kept.size()));
            if (out == nullptr) return 1;
            std::copy(kept.begin(), kept.end(), out);
            *array = out;
        }
        *count = static_cast<int>(kept.size());
        int mask = 0;
        for (const Collector& c : r->collectors) {
            if (c.mode == kNew) mask |= 1;
            if (c.mode == kChanged) mask |= 2;
            if (c.mode == kDeleted) mask |= 2 | 4;
        }
        return -mask - 1;  // the mask, told apart from a failure
    }

    // ---- the dialog ------------------------------------------------------------------

    static void load(Record* r, int count, Object** array) {
        for (int k = 0; k < count; ++k) {
            Collector c;
            c.mode = kExisting;
            c.method = static_cast<Method>(0);
            Object* existing = array[k];
            int kind = SC_KIND_NONE;
            HostRule rule;
            SC_input_data_s& input = rule.in;
            Twin::methods().ask_rule(existing, &kind, &input);
            const int method = kind == SC_KIND_NONE ? -1 : kind - Twin::kind_offset;
            if (!is_rule_method(method)) {
                ERROR_internal(Twin::source, __LINE__, "Collection method is invalid for edit");
            } else {
                c.method = static_cast<Method>(method);
                Twin::lists_of_rule(method, input, &c.lists[kStartList], &c.lists[kObjectsList], &c.direction);
            }
            int n = 0;
            HostBlock refs;
            if (Twin::ask_members(existing, &n, &refs.p) == 0)
                for (int i = 0; i < n; ++i) c.lists[kCollectedList].push_back(Twin::member_of_reference(refs.p[i]));
            if (r->options->one_body) {
                if (c.method == 4) r->body_collector = true;
                for (int list : {kStartList, kObjectsList})
                    for (tag_t t : c.lists[list])
                        if (r->body == NULL_TAG) r->body = owning_body(t, r->feature);
            }
            r->collectors.push_back(c);
            status_of(r, k);
        }
    }

    static int run(FEATURE_RECORD_p_t feature, Option* options, int* count, Object*** array, int* mask, int* error) {
        if (mask != nullptr) *mask = 0;
        if (error != nullptr) *error = 0;
        // No options, count or array, or a dialog already open: nothing opens.
        if (options == nullptr || count == nullptr || array == nullptr || the() != nullptr) {
            ERROR_internal(Twin::source, __LINE__, "%s", "Collector dialog without options or collectors");
            return MT_CANCEL_RESPONSE;
        }
        floor_tolerances(&options->distance_tolerance, &options->angle_tolerance);
        TL_schema_initialize();
        TL_initialize();
        SC_TREE_init_schema();
        Twin::undo_was_unlocked() = undo_is_unlocked() != 0;
        Record record;
        the() = &record;
        const ScopeExit end([&] {
            put_out(&record);
            the() = nullptr;
            if (record.tree != nullptr) {
                SC_TREE_free_root_data(record.tree);
                SM_free(record.tree);
            }
            SM_free(record.selection);
            if (Twin::undo_was_unlocked() && !undo_is_unlocked()) unlock_undo_button();
        });
        record.feature = feature;
        record.options = options;
        if (options->one_body && feature != nullptr) record.body = top_body_of_feature(feature, feature);
        load(&record, *count, *array);
        record.selection = static_cast<QJUI_selection_s*>(SM_calloc_persistent(1, sizeof(QJUI_selection_s)));
        record.tree = static_cast<SC_TREE_root_data_s*>(SM_calloc_persistent(1, sizeof(SC_TREE_root_data_s)));
        if (record.selection == nullptr || record.tree == nullptr) return MT_CANCEL_RESPONSE;
        SC_TREE_init_root_data(record.tree);
        record.tree->user_data = &record;
        SEL_set_defaults(record.selection, kSelectionTypeFlags, Twin::selection_options, &pick_filter, &pick_callback,
                         &record);
        SEL_set_default_scope(1);
        disable_types(&record);

        MT_item_s items[kItemCount];
        for (MT_item_s& item : items) MT_initialize_item(&item);
        items[kNavItem].kind = MT_NAV_BUTTONS_ITEM;
        items[kNavItem].value = record.nav;
        const char* bitmaps[5] = {Twin::bitmap, Twin::bitmap, Twin::bitmap, Twin::bitmap, Twin::bitmap};
        items[kMethodItem].kind = MT_BITMAP_CHOICE_ITEM;
        items[kMethodItem].label = "Collection Method";
        items[kMethodItem].choice_count = 5;
        items[kMethodItem].choices = Twin::labels;
        items[kMethodItem].choice_bitmaps = bitmaps;
        items[kMethodItem].value = &record.method_value;
        items[kTreeItem].kind = MT_TREE_LIST_ITEM;
        items[kDeleteItem].kind = MT_BUTTON_ITEM;
        items[kDeleteItem].label = "Delete Collector";
        items[kRemoveRuleItem].kind = MT_BUTTON_ITEM;
        items[kRemoveRuleItem].label = "Remove Collection Rule";
        items[kSelectionItem].kind = MT_SELECTION_ITEM;
        items[kSelectionItem].value = record.selection;
        items[kConstructItem].kind = MT_OPEN_CB_ITEM;
        items[kConstructItem].callback = &construct_cb;
        items[kConstructItem].client_data = &record;
        items[kDestroyItem].kind = MT_CLOSE_CB_ITEM;
        items[kDestroyItem].callback = &destroy_cb;
        items[kDestroyItem].client_data = &record;
        items[kOkItem].kind = MT_OK_CB_ITEM;
        items[kOkItem].callback = &ok_cb;
        items[kOkItem].client_data = &record;
        mtVaAddExtendedAttributes(-2, 1, &items[kMethodItem], 5, MT_REASON_ACTIVATE, &method_cb, &record, 0, 0,  //
                                  1, &items[kTreeItem], 17, 200, 19, 300, 0,                                  //
                                  1, &items[kDeleteItem], 3, 0, 5, MT_REASON_ACTIVATE, &delete_cb, &record, 0, 0,
                                  1, &items[kRemoveRuleItem], 3, 0, 5, MT_REASON_ACTIVATE, &remove_rule_cb, &record, 0,
                                  0, 0);
        MT_attributes_s attributes;
        MT_init_attributes(&attributes, 0);
        const HelpContext help(Twin::help);
        const int result =
            mtDialogExtended("Choose a Collection Method to create a collector", Twin::title, kItemCount, items, &attributes);
        if (result == MT_OK_RESPONSE) {
            const int applied = apply(&record, *count, count, array);
            if (applied < 0 && mask != nullptr) *mask = -applied - 1;
        }
        return result;
    }
};

}  // namespace brevel::collector_ui
