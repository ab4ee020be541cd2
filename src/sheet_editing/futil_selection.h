// The selection set-up the facet commands' body and preview steps share:
// the host runs it whenever the step becomes active.
#pragma once

#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_std_types.h"
#include "hxmesh/facet_body.h"

namespace futil {

inline constexpr int kBodyGestures = 32;
inline constexpr int kSnapGestureBits = 0x800000;

// Nothing can be picked: the step only shows.
inline void select_nothing(QJUI_selection_s* selection) {
    SEL_disable_all_types(&selection->type_filter);
    SEL_clear_filter(selection);
}

// Stand-alone facet bodies by plain picks, without the snap toolbar.
inline void configure_body_step(QJUI_selection_s* selection) {
    if (selection == nullptr) return;
    GIT_set_gesture_mask(selection, kBodyGestures);
    GIT_remove_gesture_bits(selection, kSnapGestureBits);
    GIT_set_snap_toolbar(selection, 0);
    const int facets[] = {RM_facet_topology_type};
    SEL_enable_rm_types(selection, 1, facets);
}

// The preview step: no snap toolbar, nothing selectable.
inline void configure_preview_step(QJUI_selection_s* selection) {
    if (selection == nullptr) return;
    GIT_set_snap_toolbar(selection, 0);
    select_nothing(selection);
}

}  // namespace futil
