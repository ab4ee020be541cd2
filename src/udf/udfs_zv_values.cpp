// Rule values of the rule-parameter engine.
#include "udf/udfs_zv_values.h"

#include <cstring>
#include <utility>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxpartdoc/exp.h"
#include "udf/udfs_zv_rule_text.h"

namespace udfs_zv {

using namespace Norvik::IM;

// The pointer is cleared before the delete starts, so an error raised by the delete cannot lead to
// a second one. The destructor is noexcept(false) because that error may leave it.
RuleValue::~RuleValue() noexcept(false) {
    end_.run([this] {
        if (value != nullptr) OM_delete_object(std::exchange(value, nullptr));
    });
}

bool ask(Instance* instance, const std::string& rule, RuleValue* out) {
    // The old value goes before anything else is checked, so after a false result the holder never
    // still shows the answer to an earlier question.
    if (out->value != nullptr) OM_delete_object(std::exchange(out->value, nullptr));
    if (instance == nullptr) return false;
    const int token = DFK_ask_token(rule.c_str());
    // The rule is looked up first, and its value is asked only when the instance has it.
    if (KBL_ask_rule_of_instance(instance, token) == nullptr) return false;
    return KBL_ask_value_of_rule(instance, token, &out->value) == 0 && out->value != nullptr;
}

bool parameter_list(Instance* instance, RuleValue* out) {
    if (instance == nullptr || KBL_ask_rule_of_instance(instance, DFK_ask_token("input_parameters")) == nullptr)
        return false;
    // The result of ask is dropped on purpose: true means that the rule exists, not that it gave a
    // value. A caller must still test list() for null, as root_instance does.
    ask(instance, "input_parameters", out);
    return true;
}

Instance* root_instance(Instance* instance) {
    RuleValue list;
    // Without the rule, without a list value, or with zero, two or more elements, the instance
    // stands for itself. Only one level is opened; an inner instance is not searched further.
    if (!parameter_list(instance, &list) || list.list() == nullptr || list.list()->count() != 1) return instance;
    auto* inner = as<InstanceInstanceValue>(list.list()->element(0), InstanceInstanceValueClassId);
    return inner != nullptr && inner->instance() != nullptr ? inner->instance() : instance;
}

std::string number_text(double value) {
    char text[133] = {};
    EXP_format_value(value, text);
    return text;
}

bool option_text(InstanceValue* element, std::string* text) {
    // The comma expression assigns the text first and then returns true; *text stays as it was
    // when no class matches.
    if (auto* i = as<IntegerInstanceValue>(element, IntegerInstanceValueClassId)) return *text = std::to_string(i->value()), true;
    if (auto* n = as<NumberInstanceValue>(element, NumberInstanceValueClassId)) return *text = number_text(n->value()), true;
    if (auto* m = as<NameInstanceValue>(element, NameInstanceValueClassId)) return *text = m->name(), true;
    if (auto* s = as<StringInstanceValue>(element, StringInstanceValueClassId)) return *text = s->value(), true;
    return false;
}

// Both sides must pass the same class check, so the integer 1 and the number 1.0 are unequal.
// Numbers are compared exactly, without a tolerance, and a null on either side gives false, even
// for two nulls.
bool same_value(InstanceValue* a, InstanceValue* b) {
    if (auto* x = as<IntegerInstanceValue>(a, IntegerInstanceValueClassId))
        if (auto* y = as<IntegerInstanceValue>(b, IntegerInstanceValueClassId)) return x->value() == y->value();
    if (auto* x = as<NumberInstanceValue>(a, NumberInstanceValueClassId))
        if (auto* y = as<NumberInstanceValue>(b, NumberInstanceValueClassId)) return x->value() == y->value();
    if (auto* x = as<NameInstanceValue>(a, NameInstanceValueClassId))
        if (auto* y = as<NameInstanceValue>(b, NameInstanceValueClassId)) return std::strcmp(x->name(), y->name()) == 0;
    if (auto* x = as<StringInstanceValue>(a, StringInstanceValueClassId))
        if (auto* y = as<StringInstanceValue>(b, StringInstanceValueClassId)) return std::strcmp(x->value(), y->value()) == 0;
    return false;
}

bool name_rule_texts(const char* name, std::string* type, std::string* value) {
    char* formatted = KLINK_format_name(name);
    if (formatted == nullptr) return false;
    *type = "Name";
    *value = formatted;
    // The formatted name is a host block; it is freed once *value holds its own copy. On the early
    // return above, neither output has been written.
    SM_free(formatted);
    return true;
}

bool value_rule_texts(InstanceValue* element, std::string* type, std::string* value) {
    if (auto* i = as<IntegerInstanceValue>(element, IntegerInstanceValueClassId))
        return *type = "integer", *value = std::to_string(i->value()), true;
    if (auto* n = as<NumberInstanceValue>(element, NumberInstanceValueClassId))
        return *type = "number", *value = number_text(n->value()), true;
    if (auto* m = as<NameInstanceValue>(element, NameInstanceValueClassId)) return name_rule_texts(m->name(), type, value);
    // Unlike option_text, a string is quoted here, because the result is rule text and not display
    // text: a"b becomes "a\"b".
    if (auto* s = as<StringInstanceValue>(element, StringInstanceValueClassId))
        return *type = "string", *value = UDFS_zv_string_literal(s->value()), true;
    return false;
}

}  // namespace udfs_zv
