// The host's knowledge language as far as the modelling application uses it:
// instances of knowledge classes linked to host objects (a feature record's
// knowledge link gives its instance), rule tokens, rule evaluation and rule
// values. A rule's value is a new object of the object manager that the
// caller deletes with OM_delete_object; a list value owns its elements.
//
// In the stand-in a test builds instances and their rules with
// hx::knowledge::make_instance and set_rule; what an instance's rule yields
// is fixed data, evaluated or not.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "standin/host_call.h"

namespace Norvik::IM {

// An instance of a knowledge class. Opaque to the library: it is handed
// around by pointer and asked through the KLINK_, KBL_ and UDFS_zv_ calls.
class Instance;

// Base of every rule value.
class InstanceValue : public OM::MethodicObject {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    InstanceValue(int memoryType, void* context) : MethodicObject(memoryType, context) {}
};

class IntegerInstanceValue : public InstanceValue {
public:
    int value() const { return value_; }
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    IntegerInstanceValue(int memoryType, void* context) : InstanceValue(memoryType, context) {}

private:
    friend struct ValueAccess;
    int value_ = 0;
};

// A list of values; deleting the list deletes its elements.
class ListInstanceValue : public InstanceValue {
public:
    int count() const { return count_; }
    InstanceValue* element(int index) const { return index >= 0 && index < count_ ? elements_[index] : nullptr; }
    void cascade_destroy() override;
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    ListInstanceValue(int memoryType, void* context) : InstanceValue(memoryType, context) {}

private:
    friend struct ValueAccess;
    InstanceValue** elements_ = nullptr;  // host allocator
    int count_ = 0;
};

// A value naming another instance.
class InstanceInstanceValue : public InstanceValue {
public:
    Instance* instance() const { return instance_; }
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    InstanceInstanceValue(int memoryType, void* context) : InstanceValue(memoryType, context) {}

private:
    friend struct ValueAccess;
    Instance* instance_ = nullptr;
};

// A value naming a host object (NULL_TAG: none).
class ObjectInstanceValue : public InstanceValue {
public:
    tag_t object() const { return object_; }
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    ObjectInstanceValue(int memoryType, void* context) : InstanceValue(memoryType, context) {}

private:
    friend struct ValueAccess;
    tag_t object_ = NULL_TAG;
};

extern OM::ClassId InstanceValueClassId;
extern OM::ClassId IntegerInstanceValueClassId;
extern OM::ClassId ListInstanceValueClassId;
extern OM::ClassId InstanceInstanceValueClassId;
extern OM::ClassId ObjectInstanceValueClassId;

}  // namespace Norvik::IM

// A knowledge link: the relation between a host object and the instance
// that drives it. Owned by the host.
struct KLINK_link_s;
using KLINK_t = KLINK_link_s*;

inline constexpr int KBL_ERR_NO_INSTANCE = 1120001;  // a null or unknown instance
inline constexpr int KBL_ERR_NO_RULE = 1120002;      // the instance has no rule of that token
inline constexpr int KBL_ERR_BAD_TOKEN = 1120003;
inline constexpr int KBL_ERR_NO_MEMORY = 1120004;    // no memory for the value

// The link of an object, null when the object has none.
KLINK_t KLINK_ask_klink_of_object(tag_t object);
// The instance of a link, null for a null link or a link without instance.
Norvik::IM::Instance* KLINK_ask_instance_of_klink(KLINK_t klink);
// The link of an instance (null when it has none) and the object of a link.
KLINK_t KLINK_ask_klink_of_instance(Norvik::IM::Instance* instance);
tag_t KLINK_ask_object_of_klink(KLINK_t klink);

// The token of a rule name such as "%edit_dialog"; the same name always
// gives the same token. 0 for a null or empty name.
int DFK_ask_token(const char* name);

// Evaluates the instance's rule. 0, KBL_ERR_NO_INSTANCE or KBL_ERR_BAD_TOKEN;
// a rule the instance lacks evaluates to nothing and answers 0.
int KBL_evaluate_rule(Norvik::IM::Instance* instance, int token);
// The rule's value: 0 and a new value object (the caller deletes it with
// OM_delete_object), or an error code and null.
int KBL_ask_value_of_rule(Norvik::IM::Instance* instance, int token, Norvik::IM::InstanceValue** value);

namespace hx {
template <>
struct ArgText<Norvik::IM::Instance*> {
    static std::string render(Norvik::IM::Instance* instance);
};
}  // namespace hx

namespace hx::knowledge {

// One element of a list rule.
struct Element {
    enum Kind { instance, object, integer } kind = object;
    Norvik::IM::Instance* instance_value = nullptr;
    tag_t object_value = NULL_TAG;
    int integer_value = 0;
};
inline Element instance_element(Norvik::IM::Instance* i) { return {Element::instance, i, NULL_TAG, 0}; }
inline Element object_element(tag_t o) { return {Element::object, nullptr, o, 0}; }
inline Element integer_element(int v) { return {Element::integer, nullptr, NULL_TAG, v}; }

// An editable parameter of an instance's rules.
struct Parameter {
    std::string name;
    double value = 0.0;
};

// A new instance named `name`, linked to `object` (NULL_TAG: no link).
Norvik::IM::Instance* make_instance(const std::string& name, tag_t object);
// Links `object` to no instance: a link without instance.
void link_without_instance(tag_t object);
// The instance's rule `rule` yields an integer, or a list.
void set_rule(Norvik::IM::Instance* instance, const std::string& rule, int value);
void set_rule(Norvik::IM::Instance* instance, const std::string& rule, std::vector<Element> elements);
void add_parameter(Norvik::IM::Instance* instance, const std::string& name, double value);
const std::vector<Parameter>& parameters(Norvik::IM::Instance* instance);
// Set the parameter's value (undoable): for the host's own dialog code.
void set_parameter_value(Norvik::IM::Instance* instance, std::size_t index, double value);
// True for an instance the knowledge service holds.
bool is_instance(const Norvik::IM::Instance* instance);
// The instance of that name, null for none.
Norvik::IM::Instance* find_instance(const std::string& name);
// Rule values now alive (made by KBL_ask_value_of_rule and not deleted).
int live_values();

}  // namespace hx::knowledge
