// Edges collected from seed edges by a tangent or single rule.
#include "hxsteps/sc_edge_collect.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"

// Expands seed edges one after another, each by itself or by its tangent chain, and merges the
// results into one list without making a collector. Seeds are checked as they are reached and the
// block is allocated after the last one, so a bad kind or seed leaves a null block and a count of
// 0, even when earlier seeds were good.
int SC_EDGE_find_collected_edges_from_qjeids(int kind, int n_seeds, const tag_t* seeds, double angle_tolerance,
                                             int* n_edges, tag_t** edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, n_seeds, seeds, angle_tolerance, n_edges, edges);
    if (call.programmed()) return call.result<int>();
    if (n_edges == nullptr || edges == nullptr) return SC_ERR_BAD_SEED;
    *n_edges = 0, *edges = nullptr;
    if (kind != SC_EDGE_COLLECT_SINGLE && kind != SC_EDGE_COLLECT_TANGENT) return SC_ERR_BAD_RULE;
    std::vector<tag_t> found;
    std::unordered_set<tag_t> seen;
    for (int i = 0; i < n_seeds && seeds != nullptr; ++i) {
        const hx::entity::Entity* e = hx::entity::find(seeds[i]);
        if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) return SC_ERR_BAD_SEED;
        // The stand-in's tangent walk follows the edges' tangent flags; the tolerance is the caller's record.
        const std::vector<tag_t> members =
            kind == SC_EDGE_COLLECT_TANGENT ? hx::topology::tangent_edges(seeds[i], NULL_TAG) : std::vector<tag_t>{seeds[i]};
        // Two seeds on the same tangent chain give the same edges twice; the set lets the second
        // pass add nothing, and an edge keeps the place where it was first found.
        for (tag_t m : members)
            if (seen.insert(m).second) found.push_back(m);
    }
    if (found.empty()) return 0;
    *edges = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
    if (*edges == nullptr) return SC_ERR_BAD_LIST;
    std::copy(found.begin(), found.end(), *edges);
    *n_edges = static_cast<int>(found.size());
    return 0;
}
