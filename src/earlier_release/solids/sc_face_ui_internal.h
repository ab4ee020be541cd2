// What the face collector toolkit shares with the face collector dialog (both
// in the face twin's sources): the method labels, the class's method table,
// the rule kind of a collector, features shown by their faces, the finders
// by method, and the undo-lock state recorded at the last initialisation.
#pragma once

#include <vector>

#include "earlier_release/solids/sc_collector_ui.h"

namespace brevel::collector_ui {

inline constexpr const char* kFaceMethodLabels[] = {"Faces",         "Region Faces", "Tangent Faces",
                                                    "Feature Faces", "Body Faces",   "More..."};

const SC_FACE_methods_s& face_methods();
// The collector's face method (rule kinds 13 to 17), else SC_FACE_UI_NONE.
SC_FACE_ui_method_t face_ui_method_of(SC_FACE_s* collector);
// The objects a rule of `method` names; -1 for a method outside the rules.
int face_parents_of_rule(int method, const SC_input_data_s& input);
// The faces of a feature, as its feature-faces rule finds them.
std::vector<tag_t> faces_of_feature(tag_t feature);
// Highlights a face or body, or every face of a feature.
void highlight_face_object(tag_t object, bool on);
// The kernel faces a rule of `method` finds from its seed, boundary faces
// and objects (SM_free); the finder's status.
int find_faces(int method, tag_t seed, const std::vector<tag_t>& boundary, const std::vector<tag_t>& objects,
               double angle_tolerance, int* count, tag_t** found);
bool& face_undo_was_unlocked();

}  // namespace brevel::collector_ui
