// The collector toolkit over a twin (sc_edge_ui.cpp, sc_face_ui.cpp): the
// method and preview items, activation, the pick filter and callback, the
// rule built from the picks, the preview, deactivation and highlighting.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>

#include "earlier_release/solids/sc_collector_ui_core.h"
#include "hxfeature/frec.h"

namespace brevel::collector_ui {

// Runs the collector part of a host dialog for either twin: Twin supplies the types, texts and
// host calls, and the Data record carries the state between calls. init comes first, then the
// items are added, and activate pushes a selection context that hands the record to the filter and
// callback. A pick passes pick_filter, then pick_callback, which turns complete picks into a
// collector through create_or_edit and tells the client. The method and preview items work on the
// same picks. deactivate removes the highlighting and pops the context; release then frees the
// item arrays.
template <typename Twin>
struct Toolkit {
    using Data = typename Twin::Data;
    using Method = typename Twin::Method;
    using Object = typename Twin::Object;
    using Callback = typename Twin::Callback;
    // Edge-only steps sit under if constexpr on this flag, because the face record has no
    // start_edge or start_direction and such lines would not compile for it.
    static constexpr bool edges = Twin::edges;

    // The cast relies on Twin::Methods having the layout of the class's method table; a mismatch
    // would still compile and call wrong entries.
    static const typename Twin::Methods& host() {
        return *reinterpret_cast<const typename Twin::Methods*>(OM_ask_class_descriptor(Twin::cls())->methods);
    }

    // ---- record ----------------------------------------------------------------------

    static void init(Data* d) {
        if (d == nullptr) return;
        // Overwrites the pointers without freeing them, so init is for a record that holds no
        // labels, methods or preview. free_arrays and clear_list later depend on these zeros.
        std::memset(static_cast<void*>(d), 0, sizeof(Data));
        d->distance_tolerance = MODL_ask_distance_tol();
        d->angle_tolerance = MODL_ask_angular_tol();
        // 6 is the none value of both method enums. The item indexes below start at -1 because 0
        // is a valid index.
        d->method = static_cast<Method>(6);
        d->method_item = -1;
        d->preview_item = -1;
        d->item_value = Twin::initial_item_value;
        // Remembered so that release can undo the lock pick_callback puts on the undo button; the
        // twin keeps the value, not the record.
        Twin::undo_was_unlocked() = undo_is_unlocked() != 0;
    }

    // Leaves null pointers and a zero count, so a repeated call frees nothing twice. entry_count
    // must match the filled labels when this runs.
    static void free_arrays(Data* d) {
        if (d->labels != nullptr) {
            for (int i = 0; i < d->entry_count; ++i) SM_free(d->labels[i]);
            SM_free(d->labels);
        }
        SM_free(d->methods);
        d->labels = nullptr;
        d->methods = nullptr;
        d->entry_count = 0;
    }

    // Leaves the preview list and the selection context alone; deactivate handles those and has to
    // run first while selection is active.
    static void release(Data* d) {
        if (d == nullptr) return;
        free_arrays(d);
        if (Twin::undo_was_unlocked()) unlock_undo_button();
    }

    // Builds two parallel arrays: entry k shows labels[k] and stands for methods[k]. With methods
    // 1 and 4 excluded, methods holds 0, 2, 3, 5, entry_count is 4 and entry 1 means method 2. The
    // item keeps pointers to options, label and d->item_value, so these must outlive its use.
    static void add_method_item(int item, MT_item_s* items, MT_options_s* options, const char* label, bool all,
                                int excluded_count, const Method* excluded, Data* d) {
        if (d == nullptr || items == nullptr || options == nullptr) return;
        d->items = items;
        d->method_item = item;
        free_arrays(d);
        std::vector<Method> shown;
        for (int m = 0; m < kMethodCount; ++m) {
            // The excluded list counts only when all is false, and a negative count is taken as
            // zero so the end pointer cannot precede the start.
            const bool left_out = !all && excluded != nullptr &&
                                  std::find(excluded, excluded + std::max(excluded_count, 0), m) !=
                                      excluded + std::max(excluded_count, 0);
            if (!left_out) shown.push_back(static_cast<Method>(m));
        }
        d->labels = static_cast<char**>(SM_calloc_persistent(shown.size() + 1, sizeof(char*)));
        d->methods = static_cast<Method*>(SM_calloc_persistent(shown.size() + 1, sizeof(Method)));
        // entry_count is still 0 here, so free_arrays drops the blocks without walking labels that
        // were not filled in.
        if (d->labels == nullptr || d->methods == nullptr) {
            free_arrays(d);
            return;
        }
        for (std::size_t k = 0; k < shown.size(); ++k) {
            d->labels[k] = SM_string_copy_persistent(Twin::labels[shown[k]]);
            d->methods[k] = shown[k];
        }
        d->entry_count = static_cast<int>(shown.size());
        if (d->entry_count > 0) {
            d->item_value = d->methods[0];
            d->method = d->methods[0];
        }
        options->count = d->entry_count;
        options->labels = d->labels;
        options->flags = 0;
        MT_item_s& it = items[item];
        MT_initialize_item(&it);
        it.kind = kOptionItemKind;
        it.options = options;
        it.value = &d->item_value;
        it.label = label;
        it.integer_option = 0;
    }

    // Both texts are kept as pointers, not copied, so they must live as long as the record uses
    // them.
    static void add_preview_item(int item, MT_item_s* items, const char* hidden, const char* shown, Data* d) {
        if (d == nullptr || items == nullptr) return;
        d->preview_item = item;
        d->preview_hidden_label = hidden;
        d->preview_shown_label = shown;
        d->preview_hidden = true;
        MT_item_s& it = items[item];
        MT_initialize_item(&it);
        it.kind = kPushButtonKind;
        it.label = hidden;
    }

    // ---- start (seed) and picks ------------------------------------------------------

    static tag_t& start(Data* d) { return Twin::start(d); }

    // What the toolkit lit for each record, so that an object the selection
    // lets go of, or whatever is lit when selection ends, goes out again.
    static std::map<const Data*, std::map<tag_t, int>>& lit() {
        // Counted because an object can be lit more than once, as when a list holds it twice. The
        // key is the record's address, so deactivate erases the entry; otherwise a later record at
        // that address would inherit the counts.
        static std::map<const Data*, std::map<tag_t, int>> table;
        return table;
    }
    static void light(Data* d, tag_t object, bool on) {
        int& count = lit()[d][object];
        // An object this toolkit did not light is left alone, which also keeps the count from
        // going below 0.
        if (!on && count == 0) return;
        count += on ? 1 : -1;
        Twin::highlight(object, on);
    }
    // Highlighting is switched off once per count, so an object lit twice gets two calls. An empty
    // keep list puts out everything lit for the record.
    static void put_out(Data* d, const std::vector<tag_t>& keep) {
        auto it = lit().find(d);
        if (it == lit().end()) return;
        for (auto& [object, count] : it->second)
            if (std::find(keep.begin(), keep.end(), object) == keep.end())
                for (; count > 0; --count) Twin::highlight(object, false);
    }

    // The start cone is not counted in lit(), so put_out does not remove it. The call that
    // switches it off must still see the method and start edge it was drawn with.
    static void highlight_picks(Data* d, bool on) {
        for (tag_t t : held_objects(d->selection)) light(d, t, on);
        if constexpr (edges)
            if (is_two_pick(d->method) && d->start_edge != NULL_TAG) Twin::cone(d->start_edge, d->start_direction, on);
    }

    static void set_type_filter(Data* d) {
        QJUI_selection_s* s = d->selection;
        if (s == nullptr) return;
        // Everything goes off first so that no type the previous method allowed stays pickable.
        SEL_disable_all_types(&s->type_filter);
        Twin::enable_types(s, d->method);
    }

    static void prompt(Data* d) {
        const char* text = Twin::prompt(d->method, start(d) != NULL_TAG);
        if (text != nullptr) mtPromptArea(text);
    }

    // ---- activation ------------------------------------------------------------------

    static void activate(FEATURE_RECORD_p_t feature, tag_t body, Object* collector, DLG_cb_data_s* dialog,
                         double* tolerances, Method method, Data* d, Callback callback, void* client_data) {
        if (d == nullptr) return;
        if (d->selection_active) {
            ERROR_internal(Twin::source, __LINE__, "%s", Twin::already_active);
            return;
        }
        // Null keeps the tolerances already in the record, and those are not raised to the
        // kernel's precision here.
        if (tolerances != nullptr) {
            d->distance_tolerance = tolerances[0];
            d->angle_tolerance = tolerances[1];
            floor_tolerances(&d->distance_tolerance, &d->angle_tolerance);
        }
        d->feature = feature;
        d->body = body;
        d->dialog = dialog;
        d->rule_state = 0;
        d->selection_active = false;
        clear_list(&d->preview);
        start(d) = NULL_TAG;
        if constexpr (edges) d->start_direction = false;
        // Methods 0 to 5 are taken as given; another value, such as 6, means the collector's own
        // method. With no collector to ask, activation ends before a selection is pushed.
        if (method >= 0 && method <= 5) {
            d->method = method;
        } else if (collector != nullptr) {
            d->method = Twin::ask_ui_method(collector);
        } else {
            ERROR_internal(Twin::source, __LINE__, "%s", Twin::bad_method);
            return;
        }
        d->callback = callback;
        d->client_data = client_data;
        d->collector = collector;
        d->flags = 0;
        if (d->preview_item >= 0 && dialog != nullptr)
            mtChangeItemLabel(dialog, d->preview_item, d->preview_hidden_label);
        d->preview_hidden = true;
        if (d->method_item >= 0 && dialog != nullptr) {
            QJUI_value_cb_s value{};
            value.item_index = d->method_item;
            // The item takes an entry index, not a method number: with entries for methods 0, 2
            // and 5, method 2 is sent as 1.
            value.integer = entry_of(d, d->method);
            mtSetItemValue(dialog, d->method_item, &value);
        }
        d->selection = SEL_push_current_selection(nullptr, nullptr);
        // selection_active is still false, so a later deactivate will not pop a context that was
        // never pushed.
        if (d->selection == nullptr) return;
        // The record goes along as user data, so it must stay at this address until deactivate.
        SEL_set_defaults(d->selection, kSelectionTypeFlags, Twin::selection_options, &pick_filter, &pick_callback, d);
        SEL_set_default_scope(1);
        if constexpr (edges) GIT_set_wcs_selection(0);
        d->selection_active = true;
        set_type_filter(d);
        // Loading adds picks to the context pushed above, and the highlighting and prompt after it
        // read those picks and the start.
        if (collector != nullptr) load(d, collector);
        highlight_picks(d, true);
        prompt(d);
    }

    // The entry of the method item that shows `method` (0 when none does).
    static int entry_of(const Data* d, int method) {
        for (int k = 0; k < d->entry_count; ++k)
            if (d->methods[k] == method) return k;
        return 0;
    }

    static void load(Data* d, Object* collector) {
        // An existing collector counts as complete from the outset, even if its picks are not
        // loaded below, so deactivating without a pick does not delete it.
        d->rule_state = SC_UI_RULE_COMPLETE;
        int kind = SC_KIND_NONE;
        HostRule rule;
        SC_input_data_s& input = rule.in;
        if (host().ask_rule(collector, &kind, &input) == 0) {
            const int method = kind - Twin::kind_offset;
            if (!is_rule_method(method)) {
                ERROR_internal(Twin::source, __LINE__, "Collection method is invalid for edit");
            } else if (method == d->method) {
                // The old picks return only when the collector's method is the one being
                // activated; under another method the list starts empty.
                for (tag_t t : Twin::objects_of_rule(method, input)) SEL_add_to_list(d->selection, t);
                if (is_two_pick(method)) {
                    start(d) = input.first;
                    if constexpr (edges) d->start_direction = input.start_direction;
                }
            }
        }
        int count = 0;
        HostBlock refs;
        std::vector<tag_t> collected;
        if (Twin::ask_members(collector, &count, &refs.p) == 0)
            for (int i = 0; i < count; ++i) {
                const tag_t t = Twin::member_of_reference(refs.p[i]);
                collected.push_back(t);
                // When the caller gave no body, the first member with an owning body sets it, and
                // later picks must lie on that body.
                if (d->body == NULL_TAG) d->body = owning_body(t, d->feature);
            }
        fill_list(&d->preview, collected);
    }

    // ---- pick filter -----------------------------------------------------------------

    static int pick_filter(tag_t object, QJUI_selection_s* selection, void* user_data) {
        auto* d = static_cast<Data*>(user_data);
        const int gesture = SEL_ask_gesture(selection);
        if (gesture == kGestureDeselect || gesture == kGesturePassing) return 1;
        if (d == nullptr) return 0;
        const tag_t body = owning_body(object, d->feature);
        // Solid bodies skip the time stamp test, and so does creation, where feature is null. An
        // object without an owning body is refused under the same message once d->body is set.
        if ((!is_solid_body(object) && d->feature != nullptr && !MODL_check_eid_time_stamp(d->feature, object, 0)) ||
            (d->body != NULL_TAG && body == NULL_TAG)) {
            mtStatusArea("Object has a later time stamp");
            return 0;
        }
        bool same_body = true;
        if (d->body != NULL_TAG) {
            same_body = body == d->body;
        } else {
            // Held objects without an owning body are passed over. If a held one has a body and
            // the new object has none, they differ and the pick is refused.
            for (tag_t t : held_objects(selection)) {
                const tag_t other = owning_body(t, d->feature);
                if (other != NULL_TAG && other != body) same_body = false;
            }
        }
        if (!same_body) {
            mtStatusArea("Object from a different body");
            return 0;
        }
        if constexpr (edges) {
            // While creating or updating, a further chain edge must share a face with the first
            // held one; that first edge itself passes.
            if (d->method == SC_EDGE_UI_CHAIN && (d->feature == nullptr || UPDATE_is_update_in_progress())) {
                const std::vector<tag_t> held = held_objects(selection);
                if (!held.empty() && held.front() != object && !Twin::share_a_face(held.front(), object)) {
                    mtStatusArea("Edge invalid for unique chain edges");
                    return 0;
                }
            }
        }
        return 1;
    }

    // ---- pick callback ---------------------------------------------------------------

    // Whether the picks form a complete rule.
    static bool complete(const Data* d, const std::vector<tag_t>& held) {
        // A chain needs its start and exactly two held edges, a region its seed and at least two
        // held faces, so one held object completes neither.
        if (is_two_pick(d->method)) {
            if (start(const_cast<Data*>(d)) == NULL_TAG) return false;
            if (d->method == 2) return true;  // tangent: the start (or seed) alone
            return edges ? held.size() == 2 : held.size() > 1;
        }
        return !held.empty();
    }

    static int pick_callback(QJUI_selection_s* selection, tag_t object, logical selected, void* user_data) {
        auto* d = static_cast<Data*>(user_data);
        if (d == nullptr || SEL_ask_gesture(selection) == kGesturePreselection) return 0;
        if (undo_is_unlocked()) lock_undo_button();
        // Read before rule_state is overwritten below, so that the step from complete to
        // incomplete can be noticed.
        const bool was_complete = d->rule_state == SC_UI_RULE_COMPLETE;
        const int status = Twin::after_pick(d, object, selected != 0);
        const std::vector<tag_t> held = held_objects(d->selection);
        put_out(d, held);
        const bool is_complete = complete(d, held);
        d->rule_state = is_complete ? SC_UI_RULE_COMPLETE : 0;
        if ((d->flags & SC_UI_FLAG_CHANGED) != 0 && d->callback != nullptr) {
            if (is_complete) {
                // The first complete rule creates the collector and later ones edit it, so the
                // client keeps getting the same object, with the created bit still set. On failure
                // the client is not called.
                if (create_or_edit(d) != 0)
                    mtStatusArea("Failed to create or edit collector");
                else
                    d->callback(d->dialog, d->client_data, d->collector, owning_body(object, d->feature), d->flags);
            } else if (was_complete) {
                // Told once, when the rule stops being complete. The collector still exists and a
                // later pick may complete it again; otherwise deactivate deals with it.
                d->callback(d->dialog, d->client_data, d->collector, NULL_TAG, SC_UI_FLAG_DELETED);
            }
        }
        prompt(d);
        if (status >= 0) mtStatusArea(Twin::status_text(d->method, status));
        return 0;
    }

    // ---- rule --------------------------------------------------------------------------

    // The rule of the picks: 0, the edit's error, or SC_ERR_BAD_RULE for a
    // method outside the rules (reported).
    static int create_or_edit(Data* d) {
        if ((d->flags & SC_UI_FLAG_CHANGED) == 0) return 0;
        if (!is_rule_method(d->method)) {
            ERROR_internal(Twin::source, __LINE__, "Collection method is invalid");
            return SC_ERR_BAD_RULE;
        }
        const std::vector<tag_t> held = held_objects(d->selection);
        // Declared here rather than in the twin so that whatever input takes from it stays alive
        // through the edit or create call.
        std::vector<tag_t> objects;
        SC_input_data_s input{};
        SC_init_input_data(&input);
        Twin::rule_of_picks(d, held, &input, &objects);
        const int kind = d->method + Twin::kind_offset;
        int error = 0;
        if (d->collector != nullptr) {
            const bool changed = host().edit_rule(d->collector, kind, &input, &error) != 0;
            // When a feature is edited outside an update, the collector is not updated here, which
            // keeps the model as it is.
            if (error == 0 && changed && (d->feature == nullptr || UPDATE_is_update_in_progress()))
                host().update(d->collector);
        } else {
            SC_create_data_s data{kind, &input};
            Norvik::OM::Object* made = OM_ask_class_descriptor(Twin::cls())->create(Twin::cls(), &data);
            // collector stays null, so the next complete pick tries to create again.
            if (made == nullptr) return SC_ERR_BAD_RULE;
            d->collector = static_cast<Object*>(made);
            d->flags |= SC_UI_FLAG_CREATED;
        }
        return error;
    }

    // ---- method item and preview -----------------------------------------------------

    static void not_active() {
        const char* lines[] = {Twin::not_active};
        mtMessage(MT_MESSAGE_INFORMATION, lines, 1);
    }

    static int method_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
        auto* d = static_cast<Data*>(client_data);
        if (d == nullptr || value == nullptr) return 0;
        if (!d->selection_active) {
            not_active();
            return 0;
        }
        const int entry = value->integer;
        if (entry < 0 || entry >= d->entry_count) return 0;
        const Method chosen = d->methods[entry];
        if (chosen != d->method) {
            // Must precede the changes below: it needs the old method, start and picks to know
            // what to put out.
            highlight_picks(d, false);  // the start cone with the picks
            d->method = chosen;
            start(d) = NULL_TAG;
            // The collector and rule_state are left alone, so the old collector stays until a pick
            // under the new method edits it or breaks its rule.
            SEL_clear_list(d->selection);
            clear_list(&d->preview);
            if (chosen == 5) {
                // This clears d->selection, so the branch returns before the steps that prepare
                // further picking.
                deactivate(d);
                if constexpr (edges) {
                    QJUI_value_cb_s back{};
                    back.item_index = d->method_item;
                    back.integer = entry_of(d, d->item_value);
                    mtSetItemValue(dialog, d->method_item, &back);
                    d->method = static_cast<Method>(d->item_value);
                }
                mtEndEventLoop(dialog, d->method_item);
                return 0;
            }
            set_type_filter(d);
        }
        prompt(d);
        return 0;
    }

    static std::vector<tag_t> compute_preview(Data* d, const std::vector<tag_t>& held) {
        int count = 0;
        HostBlock found;
        const int status = Twin::find(d, held, &count, &found.p);
        if (status != 0) return {};
        return host_tags_once(count, found.p);
    }

    static int preview_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
        auto* d = static_cast<Data*>(client_data);
        if (d == nullptr) return 0;
        if (!d->selection_active) {
            not_active();
            return 0;
        }
        if (d->preview_hidden) {
            const std::vector<tag_t> held = held_objects(d->selection);
            // Too few picks empty the preview. While creating or updating it is computed afresh.
            // When editing outside an update nothing is computed: the members stored by load are
            // shown while flags is 0, and a change empties them.
            const bool enough = Twin::enough_for_preview(d, held);
            if (!enough) {
                clear_list(&d->preview);
            } else if (!editing_outside_update(d->feature)) {
                fill_list(&d->preview, compute_preview(d, held));
            } else if (d->flags != 0) {
                clear_list(&d->preview);
            }
            highlight_picks(d, false);
            for (tag_t t : list_tags(d->preview)) light(d, t, true);
            // Nothing can be picked while the preview is shown; hiding it restores the method's
            // filter.
            SEL_disable_all_types(&d->selection->type_filter);
            if (d->preview_item >= 0) mtChangeItemLabel(dialog, d->preview_item, d->preview_shown_label);
        } else {
            for (tag_t t : list_tags(d->preview)) light(d, t, false);
            highlight_picks(d, true);
            if (d->preview_item >= 0) mtChangeItemLabel(dialog, d->preview_item, d->preview_hidden_label);
            set_type_filter(d);
        }
        d->preview_hidden = !d->preview_hidden;
        return 0;
    }

    // ---- deactivation ----------------------------------------------------------------

    static void deactivate(Data* d) {
        if (d == nullptr || !d->selection_active) return;
        // An incomplete rule leaves no usable collector. One that has an owner is not deleted
        // here, yet the deleted bit is set either way. The client is not called; flags keeps the
        // bit until the next activate.
        if (d->rule_state == 0 && d->collector != nullptr) {
            auto* object = static_cast<Norvik::OM::Object*>(d->collector);
            if (OM_ask_subobject_owner(object) == nullptr) OM_delete_object(object);
            d->flags |= SC_UI_FLAG_DELETED;
        }
        d->rule_state = 0;
        d->collector = nullptr;
        // Reads the picks from the selection context, so it has to come before the pop.
        highlight_picks(d, false);
        if (!d->preview_hidden)
            for (tag_t t : list_tags(d->preview)) light(d, t, false);
        clear_list(&d->preview);
        // Catches what the steps above missed, such as an object still counted more than once.
        put_out(d, {});
        lit().erase(d);
        SEL_pop_current_selection();
        d->selection = nullptr;  // the context is the host's again
        d->selection_active = false;
    }

    // Works without a record, so nothing is counted in lit() and the caller must match its own on
    // and off calls.
    static void do_highlight(int count, Object** collectors, bool on, bool second_query) {
        if (collectors == nullptr) return;
        for (int i = 0; i < count; ++i) {
            Object* c = collectors[i];
            if (c == nullptr) continue;
            int kind = SC_KIND_NONE;
            HostRule rule;
            SC_input_data_s& input = rule.in;
            host().ask_rule(c, &kind, &input);
            int n = 0;
            HostBlock refs;
            const int status = second_query ? Twin::ask_current_members(c, &n, &refs.p) : Twin::ask_members(c, &n, &refs.p);
            if (status == 0)
                for (int k = 0; k < n; ++k) Twin::highlight(Twin::member_of_reference(refs.p[k]), on);
            // Edge rule kinds equal the method numbers, so is_two_pick can take kind without an
            // offset.
            if constexpr (edges)
                if (is_two_pick(kind) && input.first != NULL_TAG) Twin::cone(input.first, input.start_direction, on);
        }
    }

    static int ask_num_of_parents(Object* collector) {
        if (collector == nullptr) return 0;
        int kind = SC_KIND_NONE;
        HostRule rule;
        SC_input_data_s& input = rule.in;
        int n = 0;
        if (host().ask_rule(collector, &kind, &input) == 0) n = Twin::parents_of_rule(kind - Twin::kind_offset, input);
        else n = -1;
        // A failed ask_rule and a negative count from the twin are both reported and returned as
        // 0, the value a null collector gives silently.
        if (n < 0) {
            ERROR_internal(Twin::source, __LINE__, "Collection method is invalid for edit");
            return 0;
        }
        return n;
    }

    static Method ask_ui_method(Object* collector) { return Twin::ask_ui_method(collector); }
};

}  // namespace brevel::collector_ui
