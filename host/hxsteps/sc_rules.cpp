// How collector rules expand over the declared topology: walks over a
// body's faces and edges that visit each entity once, so that a rule on a
// large body costs time in proportion to what it reaches.
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"

namespace {

// Null covers a tag with no entity, an entity that is not solid and a solid of another subtype, so
// callers need a single check before they use the topology fields.
const hx::entity::Entity* solid(tag_t tag, int subtype) {
    const hx::entity::Entity* e = hx::entity::find(tag);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == subtype ? e : nullptr;
}

bool is_curve(tag_t tag) {
    const hx::entity::Entity* e = hx::entity::find(tag);
    return e && (e->type == ENTITY_TYPE_LINE || e->type == ENTITY_TYPE_ARC || e->type == ENTITY_TYPE_CONIC ||
                 e->type == ENTITY_TYPE_SPLINE);
}

// The edges from `start` to `end` along vertices (the fewest edges); with
// no end, the edges that continue the start through vertices where exactly
// two edges meet, both ways.
std::vector<tag_t> chain_edges(const hx::entity::Entity& start, tag_t end) {
    // The index covers the start edge's body only, which is why expand_rule insists that an end
    // edge lies on the same body.
    const hx::topology::VertexIndex index(start.body);
    if (end != NULL_TAG && end != start.tag) {
        // A breadth-first search: came_from is both the visited set and the trail back, and since
        // edges are reached in order of distance, the first trail to `end` is a shortest one. The
        // start maps to NULL_TAG, which ends the walk back. For a path 1, 2, 3 the map holds 1
        // from none, 2 from 1 and 3 from 2; reading from 3 and inserting at the front gives 1, 2,
        // 3.
        std::unordered_map<tag_t, tag_t> came_from{{start.tag, NULL_TAG}};
        std::deque<tag_t> queue{start.tag};
        while (!queue.empty() && !came_from.count(end)) {
            const tag_t current = queue.front();
            queue.pop_front();
            for (tag_t v : hx::topology::edge_vertices(current))
                for (tag_t next : index.edges_at(v, current))
                    if (came_from.emplace(next, current).second) queue.push_back(next);
        }
        // An end that cannot be reached is not an error: the answer is the start edge alone.
        if (!came_from.count(end)) return {start.tag};
        std::vector<tag_t> path;
        for (tag_t at = end; at != NULL_TAG; at = came_from[at]) path.insert(path.begin(), at);
        return path;
    }
    std::vector<tag_t> chain{start.tag};
    std::unordered_set<tag_t> seen{start.tag};
    // One walk leaves from each vertex of the start edge, and both append to the same list. In an
    // open run a, b, s, c started at s, the result may be s, b, a, c: the start comes first and
    // the rest is not in order along the run. Sharing `seen` lets a closed loop be collected by
    // the first walk, while the second stops at once.
    for (tag_t v0 : hx::topology::edge_vertices(start.tag)) {
        tag_t current = start.tag, vertex = v0;
        for (;;) {
            const std::vector<tag_t> next = index.edges_at(vertex, current);
            // No other edge is a dead end and two or more are a branch; an edge seen before means
            // the loop has closed. Without that last test a closed loop would never end.
            if (next.size() != 1 || !seen.insert(next[0]).second) break;
            current = next[0];
            chain.push_back(current);
            const std::vector<tag_t> ends = hx::topology::edge_vertices(current);
            // An edge that does not report two vertices has no far vertex to continue from.
            if (ends.size() != 2) break;
            vertex = ends[0] == vertex ? ends[1] : ends[0];
        }
    }
    return chain;
}

// The faces reached from `seed` over shared edges, never entering a
// boundary face; with `tangent_only`, only across edges flagged tangent.
std::vector<tag_t> flood_faces(tag_t seed, const std::unordered_set<tag_t>& boundary, bool tangent_only) {
    // A face is marked when it is queued, not when it is processed, so one reached over several
    // edges is still listed once. The seed is not tested against the boundary here; expand_rule
    // has already refused a boundary that contains it. In a strip of faces 1, 2, 3, 4 with seed 1
    // and boundary 3, the result is 1, 2, because face 4 can be reached only through 3.
    std::vector<tag_t> region{seed};
    std::unordered_set<tag_t> seen{seed};
    std::deque<tag_t> queue{seed};
    while (!queue.empty()) {
        const hx::entity::Entity* face = hx::entity::find(queue.front());
        queue.pop_front();
        for (tag_t edge : face->edges) {
            if (tangent_only && !(hx::topology::edge_flags(edge) & EDGE_FLAG_TANGENT)) continue;
            for (tag_t next : hx::entity::find(edge)->faces)
                if (!boundary.count(next) && seen.insert(next).second) {
                    region.push_back(next);
                    queue.push_back(next);
                }
        }
    }
    return region;
}

// One rule's members, or its error.
int expand_rule(const SC_rule_s& rule, std::vector<tag_t>* out) {
    const auto on_body = [](tag_t tag, int subtype, tag_t body) {
        const hx::entity::Entity* e = solid(tag, subtype);
        return e && e->body == body;
    };
    // Some cases append to *out and others assign it, so callers pass an empty vector.
    switch (rule.type) {
    case SC_RULE_SINGLE:
        // Edges and free curves are both accepted here, whereas the chain and tangent rules need
        // an edge because they walk a body's topology.
        if (!solid(rule.seed, ENTITY_SUBTYPE_EDGE) && !is_curve(rule.seed)) return SC_ERR_BAD_SEED;
        out->push_back(rule.seed);
        return 0;
    case SC_RULE_CHAIN:
    case SC_RULE_TANGENT: {
        const hx::entity::Entity* edge = solid(rule.seed, ENTITY_SUBTYPE_EDGE);
        if (edge == nullptr) return SC_ERR_BAD_SEED;
        if (rule.end != NULL_TAG && !on_body(rule.end, ENTITY_SUBTYPE_EDGE, edge->body)) return SC_ERR_BAD_SEED;
        *out = rule.type == SC_RULE_CHAIN ? chain_edges(*edge, rule.end) : hx::topology::tangent_edges(edge->tag, rule.end);
        return 0;
    }
    case SC_RULE_FACE_EDGES:
    case SC_RULE_FACES: {
        const hx::entity::Entity* face = solid(rule.seed, ENTITY_SUBTYPE_FACE);
        if (face == nullptr) return SC_ERR_BAD_SEED;
        *out = rule.type == SC_RULE_FACES ? std::vector<tag_t>{face->tag} : face->edges;
        return 0;
    }
    case SC_RULE_BODY_EDGES:
    case SC_RULE_BODY_FACES: {
        const hx::entity::Entity* body = solid(rule.seed, ENTITY_SUBTYPE_BODY);
        if (body == nullptr) return SC_ERR_BAD_SEED;
        *out = rule.type == SC_RULE_BODY_EDGES ? body->edges : body->faces;
        return 0;
    }
    case SC_RULE_REGION_FACES:
    case SC_RULE_TANGENT_FACES: {
        const hx::entity::Entity* face = solid(rule.seed, ENTITY_SUBTYPE_FACE);
        if (face == nullptr || rule.n_boundary < 0 || (rule.n_boundary > 0 && rule.boundary == nullptr))
            return SC_ERR_BAD_SEED;
        std::unordered_set<tag_t> boundary;
        // One unusable boundary face refuses the whole rule rather than being skipped, since a
        // flood with a missing barrier would spread further than asked. The seed itself cannot be
        // a boundary face.
        for (int i = 0; i < rule.n_boundary; ++i) {
            if (!on_body(rule.boundary[i], ENTITY_SUBTYPE_FACE, face->body) || rule.boundary[i] == face->tag)
                return SC_ERR_BAD_SEED;
            boundary.insert(rule.boundary[i]);
        }
        *out = flood_faces(face->tag, boundary, rule.type == SC_RULE_TANGENT_FACES);
        return 0;
    }
    case SC_RULE_JOINED:
        // Any failure from joined_members is reported as a bad seed.
        return hx::collectors::joined_members(rule.seed, out) == 0 ? 0 : SC_ERR_BAD_SEED;
    case SC_RULE_FEATURE_FACES: {
        if (hx::feature::record(rule.seed) == nullptr) return SC_ERR_BAD_SEED;
        // Tags that are not solid bodies are passed over, so a known feature without bodies gives
        // an empty list and status 0.
        for (tag_t body : hx::feature::bodies_of(rule.seed))
            if (const hx::entity::Entity* b = solid(body, ENTITY_SUBTYPE_BODY))
                out->insert(out->end(), b->faces.begin(), b->faces.end());
        return 0;
    }
    default:
        return SC_ERR_BAD_RULE;
    }
}

// Finders on kernel tags.
tag_t host_of(tag_t kernel, int subtype) {
    // NULL_TAG stands for a kernel tag with no host entity of the wanted subtype; used as a rule's
    // seed, it makes expand_rule answer SC_ERR_BAD_SEED.
    const tag_t host = hx::entity::host_of_kernel(kernel);
    return solid(host, subtype) ? host : NULL_TAG;
}

// Turns host tags back into kernel tags for the finders. The outputs are reset before the status
// is looked at, so a failed rule leaves 0 and null, and either output may be null. An empty result
// also gives a null list; otherwise the caller owns the block and frees it with SM_free.
int kernel_out(int status, const std::vector<tag_t>& hosts, int* count, tag_t** list) {
    if (count) *count = 0;
    if (list) *list = nullptr;
    if (status != 0) return status;
    std::vector<tag_t> kernels;
    for (tag_t h : hosts) kernels.push_back(hx::entity::find(h)->kernel);
    if (count) *count = static_cast<int>(kernels.size());
    if (list && !kernels.empty()) {
        *list = static_cast<tag_t*>(SM_alloc(kernels.size() * sizeof(tag_t)));
        std::copy(kernels.begin(), kernels.end(), *list);
    }
    return 0;
}

// A single rule goes straight to expand_rule, without the merging and filtering that expand adds.
int find(SC_rule_s rule, int* count, tag_t** list) {
    std::vector<tag_t> hosts;
    const int status = expand_rule(rule, &hosts);
    return kernel_out(status, hosts, count, list);
}

// Keeps one slot for each input tag, so a tag that does not resolve stays as NULL_TAG and fails
// the rule later instead of silently vanishing: three tags with a bad second give {h1, NULL_TAG,
// h3}. A null array gives an empty list.
std::vector<tag_t> hosts_of(int n, const tag_t* kernels, int subtype) {
    std::vector<tag_t> hosts;
    for (int i = 0; i < n && kernels; ++i) hosts.push_back(host_of(kernels[i], subtype));
    return hosts;
}

}  // namespace

namespace hx::collectors {

// Merges the rules in order, keeping the first occurrence of each member: rules that find {1, 2}
// and {2, 3} give 1, 2, 3. *out is filled only after every rule has succeeded, so an error leaves
// it empty. Zero rules are valid and give an empty result.
int expand(int n_rules, const SC_rule_s* rules, UI_SC_filter_fn_t filter, void* filter_data, std::vector<tag_t>* out) {
    out->clear();
    if (n_rules < 0 || (n_rules > 0 && rules == nullptr)) return SC_ERR_BAD_RULE;
    std::unordered_set<tag_t> added;
    std::vector<tag_t> members;
    for (int i = 0; i < n_rules; ++i) {
        std::vector<tag_t> found;
        if (const int status = expand_rule(rules[i], &found); status != 0) return status;
        for (tag_t member : found)
            if (added.insert(member).second) members.push_back(member);
    }
    // Filtering after the merge means the filter is asked at most once per distinct member, and
    // not at all when a rule fails. Only an answer of exactly 1 keeps the member.
    for (tag_t member : members)
        if (filter == nullptr || filter(member, nullptr, nullptr, filter_data) == 1) out->push_back(member);
    return 0;
}

}  // namespace hx::collectors

// Compares what the rules find now, not their fields, so rules of different types are the same
// when they reach the same members. A rule that cannot be expanded equals nothing, not even
// itself.
logical SC_EDGE__is_data_same(const SC_rule_s* first, const SC_rule_s* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second);
    if (call.programmed()) return call.result<logical>();
    if (first == nullptr || second == nullptr) return false;
    std::vector<tag_t> a, b;
    if (expand_rule(*first, &a) != 0 || expand_rule(*second, &b) != 0) return false;
    // Walk order depends on the start edge; sorting makes {5, 3} and {3, 5} compare equal.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

int SC_EDGE__find_chain_edges(tag_t start, int direction, tag_t end, int* n_edges, tag_t** edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), start, direction, end, n_edges, edges);
    if (call.programmed()) return call.result<int>();
    return find({SC_RULE_CHAIN, host_of(start, ENTITY_SUBTYPE_EDGE), end ? host_of(end, ENTITY_SUBTYPE_EDGE) : NULL_TAG,
                 direction, 0, 0, nullptr},
                n_edges, edges);
}

int SC_EDGE__find_tangent_edges(tag_t start, int direction, tag_t end, double angle_tolerance, int option1,
                                int option2, int* n_edges, tag_t** edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), start, direction, end, angle_tolerance, option1, option2, n_edges, edges);
    if (call.programmed()) return call.result<int>();
    return find({SC_RULE_TANGENT, host_of(start, ENTITY_SUBTYPE_EDGE), end ? host_of(end, ENTITY_SUBTYPE_EDGE) : NULL_TAG,
                 direction, angle_tolerance, 0, nullptr},
                n_edges, edges);
}

int SC_EDGE__find_face_edges(int n_faces, const tag_t* faces, int* n_edges, tag_t** edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_faces, faces, n_edges, edges);
    if (call.programmed()) return call.result<int>();
    std::vector<SC_rule_s> rules;
    // One rule per face lets expand drop shared edges: two adjacent faces of a box have 4 edges
    // each and give 7, not 8.
    for (tag_t face : hosts_of(n_faces, faces, ENTITY_SUBTYPE_FACE)) rules.push_back({SC_RULE_FACE_EDGES, face, 0, 0, 0, 0, nullptr});
    std::vector<tag_t> hosts;
    const int status = hx::collectors::expand(static_cast<int>(rules.size()), rules.data(), nullptr, nullptr, &hosts);
    return kernel_out(status, hosts, n_edges, edges);
}

int SC_EDGE__find_body_edges(tag_t body, int* n_edges, tag_t** edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_edges, edges);
    if (call.programmed()) return call.result<int>();
    return find({SC_RULE_BODY_EDGES, host_of(body, ENTITY_SUBTYPE_BODY), 0, 0, 0, 0, nullptr}, n_edges, edges);
}

int SC_FACE__find_region_faces(tag_t seed, int n_boundary, const tag_t* boundary, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), seed, n_boundary, boundary, n_faces, faces);
    if (call.programmed()) return call.result<int>();
    // The rule only points at this vector, so it must outlive the find call. Its size, not
    // n_boundary, is what the rule receives, which keeps the count right when the array is null.
    std::vector<tag_t> hosts = hosts_of(n_boundary, boundary, ENTITY_SUBTYPE_FACE);
    return find({SC_RULE_REGION_FACES, host_of(seed, ENTITY_SUBTYPE_FACE), 0, 0, 0, static_cast<int>(hosts.size()), hosts.data()},
                n_faces, faces);
}

int SC_FACE__find_tangent_faces(tag_t seed, int n_boundary, const tag_t* boundary, double angle_tolerance,
                                int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), seed, n_boundary, boundary, angle_tolerance, n_faces, faces);
    if (call.programmed()) return call.result<int>();
    // Kept in a local for the same lifetime reason as in the region finder.
    std::vector<tag_t> hosts = hosts_of(n_boundary, boundary, ENTITY_SUBTYPE_FACE);
    return find({SC_RULE_TANGENT_FACES, host_of(seed, ENTITY_SUBTYPE_FACE), 0, 0, angle_tolerance,
                 static_cast<int>(hosts.size()), hosts.data()},
                n_faces, faces);
}

int SC_FACE__find_body_faces(tag_t body, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_faces, faces);
    if (call.programmed()) return call.result<int>();
    // A tag with no host body ends as SC_ERR_BAD_SEED with a zero count and a null list.
    return find({SC_RULE_BODY_FACES, host_of(body, ENTITY_SUBTYPE_BODY), 0, 0, 0, 0, nullptr}, n_faces, faces);
}
