#include "hxpartdoc/exp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"
#include "standin/session.h"

namespace {

struct Expression {
    tag_t tag = NULL_TAG;
    tag_t part = NULL_TAG;
    std::string name;
    std::string formula;
    int unit_type = EXP_UNITLESS;
    bool constant = false;
};

struct ExpState {
    hx::model::LoggedTable<Expression> table;
};

ExpState& state() {
    static ExpState s;
    return s;
}

const hx::StateRegistrar reset_expressions{"expressions", [] { state().table.clear(); }};

// While a change is validated, the changed expression stands in for its row.
const Expression* trial = nullptr;

const Expression* find(tag_t exp) {
    if (trial && trial->tag == exp) return trial;
    return state().table.find(exp);
}

tag_t find_by_name(tag_t part, const std::string& name) {
    if (trial && trial->part == part && trial->name == name) return trial->tag;
    for (auto& [tag, e] : state().table.rows())
        if (e.part == part && e.name == name && !(trial && trial->tag == tag)) return tag;
    return NULL_TAG;
}

// Evaluates `formula` in `part`, resolving names through the part's
// expressions. `visiting` holds the expressions being evaluated above this
// one: meeting one again is a cycle.
int evaluate_in(tag_t part, const std::string& formula, std::set<tag_t>& visiting, double* value) {
    if (visiting.size() > static_cast<std::size_t>(hx::exp::kMaxDepth)) return EXP_ERR_TOO_DEEP;
    hx::exp::Lookup lookup = [&](const std::string& name, double* v) -> int {
        tag_t ref = find_by_name(part, name);
        if (ref == NULL_TAG) return EXP_ERR_UNKNOWN_NAME;
        if (!visiting.insert(ref).second) return EXP_ERR_CYCLE;
        int status = evaluate_in(part, find(ref)->formula, visiting, v);
        visiting.erase(ref);
        return status;
    };
    return hx::exp::evaluate(formula, lookup, value);
}

int value_of(const Expression& e, double* value) {
    std::set<tag_t> visiting{e.tag};
    return evaluate_in(e.part, e.formula, visiting, value);
}

// Splits "name=formula"; a text without "=" is a bare formula.
void split_assignment(const std::string& text, std::string* name, std::string* formula) {
    auto eq = text.find('=');
    if (eq == std::string::npos) {
        name->clear();
        *formula = text;
        return;
    }
    auto trim = [](std::string s) {
        auto b = s.find_first_not_of(" \t");
        auto e = s.find_last_not_of(" \t");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    *name = trim(text.substr(0, eq));
    *formula = text.substr(eq + 1);
}

std::string next_free_name(tag_t part) {
    for (int n = 0;; ++n) {
        std::string name = "p" + std::to_string(n);
        if (find_by_name(part, name) == NULL_TAG) return name;
    }
}

// Checks `candidate` as the new state of an expression (new or changed):
// its formula must evaluate with the part's other expressions, and every
// expression that uses it must still evaluate.
int validate(const Expression& candidate) {
    trial = &candidate;
    int status = value_of(candidate, nullptr);
    if (status == 0)
        for (auto& [tag, e] : state().table.rows())
            if (e.part == candidate.part && tag != candidate.tag)
                if (int s = value_of(e, nullptr); s != 0) {
                    status = s;
                    break;
                }
    trial = nullptr;
    return status;
}

int create(tag_t part, const char* text, int unit_type, bool constant, tag_t* exp) {
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    if (text == nullptr) return EXP_ERR_SYNTAX;
    if (std::strlen(text) > hx::exp::kMaxFormulaLength) return EXP_ERR_TOO_LONG;
    Expression e;
    split_assignment(text, &e.name, &e.formula);
    if (e.name.empty() && std::strchr(text, '=') != nullptr) return EXP_ERR_BAD_NAME;
    if (e.name.empty()) e.name = next_free_name(part);
    if (!hx::exp::is_valid_name(e.name)) return EXP_ERR_BAD_NAME;
    if (find_by_name(part, e.name) != NULL_TAG) return EXP_ERR_NAME_TAKEN;
    e.tag = hx::model::new_tag();
    e.part = part;
    e.unit_type = unit_type;
    e.constant = constant;
    if (int status = validate(e); status != 0) return status;
    state().table.put(e.tag, e, "expression created");
    hx::journal().add_event("expression.created", {e.name, e.formula});
    if (exp) *exp = e.tag;
    return 0;
}

int names_in_use(const Expression& e) {
    for (auto& [tag, other] : state().table.rows()) {
        if (other.part != e.part || tag == e.tag) continue;
        auto names = hx::exp::referenced_names(other.formula);
        if (std::find(names.begin(), names.end(), e.name) != names.end()) return EXP_ERR_IN_USE;
    }
    return 0;
}

const hx::part::OwnerRegistrar expression_owner{[](tag_t object) {
    const Expression* e = find(object);
    return e ? e->part : NULL_TAG;
}};

}  // namespace

int EXP_ask_value_of_exp_str(tag_t part, const char* text, double* value) {
    hx::HostCall call(__func__, part, text, value);
    if (call.programmed()) return call.result<int>();
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    if (text == nullptr) return EXP_ERR_SYNTAX;
    std::set<tag_t> visiting;
    double v = 0;
    int status = evaluate_in(part, text, visiting, &v);
    if (status == 0 && value) *value = v;
    return status;
}

int EXP_format_value(double value, char* text) {
    hx::HostCall call(__func__, value, text);
    if (call.programmed()) return call.result<int>();
    if (text == nullptr) return EXP_ERR_MATH;
    if (!std::isfinite(value)) {
        std::strcpy(text, "0");
        return EXP_ERR_MATH;
    }
    if (value == 0) value = 0;  // no "-0"
    char buf[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    std::strcpy(text, buf);
    return 0;
}

int EXP_create_system_exp(tag_t part, const char* text, tag_t* exp) {
    hx::HostCall call(__func__, part, text, exp);
    if (call.programmed()) return call.result<int>();
    return create(part, text, EXP_UNITLESS, false, exp);
}

int EXP_create_sys_exp_with_units(tag_t part, const char* text, int unit_type, tag_t* exp) {
    hx::HostCall call(__func__, part, text, unit_type, exp);
    if (call.programmed()) return call.result<int>();
    return create(part, text, unit_type, false, exp);
}

int EXP_create_const(tag_t part, const char* text, tag_t* exp) {
    hx::HostCall call(__func__, part, text, exp);
    if (call.programmed()) return call.result<int>();
    return create(part, text, EXP_UNITLESS, true, exp);
}

int EXP_edit_exp(tag_t exp, const char* text) {
    hx::HostCall call(__func__, exp, text);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    if (text == nullptr) return EXP_ERR_SYNTAX;
    if (std::strlen(text) > hx::exp::kMaxFormulaLength) return EXP_ERR_TOO_LONG;
    Expression changed = *e;
    std::string name;
    split_assignment(text, &name, &changed.formula);
    if (!name.empty() && name != e->name) return EXP_ERR_BAD_NAME;
    if (int status = validate(changed); status != 0) return status;
    state().table.put(exp, changed, "expression edited");
    hx::journal().add_event("expression.edited", {changed.name, changed.formula});
    return 0;
}

int EXP_rename_exp(tag_t exp, const char* name) {
    hx::HostCall call(__func__, exp, name);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    if (name == nullptr || !hx::exp::is_valid_name(name)) return EXP_ERR_BAD_NAME;
    if (e->name == name) return 0;
    if (find_by_name(e->part, name) != NULL_TAG) return EXP_ERR_NAME_TAKEN;
    // Renaming would break the formulas that use the old name.
    if (int status = names_in_use(*e); status != 0) return status;
    Expression changed = *e;
    changed.name = name;
    state().table.put(exp, changed, "expression renamed");
    return 0;
}

int EXP_delete_exp(tag_t exp) {
    hx::HostCall call(__func__, exp);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    if (int status = names_in_use(*e); status != 0) return status;
    hx::journal().add_event("expression.deleted", e->name);
    state().table.erase(exp, "expression deleted");
    return 0;
}

logical EXP_is_exp_valid(tag_t exp) {
    hx::HostCall call(__func__, exp);
    if (call.programmed()) return call.result<logical>();
    const Expression* e = find(exp);
    double v = 0;
    return e != nullptr && value_of(*e, &v) == 0;
}

int EXP_ask_value_of_exp(tag_t exp, double* value) {
    hx::HostCall call(__func__, exp, value);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    double v = 0;
    int status = value_of(*e, &v);
    if (status == 0 && value) *value = v;
    return status;
}

char* EXP_ask_exp_str_of_exp(tag_t exp) {
    hx::HostCall call(__func__, exp);
    const Expression* e = find(exp);
    return e ? SM_string_copy(e->formula.c_str()) : nullptr;
}

char* EXP_ask_var_name_of_exp(tag_t exp) {
    hx::HostCall call(__func__, exp);
    const Expression* e = find(exp);
    return e ? SM_string_copy(e->name.c_str()) : nullptr;
}

tag_t EXP_ask_exp_of_var(tag_t part, const char* name) {
    hx::HostCall call(__func__, part, name);
    if (call.programmed()) return call.result<tag_t>();
    return name ? find_by_name(part, name) : NULL_TAG;
}

int EXP_ask_exps(tag_t part, int* count, tag_t** exps) {
    hx::HostCall call(__func__, part, count, exps);
    if (call.programmed()) return call.result<int>();
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    std::vector<tag_t> found;
    for (auto& [tag, e] : state().table.rows())
        if (e.part == part) found.push_back(tag);  // tags grow with creation
    if (count) *count = static_cast<int>(found.size());
    if (exps) {
        *exps = nullptr;
        if (!found.empty()) {
            *exps = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
            std::copy(found.begin(), found.end(), *exps);
        }
    }
    return 0;
}

int EXP_ask_unit_type(tag_t exp) {
    hx::HostCall call(__func__, exp);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    return e ? e->unit_type : EXP_UNITLESS;
}

namespace hx::exp {
tag_t create(tag_t part, const std::string& name, const std::string& formula, int unit_type) {
    tag_t tag = NULL_TAG;
    ::create(part, (name + "=" + formula).c_str(), unit_type, false, &tag);
    return tag;
}
}  // namespace hx::exp
