// The stand-in's knowledge language: instances with links to host objects,
// rules with fixed values, and the rule-value classes of the object manager.
#include "hxknowledge/knowledge.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace Norvik::IM {

// One rule in one of three shapes: a single value, a list with stored elements, or a list made
// afresh by a function. is_list picks between value and list, and for a list a set recompute wins
// over elements.
class Rule {
public:
    bool is_list = false;
    hx::knowledge::Element value = hx::knowledge::integer_element(0);  // of a single-valued rule
    // False for the boolean, point and vector rules of dynamic_rule, whose content survives only
    // as text in dynamic; asking for their value answers KBL_ERR_NO_VALUE.
    bool has_value = true;  // false: a type without a value class here
    std::vector<hx::knowledge::Element> elements;
    hx::knowledge::Recompute recompute;  // makes the elements when set
    // KBL_ask_rule_type hands out a pointer into this string, so it holds only while the rule is
    // neither replaced nor removed.
    std::string type;
    // The type and value texts as they were passed to KBL_create_dynamic_rule; empty for rules
    // made by the set_ functions.
    std::optional<hx::knowledge::DynamicTexts> dynamic;
};

class Instance {
public:
    std::string name;
    // Points into the links map of KnowledgeState, which owns the link.
    KLINK_t link = nullptr;
    tag_t part = NULL_TAG;       // of an instance without link: the work part when made
    // KBL_ask_rule_of_instance gives out addresses of these entries. A std::map keeps them in
    // place while others come and go, and replacing a rule assigns into the same entry.
    std::map<int, Rule> rules;  // by token
};

// Carries only its part; callers hold its address, and known compares that address with the stored
// managers.
class InstanceManager {
public:
    tag_t part = NULL_TAG;
};

OM::ClassId InstanceValueClassId = 0;
OM::ClassId IntegerInstanceValueClassId = 0;
OM::ClassId ListInstanceValueClassId = 0;
OM::ClassId InstanceInstanceValueClassId = 0;
OM::ClassId ObjectInstanceValueClassId = 0;
OM::ClassId NumberInstanceValueClassId = 0;
OM::ClassId StringInstanceValueClassId = 0;
OM::ClassId NameInstanceValueClassId = 0;

// Constructs in memory the caller supplies and allocates nothing itself; null memory gives a null
// object. The other value classes follow the same pattern.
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

OM::Object* NumberInstanceValue::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) NumberInstanceValue(memoryType, context) : nullptr;
}
OM::Object* StringInstanceValue::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) StringInstanceValue(memoryType, context) : nullptr;
}
OM::Object* NameInstanceValue::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) NameInstanceValue(memoryType, context) : nullptr;
}

// The text is the block make_text_value handed over, so the value frees it. This happens before
// the base class does its share of the destruction.
void StringInstanceValue::cascade_destroy() {
    SM_free(text_);
    text_ = nullptr;
    InstanceValue::cascade_destroy();
}

void NameInstanceValue::cascade_destroy() {
    SM_free(text_);
    text_ = nullptr;
    InstanceValue::cascade_destroy();
}

// The list owns both its element objects and the array holding them. The elements go first,
// because their addresses are in the array.
void ListInstanceValue::cascade_destroy() {
    for (int i = 0; i < count_; ++i)
        if (elements_[i] != nullptr) OM_delete_object(elements_[i]);
    SM_free(elements_);
    elements_ = nullptr;
    count_ = 0;
    InstanceValue::cascade_destroy();
}

// The one place that fills the fields of the value classes. Pointers are stored as they are, not
// copied: a text or cell array passed here belongs to the value from then on.
struct ValueAccess {
    static void set(IntegerInstanceValue& v, int value) { v.value_ = value; }
    static void set(InstanceInstanceValue& v, Instance* instance) { v.instance_ = instance; }
    static void set(ObjectInstanceValue& v, tag_t object) { v.object_ = object; }
    static void set(NumberInstanceValue& v, double value) { v.value_ = value; }
    static void set(StringInstanceValue& v, char* text) { v.text_ = text; }
    static void set(NameInstanceValue& v, char* text) { v.text_ = text; }
    static void set(ListInstanceValue& v, InstanceValue** elements, int count) {
        v.elements_ = elements;
        v.count_ = count;
    }
};

}  // namespace Norvik::IM

// Ties an object to its instance. The instance may be null, for an object that
// link_without_instance has linked.
struct KLINK_link_s {
    tag_t object = NULL_TAG;
    Norvik::IM::Instance* instance = nullptr;
};

namespace {

using Norvik::IM::Instance;
using Norvik::IM::InstanceValue;

template <typename T>
std::uint64_t size_of(void*) { return sizeof(T); }

// Describes the value classes in a table and registers them row by row. The done flag makes a
// second call do nothing, so a class is not registered twice.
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
    // The base class comes first because the other rows name it as their parent.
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
        {"Norvik::IM::NumberInstanceValue", "Norvik::IM::InstanceValue", &NumberInstanceValueClassId,
         &NumberInstanceValue::CreateCallback, &size_of<NumberInstanceValue>},
        {"Norvik::IM::StringInstanceValue", "Norvik::IM::InstanceValue", &StringInstanceValueClassId,
         &StringInstanceValue::CreateCallback, &size_of<StringInstanceValue>},
        {"Norvik::IM::NameInstanceValue", "Norvik::IM::InstanceValue", &NameInstanceValueClassId,
         &NameInstanceValue::CreateCallback, &size_of<NameInstanceValue>},
    };
    // Codes follow the row order: InstanceValue gets 0x80000001, IntegerInstanceValue 0x80000002,
    // and so on to 0x80000008 for NameInstanceValue. Moving a row or inserting one changes the
    // codes of those after it.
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

// Owns the instances, links and managers. Each is held through a unique_ptr, so the raw pointers
// given to callers stay valid while the containers grow; they end when the entry is replaced or
// cleared.
struct KnowledgeState {
    std::deque<std::unique_ptr<Instance>> instances;
    std::map<tag_t, std::unique_ptr<KLINK_link_s>> links;  // by object
    std::map<tag_t, std::unique_ptr<Norvik::IM::InstanceManager>> managers;  // by part
    // The number of live values from which the balance check counts; the reset of the knowledge
    // state does not touch it.
    int baseline_values = 0;
};

KnowledgeState& knowledge_state() {
    static KnowledgeState s;
    return s;
}

// The rule dictionary outlives a reset, as the host's does.
std::map<std::string, int>& tokens() {
    static std::map<std::string, int> t;
    return t;
}

// Gives the token of a name, adding the name when it is new. The size is taken before the
// insertion, so tokens run 1, 2, 3 without gaps, and emplace leaves the token of an existing name
// alone. 0 stands for an empty name.
int token_of(const std::string& name) {
    if (name.empty()) return 0;
    auto [it, added] = tokens().emplace(name, static_cast<int>(tokens().size()) + 1);
    return it->second;
}

// Compares addresses without following the pointer, so a caller may ask about an instance that a
// reset has already destroyed.
bool known(const Instance* instance) {
    for (const auto& i : knowledge_state().instances)
        if (i.get() == instance) return true;
    return false;
}

// After this the pointers handed out earlier are dangling; the known functions find no match for
// them until new entries are made.
const hx::StateRegistrar reset_knowledge{"knowledge", [] {
    knowledge_state().instances.clear();
    knowledge_state().links.clear();
    knowledge_state().managers.clear();
}};

using Norvik::IM::Rule;
using hx::knowledge::Element;

bool known(const KLINK_t link) {
    for (const auto& [object, l] : knowledge_state().links)
        if (l.get() == link) return true;
    return false;
}

// Searches the rules of all instances, since a rule does not record which instance holds it.
bool known(const Rule* rule) {
    for (const auto& i : knowledge_state().instances)
        for (const auto& [token, r] : i->rules)
            if (&r == rule) return true;
    return false;
}

bool known(const Norvik::IM::InstanceManager* manager) {
    for (const auto& [part, m] : knowledge_state().managers)
        if (m.get() == manager) return true;
    return false;
}

// A linked instance takes its part from its object at the time of asking; one without a link uses
// the part recorded when it was made.
tag_t part_of(const Instance& instance) {
    return instance.link ? PART_ask_part_of_object(instance.link->object) : instance.part;
}

const char* type_of(Element::Kind kind) {
    switch (kind) {
    case Element::instance: return "Instance";
    case Element::object: return "Any";
    case Element::integer: return "Integer";
    case Element::number: return "Number";
    case Element::string: return "String";
    case Element::name: return "Name";
    }
    // Reached only by a kind outside the enumeration.
    return "Any";
}

std::string lower(const char* text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, which a plain char may give for
    // bytes above 127; hence the detour through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "Width_2" is a name; an empty text, "2nd" and "a-b" are not.
bool is_name(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// A whole text read as a finite number.
std::optional<double> number_of(const std::string& text) {
    // strtod skips leading white space, so that has to be refused here. Trailing space is caught
    // below, where the conversion must end at the end of the text.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end is compared with the size rather than a zero byte, so a text with an embedded zero
    // is refused too. "inf", "nan" and an overflowing "1e999" fail isfinite.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "Word(a,b,c)" with three numbers.
bool is_triple(const std::string& text, const std::string& word) {
    // The length test comes first so that the subtraction below cannot wrap: the word and two
    // brackets are the least there can be.
    if (text.size() < word.size() + 2 || text.compare(0, word.size() + 1, word + "(") != 0 || text.back() != ')')
        return false;
    // For "Point(1,2,3)" this takes 12 - 5 - 2 = 5 characters from position 6, which is "1,2,3".
    std::string inner = text.substr(word.size() + 1, text.size() - word.size() - 2);
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = inner.find(',', start);
        // number_of refuses an empty piece, so "1,,3" and "1,2," fail here, before the parts are
        // counted.
        if (!number_of(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start)))
            return false;
        ++parts;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts == 3;
}

// The rule a dynamic rule's texts give, or the error code.
int dynamic_rule(const char* type, const char* value, Rule& rule) {
    // On an error the rule may be partly filled, so the caller must drop it.
    if (type == nullptr) return KBL_ERR_BAD_TYPE;
    if (value == nullptr) return KBL_ERR_BAD_VALUE;
    // The type is matched without regard to case, but rule.type and the dynamic texts keep the
    // caller's spelling.
    const std::string kind = lower(type);
    const std::string text = value;
    rule.dynamic = hx::knowledge::DynamicTexts{type, text};
    rule.type = type;
    if (kind == "integer") {
        const std::optional<double> v = number_of(text);
        // Range is tested before the cast, which is undefined for a double that does not fit an
        // int. The search for a point or exponent refuses "3.0" and "1e3", whose values are whole
        // but whose spelling is not an integer's.
        if (!v || *v != std::floor(*v) || std::fabs(*v) > 2147483647.0 || text.find_first_of(".eE") != std::string::npos)
            return KBL_ERR_BAD_VALUE;
        rule.value = hx::knowledge::integer_element(static_cast<int>(*v));
    } else if (kind == "number") {
        const std::optional<double> v = number_of(text);
        if (!v) return KBL_ERR_BAD_VALUE;
        rule.value = hx::knowledge::number_element(*v);
    } else if (kind == "string") {
        // A lone quote would be both first and last character, hence the length test. Two quotes
        // with nothing between them give an empty string.
        if (text.size() < 2 || text.front() != '"' || text.back() != '"') return KBL_ERR_BAD_VALUE;
        rule.value = hx::knowledge::string_element(text.substr(1, text.size() - 2));
    } else if (kind == "name") {
        // "#Width" gives the name Width; the mark is not stored in the value.
        if (text.size() < 2 || text[0] != '#' || !is_name(text.substr(1))) return KBL_ERR_BAD_VALUE;
        rule.value = hx::knowledge::name_element(text.substr(1));
    } else if (kind == "boolean") {
        // These two spellings are matched exactly, unlike the type. The rule gets no value
        // element, so has_value must go false.
        if (text != "True" && text != "False") return KBL_ERR_BAD_VALUE;
        rule.has_value = false;
    } else if (kind == "point" || kind == "vector") {
        if (!is_triple(text, kind == "point" ? "Point" : "Vector")) return KBL_ERR_BAD_VALUE;
        rule.has_value = false;
    } else {
        return KBL_ERR_BAD_TYPE;
    }
    return 0;
}

// Puts `rule` in the instance's place for the token; undo puts back what was there.
void replace_rule(Instance* instance, int token, Rule rule, const std::string& what) {
    auto it = instance->rules.find(token);
    // The old rule has to be copied before the assignment below overwrites it; an empty optional
    // records that the token had no rule.
    std::optional<Rule> before;
    if (it != instance->rules.end()) before = it->second;
    instance->rules[token] = std::move(rule);
    // While an undo is putting things back, the change must not be logged as a new one.
    if (hx::undo::restoring()) return;
    // The action keeps its own copy of the old rule but only the address of the instance, so it
    // checks that the instance still exists before writing to it.
    hx::undo::log_change(what, [instance, token, before] {
        if (!known(instance)) return;
        if (before)
            instance->rules[token] = *before;
        else
            instance->rules.erase(token);
    });
}

// Every rule value handed out is deleted by whoever asked for it.
const hx::BalanceRegistrar value_balance{{
    "knowledge values",
    [] {
        std::vector<std::string> problems;
        const int now = hx::knowledge::live_values();
        // Any difference is reported: with a baseline of 2 and 5 values alive the text says 3, and
        // with fewer alive than the baseline the number is negative.
        if (now != knowledge_state().baseline_values)
            problems.push_back(std::to_string(now - knowledge_state().baseline_values) + " rule values not deleted");
        return problems;
    },
    [] { knowledge_state().baseline_values = hx::knowledge::live_values(); },
}};

// The cast is unchecked, so class_id must be the id registered for T; each caller passes the
// matching pair.
template <typename T>
T* make_value(Norvik::OM::ClassId class_id) {
    return static_cast<T*>(Norvik::OM::ObjectFactory::CreateObject(class_id, 1, nullptr));
}

// A text value, null (nothing left behind) without memory for its text.
template <typename T>
InstanceValue* make_text_value(Norvik::OM::ClassId class_id, const std::string& text) {
    // The text is copied first, so when memory runs out here there is no object to take back.
    char* copy = SM_string_copy(text.c_str());
    if (copy == nullptr) return nullptr;
    T* v = nullptr;
    try {
        v = make_value<T>(class_id);
    } catch (...) {
        // Until the set call below, no value owns the copy, so it has to be freed here before the
        // exception goes on.
        SM_free(copy);
        throw;
    }
    Norvik::IM::ValueAccess::set(*v, copy);
    return v;
}

// A value object of the element; null without memory.
InstanceValue* make_element(const hx::knowledge::Element& e) {
    using namespace Norvik::IM;
    // Text kinds are copied into blocks of their own; an instance or object element stores just
    // the pointer or tag and does not own what it refers to.
    switch (e.kind) {
    case hx::knowledge::Element::number: {
        auto* v = make_value<NumberInstanceValue>(NumberInstanceValueClassId);
        ValueAccess::set(*v, e.number_value);
        return v;
    }
    case hx::knowledge::Element::string:
        return make_text_value<StringInstanceValue>(StringInstanceValueClassId, e.text);
    case hx::knowledge::Element::name:
        return make_text_value<NameInstanceValue>(NameInstanceValueClassId, e.text);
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
    // Zeroed memory matters: cascade_destroy skips null cells, so a list abandoned halfway has no
    // stray pointers to delete.
    auto** cells = static_cast<InstanceValue**>(SM_calloc(elements.size(), sizeof(InstanceValue*)));
    if (cells == nullptr) {
        OM_delete_object(list);
        return nullptr;
    }
    // The list takes the array before it is filled, so deleting the list on a failure also takes
    // the array and the elements made so far. If the third of five fails, cells 0 and 1 hold
    // objects and the rest are null.
    ValueAccess::set(*list, cells, static_cast<int>(elements.size()));
    try {
        for (std::size_t i = 0; i < elements.size(); ++i)
            if ((cells[i] = make_element(elements[i])) == nullptr) {
                OM_delete_object(list);
                return nullptr;
            }
    } catch (...) {
        // The factory may throw instead of returning null; the half-filled list is deleted before
        // the exception goes on.
        OM_delete_object(list);
        throw;
    }
    return list;
}

}  // namespace

// The name is read only after known has confirmed the address, so a stale pointer prints as "ptr"
// and is not followed.
std::string hx::ArgText<Norvik::IM::Instance*>::render(Norvik::IM::Instance* instance) {
    if (instance == nullptr) return "null";
    return known(instance) ? quoted(instance->name) : "ptr";
}

KLINK_t KLINK_ask_klink_of_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    auto it = knowledge_state().links.find(object);
    return it == knowledge_state().links.end() ? nullptr : it->second.get();
}

Norvik::IM::Instance* KLINK_ask_instance_of_klink(KLINK_t klink) {
    hx::HostCall call(HX_CALL_SITE(__func__), klink);
    return klink ? klink->instance : nullptr;
}

KLINK_t KLINK_ask_klink_of_instance(Norvik::IM::Instance* instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    // The known test must come before the link is read, as the argument may be an instance that no
    // longer exists.
    return known(instance) ? instance->link : nullptr;
}

tag_t KLINK_ask_object_of_klink(KLINK_t klink) {
    hx::HostCall call(HX_CALL_SITE(__func__), klink);
    if (call.programmed()) return call.result<tag_t>();
    return klink ? klink->object : NULL_TAG;
}

int DFK_ask_token(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<int>();
    // Asking is enough to add a name to the dictionary, so a positive token does not show that any
    // rule uses it.
    return name ? token_of(name) : 0;
}

// Computes nothing; it checks the two arguments. A token that is in the dictionary passes even
// when this instance has no rule for it.
int KBL_evaluate_rule(Norvik::IM::Instance* instance, int token) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, token);
    if (call.programmed()) return call.result<int>();
    if (!known(instance)) return KBL_ERR_NO_INSTANCE;
    // Tokens are given out from 1 without gaps, so the dictionary's size is also the highest valid
    // token.
    if (token <= 0 || token > static_cast<int>(tokens().size())) return KBL_ERR_BAD_TOKEN;
    return 0;
}

// Makes a new value object at each call, which the caller must delete. The result is nulled before
// the other checks, and before a programmed answer, so an error never leaves an old pointer in it.
int KBL_ask_value_of_rule(Norvik::IM::Instance* instance, int token, Norvik::IM::InstanceValue** value) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, token, value);
    if (value == nullptr) return KBL_ERR_NO_RULE;
    *value = nullptr;
    if (call.programmed()) return call.result<int>();
    if (!known(instance)) return KBL_ERR_NO_INSTANCE;
    auto it = instance->rules.find(token);
    if (it == instance->rules.end()) return KBL_ERR_NO_RULE;
    const Rule& rule = it->second;
    // A recompute function runs again at each call and its elements are not kept in the rule.
    if (rule.is_list) {
        *value = make_list(rule.recompute ? rule.recompute(instance) : rule.elements);
    } else {
        if (!rule.has_value) return KBL_ERR_NO_VALUE;
        *value = make_element(rule.value);
    }
    // Both makers answer null when memory runs out, so one test serves lists and single values.
    return *value == nullptr ? KBL_ERR_NO_MEMORY : 0;
}

// Returns the address of the stored rule, not a copy: it shows later replacements and ends when
// the rule is erased or the instance goes.
Norvik::IM::Rule* KBL_ask_rule_of_instance(Norvik::IM::Instance* instance, int token) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, token);
    if (!known(instance)) return nullptr;
    auto it = instance->rules.find(token);
    return it == instance->rules.end() ? nullptr : &it->second;
}

const char* KBL_ask_rule_type(Norvik::IM::Rule* rule) {
    hx::HostCall call(HX_CALL_SITE(__func__), rule);
    return known(rule) ? rule->type.c_str() : nullptr;
}

Norvik::IM::InstanceManager* IM_ask_instance_manager(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (part == NULL_TAG || hx::part::find_part(part) == nullptr) return nullptr;
    // The entry is made on the first request, after the part has been checked, so unknown parts
    // leave nothing in the map. Later requests get the same manager until a reset.
    auto& manager = knowledge_state().managers[part];
    if (!manager) manager = std::make_unique<Norvik::IM::InstanceManager>(Norvik::IM::InstanceManager{part});
    return manager.get();
}

Norvik::IM::Instance* KBL_ask_part_from_name_chain(Norvik::IM::InstanceManager* manager, const char* name_chain) {
    hx::HostCall call(HX_CALL_SITE(__func__), manager, name_chain);
    if (!known(manager) || name_chain == nullptr) return nullptr;
    // A name may occur in several parts, so the part has to match as well; the instance made first
    // wins.
    for (const auto& i : knowledge_state().instances)
        if (i->name == name_chain && part_of(*i) == manager->part) return i.get();
    return nullptr;
}

const char* KBL_ask_name_of_instance(Norvik::IM::Instance* instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    return known(instance) ? instance->name.c_str() : nullptr;
}

tag_t KBL_ask_part_of_instance(Norvik::IM::Instance* instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    return known(instance) ? part_of(*instance) : NULL_TAG;
}

// Checks instance, rule name and texts in that order and changes nothing until all have passed.
// The change is undoable because it goes through replace_rule.
int KBL_create_dynamic_rule(Norvik::IM::InstanceManager* manager, const char* instance_name, const char* rule_name,
                            const char* type, const char* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), manager, instance_name, rule_name, type, value);
    if (call.programmed()) return call.result<int>();
    Instance* instance = nullptr;
    if (known(manager) && instance_name != nullptr)
        for (const auto& i : knowledge_state().instances)
            if (i->name == instance_name && part_of(*i) == manager->part) instance = i.get();
    if (instance == nullptr) return KBL_ERR_NO_INSTANCE;
    if (rule_name == nullptr || *rule_name == '\0') return KBL_ERR_BAD_TOKEN;
    Rule rule;
    // The texts are read into a local rule, so a refused text leaves the instance's present rule
    // as it was.
    if (int s = dynamic_rule(type, value, rule)) return s;
    replace_rule(instance, token_of(rule_name), std::move(rule), std::string("dynamic rule ") + rule_name);
    // dynamic_rule has refused null texts by now, so type and value can be turned into strings
    // here.
    hx::journal().add_event("knowledge.dynamic-rule", {instance->name, rule_name, type, value});
    return 0;
}

logical KLINK_does_rules_exist_in_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<logical>();
    if (part == NULL_TAG) return false;
    // One instance in the part is enough; its rules are not looked at.
    for (const auto& i : knowledge_state().instances)
        if (part_of(*i) == part) return true;
    return false;
}

logical KLINK_is_object_instantiated(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    auto it = knowledge_state().links.find(object);
    // A link alone does not count: an object from link_without_instance gives false.
    return it != knowledge_state().links.end() && it->second->instance != nullptr;
}

int KLINK_restore_part_dependencies(KLINK_t klink) {
    hx::HostCall call(HX_CALL_SITE(__func__), klink);
    if (call.programmed()) return call.result<int>();
    // known comes first, so that a link which is gone is not followed to its instance.
    if (!known(klink) || klink->instance == nullptr) return KBL_ERR_NO_INSTANCE;
    hx::journal().add_event("knowledge.dependencies", klink->instance->name);
    return 0;
}

// "Width" becomes "#Width", the form dynamic_rule accepts for a value of type name. A text that is
// not a name gives null; otherwise the caller receives a block of its own.
char* KLINK_format_name(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (name == nullptr || !is_name(name)) return nullptr;
    return SM_string_copy(("#" + std::string(name)).c_str());
}

char* ZV_get_hostpointer_rule_text_utf8(tag_t object, logical source) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, source);
    if (object == NULL_TAG || !RM_is_object(object)) return nullptr;
    // Room enough: with a ten-digit tag the longer form takes 31 characters and its terminating
    // zero.
    char text[64];
    std::snprintf(text, sizeof text, source ? "HostPointer(%u, source)" : "HostPointer(%u)",
                  static_cast<unsigned>(object));
    return SM_string_copy(text);
}

namespace hx::knowledge {

// Without an object the instance belongs to the work part of this moment and keeps it when the
// work part changes later. With one, it gets a link and its part follows the object.
Norvik::IM::Instance* make_instance(const std::string& name, tag_t object) {
    auto& instance = knowledge_state().instances.emplace_back(std::make_unique<Instance>());
    instance->name = name;
    if (object == NULL_TAG) instance->part = CONTEXT_ask_work_part();
    if (object != NULL_TAG) {
        auto& link = knowledge_state().links[object];
        link = std::make_unique<KLINK_link_s>(KLINK_link_s{object, instance.get()});
        instance->link = link.get();
    }
    return instance.get();
}

// After this KLINK_ask_klink_of_object finds a link while KLINK_ask_instance_of_klink gives null
// for it.
void link_without_instance(tag_t object) {
    knowledge_state().links[object] = std::make_unique<KLINK_link_s>(KLINK_link_s{object, nullptr});
}

void set_rule(Norvik::IM::Instance* instance, const std::string& rule, int value) {
    set_value_rule(instance, rule, integer_element(value));
}

// Replaces the whole rule without an undo entry, unlike KBL_create_dynamic_rule; the dynamic texts
// of an earlier rule go with it.
void set_rule(Norvik::IM::Instance* instance, const std::string& rule, std::vector<Element> elements) {
    Rule r;
    r.is_list = true;
    r.elements = std::move(elements);
    r.type = "List";
    instance->rules[token_of(rule)] = std::move(r);
}

void set_value_rule(Norvik::IM::Instance* instance, const std::string& rule, Element value) {
    Rule r;
    // The kind is read before the element is moved away in the next statement.
    r.type = type_of(value.kind);
    r.value = std::move(value);
    instance->rules[token_of(rule)] = std::move(r);
}

// Only stores the function; it first runs when KBL_ask_value_of_rule is asked for this rule.
void set_recompute(Norvik::IM::Instance* instance, const std::string& rule, Recompute recompute) {
    Rule r;
    r.is_list = true;
    r.recompute = std::move(recompute);
    r.type = "List";
    instance->rules[token_of(rule)] = std::move(r);
}

// Gives the stored element itself, not a value object, so there is nothing to delete. Lists and
// rules without a value element give null.
const Element* rule_value(Norvik::IM::Instance* instance, const std::string& rule) {
    if (!known(instance)) return nullptr;
    auto it = instance->rules.find(token_of(rule));
    if (it == instance->rules.end() || it->second.is_list || !it->second.has_value) return nullptr;
    return &it->second.value;
}

const DynamicTexts* dynamic_texts(Norvik::IM::Instance* instance, const std::string& rule) {
    if (!known(instance)) return nullptr;
    auto it = instance->rules.find(token_of(rule));
    return it == instance->rules.end() || !it->second.dynamic ? nullptr : &*it->second.dynamic;
}

// Stores the value as a number rule of its own and adds the name to the "input_parameters" list,
// so the two belong together.
void add_parameter(Norvik::IM::Instance* instance, const std::string& name, double value) {
    set_value_rule(instance, name, number_element(value));
    Rule& list = instance->rules[token_of("input_parameters")];
    // A rule just created by the lookup above is not a list yet. That, a single value or a
    // recomputed list is replaced by an empty stored list; an existing stored list keeps its
    // elements.
    if (!list.is_list || list.recompute) {
        list = Rule{};
        list.is_list = true;
        list.type = "List";
    }
    list.elements.push_back(name_element(name));
}

// An integer is widened, so 3 comes back as 3.0. A missing rule, a list or another kind of element
// gives no value.
std::optional<double> parameter_value(Norvik::IM::Instance* instance, const std::string& name) {
    const Element* value = rule_value(instance, name);
    if (value == nullptr) return std::nullopt;
    if (value->kind == Element::number) return value->number_value;
    if (value->kind == Element::integer) return value->integer_value;
    return std::nullopt;
}

bool is_instance(const Norvik::IM::Instance* instance) { return known(instance); }

// Looks at the name alone, not the part, and gives the instance made first.
Norvik::IM::Instance* find_instance(const std::string& name) {
    for (const auto& i : knowledge_state().instances)
        if (i->name == name) return i.get();
    return nullptr;
}

// List elements are objects too: a list of three integers that nobody deleted counts as 4.
int live_values() {
    int n = 0;
    for (const auto& record : hx::om::live_objects())
        n += hx::om::is_subclass(record->cls, Norvik::IM::InstanceValueClassId);
    return n;
}

}  // namespace hx::knowledge

void KLINK_notify_change(KLINK_t klink) {
    hx::HostCall call(HX_CALL_SITE(__func__), klink);
    if (call.programmed() || klink == nullptr) return;
    // The object is asked through the host function, so that query is a host call of its own and a
    // programmed answer to it ends up in the journal event.
    hx::journal().add_event("knowledge.changed", std::vector<std::string>{std::to_string(KLINK_ask_object_of_klink(klink))});
}

void CLASSED_rebuild_trees() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
