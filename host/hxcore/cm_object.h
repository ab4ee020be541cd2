// Objects made by class identifier for the library: parameters objects not
// yet of any feature, lookup-table entries, laws.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"

// A new object of any registered class (memory type 1; deleted with
// OM_delete_object). Null for an unknown class or a programmed answer.
Norvik::OM::Object* CM_create_object(Norvik::OM::ClassId class_id);
