// The sketcher utilities of hxsketch/skutil.h on the sketches of sket.cpp.
#include "hxsketch/skutil.h"

#include "hxcore/object_class.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

// All checks come before create_object, so a refused call leaves no half-made sketch in the work
// part.
int SKUTIL_create_sketch(const char* name, const double matrix[9], const SKET_attach_data_s* attach, tag_t* sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, matrix, attach, sketch);
    if (call.programmed()) return call.result<int>();
    // The out pointer is tested alone first because the next step writes through it; later
    // failures then leave NULL_TAG there.
    if (sketch == nullptr) return SKET_ERR_BAD_INPUT;
    *sketch = NULL_TAG;
    if (matrix == nullptr || attach == nullptr || !SKET_is_entity_name_valid(name)) return SKET_ERR_BAD_INPUT;
    if (SKET_ask_sketch_tag(name) != NULL_TAG) return SKET_ERR_NAME_IN_USE;
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return SKET_ERR_BAD_INPUT;
    // A placement that is no known entity is not an error: the sketch then goes through (0, 0, 0).
    std::array<double, 3> origin{0, 0, 0};
    if (const hx::entity::Entity* placement = hx::entity::find(attach->placement))
        origin = {placement->point.x, placement->point.y, placement->point.z};
    const tag_t made = hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
    hx::sketch::declare(made, name);
    // Elements 6 to 8 are the third row and serve as the plane's normal: the identity matrix gives
    // (0, 0, 1). They are passed on without being normalized here.
    hx::sketch::set_plane(made, origin, {matrix[6], matrix[7], matrix[8]});
    *sketch = made;
    return 0;
}

int SKUTIL_activate_sketch_ext(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return call.result<int>();
    // Refusing before activate leaves the sketch that was active until now in place.
    if (!hx::sketch::is_sketch(sketch)) return SKET_ERR_NOT_A_SKETCH;
    hx::sketch::activate(sketch);
    return 0;
}

int SKUTIL_update_sketch(tag_t sketch, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, mode);
    if (call.programmed()) return call.result<int>();
    // The mode reaches only the call record; the fallback answer depends on the sketch alone.
    return hx::sketch::is_sketch(sketch) ? 0 : SKET_ERR_NOT_A_SKETCH;
}

int SKUTIL_set_initial_override_color(tag_t curve) { return hx::recorded<int>(HX_CALL_SITE(__func__), curve); }

logical SKUTIL_ask_create_infer_con_state() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    // Read from the shared sketch settings at each call, so a changed setting shows at once.
    return hx::sketch::settings().infer_constraints;
}

logical SKUTIL_is_delay_eval_on() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return hx::sketch::settings().delay_evaluation;
}

int CS2_ask_assoc_vertex(tag_t spline, int* count, tag_t** vertices) {
    // Neutral outs first: a programmed answer writes the count after them.
    if (count) *count = 0;
    if (vertices) *vertices = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), spline, count, vertices);
    // No test of programmed() is needed, as there is no fallback to compute: without a programmed
    // answer the outs keep the neutral values set above.
    return call.result<int>();
}

int CS2_deactivate_cs(tag_t constraint_system) { return hx::recorded<int>(HX_CALL_SITE(__func__), constraint_system); }
int CS2_synch_verts_between_splines(tag_t from, tag_t to) { return hx::recorded<int>(HX_CALL_SITE(__func__), from, to); }

void SKUTIL_view_change_cb(DSS_XCB_reason_t reason, void* client_data) {
    // The reason is recorded as a plain int, the client data as the bare pointer, which is not
    // dereferenced here.
    hx::recorded<void>(HX_CALL_SITE(__func__), static_cast<int>(reason), client_data);
}
