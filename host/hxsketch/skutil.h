// Sketcher utilities: creating and activating a sketch, updating it, the
// sketcher's settings a command reads, and the sketch constraint system's
// calls on spline vertices. Sketches are those of hxsketch/sket.h.
#pragma once

#include "hxcore/types.h"
#include "hxdisplay/dss_xcb.h"
#include "hxsketch/sket.h"

// Creates a sketch of the work part named `name`, its plane the matrix's
// third row through the placement (the origin when the placement has no
// point), attached as `attach` says; the new sketch in *sketch. 0,
// SKET_ERR_BAD_INPUT (an invalid name, a null argument, no work part) or
// SKET_ERR_NAME_IN_USE; nothing is made on an error.
int SKUTIL_create_sketch(const char* name, const double matrix[9], const SKET_attach_data_s* attach, tag_t* sketch);
// Makes the sketch the active one. 0 or SKET_ERR_NOT_A_SKETCH.
int SKUTIL_activate_sketch_ext(tag_t sketch);
// Solves the sketch (the stand-in solves nothing). 0 or SKET_ERR_NOT_A_SKETCH.
int SKUTIL_update_sketch(tag_t sketch, int mode);
// Gives a curve just made in a sketch the sketcher's colour for new geometry (recorded).
int SKUTIL_set_initial_override_color(tag_t curve);
// Whether the sketcher infers constraints when geometry is made, and
// whether it delays evaluation (hx::sketch::settings()).
logical SKUTIL_ask_create_infer_con_state();
logical SKUTIL_is_delay_eval_on();

// The sketcher's display callback (hxdisplay/dss_xcb.h): a view change
// while the sketch dimension dialog edits a sketch of the feature
// `client_data` (a FEATURE_RECORD*) redraws the sketch's dimensions there
// (recorded).
void SKUTIL_view_change_cb(DSS_XCB_reason_t reason, void* client_data);

// The constraint system's vertices associated with a spline, an allocated
// array (SM_free; recorded: null with a count of 0).
int CS2_ask_assoc_vertex(tag_t spline, int* count, tag_t** vertices);
// Ends the solving of a sketch's constraint system (recorded).
int CS2_deactivate_cs(tag_t constraint_system);
// Gives `to` the sketch vertices of `from`'s defining points (recorded).
int CS2_synch_verts_between_splines(tag_t from, tag_t to);
