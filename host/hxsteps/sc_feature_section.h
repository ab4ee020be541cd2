// The section a section feature keeps, and its output put into a dialog's
// selection.
#pragma once

#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

namespace Norvik {
// The parameters class of smart-collector section features: a feature that
// keeps a section (SC_feature_ask_section) and is edited through it.
extern OM::ClassId SC_feature_parmsClassId;
}  // namespace Norvik

// The feature's section, null for a feature that keeps none.
SC_section* SC_feature_ask_section(FEATURE_RECORD_p_t feature);
// Puts the section's curves and edges (its output now) into the objects the
// selection holds, after those it holds already (`add` true) or in their
// place. 0, or 1 for a null section or selection.
int UI_SC_section_add_output_to_sel_list(SC_section* section, QJUI_selection_s* selection, logical add);

namespace hx::collectors {
// Makes `section` the section the feature keeps (null: none).
void set_feature_section(tag_t feature, SC_section* section);
}  // namespace hx::collectors
