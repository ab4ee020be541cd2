/*
 * Keeps one process-wide record of what tests programmed and which faults are armed, and applies
 * it to each host call. Declarations made beside the host functions and programmed answers both
 * land in a function's slot, found by name; armed faults wait in one list with the counter value
 * at which they come due. A call reaches begin, which counts it, journals it, looks for a due
 * fault and otherwise takes a queued or standing answer. Counters must advance before the fault
 * lookup, because a fault's due value is the counter at arming plus n.
 */
#include "standin/host_call.h"

#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hxcore/error.h"
#include "standin/gives_back.h"
#include "standin/host_state.h"

namespace hx {

namespace {

// due_at is absolute while nth stays as the test gave it, for the refusal message. Armed with n =
// 2 when the counter stands at 5, a fault has due_at 7.
struct Fault {
    std::string function;  // empty: any host call; "<alloc>": allocations
    long long due_at;      // the counter value at which it fires
    int nth;               // as armed: the n-th call
    int code;
    FailMode mode;
};

struct Programs {
    // One slot per host function ever called, programmed or declared. Slots
    // are never erased (a reset empties them), so a call keeps its slot's
    // address and its name.
    std::unordered_map<std::string, FunctionSlot, SlotNameHash, std::equal_to<>> functions;
    std::vector<Fault> faults;
    std::optional<std::string> refused;  // why a return-form fault by name was refused
    int suspended = 0;                      // FaultsSuspended alive (scopes, not reset)
    long long host_calls = 0;
    long long allocations = 0;
};

// A function-local static is built on first use, so declarations such as GivesBack objects can
// register during static initialisation, whatever the order of the source files.
Programs& programs() {
    static Programs state;
    return state;
}

void reset_programs_state() {
    auto& p = programs();
    // Clears what a test set but keeps result, gives_back, raises_on_failure and
    // answer_on_failure: the declarations run once per process and would not be made again.
    for (auto& [name, slot] : p.functions) {
        slot.calls = 0;
        slot.standing.reset();
        slot.queued.clear();
    }
    p.faults.clear();
    p.refused.reset();
    p.host_calls = 0;
    p.allocations = 0;
}

const StateRegistrar reset_programs{"programs", reset_programs_state, ResetStage::answers};

const char* const allocation_key = "<alloc>";

// Finds and removes the fault due now for this call, if any. Faults on the
// n-th host call or allocation come due only on a call counted among them
// (no FaultsSuspended), and one in return form passes over calls without a
// result; a fault by name comes due on any call of that function.
std::optional<Fault> take_due_fault(const FunctionSlot& slot, bool is_allocation, bool counted) {
    auto& p = programs();
    const bool answers = slot.result != FunctionResult::none;
    // Faults are tried in the order they were armed and the first one due is taken, so a call
    // fires at most one. The unnamed return form compares with >= so it can wait: due at 7, with
    // the seventh call going to a void function, it fires at the eighth if that one has a result.
    for (auto it = p.faults.begin(); it != p.faults.end(); ++it) {
        bool due = false;
        if (it->function == allocation_key)
            due = counted && is_allocation && p.allocations == it->due_at;
        else if (it->function.empty() && it->mode == FailMode::return_code)
            due = counted && !is_allocation && answers && p.host_calls >= it->due_at;
        else if (it->function.empty())
            due = counted && !is_allocation && p.host_calls == it->due_at;
        else
            due = it->function == slot.name && slot.calls == it->due_at;
        if (due) {
            // Copied out before the erase, which invalidates the iterator; the loop must not go on
            // after it.
            Fault f = *it;
            p.faults.erase(it);
            return f;
        }
    }
    return std::nullopt;
}

}  // namespace

namespace {
std::map<std::string, std::vector<std::string>>& parameter_names() {
    static std::map<std::string, std::vector<std::string>> names;
    return names;
}
}  // namespace

ParameterNames::ParameterNames(const char* function, std::vector<std::string> names) {
    parameter_names()[function] = std::move(names);
}

int parameter_position(const std::string& function, const std::string& name) {
    auto it = parameter_names().find(function);
    if (it == parameter_names().end()) return -1;
    for (std::size_t i = 0; i < it->second.size(); ++i)
        if (it->second[i] == name) return static_cast<int>(i);
    return -1;
}

Programmer& Programmer::out(const std::string& function, const std::string& parameter, double value) {
    const int position = parameter_position(function, parameter);
    if (position < 0) throw std::invalid_argument(function + " has no parameter " + parameter);
    return out(position, value);
}

FunctionSlot& function_slot(std::string_view function) {
    auto& functions = programs().functions;
    auto it = functions.find(function);
    if (it == functions.end()) {
        it = functions.emplace(std::string(function), FunctionSlot{}).first;
        // The name is set from the map's own key, so it matches the text the slot is looked up by.
        it->second.name = it->first;
        it->second.journal_name = EntryName(it->first);
    }
    return it->second;
}

FunctionSlot& function_slot(const CallSite& site) {
    SiteSlot* found = site.found;
    // The pointer comparison is a quick first test; the text is compared as well because a name
    // chosen at run time may sit in a buffer that now holds another function's name at the same
    // address.
    if (found != nullptr && found->name == site.name && found->slot != nullptr &&
        std::strcmp(found->slot->name.c_str(), site.name) == 0)
        return *found->slot;
    FunctionSlot& slot = function_slot(std::string_view(site.name));
    if (found != nullptr) *found = {site.name, &slot};
    return slot;
}

namespace {
struct SharedArgs {
    std::vector<std::string> texts;
    bool in_use = false;
};
// Never destroyed: a host call made while the process ends still renders.
SharedArgs& shared_args() {
    static auto* shared = new SharedArgs();
    return *shared;
}
}  // namespace

// The first call to render borrows the shared vector. The borrow lasts through begin, so a host
// call made by a programmed effect finds in_use set and falls back to own_, leaving the outer
// call's texts alone.
RenderedArgs::RenderedArgs() : texts_(&own_) {
    SharedArgs& shared = shared_args();
    if (!shared.in_use) {
        shared.in_use = borrowed_ = true;
        texts_ = &shared.texts;
    }
}

RenderedArgs::~RenderedArgs() {
    if (borrowed_) shared_args().in_use = false;
}

const std::vector<std::string>& HostCall::no_args() {
    static const std::vector<std::string> none;
    return none;
}

// emplace discards an earlier standing answer and starts from an empty one. The Programmer holds a
// reference into the slot, so it must not be used after the function is programmed again, cleared
// or reset.
Programmer program(const std::string& function) {
    return Programmer(function_slot(function).standing.emplace());
}

Programmer program_next(const std::string& function) {
    // Adding to the back of a deque leaves references to its other elements valid, so Programmers
    // of answers queued earlier keep working until their answer is consumed or cleared.
    return Programmer(function_slot(function).queued.emplace_back());
}

void clear_program(const std::string& function) {
    FunctionSlot& slot = function_slot(function);
    slot.standing.reset();
    slot.queued.clear();
}

void fail_nth_call(const std::string& function, int n, int code, FailMode mode) {
    // The base is the function's own call counter: with 3 calls made, n = 1 gives due_at 4, the
    // next call that counts as a fault point.
    programs().faults.push_back({function, function_slot(function).calls + n, n, code, mode});
}

void fail_nth_host_call(int n, int code, FailMode mode) {
    auto& p = programs();
    p.faults.push_back({"", p.host_calls + n, n, code, mode});
}

void fail_nth_allocation(int n) {
    auto& p = programs();
    p.faults.push_back({allocation_key, p.allocations + n, n, 0, FailMode::return_code});
}

void disarm_faults() { programs().faults.clear(); }

// A counter rather than a flag, so scopes can nest; the choice is remembered so that the
// destructor undoes just what the constructor did.
FaultsSuspended::FaultsSuspended(bool suspend) : suspend_(suspend) {
    if (suspend_) ++programs().suspended;
}
FaultsSuspended::~FaultsSuspended() {
    if (suspend_) --programs().suspended;
}
// Saves the whole nesting depth and sets it to 0, then puts it back on destruction. Suspensions
// opened inside this scope must therefore end before it does.
FaultsResumed::FaultsResumed() : suspended_(std::exchange(programs().suspended, 0)) {}
FaultsResumed::~FaultsResumed() { programs().suspended = suspended_; }

// Taking the message clears it. A later refusal overwrites one that was not taken.
std::optional<std::string> take_refused_fault() { return std::exchange(programs().refused, std::nullopt); }

RaisesOnFailure::RaisesOnFailure(const char* function) { function_slot(function).raises_on_failure = true; }

AnswersOnFailure::AnswersOnFailure(const char* function, long long answer) {
    function_slot(function).answer_on_failure = answer;
}

GivesBack::GivesBack(const char* function) { function_slot(function).gives_back = true; }

// The value is compared as rendered text, so 2 matches an argument journaled as "2". A position
// beyond the call's arguments does not match, and the call stays a fault point.
GivesBack::GivesBack(const char* function, int argument, long long value)
    : GivesBack(function, [argument, text = std::to_string(value)](const std::vector<std::string>& args) {
          return argument < static_cast<int>(args.size()) && args[argument] == text;
      }) {}

GivesBack::GivesBack(const char* function, std::function<bool(const std::vector<std::string>& args)> when) {
    FunctionSlot& slot = function_slot(function);
    slot.gives_back = true;
    slot.gives_back_when = std::move(when);
}

long long failure_answer(const FunctionSlot& slot, int code, bool int_result) {
    // A declared answer wins over the rule by result. Without one, code 7 gives 7 for a status and
    // 0 for a logical, a tag or a pointer; where the signature told nothing, the C++ type decides
    // between 7 and 0.
    if (slot.answer_on_failure) return *slot.answer_on_failure;
    switch (slot.result) {
    case FunctionResult::status: return code;
    case FunctionResult::unread:
    case FunctionResult::unknown: return int_result ? code : 0;
    case FunctionResult::none:
    case FunctionResult::logical:
    case FunctionResult::value: return 0;
    }
    return 0;
}

FunctionResult result_of_signature(std::string_view signature, std::string_view name) {
    // "int X(tag_t)", "static Norvik::Y* Norvik::Y::with(int)", "void Norvik::Y::Go() const",
    // "logical {anonymous}::X(int)", "logical (anonymous namespace)::X(int)"
    std::size_t at = signature.find(name);
    // Looks for the name as a whole word followed by its parameter list, passing over places where
    // it is part of a longer name or of a type.
    while (at != std::string_view::npos) {
        const std::size_t end = at + name.size();
        const bool starts = at == 0 || std::string_view(" *&:").find(signature[at - 1]) != std::string_view::npos;
        if (starts && end < signature.size() && signature[end] == '(') break;
        at = signature.find(name, at + 1);
    }
    if (at == std::string_view::npos) return FunctionResult::unknown;
    // The result ends where the name's qualification ("{anonymous}::",
    // "(anonymous namespace)::") begins.
    constexpr std::string_view anonymous = "(anonymous namespace)::";
    // Steps back over the qualification to the space, * or & that ends the result type.
    // "(anonymous namespace)::" holds a space itself, so it is skipped in one jump. For "static
    // Norvik::Y* Norvik::Y::with(int)" and the name "with", this leaves "static Norvik::Y* ",
    // which is trimmed to "Norvik::Y*" and read as a value.
    while (at > 0 && std::string_view(" *&").find(signature[at - 1]) == std::string_view::npos)
        at = signature.substr(0, at).ends_with(anonymous) ? at - anonymous.size() : at - 1;
    std::string_view result = signature.substr(0, at);
    while (!result.empty() && result.back() == ' ') result.remove_suffix(1);
    for (std::string_view word : {"static ", "virtual ", "inline ", "constexpr "})
        if (result.substr(0, word.size()) == word) result.remove_prefix(word.size());
    if (result == "void") return FunctionResult::none;
    if (result == "int") return FunctionResult::status;
    if (result == "logical") return FunctionResult::logical;
    return FunctionResult::value;
}

long long host_call_count() { return programs().host_calls; }
long long allocation_count() { return programs().allocations; }

namespace {
// Whether a call is no fault point: a function declared to give back, in
// every mode or in the mode its arguments name.
bool gives_back(const FunctionSlot& slot, const std::vector<std::string>& args) {
    if (!slot.gives_back) return false;
    return !slot.gives_back_when || slot.gives_back_when(args);
}
}  // namespace

void HostCall::begin(Journaling journaling, const std::vector<std::string>& args) {
    auto& p = programs();
    FunctionSlot& slot = *slot_;
    const bool is_allocation = journaling == Journaling::quiet;
    // Allocations are fault points whatever was declared; for other functions the rendered
    // arguments can decide.
    const bool fault_point = is_allocation || !gives_back(slot, args);
    const bool counted = fault_point && p.suspended == 0;
    if (is_allocation) {
        if (counted) ++p.allocations;
    } else if (counted) {
        ++p.host_calls;
    }
    // Counted even while faults are suspended, which is why a fault by name can still come due
    // then.
    if (fault_point) ++slot.calls;
    // Journaled before any fault is handled, so the call's entry comes before its fault event and
    // is there even when the call throws.
    if (journaling == Journaling::journal) journal().add_call(slot.journal_name, args);

    auto fault = fault_point && !p.faults.empty() ? take_due_fault(slot, is_allocation, counted) : std::nullopt;
    const bool answers_nothing = slot.result == FunctionResult::none && !slot.raises_on_failure;
    // The fault is used up although it did not fire, and the call goes on to its programmed
    // answer, if any.
    if (fault && fault->mode == FailMode::return_code && answers_nothing) {
        p.refused = "fail-call " + slot.name + " " + std::to_string(fault->nth) + " " + std::to_string(fault->code) +
                    " return: " + slot.name + " has no result to answer a failure with; fail it with throw";
        journal().add_event("fault.refused", {slot.name, std::to_string(fault->code)});
        fault.reset();
    }
    if (fault) {
        journal().add_event("fault", {slot.name, std::to_string(fault->code)});
        if (fault->mode == FailMode::throw_exception || slot.raises_on_failure)
            throw Norvik::Error::Exception(fault->code);
        answer_ = Answer{};
        answer_->result = failure_answer(slot, fault->code, true);
        answer_->injected_failure = true;
        answer_->fault_code = fault->code;
        // Returns before the queue is touched, so an injected fault does not use up a queued
        // answer; the next call gets it.
        return;
    }
    if (!slot.queued.empty()) {
        answer_ = std::move(slot.queued.front());
        slot.queued.pop_front();
    } else if (slot.standing) {
        // A copy, so the standing answer remains for later calls.
        answer_ = slot.standing;
    }
    if (!answer_) return;
    // Runs from this call's own copy of the answer, so the effect may reprogram or clear the same
    // function. It comes before the throw, so an answer with both does both; out-values are
    // written after begin returns, and a throwing call writes none.
    if (answer_->effect) answer_->effect();
    if (answer_->throw_code) throw Norvik::Error::Exception(*answer_->throw_code);
}

}  // namespace hx
