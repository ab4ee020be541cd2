// View-dependent display of entities: objects shown in one view only, on top
// of what the view shows of its part. Recorded services.
#pragma once

#include "hxcore/types.h"

int ES_VDE_show_in_view(tag_t view, int count, const tag_t* objects);
// Removes every object shown in the view this way.
int ES_VDE_remove_all_showvw(tag_t view);
