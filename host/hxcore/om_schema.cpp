// Run-time schemas: classes laid out as a tagged object followed by the
// members added to them, object ids forced per schema.
#include "hxcore/om_schema.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/om_registry.h"
#include "standin/journal.h"

namespace Norvik::OM {

// A made schema: its classes in creation order and the object ids forced on
// them and on their attributes.
struct Schema {
    std::string name;
    std::vector<ClassId> classes;
    // Class ids and attribute ids share one number space: object_id_taken searches both maps, so a
    // class and an attribute of one schema cannot hold the same id.
    std::map<ClassId, std::uint32_t> class_ids;
    std::map<std::pair<ClassId, std::int32_t>, std::uint32_t> attribute_ids;  // by class and index
    // Both counters advance only after a successful registration, so a refused class or attribute
    // leaves its code to the next one.
    std::uint32_t next_class_code = 0x80000000;
    std::uint32_t next_attribute_code = 0x80000000;
};

}  // namespace Norvik::OM

namespace {

namespace OM = Norvik::OM;
using hx::om::ClassId;

// Each made class needs its own compiled size callback, so this bounds the classes of all schemas
// together, not those of one.
constexpr std::size_t max_classes = 64;

// Adds no members of its own: the attributes lie in the raw memory behind sizeof(MadeObject),
// reached through their descriptors' offsets.
class MadeObject : public OM::TaggedObject {
public:
    static OM::Object* construct(void* memory, int memoryType, void* context) {
        return memory ? new (memory) MadeObject(memoryType, context) : nullptr;
    }

protected:
    MadeObject(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// What the object manager points into for one made class; descriptors and
// names sit in deques so that adding one moves none.
struct MadeClass {
    OM::Schema* schema = nullptr;
    ClassId id = 0;
    std::uint64_t size = sizeof(MadeObject);
    std::deque<std::string> names;
    std::deque<OM::AttributeId> att_ids;
    // A descriptor refers to its target by the address of a name pointer, so the pointer itself
    // needs a fixed place, not only the characters.
    std::deque<const char*> targets;
    std::deque<ClassAttributeStruct> table;
};

struct Schemas {
    std::map<std::string, std::unique_ptr<OM::Schema>> by_name;
    // A class's position here is its slot, and slot_size<N> reads entry N, so removing or
    // reordering an earlier entry would give later classes the wrong size.
    std::vector<std::shared_ptr<MadeClass>> classes;  // slot order
};

Schemas& schemas() {
    static Schemas s;
    return s;
}

// The size callback takes no context: each made class reads its own slot.
template <std::size_t N>
std::uint64_t slot_size(void*) {
    return N < schemas().classes.size() ? schemas().classes[N]->size : 0;
}
template <std::size_t... N>
constexpr std::array<OM::SizeCallback, sizeof...(N)> make_slots(std::index_sequence<N...>) {
    return {&slot_size<N>...};
}
constexpr auto size_slots = make_slots(std::make_index_sequence<max_classes>{});

MadeClass* made(ClassId cls) {
    for (auto& c : schemas().classes)
        if (c->id == cls) return c.get();
    return nullptr;
}

bool is_live(const OM::Schema* schema) {
    for (auto& [name, s] : schemas().by_name)
        if (s.get() == schema) return true;
    return false;
}

// With n 41 and to 8, (41 + 7) / 8 * 8 gives 48, and 48 stays 48; `to` must not be zero.
std::uint64_t round_up(std::uint64_t n, std::uint64_t to) { return (n + to - 1) / to * to; }

// Whether a class can still take a member: no objects, no subclasses.
bool in_use(ClassId cls) {
    // An object was allocated with the size its class had then, so a member added later would lie
    // beyond its memory. Objects of subclasses count too.
    for (auto& record : hx::om::live_objects())
        if (hx::om::is_subclass(record->cls, cls)) return true;
    // A subclass copies its parent's size when it is created and lays its own members from there,
    // so a parent that grew would overlap them.
    for (auto& summary : hx::om::registered_classes())
        if (summary.id != cls && hx::om::is_subclass(summary.id, cls)) return true;
    return false;
}

bool object_id_taken(const OM::Schema& s, std::uint32_t id) {
    for (auto& [cls, taken] : s.class_ids)
        if (taken == id) return true;
    for (auto& [att, taken] : s.attribute_ids)
        if (taken == id) return true;
    return false;
}

// The flag bit that makes an attribute a variable-length array of its kind.
constexpr std::uint32_t variable_bit = OM::OM_ATT_VARIABLE & ~OM::OM_ATT_PLAIN;

// The position of a name goes into the identifier OM_lookup_standard_attribute answers, so
// reordering the list changes the identifiers.
constexpr const char* standard_attributes[] = {"isa", "om_flags", "om_method_descriptor", "root_object", "save_label", "tag"};

}  // namespace

OM_schema_t OM_find_schema(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    auto it = name ? schemas().by_name.find(name) : schemas().by_name.end();
    return it == schemas().by_name.end() ? nullptr : it->second.get();
}

int OM_create_schema(const char* name, OM_schema_t* schema) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, schema);
    if (call.programmed()) return call.result<int>();
    if (schema) *schema = nullptr;
    if (name == nullptr || *name == '\0' || schema == nullptr) return OM_ERR_BAD_DESCRIPTOR;
    if (schemas().by_name.count(name)) return OM_ERR_DUPLICATE_SCHEMA;
    // Classes registered at load can carry a schema name that has no Schema record, and by_name
    // alone would miss it.
    for (auto& summary : hx::om::registered_classes())
        if (summary.schema == name) return OM_ERR_DUPLICATE_SCHEMA;
    auto s = std::make_unique<OM::Schema>();
    s->name = name;
    *schema = s.get();
    // Moving the unique_ptr leaves the Schema at its address, so the pointer already answered
    // stays valid.
    schemas().by_name.emplace(name, std::move(s));
    hx::journal().add_event("om.schema", name);
    return 0;
}

int OM_create_class(OM_schema_t schema, const char* name, const char* parent, std::uint32_t property,
                    Norvik::OM::ClassId* cls) {
    hx::HostCall call(HX_CALL_SITE(__func__), schema ? schema->name : std::string("null"), name, parent, property, cls);
    if (call.programmed()) return call.result<int>();
    if (cls) *cls = 0;
    if (!is_live(schema)) return OM_ERR_INVALID_OBJECT;
    if (name == nullptr || *name == '\0' || parent == nullptr || cls == nullptr) return OM_ERR_BAD_DESCRIPTOR;
    const hx::om::ClassRecord* base = hx::om::find_class(std::string(parent));
    if (base == nullptr) return OM_ERR_UNKNOWN_PARENT;
    const MadeClass* made_parent = made(base->id);
    // Among classes not made here only the tagged object class itself will do: the layout starts
    // at sizeof(MadeObject), which leaves no room for members another registered class might add.
    if (made_parent == nullptr && base->id != OM::TaggedObjectClassId) return OM_ERR_BAD_DESCRIPTOR;
    if (made_parent != nullptr && made_parent->schema != schema) return OM_ERR_BAD_DESCRIPTOR;
    if (hx::om::find_class(std::string(name))) return OM_ERR_DUPLICATE_CLASS;
    if (schemas().classes.size() >= max_classes) return OM_ERR_NO_MEMORY;

    auto c = std::make_shared<MadeClass>();
    c->schema = schema;
    c->size = made_parent ? made_parent->size : sizeof(MadeObject);
    hx::om::ClassSpec spec;
    spec.name = name;
    spec.id_cell = &c->id;
    spec.code = schema->next_class_code;
    spec.flags = property;
    spec.parent = base->name;
    spec.schema = schema->name;
    spec.construct = &MadeObject::construct;
    // The current count is the position the class takes with the push_back below, so callback and
    // slot agree.
    spec.size = size_slots[schemas().classes.size()];
    spec.storage = c;
    // In place before register_class runs, because the size callback finds the class only through
    // its slot; a refusal takes it out again and frees the slot.
    schemas().classes.push_back(c);
    try {
        hx::om::register_class(std::move(spec));
    } catch (const Norvik::Error::Exception& e) {
        schemas().classes.pop_back();
        return e.askCode();
    }
    ++schema->next_class_code;
    schema->classes.push_back(c->id);
    *cls = c->id;
    return 0;
}

int OM_create_attribute(Norvik::OM::ClassId cls, const char* name, int kind, std::uint32_t flags,
                        const char* target_class, OM_attribute_t* att) {
    hx::HostCall call(HX_CALL_SITE(__func__), cls, name, kind, flags, target_class, att);
    if (call.programmed()) return call.result<int>();
    MadeClass* c = made(cls);
    if (c == nullptr) return OM_ERR_UNKNOWN_CLASS;
    // The descriptor keeps the kind in 16 bits, so a larger number would be cut to some other
    // kind.
    if (name == nullptr || att == nullptr || kind < 0 || kind > 0xffff) return OM_ERR_BAD_DESCRIPTOR;
    if (in_use(cls)) return OM_ERR_CLASS_IN_USE;

    ClassAttributeStruct d{};
    d.classId = &c->id;
    // Starts unresolved; the identifier answered to the caller is read back from this cell after
    // append_attribute.
    d.attId = &c->att_ids.emplace_back(OM::AttributeId{0, -1, -1});
    d.name = c->names.emplace_back(name).c_str();
    d.referencedClass = target_class ? &c->targets.emplace_back(c->names.emplace_back(target_class).c_str()) : nullptr;
    d.unresolved = {0, -1, -1};
    d.code = c->schema->next_attribute_code;
    d.flags = flags;
    d.type = static_cast<std::uint16_t>(kind);
    d.isReference = kind == OM::OM_TYPE_REFERENCE;
    if ((flags & variable_bit) != 0 && kind != OM::OM_TYPE_STRING) d.arrayLength = OM::OM_ARRAY_VARIABLE;
    const std::uint64_t before = c->size;
    // Must come before the rounding below: an element size of 0 would become the alignment and
    // round_up would divide by it.
    if (hx::om::element_size(d.type) == 0) return OM_ERR_BAD_DESCRIPTOR;
    // The object holds only the VariableArray header of a variable member, so the header's
    // alignment counts, not the element's.
    const std::uint64_t align = hx::om::is_variable(d) ? alignof(OM::VariableArray) : hx::om::element_size(d.type);
    if (hx::om::is_variable(d) && d.flags == OM::OM_ATT_PLAIN) d.flags = OM::OM_ATT_VARIABLE;
    const std::uint64_t offset = round_up(before, align);
    d.offset = static_cast<std::int32_t>(offset);
    // The size must already include the member when append_attribute runs. With 48 bytes before, a
    // 4-byte int and a max_align_t alignment of 16, the offset is 48 and the size goes from 52 up
    // to 64.
    c->size = round_up(offset + hx::om::member_size(d), alignof(std::max_align_t));
    // The registry keeps the pointer it is given, so it must get the deque's copy and not the
    // local `d`.
    ClassAttributeStruct& kept = c->table.emplace_back(d);
    try {
        hx::om::append_attribute(cls, &kept);
    } catch (const Norvik::Error::Exception& e) {
        c->table.pop_back();  // the names stay: nothing points to them
        c->att_ids.pop_back();
        c->size = before;
        return e.askCode();
    }
    ++c->schema->next_attribute_code;
    *att = *kept.attId;
    return 0;
}

int OM_force_class_object_id(Norvik::OM::ClassId cls, std::uint32_t id) {
    hx::HostCall call(HX_CALL_SITE(__func__), cls, id);
    if (call.programmed()) return call.result<int>();
    MadeClass* c = made(cls);
    if (c == nullptr) return OM_ERR_UNKNOWN_CLASS;
    auto& ids = c->schema->class_ids;
    // Forcing the same id again succeeds; tested first, since object_id_taken would find the
    // class's own entry and report a duplicate.
    if (ids.count(cls) && ids[cls] == id) return 0;
    // Zero is refused because the ask calls answer it for "no id forced".
    if (id == 0 || object_id_taken(*c->schema, id)) return OM_ERR_DUPLICATE_CODE;
    // A different free id replaces the earlier one, which then becomes available again.
    ids[cls] = id;
    return 0;
}

int OM_force_attribute_object_id(const OM_attribute_t& att, std::uint32_t id) {
    hx::HostCall call(HX_CALL_SITE(__func__), att, id);
    if (call.programmed()) return call.result<int>();
    MadeClass* c = made(static_cast<ClassId>(att.classId));
    if (c == nullptr || hx::om::find_attribute(att) == nullptr) return OM_ERR_UNKNOWN_ATTRIBUTE;
    auto& ids = c->schema->attribute_ids;
    const auto key = std::make_pair(c->id, att.index);
    if (ids.count(key) && ids[key] == id) return 0;
    if (id == 0 || object_id_taken(*c->schema, id)) return OM_ERR_DUPLICATE_CODE;
    ids[key] = id;
    return 0;
}

std::uint32_t OM_ask_class_object_id(Norvik::OM::ClassId cls) {
    const MadeClass* c = made(cls);
    if (c == nullptr) return 0;
    auto it = c->schema->class_ids.find(cls);
    return it == c->schema->class_ids.end() ? 0 : it->second;
}

std::uint32_t OM_ask_attribute_object_id(const OM_attribute_t& att) {
    const MadeClass* c = made(static_cast<ClassId>(att.classId));
    if (c == nullptr || hx::om::find_attribute(att) == nullptr) return 0;
    auto it = c->schema->attribute_ids.find({c->id, att.index});
    return it == c->schema->attribute_ids.end() ? 0 : it->second;
}

int OM_lookup_standard_attribute(const char* name, OM_attribute_t* att) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, att);
    if (call.programmed()) return call.result<int>();
    // A null name skips the loop and ends as unknown. "save_label" is entry 4, so its index is -2
    // - 4 = -6 and its code 0x7fff0004; a null `att` merely asks whether the name exists.
    for (std::int32_t i = 0; name != nullptr && i < static_cast<std::int32_t>(std::size(standard_attributes)); ++i)
        if (std::string(name) == standard_attributes[i]) {
            // The object part of every object: the root class's, numbered
            // below the attributes any class declares.
            if (att) *att = {static_cast<std::int32_t>(OM::ObjectClassId), -2 - i, static_cast<std::int32_t>(0x7fff0000 + i)};
            return 0;
        }
    return OM_ERR_UNKNOWN_ATTRIBUTE;
}

bool hx::om::is_made_class(Norvik::OM::ClassId cls) { return made(cls) != nullptr; }
