/*
 * Keeps a name-sorted list of teardown callbacks, which registrars fill and after_host_exception
 * runs in turn.
 */
#include "standin/host_exception.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace hx {

namespace {

struct Teardown {
    std::string name;
    std::function<void()> run;
};

// The list is built on the first call, so a namespace-scope registrar in another source file can
// add to it whichever is initialised first.
std::vector<Teardown>& teardowns() {
    static std::vector<Teardown> all;
    return all;
}

}  // namespace

HostExceptionRegistrar::HostExceptionRegistrar(const char* name, std::function<void()> teardown) {
    auto& all = teardowns();
    all.push_back({name, std::move(teardown)});
    std::stable_sort(all.begin(), all.end(), [](const Teardown& a, const Teardown& b) { return a.name < b.name; });
}

void after_host_exception() {
    for (const Teardown& t : teardowns()) t.run();
}

}  // namespace hx
