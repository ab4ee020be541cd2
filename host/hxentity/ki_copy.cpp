// Kernel copies of bodies.
#include "hxentity/ki_copy.h"

#include <vector>

#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"

int KI_copyen(tag_t entity, tag_t* copy) {
    hx::HostCall call(__func__, entity, copy);
    if (copy != nullptr) *copy = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (copy == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    const hx::entity::Entity* original = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (original == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    if (original->type != ENTITY_TYPE_SOLID || original->subtype != ENTITY_SUBTYPE_BODY) return JQ_ERR_WRONG_CLASS;
    std::vector<hx::entity::FaceSpec> faces;
    for (tag_t f : original->faces) {
        const hx::entity::Entity* face = hx::entity::find(f);
        faces.push_back({face->surface_kind, face->point, face->normal});
    }
    const tag_t body = hx::entity::create_body(original->part, original->sheet, faces);
    const hx::entity::Entity* made = hx::entity::find(body);
    if (made == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    for (std::size_t i = 0; i < made->faces.size() && i < original->faces.size(); ++i)
        if (const BSURF_DATA* surface = hx::geom::face_surface(original->faces[i])) {
            const tag_t face = made->faces[i];
            if (hx::geom::bind_face_surface(face, surface))
                hx::undo::log_change("body copy surface", [face] { hx::geom::unbind_face_surface(face); });
        }
    *copy = made->kernel;
    return 0;
}
