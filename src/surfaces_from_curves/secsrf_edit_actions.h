// The actions of the classic section-surface edit: replacing a control
// string, a face set or the spine, editing a rho, radius or angle law, and
// on OK checking and applying the edited values. Each action's status is
// the loop's: 1 Back, 2 Cancel, 3 OK.
#pragma once

#include "hxfeature/frec.h"
#include "surfaces_from_curves/secsrf_edit_section.h"

void SECSRF_replace_control_string(Norvik::FEATURE_RECORD* frec, int index, int* status);
void SECSRF_replace_face_set_1(Norvik::FEATURE_RECORD* frec, tag_t** faces, int* count, int* status);
void SECSRF_replace_face_set_2(Norvik::FEATURE_RECORD* frec, tag_t** faces, int* count, int* status);
// *respecify true when the section's law must be given again for the new spine.
void SECSRF_replace_spine(Norvik::FEATURE_RECORD* frec, bool* respecify, int* status);
// Law edits; mode 0 an edit, 1 after a spine change.
void SECSRF_edit_rho_law(Norvik::FEATURE_RECORD* frec, int mode, int* status);
void SECSRF_edit_radius_law(Norvik::FEATURE_RECORD* frec, int mode, int* status);
void SECSRF_edit_angle_law(Norvik::FEATURE_RECORD* frec, int mode, int* status);

// The picked face sets into the feature (a set not picked stays).
void SECSRF_store_face_sets(Norvik::FEATURE_RECORD* frec, tag_t* const faces[2], const int counts[2]);
// Whether the edited values may be applied; a refusal tells the user why
// (and puts a too small tolerance back to the stored one).
bool SECSRF_check_edit_data(Norvik::FEATURE_RECORD* frec, SECSRF_edit_data* data);
bool SECSRF_check_tolerance(Norvik::FEATURE_RECORD* frec, SECSRF_edit_data* data);
bool SECSRF_check_rho(Norvik::FEATURE_RECORD* frec, const SECSRF_edit_data* data);
// Writes the edited values into the feature's parameters.
void SECSRF_apply_edit_data(Norvik::FEATURE_RECORD* frec, SECSRF_edit_data* data);

namespace brevel::secsrf {
// The law values the law edits start from and end with.
struct LawValues {
    double rho[2] = {0.5, 0.5};
    double radius[2] = {1.0, 1.0};
    double angle[2] = {0.0, 180.0};
};
LawValues& law_values();
}  // namespace brevel::secsrf
