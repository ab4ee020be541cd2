// Silhouette Flange messages: one table of codes with their two lines and
// how each is shown, the rule that a message raised at the shaping step
// blocks OK and Apply until the next rebuild, and the mappings of the
// host's error codes to message codes.
#include <iterator>

#include "earlier_release/surfaces/sflange_ui.h"
#include "hxmessages/messages.h"

namespace {

// Turns message codes into what the user sees and into the state of the dialog buttons. Raising a
// code looks up its row, picks the two lines and sends them to a dialog box or the status area. At
// the shaping step the code is also kept in blocking_message, which the button update reads
// together with inputs_complete, so the code must be stored before that update runs. The mapping
// functions only translate; their callers raise the code they return.
constexpr const char* kTitle = "Create Silhouette Flange";
constexpr const char* kLawTitle = "Multiple Segment Law";

// How a code is shown.
enum class Shown {
    box,                  // a box of the given type
    silent,               // nothing
    box_or_status,        // an error box, else the second line in the status area
    status_only,          // the second line in the status area, whatever the box type
    by_box_type,          // the lines depend on the box type (33)
};

// Rows are filled by position, so a row that needs its own title, such as 31, must also spell out
// how it is shown. Rows that stop after the lines get a plain box under kTitle.
struct MessageRow {
    int code;
    const char* lines[2];
    Shown shown = Shown::box;
    const char* title = kTitle;
};

constexpr const char* kPipeFailed = "Unable to create the pipe.";
constexpr const char* kNotGuaranteed = "If continue the resulting gap is not guaranteed.";

// Rows are found by their code and not by position, so order is free, but with a duplicate the
// first row wins. An unused second line is an empty string and not null, because boxes are handed
// both lines.
const MessageRow kMessages[] = {
    {1, {"No curve has been selected.", ""}},
    {2, {"Unable to create a single profile.", ""}},
    {3, {"The selected curves are not smooth.", ""}},
    {4, {"Unable to project base curves to base faces.", ""}},
    {5, {"Unable to project base curves to base faces smoothly.", ""}},
    {6, {"No silhouette flange feature has been selected.", ""}},
    {7, {"Cannot handle multipe silhouette flanges.", ""}},
    {8, {"Unable to load the silhouette flange feature.", "Make sure it's the current feature."}},
    {9, {"Some curve is missing in the edited feature.", ""}},
    {10, {"Some base face is missing in the edited feature.", ""}},
    {11, {"Some reference face is missing in the edited feature.", ""}},
    {12, {"Parent feature is missing for the edited feature.", ""}},
    {13, {"Unable to edit trimmed feature.", "Try to use Edit with Rollback."}},
    {14, {"No face has been selected.", ""}},
    {15, {"The selected faces are not smooth.", ""}},
    {16, {"Unable to sew the selected faces.", "Try to increase distance tolerance."}},
    {17, {"Unable to trim the base faces.", ""}},
    {18, {"No reference direction has been specified.", ""}},
    {19, {"The reference direction specified is not valid.", ""}},
    {20, {"Unable to create pipe.", ""}},
    {21, {"Unable to create silhouette flange surface.", "The distance tolerance maybe too small."}},
    {22, {"The selected curve is of zero length.", ""}},
    {23, {"", ""}, Shown::silent},
    {24, {"", ""}, Shown::silent},
    {25, {"Unable to create zero length flange surface.", ""}},
    {26, {"", ""}, Shown::silent},
    {27, {"", ""}, Shown::silent},
    {28, {"Unable to achieve G2 continuity between base and pipe.", "Use non-zero lead-in to build G2 transition."},
     Shown::box_or_status},
    {29, {"Unable to achieve G2 continuity between flange and pipe.", "Use non-zero lead-in to build G2 transition."},
     Shown::box_or_status},
    {30, {"Unable to achieve G2 continuity between flange and pipe.", "Use larger angle/lead-in to build G2 transition."},
     Shown::box_or_status},
    {31, {"Unable to create law system.", "The reference direction may not be valid."}, Shown::box, kLawTitle},
    {32, {"Unable to create multiple segment laws.", ""}, Shown::box, kLawTitle},
    {33, {kPipeFailed, "The pipe side is possibly wrong."}, Shown::by_box_type},
    {34, {"The radius is too small.", ""}},
    {35, {kPipeFailed, "The radius could be too large."}},
    {36, {"Unable to create the silhouette curve.", "The angle could be too large."}, Shown::status_only},
    {37, {"The parent silhouette flange is not vector based.", kNotGuaranteed}},
    {38, {"The view direction is not the same one of the parent.", kNotGuaranteed}},
    {39, {kPipeFailed, "The reference direction or gap is not appropriate."}},
    {40, {kPipeFailed, "The gap is not appropriate."}},
};

// The G3 lines of codes 28 to 30, used when the transition asks for G3.
const char* const kG3Lines[3][2] = {
    {"Unable to achieve G3 continuity between base and pipe.", "Use non-zero lead-in to build G3 transition."},
    {"Unable to achieve G3 continuity between flange and pipe.", "Use non-zero lead-in to build G3 transition."},
    {"Unable to achieve G3 continuity between flange and pipe.", "Use larger angle/lead-in to build G3 transition."},
};

// Gives null for a code without a row, such as 0 or 41.
const MessageRow* row_of(int code) {
    for (const MessageRow& row : kMessages)
        if (row.code == code) return &row;
    return nullptr;
}

// Displays only. A silent or unknown code leaves the screen alone, yet SFLANGE_ui_raise_message
// still blocks on it at the shaping step.
void show(SFLANGE_ui_data_t* data, int code, int box) {
    const MessageRow* row = row_of(code);
    if (row == nullptr || row->shown == Shown::silent) return;
    const char* lines[2] = {row->lines[0], row->lines[1]};
    // This range keeps code - 28 within the three rows of kG3Lines.
    if (code >= 28 && code <= 30) {
        // Code 28 speaks of the base side, 29 and 30 of the flange side, so each reads its own
        // continuity setting.
        const int continuity = code == 28 ? data->settings->base_continuity : data->settings->flange_continuity;
        // Every continuity other than 2 takes the G3 text: code 30 with flange_continuity 3 gives
        // kG3Lines[2].
        if (continuity != 2) lines[0] = kG3Lines[code - 28][0], lines[1] = kG3Lines[code - 28][1];
    }
    switch (row->shown) {
        case Shown::box_or_status:
            // Code 30 raised with type 2, as SFLANGE_ui_update_all does, skips the box and shows
            // only the advice in the status area.
            if (box == 0) {
                SFLANGE_ui_show_message_box(lines, 2, row->title, box);
                return;
            }
            mtStatusAreaImmediate(lines[1]);
            return;
        case Shown::status_only: mtStatusAreaImmediate(lines[1]); return;
        case Shown::by_box_type:
            // Type 1 comes from SFLANGE_ui_create_pipe once the pipe exists, so the row's first
            // line, that it could not be created, would be untrue.
            if (box == 1) lines[0] = "The pipe side is possibly wrong.", lines[1] = "Try to reverse side.";
            SFLANGE_ui_show_message_box(lines, 2, row->title, box);
            return;
        default: SFLANGE_ui_show_message_box(lines, 2, row->title, box); return;
    }
}

}  // namespace

// A type outside 0 to 2 shows nothing and reports nothing back.
void SFLANGE_ui_show_message_box(const char* const lines[2], int count, const char* title, int box) {
    switch (box) {
        case 0: mtErrorDialog(title, lines, count, true, nullptr); break;
        case 1: mtWarningDialog(title, lines, count, true, nullptr); break;
        case 2: mtInformationDialog(title, lines, count, true, nullptr); break;
        default: break;
    }
}

// Warnings and information block just as errors do, since the type is not looked at. A later
// message overwrites the earlier code; a rebuild or full update sets it back to 0.
void SFLANGE_ui_raise_message(SFLANGE_ui_data_t* data, int code, int box) {
    show(data, code, box);
    if (data->step == SFLANGE_STEP_SHAPE) {
        data->blocking_message = code;
        SFLANGE_ui_update_navigation_access(data);
    }
}

void SFLANGE_ui_update_navigation_access(SFLANGE_ui_data_t* data) {
    // Without a dialog the stored code stays in place and takes effect at the next call that has
    // one.
    if (data->dialog == nullptr) return;
    const bool open = data->inputs_complete && data->blocking_message == 0;
    mtChangeNavButtonSensitivity(data->dialog, 0, open);
    mtChangeNavButtonSensitivity(data->dialog, 1, open);
    // Button 2 does not depend on the inputs or on a blocking message.
    mtChangeNavButtonSensitivity(data->dialog, 2, true);
}

// Tests one side and gives true when that side asks for G2 or G3 but has no lead-in. The hint goes
// straight to the status area, so no box appears.
bool SFLANGE_ui_check_zero_lead_in(SFLANGE_ui_data_t* data, bool flange) {
    const SFLANGE_ui_settings_t& s = *data->settings;
    const int continuity = flange ? s.flange_continuity : s.base_continuity;
    const int lead_in = flange ? s.flange_lead_in : s.base_lead_in;
    if ((continuity != 2 && continuity != 3) || lead_in != 0) return false;
    mtStatusAreaImmediate(continuity == 2 ? "Use non-zero lead-in to build G2 transition."
                                          : "Use non-zero lead-in to build G3 transition.");
    if (data->step == SFLANGE_STEP_SHAPE) {
        // Blocks with the same codes that SFLANGE_ui_raise_message would store for this side.
        data->blocking_message = flange ? 29 : 28;
        SFLANGE_ui_update_navigation_access(data);
    }
    return true;
}

int SFLANGE_ui_map_load_error(int error) {
    // The host's error is the index: 0 stays 0, 1 becomes 9 and 5 becomes 16. A negative error, or
    // one of 6 and up, becomes 8.
    constexpr int mapped[] = {0, 9, 10, 11, 12, 16};
    return error >= 0 && error < static_cast<int>(std::size(mapped)) ? mapped[error] : 8;
}

int SFLANGE_ui_map_pipe_error(SFLANGE_ui_data_t* data, int error) {
    switch (error) {
        case SFLANGE_ERR_GAP: return 40;
        case SFLANGE_ERR_DIRECTION_OR_GAP: return 39;
        case SFLANGE_ERR_PIPE_SIDE: {
            // The search for the better side is made for basic flanges only; other types get the
            // radius message.
            if (data->settings->flange_type != SFLANGE_BASIC) return 35;
            bool both_sides = false;
            const int side = SFLANGE_ui_find_pipe_side(data, &both_sides);
            // The side is blamed only when the search finds a single side and it is not the
            // current one. With side 1 found and side_sign -1 the code is 33; if both sides work,
            // it is 35.
            return !both_sides && side != data->side_sign ? 33 : 35;
        }
        case SFLANGE_ERR_NO_PROJECTION: return 4;
        case SFLANGE_ERR_NOT_SMOOTH: return 5;
        default: return 20;
    }
}

int SFLANGE_ui_map_flange_error(int error) {
    switch (error) {
        case SFLANGE_ERR_ZERO_LENGTH: return 25;
        case SFLANGE_ERR_SILHOUETTE: return 36;
        // Also reached with error 0, when SFLANGE_ui_update_all gets no surface and no error.
        default: return 21;
    }
}
