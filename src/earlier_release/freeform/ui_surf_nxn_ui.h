// Duvuda Vodurod N x N: a free-form surface of the host's general-surface
// type through section strings and guide strings, with optional face
// constraints and a continuity on each of its four sides, tolerances and
// rebuild options. The menu entry creates a surface; the general-surface
// edit hook edits one. Strings, constraints and the feature itself are the
// general-surface data layer's (general_surf_ui_method.h); this module owns
// the dialog "Duvuda Vodurod - N x N", its steps and its string lists.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

inline constexpr int UI_SURF_NXN_TEXT_SIZE = 1024;

// The dialog's values, kept for the life of the library.
struct UI_SURF_NXN_values_t {
    int step;
    int single_selection;
    int filter;
    int section_list;
    int all_sides;
    int section_start_continuity;
    int section_end_continuity;
    int guide_list;
    int guide_start_continuity;
    int guide_end_continuity;
    int approximate_strings;
    int preview_body;
    char distance_text[UI_SURF_NXN_TEXT_SIZE];
    char angle_text[UI_SURF_NXN_TEXT_SIZE];
    char intersection_text[UI_SURF_NXN_TEXT_SIZE];
};

// The menu entry.
extern "C" BREVEL_API void UI_SURF_NXN__ui();
// The edit, from the general-surface edit hook: *status the loading error
// (the dialog does not open then), *response the run's result (3 accepted,
// 2 cancelled).
void UI_SURF_NXN__edit_ui(FEATURE_RECORD_p_t frec, int* status, int* response);
