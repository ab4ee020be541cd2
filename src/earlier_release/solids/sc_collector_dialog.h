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
// Kept outside 0 to 4, because root_command reads those values as method numbers and adds a
// collector for them.
inline constexpr int kDeleteAllCommand = 5;
inline constexpr int kReverseCommand = 8;
inline constexpr int kMenuEntryStyle = 5;

enum DialogItem { kNavItem, kMethodItem, kTreeItem, kDeleteItem, kRemoveRuleItem, kSelectionItem, kConstructItem,
                  kDestroyItem, kOkItem, kItemCount };

// Twin supplies what differs between edges and faces, such as labels, prompts, rules and
// highlighting. The functions are static, which lets them serve as tree, selection and dialog
// callbacks; those get the Record back through their data pointer.
template <typename Twin>
struct CollectorDialog {
    using Method = typename Twin::Method;
    using Option = typename Twin::Option;
    using Object = typename Twin::Object;
    static constexpr bool edges = Twin::edges;

    // A collector keeps its index for the whole run: the index is the key of its tree row, and the
    // caller's collectors match the first records by position. Deleting therefore changes mode and
    // leaves the record in the vector.
    struct Collector {
        Method method;
        bool direction = false;
        int mode = kNew;
        // Indexed by CollectorList. The reference rows of the tree use keys 0 and 1 for the start
        // and objects lists, so a row number picks its list directly.
        std::array<std::vector<tag_t>, 3> lists;
        // 3 means complete. 0 and 1 mean that the start is missing, 2 that the objects are
        // missing; ok_cb uses this to choose the row to go to.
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
        // 6 lies outside the methods 0 to 4 and stands for no current collector, together with
        // current at -1.
        int current_method = 6;
        int current = -1;
        // -1 while current is set means that the collector's own row is selected, which shows the
        // collected list instead of the start or objects.
        int row = -1;
        int method_value = -1;
        int nav[4] = {1, 1, 0, 1};
        // What the dialog shows lit, so that however it ends nothing stays lit.
        std::map<tag_t, int> lit;
        // Keyed by edge and direction, since an edge can be shown with either flag and must be put
        // out with the flag it was lit with.
        std::map<std::pair<tag_t, bool>, int> cones;
    };
    // One pointer per Twin, set while run is active. run refuses to open when it is not null, so a
    // second dialog of the same kind cannot replace the record.
    static Record*& the() {
        static Record* record = nullptr;
        return record;
    }

    static bool live(const Collector& c) { return c.mode != kNewDeleted && c.mode != kDeleted; }

    // Method 1 needs both a start and objects: with objects alone it gets 1, with a start alone 2,
    // with both 3. Method 2 needs just the start, the others just the objects. The tree's check
    // mark follows status 3, so this has to run after a change to the lists.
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
        // Numbers count from 1 and are not reused, as deleted records keep their slot: after
        // deleting the first of two collectors, the next new one is number 3.
        std::snprintf(label, sizeof label, "%s %d", Twin::labels[c.method], k + 1);
        SC_TREE_insert_collector_in_tree(r->tree, k, label, &collector_selected, nullptr, nullptr, &collector_checked);
        const auto rows = Twin::row_labels(c.method);
        // A null first label means that the method has no start row. The objects row still gets
        // key 1, so that row numbers and list indices agree.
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

    // With a feature the body stays fixed. Without one it is dropped once no live collector holds
    // a start or objects, so the next pick may set another body. Collected lists do not count.
    static void clear_body(Record* r) {
        if (r->feature != nullptr) return;
        for (const Collector& c : r->collectors)
            if (live(c) && (!c.lists[kStartList].empty() || !c.lists[kObjectsList].empty())) return;
        r->body = NULL_TAG;
    }

    // Expects the removed record to be marked deleted already; otherwise it would count among the
    // live rows and the method item would stay greyed out.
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
        // A collector made in this dialog has no object behind it, so apply just skips it. One
        // that came from the caller gets kDeleted, and apply then deals with its object.
        c.mode = c.mode == kNew ? kNewDeleted : kDeleted;
        SC_TREE_remove_collector_in_tree(r->tree, k);
        after_removal(r, c);
    }

    static void add_collector(Record* r, int method) {
        Collector c;
        c.method = static_cast<Method>(method);
        c.status = method == 1 ? 0 : method == 2 ? 1 : 2;
        if (r->options->one_body && method == 4) r->body_collector = true;
        // Lets the old row go, saving its picks, before the new one is inserted and selected. The
        // leave_current inside select_ref then finds nothing to do.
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
    // Counts how often an object was lit, so that two ons need two offs. An off at count 0 is
    // dropped, which lets callers put out the same objects twice, as ok_cb and then destroy_cb do.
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
    // The cone belongs to the last object and takes its direction from the current collector.
    // Putting objects out must therefore come before current is reset or direction is flipped, or
    // the cone lit earlier is not found.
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
        // Cleared first, so a failed search leaves an empty list instead of the former result.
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
            // Records already deleted are skipped: a second pass through delete_collector would
            // turn kNewDeleted into kDeleted, which apply reports as an invalid mode for a new
            // collector.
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
        // An incomplete collector has no result to show. A complete one is searched afresh unless
        // editing_outside_update holds; then the stored list is shown, except for a changed
        // collector, whose list may no longer fit its rule and is emptied.
        if (c.status != 3) c.lists[kCollectedList].clear();
        else if (!editing_outside_update(r->feature)) recompute(r, c);
        else if (c.mode == kChanged) c.lists[kCollectedList].clear();
        show(r, c.lists[kCollectedList]);
        highlight(r, c.lists[kCollectedList], true, false);
        mtChangeItemSensitivity(r->dialog, kDeleteItem, true);
        if (c.status == 3) {
            // Method 0 is what the removal leads to, so it has nothing to remove. With a feature
            // and no update running, a changed collector is refused as well; remove_rule_cb needs
            // an up-to-date collected list to work from.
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
        // The objects must be put out before the selection is emptied, since shown reads them from
        // there.
        if (k == r->current) highlight(r, shown(r), false, r->row == 0);
        for (auto& list : c.lists) list.clear();
        clear_body(r);
        if (c.mode == kExisting) c.mode = kChanged;
        status_of(r, k);
        if (k == r->current) {
            // The selection is emptied along with the lists; leave_current copies it back into the
            // row's list and would otherwise restore the old objects.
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
        // Has to come before current changes, as it saves and puts out the objects under the old
        // collector and row.
        leave_current(r);
        Collector& c = r->collectors[k];
        r->current_method = c.method;
        r->current = k;
        r->row = row;
        show(r, c.lists[row]);
        mtPromptArea(Twin::row_prompt(c.method, row));
        // Follows the setting of current, because the cone reads direction from the current
        // collector. Row 0 is the start row, the one that shows a cone.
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
        // ref_command works on the current row, so the row under the menu gets selected before the
        // command can arrive.
        SC_TREE_select_ref_in_tree(r->tree, 0, ref->collector->key, true);
        return one_entry_menu(kReverseCommand, "Reverse Start Direction");
    }

    static void ref_command(int command, SC_TREE_ref_data_s*, void* data) {
        auto* r = static_cast<Record*>(data);
        if (command != kReverseCommand || r->current < 0 || r->row != 0 || !is_two_pick(r->current_method)) return;
        Collector& c = r->collectors[r->current];
        // Put out with the old direction, then flipped, then lit again: cones are counted per
        // direction, so flipping first would leave the old cone lit.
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
        // Turns the result of the rule into plain picks of method 0: a rule that collected five
        // edges becomes a collector with those five as its objects and no start.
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
        // Needed first, since add_rows changes item sensitivities through it.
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
            // add_rows makes its collector current and leaves the one before, so the last
            // collector ends up current.
            add_rows(r, k);
            status_of(r, k);
        }
        return 0;
    }

    // Deselects the current row and puts its objects out. After an OK they are already out and
    // light drops the second off; put_out in run clears whatever remains.
    static int destroy_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
        auto* r = static_cast<Record*>(data);
        if (r->current < 0) return 0;
        if (r->row >= 0) SC_TREE_select_ref_in_tree(r->tree, r->row, r->current, false);
        else SC_TREE_select_collector_in_tree(r->tree, r->current, false);
        highlight(r, shown(r), false, r->row == 0);
        return 0;
    }

    // Returns 0 to keep the dialog open at a row that still needs picks, and 1 once the live
    // collectors have status 3.
    static int ok_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
        auto* r = static_cast<Record*>(data);
        highlight(r, shown(r), false, r->row == 0);
        if (r->current >= 0 && r->row >= 0) r->collectors[r->current].lists[r->row] = shown(r);
        // The current collector is looked at first, so the user stays with the one at hand even if
        // an earlier one is incomplete too. Its list was just saved from the selection, hence the
        // fresh status.
        if (r->current >= 0 && r->row >= 0 && r->collectors[r->current].status != 3) {
            status_of(r, r->current);
            const Collector& c = r->collectors[r->current];
            if (c.status != 3) {
                // Status 0 or 1 lacks the start, 2 lacks the objects. Method 1 with objects but no
                // start has status 1 and goes to row 0; method 0 without objects has 2 and goes to
                // row 1.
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

    // ---- picks and the run (sc_collector_dialog_run.h) -------------------------------

    static int pick_filter(tag_t object, QJUI_selection_s* selection, void* data);
    static int pick_callback(QJUI_selection_s* selection, tag_t object, logical selected, void* data);
    static Object* made_or_edited(Record* r, Collector& c, Object* existing, bool* changed);
    static int apply(Record* r, int given, int* count, Object*** array);
    static void load(Record* r, int count, Object** array);
    static int run(FEATURE_RECORD_p_t feature, Option* options, int* count, Object*** array, int* mask, int* error);
};

}  // namespace brevel::collector_ui
