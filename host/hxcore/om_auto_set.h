// The object manager's auto set as the host's records hold it: a command
// keeps its targets in one (Match Edge does) and deletes it with
// OM_delete_object when it is done.
#pragma once

#include "hxcore/om_set.h"

using OM_auto_set_s = Norvik::OM::AutoSet;

// A new empty auto set (throws like OM_create_set).
OM_auto_set_s* OM_create_auto_set();
