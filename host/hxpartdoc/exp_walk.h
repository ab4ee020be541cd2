// The stand-in's own walk of every expression, for its model digest. Not a
// host header: the library reads expressions through the EXP_* calls.
#pragma once

#include <functional>
#include <string>

#include "hxpartdoc/exp.h"

namespace hx::exp {

// What the part model keeps of one expression.
struct Kept {
    tag_t tag;
    tag_t part;
    const std::string& name;
    const std::string& formula;
    int unit_type;
    bool constant;
    Flags flags;
};

// Visits every expression of every part in creation order, without
// journaling; the visitor must not change expressions.
void for_each_expression(const std::function<void(const Kept&)>& visit);

// Without journaling: the expression's formula, empty for no expression.
std::string formula_of(tag_t exp);

}  // namespace hx::exp
