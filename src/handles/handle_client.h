// The functions through which feature commands drive the drag handles: one
// family per handle class (DYNCS_, DYNVEC_, DYNUV_, DYNFRAME_). A client
// creates a handle, passes it to every other function and deletes it; most
// functions forward to the handle's operation of the same meaning.
#pragma once

#include "handles/handle_classes.h"

// ---- coordinate-system handle ----------------------------------------------------
BREVEL_API Norvik::DYNCS* DYNCS_create_system(DYNCS_create_data_t* data, void* client_data);
BREVEL_API void DYNCS_delete_system(Norvik::DYNCS* handle);
// The tag travels beside the record here, whereas DYNUV_update_system and DYNFRAME_update_system
// take the record alone. The return type is void, so a caller that needs the resulting position
// has to ask for it afterwards, for example with DYNCS_get_origin.
BREVEL_API void DYNCS_update_system(Norvik::DYNCS* handle, tag_t tag, DYNCS_update_data_t* data);
// `out` carries no length, so the caller must know how much room the part needs. The shared
// records in handle_geometry.cpp differ in size: 3 doubles for a point, 6 for a bar, 7 for the
// scaled shapes, 12 for an origin with its matrix and 16 for an arc.
BREVEL_API void DYNCS_get_object_geometry(Norvik::DYNCS* handle, DYNCS_disp_obj_type_t part, double* out);
// The [9] does not make the compiler check the size: an array parameter is a plain pointer in C++,
// so a shorter array would compile and be overrun. The same holds for the other sized arrays in
// these families.
BREVEL_API void DYNCS_get_coordinate_system(Norvik::DYNCS* handle, double csys[9]);
BREVEL_API void DYNCS_get_origin(Norvik::DYNCS* handle, double origin[3]);
// Goes from a tag to a part; DYNCS_get_object goes the other way, from a part to its tag. A
// command that receives a picked tag starts here and can then use the part with the functions that
// take one.
BREVEL_API DYNCS_disp_obj_type_t DYNCS_get_object_type(Norvik::DYNCS* handle, tag_t tag);
BREVEL_API tag_t DYNCS_get_object(Norvik::DYNCS* handle, DYNCS_disp_obj_type_t part);
BREVEL_API void DYNCS_get_lengths(Norvik::DYNCS* handle, double* x, double* y, double* z);
BREVEL_API double DYNCS_get_angle_arc_radius(Norvik::DYNCS* handle);
BREVEL_API void DYNCS_set_angle_arc_radius(Norvik::DYNCS* handle, double radius);
BREVEL_API int DYNCS_get_object_mask(Norvik::DYNCS* handle);
BREVEL_API void* DYNCS_get_client_data(Norvik::DYNCS* handle);
BREVEL_API void DYNCS_set_client_data(Norvik::DYNCS* handle, void* client_data);
// The mask is an int and can name several parts in one call, while the functions taking a
// DYNCS_disp_obj_type_t work on one part. Do not pass a part where a mask is wanted. `hide` gives
// the direction, so one function serves both hiding and showing.
BREVEL_API void DYNCS_blank(Norvik::DYNCS* handle, int mask, bool hide);
BREVEL_API void DYNCS_change_attributes(Norvik::DYNCS* handle, int mask, DISP_OBJ_object_attr_s* attributes);
// Takes the same record type as DYNCS_update_system, so a command can measure a drag with the very
// record it uses for the update.
BREVEL_API double DYNCS_get_translation_distance(Norvik::DYNCS* handle, DYNCS_update_data_t* data);
// The answer goes to `out`, apart from the handle's own origin, which DYNCS_get_origin reports.
BREVEL_API void DYNCS_get_translated_origin(Norvik::DYNCS* handle, DYNCS_update_data_t* data, double out[3]);
BREVEL_API void DYNCS_RegisterBeginDragPosition(Norvik::DYNCS* handle, DYNCS_disp_obj_type_t part);
BREVEL_API void DYNCS_register_gwif_value_ch_cb(Norvik::DYNCS* handle, DYNCS_gwif_value_ch_cb_t callback);
BREVEL_API tag_t DYNCS_get_focus(Norvik::DYNCS* handle);
BREVEL_API void DYNCS_set_focus(Norvik::DYNCS* handle, tag_t tag, DYNCS_disp_obj_type_t part);
BREVEL_API void DYNCS_blank_gwifs(Norvik::DYNCS* handle);
BREVEL_API void DYNCS_get_origin_and_csys_at_focus(Norvik::DYNCS* handle, double origin[3], double csys[9]);
// `from_fields` selects where the three numbers come from and `type` selects which group is
// wanted, so a caller comparing two sources makes two calls with the same type.
BREVEL_API void DYNCS_get_gwif_values(Norvik::DYNCS* handle, DYNCS_gwif_type_t type, bool from_fields, double out[3]);
// The plane a part moves in: the csys rows reordered so that the third is
// the plane's normal; origin = the handle's origin.
BREVEL_API void DYNCS_get_drag_plane(Norvik::DYNCS* handle, tag_t tag, double plane[9], double origin[3]);
// Takes no handle, so it is not tied to one of them: a command can change several handles and then
// call this once.
BREVEL_API void DYNCS_update_display();
// Needs just a tag, so it can be asked before the caller knows which handle, if there is one, the
// object belongs to.
BREVEL_API bool DYNCS_is_owner(tag_t tag);
// A record for a handle that looks and behaves like the work coordinate
// system's own manipulator.
BREVEL_API void DYNCS_config_for_wcs_like_tool(DYNCS_create_data_t* data);
// Leads from an object's tag straight to a client pointer, with no handle in hand. The pointer is
// untyped, so the caller must cast it back to the type that was given to DYNCS_create_system or
// DYNCS_set_client_data.
BREVEL_API void* DYNCS_get_client_data_by_object(tag_t tag);

// ---- vector handle -----------------------------------------------------------------
// The vector handle's class, set up once (the library registers it when it
// loads): its class identifier, 0 when the object manager does not know it.
BREVEL_API Norvik::OM::ClassId DYNVEC_init_schema();
// This family uses one record type, DYNVEC_data_t, for both creation and update; the other three
// have separate create and update records.
BREVEL_API Norvik::DYNVEC* DYNVEC_create_system(DYNVEC_data_t* data, void* client_data);
BREVEL_API void DYNVEC_delete_system(Norvik::DYNVEC* handle);
// Returns an int where the update functions of the other families return nothing, so a call copied
// from one of those would drop this result.
BREVEL_API int DYNVEC_update_system(Norvik::DYNVEC* handle, tag_t tag, DYNVEC_data_t* data);
BREVEL_API void DYNVEC_get_origin_obj_position(Norvik::DYNVEC* handle, double out[3]);
BREVEL_API void DYNVEC_get_translate_obj_position(Norvik::DYNVEC* handle, double out[3]);
BREVEL_API void DYNVEC_get_rotate_obj_position(Norvik::DYNVEC* handle, double out[3]);
BREVEL_API void DYNVEC_get_csys(Norvik::DYNVEC* handle, double csys[9]);
BREVEL_API void DYNVEC_get_origin(Norvik::DYNVEC* handle, double origin[3]);
BREVEL_API DYNVEC_disp_obj_type_t DYNVEC_get_object_type(Norvik::DYNVEC* handle, tag_t tag);
BREVEL_API tag_t DYNVEC_get_object(Norvik::DYNVEC* handle, DYNVEC_disp_obj_type_t part);
// Both results are text written to buffers whose size is not passed, so the caller must supply
// enough room for each string.
BREVEL_API void DYNVEC_get_length_and_angle(Norvik::DYNVEC* handle, char* length_text, char* angle_text);
BREVEL_API double DYNVEC_get_angle_arc_radius(Norvik::DYNVEC* handle);
// The flag is negative: false is the ordinary case and true asks for no redisplay. The three
// setters with this flag let a command change several values in a row and leave the redraw to the
// last one.
BREVEL_API void DYNVEC_set_angle_arc_radius(Norvik::DYNVEC* handle, double radius, bool no_redisplay);
BREVEL_API double DYNVEC_get_length_bar_offset(Norvik::DYNVEC* handle);
BREVEL_API void DYNVEC_set_length_bar_offset(Norvik::DYNVEC* handle, double offset, bool no_redisplay);
BREVEL_API double DYNVEC_get_angle_handle_position(Norvik::DYNVEC* handle);
// The position is an angle in degrees, not a point; DYNVEC_get_rotate_obj_position is the function
// that fills a point.
BREVEL_API void DYNVEC_set_angle_handle_position(Norvik::DYNVEC* handle, double degrees, bool no_redisplay);
BREVEL_API void DYNVEC_get_range_info(Norvik::DYNVEC* handle, bool check[2], double length_range[2],
                                      double angle_range[2]);
// The three arrays are passed together, so to change one limit, read the current values with
// DYNVEC_get_range_info, edit that entry and pass the whole set back.
BREVEL_API void DYNVEC_set_range_info(Norvik::DYNVEC* handle, bool check[2], double length_range[2],
                                      double angle_range[2]);
BREVEL_API int DYNVEC_get_object_mask(Norvik::DYNVEC* handle);
BREVEL_API void* DYNVEC_get_client_data(Norvik::DYNVEC* handle);
BREVEL_API void DYNVEC_set_client_data(Norvik::DYNVEC* handle, void* client_data);
BREVEL_API void DYNVEC_blank_system(Norvik::DYNVEC* handle, int mask, bool hide);
BREVEL_API void DYNVEC_print(Norvik::DYNVEC* handle);
BREVEL_API void DYNVEC_update_display();
BREVEL_API bool DYNVEC_is_owner(tag_t tag);
BREVEL_API void* DYNVEC_get_client_data_by_object(tag_t tag);

// ---- UV handle ---------------------------------------------------------------------
BREVEL_API Norvik::DYNUV* DYNUV_create_system(DYNUV_create_data_t* data, void* client_data);
BREVEL_API void DYNUV_delete_system(Norvik::DYNUV* handle);
BREVEL_API void DYNUV_update_system(Norvik::DYNUV* handle, DYNUV_update_data_t* data);
BREVEL_API void DYNUV_get_object_geometry(Norvik::DYNUV* handle, DYNUV_disp_obj_type_t part, double* out);
// Six doubles, not nine as for the other handles: code that shares a csys buffer between families
// must not read a third row from this one.
BREVEL_API void DYNUV_get_coordinate_system(Norvik::DYNUV* handle, double csys[6]);
BREVEL_API void DYNUV_get_origin(Norvik::DYNUV* handle, double origin[3]);
// Two surface parameters, whereas DYNUV_get_origin fills three coordinates; the two arrays are not
// interchangeable.
BREVEL_API void DYNUV_get_uv_origin(Norvik::DYNUV* handle, double uv[2]);
BREVEL_API DYNUV_disp_obj_type_t DYNUV_get_object_type(Norvik::DYNUV* handle, tag_t tag);
BREVEL_API tag_t DYNUV_get_object(Norvik::DYNUV* handle, DYNUV_disp_obj_type_t part);
BREVEL_API int DYNUV_get_object_mask(Norvik::DYNUV* handle);
BREVEL_API void* DYNUV_get_client_data(Norvik::DYNUV* handle);
BREVEL_API void DYNUV_set_client_data(Norvik::DYNUV* handle, void* client_data);
BREVEL_API void DYNUV_blank(Norvik::DYNUV* handle, int mask, bool hide);
// Changes a colour alone; DYNUV_change_attributes takes a whole attribute record for the same kind
// of mask.
BREVEL_API void DYNUV_change_color(Norvik::DYNUV* handle, int mask, int color);
BREVEL_API void DYNUV_change_attributes(Norvik::DYNUV* handle, int mask, DISP_OBJ_object_attr_s* attributes);
// Needs a tag as well as the record, unlike DYNCS_get_translated_origin, so the dragged object
// must be known at the call.
BREVEL_API void DYNUV_get_translated_origin(Norvik::DYNUV* handle, tag_t tag, DYNUV_update_data_t* data,
                                            double out[3]);
BREVEL_API void DYNUV_RegisterBeginDragPosition(Norvik::DYNUV* handle, DYNUV_disp_obj_type_t part);
// handle_fields.cpp keeps one slot of this callback type for each UV handle, so a handle has one
// callback at a time and a later one replaces the earlier.
BREVEL_API void DYNUV_register_gwif_value_ch_cb(Norvik::DYNUV* handle, DYNUV_gwif_value_ch_cb_t callback);
BREVEL_API tag_t DYNUV_get_focus(Norvik::DYNUV* handle);
BREVEL_API void DYNUV_set_focus(Norvik::DYNUV* handle, tag_t tag, DYNUV_disp_obj_type_t part);
BREVEL_API void DYNUV_blank_gwifs(Norvik::DYNUV* handle);
// `out` has no stated size here, while the coordinate-system handle's version fixes it at three;
// the room needed has to be settled from `type`.
BREVEL_API void DYNUV_get_gwif_values(Norvik::DYNUV* handle, DYNUV_gwif_type_t type, bool from_fields, double* out);
// Takes no tag, so the plane cannot depend on which part is dragged, as it can in
// DYNCS_get_drag_plane.
BREVEL_API void DYNUV_get_drag_plane(Norvik::DYNUV* handle, double plane[9], double origin[3]);
BREVEL_API void DYNUV_update_display();
BREVEL_API bool DYNUV_is_owner(tag_t tag);
BREVEL_API void* DYNUV_get_client_data_by_object(tag_t tag);

// ---- frame handle ------------------------------------------------------------------
BREVEL_API Norvik::DYNFRAME* DYNFRAME_create_system(DYNFRAME_create_data_t* data, void* client_data);
// The pointer is finished after this call. Clear stored copies, since the other DYNFRAME_
// functions need a live handle.
BREVEL_API void DYNFRAME_delete_system(Norvik::DYNFRAME* handle);
BREVEL_API void DYNFRAME_update_display();
BREVEL_API bool DYNFRAME_is_owner(tag_t tag);
BREVEL_API void* DYNFRAME_get_client_data_by_object(tag_t tag);
BREVEL_API void DYNFRAME_get_drag_plane(Norvik::DYNFRAME* handle, double plane[9], double origin[3]);
BREVEL_API double DYNFRAME_get_w_scale(Norvik::DYNFRAME* handle);
BREVEL_API void DYNFRAME_blank(Norvik::DYNFRAME* handle, int mask, bool hide);
BREVEL_API void DYNFRAME_update_system(Norvik::DYNFRAME* handle, DYNFRAME_update_data_t* data);
// `out` is unbounded as in DYNCS_get_object_geometry: size it for the part that is asked for.
BREVEL_API void DYNFRAME_get_object_geometry(Norvik::DYNFRAME* handle, DYNFRAME_disp_obj_type_t part, double* out);
BREVEL_API void DYNFRAME_get_coordinate_system(Norvik::DYNFRAME* handle, double csys[9]);
BREVEL_API void DYNFRAME_get_reference_origin(Norvik::DYNFRAME* handle, double out[3]);
BREVEL_API void DYNFRAME_get_anchor(Norvik::DYNFRAME* handle, double out[3]);
BREVEL_API void DYNFRAME_get_side_vectors(Norvik::DYNFRAME* handle, double a[3], double b[3]);
// The anchor location is named by a part, while DYNFRAME_get_anchor gives the anchor as a point.
BREVEL_API DYNFRAME_disp_obj_type_t DYNFRAME_get_anchor_location(Norvik::DYNFRAME* handle);
// False, and nothing changes, for a part that cannot carry the anchor.
BREVEL_API bool DYNFRAME_set_anchor_location(Norvik::DYNFRAME* handle, DYNFRAME_disp_obj_type_t part);
BREVEL_API DYNFRAME_disp_obj_type_t DYNFRAME_get_object_type(Norvik::DYNFRAME* handle, tag_t tag);
BREVEL_API tag_t DYNFRAME_get_object(Norvik::DYNFRAME* handle, DYNFRAME_disp_obj_type_t part);
BREVEL_API void DYNFRAME_get_length_and_height(Norvik::DYNFRAME* handle, double* length, double* height);
BREVEL_API double DYNFRAME_get_original_aspect_ratio(Norvik::DYNFRAME* handle);
// Takes no ratio, so a caller cannot supply a value of its own: the handle has to derive it. Set
// the size first, then call this.
BREVEL_API void DYNFRAME_set_original_aspect_ratio(Norvik::DYNFRAME* handle);
BREVEL_API void DYNFRAME_get_corners(Norvik::DYNFRAME* handle, double c1[3], double c2[3], double c3[3], double c4[3]);
BREVEL_API double DYNFRAME_get_shear_angle(Norvik::DYNFRAME* handle);
BREVEL_API int DYNFRAME_get_object_mask(Norvik::DYNFRAME* handle);
BREVEL_API void* DYNFRAME_get_client_data(Norvik::DYNFRAME* handle);
BREVEL_API void DYNFRAME_set_client_data(Norvik::DYNFRAME* handle, void* client_data);
BREVEL_API void DYNFRAME_change_attributes(Norvik::DYNFRAME* handle, int mask, DISP_OBJ_object_attr_s* attributes);
BREVEL_API void DYNFRAME_register_gwif_value_ch_cb(Norvik::DYNFRAME* handle, DYNFRAME_gwif_value_ch_cb_t callback);
BREVEL_API tag_t DYNFRAME_get_focus(Norvik::DYNFRAME* handle);
BREVEL_API void DYNFRAME_set_focus(Norvik::DYNFRAME* handle, tag_t tag, DYNFRAME_disp_obj_type_t part);
BREVEL_API void DYNFRAME_blank_gwifs(Norvik::DYNFRAME* handle);
// Fills four numbers in one call and has no type argument, unlike the coordinate-system and UV
// versions, so a three-element buffer is too short.
BREVEL_API void DYNFRAME_get_gwif_values(Norvik::DYNFRAME* handle, bool from_fields, double out[4]);
