/*
 * Each old formula is saved before its edit, and a refusal or an exception sends the saved ones
 * back through the same `edit` callback that set the new ones.
 */
#include "frame/formula_edits.h"

#include "hxcore/sm.h"
#include "hxpartdoc/exp.h"

namespace brevel::frame {

bool set_formulas_or_none(const std::vector<FormulaEdit>& edits,
                          const std::function<int(tag_t exp, const char* formula)>& edit,
                          const std::function<void()>& then) {
    std::vector<FormulaEdit> before;  // the formulas of the expressions already set
    auto put_back = [&] {
        // Newest first, so an expression listed twice, going from A to B to C, passes B again and
        // ends at A.
        for (auto it = before.rbegin(); it != before.rend(); ++it) edit(it->exp, it->formula.c_str());
    };
    try {
        for (const FormulaEdit& e : edits) {
            // Must be read before the edit; afterwards the expression holds the new formula.
            std::string old_formula = formula_of_exp(e.exp);
            if (const int code = edit(e.exp, e.formula.c_str()); code != 0) {
                put_back();
                EXP_display_error(code);
                return false;
            }
            // Recorded only after success: a refused third edit restores two.
            before.push_back({e.exp, std::move(old_formula)});
        }
        if (then) then();
    } catch (...) {
        put_back();
        throw;
    }
    return true;
}

double value_of_exp(tag_t exp) {
    double value = 0;
    EXP_ask_value_of_exp(exp, &value);
    return value;
}

std::string formula_of_exp(tag_t exp) {
    char* text = EXP_ask_exp_str_of_exp(exp);
    std::string formula = text != nullptr ? text : "";
    SM_free(text);
    return formula;
}

}  // namespace brevel::frame
