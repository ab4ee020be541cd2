// Styled blend handle laws: a Dynamic shape control's handle list turned
// into the host's multi-segment law (kept with the feature) and runtime law
// (the preview), lists built back from stored laws or from defaults, and
// the rules that carry a node's value to its neighbours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxmessages/messages.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/stybld.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Value of parms->transitions[control] that puts the control under its handle list; with another
// value no runtime law is made from the list.
constexpr int kDynamic = 4;

// Index of a quantity's type, value and text in a node.
constexpr int slot_of(int quantity) { return quantity == STYBLD_QUANTITY_A ? 0 : 1; }

// Decides the unit of a node's values: tangent-curve nodes hold lengths that go into a law
// unchanged, the others hold percentages that are scaled by 0.01 on the way in and by 100 on the
// way out.
bool is_tangent(const STYBLD_handle_set_s* node) { return node->kind == STYBLD_HANDLE_TANGENT_CURVE; }

int list_length(const STYBLD_handle_set_s* first) {
    int n = 0;
    for (; first != nullptr; first = first->next) ++n;
    return n;
}

STYBLD_handle_set_s* last_of(STYBLD_handle_set_s* first) {
    while (first != nullptr && first->next != nullptr) first = first->next;
    return first;
}

// Null when the first temporary surface is absent or has no B-surface, so the result needs a check
// before use.
const BSURF_DATA* blend_surface(const STYBLD_data_s* data) {
    const SURF* surface = data->temp_surfaces[0];
    return surface != nullptr ? surface->bsurf : nullptr;
}

// The stored laws of a control: A and B (either may be null).
std::pair<Norvik::MODL_law*, Norvik::MODL_law*> stored_laws(const STYBLD_data_s* data, int control) {
    // The side of the pair tells which quantity the law feeds: 0 and 2 use A, 1 and 3 use B, and 4
    // fills both sides. STYBLD_create_handles_by_parms relies on this to pick the quantity to
    // load.
    switch (control) {
    case 0: return {data->tangent_laws[0], nullptr};
    case 1: return {nullptr, data->tangent_laws[1]};
    case 2: return {data->depth_law, nullptr};
    case 3: return {nullptr, data->skew_law};
    case 4: return {data->magnitude_laws[0], data->magnitude_laws[1]};
    default: return {nullptr, nullptr};
    }
}

// The builder of a control's static list.
void build_static_list(STYBLD_data_s* data, int control) {
    // The two tangent controls share one builder. An unlisted control builds nothing, which
    // STYBLD_create_handle_count can notice through a null tail.
    switch (control) {
    case 0: case 1: STYBLD_create_tangent_handles(data); break;
    case 2: STYBLD_create_depth_handles(data); break;
    case 3: STYBLD_create_skew_handles(data); break;
    case 4: STYBLD_create_magnitude_handles(data); break;
    default: break;
    }
}

// A node made from a law: saved, placed and its values shown.
void finish_law_nodes(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next) {
        STYBLD_save_handle_set(node);
        STYBLD_redraw_handle_set(data, node, node->values[0], node->values[1], 1);
        if (node->kind == STYBLD_HANDLE_SKEW) STYBLD_size_skew_handle(data, node);
    }
}

// A stored law unpacked into the list's quantity; `make` creates the nodes
// first. The host's blocks are freed on every path.
bool load_stored_law(STYBLD_data_s* data, const Norvik::MODL_law* law, int quantity, bool make) {
    int count = 0;
    double* positions = nullptr;
    int* types = nullptr;
    double* values = nullptr;
    Norvik::EXP_expression** expressions = nullptr;
    const bool unpacked = STYBLD_create_law_array_from_parm(law, &count, &positions, &types, &values, &expressions);
    // Set up before the result is tested, so arrays are released after a failed unpacking too. The
    // lambda captures by reference and sees the pointers as they stand on leaving.
    brevel::ScopeExit free_arrays([&] {
        SM_free(positions), SM_free(types), SM_free(values), SM_free(expressions);
    });
    if (!unpacked) return false;
    // With make false the nodes must already exist in the right number, since
    // STYBLD_set_handle_values refuses a list whose length differs from count.
    if (make && STYBLD_create_handle_count(data, count) == 0) return false;
    return STYBLD_set_handle_values(data, quantity, count, positions, types, values) == 1;
}

// Value and text have to change together: STYBLD_collect_handle_law_data evaluates the text and
// falls back on the value only when that fails, so a new value beside an old text would be ignored
// by the next law.
void set_value(STYBLD_handle_set_s* node, int slot, double value) {
    node->values[slot] = value;
    STYBLD_format_value(node->texts[slot], value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Laws of a list.

int STYBLD_collect_handle_law_data(STYBLD_handle_set_s* first, int quantity, STYBLD_handle_law_data_s* out) {
    const int n = list_length(first);
    // A law needs two nodes at least. The refusal comes before out is cleared, so the caller's
    // data is left as it was.
    if (n < 2 || out == nullptr) return 0;
    const int k = slot_of(quantity);
    const tag_t part = CONTEXT_ask_work_part();
    *out = {};
    out->positions.reserve(n), out->types.reserve(n), out->values.reserve(n), out->expressions.reserve(n);
    for (STYBLD_handle_set_s* node = first; node != nullptr; node = node->next) {
        double value = node->values[k];
        // A text that no longer evaluates keeps the node's value (the host
        // leaves its out-value undefined on an error) and the user hears why.
        if (const int error = EXP_ask_value_of_exp_str(part, node->texts[k], &value); error != 0) {
            value = node->values[k];
            mtStatusArea(ERROR_decode(error));
        }
        // A text without an expression behind it still pushes a null entry. The four arrays are
        // read by common index, so a skipped entry would shift those after it.
        const tag_t expression = EXP_ask_exp_of_var(part, node->texts[k]);
        out->positions.push_back(node->parameter);
        out->types.push_back(node->types[k]);
        out->values.push_back(value);
        out->expressions.push_back(expression != NULL_TAG ? EXP_ask_object_of_exp(expression) : nullptr);
    }
    return 1;
}

// Returns 1 with a law the caller then owns, or 0 with *law null. Unlike the runtime law, this one
// receives the unspecified nodes as well, with their type, so the stored law can give back the
// full list later.
int STYBLD_create_handle_law_parms(STYBLD_handle_set_s* first, int quantity, Norvik::MODL_law** law) {
    if (law != nullptr) *law = nullptr;
    STYBLD_handle_law_data_s d;
    if (law == nullptr || STYBLD_collect_handle_law_data(first, quantity, &d) == 0) return 0;
    int error = 0;
    Norvik::MODL_law* made = MODL_law_mk_multi_seg_pm(static_cast<int>(d.positions.size()), d.types.data(),
                                                      d.positions.data(), d.values.data(), d.expressions.data(),
                                                      nullptr, &error);
    // An error may come with a law already allocated; it is freed here and *law keeps the null set
    // at the start.
    if (error != 0) {
        if (made != nullptr) MODL_law_pm_free(made);
        return 0;
    }
    *law = made;
    return made != nullptr ? 1 : 0;
}

// Builds the law evaluated for the preview. *law_id stays 0 unless the whole chain succeeds, and 0
// is what the evaluating code tests for as "no law".
int STYBLD_create_handle_law(STYBLD_handle_set_s* first, QF_CURVE_struct_s* curve, int quantity, int* law_id) {
    if (law_id != nullptr) *law_id = 0;
    STYBLD_handle_law_data_s d;
    if (law_id == nullptr || STYBLD_collect_handle_law_data(first, quantity, &d) == 0) return 0;
    // Unspecified nodes take their value from the law: they are no keys.
    std::vector<double> positions, values;
    std::vector<int> types;
    // A handle showing 50 percent enters the law as 0.5; STYBLD_evaluate_dynamic_handles
    // multiplies by 100 to get back to 50. The two conversions must change together. The kind of
    // the first node decides for the whole list.
    const double scale = is_tangent(first) ? 1.0 : 0.01;  // tangent-curve values are lengths, the others percent
    for (std::size_t i = 0; i < d.types.size(); ++i) {
        if (d.types[i] == STYBLD_NODE_UNKNOWN) continue;
        positions.push_back(d.positions[i]);
        values.push_back(d.values[i] * scale);
        types.push_back(d.types[i]);
    }
    // Counted again after the filter: three nodes of which two are unspecified pass the first
    // check but leave one key, too few for a law.
    if (positions.size() < 2) return 0;
    int error = 0;
    MODL_law_r_data* record = STYBLD_make_type_8_rd(static_cast<int>(positions.size()), positions.data(),
                                                    values.data(), 1.0, types.data(), curve, &error);
    // The record is needed just until MODL_law_rd_ini has turned it into an id, so it is released
    // on success as well as on failure.
    brevel::ScopeExit free_record([record] { SM_free(record); });
    if (record == nullptr || error != 0) return 0;
    const int id = MODL_law_rd_ini(record, &error);
    if (id == 0 || error != 0) return 0;
    *law_id = id;
    return 1;
}

int STYBLD_create_control_runtime_laws(STYBLD_data_s* data) {
    const STYBLD_parms_s* p = data->parms;
    STYBLD_interact_s* in = data->interact;
    const int c = p->control_type;
    // Node parameters are measured on this curve: the extended centre curve for the tangent
    // controls 0 and 1, the dynamic law curve for the rest. STYBLD_UI__handle_law makes the same
    // choice and has to stay in step.
    QF_CURVE_struct_s* curve = c <= 1 ? data->center_extended_curve : data->dynamic_law_curve;
    // Leaving here keeps the earlier laws and ids, because nothing has been cancelled yet.
    if (curve == nullptr || in == nullptr) return 0;
    // The ids are zeroed along with the cancel, so later code cannot evaluate a law that is gone.
    // A control that is not dynamic then returns 1: having no law is its proper state.
    MODL_law_cancel(2);
    data->shape_law_ids[0] = data->shape_law_ids[1] = 0;
    if (p->transitions[c] != kDynamic) return 1;
    STYBLD_handle_set_s* list = STYBLD_UI__control_list(data, c);
    if (list == nullptr) return 0;
    switch (c) {
    case 0: return STYBLD_create_handle_law(list, curve, STYBLD_QUANTITY_A, &data->shape_law_ids[0]);
    case 1: return STYBLD_create_handle_law(list, curve, STYBLD_QUANTITY_B, &data->shape_law_ids[1]);
    case 2: return STYBLD_create_handle_law(list, curve, STYBLD_QUANTITY_A, &data->shape_law_ids[0]);
    case 3: return STYBLD_create_handle_law(list, curve, STYBLD_QUANTITY_B, &data->shape_law_ids[1]);
    case 4:
        // B is attempted only after A succeeds. If B then fails the result is 0, but the id of A
        // remains set and can still be evaluated.
        return STYBLD_create_handle_law(list, curve, STYBLD_QUANTITY_A, &data->shape_law_ids[0]) != 0 &&
                       STYBLD_create_handle_law(list, curve, STYBLD_QUANTITY_B, &data->shape_law_ids[1]) != 0
                   ? 1
                   : 0;
    default: return 0;
    }
}

// The result convention is the reverse of STYBLD_create_handle_law_parms: here 0 means success. A
// control without a list also succeeds, with *law null, so the caller has to look at both.
int STYBLD_UI__control_law_parms(STYBLD_data_s* data, int control, Norvik::MODL_law** law) {
    if (law != nullptr) *law = nullptr;
    STYBLD_handle_set_s* list = STYBLD_UI__control_list(data, control);
    if (list == nullptr) return 1;
    // Tangent Curve 2 and Skew keep value B; the second magnitude is B too.
    const int quantity = control == 1 || control == 3 || control == 5 ? STYBLD_QUANTITY_B : STYBLD_QUANTITY_A;
    return STYBLD_create_handle_law_parms(list, quantity, law) == 1 ? 0 : STYBLD_ERR_BAD_ARGUMENT;
}

// True means that the handle list governs this control, not that a law was made: if the creation
// fails the result is still true and *law_id is 0. False means the control is not dynamic or has
// no list. The control indexes transitions directly and must be in its range.
bool STYBLD_UI__handle_law(const STYBLD_data_s* data, int control, int entry, int* law_id) {
    if (law_id != nullptr) *law_id = 0;
    // The cast is there because STYBLD_UI__control_list is called with a non-const record.
    auto* record = const_cast<STYBLD_data_s*>(data);
    if (data->parms->transitions[control] != kDynamic) return false;
    STYBLD_handle_set_s* list = STYBLD_UI__control_list(record, control);
    if (list == nullptr) return false;
    QF_CURVE_struct_s* curve = control <= 1 ? data->center_extended_curve : data->dynamic_law_curve;
    const int quantity = entry == 0 ? STYBLD_QUANTITY_A : STYBLD_QUANTITY_B;
    STYBLD_create_handle_law(list, curve, quantity, law_id);
    return true;
}

// ---------------------------------------------------------------------------
// Lists from laws.

int STYBLD_create_handle_count(STYBLD_data_s* data, int count) {
    // The static builder supplies the first nodes and the loop adds the rest. With two built and a
    // count of five, three are inserted before the tail. Surplus nodes are not removed;
    // STYBLD_set_handle_values then rejects the list by its length.
    if (count <= 1) return 0;
    STYBLD_interact_s* in = data->interact;
    build_static_list(data, data->parms->control_type);
    if (in->tail == nullptr) return 0;
    // The loop ends because inserting raises num_sets. The parameter 0.0 is a placeholder that
    // STYBLD_set_handle_values overwrites, so the list is out of order until that call.
    while (in->num_sets < count)
        if (STYBLD_insert_handle_set(data, in->tail, 0.0, in->tail->kind) == nullptr) return 0;
    return 1;
}

int STYBLD_set_handle_values(STYBLD_data_s* data, int quantity, int count, const double* parameters,
                             const int* types, const double* values) {
    STYBLD_interact_s* in = data->interact;
    // Checked before the first write, so a mismatch leaves the nodes untouched.
    if (list_length(in->head) != count || parameters == nullptr || types == nullptr || values == nullptr) return 0;
    const int k = slot_of(quantity);
    int i = 0;
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next, ++i) {
        // A node has one parameter for both quantities. When A and B are loaded in turn, the
        // positions passed last are the ones that stay.
        node->parameter = parameters[i];
        node->types[k] = types[i];
        set_value(node, k, values[i]);
    }
    return 1;
}

// Returns 0 both when no law is stored and when loading fails. After a failure part of the list
// may exist, and the caller has to free it, as STYBLD_select_control_handles does.
int STYBLD_create_handles_by_parms(STYBLD_data_s* data) {
    const auto [a, b] = stored_laws(data, data->parms->control_type);
    if (a == nullptr && b == nullptr) return 0;
    if (a != nullptr && !load_stored_law(data, a, STYBLD_QUANTITY_A, true)) return 0;
    // Nodes are made here only if A did not make them already. With both laws present B fills the
    // nodes of A, so it must have the same number of entries.
    if (b != nullptr && !load_stored_law(data, b, STYBLD_QUANTITY_B, a == nullptr)) return 0;
    finish_law_nodes(data);
    return 1;
}

void STYBLD_create_default_dynamic_handles(STYBLD_data_s* data) {
    const STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    double range[2] = {0.0, 1.0};
    // Starting values are 50 percent for depth and skew; the tangent controls replace them with
    // the tube radius as a length, and magnitude uses 100 percent for both quantities.
    double values[2] = {50.0, 50.0};
    if (c >= 2) {
        const BSURF_DATA* surface = blend_surface(data);
        if (surface == nullptr) return;
        STYBLD_UI__surface_range(surface, 1, range);
    } else {
        // The list has to span the curve its law is evaluated on, so without a curve or its range
        // no default nodes are made.
        if (data->center_extended_curve == nullptr || evcrvp(data->center_extended_curve, range) != 0) return;
        values[0] = values[1] = p->tube_radius;
    }
    const int types[2] = {STYBLD_NODE_CONSTANT, STYBLD_NODE_BLEND};
    if (STYBLD_create_handle_count(data, 2) == 0) return;
    if (c == 4) {
        const double full[2] = {100.0, 100.0};
        STYBLD_set_handle_values(data, STYBLD_QUANTITY_A, 2, range, types, full);
        STYBLD_set_handle_values(data, STYBLD_QUANTITY_B, 2, range, types, full);
    } else {
        const int quantity = c == 0 || c == 2 ? STYBLD_QUANTITY_A : STYBLD_QUANTITY_B;
        STYBLD_set_handle_values(data, quantity, 2, range, types, values);
    }
    finish_law_nodes(data);
}

void STYBLD_select_control_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    const int c = data->parms->control_type;
    const int slot = STYBLD_UI__list_of_control(c);
    if (in == nullptr || slot < 0) return;
    // Lists are kept per control. Coming back to a control shows its earlier nodes again with the
    // user's edits, instead of rebuilding them from the stored law.
    in->head = in->control_lists[slot];
    if (in->head != nullptr) {
        for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next)
            STYBLD_blank_handle_set(data, node, false);
    } else {
        const auto [a, b] = stored_laws(data, c);
        bool built = true;
        if (a != nullptr || b != nullptr)
            built = STYBLD_create_handles_by_parms(data) == 1;
        else
            STYBLD_create_default_dynamic_handles(data);
        // The slot in control_lists is still null at this point, so the next selection of this
        // control tries the build again.
        if (!built) {
            // What a failed build made goes: no half list stays on the screen.
            STYBLD_free_handle_list(std::exchange(in->head, nullptr));
            in->tail = nullptr;
            in->num_sets = 0;
            return;
        }
    }
    in->control_lists[slot] = in->head;
    // Tail and count may still describe the control selected before, so both are worked out again
    // from the new head.
    in->tail = last_of(in->head);
    in->num_sets = list_length(in->head);
    if (c >= 2) STYBLD_set_handle_section_curves(data);
}

// ---------------------------------------------------------------------------
// Rules between nodes.

int STYBLD_apply_node_transition(STYBLD_handle_set_s* node, int quantity) {
    const int k = slot_of(quantity);
    // Unspecified nodes are passed over because they hold no key; the segment leading to this node
    // starts at the nearest specified one.
    STYBLD_handle_set_s* before = node->prev;
    while (before != nullptr && before->types[k] == STYBLD_NODE_UNKNOWN) before = before->prev;
    // A constant segment cannot end on another value. If the earlier node is constant at 50 and
    // this one is now 70, the earlier one turns linear; the small tolerance keeps rounding from
    // doing that.
    if (before != nullptr && before->types[k] == STYBLD_NODE_CONSTANT &&
        std::fabs(before->values[k] - node->values[k]) > 1e-10)
        before->types[k] = STYBLD_NODE_LINEAR;
    // Editing an unspecified node makes it a key, otherwise the next evaluation would overwrite
    // the value from the law.
    if (node->types[k] == STYBLD_NODE_UNKNOWN) return node->types[k] = STYBLD_NODE_LINEAR;
    if (node->types[k] == STYBLD_NODE_CONSTANT) {
        // The value runs on up to and including the first node that is neither unspecified nor
        // constant. For constant 40, unspecified, constant, linear, blend, the 40 reaches the
        // second, third and fourth nodes, and the blend node keeps its own value.
        for (STYBLD_handle_set_s* at = node; at->next != nullptr; at = at->next) {
            STYBLD_handle_set_s* next = at->next;
            next->values[k] = node->values[k];
            STYBLD_copy_text(next->texts[k], node->texts[k]);
            if (next->types[k] != STYBLD_NODE_UNKNOWN && next->types[k] != STYBLD_NODE_CONSTANT) break;
        }
    }
    return node->types[k];
}

void STYBLD_dynamic_update_system(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    for (int k : {0, 1}) {
        // True while the last specified node seen is constant. It is updated after the copy below,
        // so a node is judged by what precedes it and not by its own type. It also guarantees that
        // node->prev exists.
        bool constant_run = false;
        for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next) {
            // The last node is included whatever its type, as it closes the run. Constant 30,
            // unspecified, blend 80 at the end becomes 30, 30, 30; a linear node in the middle
            // keeps its value and ends the run.
            if (constant_run && (node->next == nullptr || node->types[k] == STYBLD_NODE_UNKNOWN)) {
                node->values[k] = node->prev->values[k];
                STYBLD_copy_text(node->texts[k], node->prev->texts[k]);
            }
            if (node->types[k] == STYBLD_NODE_CONSTANT)
                constant_run = true;
            else if (node->types[k] != STYBLD_NODE_UNKNOWN)
                constant_run = false;
        }
    }
    // Comes after both passes because the laws are rebuilt from the texts just copied.
    STYBLD_evaluate_dynamic_handles(data);
}

void STYBLD_evaluate_dynamic_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    // The result is not needed: a quantity whose id is 0 is skipped below and its nodes keep their
    // values.
    STYBLD_create_control_runtime_laws(data);
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next)
        for (int k : {0, 1}) {
            const int id = data->shape_law_ids[k];
            double value = 0.0;
            // Specified nodes are the input of the law; writing the evaluated value back would
            // replace what the user typed with a formatted number.
            if (node->types[k] != STYBLD_NODE_UNKNOWN || id == 0) continue;
            if (MODL_law_ev_e(id, 0, node->parameter, &value) != 0) continue;
            set_value(node, k, is_tangent(node) ? value : value * 100.0);
        }
    // A separate loop, so that both quantities are final and the specified nodes are redrawn too.
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next)
        STYBLD_redraw_handle_set(data, node, node->values[0], node->values[1], 1);
}

void STYBLD_insert_dynamic_handle(STYBLD_data_s* data, double x) {
    STYBLD_interact_s* in = data->interact;
    if (in->head == nullptr || in->tail == nullptr) return;
    if (data->shape_law_ids[0] == 0 && data->shape_law_ids[1] == 0) STYBLD_create_control_runtime_laws(data);
    // A thousandth of the list's span: for nodes from 0 to 200 it is 0.2, and a position within
    // 0.2 of a neighbour adds nothing.
    const double tolerance = 0.001 * (in->tail->parameter - in->head->parameter);
    STYBLD_handle_set_s* node = in->head;
    // Both comparisons are strict. A position on a node or outside the list matches no interval,
    // the loop stops at the last node, and the test below returns.
    for (; node != nullptr && node->next != nullptr; node = node->next)
        if (node->parameter < x && x < node->next->parameter) break;
    if (node == nullptr || node->next == nullptr) return;
    STYBLD_handle_set_s* next = node->next;
    if (x - node->parameter <= tolerance || next->parameter - x <= tolerance) return;
    double values[2];
    // Worked out before the insertion, so the new node starts on the present shape. Without a
    // usable law the mean of the neighbours serves: 40 and 60 give 50.
    for (int k : {0, 1}) {
        double value = 0.0;
        const int id = data->shape_law_ids[k];
        if (id != 0 && MODL_law_ev_e(id, 0, x, &value) == 0)
            values[k] = is_tangent(node) ? value : value * 100.0;
        else
            values[k] = (node->values[k] + next->values[k]) / 2.0;
    }
    STYBLD_handle_set_s* made = STYBLD_insert_handle_set(data, next, x, node->kind);
    if (made == nullptr) return;
    if (!is_tangent(made)) STYBLD_update_section_curve(data, made);
    for (int k : {0, 1}) set_value(made, k, values[k]);
    STYBLD_format_value(made->texts[2], x);
    STYBLD_save_handle_set(made);
    STYBLD_redraw_handle_set(data, made, made->values[0], made->values[1], 1);
    if (made->kind == STYBLD_HANDLE_SKEW) STYBLD_size_dynamic_skew_handle(made);
}

// Gives the parameter in the curve's own range. *parameter is written only on success, but foot
// may already be filled when the range enquiry fails. foot may be null.
bool STYBLD_UI__project_on_curve(const QF_CURVE_struct_s* curve, const double point[3], double* parameter,
                                 double foot[3]) {
    if (curve == nullptr || parameter == nullptr) return false;
    BCURVE_DATA* b = em0960(curve, 1);
    if (b == nullptr) return false;
    brevel::ScopeExit free_b([b] { BCURVE_free(b); });
    double t = -1.0, on_curve[3] = {};
    if (em015a(b, point, &t, on_curve) == 3) return false;
    if (foot != nullptr) std::copy(on_curve, on_curve + 3, foot);
    // The projection yields a fraction of the curve, which is mapped to its range: 0.25 on a range
    // of 10 to 50 gives 20.
    double range[2] = {0.0, 1.0};
    if (evcrvp(curve, range) != 0) return false;
    *parameter = range[0] + t * (range[1] - range[0]);
    return true;
}

namespace {

double distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

void STYBLD_insert_dynamic_handle_at_cursor(STYBLD_data_s* data) {
    const STYBLD_parms_s* p = data->parms;
    STYBLD_interact_s* in = data->interact;
    if (in == nullptr || p->transitions[p->control_type] != kDynamic) return;
    GIT_snap_data_s snap{};
    double cursor[3] = {};
    if (GIT_ask_snap_data(in->selection, &snap) != 0 || INFER_PT_ask_rectified_pos(&snap, cursor) != 0) return;
    if (CONTEXT_ask_in_context()) {
        // The input is copied because the adjusted point is written back into cursor.
        double shown[3] = {cursor[0], cursor[1], cursor[2]};
        CONTEXT_adjust_point(3, shown, 4, cursor);  // displayed part to work part
    }
    double x = 0.0, foot[3] = {};
    if (p->control_type <= 1) {
        double t = 0.0, on_center[3] = {};
        // Two steps: the cursor goes to the centre curve first, then that foot to the extended
        // curve. The node thus lies beside the real centre curve, while x is a parameter of the
        // extended curve, on which the tangent nodes are measured.
        if (!STYBLD_UI__project_on_curve(data->center_curve, cursor, &t, on_center)) return;
        if (!STYBLD_UI__project_on_curve(data->center_extended_curve, on_center, &x, foot)) return;
    } else {
        double t[2] = {}, feet[2][3] = {};
        if (!STYBLD_UI__project_on_curve(data->law_curves[0], cursor, &t[0], feet[0]) ||
            !STYBLD_UI__project_on_curve(data->law_curves[1], cursor, &t[1], feet[1]))
            return;
        // The nearer law curve supplies the parameter, and a tie goes to the first. Both
        // projections must have succeeded for the distances to mean anything.
        x = distance(feet[0], cursor) <= distance(feet[1], cursor) ? t[0] : t[1];
    }
    STYBLD_insert_dynamic_handle(data, x);
}

// Refits the list after the extended centre curve has changed: the end nodes are pinned to the
// ends of its range, and the inner ones keep their place in space and get a new parameter from it.
void STYBLD_project_tangent_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    QF_CURVE_struct_s* curve = data->center_extended_curve;
    double range[2] = {0.0, 1.0};
    if (in->head == nullptr || curve == nullptr || evcrvp(curve, range) != 0) return;
    const double span = range[1] - range[0];
    const double tolerance = 0.01 * (range[0] + span);
    in->head->parameter = range[0];
    if (in->tail != nullptr) in->tail->parameter = range[1];
    for (STYBLD_handle_set_s* node = in->head->next; node != nullptr && node != in->tail;) {
        // Read before the node may be deleted, since its links cannot be used afterwards.
        STYBLD_handle_set_s* next = node->next;
        double origin[3] = {}, foot[3] = {}, t = 0.0;
        // An inner node without a vector has no origin to project and is removed, as is one that
        // fails to project or lands too close to an end.
        bool keep = node->vectors[0] != nullptr;
        if (keep) {
            DYNVEC_get_origin(node->vectors[0], origin);
            keep = STYBLD_UI__project_on_curve(curve, origin, &t, foot) && std::fabs(t - range[0]) > tolerance &&
                   std::fabs(range[1] - t) > tolerance;
        }
        if (keep)
            node->parameter = t;
        else
            STYBLD_delete_handle_set_system(data, node);
        node = next;
    }
}
