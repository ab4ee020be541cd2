// The general-surface feature from the dialogs' work data: the strings
// validated into the host's builder record, the feature created or edited,
// the preview body that stands in for the feature's body while the dialog
// runs (with the face data it takes over), and the grid counts the preview
// changes and the dialog puts back.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "brevel_release.h"
#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/general_surf_ui_method_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxentity/entity_display.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec.h"
#include "hxmath/number_tolerance.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/modl_prefs.h"
#include "hxmodelcore/surf_pole.h"
#include "hxmodelgeom/gensurf_calls.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"
#include "styled_surfaces/general_surf_ui_method.h"

using namespace gensurf_internal;

namespace {

// What the host's validation of the strings answers, and the code each
// answer gives; 0 goes on.
struct ValidationRow {
    // Matched exactly against the answer of CMP_validate_strings_with_start_eid; the order of the
    // rows has no effect.
    int answer;
    int code;
};
// Answers 0 and 8 both let the sections through. The guide table differs here: there 8 is an error
// of its own, so the two tables cannot be merged.
constexpr ValidationRow kSectionValidation[] = {
    {0, 0}, {8, 0}, {1, 670227}, {2, 670228}, {3, 670155}, {4, 670232}, {5, 670241}, {6, 670242}, {7, 670018},
};
constexpr ValidationRow kGuideValidation[] = {
    {0, 0}, {1, 670335}, {2, 670336}, {3, 670155}, {4, 670223}, {5, 670224}, {6, 670226}, {7, 670018}, {8, 670969},
};

// The table's codes are all 0 or above, which leaves -1 free to mean that the answer has no row.
// Section answer 4 gives 670232, while an answer of 9 gives -1, and validate tests for that sign.
template <std::size_t N>
int code_of(const ValidationRow (&table)[N], int answer) {
    for (const ValidationRow& row : table)
        if (row.answer == answer) return row.code;
    return -1;
}

// The host faces of a host body (none for no body or a sleeping one).
std::vector<tag_t> faces_of_body(tag_t body) {
    std::vector<tag_t> faces;
    if (body == NULL_TAG) return faces;
    int count = 0;
    tag_t* kernel_faces = nullptr;
    // The pointer is captured by reference because JQ_BODY_ask_faces sets it only later; a capture
    // by value would keep the initial null.
    brevel::ScopeExit free_faces([&kernel_faces] { JQ_MEMORY_free(kernel_faces); });
    // The kernel faces are turned into host tags one by one with qxlook. A failed call gives an
    // empty list, the same result as no body.
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &count, &kernel_faces) == 0)
        for (int i = 0; i < count; ++i) faces.push_back(qxlook(kernel_faces[i]));
    free_faces.end();
    return faces;
}

// The feature's faces, through its face references.
std::vector<tag_t> faces_of_feature(FEATURE_RECORD_p_t frec) {
    std::vector<tag_t> faces;
    if (frec == nullptr) return faces;
    // The lambda captures nothing, so the result vector travels through the void pointer.
    // References without a face are left out.
    FREC_traverse_frefs_of_frec(
        frec,
        [](tag_t fref, void* out) {
            if (const tag_t face = FREF_ask_qj_eid_of_fref(fref))
                static_cast<std::vector<tag_t>*>(out)->push_back(face);
            return 0;
        },
        &faces);
    return faces;
}

// The surface-analysis flag and pole record of the first source face go to
// every target face, and references move from the sources to the targets.
void transfer_face_data(const std::vector<tag_t>& from, const std::vector<tag_t>& to) {
    // With either list empty nothing is copied and no reference moves, so callers may pass the
    // faces of a missing body.
    if (from.empty() || to.empty()) return;
    const logical analysis = ES_read_srfanl(from.front());
    SURF_POLE_BSSAP_record_s poles{};
    // The record is written to the targets only when this read succeeds; otherwise the zeroed
    // record would overwrite what they hold.
    const bool have_poles = SURF_POLE_read_BSSAPRecord(from.front(), &poles) == 0;
    for (tag_t face : to) {
        ES_write_srfanl(face, analysis);
        if (have_poles) SURF_POLE_write_BSSAPRecord(face, &poles);
    }
    AO_replace_multi_references(static_cast<int>(from.size()), from.data(), static_cast<int>(to.size()), to.data());
}

void add_to_edited_list(const std::vector<tag_t>& faces) {
    if (!faces.empty()) EDITED_LIST_add_objects_to_list(kEditedList, static_cast<int>(faces.size()), faces.data());
}

// Used as a scope guard by create and edit, so the profiles are released on their error paths too.
// GENSURF_load_uidata_to_gendata has to fill them again before the next build.
void free_profiles(GENSURF_data_t* gendata) {
    if (gendata == nullptr) return;
    brevel::end_all([&] { CMP_free_cmp_profile(gendata->section_profile); },
                    [&] { CMP_free_cmp_profile(gendata->guide_profile); });
}

// Turns one string list into the host's form, has the host check it into the profile, and maps the
// answer to a code through the table of that list.
int validate(GENSURF_ui_data_s* data, bool sections, int arrangement, CMP_profile_s* profile) {
    CMP_STRING_s strings;
    CMP_init_string_list(&strings);
    tag_t* start_objects = nullptr;
    // Set up before the conversion, so that its early error return also releases the string list
    // and the start objects.
    brevel::ScopeExit free_strings([&] {
        CMP_free_string_list(&strings);
        SM_free(start_objects);
    });
    if (const int error = GENSURF_STRING_to_CMP_STRING(GENSURF_STRING_get_string(data, sections), &strings,
                                                       &start_objects))
        return error;
    const int answer = CMP_validate_strings_with_start_eid(2, false, data->frec, sections ? 1 : 2, arrangement, 0,
                                                           &strings, data->tolerance_values, start_objects, profile);
    // A negative code means an answer without a row in the table: it is logged, and 0 is returned
    // so the load goes on.
    const int code = sections ? GENSURF_section_validation_code(answer) : GENSURF_guide_validation_code(answer);
    if (code >= 0) return code;
    ERROR_internal(kSource, __LINE__, "CMP_validate_strings_with_start_eid returns unrecognized error code.");
    return 0;
}

// The side's faces: those picked, else the implicit ones of its string.
std::vector<tag_t> side_faces_for_builder(GENSURF_ui_data_s* data, int side) {
    if (!data->side_faces[side].empty()) return data->side_faces[side];
    // Sides 0 and 1 belong to the sections, 2 and 3 to the guides; an even side is the first
    // string, an odd one the last. With three guides, side 3 gives index 2 of the guide list.
    const bool sections = side < 2;
    const int index = side % 2 == 0 ? 0 : GENSURF_STRING_ask_last_string_index(data, sections);
    int count = 0;
    tag_t* faces = nullptr;
    GENSURF_retrieve_implicit_face_constraints(data, sections, index, &count, &faces);
    // A null block counts as no faces whatever the count says. The tags are copied before the
    // block is freed.
    std::vector<tag_t> own(faces, faces + (faces ? count : 0));
    SM_free(faces);
    return own;
}

// Arrays of the builder record the dialog fills, kept until the next fill.
struct BuilderArrays {
    std::vector<tag_t> faces[GENSURF_SIDES];
    std::vector<tag_t> bodies[GENSURF_SIDES];
};
// The arrays are static because the builder record holds only raw pointers into them. The pointers
// outlive the load, but the next load clears and refills the arrays, so a record has to be used
// before another one is loaded.
BuilderArrays& builder_arrays() {
    static BuilderArrays arrays;
    return arrays;
}

// The face data is transferred first, while data->body still names the old body. Setting replaced
// at the end stops GENSURF_STRING_edit_frec from treating a later call as a first build.
void show_preview_body(GENSURF_ui_data_s* data, tag_t preview) {
    transfer_face_data(faces_of_body(data->body), faces_of_body(preview));
    GENSURF_ui_change_body_display(data->frec_display.body, true);
    GENSURF_ui_change_body_display(preview, false);
    data->body = preview;
    data->body_tag = ES_solid_ask_keldon_tag(preview);
    data->frec_display.replaced = true;
}

// Turns a host exception into a plain return code, after noting its text with the line of the
// catch.
int exception_code(const Norvik::Error::Exception& e, int line) {
    ERROR_note(kSource, line, "%s", e.what());
    return e.askCode();
}

}  // namespace

int GENSURF_section_validation_code(int answer) { return code_of(kSectionValidation, answer); }
int GENSURF_guide_validation_code(int answer) { return code_of(kGuideValidation, answer); }

// The test for no guides comes first, so one section without guides gives 3, not 1. Four sections
// with one guide give 1, and four with three guides give 2.
int GENSURF_arrangement_code(int num_sections, int num_guides) {
    if (num_guides == 0) return 3;
    if (num_sections == 1 || num_guides == 1) return 1;
    return 2;
}

// Fills the builder record in a fixed order: tolerances, sides, sections, guides. An error returns
// at once and leaves the later parts of the record unfilled, so the record is fit for create or
// edit only after a 0.
int GENSURF_load_uidata_to_gendata(GENSURF_ui_data_s* data, GENSURF_data_t* gendata) {
    if (data == nullptr || gendata == nullptr || data->tolerances == nullptr) return GENSURF_ERR_BAD_INDEX;
    GENSURF_ui_data_clean_snapshot(data);
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < 3; ++i) EXP_ask_value_of_exp_str(part, data->tolerances[i], &data->tolerance_values[i]);
    // The limits apply only when simple is 0. All three values are held against the same length
    // tolerance; the one at index 1 answers with the angle error, those at 0 and 2 with the
    // distance error.
    if (data->simple == 0) {
        const double least = EQ_ask_length_tolerance();
        if (data->tolerance_values[1] < least) return GENSURF_ERR_ANGLE_TOLERANCE;
        if (data->tolerance_values[0] < least || data->tolerance_values[2] < least)
            return GENSURF_ERR_DISTANCE_TOLERANCE;
    }
    BuilderArrays& arrays = builder_arrays();
    for (int side = 0; side < GENSURF_SIDES; ++side) {
        // Cleared for sides without continuity too, or the faces of the previous load would be
        // passed on for them.
        arrays.faces[side].clear();
        arrays.bodies[side].clear();
        gendata->continuity[side] = data->side_continuity[side];
        if (data->side_continuity[side] != 0) {
            arrays.faces[side] = side_faces_for_builder(data, side);
            arrays.bodies[side] = data->side_bodies[side];
        }
        // A side that asks for continuity but has neither faces nor bodies goes to the builder
        // with 0. Only the record changes; the choice in the work data stays as it was.
        if (arrays.faces[side].empty() && arrays.bodies[side].empty()) gendata->continuity[side] = 0;
        gendata->n_faces[side] = static_cast<int>(arrays.faces[side].size());
        // The data pointer of an empty vector need not be null, so null is passed explicitly.
        gendata->faces[side] = arrays.faces[side].empty() ? nullptr : arrays.faces[side].data();
        gendata->n_bodies[side] = static_cast<int>(arrays.bodies[side].size());
        gendata->bodies[side] = arrays.bodies[side].empty() ? nullptr : arrays.bodies[side].data();
    }
    const int arrangement = GENSURF_arrangement_code(data->sections.count, data->guides.count);
    if (const int error = validate(data, true, arrangement, gendata->section_profile)) return error;
    int removed_guides = 0;
    // The index stays put after a removal because the next string moves into the freed place. With
    // guides A, empty, empty, B, index 1 is handled twice before B is reached there.
    for (int i = 0; i < data->guides.count;) {
        if (!data->guides.slots[static_cast<std::size_t>(i)].objects.empty()) {
            ++i;
            continue;
        }
        // The string is addressed by index, so this call has to come before the removal, which
        // hands the index to the next string.
        GENSURF_STRING_display_one_string(true, false, i, data, 0);
        GENSURF_STRING_remove_string(data, false, i);
        ++removed_guides;
    }
    // With no guide left the host is not asked about guides, and the guide profile is not filled
    // here.
    if (data->guides.count > 0)
        if (const int error = validate(data, false, arrangement, gendata->guide_profile)) return error;
    // The record shares the tolerance texts with the work data, so they have to stay allocated
    // until the builder has run.
    gendata->tolerances = data->tolerances;
    gendata->simple_lead[0] = data->simple;
    gendata->simple_lead[1] = data->lead;
    gendata->ranges = data->ranges;
    return 0;
}

// The rebuild block is created on the first call and reused afterwards; each call copies the
// dialog's values over it.
int rebuild_load_rb_data_to_gendata(REBUILD_data_s* rebuild, GENSURF_data_t* gendata) {
    if (gendata == nullptr) return GENSURF_ERR_BAD_INDEX;
    if (gendata->rebuild == nullptr) REBUILD_init_api_data(REBUILD_CREATE, &gendata->rebuild);
    MODL_refit_ui_cp_rb_data(rebuild, gendata->rebuild);
    return 0;
}

// The first and last parameters are unnamed and have no effect. Expects a record filled by
// GENSURF_load_uidata_to_gendata, and frees its profiles on every way out once both pointers are
// known to be set.
int GENSURF_STRING_create_frec(bool, bool flag, GENSURF_ui_data_s* data, GENSURF_data_t* gendata, int) {
    if (data == nullptr || gendata == nullptr) return GENSURF_ERR_BAD_INDEX;
    brevel::ScopeExit profiles([gendata] { free_profiles(gendata); });
    int resolution = 0;
    JAX_MODL_PREFS_get_preview_resolution(&resolution);
    gendata->grid_counts[0] = gendata->grid_counts[1] = ANIM_OBJ_grid_line_number(resolution);
    int result = 0;
    try {
        FEATURE_RECORD_p_t created = nullptr;
        result = GENERAL_SURF_create_frec(gendata, flag, &created);
        if (result == 0 && created != nullptr) {
            // Stored before the body is asked for, since GENSURF_STRING_get_frec_body starts from
            // data->frec.
            data->frec = created;
            GENSURF_STRING_get_frec_body(data);
            add_to_edited_list(faces_of_body(data->body));
        }
    } catch (Norvik::Error::Exception& e) {
        result = exception_code(e, __LINE__);
    }
    return result;
}

// Edits the feature first, then builds or refreshes the preview, and last gives the face data back
// if asked. The work data's body follows the preview body along the way.
int GENSURF_STRING_edit_frec(FEATURE_RECORD_p_t frec, bool preview, bool hand_back, GENSURF_ui_data_s* data,
                             GENSURF_data_t* gendata) {
    if (data == nullptr || gendata == nullptr) return GENSURF_ERR_BAD_INDEX;
    int result = 0;
    {
        // The inner block ends the guard's scope early, so the profiles are already freed when the
        // preview is built.
        brevel::ScopeExit profiles([gendata] { free_profiles(gendata); });
        try {
            result = GENERAL_SURF_edit_frec(frec, gendata);
        } catch (Norvik::Error::Exception& e) {
            result = exception_code(e, __LINE__);
        }
    }
    // A suppressed feature gets no preview and no hand-back, only the result of the edit, unless
    // the mode is 2.
    if (FREC_is_suppressed(frec) && data->mode != 2) return result;
    CURVE_UI_frec_display_data_s& shown = data->frec_display;
    if (result == 0) {
        // The first build does not look at the preview flag. Once preview_made is set, a new build
        // needs that flag and no update in progress; with preview false the body already shown is
        // kept.
        const bool first_build = !data->preview_made && !shown.replaced;
        const bool rebuild = data->preview_made && preview && !CM__update_is_in_progress();
        if (first_build || rebuild) {
            try {
                const int built = CURVE_UI_create_body_and_display(1, false, &data->display_data);
                if (built != 0) {
                    // The builder's own error is passed on only when the feature is the part's
                    // current one; otherwise the caller is told that it is not.
                    result = CM_part_get_current_feature(CONTEXT_ask_work_part()) == frec
                                 ? built
                                 : GENSURF_ERR_NOT_CURRENT_FEATURE;
                } else {
                    // Only the first build swaps the feature's body for the preview here. After a
                    // later build, the block below takes the new body over.
                    if (first_build && shown.preview_body != NULL_TAG) show_preview_body(data, shown.preview_body);
                    data->preview_made = true;
                }
            } catch (Norvik::Error::Exception& e) {
                result = exception_code(e, __LINE__);
            }
        }
    }
    // After a first build data->body already is the preview body, so the transfer from it is
    // skipped and only mode 2 copies, from the feature's own faces. When a rebuild brings a
    // different body, the data moves over from the one shown before.
    if (result == 0 && shown.preview_body != NULL_TAG) {
        const std::vector<tag_t> preview_faces = faces_of_body(shown.preview_body);
        if (shown.preview_body != data->body) transfer_face_data(faces_of_body(data->body), preview_faces);
        else if (data->mode == 2) transfer_face_data(faces_of_feature(frec), preview_faces);
        EDITED_LIST_refresh(kEditedList);
        // Changed only after the transfer above, which still needs the old body as its source.
        data->body = shown.preview_body;
        data->body_tag = ES_solid_ask_keldon_tag(shown.preview_body);
        add_to_edited_list(preview_faces);
    }
    // Moves the face data from the preview back to the feature's original body. This does not
    // depend on the result, so it also happens after a failed edit.
    if (hand_back && data->body != NULL_TAG && data->body != shown.body) {
        std::vector<tag_t> own = faces_of_body(shown.body);
        // The original body may be missing or have no faces to give; the feature's face references
        // then supply the targets.
        if (own.empty()) own = faces_of_feature(frec);
        transfer_face_data(faces_of_body(data->body), own);
    }
    return result;
}

void GENSURF_ui_change_body_display(tag_t body, bool hide) {
    if (body == NULL_TAG) return;
    if (hide) gt314(body);
    else gt315s(body);
}

void GENSURF_STRING_display_temp_body(tag_t body, bool* shown) {
    // The flag makes repeated calls harmless: a body already shown is not woken or redrawn again.
    // GENSURF_STRING_erase_temp_body tests it the other way round.
    if (body == NULL_TAG || shown == nullptr || *shown) return;
    ES_write_blank_status(body, 0);
    RM_set_sleep_state(body, false);
    DSS_regenerate_object(body);
    *shown = true;
}

void GENSURF_STRING_erase_temp_body(tag_t body, bool* shown) {
    if (body == NULL_TAG || shown == nullptr || !*shown) return;
    // The body is blanked and regenerated while still awake, and put to sleep last, the reverse of
    // how it was shown.
    ES_write_blank_status(body, 1);
    DSS_regenerate_object(body);
    RM_set_sleep_state(body, true);
    *shown = false;
}

// Leaves both body fields as they are for a suppressed feature, so old values can remain there.
void GENSURF_STRING_get_frec_body(GENSURF_ui_data_s* data) {
    if (data == nullptr || data->frec == nullptr || FREC_is_suppressed(data->frec)) return;
    const tag_t body = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(data->frec));
    data->body_tag = ES_solid_ask_keldon_tag(body);
    // A sleeping body is recorded as none, while body_tag still keeps its kernel tag. Code that
    // tests data->body therefore works on awake bodies only.
    data->body = body != NULL_TAG && RM_ask_sleep_state(body) ? NULL_TAG : body;
}

// Returns 0 also when there is nothing to set up, so the result does not tell whether a display
// was prepared.
int GENSURF_STRING_setup_temp_display(GENSURF_ui_data_s* data) {
    if (data == nullptr || data->frec == nullptr) return 0;
    if (FREC_is_suppressed(data->frec) && data->mode != 2) return 0;
    GENSURF_STRING_display_temp_body(data->body, &data->temp_body_shown);
    CURVE_UI_init_body_attrs(&data->frec_display);
    CURVE_UI_get_body_attrs(data->frec, &data->frec_display);
    data->display_data = CURVE_UI_display_data_s{};
    data->display_data.feature = CM_ask_eid_of_object(data->frec);
    // Points into the work data itself, so the work data must stay at the same address while the
    // display data is in use.
    data->display_data.frec_display = &data->frec_display;
    if (data->frec_display.body != NULL_TAG) RM_set_sleep_state(data->frec_display.body, false);
    // With preview_made also false, this makes the next successful edit count as a first build.
    data->frec_display.replaced = false;
    return 0;
}

namespace {

// The faces of the feature's body, or none when the body is missing or asleep.
std::vector<tag_t> awake_feature_faces(GENSURF_ui_data_s* data) {
    if (data == nullptr || data->frec == nullptr) return {};
    const tag_t bref = BREF_ask_bref_of_frec(data->frec);
    const tag_t body = bref ? BREF_ask_qjeid_of_bref(bref) : NULL_TAG;
    // The body is only checked here; the faces returned come from the feature's references, not
    // from the body.
    if (body == NULL_TAG || ES_solid_ask_keldon_tag(body) == NULL_TAG || RM_ask_sleep_state(body)) return {};
    return faces_of_feature(data->frec);
}

}  // namespace

void GENSURF_set_default_grid_count(GENSURF_ui_data_s* data, bool defaults) {
    // Null work data also gives an empty list, so the return below protects the later uses of
    // data.
    const std::vector<tag_t> faces = awake_feature_faces(data);
    if (faces.empty()) return;
    for (tag_t face : faces) {
        // Each face is looked for among all saved faces: a face gone from the
        // middle of the body must not cost the faces after it their counts.
        const auto at = defaults ? data->saved_faces.end()
                                 : std::find(data->saved_faces.begin(), data->saved_faces.end(), face);
        // Reached when defaults are asked for, and for a face that has no saved counts, such as
        // one the edit created.
        if (at == data->saved_faces.end()) {
            ES_write_def_grid_counts(face);
            continue;
        }
        // The two saved vectors run in parallel: the position of the face in one is the position
        // of its counts in the other.
        const GENSURF_grid_count_s& saved = data->saved_grid_counts[static_cast<std::size_t>(at - data->saved_faces.begin())];
        ES_write_grid_counts(face, saved.counts[0], saved.counts[1]);
    }
    // The whole body is redrawn once, after the counts of its faces are written.
    DSS_regenerate_object(BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(data->frec)));
}

// Has to read the counts before the preview overwrites them below. A second call appends the same
// faces again with the preview's counts, but the restore finds the first entry of a face, so the
// earliest counts win.
void GENSURF_save_face_grid_lines_count(GENSURF_ui_data_s* data) {
    if (data == nullptr || data->body == NULL_TAG || RM_ask_sleep_state(data->body)) return;
    for (tag_t face : faces_of_body(data->body)) {
        GENSURF_grid_count_s saved{};
        ES_read_grid_counts(face, &saved.counts[0], &saved.counts[1]);
        data->saved_faces.push_back(face);
        data->saved_grid_counts.push_back(saved);
    }
    int resolution = 0;
    JAX_MODL_PREFS_get_preview_resolution(&resolution);
    // This call takes its body from the global work data, not from the argument.
    GENSURF_update_preview_grid_count(resolution);
}

#ifdef BREVEL_EARLIER_RELEASE
void GENSURF_update_preview_grid_count(int resolution) {
    GENSURF_ui_data_s* data = GENSURF_ask_global_work_ptr();
    if (data == nullptr || data->body == NULL_TAG) return;
    // One count serves both directions of the grid, so a face's own two counts are lost unless
    // they were saved before.
    const int count = ANIM_OBJ_grid_line_number(resolution);
    if (RM_ask_sleep_state(data->body)) return;
    for (tag_t face : faces_of_body(data->body)) {
        ES_write_grid_counts(face, count, count);
        DSS_regenerate_object(face);
    }
}
#endif
