// Scratch work lists: session state, not part of the model (undo does not
// touch them), balanced per command.
#include "hxcore/wf.h"

#include <algorithm>
#include <map>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct WorkList {
    std::string name;
    int columns = 0;
    std::vector<std::vector<int>> rows;
    std::vector<double> staged;
    std::size_t cursor = 0;
};


struct WorkLists {
    std::map<int, WorkList> lists;
    int next = 1;
};

WorkLists& state() {
    static WorkLists s;
    return s;
}

const hx::StateRegistrar reset_work_lists{"work lists", [] { state() = {}; }};
std::size_t baseline_lists = 0;
const hx::BalanceRegistrar balance_work_lists{{"work lists",
                                               [] {
                                                   std::vector<std::string> problems;
                                                   if (state().lists.size() > baseline_lists)
                                                       problems.push_back(std::to_string(state().lists.size() - baseline_lists) +
                                                                          " work lists still alive");
                                                   return problems;
                                               },
                                               [] { baseline_lists = state().lists.size(); }}};

}  // namespace

int wf101(const char* name, int columns, int* list) {
    hx::HostCall call(__func__, name, columns, list);
    if (call.programmed()) return call.result<int>();
    if (columns <= 0 || list == nullptr) return 1;
    int handle = state().next++;
    state().lists[handle] = {name ? name : "", columns, {}, {}, 0};
    *list = handle;
    return 0;
}

int wf131(int list) {
    hx::HostCall call(__func__, list);
    if (call.programmed()) return call.result<int>();
    return state().lists.erase(list) ? 0 : 1;
}

int wf228(int list, const int* row) {
    hx::HostCall call(__func__, list, row);
    if (call.programmed()) return call.result<int>();
    auto it = state().lists.find(list);
    if (it == state().lists.end() || row == nullptr) return 1;
    it->second.rows.emplace_back(row, row + it->second.columns);
    return 0;
}

namespace {
WorkList* find(int list) {
    auto it = state().lists.find(list);
    return it == state().lists.end() ? nullptr : &it->second;
}
}  // namespace

int wf212(int list, int* value) {
    hx::HostCall call(__func__, list, value);
    if (call.programmed()) return call.result<int>();
    WorkList* w = find(list);
    if (w == nullptr || value == nullptr || w->cursor >= w->staged.size()) return 1;
    const double v = w->staged[w->cursor];
    if (v != static_cast<double>(static_cast<int>(v))) return 1;
    *value = static_cast<int>(v);
    ++w->cursor;
    return 0;
}

int wf213(int list, int count, double* values) {
    hx::HostCall call(__func__, list, count, values);
    if (call.programmed()) return call.result<int>();
    WorkList* w = find(list);
    if (w == nullptr || values == nullptr || count < 0 || w->staged.size() - w->cursor < static_cast<std::size_t>(count))
        return 1;
    std::copy_n(w->staged.begin() + static_cast<std::ptrdiff_t>(w->cursor), count, values);
    w->cursor += static_cast<std::size_t>(count);
    return 0;
}

int wf243(int list) {
    hx::HostCall call(__func__, list);
    if (call.programmed()) return call.result<int>();
    WorkList* w = find(list);
    if (w == nullptr) return 1;
    w->cursor = 0;
    return 0;
}

namespace hx::worklist {

void stage(int list, const double* values, int count) {
    if (WorkList* w = find(list); w != nullptr && values != nullptr && count > 0)
        w->staged.insert(w->staged.end(), values, values + count);
}

std::vector<std::vector<int>> rows(int list) {
    auto it = state().lists.find(list);
    return it == state().lists.end() ? std::vector<std::vector<int>>{} : it->second.rows;
}

std::string name(int list) {
    auto it = state().lists.find(list);
    return it == state().lists.end() ? std::string{} : it->second.name;
}

std::size_t live_count() { return state().lists.size(); }

}  // namespace hx::worklist
