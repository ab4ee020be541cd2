// Styled Sweep handle popup menus: the entries a handle's menu may hold and
// the list a handle gets by method and part.
#pragma once

#include "hxdialog/dyn_pop.h"
#include "styled_surfaces/stysweep_ui.h"

enum STYSWEEP_UI_popup_entry_t : int {
    STYSWEEP_UI_POPUP_PIVOT,
    STYSWEEP_UI_POPUP_ROTATE,
    STYSWEEP_UI_POPUP_SCALE,
    STYSWEEP_UI_POPUP_PARTIAL,
    STYSWEEP_UI_POPUP_LINEAR,
    STYSWEEP_UI_POPUP_CUBIC,
    STYSWEEP_UI_POPUP_BLEND,
    STYSWEEP_UI_POPUP_RESET_ALL,
    STYSWEEP_UI_POPUP_RESET_PIVOT,
    STYSWEEP_UI_POPUP_DYNAMIC_ROTATION,
    STYSWEEP_UI_POPUP_RESET_ROTATE,
    STYSWEEP_UI_POPUP_RESET_ROTATION_POSITION,
    STYSWEEP_UI_POPUP_DYNAMIC_SCALING,
    STYSWEEP_UI_POPUP_RESET_SCALE,
    STYSWEEP_UI_POPUP_RESET_SCALE_POSITION,
    STYSWEEP_UI_POPUP_RESET_PARTIAL,
};

// A checkable entry at `position` of a menu.
void STYSWEEP_UI__fill_popup_item(DYN_POP_item_s* item, bool checked, const char* label, int position,
                                  DYN_POP_item_cb_t callback, void* client);
// The entries of the current handle's menu (the current-handle record is set) for a display part.
void STYSWEEP_UI__fill_popup_list(STYSWEEP_UI_data_t* session, int part, DYN_POP_manager_list_s* list);
