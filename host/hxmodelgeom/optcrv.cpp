/*
 * Converts millimetres to the work part's units: 50.8 becomes 2 in an inch part and stays 50.8
 * otherwise.
 */
#include "hxmodelgeom/optcrv.h"

#include "hxpartdoc/part.h"
#include "standin/host_call.h"

double OPTCRV_convert_mm_to_part_units(double millimetres) {
    hx::HostCall call(HX_CALL_SITE(__func__), millimetres);
    if (call.programmed()) return call.result<double>();
    return PART_ask_units(CONTEXT_ask_work_part()) == PART_UNITS_INCH ? millimetres / 25.4 : millimetres;
}
