// The reflection-image side of Face Analysis that the settings and the
// display update rely on: the dialog's cache of the reflection settings,
// the user-image check, the movement limits after Apply and the image tiles'
// drawing contexts. Declared weak: the reflection tool joins the library on
// its own; until then the addresses are null and the callers below answer
// the host's "no method".
#pragma once

#include "analysis/ui_faceanl.h"

// Copies the record's reflection settings into the cache.
void UI_FACEANL__load_refl_cache(const UI_FA__state_t* state) __attribute__((weak));
// Copies the cache back into the record and writes it; 0 or a host error.
int UI_FACEANL__store_refl_cache(UI_FA__state_t* state) __attribute__((weak));
// True when the cached user image passes the check (a message unless quiet).
bool UI_FACEANL__check_user_image(bool quiet) __attribute__((weak));
// Empties the cached user image name and rewrites the "Current Image" label.
void UI_FACEANL__clear_user_image(DLG_cb_data_s* dialog) __attribute__((weak));
// The movement limits and slider sensitivities after an Apply.
void UI_FACEANL__apply_refl_limits(DLG_cb_data_s* dialog) __attribute__((weak));
// Deletes the image tiles' drawing contexts at the end of a run.
void UI_FACEANL__delete_tile_contexts() __attribute__((weak));
// The cached image kind (15: the user's image).
int UI_FACEANL__cached_image_kind() __attribute__((weak));

namespace brevel::faceanl {
// Each answers 0, or the host's "no method" while the reflection tool is absent.
int load_refl_cache(const UI_FA__state_t& state);
int store_refl_cache(UI_FA__state_t& state);
int apply_refl_limits(DLG_cb_data_s* dialog);
int delete_tile_contexts();
// The user image passes its check; false while the tool is absent.
bool user_image_passes(DLG_cb_data_s* dialog, bool quiet);
// True for a reflection run whose cache holds the user's image.
bool user_image_chosen();
}  // namespace brevel::faceanl
