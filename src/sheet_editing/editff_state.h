// What the free-form face editor and its option editors share: the option
// numbers the feature-editing menus start it with and the face dialog's
// title of each, the result code of one editing pass, the face being edited
// (read by the drag loops and the law dialogs that run inside a pass) and
// the fit version that chooses how a face becomes a B-surface record.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

// The options of the free-form editor, as the menus pass them.
enum UI_EDITF_edit_ff_t : int {
    UI_EDITF_BY_DIMENSIONS = 0,
    UI_EDITF_MOVE_DEFINING_POINT = 1,
    UI_EDITF_MOVE_POLE = 2,
    UI_EDITF_CHANGE_DEGREE = 3,
    UI_EDITF_CHANGE_STIFFNESS = 4,
    UI_EDITF_CHANGE_EDGE = 6,
    UI_EDITF_TRIM_DIVIDE = 7,
    UI_EDITF_SHEET_BOUNDARY = 8,
    UI_EDITF_DEFORM = 9,
    UI_EDITF_TRANSFORM = 10,
    UI_EDITF_ISO_DIVIDE = 17,  // option 7 once the user chose the divide
};

// The result code of one editing pass. Editors whose menus answer larger
// codes clamp them to accepted.
enum EDITFF_pass_result_t : int { EDITFF_PASS_BACK = 1, EDITFF_PASS_CANCEL = 2, EDITFF_PASS_ACCEPTED = 3 };

// The face dialog's title of an option: "Edit Freeform" for edit by
// dimensions and any number above 10, one blank for 5, null for the options
// that shows no face dialog (8).
const char* editff_option_title(int option);

// The face being edited, 0 outside a pass. Exported with its setter for the
// drag loops and the law surface dialog.
BREVEL_API tag_t get_editff_original_face();
BREVEL_API void set_editff_original_face(tag_t face);

// The fit version a pass runs with: 75 when the command starts, the stored
// one when a feature is edited again. From 40 on the newer extraction modes
// are used.
inline constexpr int EDITFF_FIT_VERSION_CURRENT = 75;
int editff_fit_version();
void editff_set_fit_version(int version);
// Mode of taking a face's surface for a feature: 12, or 2 below version 40.
int editff_feature_extraction_mode();
// Mode of approximating a face by a B-surface record: 10, or 0 below 40.
int editff_record_extraction_mode();
