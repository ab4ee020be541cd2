/*
 * Orders a set of kernel edges into one chain and sorts the faces along a chain into two sides. A
 * programmed answer returns at once; otherwise each call clears its outputs, checks its edges,
 * collects tags in vectors and copies them out through to_block, so a failed check leaves empty
 * results. Edges are looked up as host entities through qxlook, while the results hold kernel
 * tags.
 */
#include "hxentity/edge_chain.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "standin/host_call.h"

namespace {

// Copies the tags into a host block that the caller frees; no tags give a null block, a zero count
// and status 0.
int to_block(const std::vector<tag_t>& tags, int* count, tag_t** block) {
    *count = 0;
    *block = nullptr;
    if (tags.empty()) return 0;
    *block = static_cast<tag_t*>(SM_alloc(static_cast<int>(tags.size() * sizeof(tag_t))));
    if (*block == nullptr) return JQP_ERR_NO_MEMORY;
    std::copy(tags.begin(), tags.end(), *block);
    *count = static_cast<int>(tags.size());
    return 0;
}

bool shares_vertex(tag_t a, tag_t b) {
    const auto va = hx::topology::edge_vertices(qxlook(a)), vb = hx::topology::edge_vertices(qxlook(b));
    for (tag_t v : va)
        if (std::find(vb.begin(), vb.end(), v) != vb.end()) return true;
    return false;
}

}  // namespace

int JQP_EDGE_chainG0_edges(int n_edges, const tag_t* edges, tag_t start, int* n_chain, tag_t** chain) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_edges, edges, start, n_chain, chain);
    if (call.programmed()) return call.result<int>();
    if (n_chain == nullptr || chain == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *n_chain = 0;
    *chain = nullptr;
    // A null array counts as no edges, so start is not found in it and the call fails.
    std::vector<tag_t> rest(edges, edges + (edges ? n_edges : 0));
    if (std::find(rest.begin(), rest.end(), start) == rest.end()) return JQP_ERR_NOT_A_CHAIN;
    for (tag_t e : rest)
        if (hx::entity::find(qxlook(e)) == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    std::vector<tag_t> ordered{start};
    rest.erase(std::remove(rest.begin(), rest.end(), start), rest.end());
    // Grow the chain at either end until no edge joins it.
    while (!rest.empty()) {
        // With start A and rest C, B, where A meets B and B meets C, C is passed over at first, B
        // is appended and then C: A, B, C.
        auto joins = [&](tag_t e) { return shares_vertex(e, ordered.back()) || shares_vertex(e, ordered.front()); };
        auto it = std::find_if(rest.begin(), rest.end(), joins);
        if (it == rest.end()) return JQP_ERR_NOT_A_CHAIN;
        // The back is tried first, so an edge that would close a loop goes there.
        if (shares_vertex(*it, ordered.back()))
            ordered.push_back(*it);
        else
            ordered.insert(ordered.begin(), *it);
        rest.erase(it);
    }
    return to_block(ordered, n_chain, chain);
}

int JQP_EDGE_find_left_right_facesets(int n_edges, const tag_t* chain, int* n_left, tag_t** left, int* n_right,
                                      tag_t** right) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_edges, chain, n_left, left, n_right, right);
    if (call.programmed()) return call.result<int>();
    if (n_left == nullptr || left == nullptr || n_right == nullptr || right == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *n_left = *n_right = 0;
    *left = *right = nullptr;
    std::vector<tag_t> lefts, rights;
    auto add = [](std::vector<tag_t>& set, tag_t face) {
        if (std::find(set.begin(), set.end(), face) == set.end()) set.push_back(face);
    };
    for (int i = 0; chain != nullptr && i < n_edges; ++i) {
        const hx::entity::Entity* e = hx::entity::find(qxlook(chain[i]));
        if (e == nullptr) return JQ_ERR_NOT_AN_ENTITY;
        if (e->faces.size() < 2) return JQP_ERR_OPEN_EDGE;
        tag_t a = ES_solid_ask_keldon_tag(e->faces[0]), b = ES_solid_ask_keldon_tag(e->faces[1]);
        // A face met before keeps its side along the chain.
        const auto has = [](const std::vector<tag_t>& set, tag_t f) { return std::find(set.begin(), set.end(), f) != set.end(); };
        // Edges with faces (1, 2) and then (2, 3): 2 is already on the right, so the second pair
        // is swapped, giving left 1, 3 and right 2.
        if (has(lefts, b) || has(rights, a)) std::swap(a, b);
        add(lefts, a);
        add(rights, b);
    }
    if (const int status = to_block(lefts, n_left, left); status != 0) return status;
    if (const int status = to_block(rights, n_right, right); status != 0) {
        // The left block is taken back so that a failure leaves the caller nothing to free.
        SM_free(*left);
        *left = nullptr, *n_left = 0;
        return status;
    }
    return 0;
}
