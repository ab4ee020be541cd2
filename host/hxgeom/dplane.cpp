// The stand-in's answers for the queries of hxgeom/dplane.h: recorded calls.
#include "hxgeom/dplane.h"

#include "standin/host_call.h"

logical DPLANE_is_datum_csys_plane(tag_t plane) { return hx::recorded<logical>(__func__, plane); }
