#include "standin/host_call.h"

#include <deque>
#include <set>
#include <stdexcept>
#include <vector>

#include "hxcore/error.h"
#include "standin/gives_back.h"
#include "standin/host_state.h"

namespace hx {

namespace {

struct Fault {
    std::string function;  // empty: any host call; "<alloc>": allocations
    long long due_at;      // the counter value at which it fires
    int code;
    FailMode mode;
};

struct Programs {
    std::map<std::string, Answer> standing;
    std::map<std::string, std::deque<Answer>> queued;
    std::map<std::string, long long> calls_per_function;
    std::vector<Fault> faults;
    long long host_calls = 0;
    long long allocations = 0;
};

Programs& programs() {
    static Programs state;
    return state;
}

const StateRegistrar reset_programs{"programs", [] { programs() = Programs{}; }, ResetStage::answers};

const char* const allocation_key = "<alloc>";

// Finds and removes the fault due now for this call, if any.
std::optional<Fault> take_due_fault(const std::string& name, bool is_allocation) {
    auto& p = programs();
    for (auto it = p.faults.begin(); it != p.faults.end(); ++it) {
        bool due = false;
        if (it->function == allocation_key)
            due = is_allocation && p.allocations == it->due_at;
        else if (it->function.empty())
            due = !is_allocation && p.host_calls == it->due_at;
        else
            due = it->function == name && p.calls_per_function[name] == it->due_at;
        if (due) {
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

Programmer program(const std::string& function) {
    Answer& a = programs().standing[function];
    a = Answer{};
    return Programmer(a);
}

Programmer program_next(const std::string& function) {
    auto& queue = programs().queued[function];
    queue.emplace_back();
    return Programmer(queue.back());
}

void clear_program(const std::string& function) {
    programs().standing.erase(function);
    programs().queued.erase(function);
}

void fail_nth_call(const std::string& function, int n, int code, FailMode mode) {
    auto& p = programs();
    p.faults.push_back({function, p.calls_per_function[function] + n, code, mode});
}

void fail_nth_host_call(int n, int code, FailMode mode) {
    auto& p = programs();
    p.faults.push_back({"", p.host_calls + n, code, mode});
}

void fail_nth_allocation(int n) {
    auto& p = programs();
    p.faults.push_back({allocation_key, p.allocations + n, 0, FailMode::return_code});
}

void disarm_faults() { programs().faults.clear(); }

namespace {
std::set<std::string>& raising_functions() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

RaisesOnFailure::RaisesOnFailure(const char* function) { raising_functions().insert(function); }

namespace {
std::set<std::string>& giving_back_functions() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

GivesBack::GivesBack(const char* function) { giving_back_functions().insert(function); }

long long host_call_count() { return programs().host_calls; }
long long allocation_count() { return programs().allocations; }

void HostCall::begin(Journaling journaling, std::vector<std::string> args) {
    auto& p = programs();
    const bool is_allocation = journaling == Journaling::quiet;
    const bool fault_point = is_allocation || giving_back_functions().count(name_) == 0;
    if (is_allocation)
        ++p.allocations;
    else if (fault_point)
        ++p.host_calls;
    if (fault_point) ++p.calls_per_function[name_];
    if (journaling == Journaling::journal) journal().add_call(name_, std::move(args));

    if (auto fault = fault_point ? take_due_fault(name_, is_allocation) : std::nullopt) {
        journal().add_event("fault", {name_, std::to_string(fault->code)});
        if (fault->mode == FailMode::throw_exception || raising_functions().count(name_) != 0)
            throw Norvik::Error::Exception(fault->code);
        answer_ = Answer{};
        answer_->result = fault->code;
        answer_->injected_failure = true;
        return;
    }
    auto queued = p.queued.find(name_);
    if (queued != p.queued.end() && !queued->second.empty()) {
        answer_ = std::move(queued->second.front());
        queued->second.pop_front();
    } else if (auto standing = p.standing.find(name_); standing != p.standing.end()) {
        answer_ = standing->second;
    }
    if (!answer_) return;
    if (answer_->effect) answer_->effect();
    if (answer_->throw_code) throw Norvik::Error::Exception(*answer_->throw_code);
}

}  // namespace hx
