// The on-screen input fields of the UV handle: "U" and "V" (the surface
// parameters in percent) next to the origin or an arrow, or "Angle" next to
// the rotation handle. The handle never applies typed values itself: they go
// to the client's callback.
#include <cstdio>

#include "handles/handle_classes.h"
#include "handles/handle_fields.h"
#include "handles/handle_geometry.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/vec3.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

using namespace brevel::handles;

namespace {

// Both field ids of a handle are asked for from this base in create_gwifs(): the first goes to the
// parameter set, the next one to the rotation set.
constexpr int kFieldIdBase = 139000;
// The row is picked by the set's type and the column by the item, so the type's enumerators must
// stay 0 and 1 in this order. The angle set has an empty second label because manage() keeps that
// item hidden.
const char* const item_labels[2][2] = {{"U", "V"}, {"Angle", ""}};
const int box_offset[2] = {-40, -20};

// The buffer must hold 133 characters. Six decimals are written, so 12.5 gives "12.500000".
void format_value(double v, char* text) { std::snprintf(text, 133, "%6.6lf", v); }

void show_text(DLG_cb_data_s* box, int item, const char* text) {
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.text = text;
    mtSetItemValue(box, item, &value);
}

}  // namespace

namespace Norvik {

DYNUV_gwifs* DYNUV_gwifsFactory::create(DYNUV_gwif_type_t type, int field_id, DYNUV* handle) {
    return brevel::frame::create_object<DYNUV_gwifs>(DYNUV_gwifsClassId, [&](DYNUV_gwifs* set) { set->init_create(type, field_id, handle); });
}

// Runs once, inside create_object. The focus starts empty, which makes update_gwif() return at
// once until set_focus() names a part.
void DYNUV_gwifs::init_create(DYNUV_gwif_type_t t, int field_id, DYNUV* handle) {
    OM_set_pointer(this, dynuvAttId, handle);
    OM_set_int(this, m_typeAttId, t);
    OM_set_tag(this, focus_handleAttId, NULL_TAG);
    OM_set_int(this, focus_typeAttId, DYNUV_NONE);
    char zero[133];
    format_value(0, zero);
    OM_set_string(this, m_item1ValueStringAttId, zero);
    OM_set_string(this, m_item2ValueStringAttId, zero);
    // The items below are given the set's own strings as their values, so both strings are filled
    // with a zero text first.
    char* texts[2] = {m_item1ValueString, m_item2ValueString};
    MT_item_s items[2];
    for (int i = 0; i < 2; ++i) {
        MT_initialize_item(&items[i]);
        items[i].kind = MT_TEXT_ITEM;
        items[i].label = item_labels[t][i];
        items[i].value = texts[i];
        items[i].text_size = 133;
        items[i].callback_count = 1;
        // value_changed() is called without an object, so `this` travels as the client pointer and
        // is cast back there.
        items[i].callbacks[0] = MT_item_callback_s{MT_REASON_ACTIVATE, &DYNUV_gwifs::value_changed, this};
    }
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, field_id);
    MT_gwif_position_s position{};
    // A placeholder position: set_focus() has place() compute the real one before manage() shows
    // the box.
    const double at[3] = {0, 0, 0};
    MT_gwif_init_pos_for_absolute(&position, at, 0, box_offset);
    // Logged before the box is made: a box once made is kept at once.
    Norvik::OM::log(this);
    DLG_cb_data_s* box = MT_gwif_create(2, items, &attributes, &position, false, this);
    dialog_data = box;
}

void DYNUV_gwifs::implement_destroy() {
    auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
    if (box == nullptr) return;
    // The id is read out of the box, so it has to be given back before the box is deleted.
    release_field_id(box->dialog_number);
    MT_gwif_delete(box);
    dialog_data = nullptr;
}

// Sets the visibility of both items again at each showing, before the box appears, because the
// parts shown on the handle may have changed since the last time.
void DYNUV_gwifs::manage() {
    auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
    mtChangeItemVisibility(box, 0, 1);
    // "V" shows while the -v arrow or the rotation handle is there to show it.
    const bool second = m_type == DYNUV_GWIF_PARAMETERS &&
                        (dynuv->part_shown(DYNUV_V_MINUS_HANDLE) || dynuv->part_shown(DYNUV_ROTATION_HANDLE));
    mtChangeItemVisibility(box, 1, second);
    MT_gwif_manage(box, 1, 0);
}

// Hiding also drops the focus, so a later update_gwif() does nothing until a part is focused
// again.
void DYNUV_gwifs::unmanage() {
    MT_gwif_manage(static_cast<DLG_cb_data_s*>(dialog_data), 0, 0);
    OM_set_tag(this, focus_handleAttId, NULL_TAG);
    OM_set_int(this, focus_typeAttId, DYNUV_NONE);
}

// The callback sits in a slot found through the handle, not in this set. Registering it through
// the parameter set therefore serves the angle field as well.
void DYNUV_gwifs::register_gwif_value_ch_cb(DYNUV_gwif_value_ch_cb_t callback) { uv_callback(dynuv) = callback; }

tag_t DYNUV_gwifs::get_focus() { return focus_handle; }

// The focus is stored first because update_gwif() returns early without it. The box is then moved
// and filled before manage() shows it, so it does not appear with old values in an old place.
void DYNUV_gwifs::set_focus(tag_t tag) {
    OM_set_tag(this, focus_handleAttId, tag);
    OM_set_int(this, focus_typeAttId, dynuv->get_object_type(tag));
    update_gwif();
    manage();
}

void DYNUV_gwifs::place() {
    const double s = DSS_VIEW_ask_scale_with_zoom(DSS_VIEW_ask_work_view());
    // The unit length is divided by the view's scale, so a scale of 4 gives a quarter of it. A
    // scale of nearly zero would blow up the division, and the plain unit length is used then.
    const double R = s > kTol ? unit_length() / s : unit_length();
    double anchor[3];
    int offset[2];
    if (m_type == DYNUV_GWIF_PARAMETERS && focus_type == DYNUV_ORIGIN_HANDLE) {
        double P[3], uv[6], dir[3], fallback[3];
        dynuv->get_origin(P);
        dynuv->get_csys(uv);
        // Points away from both parameter directions, so the box keeps clear of the arrows. With U
        // along (1,0,0) and V along (0,1,0) the sum gives (-0.5,-0.5,0), which the next step makes
        // a unit vector.
        for (int i = 0; i < 3; ++i) dir[i] = -(uv[i] + uv[3 + i]) / 2;
        VEC3_unitize(dir, kTol, dir, nullptr);
        axpy3(P, R, dir, fallback);
        static constexpr int offsets[4] = {-60, -20, 10, -20};
        place_field_box(P, dir, R / 2, fallback, offsets, anchor, offset);
    } else {
        // Position, direction and size of the focused part as drawn.
        const double* d = dynuv->part_data(focus_type);
        double pos[3], dir[3], tip[3];
        // Position and direction are copied because they are converted to work coordinates in
        // place, and the handle's stored data must keep its displayed coordinates.
        copy3(d, pos);
        copy3(d + 3, dir);
        to_work_point(pos);
        to_work_direction(dir);
        // The seventh number is the part's size in units of R, so the tip moves with the zoom as R
        // does.
        axpy3(pos, d[6] * R, dir, tip);
        static constexpr int offsets[4] = {-60, 10, 0, -16};
        place_field_box(pos, dir, 1.5 * R, tip, offsets, anchor, offset);
    }
    MT_gwif_position_s position{};
    MT_gwif_init_pos_for_absolute(&position, anchor, 0, offset);
    MT_gwif_set_position(static_cast<DLG_cb_data_s*>(dialog_data), &position);
}

void DYNUV_gwifs::update_gwif() {
    if (focus_handle == NULL_TAG || focus_type == DYNUV_NONE) return;
    place();
    auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
    char text[133];
    // The angle is shown as the text the handle hands out, while U and V are formatted here from
    // numbers.
    if (m_type == DYNUV_GWIF_ROTATION) {
        dynuv->GetAngle(text);
        show_text(box, 0, text);
        return;
    }
    double uv[2];
    dynuv->get_uv_origin(uv);
    for (int i = 0; i < 2; ++i) {
        // The handle keeps fractions and the fields show percent: 0.25 appears as "25.000000".
        format_value(uv[i] * 100.0, text);
        show_text(box, i, text);
    }
}

// Reads either the typed texts, evaluated as expressions of the work part, or the handle's own
// numbers. The two differ in scale for U and V: a field showing 25 gives 25, the handle gives
// 0.25.
void DYNUV_gwifs::get_gwif_values(DYNUV_gwif_type_t t, bool from_fields, double out[2]) {
    if (from_fields) {
        auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
        for (int i = 0; i < 2; ++i) {
            QJUI_value_cb_s v{};
            // Set before reading, so an item that cannot be read or has no text counts as 0.
            out[i] = 0;
            if (mtAskItemValue(box, i, &v) == 0 && v.text) EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), v.text, &out[i]);
        }
        return;
    }
    if (t == DYNUV_GWIF_PARAMETERS) {
        dynuv->get_uv_origin(out);
    } else {
        out[0] = dynuv->angle_degrees();
        out[1] = 1;
    }
}

// Passes the typed value on to the client and leaves the handle as it is. Returns 1 when the
// client was called, and 0 for a set that is no longer valid, a missing value, an item other than
// 0 or 1, or no registered callback.
int DYNUV_gwifs::value_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* self = static_cast<DYNUV_gwifs*>(client);
    if (!OM_valid_pointer(self) || value == nullptr || value->item_index < 0 || value->item_index > 1) return 0;
    const DYNUV_gwif_value_ch_cb_t callback = uv_callback(self->dynuv);
    if (callback == nullptr) return 0;
    callback(static_cast<DYNUV_gwif_type_t>(self->m_type), static_cast<DYNUV_gwif_item_t>(value->item_index),
             self->focus_handle, self->dynuv->get_client_data(), dialog, value);
    return 1;
}

// ---- the handle's side ------------------------------------------------------

void DYNUV::create_gwifs() {
    OM_set_pointer(this, current_gwifAttId, nullptr);
    if (!enable_gwifs) {
        OM_set_pointer(this, parameter_gwifAttId, nullptr);
        OM_set_pointer(this, m_rotationGwifAttId, nullptr);
        return;
    }
    const int first = take_field_ids(kFieldIdBase, 2);
    DYNUV_gwifs* parameters = nullptr;
    try {
        parameters = DYNUV_gwifsFactory::create(DYNUV_GWIF_PARAMETERS, first, this);
        // If the handle does not keep the set, the local pointer is cleared so that the catch
        // block leaves it alone. The rotation set is still made.
        if (!brevel::handles::keep_field_set(this, parameter_gwifAttId, parameters)) parameters = nullptr;
        brevel::handles::keep_field_set(this, m_rotationGwifAttId,
                                        DYNUV_gwifsFactory::create(DYNUV_GWIF_ROTATION, first + 1, this));
    } catch (...) {
        if (parameters) {
            // The handle's pointer is cleared before the set is deleted, so it does not point at a
            // deleted object while the error travels on.
            OM_set_pointer(this, parameter_gwifAttId, nullptr);
            OM_delete_object(parameters);
        }
        release_field_id(first);
        release_field_id(first + 1);
        throw;
    }
}

void DYNUV::blank_gwifs() {
    if (!enable_gwifs) return;
    for (DYNUV_gwifs* s : {parameter_gwif, m_rotationGwif})
        if (s) s->unmanage();
    OM_set_pointer(this, current_gwifAttId, nullptr);
}

// A real tag decides the part and overrides the one passed in; without a tag, the tag is looked up
// from the part.
void DYNUV::set_focus(tag_t tag, DYNUV_disp_obj_type_t part) {
    if (tag != NULL_TAG) part = get_object_type(tag);
    else tag = get_object(part);
    if (!enable_gwifs) return;
    // Both sets are hidden first, so at most one box shows after a change of focus.
    blank_gwifs();
    DYNUV_gwifs* current = nullptr;
    // Relies on the order of the enumerators: those from the origin to the -n arrow use the U and
    // V fields. A part outside that run, other than the rotation handle, leaves both boxes hidden.
    if (part >= DYNUV_ORIGIN_HANDLE && part <= DYNUV_N_MINUS_HANDLE) current = parameter_gwif;
    else if (part == DYNUV_ROTATION_HANDLE) current = m_rotationGwif;
    OM_set_pointer(this, current_gwifAttId, current);
    if (current) current->set_focus(tag);
}

void DYNUV::get_gwif_values(DYNUV_gwif_type_t type, bool from_fields, double out[2]) {
    // The result is zero twice when the fields are disabled or no part has the focus.
    out[0] = out[1] = 0;
    if (enable_gwifs && current_gwif) current_gwif->get_gwif_values(type, from_fields, out);
}

void DYNUV::update_gwifs() {
    if (enable_gwifs && current_gwif) current_gwif->update_gwif();
}

void DYNUV::register_gwif_value_ch_cb(DYNUV_gwif_value_ch_cb_t callback) {
    if (enable_gwifs && parameter_gwif) parameter_gwif->register_gwif_value_ch_cb(callback);
}

tag_t DYNUV::get_focus() { return current_gwif ? current_gwif->get_focus() : NULL_TAG; }

}  // namespace Norvik
