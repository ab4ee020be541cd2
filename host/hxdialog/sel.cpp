// Selection lists of the stand-in host.
#include "hxdialog/sel.h"

#include <cstring>
#include <memory>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

struct SEL_list_s {
    std::vector<tag_t> objects;
    tag_t current = NULL_TAG;
};

namespace {

struct SelectionState {
    int live = 0;
    int baseline = 0;
    std::unique_ptr<SEL_list_s> context;
};

SelectionState& state() {
    static SelectionState s;
    return s;
}

const hx::StateRegistrar reset_selection{"selection", [] {
    state().context.reset();
}};

const hx::BalanceRegistrar balance_selection{{
    "selection lists",
    [] {
        std::vector<std::string> problems;
        int open = state().live - state().baseline;
        if (open > 0) problems.push_back(std::to_string(open) + " selection list(s) never freed");
        return problems;
    },
    [] { state().baseline = state().live; },
}};

}  // namespace

int SEL_ask_num_objects_in_list(const SEL_list_s* list) {
    hx::HostCall call(__func__, list);
    if (call.programmed()) return call.result<int>();
    return list ? static_cast<int>(list->objects.size()) : 0;
}

tag_t SEL_find_next_in_list(const SEL_list_s* list, int* cursor) {
    hx::HostCall call(__func__, list, cursor);
    if (call.programmed()) return call.result<tag_t>();
    if (list == nullptr || cursor == nullptr || *cursor < 0 ||
        *cursor >= static_cast<int>(list->objects.size()))
        return NULL_TAG;
    return list->objects[static_cast<std::size_t>((*cursor)++)];
}

int SEL_ask_tags_in_list(const SEL_list_s* list, int* count, tag_t** tags) {
    hx::HostCall call(__func__, list, count, tags);
    if (call.programmed()) return call.result<int>();
    *count = 0;
    *tags = nullptr;
    if (list == nullptr) return 1;
    if (list->objects.empty()) return 0;
    auto* out = static_cast<tag_t*>(SM_alloc(list->objects.size() * sizeof(tag_t)));
    if (out == nullptr) return 1;
    std::memcpy(out, list->objects.data(), list->objects.size() * sizeof(tag_t));
    *count = static_cast<int>(list->objects.size());
    *tags = out;
    return 0;
}

tag_t SEL_ask_current_object(const SEL_list_s* list) {
    hx::HostCall call(__func__, list);
    if (call.programmed()) return call.result<tag_t>();
    return list ? list->current : NULL_TAG;
}

void SEL_free_list(SEL_list_s* list, logical free_objects) {
    hx::HostCall call(__func__, list, free_objects);
    if (list == nullptr || list == state().context.get()) return;  // the context's list is the host's
    delete list;
    --state().live;
}

SEL_list_s* SEL_ask_current_selection_context() {
    hx::HostCall call(__func__);
    return state().context.get();
}

namespace hx::selection {

SEL_list_s* make_list(const std::vector<tag_t>& objects, tag_t current) {
    auto* list = new SEL_list_s{objects, current};
    ++state().live;
    return list;
}

void set_current_context(const std::vector<tag_t>& objects) {
    if (objects.empty())
        state().context.reset();
    else
        state().context = std::make_unique<SEL_list_s>(SEL_list_s{objects, NULL_TAG});
}

int live_lists() { return state().live; }

}  // namespace hx::selection
