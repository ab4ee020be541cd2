// The surface display of the face analysis: display lists, the updates the
// analysis tools ask for, the colour legends, the analysis tolerances of the
// renderer and of the display settings, the transient scalar range and the
// faces' scalars it is computed from.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <string>
#include <vector>

#include "hxdisplay/srfanl.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

// Both members change together in DSS_LIST_add_object: the vector keeps the order of adding and
// gives the count, the set finds repeats without a search through the vector.
struct DSS_LIST_s {
    std::vector<tag_t> objects;
    std::unordered_set<tag_t> held;  // what `objects` holds, for the check of a repeat
};

namespace {

// `lists` holds each live list and owns it: a handle enters on creation and leaves on deletion or
// reset.
struct SurfaceDisplay {
    hx::srfanl::Display shown;
    std::map<tag_t, double> face_scalars;
    std::set<DSS_LIST_p> lists;
};

SurfaceDisplay& display_state() {
    static SurfaceDisplay s;
    return s;
}

// Lists the library did not delete are the library's leak: the fixture's
// balance check names them, and a reset frees them.
void free_lists() {
    // The set is emptied after the deletes, so that live_list no longer accepts the freed handles.
    for (DSS_LIST_p list : display_state().lists) delete list;
    display_state().lists.clear();
}
const hx::StateRegistrar reset_surface_display{"surface display", [] {
    // Must come first: the set holds plain pointers, so assigning a new state over it would lose
    // the lists without freeing them.
    free_lists();
    display_state() = SurfaceDisplay{};
}};
// Gives a single line with the number of lists left and frees none of them; that is done by the
// reset.
const hx::BalanceRegistrar display_lists_balance{{"display lists", [] {
    std::vector<std::string> problems;
    if (!display_state().lists.empty())
        problems.push_back(std::to_string(display_state().lists.size()) + " display list(s) not deleted");
    return problems;
}, {}}};

// Looks the pointer up without reading through it, so a handle already deleted can be asked about
// and is refused with an error.
bool live_list(DSS_LIST_p list) { return list != nullptr && display_state().lists.count(list) != 0; }

// The tolerances (edge, face, angle, width) of the shaded settings 0 to 6;
// setting 5 is the customised one and reads the stored custom values.
constexpr double setting_tolerances[7][4] = {
    {0.5, 0.5, 30.0, 1.0},  {0.1, 0.1, 15.0, 0.5},   {0.05, 0.05, 10.0, 0.3}, {0.02, 0.02, 5.0, 0.2},
    {0.01, 0.01, 3.0, 0.1}, {0.0, 0.0, 0.0, 0.0},    {0.005, 0.005, 1.0, 0.05},
};
// Option of the "Display Surface Resolution" menu -> shaded setting.
constexpr int option_settings[7] = {0, 1, 2, 3, 4, 6, 5};

// The kind is not a plain index into `kinds`: kind 2 reads block 2 and kind 3 reads block 1. Slope
// and distance (6 and 7) have blocks of their own, so kinds 8 and 9 go on at blocks 5 and 6.
int kind_display_type(const SRFANL_data_s& r) {
    switch (r.kind) {
    case 0: return r.gaussian_display_type;
    case 1: return r.kinds[0].display_type;
    case 2: return r.kinds[2].display_type;
    case 3: return r.kinds[1].display_type;
    case 4: return r.kinds[3].display_type;
    case 5: return r.kinds[4].display_type;
    case 6: return r.slope.display_type;
    case 7: return r.distance.display_type;
    case 8: return r.kinds[5].display_type;
    case 9: return r.kinds[6].display_type;
    case 10: return r.reflection_display_type;
    // A kind outside 0 to 10 is shown as the Gaussian one.
    default: return r.gaussian_display_type;
    }
}

// The order edge, face, angle, width is the one the readers index by and the rows of
// setting_tolerances use.
void store_four(double* out, double edge, double face, double angle, double width) {
    out[0] = edge, out[1] = face, out[2] = angle, out[3] = width;
}

}  // namespace

int DSS_LIST_create_unordered_list(DSS_LIST_p* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return DSS_SRF_ERR_BAD_INPUT;
    *list = new DSS_LIST_s;
    // Without this entry the other list calls would refuse the new handle, and a reset would not
    // free it.
    display_state().lists.insert(*list);
    return 0;
}

int DSS_LIST_add_object(DSS_LIST_p list, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, object);
    if (call.programmed()) return call.result<int>();
    if (!live_list(list)) return DSS_LIST_ERR_NO_LIST;
    // insert tells whether the object is new: adding 7, 9 and 7 leaves the objects 7 and 9. A
    // repeat still returns 0.
    if (list->held.insert(object).second) list->objects.push_back(object);
    return 0;
}

// Deleting a display list gives it back to the display; it cannot fail.
const hx::GivesBack DSS_LIST_delete_gives_back{"DSS_LIST_delete"};

int DSS_LIST_delete(DSS_LIST_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    // A programmed result returns before the deletion, so the list then stays registered and the
    // balance check still counts it.
    if (call.programmed()) return call.result<int>();
    if (!live_list(list)) return DSS_LIST_ERR_NO_LIST;
    // Taken out of the set while the pointer is still valid, then freed; a second delete of the
    // same handle finds no entry and returns the error.
    display_state().lists.erase(list);
    delete list;
    return 0;
}

int DSS_SRF_get_display_by_type() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // Reads the stored record on each call, so a kind written by SRFANL_write_rec counts from the
    // next call on.
    return kind_display_type(hx::srfanl::record());
}

int DSS_SRF_update_display_atts() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 0;
}

int DSS_SRF_update_surfaces(DSS_LIST_p old_list, DSS_LIST_p new_list, logical fast_switching,
                            logical tolerance_changed) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_list, new_list, fast_switching, tolerance_changed);
    if (call.programmed()) return call.result<int>();
    // Both handles must be live, so a caller with no old faces passes an empty list, not null. On
    // the error no update is counted or journaled.
    if (!live_list(old_list) || !live_list(new_list)) return DSS_LIST_ERR_NO_LIST;
    ++display_state().shown.surface_updates;
    // Two old faces, three new ones, no fast switching and a changed tolerance give the values 2,
    // 3, 0, 1. The counts are free of repeats because the lists are.
    hx::journal().add_event("srfanl.update",
                            {std::to_string(old_list->objects.size()), std::to_string(new_list->objects.size()),
                             std::to_string(fast_switching ? 1 : 0), std::to_string(tolerance_changed ? 1 : 0)});
    return 0;
}

int DSS_SRF_update_data_range(logical recompute) {
    hx::HostCall call(HX_CALL_SITE(__func__), recompute);
    if (call.programmed()) return call.result<int>();
    return 0;
}

int DSS_SRF_set_fixed_data_range(logical fixed) {
    hx::HostCall call(HX_CALL_SITE(__func__), fixed);
    if (call.programmed()) return call.result<int>();
    // Any nonzero value is stored as true.
    display_state().shown.fixed_range = fixed != 0;
    return 0;
}

int DSS_SRF_set_refl_reduce_image_flag(int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), option);
    if (call.programmed()) return call.result<int>();
    display_state().shown.reduce_image = option;
    return 0;
}

int DSS_SRF_ask_refl_reduce_image_flag() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return display_state().shown.reduce_image;
}

int DSS_SRF_blend_color_mapping(int kind, double scale, const double range[2], double middle, int colour_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, scale, range, middle, colour_count);
    if (call.programmed()) return call.result<int>();
    if (range == nullptr) return DSS_SRF_ERR_BAD_INPUT;
    auto& shown = display_state().shown;
    // Placed after the null check, so a refused call leaves the count and the last legend as they
    // were. Of the arguments only the middle value is kept in the state.
    ++shown.legend_calls, shown.last_legend_sharp = false, shown.last_legend_middle = middle;
    return 0;
}

int DSS_SRF_sharp_color_mapping(double scale, const double range[2], double middle, int colour_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), scale, range, middle, colour_count);
    if (call.programmed()) return call.result<int>();
    if (range == nullptr) return DSS_SRF_ERR_BAD_INPUT;
    auto& shown = display_state().shown;
    // Shares its counter with the blend legend: one blend and then one sharp call give a count of
    // 2 with last_legend_sharp true.
    ++shown.legend_calls, shown.last_legend_sharp = true, shown.last_legend_middle = middle;
    return 0;
}

int DSS_SRF_regen_faces_in_all(DSS_LIST_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    // Checks the handle only; the faces in the list are not read and surface_updates does not
    // change.
    return live_list(list) ? 0 : DSS_LIST_ERR_NO_LIST;
}

int DSS_REND_set_analysis_tol(int setting, double edge, double face, double angle, double width) {
    hx::HostCall call(HX_CALL_SITE(__func__), setting, edge, face, angle, width);
    if (call.programmed()) return call.result<int>();
    // The setting is kept as given, without a range check. Setting 5 has no special meaning here:
    // the customised tolerances are stored by DISPLAY_set_analysis_tol.
    display_state().shown.rend_setting = setting;
    store_four(display_state().shown.rend_tolerances, edge, face, angle, width);
    return 0;
}

int DSS_REND_ask_analysis_tol(int* setting, double* edge, double* face, double* angle, double* width) {
    hx::HostCall call(HX_CALL_SITE(__func__), setting, edge, face, angle, width);
    if (call.programmed()) return call.result<int>();
    // All five outputs are checked before the first is written, so on the error the caller's
    // variables keep their values.
    if (setting == nullptr || edge == nullptr || face == nullptr || angle == nullptr || width == nullptr)
        return DSS_SRF_ERR_BAD_INPUT;
    const auto& shown = display_state().shown;
    *setting = shown.rend_setting;
    *edge = shown.rend_tolerances[0], *face = shown.rend_tolerances[1];
    *angle = shown.rend_tolerances[2], *width = shown.rend_tolerances[3];
    return 0;
}

int DSS_REND_reset_analysis_scale() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 0;
}

int DSS_REND_post_error_dialog_1() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 0;
}

logical DSS_DVC_is_shading() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    // True after a reset; a test can clear it through display() or program the call, and the
    // programmed result wins.
    return display_state().shown.shading;
}

logical DSS_DVC_is_texture_mapping() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return display_state().shown.texture_mapping;
}

int DSS_CVVR_reset_iif_tol_status() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 0;
}

int DSS_REGEN_regen_from_tol_change(logical all_views, logical update) {
    hx::HostCall call(HX_CALL_SITE(__func__), all_views, update);
    if (call.programmed()) return call.result<int>();
    return 0;
}

int DISPLAY_set_trans_scalar_data(double low, double high) {
    hx::HostCall call(HX_CALL_SITE(__func__), low, high);
    if (call.programmed()) return call.result<int>();
    // The two values are stored as handed in, without putting them in order.
    display_state().shown.trans_range[0] = low;
    display_state().shown.trans_range[1] = high;
    return 0;
}

int DISPLAY_ask_trans_scalar_data(double* low, double* high) {
    hx::HostCall call(HX_CALL_SITE(__func__), low, high);
    if (call.programmed()) return call.result<int>();
    // Both pointers are tested first, so a single null output leaves the other one unwritten.
    if (low == nullptr || high == nullptr) return DSS_SRF_ERR_BAD_INPUT;
    *low = display_state().shown.trans_range[0];
    *high = display_state().shown.trans_range[1];
    return 0;
}

int DISPLAY_set_analysis_tol(int setting, double edge, double face, double angle, double width) {
    hx::HostCall call(HX_CALL_SITE(__func__), setting, edge, face, angle, width);
    if (call.programmed()) return call.result<int>();
    // Other settings return 0 too but change nothing: after a call for setting 2,
    // DISPLAY_map_analysis_tol still gives that setting's fixed row 0.05, 0.05, 10, 0.3.
    if (setting == 5) store_four(display_state().shown.custom_tolerances, edge, face, angle, width);
    return 0;
}

int DISPLAY_map_analysis_tol(int setting, double* edge, double* face, double* angle, double* width) {
    hx::HostCall call(HX_CALL_SITE(__func__), setting, edge, face, angle, width);
    if (call.programmed()) return call.result<int>();
    // The range test also guards the index into the seven rows of setting_tolerances.
    if (setting < 0 || setting > 6 || edge == nullptr || face == nullptr || angle == nullptr || width == nullptr)
        return DSS_SRF_ERR_BAD_INPUT;
    // Setting 5 takes the stored values, 0.01, 0.02, 15 and 0.3 after a reset, so the table's row
    // of zeros is not read here.
    const double* t = setting == 5 ? display_state().shown.custom_tolerances : setting_tolerances[setting];
    *edge = t[0], *face = t[1], *angle = t[2], *width = t[3];
    return 0;
}

int DISPLAY_ask_anal_cust_tol(double* edge, double* face, double* angle, double* width) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, face, angle, width);
    if (call.programmed()) return call.result<int>();
    if (edge == nullptr || face == nullptr || angle == nullptr || width == nullptr) return DSS_SRF_ERR_BAD_INPUT;
    // The same four values that DISPLAY_map_analysis_tol gives for setting 5.
    const double* t = display_state().shown.custom_tolerances;
    *edge = t[0], *face = t[1], *angle = t[2], *width = t[3];
    return 0;
}

int DISPLAY_ask_adv_vis_update_mode() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return display_state().shown.adv_vis_update_mode;
}

int DISPLAY_ask_shade_update_mode() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return display_state().shown.shade_update_mode;
}

int DISPLAY_map_ui_adv_vis_tol_to_display_tol(DISPLAY_ui_adv_vis_tol_t option) {
    hx::HostCall call(HX_CALL_SITE(__func__), int(option));
    if (call.programmed()) return call.result<int>();
    // The last two options cross over: ultra fine (5) gives setting 6 and customise (6) gives
    // setting 5. An option outside the table gives 2, the setting of the fine option.
    return option >= 0 && option <= 6 ? option_settings[option] : 2;
}

DISPLAY_ui_adv_vis_tol_t DISPLAY_map_display_tol_to_ui_adv_vis_tol(int setting) {
    hx::HostCall call(HX_CALL_SITE(__func__), setting);
    if (call.programmed()) return DISPLAY_ui_adv_vis_tol_t(call.result<int>());
    // Searches the same table backwards. It holds each setting from 0 to 6 once, so a valid
    // setting returns to its own option: setting 6 gives option 5. Other settings fall through to
    // fine.
    for (int option = 0; option < 7; ++option)
        if (option_settings[option] == setting) return DISPLAY_ui_adv_vis_tol_t(option);
    return DISPLAY_UI_ADV_VIS_TOL_FINE;
}

int CGP_recompute_vertex_scalars(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    // The scalars kept per face come from set_face_scalar, so they stay as they are.
    return 0;
}

int CGP_ask_scalar_min_and_max(float* minimum, float* maximum) {
    hx::HostCall call(HX_CALL_SITE(__func__), minimum, maximum);
    if (call.programmed()) return call.result<int>();
    if (minimum == nullptr || maximum == nullptr) return DSS_SRF_ERR_BAD_INPUT;
    // Marks whether a face has been taken yet, so the first value sets both ends instead of being
    // compared with 0. Scalars 2.5 and 4.0 give 2.5 to 4.0, where a start from 0 would give 0 to
    // 4.0. With no face taken both ends stay 0.
    bool any = false;
    double low = 0.0, high = 0.0;
    for (const auto& [face, value] : display_state().face_scalars) {
        // Faces gone from the model or with the analysis flag off do not count, but their scalars
        // stay stored, so a face counts again once its flag is set. The lookup comes first, so the
        // flag is read only for an entity that exists.
        if (hx::entity::find(face) == nullptr || !ES_read_srfanl(face)) continue;
        low = any ? std::min(low, value) : value;
        high = any ? std::max(high, value) : value;
        any = true;
    }
    *minimum = float(low);
    *maximum = float(high);
    return 0;
}

int mirrordisp_turn_on_fast_switching() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 0;
}

int DSS_PART_change_part_attr(tag_t part, int mask, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, mask, on);
    if (call.programmed()) return call.result<int>();
    // Neither mask nor state is kept, so turning facet edges on for a part does not change the
    // show-facet-edges preference.
    return part == NULL_TAG ? DSS_SRF_ERR_BAD_INPUT : 0;
}

int VISPREF_set_show_facet_edges_setting(int value) {
    hx::HostCall call(HX_CALL_SITE(__func__), value);
    if (call.programmed()) return call.result<int>();
    // Stored as given, not reduced to 0 or 1, so the ask call returns the same number.
    display_state().shown.show_facet_edges = value;
    return 0;
}

int VISPREF_ask_show_facet_edges_setting() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return display_state().shown.show_facet_edges;
}

int DSS_VIEW_set_display_mode(tag_t view, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, mode);
    if (call.programmed()) return call.result<int>();
    return 0;
}

void SetLaunchingAnalysisDialog(bool launching) {
    hx::HostCall call(HX_CALL_SITE(__func__), launching);
    if (call.programmed()) return;
    // A programmed call returns above, leaving the flag unchanged.
    display_state().shown.launching_analysis_dialog = launching;
}

namespace hx::srfanl {
// The reference stays valid across a reset, which assigns new values to the same object; a test
// holding it then sees the start values.
Display& display() { return display_state().shown; }
// Replaces an earlier value and does not check the face; CGP_ask_scalar_min_and_max decides later
// whether it counts.
void set_face_scalar(tag_t face, double value) { display_state().face_scalars[face] = value; }
}  // namespace hx::srfanl
