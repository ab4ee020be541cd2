// Datum axes: the stand-in's recorded answers.
#include "hxgeom/daxis.h"

#include "standin/host_call.h"

logical DAXIS_is_datum_csys_axis(tag_t axis) { return hx::recorded<logical>(HX_CALL_SITE(__func__), axis); }
