// Show and hide state of features and their outputs.
#pragma once

#include "hxfeature/frec.h"

// Whether the feature itself is shown (hidden): the feature's own display state.
logical SHD_feature_itself_is_shown(logical recurse, FEATURE_RECORD_p_t frec);
logical SHD_feature_itself_is_hidden(logical recurse, FEATURE_RECORD_p_t frec);
logical SHD_feature_one_parent_is_shown(logical recurse, logical direct, FEATURE_RECORD_p_t frec);
logical SHD_feature_one_parent_is_hidden(logical recurse, logical direct, FEATURE_RECORD_p_t frec);
logical SHD_one_parent_is_shown(logical recurse, int count, const tag_t* objects);
logical SHD_one_parent_is_hidden(logical recurse, int count, const tag_t* objects);
// The feature's outputs, an allocated array (SM_free); answers 0.
int SHD_ask_rm_outputs(FEATURE_RECORD_p_t frec, int* count, tag_t** outputs);
// Shows a sketch for editing; *layer and *flag get what hiding it again
// needs (recorded).
int SHD_show_sketch(tag_t sketch, int* layer, logical* flag);
// Hides a sketch again on `layer` with the flag SHD_show_sketch gave (recorded).
int SHD_hide_sketch(tag_t sketch, int layer, logical flag);
