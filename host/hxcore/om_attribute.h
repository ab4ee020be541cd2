// Attribute access of the object manager by attribute identifier. Each call
// checks that the object is live, that the identifier names an attribute of
// its class (or of a parent class) and that the call fits the attribute's
// type code; otherwise it answers an OM_ERR_* code and writes nothing. A
// write logs the member's old value so that undo restores it.
//
// Which calls serve which type codes:
//   logical(s) 0; int(s) 3 and 17; real(s) 6; tag(s) 9; pointer(s) 4 and 15
//   (a reference must be null or a live object of the named class, when that
//   class is registered); string 1 (fixed, must fit with its terminating
//   zero) and 13. Plural calls serve fixed arrays (the count must equal the
//   array length) and variable-length arrays (the count becomes the length).
// Values handed out (ask_string, the elements of a variable array) belong to
// the object manager and stay valid until the attribute is written again.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"

using OM_object_t = Norvik::OM::Object;
using OM_attribute_t = Norvik::OM::AttributeId;

int OM_set_logical(OM_object_t* object, const OM_attribute_t& att, logical value);
int OM_ask_logical(OM_object_t* object, const OM_attribute_t& att, logical* value);
int OM_set_logicals(OM_object_t* object, const OM_attribute_t& att, int count, const logical* values);
int OM_ask_logicals(OM_object_t* object, const OM_attribute_t& att, logical* values);

int OM_set_int(OM_object_t* object, const OM_attribute_t& att, int value);
int OM_ask_int(OM_object_t* object, const OM_attribute_t& att, int* value);
int OM_set_ints(OM_object_t* object, const OM_attribute_t& att, int count, const int* values);
int OM_ask_ints(OM_object_t* object, const OM_attribute_t& att, int* values);

int OM_set_real(OM_object_t* object, const OM_attribute_t& att, double value);
int OM_ask_real(OM_object_t* object, const OM_attribute_t& att, double* value);
int OM_set_reals(OM_object_t* object, const OM_attribute_t& att, int count, const double* values);
int OM_ask_reals(OM_object_t* object, const OM_attribute_t& att, double* values);

int OM_set_tag(OM_object_t* object, const OM_attribute_t& att, tag_t value);
int OM_ask_tag(OM_object_t* object, const OM_attribute_t& att, tag_t* value);
int OM_set_tags(OM_object_t* object, const OM_attribute_t& att, int count, const tag_t* values);
int OM_ask_tags(OM_object_t* object, const OM_attribute_t& att, tag_t* values);

int OM_set_pointer(OM_object_t* object, const OM_attribute_t& att, void* value);
int OM_ask_pointer(OM_object_t* object, const OM_attribute_t& att, void** value);
int OM_set_pointers(OM_object_t* object, const OM_attribute_t& att, int count, void* const* values);
int OM_ask_pointers(OM_object_t* object, const OM_attribute_t& att, void** values);

int OM_set_string(OM_object_t* object, const OM_attribute_t& att, const char* value);
int OM_ask_string(OM_object_t* object, const OM_attribute_t& att, const char** value);

// Length of an array attribute: the fixed length, or the current length of a
// variable one (of a string: its character count).
int OM_ask_array_length(OM_object_t* object, const OM_attribute_t& att, int* length);
// New length of a variable-length array; added elements are zero.
int OM_set_array_length(OM_object_t* object, const OM_attribute_t& att, int length);

// Element calls of pointer and tag arrays. OM_set_pointer_elem writes the
// value into the `count` elements whose indexes (from 0) `indexes` gives;
// the two replace calls put a whole new content into a variable-length
// array; OM_remove_elems takes `count` elements out from `index` on and
// closes the gap, deleting removed objects the attribute owns (sub-objects).
// An index outside the array answers OM_ERR_INDEX and writes nothing.
int OM_set_pointer_elem(OM_object_t* object, const OM_attribute_t& att, void* value, int count, const int* indexes);
int OM_replace_pointer_elems(OM_object_t* object, const OM_attribute_t& att, int count, void* const* values);
int OM_replace_tag_elems(OM_object_t* object, const OM_attribute_t& att, int count, const tag_t* values);
int OM_remove_elems(OM_object_t* object, const OM_attribute_t& att, int index, int count);
// The identifier of the attribute `name` of the class or one of its parents
// into *att: 0, or OM_ERR_UNKNOWN_CLASS / OM_ERR_UNKNOWN_ATTRIBUTE.
int OM_lookup_attribute(Norvik::OM::ClassId cls, const char* name, OM_attribute_t* att);
