// The edge-to-edge deviation computation: programmed common edges and check points.
#include "hxmodel/devchk.h"

#include <map>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Stores a prepared answer per face tag and hands it out as the outcome of the deviation
// computation. program() files an entry under one face; DEVCHK_edge_to_edge checks its input,
// takes the entry of the first listed face that has one and copies its lists into host blocks,
// which the caller then owns. The entries stay until the registered reset clears them.
struct Found {
    std::vector<int> edges;
    tag_t transform = NULL_TAG;
    std::vector<DEVCHK_ee_info_s> results;
};

// Built on first use, so a static initializer in another source file may call it in any order.
std::map<tag_t, Found>& programmed() {
    static std::map<tag_t, Found> p;
    return p;
}
const hx::StateRegistrar reset_devchk{"edge deviation checks", [] { programmed().clear(); }};

bool good_input(int face_count, const tag_t* faces, double tolerance, int points) {
    // Written as !(tolerance > 0) so that NaN is refused too; tolerance <= 0 would let it through.
    if (face_count < 2 || faces == nullptr || !(tolerance > 0) || points < 0) return false;
    for (int i = 0; i < face_count; ++i)
        if (!hx::entity::is_face(faces[i])) return false;
    return true;
}

}  // namespace

int DEVCHK_edge_to_edge(int face_count, const tag_t* faces, double common_edge_tolerance, int number_of_points,
                        double chordal_deviation, int* edge_count, int** edges, tag_t* transform,
                        int* result_count, DEVCHK_ee_info_s** results) {
    hx::HostCall call(HX_CALL_SITE(__func__), face_count, faces, common_edge_tolerance, number_of_points, chordal_deviation,
                      edge_count, edges, transform, result_count, results);
    if (!edge_count || !edges || !transform || !result_count || !results) return DEVCHK_ERR_BAD_INPUT;
    *edge_count = *result_count = 0;
    *edges = nullptr;
    *results = nullptr;
    if (call.programmed()) return call.result<int>();
    if (!good_input(face_count, faces, common_edge_tolerance, number_of_points)) return DEVCHK_ERR_BAD_INPUT;
    const Found* found = nullptr;
    // The order of the list decides: with entries under the second and third face, the second's is
    // used.
    for (int i = 0; i < face_count && found == nullptr; ++i)
        if (auto it = programmed().find(faces[i]); it != programmed().end()) found = &it->second;
    if (found == nullptr || found->edges.empty()) return DEVCHK_ERR_NO_COMMON_EDGE;
    *edge_count = hx::copy_to_block(found->edges, edges);
    *result_count = hx::copy_to_block(found->results, results);
    // An empty edge list was answered above, so 0 edges here means the copy failed. Results may
    // rightly be empty, so their count is compared with the stored size instead.
    if (*edge_count == 0 || *result_count != static_cast<int>(found->results.size())) {
        SM_free(*edges);
        SM_free(*results);
        *edges = nullptr, *results = nullptr, *edge_count = *result_count = 0;
        return DEVCHK_ERR_FAILED;
    }
    *transform = found->transform;
    return 0;
}

namespace hx::devchk {
void program(tag_t face, std::vector<int> edges, tag_t transform, std::vector<DEVCHK_ee_info_s> results) {
    // Replaces an earlier entry of the same face as a whole.
    programmed()[face] = Found{std::move(edges), transform, std::move(results)};
}
}  // namespace hx::devchk
