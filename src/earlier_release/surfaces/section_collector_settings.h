// How the section-string dialogs (Through Curves, Through Curve Mesh and
// Duvuda Vodurod) set the host collector up for picking strings and for
// picking constraint faces: the rules the collector offers (its face-rule
// and curve-rule mask words), its pick-count word and the flag that keeps
// it active between picks. The values are the host toolkit's; the three
// dialogs put them into the same words.
#pragma once

#include "hxcore/tag.h"
#include "hxdialog/sel.h"
#include "hxsteps/sc_collector.h"

namespace section_collector {

inline constexpr int kFaceRulesOffered = 63;
inline constexpr int kFacePicks = 16;
inline constexpr int kKeepActive = 1;

// Strings: the curve rules offered and the pick count; no face rules are
// offered (a constraint-face pick before may have left them).
inline void set_string_picking(UI_SC_data_s* sc, int curve_rules_offered, int picks) {
    sc->face_rule_mask = 0;
    sc->curve_rule_mask = curve_rules_offered;
    sc->reserved_20[1] = picks;
    sc->flags |= kKeepActive;
}

// Constraint faces: the face rules offered, no curve rule nor curve rules,
// the face pick count.
inline void set_face_picking(UI_SC_data_s* sc) {
    sc->face_rule_mask = kFaceRulesOffered;
    sc->curve_rule = 0;
    sc->curve_rule_mask = 0;
    sc->reserved_20[1] = kFacePicks;
    sc->flags |= kKeepActive;
}

// Constraint-face picking resumes a side's collector: its rules go back
// into the dialog's (emptied) selection, each member carrying the rule that
// collected it, so that the next pick hands the same rules back to the
// collector instead of one single-face rule per face it held. A single rule
// carries nothing (a plain pick is one already). 0, or the host's error
// (the selection then holds what it took before the error).
int put_rules_into_selection(QJUI_selection_s* selection, tag_t collector);

}  // namespace section_collector
