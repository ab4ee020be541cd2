// The sketcher's interactive services of hxsketch/ui_sketch.h.
#include "hxsketch/ui_sketch.h"

#include <map>

#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// What a test or session has set for the interactive services: the map's scale and offset, the
// inference switches, and origin points keyed by sketch tag. The defaults make the map an
// identity.
struct UiSketchState {
    double scale = 1.0;
    std::array<double, 3> offset{};
    bool infer[UI_SKETCH_INFER_SETTINGS] = {};
    std::map<tag_t, tag_t> csys_points;
    UiSketchState() {
        // The empty initializer leaves every switch false, so the constructor turns them on.
        for (bool& on : infer) on = true;
    }
};

// The static is built on first use, so code that runs during start-up can reach it whatever the
// order of initialization between files.
UiSketchState& ui_sketch_state() {
    static UiSketchState s;
    return s;
}
// Assigns a whole fresh state, so a field added to the struct is reset to its default without a
// change here.
const hx::StateRegistrar reset_ui_sketch{"sketch interaction", [] { ui_sketch_state() = UiSketchState{}; }};

// Looks among the entities first, then among the smart objects; a tag known to neither gives
// NULL_TAG.
tag_t part_of(tag_t object) {
    if (const auto* e = hx::entity::find(object)) return e->part;
    if (const auto* r = hx::smart::find(object)) return r->part;
    return NULL_TAG;
}

}  // namespace

void hx::sketch::set_drawing_to_view(double scale, std::array<double, 3> offset) {
    ui_sketch_state().scale = scale;
    ui_sketch_state().offset = offset;
}

void hx::sketch::set_infer_setting(int type, bool on) {
    // An index outside 0 to 15 is ignored silently, which keeps the write inside the array.
    if (type >= 0 && type < UI_SKETCH_INFER_SETTINGS) ui_sketch_state().infer[type] = on;
}

void hx::sketch::set_csys_point(tag_t sketch, tag_t point) { ui_sketch_state().csys_points[sketch] = point; }

int UI_SKETCH_map_point_drawing_to_view(int option, const double point[3], double mapped[3], logical keep_depth) {
    hx::HostCall call(HX_CALL_SITE(__func__), option, point, mapped, keep_depth);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || mapped == nullptr) return 1;
    // With scale 2 and offset (10, 0, 0), the point (3, 4, 5) becomes (16, 8, 10). Each coordinate
    // depends only on its own index, so both arguments may be the same array. Neither option nor
    // keep_depth alters the result.
    for (int k = 0; k < 3; ++k) mapped[k] = ui_sketch_state().scale * point[k] + ui_sketch_state().offset[k];
    return 0;
}

void UI_SKETCH_ask_infer_settings(int settings[UI_SKETCH_INFER_SETTINGS]) {
    hx::HostCall call(HX_CALL_SITE(__func__), settings);
    if (settings == nullptr) return;
    for (int i = 0; i < UI_SKETCH_INFER_SETTINGS; ++i) settings[i] = ui_sketch_state().infer[i] ? 1 : 0;
}

logical UI_PROFILE_is_object_in_work_part(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    const tag_t part = part_of(object);
    // The NULL_TAG test matters when there is no work part: an unknown object would otherwise
    // compare equal to it.
    return part != NULL_TAG && part == CONTEXT_ask_work_part();
}

logical UI_PROFILE_is_object_valid_for_reference(tag_t sketch, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, object);
    if (call.programmed()) return call.result<logical>();
    return object != NULL_TAG && object != sketch && hx::smart::alive(object);
}

int UI_PROFILE_ask_vertex_type(tag_t object, const double position[3]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), object, position);
}

tag_t Sketch_GetParentCSYSPtTag(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return call.result<tag_t>();
    auto it = ui_sketch_state().csys_points.find(sketch);
    // Uses find rather than the index operator, so asking about a sketch without a point adds no
    // entry to the map.
    return it == ui_sketch_state().csys_points.end() ? NULL_TAG : it->second;
}

int Sketch_SynchronizeSplineDimensions(tag_t spline) { return hx::recorded<int>(HX_CALL_SITE(__func__), spline); }
