// The builder layer's sketch calls on the sketches of hxsketch/sket.cpp.
#include "hxsketch/ja_sketch.h"

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxsketch/sket.h"
#include "standin/host_call.h"

namespace {

// The raise throws, so code after this call can rely on a declared sketch. NULL_TAG fails here
// too, because declare refuses it as a sketch.
void require_sketch(tag_t sketch) {
    if (!hx::sketch::is_sketch(sketch)) ERROR_raise(__FILE__, __LINE__, SKET_ERR_NOT_A_SKETCH, "no sketch %u", sketch);
}

// Both sides given, and the first one's geometry is the sketch's.
void require_sides(tag_t sketch, const JA_SKETCH_geometry_s* first, const JA_SKETCH_geometry_s* second) {
    // This has to come first. For an object in no sketch the parent query below answers NULL_TAG,
    // which would equal a null `sketch` and pass.
    require_sketch(sketch);
    // Only the second tag is tested for NULL_TAG here; a null first tag has no parent sketch and
    // is refused by the next check. The second geometry may lie outside the sketch.
    if (first == nullptr || second == nullptr || second->geometry == NULL_TAG)
        ERROR_raise(__FILE__, __LINE__, SKET_ERR_BAD_INPUT, "a constraint needs two geometries");
    if (SKET_ask_parent_sketch(first->geometry) != sketch)
        ERROR_raise(__FILE__, __LINE__, SKET_ERR_OTHER_SKETCH, "%u is no geometry of sketch %u", first->geometry, sketch);
}

// Only the two tags reach the constraint; vertex type, index and position are not read.
tag_t make_constraint(tag_t sketch, int kind, const JA_SKETCH_geometry_s* first, const JA_SKETCH_geometry_s* second) {
    require_sides(sketch, first, second);
    return hx::sketch::add_constraint(sketch, kind, first->geometry, second->geometry);
}

}  // namespace

void JA_SKETCH_add_geometry(tag_t sketch, tag_t geometry) {
    // A programmed answer returns before any check, so a test can program this call for tags the
    // store does not know.
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, geometry);
    if (call.programmed()) return;
    // An object that is already in this sketch gives code 0, so adding it twice raises nothing.
    if (const int code = hx::sketch::add_member(sketch, geometry); code != 0)
        ERROR_raise(__FILE__, __LINE__, code, "%u cannot become geometry of sketch %u", geometry, sketch);
}

tag_t JA_SKETCH_create_coincident_constraint(tag_t sketch, const JA_SKETCH_geometry_s* first,
                                             const JA_SKETCH_geometry_s* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, first, second);
    if (call.programmed()) return call.result<tag_t>();
    return make_constraint(sketch, SKET_CON_COINCIDENT, first, second);
}

tag_t JA_SKETCH_create_point_on_curve_constraint(tag_t sketch, const JA_SKETCH_geometry_s* first,
                                                 const JA_SKETCH_geometry_s* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, first, second);
    if (call.programmed()) return call.result<tag_t>();
    return make_constraint(sketch, SKET_CON_POINT_ON_CURVE, first, second);
}

// Bad sides throw, while a second geometry of an unsuitable type quietly answers NULL_TAG, so
// callers must test the result.
tag_t JA_SKETCH_create_midpoint_constraint(tag_t sketch, const JA_SKETCH_geometry_s* first,
                                           const JA_SKETCH_geometry_s* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, first, second);
    if (call.programmed()) return call.result<tag_t>();
    // Runs before the type query because that query reads through `second`. With the sides checked
    // here, add_constraint is called directly, not through make_constraint, which would check them
    // again.
    require_sides(sketch, first, second);
    const int type = RM_ask_entity_type(second->geometry);
    if (type != ENTITY_TYPE_LINE && type != ENTITY_TYPE_ARC) return NULL_TAG;
    return hx::sketch::add_constraint(sketch, SKET_CON_MIDPOINT, first->geometry, second->geometry);
}

void JA_SKETCH_update(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return;
    // The check is the whole effect: an unknown sketch raises, a known one is left as it was.
    require_sketch(sketch);
}

void JA_SKETCH_update_constraint_display(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return;
    require_sketch(sketch);
}

void JA_SKETCH_run_auto_dimension(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return;
    require_sketch(sketch);
}

void JA_SKETCH_PREFS_set_continuous_auto_dimensioning_setting(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    if (call.programmed()) return;
    // Any nonzero `on` counts as true, so 5 stores true. The value lives in the sketch store and
    // goes back to false when that is reset.
    hx::sketch::settings().continuous_auto_dimensioning = on != 0;
}

logical GetSketchContinuousAutoDimensioning() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return hx::sketch::settings().continuous_auto_dimensioning;
}
