// Selection lists of popup menus: their queries, and the current selection
// context the host keeps.
#include <cstring>

#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Context {
    std::vector<SEL_selected_object_s> objects;
    SEL_list_s list{0, nullptr};
};

Context& context() {
    static Context c;
    return c;
}

const hx::StateRegistrar reset_context{"selection context", [] { context() = Context{}; }};

}  // namespace

int SEL_ask_num_objects_in_list(const SEL_list_s* list) {
    hx::HostCall call(__func__, list);
    if (call.programmed()) return call.result<int>();
    return list ? list->count : 0;
}

int SEL_ask_tags_in_list(const SEL_list_s* list, int* count, tag_t** tags) {
    hx::HostCall call(__func__, list, count, tags);
    if (call.programmed()) return call.result<int>();
    *count = 0;
    *tags = nullptr;
    if (list == nullptr) return 1;
    if (list->count == 0) return 0;
    auto* out = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(list->count) * sizeof(tag_t)));
    if (out == nullptr) return 1;
    for (int i = 0; i < list->count; ++i) out[i] = list->objects[i].object;
    *count = list->count;
    *tags = out;
    return 0;
}

tag_t SEL_ask_current_object(const SEL_list_s* list) {
    hx::HostCall call(__func__, list);
    if (call.programmed()) return call.result<tag_t>();
    return list && list->count > 0 ? list->objects[0].object : NULL_TAG;
}

void SEL_free_list(SEL_list_p list, logical) {
    if (list == &context().list) return;  // the context's list is the host's
    SEL_free_list(list);
}

SEL_list_s* SEL_ask_current_selection_context() {
    hx::HostCall call(__func__);
    return context().objects.empty() ? nullptr : &context().list;
}

namespace hx::selection {

SEL_list_p make_list(const std::vector<tag_t>& objects) {
    auto* list = static_cast<SEL_list_s*>(SM_alloc(sizeof(SEL_list_s)));
    if (list == nullptr) return nullptr;
    list->count = static_cast<int>(objects.size());
    list->objects = objects.empty() ? nullptr
                                    : static_cast<SEL_selected_object_s*>(
                                          SM_calloc(objects.size(), sizeof(SEL_selected_object_s)));
    for (std::size_t i = 0; list->objects && i < objects.size(); ++i) list->objects[i].object = objects[i];
    return list;
}

void set_current_context(const std::vector<tag_t>& objects) {
    Context& c = context();
    c.objects.assign(objects.size(), SEL_selected_object_s{});
    for (std::size_t i = 0; i < objects.size(); ++i) c.objects[i].object = objects[i];
    c.list = {static_cast<int>(c.objects.size()), c.objects.empty() ? nullptr : c.objects.data()};
}

}  // namespace hx::selection
