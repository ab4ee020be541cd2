// The on-screen input fields of the coordinate-system handle: a box next to
// the dragged part showing the origin in the work coordinate system, or the
// distance moved with its snap step, or the angle turned with its snap step.
// Typing moves or turns the handle; a snap step makes drags go in whole steps.
#include <cstdio>
#include <cstring>

#include "handles/dyncs_state.h"
#include "handles/handle_classes.h"
#include "handles/handle_fields.h"
#include "handles/handle_geometry.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "hxdrafting/drafting_query.h"
#include "hxmath/vec3.h"
#include "hxmath/wcs.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

using namespace brevel::handles;
using hx::geom::dot3;

namespace {

// Rows follow the set's type and columns the item index, so their order must match
// DYNCS_gwif_type_t. manage() hides the third item of the distance and angle rows.
const char* const item_labels[3][3] = {
    {"XC", "YC", "ZC"},
    {"Distance", "Snap", "ZC"},
    {"Angle", "Snap", "ZC"},
};

// Projects the offset from the WCS origin on the matrix rows, which are the WCS axes. With the
// origin at (10, 0, 0) and XC along +Y, the displayed point (10, 5, 0) gives XC = 5.
void to_wcs(const double work[3], double out[3]) {
    double p[3], o[3], m[9], v[3];
    copy3(work, p);
    to_displayed_point(p);
    WCS_ask_origin(o);
    WCS_ask_matrix(m);
    hx::geom::sub3(p, o, v);
    for (int i = 0; i < 3; ++i) out[i] = dot3(m + 3 * i, v);
}

// Callers convert in place: the coordinates are read before `out` is written.
void from_wcs(const double wcs[3], double out[3]) {
    double o[3], m[9];
    WCS_ask_origin(o);
    WCS_ask_matrix(m);
    const double w[3] = {wcs[0], wcs[1], wcs[2]};
    // Summing the weighted rows undoes the projection in to_wcs, as the axes are perpendicular
    // unit vectors. The sum is a displayed-part point, so in context it must still go to the work
    // part.
    for (int i = 0; i < 3; ++i) out[i] = o[i] + w[0] * m[i] + w[1] * m[3 + i] + w[2] * m[6 + i];
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, out, CONTEXT_WORK_PART, out);
}

// Fifteen significant digits keep binary rounding noise out of the field, so 0.1 shows as 0.1. The
// buffer must hold 133 characters, like text_size of the items.
void format_value(double v, char* text) { std::snprintf(text, 133, "%.15g", v); }

void show_text(DLG_cb_data_s* dialog, int item, double v) {
    char text[133];
    format_value(v, text);
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.text = text;
    mtSetItemValue(dialog, item, &value);
}

// Reference axis of a focused translate handle (its row) or rotate handle (the
// axis it turns about), and the axis whose turn a rotate handle shows.
int translate_axis(DYNCS_disp_obj_type_t part) { return part - DYNCS_X_TRANSLATE_HANDLE; }
int rotate_axis(DYNCS_disp_obj_type_t part) { return part == DYNCS_ROTATE_XY_HANDLE ? 2 : part == DYNCS_ROTATE_YZ_HANDLE ? 0 : 1; }
// Needs the rotate handles numbered XY, YZ, ZX in a row. The result lies in the turned plane, X
// for XY; the turn axis would not do, as it stays still during the turn.
int rotate_plane_axis(DYNCS_disp_obj_type_t part) { return part - DYNCS_ROTATE_XY_HANDLE; }

}  // namespace

namespace Norvik {

DYNCS_gwifs* DYNCS_gwifsFactory::create(DYNCS_gwif_type_t type, int field_id, DYNCS* handle) {
    return brevel::frame::create_object<DYNCS_gwifs>(DYNCS_gwifsClassId, [&](DYNCS_gwifs* set) { set->init_create(type, field_id, handle); });
}

// The order matters: reset_snap_data reads focus_handle, the texts read angle_snap, and the items
// point at the stored strings, so each is written before it is read.
void DYNCS_gwifs::init_create(DYNCS_gwif_type_t t, int field_id, DYNCS* handle) {
    OM_set_int(this, typeAttId, t);
    // The fields' handle is kept by a logged write that cannot fail, as the
    // box below: the fields call back into it.
    Norvik::OM::log(this);
    dyncs = handle;
    OM_set_real(this, distanceAttId, 0);
    OM_set_real(this, angleAttId, 0);
    OM_set_real(this, distance_snapAttId, 0);
    OM_set_real(this, angle_snapAttId, 45);
    OM_set_real(this, m_microPosScaleAttId, 1);
    OM_set_tag(this, focus_handleAttId, NULL_TAG);
    const double zero[9] = {};
    OM_set_reals(this, ref_originAttId, 3, zero);
    OM_set_reals(this, ref_csysAttId, 9, zero);
    reset_snap_data();

    char texts[3][133];
    format_value(0, texts[0]);
    // The rotate set starts with a snap step of 45 degrees; the distance step starts at 0, which
    // means no stepping.
    format_value(t == DYNCS_GWIF_ROTATE ? angle_snap : 0, texts[1]);
    format_value(0, texts[2]);
    OM_set_string(this, item1_value_stringAttId, texts[0]);
    OM_set_string(this, item2_value_stringAttId, texts[1]);
    OM_set_string(this, item3_value_stringAttId, texts[2]);

    MT_item_s items[3];
    // The items point at the object's own strings, because the local texts end with this method.
    char* values[3] = {item1_value_string, item2_value_string, item3_value_string};
    for (int i = 0; i < 3; ++i) {
        MT_initialize_item(&items[i]);
        items[i].kind = MT_TEXT_ITEM;
        items[i].label = item_labels[t][i];
        items[i].value = values[i];
        items[i].text_size = 133;
        items[i].callback_count = 1;
        items[i].callbacks[0] = MT_item_callback_s{MT_REASON_ACTIVATE, &DYNCS_gwifs::value_changed, this};
    }
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, field_id);
    MT_gwif_position_s position{};
    const double at[3] = {0, 0, 0};
    const int offset[2] = {-60, -40};
    MT_gwif_init_pos_for_absolute(&position, at, 0, offset);
    // Logged before the box is made: a box once made is kept at once.
    Norvik::OM::log(this);
    DLG_cb_data_s* box = MT_gwif_create(3, items, &attributes, &position, false, this);
    dialog_data = box;
    if (box) dyncs_state().field_ids.insert(field_id);
}

int DYNCS_gwifs::field_id() const {
    const auto* box = static_cast<const DLG_cb_data_s*>(dialog_data);
    return box ? box->dialog_number : 0;
}

void DYNCS_gwifs::implement_destroy() {
    if (dialog_data == nullptr) return;
    // The id is read from the box, so it is released before the box is deleted and dialog_data
    // cleared.
    dyncs_state().field_ids.erase(field_id());
    MT_gwif_delete(static_cast<DLG_cb_data_s*>(dialog_data));
    dialog_data = nullptr;
}

void DYNCS_gwifs::SetMicroPosScale(double scale) { OM_set_real(this, m_microPosScaleAttId, scale); }

// The focus is cleared before reset_snap_data, which then stores a zero position instead of asking
// the handle. The snap steps are left alone, so a typed step still holds at the next focus.
void DYNCS_gwifs::unmanage() {
    MT_gwif_manage(static_cast<DLG_cb_data_s*>(dialog_data), 0, 0);
    OM_set_tag(this, focus_handleAttId, NULL_TAG);
    const double zero[9] = {};
    OM_set_reals(this, ref_originAttId, 3, zero);
    OM_set_reals(this, ref_csysAttId, 9, zero);
    reset_snap_data();
}

void DYNCS_gwifs::manage() {
    auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
    mtChangeItemVisibility(box, 0, 1);
    mtChangeItemVisibility(box, 1, 1);
    mtChangeItemVisibility(box, 2, type == DYNCS_GWIF_ORIGIN);
    MT_gwif_manage(box, 1, 0);
}

void DYNCS_gwifs::register_gwif_value_ch_cb(DYNCS_gwif_value_ch_cb_t callback) {
    // Each handle keeps its own callback: a registration for one handle never
    // serves the fields of another.
    dyncs_state().callbacks[dyncs] = callback;
}

tag_t DYNCS_gwifs::get_focus() { return focus_handle; }

// Takes the handle's present origin and axes as the reference for distance and angle. The tag is
// stored first because reset_snap_data and update_gwif read it, and the box is placed and filled
// before it is shown.
void DYNCS_gwifs::set_focus(tag_t tag) {
    OM_set_tag(this, focus_handleAttId, tag);
    double o[3], m[9];
    dyncs->get_origin(o);
    dyncs->get_csys(m);
    OM_set_reals(this, ref_originAttId, 3, o);
    OM_set_reals(this, ref_csysAttId, 9, m);
    reset_snap_data();
    update_gwif();
    manage();
}

// Starts a new drag count: the focused part's present position becomes the zero direction for
// snap_to_angle, and any angle left over from earlier steps is dropped.
void DYNCS_gwifs::reset_snap_data() {
    double pos[6] = {0, 0, 0, 0, 0, 0};
    if (focus_handle != NULL_TAG && dyncs) dyncs->get_obj_geometry_data(dyncs->get_object_type(focus_handle), pos);
    OM_set_reals(this, focus_handle_posAttId, 3, pos);
    OM_set_real(this, accumulate_valueAttId, 0);
    OM_set_real(this, prev_angleAttId, 0);
}

void DYNCS_gwifs::get_origin_and_csys_at_focus(double o[3], double m[9]) {
    copy3(ref_origin, o);
    for (int i = 0; i < 9; ++i) m[i] = ref_csys[i];
}

// Origin values come back as a work-part point in both modes: typed WCS coordinates are converted,
// the handle's own origin is passed on as it is.
void DYNCS_gwifs::get_gwif_values(DYNCS_gwif_type_t t, bool from_fields, double out[3]) {
    if (from_fields) {
        auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
        for (int i = 0; i < 3; ++i) {
            QJUI_value_cb_s v{};
            out[i] = 0;
            if (mtAskItemValue(box, i, &v) == 0 && v.text) EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), v.text, &out[i]);
        }
        if (t == DYNCS_GWIF_ORIGIN) from_wcs(out, out);
        return;
    }
    if (t == DYNCS_GWIF_ORIGIN) dyncs->get_origin(out);
    else if (t == DYNCS_GWIF_TRANSLATE) out[0] = distance, out[1] = distance_snap, out[2] = 0;
    else out[0] = angle, out[1] = angle_snap, out[2] = 0;
}

void DYNCS_gwifs::update_gwif() {
    if (focus_handle == NULL_TAG) return;
    auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
    const DYNCS_disp_obj_type_t part = dyncs->get_object_type(focus_handle);
    const tag_t view = DSS_VIEW_ask_work_view();
    // Lengths of u / z look the same on screen at any zoom: when z doubles, the model length
    // halves.
    const double z = DSS_VIEW_ask_scale_with_zoom(view);
    const double u = unit_length();
    double m[9];
    DSS_VIEW_ask_3x3(view, m);

    // Where the box goes: a point a little off the served part, on screen.
    double base[3], dir[3], far_point[3];
    int offset[2];
    if (type == DYNCS_GWIF_ORIGIN) {
        double o[3], c[9];
        dyncs->get_origin(o);
        dyncs->get_csys(c);
        to_displayed_point(o);
        copy3(o, base);
        // Points away from all three axes, to keep the box off them; for axes along X, Y and Z
        // this is (-0.5, -0.5, -0.5).
        for (int i = 0; i < 3; ++i) dir[i] = -(c[i] + c[3 + i] + c[6 + i]) / 2;
        to_displayed_direction(dir);
        axpy3(base, u / z, dir, far_point);
    } else {
        DISP_OBJ_object_attr_s attr{};
        DISP_OBJ_ask_object_attr(focus_handle, &attr);
        copy3(attr.geometry.points[0], base);
        if (attr.geometry.point_count > 1) hx::geom::sub3(attr.geometry.points[1], attr.geometry.points[0], dir);
        else hx::geom::sub3(base, ref_origin, dir);
        copy3(attr.geometry.point_count > 1 ? attr.geometry.points[1] : base, far_point);
    }
    const double reach = (type == DYNCS_GWIF_ORIGIN ? 0.5 : 1.5) * u / z;
    // The first two rows of the view matrix are the screen's right and up directions, so the depth
    // of dir drops out.
    double screen_dir[2] = {dot3(m, dir), dot3(m + 3, dir)};
    const double slen = std::hypot(screen_dir[0], screen_dir[1]);
    // If dir runs along the line of sight, almost nothing is left to divide by. It then stays near
    // zero and the box remains by the base point.
    if (slen > kTol) screen_dir[0] /= slen, screen_dir[1] /= slen;
    double view_point[3];
    MAP_model_to_view(view, base, view_point);
    const double base_view[2] = {view_point[0], view_point[1]};
    view_point[0] += reach * screen_dir[0];
    view_point[1] += reach * screen_dir[1];
    const bool right = view_point[0] > base_view[0] + kTol, above = view_point[1] > base_view[1] + kTol;
    if (type == DYNCS_GWIF_ORIGIN) offset[0] = right ? -20 : -60, offset[1] = above ? -20 : 10;
    else if (type == DYNCS_GWIF_TRANSLATE) offset[0] = right ? 10 : -60, offset[1] = above ? -16 : 0;
    else offset[0] = right ? 0 : -40, offset[1] = above ? -16 : 0;
    double anchor[3];
    if (map505(DSS_VIEW_ask_vseq_of_tag(view), view_point, anchor) != 0) copy3(base, anchor);
    if (!DSS_OCTR_is_point_in_view_frustum(view, anchor)) {
        copy3(far_point, anchor);
        // The far point also needs another vertical offset: 0 becomes 30, while -16, -20 and 10
        // all become -45.
        offset[1] = offset[1] == 0 ? 30 : -45;
    }
    MT_gwif_position_s position{};
    MT_gwif_init_pos_for_absolute(&position, anchor, 0, offset);
    MT_gwif_set_position(box, &position);

    // The values.
    if (type == DYNCS_GWIF_ORIGIN) {
        double o[3], w[3];
        dyncs->get_origin(o);
        to_wcs(o, w);
        // Rounding noise would otherwise show as something like -1.2e-16 instead of 0.
        for (double& c : w)
            if (std::fabs(c) <= kTol) c = 0;
        for (int i = 0; i < 3; ++i) show_text(box, i, w[i]);
        OM_set_reals(this, ref_originAttId, 3, w);
    } else if (type == DYNCS_GWIF_TRANSLATE) {
        double o[3], v[3];
        dyncs->get_origin(o);
        hx::geom::sub3(o, ref_origin, v);
        double d = hx::geom::length3(v);
        const double* A = ref_csys + 3 * translate_axis(part);
        // A length has no sign, so the axis supplies it: a move of (-5, 0, 0) along X has length 5
        // and a negative product, and shows as -5.
        if (d <= kTol) d = 0;
        else if (dot3(v, A) < -kTol) d = -d;
        OM_set_real(this, distanceAttId, d);
        show_text(box, 0, d);
    } else {
        double c[9];
        dyncs->get_csys(c);
        const int turn_axis = rotate_axis(part), plane_axis = rotate_plane_axis(part);
        double a = 0;
        // Measures how far an axis in the turned plane has left its reference direction; for the
        // XY handle, X turning about Z.
        VEC3_angle_between(ref_csys + 3 * plane_axis, c + 3 * plane_axis, ref_csys + 3 * turn_axis, &a);
        // The new value is the last one plus the wrapped difference, so angle must still hold the
        // last shown value here.
        const double shown = wrap_turn(angle + wrap_step(a * kRadToDeg - angle));
        OM_set_real(this, angleAttId, shown);
        show_text(box, 0, shown);
    }
}

// Puts a dragged origin at a whole number of steps from the reference along the focused axis. With
// no focus the point is left alone and the result is true; a focus on another kind of part gives
// false.
bool DYNCS_gwifs::snap_to_distance(double point[3]) {
    if (focus_handle == NULL_TAG) return true;
    const DYNCS_disp_obj_type_t part = dyncs->get_object_type(focus_handle);
    if (part < DYNCS_X_TRANSLATE_HANDLE || part > DYNCS_Z_TRANSLATE_HANDLE) return false;
    const double* A = ref_csys + 3 * translate_axis(part);
    double v[3];
    hx::geom::sub3(point, ref_origin, v);
    const double s = distance_snap;
    if (std::fabs(s) > kTol && dyncs->GetDragPositionModifier() != 4) {
        const double u = hx::geom::length3(v);
        // With a step of 10, a move of up to 10 goes back to the reference. Beyond that the
        // nearest step is taken: 14 gives 10 and 16 gives 20.
        if (u > s + kTol) {
            const double sign = dot3(v, A) >= -kTol ? 1.0 : -1.0;
            // The scale is applied after the stepping: step 10, move 24 and scale 0.1 give 20 *
            // 0.1 = 2 from the reference. The result lies on the axis even if the drag strayed
            // from it.
            axpy3(ref_origin, std::trunc(u / s + 0.5) * s * sign * m_microPosScale, A, point);
            return true;
        }
        copy3(ref_origin, point);
        return false;
    }
    axpy3(ref_origin, m_microPosScale, v, point);
    return true;
}

// Turns the pointer's movement since the last call into whole snap steps. prev_angle and
// accumulate_value carry the count between calls until reset_snap_data clears them.
bool DYNCS_gwifs::snap_to_angle(double point[3], double* out_angle) {
    if (focus_handle == NULL_TAG) return false;
    const DYNCS_disp_obj_type_t part = dyncs->get_object_type(focus_handle);
    if (part < DYNCS_ROTATE_XY_HANDLE || part > DYNCS_ROTATE_ZX_HANDLE) return false;
    double o[3], c[9];
    dyncs->get_origin(o);
    dyncs->get_csys(c);
    double hv[3], pv[3], a = 0;
    // Measured from where the part was at focus time, so the angle covers the whole drag and not
    // just the last movement.
    hx::geom::sub3(focus_handle_pos, o, hv);
    hx::geom::sub3(point, o, pv);
    VEC3_angle_between(hv, pv, c + 3 * rotate_axis(part), &a);
    const double g = wrap_step(a * kRadToDeg - prev_angle);
    double prev = prev_angle + g;
    // Keeps the total within one turn and keeps its sign: 370 becomes 10, -370 becomes -10.
    if (prev > 360.0) prev = std::fmod(prev, 360.0);
    else if (prev < -360.0) prev = std::fmod(prev, 360.0);
    // Stored before the test for stepping, so movement made while stepping is off is not released
    // in one jump when it comes on again.
    OM_set_real(this, prev_angleAttId, prev);
    const double step = angle_snap;
    // A step of 0 or of a full turn means free turning, and drag modifier 4 switches stepping off.
    if (std::fabs(step) <= kTol || std::fabs(step - 360.0) <= kTol || dyncs->GetDragPositionModifier() == 4) {
        *out_angle = 0;
        return false;
    }
    const double d = accumulate_value + g;
    const double n = std::trunc(std::fabs(d) / step);
    const double snapped = (d < 0 ? -1.0 : 1.0) * n * step;
    // What does not fill a step waits for the next call. With a step of 45, a turn of 30 gives 0
    // and keeps 30; 20 more makes 50, gives 45 and keeps 5. The remainder is kept unscaled.
    OM_set_real(this, accumulate_valueAttId, d - snapped);
    *out_angle = snapped * m_microPosScale;
    return true;
}

// Either the registered callback takes over a typed value, or the handle is updated here and the
// callback is told afterwards. A new snap step is just stored, without telling the callback. Text
// that cannot be evaluated returns 0.
int DYNCS_gwifs::value_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* self = static_cast<DYNCS_gwifs*>(client);
    if (!OM_valid_pointer(self) || value == nullptr) return 0;
    DYNCS* handle = self->dyncs;
    void* client_data = handle->get_client_data();
    const int item = value->item_index;
    const auto t = static_cast<DYNCS_gwif_type_t>(self->type);
    const auto it = dyncs_state().callbacks.find(handle);
    const DYNCS_gwif_value_ch_cb_t callback = it == dyncs_state().callbacks.end() ? nullptr : it->second;
    // Read before any update, so the callback hears of the part that was edited even if the update
    // changes the focus.
    const tag_t focus = self->focus_handle;
    auto notify = [&] {
        if (callback) callback(t, static_cast<DYNCS_gwif_item_t>(item), focus, client_data, dialog, value);
    };
    // Without automation the callback owns the change, so the handle is not moved here.
    if (callback && !handle->is_gwif_value_ch_automated() && (item == 0 || t == DYNCS_GWIF_ORIGIN)) {
        notify();
        return 1;
    }
    double v = 0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text ? value->text : "", &v) != 0) {
        // Not an expression: the field shows its value again and nothing changes.
        double shown = 0;
        if (t == DYNCS_GWIF_ORIGIN && item < 3) {
            double o[3], w[3];
            handle->get_origin(o);
            to_wcs(o, w);
            shown = w[item];
        } else if (item == 0) {
            shown = t == DYNCS_GWIF_TRANSLATE ? self->distance : self->angle;
        } else if (item == 1) {
            shown = t == DYNCS_GWIF_TRANSLATE ? self->distance_snap : self->angle_snap;
        }
        show_text(dialog, item, shown);
        return 0;
    }
    if (t == DYNCS_GWIF_ORIGIN) {
        double w[3];
        self->get_gwif_values(DYNCS_GWIF_ORIGIN, true, w);  // work-part point of the three items
        double o[3], wc[3];
        handle->get_origin(o);
        to_wcs(w, wc);
        // The point was taken back to WCS coordinates so that the edited one alone can be replaced
        // by the new value.
        wc[item] = v;
        from_wcs(wc, o);
        DYNCS_update_data_t update;
        DYNCS_reset_update_data(&update);
        update.update_type = DYNCS_UPDATE_ORIGIN;
        copy3(o, update.point);
        handle->update_system(focus, &update);
        notify();
        return 1;
    }
    if (item == 0) {
        // A typed distance or angle counts from the reference, not from the present place, so the
        // handle is put back first. With 20 already moved, typing 30 ends at 30, not 50.
        DYNCS_update_data_t back;
        DYNCS_reset_update_data(&back);
        back.update_type = DYNCS_UPDATE_ORIGIN_AND_CSYS;
        copy3(self->ref_origin, back.point);
        for (int i = 0; i < 9; ++i) back.csys[i] = self->ref_csys[i];
        back.defer = true;
        double ref_origin[3], ref_csys[9];
        self->get_origin_and_csys_at_focus(ref_origin, ref_csys);
        handle->update_system(NULL_TAG, &back);
        DYNCS_update_data_t update;
        DYNCS_reset_update_data(&update);
        update.update_type = DYNCS_get_update_type(handle, focus, false);
        update.value = v;
        handle->update_system(NULL_TAG, &update);
        notify();
        return 1;
    }
    if (item == 1) {
        if (t == DYNCS_GWIF_TRANSLATE) {
            // The sign is dropped, since snap_to_distance takes the direction from the drag; -5 is
            // stored and shown as 5.
            v = std::fabs(v);
            OM_set_real(self, distance_snapAttId, v);
        } else {
            while (v < 0) v += 360.0;
            while (v > 360.0) v -= 360.0;
            // The step is now within 0 to 360: -90 has become 270 and 450 has become 90. 360
            // stays, and snap_to_angle treats it like 0.
            OM_set_real(self, angle_snapAttId, v);
        }
        show_text(dialog, 1, v);
    }
    return 1;
}

// ---- the handle's side ------------------------------------------------------

DYNCS_gwifs* DYNCS::gwif(DYNCS_gwif_type_t type) const {
    return type == DYNCS_GWIF_ORIGIN ? origin_gwif : type == DYNCS_GWIF_TRANSLATE ? translate_gwif : rotate_gwif;
}

// With fields disabled the set pointers are null, so code using them must allow for that, as
// blank_gwifs does.
void DYNCS::create_gwifs() {
    OM_set_pointer(this, current_gwifAttId, nullptr);
    if (!enable_gwifs) {
        OM_set_pointer(this, origin_gwifAttId, nullptr);
        OM_set_pointer(this, translate_gwifAttId, nullptr);
        OM_set_pointer(this, rotate_gwifAttId, nullptr);
        return;
    }
    // Field ids are taken from the lowest free block, so that a handle made
    // after another was deleted never reuses a live handle's ids.
    const int first = next_field_id_block();
    using brevel::handles::keep_field_set;
    keep_field_set(this, origin_gwifAttId, DYNCS_gwifsFactory::create(DYNCS_GWIF_ORIGIN, first, this));
    keep_field_set(this, translate_gwifAttId, DYNCS_gwifsFactory::create(DYNCS_GWIF_TRANSLATE, first + 1, this));
    keep_field_set(this, rotate_gwifAttId, DYNCS_gwifsFactory::create(DYNCS_GWIF_ROTATE, first + 2, this));
}

void DYNCS::blank_gwifs() {
    for (DYNCS_gwifs* s : {origin_gwif, translate_gwif, rotate_gwif})
        if (s) s->unmanage();
    OM_set_pointer(this, current_gwifAttId, nullptr);
}

// A given tag decides the part; part is used when the tag is null. Parts other than origin,
// translate and rotate handles get no current set, so all boxes stay hidden.
void DYNCS::set_focus(tag_t tag, DYNCS_disp_obj_type_t part) {
    if (!enable_gwifs) return;
    if (tag == NULL_TAG) tag = get_object(part);
    else part = get_object_type(tag);
    // Must come before the new focus is set, because unmanage clears the focus and reference of
    // each set.
    blank_gwifs();
    DYNCS_gwifs* current = nullptr;
    if (part == DYNCS_ORIGIN_HANDLE || part == DYNCS_ORIGIN_SP_HANDLE) current = origin_gwif;
    else if (part >= DYNCS_X_TRANSLATE_HANDLE && part <= DYNCS_Z_TRANSLATE_HANDLE) current = translate_gwif;
    else if (part >= DYNCS_ROTATE_XY_HANDLE && part <= DYNCS_ROTATE_ZX_HANDLE) current = rotate_gwif;
    OM_set_pointer(this, current_gwifAttId, current);
    if (current) current->set_focus(tag);
}

tag_t DYNCS::get_focus() { return current_gwif ? current_gwif->get_focus() : NULL_TAG; }

void DYNCS::get_origin_and_csys_at_focus(double o[3], double m[9]) {
    for (int i = 0; i < 3; ++i) o[i] = 0;
    for (int i = 0; i < 9; ++i) m[i] = 0;
    if (current_gwif) current_gwif->get_origin_and_csys_at_focus(o, m);
}

void DYNCS::get_gwif_values(DYNCS_gwif_type_t type, bool from_fields, double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = 0;
    if (current_gwif) current_gwif->get_gwif_values(type, from_fields, out);
}

void DYNCS::update_gwifs(DYNCS_update_type_t) {
    if (current_gwif) current_gwif->update_gwif();
}

void DYNCS::register_gwif_value_ch_cb(DYNCS_gwif_value_ch_cb_t callback) {
    // Callbacks are stored by handle, not by set, so registering through one set serves all three.
    if (origin_gwif) origin_gwif->register_gwif_value_ch_cb(callback);
}

bool DYNCS::is_gwif_value_ch_automated() { return automate_gwif_val_change; }

bool DYNCS::snap_to_distance(DYNCS_update_type_t, double scale, double point[3]) {
    if (current_gwif == nullptr || translate_gwif == nullptr) return true;
    // Stored first because the snap reads it from the attribute. If another set has the focus, the
    // translate set has none and leaves the point alone.
    translate_gwif->SetMicroPosScale(scale);
    return translate_gwif->snap_to_distance(point);
}

bool DYNCS::snap_to_angle(DYNCS_update_type_t, double point[3], double scale, double* angle, bool* changed) {
    *changed = false;
    if (!enable_gwifs || current_gwif == nullptr || rotate_gwif == nullptr) return false;
    rotate_gwif->SetMicroPosScale(scale);
    // The result and changed differ: a stepped drag that has not yet filled a step returns true
    // with an angle of 0, so changed stays false.
    const bool snapped = rotate_gwif->snap_to_angle(point, angle);
    *changed = std::fabs(*angle) > kTol;
    return snapped;
}

}  // namespace Norvik
