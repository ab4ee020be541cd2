// Snap registrations of a gesture context beside the snap candidate: the
// snap filter-mask callback, asked when a snap is offered and free to
// install the snap filter that judges the snapped object, and the
// snap-rectify callback, which may correct the snapped point. A snapped
// pick (`pick ... snap`) goes candidate, filter-mask, filter, rectify; a
// refusal on the way delivers the pick unsnapped. Also the selection
// settings of such a context the stand-in only records.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/git.h"

typedef logical (*GIT_snap_filter_cb_t)(QJUI_selection_s* selection, const GIT_snap_data_s* snap);
// Asked once per offered snap, with the context's application data.
typedef int (*GIT_snap_filter_mask_cb_t)(QJUI_selection_s* selection, void* client_data);
// May correct the snap in place; false refuses it.
typedef logical (*GIT_snap_rectify_cb_t)(QJUI_selection_s* selection, GIT_snap_data_s* snap, void* client_data);

int GIT_register_snap_filter_mask_cb(QJUI_selection_s* selection, GIT_snap_filter_mask_cb_t callback);
int GIT_set_snap_filter(QJUI_selection_s* selection, GIT_snap_filter_cb_t filter);
int GIT_register_snap_rectify_cb(QJUI_selection_s* selection, GIT_snap_rectify_cb_t callback);

// Recorded settings (option bits: hxdialog/sel_options.h).
int GIT_set_drag_modifiers(QJUI_selection_s* selection, int modifiers);
int GIT_add_snap_toolbar_methods(QJUI_selection_s* selection, int methods);
int GIT_add_snap_type(QJUI_selection_s* selection, int type);
int SEL_bypass_global_filter(QJUI_selection_s* selection, logical bypass);
// The snap methods the snap toolbar shows, and the snap methods the user can
// turn on (recorded; the visible set answers 0 unless programmed).
int GIT_ask_snap_tb_vis_mask(const QJUI_selection_s* selection);
int GIT_set_snap_sensitivity_mask(QJUI_selection_s* selection, int mask);

// A copy of the snap of the current gesture, from the host allocator (the
// caller frees it with SM_free); null when the gesture has no snap or memory
// runs out.
GIT_snap_data_s* GIT_copy_snap_data(const QJUI_selection_s* selection);
