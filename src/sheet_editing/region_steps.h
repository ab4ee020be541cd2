// Region selection steps shared by the face-region dialogs (local scale,
// move region, offset region, pattern face): the user picks seed faces,
// optionally bounding faces, and the faces among the detected blends that
// are not blends; Preview shows the region the host would take, Reset
// starts over. Each dialog describes its differences in one row and hands
// the engine the callbacks of RegionCallbacks. Resize and replace face take
// targets and non-blend faces alike, and use the Non-Blend step's services.
#pragma once

#include <vector>

#include "frame/scope_guards.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodel/dfo_region.h"
#include "hxsteps/ui_steps.h"

inline constexpr int REGION_SEED_STEP = 0, REGION_BOUNDARY_STEP = 1, REGION_NON_BLEND_STEP = 2;

// How one dialog shows the region steps.
struct RegionDialog {
    int step_count;                   // 3, or 2 without the Non-Blend step
    UI_STEPS_sel_step_s steps[3];     // step 0's options are set by mode below
    int seed_options_create, seed_options_edit;
    int preview_item;
    const char* preview_label;
    int reset_item;
    bool offset_arrow;  // the normal arrow on the first seed face in step 0
};

// The standard rows: "Seed", "Boundary", "Non-Blend".
RegionDialog region_dialog(int preview_item, const char* preview_label, int reset_item, bool offset_arrow);
// The standard rows' filter labels, as the engine's set-up takes them.
extern const char* const REGION_filter_labels[3];

// What a region dialog's run keeps besides its region record.
struct RegionSteps {
    const RegionDialog* dialog = nullptr;
    DFO_region_s* region = nullptr;
    int mode = 0;                               // 0 create, 1 edit
    Norvik::FEATURE_RECORD* feature = nullptr;  // the feature edited
    bool preview_shown = false;
    std::vector<tag_t> previewed;   // what the preview lit
    std::vector<tag_t> candidates;  // the blend candidates the Non-Blend step lit
    bool released = true;           // the run's lists were given back (region_release)

    void start(const RegionDialog& row, DFO_region_s* region_record, int run_mode, Norvik::FEATURE_RECORD* edited);
    // The region steps' rows with step 0's options for the run's mode.
    void copy_steps(UI_STEPS_sel_step_s* out) const;
};

// The step's objects become the list (the engine's copy, a host block; the
// list's old block is released).
void region_take_selection(UI_STEPS_data_p engine, int step, DFO_region_list_s& list);
logical region_filter(RegionSteps& r, UI_STEPS_data_p engine, tag_t object);
void region_selection_changed(RegionSteps& r, UI_STEPS_data_p engine);
void region_enter_step(RegionSteps& r, UI_STEPS_data_p engine);
void region_exit_step(RegionSteps& r, UI_STEPS_data_p engine);
// Entering the Non-Blend step: the non-blend faces dark, every other
// candidate lit (and kept in r.candidates).
void region_show_candidates(RegionSteps& r);
// The Non-Blend step of any dialog: entering it processes the region afresh
// (an error is reported and nothing lit) and lights the candidates; leaving
// it darkens them, processes again and turns preselection back on. A pick
// is taken only among the candidates, and darkened at once; the step's
// selection becomes the non-blend faces, dark.
void region_enter_non_blend(RegionSteps& r);
void region_exit_non_blend(RegionSteps& r);
logical region_accept_candidate(RegionSteps& r, tag_t object);
// Entering a step of a dialog of targets and non-blend faces (resize,
// replace face): the Non-Blend step as above, any other step with its
// selection lit.
void region_enter_target_step(RegionSteps& r, UI_STEPS_data_p engine, int non_blend_step);
// Edit mode of such a dialog, before the run: the feature's targets and
// non-blend faces.
void region_load_targets(const RegionSteps& r, UI_STEPS_data_p engine, int target_step, int non_blend_step);
void region_take_non_blends(RegionSteps& r, UI_STEPS_data_p engine, int step);
void region_preview_pressed(RegionSteps& r, DLG_cb_data_s* dialog, UI_STEPS_data_p engine);
void region_reset_pressed(RegionSteps& r, DLG_cb_data_s* dialog, UI_STEPS_data_p engine);
// The offset arrow on the first seed face, shown (true) or erased.
void region_draw_arrow(const RegionSteps& r, bool show);
// A dialog of the standard rows alone: its steps from step 0, one face
// filter each, with the bitmap file. 0 or the engine's error code.
int region_setup_standard_steps(const RegionSteps& r, UI_STEPS_data_p engine, const char* bitmap);
// Step sensitivity of a dialog whose every step is available.
logical region_every_step_available(UI_STEPS_data_p engine, int step);
// At the end of the run: dark again, the lists released, the display
// refreshed; once per run.
void region_release(RegionSteps& r);
// The engine gives the application data back (the free callback) only at
// the end of a run that began: a run it answered with an error before it
// began leaves the lists, an edit's feature faces among them, to the
// command. Made right after RegionSteps::start, the guard runs `release` at
// the command's end unless the lists went back already.
template <RegionSteps& (*state)(), void (*release)(void*)>
auto region_unreleased_guard() {
    return brevel::ScopeExit([] {
        if (!state().released) release(nullptr);
    });
}
// Edit mode, before the run: the feature's seed, boundary and non-blend faces.
void region_load_saved(const RegionSteps& r, UI_STEPS_data_p engine);

// The engine's callbacks and the two buttons' activate callbacks of a dialog
// whose run state `state` answers (client data of the buttons: the engine data).
template <RegionSteps& (*state)()>
struct RegionCallbacks {
    static logical filter(UI_STEPS_data_p engine, tag_t object) { return region_filter(state(), engine, object); }
    static void changed(UI_STEPS_data_p engine, SEL_list_p, SEL_list_p) { region_selection_changed(state(), engine); }
    static void enter(UI_STEPS_data_p engine) { region_enter_step(state(), engine); }
    static void exit(UI_STEPS_data_p engine) { region_exit_step(state(), engine); }
    static int preview(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
        region_preview_pressed(state(), dialog, static_cast<UI_STEPS_data_p>(client));
        return 0;
    }
    static int reset(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
        region_reset_pressed(state(), dialog, static_cast<UI_STEPS_data_p>(client));
        return 0;
    }
    // Slots 6, 7, 8 and 11.
    static void fill(UI_STEPS_functions_s& f) {
        f.exit_step_cb = exit;
        f.enter_step_cb = enter;
        f.sel_filter_cb = filter;
        f.multi_select_cb = changed;
    }
};
