// Solid densities and assigned materials, in undoable tables keyed by body.
#include "hxentity/solid_density.h"

#include <string>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

// The two tables are independent: assigning a material leaves the density row as it was, and
// setting a density leaves the material.
struct DensityState {
    hx::model::LoggedTable<hx::density::Density> densities;
    hx::model::LoggedTable<tag_t> materials;
};

DensityState& state() {
    static DensityState s;
    return s;
}

const hx::StateRegistrar reset_densities{"solid densities", [] {
                                             state().densities.clear();
                                             state().materials.clear();
                                         }};

// Sheet bodies are refused along with faces, edges and unknown tags, since a sheet encloses no
// volume to give a density to.
bool is_solid_body(tag_t tag) {
    const hx::entity::Entity* e = hx::entity::find(tag);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY && !e->sheet;
}

}  // namespace

int ES_set_solid_density(tag_t solid, int units, double density, int flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), solid, units, density, flag);
    if (call.programmed()) return call.result<int>();
    // Written as !(density > 0) so that NaN is refused too, which density <= 0 would let through.
    // Units 0 and 5 both fail. The test stands before the put, so a refused call changes nothing.
    if (!is_solid_body(solid) || units < 1 || units > 4 || !(density > 0)) return ES_DENSITY_ERR_BAD_INPUT;
    state().densities.put(solid, {units, density}, "solid density");
    // The event follows the put, so only accepted densities are journaled.
    hx::journal().add_event("solid.density", std::to_string(solid) + " " + std::to_string(units) + " " +
                                                 hx::ArgText<double>::render(density));
    return 0;
}

// The output is cleared even before a programmed result is returned, so the caller does not read a
// stale tag. The body is not checked: an unknown tag gives NULL_TAG and status 0.
int PHYS_MAT_ask_mat_from_geom(tag_t solid, tag_t* material) {
    hx::HostCall call(HX_CALL_SITE(__func__), solid, material);
    if (material != nullptr) *material = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (material == nullptr) return 1;
    const tag_t* assigned = state().materials.find(solid);
    *material = assigned != nullptr ? *assigned : NULL_TAG;
    return 0;
}

namespace hx::density {
const Density* density_of(tag_t body) { return state().densities.find(body); }
void assign_material(tag_t body, tag_t material) { state().materials.put(body, material, "material assignment"); }
}  // namespace hx::density
