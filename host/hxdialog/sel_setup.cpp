// Selection set-up calls of a selection context.
#include "hxdialog/sel.h"
#include "hxdialog/sel_preselection.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

int SEL_set_object_selection(QJUI_selection_s* selection, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, mode);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // The mode replaces the whole options value; bits set there before are not merged in.
    selection->options = mode;
    return 0;
}

int SEL_set_type(QJUI_selection_s* selection, int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, type);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    selection->type_flags = type;
    return 0;
}

int SEL_set_filter_proc(QJUI_selection_s* selection, SEL_filter_proc_t filter, void* user_data) {
    // The filter procedure itself is left out of the recorded arguments; only its data is noted.
    hx::HostCall call(HX_CALL_SITE(__func__), selection, user_data);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // Procedure and data are replaced as a pair, so a new filter is not left with the data of the
    // one before it.
    selection->filter = filter;
    selection->user_data = user_data;
    return 0;
}

int SEL_ask_entity_type(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    // The feature lookup comes first, so an object known both as a feature and as an entity
    // answers as a feature. An object known as neither answers 0.
    if (hx::feature::record(object) != nullptr) return SEL_type_feature;
    const hx::entity::Entity* entity = hx::entity::find(object);
    return entity != nullptr ? entity->type : 0;
}

namespace {
// The flag lives inside the function so that it exists on first use, whatever order the static
// objects of the program are built in.
bool& preselection() {
    static bool on = true;
    return on;
}
// Puts the mode back to on at a state reset, so that a setting made in one session does not reach
// the next.
const hx::StateRegistrar reset_preselection{"preselection mode", [] { preselection() = true; }};
}  // namespace

logical SEL_ask_preselection_mode() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>() != 0;
    return preselection();
}

int SEL_set_preselection_mode(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    if (call.programmed()) return call.result<int>();
    preselection() = on;
    return 0;
}

namespace {
std::vector<tag_t>& superhighlights() {
    static std::vector<tag_t> objects;
    return objects;
}
const hx::StateRegistrar reset_superhighlights{"super-highlighted objects", [] { superhighlights().clear(); }};
}  // namespace

int SEL_set_superhilite(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    // Either lookup is enough, as a feature need not be found as an entity. Nothing is added for
    // an object both miss.
    if (hx::entity::find(object) == nullptr && hx::feature::record(object) == nullptr) return 1;
    // Repeats are kept: lighting A, B and A again gives a list of three.
    superhighlights().push_back(object);
    return 0;
}

// This refers to the list itself, not a copy: later calls lengthen it and a reset empties it.
const std::vector<tag_t>& hx::sel::superhighlighted() { return superhighlights(); }
