// The Silhouette Flange dialog's items as data and what the dialog's
// modules share of them (sflange_ui_items.cpp builds them, sflange_ui_dlg.cpp
// runs the dialog).
#pragma once

#include "earlier_release/surfaces/sflange_ui.h"

// The item records with the values they bind apart from the settings.
struct SFLANGE_ui_dialog_items_t {
    MT_item_s items[SFLANGE_UI_ITEM_COUNT];
    MT_step_s steps[SFLANGE_UI_STEP_COUNT];
    MT_scale_options_s slider;
    int navigation[4] = {0, 0, 1, 1};
    int shown_step = 0;
    double base_slider = 0, flange_slider = 0;  // the sliders bind reals
};

void SFLANGE_ui_build_items(SFLANGE_ui_dialog_items_t& d, SFLANGE_ui_data_t* data);
// The prompt of a step.
const char* SFLANGE_ui_step_prompt(int step);
// Menu refresh and navigation access after a change.
void SFLANGE_ui_refresh_menu(SFLANGE_ui_data_t* data);
// The steps' and collectors' object filter: 1 accepts the object.
int SFLANGE_ui_filter_object(SFLANGE_ui_data_t* data, tag_t object);
// Whether a direction method drafts (Normal Draft, Vector Draft).
inline bool SFLANGE_ui_drafted(int method) { return method == SFLANGE_NORMAL_DRAFT || method == SFLANGE_VECTOR_DRAFT; }
