// Feature copy and paste: the commands' services beside their entries (in
// cmcp_entries.h), the measurement warning of a copy, the extra point
// parents of defining expressions, the reference-direction cone of the
// reference items and the positioning-dimension menu of a placed copy.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/cmcp_references.h"

// Checks the units of the copied features' part against the work part's and
// starts the host's paste command with the features' tags; 0.
int CMCP_ui_edt_paste_feature(Norvik::FEATURE_RECORD** features, int count);
// True when a feature of the list (measurement features passed over) uses
// an embedded measurement expression; warns about it until the user answers
// "OK Always".
bool CMCP_check_measure_exp_for_warning(int count, Norvik::FEATURE_RECORD** features);
// Replaces the entry array by one in which every entry with a creation
// callback is joined by a new point entry for its defining expression.
BREVEL_API void CMCP_create_additional_parents_for_defining_expressions(int* count, CMCP_parent_select_c** entries);
// Erases the reference-direction cone shown last and, with `show`, draws the
// cone of the object's reference direction (turned by the pair's reverse
// flag); false when the object has no reference direction.
bool CMCP_ui_display_direction_flag(tag_t reference, tag_t object, bool show);
// 1 with the origin and direction of the object's reference direction and
// the pair's start-side flag; 0 when it has none.
int CMCP_ui_display_ask_point_direction(tag_t reference, tag_t object, double origin[3], double direction[3],
                                        bool* start_side);
// The positioning-dimension menu of a feature placed on a placement face;
// the response becomes -2 OK, -4 Back or -3 Cancel. Answers the menu's result.
int CMCP_ui_create_rpo_dim_menu(Norvik::FEATURE_RECORD* feature, int* response);

namespace brevel::udf {
// Whether the measurement warning is still shown (cleared for the process
// by "OK Always"); tests set it back.
bool measurement_warning_on();
void set_measurement_warning(bool on);
}  // namespace brevel::udf
