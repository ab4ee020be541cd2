// Edge references: what a feature keeps of an edge it refers to.
#pragma once

#include "hxcore/types.h"

// The referenced edge, NULL_TAG when the tag is no edge reference. The
// stand-in answers what a test programs, or NULL_TAG.
tag_t EREF_ask_qj_eid_of_eref(tag_t eref);
