/*
 * Keeps the names users give to objects in a map by tag, and works out a name for objects that
 * have none there. Set changes the map and logs how to undo it, except for sketches, which hold
 * their own name. Get reads through `shown`, which tries the map first, then the sketch, then the
 * prototype of an occurrence. The other calls answer class names and copies of names in allocator
 * blocks.
 */
#include "hxcore/user_name.h"

#include <map>
#include <optional>
#include <string>

#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxsketch/sket.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, std::string>& own_names() {
    static std::map<tag_t, std::string> n;
    return n;
}

std::map<tag_t, std::string>& borrowed() {
    static std::map<tag_t, std::string> n;
    return n;
}

const hx::StateRegistrar reset_names{"user object names", [] {
    own_names().clear();
    borrowed().clear();
}};

}  // namespace

namespace Norvik::OM {

const char* UserObjectName::Get(tag_t object) {
    hx::HostCall call(HX_CALL_SITE("Norvik::OM::UserObjectName::Get"), object);
    // The pointer leads into one of the two maps, not to a copy for the caller. It can go stale
    // when this object's name changes or the maps are reset.
    return hx::names::shown(object).c_str();
}

void UserObjectName::Set(tag_t object, const char* name) {
    hx::HostCall call(HX_CALL_SITE("Norvik::OM::UserObjectName::Set"), object, name);
    if (hx::sketch::is_sketch(object)) {
        // A sketch's user name is its name.
        hx::sketch::rename(object, name ? name : "");
        // Returns before the map and the undo entry below are touched, so no second name for a
        // sketch is kept here.
        return;
    }
    // Taken before the change. An empty optional means the object had no name of its own, so undo
    // erases the entry instead of storing an empty name.
    std::optional<std::string> before;
    if (auto it = own_names().find(object); it != own_names().end()) before = it->second;
    // A null or empty name removes the entry, and the object falls back to the name `shown` works
    // out.
    if (name && *name)
        own_names()[object] = name;
    else
        own_names().erase(object);
    // The tag and the old name are captured by value because the function runs after Set has
    // returned.
    hx::undo::log_change("user name", [object, before] {
        if (before)
            own_names()[object] = *before;
        else
            own_names().erase(object);
    });
}

}  // namespace Norvik::OM

namespace hx::names {

bool has_own(tag_t object) { return own_names().count(object) > 0; }

const std::string& shown(tag_t object) {
    if (auto it = own_names().find(object); it != own_names().end()) return it->second;
    // Names that are not kept here are answered from a copy per object, so
    // an answer stays valid while other objects are asked.
    std::string& answer = borrowed()[object];
    // The copy is refreshed at each call. The nested call for a prototype may add to the same map
    // while `answer` is held, which works because std::map does not move its elements. If
    // occurrence 9 has no name and its prototype 7 is named "Rib", 9 shows "Rib".
    if (hx::sketch::is_sketch(object))
        answer = hx::sketch::name(object);
    else if (auto prototype = hx::occ::entity_prototype(object); prototype != NULL_TAG)
        answer = shown(prototype);  // an entity occurrence without an override shows its prototype's
    else
        answer.clear();
    return answer;
}

}  // namespace hx::names

char* OM_ask_user_class_name_of_tag(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return nullptr;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    const char* name = "Object";
    switch (type) {
        case ENTITY_TYPE_POINT: name = "Point"; break;
        case ENTITY_TYPE_LINE: name = "Line"; break;
        case ENTITY_TYPE_ARC: name = "Arc"; break;
        case ENTITY_TYPE_CONIC: name = "Conic"; break;
        case ENTITY_TYPE_SPLINE: name = "Spline"; break;
        case ENTITY_TYPE_SOLID:
            // A solid that is neither a face nor an edge counts as a body.
            name = subtype == ENTITY_SUBTYPE_FACE ? "Face" : subtype == ENTITY_SUBTYPE_EDGE ? "Edge" : "Body";
            break;
        default: break;
    }
    return SM_string_copy(name);
}

logical ES_is_entity_named(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    // Only a name in the map counts: an occurrence that merely shows its prototype's name answers
    // false.
    return hx::names::has_own(object) && !hx::names::shown(object).empty();
}

Norvik::TemporaryNameString::TemporaryNameString(const char* name) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TemporaryNameString"), name);
    // The object owns this copy until its destructor frees it, so `name` need not outlive the
    // constructor. A null name becomes an empty text.
    text_ = call.programmed() ? nullptr : SM_string_copy(name ? name : "");
}

Norvik::TemporaryNameString::~TemporaryNameString() { SM_free(text_); }
