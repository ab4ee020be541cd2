// What the refit services say about a rebuild that failed.
#pragma once

#include <string>

#include "hxcore/types.h"
#include "hxmodelgeom/rebuild.h"

// The host's message of a rebuild status: writes the error code of the
// status and the text, which the host keeps (valid until the next call).
// Returns 0, or 1 for a null output.
int MODL_refit_get_rb_err_from_rb_status(int status, const REBUILD_data_s* data, int* error_code, const char** message);

// The largest deviation of the last rebuild: its continuity order (0, 1, 2),
// the deviation and the point where it occurs. False, with the outputs
// untouched, when the last rebuild left none.
logical MODL_refit_get_rb_max_err(int* order, double* error, double point[3]);

namespace hx::refit {
// The host's text of a status (what MODL_refit_get_rb_err_from_rb_status
// gives); a status without its own text reads "Rebuild failed.".
void set_status_text(int status, const std::string& text);
// The largest deviation the next MODL_refit_get_rb_max_err reports.
void set_max_error(int order, double error, const double point[3]);
}  // namespace hx::refit
