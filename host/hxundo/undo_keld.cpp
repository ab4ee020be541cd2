/*
 * Keeps the set of live partition ids and the id of the current one in a single static record. The
 * public calls change it through create and make_current, which log how to take their change back,
 * so an undo to a mark restores both. A programmed result answers in place of a call and leaves
 * the record untouched. The journaling state is not kept here at all: it is read from the
 * programmed integer.
 */
#include "hxundo/undo_keld.h"

#include <charconv>
#include <set>
#include <string>
#include <vector>

#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Partitions {
    std::set<int> live{UNDO_KELD_DEFAULT_PARTITION};
    int current = UNDO_KELD_DEFAULT_PARTITION;
    // Undo erases an id but does not wind this back, so an undone id is not handed out again
    // before a reset: create 2, undo, and the next one is 3.
    int next = UNDO_KELD_DEFAULT_PARTITION + 1;
    int baseline = UNDO_KELD_DEFAULT_PARTITION;
};

Partitions& partitions() {
    static Partitions p;
    return p;
}

const hx::StateRegistrar reset_partitions{"kernel partitions", [] { partitions() = Partitions{}; }};

const hx::BalanceRegistrar partition_balance{{
    "kernel partition",
    [] {
        std::vector<std::string> problems;
        if (partitions().current != partitions().baseline)
            problems.push_back("kernel partition " + std::to_string(partitions().current) + " is left current, not " +
                               std::to_string(partitions().baseline));
        return problems;
    },
    [] { partitions().baseline = partitions().current; },
}};

void make_current(int partition) {
    const int before = partitions().current;
    // Setting the partition that is already current logs nothing, so it adds no entry to the undo
    // log.
    if (before == partition) return;
    partitions().current = partition;
    hx::undo::log_change("kernel partition", [before] { partitions().current = before; });
}

// Making a live partition current is all the host does with one: it cannot
// fail, so only a call naming a partition that is gone is a fault point.
const hx::GivesBack set_live_gives_back{"UNDO_KELD_set_current_partition", [](const std::vector<std::string>& args) {
    int partition = 0;
    if (args.empty()) return false;
    const std::string& text = args.front();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), partition);
    // The whole argument must be a number: "2" passes if partition 2 is live, while "2x" fails
    // because parsing stops before the end.
    return error == std::errc{} && end == text.data() + text.size() && partitions().live.contains(partition);
}};

int create() {
    const int id = partitions().next++;
    partitions().live.insert(id);
    hx::undo::log_change("kernel partition created", [id] { partitions().live.erase(id); });
    return id;
}

}  // namespace

int UNDO_KELD_cre_partition() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // Creation is logged before the switch. Undo runs newest first, so the former partition is
    // current again before the new id is erased, and current does not name an erased one.
    const int id = create();
    make_current(id);
    return id;
}

int UNDO_KELD_create_partition(int* partition) {
    hx::HostCall call(HX_CALL_SITE(__func__), partition);
    if (call.programmed()) return call.result<int>();
    if (partition == nullptr) return UNDO_KELD_ERR_BAD_PARTITION;
    *partition = create();
    return 0;
}

int UNDO_KELD_set_current_partition(int partition) {
    hx::HostCall call(HX_CALL_SITE(__func__), partition);
    if (call.programmed()) return call.result<int>();
    if (!partitions().live.contains(partition)) return UNDO_KELD_ERR_BAD_PARTITION;
    make_current(partition);
    return 0;
}

int UNDO_KELD_set_default_partition() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    const int before = partitions().current;
    make_current(UNDO_KELD_DEFAULT_PARTITION);
    return before;
}

int UNDO_KELD_ask_current_partition() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return partitions().current;
}

JournalState JAM_get_journal_state() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (!call.programmed()) return {};
    // For example, 5 has bits 0 and 2 set: recording and paused, not replaying.
    const long long bits = call.result<long long>();
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}
