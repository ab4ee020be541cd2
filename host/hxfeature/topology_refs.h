// Finding the feature model's references of topology a command picked: the
// edge reference of an edge and the body reference of a body, the current
// body reference of the part, and host tags of kernel entities checked
// against the host's table.
#pragma once

#include "hxcore/types.h"

// The edge reference of an edge of a body that a feature lives on (made
// when the edge has none yet, as the feature model labels its edges);
// NULL_TAG for anything else.
tag_t EREF_find_eref_of_edge(tag_t edge);
// The body reference of a body that a feature lives on; NULL_TAG for none.
tag_t BREF_ask_bref_of_target(tag_t body);

// The current part as the feature model's part record (opaque to commands).
void* CM__ask_current_part_ptr();
// Sets the part's current body reference (NULL_TAG: none). Recorded.
int BREF_set_current_bref(void* part, tag_t bref);

// The host tag of a kernel entity; NULL_TAG, after reporting it to the
// system log, for a kernel tag the host does not know.
tag_t QX_look_checking(tag_t kernel_entity);
