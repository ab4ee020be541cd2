// The stand-in's knowledge language: instances with links to host objects,
// rules with fixed values, and the rule-value classes of the object manager.
#include "hxknowledge/knowledge.h"

#include <deque>
#include <map>
#include <memory>

#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxundo/undo_log.h"
#include "standin/host_state.h"

namespace Norvik::IM {

class Instance {
public:
    struct Rule {
        bool is_list = false;
        int integer = 0;
        std::vector<hx::knowledge::Element> elements;
    };
    std::string name;
    KLINK_t link = nullptr;
    std::map<int, Rule> rules;  // by token
    std::vector<hx::knowledge::Parameter> parameters;
};

OM::ClassId InstanceValueClassId = 0;
OM::ClassId IntegerInstanceValueClassId = 0;
OM::ClassId ListInstanceValueClassId = 0;
OM::ClassId InstanceInstanceValueClassId = 0;
OM::ClassId ObjectInstanceValueClassId = 0;

OM::Object* InstanceValue::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) InstanceValue(memoryType, context) : nullptr;
}
OM::Object* IntegerInstanceValue::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) IntegerInstanceValue(memoryType, context) : nullptr;
}
OM::Object* ListInstanceValue::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) ListInstanceValue(memoryType, context) : nullptr;
}
OM::Object* InstanceInstanceValue::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) InstanceInstanceValue(memoryType, context) : nullptr;
}
OM::Object* ObjectInstanceValue::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) ObjectInstanceValue(memoryType, context) : nullptr;
}

void ListInstanceValue::cascade_destroy() {
    for (int i = 0; i < count_; ++i)
        if (elements_[i] != nullptr) OM_delete_object(elements_[i]);
    SM_free(elements_);
    elements_ = nullptr;
    count_ = 0;
    InstanceValue::cascade_destroy();
}

struct ValueAccess {
    static void set(IntegerInstanceValue& v, int value) { v.value_ = value; }
    static void set(InstanceInstanceValue& v, Instance* instance) { v.instance_ = instance; }
    static void set(ObjectInstanceValue& v, tag_t object) { v.object_ = object; }
    static void set(ListInstanceValue& v, InstanceValue** elements, int count) {
        v.elements_ = elements;
        v.count_ = count;
    }
};

}  // namespace Norvik::IM

struct KLINK_link_s {
    tag_t object = NULL_TAG;
    Norvik::IM::Instance* instance = nullptr;
};

namespace {

using Norvik::IM::Instance;
using Norvik::IM::InstanceValue;

template <typename T>
std::uint64_t size_of(void*) { return sizeof(T); }

void register_value_classes() {
    static bool done = false;
    if (done) return;
    done = true;
    struct Row {
        const char* name;
        const char* parent;
        Norvik::OM::ClassId* cell;
        Norvik::OM::ConstructCallback construct;
        Norvik::OM::SizeCallback size;
    };
    using namespace Norvik::IM;
    const Row rows[] = {
        {"Norvik::IM::InstanceValue", "Norvik::OM::MethodicObject", &InstanceValueClassId,
         &InstanceValue::CreateCallback, &size_of<InstanceValue>},
        {"Norvik::IM::IntegerInstanceValue", "Norvik::IM::InstanceValue", &IntegerInstanceValueClassId,
         &IntegerInstanceValue::CreateCallback, &size_of<IntegerInstanceValue>},
        {"Norvik::IM::ListInstanceValue", "Norvik::IM::InstanceValue", &ListInstanceValueClassId,
         &ListInstanceValue::CreateCallback, &size_of<ListInstanceValue>},
        {"Norvik::IM::InstanceInstanceValue", "Norvik::IM::InstanceValue", &InstanceInstanceValueClassId,
         &InstanceInstanceValue::CreateCallback, &size_of<InstanceInstanceValue>},
        {"Norvik::IM::ObjectInstanceValue", "Norvik::IM::InstanceValue", &ObjectInstanceValueClassId,
         &ObjectInstanceValue::CreateCallback, &size_of<ObjectInstanceValue>},
    };
    std::uint32_t code = 0x80000001;
    for (const Row& row : rows) {
        hx::om::ClassSpec spec;
        spec.name = row.name;
        spec.id_cell = row.cell;
        spec.code = code++;
        spec.parent = row.parent;
        spec.schema = "Norvik::IM";
        spec.construct = row.construct;
        spec.size = row.size;
        hx::om::register_class(std::move(spec));
    }
}

// Registered at the stand-in's load, like the host's other classes.
const bool value_classes_registered = (register_value_classes(), true);

struct KnowledgeState {
    std::deque<std::unique_ptr<Instance>> instances;
    std::map<tag_t, std::unique_ptr<KLINK_link_s>> links;  // by object
    int baseline_values = 0;
};

KnowledgeState& state() {
    static KnowledgeState s;
    return s;
}

// The rule dictionary outlives a reset, as the host's does.
std::map<std::string, int>& tokens() {
    static std::map<std::string, int> t;
    return t;
}

int token_of(const std::string& name) {
    if (name.empty()) return 0;
    auto [it, added] = tokens().emplace(name, static_cast<int>(tokens().size()) + 1);
    return it->second;
}

bool known(const Instance* instance) {
    for (const auto& i : state().instances)
        if (i.get() == instance) return true;
    return false;
}

const hx::StateRegistrar reset_knowledge{"knowledge", [] {
    state().instances.clear();
    state().links.clear();
}};

// Every rule value handed out is deleted by whoever asked for it.
const hx::BalanceRegistrar value_balance{{
    "knowledge values",
    [] {
        std::vector<std::string> problems;
        const int now = hx::knowledge::live_values();
        if (now != state().baseline_values)
            problems.push_back(std::to_string(now - state().baseline_values) + " rule values not deleted");
        return problems;
    },
    [] { state().baseline_values = hx::knowledge::live_values(); },
}};

template <typename T>
T* make_value(Norvik::OM::ClassId class_id) {
    return static_cast<T*>(Norvik::OM::ObjectFactory::CreateObject(class_id, 1, nullptr));
}

InstanceValue* make_element(const hx::knowledge::Element& e) {
    using namespace Norvik::IM;
    switch (e.kind) {
    case hx::knowledge::Element::instance: {
        auto* v = make_value<InstanceInstanceValue>(InstanceInstanceValueClassId);
        ValueAccess::set(*v, e.instance_value);
        return v;
    }
    case hx::knowledge::Element::object: {
        auto* v = make_value<ObjectInstanceValue>(ObjectInstanceValueClassId);
        ValueAccess::set(*v, e.object_value);
        return v;
    }
    case hx::knowledge::Element::integer: {
        auto* v = make_value<IntegerInstanceValue>(IntegerInstanceValueClassId);
        ValueAccess::set(*v, e.integer_value);
        return v;
    }
    }
    return nullptr;
}

// A list value with its elements; nothing is left behind when making one fails.
InstanceValue* make_list(const std::vector<hx::knowledge::Element>& elements) {
    using namespace Norvik::IM;
    auto* list = make_value<ListInstanceValue>(ListInstanceValueClassId);
    if (elements.empty()) return list;
    auto** cells = static_cast<InstanceValue**>(SM_calloc(elements.size(), sizeof(InstanceValue*)));
    if (cells == nullptr) {
        OM_delete_object(list);
        return nullptr;
    }
    ValueAccess::set(*list, cells, static_cast<int>(elements.size()));
    try {
        for (std::size_t i = 0; i < elements.size(); ++i) cells[i] = make_element(elements[i]);
    } catch (...) {
        OM_delete_object(list);
        throw;
    }
    return list;
}

}  // namespace

std::string hx::ArgText<Norvik::IM::Instance*>::render(Norvik::IM::Instance* instance) {
    if (instance == nullptr) return "null";
    return known(instance) ? quoted(instance->name) : "ptr";
}

KLINK_t KLINK_ask_klink_of_object(tag_t object) {
    hx::HostCall call(__func__, object);
    auto it = state().links.find(object);
    return it == state().links.end() ? nullptr : it->second.get();
}

Norvik::IM::Instance* KLINK_ask_instance_of_klink(KLINK_t klink) {
    hx::HostCall call(__func__, klink);
    return klink ? klink->instance : nullptr;
}

KLINK_t KLINK_ask_klink_of_instance(Norvik::IM::Instance* instance) {
    hx::HostCall call(__func__, instance);
    return known(instance) ? instance->link : nullptr;
}

tag_t KLINK_ask_object_of_klink(KLINK_t klink) {
    hx::HostCall call(__func__, klink);
    if (call.programmed()) return call.result<tag_t>();
    return klink ? klink->object : NULL_TAG;
}

int DFK_ask_token(const char* name) {
    hx::HostCall call(__func__, name);
    if (call.programmed()) return call.result<int>();
    return name ? token_of(name) : 0;
}

int KBL_evaluate_rule(Norvik::IM::Instance* instance, int token) {
    hx::HostCall call(__func__, instance, token);
    if (call.programmed()) return call.result<int>();
    if (!known(instance)) return KBL_ERR_NO_INSTANCE;
    if (token <= 0 || token > static_cast<int>(tokens().size())) return KBL_ERR_BAD_TOKEN;
    return 0;
}

int KBL_ask_value_of_rule(Norvik::IM::Instance* instance, int token, Norvik::IM::InstanceValue** value) {
    hx::HostCall call(__func__, instance, token, value);
    if (value == nullptr) return KBL_ERR_NO_RULE;
    *value = nullptr;
    if (call.programmed()) return call.result<int>();
    if (!known(instance)) return KBL_ERR_NO_INSTANCE;
    auto it = instance->rules.find(token);
    if (it == instance->rules.end()) return KBL_ERR_NO_RULE;
    const Instance::Rule& rule = it->second;
    if (rule.is_list) {
        *value = make_list(rule.elements);
        if (*value == nullptr) return KBL_ERR_NO_MEMORY;
    } else {
        auto* v = make_value<Norvik::IM::IntegerInstanceValue>(Norvik::IM::IntegerInstanceValueClassId);
        Norvik::IM::ValueAccess::set(*v, rule.integer);
        *value = v;
    }
    return 0;
}

namespace hx::knowledge {

Norvik::IM::Instance* make_instance(const std::string& name, tag_t object) {
    auto& instance = state().instances.emplace_back(std::make_unique<Instance>());
    instance->name = name;
    if (object != NULL_TAG) {
        auto& link = state().links[object];
        link = std::make_unique<KLINK_link_s>(KLINK_link_s{object, instance.get()});
        instance->link = link.get();
    }
    return instance.get();
}

void link_without_instance(tag_t object) {
    state().links[object] = std::make_unique<KLINK_link_s>(KLINK_link_s{object, nullptr});
}

void set_rule(Norvik::IM::Instance* instance, const std::string& rule, int value) {
    instance->rules[token_of(rule)] = Instance::Rule{false, value, {}};
}

void set_rule(Norvik::IM::Instance* instance, const std::string& rule, std::vector<Element> elements) {
    instance->rules[token_of(rule)] = Instance::Rule{true, 0, std::move(elements)};
}

void add_parameter(Norvik::IM::Instance* instance, const std::string& name, double value) {
    instance->parameters.push_back({name, value});
}

const std::vector<Parameter>& parameters(Norvik::IM::Instance* instance) { return instance->parameters; }

void set_parameter_value(Norvik::IM::Instance* instance, std::size_t index, double value) {
    if (!known(instance) || index >= instance->parameters.size()) return;
    double& cell = instance->parameters[index].value;
    const double old = cell;
    if (old == value) return;
    cell = value;
    if (!hx::undo::restoring())
        hx::undo::log_change("rule parameter " + instance->parameters[index].name, [instance, index, old] {
            if (known(instance) && index < instance->parameters.size()) instance->parameters[index].value = old;
        });
}

bool is_instance(const Norvik::IM::Instance* instance) { return known(instance); }

Norvik::IM::Instance* find_instance(const std::string& name) {
    for (const auto& i : state().instances)
        if (i->name == name) return i.get();
    return nullptr;
}

int live_values() {
    int n = 0;
    for (const auto& record : hx::om::live_objects())
        n += hx::om::is_subclass(record->cls, Norvik::IM::InstanceValueClassId);
    return n;
}

}  // namespace hx::knowledge
