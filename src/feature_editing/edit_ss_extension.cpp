// The classic edit of an extension sheet, by its kind.
#include "feature_editing/edit_ss_extension.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "feature_editing/edit_ss_curve_menus.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxdialog/dim_dialog.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmodel/ss_parms.h"
#include "hxmodel/ssextend.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/exp_ui.h"

namespace brevel::ss_edit {
namespace {

// Runs the parameter dialog of an extension sheet as a loop and then keeps its result.
// edit_extension reads the kind, passes the enlarge kind to a host command, and for the others
// finds the kDialogs row that sets the labels, the button and the checks. The dialog works on the
// expressions themselves, so each pass reads them back and tests them before an OK or a curve pick
// counts. A picked curve waits in a local variable and reaches the record after the loop.
constexpr int kCancel = 2, kOk = 3, kShowAgain = 4, kPicked = 5;
constexpr const char* kTitle = "Edit Parameters";
constexpr const char* kEnlargeCommand = "Norvik::ModlSurfaceUI::Enlarge";

enum class Check { length, percentage, two_percentages };

// One kind's dialog: its cue, the labels of its values (the tolerance
// follows them), the button that replaces the defining curve (0 none), the
// check of its first values, and whether its values are percentages.
struct ExtensionDialog {
    int kind;
    const char* cue;
    const char* labels[2];
    // Also the tolerance's index in the value array, since it follows them: 1 for kind 4, 2 for
    // kind 5.
    int values;
    int button;  // the answer of "Replace Defining Curve"
    Check check;
    bool percentages;
};

// The button's answer goes with its place in the item list: kind 4 has it third and answers 8,
// kind 5 has one more value before it and answers 9.
constexpr ExtensionDialog kDialogs[] = {
    {1, "Edit tangential fixed length extension", {"Length", nullptr}, 1, 0, Check::length, false},
    {2, "Edit tangential percentage extension", {"Percent", nullptr}, 1, 0, Check::percentage, true},
    {3, "Edit tangential percentage extension", {"U Percent", "V Percent"}, 2, 0, Check::two_percentages, true},
    {4, "Edit normal to surface extension", {"Length", nullptr}, 1, 8, Check::length, false},
    {5, "Edit angle to surface extension", {"Length", "Angle"}, 2, 9, Check::length, false},
    {6, "Edit circular fixed length extension", {"Length", nullptr}, 1, 0, Check::length, false},
    {7, "Edit circular percentage extension", {"Percent", nullptr}, 1, 0, Check::length, false},
};

const ExtensionDialog* dialog_of_kind(int kind) {
    for (const ExtensionDialog& d : kDialogs)
        if (d.kind == kind) return &d;
    return nullptr;
}

// The message of the first value check that fails, null when all pass.
const char* refusal(const ExtensionDialog& d, const double* values, double tolerance) {
    // The tolerance is compared with its sign, so a negative one fails. The checks below ignore
    // the sign: a length of -5 passes, 0.0005 is refused.
    if (tolerance < 1e-6) return "Tolerance is too small";
    switch (d.check) {
    case Check::percentage:
        if (std::fabs(values[0]) < 0.01) return "Reenter percentage - minimum is .01";
        break;
    case Check::two_percentages:
        if (std::fabs(values[0]) < 0.01 || std::fabs(values[1]) < 0.01) return "Reenter percentage - minimum is .01";
        break;
    case Check::length:
        if (std::fabs(values[0]) < 0.001) return "Reenter length - minimum is .001";
        break;
    }
    return nullptr;
}

// An internal constant among the values becomes an ordinary expression;
// a percentage converted so is shown as percent (0.25 becomes 25).
void convert_constants(const ExtensionDialog& d, const tag_t* values) {
    // The tolerance has its own tag outside these values and is not converted here.
    const int count = d.kind == 3 || d.kind == 5 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        const tag_t exp = values[i];
        // Ordinary expressions are skipped, so a percentage already shown as percent is not
        // multiplied by 100 again.
        if (exp == NULL_TAG || !EXP_is_const_exp(exp)) continue;
        // A failed conversion is reported and leaves this value unscaled; the next one is still
        // tried.
        if (const int code = EXP_convert_const(exp); code != 0) {
            cmerr(code);
            continue;
        }
        if (!d.percentages) continue;
        double value = 0;
        if (EXP_ask_value_of_exp(exp, &value) != 0) continue;
        char text[133];
        EXP_format_value(value * 100, text);
        if (const int code = EXP_UI_edit_exp(CONTEXT_ask_work_part(), exp, text); code != 0) cmerr(code);
    }
}

// The record's format word goes to 1 on OK.
void mark_current_format(Norvik::SS_PARMS* parms) {
    // A nonzero word stays as it is, so the record is logged and written only while it still holds
    // 0.
    if (parms->version != 0) return;
    OM_log(parms);
    parms->version = 1;
}

void store_curve(Norvik::SS_PARMS* parms, tag_t curve) {
    int length = 0;
    OM_ask_array_length(parms, Norvik::SS_PARMS::ss2refAttId, &length);
    // Room for at least one tag keeps refs[0] valid when the array is empty. The curve takes the
    // first place and the rest is written back unchanged: {a, b, c} becomes {new, b, c}, an empty
    // array becomes {new}.
    std::vector<tag_t> refs(static_cast<std::size_t>(length > 0 ? length : 1), NULL_TAG);
    if (length > 0) OM_ask_tags(parms, Norvik::SS_PARMS::ss2refAttId, refs.data());
    refs[0] = curve;
    if (const int code = OM_set_tags(parms, Norvik::SS_PARMS::ss2refAttId, static_cast<int>(refs.size()), refs.data()))
        cmerr(code);
}

// The values the expressions hold now, as the dialog left them.
void read_values(const std::vector<UI_FEAT_dim_item_s>& items, double* values) {
    // Items and values share their index because the button comes last. For kind 5 the button is
    // item 3, past the end of the three values, and the test of the item kind keeps it from being
    // written there.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].kind == UI_FEAT_DIM_ITEM_EXPRESSION) EXP_ask_value_of_exp(items[i].exp, &values[i]);
}

}  // namespace

void edit_extension(Norvik::FEATURE_RECORD* feature, int* response, int* status) {
    SSEXTEND_data_s data{};
    if (get_ssextend_data(feature, &data) != 0) {
        *status = -1;
        return;
    }
    // The enlarge kind has no row in kDialogs, so it must leave here, before the lookup would turn
    // it into -1.
    if (data.kind == SSEXTEND_KIND_ENLARGE) {
        *response = UIFW_edit_command(kEnlargeCommand, feature, nullptr) + 5;
        *status = 0;
        return;
    }
    const ExtensionDialog* d = dialog_of_kind(data.kind);
    auto* parms = static_cast<Norvik::SS_PARMS*>(FREC_ask_parms_of_frec(feature));
    tag_t exps[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    tag_t tolerance_exp = NULL_TAG;
    if (d == nullptr || get_ssextend_parms(parms, exps, &tolerance_exp) != 0) {
        *status = -1;
        return;
    }
    convert_constants(*d, exps);
    // Room for two values and the tolerance. The items keep pointers into this array, so it has to
    // outlive the dialog loop.
    double values[3] = {0, 0, 0};
    std::vector<UI_FEAT_dim_item_s> items;
    for (int i = 0; i < d->values; ++i)
        items.push_back({UI_FEAT_DIM_ITEM_EXPRESSION, d->labels[i], &values[i], exps[i]});
    items.push_back({UI_FEAT_DIM_ITEM_EXPRESSION, "Tolerance", &values[d->values], tolerance_exp});
    if (d->button != 0) items.push_back({UI_FEAT_DIM_ITEM_BUTTON, "Replace Defining Curve", nullptr, NULL_TAG});

    LitCurve lit;
    tag_t new_curve = NULL_TAG;
    int answer = kShowAgain;
    for (;;) {
        DSS_TEMP_erase_temp_display(0);
        // Reset for each pass: a dialog that sets no answer leaves 0, which ends the loop like
        // Back or Cancel.
        answer = 0;
        UI_FEAT_dim_dialog(d->cue, kTitle, nullptr, &answer, static_cast<int>(items.size()), items.data(), status);
        // Cleared only once the dialog has returned, so a curve picked in the pass before stays
        // lit while the dialog is up.
        lit.clear();
        if (answer < kOk) break;
        read_values(items, values);
        if (*status != 0 && answer == kOk) {
            // A value that does not evaluate: nothing changed; asked again.
            cmerr(*status);
            continue;
        }
        // Tested for the button as well as for OK: with a tolerance of 0 the curve pick does not
        // open until the value is corrected.
        if (const char* text = refusal(*d, values, values[d->values])) {
            show_message(text);
            DSS_TEMP_erase_temp_display(0);
            continue;
        }
        // The test for 0 is needed because a kind without a button would otherwise take an OK for
        // a button press.
        if (d->button != 0 && answer >= d->button) {
            tag_t curve = NULL_TAG;
            int sense = 1;
            // Leaving the pick without a curve ends the whole edit as a cancel, not just the pick.
            if (pick_new_curve(&curve, &sense) != kPicked) {
                answer = kCancel;
                break;
            }
            lit.set(curve);
            // A later pick overwrites an earlier one, so the record is written once, with the last
            // curve.
            new_curve = curve;
            continue;
        }
        if (answer == kOk) {
            mark_current_format(parms);
            break;
        }
    }
    *response = answer;
    if (new_curve != NULL_TAG) {
        store_curve(parms, new_curve);
        UPDATE_log_object_to_update(FREC_ask_feature_tag(feature));
    } else if (answer == kOk) {
        UPDATE_log_object_to_update(FREC_ask_feature_tag(feature));
    }
}

}  // namespace brevel::ss_edit
