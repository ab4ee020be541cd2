// Scratch work lists: session state, not part of the model (undo does not
// touch them), balanced per command.
#include "hxcore/wf.h"

#include <algorithm>
#include <map>

#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

enum class Kind { integer, tag, real };

// One stream entry. kind decides which value field counts: real for Kind::real, whole for the
// other two; the unused field stays 0.
struct Record {
    Kind kind = Kind::integer;
    double real = 0;
    long long whole = 0;  // ints and tags
};

// rows and records are independent: rows are only appended, records also have a read position.
// cursor must stay at or below records.size(), because take subtracts the two as unsigned numbers.
struct WorkList {
    std::string name;
    int columns = 0;
    std::vector<std::vector<int>> rows;
    std::vector<Record> records;
    std::size_t cursor = 0;
};


// Handles count up from 1 and are not reused after a delete, so a stale handle finds nothing until
// a reset. 0 is never given out, which lets list_named use it for "no such list".
struct WorkLists {
    std::map<int, WorkList> lists;
    int next = 1;
};

WorkLists& wf_state() {
    static WorkLists s;
    return s;
}

const hx::StateRegistrar reset_work_lists{"work lists", [] { wf_state() = {}; }};
std::size_t baseline_lists = 0;
// The last function notes how many lists are alive as the baseline; the one before it reports only
// the surplus. With a baseline of 2 and 3 lists alive it reports 1.
const hx::BalanceRegistrar balance_work_lists{{"work lists",
                                               [] {
                                                   std::vector<std::string> problems;
                                                   // The comparison also keeps the unsigned subtraction
                                                   // below from wrapping when lists from before the
                                                   // baseline were deleted.
                                                   if (wf_state().lists.size() > baseline_lists)
                                                       problems.push_back(std::to_string(wf_state().lists.size() - baseline_lists) +
                                                                          " work lists still alive");
                                                   return problems;
                                               },
                                               [] { baseline_lists = wf_state().lists.size(); }}};

}  // namespace

// Unlike wf100 this does not check the name, so several lists may share one; list_named then
// answers the lowest handle. A refused call uses up no handle.
int wf101(const char* name, int columns, int* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, columns, list);
    if (call.programmed()) return call.result<int>();
    if (columns <= 0 || list == nullptr) return 1;
    int handle = wf_state().next++;
    wf_state().lists[handle] = WorkList{name ? name : "", columns, {}, {}, 0};
    *list = handle;
    return 0;
}

// Deleting a list only takes back what the host made for the caller.
const hx::GivesBack delete_list_gives_back{"wf131"};

int wf131(int list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    return wf_state().lists.erase(list) ? 0 : 1;
}

// Copies as many ints from row as the list has columns, so the caller's array must hold at least
// that many.
int wf228(int list, const int* row) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, row);
    if (call.programmed()) return call.result<int>();
    auto it = wf_state().lists.find(list);
    if (it == wf_state().lists.end() || row == nullptr) return 1;
    it->second.rows.emplace_back(row, row + it->second.columns);
    return 0;
}

namespace {
WorkList* find(int list) {
    auto it = wf_state().lists.find(list);
    return it == wf_state().lists.end() ? nullptr : &it->second;
}
}  // namespace

namespace {

// The records of one kind from the position on, checked before any moves.
int take(WorkList* w, Kind kind, int count) {
    // The end is tested before the kinds, so a request that fails both ways answers WF_ERR_END.
    // With 5 records and the cursor at 3, a count of 3 finds only 2 left. Callers have already
    // refused a negative count, which the cast would turn into a huge one.
    if (w->records.size() - w->cursor < static_cast<std::size_t>(count)) return WF_ERR_END;
    for (int k = 0; k < count; ++k)
        if (w->records[w->cursor + static_cast<std::size_t>(k)].kind != kind) return WF_ERR_KIND;
    return 0;
}

// Appends at the end wherever the cursor stands. All arguments are checked before the first record
// goes in, so a refused call adds nothing; a count of 0 succeeds even with null values.
template <typename T>
int write(int list, int count, const T* values, Kind kind) {
    WorkList* w = find(list);
    if (w == nullptr || count < 0 || (count > 0 && values == nullptr)) return 1;
    for (int k = 0; k < count; ++k) {
        Record r{kind, 0, 0};
        if (kind == Kind::real)
            r.real = static_cast<double>(values[k]);
        else
            r.whole = static_cast<long long>(values[k]);
        w->records.push_back(r);
    }
    return 0;
}

// take checks the whole run first, so the loop can move the cursor record by record without ever
// stopping halfway with part of the values delivered.
template <typename T>
int read(int list, int count, T* values, Kind kind) {
    WorkList* w = find(list);
    if (w == nullptr || count < 0 || (count > 0 && values == nullptr)) return 1;
    if (int status = take(w, kind, count); status != 0) return status;
    for (int k = 0; k < count; ++k) {
        const Record& r = w->records[w->cursor++];
        values[k] = kind == Kind::real ? static_cast<T>(r.real) : static_cast<T>(r.whole);
    }
    return 0;
}

// Moves the cursor as read does, with the same checks on end and kind, but needs no target array.
int skip(int list, int count, Kind kind) {
    WorkList* w = find(list);
    if (w == nullptr || count < 0) return 1;
    if (int status = take(w, kind, count); status != 0) return status;
    w->cursor += static_cast<std::size_t>(count);
    return 0;
}

}  // namespace

// The shared body of the typed calls. __func__ expands inside each function, so the call site
// carries that function's name. expr is evaluated only in the return, so a programmed answer
// leaves the list untouched.
#define WF_BODY(expr, ...)                                  \
    hx::HostCall call(HX_CALL_SITE(__func__), __VA_ARGS__);               \
    if (call.programmed()) return call.result<int>();       \
    return expr

int wf222(int list, int count, const int* values) { WF_BODY(write(list, count, values, Kind::integer), list, count, values); }
int wf225(int list, int count, const tag_t* values) { WF_BODY(write(list, count, values, Kind::tag), list, count, values); }
int wf223(int list, int count, const double* values) { WF_BODY(write(list, count, values, Kind::real), list, count, values); }
int wf212(int list, int count, int* values) { WF_BODY(read(list, count, values, Kind::integer), list, count, values); }
int wf215(int list, int count, tag_t* values) { WF_BODY(read(list, count, values, Kind::tag), list, count, values); }
int wf213(int list, int count, double* values) { WF_BODY(read(list, count, values, Kind::real), list, count, values); }
int wf232(int list, int count) { WF_BODY(skip(list, count, Kind::integer), list, count); }
int wf235(int list, int count) { WF_BODY(skip(list, count, Kind::tag), list, count); }
int wf218(int list, int count) { WF_BODY(skip(list, count, Kind::real), list, count); }

#undef WF_BODY

// Only the cursor moves; the records stay and can be read again.
int wf243(int list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    WorkList* w = find(list);
    if (w == nullptr) return 1;
    w->cursor = 0;
    return 0;
}

int wf242(int list, int* position) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position);
    if (call.programmed()) return call.result<int>();
    WorkList* w = find(list);
    if (w == nullptr || position == nullptr) return 1;
    *position = static_cast<int>(w->cursor);
    return 0;
}

// Cuts the stream at position, which may lie before or after the cursor. With 5 records and
// position 2, records 0 and 1 stay, the cursor is 2 and the next write lands at index 2, ready to
// be read. A position equal to the record count drops nothing.
int wf241(int list, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position);
    if (call.programmed()) return call.result<int>();
    WorkList* w = find(list);
    if (w == nullptr || position < 0) return 1;
    if (static_cast<std::size_t>(position) > w->records.size()) return WF_ERR_END;
    w->cursor = static_cast<std::size_t>(position);
    // Can only shrink, since the position was checked against the size above.
    w->records.resize(w->cursor);
    return 0;
}

namespace {
// Searches every live list, those made by wf101 included. The map is ordered by handle, so the
// oldest match wins.
int list_named(const char* name) {
    if (name == nullptr) return 0;
    for (const auto& [handle, w] : wf_state().lists)
        if (w.name == name) return handle;
    return 0;
}
}  // namespace

// The name must be non-empty and not in use by a live list, as wf120 and wf110 find the file by
// name alone. The handle is not handed out here; wf120 gives it. option and mode go only to the
// HostCall.
int wf100(const char* name, const char* option, const char* mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, option, mode);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || *name == '\0' || list_named(name) != 0) return 1;
    const int handle = wf_state().next++;
    wf_state().lists[handle] = WorkList{name, 1, {}, {}, 0};
    return 0;
}

int wf120(const char* name, int* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, list);
    if (call.programmed()) return call.result<int>();
    const int handle = list_named(name);
    if (handle == 0 || list == nullptr) return 1;
    *list = handle;
    return 0;
}

// Deleting a named scratch file, like deleting a list, only takes back what
// the host made for the caller.
const hx::GivesBack delete_file_gives_back{"wf110"};

// Removes one list, the oldest of that name, together with its rows and records.
int wf110(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<int>();
    const int handle = list_named(name);
    return handle != 0 && wf_state().lists.erase(handle) ? 0 : 1;
}

namespace hx::worklist {

// Goes straight to write, without a HostCall of its own. An unknown list, null values or a count
// of 0 or less is silently ignored.
void stage(int list, const double* values, int count) {
    if (find(list) != nullptr && values != nullptr && count > 0) write(list, count, values, Kind::real);
}

void stage_ints(int list, const int* values, int count) {
    if (find(list) != nullptr && values != nullptr && count > 0) write(list, count, values, Kind::integer);
}

// Rows, name and handle survive. The cursor must go back to 0 with the records, or it would lie
// past the end and break the subtraction in take.
bool clear_records(int list) {
    WorkList* w = find(list);
    if (w == nullptr) return false;
    w->records.clear();
    w->cursor = 0;
    return true;
}

// Answers a copy, so it stays valid after the list changes or is deleted.
std::vector<std::vector<int>> rows(int list) {
    auto it = wf_state().lists.find(list);
    return it == wf_state().lists.end() ? std::vector<std::vector<int>>{} : it->second.rows;
}

std::string name(int list) {
    auto it = wf_state().lists.find(list);
    return it == wf_state().lists.end() ? std::string{} : it->second.name;
}

std::size_t live_count() { return wf_state().lists.size(); }

// Ints and tags are converted to double, so the caller can no longer tell the kinds apart.
std::vector<double> records(int list) {
    std::vector<double> values;
    auto it = wf_state().lists.find(list);
    if (it == wf_state().lists.end()) return values;
    for (const Record& r : it->second.records)
        values.push_back(r.kind == Kind::real ? r.real : static_cast<double>(r.whole));
    return values;
}

}  // namespace hx::worklist
