// Join Surface: two or more parametrically rectangular B-surface faces,
// picked one after another, are joined into one new B-surface sheet under
// the undo mark "Join Surface"; join-surface features edit their two
// tolerances in the host's dimension dialog.
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

extern "C" {
// The command; *answer is that of the last pick (1 Back with no face, 2 Cancel).
BREVEL_API void JOINSRF_ui_method(int* answer);
// Registers the join-surface features' edit dialog on its first call only.
BREVEL_API void JOINSRF_init_ui_method();
}

namespace brevel::sheet_editing::joinsrf {

// Results of the join besides 0 and their messages.
inline constexpr int kTooFewFaces = 10;
inline constexpr int kSheetFailed = -1;
const char* message_of(int result);

// Joins the faces in order into one sheet: result 0 with the sheet's tag in
// *sheet, or a result code with *failing the index of a face that could not
// be read. Nothing it made stays after a failure.
int join_faces(int mode, const std::vector<tag_t>& faces, const double tolerances[2], tag_t* sheet, int* failing);

// The edit dialog registered for join-surface features.
int edit_dialog(Norvik::FEATURE_RECORD* frec, int* value);

}  // namespace brevel::sheet_editing::joinsrf
