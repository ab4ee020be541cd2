// The builder layer's directions and curvature offsets on a face, by a
// parameter direction (0 +u, 1 -u, 2 +v, 3 -v) or by a section angle, and
// its delete list. The face forms are recorded: each answers the tag a test
// programmed, or NULL_TAG. The delete list is the update's deletion list
// (hxpartdoc/update.h).
#pragma once

#include "hxcore/types.h"

tag_t JA_DIRECTION_COLLECTION_create_direction_on_surface(tag_t collection, int update_option, tag_t face, tag_t u,
                                                          tag_t v, int parameter_direction, int sense);
tag_t JA_DIRECTION_COLLECTION_create_direction_on_surface_section(tag_t collection, int update_option, tag_t face,
                                                                  tag_t u, tag_t v, tag_t angle, int sense);
tag_t JA_OFFSET_COLLECTION_create_curvature_on_surface(tag_t collection, int update_option, tag_t face, tag_t u,
                                                       tag_t v, int parameter_direction, tag_t angle);
tag_t JA_OFFSET_COLLECTION_create_curvature_derivative_on_surface(tag_t collection, int update_option, tag_t face,
                                                                  tag_t u, tag_t v, int parameter_direction,
                                                                  tag_t angle);
// Reverses an offset (undoable). Recorded.
void JA_OFFSET_reverse(tag_t offset);
// Puts the object on the delete list of the next update. 0, or UPDATE_ERR_NO_OBJECT for a null tag.
int JA_UPDATE_add_to_delete_list(tag_t object);

// The extraction of an object of another part into the work part: its
// transform (NULL_TAG for an object of the work part), the colour and layer
// of the object taken over by a point, and the host's preparation of a point
// before it is extracted. Recorded.
int XFORM_create_extract_xform(tag_t object, int update_option, tag_t* xform);
tag_t XFORM_ask_object(tag_t xform);
int EXTRACT_set_color_and_layer(tag_t point, tag_t object);
int es6468(tag_t point);
