// Schemas made at run time: a library that does not register its classes
// at load makes a named schema, its classes and their attributes through
// these calls, and may fix the object ids under which the classes and
// attributes are stored, so that parts saved by another session find them.
// Made classes and schemas live as long as the process, like registered ones.
#pragma once

#include <cstdint>

#include "hxcore/om_attribute.h"
#include "hxcore/om_class.h"

namespace Norvik::OM {
struct Schema;  // the object manager's own record
}
using OM_schema_t = Norvik::OM::Schema*;

// The schema of this name, or null when none has been made.
OM_schema_t OM_find_schema(const char* name);
// A new empty schema. 0, OM_ERR_DUPLICATE_SCHEMA for a name already made (or
// one the library registered classes under), OM_ERR_BAD_DESCRIPTOR for an
// empty name.
int OM_create_schema(const char* name, OM_schema_t* schema);
// A class of the schema below `parent` (a class of the same schema, or a
// registered one such as "OM_tagged_object") with the class property word.
// Its objects are tagged objects followed by the attributes added later.
// 0, OM_ERR_INVALID_OBJECT (no schema), OM_ERR_DUPLICATE_CLASS,
// OM_ERR_UNKNOWN_PARENT, or OM_ERR_BAD_DESCRIPTOR for a parent that is not
// a tagged object class.
int OM_create_class(OM_schema_t schema, const char* name, const char* parent, std::uint32_t property,
                    Norvik::OM::ClassId* cls);
// Adds an attribute to a class made by OM_create_class: `kind` is the type
// code (Norvik::OM::AttributeType), `flags` the descriptor's flag word,
// `target_class` the class a reference (kind 4) points to (null otherwise).
// A flag word with the variable bit of OM_ATT_VARIABLE makes the attribute a
// variable-length array of its kind (OM_set_tags and the like write it).
// Answers the identifier. 0, OM_ERR_UNKNOWN_CLASS (not a made class),
// OM_ERR_CLASS_IN_USE (it has objects or subclasses), or the object
// manager's refusal of the descriptor (OM_ERR_BAD_DESCRIPTOR for a repeated
// name, an unknown kind or a reference without target).
int OM_create_attribute(Norvik::OM::ClassId cls, const char* name, int kind, std::uint32_t flags,
                        const char* target_class, OM_attribute_t* att);

// Object ids: a made class or attribute has none (0) until one is forced.
// 0, OM_ERR_UNKNOWN_CLASS / OM_ERR_UNKNOWN_ATTRIBUTE for what no schema made,
// OM_ERR_DUPLICATE_CODE when another class or attribute of the schema has
// that id.
int OM_force_class_object_id(Norvik::OM::ClassId cls, std::uint32_t id);
int OM_force_attribute_object_id(const OM_attribute_t& att, std::uint32_t id);
std::uint32_t OM_ask_class_object_id(Norvik::OM::ClassId cls);
std::uint32_t OM_ask_attribute_object_id(const OM_attribute_t& att);

// The host's standard attributes every object has: "isa", "om_flags",
// "om_method_descriptor", "root_object", "save_label" and "tag". Answers
// their identifiers by name; 0 or OM_ERR_UNKNOWN_ATTRIBUTE.
int OM_lookup_standard_attribute(const char* name, OM_attribute_t* att);

namespace hx::om {
// Stand-in query: whether the class was made by OM_create_class (a session
// may create objects of it, as of the classes it declares).
bool is_made_class(Norvik::OM::ClassId cls);
}  // namespace hx::om
