// The string records of the through-curve dialogs and their routines (see
// tcm_ui.h).
#include "earlier_release/surfaces/tcm_ui.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxfeature/eref.h"
#include "hxmath/math_records.h"
#include "hxmodel/ffu_list.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_section_query.h"

namespace {

// Goes both to the view lookup that precedes each label deletion and straight to the cone display,
// so what is drawn and what is deleted cover the same views.
constexpr int kAllViews = -3;

// A null list and a negative count both become 0, so callers can loop and size arrays from the
// result without a check of their own.
int list_count(const FFU_list_s* list) {
    const int n = list ? FFU_list_count(list) : 0;
    return n < 0 ? 0 : n;
}

// Positions are 1-based. A null list or a position outside 1 to the count gives null instead of
// reaching FFU_list_at, and callers use that null as "no such string".
TCM_UI_profile_t* entry(const FFU_list_s* list, int position) {
    return list && position >= 1 && position <= list_count(list)
               ? static_cast<TCM_UI_profile_t*>(FFU_list_at(list, position))
               : nullptr;
}

// Deletes the name and marker labels from every view (the views are asked
// before either goes) and zeroes them.
void delete_labels(TCM_UI_profile_t* profile) {
    // The labels are copied and zeroed before any host call, so a host error part way cannot leave
    // the record naming a deleted label, and a second call returns at the check below.
    const int name = profile->name_label, marker = profile->marker_label;
    profile->name_label = profile->marker_label = 0;
    if (name == 0 && marker == 0) return;
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(kAllViews, &views);
    brevel::end_all([&] { if (name != 0) DSS_TEMP_delete_by_label(views, name, true); },
                    [&] { if (marker != 0) DSS_TEMP_delete_by_label(views, marker, true); });
}

void free_curve(TCM_UI_profile_t* profile) {
    QF_CURVE_struct_s* curve = profile->curve;
    // Detached before it is freed, so the record never points at a freed curve and a repeated call
    // does nothing.
    profile->curve = nullptr;
    if (curve) evcrvf(curve);
}

// The curve arrays the host gave per section.
void free_curve_arrays(std::vector<tag_t*>& arrays) {
    for (tag_t*& a : arrays) {
        SM_free(a);
        a = nullptr;
    }
}

// Whether section `section` holds the seed among its curves: the seed is
// one of them, or the object one of them stands for (an edge reference
// resolved to its edge). A match through the source gives the curve.
bool section_holds(SC_section* section, int count, const tag_t* curves, tag_t* seed) {
    // Curves are tried in order, each first by its own tag and then by its source. Only a match
    // through the source rewrites the seed, and the caller stops at the first section that
    // matches, so the rewritten seed is never compared with later sections.
    for (int c = 0; c < count; ++c) {
        if (curves[c] == *seed) return true;
        tag_t source = NULL_TAG;
        if (section == nullptr || SC_section_ask_source_object(section, curves[c], &source) != 0) continue;
        // A source that is not itself an object is taken as an edge reference and resolved,
        // because the seed can only equal the edge behind it.
        if (source != NULL_TAG && !RM_is_object(source)) source = EREF_ask_qj_eid_of_eref(source);
        if (source != NULL_TAG && source == *seed) {
            *seed = curves[c];
            return true;
        }
    }
    return false;
}

// Whether the pick point lies beyond the middle of the string.
bool picked_in_far_half(const TCM_UI_profile_t* p, const double point[3]) {
    // Builds a temporary host profile from the section, turns it into one curve and projects the
    // pick point onto it. Any step that fails answers false, which leaves the string's direction
    // as it is.
    const double tolerances[2] = {srfc1.distance_tolerance, srfc1.angle_tolerance};
    CM_profile* profile = nullptr;
    if (CMP_build_cm_profile_from_section_builder(OM_ask_object_tag(p->section), p->direction, 0, tolerances, 0, 1,
                                                  &profile) != 0 ||
        profile == nullptr)
        return false;
    brevel::ScopeExit delete_profile([profile] { TCM_UI_del_cmp_profile(profile); });
    int error = 0;
    QF_CURVE_struct_s* curve = STYSWEEP__cnvt_prof_2_cv(nullptr, profile, tolerances, &error);
    if (curve == nullptr) return false;
    // Guards run in reverse order of declaration, so the curve is freed before the profile it was
    // made from.
    brevel::ScopeExit free_it([curve] { evcrvf(curve); });
    double range[2] = {0, 1}, t = 0, foot[3] = {};
    if (evcrvp(curve, range) != 0) return false;
    // The closest point answers 1 for a foot on the curve, 2 for an end.
    if (const int status = EVC_ask_closest_point(curve, point, &t, foot); status != 1 && status != 2) return false;
    const double span = range[1] - range[0];
    // The parameter is scaled to the curve's own range: for a range of 2 to 6, t = 5 gives 0.75
    // and counts as the far half, while t = 4 gives exactly 0.5 and does not. The span test comes
    // first to avoid dividing by zero.
    return span > 0 && (t - range[0]) / span > 0.5;
}

}  // namespace

void TCM_UI_construct_profile(TCM_UI_profile_t** profile, const UI_SC_data_s* settings) {
    if (profile == nullptr) return;
    // An old record of no list would be lost: it goes first.
    if (TCM_UI_profile_t* old = *profile; old != nullptr && old->position == -1) {
        *profile = nullptr;
        // Set up before the cleaning so that the record is freed even if cleaning it ends in a
        // host error.
        brevel::ScopeExit free_old([old] { SM_free(old); });
        TCM_UI_clean_profile_data(old);
    }
    *profile = nullptr;
    // Zeroed memory already means no labels, no curve and not complete, so only the fields with
    // other starting values are set below.
    auto* p = static_cast<TCM_UI_profile_t*>(SM_calloc(1, sizeof(TCM_UI_profile_t)));
    if (p == nullptr) return;
    p->rule = settings ? settings->curve_rule : 0;
    p->direction = 1;
    p->position = -1;
    *profile = p;
    const double distance = settings ? settings->distance_tolerance : srfc1.distance_tolerance;
    // Without settings the chaining tolerance falls back to the distance tolerance.
    const double chaining = settings ? settings->chaining_tolerance : srfc1.distance_tolerance;
    const double angle = settings ? settings->angle_tolerance : srfc1.angle_tolerance;
    const tag_t section = JA_SECTION_COLLECTION_create_section(CONTEXT_ask_work_part(), distance, chaining, angle);
    // The caller already has the record at this point, so a section that could not be created
    // leaves a record with a null section, not a null record.
    p->section = section != NULL_TAG ? static_cast<SC_section*>(TAG_ask_pointer_of_tag(section)) : nullptr;
}

void TCM_UI_construct_profile_data(TCM_UI_profile_t** profile, TCM_UI_data_t* data) {
    TCM_UI_construct_profile(profile, data ? data->sc_data : nullptr);
}

void TCM_UI_clean_profile_data(TCM_UI_profile_t* profile) {
    if (profile == nullptr) return;
    SC_section* section = profile->section;
    profile->section = nullptr;
    profile->complete = false;
    profile->direction = 1;
    // From here the record counts as being in no list, and TCM_UI_construct_profile would free it
    // when given its pointer. Clean a list entry only when it is also leaving its list.
    profile->position = -1;
    // Every part goes even when one of them meets a host error.
    brevel::end_all([&] { if (section) FFU_ja_log_object_to_delete(section); },
                    [&] { delete_labels(profile); }, [&] { free_curve(profile); });
}

void TCM_UI_clear_profile_display(TCM_UI_profile_t* profile) {
    if (profile == nullptr) return;
    // TCM_UI_is_section_reverse accepts only complete strings, so after this a pick on the string
    // counts as new until it is completed again.
    profile->complete = false;
    brevel::end_all([&] { free_curve(profile); }, [&] { delete_labels(profile); });
}

void TCM_UI_delete_name_label(TCM_UI_profile_t* profile) {
    if (profile == nullptr || profile->name_label == 0) return;
    const int name = profile->name_label;
    profile->name_label = 0;
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(kAllViews, &views);
    DSS_TEMP_delete_by_label(views, name, true);
}

void TCM_UI_get_profile_entities(TCM_UI_data_t* data, int kind, int index, int* count, unsigned** tags) {
    if (count) *count = 0;
    if (tags) *tags = nullptr;
    if (data == nullptr || count == nullptr) return;
    TCM_UI_profile_t* p = nullptr;
    switch (kind) {
    case TCM_UI_PRIMARY:
    case TCM_UI_CROSS:
        // The index is 0-based and list positions are 1-based. Index 0 reads entry 1; index -1
        // asks for position 0, finds nothing and falls through to the string being collected, as
        // does an index past the end.
        p = entry(kind == TCM_UI_PRIMARY ? data->primary_strings : data->cross_strings, index + 1);
        if (p == nullptr) p = data->current;
        break;
    case TCM_UI_SPINE: p = data->spine; break;
    case TCM_UI_PRIMARY_TEMPLATE: p = data->primary_template; break;
    default: p = data->cross_template; break;
    }
    if (p == nullptr || p->section == nullptr) return;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(p->section, &n, &entities, &senses) != 0) return;
    SM_free(senses);
    *count = n;
    // A caller that wants only the count passes null tags, and the array is then freed here.
    if (tags)
        *tags = entities;
    else
        SM_free(entities);
}

void TCM_UI_show_direction_cone(TCM_UI_profile_t* profile, const double at[6]) {
    const int label = DSS_TEMP_new_label();
    profile->marker_label = label;
    // Closes the label on every way out, including a host error while the cone is drawn.
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_display_coneheads(kAllViews, DISPLAY_ask_pre_sel_color(), 1, 2, 0.6, 1, 0.075, 3, 1, at, at + 3);
}

void TCM_UI_drop_pending_point(TCM_UI_profile_t* profile, tag_t point) {
    int rule = -1;
    // The rule is removed before the point is logged for deletion, so the section no longer refers
    // to it. The two calls below run even when there is no profile or no rule was found.
    if (profile && SC_section_ask_rule_of_entity(profile->section, point, &rule) == 0 && rule >= 0)
        SC_section_remove_rule(profile->section, rule);
    FFU_ja_log_entity_to_delete(point);
    gt314(point);
}

void TCM_UI_ask_sections(FFU_list_s* list, int* count, SC_section*** sections) {
    *count = 0;
    *sections = nullptr;
    const int n = list_count(list);
    if (n == 0) return;
    std::vector<SC_section*> gathered;
    for (int i = 1; i <= n; ++i) {
        const TCM_UI_profile_t* p = entry(list, i);
        // A missing entry is kept as null instead of skipped, so index i here always matches list
        // position i + 1, which TCM_UI_is_section_reverse relies on.
        gathered.push_back(p ? p->section : nullptr);
    }
    auto* out = static_cast<SC_section**>(SM_alloc(gathered.size() * sizeof(SC_section*)));
    if (out == nullptr) return;
    std::copy(gathered.begin(), gathered.end(), out);
    *count = n;
    *sections = out;
}

int TCM_UI_get_start_directions_and_curves(int count, SC_section** sections, int** directions, tag_t** start_curves,
                                           int** curve_counts, tag_t*** curve_arrays, int* point_code,
                                           int* point_count) {
    // With no sections the out-arguments are left untouched.
    if (count <= 0) return 0;
    const auto n = static_cast<std::size_t>(count);
    std::vector<int> dirs(n, 0), counts(n, 0);
    std::vector<tag_t> starts(n, NULL_TAG);
    std::vector<tag_t*> arrays(n, nullptr);
    bool handed = false;
    // The host's curve arrays stay owned here until they are handed over, so an early return, or a
    // caller that did not ask for them, still gets them freed.
    brevel::ScopeExit free_arrays([&] {
        if (!handed) free_curve_arrays(arrays);
    });
    for (std::size_t i = 0; i < n; ++i) {
        SC_section* section = sections ? sections[i] : nullptr;
        double distance = 0, angle = 0;
        if (section) SC_section_ask_tolerances(section, &distance, nullptr, &angle);
        const tag_t tag = section ? OM_ask_object_tag(section) : NULL_TAG;
        if (int status = CMP_get_cvrs_and_direction_from_section_builder(tag, 0, distance, angle, nullptr, &starts[i],
                                                                         &dirs[i], nullptr, nullptr, &counts[i],
                                                                         &arrays[i], nullptr, nullptr, nullptr);
            status != 0)
            return status;
        // Point strings are singled out only when both counters are given; without them the
        // direction and start curve stay as the host reported them.
        if (point_code == nullptr || point_count == nullptr) continue;
        // The count is tested first so that an empty section's array is never read.
        if (counts[i] != 1 || RM_ask_entity_type(arrays[i][0]) != TCM_UI_POINT_ENTITY_TYPE) continue;
        // For point, curve, point the code goes 1, then 3, and the count ends at 2. For curve,
        // point, point it goes 2, then 3. A third point string makes it 4.
        if (i == 0)
            *point_code = 1;
        else if (*point_count == 0)
            *point_code = 2;
        else if (*point_count == 1)
            *point_code = 3;
        else
            *point_code += 1;
        *point_count += 1;
        dirs[i] = -1;
        starts[i] = arrays[i][0];
    }
    // Each pair goes to the caller whole, in blocks of the host allocator.
    const auto block = [n](const auto& values, auto** out) {
        using T = typename std::decay_t<decltype(values)>::value_type;
        *out = static_cast<T*>(SM_alloc(n * sizeof(T)));
        if (*out) std::copy(values.begin(), values.end(), *out);
        return *out != nullptr;
    };
    if (directions && start_curves) {
        if (!block(dirs, directions)) return OM_ERR_NO_MEMORY;
        // The pair is all or nothing: if the second block fails, the first is taken back.
        if (!block(starts, start_curves)) {
            SM_free(*directions);
            *directions = nullptr;
            return OM_ERR_NO_MEMORY;
        }
    }
    if (curve_counts && curve_arrays) {
        if (!block(counts, curve_counts) || !block(arrays, curve_arrays)) {
            SM_free(*curve_counts);
            *curve_counts = nullptr;
            // The first pair was already handed over, so it is withdrawn too and an error leaves
            // the caller nothing to free.
            if (directions && start_curves) {
                SM_free(*directions);
                SM_free(*start_curves);
                *directions = nullptr;
                *start_curves = nullptr;
            }
            return OM_ERR_NO_MEMORY;
        }
        // Only now do the curve arrays belong to the caller, which frees each one and then the
        // outer array.
        handed = true;
    }
    return 0;
}

void TCM_UI_is_section_reverse(FFU_list_s* list, TCM_UI_profile_t** out, bool* reversed, bool* is_new) {
    *reversed = false;
    *is_new = true;
    int n = 0;
    SC_section** sections = nullptr;
    TCM_UI_ask_sections(list, &n, &sections);
    // Frees only the array; the sections themselves still belong to the records.
    brevel::ScopeExit free_sections([sections] { SM_free(sections); });
    if (n == 0) return;
    int* counts = nullptr;
    tag_t** arrays = nullptr;
    if (TCM_UI_get_start_directions_and_curves(n, sections, nullptr, nullptr, &counts, &arrays, nullptr, nullptr) != 0)
        return;
    brevel::ScopeExit free_arrays([&] {
        for (int i = 0; i < n && arrays; ++i) SM_free(arrays[i]);
        SM_free(arrays);
        SM_free(counts);
    });
    tag_t seed = NULL_TAG;
    const double help[3] = {0, 0, 0};
    double point[3] = {0, 0, 0};
    // Without a seed the answer stays "new, not reversed", as set at the top.
    if (UI_SC_ask_seed_entity(&seed, help, point) != 0 || seed == NULL_TAG) return;
    for (int i = 0; i < n; ++i) {
        if (!section_holds(sections[i], counts[i], arrays[i], &seed)) continue;
        TCM_UI_profile_t* p = entry(list, i + 1);
        // The first section holding the seed settles the answer. If its string is not complete,
        // the search stops there and the pick still counts as new.
        if (p == nullptr || !p->complete) return;
        *is_new = false;
        if (out) *out = p;
        if (p->section && picked_in_far_half(p, point)) {
            SC_section_reverse(p->section);
            *reversed = true;
        }
        return;
    }
}

void TCM_UI_del_cmp_profile(CM_profile_s* profile) {
    if (profile) CMP_delete_profile(1, nullptr, profile);
}

// Lists the strings forward, then forward and backward again under one running number. Two entries
// at positions 1 and 2 print 1 and 2 first, then numbers 1 to 4 with positions 1, 2, 2, 1. The
// value after "Tag:" is the list position, or 0 for a missing entry.
void TCM_UI__print_list(FFU_list_s* list) {
    const int n = list_count(list);
    for (int i = 1; i <= n; ++i) {
        const TCM_UI_profile_t* p = entry(list, i);
        ERROR_lprintf("%d Tag:%d\n", i, p ? p->position : 0);
    }
    int running = 0;
    for (int i = 1; i <= n; ++i) {
        const TCM_UI_profile_t* p = entry(list, i);
        ERROR_lprintf("%d Tag:%d\n", ++running, p ? p->position : 0);
    }
    for (int i = n; i >= 1; --i) {
        const TCM_UI_profile_t* p = entry(list, i);
        ERROR_lprintf("%d Tag:%d\n", ++running, p ? p->position : 0);
    }
}
