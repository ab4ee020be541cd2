// Finding the feature model's references of topology a command picked: the
// edge reference of an edge and the body reference of a body, the current
// body reference of the part, and host tags of kernel entities checked
// against the host's table.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The edge reference of an edge of a body that a feature lives on (made
// when the edge has none yet, as the feature model labels its edges);
// NULL_TAG for anything else.
tag_t EREF_find_eref_of_edge(tag_t edge);
// The body reference of a body that a feature lives on; NULL_TAG for none.
tag_t BREF_ask_bref_of_target(tag_t body);

// The feature that uses the body reference's body as a tool (a patch or a
// sew, as meta features); null for none.
FEATURE_RECORD_p_t BREF_ask_meta_frec_of_bref(tag_t bref);
// The top body reference of a body reference as the feature sees it: the
// reference itself, or, when a meta feature older than `frec` (any, for
// null) took its body as a tool, the top of the body that meta feature was
// applied to. NULL_TAG for a tag that is no body reference.
tag_t BREF_ask_top_bref_of_bref(tag_t bref, FEATURE_RECORD_p_t frec);
// The top body reference of the feature's first body reference; NULL_TAG
// for no feature or one without a body.
tag_t BREF_ask_top_bref_of_frec(FEATURE_RECORD_p_t frec);
// The newest feature (in the part's order) living on the body reference;
// null for none.
FEATURE_RECORD_p_t BREF_ask_latest_frec_of_bref(tag_t bref);
// The edge references of intersection curves kept on the body reference
// (a host block, SM_free). Recorded: none unless programmed.
int BREF_ask_icrv_erefs_of_bref(tag_t bref, int* count, tag_t** erefs);

// The current part as the feature model's part record (opaque to commands).
void* CM__ask_current_part_ptr();
// Sets the part's current body reference (NULL_TAG: none). Recorded.
int BREF_set_current_bref(void* part, tag_t bref);

// The host tag of a kernel entity; NULL_TAG, after reporting it to the
// system log, for a kernel tag the host does not know.
tag_t QX_look_checking(tag_t kernel_entity);

namespace hx::feature {
// The top body reference of a body reference now, without journaling: each
// meta feature that took its body as a tool leads to the body it was
// applied to (BREF_ask_top_bref_of_bref for any feature).
tag_t top_of_bref(tag_t bref);
// Records that `feature` uses the body reference's body as its tool
// (undoable); NULL_TAG takes that back.
void set_meta_frec(tag_t bref, tag_t feature);
}  // namespace hx::feature
