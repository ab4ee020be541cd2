#include "hxuihelp/measure.h"

#include "hxeval/crvfit.h"

int DLOG_measure(DLOG_measurement_data_t* data, int kind, int mode) {
    // The curve-fit version in force while the dialog runs shows in the journal.
    return hx::recorded<int>(HX_CALL_SITE(__func__), data, kind, mode, hx::crvfit_version_in_force());
}

void MEASURE_distance_create_ui() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
