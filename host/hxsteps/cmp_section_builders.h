// The host's section-builder selection dialog: the user picks strings, each
// pick one section of the work part, for the surfaces made through curves.
#pragma once

#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

// The caller fills the first part and initialises the record
// (CMP_select_profile_section_builders_init_data); the dialog fills the
// rest. Blocks it hands out go with CMP_select_profile_section_builders_free_data.
struct SELECT_PROFILE_UI_data_s {
    const char* title;
    const char* cue;
    FEATURE_RECORD_p_t frec;
    UI_SC_data_s* collector;  // the collector settings the sections are picked with (may be null)
    int min_strings;
    int max_strings;
    int rule;                 // the collector rule of the picks (recorded)
    int flags;
    int options[8];           // the host's selection options (recorded)
    double tolerances[3];     // distance, chaining distance, angle
    // Filled by the dialog:
    int n_sections;
    SC_section** sections;  // in pick order, host allocator
    int point_choice;       // the selected-point choice of the picks (0: none)
    int error;              // CMP_ERR_NOT_A_CURVE for a pick of another object
    int completion;         // the caller's 1 before the dialog; 2 when the user finished with the
                            // dialog's finishing choice (the stand-in keeps the caller's value)
};

// Answers of the dialog: the user's response is the answer plus 5.
inline constexpr int CMP_SECTION_DIALOG_OK = -2;
inline constexpr int CMP_SECTION_DIALOG_CANCEL = -3;
inline constexpr int CMP_SECTION_DIALOG_BACK = -4;

// Clears what the dialog fills; `max_sections` is recorded. 1 for no record.
int CMP_select_profile_section_builders_init_data(int max_sections, SELECT_PROFILE_UI_data_s* data);
// Each pick (select) becomes one section; OK accepts once min_strings are
// picked, reaching max_strings accepts at once. The sections of an earlier
// run of the record are let go of first. No work part: 1.
int CMP_select_profile_section_builders_dialog(SELECT_PROFILE_UI_data_s* data);
// Lets go of the last section of the record (it stays in the part); the
// record's other sections stay. 0, or 1 for no record or no section.
int CMP_sc_profile_delete_last_section(SELECT_PROFILE_UI_data_s* data);
// Frees the section array (the sections stay in the part).
int CMP_select_profile_section_builders_free_data(SELECT_PROFILE_UI_data_s* data);
