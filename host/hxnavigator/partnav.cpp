// The part navigator of the stand-in host: the modeling application is
// current and allows edits unless a test says otherwise.
#include "hxnavigator/partnav.h"

#include <string>

#include "hxcore/error.h"
#include "hxmessages/messages.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// Built on first use, so the state exists whenever a call or the reset below needs it, whatever
// order the static objects of the program start in.
hx::navigator::State& partnav_state() {
    static hx::navigator::State s;
    return s;
}

// Assigning an empty State brings back its member defaults: in modeling, not in shipdesign, edits
// allowed, updates not frozen.
const hx::StateRegistrar reset_navigator{"navigator", [] { partnav_state() = {}; }};

// Joins the tags with single spaces and writes "null" for a null entry, so tags 12, null and 15
// give "12 null 15". A null array or a count of 0 or less gives empty text.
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
    // The rollback argument is recorded with the call but does not affect this answer; a test that
    // needs the two kinds of edit to differ has to program the call.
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
    // The event is the whole effect here: the records are read for their tags and left unchanged.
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

int PARTNAV__make_current_feature(Norvik::FEATURE_RECORD* frec, int mark, const char* title, const char* cue, logical quiet) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, mark, title, cue, quiet);
    // A programmed status takes the place of the real change, yet still runs through the dialog
    // code below, so a programmed failure is shown just like a real one.
    int status = call.programmed() ? call.result<int>() : FREC_make_current_feature(frec);
    if (status != 0 && !quiet) {
        // The dialog is told to expect two lines, so a null cue becomes an empty first line and
        // the error text stays second.
        const char* lines[] = {cue ? cue : "", ERROR_decode(status)};
        mtErrorDialog(title ? title : "", lines, 2, false, nullptr);
    }
    return status;
}

int PARTNAV__replace_with_independent_sketch(int count, Norvik::FEATURE_RECORD** features) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, features);
    if (call.programmed()) return call.result<int>();
    // The whole list is checked before the event is written, so one dead feature leaves no event
    // for the others. A null array fails at the first pass when the count is above 0 and is
    // accepted when the count is 0.
    for (int i = 0; i < count; ++i)
        if (features == nullptr || hx::feature::live(features[i]) == nullptr) return FREC_ERR_NO_FEATURE;
    hx::journal().add_event("partnav.independent_sketch", tags_text(features, count));
    return 0;
}

int PN_refresh_for_objects(int count, const tag_t* objects) { return hx::recorded<int>(HX_CALL_SITE(__func__), count, objects); }

logical PARTNAV_are_dialogs_active() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }

void PN_refresh_part_navigator_on_update() { hx::recorded<void>(HX_CALL_SITE(__func__)); }

void PARTNAV_freeze_update() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // A flag and not a counter: after two freezes a single unfreeze already lets updates through.
    partnav_state().update_frozen = true;
}

void PARTNAV_unfreeze_update() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    partnav_state().update_frozen = false;
}

logical PARTNAV_is_update_frozen() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<logical>(partnav_state().update_frozen);
}
