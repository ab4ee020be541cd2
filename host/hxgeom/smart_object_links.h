// The links of smart objects that copy geometry from another feature or
// part: whether one is an inter-part smart object, the features it depends
// on, and the time stamps it is read at. Recorded: each answers what a test
// programs, else a neutral answer (false, 0, nothing added to a set).
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Whether the smart object links geometry of another part; `flag` true asks
// of the object itself, not of its parents.
logical SO_is_an_ip_so(tag_t so, logical flag);
// Loads the parts of the features the smart object depends on. 0 or the host's code.
int SO_ensure_parent_frecs_loaded(tag_t so);
// Adds the tags of the features the smart object depends on to the tag set
// (OM_create_tag_set). 0 or the host's code.
int SO_ask_parent_frecs(tag_t so, Norvik::OM::Set* frecs);
// The time stamp the smart object reads its source at (null: the latest),
// and the earliest feature it depends on. 0 or the host's code.
int SO_set_terminal_frec(tag_t so, FEATURE_RECORD_p_t frec);
int SO_set_parent_frec(tag_t so, FEATURE_RECORD_p_t frec);
