// Editing a variable-offset surface: the four offset points are numbered on
// the face, then the feature's 14 expressions are edited in the host's
// parameter dialog. A typed text that is no expression, or a distance
// tolerance that is not above zero, is refused and the dialog shown again
// with the values typed; nothing is written until all 14 texts are good.
// The crown form (3) is edited in the dimension dialog, whose "Drag" button
// runs the crown drag; a distance tolerance not above zero is refused there
// too.
#include "frame/varoff_ui.h"

#include <array>
#include <string>
#include <vector>

#include "frame/formula_edits.h"
#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "frame/zcrown_drag.h"
#include "hxcore/sm.h"
#include "hxdialog/dim_dialog.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/feat_dialogs.h"

namespace brevel::frame {
namespace {

constexpr const char* labels[VAROFF_N_EXPS] = {
    "Offset Distance 1", "Offset Distance 2", "Offset Distance 3", "Offset Distance 4",
    "U param 1",         "V param 1",         "U param 2",         "V param 2",
    "U param 3",         "V param 3",         "U param 4",         "V param 4",
    "Distance Tol",      "Angle Tol",
};
constexpr const char* source = "varoff_ui";
constexpr int distance_tol_item = 12;
constexpr int first_uv_item = 4;
constexpr double smallest_tolerance = 1e-10;
constexpr int answer_ok = 3;

// The dialog's state: the feature's expressions and the texts of its items.
struct VaroffDialog {
    std::array<tag_t, VAROFF_N_EXPS> exps{};
    std::array<std::array<char, UI_FEAT_TEXT_SIZE>, VAROFF_N_EXPS> texts{};
    std::array<double, VAROFF_N_EXPS> values{};  // what the dialog evaluates; the texts are written
    std::array<UI_FEAT_parm_item_s, VAROFF_N_EXPS> items{};
};

void show_tolerance_refusal() {
    const char* line = "Distance Tol must be greater than zero.";
    mtMessage(0, &line, 1);
}

// Numbers the four offset points on the face, when its surface can be built.
void show_point_numbers(Norvik::FEATURE_PARMS* parms, const VaroffDialog& d) {
    const tag_t fref = VAROFF_ask_face_fref(parms);
    const tag_t target = FREF_ask_top_targets_of_fref_1(fref);
    tag_t face = NULL_TAG;
    FREF_ask_face_of_fref_1(fref, 1, target, &face);
    if (face == NULL_TAG) return;
    tag_t surface = NULL_TAG;
    int reversed = 0;
    if (KI_idsoff(face, &surface, &reversed) != 0) return;
    // The evaluation surface needs algorithm version 1 or later: a later
    // version the host runs stays in force, an earlier one comes back after.
    const int version = kfp_alg_version(1);
    if (version > 1) kfp_alg_version(version);
    ScopeExit restore_version([&] {
        if (version < 1) kfp_alg_version(version);
    });
    void* evaluator = kfp_srf(surface, value_of_exp(d.exps[distance_tol_item]));
    if (evaluator == nullptr) return;
    ScopeExit free_evaluator([&] { kfp_srf_free(evaluator); });
    for (int point = 0; point < 4; ++point) {
        double at[3] = {0, 0, 0};
        const double u = value_of_exp(d.exps[first_uv_item + 2 * point]);
        const double v = value_of_exp(d.exps[first_uv_item + 2 * point + 1]);
        if (evsrfe(evaluator, u, v, at) == 0) SKIN_print_point_number(at, point + 1);
    }
}

void build_items(VaroffDialog& d) {
    for (int i = 0; i < VAROFF_N_EXPS; ++i) {
        EXP_format_value(value_of_exp(d.exps[i]), d.texts[i].data());
        d.items[i] = {labels[i], d.texts[i].data(), &d.values[i], EXP_ask_unit_type(d.exps[i])};
    }
}

// Every typed text is checked before anything is written, so a refused
// value never reaches the feature, even when the user then cancels: each
// text must be an expression of the work part, and the distance tolerance
// above zero.
bool texts_accepted(const VaroffDialog& d) {
    const tag_t part = CONTEXT_ask_work_part();
    double tolerance = 0;
    for (int i = 0; i < VAROFF_N_EXPS; ++i) {
        double value = 0;
        if (const int code = EXP_ask_value_of_exp_str(part, d.texts[i].data(), &value); code != 0) {
            EXP_display_error(code);
            return false;
        }
        if (i == distance_tol_item) tolerance = value;
    }
    if (tolerance >= smallest_tolerance) return true;
    show_tolerance_refusal();
    return false;
}

// Writes the 14 texts in item order. Texts that evaluate may still be
// refused together (one names the other: a cycle), or the host may fail;
// then the expressions written so far get their formulas back, so the
// feature is never half edited, and the host's reason is shown or its
// exception passed on.
bool write_texts(const VaroffDialog& d) {
    std::vector<FormulaEdit> edits;
    for (int i = 0; i < VAROFF_N_EXPS; ++i) edits.push_back({d.exps[i], d.texts[i].data()});
    try {
        return set_formulas_or_none(edits, &EXP_edit_exp);
    } catch (...) {
        rethrow_as_host(std::current_exception(), source, __LINE__);
    }
}

// Shows the dialog until it is left; a refused OK shows it again with the
// values typed. Answers 3 once the texts are written.
int run_dialog(VaroffDialog& d) {
    int answer = 0;
    do {
        UI_FEAT_parms_dialog("Edit Variable Offset Surface parameters", "Edit Variable Offset Surface", nullptr,
                             &answer, VAROFF_N_EXPS, d.items.data());
        if (answer == answer_ok && !(texts_accepted(d) && write_texts(d))) answer = answer_ok + 1;
    } while (answer > answer_ok);
    return answer;
}

// The crown form's dialog: its six expressions, a separator and "Drag".
constexpr int crown_form = 3;
constexpr int crown_exps[] = {0, 1, 2, 3, distance_tol_item, distance_tol_item + 1};
constexpr const char* crown_labels[] = {"X size", "Y size", "Z size", "Shape", "Distance Tol", "Angle Tol"};
constexpr int crown_rows = 8;
constexpr int answer_drag = 13;  // 5 + the position of "Drag"
constexpr int drag_accepted = -2;
constexpr int drag_cancelled = -3;

struct CrownDialog {
    std::array<double, 6> values{};
    std::array<UI_FEAT_dim_entry_s, crown_rows> rows{};
    std::array<std::string, 6> before{};  // the formulas as this showing found them
};
constexpr int crown_tolerance_row = 4;

// The dimension dialog writes what was typed itself. A distance tolerance
// it wrote that is not above zero is refused as in the other form: the six
// formulas of that showing come back, so a later Cancel leaves the feature
// as it was.
bool crown_tolerance_accepted(CrownDialog& d) {
    if (value_of_exp(d.rows[crown_tolerance_row].exp) >= smallest_tolerance) return true;
    for (int k = 0; k < 6; ++k) EXP_edit_exp(d.rows[k].exp, d.before[k].c_str());
    show_tolerance_refusal();
    return false;
}

// Runs the dimension dialog until it is left or a drag ends the edit.
// Answers the dialog's value word.
int run_crown_dialog(Norvik::FEATURE_RECORD* frec, CrownDialog& d, int* result) {
    int answer = 0;
    int value_word = 0;
    do {
        for (int k = 0; k < 6; ++k) d.before[k] = formula_of_exp(d.rows[k].exp);
        value_word = UI_FEAT_dim_dialog("Edit Variable Offset Surface parameters", "Edit Variable Offset Surface",
                                        &answer, crown_rows, d.rows.data());
        if (value_word != 0) {
            // A typed text that is no expression changed nothing: say why and ask again.
            EXP_display_error(value_word);
            answer = answer_ok + 1;
            continue;
        }
        if (answer == answer_ok) {
            if (!crown_tolerance_accepted(d)) {
                answer = answer_ok + 1;
                continue;
            }
            *result = 3;
        }
        if (answer != answer_drag) continue;
        const int drag = ZCROWN_drag(frec, 1);
        if (drag == drag_accepted) {
            *result = 3;
            return 0;
        }
        if (drag == drag_cancelled) {
            *result = 2;
            return value_word;
        }
    } while (answer > answer_ok);
    return value_word;
}

int crown_edit(Norvik::FEATURE_RECORD* frec, Norvik::FEATURE_PARMS* parms, int* result) {
    std::array<tag_t, VAROFF_N_EXPS> exps{};
    if (VAROFF_ask_exps(parms, exps.data()) != 0) return 0;
    DIM_FEAT_delete_all();
    ScopeExit clean_up([&] {
        DSS_REFRSH_refresh_display();
        MODL_unhighlight_frec(frec);
        DIM_FEAT_delete_all();
    });
    CrownDialog d;
    for (int k = 0; k < 6; ++k)
        d.rows[k] = {1, const_cast<char*>(crown_labels[k]), &d.values[k], exps[crown_exps[k]]};
    d.rows[6] = {UI_FEAT_DIM_SEPARATOR, nullptr, nullptr, NULL_TAG};
    d.rows[7] = {UI_FEAT_DIM_BUTTON, const_cast<char*>("Drag"), nullptr, NULL_TAG};
    return run_crown_dialog(frec, d, result);
}

int varoff_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    int unused = 0;
    if (result == nullptr) result = &unused;
    *result = 2;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (VAROFF_ask_form(parms) == crown_form) return crown_edit(frec, parms, result);
    VaroffDialog d;
    if (VAROFF_ask_exps(parms, d.exps.data()) != 0) return 0;
    DIM_FEAT_delete_all();
    ScopeExit clean_up([&] {
        DSS_REFRSH_refresh_display();
        MODL_unhighlight_frec(frec);
        DIM_FEAT_delete_all();
    });
    show_point_numbers(parms, d);
    build_items(d);
    if (run_dialog(d) == answer_ok) *result = 3;
    return 0;
}

}  // namespace
}  // namespace brevel::frame

void VAROFF_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::VAROFF_feature_parmsClassId, &brevel::frame::varoff_edit);
}
