/*
 * Keeps text attributes in one map keyed by object tag and title. Assigning writes the map and
 * logs the inverse step for undo, while the readers in hx::attributes go straight to the map
 * without a host call.
 */
#include "hxentity/user_attribute.h"

#include <map>
#include <optional>
#include <utility>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "hxundo/undo_log.h"
#include "standin/host_state.h"

namespace {
std::map<std::pair<tag_t, std::string>, std::string>& store() {
    static std::map<std::pair<tag_t, std::string>, std::string> s;
    return s;
}
const hx::StateRegistrar reset_attributes{"user attributes", [] { store().clear(); }};
}  // namespace

int ATTR_assign_attribute(tag_t object, int kind, const char* title, const char* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, kind, title, value);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG || title == nullptr || *title == '\0' || kind != ATTR_KIND_TEXT) return ATTR_ERR_BAD_INPUT;
    // An attribute is part of the model: undo takes its assignment back.
    const std::pair<tag_t, std::string> key{object, title};
    const auto it = store().find(key);
    // Stays empty when the title is new, which an empty string could not tell apart from an
    // attribute whose text is empty.
    std::optional<std::string> before;
    if (it != store().end()) before = it->second;
    store()[key] = value ? value : "";
    // Captures key and old value by copy because the step runs after this call has returned:
    // undoing A to B restores A, undoing a first assignment erases the entry.
    hx::undo::log_change("attribute assigned", [key, before] {
        if (before)
            store()[key] = *before;
        else
            store().erase(key);
    });
    return 0;
}

namespace hx::attributes {
std::string text(tag_t object, const std::string& title) {
    const auto it = store().find({object, title});
    return it == store().end() ? std::string{} : it->second;
}

void for_each(const std::function<void(tag_t object, const std::string& title, const std::string& value)>& visit) {
    for (const auto& [key, value] : store()) visit(key.first, key.second, value);
}
}  // namespace hx::attributes
