// Store and load of objects in a text file of the stand-in's own format,
// keyed by class and attribute names:
//
//   om-store 1
//   object FILE_TAG CLASS_NAME
//   ATTRIBUTE_NAME TYPE_CODE COUNT VALUE...
//   end
//
// Values: logicals and integers in decimal, reals with 17 digits, tags as
// numbers, texts as hexadecimal bytes ("-" for empty), references as the
// FILE_TAG of a stored object (0 for none or an object not stored). Pointers
// are not stored. An attribute the file lacks takes its descriptor's
// default, or zero, so files written before an attribute existed still load.
#pragma once

#include "hxcore/om_object.h"

// Writes the objects; 0, OM_ERR_FILE_OPEN or OM_ERR_INVALID_OBJECT (nothing written).
int OM_store_objects(const char* path, int count, Norvik::OM::Object* const* objects);
// Reads every object of the file. The whole file is checked before any
// object is created: a malformed or truncated file answers OM_ERR_FILE_CORRUPT,
// an unknown class or attribute OM_ERR_FILE_CLASS, and creates nothing.
// `objects` gets an array from SM_alloc (the caller frees it), in file order.
int OM_load_objects(const char* path, int* count, Norvik::OM::Object*** objects);
