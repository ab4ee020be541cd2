// Sketches placed by one position: made from the one-position data,
// activated, and taken away again when the command made nothing in them.
#include <array>

#include "hxcore/object_class.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "hxsketchui/sketchui.h"
#include "standin/host_call.h"

namespace Norvik::SketchUI {

tag_t GetPreSelectedPlanarObject() { return hx::recorded<tag_t>(HX_CALL_SITE("Norvik::SketchUI::GetPreSelectedPlanarObject")); }

// Builds the sketch in a fixed order: plane data is gathered, the object created and declared, its
// plane set, and only then is it activated. Without data or a work part it returns NULL_TAG before
// anything is made.
tag_t CreateActiveSketchFrom1PPData(GIT_one_pp_data_s* data, int mode) {
    hx::HostCall call(HX_CALL_SITE("Norvik::SketchUI::CreateActiveSketchFrom1PPData"), data, mode);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t part = CONTEXT_ask_work_part();
    if (data == nullptr || part == NULL_TAG) return NULL_TAG;
    std::array<double, 3> origin{0, 0, 0}, normal{0, 0, 1};
    if (const hx::entity::Entity* plane = hx::entity::find(data->planar_object)) {
        origin = {plane->point.x, plane->point.y, plane->point.z};
        // A zero normal gives no direction, so the default z axis stays.
        if (plane->normal.x != 0 || plane->normal.y != 0 || plane->normal.z != 0)
            normal = {plane->normal.x, plane->normal.y, plane->normal.z};
    }
    // Runs after the plane so that the point wins: a plane at (0, 0, 10) with a point at (5, 5,
    // 10) puts the origin at (5, 5, 10), while the normal still comes from the plane.
    if (const hx::entity::Entity* point = hx::entity::find(data->point))
        origin = {point->point.x, point->point.y, point->point.z};
    const tag_t sketch = hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
    hx::sketch::declare(sketch);
    hx::sketch::set_plane(sketch, origin, normal);
    hx::sketch::activate(sketch);
    // CleanOnePPDataAndEmptySketch later finds the sketch through this field.
    data->sketch = sketch;
    return sketch;
}

void CleanOnePPDataAndEmptySketch(GIT_one_pp_data_s* data) {
    hx::HostCall call(HX_CALL_SITE("Norvik::SketchUI::CleanOnePPDataAndEmptySketch"), data);
    // A programmed call ends here as well, leaving both the data and the sketch as they were.
    if (call.programmed() || data == nullptr) return;
    int count = 0;
    // The zero return is required along with the zero count, since count starts at 0 and a failed
    // query would otherwise pass for an empty sketch.
    if (data->sketch != NULL_TAG && SKET_ask_all_members(data->sketch, &count, nullptr) == 0 && count == 0) {
        // Deactivates before deleting, so the active sketch is not left naming a deleted object;
        // another active sketch is left alone.
        if (SKET_ask_active_sketch() == data->sketch) hx::sketch::activate(NULL_TAG);
        hx::entity::delete_entity(data->sketch);
    }
    *data = GIT_one_pp_data_s{};
}

}  // namespace Norvik::SketchUI
