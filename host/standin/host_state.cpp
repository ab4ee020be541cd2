/*
 * Holds two process-wide lists, reset callbacks and balance checks, which the registrar
 * constructors append to. Resets are sorted afresh by stage and name on each use, while checks run
 * in registration order. A check that compares against a baseline needs record_balance_baseline to
 * run before check_balance.
 */
#include "standin/host_state.h"

#include <algorithm>

namespace hx {

namespace {

struct Resetter {
    std::string name;
    std::function<void()> reset;
    ResetStage stage;
};

std::vector<Resetter>& resetters() {
    static std::vector<Resetter> all;
    return all;
}

std::vector<BalanceCheck>& balance_checks() {
    static std::vector<BalanceCheck> all;
    return all;
}

// The resetters in reset order. Names are unique within a stage; equal ones
// keep registration order (stable sort) only as a last resort.
std::vector<const Resetter*> ordered() {
    // These point into the registry itself, so a callback must not register another service during
    // a reset: growth of the vector would leave them dangling.
    std::vector<const Resetter*> out;
    for (const auto& r : resetters()) out.push_back(&r);
    std::stable_sort(out.begin(), out.end(), [](const Resetter* a, const Resetter* b) {
        // Stage outranks name: "undo" in owners goes before "journal" in records, although j sorts
        // before u.
        if (a->stage != b->stage) return a->stage < b->stage;
        return a->name < b->name;
    });
    return out;
}

}  // namespace

StateRegistrar::StateRegistrar(const char* name, std::function<void()> reset, ResetStage stage) {
    resetters().push_back({name, std::move(reset), stage});
}

void reset_host() {
    for (const Resetter* r : ordered()) r->reset();
}

std::vector<std::string> reset_order() {
    std::vector<std::string> names;
    for (const Resetter* r : ordered()) names.push_back(r->name);
    return names;
}

BalanceRegistrar::BalanceRegistrar(BalanceCheck check) { balance_checks().push_back(std::move(check)); }

void record_balance_baseline() {
    for (auto& c : balance_checks())
        if (c.baseline) c.baseline();
}

std::vector<std::string> check_balance(const std::vector<std::string>& skip) {
    std::vector<std::string> problems;
    for (auto& c : balance_checks()) {
        // Names must match whole, and a skipped check is not run at all.
        if (std::find(skip.begin(), skip.end(), c.name) != skip.end()) continue;
        for (auto& p : c.check()) problems.push_back(c.name + ": " + p);
    }
    return problems;
}

std::vector<std::string> balance_check_names() {
    std::vector<std::string> names;
    for (auto& c : balance_checks()) names.push_back(c.name);
    return names;
}

}  // namespace hx
