// Through Curves' builder profiles and the build: the strings handed to the
// mesh-surface builder, the parameter block and constraints, and the create
// and edit commits under their undo marks (see tc_ui.h).
#include <cstdio>
#include <string>
#include <vector>

#include "earlier_release/surfaces/tc_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/kernel_interface.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_edit.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"

namespace {

// Moves the collected strings and the dialog's values into the mesh-surface builder and commits
// the feature. The section, spine and template profiles are filled on demand, each with a built
// flag that makes a later load skip it until the profile is renewed or the flag is cleared.
// TC_UI_apply_tc sets an undo mark for creating or editing and calls commit, which loads the
// remaining profiles, sets parameters, tolerances and constraints, and commits under an inner
// mark. After a failure the built flags are cleared, so the next attempt fills the profiles again.
constexpr int kDirectionNormalToEnds = 100;
constexpr const char* kEditMark = "TC Edit Frec";
constexpr const char* kCreateMark = "TC Create Frec";
constexpr const char* kCommitMark = "Through Curves create";

// A missing section gives NULL_TAG. The cast is there because the tag query takes a non-const
// pointer.
tag_t tag_of(const SC_section* section) { return section ? OM_ask_object_tag(const_cast<SC_section*>(section)) : NULL_TAG; }

// One profile of the builder emptied: disposed and made anew (it takes the
// slot it left).
void renew(TC_UI_data_t* data, CMP_profile_s** profile, int* built) {
    // The slot and its flag are cleared before the old profile is disposed, so an error on the way
    // cannot leave the data holding a disposed profile marked as built.
    CMP_profile_s* old = *profile;
    *profile = nullptr;
    *built = 0;
    if (old) JA_MESH_PROFILE_STRING_dispose(old);
    JA_MESH_SURFACE_BUILDER_new_profile(data->builder, profile);
}

// A single string (spine or template) into its profile.
int load_single(TC_UI_data_t* data, TCM_UI_profile_t* p, int kind, CMP_profile_s* profile, int* built) {
    // An absent or empty spine or template is no error: 0 is returned and the flag stays 0, so a
    // string picked later is still loaded.
    if (*built || p == nullptr || TC_UI_member_count(p) == 0) return 0;
    SC_section* sections[1] = {p->section};
    int* directions = nullptr;
    tag_t* starts = nullptr;
    // Only the status matters for a single string; the two arrays are freed at once.
    if (int status = TCM_UI_get_start_directions_and_curves(1, sections, &directions, &starts, nullptr, nullptr,
                                                            nullptr, nullptr);
        status != 0)
        return status;
    SM_free(directions);
    SM_free(starts);
    const tag_t tags[1] = {tag_of(p->section)};
    if (int status = JA_MESH_SURFACE_BUILDER_build_profile_from_sections(data->builder, false, kind,
                                                                         TC_UI_FEATURE_TYPE, 0, 1, tags, false,
                                                                         profile);
        status != 0)
        return status;
    *built = 1;
    // The flag was set only after the builder took the section, so a failed load is tried again
    // next time.
    return 0;
}

// The three tolerance texts the builder takes: the command's distance and
// angle texts, and the third the builder keeps (the distance text for a
// builder that keeps none).
std::vector<std::string> tolerance_texts(TC_UI_data_t* data) {
    // The third text starts as the distance text and is replaced only by a non-empty one from the
    // builder. With "0.01" and "0.5" and a kept "0.02" the result is "0.01", "0.5", "0.02"; with
    // none kept the third is "0.01".
    std::vector<std::string> out = {data->tolerance_texts[0], data->tolerance_texts[1], data->tolerance_texts[0]};
    char** kept = nullptr;
    if (JA_MESH_SURFACE_BUILDER_get_tolerance_string(data->builder, 3, &kept) == 0 && kept) {
        if (kept[2] && kept[2][0] != '\0') out[2] = kept[2];
        // The kept text has been copied into a std::string by now, so the array can go.
        SM_free(kept);
    }
    return out;
}

// Parameter block, tolerances and constraints, then the commit.
int commit(TC_UI_data_t* data) {
    SKIN_PARAMETERS_s* block = nullptr;
    if (int status = JA_MESH_SURFACE_BUILDER_new_parameters_data(data->builder, &block); status != 0) return status;
    // Every return below, early or late, disposes the parameter block through this guard.
    brevel::ScopeExit dispose([block] {
        if (block) JA_MESH_PARAMETER_DATA_dispose(block);
    });
    // Profiles already built are skipped, so alignment points written into the section profile
    // during the checks are not lost here.
    if (int status = TC_UI_load_cmp_profile(data, true, true, true); status != 0) return status;
    const TC_UI_values_t& v = *data->values;
    // Stays 0 when the profile has no string list or the list cannot be counted.
    int n_strings = 0;
    if (data->section_profile && data->section_profile->strings != NULL_TAG) {
        int n = 0;
        if (KI_colist(data->section_profile->strings, &n) == 0) n_strings = n;
    }
    int words[SKIN_PARAMETER_COUNT];
    TC_UI_parameter_words(v, n_strings, words);
    if (int status = SKIN_journal_feature_parameters(data->builder, block, TC_UI_FEATURE_TYPE, words); status != 0)
        return status;
    const std::vector<std::string> texts = tolerance_texts(data);
    const char* text_pointers[3] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
    if (int status = JA_MESH_SURFACE_BUILDER_set_tolerance_string(data->builder, 3, text_pointers); status != 0)
        return status;
    // Normal to End Sections overrides both continuities: the types become 1 and 1 whatever the
    // dialog holds, and the direction becomes kDirectionNormalToEnds.
    const bool normal = v.normal_to_ends != 0;
    const int types[2] = {normal ? 1 : v.start_continuity, normal ? 1 : v.end_continuity};
    // The flags have a place for each side, while the collector list holds only the existing ones,
    // start first. With an end collector alone the flags are 0 and 1 and the list has one tag, so
    // the flags tell the builder which side it belongs to.
    const int flags[2] = {data->start_face_collector != NULL_TAG ? 1 : 0, data->end_face_collector != NULL_TAG ? 1 : 0};
    std::vector<tag_t> collectors;
    for (tag_t c : {data->start_face_collector, data->end_face_collector})
        if (c != NULL_TAG) collectors.push_back(c);
    if (int status = JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(
            data->builder, 2, flags, static_cast<int>(collectors.size()), collectors.data(), 2, types);
        status != 0)
        return status;
    if (int status = JA_MESH_SURFACE_BUILDER_set_face_constraint_direction(data->builder,
                                                                           normal ? kDirectionNormalToEnds : v.direction);
        status != 0)
        return status;
    // The mark comes after the builder has been set up, so undoing to it takes back the commit
    // alone; the caller's own mark covers what came before.
    int mark = 0;
    if (int status = JA_SESSION_set_undo_mark(0, kCommitMark, &mark); status != 0) return status;
    int result = 0;
    // A host exception is turned into its code, so that both kinds of failure take the same undo
    // path below.
    try {
        unsigned feature = 0;
        result = JA_FEATURE_BUILDER_commit_feature(data->builder, &feature);
    } catch (Norvik::Error::Exception& e) {
        result = e.askCode();
    }
    // Runs when the function is left, which is after the undo below has used the mark.
    brevel::ScopeExit delete_mark([mark] { JA_SESSION_delete_undo_mark(mark, kCommitMark); });
    if (result != 0) {
        JA_SESSION_undo_to_mark(mark, kCommitMark);
        data->section_built = data->spine_built = data->template_built = 0;
    }
    return result;
}

}  // namespace

int TC_UI_load_cmp_profile(TC_UI_data_t* data, bool sections, bool spine, bool template_string) {
    // With no sections the result is still 0 and section_built stays 0, so a caller that needs
    // sections has to look at the flag.
    if (sections && !data->section_built) {
        int n = 0;
        SC_section** list = nullptr;
        TCM_UI_ask_sections(data->strings, &n, &list);
        brevel::ScopeExit free_list([list] { SM_free(list); });
        if (n >= 1) {
            // Each fill counts its own point strings.
            data->point_code = data->point_count = 0;
            // The call is made for the point code and count, which the fill below depends on; the
            // directions and starts are not used.
            int* directions = nullptr;
            tag_t* starts = nullptr;
            if (int status = TCM_UI_get_start_directions_and_curves(n, list, &directions, &starts, nullptr, nullptr,
                                                                    &data->point_code, &data->point_count);
                status != 0)
                return status;
            SM_free(directions);
            SM_free(starts);
            std::vector<tag_t> tags;
            // The tags keep the order of the string list, which is the order the builder receives.
            for (int i = 0; i < n; ++i) tags.push_back(tag_of(list[i]));
            if (int status = JA_MESH_SURFACE_BUILDER_build_profile_from_sections(
                    data->builder, false, JA_MESH_PROFILE_STRING_TYPE_SECTION, TC_UI_FEATURE_TYPE, data->point_code, n,
                    tags.data(), false, data->section_profile);
                status != 0)
                return status;
            data->section_built = 1;
        }
    }
    if (template_string)
        if (int status = load_single(data, data->template_string, JA_MESH_PROFILE_STRING_TYPE_SECTION_TEMPLATE,
                                     data->template_profile, &data->template_built);
            status != 0)
            return status;
    if (spine)
        if (int status = load_single(data, data->spine, JA_MESH_PROFILE_STRING_TYPE_SPINE, data->spine_profile,
                                     &data->spine_built);
            status != 0)
            return status;
    return 0;
}

void TC_UI_unload_cmp_dpal(TC_UI_data_t* data, bool sections, bool alignment) {
    // An unbuilt section profile is left alone, so calling this twice in a row does no extra work.
    if (sections && data->section_built) renew(data, &data->section_profile, &data->section_built);
    if (alignment && DPAL_is_loaded(&data->dpal)) DPAL_unload(&data->dpal);
}

void TC_UI_renew_builder_profiles(TC_UI_data_t* data) {
    // Renews all three whatever their flags say, unlike TC_UI_unload_cmp_dpal.
    renew(data, &data->section_profile, &data->section_built);
    renew(data, &data->spine_profile, &data->spine_built);
    renew(data, &data->template_profile, &data->template_built);
}

void TC_UI_drop_spine(TC_UI_data_t* data) {
    renew(data, &data->spine_profile, &data->spine_built);
    // When editing, a complete spine's section is detached first, so that making the profile data
    // anew does not touch it.
    if (!data->creating && data->spine && data->spine->complete) data->spine->section = nullptr;  // the feature's
    TC_UI_construct_profile_data(&data->spine, data);
}

void TC_UI_drop_template(TC_UI_data_t* data) {
    renew(data, &data->template_profile, &data->template_built);
    if (!data->creating && data->template_string && data->template_string->complete)
        data->template_string->section = nullptr;
    TC_UI_construct_profile_data(&data->template_string, data);
}

void TC_UI_apply_tc(TC_UI_data_t* data, int from_ok, int* status, int* made) {
    (void)from_ok;  // OK and Apply build alike
    *status = 0;
    if (made) *made = 0;
    if (!data->creating) {
        int mark = 0;
        if (int error = JA_SESSION_set_undo_mark(0, kEditMark, &mark); error != 0) {
            *status = error;
            return;
        }
        // Declared before the commit, but it runs on leaving, once a failed build has been undone
        // to this mark.
        brevel::ScopeExit delete_marks([mark] { JA_SESSION_delete_undo_marks_up_to_mark(mark, kEditMark, false); });
        *status = commit(data);
        if (*status != 0) {
            // commit undoes only as far as its inner mark; errors it returns before setting that
            // mark are rolled back here.
            JA_SESSION_undo_to_mark(mark, kEditMark);
            data->section_built = data->spine_built = data->template_built = 0;
        }
        return;
    }
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, kCreateMark);
    brevel::ScopeExit delete_mark([mark] {
        TC_UI_delete_to_mark(mark, kCreateMark);
    });
    TC_UI_write_tolerance_texts(data);
    *status = commit(data);
    // Cleared after a failed build as well as a good one, so creating never goes on with a feature
    // from an earlier round.
    data->feature = nullptr;
    if (made) *made = 3;
    if (*status != 0) {
        // A mark of 0 means none was set, so there is nothing to go back to.
        if (mark != 0) UNDO_QJ_undo_to_mark(mark, kCreateMark);
        data->section_built = data->spine_built = data->template_built = 0;
    }
}
