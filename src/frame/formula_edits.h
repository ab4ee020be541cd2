// Setting several expressions of a feature as one change: either every new
// formula is in place, or each expression keeps the formula it had.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hxcore/types.h"

namespace brevel::frame {

// One new formula for one expression.
struct FormulaEdit {
    tag_t exp;
    std::string formula;
};

// Sets the formulas in order through `edit` (which answers the host's code),
// then runs `then` (may be empty). When the host refuses a formula, the
// expressions already set get their old formulas back, the host's reason is
// shown and the answer is false. A host error raised on the way, `then`'s
// included, puts them back too and goes on to the caller.
bool set_formulas_or_none(const std::vector<FormulaEdit>& edits,
                          const std::function<int(tag_t exp, const char* formula)>& edit,
                          const std::function<void()>& then = {});

// The value and the formula of an expression (0 and "" when it has none).
double value_of_exp(tag_t exp);
std::string formula_of_exp(tag_t exp);

}  // namespace brevel::frame
