// The classic edit-parameters dialogs of the older free-form features: a
// parameter dialog of tolerance expressions and, for curve meshes, through
// curves and swept surfaces, a button to the defining-curve menu. Replacements the
// user confirmed for other features are applied at the end.
#include "feature_editing/edit_ss_parms_dialogs.h"

#include <cstdint>

#include "feature_editing/edit_ss_curve_menus.h"
#include "feature_editing/edit_ss_extension.h"
#include "feature_editing/edit_ss_offset.h"
#include "frame/scope_guards.h"
#include "frame/ss_replace_curves.h"
#include "hxcore/error.h"
#include "hxdialog/dim_dialog.h"
#include "hxfeature/cmerr.h"
#include "hxmodel/ss_parms.h"
#include "hxpartdoc/update.h"

namespace {

constexpr const char* kSource = "edt_ss_parms";
constexpr const char* kTitle = "Edit Parameters";
constexpr int kShowAgain = 4, kCurveButton = 8;
constexpr int kTypeConic = 160;

using brevel::ss_edit::current_replacement;

// One parameter dialog of a type: its cue, its items and the curve menu
// its button opens (none for one-item dialogs).
struct ParameterDialog {
    const char* cue;
    UI_FEAT_dim_item_s items[3];
    int count;
};

// Shows the dialog until it ends (a response of 3 or less); the button
// opens `curve_menu`. Answers whether a curve menu stored curves.
template <typename CurveMenu>
bool run_dialog(ParameterDialog& d, int* status, CurveMenu curve_menu) {
    bool stored = false;
    int response = kShowAgain;
    while (response > 3) {
        response = 0;
        UI_FEAT_dim_dialog(d.cue, kTitle, nullptr, &response, d.count, d.items, status);
        if (*status != 0 && response == 3) {
            // A value that does not evaluate: nothing changed; asked again.
            CMERR_print_error(*status);
            response = kShowAgain;
            continue;
        }
        if (response >= kCurveButton) stored = curve_menu() || stored;
    }
    return stored;
}

void mark_for_update(Norvik::FEATURE_RECORD* feature) { UPDATE_log_object_to_update(FREC_ask_feature_tag(feature)); }

void edit_mesh(Norvik::FEATURE_RECORD* feature, int* status) {
    tag_t exps[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    if (get_ssmesh_parms(FREC_ask_parms_of_frec(feature), exps) != 0) {
        *status = -1;
        return;
    }
    double values[2] = {0, 0};
    ParameterDialog d{"Edit Curve Mesh creation parameters",
                      {{UI_FEAT_DIM_ITEM_EXPRESSION, "Distance  Tolerance", &values[0], exps[0]},
                       {UI_FEAT_DIM_ITEM_EXPRESSION, "Intersect Tolerance", &values[1], exps[2]},
                       {UI_FEAT_DIM_ITEM_BUTTON, "Edit Defining Curves", nullptr, NULL_TAG}},
                      3};
    if (run_dialog(d, status, [feature] { return brevel::ss_edit::edit_mesh_curves(feature); }))
        mark_for_update(feature);
}

void edit_through_curves(Norvik::FEATURE_RECORD* feature, int* status) {
    tag_t exps[2] = {NULL_TAG, NULL_TAG};
    int degree = 3;
    if (get_sscfit_parms(FREC_ask_parms_of_frec(feature), exps, &degree) != 0) {
        *status = -1;
        return;
    }
    double values[2] = {0, 0};
    ParameterDialog d{"Edit Through Curves creation parameters",
                      {{UI_FEAT_DIM_ITEM_EXPRESSION, "Distance  Tolerance", &values[0], exps[0]},
                       {UI_FEAT_DIM_ITEM_EXPRESSION, "Angle Tolerance", &values[1], exps[1]},
                       {UI_FEAT_DIM_ITEM_BUTTON, "Edit Defining Curves", nullptr, NULL_TAG}},
                      3};
    if (run_dialog(d, status, [feature, degree] { return brevel::ss_edit::edit_through_curves(feature, degree); }))
        mark_for_update(feature);
}

void edit_swept(Norvik::FEATURE_RECORD* feature, int* status) {
    tag_t exps[2] = {NULL_TAG, NULL_TAG};
    if (get_sssweep_parms(FREC_ask_parms_of_frec(feature), exps) != 0) {
        *status = -1;
        return;
    }
    double values[2] = {0, 0};
    ParameterDialog d{"Edit Swept creation parameters",
                      {{UI_FEAT_DIM_ITEM_EXPRESSION, "Distance  Tolerance", &values[0], exps[0]},
                       {UI_FEAT_DIM_ITEM_EXPRESSION, "Angle Tolerance", &values[1], exps[1]},
                       {UI_FEAT_DIM_ITEM_BUTTON, "Replace Defining Curves", nullptr, NULL_TAG}},
                      3};
    if (run_dialog(d, status, [feature] { return brevel::ss_edit::edit_swept_curves(feature); }))
        mark_for_update(feature);
}

// Converted and extracted surfaces: one tolerance, no curves.
void edit_tolerance_only(Norvik::FEATURE_RECORD* feature, int* status, const char* cue,
                         int (*read)(const Norvik::FEATURE_PARMS*, tag_t*)) {
    tag_t exp = NULL_TAG;
    if (read(FREC_ask_parms_of_frec(feature), &exp) != 0) {
        *status = -1;
        return;
    }
    double value = 0;
    ParameterDialog d{cue, {{UI_FEAT_DIM_ITEM_EXPRESSION, "Distance Tolerance", &value, exp}}, 1};
    run_dialog(d, status, [] { return false; });
}

// The replacement services of a waiting replacement, in place of a dialog;
// false for a type that has none.
bool apply_replacement(Norvik::FEATURE_RECORD* feature, int type, int* status) {
    const brevel::ss_edit::PendingReplacement* r = current_replacement();
    if (r == nullptr) return false;
    unsigned pair[2] = {static_cast<unsigned>(r->new_curve), static_cast<unsigned>(r->replaced)};
    switch (type) {
    case SS_TYPE_MESH: replace_ssmesh_curves(feature, pair, status); return true;
    case SS_TYPE_CURVE_FIT: replace_sscfit_curves(feature, pair, r->sense, status); return true;
    case SS_TYPE_SWEEP: replace_ssweep_curves(feature, pair, r->sense, status); return true;
    default: return false;
    }
}

void dispatch(Norvik::FEATURE_RECORD* feature, int* response, int* status) {
    const int type = SS_ask_surface_type(FREC_ask_parms_of_frec(feature));
    if (apply_replacement(feature, type, status)) return;
    switch (type) {
    case SS_TYPE_MESH: edit_mesh(feature, status); return;
    case SS_TYPE_CURVE_FIT: edit_through_curves(feature, status); return;
    case SS_TYPE_CONVERTED:
        edit_tolerance_only(feature, status, "Edit Converted Surface creation parameters", &get_ssaprx_data);
        return;
    case SS_TYPE_EXTRACT:
        edit_tolerance_only(feature, status, "Edit Extract Surface creation parameters", &get_ssextract_data);
        return;
    case kTypeConic: ERROR_internal(kSource, __LINE__, "Obsolete Edit Feature type SSCONIC"); return;
    case SS_TYPE_OFFSET: brevel::ss_edit::edit_offset_surface(feature, response, status); return;
    case SS_TYPE_SWEEP: edit_swept(feature, status); return;
    case SS_TYPE_EXTENSION: brevel::ss_edit::edit_extension(feature, response, status); return;
    default: *status = 1;
    }
}

}  // namespace

void edit_ss_parms(Norvik::FEATURE_RECORD* feature, int* response, int* status) {
    *response = 1;
    *status = 0;
    // Whatever way the edit ends, no replacement waits after it.
    brevel::ScopeExit forget_replacements([] { brevel::ss_edit::clear_pending(); });
    dispatch(feature, response, status);
    brevel::ss_edit::apply_pending([](Norvik::FEATURE_RECORD* other) {
        int other_response = 1, other_status = 0;
        dispatch(other, &other_response, &other_status);
    });
}
