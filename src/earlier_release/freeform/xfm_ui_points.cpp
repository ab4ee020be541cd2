// R-Odid's smaller features: Move Points (the edit goes between poles and
// the curve's defining points), Revert of edited surfaces, the Feature Save
// Method, and the popup menu a pole handle shows (WCS axes and planes, Redo).
#include <string>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_engine.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/om_class.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxsteps/curve_ui.h"
#include "hxundo/undo.h"

namespace {

constexpr int kRateItem = 21;
constexpr int kDirectionEntryId = XFM_ITEM_DIRECTION;
constexpr std::int32_t kPopupPresentation = 2;
// The switches Move Points excludes while it is on, and the movement types.
constexpr int kExcludedSwitches[] = {XFM_ITEM_CHANGE_DEGREE, XFM_ITEM_INSERT_KNOT, XFM_ITEM_FALLOFF,
                                     XFM_ITEM_PROP_MOVE, XFM_ITEM_KEEP_CONTINUITY, XFM_ITEM_LOCK_REGION};
// XFM_MOVE_TYPE_TRANSLATE is not listed, so it is the movement type this list leaves alone while
// Move Points is on.
constexpr int kExcludedTypes[] = {XFM_MOVE_TYPE_ROTATE, XFM_MOVE_TYPE_SCALE, XFM_MOVE_TYPE_NORMAL,
                                  XFM_MOVE_TYPE_POLYGON};

// The match is on the exact class name, compared by content and not by pointer. A null geometry or
// a class without a name gives false, so callers may pass on whatever ask_geometry returned.
bool is_class(XFM_geometry_t* g, const char* name) {
    const char* cls = g != nullptr ? OM_ask_class_name(g->askClassId()) : nullptr;
    return cls != nullptr && std::string(cls) == name;
}

// An object's edit as it stands now made the model's.
void finish_current_edit(XFM_s* o, const XFM_methods_s& m) {
    // XFM_edit_points runs this before it replaces the object, and the revert before it changes
    // the geometry; in both cases the pending edit has to be finished while the object still holds
    // it.
    m.prepare_update(o, 1);
    m.commit(o);
    m.end(o, 1);
}

void set_switch(DLG_cb_data_s* dialog, int& setting, int item, int value) {
    setting = value;
    xfm::set_int_item(dialog, item, value);
}

// ---- The popup's entries ----------------------------------------------------

struct DirectionEntry {
    const char* label;
    int direction;
    DYN_POP_item_cb_t callback;
};

// The popup's callback signature has no room for a direction, so each direction gets its own
// instantiation with the value built in. The client data is the session record that add_entry
// stored in the item.
template <int Direction>
void direction_chosen(int, tag_t, void* client_data) {
    if (client_data != nullptr) XFM_popup_direction(static_cast<XFM_DATA_s*>(client_data), Direction);
}

void redo_chosen(int, tag_t, void* client_data) {
    if (client_data != nullptr) XFM_popup_redo(static_cast<XFM_DATA_s*>(client_data));
}

// The order matters: direction_entries_of returns how many entries to take from the front. The
// three axes must stay first, because Rotate takes 3 and so shows Xc, Yc and Zc without the
// planes.
constexpr DirectionEntry kDirectionEntries[] = {
    {"Xc", XFM_DIR_X, &direction_chosen<XFM_DIR_X>},
    {"Yc", XFM_DIR_Y, &direction_chosen<XFM_DIR_Y>},
    {"Zc", XFM_DIR_Z, &direction_chosen<XFM_DIR_Z>},
    {"Xc-Yc", XFM_DIR_XY_PLANE, &direction_chosen<XFM_DIR_XY_PLANE>},
    {"Xc-Zc", XFM_DIR_XZ_PLANE, &direction_chosen<XFM_DIR_XZ_PLANE>},
    {"Yc-Zc", XFM_DIR_YZ_PLANE, &direction_chosen<XFM_DIR_YZ_PLANE>},
};

// How many direction entries each movement type shows (-1: no menu).
int direction_entries_of(int move_type) {
    // Zero and -1 differ for the caller: with 0 the popup still gets its Redo entry, with -1 it
    // gets no entries.
    switch (move_type) {
    case XFM_MOVE_TYPE_TRANSLATE:
    case XFM_MOVE_TYPE_SCALE: return 6;
    case XFM_MOVE_TYPE_ROTATE: return 3;
    case XFM_MOVE_TYPE_NORMAL:
    case XFM_MOVE_TYPE_POLYGON: return 0;
    default: return -1;
    }
}

void add_entry(DYN_POP_manager_list_s* list, std::int32_t kind, const char* label, int id, std::int32_t value,
               DYN_POP_item_cb_t callback, XFM_DATA_s* data) {
    DYN_POP_item_s item;
    DYN_POP_init_item(&item);
    item.kind = kind;
    item.id = id;
    item.label = label;
    item.presentation = kPopupPresentation;
    // Only choice items carry a checked state; for the separator and Redo the value passed in is
    // ignored and the one from DYN_POP_init_item stays.
    if (kind == DYN_POP_CHOICE_ITEM) item.value = value;
    item.callback = callback;
    item.client_data = data;
    DYN_POP_add_item(list, &item, -1);
}

}  // namespace

// ---- Move Points --------------------------------------------------------------

bool XFM_curve_feature_check(XFM_DATA_s* data) {
    // The curves are gathered first and changed only after the answer, so a cancel leaves each one
    // as it was. With three curves of which two have feature parameters, the user is asked once
    // and both lose them together. Without such a curve the result is true and no question
    // appears.
    std::vector<XFM_geometry_t*> losing;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        XFM_geometry_t* g = m.ask_geometry(o);
        if (m.ask_kind(o) == 1 && XFM_GEOM_has_feature_parms(g)) losing.push_back(g);
    });
    if (losing.empty()) return true;
    mtPromptArea("Confirm operation");
    const char* const lines[] = {"This operation removes parameters from the curve feature.", "Do you want to continue?"};
    if (mtWarningDialog(XFM_MARK_NAME, lines, 2, true, &xfm::kYesNoButtons) == MT_CANCEL_RESPONSE) return false;
    for (XFM_geometry_t* g : losing) XFM_GEOM_remove_feature_parms(g);
    return true;
}

void XFM_move_points_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    // settings->edit_points is what the user asked for, data->move_points the mode in force.
    // Switching off needs no question. A refusal puts the switch back and returns before
    // XFM_edit_points, so nothing is committed and move_points keeps its value.
    XFM_SETTINGS_s& s = *data->settings;
    if (!s.edit_points) {
        data->move_points = 0;
    } else if (XFM_curve_feature_check(data)) {
        data->move_points = 1;
    } else {
        set_switch(dialog, s.edit_points, XFM_ITEM_MOVE_POINTS, 0);
        return;
    }
    XFM_edit_points(dialog, data);
}

void XFM_edit_points(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = *data->settings;
    // The pending edits are committed just below, so from here on a cancel has changes to keep.
    data->keep_changes_on_cancel = 1;
    if (data->selection != nullptr) SEL_clear_list(data->selection);
    // The handle belongs to an edit object that is about to be replaced, so it must not be kept as
    // the drag handle.
    data->drag_handle = NULL_TAG;
    remove_line_handles(data);
    xfm::each_active(data, [](XFM_s* o, const XFM_methods_s& m) {
        finish_current_edit(o, m);
        const tag_t entity = m.ask_entity(o);
        const int type = RM_ask_entity_type(entity);
        // The parent body drawn again (gt314 would hide it until shown).
        if (type == 70 || type == 71) DSS_REGEN_regen_object(ES_solid_ask_parent_body(entity));
        xfm_log_object_to_update(entity);
        m.show(o);
    });
    xfm::renew_session_mark(data);
    // This second pass starts only after all active edits are committed and the session mark is
    // renewed. It goes by index because replace_xfm_obj is given the address of the slot and can
    // put another object there.
    for (int i = 0; i < data->n_objects; ++i) {
        const XFM_methods_s* m = XFM_ask_methods(data->objects[i]);
        if (m == nullptr || !m->is_active(data->objects[i])) continue;
        m->refresh(data->objects[i]);
        if (replace_xfm_obj(data, &data->objects[i], static_cast<int>(data->move_points)) != 0) continue;
        // The object and its methods are read again: the slot may now hold an object of another
        // class, and the earlier o and m would belong to the one replaced. A non-zero result above
        // skips start and show for that slot.
        XFM_s* made = data->objects[i];
        const XFM_methods_s& n = *XFM_ask_methods(made);
        n.start(made);
        n.show(made);
    }
    if (data->move_points == 1) data->prop_on = 0;
    data->step_mode = 0;
    XFM_update_dlg_item(dialog, data);
    XFM_show_switch_panels(dialog, data);
    XFM_reset_handle_modes(data);
    if (dialog != nullptr) mtChangeItemSensitivity(dialog, kRateItem, true);
    if (s.move_type == XFM_MOVE_TYPE_POLYGON) set_move_poles_along_polygon(data, false);
    data->use_wcs = 0;
    XFM_movtype_set_up(data);
    XFM_DLG_set_move_points(data->edit_list, data->move_points != 0);
    data->n_marks = 1;
    lock_undo_button();
    const bool on = data->move_points != 0;
    // The switch is written back from the mode in force, so setting, dialog and move_points agree
    // whoever called. After this a call without a dialog is finished, as only control sensitivity
    // remains.
    set_switch(dialog, s.edit_points, XFM_ITEM_MOVE_POINTS, on ? 1 : 0);
    if (dialog == nullptr) return;
    mtChangeItemSensitivity(dialog, XFM_ITEM_MOVE_POINTS, true);
    for (int item : kExcludedSwitches) mtChangeItemSensitivity(dialog, item, !on);
    for (int type : kExcludedTypes) mtChangeSensWithinItem(dialog, XFM_ITEM_MOVE_TYPE, type, !on);
}

// ---- Revert and the save method ---------------------------------------------

void XFM_revert_action_cb(XFM_DATA_s* data) {
    const XFM_SETTINGS_s& s = *data->settings;
    for (int i = 0; i < data->n_objects; ++i) {
        XFM_s* o = data->objects[i];
        const XFM_methods_s* m = XFM_ask_methods(o);
        if (m == nullptr) continue;
        XFM_geometry_t* g = m->ask_geometry(o);
        // Only surfaces go back; the first other object ends the revert.
        if (!is_class(g, "BSA")) break;
        finish_current_edit(o, *m);
        if (data->selection != nullptr) {
            // SEL_ask_list hands over a list the caller must free. The unhighlighting comes before
            // the clearing, since the selection no longer names the objects afterwards.
            SEL_list_p list = SEL_ask_list(data->selection);
            SEL_unhighlight_list(list);
            SEL_free_list(list);
            SEL_clear_list(data->selection);
        }
        XFM_GEOM_revert(g);
        m->erase(o);
        m->show(o);
        if (s.move_type == XFM_MOVE_TYPE_NORMAL) set_dep_mv_dirs(data, 0);
        if (s.move_type == XFM_MOVE_TYPE_POLYGON) {
            // The polygon arrows are taken down and built again, because the poles they start from
            // have just been reverted.
            remove_line_handles(data);
            set_move_poles_along_polygon(data, true);
        }
    }
    // Reverting can change degree and patches, so the record and the dialog are loaded again, from
    // the first object only. A surface of degrees 3 and 5 sets degree_u to 3 and degree_v to 5,
    // and the U and V items alike.
    if (s.change_degree && data->n_objects > 0)
        if (const XFM_methods_s* m = XFM_ask_methods(data->objects[0])) {
            int degrees[2] = {0, 0}, patches[2] = {0, 0};
            m->ask_degrees(data->objects[0], degrees);
            m->ask_patches(data->objects[0], patches);
            data->degree_u = degrees[0], data->degree_v = degrees[1];
            data->patches_u = patches[0], data->patches_v = patches[1];
            xfm::set_int_item(data->dialog, XFM_ITEM_U_DEGREE, degrees[0]);
            xfm::set_int_item(data->dialog, XFM_ITEM_V_DEGREE, degrees[1]);
            xfm::set_int_item(data->dialog, XFM_ITEM_U_PATCHES, patches[0]);
            xfm::set_int_item(data->dialog, XFM_ITEM_V_PATCHES, patches[1]);
        }
    int dynamic = 0;
    CURVE_UI_ask_DynamicUpdate(&dynamic);
    if (dynamic == 1 || dynamic == 2) XFM_dynamic_update(data);
    DISP_OBJ_make_display_current();
}

void XFM_absolute_delta_cb(XFM_DATA_s* data) {
    const int method = data->settings->save_method;
    // Curves are passed over, as the method is set on kind 2 alone. Surfaces picked later receive
    // the same setting in add_selected_entity.
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        if (m.ask_kind(o) == 2) m.set_save_method(o, method);
    });
}

// ---- The handle popup ---------------------------------------------------------

void XFM_load_handle_popup(XFM_DATA_s* data, DYN_POP_manager_list_s** list) {
    // The order of the tests matters: *list is looked at only after DYN_POP_init_list has had the
    // chance to fill it. For a movement type without a menu the caller gets the initialised list
    // with no entries added.
    if (data == nullptr || list == nullptr || DYN_POP_init_list(list) != 0 || *list == nullptr) return;
    const XFM_SETTINGS_s& s = *data->settings;
    const int directions = direction_entries_of(s.move_type);
    if (directions < 0) return;
    // Translate gives six directions, a separator and Redo, eight entries; Rotate gives five;
    // Normal and Polygon give Redo alone. If Rotate is on while the stored direction is a plane,
    // none of the three axes shown is checked.
    for (int k = 0; k < directions; ++k) {
        const DirectionEntry& e = kDirectionEntries[k];
        add_entry(*list, DYN_POP_CHOICE_ITEM, e.label, kDirectionEntryId,
                  s.direction == e.direction ? DYN_POP_STATE_CHECKED : DYN_POP_STATE_UNCHECKED, e.callback, data);
    }
    if (directions > 0) add_entry(*list, DYN_POP_SEPARATOR_ITEM, nullptr, 0, 0, nullptr, data);
    add_entry(*list, DYN_POP_ACTION_ITEM, "Redo", 0, 0, &redo_chosen, data);
}

void XFM_popup_direction(XFM_DATA_s* data, int direction) {
    if (data == nullptr) return;
    // The setting is stored before the set-up call, which is handed only the session record and so
    // can learn the new direction only from there.
    data->settings->direction = direction;
    xfm::set_int_item(data->dialog, XFM_ITEM_DIRECTION, direction);
    XFM_direction_set_up_of_type(data);
}

void XFM_popup_redo(XFM_DATA_s* data) {
    if (data != nullptr) XFM_redo(data);
}
