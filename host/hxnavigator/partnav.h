// The part navigator: whether modeling edits are allowed, which application
// is current, and the feature commands run on a selection of features.
#pragma once

#include "hxfeature/frec.h"

// Whether the modeling application allows edits; `rollback` 1 asks for
// edits that roll the model back to the feature.
logical PARTNAV__ModelingEditAllowed(int rollback);
logical PARTNAV_are_we_in_modeling();
logical PARTNAV_are_we_in_shipdesign();
// Whether a dialog of the part navigator is open (recorded: false unless
// programmed).
logical PARTNAV_are_dialogs_active();

namespace Norvik::PARTNAV {
// Recreates the features (history-free ones get parameters back), in order;
// event "partnav.recreate" lists their tags. Answers 0.
int FrecRecreate(FEATURE_RECORD** features, int count);
// Removes the parameters of the features, in order; event "partnav.remove_parameters".
int RemoveParameters(FEATURE_RECORD** features, int count);
}  // namespace Norvik::PARTNAV

// Makes the feature the part's current feature for a redefinition, under
// the command's undo mark (kept as given); a failure is shown in an error
// dialog with the title and the cue, then the code's text, unless `quiet`.
// 0, or FREC_ERR_NO_FEATURE (nothing changed). Undoable.
int PARTNAV__make_current_feature(Norvik::FEATURE_RECORD* frec, int mark, const char* title, const char* cue, logical quiet);
// Replaces the sketches of the features by independent sketches (event
// "partnav.independent_sketch" lists their tags). 0, or FREC_ERR_NO_FEATURE
// for a feature that is gone (nothing replaced).
int PARTNAV__replace_with_independent_sketch(int count, Norvik::FEATURE_RECORD** features);

// Redraws the navigator's rows of the objects (recorded).
int PN_refresh_for_objects(int count, const tag_t* objects);
// Redraws the navigator after an update (recorded).
void PN_refresh_part_navigator_on_update();
// The navigator's own refresh on updates: frozen until unfrozen (one level;
// a second freeze changes nothing).
void PARTNAV_freeze_update();
void PARTNAV_unfreeze_update();
logical PARTNAV_is_update_frozen();

namespace hx::navigator {
struct State {
    bool in_modeling = true;
    bool in_shipdesign = false;
    bool edit_allowed = true;
    bool update_frozen = false;
};
void set_state(State state);
}  // namespace hx::navigator
