// Boss. The user picks a planar placement face (or a datum plane and then
// the target solid) and types diameter, height and taper angle; a
// temporary preview body with its three dimensions follows every change.
// Apply makes the boss under a temporary undo mark, hands it to
// positioning and unites it with the target; a positioning or boolean
// failure takes the boss away again. Values and texts persist between Boss
// dialogs; Cancel puts every field back to its last accepted text.
#include "form_features/ui_feat_boss.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "form_features/formf_dialog.h"
#include "form_features/ui_feat_default.h"
#include "form_features/ui_rpo.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/qx.h"
#include "hxfeature/bref_frecs.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/feat_dialogs.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "sheet_editing/ui_feat_temp_body.h"

namespace {

constexpr const char* kSource = "ui_feat_boss";
constexpr const char* kTitle = "Boss";
constexpr int kDialogId = 12;
constexpr int kTextSize = 1024;
constexpr int kTexts = 3;
constexpr int kLengthMeasure = 0, kAngleMeasure = 7;
constexpr int kInvalidTexts = 672028;
constexpr double kTiny = 1e-7;
constexpr double kRightAngleLess = 1.5707962267948965;  // a right angle less 1e-7
constexpr double kPi = 3.14159265358979323846;

enum Step : int { kPlacementStep, kTargetStep };
enum Item : int { kFirstField = 7, kLastField = 9, kReverseItem = 10, kExitItem = 11, kItemCount = 12 };
enum Parameter : int { kDiameter, kHeight, kTaperAngle };

// One parameter field: its label, customer-default keys and built-in values.
struct ParameterRow {
    const char* label;
    const char* metric_key;
    const char* english_key;  // null: the metric key's value serves both
    double metric;
    double english;
    int measure;
};
constexpr ParameterRow kParameters[kTexts] = {
    {"Diameter", "Model_BossDiameter_MU", "Model_BossDiameter_EU", 50.0, 2.0, kLengthMeasure},
    {"Height", "Model_BossHeight_MU", "Model_BossHeight_EU", 25.0, 1.0, kLengthMeasure},
    {"Taper Angle", "Model_BossTaperAngle", nullptr, 0.0, 0.0, kAngleMeasure},
};

// What the Boss command keeps while the library is loaded.
struct BossModule {
    bool loaded = false;  // the customer defaults were read
    double metric[kTexts] = {};
    double english[kTexts] = {};
    char* texts[kTexts] = {};      // host persistent blocks of kTextSize
    char* backups[kTexts] = {};    // the last accepted texts
    char* origin[kTexts] = {};     // the placement point, as the boss is made from it
    char* direction[kTexts] = {};  // the placement direction
    char confirm = 0;
};

BossModule& module() {
    static BossModule m = [] {
        BossModule b;
        for (int i = 0; i < kTexts; ++i) b.metric[i] = kParameters[i].metric, b.english[i] = kParameters[i].english;
        return b;
    }();
    return m;
}

// The dialog record; its placement is the shared one.
struct BossDialog : FormFeaturePlacement {
    int mode = 0;
    DLG_cb_data_s* dialog = nullptr;
    unsigned builder = 0;
    Norvik::FEATURE_RECORD* boss = nullptr;
    tag_t exps[kTexts] = {};
    tag_t dims[kTexts] = {};
    tag_t placement = NULL_TAG, target = NULL_TAG;
    bool target_needed = false;
    tag_t preview_kernel = NULL_TAG, preview = NULL_TAG;
    tag_t previous_kernel = NULL_TAG, previous = NULL_TAG;
    tag_t* faces = nullptr;  // the preview body's faces (host block)
    int face_count = 0;
    int mark = 0;
    int focused = 0;
    bool in_activate = false, in_apply = false, applied = false;
    Norvik::UICOMP_boss* component = nullptr;
    UI_STEPS_data_p engine = nullptr;
    FormFeatureHighlight lit;  // what the redraw highlighted

    // Kernel values of the preview: diameter and height in kernel units,
    // the taper angle in radians.
    double kernel[kTexts] = {};
    DIM_FEAT_value_s table[kTexts] = {};
};

BossDialog& boss() {
    static BossDialog d;
    return d;
}

double* values() { return acom.metric_part == 1 ? module().metric : module().english; }
tag_t work_part() { return CONTEXT_ask_work_part(); }

void load_defaults() {
    BossModule& m = module();
    if (m.loaded) return;
    m.loaded = true;
    for (int i = 0; i < kTexts; ++i) {
        UI_FEAT_get_default(kParameters[i].metric_key, cdUI_REAL, &m.metric[i], true);
        if (kParameters[i].english_key)
            UI_FEAT_get_default(kParameters[i].english_key, cdUI_REAL, &m.english[i], true);
        else
            m.english[i] = m.metric[i];
    }
}

void copy_texts(char* const* from, char* const* to) {
    for (int i = 0; i < kTexts; ++i) std::snprintf(to[i], kTextSize, "%s", from[i]);
}

// The twelve text blocks, once for the library's life; all or none.
bool allocate_texts() {
    BossModule& m = module();
    return form_feature_allocate_texts({m.texts, m.backups, m.origin, m.direction}, kTexts, kTextSize);
}

void format_placement() {
    BossDialog& d = boss();
    FORMF_format_doubles(kTexts, d.point, module().origin);
    FORMF_format_doubles(kTexts, d.direction, module().direction);
}

void fill_table() {
    BossDialog& d = boss();
    for (int i = 0; i < kTexts; ++i) d.table[i] = {values()[i], d.exps[i]};
}

// --- expressions ---

FormFeatureTexts parameter_texts() {
    static const int measures[kTexts] = {kParameters[0].measure, kParameters[1].measure, kParameters[2].measure};
    return {kTexts, module().texts, boss().exps, values(), measures, kTextSize, "Error creating parameter expression"};
}

void make_expressions() { form_feature_make_expressions(parameter_texts()); }

// Shows the current texts in their fields again.
void refresh_fields() { form_feature_show_texts(boss().engine, kFirstField, kTexts, module().texts); }

// Takes the texts into the expressions; the values follow the texts, so the
// preview is made from what the fields say. 0 or the first error.
int take_texts(int check, bool keep_formulas) {
    bool named = false;
    if (const int code = form_feature_take_texts(parameter_texts(), check, keep_formulas, &named); code != 0)
        return code;
    for (int i = 0; i < kTexts; ++i)
        if (EXP_ask_value_of_exp_str(work_part(), module().texts[i], &values()[i]) != 0) values()[i] = 0.0;
    if (named) refresh_fields();
    return 0;
}

// --- preview ---

// The first failing check of the kernel values, 0 when the boss can be made.
int check_parameters(const double kernel[kTexts]) {
    if (!(kernel[kDiameter] > kTiny)) return 670099;
    if (!(kernel[kHeight] > kTiny)) return 670100;
    if (!(kernel[kTaperAngle] > -kRightAngleLess && kernel[kTaperAngle] < kRightAngleLess)) return 670106;
    if (!(kernel[kDiameter] - 2.0 * kernel[kHeight] * std::tan(kernel[kTaperAngle]) > kTiny)) return 670179;
    return 0;
}

void forget_dimensions() {
    BossDialog& d = boss();
    for (tag_t& dim : d.dims) dim = NULL_TAG;
    SM_free(d.faces);
    d.faces = nullptr;
    d.face_count = 0;
}

void delete_previous() { UI_FEAT_delete_temp_body(&boss().previous_kernel, &boss().previous, false); }
void delete_preview() {
    BossDialog& d = boss();
    const bool had = d.preview_kernel != NULL_TAG;
    UI_FEAT_delete_temp_body(&d.preview_kernel, &d.preview, true);
    if (had) forget_dimensions();
}

int build_preview() {
    BossDialog& d = boss();
    // A text that does not evaluate makes no preview; the field says so.
    if (take_texts(1, false) != 0) return 0;
    if (d.placement == NULL_TAG) {
        ERROR_internal(kSource, __LINE__, "Missing link face in create_boss_body");
        return 0;
    }
    copy_texts(module().texts, module().backups);
    d.kernel[kDiameter] = values()[kDiameter] * qxsfac.part_to_kernel;
    d.kernel[kHeight] = values()[kHeight] * qxsfac.part_to_kernel;
    d.kernel[kTaperAngle] = values()[kTaperAngle] * kPi / 180.0;
    if (const int code = check_parameters(d.kernel); code != 0) return code;
    delete_previous();
    delete_preview();  // never left behind, whatever the caller did
    const double kernel_point[3] = {d.point[0] * qxsfac.part_to_kernel, d.point[1] * qxsfac.part_to_kernel,
                                    d.point[2] * qxsfac.part_to_kernel};
    if (const int code = FORMF_boss_body(d.point, d.direction, kernel_point, d.kernel[kDiameter], d.kernel[kHeight],
                                         d.kernel[kTaperAngle], &d.preview_kernel);
        code != 0)
        return code;
    if (const int code = BREF_create_display_qj_body(d.preview_kernel, &d.preview); code != 0) {
        UI_FEAT_delete_temp_body(&d.preview_kernel, &d.preview, false);
        return code;
    }
    DSS_REGEN_regen_object(d.preview);
    SM_free(d.faces);
    d.faces = nullptr;
    QX_body_ask_faces_sm(d.preview, &d.face_count, &d.faces);
    fill_table();
    return DIM_FEAT_boss(d.point, d.direction, d.table, d.dims);
}

// --- selection ---

logical filter(UI_STEPS_data_p engine, tag_t object) {
    BossDialog& d = boss();
    for (int i = 0; i < 3 && i < d.face_count; ++i)
        if (d.faces[i] == object) return false;
    if (FORMF_check_for_dplane(object)) return true;
    const int step = UI_STEPS_ask_step(engine);
    if (step == kPlacementStep && qxpsus(object) != QX_SURFACE_PLANAR) {
        mtStatusArea("Placement face must be planar");
        return false;
    }
    if (step == kTargetStep && object == d.preview) return false;
    return true;
}

void clear_placement() {
    BossDialog& d = boss();
    delete_preview();
    d.reversible = false;
    d.placement = d.target = NULL_TAG;
    CM_misc_set_link_fref_list(0);
}

void select_placement(UI_STEPS_data_p engine, tag_t face) {
    BossDialog& d = boss();
    clear_placement();
    form_feature_pick_point(engine, kPlacementStep, face, d.point);
    logical target_needed = false, reversible = false;
    const int code = FORMF_process_link_face(face, d.point, &target_needed, &reversible, d.direction, d.x_direction);
    d.target_needed = target_needed;
    if (reversible) form_feature_offer_reverse(d, false);
    if (code == 0 && d.target_needed) UI_STEPS_set_step(engine, kTargetStep);
    d.placement = face;
    if (code != 0) return;
    if (const int error = build_preview(); error != 0) CMERR_print_error(error);
}

void selected(UI_STEPS_data_p engine, tag_t object) {
    if (UI_STEPS_ask_step(engine) == kTargetStep) {
        if (const int code = FORMF_process_target_solid(object); code != 0) {
            CMERR_print_error(code);
            return;
        }
        boss().target = object;
    } else {
        select_placement(engine, object);
    }
}

void deselected(UI_STEPS_data_p, tag_t object) {
    if (object == boss().placement) clear_placement();
}

// --- dialog callbacks ---

int field_index(int item) {
    if (item < kFirstField || item > kLastField) {
        ERROR_internal(kSource, __LINE__, "Invalid index in find_dim_tag");
        return -1;
    }
    return item - kFirstField;
}

void show_invalid(const char* text) {
    const std::string message = std::string(nat110("Invalid expression for")) + " " + text;
    mtStatusArea(message.c_str());
}

int field_left(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    BossDialog& d = boss();
    if (d.in_activate || d.in_apply || value == nullptr) return 1;
    const int index = field_index(value->item_index);
    if (index < 0) return 1;
    form_feature_leave_field(dialog, value->item_index, module().texts[index], module().backups[index], kTextSize,
                             take_texts, nat110("Invalid expression for"));
    d.focused = 0;
    if (d.placement != NULL_TAG) {
        DSS_TEMP_erase_temp_display(0);
        DIM_FEAT_display_default(kTexts, d.dims);
    }
    return 1;
}

int field_entered(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    BossDialog& d = boss();
    if (value == nullptr || d.placement == NULL_TAG) return 1;
    const int index = field_index(value->item_index);
    if (index < 0) return 1;
    form_feature_focus_field(dialog, client, value->item_index, &d.focused, field_left);
    if (d.dims[index] != NULL_TAG) DIM_FEAT_highlight(d.dims[index]);
    return 1;
}

int field_activated(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    BossDialog& d = boss();
    if (d.in_apply) return 1;
    d.in_activate = true;
    MT_update_dialog_data(dialog);
    int code = take_texts(1, false);
    if (code != 0) {
        for (int i = 0; i < kTexts; ++i)
            if (std::strcmp(module().texts[i], module().backups[i]) != 0) show_invalid(module().texts[i]);
    } else if (d.placement != NULL_TAG) {
        delete_preview();
        code = build_preview();
        if (code != 0) CMERR_print_error(code);
    }
    d.in_activate = false;
    return 1;
}

int reverse_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    form_feature_reverse_side(boss(), false, delete_preview, build_preview);
    return 1;
}

int build_items(UI_STEPS_data_p engine) {
    BossDialog& d = boss();
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    void* client = engine;
    form_feature_add_items({&items[kFirstField], kTexts, module().texts, kTextSize,
                            [](int i) { return kParameters[i].label; }, field_entered, field_left, field_activated,
                            &items[kReverseItem], &items[kExitItem],
                            form_feature_exit_hook<delete_previous, delete_preview>},
                           d.component, client);
    mtVaAddExtendedAttributes(-2, 1, &items[kReverseItem], 5, MT_REASON_VALUE_CHANGED, reverse_changed, client, 0, 0,
                              0);
    return 0;
}

logical item_sensitive(UI_STEPS_data_p, int item) { return item != kReverseItem || boss().reversible; }

logical step_check(UI_STEPS_data_p, int step) {
    if (boss().exps[0] == NULL_TAG) make_expressions();
    return step != kTargetStep || boss().target_needed;
}

logical step_in_use(UI_STEPS_data_p, int step) { return step != kTargetStep || boss().target_needed; }

// Lights the placement face and target the user is not picking now.
void light(UI_STEPS_data_p engine) {
    BossDialog& d = boss();
    const int step = UI_STEPS_ask_step(engine);
    d.lit.show({step != kPlacementStep ? d.placement : NULL_TAG, step != kTargetStep ? d.target : NULL_TAG});
}

void redraw(DLG_cb_data_s*, UI_STEPS_data_p engine) {
    BossDialog& d = boss();
    if (d.applied) {
        d.applied = false;
        delete_previous();
        if (d.placement != NULL_TAG) {
            delete_preview();
            build_preview();
        }
    }
    light(engine);
}

void refreshed(DLG_cb_data_s* dialog, UI_STEPS_data_p) {
    BossDialog& d = boss();
    d.dialog = dialog;
    delete_previous();
    MT_update_dialog_data(dialog);
    if (d.placement != NULL_TAG) {
        delete_preview();
        if (const int code = build_preview(); code != 0) CMERR_print_error(code);
    }
}

// The engine calls this as its run ends, also while a host error leaves the
// run: every part runs whichever fails, and an error is dropped to the log.
void cleanup(void*) {
    BossDialog& d = boss();
    try {
        brevel::end_all([&d] { d.lit.clear(); }, [] { delete_previous(); }, [] { delete_preview(); },
                        [] { forget_dimensions(); },
                        [&d] {
                            if (Norvik::FeatureBuilder* object = d.builder ? JA_BUILDER_ask_object(d.builder) : nullptr)
                                object->Release();
                        });
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

void reset_expressions(UI_STEPS_data_p) { make_expressions(); }

// --- apply ---

int create_boss() {
    BossDialog& d = boss();
    if (const int code = take_texts(0, true); code != 0) return code;
    if (d.reversible && d.reversed)
        for (double& c : d.direction) c = -c;
    format_placement();
    form_feature_placement_matrix(d.x_direction, d.direction, d.matrix);
    return FORMF_create_boss_exp(module().origin, module().direction, d.exps, &d.boss);
}

// Back to before the apply: the temporary mark undone and gone, and the
// side the make reversed turned back to what the dialog shows.
void undo_apply() {
    BossDialog& d = boss();
    CMERR_undo_and_delete_mark(&d.mark);
    d.boss = nullptr;
    if (d.reversible && d.reversed)
        for (double& c : d.direction) c = -c;
}

int apply(UI_STEPS_data_p) {
    BossDialog& d = boss();
    d.in_apply = true;
    form_feature_save_side(d);
    if (take_texts(0, true) != 0) return kInvalidTexts;
    int code = form_feature_check_placement(d.placement, d.point);
    if (code != 0) return code;
    {
        // The preview stays on screen as the previous one while the boss is placed.
        delete_previous();
        d.previous_kernel = d.preview_kernel;
        d.previous = d.preview;
        d.preview_kernel = d.preview = NULL_TAG;
        DIM_FEAT_delete_all();
        forget_dimensions();
    }
    if (const int mark_code = CMERR_set_temp_undo_mark(&d.mark, nullptr); mark_code != 0) return mark_code;
    d.applied = true;
    code = create_boss();
    if (code != 0) {
        undo_apply();
        return code;
    }
    copy_texts(module().texts, module().backups);
    return 0;
}

// Positioning or the union failed: the boss goes again.
int take_boss_back(int error) {
    CMERR_clear_error_logs();
    CMERR_print_error(error);
    undo_apply();
    return UI_STEPS_BACK;
}

int after_apply(UI_STEPS_data_p engine) {
    BossDialog& d = boss();
    d.in_apply = false;
    UI_STEPS_set_rollback_if_cancel(engine, true);
    int response = 0, error = 0;
    form_feature_position(d, &response, &error);
    if (response == UI_STEPS_BACK) undo_apply();
    if (response != UI_STEPS_OK) return response;
    for (tag_t& e : d.exps) e = NULL_TAG;  // they belong to the boss now
    if (error == 0) error = FORMF_boolean_boss(d.boss);
    if (error != 0) return take_boss_back(error);
    clear_placement();
    d.target_needed = false;
    make_expressions();
    return UI_STEPS_OK;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = cleanup;
    f.step_sensitivity_cb = step_check;
    f.item_sensitivity_cb = item_sensitive;
    f.sel_filter_cb = filter;
    f.select_cb = selected;
    f.dialog_update_cb = redraw;
    f.dialog_refresh_cb = refreshed;
    f.deselect_cb = deselected;
    f.next_dialog_cb = after_apply;
    f.revalidate_cb = reset_expressions;
    f.step_in_use_cb = step_in_use;
    return f;
}

// False when the texts could not be allocated.
bool init_record(int mode) {
    BossModule& m = module();
    BossDialog& d = boss();
    load_defaults();
    if (m.texts[0] == nullptr) {
        m.confirm = 0;
        if (!allocate_texts()) return false;
    }
    FORMF_format_doubles(kTexts, values(), m.texts);
    copy_texts(m.texts, m.backups);
    format_placement();
    d.mode = mode;
    make_expressions();
    fill_table();
    d.placement = d.target = NULL_TAG;
    d.reversible = d.target_needed = d.reversed = d.applied = false;
    CM_misc_set_link_fref_list(0);
    d.preview = d.preview_kernel = d.previous = d.previous_kernel = NULL_TAG;
    d.boss = nullptr;
    forget_dimensions();
    d.mark = 0;
    d.focused = 0;
    d.in_activate = d.in_apply = false;
    d.dialog = nullptr;
    return true;
}

int run_dialog(int mode) {
    BossDialog& d = boss();
    brevel::HelpContext help("DSN_boss_feature");
    // The values are typed into the host's expression fields.
    if (!brevel::expression_field_available("ui_feat_boss", __LINE__)) return UI_STEPS_CANCEL;
    JAUTL_FEATURE_create_boss_feature_builder(work_part(), &d.builder);
    brevel::ScopeExit destroy_builder([&d] {
        JAX_BUILDER_destroy(d.builder);
        d.builder = 0;
    });
    UI_RPO_set_feature_builder(d.builder);
    const UI_STEPS_functions_s functions = callbacks();
    // The record first: an engine that is never run cannot be given back.
    // The dialog's expressions that nothing came to use go however the run
    // ends, a failed set-up or a host error included.
    brevel::ScopeExit clean_up_expressions([] { EXP_cleanup_unused_system_exp(work_part()); });
    if (!init_record(mode)) return UI_STEPS_CANCEL;
    // An engine made whose steps could not be set is run to its end all the
    // same, so that its free callback gives the dialog's data back at once.
    brevel::ScopeExit forget_engine([&d] { d.engine = nullptr; });
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    if (UI_STEPS_init_ui_data(mode, kTitle, kItemCount, form_feature_filter_names, 4, &functions,
                              "Creating Boss ...", module().confirm, &d, &setup.engine) != 0)
        return UI_STEPS_CANCEL;
    UI_STEPS_data_p engine = setup.engine;
    d.engine = engine;
    UI_STEPS_set_dialog_id(engine, kDialogId);
    static const UI_STEPS_sel_step_s steps[] = {
        {"Placement Face", "Select planar placement face", "Any", 1160, nullptr},
        {"Target Solid/Sheet", "Select target solid or sheet body", "Solid", 1160, nullptr}};
    UI_STEPS_setup_steps(engine, 0, steps, 2, nullptr, "boss.zbm", form_feature_placement_filters, 3,
                         form_feature_solid_filters, 1);
    // Given back with its steps set, the engine would show its dialog: from
    // here a host error leaves it to the host's command boundary, which gives
    // the dialog's data back through the free callback (the data is the
    // module's own and outlives the command).
    setup.run();
    UI_STEPS_set_confirm_vis(engine, false);
    UI_STEPS_set_allow_undo(engine, true);
    UI_STEPS_set_rollback_if_cancel(engine, true);
    const int response = UI_STEPS_run_application(engine);
    if (response == UI_STEPS_CANCEL) copy_texts(module().backups, module().texts);
    return response;
}

}  // namespace

int UI_FEAT_boss(Norvik::UICOMP_boss* component) {
    BossDialog& d = boss();
    d.component = component;
    int status = 0;
    const int boss_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kTitle, &status);
    if (boss_mark == 0) ERROR_raise(kSource, __LINE__, status, "Failed to set mark");
    // The marks of the dialog's applies fold into the command's one whichever
    // way the dialog ends, a host error included.
    brevel::ScopeExit fold_marks([boss_mark] {
        const int newest = JAX_SESSION_get_newest_visible_undo_mark();
        if (newest > 0) {
            JAX_SESSION_delete_undo_marks_up_to_mark(newest, nullptr, false);
            JAX_SESSION_set_undo_mark_visibility(boss_mark, nullptr, 0);
        } else if (newest == 0) {
            JAX_SESSION_delete_undo_mark(boss_mark, nullptr);
        }
    });
    return run_dialog(UI_STEPS_CREATE);
}
