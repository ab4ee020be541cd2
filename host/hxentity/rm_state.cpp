// Sleep and condemned states of host objects, and their display records.
#include "hxentity/rm_state.h"

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>

#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// The defaults are the state of an object without a row: awake and not condemned. Only objects
// whose state was set need a row.
struct ObjectState {
    bool asleep = false;
    bool condemned = false;
};

// Object states sit in a logged table so that their changes can be undone. The creation settings
// are a plain map, keyed by type, subtype and attribute, and are written without a log entry.
struct RmState {
    hx::model::LoggedTable<ObjectState> objects;
    std::map<std::tuple<int, int, int>, int> creation_display;
};

RmState& rm_state() {
    static RmState s;
    return s;
}

// Assigning a fresh RmState resets every member at once, so a new member needs no line of its own
// here.
const hx::StateRegistrar reset_rm{"entity states", [] { rm_state() = RmState{}; }};

// An object counts as known when it is an entity or a display object. The display list is fetched
// and searched linearly only when the entity lookup fails.
bool known(tag_t object) {
    if (object == NULL_TAG) return false;
    if (hx::entity::find(object) != nullptr) return true;
    auto shown = hx::display::objects();
    return std::find(shown.begin(), shown.end(), object) != shown.end();
}

// Returns a copy, so a setter can change one flag and put the whole row back without losing the
// other.
ObjectState object_state(tag_t object) {
    const ObjectState* s = rm_state().objects.find(object);
    return s ? *s : ObjectState{};
}

}  // namespace

// The check for a known object keeps a row that outlived its object from answering true.
logical RM_ask_sleep_state(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return known(object) && object_state(object).asleep;
}

logical RM_ask_condemned_state(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return known(object) && object_state(object).condemned;
}

// This is not the plain opposite of the condemned query: an unknown tag gets false from both.
// Sleep plays no part, so a sleeping object is still alive.
logical RM_ask_alive_state(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return known(object) && !object_state(object).condemned;
}

int RM_ask_entity_subtype(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(entity);
    return e ? e->subtype : -1;
}

logical RM_displayable_entity(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return hx::entity::find(object) != nullptr;
}

logical RM_is_entity_displayable(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<logical>();
    return hx::entity::find(entity) != nullptr;
}

int RM_set_sleep_state(tag_t object, logical asleep) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, asleep);
    if (call.programmed()) return call.result<int>();
    if (!known(object)) return RM_ERR_NO_ENTITY;
    // Starts from the present row so that the condemned flag survives the change.
    ObjectState s = object_state(object);
    s.asleep = asleep != 0;
    rm_state().objects.put(object, s, "sleep state");
    return 0;
}

// A null record gives the same error as a missing entity. The display values are narrowed to
// short, and the reserved bytes are set to zero.
int RM_ask_display_data(tag_t entity, RM_display_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, data);
    if (call.programmed()) return call.result<int>();
    if (hx::entity::find(entity) == nullptr || data == nullptr) return RM_ERR_NO_ENTITY;
    const auto d = hx::display::state_of(entity);
    *data = RM_display_data_s{static_cast<short>(d.color), static_cast<short>(d.font), static_cast<short>(d.width),
                              static_cast<short>(d.layer), static_cast<short>(d.blanked ? 1 : 0), {}};
    return 0;
}

// The key must match exactly. A subtype of -1 is a key of its own, so a setting stored for -1 is
// not found when asking for subtype 3.
int RM_ask_creation_display_data(int type, int subtype, int attribute) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, subtype, attribute);
    if (call.programmed()) return call.result<int>();
    auto it = rm_state().creation_display.find({type, subtype, attribute});
    return it == rm_state().creation_display.end() ? INT_MAX : it->second;
}

namespace hx::rm {
// The tag is not checked; a row for an unknown object stays without effect, because the queries
// ask known() first. The sleep flag is kept.
void set_condemned(tag_t object, bool condemned) {
    ObjectState s = object_state(object);
    s.condemned = condemned;
    rm_state().objects.put(object, s, "condemned state");
}
void set_creation_display_data(int type, int subtype, int attribute, int value) {
    rm_state().creation_display[{type, subtype, attribute}] = value;
}
}  // namespace hx::rm
