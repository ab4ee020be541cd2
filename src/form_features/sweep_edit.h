// Editing extruded, revolved, swept and tube features through the classic
// sweep menus: the edit menu, its parameter and tolerance dialogs, the
// direction, axis, trimming-face, trim-body and region-point edits and the
// trimming-face dialog. Every operation works on the host's sweep
// application record and answers the classic responses 1 Back, 2 Cancel,
// 3 OK (the parameter dialogs also 5 for an accepted entry).
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodel/sweep.h"

extern "C" {
// The edit command of a sweep feature: shows the menu of the operations
// that suit it until the user leaves, then hands the changed feature to the
// update or rolls everything back. *response ends as 1 (Back), 2 (Cancel)
// or the last menu response.
BREVEL_API void SWEEP_edit_menu(Norvik::FEATURE_RECORD* frec, int* response);
}

// Response codes of the classic menus.
inline constexpr int SWEEP_BACK = 1, SWEEP_CANCEL = 2, SWEEP_OK = 3, SWEEP_FIRST_ENTRY = 5;

// The feature's sweep parameters, null when it has none.
Norvik::SWEEP_based_parms* SWEEP_parms_of(Norvik::FEATURE_RECORD* frec);

// An item of the host's item dialogs of the given kind, label and bound value.
struct MT_item_s;
MT_item_s SWEEP_dialog_item(int kind, const char* label, void* value);
// `text` with its "%s" replaced by `value`, cut to `size` characters with the
// terminator; the translated text is never used as a format. The length.
int SWEEP_fill_text(char* out, int size, const char* text, const char* value);

// Whether a typed text is a valid entry (no assignment to a name the work
// part has, a value that evaluates) and its value.
bool SWEEP_evaluate_entry(const char* typed, double* value);
// The value part of an expression text ("name=formula" or a formula) in a
// field of `size` characters, terminator included.
void SWEEP_value_part(const char* text, char* field, int size);
// Adds an invalid text to the message: "Expression is not valid: %s", then
// ", %s" while the message is shorter than 100 characters.
void SWEEP_note_invalid(char* message, int size, const char* typed);

// Type classes.
bool SWEEP_is_extrude_type(int type);
bool SWEEP_is_revolve_type(int type);
bool SWEEP_is_trim_type(int type);

// ---- parameter dialogs --------------------------------------------------

// The values a parameter edit may have to give back.
struct SWEEP_saved_values_s {
    double limits[2];
    char* limit_texts[2];  // SWEEP_TEXT_SIZE blocks or null
    double taper_angle;
    char* taper_text;
    double offsets[2];
    char* offset_texts[2];
};

void SWEEP__extrude_parms_dialog(const char* title, SWEEP__ap_s* record, std::uint8_t* changed, int* response);
void SWEEP__old_extrude_parms_dialog(const char* title, SWEEP__ap_s* record, std::uint8_t* changed, int* response);
// The item dialog of extrusions: texts and values in the order start, end,
// first offset, second offset, taper; `shown` says which fields show (and
// [5] the taper-start choice). Answers -4, -3 or -2.
inline constexpr int SWEEP_EXTRUDE_FIELDS = 5;
int SWEEP__extrude_parms_items_dialog(const char* title, char* texts[SWEEP_EXTRUDE_FIELDS],
                                      double values[SWEEP_EXTRUDE_FIELDS], int* taper_start,
                                      const bool shown[SWEEP_EXTRUDE_FIELDS + 1]);
void SWEEP__revolve_parms_dialog(const char* title, SWEEP__ap_s* record, std::uint8_t* changed, int* response);
void SWEEP__sweep_offsets_dialog(const char* title, SWEEP__ap_s* record, int* response);
void SWEEP__tube_parms_dialog(const char* title, SWEEP__ap_s* record, std::uint8_t* changed, int* response);
void SWEEP__tolerances_dialog(SWEEP__ap_s* record, std::uint8_t* changed, int* response);
void SWEEP__set_profile_tolerances(CMP_profile_s* profile, double chaining, double distance);
void SWEEP__save_values(const SWEEP__ap_s* record, SWEEP_saved_values_s* saved);
void SWEEP__restore_values(SWEEP__ap_s* record, SWEEP_saved_values_s* saved);
void SWEEP__free_saved_values(SWEEP_saved_values_s* saved);
bool SWEEP__values_equal_within_tol(const double a[2], const double b[2], double tolerance);

// ---- direction, trims and region -----------------------------------------

int SWEEP__direction_dialog(SWEEP__ap_s* record, std::uint8_t* changed, int* response);
int SWEEP__direction_filter_cb(tag_t object, void* feature_address);
void SWEEP__edit_extrude_direction(SWEEP__ap_s* record, std::uint8_t* changed, int* response);
void SWEEP__edit_revolve_axis(SWEEP__ap_s* record, std::uint8_t* changed, int* response);
int SWEEP__edit_trim_faces(SWEEP__ap_s* record, int version, std::uint8_t* changed);
void SWEEP__edit_trim_body(SWEEP__ap_s* record, int* response);
int SWEEP__select_target_body(SWEEP__ap_s* record);
void SWEEP__define_region_point(SWEEP__ap_s* record, int* response, int* error);
void SWEEP__choose_guide_direction(SWEEP__ap_s* record, int* response);
void SWEEP__reverse_stored_guide(SWEEP__ap_s* record);

// Extension state of one trimming face (0 do not extend, 1 extend, 2 try
// both), read from and written to the limit flags; `face` 0 or 1.
int SWEEP_extension_state(std::uint32_t limit_flags, int face);
std::uint32_t SWEEP_with_extension_state(std::uint32_t limit_flags, int face, int state);

// ---- trimming-face dialog --------------------------------------------------

struct DLG_cb_data_s;
struct QJUI_selection_s;

// Whether the face reference's face data can be read; and is a plane.
logical SWEEP__fref_is_ok(tag_t fref);
logical SWEEP__fref_is_planar(tag_t fref);
void SWEEP__highlight_trim_face(logical on, tag_t fref);
void SWEEP__set_trim_body_from_fref(tag_t fref);
// Choice 0 enables faces and datum planes, 1 faces, 2 datum planes.
void SWEEP__set_trim_filter(int choice, QJUI_selection_s* selection);
// 1 accepts the object.
int SWEEP__trim_filter_cb(tag_t object);
int SWEEP__trim_select_cb(DLG_cb_data_s* dialog, QJUI_selection_s* selection, tag_t object, logical selected,
                          tag_t* picked);
int SWEEP__trim_filter_changed_cb(int choice);
int SWEEP__trim_option_changed_cb(int option);

// Answers -4 Back, -3 Cancel or -2 OK; on OK the face, body and extension
// option are written back.
int SWEEP__select_trim_to_face_dialog(int version, logical creating, logical planar_only, const char* prompt,
                                      logical options_active, int time_stamp_limit, tag_t* body, tag_t* fref,
                                      int* extension);

