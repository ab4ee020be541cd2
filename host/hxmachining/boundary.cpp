// The boundary definitions of the classic analyses: one table of the
// routines, each row what the routine does to the definition, and one
// routine that does it.
#include "hxmachining/boundary.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "hxdialog/gt.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

enum class Effect { reset, clear, add_object, chain, close, finish, open_loop, add_boundary, take_back };

struct Routine {
    const char* name;
    Effect effect;
};

// Each name must equal the __func__ of a public routine below, because apply looks the row up by
// that string. Several routines share an effect: be200, be210 and be211 reset, while be109 and
// be110 clear.
constexpr Routine kRoutines[] = {
    {"be101", Effect::add_object}, {"be104", Effect::close},      {"be106", Effect::chain},
    {"be108", Effect::finish},     {"be109", Effect::clear},      {"be110", Effect::clear},
    {"be130", Effect::open_loop},  {"be200", Effect::reset},      {"be210", Effect::reset},
    {"be211", Effect::reset},      {"be220", Effect::add_boundary}, {"be230", Effect::take_back},
};

struct Definition {
    std::vector<std::vector<tag_t>> closed;
    std::vector<tag_t> open;
    bool is_open = false;
    // Indexes into closed, not tags. They stay valid because boundaries are appended at the end
    // and take_back erases the newest index first.
    std::vector<std::size_t> step;  // the boundaries be220 added, newest last
    std::map<tag_t, std::vector<tag_t>> chains;
};

// A function-local static is built on first use, so the registrar below and the routines share one
// object whatever the initialisation order.
Definition& definition() {
    static Definition d;
    return d;
}
// Assigns a fresh Definition, so the chains go too, unlike the reset effect in apply.
const hx::StateRegistrar reset_boundaries{"boundary definitions", [] { definition() = Definition{}; }};

struct Arguments {
    tag_t object = NULL_TAG;
    int* response = nullptr;
};

int close_open() {
    Definition& d = definition();
    // An empty boundary is dropped here. The count returned covers the whole definition, including
    // the boundaries be220 added.
    if (d.is_open && !d.open.empty()) d.closed.push_back(d.open);
    d.open.clear();
    d.is_open = false;
    return static_cast<int>(d.closed.size());
}

int add_to_open(const std::vector<tag_t>& objects) {
    // Checked in a pass of its own before anything is stored, so one refused object leaves the
    // definition unchanged.
    for (tag_t object : objects)
        if (!hx::classic::pick_allowed(object)) return BE_ERR_REFUSED;
    Definition& d = definition();
    d.is_open = true;
    d.open.insert(d.open.end(), objects.begin(), objects.end());
    return 0;
}

// The seed and, after the user picked the chain's last curve, the lined-up
// curves up to it that the mask takes.
int chain(tag_t seed, int* response) {
    if (!hx::classic::pick_allowed(seed)) return BE_ERR_REFUSED;
    tag_t last = NULL_TAG;
    const int answer = hx::classic::wait_pick("Chaining*Select last object of chain", 3, &last);
    if (response) *response = answer;
    // Back and Cancel add nothing and still return 0; the caller tells them apart by *response.
    if (answer == 1 || answer == 2) return 0;
    std::vector<tag_t> objects{seed};
    if (answer == 5) {
        // With seed 10, curves 11, 12, 13 lined up and 12 picked last, the loop takes 11 and stops
        // at 12, which is then appended: 10, 11, 12. A curve the mask refuses on the way is
        // skipped, but a refused last curve makes add_to_open refuse the whole chain.
        const std::vector<tag_t>& lined_up = definition().chains[seed];
        const auto end = std::find(lined_up.begin(), lined_up.end(), last);
        for (auto it = lined_up.begin(); it != end; ++it)
            if (hx::classic::pick_allowed(*it)) objects.push_back(*it);
        if (last != seed) objects.push_back(last);
    }
    return add_to_open(objects);
}

int apply(const char* name, const Arguments& a) {
    // The result is used without comparing it to the end, so a new routine needs its row in
    // kRoutines before it calls run.
    const Routine* row = std::find_if(std::begin(kRoutines), std::end(kRoutines),
                                      [&](const Routine& r) { return std::strcmp(r.name, name) == 0; });
    Definition& d = definition();
    switch (row->effect) {
        case Effect::reset: {
            auto chains = std::move(d.chains);
            d = Definition{};
            d.chains = std::move(chains);  // what a test lined up outlives the analysis's resets
            return 0;
        }
        case Effect::clear:
            // Cleared field by field so that the chains stay.
            d.closed.clear(), d.open.clear(), d.is_open = false, d.step.clear();
            return 0;
        case Effect::add_object: return add_to_open({a.object});
        case Effect::chain: return chain(a.object, a.response);
        case Effect::close: return close_open();
        case Effect::finish: {
            const int count = close_open();
            // After the end of a definition be230 has nothing to take back, though the closed
            // boundaries remain readable.
            d.step.clear();
            return count;
        }
        case Effect::open_loop:
            // Asked before close_open, so a refused loop leaves the current open boundary open.
            if (!hx::classic::pick_allowed(a.object)) return BE_ERR_REFUSED;
            close_open();
            return add_to_open({a.object});
        case Effect::add_boundary:
            if (!hx::classic::pick_allowed(a.object)) return BE_ERR_REFUSED;
            close_open();
            d.closed.push_back({a.object});
            // Remembers the position just filled: with two boundaries already closed, the new one
            // is at index 2.
            d.step.push_back(d.closed.size() - 1);
            return 0;
        case Effect::take_back:
            if (d.step.empty()) return BE_ERR_NOTHING_PICKED;
            // Erases by position, since boundaries closed after the last be220 may follow it.
            d.closed.erase(d.closed.begin() + static_cast<std::ptrdiff_t>(d.step.back()));
            d.step.pop_back();
            return 0;
    }
    return 0;
}

// Every routine: what a test programmed, else the routine's row.
int run(const hx::HostCall& call, const char* name, const Arguments& arguments) {
    // A programmed answer returns before apply, so the definition stays as it was.
    if (call.programmed()) return call.result<int>();
    return apply(name, arguments);
}

}  // namespace

int be200() { return run(hx::HostCall(HX_CALL_SITE(__func__)), __func__, {}); }
int be210() { return run(hx::HostCall(HX_CALL_SITE(__func__)), __func__, {}); }
int be211() { return run(hx::HostCall(HX_CALL_SITE(__func__)), __func__, {}); }
int be109() { return run(hx::HostCall(HX_CALL_SITE(__func__)), __func__, {}); }
// The plane goes to the host call alone; the definition keeps just the object.
int be101(tag_t object, const double plane[12]) { return run(hx::HostCall(HX_CALL_SITE(__func__), object, plane), __func__, {object}); }
int be106(tag_t seed, int* response) {
    return run(hx::HostCall(HX_CALL_SITE(__func__), seed, response), __func__, {seed, response});
}
int be104() { return run(hx::HostCall(HX_CALL_SITE(__func__)), __func__, {}); }
int be108() { return run(hx::HostCall(HX_CALL_SITE(__func__)), __func__, {}); }
int be110() { return run(hx::HostCall(HX_CALL_SITE(__func__)), __func__, {}); }
int be130(tag_t loop) { return run(hx::HostCall(HX_CALL_SITE(__func__), loop), __func__, {loop}); }
int be220(tag_t object, int method) { return run(hx::HostCall(HX_CALL_SITE(__func__), object, method), __func__, {object}); }
int be230() { return run(hx::HostCall(HX_CALL_SITE(__func__)), __func__, {}); }

namespace hx::boundary {
// Returns a copy, so later routines do not change what the caller holds.
std::vector<std::vector<tag_t>> closed() { return definition().closed; }
std::vector<tag_t> open() { return definition().open; }
void set_chain(tag_t seed, std::vector<tag_t> curves) { definition().chains[seed] = std::move(curves); }
}  // namespace hx::boundary
