// The information units of the analysis reports.
#include "hxmodel/modl_units.h"

#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

int chosen = -1;  // -1: follow the work part
const hx::StateRegistrar reset_units{"information units", [] { chosen = -1; }};

bool inch_part() {
    const hx::part::PartRecord* part = hx::part::find_part(CONTEXT_ask_work_part());
    return part != nullptr && part->units == PART_UNITS_INCH;
}

int current() { return chosen >= 0 ? chosen : inch_part() ? MODL_UNITS_POUND_INCH : MODL_UNITS_GRAM_MM; }

// Each code's length unit in millimetres and mass unit in grams.
void unit_of(int code, double* mm, double* gram) {
    switch (code) {
        case MODL_UNITS_POUND_INCH: *mm = 25.4, *gram = 1 / 0.002204623; return;
        case MODL_UNITS_POUND_FOOT: *mm = 304.8, *gram = 1 / 0.002204623; return;
        case MODL_UNITS_GRAM_MM: *mm = 1, *gram = 1; return;
        case MODL_UNITS_GRAM_CM: *mm = 10, *gram = 1; return;
        default: *mm = 1000, *gram = 1000; return;
    }
}

}  // namespace

int modl_ui_get_units_ftn() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    return current();
}

int MODL_ui_get_units() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    return current();
}

int MODL_ui_info_units(int code) {
    hx::HostCall call(__func__, code);
    if (call.programmed()) return call.result<int>();
    if (code < MODL_UNITS_POUND_INCH || code > MODL_UNITS_CUSTOM) return MODL_UNITS_ERR_BAD_CODE;
    chosen = code;
    return 0;
}

double MODL_ui_get_units_convert(int kind) {
    hx::HostCall call(__func__, kind);
    if (call.programmed()) return call.result<double>();
    double part_mm = 1, part_gram = 1, shown_mm = 1, shown_gram = 1;
    unit_of(inch_part() ? MODL_UNITS_POUND_INCH : MODL_UNITS_GRAM_MM, &part_mm, &part_gram);
    unit_of(current(), &shown_mm, &shown_gram);
    if (kind == 1) return part_mm / shown_mm;
    if (kind == 2) return part_gram / shown_gram;
    return 1.0;
}
