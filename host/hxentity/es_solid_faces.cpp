// The faces of a body, as host entities.
#include "hxentity/es_solid_faces.h"

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"

int ES_solid_ask_faces(tag_t body, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_faces, faces);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* b = hx::entity::find(body);
    // The type alone is not enough: faces are ENTITY_TYPE_SOLID too and differ from bodies in
    // their subtype. These checks run before the first write through the out-values.
    if (n_faces == nullptr || faces == nullptr || b == nullptr || b->type != ENTITY_TYPE_SOLID ||
        b->subtype != ENTITY_SUBTYPE_BODY)
        return ES_ERR_NO_ENTITY;
    *n_faces = 0;
    *faces = nullptr;
    // Returning early keeps a zero-size request away from SM_alloc.
    if (b->faces.empty()) return 0;
    *faces = static_cast<tag_t*>(SM_alloc(b->faces.size() * sizeof(tag_t)));
    if (*faces == nullptr) return 0;
    // The count is set only after this copy.
    for (std::size_t i = 0; i < b->faces.size(); ++i) (*faces)[i] = b->faces[i];
    *n_faces = static_cast<int>(b->faces.size());
    return 0;
}
