// Kernel copies of bodies and of face surfaces.
#include "hxentity/ki_copy.h"

#include <vector>

#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/model_table.h"

namespace {

// The faces and edges of `body`, as create_body takes them.
void describe(const hx::entity::Entity& body, std::vector<hx::entity::FaceSpec>& faces,
              std::vector<hx::entity::EdgeSpec>& edges) {
    for (tag_t f : body.faces) {
        // A face tag that finds nothing still adds a default spec, so position k here stays face k
        // of the body, which index_of and the surface loop in KI_copyen count on.
        const hx::entity::Entity* face = hx::entity::find(f);
        faces.push_back(face ? hx::entity::FaceSpec{face->surface_kind, face->point, face->normal}
                             : hx::entity::FaceSpec{});
    }
    auto index_of = [&](tag_t face) {
        for (std::size_t k = 0; k < body.faces.size(); ++k)
            if (body.faces[k] == face) return static_cast<int>(k);
        return -1;
    };
    for (tag_t e : body.edges) {
        const hx::entity::Entity* edge = hx::entity::find(e);
        hx::entity::EdgeSpec edge_faces;
        // Edges name their faces by position, because the copy's faces get tags of their own: an
        // edge between the third and the first face becomes face0 = 2, face1 = 0. A missing face
        // leaves the default of EdgeSpec.
        if (edge != nullptr && !edge->faces.empty()) edge_faces.face0 = index_of(edge->faces[0]);
        if (edge != nullptr && edge->faces.size() > 1) edge_faces.face1 = index_of(edge->faces[1]);
        edges.push_back(edge_faces);
    }
}

}  // namespace

int KI_copyen(tag_t entity, tag_t* copy) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, copy);
    if (copy != nullptr) *copy = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* original = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (copy == nullptr || original == nullptr || entity == NULL_TAG) return KI_ERR_NOT_COPYABLE;
    // A face's surface is copied as a kernel entity of its own.
    if (original->subtype == ENTITY_SUBTYPE_FACE && original->surface == entity) {
        *copy = hx::model::new_tag();
        return 0;
    }
    // A host can also be found from its surface tag, so the tag must match the body's own kernel
    // tag.
    if (original->kernel != entity || original->type != ENTITY_TYPE_SOLID || original->subtype != ENTITY_SUBTYPE_BODY)
        return KI_ERR_NOT_COPYABLE;
    std::vector<hx::entity::FaceSpec> faces;
    std::vector<hx::entity::EdgeSpec> edges;
    describe(*original, faces, edges);
    const hx::entity::Entity* made =
        hx::entity::find(hx::entity::create_body(original->part, original->sheet, faces, edges));
    if (made == nullptr) return KI_ERR_NOT_COPYABLE;
    // Faces are paired by position, and the smaller count ends the loop. A face without a
    // B-surface gets none in the copy.
    for (std::size_t i = 0; i < made->faces.size() && i < original->faces.size(); ++i)
        if (const BSURF_DATA* surface = hx::geom::face_surface(original->faces[i])) {
            const tag_t face = made->faces[i];
            // Logged only once the bind succeeds, so that undoing does not unbind a surface that
            // was never bound here.
            if (hx::geom::bind_face_surface(face, surface))
                hx::undo::log_change("body copy surface", [face] { hx::geom::unbind_face_surface(face); });
        }
    *copy = made->kernel;
    return 0;
}
