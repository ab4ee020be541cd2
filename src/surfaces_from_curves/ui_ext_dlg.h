// The law extension dialog's own routines shared by its files: the record's
// set-up, the step change, the navigation access and the picked strings.
#pragma once

#include "surfaces_from_curves/ui_ext.h"

// Item positions of the dialog.
enum UI_EXT_item_t : int {
    UI_EXT_ITEM_REFERENCE_METHOD = 0,
    UI_EXT_ITEM_SELECTION = 2,
    UI_EXT_ITEM_STEPS = 3,
    UI_EXT_ITEM_SENSITIVITY = 4,
    UI_EXT_ITEM_VISIBILITY = 5,
    UI_EXT_ITEM_VECTOR_METHOD = 6,
    UI_EXT_ITEM_VECTOR_SEPARATOR = 7,
    UI_EXT_ITEM_LAW_METHOD = 8,
    UI_EXT_ITEM_LAW_BUTTONS = 9,
    UI_EXT_ITEM_BOTH_SIDES = 10,
    UI_EXT_ITEM_SYMMETRY = 11,
    UI_EXT_ITEM_MERGE_FACES = 12,
    UI_EXT_ITEM_LOCK_ENDS = 13,
    UI_EXT_ITEM_SHOW_PREVIEW = 15,
    UI_EXT_ITEM_REBUILD = 17,
    UI_EXT_ITEM_REBUILD_METHOD = 18,
    UI_EXT_ITEM_DEGREE = 19,
    UI_EXT_ITEM_ADVANCED_GROUP = 20,
    UI_EXT_ITEM_MAX_DEGREE = 21,
    UI_EXT_ITEM_MAX_SEGMENTS = 22,
    UI_EXT_ITEM_TOLERANCE_GROUP = 25,
    UI_EXT_ITEM_DISTANCE_TOLERANCE = 26,
    UI_EXT_ITEM_ANGLE_TOLERANCE = 27,
    UI_EXT_ITEM_NAVIGATION = 29,
    UI_EXT_ITEM_CREATED = 30,
    UI_EXT_ITEM_APPLY = 31,
    UI_EXT_ITEM_OK = 32,
    UI_EXT_ITEM_ACCELERATOR = 33,
    UI_EXT_ITEM_COUNT = 34,
};

// The key that deletes the current law system.
inline constexpr int UI_EXT_DELETE_KEY = 2048;

// First-use defaults of the option record; in edit mode the lock of the end
// handles starts off.
void UI_EXT__init_defaults(UI_EXT_data_t* data);
// Sets the record up for the next feature.
void UI_EXT__init_data(UI_EXT_data_t* data);
// The selection-list identifier of the dialog's mode.
int UI_EXT__selection_list_id(const UI_EXT_data_t* data);
// The step change: handles and direction constructor off, the new step set
// up, the inputs checked, the dialog refreshed.
void UI_EXT__update_for_selection_step_change(UI_EXT_data_t* data, int step, int force);
// Whether OK and Apply are available, with the status line that says why not.
void UI_EXT__update_navigation_access(UI_EXT_data_t* data);
// The picked objects of the base curve (index 0) or spine (1): *count, and
// with `objects` a copy from the host allocator (the caller frees it).
void UI_EXT__get_profile_entities(UI_EXT_data_t* data, int index, int* count, tag_t** objects);
// Puts the woken entities no longer selected at `step` back to sleep (all of
// them when `check` is 0).
void UI_EXT__sleep_sleepy_entities(int check, int step, UI_EXT_data_t* data);
// Marks the inputs changed and the law systems to be placed again.
void UI_EXT__mark_inputs_changed(UI_EXT_data_t* data);
// Cancel and Back: collectors off, record cleaned, the command undone, the
// selection lists of the mode deleted.
void UI_EXT__cancel(UI_EXT_data_t* data);
// The second length law follows the symmetry: one law for both sides, or a
// law of its own; the preview is redone.
void UI_EXT__update_length2_law(UI_EXT_data_t* data);
