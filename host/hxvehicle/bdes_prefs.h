// The body-design application's preferences: whether sheet and form
// features deform the sheet (embossing it) rather than punch holes, and the
// body-design views flag. Both live with the host until it ends (reset with
// the host) and start false.
#pragma once

#include "hxcore/types.h"
#include "hxmodel/form_feature_create.h"  // BDES_PREF_get_deform_flag

void BDES_PREF_set_deform_flag(bool deform);
logical BDES_PREF_get_body_design_views_flag();
void BDES_PREF_set_body_design_views_flag(bool views);
