#include "standin/host_state.h"

#include <algorithm>

namespace hx {

namespace {

struct Resetter {
    std::string name;
    std::function<void()> reset;
};

std::vector<Resetter>& resetters() {
    static std::vector<Resetter> all;
    return all;
}

std::vector<BalanceCheck>& balance_checks() {
    static std::vector<BalanceCheck> all;
    return all;
}

}  // namespace

StateRegistrar::StateRegistrar(const char* name, std::function<void()> reset) {
    resetters().push_back({name, std::move(reset)});
}

void reset_host() {
    for (auto& r : resetters()) r.reset();
}

BalanceRegistrar::BalanceRegistrar(BalanceCheck check) { balance_checks().push_back(std::move(check)); }

void record_balance_baseline() {
    for (auto& c : balance_checks())
        if (c.baseline) c.baseline();
}

std::vector<std::string> check_balance(const std::vector<std::string>& skip) {
    std::vector<std::string> problems;
    for (auto& c : balance_checks()) {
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
