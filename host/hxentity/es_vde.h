// View-dependent display of entities: objects shown in one view only, on top
// of what the view shows of its part. The view keeps them
// (hx::view::shown_in_view, hxdisplay/dss_layout.h) until they are removed.
#pragma once

#include "hxcore/types.h"

// Adds the objects to what the view shows (each once). 0, or 1 for a
// negative count or no array for a positive one.
int ES_VDE_show_in_view(tag_t view, int count, const tag_t* objects);
// Removes every object shown in the view this way.
int ES_VDE_remove_all_showvw(tag_t view);
