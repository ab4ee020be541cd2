// Copying features: the host copies a list of features of one part into the
// work part under a transformation, re-parenting the copies through a
// reference map (recorded; a test programs the answer and the new features).
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxfeature/frec.h"

// How the copies take their expressions: new ones, linked to the originals,
// or instances of them.
enum FREC_copy_exp_mode_t { FREC_COPY_EXP_NEW = 0, FREC_COPY_EXP_LINK = 1, FREC_COPY_EXP_INSTANCE = 2 };
// How the copies take their parents: copies of the original curves, parents
// the user gave in the map, or instances of the originals.
enum FREC_copy_parent_mode_t { FREC_COPY_PARENT_COPY = 0, FREC_COPY_PARENT_NEW = 1, FREC_COPY_PARENT_INSTANCE = 2 };

// The positioning-dimension menu the host opens for a copy positioned on a
// placement face (response out), and the library's hook that edits the
// copies' expressions once the map is known (its data passed back as given).
using FREC_copy_rpo_menu_cb_t = int (*)(FEATURE_RECORD_p_t frec, int* response);
using FREC_copy_exp_cb_t = int (*)(Norvik::OM_tag_map* map, void* data);

// Copies the `count` features under `matrix` (4 x 4, row by row): parents
// the map gives go to their mapped objects, those in `unmapped` stay with the
// originals. The copies' tags come back in *new_tags (SM_free; null when the
// copy made nothing). 0, or the host's error code with nothing copied.
int FREC_copy_features(int exp_mode, int parent_mode, const double matrix[16], FEATURE_RECORD_p_t* features,
                       int count, Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped,
                       FREC_copy_rpo_menu_cb_t rpo_menu, FREC_copy_exp_cb_t exp_cb, void* exp_data, tag_t** new_tags);
