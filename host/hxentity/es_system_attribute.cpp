/*
 * Answers system string attributes from two sources: a table of texts set by hand, keyed by object
 * and title, and the part name read live from the part records. The getter asks the table first
 * and falls back to the part name only when the table has no entry.
 */
#include "hxentity/es_system_attribute.h"

#include <map>
#include <utility>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

using Key = std::pair<tag_t, std::string>;

// The map is built on first use, so code that runs during static initialisation can reach it.
std::map<Key, std::optional<std::string>>& given() {
    static std::map<Key, std::optional<std::string>> attributes;
    return attributes;
}

const hx::StateRegistrar reset_attributes{"system string attributes", [] { given().clear(); }};

// What the host keeps of itself: a part occurrence's part name.
std::optional<std::string> kept(tag_t object, const std::string& title) {
    if (title != "$PART_NAME") return std::nullopt;
    const hx::part::Occurrence* occurrence = hx::part::find_occurrence(object);
    if (occurrence == nullptr || occurrence->root) return std::nullopt;
    const hx::part::PartRecord* part = hx::part::find_part(occurrence->child);
    if (part == nullptr) return std::nullopt;
    return part->name;
}

}  // namespace

int ES_get_system_string_attribute(tag_t object, const char* title, char** value) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, title, value);
    if (call.programmed()) return call.result<int>();
    if (value == nullptr) return ES_ERR_NO_ATTRIBUTE;
    *value = nullptr;
    if (title == nullptr) return ES_ERR_NO_ATTRIBUTE;
    const auto it = given().find({object, title});
    // An entry holding nullopt still counts as found, so a removed "$PART_NAME" does not fall
    // through to kept().
    const std::optional<std::string> text = it != given().end() ? it->second : kept(object, title);
    if (!text) return ES_ERR_NO_ATTRIBUTE;
    *value = SM_string_copy(text->c_str());
    return 0;
}

namespace hx::es {
void set_system_string_attribute(tag_t object, const std::string& title, std::optional<std::string> value) {
    given()[{object, title}] = std::move(value);
}
}  // namespace hx::es
