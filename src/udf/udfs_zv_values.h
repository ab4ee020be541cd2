// Rule values as the rule-parameter engine reads and writes them: a value
// asked of a rule and deleted with its holder, the root instance of a
// parameter list, the texts of list elements and of dynamic rules.
#pragma once

#include <string>

#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxknowledge/knowledge.h"

namespace udfs_zv {

template <typename T>
T* as(Norvik::IM::InstanceValue* value, Norvik::OM::ClassId class_id) {
    return value != nullptr && OM_check_ptr_class(value, class_id) ? static_cast<T*>(value) : nullptr;
}

// A rule's value, deleted with its holder (null when the rule gives none).
struct RuleValue {
    Norvik::IM::InstanceValue* value = nullptr;
    RuleValue() = default;
    RuleValue(const RuleValue&) = delete;
    RuleValue& operator=(const RuleValue&) = delete;
    ~RuleValue() noexcept(false);
    template <typename T>
    T* as(Norvik::OM::ClassId class_id) const {
        return udfs_zv::as<T>(value, class_id);
    }
    Norvik::IM::ListInstanceValue* list() const {
        return as<Norvik::IM::ListInstanceValue>(Norvik::IM::ListInstanceValueClassId);
    }

private:
    // The delete's host error passes on, but not while another unwinds.
    brevel::GuardEnd end_;
};

// The value of the instance's rule of that name into `out` (any value it
// held is deleted first); false when there is none.
bool ask(Norvik::IM::Instance* instance, const std::string& rule, RuleValue* out);
// The "input_parameters" list of the instance; false without the rule.
bool parameter_list(Norvik::IM::Instance* instance, RuleValue* out);
// The instance whose parameters the list names: the inner instance when
// the list holds exactly one element that is an instance, else the
// instance itself.
Norvik::IM::Instance* root_instance(Norvik::IM::Instance* instance);

// A number as the expression system formats it.
std::string number_text(double value);
// The text an option element shows: integers, numbers and names by their
// text, strings as they are; false for any other element.
bool option_text(Norvik::IM::InstanceValue* element, std::string* text);
// Whether two values are equal: of the same class and value.
bool same_value(Norvik::IM::InstanceValue* a, Norvik::IM::InstanceValue* b);
// The dynamic rule a name parameter's text gives: type "Name" and the
// formatted name; false for a text that is no name.
bool name_rule_texts(const char* name, std::string* type, std::string* value);
// The dynamic rule an option element gives: an integer as integer, a
// number as number, a name as a name, a string as a string literal.
bool value_rule_texts(Norvik::IM::InstanceValue* element, std::string* type, std::string* value);

}  // namespace udfs_zv
