// Layouts of the graphics window: which views are shown side by side. The
// host starts with one layout holding the work view. Commands copy views,
// make layouts of them and switch layouts; the current layout is what the
// user sees. Switching is a journal event ("layout" with the layout's tag);
// the fixture checks that a command switches back to the layout it found.
// View sequence numbers name views in the display driver: the work view the
// host starts with is 1, every view added later takes the next number.
#pragma once

#include <vector>

#include "hxcore/types.h"

// Tag of the layout the host starts with.
inline constexpr tag_t DSS_LYT_default_layout = 0x7F000101u;
// Error code of the layout routines for a view or layout that does not exist.
inline constexpr int DSS_LYT_ERR_NO_LAYOUT = 730101;

tag_t DISPLAY_ask_current_layout();
// A new view with the setup of `view`; NULL_TAG for an unknown view.
tag_t VIEW_copy_view(tag_t view);
// A layout of `count` views; bounds are x1, x2, y1, y2 per view in the
// host's layout units. NULL_TAG when a view is unknown or count < 1.
tag_t LAYOUT_create_layout(int count, const tag_t* views, const double (*bounds)[4]);
// Makes the layout current; `kind` as the library passes it. 0 or
// DSS_LYT_ERR_NO_LAYOUT.
int DSS_LYT_change_layout(tag_t layout, int kind);
// The work view of a layout: the host's work view when the layout shows it,
// else the layout's first view; NULL_TAG for an unknown layout.
tag_t LAYOUT_ask_current_work_view(tag_t layout);
// The views of a layout in order (null and 0 for an unknown layout).
const tag_t* DSS_LYT_ask_views(tag_t layout, int* count);
// The view sequence number of a view, 0 for an unknown view.
int DSS_VIEW_ask_vseq_of_tag(tag_t view);
// The view sequence number of the work view, 0 for none.
int DSS_VIEW_ask_work_vseq();
// The XY clipping rectangle of a view in its view coordinates: x-min,
// x-max, y-min, y-max (the stand-in's views all show -100..100 by -75..75).
// 0, or 1 for an unknown view or a null array.
int DSS_VIEW_ask_xy_clip(int vseq, double clip[4]);
namespace hx::view {
// The view with a sequence number, NULL_TAG for none.
tag_t view_of_vseq(int vseq);
// The layout the user sees now.
tag_t current_layout();
}  // namespace hx::view
// The view under the cursor in the display driver. The stand-in's picks are
// made in the work view: it answers that unless a test programs another.
tag_t DISPLAY_ask_tag_of_active_vseq();
// The view with sequence number `vseq`, NULL_TAG for none.
tag_t DISPLAY_ask_tag_of_vseq(int vseq);
// The sequence number of a view the current layout shows, 0 for a view it
// does not show or an unknown one.
int DSS_VIEW_ask_active_vseq_of_tag(tag_t view);
// Puts `view` back on the screen: the current layout shows it in the place
// of the work view, and it becomes the work view (what a command does that
// took the user's view away, the classic sketcher's view of a sketch). 0, or
// DSS_VIEW_ERR_NO_VIEW for an unknown view (nothing changes).
int BASE_replace_view(tag_t view);
// Display mode (shaded, wireframe...) of a view; 0 or DSS_VIEW_ERR_NO_VIEW.
int VIEW_ask_display_mode(tag_t view, int* mode);
int VIEW_set_display_mode(tag_t view, int mode);
// Gives `to` the cached display of `from` (recorded).
int DSS_VIEW_copy_cache_by_layout(tag_t from, tag_t to);

struct PVT_view_info_s;
// Deletes a component preview the assembly up-calls made (recorded).
int PVT_delete_preview(PVT_view_info_s* preview);

// Deletes a view a command copied (VIEW_copy_view): it leaves every layout
// and its name goes with it. 0, or DSS_VIEW_ERR_NO_VIEW for the work view or
// an unknown view (nothing changes).
int DSS_VIEW_delete(tag_t view);
// The next free name after `name` for a view or an entity: a trailing number
// is counted up ("VIEW-2" gives "VIEW-3"), else "_1" is added ("VIEW" gives
// "VIEW_1"); names ES_add_entity_name gave are skipped. `next` has room for
// ES_NAME_SIZE characters and the end (a longer stem is cut). 0, or 1 for a
// null or empty name or a null buffer (nothing written).
int DSS_increment_name(const char* name, char* next);
// Shows only `objects` in the view (what ES_VDE_remove_all_showvw takes back).
// 0, DSS_VIEW_ERR_NO_VIEW for an unknown view, 1 for a negative count or no
// array for a positive one.
int PVT_show_objects_in_view(tag_t view, int count, const tag_t* objects);
// Whether the part's model views show their names and borders. 0, or 1 for
// a null part.
int JAX_VIS_NAMES_BORDERS_PREFS_set_show_model_view_names(tag_t part, logical show);
namespace hx::view {
// What PVT_show_objects_in_view left shown in the view (empty for none).
std::vector<tag_t> shown_in_view(tag_t view);
// The setting JAX_VIS_NAMES_BORDERS_PREFS_set_show_model_view_names left for
// the part (false before).
bool model_view_names_shown(tag_t part);
// Takes back what PVT_show_objects_in_view showed (ES_VDE_remove_all_showvw).
void forget_shown(tag_t view);
// Adds objects to what the view shows, each once (ES_VDE_show_in_view).
void add_shown(tag_t view, int count, const tag_t* objects);
}  // namespace hx::view
