// Linking geometry from a part that is not in the assembly: the part chosen
// by file, the temporary assembly that shows it beside the linking part, the
// split-screen layout of the two, and closing the temporary part. A
// temporary assembly and a split layout are the command's until it closes
// and restores them (balance checks "temporary assemblies" and "layout").
#pragma once

#include "hxcore/types.h"
#include "hxpartdoc/assembly.h"

// The split-screen layout of the linking and the chosen part: what the
// command fills (the feature's tag, the chosen part, the first occurrence
// of each in the temporary assembly), and what the host keeps to restore
// the layout it replaced.
struct UI_split_screen_layout_data_s {
    tag_t feature;
    tag_t part;
    tag_t feature_occurrence;
    tag_t part_occurrence;
    tag_t previous_layout;  // the host's: the layout to restore
    tag_t layout;           // the host's: the split layout
    tag_t views[2];         // the host's: the views of the split layout
    int reserved;
};
static_assert(sizeof(UI_split_screen_layout_data_s) == 36, "the host's split-screen record");

// Lets the user choose a part file (`title` heads the file box): the file
// name (host allocator, SM_free), the part (loaded) and the intent data of
// the choice (host allocator, SM_free). Answers 2 when a part was chosen,
// else the box's response. Recorded: programmed with the answer and `part`.
int MENU_select_part_filename(const char* title, char** file_name, tag_t* part, void** intent_data);

// Makes a temporary assembly part named `name` in `units` of the parts
// (`count` of them; `quiet` as the caller passes it) and
// displays it; *context_changed tells whether the displayed, root or work
// part changed. 0, or the host's code with no assembly made.
int UI_VESKO__create_temp_display_assy(const char* name, int units, int count, const tag_t* parts, logical quiet,
                                       tag_t* assembly, logical* context_changed);
// Splits the screen: the linking part's occurrence in one view and the
// chosen part's in the other. 0 or the host's code (the layout unchanged).
int UI_VESKO__create_layout(UI_split_screen_layout_data_s* layout);
// Puts back the layout the record's split replaced. 0 or the host's code.
int UI_VESKO__restore_layout(UI_split_screen_layout_data_s* layout);

// Makes the parts fully loaded; the status reports what failed (free with
// PART_free_load_status). 0 or the host's code.
int PART_ensure_parts_fully_loaded(int count, const tag_t* parts, PART_load_status_t* status);
// Closes a part (`whole` and `quiet` as the caller passes them). 0 or the
// host's code (the part stays open).
int base_Part_Close(tag_t part, int whole, int quiet);

namespace hx::vesko {
// The temporary assemblies open now.
int open_temporary_assemblies();
}  // namespace hx::vesko
