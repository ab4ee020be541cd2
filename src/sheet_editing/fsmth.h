// Smooth Facet Body: smooths stand-alone facet bodies, whole or inside
// regions drawn with the crayon, optionally keeping their open boundary and
// optionally on copies, with a preview that OK and Apply commit.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/array_area.h"
#include "hxcore/types.h"
#include "hxdialog/crayon.h"
#include "hxdialog/mt.h"
#include "sheet_editing/futil.h"

// Answers of the smoothing runs.
inline constexpr int FSMTH_OK = 0;
inline constexpr int FSMTH_ABORTED = 1;
inline constexpr int FSMTH_INVALID_DATA = 2;
inline constexpr int FSMTH_FAILED = 3;

// The settings kept while the library is loaded.
struct FSMTH_settings_s {
    int lock_boundary;
    int edit_copy;
    double factor;      // smoothing factor, 0 to 100
    double percentage;  // modification percentage, 0 to 100
};

// One smoothing request.
struct FSMTH_UI_smth_data_s {
    int body_count;
    tag_t* bodies;
    int region_count;
    region_sel_info_s* regions;  // by value
    int lock_boundary;
    int edit_copy;
    double factor;
    double percentage;
    bool preview;
    tag_t* results;  // one per body, 0 where smoothing failed
    int result_count;
};

// The command's data, passed to every callback.
struct FSMTH_UI_appl_data_s {
    FSMTH_settings_s* settings;
    DLG_cb_data_s* dialog;
    int command_mark;
    QJUI_selection_s* selection;
    CRAYON__data_s crayon;
    int step;                     // 0 bodies, 1 region, 2 preview
    ARRAY_area_s bodies;          // tags
    ARRAY_area_s boundaries;      // facet_bndry_s*
    int boundary_label;
    ARRAY_area_s regions;         // region_sel_info_s*
    FSMTH_UI_smth_data_s* request;
    int active_step;              // the steps item's value
};

// The exported menu action.
extern "C" {
BREVEL_API void FSMTH_create();
}

FSMTH_UI_smth_data_s* FSMTH__new_request();
void FSMTH__clear_request(FSMTH_UI_smth_data_s* request);  // frees its arrays; the settings stay
void FSMTH__free_request(FSMTH_UI_smth_data_s* request);

int FSMTH_do_smooth(FSMTH_UI_smth_data_s* request);
int FSMTH__do_preview(FSMTH_UI_smth_data_s* request);
int FSMTH__do_apply(FSMTH_UI_smth_data_s* request);
void FSMTH__clear_preview_result();
void FSMTH__display_error(int code);

// The selection set-up of the three steps, run by the host when a step
// becomes active.
int FSMTH_fbody_config_sel_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int FSMTH_region_config_sel_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int FSMTH_preview_config_sel_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
