/*
 * Answers unit questions about the work part from one fact, whether that part is in inches. Each
 * entry point opens its host call first and hands back a programmed answer if there is one, before
 * it looks at its arguments or the part. A unit type number from the default query can go straight
 * into the name query.
 */
#include "hxmodel/unit_types.h"

#include <iterator>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace {

// Unit types by number: the manager's names.
constexpr const char* kUnitTypeNames[] = {"mm", "in", "g", "lbm"};
// These index kUnitTypeNames, so both lists must keep the same order: 3 is "lbm".
constexpr int kMillimetre = 0, kInch = 1, kGram = 2, kPoundMass = 3;

// Without a work part this is false, so callers fall back to millimetre and gram.
bool inch_work_part() {
    const hx::part::PartRecord* part = hx::part::find_part(hx::part::work_part());
    return part != nullptr && part->units == PART_UNITS_INCH;
}

}  // namespace

UNITS_manager_type_e UNITS_ask_unit_type_from_units_manager() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return static_cast<UNITS_manager_type_e>(call.result<int>());
    return inch_work_part() ? UNITS_manager_lbm_in : UNITS_manager_g_mm;
}

int UNIT_ask_default_unit_type_for_measure(int measure, int* unit_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), measure, unit_type);
    if (call.programmed()) return call.result<int>();
    if (unit_type == nullptr) return UNIT_ERR_BAD_MEASURE;
    const bool inch = inch_work_part();
    // For an inch part, measure 3 gives unit type 3; an unknown measure leaves *unit_type as it
    // was.
    if (measure == UNIT_MEASURE_LENGTH)
        *unit_type = inch ? kInch : kMillimetre;
    else if (measure == UNIT_MEASURE_MASS)
        *unit_type = inch ? kPoundMass : kGram;
    else
        return UNIT_ERR_BAD_MEASURE;
    return 0;
}

int UNIT_ask_unit_type_name(int unit_type, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), unit_type, name);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr) return UNIT_ERR_BAD_UNIT_TYPE;
    *name = nullptr;
    // Numbers 0 to 3 pass. *name is already null here, so a refusal leaves the caller nothing to
    // free.
    if (unit_type < 0 || unit_type >= static_cast<int>(std::size(kUnitTypeNames))) return UNIT_ERR_BAD_UNIT_TYPE;
    *name = SM_string_copy(kUnitTypeNames[unit_type]);
    return 0;
}
