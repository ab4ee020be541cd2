// Cone heads kept while shown, balanced after each command.
#include "hxdisplay/cone_head.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// The cone heads now shown, in drawing order with duplicates kept, and how many were shown when
// the balance was last taken.
struct ConeState {
    std::vector<hx::display::ConeHead> shown;
    std::size_t baseline = 0;
};

// A function-local static is built on first use, so it is ready even if called during start-up.
ConeState& cone_state() {
    static ConeState s;
    return s;
}

// Replaces the whole state, so the baseline returns to 0 together with the list.
const hx::StateRegistrar reset_cones{"cone heads", [] { cone_state() = ConeState{}; }};

const hx::BalanceRegistrar cone_balance{{
    "cone heads",
    [] {
        std::vector<std::string> problems;
        // Only growth is reported: with a baseline of 2 and 5 shown, the message counts 3. The
        // comparison also keeps the unsigned subtraction from wrapping when fewer remain.
        if (cone_state().shown.size() > cone_state().baseline)
            problems.push_back(std::to_string(cone_state().shown.size() - cone_state().baseline) +
                               " cone head(s) drawn and not erased");
        return problems;
    },
    [] { cone_state().baseline = cone_state().shown.size(); },
}};

// A null point or direction becomes zeros, so it matches a cone head drawn with explicit zeros.
hx::display::ConeHead cone_of(const double point[3], const double direction[3]) {
    hx::display::ConeHead c{};
    for (int i = 0; i < 3; ++i) {
        c.point[i] = point ? point[i] : 0.0;
        c.direction[i] = direction ? direction[i] : 0.0;
    }
    return c;
}

std::string text_of(const hx::display::ConeHead& c) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.6g %.6g %.6g %.6g %.6g %.6g", c.point[0], c.point[1], c.point[2],
                  c.direction[0], c.direction[1], c.direction[2]);
    return buf;
}

}  // namespace

int base_Display_DrawConeHead(int attributes, int flags, const double point[3], const double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes, flags, point, direction);
    if (call.programmed()) return call.result<int>();
    const hx::display::ConeHead cone = cone_of(point, direction);
    cone_state().shown.push_back(cone);
    hx::journal().add_event("cone.draw", text_of(cone));
    return 0;
}

// Fails only for a cone head it does not show.
const hx::GivesBack EraseConeHead_gives_back{"base_Display_EraseConeHead"};

int base_Display_EraseConeHead(int attributes, const double point[3], const double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes, point, direction);
    if (call.programmed()) return call.result<int>();
    const hx::display::ConeHead cone = cone_of(point, direction);
    auto& shown = cone_state().shown;
    // Coordinates are compared without a tolerance, so erasing needs the same values as drawing;
    // attributes are not compared.
    auto it = std::find_if(shown.begin(), shown.end(), [&](const hx::display::ConeHead& c) {
        return c.point == cone.point && c.direction == cone.direction;
    });
    if (it == shown.end()) return 1;
    // Removes one match only, so a cone head drawn twice must be erased twice.
    shown.erase(it);
    hx::journal().add_event("cone.erase", text_of(cone));
    return 0;
}

// Refers to the live list, which later draws, erases and resets change.
const std::vector<hx::display::ConeHead>& hx::display::cone_heads() { return cone_state().shown; }
