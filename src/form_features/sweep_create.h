// Creating sweeps along a guide and tubes: one step machine (section or
// tube diameters, guide, offsets, boolean, create) that makes one feature
// per section loop and starts over for the next feature until the user
// leaves. Responses are the classic ones of the sweep menus (sweep_edit.h).
#pragma once

#include <cstdint>

#include "form_features/sweep_edit.h"
#include "frame/brevel_export.h"
#include "hxmodel/sweep.h"

extern "C" {
// "Sweep along Guide" from the host's menu.
BREVEL_API void SWEEP_create_swp_menu();
// "Tube" from the tube's block component; answers 0.
BREVEL_API int SWEEP_create_cable_menu(Norvik::UICOMP_cable* component);
}

// The step machine of the two commands: `type` SWEEP_TYPE_ALONG_GUIDE or
// SWEEP_TYPE_TUBE, `title` the command's name (also its undo marks').
void SWEEP__create_menu(int type, const char* title);

// The tube's first step: its two diameters and the output type. The
// dialog's answer + 5 (3 OK, 2 Cancel, 1 Back).
void SWEEP__tube_diameters_dialog(SWEEP__ap_s* record, void* ignored, int* response);

// Unhighlights the record's section and guide strings (emptying them on
// Cancel) and refreshes the display.
void SWEEP__unselect_strings(int response, SWEEP__ap_s* record);
// Status text "Solid body created" or "Sheet body created".
void SWEEP__report_body_type(bool solid);
// When *mark is set: undoes to it when `undo`, deletes it; *mark becomes 0.
void SWEEP__release_undo_mark(int* mark, bool undo);
// Deletes the mark a finished step was done under (nothing for 0). A
// deletion the host refuses leaves the mark alone: it then goes by itself.
void SWEEP__delete_temp_mark(int mark);
// Lets go of the record's trimming faces; the first also forgets them.
void SWEEP__clear_trim_faces(SWEEP__ap_s* record);
void SWEEP__release_trim_faces(SWEEP__ap_s* record);

// The values a new sweep starts with, kept from the last good creation.
struct SWEEP_create_defaults_s {
    double tube_diameters[2];
    double taper_angle;
    double offsets[2];
};
SWEEP_create_defaults_s& SWEEP__create_defaults();
