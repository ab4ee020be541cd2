// Expectations of the selection-step engine, read from the journal:
//   expect step N "NAME"                 step N was entered
//   expect steps-applied "TITLE" CODE    an apply of TITLE answered CODE
#include "hxsteps/ui_steps.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

std::string seen(const std::string& event) {
    std::string out;
    for (const auto& e : journal().named(event)) out += (out.empty() ? "" : ", ") + e.args();
    return out.empty() ? "none" : out;
}

const ExpectationRegistrar step_kind{{
    "step", "step N \"NAME\"", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        if (journal().contains_fields("step", {std::to_string(line.integer(0)), line.arg(1)})) return "";
        return "steps entered: " + seen("step");
    },
    {"step"},
}};

const ExpectationRegistrar applied_kind{{
    "steps-applied", "steps-applied \"TITLE\" CODE", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        if (journal().contains_fields("steps.apply", {line.arg(0), std::to_string(line.integer(1))})) return "";
        return "applies: " + seen("steps.apply");
    },
    {"steps.apply"},
}};

}  // namespace
}  // namespace hx::session
