// The law surface dialog of the global-shaping feature: the region to shape
// and how (by function, by surface, or by membrane expansion), filled into
// the caller's record, with a live preview on facet copies of the faces.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelgeom/law_surf.h"

extern "C" {
// Creating: the record gets its creation defaults, then the pages run.
// -2 accepted (the caller makes the feature), -3 / -4 left without it.
BREVEL_API int LAW_SURF_dialog(LAW_SURF_s* record);
// Editing: the record keeps what it holds; preview starts off.
BREVEL_API int LAW_SURF_edit_dialog(LAW_SURF_s* record);
// The host's law dialog for one law, optionally along a spine curve shown
// with a cone; `restrict_types` 0 hands the dialog the law-type control
// list. -2 accepted, -3 cancelled, -4 back; a law abandoned while being
// created is freed and *law becomes null.
BREVEL_API int LAW_SURF_define_law(int restrict_types, tag_t spine, Norvik::FEATURE_RECORD* frec,
                                   MODL_law_t_data** law);
}

struct ANIM_DATA_s;
// Registered with the host while a By Surface sheet's poles are moved: each
// animation of the edited face shapes the preview by the animated surface.
void LAW_SURF_overcrown_update_cb(tag_t face, ANIM_DATA_s* data);

// Frees the law and clears the pointer.
void LAW_SURF_free_law(MODL_law_t_data** law);
