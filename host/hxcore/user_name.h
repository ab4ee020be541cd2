// Names users give objects (a face called "TOP"). Undoable.
#pragma once

#include <string>

#include "hxcore/types.h"

namespace Norvik::OM {

struct UserObjectName {
    // The object's name, "" when it has none (never null): a sketch's is its
    // sketch name; an entity occurrence without a name of its own (an
    // occurrence override) shows its prototype's. Valid until the object's
    // name changes.
    static const char* Get(tag_t object);
    // Names the object; null or "" removes the name (of an occurrence: its
    // override).
    static void Set(tag_t object, const char* name);
};

}  // namespace Norvik::OM

namespace Norvik {
// A user name as a text of the host allocator for the time the holder
// lives: the copy is given back when the holder goes, also when a host
// exception passes. text() is "" (never null) when no memory was left.
class TemporaryNameString {
public:
    explicit TemporaryNameString(const char* name);
    ~TemporaryNameString();
    TemporaryNameString(const TemporaryNameString&) = delete;
    TemporaryNameString& operator=(const TemporaryNameString&) = delete;
    const char* text() const { return text_ ? text_ : ""; }

private:
    char* text_ = nullptr;
};
}  // namespace Norvik

// Whether the object carries a name of its own that is not empty.
logical ES_is_entity_named(tag_t object);

namespace hx::names {
// Whether the object carries a name of its own (an occurrence: an override).
bool has_own(tag_t object);
// What UserObjectName::Get answers, not journaled.
const std::string& shown(tag_t object);
}  // namespace hx::names

// The name of the object's class as the user sees it ("Curve", "Point",
// "Body", ...; "Object" for any other), a new text of the host allocator
// (SM_free); null only when no memory is left.
char* OM_ask_user_class_name_of_tag(tag_t object);
