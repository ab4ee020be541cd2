// Datum planes: the queries and the host's plane constructor.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

logical DPLANE_is_datum_csys_plane(tag_t plane);

// The plane constructor, modal: the user gives a plane (`plane NX NY NZ PX
// PY PZ`, a datum plane or planar face he picks, or a typed vector taken as
// the normal at the origin). With `plane` the host makes a datum plane of
// `part` (NULL_TAG: the work part) in *plane; with `feature` also a datum
// plane feature ("DATUM_PLANE") on it in *feature. Answers -2 with them,
// -4 Back or -3 Cancel with nothing made (*plane NULL_TAG, *feature null).
// Methods 1, 2 and 3 make the XY, YZ and XZ plane through the origin at
// once; the others wait for the user.
// `method` (how the plane is found), `update_option` and `associative` are
// kept as given.
int UI_DPLANE_CONSTR_create_plane_or_dplane(int method, tag_t part, int update_option, tag_t* plane,
                                            FEATURE_RECORD_p_t* feature, logical associative);
