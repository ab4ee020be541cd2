// Through Curves' command: its remembered values, the run from the menu or
// as the edit of a feature, the work data's life, the loading of a feature
// for editing, the stored codes and the alignment-point hooks (see tc_ui.h;
// the builder profiles and the build are tc_ui_build.cpp).
#include "earlier_release/surfaces/tc_ui.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/tc_ui_dlg.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeaturebuilders/builder.h"
#include "hxmath/math_records.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_edit.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kHelpContext = "DSN_fff_thru_curves";
// Marks a string loaded from an existing feature; ask_feature_data sets it beside a ready section,
// so the value records where the string came from and not how it was picked.
constexpr int kRuleFromFeature = 4;
constexpr int kFaceRule = 4;
constexpr int kSlotSections = 0, kSlotSpine = 1, kSlotTemplate = 2;
// Stored in the feature's direction field in place of a dialog direction; ask_feature_data turns
// it back into the normal_to_ends switch.
constexpr int kDirectionNormalToEnds = 100;

// One record for the process. `initialised` guards the first run's defaults, and both other
// members are handed out by address, so each run works on them directly and leaves its values for
// the next.
struct ModuleState {
    bool initialised = false;
    TC_UI_values_t values{};
    UI_SC_data_s sc_data{};
};

// The state is a function-local static that is never moved. TC_UI_reset_statics assigns over it,
// so pointers already handed out still point at the record but then read zeroed values.
ModuleState& module() {
    static ModuleState state;
    return state;
}

// The stored alignment code of each dialog alignment; Spline Points
// construction stores 7 whatever the alignment.
constexpr int kAlignmentCodes[] = {1, 2, 6, 3, 4, 5, 8};
// 7 does not occur in kAlignmentCodes, so a stored 7 can only mean Spline Points when it is read
// back.
constexpr int kSplinePointsCode = 7;
// The stored patch code of each patch type; Multiple closed in V (not
// Simple) stores 3, Simple adds 10.
constexpr int kPatchCodes[] = {1, 2, 4};
// 3 is left out of kPatchCodes, which keeps the closed form distinct from the open Multiple code
// 2.
constexpr int kClosedMultipleCode = 3;
// Larger than any plain patch code (at most 4), so a stored code of 10 or more is certain to be a
// Simple one: 12 is 10 + 2, Simple with Multiple.
constexpr int kSimpleOffset = 10;

// The list calls this for each string it drops. Because it is noexcept, an exception leaving it
// would end the process, so a host error is logged instead and the record is still freed.
void delete_profile_member(void* element) noexcept {
    auto* profile = static_cast<TCM_UI_profile_t*>(element);
    try {
        TCM_UI_clean_profile_data(profile);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    SM_free(profile);
}

// A record of no list cleaned and freed, its pointer cleared.
void free_unlisted(TCM_UI_profile_t** profile) {
    // The caller's pointer is cleared before anything can throw, and the guard frees the record
    // even when the cleaning does. Unlike delete_profile_member, the error then goes on to the
    // caller.
    TCM_UI_profile_t* p = *profile;
    *profile = nullptr;
    if (p == nullptr) return;
    brevel::ScopeExit free_it([p] { SM_free(p); });
    TCM_UI_clean_profile_data(p);
}

// Gives both zero-filled buffers or null, never half a pair: when the second allocation fails, the
// first buffer and the pointer array are released before returning.
char** new_texts() {
    auto** texts = static_cast<char**>(SM_calloc(2, sizeof(char*)));
    if (texts == nullptr) return nullptr;
    for (int i = 0; i < 2; ++i) {
        texts[i] = static_cast<char*>(SM_calloc(TC_UI_TEXT_SIZE, 1));
        if (texts[i] == nullptr) {
            SM_free(texts[0]);
            SM_free(texts);
            return nullptr;
        }
    }
    return texts;
}

// Takes the pointer by reference so the owner's copy is nulled, which makes a second call do
// nothing.
void free_texts(char**& texts) {
    if (texts == nullptr) return;
    SM_free(texts[0]);
    SM_free(texts[1]);
    SM_free(texts);
    texts = nullptr;
}

// `text` must hold TC_UI_TEXT_SIZE bytes. When the host formatter refuses the value, plain C
// formatting with up to ten significant digits is used, so a third becomes 0.3333333333.
void format_value(char* text, double value) {
    if (EXP_format_value(value, text) != 0) std::snprintf(text, TC_UI_TEXT_SIZE, "%.10g", value);
}

// Must pass before section_of is used on a stored tag, since that cast checks nothing. The order
// of the tests keeps a null tag or a zero class id from reaching the class check.
bool live_section(tag_t tag) {
    return tag != NULL_TAG && SC_section_c != 0 && OM_check_tag_class(tag, SC_section_c);
}

SC_section* section_of(tag_t tag) { return static_cast<SC_section*>(TAG_ask_pointer_of_tag(tag)); }

// The section objects the feature keeps for a slot.
std::vector<tag_t> stored_sections(tag_t feature, int slot) {
    // A failed query gives an empty vector, so callers cannot tell it from an empty slot. The
    // host's array is copied and then released here, so callers own nothing.
    int n = 0;
    tag_t* sections = nullptr;
    std::vector<tag_t> out;
    if (SKIN_ask_slot_sections(feature, slot, &n, &sections) != 0) return out;
    if (sections) out.assign(sections, sections + n);
    SM_free(sections);
    return out;
}

// A stored spine or template replaces its profile's empty section.
void load_single(TCM_UI_profile_t* profile, tag_t feature, int slot) {
    // Only the first stored section counts. The profile is pointed at it before the old empty
    // section is logged for deletion, and `complete` later tells TC_UI_clean_client_data that the
    // section belongs to the feature and must be detached.
    const std::vector<tag_t> kept = stored_sections(feature, slot);
    if (profile == nullptr || kept.empty() || !live_section(kept.front())) return;
    SC_section* old = profile->section;
    profile->section = section_of(kept.front());
    profile->complete = true;
    if (old) FFU_ja_log_object_to_delete(old);
}

// The edited feature's values and strings (TC_UI_ask_feature_data).
int ask_feature_data(TC_UI_data_t* data) {
    // Fills both the process-wide values and the work data, so what an edit reads here is also
    // what the next run starts from. It relies on TC_UI_init_client_data having made the list, the
    // spine and template profiles and the tolerance texts.
    auto* parms = static_cast<Norvik::SKIN_PARMS*>(FREC_ask_parms_of_frec(data->feature));
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SKIN_CONSTR_feature_parms_c)) return SKIN_ERR_NOT_A_SKIN;
    auto* constr = static_cast<Norvik::SKIN_CONSTR_feature_parms*>(parms);
    TC_UI_values_t& v = *data->values;
    const auto* expressions = static_cast<const tag_t*>(parms->tol_exps.elements);
    const int n_exps = expressions ? parms->tol_exps.length : 0;
    // The current tolerances serve as fallback: with one readable expression only the distance is
    // replaced and the angle keeps its value.
    double values[2] = {v.distance_tolerance, v.angle_tolerance};
    for (int i = 0; i < 2 && i < n_exps; ++i)
        if (double value = 0; EXP_ask_value_of_exp(expressions[i], &value) == 0) values[i] = value;
    v.distance_tolerance = data->distance_tolerance = values[0];
    v.angle_tolerance = data->angle_tolerance = values[1];
    // The texts were first written from the process-wide tolerances, so they have to be rewritten
    // now that the feature's own are known.
    TC_UI_write_tolerance_texts(data);

    const tag_t feature = FREC_ask_feature_tag(data->feature);
    const std::vector<tag_t> sections = stored_sections(feature, kSlotSections);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!live_section(sections[i])) continue;  // a missing section still counts for the places
        auto* p = static_cast<TCM_UI_profile_t*>(SM_calloc(1, sizeof(TCM_UI_profile_t)));
        if (p == nullptr) return OM_ERR_NO_MEMORY;
        p->section = section_of(sections[i]);
        p->complete = true;
        p->rule = kRuleFromFeature;
        p->direction = 1;
        // Uses the index among all stored sections, not the count of live ones: if the second of
        // three is missing, the two loaded strings get positions 1 and 3.
        p->position = static_cast<int>(i) + 1;
        if (int status = FFU_list_append(data->strings, p); status != 0) {
            // The list did not take the record, so it is freed here. It is freed without cleaning,
            // because its section still belongs to the feature.
            SM_free(p);
            return status;
        }
    }
    load_single(data->template_string, feature, kSlotTemplate);
    load_single(data->spine, feature, kSlotSpine);

    // Both ends stay G0 unless the feature stores at least two continuity values.
    int ctypes[2] = {0, 0};
    if (constr->ctype.length >= 2) OM_ask_ints(constr, ATT_ctype__SURFACES7221, ctypes);
    v.start_continuity = ctypes[0];
    v.end_continuity = ctypes[1];
    const auto* collectors = static_cast<const int*>(constr->collectors.elements);
    if (collectors && constr->collectors.length >= 2) {
        data->start_face_collector = static_cast<tag_t>(collectors[0]);
        data->end_face_collector = static_cast<tag_t>(collectors[1]);
    }
    // Has to follow the reading of the continuities: Normal to Ends overrides them with G0 at both
    // ends and sets the direction to Not Specified.
    if (constr->direction == kDirectionNormalToEnds) {
        v.normal_to_ends = 1;
        v.start_continuity = v.end_continuity = 0;
        v.direction = 0;
    } else {
        v.normal_to_ends = 0;
        v.direction = constr->direction;
    }
    // Words the feature does not store stay 0. A zero alignment word then reads as Parameter and a
    // zero patch word as Single, since neither table holds 0.
    int words[SKIN_PARAMETER_COUNT] = {};
    const auto* stored = static_cast<const int*>(parms->params.elements);
    for (int i = 0; stored && i < parms->params.length && i < SKIN_PARAMETER_COUNT; ++i) words[i] = stored[i];
    int construction = TC_UI_CONSTRUCT_NORMAL;
    TC_UI_alignment_of_code(words[0], &v.alignment, &construction);
    if (v.alignment == TC_UI_ALIGN_BY_POINTS) v.specify_points = 0;
    int patch_construction = TC_UI_CONSTRUCT_NORMAL;
    TC_UI_patch_of_code(words[1], &v.patch_type, &patch_construction);
    // Construction is spread over two words: alignment code 7 means Spline Points, a patch code of
    // 10 or more means Simple. Words 1 and 12 give Normal from the first and Simple from the
    // second, so Simple is kept; if both spoke, the alignment word would win.
    v.construction = construction != TC_UI_CONSTRUCT_NORMAL ? construction : patch_construction;
    // The switch is stored as 1 for on and 2 for off, as TC_UI_parameter_words writes it, so the
    // word cannot be copied as a plain truth value.
    v.preserve_shape = words[2] == 1 ? 1 : 0;
    v.v_degree = words[3];
    v.closed_in_v = words[4];
    return 0;
}

// Whether the edit is one this command serves: a type-3 skin whose
// parameters keep constraints.
bool is_through_curves(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = feature ? FREC_ask_parms_of_frec(feature) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SKIN_CONSTR_feature_parms_c)) return false;
    return static_cast<Norvik::SKIN_PARMS*>(parms)->type == TC_UI_FEATURE_TYPE;
}

}  // namespace

// ---- stored codes ------------------------------------------------------------

int TC_UI_alignment_code(int alignment, int construction) {
    // Spline Points hides the alignment altogether: By Segments with it stores 7, which reads back
    // as Parameter. An alignment outside the table stores 1, the code of Parameter.
    if (construction == TC_UI_CONSTRUCT_SPLINE_POINTS) return kSplinePointsCode;
    return alignment >= 0 && alignment < static_cast<int>(std::size(kAlignmentCodes)) ? kAlignmentCodes[alignment] : 1;
}

void TC_UI_alignment_of_code(int code, int* alignment, int* construction) {
    *alignment = TC_UI_ALIGN_PARAMETER;
    *construction = TC_UI_CONSTRUCT_NORMAL;
    if (code == kSplinePointsCode) {
        *construction = TC_UI_CONSTRUCT_SPLINE_POINTS;
        return;
    }
    // A code found nowhere in the table leaves the Parameter default set above.
    for (int i = 0; i < static_cast<int>(std::size(kAlignmentCodes)); ++i)
        if (kAlignmentCodes[i] == code) *alignment = i;
}

// Multiple closed in V gives 3 in Normal construction but 2 + 10 = 12 in Simple, so for Simple
// surfaces the closure is carried only by the separate closed word.
int TC_UI_patch_code(int patch_type, int closed_in_v, int construction) {
    const bool simple = construction == TC_UI_CONSTRUCT_SIMPLE;
    int code = patch_type >= 0 && patch_type < static_cast<int>(std::size(kPatchCodes)) ? kPatchCodes[patch_type] : 1;
    if (patch_type == TC_UI_PATCH_MULTIPLE && closed_in_v && !simple) code = kClosedMultipleCode;
    return simple ? code + kSimpleOffset : code;
}

void TC_UI_patch_of_code(int code, int* patch_type, int* construction) {
    *construction = TC_UI_CONSTRUCT_NORMAL;
    // The offset has to come off before the table is searched: 12 becomes Simple and 2, which is
    // Multiple.
    if (code >= kSimpleOffset) {
        *construction = TC_UI_CONSTRUCT_SIMPLE;
        code -= kSimpleOffset;
    }
    *patch_type = TC_UI_PATCH_SINGLE;
    // The closed code is matched by hand because the table lacks it; the loop below then finds
    // nothing and leaves the type alone. The closure itself is not reported here, callers read it
    // from its own word.
    if (code == kClosedMultipleCode) *patch_type = TC_UI_PATCH_MULTIPLE;
    for (int i = 0; i < static_cast<int>(std::size(kPatchCodes)); ++i)
        if (kPatchCodes[i] == code) *patch_type = i;
}

void TC_UI_parameter_words(const TC_UI_values_t& v, int n_strings, int words[10]) {
    for (int i = 0; i < 10; ++i) words[i] = 0;
    words[0] = TC_UI_alignment_code(v.alignment, v.construction);
    words[1] = TC_UI_patch_code(v.patch_type, v.closed_in_v, v.construction);
    words[2] = v.preserve_shape ? 1 : 2;
    // A single patch takes its V degree from the number of strings, so four strings give degree 3
    // and the dialog's degree is ignored. The other patch types use the dialog's degree.
    words[3] = v.patch_type == TC_UI_PATCH_SINGLE ? n_strings - 1 : v.v_degree;
    words[4] = v.closed_in_v ? 1 : 0;
}

// ---- process-wide values -----------------------------------------------------

TC_UI_values_t* TC_UI_values() { return &module().values; }
UI_SC_data_s* TC_UI_sc_data() { return &module().sc_data; }
// Also clears `initialised`, so the next TC_UI_prepare_static_data sets the first-run defaults
// again.
void TC_UI_reset_statics() { module() = ModuleState{}; }

void TC_UI_prepare_static_data() {
    ModuleState& s = module();
    // Runs once per process. The value tolerances are taken from srfc1 only here, so later changes
    // made in the command persist, while the collector's tolerances further down follow srfc1 on
    // every run.
    if (!s.initialised) {
        TC_UI_values_t& v = s.values;
        v = TC_UI_values_t{};
        v.patch_type = TC_UI_PATCH_MULTIPLE;
        v.v_degree = 3;
        v.distance_tolerance = srfc1.distance_tolerance;
        v.angle_tolerance = srfc1.angle_tolerance;
        v.preserve_shape = 1;
        UI_SC_init_sc_data(&s.sc_data);
        s.sc_data.face_rule = 0;
        s.sc_data.face_rule_mask = 0;
        s.sc_data.curve_rule = kFaceRule;
        s.sc_data.flags |= 1;  // chaining on
        s.initialised = true;
    }
    TC_UI_values_t& v = s.values;
    v.step = 0;
    v.start_face = v.end_face = 0;
    // By Points, Distance, Angles and Spine rest on points, a direction, an axis or a spine string
    // held in the work data, which starts empty on each run. Parameter, Arc Length and By Segments
    // carry over, and an edit sets its feature's alignment afterwards.
    if (v.alignment >= TC_UI_ALIGN_BY_POINTS && v.alignment <= TC_UI_ALIGN_SPINE) v.alignment = TC_UI_ALIGN_PARAMETER;
    s.sc_data.distance_tolerance = srfc1.distance_tolerance;
    s.sc_data.chaining_tolerance = srfc1.distance_tolerance;
    s.sc_data.angle_tolerance = srfc1.angle_tolerance;
}

// ---- the command ---------------------------------------------------------------

void TC_UI_create() {
    int status = 0;
    TC_UI_run_dialog(nullptr, &status);
}

int TC_UI_edit(Norvik::FEATURE_RECORD* feature, int* status) {
    if (status == nullptr) return OM_ERR_INVALID_OBJECT;
    // A refused feature leaves *status unwritten, so callers must look at the return value first.
    if (!is_through_curves(feature)) return SKIN_ERR_NOT_A_SKIN;
    *status = 0;
    TC_UI_run_dialog(feature, status);
    return 0;
}

// Sets the undo mark, prepares the values, fills the work data and runs the dialog, with one guard
// covering every early end. The work data lives on this stack frame and is pointed to by the
// alignment-point client, so it must not be moved or outlive the call.
void TC_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status) {
    FFU_list_init_schema();
    TC_UI_data_t data{};
    data.feature = feature;
    data.creating = feature == nullptr ? 1 : 0;
    // Visibility as the user sees it: the edit's mark is hidden, the
    // creation's is the user's undo step.
    if (!data.creating) {
        data.undo_mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, TC_UI_MARK_NAME);
    } else {
        int mark_status = 0;
        data.undo_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, TC_UI_MARK_NAME, &mark_status);
        if (mark_status != 0 || data.undo_mark == 0) {
            CMERR_print_error(mark_status);
            // The creation goes on without a mark. Zero is the value later steps test for, so they
            // skip the undo and the mark's deletion.
            data.undo_mark = 0;
        }
    }
    // Whatever way the run leaves early, the work data goes and the model
    // goes back to the command's mark.
    bool ended = false;
    // The work data is cleaned before the undo, while its objects still exist. The mark is copied
    // and zeroed first so it is used only once, and `ended` is captured by reference because its
    // final value is known only after the dialog.
    brevel::ScopeExit end_command([&data, &ended] {
        if (ended) return;
        brevel::end_all([&] { TC_UI_clean_client_data(&data); }, [&] {
            if (data.undo_mark == 0) return;
            const int mark = data.undo_mark;
            data.undo_mark = 0;
            brevel::end_all([&] { UNDO_QJ_undo_to_mark(mark, TC_UI_MARK_NAME); },
                            [&] { TC_UI_delete_to_mark(mark, TC_UI_MARK_NAME); });
        });
    });
    try {
        if (data.creating && data.undo_mark != 0) {
            logical important = true;
            UNDO_QJ_set_mark_importance(data.undo_mark, TC_UI_MARK_NAME, &important);
        }
        // Values are attached and prepared before the work data is filled: TC_UI_init_client_data
        // copies the tolerances from them, and an edit then overwrites the run's resets with the
        // feature's settings.
        data.values = TC_UI_values();
        TC_UI_prepare_static_data();
        data.dialog = nullptr;
        if (int error = TC_UI_init_client_data(&data); error != 0) {
            CMERR_print_error(error);
            *status = -3;
            // `ended` is still false here, so the partly filled work data is cleaned and the model
            // goes back to the mark. Doing it inside the try lets a host error raised on the way
            // reach the handler below.
            end_command.end();
            return;
        }
        int result = 0;
        {
            brevel::HelpContext help(kHelpContext);
            TC_UI_create_dialog(&data, &result);
        }
        *status = result;
        // OK cleaned and kept the mark as the user's step; Cancel and Back
        // cleaned and went back to it. Any other end goes back here.
        ended = result == -2 || result == -3 || result == -4;
        // An edit's hidden mark has done its work once OK kept the change:
        // left, it would sit unseen in the undo history.
        if (result == -2 && !data.creating && data.undo_mark != 0) {
            const int mark = data.undo_mark;
            data.undo_mark = 0;
            UNDO_QJ_delete_mark(mark, TC_UI_MARK_NAME);
        }
        end_command.end();
    } catch (Norvik::Error::Exception& e) {
        CMERR_print_error(e.askCode());
        end_command.end();
        *status = -3;
    }
}

// ---- the work data ---------------------------------------------------------------

int TC_UI_init_client_data(TC_UI_data_t* data) {
    // An early return may leave the record half filled. That works because the runner zeroes it
    // beforehand and TC_UI_clean_client_data tests the parts it releases.
    data->sc_data = TC_UI_sc_data();
    data->strings = FFU_list_create(&delete_profile_member);
    if (data->strings == nullptr) return OM_ERR_NO_MEMORY;
    TC_UI_construct_profile_data(&data->current, data);
    TC_UI_construct_profile_data(&data->spine, data);
    TC_UI_construct_profile_data(&data->template_string, data);
    data->step_lock = false;
    const tag_t feature = data->feature ? FREC_ask_feature_tag(data->feature) : NULL_TAG;
    if (int status = JA_FEATURE_create_mesh_surface_builder(CONTEXT_ask_work_part(), feature, &data->builder);
        status != 0) {
        // Zero keeps the cleanup from destroying a builder that was not made.
        data->builder = 0;
        return status;
    }
    if (int status = JA_MESH_SURFACE_BUILDER_set_feature_type(data->builder, TC_UI_FEATURE_TYPE); status != 0)
        return status;
    for (CMP_profile_s** profile : {&data->section_profile, &data->spine_profile, &data->template_profile})
        if (int status = JA_MESH_SURFACE_BUILDER_new_profile(data->builder, profile); status != 0) return status;
    // The profiles exist but hold nothing yet; the cleanup disposes only those whose flag says
    // they were filled.
    data->section_built = data->spine_built = data->template_built = 0;
    data->face_rule = kFaceRule;
    data->current_face_collector = data->start_face_collector = data->end_face_collector = NULL_TAG;
    data->pending_point = NULL_TAG;
    data->point_code = data->point_count = 0;
    // The back pointer is set before DPAL_init so the client has it from the start. DPAL_init
    // returns no status here, so a null dpal_data is taken as the sign of failure.
    data->dpal.user_data = data;
    DPAL_init(&data->dpal);
    if (data->dpal.dpal_data == nullptr) return OM_ERR_NO_MEMORY;
    for (double& p : data->axis_points) p = 0;
    data->dpal_active = false;
    data->distance_tolerance = data->values->distance_tolerance;
    data->angle_tolerance = data->values->angle_tolerance;
    data->tolerance_texts = new_texts();
    if (data->tolerance_texts == nullptr) return OM_ERR_NO_MEMORY;
    TC_UI_write_tolerance_texts(data);
    data->insert_position = 0;
    data->alignment_direction = NULL_TAG;
    if (data->creating) return 0;
    // Loading the feature comes last because it appends to the list, replaces the sections of the
    // spine and template and rewrites the tolerance texts, all of which must exist by now.
    return ask_feature_data(data);
}

void TC_UI_delete_to_mark(int mark, const char* name) {
    if (mark == 0) return;
    // The mark alone is deleted both when the host returns an error and when it throws; in the
    // second case the exception goes on, so the caller still learns of it.
    try {
        if (UNDO_QJ_delete_to_mark(mark, name) == 0) return;
    } catch (...) {
        UNDO_QJ_delete_mark(mark, name);
        throw;
    }
    UNDO_QJ_delete_mark(mark, name);
}

void TC_UI_write_tolerance_texts(TC_UI_data_t* data) {
    if (data->tolerance_texts == nullptr) return;
    format_value(data->tolerance_texts[0], data->distance_tolerance);
    format_value(data->tolerance_texts[1], data->angle_tolerance);
}

void TC_UI_clean_client_data(TC_UI_data_t* data) {
    // Every part goes even when one meets a host error: the command's undo
    // follows, and what it takes back can no longer be freed.
    bool detached = data->creating != 0;
    FFU_list_s* strings = data->strings;
    // Taken out of the record at once but destroyed near the end, after the profiles that were
    // made from it have been disposed.
    const unsigned builder = data->builder;
    data->builder = 0;
    brevel::end_all(
        [&] {
            TCM_UI_profile_t* current = data->current;
            data->current = nullptr;
            // A re-selected string is owned by the list; freeing it here as well would release it
            // twice.
            if (current && !TC_UI_is_listed(data, current)) free_unlisted(&current);
        },
        [&] {
            // The feature's own sections stay with it.
            if (detached) return;
            for (int i = 1; i <= TC_UI_string_count(data); ++i)
                if (TCM_UI_profile_t* p = TC_UI_string_at(data, i)) p->section = nullptr;
            // Only a complete spine or template can hold the feature's section. An incomplete one
            // still has the empty section made for this command, which goes with its profile.
            for (TCM_UI_profile_t* p : {data->spine, data->template_string})
                if (p && p->complete) p->section = nullptr;
            detached = true;
        },
        [&] {
            data->strings = nullptr;
            // A list whose strings could not let go of the feature's
            // sections is left rather than deleting them.
            if (strings && detached) OM_delete_object(strings);
        },
        [&] { free_unlisted(&data->spine); }, [&] { free_unlisted(&data->template_string); },
        [&] {
            const std::pair<CMP_profile_s**, int*> profiles[] = {{&data->section_profile, &data->section_built},
                                                                 {&data->spine_profile, &data->spine_built},
                                                                 {&data->template_profile, &data->template_built}};
            for (auto [profile, built] : profiles) {
                CMP_profile_s* p = *profile;
                *profile = nullptr;
                const bool filled = *built != 0;
                *built = 0;
                if (p && filled) JA_MESH_PROFILE_STRING_dispose(p);
            }
        },
        [&] {
            // The collectors are only forgotten here; deleting the ones no longer needed is the
            // work of TC_UI_delete_unused_face_collectors.
            data->start_face_collector = data->end_face_collector = data->current_face_collector = NULL_TAG;
            free_texts(data->tolerance_texts);
        },
        [&] { if (data->dpal.dpal_data != nullptr) DPAL_delete(&data->dpal); },
        [&] { DISP_OBJ_make_display_current(); }, [&] { if (builder != 0) JA_BUILDER_destroy(builder); },
        [&] { UPDATE_do_delete_no_update(); });
    data->dpal_active = false;
}

// Overwrites each section pointer without releasing what it held, so the profiles must have been
// cleaned before. When the section cannot be created the pointer is null, which TC_UI_member_count
// reads as no objects.
void TC_UI_init_sc_section_objects(TC_UI_data_t* data) {
    const UI_SC_data_s* sc = data->sc_data;
    const auto fresh = [&](TCM_UI_profile_t* p) {
        if (p == nullptr) return;
        const tag_t section = JA_SECTION_COLLECTION_create_section(CONTEXT_ask_work_part(), sc->distance_tolerance,
                                                                   sc->chaining_tolerance, sc->angle_tolerance);
        p->section = section != NULL_TAG ? section_of(section) : nullptr;
    };
    for (int i = 1; i <= TC_UI_string_count(data); ++i) fresh(TC_UI_string_at(data, i));
    fresh(data->spine);
    if (data->template_string) fresh(data->template_string);
}

void TC_UI_reset_client_data(TC_UI_data_t* data) {
    // A re-selected entry goes with the list.
    if (TC_UI_is_listed(data, data->current)) data->current = nullptr;
    if (data->strings) FFU_list_remove_all(data->strings);
    // The spine and template records are kept and only emptied, then given fresh sections by
    // TC_UI_init_sc_section_objects. The strings are gone by then, so its loop over the list does
    // nothing here.
    TCM_UI_clean_profile_data(data->spine);
    TCM_UI_clean_profile_data(data->template_string);
    TC_UI_init_sc_section_objects(data);
    TC_UI_renew_builder_profiles(data);
    data->start_face_collector = data->end_face_collector = NULL_TAG;
    DISP_OBJ_make_display_current();
    data->step_lock = false;
    data->current_step = 0;
    data->pending_point = NULL_TAG;
    data->point_code = data->point_count = 0;
    data->insert_position = 0;
    data->alignment_direction = NULL_TAG;
}

// Brings data, graphics and dialog back to the section-string step together. The data goes first,
// so that entering the step finds an empty list and new profiles.
void TC_UI_reset_from_error(TC_UI_data_t* data) {
    TC_UI_reset_client_data(data);
    DSS_TEMP_erase_temp_display(0);
    if (data->dialog) mtDeleteAllListItems(data->dialog, TC_UI_ITEM_LIST);
    data->values->step = 0;
    TC_UI_show_int(data, TC_UI_ITEM_STEPS, 0);
    TC_UI_enter_step(data, 0);
}

void TC_UI_construct_profile_data(TCM_UI_profile_t** profile, TC_UI_data_t* data) {
    TCM_UI_construct_profile(profile, data->sc_data);
}

// Handles an end only when its continuity is G0, where no constraint faces are needed. With G0 at
// the start and G1 at the end, the start collector is dropped and the end one kept.
void TC_UI_delete_unused_face_collectors(TC_UI_data_t* data) {
    tag_t stored[2] = {NULL_TAG, NULL_TAG};
    if (data->feature) {
        Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(data->feature);
        if (parms && OM_check_ptr_class(parms, Norvik::SKIN_CONSTR_feature_parms_c)) {
            const auto& c = static_cast<Norvik::SKIN_CONSTR_feature_parms*>(parms)->collectors;
            const auto* kept = static_cast<const int*>(c.elements);
            for (int i = 0; kept && i < 2 && i < c.length; ++i) stored[i] = static_cast<tag_t>(kept[i]);
        }
    }
    const int continuity[2] = {data->values->start_continuity, data->values->end_continuity};
    tag_t* collectors[2] = {&data->start_face_collector, &data->end_face_collector};
    for (int end = 0; end < 2; ++end) {
        if (*collectors[end] == NULL_TAG || continuity[end] != 0) continue;
        const tag_t collector = *collectors[end];
        *collectors[end] = NULL_TAG;
        // The current collector may be the same object, so it is cleared too and does not keep a
        // tag about to be deleted.
        if (data->current_face_collector == collector) data->current_face_collector = NULL_TAG;
        // A collector the feature itself stores is forgotten by the command but not deleted, since
        // the feature still refers to it.
        if (collector == stored[end]) continue;
        if (auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(collector)))
            FFU_ja_log_object_to_delete(object);
    }
}

// ---- strings ------------------------------------------------------------------

int TC_UI_string_count(const TC_UI_data_t* data) {
    const int n = data->strings ? FFU_list_count(data->strings) : 0;
    // A negative count from the host is read as an empty list, so loops from 1 to the count do not
    // run.
    return n < 0 ? 0 : n;
}

TCM_UI_profile_t* TC_UI_string_at(const TC_UI_data_t* data, int position) {
    // Positions start at 1, so 0 and anything past the end give null instead of reaching the list.
    if (position < 1 || position > TC_UI_string_count(data)) return nullptr;
    return static_cast<TCM_UI_profile_t*>(FFU_list_at(data->strings, position));
}

bool TC_UI_is_listed(const TC_UI_data_t* data, const TCM_UI_profile_t* profile) {
    return profile && data->strings && FFU_list_index_of(data->strings, profile) > 0;
}

int TC_UI_member_count(const TCM_UI_profile_t* profile) {
    if (profile == nullptr || profile->section == nullptr) return 0;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    // The host fills both arrays although only the number is wanted, so they are released at once.
    // A failed query counts as no objects.
    if (SC_section_ask_entities(profile->section, &n, &entities, &senses) != 0) return 0;
    SM_free(entities);
    SM_free(senses);
    return n;
}

void TC_UI_get_profile_entities(TC_UI_data_t* data, int kind, int index, int* count, unsigned** tags) {
    // The mesh routine over this command's strings: kinds 0, spine 2 and
    // (as the primary template) 3.
    TCM_UI_data_t view{};
    // The view only borrows this command's pointers for the length of the call and owns none of
    // them. Any kind other than 0 and 1 is treated as the template.
    view.sc_data = data->sc_data;
    view.primary_strings = data->strings;
    view.current = data->current;
    view.spine = data->spine;
    view.primary_template = data->template_string;
    const int mesh_kind = kind == 0 ? TCM_UI_PRIMARY : kind == 1 ? TCM_UI_SPINE : TCM_UI_PRIMARY_TEMPLATE;
    TCM_UI_get_profile_entities(&view, mesh_kind, index, count, tags);
}

// ---- alignment points --------------------------------------------------------

int TC_UI_specify_alignment_points(TC_UI_data_t* data, CMP_profile_s* profile, int count, SC_section** sections) {
    return DPAL_load_default(&data->dpal, profile, count, sections);
}

int TC_UI_write_alignment_points(TC_UI_data_t* data, CMP_profile_s* profile) {
    return DPAL_write_alignment_points(&data->dpal, profile, data->distance_tolerance);
}

void TC_UI_extract_alignment_points(TC_UI_data_t* data) {
    if (data->feature == nullptr) return;
    auto* parms = static_cast<Norvik::SKIN_PARMS*>(FREC_ask_parms_of_frec(data->feature));
    if (parms == nullptr) return;
    int n = 0;
    SC_section** sections = nullptr;
    TCM_UI_ask_sections(data->strings, &n, &sections);
    brevel::ScopeExit free_sections([sections] { SM_free(sections); });
    auto** profiles = static_cast<CM_profile_s**>(parms->profiles.elements);
    // Stored profiles are matched to the strings by index, so there must be at least as many
    // profiles as sections. Otherwise nothing is loaded and the alignment data stays as it was.
    if (n == 0 || profiles == nullptr || parms->profiles.length < n) return;
    int status = 0;
    DPAL_load_from_profile(&data->dpal, n, sections, profiles, &status);
}
