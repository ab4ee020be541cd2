// Node lists of features, kept in blocks of the host allocator, and the
// search of a part's reference nodes.
#include "hxfeature/cm_list.h"

#include <algorithm>

#include "hxcore/sm.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/eref.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

// The list starts without a node block; CM_append_node makes one at the first node, so `nodes`
// stays null while the list has never been filled.
Norvik::CM_LIST* CM_create_list() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    auto* list = static_cast<Norvik::CM_LIST*>(SM_alloc(sizeof(Norvik::CM_LIST)));
    if (list == nullptr) return nullptr;
    list->count = 0;
    list->nodes = nullptr;
    return list;
}

// Compares record pointers from head to tail, so each call costs a walk of the whole list when the
// feature is new. A feature found answers 0 just as an appended one does; the caller cannot tell
// them apart.
int CM_add_unique_node_to_tail(Norvik::CM_LIST* list, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, frec);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr || frec == nullptr) return 1;
    for (int i = 0; i < list->count; ++i)
        if (list->nodes[i] == frec) return 0;
    return CM_append_node(list, frec);
}

int CM_append_node(Norvik::CM_LIST* list, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, frec);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr || frec == nullptr) return 1;
    // Bytes needed for one node more than the list holds, compared below with the length of the
    // block.
    const std::size_t wanted = sizeof(FEATURE_RECORD_p_t) * (static_cast<std::size_t>(list->count) + 1);
    // The block grows by doubling, so filling a long list does not copy it
    // once per node; its room is the block's own length.
    if (list->nodes == nullptr || SM_length(list->nodes) < wanted) {
        // The first block has room for 8 nodes; when the ninth comes, count is 8 and the room
        // becomes 16, then 32.
        const std::size_t room = std::max<std::size_t>(8, 2 * static_cast<std::size_t>(list->count));
        auto* nodes = static_cast<FEATURE_RECORD_p_t*>(SM_alloc(sizeof(FEATURE_RECORD_p_t) * room));
        // The old block is still in place here, so a refused allocation leaves the list as it was,
        // with its nodes and count.
        if (nodes == nullptr) return 1;
        for (int i = 0; i < list->count; ++i) nodes[i] = list->nodes[i];
        SM_free(list->nodes);
        list->nodes = nodes;
    }
    list->nodes[list->count] = frec;
    ++list->count;
    return 0;
}

// Deleting a list takes back what the caller was handed.
const hx::GivesBack delete_list_gives_back{"CM_delete_list"};

void CM_delete_list(Norvik::CM_LIST* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (list == nullptr) return;
    // The nodes go first, since their address is kept in the list block. The feature records they
    // point at are not freed.
    SM_free(list->nodes);
    SM_free(list);
}

const hx::ParameterNames CM_search_node_list_names{"CM_search_node_list", {"part", "match", "key", "node"}};

int CM_search_node_list(tag_t part, CM_node_match_fn_t match, const void* key, tag_t* node) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, match, key, node);
    if (call.programmed()) return call.result<int>();
    // Cleared before the arguments are checked, so a refused search, an error from `match` and a
    // search without a hit all leave NULL_TAG.
    if (node) *node = NULL_TAG;
    if (match == nullptr || node == nullptr || hx::part::find_part(part) == nullptr) return CM_ERR_BAD_NODE_SEARCH;
    for (tag_t candidate : hx::feature::edge_reference_nodes(part)) {
        const int answer = match(candidate, key);
        if (answer == 0) continue;
        // Any answer but 0 and 1 goes straight to the caller, before *node is set; later
        // candidates are not asked.
        if (answer != 1) return answer;
        *node = candidate;
        return 0;
    }
    return 0;
}

// The values are left out of the call record; position and count are checked by KI_pttgli, whose
// answer is passed on.
int CM_ptcmtgli(tag_t list, int position, int count, const tag_t* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position, count);
    if (call.programmed()) return call.result<int>();
    return KI_pttgli(list, position, count, values);
}

int CM_gtcmtgli(tag_t list, int position, int count, tag_t* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position, count);
    if (call.programmed()) return call.result<int>();
    // Reads one tag at a time: position 2 and count 3 read positions 2, 3 and 4 into values[0] to
    // values[2]. An error part way leaves the values read before it filled in. A count of 0 or
    // less answers 0 without looking at the list.
    for (int i = 0; i < count; ++i)
        if (const int error = KI_gtinli(list, position + i, &values[i])) return error;
    return 0;
}

int CM_srchtl(tag_t list, tag_t value, int* position) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, value, position);
    if (call.programmed()) return call.result<int>();
    // A list type of 0 stands for no live list here; *position is not written in that case.
    if (position == nullptr || hx::kernel::list_type(list) == 0) return KI_ERR_BAD_LIST;
    const std::vector<tag_t> words = hx::kernel::list_words(list);
    *position = 0;
    // The first match wins when the value occurs more than once. Positions count from 1, so a
    // match at index 2 answers 3, and 0 is free to mean absent.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == value) {
            *position = static_cast<int>(i) + 1;
            break;
        }
    return 0;
}
