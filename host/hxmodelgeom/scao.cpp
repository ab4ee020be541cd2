// Edge pairs between the styled corner's preview face and the blend faces.
#include "hxmodelgeom/scao.h"

#include <algorithm>

#include "hxentity/entity.h"
#include "standin/host_call.h"

namespace {

// Null covers three cases here: a null tag, a tag that names no entity, and an entity that is not
// a face.
const hx::entity::Entity* live_face(tag_t face) {
    const hx::entity::Entity* e = face == NULL_TAG ? nullptr : hx::entity::find(face);
    return e != nullptr && e->subtype == ENTITY_SUBTYPE_FACE ? e : nullptr;
}

}  // namespace

int SCAO_get_preselected_animate_face_edges(const tag_t* faces, int count, int* n_pairs, tag_t edges[2][3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::TagsArg{faces, count}, count, n_pairs, edges);
    // The outputs are cleared before the programmed answer and the argument check, so an early
    // return leaves zero pairs and null rows.
    if (n_pairs != nullptr) *n_pairs = 0;
    if (edges != nullptr)
        for (int row = 0; row < 2; ++row) std::fill(edges[row], edges[row] + 3, NULL_TAG);
    if (call.programmed()) return call.result<int>();
    // Each row has three columns, one for each face after the preview, hence at most 1 + 3 = 4
    // faces.
    if (faces == nullptr || n_pairs == nullptr || edges == nullptr || count < 2 || count > 4) return SCAO_ERR_BAD_ARGUMENT;
    for (int i = 0; i < count; ++i)
        if (live_face(faces[i]) == nullptr) return SCAO_ERR_BAD_ARGUMENT;
    const hx::entity::Entity* preview = live_face(faces[0]);
    int pairs = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const hx::entity::Entity* other = live_face(faces[k + 1]);
        tag_t mine = NULL_TAG, theirs = NULL_TAG;
        // The search does not stop at a match: of several shared edges, the last in the preview
        // face's order is kept.
        for (tag_t edge : preview->edges)
            if (std::find(other->edges.begin(), other->edges.end(), edge) != other->edges.end()) mine = theirs = edge;
        // For the second blend face (k = 1) the fallback joins preview edge 1 to that face's first
        // edge.
        if (mine == NULL_TAG && static_cast<std::size_t>(k) < preview->edges.size() && !other->edges.empty())
            mine = preview->edges[static_cast<std::size_t>(k)], theirs = other->edges.front();
        if (mine == NULL_TAG) continue;
        edges[0][pairs] = mine;
        edges[1][pairs] = theirs;
        ++pairs;
    }
    *n_pairs = pairs;
    return 0;
}
