// Parameter constraints of the stand-in: tagged objects of their own class,
// each with the objects it was made of.
#include "hxmodel/parm_constraint.h"

#include <map>
#include <new>
#include <utility>

#include "hxcore/om_registry.h"
#include "hxcore/tag.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
// Starts at zero; the class registration is given this cell's address as the place for the class
// id.
OM::ClassId PARM_CONSTRAINTClassId = 0;
}  // namespace Norvik

// PARM_CONSTRAINT keeps its constructor protected and names this struct a friend, so objects are
// built through build() only.
struct ParmConstraintAccess {
    static Norvik::OM::Object* build(void* memory, int memoryType, void* context) {
        // The object is constructed in memory the caller supplies; null memory gives null and no
        // object.
        return memory ? new (memory) Norvik::PARM_CONSTRAINT(memoryType, context) : nullptr;
    }
    static std::uint64_t size(void*) { return sizeof(Norvik::PARM_CONSTRAINT); }
    static void register_class() {
        hx::om::ClassSpec spec;
        spec.name = "Norvik::PARM_CONSTRAINT";
        spec.id_cell = &Norvik::PARM_CONSTRAINTClassId;
        spec.code = 0x80003a01;
        spec.parent = "Norvik::OM::TaggedObject";
        spec.schema = "PARM";
        spec.construct = &build;
        spec.size = &size;
        hx::om::register_class(std::move(spec));
    }
};

namespace {
// The comma expression runs the registration during static initialization; the constant itself
// only carries the call.
const bool parm_constraint_registered = (ParmConstraintAccess::register_class(), true);

std::map<tag_t, std::vector<tag_t>>& trees() {
    static std::map<tag_t, std::vector<tag_t>> all;
    return all;
}
const hx::StateRegistrar reset_constraints{"parameter constraints", [] { trees().clear(); }};
}  // namespace

int CM_traverse_object(tag_t object, CM_traverse_cb_t callback, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, callback, data);
    if (call.programmed()) return call.result<int>();
    auto at = trees().find(object);
    // No entry is erased singly, so a tag found in the map must still pass the class check before
    // it is walked.
    if (callback == nullptr || at == trees().end() || !OM_check_tag_class(object, Norvik::PARM_CONSTRAINTClassId))
        return 1;
    const std::vector<tag_t> objects = at->second;  // the callback may make more
    for (tag_t child : objects)
        if (!callback(child, data)) break;
    // A walk the callback stopped early also ends here with 0.
    return 0;
}

namespace hx::constraint {
tag_t create(tag_t, std::vector<tag_t> objects) {
    auto* made = OM_create_object(Norvik::PARM_CONSTRAINTClassId);
    const tag_t tag = made ? OM_ask_object_tag(made) : NULL_TAG;
    // An empty list still gets an entry, so walking such a constraint succeeds without calling
    // back.
    if (tag != NULL_TAG) trees()[tag] = std::move(objects);
    return tag;
}
}  // namespace hx::constraint
