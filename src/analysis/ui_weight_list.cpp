// The weight report in the listing window (see ui_weight_list.h).
#include "analysis/ui_weight_list.h"

#include "hxmessages/listing.h"

namespace {

// Writes one weight record as labelled lines into the listing window. The state line comes first
// and decides whether anything follows. The values are then taken from a copy converted to the
// requested units, and a line per exception entry closes the list. Nothing is kept between calls.
const char* condition_text(MASSPR_exception_reason_e reason) {
    switch (reason) {
        case MASSPR_EXCEPTION_NO_DATA: return "No weight data could be found";
        case MASSPR_EXCEPTION_NOT_LOADED: return "Part is not loaded";
        case MASSPR_EXCEPTION_OUT_OF_DATE: return "Weight data is out of date";
        case MASSPR_EXCEPTION_LIMIT_EXCEEDED: return "Weight is outside its limits";
    }
    return "Unknown condition";
}

// The state line of the properties; false when there is nothing to report.
bool list_state(const MASSPR_props_s& props) {
    switch (props.cache_state) {
        case MASSPR_cache_calculated:
            base_ListWin_OutputLine("Weight data was calculated");
            base_ListWin_OutputReal("Accuracy used", props.accuracy);
            return true;
        case MASSPR_cache_asserted:
            base_ListWin_OutputLine("Weight data was asserted");
            return true;
        // Inherited data gets no state line, but its values are still listed.
        case MASSPR_cache_inherited:
            return true;
        default:
            base_ListWin_OutputLine("Weight data not available");
            return false;
    }
}

}  // namespace

void UI_WEIGHT_list_properties(const MASSPR_props_s* props, const QF_WEIGHT_exceptions_s* exceptions,
                               QF_WEIGHT_units_type_e units, bool) {
    if (props == nullptr || !list_state(*props)) return;
    MASSPR_props_s shown = *props;
    // A nonzero result discards what the conversion left in the copy, so the values appear in the
    // record's own units.
    if (MASSPR_convert_units(props, units, &shown) != 0) shown = *props;
    base_ListWin_OutputReal("Area", shown.area);
    base_ListWin_OutputReal("Volume", shown.volume);
    base_ListWin_OutputReal("Mass", shown.mass);
    base_ListWin_OutputReal("Center of Mass X", shown.centre[0]);
    base_ListWin_OutputReal("Center of Mass Y", shown.centre[1]);
    base_ListWin_OutputReal("Center of Mass Z", shown.centre[2]);
    base_ListWin_OutputReal("Density", shown.density);
    // The null test sits in the loop condition, so a missing exception list simply gives no lines.
    for (int i = 0; exceptions != nullptr && i < exceptions->count; ++i) {
        // A missing name array or a missing name becomes an empty text, and the reason is still
        // written.
        const char* name = exceptions->part_names && exceptions->part_names[i] ? exceptions->part_names[i] : "";
        base_ListWin_OutputString(condition_text(exceptions->reasons[i]), name);
    }
}
