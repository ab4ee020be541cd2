// The host's feature selection list: the work part's features that pass a
// filter callback and a name filter, offered in a list the user picks from.
#pragma once

#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"

// A feature filter: true when the feature may be offered.
using FREC_list_filter_fn = logical (*)(FEATURE_RECORD_p_t frec);

// Selection modes.
inline constexpr int FREC_LIST_SINGLE = 1;
inline constexpr int FREC_LIST_MULTIPLE = 4;

// Offers the work part's features that `filter` accepts (null: all) and
// whose name matches `name_filter` ("*" any run of characters; null or
// empty: all). A pick answers 5 with the picked features in *frecs (host
// allocator, the caller frees it; null for none); otherwise the menu's answer
// (1 Back, 2 Cancel, 3 OK) with none. Single mode takes one feature.
int UI_MODL_frec_list_sel_menu(const char* cue, const char* title, int mode, int option, FREC_list_filter_fn filter,
                               const char* name_filter, int* count, FEATURE_RECORD_p_t** frecs, int* response);
// The host's filter of selectable features: those not suppressed.
logical filter_select_feature(FEATURE_RECORD_p_t frec);
// The host's filter of features an array may copy: those that are not
// arrays themselves (suppressed ones are offered; the command refuses them).
logical filter_instance_feature(FEATURE_RECORD_p_t frec);

// The feature selection dialogs of the feature commands (suppress, delete,
// copy, show and hide parents, edit). A candidate callback asked with
// UI_MODL_FREC_ALL and no feature appends every candidate to `list`; asked
// with UI_MODL_FREC_PICKED and a picked feature it appends what the pick
// chooses (the feature, and the features that travel with it) and sets
// *rejected 0, or sets *rejected 1 to refuse the pick.
inline constexpr int UI_MODL_FREC_ALL = -1;
inline constexpr int UI_MODL_FREC_PICKED = 0;
using UI_MODL_frec_candidates_fn = int (*)(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected);
// The list form: the features come from `list_cb` (asked with
// UI_MODL_FREC_ALL and no feature; *status 0 when it listed any), filtered
// by `name_filter`; a pick of one offered feature is asked of `list_cb`
// again (UI_MODL_FREC_PICKED with the feature). Answers as above; `mode` the
// host's (3 one feature), kept as given.
int UI_MODL_frec_list_sel_menu(const char* cue, const char* title, int mode, const char* name_filter,
                               UI_MODL_frec_candidates_fn list_cb, int* count, FEATURE_RECORD_p_t** frecs,
                               int* response);
// Asked with the chosen features before OK or Apply counts: *answer 0 lets
// it count, 1 keeps the dialog open with the choice. The middle word is 0.
using UI_MODL_frec_confirm_fn = int (*)(Norvik::CM_LIST* features, int ignored, int* answer);
// The name buffer of the dialogs: a pattern ("*" any run of characters).
inline constexpr int UI_MODL_FREC_NAME_CAPACITY = 133;

// Offers the candidates of `candidates` (first callback, UI_MODL_FREC_ALL)
// whose names match `name_filter` (null or empty: all). `button` (empty or
// null for none) is a toggle the user flips with `choose "BUTTON"` (event
// `toggle` {label, 0|1}): a pick (`select F...`) is asked of `candidates`
// while it is on and of `single` while it is off, and refused when the
// feature is not offered or the callback refuses it (`select F refused`
// expects that). `deselect F` takes a chosen feature back. The answer 3 (OK)
// or 5 (Apply) with features chosen asks `confirm` (null: none) first; then
// the chosen features come back in *features (host allocator, the caller
// frees it) with *count. 1 Back, 2 Cancel and 4 (the button's own ending)
// give none. `repeat` is the host's, kept as given. Returns 0, or 1 for a
// null response, count, features or callback, or no memory for the
// candidates (nothing shown, *response 2).
int UI_MODL_frec_selection(const char* cue, const char* title, const char* button,
                           UI_MODL_frec_candidates_fn candidates, UI_MODL_frec_candidates_fn single,
                           UI_MODL_frec_confirm_fn confirm, logical repeat, char* name_filter,
                           FEATURE_RECORD_p_t** features, int* count, int* response);
// The edit form: one callback, no button and no confirmation; `mode`,
// `repeat` and `reselect` are the host's, kept as given. Apply (5) clears
// *single_pass: the command then selects again. Answers whether a new
// selection may follow (the single pass is over), false for bad arguments
// (nothing shown).
logical UI_MODL_frec_sel_for_edit(const char* cue, const char* title, int mode, int repeat, int reselect,
                                  UI_MODL_frec_candidates_fn filter, logical* single_pass, char* name_filter,
                                  FEATURE_RECORD_p_t** features, int* count, int* response);
// The host's candidate filter of Delete Feature (both callbacks of
// UI_MODL_frec_selection): asked with UI_MODL_FREC_ALL it appends every
// live feature of the work part; asked with a picked feature it appends
// that feature (*rejected 0), or refuses a feature that is not live in the
// work part (*rejected 1). 0, or 1 for no list.
int filter_delete_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected);
// The same for Suppress Feature: the live features of the work part that
// are not suppressed.
int filter_suppress_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected);
// The same for the commands that browse features (show and hide parents,
// edit sketch, WCS at a datum): the live browseable features of the work part.
int filter_select_browseable_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected);
// The same for Edit with Rollback: the live browseable features of the work
// part that are not suppressed.
int MODL_filter_select_ewr_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected);
// The instance-set flag the feature selection runs under (1 while Delete
// Feature selects, 0 after it; recorded).
int set_iset_flag(int flag);
// Highlights (mode 1) or unhighlights (mode 2) a feature in the graphics
// window, counted as every highlight (hxdisplay/dss_hilt.h); `option` is the
// host's (0 with a highlight, 1 with an unhighlight), kept as given. 0, or 1
// for a null feature or another mode.
int UI_MODL_select_feature(FEATURE_RECORD_p_t feature, int mode, int option);
