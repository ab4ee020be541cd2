// The mating-condition tool of the stand-in (see mating.h) and its session
// word:
//   mating-answer -3        the next matings fail (or are cancelled)
#include "hxpartdoc/mating.h"

#include <string>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace {

constexpr int kMated = -2;

// Shared by the tool and the `mating-answer` word; a function-local static is built on first use,
// whatever the order of static initialisation.
int& mating_answer() {
    static int answer = kMated;
    return answer;
}

// A reset puts the default back, so an answer set in one session does not leak into the next.
const hx::StateRegistrar reset_mating{"mating conditions", [] { mating_answer() = kMated; }};

const CMODINT_REG_data_s registry{&ASSY_create_mating_condition};

}  // namespace

int ASSY_create_mating_condition(unsigned component, PVT_view_info_s* view_info) {
    hx::HostCall call(HX_CALL_SITE(__func__), component, view_info);
    if (call.programmed()) return call.result<int>();
    // Read once, so the event and the returned code agree.
    const int answer = mating_answer();
    hx::journal().add_event("mating.answer", std::vector<std::string>{std::to_string(component), std::to_string(answer)});
    return answer;
}

namespace hx::assembly {
void set_mating_answer(int code) { mating_answer() = code; }
const CMODINT_REG_data_s& mating_registry() { return registry; }
}  // namespace hx::assembly

namespace hx::session {
namespace {
const KeywordRegistrar mating_answer_kw{{
    "mating-answer", "mating-answer CODE", 1, 1,
    [](Replay&, const Line& line) {
        // std::stoi throws for text without a leading number and for values outside int; both
        // become a SessionError that quotes the argument.
        try {
            hx::assembly::set_mating_answer(std::stoi(line.arg(0)));
        } catch (const std::exception&) {
            throw SessionError("\"" + line.arg(0) + "\" is no answer code");
        }
    },
}};
}  // namespace
}  // namespace hx::session
