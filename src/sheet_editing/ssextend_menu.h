// Extension Sheet: a sheet that extends a face beyond one of its edges or
// corners, or from a curve lying on it. The user picks the kind from classic
// menus, the face, then the edge, corner or curve, and types the values; the
// host makes the extension under an undo mark, and the command starts again
// on the same face and kind until the user backs out or cancels.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

extern "C" {
// Host menu entry.
BREVEL_API void UI_FEAT_ssextend_menu();
// Draws the direction arrows of an extension as temporary display on the
// surface of an evaluator handle: display kind 1 one side (number 1 to 4:
// U-min, U-max, V-min, V-max edge), 2 one corner (1 to 4: (U-min, V-min),
// (U-max, V-min), (U-min, V-max), (U-max, V-max)), 3 the whole face (arrows
// at its middle; the number only picks their senses).
BREVEL_API void SS_extend_k43146(const int* surface_handle, const int* number, const int* display_kind);
}

namespace brevel::sheet_editing::ssextend {

// Classic answers.
inline constexpr int kBack = 1, kCancel = 2, kAccept = 3, kAgain = 4, kFirstChoice = 5;

// Extension kinds as the host takes them.
enum Kind { kNone = 0, kFixed = 1, kPercentage = 2, kCorner = 3, kNormal = 4, kAngled = 5, kCircularFixed = 6,
            kCircularPercentage = 7 };

// What a cycle of the dialog chain fills.
struct Extension {
    int kind = kNone;
    tag_t face = NULL_TAG;
    tag_t curve = NULL_TAG;
    int side = 0;            // side or corner
    double values[2] = {};   // length, percentage or U length; V length or angle
    char* texts[4] = {};     // expression texts (texts 1 and 2 are the value dialog's)
    double tolerance = 0.0;
};

// The dialog chain: entered with kind 0 the first time and with the last
// extension's kind afterwards; answers the last classic answer (1 Back and 2
// Cancel end the command).
int ssextend_ask_extension(Extension& extension);

// Pick states.
enum PickState { kFound = 0, kUndetermined = 1, kNotIsoParametric = 2 };
// The side of the face's parameter box nearest to the screen position;
// *state one of PickState (the side is left as it was unless found).
void ssextend_pick_edge(tag_t face, const double position[3], int* side, int* state);
// The corner of the face's parameter box nearest to the screen position.
void ssextend_pick_corner(tag_t face, const double position[3], int* corner, int* state);

// The values the next run starts from, as last typed.
struct Remembered {
    double length = 1.0;
    double percentage = 10.0;
    double u_length = 10.0;
    double v_length = 10.0;
    double angled_length = 1.0;
    double angle = 90.0;
};
Remembered& remembered();

}  // namespace brevel::sheet_editing::ssextend
