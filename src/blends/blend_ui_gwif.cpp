// Edge Blend: the radius typed at the blend. In on-screen mode the radius
// field of the host's component (box 107000) stands at the middle of the
// last selected edge, and a small box of our own (107001) holds the "Blend
// Dialog" toggle with "OK" and "Cancel", which act as the dialog's own.
#include "blends/blend_ui_internal.h"

#include <utility>

#include "frame/scope_guards.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt_dialog_vis.h"
#include "hxentity/entity.h"
#include "hxeval/evcrv.h"
#include "hxmodelgeom/kfp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

namespace {

// These numbers are also the keys by which MT_gwif_ask_dialog_data finds a box again when no
// pointer to it is held.
constexpr int kRadiusField = 107000, kButtonsField = 107001;
// Positions in the item array that create_static_gwif builds; its label and name arrays follow the
// same order, so all of them change together.
constexpr int kToggleItem = 0, kOkItem = 1, kCancelItem = 2;
constexpr int kScreenOffset[2] = {15, 15};
constexpr int kWorkView = 0;
constexpr int kFromContext = 4, kToContext = 3;

// The radius field taken over from the component while the dialog is up.
struct GwifState {
    // Null while no field is held: create_gwif fills it from the component, update_gwif can look
    // it up by number, and destroy_gwifs empties it.
    DLG_cb_data_s* radius_field = nullptr;
    DLG_cb_data_s* buttons_box = nullptr;  // made by this run: deleted without asking the host for it
    bool cleared = false;
    MT_gwif_position_s position{};
};

// One state for the whole process, built on first use, so two dialogs open at once would share
// these boxes.
GwifState& gwif() {
    static GwifState s;
    return s;
}

BLEND_dialog_data_s* record_of(void* data) { return static_cast<BLEND_dialog_data_s*>(data); }

// Switches between the two modes. The full_dialog flag set here is what makes the activation
// callback leave the boxes alone or manage them again.
int dialog_toggle_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    if (value->integer != 0) {
        if (d->dialog != nullptr) MT_set_dialog_vis(d->dialog, 0);
        d->full_dialog = 1;
        UI_BLEND__hide_static_gwif();
        UI_BLEND__hide_radius_gwif();
    } else {
        if (d->dialog != nullptr) MT_set_dialog_vis(d->dialog, 1);
        d->full_dialog = 0;
        UI_BLEND__set_gwif_focus();
    }
    return 1;
}

// Its client data is the dialog itself, not the blend record as in the toggle's callback. Ending
// the dialog's event loop with a response makes a button here count as the dialog's own.
int static_gwif_button_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto* dialog = static_cast<DLG_cb_data_s*>(data);
    mtEndEventLoop(dialog, value->item_index == kCancelItem ? MT_CANCEL_RESPONSE : MT_OK_RESPONSE);
    return 1;
}

// Accepts null, so callers can pass on the result of a lookup that found no box.
void manage(DLG_cb_data_s* box, bool show) {
    if (box != nullptr) MT_gwif_manage(box, show, 0);
}

}  // namespace

void UI_BLEND__create_gwif(DLG_cb_data_s*, Norvik::UICOMP_blend* component) {
    GwifState& s = gwif();
    Norvik::UIFW_Component* fields[2] = {nullptr, nullptr};
    // With no component or no subcomponent, a field held from before stays as it is; past this
    // point it is replaced, possibly by null.
    if (component == nullptr || component->AskSubComponents(2, fields) < 1) return;
    auto* field = dynamic_cast<Norvik::UICOMP_blend_field*>(fields[0]);
    // Only the first subcomponent is used, and the cast gives null when it is of another type.
    s.radius_field = field != nullptr ? field->AskOnScreenField() : nullptr;
    s.cleared = false;
    if (s.radius_field == nullptr) return;
    MT_change_item_label(s.radius_field, 0, "Radius");
    UI_BLEND__set_gwif_focus();
}

DLG_cb_data_s* UI_BLEND__create_static_gwif(BLEND_dialog_data_s* d, DLG_cb_data_s* dialog, int toggle) {
    // Static because the toggle item keeps a pointer to it, which must stay valid after this
    // function returns.
    static int toggle_value = 0;
    toggle_value = toggle;
    MT_item_s items[3];
    const char* labels[3] = {"Blend Dialog", "OK", "Cancel"};
    const char* names[3] = {"blend_dialog", "ok", "cancel"};
    for (int i = 0; i < 3; ++i) {
        MT_initialize_item(&items[i]);
        items[i].label = labels[i];
        items[i].name = names[i];
        items[i].kind = i == kToggleItem ? MT_TOGGLE_ITEM : MT_BUTTON_ITEM;
        items[i].callback_count = 1;
        if (i == kToggleItem)
            items[i].callbacks[0] = {MT_REASON_VALUE_CHANGED, dialog_toggle_cb, d};
        else
            items[i].callbacks[0] = {MT_REASON_ACTIVATE, static_gwif_button_cb, dialog};
    }
    items[kToggleItem].value = &toggle_value;
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, kButtonsField);
    // Held for destroy_gwifs; the display, hide and sensitivity routines look the box up by number
    // instead.
    gwif().buttons_box = MT_gwif_create(3, items, &attributes, nullptr, true, dialog);
    return gwif().buttons_box;
}

// Returns 0 with the point filled, or 1 when no curve or evaluator could be had.
int UI_BLEND__ask_edge_mid_point(tag_t edge, double point[3]) {
    // Zeroed first so that a failure still leaves defined coordinates; update_gwif uses the point
    // without looking at the return value.
    point[0] = point[1] = point[2] = 0.0;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(edge, &type, &subtype);
    const bool solid = type == ENTITY_TYPE_SOLID;
    tag_t curve = edge;
    // An edge of a solid is evaluated through a temporary curve made here; any other object is its
    // own curve.
    if (solid && kfp_edge(edge, &srfc1, &curve) != 0) return 1;
    int form = 0;
    void* evaluator = nullptr;
    // The evaluator goes back also when deleting the edge's curve fails.
    brevel::ScopeExit free_evaluator([&evaluator] {
        // The pointer is cleared before the free, so a second run of the guard finds nothing to
        // free.
        if (evaluator != nullptr) evcrvf(std::exchange(evaluator, nullptr));
    });
    evcrvu(curve, &form, &evaluator);
    // Only the temporary curve may be deleted: for a non-solid, `curve` is the selected object
    // itself. This comes before the null check so that the curve also goes when no evaluator was
    // made.
    if (solid) {
        UPDATE_log_entity_to_delete(curve);
        UPDATE_do_delete_no_update();
    }
    if (evaluator == nullptr) return 1;
    double range[2] = {0.0, 0.0}, out[3] = {0.0, 0.0, 0.0};
    evcrvp(evaluator, range);
    // Middle of the parameter range, not of the length: a range of 0 to 4 is evaluated at 2, which
    // on an unevenly parameterised curve is off the half-length point.
    evcrve(evaluator, (range[0] + range[1]) * 0.5, 0, out);
    free_evaluator.end();
    CONTEXT_adjust_point(kFromContext, out, kToContext, point);
    if (solid) {
        const double first[3] = {point[0], point[1], point[2]};
        CONTEXT_adjust_point(kFromContext, first, kToContext, point);
    }
    return 0;
}

void UI_BLEND__update_gwif(tag_t edge) {
    GwifState& s = gwif();
    if (s.radius_field == nullptr) s.radius_field = MT_gwif_ask_dialog_data(kRadiusField);
    if (s.radius_field == nullptr) return;
    double middle[3];
    UI_BLEND__ask_edge_mid_point(edge, middle);
    MT_gwif_init_pos_for_absolute(&s.position, middle, kWorkView, kScreenOffset);
    MT_gwif_set_position(s.radius_field, &s.position);
    UI_BLEND__set_gwif_focus();
}

void UI_BLEND__display_radius_gwif() { manage(gwif().radius_field, true); }
void UI_BLEND__hide_radius_gwif() { manage(gwif().radius_field, false); }
void UI_BLEND__display_static_gwif() { manage(MT_gwif_ask_dialog_data(kButtonsField), true); }
void UI_BLEND__hide_static_gwif() { manage(MT_gwif_ask_dialog_data(kButtonsField), false); }

// Each box goes even when the other cannot be had; a box this run holds is
// not asked for again.
void UI_BLEND__destroy_gwifs() {
    GwifState& s = gwif();
    // The held pointers are emptied before anything is deleted, so no later call can reach a
    // deleted box through the state.
    const std::pair<int, DLG_cb_data_s*> boxes[] = {{kRadiusField, std::exchange(s.radius_field, nullptr)},
                                                    {kButtonsField, std::exchange(s.buttons_box, nullptr)}};
    brevel::end_each(boxes, [](const std::pair<int, DLG_cb_data_s*>& held) {
        DLG_cb_data_s* box = held.second != nullptr ? held.second : MT_gwif_ask_dialog_data(held.first);
        if (box != nullptr) MT_gwif_delete(box);
    });
}

void UI_BLEND__update_gwif_radius_value(const char* text) {
    QJUI_value_cb_s value{};
    value.text = text;
    // Uses the held field only, without a lookup by number; with none held the text is dropped.
    if (gwif().radius_field != nullptr) mtSetItemValue(gwif().radius_field, 0, &value);
}

void UI_BLEND__set_gwif_focus() {
    if (DLG_cb_data_s* box = gwif().radius_field) {
        MT_gwif_set_focus(box);
        MT_gwif_set_focus_to_item(box, 0);
    }
}

void UI_BLEND__update_gwif_ok_sensitivity(bool available) {
    if (DLG_cb_data_s* box = MT_gwif_ask_dialog_data(kButtonsField)) mtChangeItemSensitivity(box, kOkItem, available);
}

// `previous` is the edge count before the selection changed. Going from 2 to 3 edges places the
// field at the new pick, from 3 to 2 at edges[1], and from 1 to 0 hides it.
void UI_BLEND__place_radius_gwif(int previous, BLEND_dialog_data_s* d) {
    if (previous == 0 && d->n_edges == 0) return;
    tag_t target = NULL_TAG;
    if (d->n_edges > previous) {
        // The field is hidden while no edge is selected, so the first edge has to bring it back.
        if (previous == 0) UI_BLEND__display_radius_gwif();
        GIT_pick_s pick{};
        GIT_ask_gesture_data(&d->selection, &pick);
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(pick.object, &type, &subtype);
        const bool face_or_body = type == ENTITY_TYPE_SOLID && (subtype == ENTITY_SUBTYPE_FACE || subtype == ENTITY_SUBTYPE_BODY);
        // A picked face or body is not itself an edge to stand on, so the last edge of the record
        // is taken, as it is when there is no pick.
        target = pick.object == NULL_TAG || face_or_body ? d->edges[d->n_edges - 1] : pick.object;
    } else if (d->n_edges > 0) {
        target = d->edges[d->n_edges - 1];
    } else {
        UI_BLEND__hide_radius_gwif();
        return;
    }
    // Remembered so that the activation callback and show_onscreen_fields can put the field back
    // at the same edge.
    d->gwif_edge = target;
    UI_BLEND__update_gwif(target);
}

int UI_BLEND__dialog_activation_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    if (d->full_dialog) return 1;
    // The host's focus event: reason 1 when the dialog becomes the active one.
    if (value->reason == MT_REASON_VALUE_CHANGED) {
        UI_BLEND__display_static_gwif();
        // Until an edge has been given to the field there is no place for it, and only the button
        // box appears.
        if (d->gwif_edge != NULL_TAG) {
            UI_BLEND__display_radius_gwif();
            UI_BLEND__update_gwif(d->gwif_edge);
        }
    } else {
        UI_BLEND__hide_static_gwif();
        UI_BLEND__hide_radius_gwif();
    }
    return 1;
}

// The fields of a showing of the dialog in on-screen mode.
void UI_BLEND__show_onscreen_fields(BLEND_dialog_data_s* d) {
    UI_BLEND__create_static_gwif(d, d->dialog, d->full_dialog);
    UI_BLEND__create_gwif(d->dialog, d->component);
    // Without edges the field has nowhere to stand; returning here also keeps the index n_edges -
    // 1 below valid.
    if (d->n_edges == 0) {
        UI_BLEND__hide_radius_gwif();
        return;
    }
    // An edge remembered earlier wins; otherwise the last one is used, edges[2] of three.
    if (d->gwif_edge == NULL_TAG) d->gwif_edge = d->edges[d->n_edges - 1];
    UI_BLEND__display_radius_gwif();
    UI_BLEND__update_gwif(d->gwif_edge);
}
