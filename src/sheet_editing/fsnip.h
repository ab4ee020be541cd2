// Snip Facet Body: cuts stand-alone facet bodies by crayon regions, by
// projected curves or by a plane, keeping the side of the region points,
// with a preview that OK and Apply commit, Divide keeping both sides and
// Edit a Copy leaving the sources as they were.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/array_area.h"
#include "hxcore/types.h"
#include "hxdialog/crayon.h"
#include "hxdialog/mt.h"
#include "hxsteps/sc_collector.h"
#include "sheet_editing/facet_trm.h"

// The settings kept while the library is loaded.
struct FSNIP_settings_s {
    int method;
    int project_along;
    int edit_copy;
    int divide;
    int near_facets_only;
    int boundary_facets;
    int curve_rule;
};

// The command's data, passed to every callback.
struct FSNIP_UI_appl_data_s {
    FSNIP_settings_s* settings;
    DLG_cb_data_s* dialog;
    int command_mark;
    QJUI_selection_s* selection;
    CRAYON__data_s crayon;
    int method;
    int step;
    ARRAY_area_s bodies;         // tags
    ARRAY_area_s regions;        // region_sel_info_s by value
    ARRAY_area_s curves;         // tags
    UI_SC_data_s curve_collector;
    double direction[3];
    FSNIP_plane_s* plane;
    ARRAY_area_s region_points;  // double* each, 3 doubles
    bool keep_first;
    int active_step;             // the steps item's value
};

// Answer of FSNIP__apply_snip when the request is the previewed one.
inline constexpr int FSNIP_UNCHANGED = -100;

extern "C" {
BREVEL_API void FSNIP_create();
}

void FSNIP__fill_apply_data(FSNIP_UI_appl_data_s* data, FSNIP_snip_apply_data_s* request);
bool FSNIP__is_request_changed(const FSNIP_snip_apply_data_s* request);
int FSNIP__apply_snip(FSNIP_UI_appl_data_s* data, FSNIP_snip_apply_data_s* request);
int FSNIP__preview_snip(FSNIP_UI_appl_data_s* data);
void FSNIP__show_snip_result(FSNIP_UI_appl_data_s* data, FSNIP_snip_apply_data_s* request);
void FSNIP__display_error(int code);

// Between the command and its dialog.
namespace fsnip {
// The module's state: the preview mark, the preview's request and flags.
struct Module {
    FSNIP_settings_s settings{0, 0, 0, 0, 0, 0, 4};
    int preview_mark = 0;
    bool preview_valid = false;
    bool selection_changed = false;
    FSNIP_snip_apply_data_s saved{};
    int plane_group_label = 0;
};
Module& module();

int create_dialog(FSNIP_UI_appl_data_s* data);
void init_appl_data(FSNIP_UI_appl_data_s* data, bool first);
void cleanup_client_data(FSNIP_UI_appl_data_s* data);
// Clears the selections and frees the lists, the plane and the region points.
void clear_lists(FSNIP_UI_appl_data_s* data);
int apply(FSNIP_UI_appl_data_s* data, bool ok);
int cancel(DLG_cb_data_s* dialog, FSNIP_UI_appl_data_s* data);
// Undoes a preview and forgets it.
void invalidate_preview(FSNIP_UI_appl_data_s* data);
void collect_bodies(FSNIP_UI_appl_data_s* data);
void show_selections(FSNIP_UI_appl_data_s* data);
void clear_all_temp_graphics(FSNIP_UI_appl_data_s* data);
void switch_step(FSNIP_UI_appl_data_s* data, int step);
void update_dialog(FSNIP_UI_appl_data_s* data);
void add_region(FSNIP_UI_appl_data_s* data);
}  // namespace fsnip
