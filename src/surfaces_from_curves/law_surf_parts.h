// What the law surface pages share: the state kept between commands, the
// steps of the By Function page, and the preview and centre services.
#pragma once

#include <functional>
#include <vector>

#include "frame/steps_engine_link.h"
#include "hxdialog/mt.h"
#include "hxmodelgeom/law_surf.h"
#include "hxsteps/ui_steps.h"

namespace law_surf {

// Steps of the By Function page, from 0.
enum FunctionStep { kRegionStep = 0, kPointStep = 1, kDirectionStep = 2, kStretchStep = 3 };
// The temporary display label of facets and preview.
inline constexpr int kPreviewLabel = 11;

// What the dialog keeps from one command to the next.
struct Memory {
    bool confirm_read = false;
    bool confirm_upon_apply = false;
    bool editing = false;
    int reverse_normal = 0;
    int cone_label = 0;             // the normal cones, 0 when none
    tag_t automatic_centre = NULL_TAG;  // the centre point the section path made
    int point_method = 0;           // the construction methods last chosen
    int direction_method = 0;
    bool finding_centre = false;    // the finder's own step changes come back as selection changes
    bool toolbar_remembered = false;
    UI_SC_toolbar_method_data_s toolbar{};
    MT_scale_options_s height_scale{}, shape_scale{};  // the By Function scales' limits, for the dialog's life
    LAW_SURF_s* pole_edited = nullptr;  // while the move-pole dialog runs on a By Surface sheet
    bool placing_sheet = false;         // the By Surface page's own step changes are no user picks
};
Memory& memory();

LAW_SURF_s* record_of(UI_STEPS_data_p steps);
// What each page's engine holds as its application data: a link to the
// record that outlives a command a host error ended before the run.
using EngineLink = brevel::StepsEngineLink<LAW_SURF_s>;
// The filter menu of every page: the "Any" list, or the "Collector" list
// (record version 3 and later; variable offset on the boundary pages).
inline constexpr int kFilterMenuSize = 9;
const char* const* filter_menu(bool collector);
// The point methods of the point steps.
inline constexpr int kPointMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 15};
// Reads the confirm-upon-apply preference once after loading.
void read_confirm_setting();
// Point and direction options of the steps, keeping the last chosen methods.
UI_POINT_options_s point_options();
UI_DIRR_options_s direction_options();
// The page's item array from the engine, null when it holds fewer than `needed`.
MT_item_s* page_items(UI_STEPS_data_p steps, int needed);
// The first object of a step, NULL_TAG when none.
tag_t step_object(UI_STEPS_data_p steps, int step);
int step_count(UI_STEPS_data_p steps, int step);
// The curves of a region string.
std::vector<tag_t> region_curves(const LAW_SURF_s* record, int string);
// Facet topology and shaped facet bodies, all discarded.
void free_facets(LAW_SURF_s* record);
// Runs a page's engine under its help context; deletes the preview label
// when the user leaves without accepting. `handed_over` runs just before the
// run: the page's set-up guard hands the engine over to it there.
int run_page(UI_STEPS_data_p steps, const char* help_context, const std::function<void()>& handed_over = {});
// The host parameters from the record; a failure is noted as "populate
// parms failed \n" and its code returned.
int populate(LAW_SURF_s* record);
void hide_smart_object(tag_t object);
void delete_preview_label();

// Evaluates a height text of the work part; false when it does not evaluate.
bool evaluate_height(const char* text, double* value);

// The preview: shaped facet copies of the faces; 0 or the host's code,
// whose message went to the status line.
int preview(LAW_SURF_s* record);
void clear_facet_bodies(LAW_SURF_s* record);
void preview_switch(LAW_SURF_s* record, DLG_cb_data_s* dialog, int facet_item, bool facet_item_active);
void facet_switch(LAW_SURF_s* record, DLG_cb_data_s* dialog, int facet_item);
// Variable offset: groups of faces and one normal cone per group.
void group_faces(LAW_SURF_s* record);
void free_face_groups(LAW_SURF_s* record);
void draw_cones(LAW_SURF_s* record);
void delete_cones();
int reverse_normal(LAW_SURF_s* record);
// Item callbacks of the boundary pages (the client is the engine's data):
// "Reverse Normal", and "Facet display" at the page's item.
int reverse_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
// Visibility on the boundary pages: the page choice (item 0) and its
// separator hidden, "Reverse Normal" for variable offset only, "Enable
// preview" from record version 3 on.
template <int reverse_item, int preview_item>
logical item_visible(UI_STEPS_data_p steps, int item) {
    const LAW_SURF_s* r = record_of(steps);
    if (item == 0 || item == 1) return false;
    if (item == reverse_item) return r->shaping_type == LAW_SURF_VARIABLE_OFFSET;
    if (item == preview_item) return r->version >= 3;
    return true;
}
template <int facet_item>
int facet_toggled(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    facet_switch(record_of(static_cast<UI_STEPS_data_p>(client)), dialog, facet_item);
    return 1;
}
// Centre of the region boundary onto the point and direction steps; the
// preview's result when it ran, else 0.
int find_centre_of_strings(UI_STEPS_data_p steps, LAW_SURF_s* record, bool height_items_active);
int find_centre_of_section(UI_STEPS_data_p steps, LAW_SURF_s* record, bool height_items_active);
// The region strings rebuilt from the section object.
void rebuild_strings_from_section(LAW_SURF_s* record);
// The section's curve count (0 without section).
int section_curve_count(const LAW_SURF_s* record);

// The transition option's action (application action 12 of By Function).
int transition_action(UI_STEPS_data_p steps);

// Pages.
int run_by_function_page(LAW_SURF_s* record);
int run_expansion_page(LAW_SURF_s* record);
int run_by_surface_page(LAW_SURF_s* record);

}  // namespace law_surf
