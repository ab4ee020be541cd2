/*
 * Answers promotion queries from two pieces of session state, a flag that allows promotions and a
 * set of marked tags, both cleared by the registered reset. Programmed answers come before that
 * state. The flag and the set are independent: an object can be marked while promotions are off.
 */
#include "hxmodel/promote.h"

#include <set>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
bool& allowed() {
    static bool a = false;
    return a;
}
std::set<tag_t>& promoted() {
    static std::set<tag_t> s;
    return s;
}
const hx::StateRegistrar reset_promotions{"promotions", [] {
                                              allowed() = false;
                                              promoted().clear();
                                          }};
}  // namespace

logical PROM_allow_promotions() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return allowed();
}

void PROM_enable_promotions() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    // Tested before the flag is set, so only the change from off to on is journaled; a second call
    // adds no event.
    if (!allowed()) hx::journal().add_event("promotions.enabled", "");
    allowed() = true;
}

logical PROM_is_object_a_promotion(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return promoted().count(object) > 0;
}
logical PROM_is_base_body_of_prom(tag_t body) { return hx::recorded<logical>(HX_CALL_SITE(__func__), body); }

int PROM_check_promotion_data(tag_t prototype, tag_t part_occurrence, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), prototype, part_occurrence, status);
    if (call.programmed()) return call.result<int>();
    // A null status is accepted; the result is still 0.
    if (status) *status = 0;
    return 0;
}

logical PROM_check_selection(tag_t object, tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, part);
    if (call.programmed()) return call.result<logical>();
    return true;
}

namespace hx::promotions {
void set_promotion(tag_t object, bool promotion) {
    // Marking an object twice equals marking it once, and unmarking one that was never marked does
    // nothing.
    if (promotion)
        promoted().insert(object);
    else
        promoted().erase(object);
}
}  // namespace hx::promotions
