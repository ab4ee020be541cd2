// The clock dialog of an instance: its two clocking values, shown again
// until the user accepts or backs out.
#include "feature_editing/ui_clock_instance.h"

#include <cstdio>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxmodel/iset.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/feat_dialogs.h"

namespace {

void clock_text(tag_t exp, char text[UI_FEAT_TEXT_SIZE]) {
    std::snprintf(text, UI_FEAT_TEXT_SIZE, "0");
    if (exp == NULL_TAG) return;
    char* formula = EXP_ask_exp_str_of_exp(exp);
    brevel::ScopeExit free_formula{[&] { SM_free(formula); }};
    if (formula) std::snprintf(text, UI_FEAT_TEXT_SIZE, "%s", formula);
}

}  // namespace

void ui_clock_instance(Norvik::FEATURE_RECORD* instance) {
    tag_t exps[2] = {NULL_TAG, NULL_TAG};
    ISET_ask_clock_exp_of_instance(instance, exps);
    char first[UI_FEAT_TEXT_SIZE], second[UI_FEAT_TEXT_SIZE];
    clock_text(exps[0], first);
    clock_text(exps[1], second);
    UI_FEAT_parm_item_s items[2] = {{"First Clock Value", first, nullptr, 0}, {"Second Clock Value", second, nullptr, 0}};
    for (;;) {
        int response = 0;
        UI_FEAT_parms_dialog("Modify Instance parameters", "Clock Instance", nullptr, &response, 2, items);
        if (response == 3) {
            clock_instance(instance, first, second);
            return;
        }
        if (response == 1 || response == 2) return;
    }
}
