/*
 * Hands the datum to the recorder and returns its answer unchanged.
 */
#include "hxgeom/datum_absolute.h"

#include "standin/host_call.h"

logical datum_ftn_is_an_absolute_datum(tag_t datum) { return hx::recorded<logical>(HX_CALL_SITE(__func__), datum); }
