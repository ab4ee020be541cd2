// Class registration of the object manager: checks a registration record
// whole, then gives the class its identifier and fills every attribute
// identifier of its descriptor table.
#include "hxcore/om_class.h"

#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_registry.h"

namespace hx::om {
namespace {

// Holds the registered classes and answers lookups by identifier, name and ancestry. A
// ClassRegistrant packs its constructor arguments into a ClassSpec for register_class, which
// checks the whole of it before it takes an identifier, fills the caller's cells and stores the
// record. The map owns the records, while the vector and the name map only lead to them, so the
// three must change together. Parents have to be registered before their children. Descriptors are
// kept by pointer, so the caller's table must live as long as its class. The memory functions at
// the end serve the registrants' own allocation.
struct ClassRegistry {
    std::map<ClassId, ClassRecord> classes;
    // The same records indexed by identifier (null where none): every
    // attribute call finds its class, so this lookup is on every host call
    // that reads or writes an object.
    std::vector<ClassRecord*> by_id;
    std::map<std::string, ClassId> by_name;  // full names and aliases
    ClassId next_id = 9;                     // 1 to 8 are the object manager's own classes
    bool bootstrapped = false;
};

ClassRegistry& registry() {
    static ClassRegistry r;
    if (!r.bootstrapped) {
        // Set before the base classes are registered, because register_class calls registry()
        // itself; with the flag still false that would start the bootstrap again without end.
        r.bootstrapped = true;
        register_base_classes();
        register_set_classes();
    }
    return r;
}

// Does not return, so the code after a failed check can rely on the tested condition, such as a
// non-null pointer.
[[noreturn]] void refuse(int code, const std::string& cls, const std::string& why) {
    throw Norvik::Error::Exception(code, "class \"" + cls + "\": " + why);
}

// Has to agree with element_size: a code accepted here but missing there would have elements of 0
// bytes.
bool known_type(std::uint16_t type) {
    switch (type) {
        case Norvik::OM::OM_TYPE_LOGICAL: case Norvik::OM::OM_TYPE_CHARS: case Norvik::OM::OM_TYPE_INT:
        case Norvik::OM::OM_TYPE_REFERENCE: case Norvik::OM::OM_TYPE_REAL: case Norvik::OM::OM_TYPE_TAG:
        case Norvik::OM::OM_TYPE_STRING: case Norvik::OM::OM_TYPE_POINTER: case Norvik::OM::OM_TYPE_KERNEL:
            return true;
        default:
            return false;
    }
}

// Throws on the first rule a descriptor breaks. The sets arrive with the names and codes already
// taken and grow with each call, so attributes of one table are also compared with each other.
void check_attribute(const ClassSpec& spec, const ClassAttributeStruct* d, std::uint64_t object_size,
                     std::set<std::string>& names, std::set<std::uint32_t>& codes) {
    if (d == nullptr || d->name == nullptr || *d->name == '\0')
        refuse(OM_ERR_BAD_DESCRIPTOR, spec.name, "an attribute descriptor has no name");
    const std::string att = d->name;
    auto bad = [&](const std::string& why) { refuse(OM_ERR_BAD_DESCRIPTOR, spec.name, "attribute \"" + att + "\" " + why); };
    if (!names.insert(att).second) bad("is declared twice");
    if (d->attId == nullptr) bad("has no identifier cell");
    // Compares the addresses of the cells and not their contents, since during a registration the
    // cell has not yet received its identifier.
    if (d->classId != spec.id_cell) bad("names another class's identifier cell");
    if (!known_type(d->type)) bad("has unknown type code " + std::to_string(d->type));
    if (d->type == Norvik::OM::OM_TYPE_CHARS && (d->arrayLength == 0 || d->arrayLength == Norvik::OM::OM_ARRAY_VARIABLE))
        bad("is a character array without a fixed length");
    // A string already is a variable array of characters, so it cannot also have an array length.
    if (d->type == Norvik::OM::OM_TYPE_STRING && d->arrayLength != 0) bad("is a string array");
    if (d->type == Norvik::OM::OM_TYPE_REFERENCE && (d->referencedClass == nullptr || *d->referencedClass == nullptr))
        bad("is a reference without a class name");
    if (d->hasDefault && d->defaultValue == nullptr) bad("has a default flag but no default value");
    // The member must end within the object. Three reals of 8 bytes at offset 40 need an object of
    // at least 64 bytes; a variable array counts with its header only, not its elements.
    if (d->offset < 0 || static_cast<std::uint64_t>(d->offset) + member_size(*d) > object_size)
        bad("lies outside the object");
    if (!codes.insert(d->code).second) refuse(OM_ERR_DUPLICATE_CODE, spec.name, "attribute code of \"" + att + "\" is used twice in schema \"" + spec.schema + "\"");
}

}  // namespace

// All checks come before the first change to the registry or to a caller's cell, so a refused
// class leaves no trace and may be registered again once corrected.
ClassId register_class(ClassSpec spec) {
    ClassRegistry& r = registry();
    if (spec.name.empty()) throw Norvik::Error::Exception(OM_ERR_BAD_DESCRIPTOR, "a class has no name");
    if (r.by_name.count(spec.name)) refuse(OM_ERR_DUPLICATE_CLASS, spec.name, "is already registered");
    // An alias equal to the class's own name is tolerated; the later emplace ignores it.
    for (auto& alias : spec.aliases)
        if (alias != spec.name && r.by_name.count(alias))
            refuse(OM_ERR_DUPLICATE_CLASS, spec.name, "alias \"" + alias + "\" names another class");
    ClassId parent = 0;
    // Only the class with the fixed identifier ObjectClassId may lack a parent. It keeps parent 0,
    // which ends the walks up the ancestors.
    if (!spec.parent.empty()) {
        auto it = r.by_name.find(spec.parent);
        if (it == r.by_name.end())
            refuse(OM_ERR_UNKNOWN_PARENT, spec.name, "parent class \"" + spec.parent + "\" is not registered");
        parent = it->second;
    } else if (spec.fixed_id != Norvik::OM::ObjectClassId) {
        refuse(OM_ERR_BAD_DESCRIPTOR, spec.name, "has no parent class");
    }
    if (spec.schema.empty()) refuse(OM_ERR_BAD_DESCRIPTOR, spec.name, "has no schema name");
    if (spec.id_cell == nullptr) refuse(OM_ERR_BAD_DESCRIPTOR, spec.name, "has no class identifier cell");
    if (spec.construct == nullptr || spec.size == nullptr)
        refuse(OM_ERR_BAD_DESCRIPTOR, spec.name, "has no construct or size callback");
    std::set<std::uint32_t> codes;  // attribute codes already used in the schema
    for (auto& [id, c] : r.classes) {
        // Codes need to be unique only within a schema, so two schemas may use the same number.
        if (c.schema != spec.schema) continue;
        if (c.code == spec.code)
            refuse(OM_ERR_DUPLICATE_CODE, spec.name, "class code is used by \"" + c.name + "\" in schema \"" + spec.schema + "\"");
        for (auto* d : c.attributes) codes.insert(d->code);
    }
    std::set<std::string> names;
    // Starting with the ancestors' names keeps a class from declaring an inherited attribute
    // again, which a lookup by name could not tell apart.
    for (auto* d : all_attributes(parent)) names.insert(d->name);
    // The callback gets no object here, so it must be able to give the size from a null pointer.
    const std::uint64_t object_size = spec.size(nullptr);
    if (object_size < sizeof(Norvik::OM::Object)) refuse(OM_ERR_BAD_DESCRIPTOR, spec.name, "has a size smaller than an object");
    for (auto* d : spec.attributes) check_attribute(spec, d, object_size, names, codes);

    // Sound: fill the identifiers.
    ClassRecord record;
    // The counter moves only after the checks have passed, so a refused class uses up no number. A
    // fixed identifier leaves the counter alone.
    record.id = spec.fixed_id ? spec.fixed_id : r.next_id++;
    record.name = spec.name;
    record.aliases = spec.aliases;
    record.parent = parent;
    record.schema = spec.schema;
    record.code = spec.code;
    record.flags = spec.flags;
    record.attributes = spec.attributes;
    record.construct = spec.construct;
    record.size = spec.size;
    record.allocate = spec.allocate;
    record.free = spec.free;
    record.permanent = spec.permanent;
    record.storage = spec.storage;
    *spec.id_cell = record.id;
    // The index counts within the class's own table, without inherited attributes. The third
    // attribute of class 9 with code 57 gets {9, 2, 57}.
    for (std::size_t i = 0; i < spec.attributes.size(); ++i) {
        const ClassAttributeStruct* d = spec.attributes[i];
        *d->attId = {static_cast<std::int32_t>(record.id), static_cast<std::int32_t>(i), static_cast<std::int32_t>(d->code)};
    }
    r.by_name[record.name] = record.id;
    for (auto& alias : record.aliases) r.by_name.emplace(alias, record.id);
    ClassId id = record.id;
    // References to map elements stay valid while other classes come and go, so by_id may keep
    // this address. The vector itself can move when it grows, but it holds only pointers.
    ClassRecord& stored = r.classes.emplace(id, std::move(record)).first->second;
    // Identifier 9 needs 10 places; places not in use stay null and read as no class.
    if (r.by_id.size() <= id) r.by_id.resize(id + 1, nullptr);
    r.by_id[id] = &stored;
    return id;
}

const ClassRecord* find_class(ClassId id) {
    const auto& by_id = registry().by_id;
    // Identifier 0 is never given to a class, so it finds null like any unknown number.
    return id < by_id.size() ? by_id[id] : nullptr;
}

const ClassRecord* find_class(const std::string& name) {
    auto& r = registry();
    auto it = r.by_name.find(name);
    return it == r.by_name.end() ? nullptr : find_class(it->second);
}

bool is_subclass(ClassId cls, ClassId base) {
    // The walk starts at the class itself, so a registered class is a subclass of itself. An
    // unknown cls gives false.
    for (const ClassRecord* c = find_class(cls); c != nullptr; c = c->parent ? find_class(c->parent) : nullptr)
        if (c->id == base) return true;
    return false;
}

// Adds one attribute to a class already registered, under the same checks as at registration. It
// goes to the end of the table, so identifiers handed out earlier keep their index.
void append_attribute(ClassId cls, const ClassAttributeStruct* d) {
    ClassRegistry& r = registry();
    auto it = r.classes.find(cls);
    if (it == r.classes.end()) throw Norvik::Error::Exception(OM_ERR_UNKNOWN_CLASS, "no class " + std::to_string(cls));
    ClassRecord& c = it->second;
    ClassSpec spec;  // what the check reads
    spec.name = c.name;
    spec.schema = c.schema;
    spec.id_cell = d ? d->classId : nullptr;
    // Here the cell is already filled, so its content is compared with cls; check_attribute then
    // finds its own address test met.
    if (spec.id_cell == nullptr || *spec.id_cell != cls)
        refuse(OM_ERR_BAD_DESCRIPTOR, c.name, "an added attribute names another class's identifier cell");
    std::set<std::string> names;
    for (auto* a : all_attributes(cls)) names.insert(a->name);
    // The codes of the whole schema count, this class included, and not just those of its
    // ancestors.
    std::set<std::uint32_t> codes;
    for (auto& [id, other] : r.classes)
        if (other.schema == c.schema)
            for (auto* a : other.attributes) codes.insert(a->code);
    check_attribute(spec, d, c.size(nullptr), names, codes);
    c.attributes.push_back(d);
    *d->attId = {static_cast<std::int32_t>(cls), static_cast<std::int32_t>(c.attributes.size() - 1),
                 static_cast<std::int32_t>(d->code)};
}

// Collects the ancestors' attributes first, from the root down, and the class's own last. The
// recursion ends at parent 0, for which no class is found. A position in this list is not the
// index of an AttributeId, which counts within one class.
std::vector<const ClassAttributeStruct*> all_attributes(ClassId cls) {
    const ClassRecord* c = find_class(cls);
    if (c == nullptr) return {};
    auto out = all_attributes(c->parent);
    out.insert(out.end(), c->attributes.begin(), c->attributes.end());
    return out;
}

const ClassAttributeStruct* find_attribute(const Norvik::OM::AttributeId& att) {
    const ClassRecord* c = find_class(static_cast<ClassId>(att.classId));
    if (c == nullptr || att.index < 0 || static_cast<std::size_t>(att.index) >= c->attributes.size()) return nullptr;
    const ClassAttributeStruct* d = c->attributes[static_cast<std::size_t>(att.index)];
    // The code is a second check on the index: an identifier whose class and index exist but whose
    // code belongs to another attribute finds nothing.
    return static_cast<std::int32_t>(d->code) == att.code ? d : nullptr;
}

// Builds the whole attribute list on each call, so repeated access should keep the identifier and
// use the lookup above.
const ClassAttributeStruct* find_attribute(ClassId cls, const std::string& name) {
    for (auto* d : all_attributes(cls))
        if (name == d->name) return d;
    return nullptr;
}

std::string attribute_label(const Norvik::OM::AttributeId& att) {
    const ClassAttributeStruct* d = find_attribute(att);
    // An identifier that names nothing is shown by its numbers, such as "{9,2,57}", so that a
    // message or undo name can still be made.
    if (d == nullptr) return "{" + std::to_string(att.classId) + "," + std::to_string(att.index) + "," + std::to_string(att.code) + "}";
    return find_class(static_cast<ClassId>(att.classId))->name + "." + d->name;
}

std::vector<ClassSummary> registered_classes() {
    std::vector<ClassSummary> out;
    for (auto& [id, c] : registry().classes) {
        const ClassRecord* parent = c.parent ? find_class(c.parent) : nullptr;
        out.push_back({id, c.name, parent ? parent->name : "", c.schema, c.code, c.flags, c.attributes.size()});
    }
    return out;  // identifiers are handed out in registration order
}

// Removes the classes not marked permanent. The identifier counter is not set back, so a number
// handed out before does not come to mean a different class later.
void drop_session_classes() {
    auto& r = registry();
    for (auto it = r.classes.begin(); it != r.classes.end();) {
        if (it->second.permanent) {
            ++it;
            continue;
        }
        // A class can have several names, so the whole name map is searched for its identifier.
        for (auto n = r.by_name.begin(); n != r.by_name.end();)
            n = n->second == it->first ? r.by_name.erase(n) : std::next(n);
        // Cleared before the record is erased, as the pointer would otherwise lead to freed
        // memory.
        r.by_id[it->first] = nullptr;
        it = r.classes.erase(it);
    }
}

bool is_variable(const ClassAttributeStruct& d) {
    return d.type == Norvik::OM::OM_TYPE_STRING || d.arrayLength == Norvik::OM::OM_ARRAY_VARIABLE;
}

// Size of one element, not of the member: a string counts one byte per character, although the
// object holds a VariableArray for it.
std::size_t element_size(std::uint16_t type) {
    switch (type) {
        case Norvik::OM::OM_TYPE_LOGICAL: case Norvik::OM::OM_TYPE_CHARS: case Norvik::OM::OM_TYPE_STRING:
            return 1;
        case Norvik::OM::OM_TYPE_INT: case Norvik::OM::OM_TYPE_KERNEL:
            return sizeof(std::int32_t);
        case Norvik::OM::OM_TYPE_TAG:
            return sizeof(tag_t);
        case Norvik::OM::OM_TYPE_REAL:
            return sizeof(double);
        case Norvik::OM::OM_TYPE_REFERENCE: case Norvik::OM::OM_TYPE_POINTER:
            return sizeof(void*);
        default:
            return 0;
    }
}

// Bytes the member takes up inside the object. A length of 0 means a single value and counts as 1,
// so a real takes 8 bytes and an array of three takes 24.
std::size_t member_size(const ClassAttributeStruct& d) {
    if (is_variable(d)) return sizeof(Norvik::OM::VariableArray);
    return element_size(d.type) * (d.arrayLength ? d.arrayLength : 1u);
}

}  // namespace hx::om

namespace Norvik::OM {

ClassRegistrant::ClassRegistrant(const char* className, int aliasCount, const char* const* aliases, ClassId* classId,
                                 std::uint32_t classCode, std::uint32_t classFlags, int attributeCount,
                                 const ClassAttributeStruct* attributes, const char* parentName, const char* schemaName,
                                 int schemaNameCount, const char* const* schemaNames, int, ConstructCallback construct,
                                 SizeCallback size, AllocateFunction allocate, FreeFunction free)
    : className_(className), aliasCount_(aliasCount), aliases_(aliases), classIdCell_(classId), classCode_(classCode),
      classFlags_(classFlags), attributeCount_(attributeCount), attributes_(attributes), parentName_(parentName),
      schemaName_(schemaName), schemaNameCount_(schemaNameCount), schemaNames_(schemaNames), construct_(construct),
      size_(size), allocate_(allocate), free_(free) {
    // Registers as the last step of construction, when all fields are set. A refused class throws
    // out of the constructor, so no registrant remains.
    PopulateThisClass();
}

ClassRegistrant::~ClassRegistrant() = default;

void ClassRegistrant::PopulateThisClass() {
    const std::string name = className_ ? className_ : "";
    // The loops below index the lists by these counts, so a negative count or a missing list is
    // refused first.
    if (aliasCount_ < 0 || (aliasCount_ > 0 && aliases_ == nullptr) || schemaNameCount_ < 0 ||
        (schemaNameCount_ > 0 && schemaNames_ == nullptr) || attributeCount_ < 0 ||
        (attributeCount_ > 0 && attributes_ == nullptr))
        throw Norvik::Error::Exception(OM_ERR_BAD_DESCRIPTOR, "class \"" + name + "\": a count does not match its list");
    hx::om::ClassSpec spec;
    spec.name = name;
    for (int i = 0; i < aliasCount_; ++i)
        if (aliases_[i]) spec.aliases.push_back(aliases_[i]);
    spec.id_cell = classIdCell_;
    spec.code = classCode_;
    spec.flags = classFlags_;
    // Passes on addresses within the caller's table, not copies of the descriptors.
    for (int i = 0; i < attributeCount_; ++i) spec.attributes.push_back(&attributes_[i]);
    spec.parent = parentName_ ? parentName_ : "";
    spec.schema = schemaName_ ? schemaName_ : "";
    spec.construct = construct_;
    spec.size = size_;
    spec.allocate = allocate_;
    spec.free = free_;
    id_ = hx::om::register_class(std::move(spec));
}

// The pair must stay together: deallocate frees only blocks that allocate has recorded.
void* ClassRegistrant::operator new(std::size_t size) { return Memory::CppMemory::allocate(size); }
void ClassRegistrant::operator delete(void* memory) { Memory::CppMemory::deallocate(memory); }

bool IsSubClass(ClassId cls, ClassId base) { return hx::om::is_subclass(cls, base); }

}  // namespace Norvik::OM

namespace Norvik::Memory {
namespace {

// Blocks still held at exit go back to the system: the object manager keeps
// registrants for the whole process, and the leak checker must not see them.
struct CppBlocks {
    std::set<void*> live;
    ~CppBlocks() {
        for (void* block : live) std::free(block);
    }
};

CppBlocks& blocks() {
    static CppBlocks b;
    return b;
}

}  // namespace

// An allocation like any other of the host: a test's injected allocation
// failure makes it answer null.
void* CppMemory::allocate(std::size_t size) {
    hx::HostCall call = hx::HostCall::quiet("Norvik::Memory::CppMemory::allocate");
    if (call.programmed()) return nullptr;
    // Blocks are zeroed, and a size of 0 still asks for one byte, so null can only mean failure.
    void* block = std::calloc(1, size ? size : 1);
    if (block) blocks().live.insert(block);
    return block;
}

void CppMemory::deallocate(void* memory) {
    // Erasing doubles as the test for ownership: null, a block from elsewhere or one already given
    // back is ignored.
    if (memory == nullptr || blocks().live.erase(memory) == 0) return;
    std::free(memory);
}

}  // namespace Norvik::Memory

logical OM_IsSubClass(Norvik::OM::ClassId cls, Norvik::OM::ClassId base) { return hx::om::is_subclass(cls, base); }

const char* OM_ask_class_name(Norvik::OM::ClassId cls) {
    const hx::om::ClassRecord* c = hx::om::find_class(cls);
    // The text belongs to the class record, so it must not be used after the class has been
    // dropped.
    return c ? c->name.c_str() : nullptr;
}

Norvik::OM::ClassId OM_ask_class_id(const char* name) {
    // Aliases are found as well and give the identifier of the class they stand for. A null or
    // unknown name gives 0.
    const hx::om::ClassRecord* c = name ? hx::om::find_class(std::string(name)) : nullptr;
    return c ? c->id : 0;
}
