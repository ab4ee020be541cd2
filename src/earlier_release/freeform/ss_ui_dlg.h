// Duvuda Vodurod's dialog: its items, the rules of their sensitivity and
// visibility, the preview every change updates, the checks before a
// surface is built and OK, Apply and Cancel (ss_ui_dlg.cpp); the picking
// of strings and their lists (ss_ui_dlg_strings.cpp).
#pragma once

#include <vector>

#include "earlier_release/freeform/ss_ui.h"

// The dialog's items by position.
enum SS_UI_item_t : int {
    SS_UI_ITEM_SELECTION = 0,
    SS_UI_ITEM_STEPS = 1,
    SS_UI_ITEM_SINGLE = 2,
    SS_UI_ITEM_SECTION_LIST = 6,
    SS_UI_ITEM_CONTINUITY_LABEL = 7,
    SS_UI_ITEM_ALL = 8,
    SS_UI_ITEM_START_SECTION = 10,
    SS_UI_ITEM_START_SECTION_FACE = 11,
    SS_UI_ITEM_END_SECTION = 12,
    SS_UI_ITEM_END_SECTION_FACE = 13,
    SS_UI_ITEM_INSERT = 16,
    SS_UI_ITEM_MOVE_UP = 17,
    SS_UI_ITEM_MOVE_DOWN = 18,
    SS_UI_ITEM_REMOVE = 19,
    SS_UI_ITEM_SWITCH = 20,
    SS_UI_ITEM_GUIDE_LIST = 23,
    SS_UI_ITEM_START_GUIDE = 26,
    SS_UI_ITEM_START_GUIDE_FACE = 27,
    SS_UI_ITEM_END_GUIDE = 28,
    SS_UI_ITEM_END_GUIDE_FACE = 29,
    SS_UI_ITEM_DIRECTION = 32,
    SS_UI_ITEM_ALIGNMENT = 34,
    SS_UI_ITEM_SPECIFY_POINTS = 35,
    SS_UI_ITEM_RESET = 36,
    SS_UI_ITEM_TRANSITION = 37,
    SS_UI_ITEM_PREVIEW = 38,
    SS_UI_ITEM_MORE = 39,
    SS_UI_ITEM_REBUILD_GROUP = 40,
    SS_UI_ITEM_SECTION_MODE = 41,
    SS_UI_ITEM_SECTION_DEGREE = 42,
    SS_UI_ITEM_SECTION_LIMITS = 43,
    SS_UI_ITEM_SECTION_MAX_DEGREE = 44,
    SS_UI_ITEM_SECTION_MAX_SEGMENTS = 45,
    SS_UI_ITEM_GUIDE_MODE = 48,
    SS_UI_ITEM_GUIDE_DEGREE = 49,
    SS_UI_ITEM_GUIDE_LIMITS = 50,
    SS_UI_ITEM_GUIDE_MAX_DEGREE = 51,
    SS_UI_ITEM_GUIDE_MAX_SEGMENTS = 52,
    SS_UI_ITEM_REBUILD_END = 54,
    SS_UI_ITEM_G0 = 56,
    SS_UI_ITEM_G1 = 57,
    SS_UI_ITEM_G2 = 58,
    SS_UI_ITEM_INTERSECTION = 61,
    SS_UI_ITEM_COUNT = 68,
};

// The dialog (ss_ui_dlg.cpp).
int SS_UI_update_preview(SS_UI_data_t* data);
bool SS_UI_check_inputs(SS_UI_data_t* data, bool in_dialog);
void SS_UI_report_result(int code, SS_UI_data_t* data);
bool SS_UI_strings_complete(SS_UI_data_t* data);
void SS_UI_refresh_navigation(SS_UI_data_t* data);

// The side items and values, in side order (start section, end section,
// start guide, end guide).
int* SS_UI_side_continuity(SS_UI_data_t* data, int side);
tag_t* SS_UI_side_collector(SS_UI_data_t* data, int side);

// Strings, lists and points (ss_ui_dlg_strings.cpp).
void SS_UI_start_step(SS_UI_data_t* data, int step);
int SS_UI_section_changed(SC_section* section, void* reserved, logical added, void* client_data);
int SS_UI_complete_string(void* reserved, void* client_data);
void SS_UI_display_string(SS_UI_data_t* data, SS_UI_profile_t* profile, bool is_section);
void SS_UI_erase_string(SS_UI_data_t* data, SS_UI_profile_t* profile);
void SS_UI_refresh_list(SS_UI_data_t* data, bool sections);
void SS_UI_fill_lists(SS_UI_data_t* data);
void SS_UI_specify_points(SS_UI_data_t* data, bool on);
void SS_UI_choose_step(SS_UI_data_t* data, int step);
void SS_UI_choose_row(SS_UI_data_t* data, bool sections, int row);
void SS_UI_remove_string(SS_UI_data_t* data);
void SS_UI_move_string(SS_UI_data_t* data, bool up);
void SS_UI_insert_before(SS_UI_data_t* data);
void SS_UI_switch_strings(SS_UI_data_t* data);
void SS_UI_alignment_changed(SS_UI_data_t* data, int alignment);
// A side's "Constraint Face" toggle (side order as SS_UI_side_continuity).
void SS_UI_constraint_face_toggled(SS_UI_data_t* data, int side, bool on);
// The selection's gestures while strings are picked: the dialog's own
// gesture callback (constraint faces), a filter taking everything, the
// host's gesture mask, the snap toolbar and no type restricted. The dialog
// installs them at its open and after constraint faces.
void SS_UI_set_string_gestures(SS_UI_data_t* data);
// The implicit constraints of a string: the one face of each of its sheet
// boundary edges, each once.
std::vector<tag_t> SS_UI_implicit_faces(const SS_UI_profile_t* profile);
// Adds face rules of the faces to the side's collector, or makes one.
int SS_UI_add_faces_to_side(SS_UI_data_t* data, int side, const std::vector<tag_t>& faces);
// The chosen row (from 0) of the section or guide list, -1 for none.
int SS_UI_chosen_row(SS_UI_data_t* data, bool sections);
// The members of a string's section.
int SS_UI_member_count(const SS_UI_profile_t* profile);
int SS_UI_list_count(FFU_list_s* list);
SS_UI_profile_t* SS_UI_list_at(FFU_list_s* list, int position);
