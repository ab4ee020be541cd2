// The reflection-image side of Face Analysis: the dialog's cache of the
// record's reflection settings, the image tiles with their drawing contexts,
// the user-specified image and its check, and the line, orientation,
// thickness and movement settings with the limits they impose on each other.
#pragma once

#include "analysis/ui_faceanl.h"

// Sizes of the names the reflection settings keep and build.
inline constexpr int FA_USER_IMAGE_SIZE = 780;  // the cached user image name
inline constexpr int FA_IMAGE_PATH_SIZE = 272;  // a full-size image path, the file box's buffer
inline constexpr int FA_THUMBNAIL_PATH_SIZE = 257;

// Item positions of the reflection items.
enum {
    FA_ITEM_IMAGE_CATEGORY = 21,
    FA_ITEM_CURRENT_IMAGE = 22,
    FA_ITEM_LINE_GROUP = 23,
    FA_ITEM_LINE_TILES = 24,
    FA_ITEM_FIRST_LINE_TILE = 25,
    FA_ITEM_LINE_COUNT = 29,
    FA_ITEM_LINE_ORIENTATION = 30,
    FA_ITEM_LINE_THICKNESS = 31,
    FA_ITEM_SCENE_GROUP = 33,
    FA_ITEM_SCENE_TILES = 34,
    FA_ITEM_FIRST_SCENE_TILE = 35,
    FA_ITEM_USER_GROUP = 49,
    FA_ITEM_REFLECTIVITY_LABEL = 51,
    FA_ITEM_REFLECTIVITY = 52,
    FA_ITEM_MOVE_TYPE = 53,
    FA_ITEM_MOVE_AMOUNT = 55,
    FA_ITEM_IMAGE_SIZE = 57
};

// Image kinds and the reflection ints of the record (lines, orientation,
// thickness, reflectivity, movement type, movement amount).
inline constexpr int FA_USER_IMAGE_KIND = 15;
enum { FA_REFL_LINES = 0, FA_REFL_ORIENTATION, FA_REFL_THICKNESS, FA_REFL_REFLECTIVITY, FA_REFL_MOVE_TYPE,
       FA_REFL_MOVE_AMOUNT };

// What the dialog keeps of the reflection settings between runs.
struct UI_FA__refl_cache_t {
    int image_kind = 0;
    int reflection[7] = {};
    char user_image[FA_USER_IMAGE_SIZE] = {};
    int selected_tile = 0;
    int category = 0;
    int last_image[3] = {0, 3, 15};
    bool set_up = false;  // the first Reflection run has set the last images and the outline
};
UI_FA__refl_cache_t& UI_FACEANL__refl_cache();

// The image's name in the catalogue (kinds 0 to 14), null for another kind.
const char* UI_FACEANL__image_name(int kind);
// The category of an image kind: 0 lines, 1 scenes, 2 the user's image.
int UI_FACEANL__image_category(int kind);

// Loads the cache from the record; stores it back and writes the record
// (0, or a host error; nothing stored when the user image name does not fit).
void UI_FACEANL__load_refl_cache(const UI_FA__state_t* state);
int UI_FACEANL__store_refl_cache(UI_FA__state_t* state);
// True when the cached user image passes the check (a message unless quiet).
bool UI_FACEANL__check_user_image(bool quiet);
// Empties the cached user image name and rewrites the "Current Image" label.
void UI_FACEANL__clear_user_image(DLG_cb_data_s* dialog);
// The movement limits and slider sensitivities after an Apply.
void UI_FACEANL__apply_refl_limits(DLG_cb_data_s* dialog);
// Deletes the image tiles' drawing contexts at the end of a run.
void UI_FACEANL__delete_tile_contexts();

// The reflection items when a Reflection dialog opens.
void UI_FACEANL__setup_refl_items(DLG_cb_data_s* dialog);

// Item callbacks.
void UI_FACEANL__set_refl_image_category(DLG_cb_data_s* dialog, int category, bool initial);
void UI_FACEANL__activate_draw_box(DLG_cb_data_s* dialog, int item);
void UI_FACEANL__expose_draw_box(DLG_cb_data_s* dialog, int item);
void UI_FACEANL__edit_refl_image_type(int kind, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_num_refl_lines(int option, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_refl_line_orient(int value, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_refl_line_thick(int value, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_reflectivity(double value, DLG_cb_data_s* dialog);
void UI_FACEANL__move_refl_image(double value, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_refl_move_type(int type, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_refl_image_size(int option);
void UI_FACEANL__user_image();

namespace brevel::faceanl {
// The settings side's calls; each answers 0 or a host error.
int load_refl_cache(const UI_FA__state_t& state);
int store_refl_cache(UI_FA__state_t& state);
int apply_refl_limits(DLG_cb_data_s* dialog);
// The end of a run: the tiles' drawing contexts and the image label go.
int end_refl_run();
// The user image passes its check; an image that fails is emptied.
bool user_image_passes(DLG_cb_data_s* dialog, bool quiet);
// True for a cache that holds the user's image.
bool user_image_chosen();
}  // namespace brevel::faceanl
