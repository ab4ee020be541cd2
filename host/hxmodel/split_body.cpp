/*
 * Splits each listed body by making one new body beside it in the same part; the tool is tested
 * only for being given, and its shape is not used. The error code is settled before the first body
 * is made, so a refused call changes nothing. The new bodies' kernel tags then leave in one block
 * with their count.
 */
#include "hxmodel/split_body.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {
const hx::ParameterNames ui_split_solid_names{"ui_split_solid",
                                              {"targets", "tool", "tool_list", "error", "count", "bodies"}};

// List items are numbered from 1. A null list and one that cannot be counted both give an empty
// vector, so callers need only one test.
std::vector<tag_t> entries_of(tag_t list) {
    int count = 0;
    std::vector<tag_t> out;
    if (list == NULL_TAG || KI_colist(list, &count) != 0) return out;
    for (int i = 1; i <= count; ++i) {
        tag_t item = NULL_TAG;
        if (KI_gtinli(list, i, &item) == 0) out.push_back(item);
    }
    return out;
}
}  // namespace

int ui_split_solid(tag_t targets, tag_t tool, tag_t tool_list, int* error, int* count, tag_t** bodies) {
    if (bodies) *bodies = nullptr;
    if (count) *count = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), targets, tool, tool_list, error, count, bodies);
    if (call.programmed()) return call.result<int>();
    const std::vector<tag_t> kernel_bodies = entries_of(targets);
    int code = 0;
    // The tool is tested first: with neither tool nor targets the code is SPLIT_ERR_NO_TOOL.
    if (tool == NULL_TAG && entries_of(tool_list).empty()) code = SPLIT_ERR_NO_TOOL;
    else if (kernel_bodies.empty()) code = SPLIT_ERR_NO_TARGET;
    std::vector<tag_t> made;
    for (tag_t kernel : code == 0 ? kernel_bodies : std::vector<tag_t>{}) {
        const hx::entity::Entity* body = hx::entity::find(qxlook(kernel));
        if (body == nullptr) continue;
        // An empty face list still passes 1; six faces pass 6.
        const tag_t half = hx::entity::create_body(body->part, false, std::max(1, static_cast<int>(body->faces.size())));
        if (const hx::entity::Entity* h = hx::entity::find(half)) made.push_back(h->kernel);
    }
    if (error) *error = code;
    if (code == 0) {
        hx::journal().add_event("split.done", std::to_string(made.size()));
        if (count && bodies) *count = hx::copy_to_block(made, bodies);
    }
    return 0;
}
