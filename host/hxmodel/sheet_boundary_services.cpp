/*
 * Stands in for the modelling calls of sheet-boundary edits: arguments are checked and the request
 * is journalled, but no geometry is changed. Apart from ts_make_body_dumb, which goes through
 * hx::recorded, the public functions open a HostCall first and let a programmed result replace
 * their own answer. The three editing calls add an event only after their checks pass and no
 * result was programmed, so a refused or programmed edit leaves no event. The chain check does
 * real work on edge vertices, and the edge tag query creates kernel lists that pass to the caller.
 */
#include "hxmodel/sheet_boundary_services.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/topology.h"
#include "standin/host_call.h"

namespace {

void event(const char* name, std::initializer_list<std::string> fields) {
    hx::journal().add_event(name, std::vector<std::string>(fields));
}

// Answers 0 for a null pointer, a NULL_TAG list or a failed read. KI_gttgli hands out a block of
// the items, which is freed at once because just the count is wanted.
int list_count(const tag_t* list) {
    int count = 0;
    tag_t* items = nullptr;
    if (list != nullptr && *list != NULL_TAG && KI_gttgli(*list, &count, &items) == 0) SM_free(items);
    return count;
}

// Tags arrive by address here, so a null pointer, an unknown tag and an entity that is not a body
// all give nullptr.
const hx::entity::Entity* body_of(const tag_t* body) {
    const hx::entity::Entity* b = body != nullptr ? hx::entity::find(*body) : nullptr;
    return b != nullptr && b->subtype == ENTITY_SUBTYPE_BODY ? b : nullptr;
}

// Writes the code to the optional error output and returns it too, which keeps the two answers
// equal on each path that uses it.
int answer(int* error, int code) {
    if (error != nullptr) *error = code;
    return code;
}

// Answered when the body or face is not found, and also when other required arguments are missing,
// such as a null `keep` or fewer than one pair.
constexpr int kNoBody = 999;

}  // namespace

int ts1010h(const tag_t* body, const tag_t* face_list, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, face_list, error);
    if (call.programmed()) return answer(error, call.result<int>());
    // This check comes before the event because the event dereferences `body`.
    if (body_of(body) == nullptr) return answer(error, kNoBody);
    event("sheet.holes-filled", {std::to_string(*body), std::to_string(list_count(face_list))});
    return answer(error, 0);
}

// Collects the edges reachable from the first one through shared vertices. They count as connected
// only if all `count` edges were reached, so an empty input answers 0 in *connected.
int TS_get_edge_connection(int count, const tag_t* kernel_edges, int* n_ordered, tag_t** ordered, int* closed,
                           tag_t* start, int* connected) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, kernel_edges, n_ordered, ordered, closed, start, connected);
    if (call.programmed()) return call.result<int>();
    if (kernel_edges == nullptr || n_ordered == nullptr || ordered == nullptr || connected == nullptr) return 1;
    // ends[k] holds the vertices of kernel_edges[k]; the topology lookup takes host tags, hence
    // the conversion.
    std::vector<std::vector<tag_t>> ends;
    for (int k = 0; k < count; ++k)
        ends.push_back(hx::topology::edge_vertices(hx::entity::host_of_kernel(kernel_edges[k])));
    // Grow the chain from the first edge through shared vertices.
    std::vector<bool> reached(static_cast<std::size_t>(count), false);
    std::vector<tag_t> chain;
    if (count > 0) reached[0] = true, chain.push_back(kernel_edges[0]);
    // Passes repeat until one adds nothing, since an edge may touch the chain only through a later
    // one. If edges 0 and 1 share no vertex but edge 2 meets both, the first pass adds 2 and the
    // second adds 1, giving the order 0, 2, 1.
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 0; k < count; ++k) {
            if (reached[static_cast<std::size_t>(k)]) continue;
            // Looks for a reached edge j that shares a vertex with edge k, and stops as soon as k
            // is reached so that it is appended once.
            for (int j = 0; j < count && !reached[static_cast<std::size_t>(k)]; ++j) {
                if (!reached[static_cast<std::size_t>(j)]) continue;
                for (tag_t v : ends[static_cast<std::size_t>(k)])
                    if (std::find(ends[static_cast<std::size_t>(j)].begin(), ends[static_cast<std::size_t>(j)].end(),
                                  v) != ends[static_cast<std::size_t>(j)].end())
                        reached[static_cast<std::size_t>(k)] = true;
            }
            if (reached[static_cast<std::size_t>(k)]) chain.push_back(kernel_edges[k]), grew = true;
        }
    }
    *connected = static_cast<int>(chain.size()) == count && count > 0 ? 1 : 0;
    *n_ordered = static_cast<int>(chain.size());
    *ordered = nullptr;
    // With no edges *ordered stays null and nothing is allocated.
    if (!chain.empty()) {
        *ordered = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * chain.size()));
        if (*ordered != nullptr) std::copy(chain.begin(), chain.end(), *ordered);
    }
    if (closed != nullptr) *closed = 0;
    if (start != nullptr) *start = NULL_TAG;
    return 0;
}

int ts_make_body_dumb(tag_t kernel_body) { return hx::recorded<int>(HX_CALL_SITE(__func__), kernel_body); }

int TS_replace_edge(tag_t face, tag_t* const* edges, const int* edge_counts, BOUND_DATA* const* objects,
                    const int* object_counts, int pair_count, double tolerance, tag_t* sheet, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, edges, edge_counts, objects, object_counts, pair_count, tolerance, sheet,
                      error);
    // Cleared before the programmed result is taken, so an early return does not leave an old tag
    // in *sheet.
    if (sheet != nullptr) *sheet = NULL_TAG;
    if (call.programmed()) return answer(error, call.result<int>());
    const hx::entity::Entity* f = hx::entity::find(face);
    if (f == nullptr || f->subtype != ENTITY_SUBTYPE_FACE || pair_count < 1 || edge_counts == nullptr ||
        object_counts == nullptr)
        return answer(error, kNoBody);
    int n_objects = 0;
    // Sums the objects over the pairs for the event: two pairs with 3 and 1 objects are journalled
    // as 2 and 4.
    for (int k = 0; k < pair_count; ++k) n_objects += object_counts[k];
    if (sheet != nullptr) *sheet = f->body;
    event("sheet.edges-replaced", {std::to_string(face), std::to_string(pair_count), std::to_string(n_objects)});
    return answer(error, 0);
}

// The value of `keep` goes into the event as given; only a null pointer is refused.
int ts_ftn_trim_sheet(const tag_t* sheet, const int* keep, const tag_t* face_list, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheet, keep, face_list, error);
    if (call.programmed()) return answer(error, call.result<int>());
    if (body_of(sheet) == nullptr || keep == nullptr) return answer(error, kNoBody);
    event("sheet.trimmed", {std::to_string(*sheet), std::to_string(*keep), std::to_string(list_count(face_list))});
    return answer(error, 0);
}

// Succeeds unless a result was programmed, and writes *error in both cases.
int TS_tell_cmod(tag_t face, tag_t sheet, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, sheet, error);
    return answer(error, call.programmed() ? call.result<int>() : 0);
}

// Gives the caller either both lists or neither on the unprogrammed path, so there is nothing to
// delete after a failure.
int QX_ask_tags_of_edge(tag_t edge, tag_t* owners, tag_t* neighbours) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, owners, neighbours);
    if (owners != nullptr) *owners = NULL_TAG;
    if (neighbours != nullptr) *neighbours = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (owners == nullptr || neighbours == nullptr || hx::entity::host_of_kernel(edge) == NULL_TAG) return 1;
    if (const int status = KI_crlist(KI_LIST_TYPE_TAGS, owners)) return status;
    // The first list goes again when the second cannot be made.
    int status = 1;
    // An exception from the second creation must not strand the first list, so that list is
    // deleted before the exception travels on.
    try {
        status = KI_crlist(KI_LIST_TYPE_TAGS, neighbours);
    } catch (...) {
        KI_delist(*owners);
        *owners = NULL_TAG;
        throw;
    }
    // An error status needs the same cleanup as an exception, and the status itself is returned to
    // the caller.
    if (status != 0) {
        KI_delist(*owners);
        *owners = NULL_TAG;
    }
    return status;
}
