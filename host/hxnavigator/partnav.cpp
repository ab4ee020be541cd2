// The part navigator of the stand-in host: the modeling application is
// current and allows edits unless a test says otherwise.
#include "hxnavigator/partnav.h"

#include <string>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

hx::navigator::State& partnav_state() {
    static hx::navigator::State s;
    return s;
}

const hx::StateRegistrar reset_navigator{"navigator", [] { partnav_state() = {}; }};

std::string tags_text(Norvik::FEATURE_RECORD** features, int count) {
    std::string text;
    for (int i = 0; features != nullptr && i < count; ++i)
        text += (i ? " " : "") + (features[i] ? std::to_string(features[i]->Tag()) : std::string("null"));
    return text;
}

}  // namespace

logical PARTNAV__ModelingEditAllowed(int rollback) {
    hx::HostCall call(HX_CALL_SITE(__func__), rollback);
    if (call.programmed()) return call.result<logical>();
    return partnav_state().edit_allowed;
}

logical PARTNAV_are_we_in_modeling() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return partnav_state().in_modeling;
}

logical PARTNAV_are_we_in_shipdesign() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return partnav_state().in_shipdesign;
}

namespace Norvik::PARTNAV {

int FrecRecreate(FEATURE_RECORD** features, int count) {
    hx::HostCall call(HX_CALL_SITE("Norvik::PARTNAV::FrecRecreate"), features, count);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("partnav.recreate", tags_text(features, count));
    return 0;
}

int RemoveParameters(FEATURE_RECORD** features, int count) {
    hx::HostCall call(HX_CALL_SITE("Norvik::PARTNAV::RemoveParameters"), features, count);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("partnav.remove_parameters", tags_text(features, count));
    return 0;
}

}  // namespace Norvik::PARTNAV

namespace hx::navigator {
void set_state(State s) { partnav_state() = s; }
}  // namespace hx::navigator

int PN_refresh_for_objects(int count, const tag_t* objects) { return hx::recorded<int>(HX_CALL_SITE(__func__), count, objects); }
