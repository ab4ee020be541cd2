// The frame every menu-driven skin creation command of the earlier release
// runs in: the user goes through a fixed row of steps (strings, parameters,
// alignment, boolean, create) with OK, Back and Cancel; the first step sets
// the command's undo mark and picks the strings while the mark is hidden;
// Back at the first step or Cancel anywhere takes everything back to the
// mark. The builder commands (through curves, ruled, curve mesh) make their
// skin through the host's mesh-surface feature builder, which the frame
// creates, registers as the current skin builder and ends.
#pragma once

#include "hxcore/error.h"
#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/skin_edit.h"
#include "hxsteps/cmp_section_builders.h"
#include "hxsteps/sc_collector.h"

// Responses of every step: the classic ones; option menus answer 5 + k for
// option k, and 5 goes forward like OK.
inline constexpr int SKIN_MENU_BACK = 1;
inline constexpr int SKIN_MENU_CANCEL = 2;
inline constexpr int SKIN_MENU_OK = 3;
inline constexpr int SKIN_MENU_OPTION = 5;
constexpr bool SKIN_menu_is_forward(int response) { return response == SKIN_MENU_OK || response == SKIN_MENU_OPTION; }
// An item or selection dialog's result plus this gives the response.
inline constexpr int SKIN_MENU_DIALOG_OFFSET = 5;

inline constexpr int SKIN_MENU_PROFILES = 5;
// A string profile the feature builder could not build.
inline constexpr int SKIN_ERR_PROFILE_NOT_BUILT = 670463;
// The source path the frame reports internal errors and exceptions under.
inline constexpr const char* SKIN_MENU_SOURCE = "brevel/no/ind/skin_cre_menu";

// The skin parameter record all skin menus share: ten words, then the text
// pointers of the alignment geometry (six used by the builder menus, eight
// by the swept one). Words by command: see each command.
struct SKIN_menu_parameters_s {
    int words[SKIN_PARAMETER_COUNT];
    char* texts[8];
};
SKIN_menu_parameters_s& SKIN_menu_parameters();

// A command's tolerances: distance, angle and a third, with their
// expression texts. The command keeps them in a static record, so the texts
// outlive a run.
struct SKIN_menu_tolerances_s {
    double values[3];
    char texts[3][SKIN_TEXT_SIZE];
};
// The host's modeling distance and angle tolerances and 0.02, formatted.
void SKIN_menu_start_tolerances(SKIN_menu_tolerances_s* tolerances);
// The texts made again from the values.
void SKIN_menu_format_tolerances(SKIN_menu_tolerances_s* tolerances);

// Profile housekeeping on the command's five profiles. Unselecting sets
// *deselect to (response is Cancel), takes each profile's strings out of
// the selection with that flag and refreshes the display.
void SKIN_unselect_menu_profiles(int response, int* deselect, CMP_profile_s* const profiles[SKIN_MENU_PROFILES]);
void SKIN_free_menu_profiles(CMP_profile_s* const profiles[SKIN_MENU_PROFILES]);
void SKIN_reset_menu_profiles(CMP_profile_s* const profiles[SKIN_MENU_PROFILES]);
// The ruled command's ending: the profiles unselected; a set error reported
// and the profiles reset, else the host's body-type announcement and the
// profiles freed.
void SKIN_finish_ruled_menu(int response, int* deselect, int error, CMP_profile_s* const profiles[SKIN_MENU_PROFILES]);

// The run of one command, on the command's stack.
struct SKIN_menu_run_s {
    const char* title = "";        // the command's title, its mark's name
    int feature_type = 0;          // 2 curve mesh, 3 through curves, 4 ruled; 0 no builder
    int step_count = 0;
    int step = 0;
    int finished = 0;
    int response = SKIN_MENU_OK;
    int mark = 0;                  // the command's undo mark (0: none)
    int error = 0;                 // the last host error, 0 when it went well
    const char* mark_name = "";    // what the post-undo callback is handed the address of
    CMP_profile_s* profiles[SKIN_MENU_PROFILES] = {};
    CMP_profile_s empty[SKIN_MENU_PROFILES] = {};  // records for profiles no builder slot holds
    // The profile records as they were when the mark was set: an undo to
    // the mark brings their lists back to that state, so the records follow.
    CMP_profile_s at_mark[SKIN_MENU_PROFILES] = {};
    unsigned builder = 0;
    bool builder_registered = false;  // the host's current skin builder
    SKIN_PARAMETERS_s* parameters_data = nullptr;
    SELECT_PROFILE_UI_data_s sections[2] = {};     // section-builder data: sections or primary, cross
    SKIN_menu_tolerances_s* tolerances = nullptr;
    int deselect = 0;
};

// What a step asks of the loop: go on through the step controller with
// run.response, or show the same step again (no index update).
enum class SKIN_step_end { advance, again };

struct SKIN_menu_command_s {
    const char* title;
    const char* help_context;
    int feature_type;  // as in the run record
    int step_count;
    int builder_slots;  // profiles the builder makes (slot order); the rest are empty records
    SKIN_step_end (*run_step)(SKIN_menu_run_s& run, void* command);
    void* command;  // the command's own data, handed to run_step
};

// The whole command: help context, builder, undo button, tolerances, the
// step loop, and the ending (mark undone on Back or Cancel, profiles and
// builder gone, button locked again when it was, status area cleared).
void SKIN_run_menu(const SKIN_menu_command_s& command, SKIN_menu_tolerances_s* tolerances);

// The first step's frame around a string selection: the mark set (or the
// one of a failed pass kept) and hidden, the undo button unlocked and the
// post-undo callback listening while `select` runs; a host exception
// inside it undoes the mark and goes on. Afterwards a set error is
// reported, the mark shown again and the button locked. The strings of
// `counted` selected.
template <typename Select>
int SKIN_menu_first_step(SKIN_menu_run_s& run, const CMP_profile_s* counted, Select&& select);
// The frame's pieces, for the template above.
void SKIN_menu_begin_first_step(SKIN_menu_run_s& run);
int SKIN_menu_listen_for_undo(SKIN_menu_run_s& run);
void SKIN_menu_first_step_failed(SKIN_menu_run_s& run, int listener);
int SKIN_menu_end_first_step(SKIN_menu_run_s& run, int listener, const CMP_profile_s* counted);

// How one selection through the host's section builders is made.
struct SKIN_string_selection_s {
    int which;            // section-builder data record of the run: 0 sections or primary, 1 cross
    const char* cue;
    int min_strings;
    int max_strings;
    int options[2];
    int init_count;       // sections the data is initialised for
    int string_type;      // 1 sections or primary, 2 cross
    UI_SC_data_s* collector;
    int rule;
    int flags;
    double distance;      // tolerances the collector picks with
    double angle;
    bool keep_tiny_distance;  // leave the distance fields for a tolerance of at most 1e-10
};
// Picks the strings and, on OK, builds `profile` from the sections through
// the builder; a builder refusal sets run.error to 670463 and frees the
// profile. run.response is the dialog's answer.
void SKIN_select_menu_strings(SKIN_menu_run_s& run, const SKIN_string_selection_s& how, CMP_profile_s* profile);

// The number of strings of a profile (0 for an empty one).
int SKIN_menu_string_count(const CMP_profile_s* profile);
// Unselects one profile's strings (deselect flag 1) and refreshes.
void SKIN_menu_unselect(CMP_profile_s* profile);
// Undoes to the command's mark and deletes it, when it still exists; the
// profile records become what they were at the mark.
void SKIN_menu_drop_mark(SKIN_menu_run_s& run);

// After a forward answer of the alignment-geometry step: the points (By
// Angles) or the vector (By Distance) go to the builder, and the six values
// are formatted into their texts.
void SKIN_menu_apply_alignment_geometry(SKIN_menu_run_s& run, int alignment, const double geometry[6],
                                        char texts[6][SKIN_TEXT_SIZE]);

// The boolean step: the plane tolerance set for the sections, the host
// asked whether a boolean is offered; then its menu, or passed over with OK.
struct SKIN_boolean_choice_s {
    int word = 0;  // the host's boolean word, kept
    int sign = 0;
};
void SKIN_menu_boolean_step(SKIN_menu_run_s& run, CMP_profile_s* const ordered[SKIN_MENU_PROFILES],
                            SKIN_boolean_choice_s* choice);

// "Solid Body Created" or "Sheet Body Created" in the status area, by the
// committed feature's parameters.
void SKIN_menu_announce_body(tag_t feature);

template <typename Select>
int SKIN_menu_first_step(SKIN_menu_run_s& run, const CMP_profile_s* counted, Select&& select) {
    SKIN_menu_begin_first_step(run);
    const int listener = SKIN_menu_listen_for_undo(run);
    try {
        select();
    } catch (Norvik::Error::Exception& e) {
        e.addLocation(SKIN_MENU_SOURCE, __LINE__);
        SKIN_menu_first_step_failed(run, listener);
        throw;
    } catch (...) {
        SKIN_menu_first_step_failed(run, listener);
        throw;
    }
    return SKIN_menu_end_first_step(run, listener, counted);
}
