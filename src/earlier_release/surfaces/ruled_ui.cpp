// Ruled Surface's command: its remembered settings, the run from the menubar
// or as the edit of a feature, the work data's life and the loading of a
// feature for editing (see ruled_ui.h; the strings and alignment are
// ruled_ui_strings.cpp, create and update ruled_ui_apply.cpp).
#include "earlier_release/surfaces/ruled_ui.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "earlier_release/surfaces/skin_cre_menu.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdisplay/disp_obj.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_version.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/math_records.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_edit.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// Runs the Ruled Surface command from its undo mark to its clean-up. RULED_UI_run puts the work
// data on its stack, sets the mark, has the sections and the builder made, and hands control to
// the dialog; a guard then releases what is left and undoes to a mark still held. The dialog's
// values live in one process-wide record that the work data points to, so they carry over from run
// to run, including those read from an edited feature. RULED_UI_load_feature fills that record and
// the collectors from the feature's stored parameters and sections.
constexpr const char* kHelpContext = "DSN_fff_ruled";
constexpr const char* kSource = "brevel/no/ind/ruled_ui";
constexpr int kNewFeatureVersion = 44;
constexpr int kInitialCurveRule = 4;
constexpr double kZeroTolerance = 1e-10;
constexpr int kSlotSections = 0, kSlotSpine = 1;

// Stored alignment code of each option (word 0 of the parameter words).
constexpr int kAlignmentCodes[] = {1, 2, 6, 3, 4, 5};

// While initialised is false, the next RULED_UI_init_data fills the settings with defaults; after
// that they are kept as the last run left them.
struct ModuleState {
    bool initialised = false;
    RULED_UI_settings_t settings{};
    int default_curve_rule = kInitialCurveRule;
};

ModuleState& module() {
    static ModuleState state;
    return state;
}

// The order of the tests matters: the class check must pass before the parameters may be cast to
// SKIN_PARMS and their type read. A null feature or one without parameters gives false.
bool is_ruled_builder_skin(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = feature ? FREC_ask_parms_of_frec(feature) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SKIN_PARMS_c)) return false;
    return static_cast<Norvik::SKIN_PARMS*>(parms)->type == RULED_UI_FEATURE_TYPE &&
           SKIN_has_section_builders(feature);
}

// A NULL_TAG or a zero class id gives false before the tag's class is asked for.
bool live_section(tag_t tag) {
    return tag != NULL_TAG && SC_section_c != 0 && OM_check_tag_class(tag, SC_section_c);
}

// Copies the host's array into a vector and frees it, so callers own nothing of the host's. A
// failed query gives an empty vector, which callers cannot tell from a slot without sections.
std::vector<tag_t> stored_sections(tag_t feature, int slot) {
    int n = 0;
    tag_t* sections = nullptr;
    std::vector<tag_t> out;
    if (SKIN_ask_slot_sections(feature, slot, &n, &sections) != 0) return out;
    if (sections) out.assign(sections, sections + n);
    SM_free(sections);
    return out;
}

// Takes its tolerances from sc, which must therefore be filled in first. Returns null when the
// host gives no tag.
SC_section* new_section(const UI_SC_data_s& sc) {
    const tag_t tag = JA_SECTION_COLLECTION_create_section(CONTEXT_ask_work_part(), sc.distance_tolerance,
                                                           sc.chaining_tolerance, sc.angle_tolerance);
    return tag != NULL_TAG ? static_cast<SC_section*>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

// The marks from the command's own down to the newest, taken back.
void undo_and_delete(int mark) {
    // Zero means that no mark is held. The undo comes before the deletion because it needs the
    // mark to still exist.
    if (mark == 0) return;
    brevel::end_all([mark] { JA_SESSION_undo_to_mark(mark, RULED_UI_TITLE); },
                    [mark] { JA_SESSION_delete_undo_marks_up_to_mark(mark, RULED_UI_TITLE, false); });
}

}  // namespace

// ---- codes and statics -------------------------------------------------------

int RULED_UI_alignment_code(int alignment) {
    // By Points, option 2, gives code 6. An option outside 0 to 5, such as -1 or 6, gives 1, the
    // code of Parameter.
    return alignment >= 0 && alignment < static_cast<int>(std::size(kAlignmentCodes)) ? kAlignmentCodes[alignment]
                                                                                       : 1;
}

int RULED_UI_alignment_of_code(int code) {
    // The position in the table is the option: code 6 is found at index 2, By Points. A code that
    // is not in the table, such as 0, falls through to Parameter.
    for (int i = 0; i < static_cast<int>(std::size(kAlignmentCodes)); ++i)
        if (kAlignmentCodes[i] == code) return i;
    return RULED_UI_ALIGN_PARAMETER;
}

RULED_UI_settings_t* RULED_UI_settings() { return &module().settings; }
int RULED_UI_default_curve_rule() { return module().default_curve_rule; }
void RULED_UI_set_default_curve_rule(int rule) { module().default_curve_rule = rule; }
// Assigns into the same object, so pointers handed out by RULED_UI_settings stay valid, but what
// they point to is zeroed until the next RULED_UI_init_data.
void RULED_UI_reset_statics() { module() = ModuleState{}; }

void RULED_UI_error(const char* text) {
    const char* lines[] = {text};
    UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, RULED_UI_TITLE, lines, 1);
}

// The commit gives the builder this text, not the number, so it must be formatted again whenever
// the tolerance setting changes. If the host's formatter fails, ten significant digits are used:
// 0.0254 becomes "0.0254".
void RULED_UI_format_tolerance(RULED_UI_data_t* data) {
    char text[64] = "";
    if (EXP_format_value(data->settings->tolerance, text) != 0)
        std::snprintf(text, sizeof text, "%.10g", data->settings->tolerance);
    std::snprintf(data->tolerance_text, sizeof data->tolerance_text, "%s", text);
}

// ---- the command -------------------------------------------------------------

void RULED_UI_create_dialog() { RULED_UI_run(nullptr); }

int RULED_UI_edit(Norvik::FEATURE_RECORD* feature, int* result, int* /*unused*/) {
    if (result == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // Both refusals come before RULED_UI_run, so nothing has been set up that would need undoing.
    if (!is_ruled_builder_skin(feature)) return SKIN_ERR_NOT_A_SKIN;
    *result = RULED_UI_run(feature);
    return 0;
}

void RULED_UI_set_undo_mark(RULED_UI_data_t* data) {
    // A mark still held here would be lost when the field is overwritten, so whoever finishes with
    // a mark must set undo_mark to 0 first.
    if (data->undo_mark != 0) ERROR_internal(kSource, __LINE__, "Ruled Surface UI: undo_mark not handled! ");
    int mark = 0;
    // Creating sets a visible mark, editing an invisible one. If no mark can be had, undo_mark
    // becomes 0 and the run goes on without a point to return to; only a creation reports the
    // failure.
    const int status = JA_SESSION_set_undo_mark(data->mode ? UNDO_QJ_visible : UNDO_QJ_invisible, RULED_UI_TITLE, &mark);
    if (status != 0 || mark == 0) {
        if (data->mode) CMERR_print_error(status);
        mark = 0;
    }
    data->undo_mark = mark;
}

int RULED_UI_run(FEATURE_RECORD_p_t feature) {
    RULED_UI_data_t data{};
    data.settings = RULED_UI_settings();
    data.feature = feature;
    // The mode follows from the feature alone, so in edit mode data.feature is never null when the
    // run starts.
    data.mode = feature == nullptr ? 1 : 0;
    int result = 0;
    bool thrown = false;
    brevel::HelpContext help(kHelpContext);
    // However the run ends, what it made goes; short of OK, the model goes
    // back to the run's mark. OK and Cancel have done this already.
    brevel::ScopeExit end_run([&data, &result, &thrown] {
        // The field is cleared before the clean-up starts, so the mark is held only in this local
        // copy. A successful apply has already set it to 0, and then there is nothing to undo and
        // the applied surface stays.
        const int mark = data.undo_mark;
        data.undo_mark = 0;
        brevel::end_all([&] { RULED_UI_clear_strings(&data); }, [&] { RULED_UI_delete_point_editor(&data); },
                        [&] { undo_and_delete(mark); },
                        [&] {
                            // The thrown flag is needed because the handler below sets the result
                            // to -3, which would otherwise pass for an ordinary Cancel and leave
                            // the selection lists undeleted.
                            if (thrown || (result != -2 && result != -3 && result != -4))
                                MT_steps_delete_selection_lists(data.mode ? RULED_UI_CREATE_ATTRIBUTES
                                                                          : RULED_UI_EDIT_ATTRIBUTES);
                        });
    });
    try {
        RULED_UI_set_undo_mark(&data);
        // A status from the set-up is raised as a host exception, so it ends in the same handler
        // as a failure inside the dialog.
        if (int error = RULED_UI_init_data(&data); error != 0) ERROR_exception(error);
        RULED_UI_create_dialog_client(&data, &result);
    } catch (Norvik::Error::Exception& e) {
        CMERR_print_error(e.askCode());
        thrown = true;
        result = -3;
    }
    // Ended by hand so that the clean-up is done before the result is returned. The guard captured
    // thrown by reference and so sees what the handler set.
    end_run.end();
    return result;
}

// ---- the work data -------------------------------------------------------------

int RULED_UI_init_data(RULED_UI_data_t* data) {
    ModuleState& s = module();
    data->settings = &s.settings;
    // The distance tolerance is taken from srfc1 on the first run only and afterwards kept from
    // the dialog. The angle tolerance below is read from srfc1 on every run.
    if (!s.initialised) {
        s.settings = RULED_UI_settings_t{};
        s.settings.preserve_shape = 1;
        s.settings.tolerance = srfc1.distance_tolerance;
        s.initialised = true;
    }
    RULED_UI_settings_t& v = s.settings;
    RULED_UI_format_tolerance(data);
    data->distance_tolerance = v.tolerance;
    data->angle_tolerance = srfc1.angle_tolerance;
    data->active_step = RULED_UI_STEP_STRING_1;
    // The collectors are nulled before any are made, so a set-up that fails halfway leaves null
    // pointers for the clean-up and not stray ones.
    for (int i = 0; i < RULED_UI_STRING_COUNT; ++i) {
        data->collectors[i] = nullptr;
        data->display_profiles[i] = nullptr;
        data->name_labels[i] = data->cone_labels[i] = 0;
        data->curve_rules[i] = s.default_curve_rule;
    }
    data->section_built = data->spine_built = 0;
    data->point_code = data->point_counter = 0;
    data->ok_pressed = data->points_defined = data->angle_defined = data->distance_defined = 0;
    // An edit keeps the algorithm version of its feature; only a new surface gets
    // kNewFeatureVersion.
    data->algorithm_version = data->mode ? kNewFeatureVersion : FREC_ask_algorithm_version(data->feature);
    UI_SC_init_sc_data(&data->sc_data);
    // Set after UI_SC_init_sc_data, which would otherwise come last, and before the sections are
    // created, since new_section reads these tolerances.
    data->sc_data.distance_tolerance = data->sc_data.chaining_tolerance = v.tolerance;
    data->sc_data.angle_tolerance = srfc1.angle_tolerance;
    data->sc_data.curve_rule = s.default_curve_rule;
    data->sc_data.feature = data->feature;
    return RULED_UI_create_sections_and_builder(data);
}

int RULED_UI_create_sections_and_builder(RULED_UI_data_t* data) {
    // An edit makes no sections here: its collectors stay null until RULED_UI_load_feature takes
    // them from the feature.
    if (data->mode) {
        for (SC_section*& c : data->collectors) {
            c = new_section(data->sc_data);
            if (c == nullptr) return SC_ERR_NOT_A_COLLECTOR;
        }
    }
    // NULL_TAG asks for a builder of a new feature, a feature's tag for one that edits it.
    const tag_t feature = data->feature ? FREC_ask_feature_tag(data->feature) : NULL_TAG;
    if (int status = JA_FEATURE_create_mesh_surface_builder(CONTEXT_ask_work_part(), feature, &data->builder);
        status != 0) {
        // Zero marks the builder as absent; RULED_UI_renew_builder_profiles tests for it before
        // asking for new profiles.
        data->builder = 0;
        return status;
    }
    if (int status = JA_MESH_SURFACE_BUILDER_set_feature_type(data->builder, RULED_UI_FEATURE_TYPE); status != 0)
        return status;
    // Both profiles are made whatever the alignment is, so switching to Spine Curve later finds a
    // spine profile ready.
    if (int status = JA_MESH_SURFACE_BUILDER_new_profile(data->builder, &data->section_profile); status != 0)
        return status;
    return JA_MESH_SURFACE_BUILDER_new_profile(data->builder, &data->spine_profile);
}

void RULED_UI_init_point_editor(RULED_UI_data_t* data) {
    data->dpal.user_data = data;
    DPAL_init(&data->dpal);
    // Clearing dpal_deleted lets RULED_UI_delete_point_editor act again, which matters because an
    // apply deletes the editor and sets it up anew.
    data->dpal_deleted = data->dpal_active = data->points_loaded = data->dpal_spare = 0;
    DPAL_register_change_notify_cb(&data->dpal, &RULED_UI_points_changed_cb);
}

void RULED_UI_delete_point_editor(RULED_UI_data_t* data) {
    // Makes a repeated call harmless, and also a call in a run that ended before the editor was
    // set up, where dpal_data is still null from the zeroed work data. The flag is set before
    // DPAL_delete, so a nested call returns at once.
    if (data->dpal_deleted || data->dpal.dpal_data == nullptr) return;
    data->dpal_deleted = 1;
    data->dpal_active = 0;
    data->points_loaded = 0;
    DPAL_delete(&data->dpal);
}

void RULED_UI_renew_builder_profiles(RULED_UI_data_t* data) {
    // The table holds the addresses of the fields, so the loop changes the work data itself
    // although each row is copied.
    const struct {
        CMP_profile_s** profile;
        int* built;
    } profiles[] = {{&data->section_profile, &data->section_built}, {&data->spine_profile, &data->spine_built}};
    for (auto p : profiles) {
        if (!*p.built) continue;
        // The field and its flag are cleared before the disposal, so the work data never points to
        // a disposed profile. Without a builder the profile stays null.
        CMP_profile_s* old = *p.profile;
        *p.profile = nullptr;
        *p.built = 0;
        if (old) JA_MESH_PROFILE_STRING_dispose(old);
        if (data->builder) JA_MESH_SURFACE_BUILDER_new_profile(data->builder, p.profile);
    }
}

// ---- loading an edited feature ---------------------------------------------------

void RULED_UI_load_feature(RULED_UI_data_t* data) {
    auto* parms = static_cast<Norvik::SKIN_PARMS*>(FREC_ask_parms_of_frec(data->feature));
    if (parms == nullptr) return;
    RULED_UI_settings_t& v = *data->settings;
    const auto* expressions = static_cast<const tag_t*>(parms->tol_exps.elements);
    const int n_exps = expressions ? parms->tol_exps.length : 0;
    // The current values stand in for expressions that are missing or cannot be evaluated: with
    // one stored expression, only the distance tolerance is replaced.
    double tolerances[2] = {v.tolerance, data->angle_tolerance};
    for (int i = 0; i < 2 && i < n_exps; ++i)
        if (double value = 0; EXP_ask_value_of_exp(expressions[i], &value) == 0) tolerances[i] = value;
    // Words that were not stored stay 0. A zero in word 0 reads as Parameter, and one in word 2
    // does not switch Preserve Shape on.
    int words[SKIN_PARAMETER_COUNT] = {};
    const auto* stored = static_cast<const int*>(parms->params.elements);
    for (int i = 0; stored && i < parms->params.length && i < SKIN_PARAMETER_COUNT; ++i) words[i] = stored[i];

    // Written through to the process-wide settings, so the tolerance of the edited feature is also
    // what the next run starts from.
    v.tolerance = data->distance_tolerance = tolerances[0];
    data->angle_tolerance = tolerances[1];
    RULED_UI_format_tolerance(data);
    RULED_UI_show_real(data, RULED_UI_ITEM_TOLERANCE, v.tolerance);
    // Preserve Shape is on when word 2 is 1 (parameter_words stores 2 for off) or when the
    // tolerance is zero within 1e-10: a stored 5e-11 turns it on whatever the word says.
    v.preserve_shape = (tolerances[0] <= kZeroTolerance && tolerances[0] >= -kZeroTolerance) || words[2] == 1;
    RULED_UI_show_int(data, RULED_UI_ITEM_PRESERVE, v.preserve_shape);
    v.alignment = RULED_UI_alignment_of_code(words[0]);
    RULED_UI_show_int(data, RULED_UI_ITEM_ALIGNMENT, v.alignment);

    const tag_t feature = FREC_ask_feature_tag(data->feature);
    const std::vector<tag_t> sections = stored_sections(feature, kSlotSections);
    for (int i = 0; i < 2 && i < static_cast<int>(sections.size()); ++i) {
        // A section that is gone is skipped but keeps its place: if the first is dead, the second
        // still loads as String 2.
        if (!live_section(sections[static_cast<std::size_t>(i)])) continue;
        data->collectors[i] = static_cast<SC_section*>(TAG_ask_pointer_of_tag(sections[static_cast<std::size_t>(i)]));
        RULED_UI_update_string_profile(data, i);
        RULED_UI_show_string(data, i);
    }
    const std::vector<tag_t> spine = stored_sections(feature, kSlotSpine);
    if (!spine.empty() && live_section(spine.front())) {
        data->collectors[RULED_UI_STEP_SPINE] = static_cast<SC_section*>(TAG_ask_pointer_of_tag(spine.front()));
        RULED_UI_update_string_profile(data, RULED_UI_STEP_SPINE);
        RULED_UI_show_string(data, RULED_UI_STEP_SPINE);
        // The builder keeps the feature's spine: it counts as built.
        data->spine_from_feature = 1;
        data->spine_built = 1;
    } else {
        // Without a usable stored spine an empty section is made, so that the spine step has a
        // collector to fill.
        data->collectors[RULED_UI_STEP_SPINE] = new_section(data->sc_data);
    }
    if (v.alignment == RULED_UI_ALIGN_BY_POINTS) {
        auto** profiles = static_cast<CM_profile_s**>(parms->profiles.elements);
        SC_section* two[2] = {data->collectors[0], data->collectors[1]};
        int status = 0;
        // The points are loaded only with two stored profiles and both sections alive. Otherwise
        // status stays 0, which is why DPAL_is_loaded is asked as well before the points count as
        // defined.
        if (profiles && parms->profiles.length >= 2 && two[0] && two[1])
            DPAL_load_from_profile(&data->dpal, 2, two, profiles, &status);
        if (status == 0 && DPAL_is_loaded(&data->dpal)) {
            DPAL_blank(&data->dpal, true);
            data->points_loaded = 1;
            data->points_defined = 1;
        }
        // The stored points count as defined without point editing being switched on, so the
        // option starts off.
        v.specify_points = 0;
        RULED_UI_show_int(data, RULED_UI_ITEM_SPECIFY_POINTS, 0);
        RULED_UI_build_builder_profile(data);
    }
    RULED_UI_activate_step(data);
}
