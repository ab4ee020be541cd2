// Heal feature inquire and edit. The edit lists the feature's own tolerance
// first, then each referencing heal feature's, and hands the dimension dialog
// exactly the entries it filled.
#include "frame/heal_ui.h"

#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/dim_dialog.h"
#include "hxfeature/frec_refs.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/listing.h"
#include "hxmodel/heal.h"
#include "hxpartdoc/exp.h"

namespace {

constexpr const char* kToleranceLabel = "Heal Tolerances";

// Copies the record pointers out of the returned array, so the array can be freed before returning
// and callers have nothing to release. A count of 0 gives an empty vector, and the loops over it
// then do nothing.
std::vector<Norvik::FEATURE_RECORD*> referencing_features(Norvik::FEATURE_RECORD* frec) {
    int count = 0;
    Norvik::FEATURE_RECORD** frecs = nullptr;
    FREC_ask_referencing_frecs_of_object(FREC_ask_feature_tag(frec), &count, &frecs);
    std::vector<Norvik::FEATURE_RECORD*> out(frecs, frecs + count);
    SM_free(frecs);
    return out;
}

// NULL_TAG stands for a feature without a tolerance expression; the callers test for it and pass
// over such a feature.
tag_t tolerance_of(Norvik::FEATURE_RECORD* frec) { return HEAL_ask_tolerance_exp(FREC_ask_parms_of_frec(frec)); }

}  // namespace

void HEAL_init_ui_method() {
    FMI_set_inquire(Norvik::HEAL_PARMSClassId, HEAL_inquire);
    FMI_set_do_edit_dialog(Norvik::HEAL_PARMSClassId, HEAL_edit_dialog);
}

int HEAL_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS*, int* response) {
    BASE_LISTWIN_open_device();
    base_ListWin_OutputLine("Healing Information");
    base_ListWin_OutputSep(1);
    base_ListWin_OutputLine(kToleranceLabel);
    for (Norvik::FEATURE_RECORD* referencing : referencing_features(frec)) {
        tag_t exp = tolerance_of(referencing);
        if (exp == NULL_TAG) continue;
        // The expression text is allocated on each pass and must be freed after output, while the
        // value is written into a local and needs no cleanup.
        if (option != 0) {
            char* text = EXP_ask_exp_str_of_exp(exp);
            base_ListWin_OutputString(kToleranceLabel, text);
            SM_free(text);
        } else {
            double value = 0;
            EXP_ask_value_of_exp(exp, &value);
            base_ListWin_OutputReal(kToleranceLabel, value);
        }
    }
    // The report ends the listing it opened.
    BASE_LISTWIN_close_device();
    *response = 0;
    return 0;
}

int HEAL_edit_dialog(Norvik::FEATURE_RECORD* frec, int* response) {
    *response = -1;
    // The order of this list is the order of the dialog's entries: the feature's own tolerance, if
    // it has one, comes first.
    std::vector<tag_t> exps;
    if (tag_t own = tolerance_of(frec); own != NULL_TAG) exps.push_back(own);
    for (Norvik::FEATURE_RECORD* referencing : referencing_features(frec))
        if (tag_t exp = tolerance_of(referencing); exp != NULL_TAG) exps.push_back(exp);

    // Both vectors get their full size before any address is taken. Each entry points into values,
    // so growing that vector later would leave the dialog writing through dangling pointers.
    std::vector<double> values(exps.size());
    std::vector<UI_FEAT_dim_entry_s> entries(exps.size());
    // The names go back however the dialog ends.
    brevel::ScopeExit free_names([&] {
        // The guard is declared after entries and so runs before that vector is destroyed, on a
        // normal return as well as on an exception.
        for (auto& entry : entries) SM_free(entry.name);
    });
    // Index i ties the three vectors together: entry i carries the name and tag of exps[i] and the
    // address of values[i].
    for (std::size_t i = 0; i < exps.size(); ++i)
        entries[i] = {1, EXP_ask_var_name_of_exp(exps[i]), &values[i], exps[i]};
    int code = UI_FEAT_dim_dialog("Enter healing tolerance values", "Healing Tolerance", response,
                                  static_cast<int>(entries.size()), entries.data());
    // The code is shown to the user here and still returned, so a caller need not display it
    // again.
    if (code != 0) EXP_display_error(code);
    return code;
}
