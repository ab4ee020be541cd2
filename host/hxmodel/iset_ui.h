// The host's instance queries of the classic edit menus: the array an
// instance belongs to, the master whose parameters an edit changes, the
// features of an array, and unclocking.
#pragma once

#include "hxfeature/frec.h"

// *iset: the array of an instance, null for any other feature.
int ui_get_iset_feature(FEATURE_RECORD_p_t frec, FEATURE_RECORD_p_t* iset);
// *master: the master of an instance, else the feature itself.
int ui_get_master_feature(FEATURE_RECORD_p_t frec, FEATURE_RECORD_p_t* master);
// The instances of an array, an allocated array (SM_free; null with a
// count of 0). *error 0, or ISET_ERR_NOT_AN_ARRAY.
int ui_get_multiple_isets(FEATURE_RECORD_p_t iset, FEATURE_RECORD_p_t** features, int* count, int* error);
// Unclocking an instance, or every instance of the instance's array: their
// clock expressions are taken off (undoable; hxmodel/iset.cpp). 0, or
// ISET_ERR_NOT_CLOCKABLE with nothing changed.
int unclock_instance(FEATURE_RECORD_p_t instance);
int unclock_iset(FEATURE_RECORD_p_t instance);
