// Match data records, the edge and pole-row checks of a match, and the
// matched surface: canned, or the answers a test queued.
#include "hxmodel/matchedge.h"

#include <optional>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/evcrv.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/tool_answers.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

namespace {

// Looks after the match data record and answers whether an edge can be matched and with what
// surface. Each entry point opens a host call first and hands back a programmed result before any
// work of its own. A record starts with mode 0 of the init call, goes to the size check and the
// surface creation once its fields are filled, and ends with mode 1. The surface creation prefers
// a queued answer and otherwise copies the record's input surface.
constexpr int kSurfaceVersion = 44;

// The record owns these five pointers, so nothing else may free what is put into them. The reset
// leaves them null, which keeps a second release from freeing the same memory twice, and it also
// zeroes the version, which is why that is written back last.
void release_contents(MATCH_E_data_t* data) {
    SM_free(data->target_kernel_faces);
    SM_free(data->target_faces);
    if (data->target_curve != nullptr) evcrvf(data->target_curve);
    ev4350(data->target_surface);
    ev4350(data->input_surface);
    *data = MATCH_E_data_t{};
    data->surface_version = kSurfaceVersion;
}

// The rows of poles one order of continuity holds, G0 to G3.
int continuity_rows(const MATCH_E_data_t* data) {
    // The highest flag set decides and the lower ones are not looked at: g2 alone gives 3 rows
    // even with g0 and g1 off.
    return data->g3 ? 4 : data->g2 ? 3 : data->g1 ? 2 : data->g0 ? 1 : 0;
}

}  // namespace

// Freeing the match data (mode 1) gives back what the record holds: the
// host does not fail it.
const hx::GivesBack MATCHEDGE_init_api_data_frees{"MATCHEDGE_init_api_data", 0, 1};

int MATCHEDGE_init_api_data(int mode, MATCH_E_data_t** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (mode != 0 && mode != 1)) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (mode == 1) {
        if (*data != nullptr) {
            release_contents(*data);
            SM_free(*data);
        }
        *data = nullptr;
        return 0;
    }
    // An existing record is emptied in place, so the caller's pointer to it stays valid.
    if (*data != nullptr) {
        release_contents(*data);
        return 0;
    }
    // The zeroed memory matters: a later release reads these pointers even if no one has set them.
    auto* record = static_cast<MATCH_E_data_t*>(SM_calloc(1, sizeof(MATCH_E_data_t)));
    if (record == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    record->surface_version = kSurfaceVersion;
    *data = record;
    return 0;
}

int MATCHEDGE_valid_matched_edge(tag_t edge, int* edge_info, tag_t* kernel_face, int* side) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, edge_info, kernel_face, side);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(edge);
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_EDGE || e->faces.empty()) return MATCHEDGE_ERR_NO_REFERENCE;
    if (e->faces.size() > 1) return MATCHEDGE_ERR_SHARED_EDGE;
    const hx::entity::Entity* face = hx::entity::find(e->faces.front());
    if (face == nullptr) return MATCHEDGE_ERR_NO_REFERENCE;
    if (hx::geom::face_surface(face->tag) == nullptr) return MATCHEDGE_ERR_NOT_BSURFACE;
    const hx::entity::Entity* body = hx::entity::find(face->body);
    // Only a body that is found and has more than one face refuses the edge; a face without a body
    // passes.
    if (body != nullptr && body->faces.size() > 1) return MATCHEDGE_ERR_MULTI_FACE_BODY;
    // The stand-in's edge lies along the face's first side.
    if (edge_info != nullptr) *edge_info = 0;
    if (kernel_face != nullptr) *kernel_face = face->kernel;
    if (side != nullptr) *side = 1;
    return 0;
}

logical MATCHEDGE_valid_constr_size(const MATCH_E_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<logical>();
    if (data == nullptr) return false;
    // With g2 the highest flag, 3 rows are held and 4 are needed: degree 3 with 1 patch passes,
    // degree 2 with 1 patch does not. With no flag set the sum must still reach 1.
    return data->depth_degree + data->depth_patches >= continuity_rows(data) + 1;
}

int MATCHEDGE_create_srfs(MATCH_E_data_t* data, int n_check_points, int computed[4], double deviations[4],
                          BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, n_check_points, computed, deviations, surface);
    // Cleared ahead of the programmed return, so that a programmed failure also leaves a null
    // surface.
    if (surface != nullptr) *surface = nullptr;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || computed == nullptr || deviations == nullptr || surface == nullptr)
        return MODIFYSRF_ERR_BAD_ARGUMENT;
    bool no_memory = false;
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__, &no_memory);
    if (no_memory) return MODIFYSRF_ERR_NO_MEMORY;
    // The input surface is needed only when nothing is queued, so a queued answer works with a
    // record that has none.
    if (!queued && (data->input_surface == nullptr || BSURF_check(data->input_surface) != 0))
        return MODIFYSRF_ERR_BAD_SURFACE;
    BSURF_DATA* result = queued ? queued->surface : BSURF_copy(data->input_surface);
    // A null result means a queued answer without a surface in one case and a failed copy in the
    // other, hence the two codes.
    if (result == nullptr) return queued ? MODIFYSRF_ERR_BAD_SURFACE : MODIFYSRF_ERR_NO_MEMORY;
    for (int i = 0; i < 4; ++i) {
        // Queued lists may be short: two reals 0.1 and 0.2 give the deviations 0.1, 0.2, 0 and 0.
        computed[i] = queued && i < static_cast<int>(queued->ints.size()) ? queued->ints[i] : 0;
        deviations[i] = queued && i < static_cast<int>(queued->reals.size()) ? queued->reals[i] : 0.0;
    }
    data->target_side = data->edge_side > 0 ? data->edge_side : 1;
    // A portion not set yet (no handle dragged, new targets) is the whole
    // target, which is also its natural portion.
    if (data->start_parameter == data->end_parameter) {
        data->start_parameter = data->natural_start = 0.0;
        data->end_parameter = data->natural_end = 1.0;
    }
    *surface = result;
    return 0;
}
