// Ruled Surface's strings and alignment: the collectors as builder profiles
// and as display profiles with their on-screen names and direction cones,
// counting and clearing them, and the follow-ups of the alignment option
// (see ruled_ui.h).
#include <algorithm>
#include <vector>

#include "earlier_release/surfaces/ruled_ui.h"
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/ui_special.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxgeom/smart_direction.h"
#include "hxmessages/messages.h"
#include "hxmath/math_records.h"
#include "hxmodel/ffu_list.h"
#include "hxmodelgeom/stysweep.h"
#include "hxsteps/sc_collector.h"
#include "styled_surfaces/general_surf_ui_method.h"

namespace {

constexpr int kAllViews = -3;
constexpr int kPointEntityType = 2;
constexpr const char* kSpinePrompt = "Ruled Surface*Select spine";
constexpr const char* kNoSections = "Section strings must be first selected for this option.";
constexpr const char* kPreserveShape = "Preserve Shape can only be used with Parameter or \n By Points Alignment method";

// Indexed by the same string number as the record's collectors, display profiles and labels: 0 and
// 1 are the section strings, 2 is the spine. A change of order here has to be made in all of them.
constexpr const char* kLabels[RULED_UI_STRING_COUNT] = {"Section String 1", "Section String 2",
                                                        "Spine String               "};

// An empty collector slot becomes NULL_TAG, so callers can fill their tag arrays without testing
// each slot.
tag_t tag_of(SC_section* section) { return section ? OM_ask_object_tag(section) : NULL_TAG; }

// Copies the section's entities into a vector and gives both host arrays back on success and on
// failure alike. A null section and a failed query both come out as an empty vector, so callers
// can't tell them from a section without members.
std::vector<tag_t> members_of(SC_section* section) {
    std::vector<tag_t> out;
    if (section == nullptr) return out;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(section, &n, &entities, &senses) == 0 && entities) out.assign(entities, entities + n);
    SM_free(entities);
    SM_free(senses);
    return out;
}

// True for exactly one member that is a point. A section of two points, or of a point and a curve,
// is not a single point.
bool single_point(SC_section* section) {
    const std::vector<tag_t> members = members_of(section);
    return members.size() == 1 && RM_ask_entity_type(members.front()) == kPointEntityType;
}

// 0 means that nothing is displayed. The caller's variable is set to 0 before the display is
// deleted, so a second call for the same label does nothing.
void delete_label(int& label) {
    if (label == 0) return;
    const int old = label;
    label = 0;
    DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s{0, kAllViews}, old, false);
}

// Empties the slot before deleting the profile, so the record holds no pointer to a deleted one.
// The index is used unchecked and must lie within 0 to 2.
void delete_display_profile(RULED_UI_data_t* data, int string) {
    CM_profile* old = data->display_profiles[string];
    data->display_profiles[string] = nullptr;
    if (old) CMP_delete_profile(old);
}

// The cone at the start of a section string.
void RULED_UI_show_string_direction(RULED_UI_data_t* data, int string) {
    // Works from the display profile that RULED_UI_update_string_profile leaves in the slot;
    // without one there is no cone.
    CM_profile* profile = data->display_profiles[string];
    if (profile == nullptr) return;
    // The larger of the two distance tolerances applies: with 0.01 in the settings and 0.001 in
    // srfc1 the conversion gets 0.01.
    const double tolerance = std::max(data->settings->tolerance, srfc1.distance_tolerance);
    const double tolerances[2] = {tolerance, srfc1.angle_tolerance};
    int error = 0;
    QF_CURVE_struct_s* curve = STYSWEEP__cnvt_prof_2_cv(nullptr, profile, tolerances, &error);
    if (curve == nullptr) {
        delete_display_profile(data, string);
        return;
    }
    // Set up straight after the conversion, so the curve is released on the early return below as
    // well.
    brevel::ScopeExit free_curve([curve] { evcrvf(curve); });
    // Filled by the evaluation at parameter 0 with one derivative: the first three values place
    // the cone and the last three give its direction.
    double at[6] = {};
    if (evcrve(curve, 0, 1, at) != 0) return;
    const int label = DSS_TEMP_new_label();
    // Recorded before anything is drawn, so that delete_label can later find the cone by this
    // label.
    data->cone_labels[string] = label;
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_set_protect_status(label, true);
    DSS_TEMP_display_coneheads(kAllViews, DISPLAY_ask_pre_sel_color(), 1, 2, 0.6, 1, 0.075, 3, 1, at, at + 3);
}

void drop_built_profiles(RULED_UI_data_t* data) { RULED_UI_renew_builder_profiles(data); }

// Empties the slot in every case, but logs the collector for deletion under conditions. With a
// non-zero mode that happens for all three strings. With mode 0 the section strings are just let
// go, and the spine is logged only if the alignment is not by spine and the spine did not come
// from the feature. Missing settings count as an alignment other than spine.
void release_collector(RULED_UI_data_t* data, int string) {
    SC_section* c = data->collectors[string];
    data->collectors[string] = nullptr;
    const bool spine_kept = data->settings && data->settings->alignment == RULED_UI_ALIGN_SPINE;
    const bool release =
        data->mode || (string == RULED_UI_STEP_SPINE && !spine_kept && !data->spine_from_feature);
    if (c && release) FFU_ja_log_object_to_delete(c);
}

}  // namespace

const char* RULED_UI_string_label(int string) {
    return string >= 0 && string < RULED_UI_STRING_COUNT ? kLabels[string] : "";
}

// The index is tested before the array is read, so an out-of-range string gives false. The members
// are queried anew on each call, so a collector that exists but holds nothing counts as having no
// objects.
bool RULED_UI_has_objects(const RULED_UI_data_t* data, int string) {
    return string >= 0 && string < RULED_UI_STRING_COUNT && !members_of(data->collectors[string]).empty();
}

// ---- profiles ------------------------------------------------------------------

int RULED_UI_ask_section_curves(RULED_UI_data_t* data, int count, SC_section* const* sections, bool point_code) {
    // The curves themselves are freed at once; the query serves to find sections that fail and, on
    // request, to work out the point code. One failure out of two still returns 0, and -1 needs
    // all of at least one section to fail.
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        tag_t start = NULL_TAG;
        int direction = 1, n = 0;
        tag_t* curves = nullptr;
        if (CMP_get_cvrs_and_direction_from_section_builder(tag_of(sections[i]), 0, data->distance_tolerance,
                                                            data->angle_tolerance, nullptr, &start, &direction,
                                                            nullptr, nullptr, &n, &curves, nullptr, nullptr,
                                                            nullptr) != 0) {
            ++failed;
            continue;
        }
        SM_free(curves);
        if (!point_code || !single_point(sections[i])) continue;
        // The code tells which sections are single points. For two sections: a point first gives
        // 1, a point second gives 2, and points at both give 1 and then 3. This holds only if
        // point_code and point_counter were 0 before the loop, which
        // RULED_UI_build_builder_profile sees to.
        if (i == 0)
            data->point_code = 1;
        else if (data->point_counter == 0)
            data->point_code = 2;
        else if (data->point_code == 1)
            data->point_code = 3;
        else
            data->point_code += 1;
        ++data->point_counter;
    }
    return count > 0 && failed == count ? -1 : 0;
}

int RULED_UI_build_builder_profile(RULED_UI_data_t* data) {
    // Each profile is built once and then skipped until its built flag is cleared. The flag is set
    // after success alone, so a failed build is tried again on the next call.
    if (!data->section_built) {
        SC_section* sections[2] = {data->collectors[0], data->collectors[1]};
        data->point_code = data->point_counter = 0;
        RULED_UI_ask_section_curves(data, 2, sections, true);
        const tag_t tags[2] = {tag_of(sections[0]), tag_of(sections[1])};
        if (int status = JA_MESH_SURFACE_BUILDER_build_profile_from_sections(
                data->builder, false, JA_MESH_PROFILE_STRING_TYPE_SECTION, RULED_UI_FEATURE_TYPE, data->point_code, 2,
                tags, false, data->section_profile);
            status != 0)
            return status;
        data->section_built = 1;
    }
    // Reached once the section profile stands. If the spine fails here, section_built stays 1 and
    // the next call goes straight to the spine.
    if (data->settings->alignment == RULED_UI_ALIGN_SPINE && !data->spine_built) {
        const tag_t tags[1] = {tag_of(data->collectors[RULED_UI_STEP_SPINE])};
        if (int status = JA_MESH_SURFACE_BUILDER_build_profile_from_sections(
                data->builder, false, JA_MESH_PROFILE_STRING_TYPE_SPINE, RULED_UI_FEATURE_TYPE, 0, 1, tags, false,
                data->spine_profile);
            status != 0)
            return status;
        data->spine_built = 1;
    }
    return 0;
}

int RULED_UI_update_string_profile(RULED_UI_data_t* data, int string) {
    // The old profile goes first, so the slot is null whenever the string is empty or its new
    // profile fails.
    delete_display_profile(data, string);
    // An empty string is not an error: its name and cone are taken off the display and the result
    // is 0.
    if (!RULED_UI_has_objects(data, string)) {
        delete_label(data->name_labels[string]);
        delete_label(data->cone_labels[string]);
        return 0;
    }
    const double tolerances[2] = {data->settings->tolerance, srfc1.angle_tolerance};
    CM_profile* profile = nullptr;
    if (CMP_build_cm_profile_from_section_builder(tag_of(data->collectors[string]), 1, 0, tolerances, 0, 1,
                                                  &profile) != 0 ||
        profile == nullptr)
        return 3;
    data->display_profiles[string] = profile;
    return 0;
}

void RULED_UI_delete_display_profiles(RULED_UI_data_t* data) {
    for (int i = 0; i < RULED_UI_STRING_COUNT; ++i) delete_display_profile(data, i);
}

int RULED_UI_update_string_profiles(RULED_UI_data_t* data) {
    // All three strings are tried before the result is chosen, and the spine outranks string 2,
    // which outranks string 1. If strings 1 and 2 both fail, the answer is RULED_UI_BAD_STRING_2.
    // A single failure discards all the display profiles, including those just built.
    bool failed[RULED_UI_STRING_COUNT] = {};
    for (int i = 0; i < RULED_UI_STRING_COUNT; ++i) failed[i] = RULED_UI_update_string_profile(data, i) != 0;
    const int result = failed[2] ? RULED_UI_BAD_SPINE
                       : failed[1] ? RULED_UI_BAD_STRING_2
                       : failed[0] ? RULED_UI_BAD_STRING_1
                                   : RULED_UI_OK;
    if (result != RULED_UI_OK) RULED_UI_delete_display_profiles(data);
    return result;
}

void RULED_UI_show_string(RULED_UI_data_t* data, int string) {
    // The old name and cone go before new ones are drawn, otherwise their labels would be
    // overwritten and the old display could no longer be deleted.
    delete_label(data->name_labels[string]);
    delete_label(data->cone_labels[string]);
    // Strings 0 and 1 share one built flag, so emptying either makes the next build redo the
    // profile of both sections. The spine has its own flag.
    if (!RULED_UI_has_objects(data, string)) {
        (string == RULED_UI_STEP_SPINE ? data->spine_built : data->section_built) = 0;
        return;
    }
    const std::vector<tag_t> members = members_of(data->collectors[string]);
    unsigned label = 0;
    GENSURF_STRING_display_one_name(1, string != RULED_UI_STEP_SPINE ? 1 : 0, false, DISPLAY_ask_pre_sel_color(),
                                    static_cast<int>(members.size()), members.data(), 0, kLabels[string], &label);
    data->name_labels[string] = static_cast<int>(label);
    // Cones belong to section strings, and string 1 decides for both: when it is a single point,
    // string 2 gets no cone either. The display profile must have been updated beforehand, as the
    // cone is taken from it.
    if (string != RULED_UI_STEP_SPINE && !single_point(data->collectors[0])) RULED_UI_show_string_direction(data, string);
}

int RULED_UI_count_strings(RULED_UI_data_t* data, bool given[RULED_UI_STRING_COUNT]) {
    // Fills given and counts before the spine is detached below, so a spine dropped by this call
    // is still reported by it.
    int n = 0;
    for (int i = 0; i < RULED_UI_STRING_COUNT; ++i) {
        given[i] = RULED_UI_has_objects(data, i);
        if (given[i]) ++n;
    }
    // Applies once the user has left spine alignment while the builder still holds a spine taken
    // from the feature. The builder lets go of the alignment first, then the old profile is
    // disposed of and an empty one put in its place for a later build to fill.
    if (data->spine_from_feature && data->spine_built && data->settings->alignment != RULED_UI_ALIGN_SPINE) {
        JA_MESH_SURFACE_BUILDER_remove_spine_alignment(data->builder);
        CMP_profile_s* old = data->spine_profile;
        data->spine_profile = nullptr;
        data->spine_built = 0;
        if (old) JA_MESH_PROFILE_STRING_dispose(old);
        JA_MESH_SURFACE_BUILDER_new_profile(data->builder, &data->spine_profile);
        // The feature's spine stays with the feature.
        data->collectors[RULED_UI_STEP_SPINE] = nullptr;
        // With the flag off, later calls skip this block, and a spine collected from now on is
        // treated as the command's own.
        data->spine_from_feature = 0;
    }
    return n;
}

void RULED_UI_clear_strings(RULED_UI_data_t* data) {
    // The handle is kept in a local and cleared in the record at once, so a repeated call finds 0
    // and does not destroy the builder twice. The builder comes last in the list of steps, after
    // the profiles and collectors.
    const unsigned builder = data->builder;
    data->builder = 0;
    brevel::end_all(
        [&] {
            for (int i = 0; i < RULED_UI_STRING_COUNT; ++i) {
                delete_display_profile(data, i);
                delete_label(data->name_labels[i]);
                delete_label(data->cone_labels[i]);
            }
        },
        [&] {
            // The pairs hold addresses, so the loop clears the fields of the record itself and not
            // copies of them.
            for (auto [profile, built] : {std::pair{&data->section_profile, &data->section_built},
                                          std::pair{&data->spine_profile, &data->spine_built}}) {
                CMP_profile_s* p = *profile;
                // Read before the flag is cleared, because it decides the disposal: a profile that
                // was created but not filled is just dropped from the record.
                const bool filled = *built != 0;
                *profile = nullptr;
                *built = 0;
                if (p && filled) JA_MESH_PROFILE_STRING_dispose(p);
            }
        },
        // An edit keeps the feature's sections; its spine collection goes
        // unless the feature keeps using it.
        [&] { release_collector(data, 0); }, [&] { release_collector(data, 1); },
        [&] { release_collector(data, RULED_UI_STEP_SPINE); },
        [&] { if (builder != 0) JA_BUILDER_destroy(builder); });
    // Cleared after the collectors, since release_collector reads it to decide what becomes of the
    // spine.
    data->spine_from_feature = 0;
    data->points_defined = data->angle_defined = data->distance_defined = 0;
}

// ---- alignment -------------------------------------------------------------------

bool RULED_UI_check_preserve_shape(RULED_UI_data_t* data) {
    // Preserve Shape allows alignment by parameter or by points. Any other choice, angles for
    // example, is reported and set back to parameter in both the settings and the dialog, and
    // false tells the caller to stop acting on the refused choice.
    RULED_UI_settings_t& v = *data->settings;
    if (!v.preserve_shape || v.alignment == RULED_UI_ALIGN_PARAMETER || v.alignment == RULED_UI_ALIGN_BY_POINTS)
        return true;
    RULED_UI_error(kPreserveShape);
    v.alignment = RULED_UI_ALIGN_PARAMETER;
    RULED_UI_show_int(data, RULED_UI_ITEM_ALIGNMENT, v.alignment);
    return false;
}

void RULED_UI_load_default_points(RULED_UI_data_t* data) {
    // Built profiles are dropped first so that the points are laid on sections built from the
    // present collectors.
    drop_built_profiles(data);
    RULED_UI_build_builder_profile(data);
    // The flag decides rather than the returned status, because the points need the section
    // profile alone.
    if (!data->section_built) {
        RULED_UI_error(kNoSections);
        return;
    }
    SC_section* sections[2] = {data->collectors[0], data->collectors[1]};
    // Points already loaded are added to; otherwise the default set is loaded. A failure leaves
    // points_loaded as it was.
    const int status = DPAL_is_loaded(&data->dpal)
                           ? DPAL_add_alignment_points(&data->dpal, data->section_profile, 2, sections, -1)
                           : DPAL_load_default(&data->dpal, data->section_profile, 2, sections);
    if (status == 0) data->points_loaded = 1;
    drop_built_profiles(data);
}

namespace {

void by_points(RULED_UI_data_t* data) {
    RULED_UI_settings_t& v = *data->settings;
    try {
        // With mode 0 this first build is left out; RULED_UI_load_default_points builds the
        // sections in either case.
        if (data->mode) RULED_UI_build_builder_profile(data);
        v.specify_points = 1;
        RULED_UI_show_int(data, RULED_UI_ITEM_SPECIFY_POINTS, 1);
        UI_SC_disable_collectors(data->selection);
        if (SC_section* c = data->collectors[data->active_step]) UI_SC_disable_section(c);
        drop_built_profiles(data);
        // Unloading comes before the defaults are loaded, or RULED_UI_load_default_points would
        // add to the old points. With points_loaded at 0 as well, a failed load leaves the
        // alignment undefined for RULED_UI_check_alignment_defined.
        if (DPAL_is_loaded(&data->dpal)) DPAL_unload(&data->dpal);
        data->points_loaded = 0;
        RULED_UI_load_default_points(data);
        RULED_UI_set_point_editing(data, true);
    } catch (Norvik::Error::Exception& e) {
        // A host error ends here: it is printed, then points, flags, display profiles and point
        // editor are cleared. The alignment setting itself stays by points, so the later check
        // reports that the points are undefined.
        CMERR_print_error(e.askCode());
        brevel::end_all([&] { if (data->dpal.dpal_data && DPAL_is_loaded(&data->dpal)) DPAL_unload(&data->dpal); },
                        [&] { data->points_loaded = data->points_defined = 0; },
                        [&] { RULED_UI_delete_display_profiles(data); drop_built_profiles(data); },
                        [&] { RULED_UI_delete_point_editor(data); });
    }
}

void angles(RULED_UI_data_t* data) {
    mtPromptArea(kSpinePrompt);
    RULED_UI_build_builder_profile(data);
    // Under this alignment the build above does not touch the spine, so a set flag means a spine
    // left from an earlier choice. It is replaced by an empty profile before the selection
    // receives it.
    if (data->spine_built) {
        CMP_profile_s* old = data->spine_profile;
        data->spine_profile = nullptr;
        data->spine_built = 0;
        if (old) JA_MESH_PROFILE_STRING_dispose(old);
        JA_MESH_SURFACE_BUILDER_new_profile(data->builder, &data->spine_profile);
    }
    int response = 0;
    const double tolerances[2] = {data->distance_tolerance, data->angle_tolerance};
    const C_MSG_s title = C_MSG_title(kSpinePrompt);
    {
        brevel::SpecialUiMode special;
        SKIN_select_thru_spine(RULED_UI_FEATURE_TYPE, 4, &title, data->section_profile, tolerances, data->spine_profile,
                               data->alignment_geometry, &response);
    }
    // Response 3 alone counts as a definition; any other answer leaves the angle undefined and the
    // builder without new points.
    data->angle_defined = response == 3 ? 1 : 0;
    if (data->angle_defined) {
        const double* g = data->alignment_geometry;
        // The six numbers are two points, values 0 to 2 and 3 to 5.
        const PNT3_s first{g[0], g[1], g[2]}, second{g[3], g[4], g[5]};
        JA_MESH_SURFACE_BUILDER_set_angle_alignment_points(data->builder, &first, &second);
    }
    data->points_defined = data->distance_defined = 0;
}

void distance(RULED_UI_data_t* data) {
    // The previous direction is given up before the new one is asked for, so leaving the selection
    // without a direction ends with none and with the distance undefined.
    if (data->direction != NULL_TAG) FFU_ja_log_entity_to_delete(data->direction);
    data->direction = NULL_TAG;
    mtPromptArea("Select Direction Vector");
    int response = 0;
    tag_t direction = NULL_TAG;
    {
        brevel::SpecialUiMode special;
        direction = UI_DIRR_construct(&data->direction_options, -2, &response);
    }
    data->distance_defined = 0;
    if (direction == NULL_TAG) return;
    // Kept even if its vector can't be read below, so the next call can still log it for deletion.
    // The distance counts as defined only once the vector is known.
    data->direction = direction;
    double vector[3] = {0, 0, 0};
    if (DIRR_ask_direction(direction, vector) != 0) return;
    data->distance_defined = 1;
    const VEC3_s v{vector[0], vector[1], vector[2]};
    JA_MESH_SURFACE_BUILDER_set_distance_alignment_vector(data->builder, &v);
}

}  // namespace

void RULED_UI_alignment_changed(RULED_UI_data_t* data) {
    RULED_UI_settings_t& v = *data->settings;
    if (!RULED_UI_check_preserve_shape(data)) return;
    // Leaving alignment by points switches point editing off before the new choice is handled; the
    // dialog item is updated along with the setting.
    if (v.alignment != RULED_UI_ALIGN_BY_POINTS && v.specify_points) {
        v.specify_points = 0;
        RULED_UI_show_int(data, RULED_UI_ITEM_SPECIFY_POINTS, 0);
        if (!data->dpal_deleted) RULED_UI_set_point_editing(data, false);
    }
    switch (v.alignment) {
    case RULED_UI_ALIGN_BY_POINTS: by_points(data); break;
    case RULED_UI_ALIGN_ANGLES: angles(data); break;
    case RULED_UI_ALIGN_DISTANCE: distance(data); break;
    // Nothing is picked here: the command moves to the spine step, and the record, settings and
    // dialog are set to it together.
    case RULED_UI_ALIGN_SPINE:
        data->active_step = v.active_step = RULED_UI_STEP_SPINE;
        RULED_UI_show_int(data, RULED_UI_ITEM_STEPS, RULED_UI_STEP_SPINE);
        break;
    default: data->points_defined = data->angle_defined = data->distance_defined = 0; break;
    }
}

// Alignment by points is judged by points_loaded, not points_defined. Distance and angle use the
// flags that their selections set, and other alignments, spine included, pass without a message.
int RULED_UI_check_alignment_defined(RULED_UI_data_t* data) {
    const char* text = nullptr;
    switch (data->settings->alignment) {
    case RULED_UI_ALIGN_BY_POINTS:
        if (!data->points_loaded) text = "Alignment Points are not defined, define these points";
        break;
    case RULED_UI_ALIGN_DISTANCE:
        if (!data->distance_defined) text = "Alignment Distance is not defined, define the Distance";
        break;
    case RULED_UI_ALIGN_ANGLES:
        if (!data->angle_defined) text = "Alignment Angle is not defined, define the Angle";
        break;
    default: break;
    }
    if (text == nullptr) return RULED_UI_OK;
    RULED_UI_error(text);
    return RULED_UI_ALIGNMENT_UNDEFINED;
}
