// What editing a boolean (meta) feature's bodies asks of the host: its target
// and tool body references, which bodies may replace them, the change of a
// reference, the copy-bodies boolean's edit, the knitting tolerance and the
// conversion to a sew feature, and the confirmation of deleting what an edit
// leaves behind. A meta feature's first body reference is its target, the
// others are its tools.
#pragma once

#include "hxcore/om_set.h"
#include "hxfeature/frec.h"

// The target body reference the parameters name (NULL_TAG: they name none;
// recorded).
tag_t BOOLEAN_ask_target_bref_of_parms(Norvik::FEATURE_PARMS* parms);
// The tool body references of a meta feature, an array of the host allocator
// (SM_free; null with a count of 0). 0, or FREC_ERR_NO_FEATURE.
int BREF_ask_tool_bref_of_meta(FEATURE_RECORD_p_t frec, int* count, tag_t** brefs);
// The kernel body of a body reference, NULL_TAG for none.
tag_t BREF_ask_pstag_of_bref(tag_t bref);
// Whether the body may replace a body of the boolean: it was made before the
// boolean (no feature on it is newer than the boolean).
logical BOOLEAN_is_eid_valid_for_replace(FEATURE_RECORD_p_t frec, tag_t body);
logical META_is_eid_valid_for_replace(FEATURE_RECORD_p_t frec, tag_t body);
// Swaps the reference `old_bref` of the meta feature for `new_bref`; what the
// change leaves to be deleted goes into `delete_set`. 0 or an error code
// (recorded).
int META_change_references(FEATURE_RECORD_p_t frec, tag_t old_bref, tag_t new_bref, Norvik::OM::Set* delete_set);
// Edits a copy-bodies boolean onto new target and tool references (NULL_TAG:
// unchanged). 0 or an error code (recorded).
int BOOLEAN_edit_copy_body_frec(FEATURE_RECORD_p_t frec, tag_t target_bref, tag_t tool_bref,
                                Norvik::OM::Set* delete_set);
// Gives a knit feature a new knitting tolerance, and converts it to a sew
// feature; `changed` says the edit changed its bodies. 0 or an error code
// (recorded).
int META_update_tolerance(FEATURE_RECORD_p_t frec, double tolerance, logical changed);
int META_convert_to_sew_feature(FEATURE_RECORD_p_t frec, double tolerance, logical changed);
