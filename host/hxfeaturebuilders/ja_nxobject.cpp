/*
 * Sets and removes the user names of objects and answers whether an object has a name of its own.
 * A rename passes through a chain of checks (the object is known, the text is well formed, no
 * other sketch has it) before the name is written, so a refused call changes nothing. The name
 * location is only recorded.
 */
#include "hxfeaturebuilders/ja_nxobject.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "hxassemblyref/occ.h"
#include "hxcore/user_name.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxsketch/sket.h"
#include "standin/host_call.h"

namespace {

// The length limit counts bytes. "SKIN(3)" passes for a feature and fails for other objects
// because of its parentheses. The cast to unsigned char is needed because isalnum is undefined for
// negative values.
bool valid_name(const std::string& name, bool feature) {
    if (name.empty() || name.size() > 30) return false;
    return std::all_of(name.begin(), name.end(), [feature](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '_' || c == '-' || (feature && (c == '(' || c == ')'));
    });
}

bool known(tag_t object) {
    return hx::feature::record(object) != nullptr || hx::entity::find(object) != nullptr ||
           hx::sketch::is_sketch(object) || hx::occ::entity_prototype(object) != NULL_TAG;
}

// A sketch other than `sketch` already named `name`.
bool sketch_name_in_use(tag_t sketch, const std::string& name) {
    const tag_t other = hx::sketch::named_like(name);
    return other != NULL_TAG && other != sketch;
}

}  // namespace

int JA_NXOBJECT_set_name(tag_t object, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, name);
    if (call.programmed()) return call.result<int>();
    if (!known(object)) return JA_NXOBJECT_ERR_NO_OBJECT;
    const std::string text = name ? name : "";
    if (text.empty()) {
        // An occurrence without an override shows an inherited name, so there is nothing of its
        // own to remove here.
        if (hx::occ::entity_prototype(object) != NULL_TAG && !hx::names::has_own(object))
            return JA_NXOBJECT_ERR_NOT_AT_ASSEMBLY;
        Norvik::OM::UserObjectName::Set(object, nullptr);
        return 0;
    }
    if (!valid_name(text, hx::feature::record(object) != nullptr)) return JA_NXOBJECT_ERR_BAD_NAME;
    // Giving a sketch the name it already has is allowed, since the sketch itself does not count
    // as another holder.
    if (hx::sketch::is_sketch(object) && sketch_name_in_use(object, text)) return JA_NXOBJECT_ERR_SKETCH_NAME_IN_USE;
    Norvik::OM::UserObjectName::Set(object, text.c_str());
    return 0;
}

int JA_DISPLAYABLE_OBJECT_set_name_location(tag_t object, const double location[3]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), object, location);
}

logical rm503(tag_t object, int record_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, record_type);
    if (call.programmed()) return call.result<logical>();
    return record_type == RM_RECORD_TYPE_NAME && hx::names::has_own(object);
}
