// Region selection steps shared by the face-region dialogs (see region_steps.h).
#include "sheet_editing/region_steps.h"

#include <algorithm>
#include <unordered_set>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/sel_preselection.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxmodel/modl_query.h"
#include "hxsteps/ui_steps_lists.h"

namespace {

// Shown in place of the row's preview_label for as long as preview_shown holds.
constexpr const char* kClearPreview = "Clear Preview";

// Pointer and count are reset together, so a later loop bounded by the count cannot walk the freed
// block. A new block may only be put into the list after this has run, or the old one would be
// lost.
void release_list(DFO_region_list_s& list) {
    SM_free(list.faces);
    list = DFO_region_list_s{nullptr, 0};
}

// Guards each use of seeds.faces[0] in the preview and the arrow, so both the count and the
// pointer are tested.
bool has_seeds(const DFO_region_s& region) { return region.seeds.count > 0 && region.seeds.faces != nullptr; }

// Every face is drawn plain again even when one fails; the first error then leaves.
void unlight(std::vector<tag_t>& lit) {
    std::vector<tag_t> faces;
    // The caller's list is emptied before the first face is drawn. If drawing fails, the error
    // leaves with the list already empty, and a second call has nothing left to darken.
    faces.swap(lit);
    brevel::end_each(faces, [](tag_t face) { UI_STEPS_draw_object(face, 1); });
}

// A face that is not in the list is no error: region_take_non_blends also passes faces that
// region_accept_candidate has already taken out.
void forget(std::vector<tag_t>& lit, tag_t face) {
    const auto at = std::find(lit.begin(), lit.end(), face);
    if (at != lit.end()) lit.erase(at);
}

// The step number alone does not decide. A row of two steps has no Non-Blend step under this
// number, so 2 > 2 fails and the answer is no; a row of three gives 3 > 2 and only step 2 matches.
bool non_blend_step(const RegionSteps& r, int step) {
    return r.dialog->step_count > REGION_NON_BLEND_STEP && step == REGION_NON_BLEND_STEP;
}

// The text is derived from preview_shown, so callers set that flag first. Without dialog data
// there is no label to change.
void set_preview_label(RegionSteps& r, DLG_cb_data_s* dialog) {
    if (dialog) mtChangeItemLabel(dialog, r.dialog->preview_item, r.preview_shown ? kClearPreview : r.dialog->preview_label);
}

}  // namespace

RegionDialog region_dialog(int preview_item, const char* preview_label, int reset_item, bool offset_arrow) {
    return RegionDialog{3,
                        {{"Seed", "Select seed face", "Seed", 0x41, nullptr},
                         {"Boundary", "Select boundary faces", "Boundary", 0x41, nullptr},
                         {"Non-Blend", "Select highlighted faces which are not blends", "Non-Blend", 0x441, nullptr}},
                        0xC1,
                        0x41,
                        preview_item,
                        preview_label,
                        reset_item,
                        offset_arrow};
}

// Lights the candidates the user has not declared non-blends. The non-blend
// faces are looked up in a set: both lists can be long.
void region_show_candidates(RegionSteps& r) {
    const DFO_region_s& region = *r.region;
    // The max keeps a negative count from putting the end of the range before its start; a count
    // of 0 gives an empty set.
    const std::unordered_set<tag_t> non_blends(region.non_blends.faces,
                                               region.non_blends.faces + std::max(region.non_blends.count, 0));
    for (tag_t face : non_blends) UI_STEPS_draw_object(face, 1);
    // Faces are appended to whatever the list holds. It is empty on entry because
    // RegionSteps::start clears it and region_exit_non_blend takes everything out.
    r.candidates.reserve(static_cast<std::size_t>(std::max(region.blends.count, 0)));
    for (int i = 0; i < region.blends.count; ++i) {
        const tag_t face = region.blends.faces[i];
        // With blends A, B, C and non-blends B, face B has just been drawn plain and is passed
        // over here, while A and C are lit and recorded for darkening later.
        if (non_blends.count(face)) continue;
        UI_STEPS_draw_object(face, 0);
        r.candidates.push_back(face);
    }
}

void region_take_selection(UI_STEPS_data_p engine, int step, DFO_region_list_s& list) {
    tag_t* objects = nullptr;
    int count = 0;
    // Leaving before the release means a failed query keeps the old list whole.
    if (UI_STEPS_ask_selected_array(engine, step, &objects, &count) != 0) return;
    release_list(list);
    list.faces = objects;
    // A null block is stored with count 0 whatever the engine reported, so the loops over the list
    // stay within it.
    list.count = objects ? count : 0;
}

const char* const REGION_filter_labels[3] = {"Seed", "Boundary", "Non-Blend"};

int region_setup_standard_steps(const RegionSteps& r, UI_STEPS_data_p engine, const char* bitmap) {
    // Static, so the filter rows whose addresses go to the engine outlive this call.
    static const UI_STEPS_sel_filter_s filters[3] = {
        {REGION_filter_labels[0], UI_STEPS_MASK_FACES, nullptr, nullptr},
        {REGION_filter_labels[1], UI_STEPS_MASK_FACES, nullptr, nullptr},
        {REGION_filter_labels[2], UI_STEPS_MASK_FACES, nullptr, nullptr},
    };
    // Room for three rows, the most a RegionDialog holds; copy_steps fills only the first
    // step_count of them.
    UI_STEPS_sel_step_s steps[3];
    r.copy_steps(steps);
    return UI_STEPS_setup_steps(engine, REGION_SEED_STEP, steps, r.dialog->step_count, nullptr, bitmap, &filters[0], 1,
                                &filters[1], 1, &filters[2], 1);
}

logical region_every_step_available(UI_STEPS_data_p, int) { return true; }

void RegionSteps::start(const RegionDialog& row, DFO_region_s* region_record, int run_mode,
                        Norvik::FEATURE_RECORD* edited) {
    // Only the address is kept, so the row must outlive the run. The same goes for the region
    // record.
    dialog = &row;
    region = region_record;
    mode = run_mode;
    feature = edited;
    preview_shown = false;
    // Both lists are forgotten without drawing anything. Darkening the faces of an earlier run is
    // the work of region_release, which has to come before this.
    previewed.clear();
    candidates.clear();
    // Arms region_release for this run. Before the first start the flag is true, so a release
    // without a run does nothing.
    released = false;
}

// The caller provides room for step_count rows. The dialog's row itself stays unchanged, as only
// the copy of step 0 gets the options of the mode.
void RegionSteps::copy_steps(UI_STEPS_sel_step_s* out) const {
    std::copy(dialog->steps, dialog->steps + dialog->step_count, out);
    out[REGION_SEED_STEP].options = mode == UI_STEPS_EDIT ? dialog->seed_options_edit : dialog->seed_options_create;
}

logical region_filter(RegionSteps& r, UI_STEPS_data_p engine, tag_t object) {
    if (r.mode == UI_STEPS_EDIT) {
        // In edit mode a face must satisfy both host queries against the edited feature. They come
        // before the step test because accepting a candidate below changes the display, which a
        // refused face must not do.
        if (!MODL_check_eid_time_stamp(r.feature, object, 0)) return false;
        if (r.feature && !DFO_util_eid_allowed_for_frec(object, r.feature)) return false;
    }
    if (!non_blend_step(r, UI_STEPS_ask_step(engine))) return true;
    // Answering yes here also darkens the face and takes it from the candidates, so the filter is
    // more than a question in this step.
    return region_accept_candidate(r, object);
}

logical region_accept_candidate(RegionSteps& r, tag_t object) {
    const DFO_region_list_s& blends = r.region->blends;
    // Membership is tested against the blends found and not against r.candidates. A face already
    // darkened and forgotten is therefore still accepted when it is offered again.
    if (!DFO_util_belong_to_array(object, blends.faces, blends.count)) return false;
    UI_STEPS_draw_object(object, 1);
    forget(r.candidates, object);
    return true;
}

void region_take_non_blends(RegionSteps& r, UI_STEPS_data_p engine, int step) {
    DFO_region_s& region = *r.region;
    region_take_selection(engine, step, region.non_blends);
    // Faces that came through the filter are dark and forgotten already, and for them this changes
    // nothing. The loop covers selected faces that got here another way, so that the list and the
    // display agree.
    for (int i = 0; i < region.non_blends.count; ++i) {
        UI_STEPS_draw_object(region.non_blends.faces[i], 1);
        forget(r.candidates, region.non_blends.faces[i]);
    }
}

void region_selection_changed(RegionSteps& r, UI_STEPS_data_p engine) {
    DFO_region_s& region = *r.region;
    const int step = UI_STEPS_ask_step(engine);
    if (step == REGION_SEED_STEP || step == REGION_BOUNDARY_STEP) {
        region_take_selection(engine, step, step == REGION_SEED_STEP ? region.seeds : region.boundary);
        // Extraction and blends were worked out from the earlier seeds and boundary. Left in
        // place, they would describe a region the user no longer selects.
        DFO_region_extraction_clear(&region);
        DFO_region_blend_clear(&region);
    } else if (non_blend_step(r, step)) {
        region_take_non_blends(r, engine, step);
    }
}

void region_enter_step(RegionSteps& r, UI_STEPS_data_p engine) {
    const int step = UI_STEPS_ask_step(engine);
    // Seed and boundary steps light their own selection. The Non-Blend step lights candidates
    // instead, which are mostly not selected.
    if (!non_blend_step(r, step)) {
        UI_STEPS_draw_selected_objects(engine, 0);
        if (step == REGION_SEED_STEP) region_draw_arrow(r, true);
        return;
    }
    region_enter_non_blend(r);
}

void region_enter_non_blend(RegionSteps& r) {
    DFO_region_s& region = *r.region;
    // Cleared first, so that the blends shown come from the processing below and not from an
    // earlier visit to the step.
    DFO_region_blend_clear(&region);
    if (const int code = DFO_region_process(&region); code != 0) {
        CMERR_print_error(code);
        return;
    }
    // With neither blends nor non-blends there is nothing to light, and preselection stays as it
    // was. The same holds after an error; region_exit_non_blend turns preselection on in each
    // case.
    if (region.blends.count <= 0 && region.non_blends.count <= 0) return;
    SEL_set_preselection_mode(false);
    region_show_candidates(r);
}

// The dialog passes its own number for the step, which may differ from REGION_NON_BLEND_STEP.
// Inside this function the parameter hides the helper of the same name.
void region_enter_target_step(RegionSteps& r, UI_STEPS_data_p engine, int non_blend_step) {
    if (UI_STEPS_ask_step(engine) == non_blend_step)
        region_enter_non_blend(r);
    else
        UI_STEPS_draw_selected_objects(engine, 0);
}

void region_load_targets(const RegionSteps& r, UI_STEPS_data_p engine, int target_step, int non_blend_step) {
    const DFO_region_s& region = *r.region;
    // Targets are kept in the seeds list of the region record, so the target step is filled from
    // there.
    UI_STEPS_set_selected_array(engine, target_step, region.seeds.faces, region.seeds.count);
    if (region.non_blends.count > 0)
        UI_STEPS_set_selected_array(engine, non_blend_step, region.non_blends.faces, region.non_blends.count);
}

void region_exit_non_blend(RegionSteps& r) {
    // Darkening comes before the blends are cleared and works from the run's own list, so it does
    // not depend on what the processing finds next.
    unlight(r.candidates);
    DFO_region_blend_clear(r.region);
    // The second processing sees the non-blend list as the step left it, where the one on entry
    // saw it as it was before the user's picks.
    DFO_region_process(r.region);  // its code was reported on entering
    SEL_set_preselection_mode(true);
}

void region_exit_step(RegionSteps& r, UI_STEPS_data_p engine) {
    const int step = UI_STEPS_ask_step(engine);
    if (non_blend_step(r, step))
        region_exit_non_blend(r);
    else if (step == REGION_SEED_STEP)
        region_draw_arrow(r, false);
}

void region_draw_arrow(const RegionSteps& r, bool show) {
    // The dialog's choice, missing seeds and a null first face are all tested here, so callers may
    // ask for the arrow to be drawn or erased without testing first.
    if (!r.dialog->offset_arrow || !has_seeds(*r.region) || r.region->seeds.faces[0] == NULL_TAG) return;
    DFO_util_draw_arrow_for_qj_face(r.region->seeds.faces[0], 0, show ? 1 : 0);
}

void region_preview_pressed(RegionSteps& r, DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    DFO_region_s& region = *r.region;
    if (r.preview_shown) {
        r.preview_shown = false;
        unlight(r.previewed);
        set_preview_label(r, dialog);
    } else {
        // The earlier region's block goes first, since the extraction or the copy below overwrites
        // the pointer. Without seeds the press ends there, with the label unchanged.
        release_list(region.region);
        if (has_seeds(region)) {
            r.preview_shown = true;
            if (region.boundary.count > 0) {
                // With a boundary the region grows from the first seed alone; further seeds are
                // not passed on.
                DFO_region_extract(region.seeds.faces[0], region.boundary.faces, region.boundary.count,
                                   &region.region.faces, &region.region.count);
            } else {
                // Without a boundary the region is the seeds themselves: seeds A and B give a
                // region of A and B. It is a copy in a block of its own because each list frees
                // its own block. If the allocation fails the count is still 0 and nothing is lit.
                region.region.faces = static_cast<tag_t*>(SM_alloc(region.seeds.count * sizeof(tag_t)));
                if (region.region.faces) {
                    std::copy(region.seeds.faces, region.seeds.faces + region.seeds.count, region.region.faces);
                    region.region.count = region.seeds.count;
                }
            }
            for (int i = 0; i < region.region.count; ++i) {
                UI_STEPS_draw_object(region.region.faces[i], 0);
                // Recorded apart from the region, so that the faces can be darkened even after the
                // region's list has been replaced.
                r.previewed.push_back(region.region.faces[i]);
            }
            set_preview_label(r, dialog);
        }
    }
    UI_STEPS_control_menu(engine);
}

void region_reset_pressed(RegionSteps& r, DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    DFO_region_s& region = *r.region;
    unlight(r.previewed);
    // Erasing the arrow needs the first seed face, so it has to come before the region is
    // destroyed. The tests on the list pointers below read the record too.
    region_draw_arrow(r, false);
    if (region.seeds.faces) UI_STEPS_clear_selected_array(engine, REGION_SEED_STEP);
    if (region.boundary.faces) UI_STEPS_clear_selected_array(engine, REGION_BOUNDARY_STEP);
    // A dialog of two steps has no such step in the engine, so the count is tested before the
    // list.
    if (r.dialog->step_count > REGION_NON_BLEND_STEP && region.non_blends.faces)
        UI_STEPS_clear_selected_array(engine, REGION_NON_BLEND_STEP);
    DFO_region_destroy(&region);
    UI_STEPS_set_step(engine, REGION_SEED_STEP);
    // The label is chosen from this flag, so it is set before the label is renewed.
    r.preview_shown = false;
    set_preview_label(r, dialog);
    UI_STEPS_control_menu(engine);
}

// The engine's clean-up: every part of it runs even when one fails (the
// first error then leaves, for the engine to report), so a host error in
// one leaves no face lit and no region behind.
void region_release(RegionSteps& r) {
    if (r.released) return;
    // Set before the work, so a second release does nothing even if a part below fails. The parts
    // run in order: the arrow needs the first seed, so it goes before the region is destroyed, and
    // the refresh comes last to show the result.
    r.released = true;
    brevel::end_all([&r] { unlight(r.previewed); }, [&r] { unlight(r.candidates); },
                    [&r] {
                        // A run that ends in the seed step has not left it: its arrow goes here.
                        if (r.region) region_draw_arrow(r, false);
                    },
                    [&r] {
                        if (r.region) DFO_region_destroy(r.region);
                    },
                    [] { DSS_REFRSH_refresh_display(); });
}

void region_load_saved(const RegionSteps& r, UI_STEPS_data_p engine) {
    const DFO_region_s& region = *r.region;
    UI_STEPS_set_selected_array(engine, REGION_SEED_STEP, region.seeds.faces, region.seeds.count);
    // Optional lists are handed over only when they hold something; the seeds are handed over in
    // any case.
    if (region.boundary.count != 0)
        UI_STEPS_set_selected_array(engine, REGION_BOUNDARY_STEP, region.boundary.faces, region.boundary.count);
    if (r.dialog->step_count > REGION_NON_BLEND_STEP && region.non_blends.count != 0)
        UI_STEPS_set_selected_array(engine, REGION_NON_BLEND_STEP, region.non_blends.faces, region.non_blends.count);
}
