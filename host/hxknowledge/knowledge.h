// The host's knowledge language as far as the modelling application uses it:
// instances of knowledge classes linked to host objects (a feature record's
// knowledge link gives its instance), rule tokens, rule evaluation and rule
// values. A rule's value is a new object of the object manager that the
// caller deletes with OM_delete_object; a list value owns its elements.
//
// Instances belong to a part (the part of the object they are linked to, else
// the work part when made); each part's instance manager finds them by name
// and takes dynamic rules: a rule given by a type text and a value text, as a
// dialog writes an edited parameter back (undoable).
//
// In the stand-in a test builds instances and their rules with
// hx::knowledge::make_instance and set_rule; what an instance's rule yields
// is fixed data, evaluated or not, or what a test's recompute function makes
// of the instance's rules when the rule's value is asked.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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
// The instances of one part.
class InstanceManager;
// One rule of an instance; lives as long as its instance.
class Rule;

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

class NumberInstanceValue : public InstanceValue {
public:
    double value() const { return value_; }
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    NumberInstanceValue(int memoryType, void* context) : InstanceValue(memoryType, context) {}

private:
    friend struct ValueAccess;
    double value_ = 0.0;
};

// A text value; the text belongs to the value.
class StringInstanceValue : public InstanceValue {
public:
    const char* value() const { return text_ ? text_ : ""; }
    void cascade_destroy() override;
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    StringInstanceValue(int memoryType, void* context) : InstanceValue(memoryType, context) {}

private:
    friend struct ValueAccess;
    char* text_ = nullptr;  // host allocator
};

// A name value (a rule-language name, such as a parameter's or "separator").
class NameInstanceValue : public InstanceValue {
public:
    const char* name() const { return text_ ? text_ : ""; }
    void cascade_destroy() override;
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    NameInstanceValue(int memoryType, void* context) : InstanceValue(memoryType, context) {}

private:
    friend struct ValueAccess;
    char* text_ = nullptr;  // host allocator
};

extern OM::ClassId InstanceValueClassId;
extern OM::ClassId IntegerInstanceValueClassId;
extern OM::ClassId ListInstanceValueClassId;
extern OM::ClassId InstanceInstanceValueClassId;
extern OM::ClassId ObjectInstanceValueClassId;
extern OM::ClassId NumberInstanceValueClassId;
extern OM::ClassId StringInstanceValueClassId;
extern OM::ClassId NameInstanceValueClassId;

}  // namespace Norvik::IM

// A knowledge link: the relation between a host object and the instance
// that drives it. Owned by the host.
struct KLINK_link_s;
using KLINK_t = KLINK_link_s*;

inline constexpr int KBL_ERR_NO_INSTANCE = 1120001;  // a null or unknown instance
inline constexpr int KBL_ERR_NO_RULE = 1120002;      // the instance has no rule of that token
inline constexpr int KBL_ERR_BAD_TOKEN = 1120003;
inline constexpr int KBL_ERR_NO_MEMORY = 1120004;    // no memory for the value
inline constexpr int KBL_ERR_BAD_TYPE = 1120005;     // a dynamic rule's type text names no type
inline constexpr int KBL_ERR_BAD_VALUE = 1120006;    // a value text that is not a value of its type
inline constexpr int KBL_ERR_NO_VALUE = 1120007;     // a rule of a type without a value class here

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

// The instance's rule of that token, null when it has none.
Norvik::IM::Rule* KBL_ask_rule_of_instance(Norvik::IM::Instance* instance, int token);
// The rule's type text ("Integer", "Number", "String", "Name", "List",
// "Instance", "Any", or a dynamic rule's own type text such as "point");
// the host's text, valid while the rule lives. Null for a null rule.
const char* KBL_ask_rule_type(Norvik::IM::Rule* rule);
// The instance manager of a part, null for what is not a part.
Norvik::IM::InstanceManager* IM_ask_instance_manager(tag_t part);
// The instance of the manager's part named by the name chain (the stand-in's
// instances are not nested: the chain is the instance's name); null for none.
Norvik::IM::Instance* KBL_ask_part_from_name_chain(Norvik::IM::InstanceManager* manager, const char* name_chain);
// The instance's name, by which its part's instance manager finds it (the
// host's text, valid while the instance lives), and its part: the part of
// the object it is linked to, else the part it was made in. Null and
// NULL_TAG for what is no instance.
const char* KBL_ask_name_of_instance(Norvik::IM::Instance* instance);
tag_t KBL_ask_part_of_instance(Norvik::IM::Instance* instance);
// Gives the instance named `instance_name` of the manager's part the rule
// `rule_name` of type `type` (case-insensitive: "integer", "number",
// "boolean", "string", "name", "point", "vector") whose value is `value`:
// "%d", a number, "True"/"False", "\"text\"", a formatted name
// (KLINK_format_name), "Point(x,y,z)", "Vector(x,y,z)". It replaces any rule
// of that name, undoably; both texts are kept. 0, KBL_ERR_NO_INSTANCE (no
// manager or no such instance), KBL_ERR_BAD_TOKEN (no rule name),
// KBL_ERR_BAD_TYPE or KBL_ERR_BAD_VALUE (the instance unchanged).
int KBL_create_dynamic_rule(Norvik::IM::InstanceManager* manager, const char* instance_name, const char* rule_name,
                            const char* type, const char* value);

// Whether an instance of the part exists.
logical KLINK_does_rules_exist_in_part(tag_t part);
// Whether the object has a link with an instance.
logical KLINK_is_object_instantiated(tag_t object);
// Brings the part dependencies of the link's instance up to date (event
// `knowledge.dependencies` {instance}). 0, or KBL_ERR_NO_INSTANCE for a
// null link or a link without instance.
int KLINK_restore_part_dependencies(KLINK_t klink);
// Tells the link's dependants that the object it links changed (the link's
// change notification; event `knowledge.changed` {object}). Nothing for a
// null link.
void KLINK_notify_change(KLINK_t klink);
// Rebuilds the class editor's trees after rules changed (recorded).
void CLASSED_rebuild_trees();
// The value text of a name: "#" and the name, in a block of the host
// allocator the caller frees with SM_free; null for a null or empty text or
// one with characters other than letters, digits and "_" (or a leading digit).
char* KLINK_format_name(const char* name);
// The rule text that names a host object: "HostPointer(%u)" with the tag,
// "HostPointer(%u, source)" for the source side; the same for the same tag.
// In a block of the host allocator the caller frees with SM_free; null for
// NULL_TAG or a tag that names no live object.
char* ZV_get_hostpointer_rule_text_utf8(tag_t object, logical source);

namespace hx {
template <>
struct ArgText<Norvik::IM::Instance*> {
    static std::string render(Norvik::IM::Instance* instance);
};
}  // namespace hx

namespace hx::knowledge {

// One value: an element of a list rule, or the value of a single-valued rule.
struct Element {
    enum Kind { instance, object, integer, number, string, name } kind = object;
    Norvik::IM::Instance* instance_value = nullptr;
    tag_t object_value = NULL_TAG;
    int integer_value = 0;
    double number_value = 0.0;
    std::string text;  // of a string or a name
};
inline Element instance_element(Norvik::IM::Instance* i) {
    Element e;
    e.kind = Element::instance;
    e.instance_value = i;
    return e;
}
inline Element object_element(tag_t o) {
    Element e;
    e.object_value = o;
    return e;
}
inline Element integer_element(int v) {
    Element e;
    e.kind = Element::integer;
    e.integer_value = v;
    return e;
}
inline Element number_element(double v) {
    Element e;
    e.kind = Element::number;
    e.number_value = v;
    return e;
}
inline Element string_element(std::string t) {
    Element e;
    e.kind = Element::string;
    e.text = std::move(t);
    return e;
}
inline Element name_element(std::string t) {
    Element e;
    e.kind = Element::name;
    e.text = std::move(t);
    return e;
}

// Makes a list rule's elements from the instance's rules as they are now.
using Recompute = std::function<std::vector<Element>(Norvik::IM::Instance*)>;

// A new instance named `name`, linked to `object` (NULL_TAG: no link).
Norvik::IM::Instance* make_instance(const std::string& name, tag_t object);
// Links `object` to no instance: a link without instance.
void link_without_instance(tag_t object);
// The instance's rule `rule` yields an integer, or a list.
void set_rule(Norvik::IM::Instance* instance, const std::string& rule, int value);
void set_rule(Norvik::IM::Instance* instance, const std::string& rule, std::vector<Element> elements);
// The rule yields one value of any kind (a number, a string, a name...).
void set_value_rule(Norvik::IM::Instance* instance, const std::string& rule, Element value);
// The list rule `rule` is made by `recompute` each time its value is asked,
// from the rules the instance has then (dynamic rules included).
void set_recompute(Norvik::IM::Instance* instance, const std::string& rule, Recompute recompute);
// The current value of a single-valued rule (a dynamic rule's once its value
// text is read), null for a list rule, a rule the instance lacks, or a type
// without a value class here (boolean, point, vector).
const Element* rule_value(Norvik::IM::Instance* instance, const std::string& rule);
// The texts of the instance's dynamic rule: type and value; null for none.
struct DynamicTexts {
    std::string type;
    std::string value;
};
const DynamicTexts* dynamic_texts(Norvik::IM::Instance* instance, const std::string& rule);
// An editable parameter: a number rule `name` of that value, named at the
// end of the instance's "input_parameters" list (made when missing).
void add_parameter(Norvik::IM::Instance* instance, const std::string& name, double value);
// The number (or integer) the parameter's rule holds now; none for a rule
// the instance lacks or one of another value.
std::optional<double> parameter_value(Norvik::IM::Instance* instance, const std::string& name);
// True for an instance the knowledge service holds.
bool is_instance(const Norvik::IM::Instance* instance);
// The instance of that name, null for none.
Norvik::IM::Instance* find_instance(const std::string& name);
// Rule values now alive (made by KBL_ask_value_of_rule and not deleted).
int live_values();

}  // namespace hx::knowledge
