// The drag-handle client functions (see handle_client.h): creation and
// deletion, owner tests, client data by display object, record filling,
// drag planes, and one-line forwarders to the handles' operations.
#include "handles/handle_client.h"

#include "handles/handle_geometry.h"
#include "hxcore/om_object.h"
#include "hxmath/wcs.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/manipulator_decorator.h"

using namespace brevel::handles;

namespace {

// Owner codes that tell the four handle kinds apart. Each is compared with what DISP_OBJ_ask_owner
// returns for a display object, so the values have to stay different from one another and equal to
// the codes those objects carry. If two were the same, a tag of one kind would pass the owner test
// of the other, and its client data would be handed out as well.
constexpr int kOwnerDyncs = 30, kOwnerDynvec = 24, kOwnerDynuv = 31, kOwnerDynframe = 36;

// The order of the two tests matters: the owner is asked only once the tag is known to be a
// display object. Any other tag gives false through the short circuit.
bool owned_by(tag_t tag, int owner) { return DISP_OBJ_is_display_object(tag) && DISP_OBJ_ask_owner(tag) == owner; }
// Null has two meanings here: the tag does not belong to this owner, or it does and its
// application data is null. A caller that must tell them apart needs the matching is_owner
// function.
void* client_data_of(tag_t tag, int owner) { return owned_by(tag, owner) ? DISP_OBJ_ask_appl_data(tag) : nullptr; }

}  // namespace

// ---- common forms ------------------------------------------------------------------

Norvik::DYNCS* DYNCS_create_system(DYNCS_create_data_t* data, void* client_data) {
    // The factory's result is returned as it is, so a null from it would reach the caller. The
    // client_data pointer is passed on without being looked at. Each kind has its own delete
    // function to pair with its create function.
    return Norvik::DYNCSFactory::create(data, client_data);
}
Norvik::DYNVEC* DYNVEC_create_system(DYNVEC_data_t* data, void* client_data) {
    return Norvik::DYNVECFactory::create(data, client_data);
}
Norvik::DYNUV* DYNUV_create_system(DYNUV_create_data_t* data, void* client_data) {
    return Norvik::DYNUVFactory::create(data, client_data);
}
Norvik::DYNFRAME* DYNFRAME_create_system(DYNFRAME_create_data_t* data, void* client_data) {
    return Norvik::DYNFRAMEFactory::create(data, client_data);
}

// Deletion goes through UI_UTIL_delete_om_object and not a delete expression. The pointer arrives
// by value, so the caller's own copy still holds the old address afterwards and must not be used
// again.
void DYNCS_delete_system(Norvik::DYNCS* handle) { UI_UTIL_delete_om_object(handle); }
void DYNVEC_delete_system(Norvik::DYNVEC* handle) { UI_UTIL_delete_om_object(handle); }
void DYNUV_delete_system(Norvik::DYNUV* handle) { UI_UTIL_delete_om_object(handle); }
void DYNFRAME_delete_system(Norvik::DYNFRAME* handle) { UI_UTIL_delete_om_object(handle); }

// No handle is passed, so the call cannot be limited to one. The four update_display functions do
// the same thing, and after changes to handles of several kinds one call is enough.
void DYNCS_update_display() { DISP_OBJ_make_display_current(); }
void DYNVEC_update_display() { DISP_OBJ_make_display_current(); }
void DYNUV_update_display() { DISP_OBJ_make_display_current(); }
void DYNFRAME_update_display() { DISP_OBJ_make_display_current(); }

// Answers for the kind of handle, not for one particular handle: with two DYNCS handles on screen,
// the parts of both give true. A tag whose owner is 24 passes DYNVEC_is_owner and fails the other
// three.
bool DYNCS_is_owner(tag_t tag) { return owned_by(tag, kOwnerDyncs); }
bool DYNVEC_is_owner(tag_t tag) { return owned_by(tag, kOwnerDynvec); }
bool DYNUV_is_owner(tag_t tag) { return owned_by(tag, kOwnerDynuv); }
bool DYNFRAME_is_owner(tag_t tag) { return owned_by(tag, kOwnerDynframe); }

// Needs only a tag, which suits code that has a picked object but no handle pointer. The data is
// read from the display object, whereas DYNCS_get_client_data asks the handle. The owner test
// comes first, so data belonging to another kind is not returned under the wrong type.
void* DYNCS_get_client_data_by_object(tag_t tag) { return client_data_of(tag, kOwnerDyncs); }
void* DYNVEC_get_client_data_by_object(tag_t tag) { return client_data_of(tag, kOwnerDynvec); }
void* DYNUV_get_client_data_by_object(tag_t tag) { return client_data_of(tag, kOwnerDynuv); }
void* DYNFRAME_get_client_data_by_object(tag_t tag) { return client_data_of(tag, kOwnerDynframe); }

// ---- functions that do more than forward ----------------------------------------

void DYNCS_get_drag_plane(Norvik::DYNCS* handle, tag_t tag, double plane[9], double origin[3]) {
    // Read as three rows of three, with row k starting at c + 3 * k. The local copy is needed
    // because the rows may be reordered on their way out; moving them about inside plane would
    // overwrite a row before it had been copied.
    double c[9];
    handle->get_csys(c);
    handle->get_origin(origin);
    // Rows ordered so that the third is the normal of the plane the part moves in.
    int order[3] = {0, 1, 2};
    // The tag only selects the row order; the origin is the same for every part. Each order used
    // is a cyclic shift of 0, 1, 2, so a right-handed system stays right-handed. A plain swap of
    // two rows would reverse that. Types not listed keep the order X, Y, Z, with Z as the normal.
    switch (handle->get_object_type(tag)) {
    // Gives rows Y, Z, X, so X is the normal. The Z translation belongs here because its axis has
    // to lie in the drag plane; under the default order Z would be the normal, and movement along
    // it could not be followed in the plane.
    case DYNCS_Z_TRANSLATE_HANDLE: case DYNCS_ROTATE_YZ_HANDLE: case DYNCS_ANGLE_YZ_ARC:
        order[0] = 1, order[1] = 2, order[2] = 0;
        break;
    // Gives rows Z, X, Y, so Y is the normal and the part turns in the ZX plane.
    case DYNCS_ROTATE_ZX_HANDLE: case DYNCS_ANGLE_ZX_ARC:
        order[0] = 2, order[1] = 0, order[2] = 1;
        break;
    default: break;
    }
    // copy3 takes the source first. With order 1, 2, 0 the passes copy c[3..5] to plane[0..2],
    // c[6..8] to plane[3..5] and c[0..2] to plane[6..8].
    for (int r = 0; r < 3; ++r) copy3(c + 3 * order[r], plane + 3 * r);
}

void DYNCS_config_for_wcs_like_tool(DYNCS_create_data_t* d) {
    // The reset has to come first, since it would otherwise undo the settings below. Fields not
    // set here keep their reset values. No handle is created, so the caller can still adjust the
    // data before passing it to DYNCS_create_system.
    DYNCS_reset_create_data(d);
    Norvik::DisplayUI::ManipulatorDecorator decorator;
    double m[9];
    WCS_ask_matrix(m);
    WCS_ask_origin(d->origin);
    // In context, the WCS values are converted from the displayed part to the work part. Origin
    // and matrix must both be converted, or the handle would get its position in one frame and its
    // directions in another. The results replace the inputs in the same arrays.
    if (CONTEXT_ask_in_context()) {
        CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, d->origin, CONTEXT_WORK_PART, d->origin);
        CONTEXT_adjust_matrix(CONTEXT_DISPLAYED_PART, m, CONTEXT_WORK_PART, m);
    }
    // The rows of m become the axis directions: m[0..2] is X, m[3..5] is Y and m[6..8] is Z. The
    // copying waits until after the context step, because directions taken earlier would still be
    // in the displayed part's frame.
    copy3(m, d->x_direction);
    copy3(m + 3, d->y_direction);
    copy3(m + 6, d->z_direction);
    d->object_mask = 0x2073A;
    // All three axes share one length. It and the arc radius come from the decorator, not from
    // constants here.
    d->x_length = d->y_length = d->z_length = decorator.OverrideAxisLength();
    d->angle_arc_radius = decorator.OverrideArcRadius();
    d->unlock_origin = true;
    d->use_wcs_like_colors = true;
    d->extra_characters = "C";
    d->prevent_view_scaling = true;
    d->view_scalable_rotate_obj = false;
    d->enable_gwifs = true;
    d->automate_gwif_val_change = true;
}

// There is no tag parameter, so the plane does not depend on the part being dragged. Get3x3Csys
// fills all nine values that plane needs; the get_csys used by DYNUV_get_coordinate_system works
// with an array of six.
void DYNUV_get_drag_plane(Norvik::DYNUV* handle, double plane[9], double origin[3]) {
    handle->Get3x3Csys(plane);
    handle->get_origin(origin);
}

// The origin handed back is the anchor, not the point given by DYNFRAME_get_reference_origin. The
// rows stay in the handle's own order, with no choice by part as in DYNCS_get_drag_plane.
void DYNFRAME_get_drag_plane(Norvik::DYNFRAME* handle, double plane[9], double origin[3]) {
    handle->get_csys(plane);
    handle->get_anchor(origin);
}

// The value is a percentage, returned as the handle gives it. Nothing is divided by 100 here, so a
// caller wanting a plain factor must do that itself.
double DYNFRAME_get_w_scale(Norvik::DYNFRAME* handle) { return handle->get_aspect_ratio_percentage(); }

// Takes two steps where the blank functions of the other kinds take one. If the mask shows a part
// that the anchor hides, the first call makes it visible and the second hides it again; in the
// reverse order it would stay visible. The second step runs for hiding as well as for showing.
void DYNFRAME_blank(Norvik::DYNFRAME* handle, int mask, bool hide) {
    handle->blank(mask, hide);
    // Parts the anchor hides stay hidden whatever the mask showed.
    handle->update_anchor_display();
}

// ---- forwarders ----------------------------------------------------------------------

void DYNCS_update_system(Norvik::DYNCS* handle, tag_t tag, DYNCS_update_data_t* data) { handle->update_system(tag, data); }
// The array comes without a size, so the caller must provide room for whatever the handle writes
// for this part.
void DYNCS_get_object_geometry(Norvik::DYNCS* handle, DYNCS_disp_obj_type_t part, double* out) { handle->get_obj_geometry_data(part, out); }
// Gives the axes in their plain order, whichever part is dragged; DYNCS_get_drag_plane starts from
// the same nine values but may reorder the rows.
void DYNCS_get_coordinate_system(Norvik::DYNCS* handle, double csys[9]) { handle->get_csys(csys); }
void DYNCS_get_origin(Norvik::DYNCS* handle, double origin[3]) { handle->get_origin(origin); }
// Goes from tag to part type, and DYNCS_get_object goes the other way. DYNCS_get_drag_plane relies
// on the same classification to choose its normal.
DYNCS_disp_obj_type_t DYNCS_get_object_type(Norvik::DYNCS* handle, tag_t tag) { return handle->get_object_type(tag); }
tag_t DYNCS_get_object(Norvik::DYNCS* handle, DYNCS_disp_obj_type_t part) { return handle->get_object(part); }
void DYNCS_get_lengths(Norvik::DYNCS* handle, double* x, double* y, double* z) { handle->get_lengths(x, y, z); }
double DYNCS_get_angle_arc_radius(Norvik::DYNCS* handle) { return handle->get_angle_arc_radius(); }
void DYNCS_set_angle_arc_radius(Norvik::DYNCS* handle, double radius) { handle->set_angle_arc_radius(radius); }
int DYNCS_get_object_mask(Norvik::DYNCS* handle) { return handle->get_object_mask(); }
void* DYNCS_get_client_data(Norvik::DYNCS* handle) { return handle->get_client_data(); }
void DYNCS_set_client_data(Norvik::DYNCS* handle, void* client_data) { handle->set_client_data(client_data); }
void DYNCS_blank(Norvik::DYNCS* handle, int mask, bool hide) { handle->blank(mask, hide); }
void DYNCS_change_attributes(Norvik::DYNCS* handle, int mask, DISP_OBJ_object_attr_s* attributes) { handle->change_attributes(mask, attributes); }
// Returns the movement as a single number, while DYNCS_get_translated_origin takes the same update
// data and gives a point.
double DYNCS_get_translation_distance(Norvik::DYNCS* handle, DYNCS_update_data_t* data) { return handle->get_translation_distance(data); }
void DYNCS_get_translated_origin(Norvik::DYNCS* handle, DYNCS_update_data_t* data, double out[3]) { handle->get_translated_origin(data, out); }
void DYNCS_RegisterBeginDragPosition(Norvik::DYNCS* handle, DYNCS_disp_obj_type_t part) { handle->RegisterBeginDragPosition(part); }
// Registration takes no context pointer of its own. State that the callback needs can be kept in
// the handle's client data.
void DYNCS_register_gwif_value_ch_cb(Norvik::DYNCS* handle, DYNCS_gwif_value_ch_cb_t callback) { handle->register_gwif_value_ch_cb(callback); }
tag_t DYNCS_get_focus(Norvik::DYNCS* handle) { return handle->get_focus(); }
void DYNCS_set_focus(Norvik::DYNCS* handle, tag_t tag, DYNCS_disp_obj_type_t part) { handle->set_focus(tag, part); }
void DYNCS_blank_gwifs(Norvik::DYNCS* handle) { handle->blank_gwifs(); }
void DYNCS_get_origin_and_csys_at_focus(Norvik::DYNCS* handle, double origin[3], double csys[9]) { handle->get_origin_and_csys_at_focus(origin, csys); }
void DYNCS_get_gwif_values(Norvik::DYNCS* handle, DYNCS_gwif_type_t type, bool from_fields, double out[3]) { handle->get_gwif_values(type, from_fields, out); }
// Unlike the update functions of the other kinds, this one returns an int from the handle. It also
// takes the same DYNVEC_data_t structure as creation, where the others have a separate update
// type.
int DYNVEC_update_system(Norvik::DYNVEC* handle, tag_t tag, DYNVEC_data_t* data) { return handle->update_system(tag, data); }
void DYNVEC_get_origin_obj_position(Norvik::DYNVEC* handle, double out[3]) { handle->get_origin_obj_position(out); }
void DYNVEC_get_translate_obj_position(Norvik::DYNVEC* handle, double out[3]) { handle->get_translate_obj_position(out); }
void DYNVEC_get_rotate_obj_position(Norvik::DYNVEC* handle, double out[3]) { handle->get_rotate_obj_position(out); }
void DYNVEC_get_csys(Norvik::DYNVEC* handle, double csys[9]) { handle->get_csys(csys); }
void DYNVEC_get_origin(Norvik::DYNVEC* handle, double origin[3]) { handle->get_origin(origin); }
DYNVEC_disp_obj_type_t DYNVEC_get_object_type(Norvik::DYNVEC* handle, tag_t tag) { return handle->get_object_type(tag); }
tag_t DYNVEC_get_object(Norvik::DYNVEC* handle, DYNVEC_disp_obj_type_t part) { return handle->get_object(part); }
// Both buffers are passed without a length, so nothing here limits the text; the caller must make
// them large enough.
void DYNVEC_get_length_and_angle(Norvik::DYNVEC* handle, char* length_text, char* angle_text) { handle->get_length_and_angle(length_text, angle_text); }
double DYNVEC_get_angle_arc_radius(Norvik::DYNVEC* handle) { return handle->get_angle_arc_radius(); }
// The flag goes to the handle unchanged; DYNCS_set_angle_arc_radius has no counterpart to it.
void DYNVEC_set_angle_arc_radius(Norvik::DYNVEC* handle, double radius, bool no_redisplay) { handle->set_angle_arc_radius(radius, no_redisplay); }
double DYNVEC_get_length_bar_offset(Norvik::DYNVEC* handle) { return handle->get_length_bar_offset(); }
void DYNVEC_set_length_bar_offset(Norvik::DYNVEC* handle, double offset, bool no_redisplay) { handle->set_length_bar_offset(offset, no_redisplay); }
double DYNVEC_get_angle_handle_position(Norvik::DYNVEC* handle) { return handle->get_angle_handle_position(); }
// The angle is in degrees and is not converted here, so a quarter turn is passed as 90, not as
// 1.5708.
void DYNVEC_set_angle_handle_position(Norvik::DYNVEC* handle, double degrees, bool no_redisplay) { handle->set_angle_handle_position(degrees, no_redisplay); }
void DYNVEC_get_range_info(Norvik::DYNVEC* handle, bool check[2], double length_range[2], double angle_range[2]) { handle->get_range_info(check, length_range, angle_range); }
// Takes the flags and both ranges in one call. To change just one of them, read the current values
// with DYNVEC_get_range_info and pass the others back.
void DYNVEC_set_range_info(Norvik::DYNVEC* handle, bool check[2], double length_range[2], double angle_range[2]) { handle->set_range_info(check, length_range, angle_range); }
int DYNVEC_get_object_mask(Norvik::DYNVEC* handle) { return handle->get_object_mask(); }
void* DYNVEC_get_client_data(Norvik::DYNVEC* handle) { return handle->get_client_data(); }
void DYNVEC_set_client_data(Norvik::DYNVEC* handle, void* client_data) { handle->set_client_data(client_data); }
void DYNVEC_blank_system(Norvik::DYNVEC* handle, int mask, bool hide) { handle->blank(mask, hide); }
void DYNVEC_print(Norvik::DYNVEC* handle) { handle->print(); }
// No tag is passed, unlike the DYNCS and DYNVEC updates, so the handle has only the data and its
// own state to work from.
void DYNUV_update_system(Norvik::DYNUV* handle, DYNUV_update_data_t* data) { handle->update_system(data); }
void DYNUV_get_object_geometry(Norvik::DYNUV* handle, DYNUV_disp_obj_type_t part, double* out) { handle->get_obj_geometry_data(part, out); }
// Fills six values, not nine. Code that needs a full three by three system can take it from
// DYNUV_get_drag_plane.
void DYNUV_get_coordinate_system(Norvik::DYNUV* handle, double csys[6]) { handle->get_csys(csys); }
void DYNUV_get_origin(Norvik::DYNUV* handle, double origin[3]) { handle->get_origin(origin); }
void DYNUV_get_uv_origin(Norvik::DYNUV* handle, double uv[2]) { handle->get_uv_origin(uv); }
DYNUV_disp_obj_type_t DYNUV_get_object_type(Norvik::DYNUV* handle, tag_t tag) { return handle->get_object_type(tag); }
tag_t DYNUV_get_object(Norvik::DYNUV* handle, DYNUV_disp_obj_type_t part) { return handle->get_object(part); }
int DYNUV_get_object_mask(Norvik::DYNUV* handle) { return handle->get_object_mask(); }
void* DYNUV_get_client_data(Norvik::DYNUV* handle) { return handle->get_client_data(); }
void DYNUV_set_client_data(Norvik::DYNUV* handle, void* client_data) { handle->set_client_data(client_data); }
void DYNUV_blank(Norvik::DYNUV* handle, int mask, bool hide) { handle->blank(mask, hide); }
void DYNUV_change_color(Norvik::DYNUV* handle, int mask, int color) { handle->change_color(mask, color); }
void DYNUV_change_attributes(Norvik::DYNUV* handle, int mask, DISP_OBJ_object_attr_s* attributes) { handle->change_attributes(mask, attributes); }
// Needs the tag as well as the update data, unlike the DYNCS function of the same purpose.
void DYNUV_get_translated_origin(Norvik::DYNUV* handle, tag_t tag, DYNUV_update_data_t* data, double out[3]) { handle->get_translated_origin(tag, data, out); }
void DYNUV_RegisterBeginDragPosition(Norvik::DYNUV* handle, DYNUV_disp_obj_type_t part) { handle->RegisterBeginDragPosition(part); }
void DYNUV_register_gwif_value_ch_cb(Norvik::DYNUV* handle, DYNUV_gwif_value_ch_cb_t callback) { handle->register_gwif_value_ch_cb(callback); }
tag_t DYNUV_get_focus(Norvik::DYNUV* handle) { return handle->get_focus(); }
void DYNUV_set_focus(Norvik::DYNUV* handle, tag_t tag, DYNUV_disp_obj_type_t part) { handle->set_focus(tag, part); }
void DYNUV_blank_gwifs(Norvik::DYNUV* handle) { handle->blank_gwifs(); }
void DYNUV_get_gwif_values(Norvik::DYNUV* handle, DYNUV_gwif_type_t type, bool from_fields, double* out) { handle->get_gwif_values(type, from_fields, out); }
void DYNFRAME_update_system(Norvik::DYNFRAME* handle, DYNFRAME_update_data_t* data) { handle->update_system(data); }
void DYNFRAME_get_object_geometry(Norvik::DYNFRAME* handle, DYNFRAME_disp_obj_type_t part, double* out) { handle->get_obj_geometry_data(part, out); }
void DYNFRAME_get_coordinate_system(Norvik::DYNFRAME* handle, double csys[9]) { handle->get_csys(csys); }
void DYNFRAME_get_reference_origin(Norvik::DYNFRAME* handle, double out[3]) { handle->get_reference_origin(out); }
void DYNFRAME_get_anchor(Norvik::DYNFRAME* handle, double out[3]) { handle->get_anchor(out); }
void DYNFRAME_get_side_vectors(Norvik::DYNFRAME* handle, double a[3], double b[3]) { handle->get_side_vectors(a, b); }
DYNFRAME_disp_obj_type_t DYNFRAME_get_anchor_location(Norvik::DYNFRAME* handle) { return handle->get_anchor_location(); }
// DYNFRAME_get_drag_plane takes its origin from the anchor, so a drag plane fetched before this
// call may no longer match.
bool DYNFRAME_set_anchor_location(Norvik::DYNFRAME* handle, DYNFRAME_disp_obj_type_t part) { return handle->set_anchor_location(part); }
DYNFRAME_disp_obj_type_t DYNFRAME_get_object_type(Norvik::DYNFRAME* handle, tag_t tag) { return handle->get_object_type(tag); }
tag_t DYNFRAME_get_object(Norvik::DYNFRAME* handle, DYNFRAME_disp_obj_type_t part) { return handle->get_object(part); }
void DYNFRAME_get_length_and_height(Norvik::DYNFRAME* handle, double* length, double* height) { handle->get_length_and_height(length, height); }
double DYNFRAME_get_original_aspect_ratio(Norvik::DYNFRAME* handle) { return handle->get_original_aspect_ratio(); }
// Takes no value: the caller cannot supply a ratio, and the handle settles it by itself.
void DYNFRAME_set_original_aspect_ratio(Norvik::DYNFRAME* handle) { handle->set_original_aspect_ratio(); }
void DYNFRAME_get_corners(Norvik::DYNFRAME* handle, double c1[3], double c2[3], double c3[3], double c4[3]) { handle->get_corners(c1, c2, c3, c4); }
double DYNFRAME_get_shear_angle(Norvik::DYNFRAME* handle) { return handle->get_shear_angle(); }
int DYNFRAME_get_object_mask(Norvik::DYNFRAME* handle) { return handle->get_object_mask(); }
void* DYNFRAME_get_client_data(Norvik::DYNFRAME* handle) { return handle->get_client_data(); }
void DYNFRAME_set_client_data(Norvik::DYNFRAME* handle, void* client_data) { handle->set_client_data(client_data); }
void DYNFRAME_change_attributes(Norvik::DYNFRAME* handle, int mask, DISP_OBJ_object_attr_s* attributes) { handle->change_attributes(mask, attributes); }
void DYNFRAME_register_gwif_value_ch_cb(Norvik::DYNFRAME* handle, DYNFRAME_gwif_value_ch_cb_t callback) { handle->register_gwif_value_ch_cb(callback); }
tag_t DYNFRAME_get_focus(Norvik::DYNFRAME* handle) { return handle->get_focus(); }
void DYNFRAME_set_focus(Norvik::DYNFRAME* handle, tag_t tag, DYNFRAME_disp_obj_type_t part) { handle->set_focus(tag, part); }
void DYNFRAME_blank_gwifs(Norvik::DYNFRAME* handle) { handle->blank_gwifs(); }
// The array needs room for four values, against three for DYNCS, and there is no type argument to
// choose between sets of values.
void DYNFRAME_get_gwif_values(Norvik::DYNFRAME* handle, bool from_fields, double out[4]) { handle->get_gwif_values(from_fields, out); }
