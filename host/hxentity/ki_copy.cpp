#include "hxentity/ki_copy.h"

#include <vector>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/model_table.h"

int KI_copyen(tag_t entity, tag_t* copy) {
    hx::HostCall call(__func__, entity, copy);
    if (copy != nullptr) *copy = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* b = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (copy == nullptr || b == nullptr) return KI_ERR_NOT_COPYABLE;
    // A face's surface is copied as a kernel entity of its own.
    if (b->subtype == ENTITY_SUBTYPE_FACE && b->surface == entity && entity != NULL_TAG) {
        *copy = hx::model::new_tag();
        return 0;
    }
    if (b->kernel != entity || b->subtype != ENTITY_SUBTYPE_BODY) return KI_ERR_NOT_COPYABLE;
    std::vector<hx::entity::FaceSpec> faces;
    for (tag_t f : b->faces) {
        const hx::entity::Entity* face = hx::entity::find(f);
        faces.push_back(face ? hx::entity::FaceSpec{face->surface_kind, face->point, face->normal}
                             : hx::entity::FaceSpec{});
    }
    std::vector<hx::entity::EdgeSpec> edges;
    auto index_of = [&](tag_t face) {
        for (std::size_t k = 0; k < b->faces.size(); ++k)
            if (b->faces[k] == face) return static_cast<int>(k);
        return -1;
    };
    for (tag_t e : b->edges) {
        const hx::entity::Entity* edge = hx::entity::find(e);
        hx::entity::EdgeSpec edge_faces;
        if (edge != nullptr && !edge->faces.empty()) edge_faces.face0 = index_of(edge->faces[0]);
        if (edge != nullptr && edge->faces.size() > 1) edge_faces.face1 = index_of(edge->faces[1]);
        edges.push_back(edge_faces);
    }
    const hx::entity::Entity* made = hx::entity::find(hx::entity::create_body(b->part, b->sheet, faces, edges));
    if (made == nullptr) return KI_ERR_NOT_COPYABLE;
    *copy = made->kernel;
    return 0;
}
