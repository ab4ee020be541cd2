// Styled Sweep handle popup menus: the list a handle shows by method and
// part, each list a table of entries, and what each entry does.
#include <algorithm>
#include <iterator>

#include "handles/dyn_pop_fill.h"
#include "handles/handle_client.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "styled_surfaces/stysweep_ui_dialog.h"
#include "styled_surfaces/stysweep_ui_popup.h"

namespace {

using Entry = STYSWEEP_UI_popup_entry_t;

// The popup callbacks carry the session as an untyped client pointer. It comes from the
// registration for the menu itself and from the client data of an item for a chosen entry, so both
// must be given a STYSWEEP_UI_data_t.
STYSWEEP_UI_data_t* session(void* client) { return static_cast<STYSWEEP_UI_data_t*>(client); }




// Both angles go to 0 together, so that no difference between current and previous angle is left
// to be applied on top of the identity matrix. The rotation position and the dynamic flag are left
// as they are.
void reset_rotation(STYSWEEP_UI_section_t& s) {
    s.angle_changed = false;
    s.angle = s.previous_angle = 0;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(identity, identity + 9, s.rotation);
}

// Neutral values: no turn, scale factor 1, pivot parameters 0. The dynamic flags of rotation and
// scaling are not touched, so a section keeps its dynamic state through Reset All.
void reset_section(STYSWEEP_UI_section_t& s) {
    s.loaded = false;
    s.on_guide = s.on_section = 0;
    reset_rotation(s);
    s.rotation_position = 1.0;
    s.scale_value = s.scale_control = 1.0;
    s.scale_position = 0.5;
    for (double& v : s.scale_curve_values) v = 0;
    for (int& v : s.scale_curve_ints) v = 0;
}

// The limits are two pairs, 0 with 1 and 2 with 3, each opened to the full 0 to 1. The ranges are
// renewed after the values are written because each is derived from the partner: limit 0 then ends
// at 0.99 and limit 1 starts at 0.01.
void reset_limits(STYSWEEP_UI_data_t* data) {
    double* l = data->settings->limits;
    l[0] = 0, l[1] = 1, l[2] = 0, l[3] = 1;
    STYSWEEP_UI__update_partial_limits(data);
}

void reset_all(STYSWEEP_UI_data_t* data) {
    // The profiles are deleted while the host data that lists them still exists; the data itself
    // is released after that. The preview at the end builds new host data.
    if (data->host) {
        STYSWEEP_UI__delete_api_profiles(data);
        STYSWEEP_init_api_data(STYSWEEP_FREE, &data->host);
    }
    // The section list counts from 1, and a position without a section is skipped.
    for (int i = 1; i <= STYSWEEP_UI__list_size(data->sections); ++i)
        if (STYSWEEP_UI_section_t* s = STYSWEEP_UI__section(data, i)) reset_section(*s);
    reset_limits(data);
    // The four flags choose the values to refresh: pivot, rotation, scaling, partial limits. The
    // single resets below pass one of them as true.
    STYSWEEP_UI__show_handle_values(data, true, true, true, true);
    STYSWEEP_UI__deselect_handle(data);
    STYSWEEP_UI__reset_current_handle(data);
    STYSWEEP_UI__deselect_lists(data);
    MT_control_menu(data->dialog);
    // Last, so that the surface is computed from the reset values. The false says that no handle
    // is being dragged; on failure the handle group is then hidden instead of a drag being ended.
    STYSWEEP_UI_update_preview(data, false);
}

// The old method has to be read before it is overwritten, since its handle group is the one to
// hide: going from 0 to 2 hides group 0 and shows group 2, the latter only where the options allow
// it. No surface is recomputed here.
void choose_method(STYSWEEP_UI_data_t* data, int method) {
    const int old = data->settings->shape_control;
    data->settings->shape_control = method;
    STYSWEEP_UI__set_item_value(data, STYSWEEP_UI_METHOD_ITEM, method);
    MT_control_menu(data->dialog);
    STYSWEEP_UI__layout_shape_control(data->dialog, data);
    STYSWEEP_UI_switch_handle_group(data, old, method);
    STYSWEEP_UI__deselect_handle(data);
}

// Runs a chosen entry in two stages. The first switch holds the entries that work on the whole
// session and return at once; what is left needs a current section and does nothing without one.
void act(Entry entry, STYSWEEP_UI_data_t* data) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    switch (entry) {
    case STYSWEEP_UI_POPUP_PIVOT:
    case STYSWEEP_UI_POPUP_ROTATE:
    case STYSWEEP_UI_POPUP_SCALE:
    // The method number is the distance from the first method entry, so Scale gives 2. The four
    // entries must therefore stay together and in the order of the method values.
    case STYSWEEP_UI_POPUP_PARTIAL: choose_method(data, entry - STYSWEEP_UI_POPUP_PIVOT); return;
    case STYSWEEP_UI_POPUP_LINEAR:
    case STYSWEEP_UI_POPUP_CUBIC:
    case STYSWEEP_UI_POPUP_BLEND:
        // The same arithmetic for the transitions: Blend is entry 6 and Linear entry 4, which
        // gives 2.
        s.transition = entry - STYSWEEP_UI_POPUP_LINEAR;
        STYSWEEP_UI__set_item_value(data, STYSWEEP_UI_TRANSITION_ITEM, s.transition);
        STYSWEEP_UI_update_preview(data, false);
        return;
    case STYSWEEP_UI_POPUP_RESET_ALL: reset_all(data); return;
    case STYSWEEP_UI_POPUP_RESET_PIVOT: {
        // Spreads the pivots evenly over the guide: three sections get 0, 0.5 and 1. A lone
        // section gets 0, which also avoids the division by n - 1 = 0, and the cast keeps the
        // quotient from being cut to an integer.
        const int n = STYSWEEP_UI__list_size(data->sections);
        for (int i = 0; i < n; ++i)
            if (STYSWEEP_UI_section_t* c = STYSWEEP_UI__section(data, i + 1))
                c->on_section = 0, c->on_guide = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        STYSWEEP_UI__show_handle_values(data, true, false, false, false);
        STYSWEEP_UI_update_preview(data, false);
        return;
    }
    case STYSWEEP_UI_POPUP_RESET_PARTIAL:
        reset_limits(data);
        STYSWEEP_UI__show_handle_values(data, false, false, false, true);
        STYSWEEP_UI_update_preview(data, false);
        return;
    default: break;
    }
    // Entries of the current section.
    STYSWEEP_UI_section_t* c = STYSWEEP_UI__current_section(data);
    if (c == nullptr) return;
    switch (entry) {
    case STYSWEEP_UI_POPUP_DYNAMIC_ROTATION:
        // The flag is turned first because the blanking call takes its new value: while it is set,
        // the third part of the rotation handles is hidden. The value fields are closed as well,
        // and the surface is not recomputed.
        c->rotation_flag = !c->rotation_flag;
        STYSWEEP_UI__blank_rotation_handles(&c->rotation_handles, false, false, c->rotation_flag);
        STYSWEEP_UI__show_value_pair_field(&c->rotation_handles.angle_field, false, false);
        STYSWEEP_UI__show_value_field(&c->rotation_handles.position_field, false);
        STYSWEEP_UI__deselect_handle(data);
        return;
    case STYSWEEP_UI_POPUP_RESET_ROTATE:
        reset_rotation(*c);
        STYSWEEP_UI__show_handle_values(data, false, true, false, false);
        STYSWEEP_UI_update_preview(data, false);
        return;
    case STYSWEEP_UI_POPUP_RESET_ROTATION_POSITION:
        // The position places the handle on the section curve, so the handle is moved directly and
        // no preview is computed.
        c->rotation_position = 1.0;
        STYSWEEP_UI__show_handle_values(data, false, true, false, false);
        STYSWEEP_UI__place_rotation_handles(&c->rotation_handles, c->rotation_position, c->section_curve, c->pivot,
                                            c->axes, c->rotation_flag);
        return;
    case STYSWEEP_UI_POPUP_DYNAMIC_SCALING: {
        c->scale_flag = !c->scale_flag;
        // With two guides and the guide fixed, the second part of the scale handles stays hidden.
        // STYSWEEP_UI_switch_handle_group applies the same condition, and the two must agree or
        // the part would reappear after this entry.
        const bool hide_value = s.sweep_type == STYSWEEP_2G && s.fixed_string == STYSWEEP_UI_FIX_GUIDE;
        STYSWEEP_UI__blank_scale_handles(&c->scale_handles, false, hide_value, false, c->scale_flag);
        STYSWEEP_UI__show_value_field(&c->scale_handles.value_field, false);
        STYSWEEP_UI__show_value_pair_field(&c->scale_handles.control_field, false, false);
        STYSWEEP_UI__show_value_field(&c->scale_handles.position_field, false);
        STYSWEEP_UI__deselect_handle(data);
        return;
    }
    case STYSWEEP_UI_POPUP_RESET_SCALE:
        c->scale_value = c->scale_control = 1.0;
        STYSWEEP_UI__show_handle_values(data, false, false, true, false);
        STYSWEEP_UI_update_preview(data, false);
        return;
    case STYSWEEP_UI_POPUP_RESET_SCALE_POSITION:
        // Back to the middle of the 0 to 1 range; as with the rotation position, only the handles
        // are placed again.
        c->scale_position = 0.5;
        STYSWEEP_UI__show_handle_values(data, false, false, true, false);
        STYSWEEP_UI__place_scale_handles(&c->scale_handles, c->scale_position, c->section_curve, c->axes,
                                         c->scale_flag);
        return;
    default: return;
    }
}

// The menu callback receives no Entry value, so each entry gets a function of its own with the
// entry fixed at compile time. The first two arguments are not used.
template <Entry E>
void chosen(int, tag_t, void* client) {
    act(E, session(client));
}

// The table below is indexed directly by the Entry value, so a new entry needs the same place in
// the enum and in the table. Two labels read "Reset Position"; they differ by their callbacks.
struct EntryDef {
    const char* label;
    DYN_POP_item_cb_t callback;
};
// By Entry, in its order.
const EntryDef kEntries[] = {
    {"Pivot Point Position", chosen<STYSWEEP_UI_POPUP_PIVOT>},
    {"Rotate", chosen<STYSWEEP_UI_POPUP_ROTATE>},
    {"Scale", chosen<STYSWEEP_UI_POPUP_SCALE>},
    {"Partial Sweep", chosen<STYSWEEP_UI_POPUP_PARTIAL>},
    {"Linear", chosen<STYSWEEP_UI_POPUP_LINEAR>},
    {"Cubic", chosen<STYSWEEP_UI_POPUP_CUBIC>},
    {"Blend", chosen<STYSWEEP_UI_POPUP_BLEND>},
    {"Reset All", chosen<STYSWEEP_UI_POPUP_RESET_ALL>},
    {"Reset Pivot Point Position", chosen<STYSWEEP_UI_POPUP_RESET_PIVOT>},
    {"Dynamic Rotation", chosen<STYSWEEP_UI_POPUP_DYNAMIC_ROTATION>},
    {"Reset Rotate", chosen<STYSWEEP_UI_POPUP_RESET_ROTATE>},
    {"Reset Position", chosen<STYSWEEP_UI_POPUP_RESET_ROTATION_POSITION>},
    {"Dynamic Scaling", chosen<STYSWEEP_UI_POPUP_DYNAMIC_SCALING>},
    {"Reset Scale", chosen<STYSWEEP_UI_POPUP_RESET_SCALE>},
    {"Reset Position", chosen<STYSWEEP_UI_POPUP_RESET_SCALE_POSITION>},
    {"Reset Partial Sweep", chosen<STYSWEEP_UI_POPUP_RESET_PARTIAL>},
};

// Pieces of a list: one entry, the method entries, the transitions, a separator.
enum Piece { ONE, METHODS, TRANSITIONS, SEPARATOR, REST_OF_SCALE, END };
// The entry is read for ONE alone. The other pieces leave it at {}, which equals the first entry
// but is ignored. Each table must close with END, because the loop over it has no count.
struct PieceRow {
    Piece piece;
    Entry entry;
};

// TRANSITIONS brings its own separator when it adds anything, so none stands before it here; a row
// for it would leave two separators in a row when the transitions are left out.
constexpr PieceRow kGeneral[] = {{METHODS, {}},
                                 {TRANSITIONS, {}},
                                 {SEPARATOR, {}},
                                 {ONE, STYSWEEP_UI_POPUP_RESET_ALL},
                                 {ONE, STYSWEEP_UI_POPUP_RESET_PIVOT},
                                 {END, {}}};
constexpr PieceRow kRotation[] = {{ONE, STYSWEEP_UI_POPUP_DYNAMIC_ROTATION},
                                  {SEPARATOR, {}},
                                  {ONE, STYSWEEP_UI_POPUP_RESET_ROTATE},
                                  {SEPARATOR, {}},
                                  {METHODS, {}},
                                  {TRANSITIONS, {}},
                                  {SEPARATOR, {}},
                                  {ONE, STYSWEEP_UI_POPUP_RESET_ALL},
                                  {END, {}}};
// A position handle offers its own reset and nothing else.
constexpr PieceRow kRotationPosition[] = {{ONE, STYSWEEP_UI_POPUP_RESET_ROTATION_POSITION}, {END, {}}};
// The first row must stay the dynamic entry: REST_OF_SCALE continues this table from its second
// row.
constexpr PieceRow kScale[] = {{ONE, STYSWEEP_UI_POPUP_DYNAMIC_SCALING},
                               {SEPARATOR, {}},
                               {ONE, STYSWEEP_UI_POPUP_RESET_SCALE},
                               {SEPARATOR, {}},
                               {METHODS, {}},
                               {TRANSITIONS, {}},
                               {SEPARATOR, {}},
                               {ONE, STYSWEEP_UI_POPUP_RESET_ALL},
                               {END, {}}};
// Normally a menu of one entry. With two guides and the guide fixed, the rest of kScale is
// appended, and the menu equals that of kScale.
constexpr PieceRow kScaleControl[] = {{ONE, STYSWEEP_UI_POPUP_DYNAMIC_SCALING}, {REST_OF_SCALE, {}}, {END, {}}};
constexpr PieceRow kScalePosition[] = {{ONE, STYSWEEP_UI_POPUP_RESET_SCALE_POSITION}, {END, {}}};
constexpr PieceRow kPartial[] = {{METHODS, {}},
                                 {SEPARATOR, {}},
                                 {ONE, STYSWEEP_UI_POPUP_RESET_ALL},
                                 {ONE, STYSWEEP_UI_POPUP_RESET_PARTIAL},
                                 {END, {}}};

// Combinations without a list of their own fall back to the general one, for example scaling with
// part 1 and sub-kind 3. The sub-kind comes from the current-handle record, which must be set for
// this handle beforehand.
const PieceRow* list_for(const STYSWEEP_UI_data_t* data, int part) {
    const int sub = data->current.sub_kind;
    switch (data->settings->shape_control) {
    case STYSWEEP_PIVOT: return kGeneral;
    case STYSWEEP_ROTATION: return part == 1 ? kRotation : part == 2 ? kRotationPosition : kGeneral;
    case STYSWEEP_SCALING:
        if (part == 1 && sub == 1) return kScale;
        if (part == 1 && sub == 2) return kScaleControl;
        if (part == 4) return kScalePosition;
        return kGeneral;
    default: return kPartial;
    }
}

// Turns a table of pieces into menu items. The position numbers the checkable entries alone;
// separators and plain entries do not advance it.
struct Builder {
    STYSWEEP_UI_data_t* data;
    DYN_POP_manager_list_s* list;
    int position = 0;

    void separator() {
        DYN_POP_item_s item{};
        POPUP_init_separator_item(&item);
        DYN_POP_add_item(list, &item, -1);
    }
    void checkable(Entry e, bool checked) {
        DYN_POP_item_s item{};
        STYSWEEP_UI__fill_popup_item(&item, checked, kEntries[e].label, position++, kEntries[e].callback, data);
        DYN_POP_add_item(list, &item, -1);
    }
    void plain(Entry e) {
        DYN_POP_item_s item{};
        DYN_POP_item_s* at = &item;
        DYN_POP_fill_action_item(&at, kEntries[e].label, kEntries[e].callback, data);
        DYN_POP_add_item(list, &item, -1);
    }
    // A locked method is left out but still uses up its position, so the entries after it keep
    // their numbers: in the general menu Rotate is 1 whether or not the pivot entry is there.
    // Without an auxiliary surface all four are locked and no method entry appears.
    void methods() {
        bool locked[4] = {false, false, false, false};
        STYSWEEP_UI__ask_locked_handle_groups(data, locked);
        for (int m = 0; m < 4; ++m)
            if (!locked[m])
                checkable(static_cast<Entry>(STYSWEEP_UI_POPUP_PIVOT + m), data->settings->shape_control == m);
            else
                ++position;
    }
    // A transition needs at least two sections, and the STYSWEEP_1G1T type offers none. The
    // separator is added after this test so that it never stands alone.
    void transitions() {
        const STYSWEEP_UI_settings_t& s = *data->settings;
        if (STYSWEEP_UI__list_size(data->sections) <= 1 || s.sweep_type == STYSWEEP_1G1T) return;
        separator();
        for (int t = 0; t < 3; ++t) checkable(static_cast<Entry>(STYSWEEP_UI_POPUP_LINEAR + t), s.transition == t);
    }
    // The two dynamic entries show the flag of the current section as a check mark, unchecked when
    // there is no section. Other entries are plain actions.
    void one(Entry e) {
        const STYSWEEP_UI_section_t* c = STYSWEEP_UI__current_section(data);
        if (e == STYSWEEP_UI_POPUP_DYNAMIC_ROTATION) return checkable(e, c && c->rotation_flag);
        if (e == STYSWEEP_UI_POPUP_DYNAMIC_SCALING) return checkable(e, c && c->scale_flag);
        plain(e);
    }
    void build(const PieceRow* rows) {
        for (const PieceRow* r = rows; r->piece != END; ++r) {
            switch (r->piece) {
            case ONE: one(r->entry); break;
            case METHODS: methods(); break;
            case TRANSITIONS: transitions(); break;
            case SEPARATOR: separator(); break;
            case REST_OF_SCALE: {
                const STYSWEEP_UI_settings_t& s = *data->settings;
                // The nested call continues with the same position count. It goes one level deep,
                // since kScale holds no REST_OF_SCALE piece.
                if (s.sweep_type == STYSWEEP_2G && s.fixed_string == STYSWEEP_UI_FIX_GUIDE) build(kScale + 1);
                break;
            }
            default: break;
            }
        }
    }
};

void popup_cb(QJUI_selection_s*, GIT_popup_event_s* event, void* client, DYN_POP_manager_list_s** list) {
    STYSWEEP_UI_data_t* data = session(client);
    const tag_t object = event ? event->object : NULL_TAG;
    // The client data may be cast to a handle class only after these tests have shown the object
    // to be a handle of that kind. On any early return the list is left alone.
    if (object == NULL_TAG || !DYNCS_is_owner(object) || !DISP_OBJ_is_handle(object)) return;
    auto* handle = static_cast<Norvik::DYNCS*>(DYNCS_get_client_data_by_object(object));
    if (handle == nullptr) return;
    const int part = DYNCS_get_object_type(handle, object);
    // Before the list is filled, because the choice of the table reads the sub-kind from this
    // record.
    STYSWEEP_UI__set_current_handle(part, handle, data);
    if (DYN_POP_init_list(list) != 0) return;
    STYSWEEP_UI__fill_popup_list(data, part, *list);
}

}  // namespace

void STYSWEEP_UI__fill_popup_item(DYN_POP_item_s* item, bool checked, const char* label, int position,
                                  DYN_POP_item_cb_t callback, void* client) {
    // Initialised first, so that the fields not set below hold the defaults of the menu system.
    DYN_POP_init_item(item);
    item->kind = DYN_POP_CHOICE_ITEM;
    item->value = checked ? DYN_POP_STATE_CHECKED : DYN_POP_STATE_UNCHECKED;
    item->label = label;
    item->presentation = 2;
    item->id = position;
    item->callback = callback;
    item->client_data = client;
    item->reserved = 0;
}

void STYSWEEP_UI__fill_popup_list(STYSWEEP_UI_data_t* data, int part, DYN_POP_manager_list_s* list) {
    // A new builder for each menu, so the positions start again at 0.
    Builder{data, list}.build(list_for(data, part));
}

// Switching off registers a null callback for the same selection. The session pointer is handed
// over as it is, so the session has to outlive the registration.
void STYSWEEP_UI__register_popup(QJUI_selection_s* selection, STYSWEEP_UI_data_t* data, bool on) {
    if (on)
        GIT_register_popup_callback(selection, popup_cb, nullptr, data);
    else
        GIT_register_popup_callback(selection, nullptr, nullptr, data);
}
