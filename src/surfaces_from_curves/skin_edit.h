// The classic parameter edit of skin features (through curves, through a
// curve mesh, swept; ruled surfaces and bounded planes go to host commands)
// and the operations its menu offers: strings added and removed, the
// tolerance, rebuild, V degree, interpolation and law dialogs, starting
// curves and alignment. The operations work on the menu's working data and
// answer the classic responses 1 Back, 2 Cancel, 3 OK.
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/skin_edit.h"

extern "C" {
// The menu of a skin feature, for the edit-parameters dispatcher: *error is
// 0 when it returns (types 4 and 5 leave it; a feature without skin
// parameters gets SKIN_ERR_NOT_A_SKIN and no menu), *response the last
// response.
BREVEL_API void SKIN_edit_menu(Norvik::FEATURE_RECORD* frec, int* response, int* error);
}

// Ruled surfaces and bounded planes: the host command's result as *response.
void SKIN_edit_by_command(Norvik::FEATURE_RECORD* frec, int* response, int* error);

// The feature's skin parameters (null when it has none), and the entries of
// a host list (none for a list that is gone).
Norvik::SKIN_PARMS* SKIN_parms_of(Norvik::FEATURE_RECORD* frec);
std::vector<tag_t> SKIN_list_entries(tag_t list);

// A menu title from a translated format whose "%s" takes `name` (the
// translation is text, never a format), cut to `size` - 1 characters.
void SKIN_format_title(const char* format, const char* name, int size, C_MSG_s* title);

// The parameter words of the edit that runs: one menu at a time.
SKIN_PARAMETERS_s& SKIN_edit_parameters();

// Tolerance texts of the working data, one buffer per tolerance.
using SKIN_tolerance_texts = char[3][SKIN_TEXT_SIZE];

// Strings. The _ja twins make the same change on the host's current skin
// feature builder (SKIN_get_feature_builder) and take the changed slots
// back into the working profiles.
void SKIN_ui_remove_string(Norvik::FEATURE_RECORD* frec, CMP_profile_s profiles[5], int* response);
void SKIN_ui_add_string(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                        CMP_profile_s profiles[5], int* response);
void SKIN_ui_remove_string_ja(Norvik::FEATURE_RECORD* frec, CMP_profile_s profiles[5], int* response);
void SKIN_ui_add_string_ja(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                           CMP_profile_s profiles[5], int* response);
// The builder an edit operation works on: none for the working data alone.
struct SKIN_on_builder {
    bool on = false;
    unsigned builder = 0;
};
// The current skin builder for a _ja operation; false (reported, *response
// 2 Cancel) when there is none.
bool SKIN_use_current_builder(SKIN_on_builder* target, int* response);
// Working data from the builder: one profile from builder slot 0..4, or
// all five with the three tolerances, their texts (SKIN_TEXT_SIZE buffers)
// and the ten parameter words.
void SKIN_sync_profile_with_feature_builder(unsigned builder, int slot, CMP_profile_s* profile);
void SKIN_sync_data_with_feature_builder(unsigned builder, double tolerances[3], char* const texts[3],
                                         int parameters[10], CMP_profile_s profiles[5]);
int SKIN_string_pick_filter(tag_t picked, const int type[2], void* client_data, void* selection);
// The prompt of slot 1..5 of skin type 1..5 into `buffer` (26 bytes at least).
void SKIN_ask_string_prompt(int type, int slot, char* buffer);

// Parameter dialogs.
void SKIN_edit_tolerance(Norvik::FEATURE_RECORD* frec, int parameters[10], double initial_tolerance,
                         double tolerances[3], SKIN_tolerance_texts texts, int* response, int* error);
bool SKIN_check_tolerance_value(double value);
int SKIN_tolerance_item_cb(DLG_cb_data_s* dialog, void* old_value, QJUI_value_cb_s* value);
int SKIN_rebuild_items_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_patch_type_cb(DLG_cb_data_s* dialog, void* ignored, QJUI_value_cb_s* value);
void SKIN_edit_rebuild_options(Norvik::FEATURE_RECORD* frec, int parameters[10], double tolerances[3],
                               SKIN_tolerance_texts texts, int* response, int* error);
void SKIN_ui_edit_vdegree(int parameters[10], const CMP_profile_s* first, int* response);
void SKIN_ui_edit_n_vdegree(int parameters[10], const CMP_profile_s* first, int* response);
void SKIN_select_blending_method(int* method, int* response);
void SKIN_edit_swept_law(int index, Norvik::FEATURE_RECORD* frec, SKIN_law_set_s* laws, const double tolerances[3],
                         int changed[2], int* response);

// Starting curves and alignment; the _ja twins apply the result to the
// current skin feature builder.
void SKIN_reselect_starting_curve(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                                  CMP_profile_s* first, int* response);
void SKIN_edit_alignment_method(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                                CMP_profile_s profiles[5], int* response);
void SKIN_reselect_starting_curve_ja(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                                     CMP_profile_s* first, int* response);
void SKIN_edit_alignment_method_ja(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                                   CMP_profile_s profiles[5], int* response);
// 1 (Preserve Shape kept) when it was on and the method is 1, 6 or 7; else 2.
int SKIN_ask_fit_for_alignment(bool preserve_shape, int method);
// Alignment points: one set of one point per section string at a time, up
// to 100 sets; `check` first requires "By Points" among the allowed methods.
void SKIN_select_alignment_points(int check, int type, CMP_profile_s* first, Norvik::FEATURE_RECORD* frec,
                                  const double tolerances[3], int* response, int* error);
// One pick on `string`: the curve's position in it (from 1) and the value
// of the point (0 start, 1 end, else hundredths of a percent).
void SKIN_select_adjustable_alignment_point(const char* cue, Norvik::FEATURE_RECORD* frec, tag_t string,
                                            int* curve_index, int* value, double point[3], int* response);
// Mode 0 removes every point number of the list and empties it; mode 1 the last.
void SKIN_unhilite_alignment_points(int mode, tag_t string, Norvik::FEATURE_RECORD* frec, tag_t points);
// A dragged percentage as a point value, and a point value as the builder's fraction.
int SKIN_alignment_value(double percent);
double SKIN_alignment_fraction(int value);
