// The law surface record's host services: populate is recorded; the facets
// of the preview are real facet bodies of the work part.
#include "hxmodelgeom/law_surf.h"

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

int LAW_SURF_populate_parms(LAW_SURF_s* record) { return hx::recorded<int>(HX_CALL_SITE(__func__), record); }

namespace {
// The made bodies as a host block into (*count, *tags); false without memory.
bool hand_out(const std::vector<tag_t>& made, int* count, tag_t** tags) {
    *count = 0;
    *tags = nullptr;
    if (made.empty()) return true;
    return (*count = hx::copy_to_block(made, tags)) == static_cast<int>(made.size());
}
}  // namespace

int LAW_SURF_create_facets(LAW_SURF_s* record, double distance_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, distance_tolerance);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return FACET_ERR_NO_BODY;
    std::vector<tag_t> made;
    for (int i = 0; i < record->n_faces; ++i) {
        const hx::entity::Entity* face = hx::entity::find(record->faces[i]);
        if (face == nullptr) continue;
        tag_t body = NULL_TAG;
        if (hx::facet::create_body(face->part, FACET_SUBTYPE_BODY, hx::facet::strip(), &body) == 0) made.push_back(body);
    }
    return hand_out(made, &record->n_topology, &record->topology) ? 0 : FACET_ERR_NO_MEMORY;
}

int LAW_SURF_copy_topol(LAW_SURF_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return FACET_ERR_NO_BODY;
    std::vector<tag_t> made;
    for (int i = 0; i < record->n_topology; ++i)
        if (const tag_t copy = FACET_copy_facet_body(record->topology[i]); copy != NULL_TAG) made.push_back(copy);
    return hand_out(made, &record->n_facet_bodies, &record->facet_bodies) ? 0 : FACET_ERR_NO_MEMORY;
}
