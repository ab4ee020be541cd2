// Registration of the library's persistent classes with the host's object
// manager: one ordered table of the classes (parents before the classes
// derived from them) over one table of their attribute descriptors, and the
// one routine that builds a registrant per row. The tables are also the
// persistent format under which the object manager stores the objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hxcore/om_class.h"

namespace brevel::frame {

// The library's persistent classes.
inline constexpr std::size_t persistent_class_count = 35;

inline constexpr std::uint32_t class_flags_plain = 0x1000;
inline constexpr std::uint32_t class_flags_sub_object = 0x1200;

// One class's registration record, in the terms of the ClassRegistrant.
struct PersistentClass {
    const char* name;       // "Norvik::<Class>"
    const char* alias;      // the class name without namespace
    Norvik::OM::ClassId* classId;
    std::uint32_t code;     // unique within the schema only
    std::uint32_t flags;    // class_flags_*
    const ClassAttributeStruct* attributes;  // the class's own, in member order
    int attributeCount;
    const char* parent;
    const char* schema;
    const char* const* schemaNames;  // two names
    Norvik::OM::ConstructCallback construct;
    Norvik::OM::SizeCallback size;
};

// The library's 35 classes in registration order.
std::span<const PersistentClass> persistent_classes();

// Registers each row in order: resets its attribute identifiers to
// {0, -1, -1}, takes a registrant's memory from the host's object allocator
// and builds the registrant there; holders[i] keeps row i's registrant. A row
// whose memory cannot be had stays unregistered with a null holder. When a
// registrant's constructor throws, its memory is given back and the
// exception passes on (rows after it are not registered).
void register_persistent_classes(std::span<const PersistentClass> classes, Norvik::OM::ClassRegistrant** holders);

}  // namespace brevel::frame
