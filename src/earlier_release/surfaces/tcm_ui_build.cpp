// Through Curve Mesh's checks before a build in their order, the builder
// profiles, the build under its undo marks and the report of its result
// (see tcm_ui_dlg.h).
#include <cmath>
#include <cstdio>
#include <vector>

#include "earlier_release/surfaces/tc_ui.h"
#include "earlier_release/surfaces/tcm_ui_dlg.h"
#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/k43_errors.h"
#include "hxmodel/skin_conditions.h"
#include "hxmodel/skin_edit.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// The outer marks name the whole run in TCM_UI_apply_tcm, and the commit names belong to the inner
// mark set in commit. Each undo or delete call passes the same name its mark was set with, so a
// name has to change in one place only, here.
constexpr const char* kEditMark = "TCM Edit Frec";
constexpr const char* kCreateMark = "TCM Create Frec";
constexpr const char* kCommitEdit = "Through Curve Mesh edit";
constexpr const char* kCommitCreate = "Through Curve Mesh create";
// This result code sends TCM_UI_report_result to the pair-by-pair display of strings that do not
// meet.
constexpr int kErrNotIntersecting = 670946;
// Both bounds belong to the range, so 672029, 672030, 672031 and 672032 all go to the rebuild
// branch of the report.
constexpr int kFirstRebuildError = 672029, kLastRebuildError = 672032;
constexpr int kSkipForm = EVCRV_FORM_POLYLINE;  // curves of this evaluator form have no end singularity
// Room for at least this many non-intersecting pairs.
constexpr int kPairRoom = 4;

// The object call takes a non-const pointer, hence the cast. A null section gives NULL_TAG without
// asking the object manager.
tag_t tag_of(const SC_section* section) {
    return section ? OM_ask_object_tag(const_cast<SC_section*>(section)) : NULL_TAG;
}

// Whether a result code means the builder made the feature (with a note).
bool made_with_note(int status) { return status == -2 || status == -3; }

// Fills one builder profile from either a list of strings or a single spine or template. It
// returns 0 with the profile left as created when there is nothing to send, so a caller cannot
// tell an empty input from a filled one by the status alone.
int build_profile(unsigned builder, int kind, FFU_list_s* list, TCM_UI_profile_t* single, int* point_code,
                  int* point_count, CMP_profile_s* profile) {
    int n = 0;
    SC_section** sections = nullptr;
    SC_section* one[1] = {single ? single->section : nullptr};
    if (list) {
        TCM_UI_ask_sections(list, &n, &sections);
    } else if (single && TCM_UI_member_count(single) > 0) {
        n = 1;
    } else {
        return 0;  // a spine or template without curves is not sent
    }
    // Only the array that holds the pointers is released. The sections in it are still in use by
    // the strings of the list.
    brevel::ScopeExit free_sections([sections] { SM_free(sections); });
    // From here on the list and the single profile run through the same code, the single one as an
    // array of length 1.
    SC_section** used = list ? sections : one;
    if (n == 0) return 0;
    int* directions = nullptr;
    tag_t* starts = nullptr;
    // This call is made for the point code and count it reports. The directions and start curves
    // come with it and are freed unread. It has to run before the builder call below, which reads
    // the point code through the same pointer.
    if (int status = TCM_UI_get_start_directions_and_curves(n, used, &directions, &starts, nullptr, nullptr,
                                                            point_code, point_count);
        status != 0)
        return status;
    SM_free(directions);
    SM_free(starts);
    std::vector<tag_t> tags;
    for (int i = 0; i < n; ++i) tags.push_back(tag_of(used[i]));
    return JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, kind, TCM_UI_FEATURE_TYPE,
                                                               point_code ? *point_code : 0, n, tags.data(), false,
                                                               profile);
}

// The four continuities, which ends have a collector and the collectors
// present, in end order.
void ask_constraint_data(const TCM_UI_data_t* data, int types[TCM_UI_END_COUNT], int flags[TCM_UI_END_COUNT],
                         std::vector<tag_t>* collectors) {
    // types and flags get an entry for every end, while collectors holds only those present, so
    // its index is not an end number. With collectors at ends 0 and 3, flags is 1, 0, 0, 1 and the
    // vector has two tags, the second of them for end 3.
    for (int e = 0; e < TCM_UI_END_COUNT; ++e) {
        types[e] = data->values->ends[e].continuity;
        flags[e] = data->face_collectors[e] != NULL_TAG ? 1 : 0;
        if (flags[e]) collectors->push_back(data->face_collectors[e]);
    }
}

// Five profiles, parameter block, tolerances, constraints and the commit
// under its own mark; the profiles and the block go in every case.
int commit(TCM_UI_data_t* data, const char* mark_name) {
    // The null entries tell the guard below which profiles exist when a later step returns early,
    // since new_profile may fail partway through the five.
    CMP_profile_s* profiles[5] = {};
    SKIN_PARAMETERS_s* block = nullptr;
    // The lambda captures by reference because the pointers are assigned after the guard is made.
    // Locals are destroyed in reverse order, so the commit mark goes first and the profiles and
    // block are disposed of after it.
    brevel::ScopeExit dispose([&] {
        brevel::end_all([&] { for (CMP_profile_s* p : profiles) if (p) JA_MESH_PROFILE_STRING_dispose(p); },
                        [&] { if (block) JA_MESH_PARAMETER_DATA_dispose(block); });
    });
    // Primary strings, cross strings, primary template, spine, cross template.
    for (CMP_profile_s*& p : profiles)
        if (int status = JA_MESH_SURFACE_BUILDER_new_profile(data->builder, &p); status != 0) return status;
    // The block is journaled twice: here with the words it was created with, and again further
    // down with the words taken from the dialog's values, once the profiles are built.
    if (int status = JA_MESH_SURFACE_BUILDER_new_parameters_data(data->builder, &block); status != 0) return status;
    if (int status = SKIN_journal_feature_parameters(data->builder, block, TCM_UI_FEATURE_TYPE, block->words);
        status != 0)
        return status;
    // The point code of the strings of this build: counted afresh each time.
    data->point_code = data->point_count = 0;
    // The row order is the order of the profiles array, as the loop finds its target by the row's
    // position. A row moved here moves its strings into another builder profile. Each row sets
    // either list or single and leaves the other null.
    const struct {
        int kind;
        FFU_list_s* list;
        TCM_UI_profile_t* single;
        bool points;
    } fills[5] = {
        {JA_MESH_PROFILE_STRING_TYPE_SECTION, data->primary_strings, nullptr, true},
        {JA_MESH_PROFILE_STRING_TYPE_CROSS, data->cross_strings, nullptr, false},
        {JA_MESH_PROFILE_STRING_TYPE_SECTION_TEMPLATE, nullptr, data->primary_template, false},
        {JA_MESH_PROFILE_STRING_TYPE_SPINE, nullptr, data->spine, false},
        {JA_MESH_PROFILE_STRING_TYPE_CROSS_TEMPLATE, nullptr, data->cross_template, false},
    };
    // The primary strings must stay the first row: their build writes data->point_code, and the
    // four later rows start from that value.
    for (const auto& fill : fills) {
        // Only the primary strings count their points; the others take the code.
        int code = data->point_code;
        // The primary row writes straight into data. The other rows get a local copy, so whatever
        // the call writes there cannot change the code the next row starts from.
        const int status = fill.points ? build_profile(data->builder, fill.kind, fill.list, fill.single,
                                                       &data->point_code, &data->point_count, profiles[&fill - fills])
                                       : build_profile(data->builder, fill.kind, fill.list, fill.single, &code,
                                                       nullptr, profiles[&fill - fills]);
        if (status != 0) return status;
    }
    // These are filled by ask_constraint_data in end order. The builder call below needs flags to
    // assign the shorter list of collectors to its ends.
    int types[TCM_UI_END_COUNT], flags[TCM_UI_END_COUNT];
    std::vector<tag_t> collectors;
    ask_constraint_data(data, types, flags, &collectors);
    int words[SKIN_PARAMETER_COUNT];
    TCM_UI_parameter_words(*data->values, words);
    if (int status = SKIN_journal_feature_parameters(data->builder, block, TCM_UI_FEATURE_TYPE, words); status != 0)
        return status;
    if (int status = SKIN_journal_surface_rebuilder_data(data->builder, data->rebuild); status != 0) return status;
    const char* texts[3] = {data->tolerance_texts[0], data->tolerance_texts[1], data->tolerance_texts[2]};
    if (int status = JA_MESH_SURFACE_BUILDER_set_tolerance_string(data->builder, 3, texts); status != 0) return status;
    // Two lengths are passed on purpose: TCM_UI_END_COUNT for flags and types, and the vector's
    // size for the collectors, which is 0 when no end has one.
    if (int status = JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(
            data->builder, TCM_UI_END_COUNT, flags, static_cast<int>(collectors.size()), collectors.data(),
            TCM_UI_END_COUNT, types);
        status != 0)
        return status;
    // The mark is set only after the builder holds all its data, so going back to it undoes the
    // commit and nothing before it. A failure in any earlier step returns without a mark to take
    // care of.
    int mark = 0;
    if (int status = JA_SESSION_set_undo_mark(0, mark_name, &mark); status != 0) return status;
    // The deletion runs when the function returns, which is after the undo below. Deleted earlier,
    // the mark would no longer be there to go back to.
    brevel::ScopeExit delete_mark([mark, mark_name] { JA_SESSION_delete_undo_mark(mark, mark_name); });
    int result = 0;
    // An exception from the host is turned into its code, so the undo below and the report treat a
    // thrown error and a returned one alike. Other exception types pass through, with the guards
    // still releasing the mark and the profiles.
    try {
        unsigned feature = 0;
        result = JA_FEATURE_BUILDER_commit_feature(data->builder, &feature);
    } catch (Norvik::Error::Exception& e) {
        result = e.askCode();
    }
    // -2 and -3: the host made the surface, with a note; it stays.
    if (result != 0 && !made_with_note(result)) JA_SESSION_undo_to_mark(mark, mark_name);
    return result;
}

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Whether a curve's first derivative vanishes at either end.
bool singular_curve(tag_t curve) {
    // Every failure here counts as not singular: no evaluator, no range, or an end that cannot be
    // evaluated. The check can therefore refuse a build only on a derivative it has really
    // measured.
    int form = 0;
    void* evaluator = nullptr;
    if (evcrvu(curve, &form, &evaluator) != 0 || evaluator == nullptr) return false;
    brevel::ScopeExit release([evaluator] { evcrvf(evaluator); });
    // The form is tested after the guard is in place, so the evaluator of a skipped curve is
    // released as well.
    if (form == kSkipForm) return false;
    double range[2] = {0, 0};
    if (evcrvp(evaluator, range) != 0) return false;
    const double tolerance = EQ_ask_length_tolerance();
    // range holds the parameters of the start and the end. With one derivative asked for, out[0]
    // to out[2] are the point and out[3] to out[5] the first derivative, hence out + 3. A failed
    // evaluation at the start still lets the end be tested.
    for (double t : range) {
        double out[6] = {};
        if (evcrve(evaluator, t, 1, out) != 0) continue;
        if (length(out + 3) <= tolerance) return true;
    }
    return false;
}

// Looks at the first and last curve of each string. singular_curve tests both ends of a curve, so
// in a string of several curves the inner end of these two counts too, while the curves between
// them are not looked at.
bool singular_strings(FFU_list_s* list) {
    int n = 0;
    SC_section** sections = nullptr;
    TCM_UI_ask_sections(list, &n, &sections);
    brevel::ScopeExit free_sections([sections] { SM_free(sections); });
    if (n == 0) return false;
    int* counts = nullptr;
    tag_t** curves = nullptr;
    if (TCM_UI_get_start_directions_and_curves(n, sections, nullptr, nullptr, &counts, &curves, nullptr, nullptr) !=
        0)
        return false;
    // The result is nested: one array of tags per string, the array of those arrays, and the
    // counts. The inner arrays must go before the outer one, and the test of curves covers a call
    // that returned no arrays.
    brevel::ScopeExit free_curves([&] {
        for (int i = 0; curves && i < n; ++i) SM_free(curves[i]);
        SM_free(curves);
        SM_free(counts);
    });
    for (int i = 0; i < n; ++i) {
        if (counts == nullptr || curves == nullptr || counts[i] <= 0 || curves[i] == nullptr) continue;
        if (singular_curve(curves[i][0])) return true;
        // A string of one curve has been fully tested by the line above. With three curves,
        // indices 0 and 2 are tested.
        if (counts[i] > 1 && singular_curve(curves[i][counts[i] - 1])) return true;
    }
    return false;
}

// Continuity codes are the positions of G0, G1 and G2 in the dialog's choices, so 0 is G0 and
// anything above it asks for tangency or more.
bool above_g0(const TCM_UI_values_t& v) {
    for (const TCM_UI_end_t& end : v.ends)
        if (end.continuity > 0) return true;
    return false;
}

// Drops a spine or template for Spline Points: a new empty profile takes
// its place (a feature's own section stays with the feature).
void drop_single(TCM_UI_data_t* data, TCM_UI_profile_t** profile) {
    // A profile without curves is already what this function would produce, so it stays in place.
    if (TCM_UI_member_count(*profile) == 0) return;
    TCM_UI_profile_t* old = *profile;
    *profile = nullptr;
    // The pointer has to be cleared before the cleaning below, so that the cleaning does not find
    // the feature's section.
    if (!data->creating && old->complete) old->section = nullptr;
    // The guard frees the old record at the end of the function, after its contents have been
    // cleaned and its replacement constructed.
    brevel::ScopeExit free_it([old] { SM_free(old); });
    TCM_UI_clean_profile_data(old);
    TCM_UI_construct_profile_data(profile, data);
}

void show_section(SC_section* section, bool shown) {
    if (section == nullptr) return;
    if (shown)
        UI_SC_section_show(section, false);
    else
        UI_SC_section_hide(section, false);
}

}  // namespace

// ---- host profile of the primary strings -----------------------------------------

int TCM_UI_primary_profile(TCM_UI_data_t* data, CMP_profile_s* profile) {
    // On success the caller owns the contents of the profile and must free them with
    // CMP_free_cmp_profile. On any other status there is nothing to free: either the profile was
    // not created, or it is freed here when the build fails.
    int n = 0;
    SC_section** sections = nullptr;
    TCM_UI_ask_sections(data->primary_strings, &n, &sections);
    brevel::ScopeExit free_sections([sections] { SM_free(sections); });
    if (n == 0) return CMP_ERR_BAD_STRINGS;
    int* directions = nullptr;
    tag_t* starts = nullptr;
    int code = 0, count = 0;
    if (int status = TCM_UI_get_start_directions_and_curves(n, sections, &directions, &starts, nullptr, nullptr,
                                                            &code, &count);
        status != 0)
        return status;
    brevel::ScopeExit free_starts([&] {
        SM_free(directions);
        SM_free(starts);
    });
    if (int status = CMP_create_cmp_profile(profile); status != 0) return status;
    const int status = CMP_build_cmp_profile_from_sections(false, false, data->feature, 1, TCM_UI_FEATURE_TYPE, n,
                                                           sections, directions, profile);
    if (status != 0) CMP_free_cmp_profile(profile);
    return status;
}

// ---- checks -------------------------------------------------------------------------

bool TCM_UI_check_spine(TCM_UI_data_t* data) {
    // Returns false only when the condition itself is tested and fails. No primary strings, no
    // spine, or a profile that cannot be built count as passed, so this check reports nothing but
    // a spine that is not perpendicular.
    if (TCM_UI_string_count(data->primary_strings) == 0) return true;
    CMP_profile_s primary{};
    if (TCM_UI_primary_profile(data, &primary) != 0) return true;
    brevel::ScopeExit free_primary([&primary] { CMP_free_cmp_profile(&primary); });
    CMP_profile_s spine{};
    if (data->spine == nullptr || data->spine->section == nullptr || CMP_create_cmp_profile(&spine) != 0) return true;
    brevel::ScopeExit free_spine([&spine] { CMP_free_cmp_profile(&spine); });
    SC_section* sections[1] = {data->spine->section};
    if (CMP_build_cmp_profile_from_sections(false, false, data->feature, JA_MESH_PROFILE_STRING_TYPE_SPINE,
                                            TCM_UI_FEATURE_TYPE, 1, sections, nullptr, &spine) != 0)
        return true;
    // The test uses the tolerance numbers stored in data, not the texts of the dialog items.
    if (SKIN_check_perp_spine_condition(&primary, &spine, data->distance_tolerance, data->angle_tolerance))
        return true;
    CMERR_print_error(SKIN_ERR_SPINE_NOT_PERPENDICULAR);
    return false;
}

// A vanishing end derivative matters only when some end asks for more than G0. With all four at G0
// the curves are not evaluated at all.
bool TCM_UI_check_end_singularity(TCM_UI_data_t* data) {
    if (!above_g0(*data->values)) return true;
    if (singular_strings(data->cross_strings) || singular_strings(data->primary_strings)) {
        TCM_UI_error(TCM_UI_MSG_SINGULAR);
        return false;
    }
    return true;
}

// Runs before every build from OK and Apply. It shows its own message and stops at the first
// failure, so callers only have to return. It also changes data: it stores tolerances, rewrites
// their texts, deletes unused collectors and, for Spline Points, resets what that construction
// does not use.
bool TCM_UI_validate_input(TCM_UI_data_t* data) {
    TCM_UI_values_t& v = *data->values;
    REBUILD_data_s& r = *data->rebuild;
    if (!TCM_UI_check_spine(data)) return false;
    if (v.intersection_tolerance <= 0) {
        TCM_UI_error(TCM_UI_MSG_INVALID_TOLERANCE);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // A text that does not evaluate is no tolerance either.
        double value = 0;
        // An absent text array and an expression that fails both end as 0, which the test below
        // refuses with the same message as a typed 0 or a negative number.
        if (r.tolerance_text == nullptr ||
            EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), r.tolerance_text[i], &value) != 0)
            value = 0;
        // The number is stored before it is tested, so a refused text leaves its 0 or negative
        // value in the record, and the tolerances after it are not read.
        r.tolerance[i] = value;
        if (value <= 0) {
            TCM_UI_error(TCM_UI_MSG_INVALID_TOLERANCE);
            return false;
        }
    }
    // Entry 0 is the distance and entry 1 the angle. They are copied only once all three texts
    // have passed, and the builder's texts are rewritten from them next.
    data->distance_tolerance = r.tolerance[0];
    data->angle_tolerance = r.tolerance[1];
    TCM_UI_write_tolerance_texts(data);
    for (int e = 0; e < TCM_UI_END_COUNT; ++e)
        if (v.ends[e].continuity > 0 && data->face_collectors[e] == NULL_TAG) {
            TCM_UI_error(TCM_UI_MSG_NO_FACE);
            return false;
        }
    // This comes after the face check, so an end above G0 is known to have its collector by now.
    TCM_UI_delete_unused_face_collectors(data);
    if (!TCM_UI_check_end_singularity(data)) return false;
    // Spline Points builds without spine, templates or end constraints. For example, ends at 2, 0,
    // 1, 0 become 0, 0, 0, 0, in the record and in the dialog items alike.
    if (v.construction == TCM_UI_CONSTRUCT_SPLINE_POINTS) {
        drop_single(data, &data->spine);
        drop_single(data, &data->primary_template);
        drop_single(data, &data->cross_template);
        constexpr int items[TCM_UI_END_COUNT] = {TCM_UI_ITEM_FIRST_PRIMARY, TCM_UI_ITEM_LAST_PRIMARY,
                                                 TCM_UI_ITEM_FIRST_CROSS, TCM_UI_ITEM_LAST_CROSS};
        for (int e = 0; e < TCM_UI_END_COUNT; ++e) {
            v.ends[e].continuity = 0;
            TCM_UI_show_int(data, items[e], 0);
        }
        // The pass above ran with the old continuities. Now that every end is G0, the collectors
        // they still held are unused too.
        TCM_UI_delete_unused_face_collectors(data);
    }
    return true;
}

// ---- the build ------------------------------------------------------------------------

void TCM_UI_apply_tcm(TCM_UI_data_t* data, int from_ok, int* status, int* made) {
    (void)from_ok;  // OK and Apply build alike
    *status = 0;
    if (made) *made = 0;
    if (!data->creating) {
        // An edit nests two marks: this one around the whole attempt and the one inside commit. If
        // it cannot be set, nothing is built and its error becomes the result.
        int mark = 0;
        if (int error = JA_SESSION_set_undo_mark(0, kEditMark, &mark); error != 0) {
            *status = error;
            return;
        }
        // As in commit, the deletion waits for the return, so the undo two lines down still has
        // its mark.
        brevel::ScopeExit delete_marks([mark] { JA_SESSION_delete_undo_marks_up_to_mark(mark, kEditMark, false); });
        *status = commit(data, kCommitEdit);
        if (*status != 0 && !made_with_note(*status)) JA_SESSION_undo_to_mark(mark, kEditMark);
        return;
    }
    // A new feature runs under an invisible mark, which the user does not meet as an undo step. A
    // mark of 0 means there is none, and the undo at the end is then skipped.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, kCreateMark);
    brevel::ScopeExit delete_mark([mark] { TC_UI_delete_to_mark(mark, kCreateMark); });
    TCM_UI_write_tolerance_texts(data);
    *status = commit(data, kCommitCreate);
    if (*status != 0 && !made_with_note(*status) && mark != 0) UNDO_QJ_undo_to_mark(mark, kCreateMark);
}

// ---- the report ------------------------------------------------------------------------

void TCM_UI_show_intersection_errors(TCM_UI_data_t* data) {
    // Every pair the host reports is read: no more pairs exist than one per
    // primary and cross string, and the buffer has room for all of them.
    const int possible = TCM_UI_string_count(data->primary_strings) * TCM_UI_string_count(data->cross_strings);
    // One integer for the count and two per pair. Two primary and three cross strings give 6
    // possible pairs and 13 integers; one by two gives 2, which is raised to 4 and needs 9.
    std::vector<int> values(static_cast<std::size_t>(1 + 2 * (possible > kPairRoom ? possible : kPairRoom)), 0);
    if (k43_error_read_int_array(static_cast<int>(values.size()), values.data()) != 0) return;
    const int room = static_cast<int>(values.size() - 1) / 2;
    // The count from the host is limited to what the buffer holds. With 13 integers room is 6, so
    // a count of 8 is read as 6, and a negative one as 0.
    const int pairs = values[0] < 0 ? 0 : values[0] > room ? room : values[0];
    for (int i = 0; i < pairs; ++i) {
        // Pair i sits at 1 + 2i and 2 + 2i, so pair 1 is in values[3] and values[4]. The host
        // counts strings from 0 and TCM_UI_string_at from 1, hence the added 1. A string that is
        // not found gives null, which show_section skips.
        TCM_UI_profile_t* primary = TCM_UI_string_at(data->primary_strings, values[1 + 2 * i] + 1);
        TCM_UI_profile_t* cross = TCM_UI_string_at(data->cross_strings, values[2 + 2 * i] + 1);
        // Both strings are shown before the message and hidden after it, so each message goes with
        // the one pair it is about.
        show_section(primary ? primary->section : nullptr, true);
        show_section(cross ? cross->section : nullptr, true);
        TCM_UI_error(TCM_UI_MSG_NOT_INTERSECTING);
        show_section(primary ? primary->section : nullptr, false);
        show_section(cross ? cross->section : nullptr, false);
    }
}

// The order of the tests matters: the two special kinds of error return first, then every other
// failure, so the code after them deals only with a surface that was made.
void TCM_UI_report_result(TCM_UI_data_t* data, int status) {
    const REBUILD_data_s& r = *data->rebuild;
    const bool rebuilding = r.rebuild_type[0] != REBUILD_NONE || r.rebuild_type[1] != REBUILD_NONE;
    if (status == kErrNotIntersecting) {
        TCM_UI_show_intersection_errors(data);
        CMERR_print_error(-1);
        return;
    }
    if (status >= kFirstRebuildError && status <= kLastRebuildError) {
        // The rebuild's own status is shown only when a direction is rebuilt and that status is
        // not 0.
        if (rebuilding)
            if (const int rb = MODL_refit_get_rb_status(); rb != 0) MODL_refit_ui_disp_rb_err(rb, &r);
        CMERR_print_error(-1);
        return;
    }
    if (status != 0 && !made_with_note(status)) {
        CMERR_print_error(status);
        return;
    }
    // On create, Automatic in either direction can succeed with a rebuild status of its own. That
    // message takes the place of the note below, because the branch returns.
    const bool automatic = r.rebuild_type[0] == REBUILD_ADVANCED || r.rebuild_type[1] == REBUILD_ADVANCED;
    if (automatic && data->creating)
        if (const int rb = MODL_refit_get_rb_status(); rb != 0) {
            MODL_refit_ui_disp_rb_err(rb, &r);
            return;
        }
    if (made_with_note(status)) {
        // The surface was made but misses a string: the note stays in the
        // status area and is shown once.
        mtStatusArea("");
        mtStatusArea(TCM_UI_MSG_NOT_MATCHING);
        const char* lines[] = {TCM_UI_MSG_NOT_MATCHING};
        UI_show_message_box(QJUI_MESSAGE_BOX_INFORMATION, TCM_UI_TITLE, lines, 1);
    }
}
