/*
 * Widens or resets what a selection accepts: the standard types are enabled through the shared
 * enable_kinds routine as whole entity types with no subtype entries, and clearing undoes such
 * enabling.
 */
#include "hxdialog/sel_std_types.h"

#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"

int GIT_debug_string(QJUI_selection_s* selection, const char* name) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection, name); }
int SEL_enable_all_std_types(QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    return hx::selection::enable_kinds(selection,
                                       {ENTITY_TYPE_POINT, ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC,
                                        ENTITY_TYPE_SPLINE, ENTITY_TYPE_SOLID},
                                       {});
}
int SEL_clear_filter(QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // Zero counts are enough to disable the entries, whose old values stay in place. The filter
    // triples and the filter procedure are not touched.
    selection->type_filter.rm_type_count = 0;
    selection->type_filter.rm_subtype_count = 0;
    return 0;
}
