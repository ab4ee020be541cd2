// The display of a reference-mapping run: the left part beside the work part
// (two views side by side for the work part itself, an assembly preview for
// another part), the direction arrow of the selected pair and the cone of a
// left object's reference direction. One mapping display at a time.
#pragma once

#include "frame/brevel_export.h"
#include "frame/ui_util_mapping.h"
#include "hxcore/types.h"

// The direction arrow of one object: a root display object with a shaft and
// a head, drawn from `origin` along `direction` (reversed when `flip`).
struct UI_UTIL_MAPPING__segment_t {
    double start[3];
    double direction[3];
    double length;
};
struct UI_UTIL_MAPPING__dir_t {
    double origin[3];
    double end_point[3];
    double direction[3];
    UI_UTIL_MAPPING__segment_t shaft;
    UI_UTIL_MAPPING__segment_t head;
    tag_t parent_object;
    tag_t shaft_object;
    tag_t head_object;
    bool flip;
};

// No display yet: the work part is the current one, every view and layout 0,
// split display on.
BREVEL_API void UI_UTIL_mapping__init_display(UI_UTIL_mapping_display_data_t* display);
// Shows `part` for mapping as the record says; `preview` is passed to the
// assembly preview unchanged.
BREVEL_API void UI_UTIL_mapping__display_part(bool preview, tag_t part, const char* name, const char* title,
                                              UI_UTIL_mapping_display_data_t* display);
// The same with the module's own record, initialised first.
BREVEL_API void UI_UTIL_mapping_display_part(bool preview, tag_t part, const char* name, const char* title);
// Puts back what the display changed and initialises the record again.
BREVEL_API void UI_UTIL_mapping__restore_work_part(UI_UTIL_mapping_display_data_t* display);
BREVEL_API void UI_UTIL_mapping_restore_work_part();
// Switches a two-view display made for the work part: true shows the two
// display sets in their views and the two-view layout, false takes them out
// of the views and puts the user's layout back. Nothing without a two-view
// layout.
BREVEL_API void UI_UTIL_mapping__exchange_split_view_and_work_view(bool to_split,
                                                                   UI_UTIL_mapping_display_data_t* display);
// The mapping work view (the host's work view when no mapping display is on)
// and the left view (0 when none).
BREVEL_API tag_t UI_UTIL_mapping_ask_work_view();
BREVEL_API tag_t UI_UTIL_mapping_ask_mgw_view();

BREVEL_API void UI_UTIL_mapping_init_dir_data(UI_UTIL_MAPPING__dir_t* dir);
// Creates the arrow's display objects in `part`, hidden; shown only in
// `view` when one is given.
BREVEL_API void UI_UTIL_mapping_create_disp_objects(tag_t part, tag_t view, UI_UTIL_MAPPING__dir_t* dir);
// Redraws the arrow from the record and shows or hides it. An arrow whose
// direction has no length is hidden whatever `show` says.
BREVEL_API void UI_UTIL_mapping_show_direction(UI_UTIL_MAPPING__dir_t* dir, bool show);
BREVEL_API void UI_UTIL_mapping_delete_disp_objects(UI_UTIL_MAPPING__dir_t* dir);
// Shows (a temporary cone in view sequence `vseq`) or removes the reference
// direction of `object`.
BREVEL_API void UI_UTIL_mapping_display_direction(tag_t object, int vseq, bool show);

// Shows the output curves of a section in the split view of the display
// (the definition part shown beside the work part); anything else, or no
// split view, is left alone.
BREVEL_API void UI_UTIL_mapping__show_section_in_view(tag_t section, UI_UTIL_mapping_display_data_t* display);

namespace brevel::mapping {
// The module's display record, which the mapping dialog uses.
UI_UTIL_mapping_display_data_t* module_display();
// Shows the members of a set of either kind (object set or tag set) in the
// view; nothing for no view or an empty set. A set the host cannot read is
// noted in the system log and shows nothing: the display goes on.
void show_in_view(tag_t view, Norvik::OM::Set* objects);
}  // namespace brevel::mapping
