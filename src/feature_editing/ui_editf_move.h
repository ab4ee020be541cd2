// Move Feature: moves unparameterised features by offsets, from a point to a
// point, between two axes or from one coordinate system to another; and Edit
// Direction: new directions for a feature's one or two axes.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

extern "C" {
// Runs Move Feature. *response: -1 when no features were chosen, the
// selection's answer (3 or 5) after a choice, 2 after Cancel.
BREVEL_API void UI_EDITF__move_feature(int* response);
}

// The features Move Feature works on: those the persistent selection holds
// that may move (*preselected set, *answer 3), else those the user picks
// (`name_buffer` the name filter the picker keeps, *answer its answer).
// An instance stands for its instance set; each feature is in *list (a tag
// list the caller unhighlights and deletes; NULL_TAG when nothing was picked)
// once, after the host has agreed to move it. Answers how many are in it;
// with none *answer becomes 1.
int UI_EDITF__features_to_move(char* name_buffer, tag_t* list, int* answer, bool* preselected);

// Edit Direction: shows the feature's axes and lets the user give each a new
// direction (the axis data and expressions get_axis_tags gave; absent axes
// null). Sets the undo mark "Edit Direction". Answers and leaves in
// *response 1 Back, 2 Cancel or 3 OK.
int edit_feature_axis(Norvik::FEATURE_RECORD* feature, int** axis_data, tag_t** axis_exps, int* response);
