// Through Curve Mesh's command: its remembered values and rebuild options,
// the run from the menu or as the edit of a feature, the work data's life
// and the loading of a feature for editing (see tcm_ui_dlg.h).
#include <cstdio>
#include <vector>

#include "earlier_release/surfaces/tc_ui.h"
#include "earlier_release/surfaces/tcm_ui_dlg.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/math_records.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_edit.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

// Keeps one process-wide set of values, collector settings and rebuild options that outlives a
// run, and gives each run its own work data pointing into that set. A run sets an undo mark,
// prepares the shared values, builds the work data, shows the dialog and then either accepts the
// dialog's own ending or cleans up and returns to the mark. An edit loads the feature's
// tolerances, strings and options into the same lists and profiles that a creation fills from
// picks. Sections loaded this way still belong to the feature, so the cleanup lets go of them
// before it frees the records that point to them.
constexpr const char* kHelpContext = "DSN_fff_curve_mesh";
// Serves both as the collector's first curve rule and as the rule given to strings loaded from a
// feature.
constexpr int kRuleFromFeature = 4;
constexpr int kFaceRule = 4;
// Added to the emphasis in stored word 0 to mark the simple construction, so a word of 10 or more
// reads back as simple. TCM_UI_parameter_words and TCM_UI_values_of_words must agree on it, and
// plain emphasis codes must stay below it.
constexpr int kSimpleOffset = 10;
// The builder's slots of a through curve mesh.
constexpr int kSlotPrimary = 0, kSlotCross = 1, kSlotPrimaryTemplate = 2, kSlotSpine = 3, kSlotCrossTemplate = 4;

// While initialised is false the next TCM_UI_prepare_static_data fills in the defaults; after that
// the user's settings carry over from run to run.
struct ModuleState {
    bool initialised = false;
    TCM_UI_values_t values{};
    UI_SC_data_s sc_data{};
    REBUILD_data_s rebuild{};
};

// Built on the first call, so it does not depend on the order in which static objects are set up.
// The object is never replaced, only assigned to, so the pointers given out by the accessors below
// stay valid across a reset.
ModuleState& module() {
    static ModuleState state;
    return state;
}

void first_run_defaults(ModuleState& s) {
    s.values = TCM_UI_values_t{};
    s.values.intersection_tolerance = srfc1.distance_tolerance;
    // The collector's general initialisation comes first; the assignments after it override single
    // fields, and the flag bit is or-ed in so that the other flags survive.
    UI_SC_init_sc_data(&s.sc_data);
    s.sc_data.face_rule = 0;
    s.sc_data.face_rule_mask = 0;
    s.sc_data.curve_rule = kRuleFromFeature;
    s.sc_data.flags |= 1;
    REBUILD_data_s& r = s.rebuild;
    r = REBUILD_data_s{};
    // Both entries start without a rebuild. ask_feature_data relies on this: it copies an edited
    // feature's tolerances into the rebuild data only while both types are REBUILD_NONE.
    for (int d = 0; d < 2; ++d) {
        r.rebuild_type[d] = REBUILD_NONE;
        r.degree[d] = 3;
        r.max_degree[d] = modl_prefs_rb_ask_max_degree();
        r.max_segments[d] = modl_prefs_rb_ask_max_segments();
    }
    // The first three tolerances keep the order used by the value array in ask_feature_data and by
    // the first three rebuild texts.
    r.tolerance[0] = srfc1.distance_tolerance;
    r.tolerance[1] = srfc1.angle_tolerance;
    r.tolerance[2] = 0.5;
    r.extra_tolerance[0] = r.extra_tolerance[1] = srfc1.distance_tolerance;
    s.initialised = true;
}

// Given to both string lists as their delete function. It must not let an exception out, so a host
// error from the cleaning is logged and dropped here.
void delete_profile_member(void* element) noexcept {
    auto* profile = static_cast<TCM_UI_profile_t*>(element);
    try {
        TCM_UI_clean_profile_data(profile);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    // Stands after the try block so that the record is freed even when cleaning it failed.
    SM_free(profile);
}

// A record of no list cleaned and freed, its pointer cleared.
void free_unlisted(TCM_UI_profile_t** profile) {
    // The caller's pointer is cleared before any cleaning, so an exception cannot leave it
    // pointing to a freed record. The scope guard then frees the record whether or not the
    // cleaning throws.
    TCM_UI_profile_t* p = *profile;
    *profile = nullptr;
    if (p == nullptr) return;
    brevel::ScopeExit free_it([p] { SM_free(p); });
    TCM_UI_clean_profile_data(p);
}

// Gives count zeroed buffers of TCM_UI_TEXT_SIZE bytes, or null with nothing left allocated.
// Release them with free_texts and the same count, since the array does not record its length.
char** new_texts(int count) {
    auto** texts = static_cast<char**>(SM_calloc(static_cast<std::size_t>(count), sizeof(char*)));
    if (texts == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        texts[i] = static_cast<char*>(SM_calloc(TCM_UI_TEXT_SIZE, 1));
        if (texts[i] == nullptr) {
            // Only the entries before i exist at this point: a failure at i = 2 frees texts 0 and
            // 1 and then the array.
            for (int k = 0; k < i; ++k) SM_free(texts[k]);
            SM_free(texts);
            return nullptr;
        }
    }
    return texts;
}

// Clears the caller's pointer, so a second call does nothing. Both the start and the end of a run
// can therefore call it on the shared rebuild texts.
void free_texts(char**& texts, int count) {
    if (texts == nullptr) return;
    for (int i = 0; i < count; ++i) SM_free(texts[i]);
    SM_free(texts);
    texts = nullptr;
}

// The buffer must hold TCM_UI_TEXT_SIZE bytes. When the expression formatter reports a failure,
// the value is written with up to ten significant digits instead, so the field still gets a text.
void format_value(char* text, double value) {
    if (text == nullptr) return;
    if (EXP_format_value(value, text) != 0) std::snprintf(text, TCM_UI_TEXT_SIZE, "%.10g", value);
}

void write_rebuild_texts(REBUILD_data_s& r) {
    if (r.tolerance_text == nullptr) return;
    // This order fixes what each text stands for: 0 to 2 are the tolerances, 3 and 4 the extra
    // tolerances.
    const double values[TCM_UI_REBUILD_TEXTS] = {r.tolerance[0], r.tolerance[1], r.tolerance[2],
                                                 r.extra_tolerance[0], r.extra_tolerance[1]};
    for (int i = 0; i < TCM_UI_REBUILD_TEXTS; ++i) format_value(r.tolerance_text[i], values[i]);
}

// Tags read from a feature may be null or no longer name a section. They pass through here before
// section_of, which casts without a check.
bool live_section(tag_t tag) {
    return tag != NULL_TAG && SC_section_c != 0 && OM_check_tag_class(tag, SC_section_c);
}

// The tag must already be known to be a section, either through live_section or because it was
// just created.
SC_section* section_of(tag_t tag) { return static_cast<SC_section*>(TAG_ask_pointer_of_tag(tag)); }

// Copies the tags out and frees the host's array. A failed query gives an empty vector, so callers
// cannot tell it from an empty slot.
std::vector<tag_t> stored_sections(tag_t feature, int slot) {
    int n = 0;
    tag_t* sections = nullptr;
    std::vector<tag_t> out;
    if (SKIN_ask_slot_sections(feature, slot, &n, &sections) != 0) return out;
    if (sections) out.assign(sections, sections + n);
    SM_free(sections);
    return out;
}

// Gives null for a null record, for parameters of another class and for a skin feature of another
// type. One null test thus covers both a creation, which has no feature, and a feature this
// command cannot edit.
Norvik::SKIN_CONSTR_feature_parms* mesh_parms(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = feature ? FREC_ask_parms_of_frec(feature) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SKIN_CONSTR_feature_parms_c)) return nullptr;
    auto* constr = static_cast<Norvik::SKIN_CONSTR_feature_parms*>(parms);
    return constr->type == TCM_UI_FEATURE_TYPE ? constr : nullptr;
}

// The feature's strings of a slot become list entries; a string whose
// section is gone still counts for the places.
int load_list(FFU_list_s* list, tag_t feature, int slot) {
    const std::vector<tag_t> sections = stored_sections(feature, slot);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // With stored sections A, a lost one and C, the list gets two entries with positions 1 and
        // 3. TCM_UI_show_all_strings later renumbers them 1 and 2.
        if (!live_section(sections[i])) continue;
        // Zeroed memory matters here: the labels and the curve start as none, so
        // TCM_UI_show_string draws both a name and, for a primary string, a cone.
        auto* p = static_cast<TCM_UI_profile_t*>(SM_calloc(1, sizeof(TCM_UI_profile_t)));
        if (p == nullptr) return OM_ERR_NO_MEMORY;
        p->section = section_of(sections[i]);
        p->complete = true;
        p->rule = kRuleFromFeature;
        p->direction = 1;
        p->position = static_cast<int>(i) + 1;
        // Once appended, the record belongs to the list. On failure only the record is freed; its
        // section is the feature's and is left alone.
        if (int status = FFU_list_append(list, p); status != 0) {
            SM_free(p);
            return status;
        }
    }
    return 0;
}

// A stored spine or template replaces its profile's empty section.
void load_single(TCM_UI_profile_t* profile, tag_t feature, int slot) {
    // Just the first section of the slot is used. If there is none, or it is gone, the profile
    // keeps its own empty section and stays incomplete.
    const std::vector<tag_t> kept = stored_sections(feature, slot);
    if (profile == nullptr || kept.empty() || !live_section(kept.front())) return;
    SC_section* old = profile->section;
    profile->section = section_of(kept.front());
    // On an edit TCM_UI_clean_client_data also reads this flag: a complete spine or template lets
    // go of its section before its record is cleaned.
    profile->complete = true;
    // The replaced section is logged for deletion after the profile already points to the stored
    // one, so the profile does not refer to an object about to go.
    if (old) FFU_ja_log_object_to_delete(old);
}

// The edited feature's tolerances, strings, continuities, faces, options
// and refit data.
int ask_feature_data(TCM_UI_data_t* data) {
    Norvik::SKIN_CONSTR_feature_parms* parms = mesh_parms(data->feature);
    if (parms == nullptr) return SKIN_ERR_NOT_A_SKIN;
    TCM_UI_values_t& v = *data->values;
    REBUILD_data_s& r = *data->rebuild;
    // The array starts with the current values and each expression replaces its own entry only
    // when it can be evaluated. A feature with two expressions, for instance, changes distance and
    // angle and leaves the intersection tolerance as it was.
    const auto* expressions = static_cast<const tag_t*>(parms->tol_exps.elements);
    const int n_exps = expressions ? parms->tol_exps.length : 0;
    double values[3] = {data->distance_tolerance, data->angle_tolerance, v.intersection_tolerance};
    for (int i = 0; i < 3 && i < n_exps; ++i)
        if (double value = 0; EXP_ask_value_of_exp(expressions[i], &value) == 0) values[i] = value;
    for (int i = 0; i < 3; ++i) format_value(data->tolerance_texts[i], values[i]);
    v.intersection_tolerance = values[2];
    // The test sees the remembered rebuild types, because the feature's own refit data is filled
    // in at the end of this function. Once a rebuild type is set, the rebuild tolerances are
    // separate from the feature's and are not overwritten here.
    if (r.rebuild_type[0] == REBUILD_NONE && r.rebuild_type[1] == REBUILD_NONE) {
        for (int i = 0; i < 3; ++i) r.tolerance[i] = values[i];
        write_rebuild_texts(r);
    }

    const tag_t feature = FREC_ask_feature_tag(data->feature);
    // A failure returns with the lists partly filled. They are already held by the work data, so
    // the caller's cleanup frees them.
    if (int status = load_list(data->primary_strings, feature, kSlotPrimary); status != 0) return status;
    if (int status = load_list(data->cross_strings, feature, kSlotCross); status != 0) return status;
    load_single(data->spine, feature, kSlotSpine);
    load_single(data->primary_template, feature, kSlotPrimaryTemplate);
    load_single(data->cross_template, feature, kSlotCrossTemplate);

    int ctypes[TCM_UI_END_COUNT] = {};
    // A stored array shorter than the number of ends is not read at all, and every end then gets
    // continuity 0.
    if (parms->ctype.length >= TCM_UI_END_COUNT) OM_ask_ints(parms, ATT_ctype__SURFACES7221, ctypes);
    for (int e = 0; e < TCM_UI_END_COUNT; ++e) v.ends[e].continuity = ctypes[e];
    TCM_UI_stored_face_collectors(data, data->face_collectors);

    // Words the feature does not have stay 0, and words beyond SKIN_PARAMETER_COUNT are ignored,
    // so features with shorter or longer arrays can both be read.
    int words[SKIN_PARAMETER_COUNT] = {};
    const auto* stored = static_cast<const int*>(parms->params.elements);
    for (int i = 0; stored && i < parms->params.length && i < SKIN_PARAMETER_COUNT; ++i) words[i] = stored[i];
    TCM_UI_values_of_words(words[0], words[3], &v.emphasis, &v.construction);
    if (parms->do_refit != nullptr) MODL_refit_populate_parm(parms->do_refit, &r);
    return 0;
}

}  // namespace

// ---- stored codes ------------------------------------------------------------

void TCM_UI_parameter_words(const TCM_UI_values_t& v, int words[10]) {
    // Only words 0 and 3 carry anything; the rest are stored as 0. A simple construction with
    // emphasis 2 gives word 0 = 12 and word 3 = 0; a spline points construction with emphasis 2
    // gives 2 and 1.
    for (int i = 0; i < 10; ++i) words[i] = 0;
    int code = v.emphasis;
    if (v.construction == TCM_UI_CONSTRUCT_SIMPLE) code += kSimpleOffset;
    // An emphasis of 0 is not stored: it becomes TCM_UI_EMPHASIS_BOTH, with the offset of 10 kept
    // for a simple construction. Writing and reading back therefore turns emphasis 0 into that
    // code.
    if (code == 0) code = TCM_UI_EMPHASIS_BOTH;
    if (code == kSimpleOffset) code = kSimpleOffset + TCM_UI_EMPHASIS_BOTH;
    words[0] = code;
    words[3] = v.construction == TCM_UI_CONSTRUCT_SPLINE_POINTS ? 1 : 0;
}

// Reverses TCM_UI_parameter_words. Word 0 = 12 gives simple with emphasis 2, and word 3 is then
// ignored; word 0 = 2 gives emphasis 2, with word 3 choosing between spline points and normal.
void TCM_UI_values_of_words(int word0, int word3, int* emphasis, int* construction) {
    if (word0 >= kSimpleOffset) {
        *construction = TCM_UI_CONSTRUCT_SIMPLE;
        *emphasis = word0 - kSimpleOffset;
    } else {
        *construction = word3 != 0 ? TCM_UI_CONSTRUCT_SPLINE_POINTS : TCM_UI_CONSTRUCT_NORMAL;
        *emphasis = word0;
    }
}

// ---- process-wide values -----------------------------------------------------

TCM_UI_values_t* TCM_UI_values() { return &module().values; }
// The work data holds this pointer during a run, so a rule changed from the toolbar goes straight
// into the shared settings.
UI_SC_data_s* TCM_UI_sc_data() { return &module().sc_data; }
REBUILD_data_s* TCM_UI_rebuild() { return &module().rebuild; }

// The texts are freed first, because assigning the fresh state overwrites the only pointer to
// them. The next run then starts from the defaults again.
void TCM_UI_reset_statics() {
    ModuleState& s = module();
    char** texts = s.rebuild.tolerance_text;
    free_texts(texts, TCM_UI_REBUILD_TEXTS);
    s = ModuleState{};
}

// Must run before TCM_UI_init_client_data. Defaults are filled once, but the step, the face
// toggles and the collector tolerances are set anew for each run, so a changed modelling tolerance
// takes effect.
void TCM_UI_prepare_static_data() {
    ModuleState& s = module();
    if (!s.initialised) first_run_defaults(s);
    s.values.step = 0;
    for (TCM_UI_end_t& end : s.values.ends) end.face = 0;
    s.sc_data.distance_tolerance = srfc1.distance_tolerance;
    s.sc_data.chaining_tolerance = srfc1.distance_tolerance;
    s.sc_data.angle_tolerance = srfc1.angle_tolerance;
}

// ---- the command ---------------------------------------------------------------

void TCM_UI_create() {
    // The status is dropped here; TCM_UI_run_dialog has already printed errors it met.
    int status = 0;
    TCM_UI_run_dialog(nullptr, &status);
}

// The return value only tells whether the edit could be started. How the dialog ended is in
// *status, so a return of 0 also covers a cancelled edit.
int TCM_UI_edit(Norvik::FEATURE_RECORD* feature, int* status) {
    if (status == nullptr) return OM_ERR_INVALID_OBJECT;
    if (mesh_parms(feature) == nullptr) return SKIN_ERR_NOT_A_SKIN;
    *status = 0;
    TCM_UI_run_dialog(feature, status);
    return 0;
}

// *status receives the dialog's response, or -3 when the work data could not be built or a host
// error ended the run. The work data lives in this function's frame, so callbacks may use it only
// until the function returns.
void TCM_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status) {
    FFU_list_init_schema();
    TCM_UI_data_t data{};
    data.feature = feature;
    data.creating = feature == nullptr ? 1 : 0;
    // Visibility as the user sees it: the edit's mark is hidden, the
    // creation's is the user's undo step.
    int mark_status = 0;
    data.undo_mark = data.creating ? UNDO_QJ_set_mark(UNDO_QJ_visible, TCM_UI_MARK_NAME, &mark_status)
                                   : UNDO_QJ_set_mark(UNDO_QJ_user_invisible, TCM_UI_MARK_NAME);
    // A creation whose mark failed still goes on, but with mark 0, which makes every later undo
    // step skip itself. The edit's call passes no status, so a failure there is not reported here.
    if (data.creating && (mark_status != 0 || data.undo_mark == 0)) {
        CMERR_print_error(mark_status);
        data.undo_mark = 0;
    }
    // Whatever way the run leaves early, the work data goes and the model
    // goes back to the command's mark.
    bool ended = false;
    // Work data is cleaned before the undo, while its objects still exist. The flag is captured by
    // reference, so the guard sees the value it has when it fires, not the one it had here.
    brevel::ScopeExit end_command([&data, &ended] {
        if (ended) return;
        brevel::end_all([&] { TCM_UI_clean_client_data(&data); }, [&] {
            if (data.undo_mark == 0) return;
            // The mark is taken out of the work data before it is used, so it cannot be undone to
            // a second time.
            const int mark = data.undo_mark;
            data.undo_mark = 0;
            brevel::end_all([&] { UNDO_QJ_undo_to_mark(mark, TCM_UI_MARK_NAME); },
                            [&] { TC_UI_delete_to_mark(mark, TCM_UI_MARK_NAME); });
        });
    });
    try {
        if (data.creating && data.undo_mark != 0) {
            logical important = true;
            UNDO_QJ_set_mark_importance(data.undo_mark, TCM_UI_MARK_NAME, &important);
        }
        // The pointer is set before the values are prepared; both refer to the same object, and
        // loading a feature for an edit needs it.
        data.values = TCM_UI_values();
        TCM_UI_prepare_static_data();
        data.dialog = nullptr;
        if (int error = TCM_UI_init_client_data(&data); error != 0) {
            CMERR_print_error(error);
            *status = -3;
            // The partly built work data is cleaned while still inside the try, so a host error
            // during the cleanup reaches the handler below.
            end_command.end();
            return;
        }
        int result = 0;
        {
            // The help context covers just the time the dialog is up and is given back when this
            // block ends, also by an exception.
            brevel::HelpContext help(kHelpContext);
            TCM_UI_create_dialog(&data, &result);
        }
        *status = result;
        // OK cleaned and kept the mark as the user's step; Cancel and Back
        // cleaned and went back to it. Any other end goes back here.
        ended = result == MT_OK_RESPONSE || result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE;
        // An edit's hidden mark has done its work once OK kept the change.
        if (result == MT_OK_RESPONSE && !data.creating && data.undo_mark != 0) {
            const int mark = data.undo_mark;
            data.undo_mark = 0;
            UNDO_QJ_delete_mark(mark, TCM_UI_MARK_NAME);
        }
        end_command.end();
    } catch (Norvik::Error::Exception& e) {
        CMERR_print_error(e.askCode());
        end_command.end();
        *status = -3;
    }
}

// ---- the work data ---------------------------------------------------------------

int TCM_UI_init_client_data(TCM_UI_data_t* data) {
    // Expects values, feature and creating to be set by the caller. Any failure returns at once
    // with the data partly built; TCM_UI_clean_client_data copes with the members that are still
    // null.
    UI_SC_data_s* sc = TCM_UI_sc_data();
    sc->distance_tolerance = sc->chaining_tolerance = srfc1.distance_tolerance;
    sc->angle_tolerance = srfc1.angle_tolerance;
    data->sc_data = sc;
    data->distance_tolerance = srfc1.distance_tolerance;
    data->angle_tolerance = srfc1.angle_tolerance;
    // The lists own their strings: deleting a list cleans and frees each record through
    // delete_profile_member.
    data->primary_strings = FFU_list_create(&delete_profile_member);
    data->cross_strings = FFU_list_create(&delete_profile_member);
    if (data->primary_strings == nullptr || data->cross_strings == nullptr) return OM_ERR_NO_MEMORY;
    // These four records sit in no list and are freed one by one. For an edit, the loading below
    // may swap the sections of the last three for stored ones.
    TCM_UI_construct_profile_data(&data->current, data);
    TCM_UI_construct_profile_data(&data->spine, data);
    TCM_UI_construct_profile_data(&data->primary_template, data);
    TCM_UI_construct_profile_data(&data->cross_template, data);
    data->step_lock = false;
    data->face_rule = kFaceRule;
    data->current_face_collector = NULL_TAG;
    for (tag_t& c : data->face_collectors) c = NULL_TAG;
    data->pending_point = NULL_TAG;
    data->point_code = data->point_count = 0;
    data->current_step = 0;
    data->insert_position = 0;
    data->tolerance_texts = new_texts(3);
    if (data->tolerance_texts == nullptr) return OM_ERR_NO_MEMORY;
    data->rebuild = TCM_UI_rebuild();
    // The rebuild data outlives a run, so texts left by an earlier one are freed before new ones
    // are attached.
    free_texts(data->rebuild->tolerance_text, TCM_UI_REBUILD_TEXTS);
    data->rebuild->tolerance_text = new_texts(TCM_UI_REBUILD_TEXTS);
    if (data->rebuild->tolerance_text == nullptr) return OM_ERR_NO_MEMORY;
    write_rebuild_texts(*data->rebuild);
    // Loading needs the lists, the single profiles and both sets of texts, so it comes after all
    // of them.
    if (!data->creating)
        if (int status = ask_feature_data(data); status != 0) return status;
    const tag_t feature = data->feature ? FREC_ask_feature_tag(data->feature) : NULL_TAG;
    if (int status = JA_FEATURE_create_mesh_surface_builder(CONTEXT_ask_work_part(), feature, &data->builder);
        status != 0) {
        // Zero tells the cleanup that there is no builder to destroy. If setting the type below
        // fails instead, the builder stays recorded and the cleanup destroys it.
        data->builder = 0;
        return status;
    }
    return JA_MESH_SURFACE_BUILDER_set_feature_type(data->builder, TCM_UI_FEATURE_TYPE);
}

// The order is distance, angle, intersection, the same as ask_feature_data uses when it fills
// these buffers.
void TCM_UI_write_tolerance_texts(TCM_UI_data_t* data) {
    if (data->tolerance_texts == nullptr) return;
    format_value(data->tolerance_texts[0], data->distance_tolerance);
    format_value(data->tolerance_texts[1], data->angle_tolerance);
    format_value(data->tolerance_texts[2], data->values->intersection_tolerance);
}

void TCM_UI_clean_client_data(TCM_UI_data_t* data) {
    // Every part goes even when one meets a host error: the command's undo
    // follows, and what it takes back can no longer be freed.
    bool detached = data->creating != 0;
    // The lists and the builder are copied to locals because later steps clear the members before
    // the objects go.
    FFU_list_s* lists[2] = {data->primary_strings, data->cross_strings};
    const unsigned builder = data->builder;
    data->builder = 0;
    brevel::end_all(
        [&] {
            // Comes first because TCM_UI_is_listed searches the lists, which a later step clears.
            // A listed current string is left for its list to free; freeing it here would free it
            // twice.
            TCM_UI_profile_t* current = data->current;
            data->current = nullptr;
            if (current && !TCM_UI_is_listed(data, current)) free_unlisted(&current);
        },
        [&] {
            // The feature's own sections stay with it.
            if (detached) return;
            for (FFU_list_s* list : lists)
                for (int i = 1; i <= TCM_UI_string_count(list); ++i)
                    if (TCM_UI_profile_t* p = TCM_UI_string_at(list, i)) p->section = nullptr;
            // An incomplete profile keeps its section, which is then cleaned with the record in
            // the usual way.
            for (TCM_UI_profile_t* p : {data->spine, data->primary_template, data->cross_template})
                if (p && p->complete) p->section = nullptr;
            detached = true;
        },
        [&] {
            data->primary_strings = data->cross_strings = nullptr;
            // A list whose strings could not let go of the feature's
            // sections is left rather than deleting them.
            for (FFU_list_s* list : lists)
                if (list && detached) OM_delete_object(list);
        },
        [&] { free_unlisted(&data->spine); }, [&] { free_unlisted(&data->primary_template); },
        [&] { free_unlisted(&data->cross_template); },
        [&] {
            // The tags are only forgotten here; this function does not delete the collectors
            // themselves.
            data->current_face_collector = NULL_TAG;
            for (tag_t& c : data->face_collectors) c = NULL_TAG;
        },
        [&] { DISP_OBJ_make_display_current(); },
        [&] {
            // The rebuild pointer is still null when the initialisation failed early. The texts
            // belong to the run although they hang on the shared data.
            if (data->rebuild) free_texts(data->rebuild->tolerance_text, TCM_UI_REBUILD_TEXTS);
            free_texts(data->tolerance_texts, 3);
        },
        [&] { if (builder != 0) JA_BUILDER_destroy(builder); }, [&] { UPDATE_do_delete_no_update(); });
}

// Empties the work data but keeps the lists and the three single records, so the same dialog can
// go on with them.
void TCM_UI_reset_client_data(TCM_UI_data_t* data) {
    // A listed current string is let go before the lists are emptied, since its record goes with
    // its list.
    if (TCM_UI_is_listed(data, data->current)) data->current = nullptr;
    if (data->primary_strings) FFU_list_remove_all(data->primary_strings);
    if (data->cross_strings) FFU_list_remove_all(data->cross_strings);
    for (TCM_UI_profile_t* p : {data->spine, data->primary_template, data->cross_template})
        TCM_UI_clean_profile_data(p);
    data->current_face_collector = NULL_TAG;
    for (tag_t& c : data->face_collectors) c = NULL_TAG;
    DISP_OBJ_make_display_current();
    data->step_lock = false;
    data->current_step = 0;
    data->pending_point = NULL_TAG;
    data->point_code = data->point_count = 0;
    data->insert_position = 0;
}

void TCM_UI_reset_from_error(TCM_UI_data_t* data) {
    DSS_TEMP_erase_temp_display(0);
    TCM_UI_reset_client_data(data);
    // Every string still held, the spine and both templates get a new
    // section of the collector's tolerances.
    const UI_SC_data_s* sc = data->sc_data;
    // Profiles whose section cannot be created get a null section, which the member count and
    // TCM_UI_enter_step treat as nothing to pick into.
    const auto fresh = [&](TCM_UI_profile_t* p) {
        if (p == nullptr) return;
        const tag_t section = JA_SECTION_COLLECTION_create_section(CONTEXT_ask_work_part(), sc->distance_tolerance,
                                                                   sc->chaining_tolerance, sc->angle_tolerance);
        p->section = section != NULL_TAG ? section_of(section) : nullptr;
    };
    for (FFU_list_s* list : {data->primary_strings, data->cross_strings})
        for (int i = 1; i <= TCM_UI_string_count(list); ++i) fresh(TCM_UI_string_at(list, i));
    for (TCM_UI_profile_t* p : {data->spine, data->primary_template, data->cross_template}) fresh(p);
    // A current string that kept its section is left alone. If the reset dropped a listed one, the
    // pointer is null and TCM_UI_enter_step makes a new string at the end.
    if (data->current && data->current->section == nullptr) fresh(data->current);
    if (data->dialog) {
        mtDeleteAllListItems(data->dialog, TCM_UI_ITEM_PRIMARY_LIST);
        mtDeleteAllListItems(data->dialog, TCM_UI_ITEM_CROSS_LIST);
    }
    // The remembered step and the dialog's step are set back first; entering step 0 then arms the
    // collector for a primary string.
    data->values->step = 0;
    TCM_UI_show_int(data, TCM_UI_ITEM_STEPS, 0);
    TCM_UI_enter_step(data, 0);
}

// The output is null for every end when there is no mesh feature, and for each end beyond the
// stored array. ask_feature_data loads from it, and the deletion below compares against it.
void TCM_UI_stored_face_collectors(const TCM_UI_data_t* data, tag_t collectors[TCM_UI_END_COUNT]) {
    for (int e = 0; e < TCM_UI_END_COUNT; ++e) collectors[e] = NULL_TAG;
    Norvik::SKIN_CONSTR_feature_parms* parms = mesh_parms(data->feature);
    if (parms == nullptr) return;
    const auto* kept = static_cast<const int*>(parms->collectors.elements);
    for (int e = 0; kept && e < TCM_UI_END_COUNT && e < parms->collectors.length; ++e)
        collectors[e] = static_cast<tag_t>(kept[e]);
}

void TCM_UI_delete_unused_face_collectors(TCM_UI_data_t* data) {
    tag_t stored[TCM_UI_END_COUNT];
    TCM_UI_stored_face_collectors(data, stored);
    for (int e = 0; e < TCM_UI_END_COUNT; ++e) {
        const tag_t collector = data->face_collectors[e];
        // A collector is unused when its end has continuity 0; an end with any other continuity
        // keeps its faces.
        if (collector == NULL_TAG || data->values->ends[e].continuity != 0) continue;
        data->face_collectors[e] = NULL_TAG;
        if (data->current_face_collector == collector) data->current_face_collector = NULL_TAG;
        // The feature still refers to its stored collector, so that one is dropped from the work
        // data but not deleted. One made during this run is logged for deletion.
        if (collector == stored[e]) continue;
        if (auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(collector)))
            FFU_ja_log_object_to_delete(object);
    }
}

// ---- strings ------------------------------------------------------------------

int TCM_UI_string_count(const FFU_list_s* list) {
    const int n = list ? FFU_list_count(list) : 0;
    return n < 0 ? 0 : n;
}

// Positions count from 1, while dialog rows count from 0, so callers pass row + 1. Anything out of
// range, or a null list, gives null.
TCM_UI_profile_t* TCM_UI_string_at(const FFU_list_s* list, int position) {
    if (position < 1 || position > TCM_UI_string_count(list)) return nullptr;
    return static_cast<TCM_UI_profile_t*>(FFU_list_at(list, position));
}

// This is the ownership test of the command: a listed string is freed by its list, an unlisted one
// by whoever holds the pointer.
bool TCM_UI_is_listed(const TCM_UI_data_t* data, const TCM_UI_profile_t* profile) {
    if (profile == nullptr) return false;
    for (const FFU_list_s* list : {data->primary_strings, data->cross_strings})
        if (list && FFU_list_index_of(list, profile) > 0) return true;
    return false;
}

// A null profile, a missing section and a failed query all count as 0, so callers treat them like
// an empty string.
int TCM_UI_member_count(const TCM_UI_profile_t* profile) {
    if (profile == nullptr || profile->section == nullptr) return 0;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(profile->section, &n, &entities, &senses) != 0) return 0;
    SM_free(entities);
    SM_free(senses);
    return n;
}
