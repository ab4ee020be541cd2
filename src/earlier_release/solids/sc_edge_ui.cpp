// The smart edge collector toolkit (SC_EDGE_ui_*): what the edge twin adds
// to the shared toolkit: chain and tangent rules with a start edge and its
// start direction, shown by a cone; reselection; the face-sharing test of
// chains.
#include <cmath>
#include <vector>

#include "earlier_release/solids/sc_collector_ui.h"
#include "earlier_release/solids/sc_collector_dialog_run.h"
#include "earlier_release/solids/sc_collector_ui_toolkit.h"
#include "earlier_release/solids/sc_edge_ui_internal.h"
#include "hxdialog/git.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/topology.h"
#include "hxeval/evc.h"
#include "hxpartdoc/part.h"

namespace brevel::collector_ui {
namespace {

// One flag for the whole process, not one per dialog or per collector. It lives outside the twins
// because their code is all static and keeps no state of its own; per-dialog state travels in the
// Data argument.
bool g_edge_undo_was_unlocked = false;

// Status texts of the edge twin, by pick outcome.
enum EdgeStatus { kSelected, kDeselected, kReselected, kStartSelected, kStartDeselected, kStartReselected, kStartChanged };

}  // namespace

// Returns a reference, so a caller can set the flag through this function as well as read it.
// EdgeTwin::undo_was_unlocked passes the same reference on, which keeps a single copy in play.
bool& edge_undo_was_unlocked() { return g_edge_undo_was_unlocked; }

// Compile-time policy for the shared Toolkit template: types, constants and static functions that
// answer for edges. There are no virtual calls and no instance data, so names and signatures here
// must keep matching what the template asks for. Everything that changes during a selection is
// kept in the Data structure passed in.
struct EdgeTwin {
    using Data = SC_EDGE_ui_data_t;
    using Method = SC_EDGE_ui_method_t;
    using Object = SC_EDGE_s;
    using Callback = SC_EDGE_ui_client_cb_t;
    using Methods = SC_EDGE_methods_s;
    static constexpr bool edges = true;
    static constexpr int kind_offset = 0;
    static constexpr int selection_options = 256;
    static constexpr int initial_item_value = -1;
    static constexpr const char* source = "sc_edge_ui";
    static constexpr const char* already_active = "Edge collector selection is active.";
    static constexpr const char* bad_method = "Invalid collection method";
    static constexpr const char* not_active = "Edge collector selection is not active";
    static constexpr const char* const* labels = kEdgeMethodLabels;

    static Norvik::OM::ClassId cls() { return SC_EDGE_c; }
    static bool& undo_was_unlocked() { return edge_undo_was_unlocked(); }
    // Hands out the field itself, so the toolkit can clear or replace the start edge through it.
    // NULL_TAG in this field means that no start has been picked yet, and after_pick branches on
    // that.
    static tag_t& start(Data* d) { return d->start_edge; }

    static void highlight(tag_t object, bool on) {
        // A null tag is a normal argument here, for instance a start edge that was never picked,
        // so it is skipped instead of being passed to the display.
        if (object == NULL_TAG) return;
        if (on)
            DSS_HILT_highlight_object(object);
        else
            DSS_HILT_unhighlight_object(object);
    }

    static void cone(tag_t edge, bool flag, bool draw) { draw_start_cone(edge, flag, draw); }

    // Opens the selection to the kind of object the user picks, which is not always the kind
    // collected: the face and body methods pick a face or a body, and the edges are derived from
    // it later. An unknown method enables nothing.
    static void enable_types(QJUI_selection_s* s, int method) {
        if (method == SC_EDGE_UI_EDGES || method == SC_EDGE_UI_CHAIN || method == SC_EDGE_UI_TANGENT) {
            SEL_enable_all_edges(s, true);
        } else if (method == SC_EDGE_UI_FACE_EDGES) {
            SEL_enable_all_faces(s, true);
        } else if (method == SC_EDGE_UI_BODY_EDGES) {
            const int triple[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY, -1}};
            SEL_enable_filter_triples(s, 1, triple);
        }
    }

    // has_start matters only to the two methods that take a start and an end; they ask for the
    // start until one is held. An unknown method yields nullptr, so a caller has to be ready for
    // no text.
    static const char* prompt(int method, bool has_start) {
        switch (method) {
            case SC_EDGE_UI_EDGES: return "Select edges of edge collector";
            case SC_EDGE_UI_CHAIN:
                return has_start ? "Select end edge of chain edge collector" : "Select start edge of chain edge collector";
            case SC_EDGE_UI_TANGENT:
                return has_start ? "Select end edge of tangent edge collector"
                                 : "Select start edge of tangent edge collector";
            case SC_EDGE_UI_FACE_EDGES: return "Select faces of face edge collector";
            case SC_EDGE_UI_BODY_EDGES: return "Select body of body edge collector";
            default: return nullptr;
        }
    }

    static const char* status_text(int method, int status) {
        // Rows are indexed by method and columns by the first three EdgeStatus values, so the row
        // order must follow the numbering of the methods. The chain and tangent rows speak of the
        // end edge because their start edge has its own table below.
        static constexpr const char* kTexts[][3] = {
            {"Edge selected", "Edge deselected", "Edge reselected"},
            {"End edge selected", "End edge deselected", "End edge reselected"},
            {"End edge selected", "End edge deselected", "End edge reselected"},
            {"Face selected", "Face deselected", "Face reselected"},
            {"Body selected", "Body deselected", "Body reselected"},
        };
        static constexpr const char* kStart[] = {"Start edge selected", "Start edge deselected", "Start edge reselected",
                                                 "Start direction changed"};
        // Statuses from kStartSelected on index the start table after subtracting that value:
        // kStartChanged is 6, 6 - 3 = 3, which gives "Start direction changed". Inserting a new
        // status in the enum shifts both tables.
        if (status >= kStartSelected) return kStart[status - kStartSelected];
        // The method is checked before it is used as a row index; a method that is no rule gives
        // an empty text instead of a read outside the table.
        return is_rule_method(method) ? kTexts[method][status] : "";
    }

    static SC_EDGE_ui_method_t ask_ui_method(SC_EDGE_s* collector) { return edge_ui_method_of(collector); }

    // Reads the picks back out of a stored rule. The field first has two meanings: a count for the
    // edge and face methods, where the tags are in objects, and a tag for the others. With first =
    // 3 the edge method returns three tags from the array, while the body method returns the
    // single tag 3.
    static std::vector<tag_t> objects_of_rule(int method, const SC_input_data_s& input) {
        std::vector<tag_t> out;
        if (method == SC_EDGE_UI_EDGES || method == SC_EDGE_UI_FACE_EDGES) {
            // A rule may carry a count without an array; the result is then empty.
            for (int i = 0; i < input.first; ++i)
                if (input.objects != nullptr) out.push_back(input.objects[i]);
        } else if (is_two_pick(method)) {
            // Start first, then end. The end is left out when null, so a tangent rule without an
            // end returns one object.
            out.push_back(input.first);
            if (input.end_edge != NULL_TAG) out.push_back(input.end_edge);
        } else if (method == SC_EDGE_UI_BODY_EDGES) {
            out.push_back(input.first);
        }
        return out;
    }

    static int parents_of_rule(int method, const SC_input_data_s& input) { return edge_parents_of_rule(method, input); }

    static int ask_members(SC_EDGE_s* c, int* n, tag_t** refs) {
        return edge_methods().ask_edges(c, n, refs);
    }
    static int ask_current_members(SC_EDGE_s* c, int* n, tag_t** refs) {
        return edge_methods().ask_current_edges(c, n, refs);
    }
    static tag_t member_of_reference(tag_t eref) { return EREF_ask_qj_eid_of_eref(eref); }

    static bool share_a_face(tag_t first, tag_t candidate) { return edges_share_a_face(first, candidate); }

    // Reselection, the start edge and its direction, the newest body.
    static int after_pick(Data* d, tag_t object, bool selected) {
        // Works out what a pick did from the selection list as it stands after the pick, then
        // repairs the list and the start edge so that both fit the method. The returned EdgeStatus
        // picks the message. SC_UI_FLAG_CHANGED is raised only on paths that alter the rule, so a
        // plain reselection leaves it alone.
        std::vector<tag_t> held = held_objects(d->selection);
        bool reselection = false;
        // A second pick of a held object shows up as a duplicate in the list. One copy is removed
        // so the object stays held once, and the list is read again because the later size tests
        // rely on it.
        if (selected && std::count(held.begin(), held.end(), object) > 1) {
            SEL_find_and_remove_from_list(d->selection, object);
            reselection = true;
            held = held_objects(d->selection);
        }
        if (is_two_pick(d->method)) {
            if (!selected) {
                d->flags |= SC_UI_FLAG_CHANGED;
                // Dropping the start erases its cone while edge and direction are still known,
                // then clears the field. An end edge that is still held stays in the list, and the
                // next pick becomes the new start.
                if (object == d->start_edge) {
                    draw_start_cone(d->start_edge, d->start_direction, false);
                    d->start_edge = NULL_TAG;
                    return kStartDeselected;
                }
                return kDeselected;
            }
            // Without a start, the pick becomes the start whatever else is held. This test comes
            // before the reselection test, so picking the held end again at this point turns it
            // into the start.
            if (d->start_edge == NULL_TAG) {
                d->start_edge = object;
                d->start_direction = start_direction_of_pick(d->selection, object);
                draw_start_cone(object, d->start_direction, true);
                d->flags |= SC_UI_FLAG_CHANGED;
                return kStartSelected;
            }
            // Picking the start again may reverse it: the direction is worked out afresh from
            // where the edge was hit. The same result changes nothing and returns without raising
            // the changed flag.
            if (object == d->start_edge) {
                const bool flag = start_direction_of_pick(d->selection, object);
                if (flag == d->start_direction) return kStartReselected;
                // The cone's place is computed from the direction flag, so the old cone has to be
                // erased with the old value before the new one is stored. In the other order the
                // erase would address the wrong end of the edge.
                draw_start_cone(object, d->start_direction, false);
                d->start_direction = flag;
                draw_start_cone(object, flag, true);
                d->flags |= SC_UI_FLAG_CHANGED;
                return kStartChanged;
            }
            if (reselection) return kReselected;
            d->flags |= SC_UI_FLAG_CHANGED;
            // A chain or tangent rule has one start and one end. With start 10 and end 20 held,
            // picking 30 makes three entries; 20 is neither the start nor the new pick and is
            // removed, leaving 10 and 30.
            if (held.size() > 2)
                for (tag_t t : held)
                    if (t != d->start_edge && t != object) {
                        // held is a copy of the list, so removing entries from the selection does
                        // not disturb the loop.
                        SEL_find_and_remove_from_list(d->selection, t);  // put out by the toolkit
                    }
            return kSelected;
        }
        if (!selected) {
            d->flags |= SC_UI_FLAG_CHANGED;
            return kDeselected;
        }
        if (reselection) return kReselected;
        d->flags |= SC_UI_FLAG_CHANGED;
        // A body rule takes a single body, so the newest pick replaces any other. The edge and
        // face methods keep all their picks.
        if (d->method == SC_EDGE_UI_BODY_EDGES)
            for (tag_t t : held)
                if (t != object) {
                    SEL_find_and_remove_from_list(d->selection, t);  // put out by the toolkit
                }
        return kSelected;
    }

    static void rule_of_picks(Data* d, const std::vector<tag_t>& held, SC_input_data_s* input,
                              std::vector<tag_t>* objects) {
        // Builds the rule input from the picks. For these two methods the input points into the
        // objects vector and does not own the tags, so the caller must keep that vector alive and
        // unchanged for as long as the input is used.
        if (d->method == SC_EDGE_UI_EDGES || d->method == SC_EDGE_UI_FACE_EDGES) {
            *objects = held;
            input->first = static_cast<int>(objects->size());
            input->objects = objects->data();
        } else if (d->method == SC_EDGE_UI_BODY_EDGES) {
            // Here first carries the body's tag cast to int, not a count; with nothing held it is
            // NULL_TAG.
            input->first = held.empty() ? NULL_TAG : static_cast<int>(held.front());
        } else {
            // The end is whichever held edge is not the start. It stays null when only the start
            // is held, which a tangent rule accepts.
            tag_t end = NULL_TAG;
            for (tag_t t : held)
                if (t != d->start_edge) end = t;
            input->first = static_cast<int>(d->start_edge);
            input->end_edge = end;
            input->start_direction = d->start_direction;
            if (d->method == SC_EDGE_UI_TANGENT) {
                input->angle_tolerance = d->angle_tolerance;
                input->option = 0;
            }
        }
    }

    // A chain needs both its edges before it can be previewed. A tangent run needs only its start,
    // as its end is optional, and the other methods need at least one pick.
    static bool enough_for_preview(const Data* d, const std::vector<tag_t>& held) {
        if (d->method == SC_EDGE_UI_CHAIN) return held.size() >= 2;
        if (d->method == SC_EDGE_UI_TANGENT) return !held.empty() && d->start_edge != NULL_TAG;
        return !held.empty();
    }

    // Computes the edges that the current picks would collect, as kernel tags in an allocated
    // array handed over through found. Zero means success. The picks are session objects, so each
    // is translated to its kernel tag before the search functions see it.
    static int find(Data* d, const std::vector<tag_t>& held, int* count, tag_t** found) {
        tag_t end = NULL_TAG;
        for (tag_t t : held)
            if (t != d->start_edge) {
                end = t;
                break;
            }
        const tag_t start = ES_solid_ask_keldon_tag(d->start_edge);
        // A missing end is passed on as NULL_TAG and is not translated; for a tangent search that
        // means no end edge was given.
        const tag_t end_kernel = end != NULL_TAG ? ES_solid_ask_keldon_tag(end) : NULL_TAG;
        switch (d->method) {
            case SC_EDGE_UI_CHAIN: return SC_EDGE__find_chain_edges(start, d->start_direction, end_kernel, count, found);
            case SC_EDGE_UI_TANGENT:
                return SC_EDGE__find_tangent_edges(start, d->start_direction, end_kernel, d->angle_tolerance, 0, 0,
                                                   count, found);
            case SC_EDGE_UI_FACE_EDGES: {
                const std::vector<tag_t> faces = kernel_tags(held);
                return SC_EDGE__find_face_edges(static_cast<int>(faces.size()), faces.data(), count, found);
            }
            case SC_EDGE_UI_BODY_EDGES:
                // Reads the first pick without testing for one, so the list must not be empty;
                // enough_for_preview is false in that case.
                return SC_EDGE__find_body_edges(ES_solid_ask_keldon_tag(held.front()), count, found);
            default: {
                // The picks themselves.
                const std::vector<tag_t> kernel = kernel_tags(held);
                *count = static_cast<int>(kernel.size());
                *found = static_cast<tag_t*>(SM_alloc(kernel.size() * sizeof(tag_t) + 1));
                // The size asked for has one byte added, so an empty list still requests 1 byte
                // and not 0. A null result therefore means that the allocation failed, reported as
                // 1.
                if (*found == nullptr) return 1;
                std::copy(kernel.begin(), kernel.end(), *found);
                return 0;
            }
        }
    }
};

// What the edge collector dialog adds to the edge twin.
struct EdgeDialogTwin : EdgeTwin {
    using Option = SC_EDGE_ui_option_s;
    static constexpr const char* bitmap = "sc_edge_constructor.zbm";
    static constexpr const char* title = "Edge Collector";
    static constexpr const char* help = "DSN_smart_edge_collector";
    static constexpr const char* collected_status = "Edges selected";
    static const SC_EDGE_methods_s& methods() { return edge_methods(); }
    static bool direction_of_pick(const QJUI_selection_s* selection, tag_t edge) {
        return start_direction_of_pick(selection, edge);
    }

    // Labels for the dialog's two pick rows. Row 0 is the start edge and exists only for chain and
    // tangent; elsewhere its label is nullptr and all the picks belong to row 1.
    static std::array<const char*, 2> row_labels(int method) {
        switch (method) {
            case SC_EDGE_UI_CHAIN:
            case SC_EDGE_UI_TANGENT: return {"Start Edge", "End Edge"};
            case SC_EDGE_UI_FACE_EDGES: return {nullptr, "Faces"};
            case SC_EDGE_UI_BODY_EDGES: return {nullptr, "Body"};
            default: return {nullptr, "Edges"};
        }
    }
    static const char* row_prompt(int method, int row) {
        if (row == 0) return "Select start edge";
        switch (method) {
            case SC_EDGE_UI_FACE_EDGES: return "Select faces";
            case SC_EDGE_UI_BODY_EDGES: return "Select body";
            case SC_EDGE_UI_CHAIN:
            case SC_EDGE_UI_TANGENT: return "Select end edge";
            default: return "Select edges";
        }
    }
    static const char* ok_prompt(int method, int status, bool or_delete) {
        static constexpr const char* kPlain[] = {"Select edges", "Select end edge", "Select end edge", "Select faces",
                                                 "Select body"};
        static constexpr const char* kOrDelete[] = {"Select edges or delete collector", "Select end edge or delete collector",
                                                    "Select end edge or delete collector", "Select faces or delete collector",
                                                    "Select body or delete collector"};
        // A status of 0 or 1 asks for the start edge whatever the method is. From 2 on the method
        // chooses the text, again by table index, so both tables must keep the order of the
        // methods.
        if (status <= 1) return or_delete ? "Select start edge or delete collector" : "Select start edge";
        return is_rule_method(method) ? (or_delete ? kOrDelete : kPlain)[method] : "";
    }
    static const char* dialog_status(int method, int row, bool selected, bool reselection) {
        // Reselection is tested first because such a pick also counts as selected. The values 0, 1
        // and 2 match kSelected, kDeselected and kReselected.
        const int outcome = reselection ? 2 : selected ? 0 : 1;
        // Adding 3 moves to the start-edge statuses: a reselected start gives 3 + 2 = 5, which is
        // kStartReselected.
        if (is_two_pick(method) && row == 0) return status_text(method, 3 + outcome);
        return status_text(method, outcome);
    }
    // Splits a stored rule into the contents of the dialog's two rows; rule_of_lists goes the
    // other way. The direction is written only for chain and tangent, so for other methods the
    // caller's value stays as it was.
    static void lists_of_rule(int method, const SC_input_data_s& input, std::vector<tag_t>* start,
                              std::vector<tag_t>* objects, bool* direction) {
        if (is_two_pick(method)) {
            start->push_back(input.first);
            if (input.end_edge != NULL_TAG) objects->push_back(input.end_edge);
            *direction = input.start_direction;
        } else {
            *objects = objects_of_rule(method, input);
        }
    }
    // The input may point into kept, so kept has to outlive it. Where a method takes a single
    // object per row, the last entry of the list is used, and an empty list gives NULL_TAG.
    static void rule_of_lists(int method, const std::vector<tag_t>& start, const std::vector<tag_t>& objects,
                              bool direction, double angle, SC_input_data_s* input, std::vector<tag_t>* kept) {
        if (method == SC_EDGE_UI_EDGES || method == SC_EDGE_UI_FACE_EDGES) {
            *kept = objects;
            input->first = static_cast<int>(kept->size());
            input->objects = kept->data();
        } else if (method == SC_EDGE_UI_BODY_EDGES) {
            input->first = objects.empty() ? NULL_TAG : static_cast<int>(objects.back());
        } else {
            input->first = start.empty() ? NULL_TAG : static_cast<int>(start.back());
            input->end_edge = objects.empty() ? NULL_TAG : objects.back();
            input->start_direction = direction;
            if (method == SC_EDGE_UI_TANGENT) input->angle_tolerance = angle;
        }
    }
    // The dialog's counterpart of find: it works from the row lists instead of the Data structure,
    // with the same result convention of a status, a count and an allocated array of kernel tags.
    static int find_of_lists(int method, tag_t start, const std::vector<tag_t>& objects, bool direction, double angle,
                             int* count, tag_t** found) {
        const tag_t s = ES_solid_ask_keldon_tag(start);
        const tag_t end = objects.empty() ? NULL_TAG : ES_solid_ask_keldon_tag(objects.back());
        switch (method) {
            case SC_EDGE_UI_CHAIN: return SC_EDGE__find_chain_edges(s, direction, end, count, found);
            case SC_EDGE_UI_TANGENT: return SC_EDGE__find_tangent_edges(s, direction, end, angle, 0, 0, count, found);
            case SC_EDGE_UI_FACE_EDGES: {
                const std::vector<tag_t> faces = kernel_tags(objects);
                return SC_EDGE__find_face_edges(static_cast<int>(faces.size()), faces.data(), count, found);
            }
            case SC_EDGE_UI_BODY_EDGES:
                // With no body there is nothing to search, and front() on an empty vector would be
                // undefined, so this returns an error before reaching it.
                if (objects.empty()) return SC_ERR_BAD_SEED;
                return SC_EDGE__find_body_edges(ES_solid_ask_keldon_tag(objects.front()), count, found);
            default: {
                const std::vector<tag_t> kernel = kernel_tags(objects);
                *count = static_cast<int>(kernel.size());
                *found = static_cast<tag_t*>(SM_alloc(kernel.size() * sizeof(tag_t) + 1));
                // As in find, the extra byte keeps an empty list from looking like a failed
                // allocation.
                if (*found == nullptr) return 1;
                std::copy(kernel.begin(), kernel.end(), *found);
                return 0;
            }
        }
    }
};

// ---- shared with the edge collector dialog ---------------------------------------

const SC_EDGE_methods_s& edge_methods() {
    // The method table is reached through the class descriptor as an untyped pointer. The cast
    // holds only because the class asked for is SC_EDGE_c, so the two must be changed together.
    return *reinterpret_cast<const SC_EDGE_methods_s*>(OM_ask_class_descriptor(SC_EDGE_c)->methods);
}

SC_EDGE_ui_method_t edge_ui_method_of(SC_EDGE_s* collector) {
    // SC_EDGE_UI_NONE covers both a missing collector and a rule kind that has no method in this
    // interface, so callers cannot tell the two apart.
    if (collector == nullptr) return SC_EDGE_UI_NONE;
    int kind = SC_KIND_NONE;
    HostRule rule;
    SC_input_data_s& input = rule.in;
    edge_methods().ask_rule(collector, &kind, &input);
    // Rule kinds and method numbers coincide for edges, which is why a plain cast is enough once
    // the range has been checked.
    return is_rule_method(kind) ? static_cast<SC_EDGE_ui_method_t>(kind) : SC_EDGE_UI_NONE;
}

// Counts the objects a rule depends on. Five picked faces give 5, since first is a count there; a
// chain gives 2; a tangent rule gives 2 or 1 depending on its end edge. An unknown method gives
// -1, which is distinct from an empty rule's 0.
int edge_parents_of_rule(int method, const SC_input_data_s& input) {
    switch (method) {
        case SC_EDGE_UI_EDGES:
        case SC_EDGE_UI_FACE_EDGES: return input.first;
        case SC_EDGE_UI_CHAIN: return 2;
        case SC_EDGE_UI_TANGENT: return input.end_edge != NULL_TAG ? 2 : 1;
        case SC_EDGE_UI_BODY_EDGES: return 1;
        default: return -1;
    }
}

bool edges_share_a_face(tag_t first, tag_t candidate) {
    const tag_t a = ES_solid_ask_keldon_tag(first), b = ES_solid_ask_keldon_tag(candidate);
    // The test answers yes when it cannot decide, so an edge without a kernel tag is not turned
    // down on this ground.
    if (a == NULL_TAG || b == NULL_TAG) return true;  // nothing of the kernel to judge by
    int na = 0, nb = 0;
    tag_t *fa = nullptr, *fb = nullptr;
    JQ_EDGE_ask_faces(a, &na, &fa);
    JQ_EDGE_ask_faces(b, &nb, &fb);
    bool shared = false;
    // Compares each face of one edge with each face of the other; the outer loop stops once a
    // match is found. If either edge has no faces the loops find nothing and the answer is false.
    for (int i = 0; i < na && !shared; ++i)
        for (int k = 0; k < nb; ++k)
            if (fa[i] == fb[k]) shared = true;
    JQ_MEMORY_free(fa);
    JQ_MEMORY_free(fb);
    return shared;
}

// Tells which half of the edge was hit: true when the pick lies past the middle of its parameter
// range. Every failure on the way, and an object that is no solid edge, gives false, so false also
// serves as the default direction.
bool start_direction_of_pick(const QJUI_selection_s* selection, tag_t edge) {
    if (!is_solid_edge(edge)) return false;
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection, &pick) != 0) return false;
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(DISPLAY_ask_tag_of_active_vseq(), m);
    // Rotates the picked point by the active view's matrix, one row per coordinate. The same
    // matrix goes to the closest-point call, so point and matrix must stay in step.
    const double point[3] = {m[0] * pick.model[0] + m[1] * pick.model[1] + m[2] * pick.model[2],
                             m[3] * pick.model[0] + m[4] * pick.model[1] + m[5] * pick.model[2],
                             m[6] * pick.model[0] + m[7] * pick.model[1] + m[8] * pick.model[2]};
    void* evaluator = nullptr;
    if (EVC_initialize(edge, &evaluator) != 0 || evaluator == nullptr) return false;
    double t = 0.0, limits[2] = {0.0, 1.0};
    // The range must have positive length, because the return line divides by it.
    const bool found = EVC_ask_parm_of_closest_point(evaluator, point, m, &t) == 0 &&
                       EVC_ask_curve_limits(evaluator, limits) == 0 && limits[1] > limits[0];
    EVC_free(evaluator);
    // With limits 2 to 6, a pick at t = 5 gives 3 / 4 = 0.75 and true, while t = 3 gives 0.25 and
    // false. The exact middle gives false. The test on found comes first and keeps the division
    // from running on unusable limits.
    return found && (t - limits[0]) / (limits[1] - limits[0]) > 0.5;
}

// Draws the cone, or takes it away when draw is false. Place and direction are computed anew on
// each call from the edge and the flag and not remembered, so erasing needs the same flag that was
// used for drawing.
void draw_start_cone(tag_t edge, bool flag, bool draw) {
    const tag_t kernel = ES_solid_ask_keldon_tag(edge);
    if (kernel == NULL_TAG) return;
    double start[3], start_tangent[3], end[3], end_tangent[3];
    if (JQ_EDGE_find_end_tangents(kernel, start, start_tangent, end, end_tangent) != 0) return;
    const double f = qxsfac.kernel_to_part;
    double position[3], direction[3];
    for (int i = 0; i < 3; ++i) {
        // Kernel lengths are scaled to part units. The tangents are left unscaled because only
        // their direction counts. With the flag set the cone sits at the start point along the
        // start tangent; otherwise it sits at the end point with the end tangent reversed.
        position[i] = (flag ? start[i] : end[i]) * f;
        direction[i] = flag ? start_tangent[i] : -end_tangent[i];
    }
    // An edge that belongs to the root context's own part gets colour 3, any other gets 4.
    const int colour = PART_ask_part_of_object(edge) == CONTEXT_ask_root_part() ? 3 : 4;
    DSS_TEMP_display_coneheads(-1, draw ? 0 : -1, 1, 0, 0.6, 1, 0.075, colour, 1, position, direction);
}

}  // namespace brevel::collector_ui

using EdgeToolkit = brevel::collector_ui::Toolkit<brevel::collector_ui::EdgeTwin>;

void SC_EDGE_ui_init_ui_data(SC_EDGE_ui_data_t* data) { EdgeToolkit::init(data); }
void SC_EDGE_ui_free_ui_data(SC_EDGE_ui_data_t* data) { EdgeToolkit::release(data); }
void SC_EDGE_ui_add_method_item(int item, MT_item_s* items, MT_options_s* options, const char* label,
                                bool all_methods, int excluded_count, const SC_EDGE_ui_method_t* excluded,
                                SC_EDGE_ui_data_t* data) {
    EdgeToolkit::add_method_item(item, items, options, label, all_methods, excluded_count, excluded, data);
}
void SC_EDGE_ui_add_preview_item(int item, MT_item_s* items, const char* hidden_label, const char* shown_label,
                                 SC_EDGE_ui_data_t* data) {
    EdgeToolkit::add_preview_item(item, items, hidden_label, shown_label, data);
}
void SC_EDGE_ui_set_dialog_data(DLG_cb_data_s* dialog, SC_EDGE_ui_data_t* data) {
    // Only the pointer is stored, so the dialog data must stay valid as long as the toolkit may
    // use it.
    if (data != nullptr) data->dialog = dialog;
}
void SC_EDGE_ui_activate_selection(FEATURE_RECORD_p_t feature, tag_t body, SC_EDGE_s* collector,
                                   DLG_cb_data_s* dialog, double* tolerances, SC_EDGE_ui_method_t method,
                                   SC_EDGE_ui_data_t* data, SC_EDGE_ui_client_cb_t callback, void* client_data) {
    EdgeToolkit::activate(feature, body, collector, dialog, tolerances, method, data, callback, client_data);
}
void SC_EDGE_ui_deactivate_selection(SC_EDGE_ui_data_t* data) { EdgeToolkit::deactivate(data); }
// Null data counts as no active selection, so this can be asked before any data exists.
bool SC_EDGE_ui_is_selection_activate(SC_EDGE_ui_data_t* data) { return data != nullptr && data->selection_active; }
int SC_EDGE_ui_method_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    return EdgeToolkit::method_item_cb(dialog, client_data, value);
}
int SC_EDGE_ui_preview_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    return EdgeToolkit::preview_item_cb(dialog, client_data, value);
}
void SC_EDGE_ui_do_highlight(int count, SC_EDGE_s** collectors, bool highlight, bool second_query) {
    EdgeToolkit::do_highlight(count, collectors, highlight, second_query);
}
SC_EDGE_ui_method_t SC_EDGE_ui_ask_ui_method(SC_EDGE_s* collector) {
    return brevel::collector_ui::edge_ui_method_of(collector);
}
int SC_EDGE_ui_ask_num_of_parents(SC_EDGE_s* collector) { return EdgeToolkit::ask_num_of_parents(collector); }
SC_EDGE_ui_method_t SC_EDGE_ui_ask_current_method(SC_EDGE_ui_data_t* data) {
    // Reports the method held in the interface data, which may differ from the rule stored in a
    // collector; SC_EDGE_ui_ask_ui_method reads the latter.
    return data != nullptr ? data->method : SC_EDGE_UI_NONE;
}
int SC_EDGE_ui_constructor(FEATURE_RECORD_p_t feature, SC_EDGE_ui_option_s* options, int* count,
                           SC_EDGE_s*** collectors, int* mask, int* error) {
    return brevel::collector_ui::CollectorDialog<brevel::collector_ui::EdgeDialogTwin>::run(feature, options, count,
                                                                                            collectors, mask, error);
}
void SC_EDGE_ui_set_defult_options(SC_EDGE_ui_option_s* options) {
    if (options == nullptr) return;
    options->single_collector = false;
    options->one_body = true;
    // Both tolerances are taken from the modeler when this is called, so a later change of the
    // modeler's settings does not reach options already filled.
    options->distance_tolerance = MODL_ask_distance_tol();
    options->angle_tolerance = MODL_ask_angular_tol();
    // The count and the array belong together: zero with a null array disables no method. A caller
    // who sets one must set the other.
    options->disabled_count = 0;
    options->disabled_methods = nullptr;
    options->root_label = nullptr;
}
