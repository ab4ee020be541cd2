// The work data of a general-surface dialog: set up fresh or from an edited
// feature's values, saved for a restart, freed; the feature's parameters
// loaded into strings and side constraints; the exchange of the two
// directions; the selection filter of the string steps; and the module's
// current work data, which callbacks without client data read.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/general_surf_ui_method_internal.h"
#include "earlier_release/freeform/general_surf_ui_method_parms.h"
#include "hxcore/om_attribute.h"
#include "frame/scope_guards.h"
#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/object_class.h"
#include "hxdialog/git.h"
#include "hxfeature/curve_features.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"

using namespace gensurf_internal;

namespace {

// Carries one GENSURF_ui_data_s through a dialog's life. GENSURF_ui_data_init or
// GENSURF_ui_data_reinit must come first, and both reset the record through start_fresh;
// GENSURF_parms_to_data can then append an existing feature's strings and constraints. Ranges and
// tolerances are held as texts, so numbers are formatted on the way in and evaluated on the way
// out by GENSURF_ui_data_save, which therefore has to run before a free that drops the texts. The
// text blocks belong to the record until free_texts releases them.
constexpr double kDefaultRanges[8] = {0, 2, 0, 2, 0, 2, 0, 2};

// The module's current work data: set while a dialog runs.
struct GeneralSurfaceModule {
    // Borrowed, not owned: whoever sets it has to set null again before the record goes, because
    // GENSURF_ask_global_work_ptr hands out the bare pointer.
    GENSURF_ui_data_s* work = nullptr;
};
GeneralSurfaceModule& module_state() {
    static GeneralSurfaceModule state;
    return state;
}

// The range and tolerance texts of the record; false, with neither kept,
// when they cannot be had.
bool make_value_texts(GENSURF_ui_data_s* data) {
    // Either allocation may fail alone. free_texts accepts null and resets the pointer, so the
    // failure path can release both without asking which one is missing.
    data->ranges = new_texts(8);
    data->tolerances = new_texts(3);
    if (data->ranges != nullptr && data->tolerances != nullptr) return true;
    free_texts(data->ranges, 8);
    free_texts(data->tolerances, 3);
    return false;
}

// Needs `count` texts that exist; callers run it after make_value_texts succeeded or test the
// array first.
void format_into(char** texts, const double* values, int count) {
    for (int i = 0; i < count; ++i) EXP_format_value(values[i], texts[i]);
}

// A missing array or text leaves its entry of `values` as the caller set it, so outputs should be
// preset when the texts may already be freed.
void evaluate(char** texts, double* values, int count) {
    // The texts are evaluated as expressions, so the result depends on the part that is the work
    // part at this moment.
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < count; ++i)
        if (texts && texts[i]) EXP_ask_value_of_exp_str(part, texts[i], &values[i]);
}

// The parts of the work data both set-ups start from.
void start_fresh(GENSURF_ui_data_s* data) {
    // The frec, body, continuity, value texts, simple and lead are not touched here; each set-up
    // assigns them itself.
    data->temp_body_shown = false;
    data->preview_made = false;
    data->mode = 0;
    for (int side = 0; side < GENSURF_SIDES; ++side) {
        data->side_faces[side].clear();
        data->side_bodies[side].clear();
        data->side_active[side] = 0;
        data->side_set[side] = 0;
    }
    GENSURF_STRING_init(&data->sections);
    GENSURF_STRING_init(&data->guides);
    data->snapshot_nodes.clear();
    data->snapshot_set.clear();
    data->saved_faces.clear();
    data->saved_grid_counts.clear();
    std::fill(std::begin(data->tolerance_values), std::end(data->tolerance_values), 0.0);
    data->display_data = CURVE_UI_display_data_s{};
    data->frec_display = CURVE_UI_frec_display_data_s{};
    // Points into the same record, so a GENSURF_ui_data_s must stay where it is after set-up: a
    // copy would still refer to the frec_display of the original.
    data->display_data.frec_display = &data->frec_display;
}

// The objects of the profiles of a loaded feature, appended as strings.
int load_strings(GENSURF_ui_data_s* data, const std::vector<gensurf_parms::Profile>& profiles, bool sections) {
    const double tolerance = chaining_tolerance(data);
    for (const gensurf_parms::Profile& profile : profiles) {
        // Appends one string per profile and stops at the first error; strings appended before it
        // stay in the list.
        const int n = static_cast<int>(profile.references.size());
        std::vector<tag_t> objects(profile.references.size());
        if (const int error = GENSURF_convert_grefs_to_eids(data, n, profile.references.data(), objects.data()))
            return error;
        // Three doubles per object, the point of object i starting at 3 * i. At least one triple
        // is allocated, so a profile without references still gets a block and a null result can
        // only mean lack of memory.
        auto* picks = static_cast<double*>(SM_calloc(static_cast<std::size_t>(3 * std::max(n, 1)), sizeof(double)));
        if (picks == nullptr) return OM_ERR_NO_MEMORY;
        for (int i = 0; i < n; ++i)
            GENSURF_STRING_get_endpoint(data, profile.references[static_cast<std::size_t>(i)], profile.direction,
                                        tolerance, picks + 3 * i);
        // `count` grows with each pass, so the insert position is worked out anew: an empty list
        // gives -1, a list of two gives 1, and both mean append.
        GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
        // The list takes the blocks over, also when it refuses them (no memory).
        if (const int error = GENSURF_STRING_add_string(data, sections, list->count - 1, profile.direction, n, picks,
                                                        host_copy(objects), host_copy(profile.references), 0, nullptr))
            return n > 0 ? OM_ERR_NO_MEMORY : error;
    }
    return 0;
}

}  // namespace

// Sets up a record for a new surface. Unlike GENSURF_ui_data_reinit it does not release texts
// already present, so the record must hold none. The optional outputs are written only after the
// texts were allocated; on OM_ERR_NO_MEMORY they keep the caller's values.
int GENSURF_ui_data_init(GENSURF_ui_data_s* data, double ranges_out[8], double tolerances_out[3],
                         int continuity_out[4], int* simple_out, int* lead_out) {
    if (data == nullptr) return GENSURF_ERR_BAD_INDEX;
    data->frec = nullptr;
    data->body_tag = NULL_TAG;
    data->body = NULL_TAG;
    start_fresh(data);
    std::fill(std::begin(data->side_continuity), std::end(data->side_continuity), 0);
    // Same order as the tolerance texts: distance, angle, distance.
    const double tolerances[3] = {srfc1.distance_tolerance, srfc1.angle_tolerance, srfc1.distance_tolerance};
    if (!make_value_texts(data)) return OM_ERR_NO_MEMORY;
    format_into(data->ranges, kDefaultRanges, 8);
    format_into(data->tolerances, tolerances, 3);
    data->simple = 1;
    data->lead = 0;
    if (ranges_out) std::copy(kDefaultRanges, kDefaultRanges + 8, ranges_out);
    if (tolerances_out) std::copy(tolerances, tolerances + 3, tolerances_out);
    if (continuity_out) std::fill(continuity_out, continuity_out + 4, 0);
    if (simple_out) *simple_out = 1;
    if (lead_out) *lead_out = 0;
    return 0;
}

// Sets up a record from values the caller kept, typically those GENSURF_ui_data_save returned.
// Continuity is restored, but strings, side faces and the side_set and side_active flags start
// empty; GENSURF_parms_to_data fills them from the feature.
int GENSURF_ui_data_reinit(GENSURF_ui_data_s* data, FEATURE_RECORD_p_t frec, int body_tag, tag_t body,
                           const double ranges[8], const double tolerances[3], const int continuity[4], int simple,
                           int lead) {
    if (data == nullptr || ranges == nullptr || tolerances == nullptr || continuity == nullptr)
        return GENSURF_ERR_BAD_INDEX;
    data->frec = frec;
    data->body_tag = static_cast<tag_t>(body_tag);
    data->body = body;
    start_fresh(data);
    std::copy(continuity, continuity + 4, data->side_continuity);
    // Texts a free kept (GENSURF_ui_data_free without freeing them) are
    // replaced here: they go, or the new ones would leak them.
    free_texts(data->ranges, 8);
    free_texts(data->tolerances, 3);
    if (!make_value_texts(data)) return OM_ERR_NO_MEMORY;
    format_into(data->ranges, ranges, 8);
    format_into(data->tolerances, tolerances, 3);
    data->simple = simple;
    data->lead = lead;
    return 0;
}

// Turns the record back into plain numbers without changing it. Null outputs are skipped, and
// ranges or tolerances whose texts are gone stay as passed in.
void GENSURF_ui_data_save(GENSURF_ui_data_s* data, double ranges_out[8], double tolerances_out[3],
                          int continuity_out[4], int* simple_out, int* lead_out) {
    if (data == nullptr) return;
    if (ranges_out) evaluate(data->ranges, ranges_out, 8);
    if (tolerances_out) evaluate(data->tolerances, tolerances_out, 3);
    if (continuity_out) std::copy(data->side_continuity, data->side_continuity + 4, continuity_out);
    if (simple_out) *simple_out = data->simple;
    if (lead_out) *lead_out = data->lead;
}

// Empties the record but does not delete it. With free_strings false the value texts survive, so
// GENSURF_ui_data_save can still evaluate them and the next GENSURF_ui_data_reinit replaces them.
// Continuity, simple and lead are kept in both cases.
void GENSURF_ui_data_free(GENSURF_ui_data_s* data, bool free_strings) {
    if (data == nullptr) return;
    // The same list to which GENSURF_parms_to_data adds the faces of the feature's body.
    EDITED_LIST_refresh(kEditedList);
    data->frec = nullptr;
    data->temp_body_shown = false;
    data->body_tag = NULL_TAG;
    data->body = NULL_TAG;
    // Reset in place, so the pointer held by display_data stays valid.
    data->frec_display = CURVE_UI_frec_display_data_s{};
    GENSURF_STRING_free(&data->sections);
    GENSURF_STRING_free(&data->guides);
    if (free_strings) {
        free_texts(data->ranges, 8);
        free_texts(data->tolerances, 3);
    }
    data->snapshot_nodes.clear();
    for (int side = 0; side < GENSURF_SIDES; ++side) {
        data->side_faces[side].clear();
        data->side_bodies[side].clear();
    }
    data->snapshot_set.clear();
    data->saved_faces.clear();
    data->saved_grid_counts.clear();
}

// This and the next three queries each read the feature's parameters afresh and need no work data.
// They do not report whether the feature is a general surface; GENSURF_parms_to_data does, by
// testing parms.valid.
void GENSURF_parms_ask_tols(FEATURE_RECORD_p_t frec, double out[3]) {
    const gensurf_parms::Parms parms = gensurf_parms::read(frec);
    if (out) std::copy(parms.tolerances.begin(), parms.tolerances.end(), out);
}

void GENSURF_parms_ask_simple_lead(FEATURE_RECORD_p_t frec, int* simple, int* lead) {
    const gensurf_parms::Parms parms = gensurf_parms::read(frec);
    if (simple) *simple = parms.simple_lead[0];
    if (lead) *lead = parms.simple_lead[1];
}

void GENSURF_parms_ask_ranges(FEATURE_RECORD_p_t frec, double out[8]) {
    const gensurf_parms::Parms parms = gensurf_parms::read(frec);
    if (out) std::copy(parms.ranges.begin(), parms.ranges.end(), out);
}

void GENSURF_parms_ask_ctypes(FEATURE_RECORD_p_t frec, int out[4]) {
    const gensurf_parms::Parms parms = gensurf_parms::read(frec);
    if (out) std::copy(parms.ctypes.begin(), parms.ctypes.end(), out);
}

// Loads tolerances, strings, side constraints and the edited list, in that order. Strings are
// appended, so the record must be freshly set up or they would be there twice. Ranges, simple and
// lead are not loaded here; callers get them from the GENSURF_parms_ask queries. After an error
// the record keeps what was loaded so far, including the frec.
void GENSURF_parms_to_data(FEATURE_RECORD_p_t frec, GENSURF_ui_data_s* data, int* error) {
    if (error) *error = 0;
    if (data == nullptr) {
        if (error) *error = GENSURF_ERR_BAD_INDEX;
        return;
    }
    data->frec = frec;
    const gensurf_parms::Parms parms = gensurf_parms::read(frec);
    if (!parms.valid) {
        if (error) *error = GENSURF_ERR_NOT_GENERAL_SURFACE;
        return;
    }
    if (data->tolerances) format_into(data->tolerances, parms.tolerances.data(), 3);
    int status = load_strings(data, parms.sections, true);
    // Guides are loaded only when all sections went in, so the first error is the one reported.
    if (status == 0) status = load_strings(data, parms.guides, false);
    if (status != 0) {
        if (error) *error = status;
        return;
    }
    for (int side = 0; side < GENSURF_SIDES; ++side) {
        data->side_continuity[side] = parms.ctypes[static_cast<std::size_t>(side)];
        // A continuity of 0 means the side is unconstrained: its faces and bodies are not loaded
        // and its flags stay as they were. With ctypes {0, 1, 0, 2} only sides 1 and 3, the end
        // section and the end guide, become set and active.
        if (parms.ctypes[static_cast<std::size_t>(side)] == 0) continue;
        // A face reference that no longer resolves gives a null tag and is left out.
        for (tag_t fref : parms.side_faces[side])
            if (const tag_t face = FREF_ask_qj_eid_of_fref(fref)) insert(data->side_faces[side], face);
        for (tag_t body : parms.side_bodies[side]) insert(data->side_bodies[side], body);
        data->side_set[side] = 1;
        data->side_active[side] = 1;
    }
    // Only a record that already names its body gets here with work to do; a failed face query
    // leaves the list as it is and is not reported as an error.
    if (data->body != NULL_TAG) {
        int count = 0;
        tag_t* faces = nullptr;
        // The block goes back also when a host call below throws.
        brevel::ScopeExit free_faces([&faces] { JQ_MEMORY_free(faces); });
        if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(data->body), &count, &faces) == 0) {
            std::vector<tag_t> hosts;
            // The face tags come from the modeller, so each is mapped by qxlook before it goes
            // into the edited list.
            for (int i = 0; i < count; ++i) hosts.push_back(qxlook(faces[i]));
            EDITED_LIST_add_objects_to_list(kEditedList, count, hosts.data());
        }
    }
}

// Rebuilds the snapshot data from the feature as it is now, old entries being cleaned first.
// Without a frec nothing is touched.
void GENSURF_update_snapshot_set(GENSURF_ui_data_s* data) {
    if (data == nullptr || data->frec == nullptr) return;
    GENSURF_ui_data_clean_snapshot(data);
    const gensurf_parms::Parms parms = gensurf_parms::read(data->frec);
    for (const auto* profiles : {&parms.sections, &parms.guides})
        for (const gensurf_parms::Profile& profile : *profiles) {
            // The converted objects are dropped; the conversion is run for what it records in
            // `data`. Its error code is not used, so one failing profile does not stop the others.
            std::vector<tag_t> objects(profile.references.size());
            GENSURF_convert_grefs_to_eids(data, static_cast<int>(objects.size()), profile.references.data(),
                                          objects.data());
        }
}

// Exchanges everything tied to a direction, so calling it twice restores the record. Tolerances,
// simple and lead belong to the whole surface and stay.
void GENSURF_switch_uv(GENSURF_ui_data_s* data) {
    if (data == nullptr) return;
    std::swap(data->sections, data->guides);
    // Sides 0 and 1 are the start and end section, 2 and 3 the start and end guide, so start goes
    // with start and end with end.
    for (const auto& [a, b] : {std::pair{0, 2}, std::pair{1, 3}}) {
        std::swap(data->side_set[a], data->side_set[b]);
        std::swap(data->side_faces[a], data->side_faces[b]);
        std::swap(data->side_bodies[a], data->side_bodies[b]);
        std::swap(data->side_active[a], data->side_active[b]);
        std::swap(data->side_continuity[a], data->side_continuity[b]);
    }
    // Only the text pointers move: ranges[1] trades places with ranges[5], and each text stays
    // owned by the record.
    for (int i = 0; data->ranges && i < 4; ++i) std::swap(data->ranges[i], data->ranges[i + 4]);
}

bool GENSURF_ui_filter(tag_t object, QJUI_selection_s* selection, GENSURF_ui_data_s* data, int mode) {
    // The current pick method is the gesture of the selection's pick.
    GIT_pick_s pick{};
    // Picks made with one of these gestures pass before any test of the object, even when there is
    // no work data.
    if (selection != nullptr && GIT_ask_gesture_data(selection, &pick) == 0 &&
        (pick.gesture == 3 || pick.gesture == 6 || pick.gesture == 28))
        return true;
    if (data == nullptr) return true;
    // Mode 1 with a feature at hand also applies the time stamp check against that feature; in a
    // create run frec is null and the check is skipped.
    if (mode == 1 && data->frec != nullptr && !MODL_check_eid_time_stamp(data->frec, object, 1)) return false;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) return true;
    if (type == ENTITY_TYPE_FEATURE) return DCRV_is_developed_curve_feature(object);
    if (type == ENTITY_TYPE_SOLID) {
        // Faces and edges are judged by the body they belong to, a body by itself. The body whose
        // tag is in body_tag is refused, which keeps a surface from being built on its own
        // geometry.
        tag_t body = ES_solid_ask_parent_body(object);
        if (subtype == ENTITY_SUBTYPE_BODY) body = object;
        return ES_solid_ask_keldon_tag(body) != data->body_tag;
    }
    return true;
}

void GENSURF_set_global_work_ptr(GENSURF_ui_data_s* data) { module_state().work = data; }

GENSURF_ui_data_s* GENSURF_ask_global_work_ptr() { return module_state().work; }

namespace gensurf_internal {

// Returns `count` zeroed texts, each an empty string, or null with nothing left allocated.
char** new_texts(int count) {
    auto** texts = static_cast<char**>(SM_calloc(static_cast<std::size_t>(count), sizeof(char*)));
    if (texts == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        texts[i] = static_cast<char*>(SM_calloc(kValueTextSize, 1));
        if (texts[i] == nullptr) {
            // Only the texts before the failing one exist: a failure at i = 3 frees 0, 1 and 2.
            for (int j = 0; j < i; ++j) SM_free(texts[j]);
            SM_free(texts);
            return nullptr;
        }
    }
    return texts;
}

// `count` must be the one given to new_texts, since the array does not store its length. The
// pointer is taken by reference and nulled, so a second call does nothing.
void free_texts(char**& texts, int count) {
    if (texts == nullptr) return;
    for (int i = 0; i < count; ++i) SM_free(texts[i]);
    SM_free(texts);
    texts = nullptr;
}

}  // namespace gensurf_internal
