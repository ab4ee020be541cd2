/*
 * Passes calls about directions, curvature offsets and transforms straight to the recorder, which
 * gives their answer. Two calls do real work when no answer is programmed: the delete-list call
 * hands the object to the update's deletion list, and the colour and layer call copies those
 * settings from a source object to a point. Both ask the HostCall first, so a programmed answer
 * leaves the model untouched.
 */
#include "hxgeom/smart_on_face.h"

#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxgeom/extract_color_layer.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"

tag_t JA_DIRECTION_COLLECTION_create_direction_on_surface(tag_t c, int o, tag_t f, tag_t u, tag_t v, int d, int s) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), c, o, f, u, v, d, s);
}
tag_t JA_DIRECTION_COLLECTION_create_direction_on_surface_section(tag_t c, int o, tag_t f, tag_t u, tag_t v, tag_t a,
                                                                  int s) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), c, o, f, u, v, a, s);
}
tag_t JA_OFFSET_COLLECTION_create_curvature_on_surface(tag_t c, int o, tag_t f, tag_t u, tag_t v, int d, tag_t a) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), c, o, f, u, v, d, a);
}
tag_t JA_OFFSET_COLLECTION_create_curvature_derivative_on_surface(tag_t c, int o, tag_t f, tag_t u, tag_t v, int d,
                                                                  tag_t a) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), c, o, f, u, v, d, a);
}
void JA_OFFSET_reverse(tag_t offset) { hx::recorded<void>(HX_CALL_SITE(__func__), offset); }

int JA_UPDATE_add_to_delete_list(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    return UPDATE_log_entity_to_delete(object);
}

int XFORM_create_extract_xform(tag_t o, int u, tag_t* x) { return hx::recorded<int>(HX_CALL_SITE(__func__), o, u, x); }
tag_t XFORM_ask_object(tag_t x) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), x); }
int EXTRACT_set_color_and_layer(tag_t p, tag_t o) {
    hx::HostCall call(HX_CALL_SITE(__func__), p, o);
    if (call.programmed()) return call.result<int>();
    // Only where the extraction's setting says to take the source's
    // (EXTRACT_inherit_color_and_layer); both are read before either is written.
    const bool take_color = !hx::extract::keeps_color(), take_layer = !hx::extract::keeps_layer();
    // With both settings kept, the answer is 0 before either object is looked at, so even a bad
    // tag passes here.
    if (!take_color && !take_layer) return 0;
    int color = 0;
    if (take_color)
        if (const int status = ES_ask_entity_color(o, &color); status != 0) return status;
    // The 0 only stands in when the layer is not taken; it gets past the negative test below and
    // is not written.
    const int layer = take_layer ? ES_ask_entity_layer(o) : 0;
    if (layer < 0 || !RM_is_entity(p)) return RM_ERR_NO_ENTITY;
    if (take_color)
        if (const int status = ES_write_color(p, color); status != 0) return status;
    // A failed colour write has already returned, so the layer is set only after the colour went
    // in.
    return take_layer ? ES_set_layer(p, layer) : 0;
}
int es6468(tag_t p) { return hx::recorded<int>(HX_CALL_SITE(__func__), p); }
