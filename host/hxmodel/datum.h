// Datum planes, axes and coordinate systems: the host's edit dialogs and
// menus of datums, and the datum queries.
#pragma once

#include "hxfeature/frec.h"

// The constraint dialog of a datum plane; its answer (-2 OK, -3 Cancel).
int UI_DATUM_CONSTR_edit_datum_plane(FEATURE_RECORD_p_t frec);
// Whether the feature is a datum plane (axis): a live feature of a datum
// class living on a datum-plane (datum-axis) entity; false otherwise.
logical DATUM_is_frec_a_dplane(FEATURE_RECORD_p_t frec);
logical DATUM_is_frec_a_daxis(FEATURE_RECORD_p_t frec);
// The classic edit menus of datums; the menu's answer.
int DATUM_plane_edit_menu(FEATURE_RECORD_p_t frec, int option);
// The classic menu that makes a datum plane, as a tool selection offers it:
// a plane the user gives (`plane NX NY NZ PX PY PZ`) makes a fixed datum
// plane feature (ABS_DPLANE_PARMS) on a new datum plane of the work part
// (undoably) and answers -2 with the plane in *plane and its feature in
// *frec; `answer 1` answers -4 (Back), `answer 2` -3 (Cancel), both making
// nothing. Event `datum-plane.created` {plane, feature}. The outs start null.
int DATUM_plane_create_menu_with_resp_frec(tag_t* plane, FEATURE_RECORD_p_t* frec);
int DATUM_axis_edit_menu(FEATURE_RECORD_p_t frec);
int DATUM_convert_to_fixed_datum(FEATURE_RECORD_p_t frec);
// Whether datums are made with the constraint-based datum code.
logical DATUM_CONSTR_use_new_datum();
// Whether a datum coordinate system is linked from another part.
logical DATUM_CSYS_is_linked(Norvik::FEATURE_PARMS* parms);
// The coordinate system a datum coordinate-system feature made and its
// display scale factor (recorded: *csys NULL_TAG, *scale 1, answer 0;
// out-values by name "csys" and "scale").
int DATUM_CSYS_ask_csys(Norvik::FEATURE_PARMS* parms, tag_t* csys, double* scale);
// The datum coordinate-system dialog on an existing feature; its answer.
int UI_DATUM_CSYS_construct_on_demand(int mode, logical flag, FEATURE_RECORD_p_t frec, int* result);
