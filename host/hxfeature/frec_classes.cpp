// The feature classes of the object manager: FEATURE_RECORD with its
// persistent fields, the body reference BREF, FEATURE_PARMS and the
// hierarchy of feature-parameters classes below it that the stand-in, tests
// and static tables declare.
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <span>

#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxfeature/bref.h"
#include "hxfeature/frec_record.h"

// The descriptor table needs member positions of a class with virtual
// functions; the compiler lays out single inheritance predictably.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// The class identifiers start at a constant zero, which is set before dynamic initialisation of
// any file runs. A static ParmsClassTable elsewhere may therefore trigger registration first, and
// this file's own start-up does not put the cells back to 0.
OM::ClassId BREFClassId = 0;
OM::ClassId FEATURE_RECORDClassId = 0;
OM::ClassId FEATURE_PARMSClassId = 0;
OM::ClassId FLIPNORMAL_feature_parmsClassId = 0;
OM::ClassId BLOCK_PARMSClassId = 0;
OM::ClassId BLEND_PARMSClassId = 0;
OM::ClassId BREP_PARMSClassId = 0;

// Each attribute cell is tied to its member by a row of the attribute table in register_classes,
// which holds the cell's address. The setters below pass these cells to log_field to find the
// descriptor of the member they are about to change.
OM::AttributeId FEATURE_RECORD::nameAttId = {0, -1, -1};
OM::AttributeId FEATURE_RECORD::parmsAttId = {0, -1, -1};
OM::AttributeId FEATURE_RECORD::partAttId = {0, -1, -1};
OM::AttributeId FEATURE_RECORD::timeStampAttId = {0, -1, -1};
OM::AttributeId FEATURE_RECORD::suppressedAttId = {0, -1, -1};
OM::AttributeId FEATURE_RECORD::brefsAttId = {0, -1, -1};
OM::AttributeId FEATURE_RECORD::attach_refsAttId = {0, -1, -1};

// Constructs in memory the caller supplies and allocates nothing itself. Null memory gives a null
// object instead of a constructor run on a null address.
OM::Object* FEATURE_RECORD::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) FEATURE_RECORD(memoryType, context) : nullptr;
}

OM::Object* BREF::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BREF(memoryType, context) : nullptr;
}

// Also the fallback constructor in register_parms for parameters classes without a layout. It
// builds a plain FEATURE_PARMS, so a class with members of its own has to bring its own callback.
OM::Object* FEATURE_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) FEATURE_PARMS(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace hx::feature {
namespace {

const char* const schema = "Norvik::FEATURES";
const char* const parms_base_name = "Norvik::FEATURE_PARMS";

// The stand-in's own feature-parameters classes.
const ParmsClassRow builtin_rows[] = {
    {"Norvik::FLIPNORMAL_feature_parms", &Norvik::FLIPNORMAL_feature_parmsClassId, nullptr},
    {"Norvik::BLOCK_PARMS", &Norvik::BLOCK_PARMSClassId, nullptr},
    {"Norvik::BLEND_PARMS", &Norvik::BLEND_PARMSClassId, nullptr},
    {"Norvik::BREP_PARMS", &Norvik::BREP_PARMSClassId, nullptr},
};

// Class codes of the schema, and identifier cells of classes declared
// without one of their own (a deque keeps their addresses).
struct Declared {
    // Starts well above the codes 0x80000001 to 0x80000003 of the fixed classes. The four built-in
    // rows are registered first and take 0x80000100 to 0x80000103; later classes follow in order
    // of declaration, so their codes depend on that order.
    std::uint32_t next_code = 0x80000100;
    std::deque<ClassId> cells;
};

// A function-local static is built on first use, so tables constructed during static
// initialisation of other files can already draw codes and cells from it.
Declared& declared() {
    static Declared d;
    return d;
}

// Fits the size callback's signature; the argument is ignored because the size is fixed by the
// type.
template <typename T>
std::uint64_t size_of(void*) { return sizeof(T); }

// "Norvik::X" is also known as "X", unless that name is taken.
std::vector<std::string> aliases_of(const std::string& name) {
    const std::string prefix = "Norvik::";
    // Searching backwards from position 0 tests for the prefix at the start only.
    // "Norvik::BLOCK_PARMS" yields "BLOCK_PARMS", while the bare prefix yields no alias, since the
    // rest would be empty.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return {};
    std::string alias = name.substr(prefix.size());
    return hx::om::find_class(alias) ? std::vector<std::string>{} : std::vector<std::string>{alias};
}

// Registers without checking for clashes: callers first call existing() for the name and make sure
// that the parent is registered, because the parent lookup below is dereferenced unchecked. A null
// cell means the class gets one from the deque.
ClassId register_parms(const std::string& name, ClassId parent, ClassId* cell, const ParmsLayout& layout = {}) {
    hx::om::ClassSpec spec;
    spec.name = name;
    spec.aliases = aliases_of(name);
    spec.id_cell = cell ? cell : &declared().cells.emplace_back(0);
    spec.code = declared().next_code++;
    spec.parent = hx::om::find_class(parent)->name;
    spec.schema = schema;
    // Constructor and size fall back independently. A layout that gives only a constructor would
    // be paired with the size of a plain FEATURE_PARMS, so a class with added members must supply
    // both.
    spec.construct = layout.construct ? layout.construct : &Norvik::FEATURE_PARMS::CreateCallback;
    spec.size = layout.size ? layout.size : &size_of<Norvik::FEATURE_PARMS>;
    return hx::om::register_class(std::move(spec));
}

// An existing class of this name: its identifier when it is the same
// parameters class, 0 when there is none; throws for a clash.
ClassId existing(const std::string& name, ClassId parent) {
    const hx::om::ClassRecord* c = hx::om::find_class(name);
    // Zero tells the caller that the name is free to register; it is not an error.
    if (c == nullptr) return 0;
    // The direct parent has to match. A class declared under a grandchild of the requested parent
    // counts as a clash, although it derives from that parent.
    if (is_parms_class(c->id) && c->parent == parent) return c->id;
    throw Norvik::Error::Exception(OM_ERR_DUPLICATE_CLASS,
                                   "class \"" + name + "\" is already registered with another parent");
}

}  // namespace

void RecordAccess::register_classes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, because the built-in table at the end calls register_classes
    // again from its constructor, as does is_parms_class. Setting it last would make that call
    // start the registration over.
    done = true;
    using Norvik::FEATURE_RECORD;
    using namespace Norvik::OM;
    static const char* const* const parms_class = &parms_base_name;
    // The class specification receives the addresses of these rows, not copies, so the array is
    // static and outlives this call. Each row ties a member to its attribute cell, code, offset
    // and type. When a member of FEATURE_RECORD changes its type, its row has to change with it,
    // and a new row needs a code of its own.
    static const ClassAttributeStruct attributes[] = {
        {&Norvik::FEATURE_RECORDClassId, &FEATURE_RECORD::nameAttId, "name", nullptr, nullptr, nullptr, {}, {0, -1, -1},
         0x80000001, 0, static_cast<std::int32_t>(offsetof(FEATURE_RECORD, name_)), OM_ATT_VARIABLE, OM_TYPE_STRING, 0,
         0, 0, 0, {}},
        {&Norvik::FEATURE_RECORDClassId, &FEATURE_RECORD::parmsAttId, "parms", nullptr, nullptr, parms_class, {},
         {0, -1, -1}, 0x80000002, 0, static_cast<std::int32_t>(offsetof(FEATURE_RECORD, parms_)), OM_ATT_SUBOBJECT,
         OM_TYPE_REFERENCE, 0, 0, 0, 1, {}},
        {&Norvik::FEATURE_RECORDClassId, &FEATURE_RECORD::partAttId, "part", nullptr, nullptr, nullptr, {}, {0, -1, -1},
         0x80000003, 0, static_cast<std::int32_t>(offsetof(FEATURE_RECORD, part_)), OM_ATT_HOST, OM_TYPE_TAG, 0, 0, 0, 0,
         {}},
        {&Norvik::FEATURE_RECORDClassId, &FEATURE_RECORD::timeStampAttId, "timeStamp", nullptr, nullptr, nullptr, {},
         {0, -1, -1}, 0x80000004, 0, static_cast<std::int32_t>(offsetof(FEATURE_RECORD, timeStamp_)), OM_ATT_PLAIN,
         OM_TYPE_INT, 0, 0, 0, 0, {}},
        {&Norvik::FEATURE_RECORDClassId, &FEATURE_RECORD::suppressedAttId, "suppressed", nullptr, nullptr, nullptr, {},
         {0, -1, -1}, 0x80000005, 0, static_cast<std::int32_t>(offsetof(FEATURE_RECORD, suppressed_)), OM_ATT_PLAIN,
         OM_TYPE_LOGICAL, 0, 0, 0, 0, {}},
        {&Norvik::FEATURE_RECORDClassId, &FEATURE_RECORD::brefsAttId, "brefs", nullptr, nullptr, nullptr, {},
         {0, -1, -1}, 0x80000006, 0, static_cast<std::int32_t>(offsetof(FEATURE_RECORD, brefs_)), OM_ATT_HOST_ARRAY,
         OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
        {&Norvik::FEATURE_RECORDClassId, &FEATURE_RECORD::attach_refsAttId, "attach_refs", nullptr, nullptr, nullptr,
         {}, {0, -1, -1}, 0x80000007, 0, static_cast<std::int32_t>(offsetof(FEATURE_RECORD, attach_refs_)),
         OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    };

    // The schema's fixed classes: the record, the parameters base and the
    // body reference.
    struct FixedClass {
        const char* name;
        const char* alias;
        ClassId* cell;
        std::uint32_t code;
        const char* parent;
        ConstructCallback construct;
        SizeCallback size;
        // Empty for classes that have no attribute rows; the loop below then adds none.
        std::span<const ClassAttributeStruct> attributes;
    };
    const FixedClass fixed[] = {
        {"Norvik::FEATURE_RECORD", "FEATURE_RECORD", &Norvik::FEATURE_RECORDClassId, 0x80000001,
         "Norvik::OM::MethodicObject", &FEATURE_RECORD::CreateCallback, &size_of<FEATURE_RECORD>, attributes},
        {parms_base_name, "FEATURE_PARMS", &Norvik::FEATURE_PARMSClassId, 0x80000002, "Norvik::OM::SubObject",
         &Norvik::FEATURE_PARMS::CreateCallback, &size_of<Norvik::FEATURE_PARMS>, {}},
        {"Norvik::BREF", "BREF", &Norvik::BREFClassId, 0x80000003, "Norvik::OM::TaggedObject",
         &Norvik::BREF::CreateCallback, &size_of<Norvik::BREF>, {}},
    };
    // The parents named here are object-manager classes, not other rows, so the rows do not depend
    // on each other's order.
    for (const FixedClass& c : fixed) {
        hx::om::ClassSpec registered;
        registered.name = c.name;
        registered.aliases = {c.alias};
        registered.id_cell = c.cell;
        registered.code = c.code;
        for (const auto& d : c.attributes) registered.attributes.push_back(&d);
        registered.parent = c.parent;
        registered.schema = schema;
        registered.construct = c.construct;
        registered.size = c.size;
        hx::om::register_class(std::move(registered));
    }

    // Has to come after the loop: these rows have FEATURE_PARMS as their parent, and
    // is_parms_class compares against the identifier that the loop registers.
    ParmsClassTable builtin{builtin_rows};
}

std::string RecordAccess::name(const Norvik::FEATURE_RECORD& f) {
    // Reads up to the first zero byte and does not use the stored length, so the stored bytes must
    // be terminated. A record without a name gives an empty string.
    return f.name_.elements ? std::string(static_cast<const char*>(f.name_.elements)) : std::string();
}

// Answers a copy, so the caller's list stays valid when set_brefs later replaces the record's
// array.
std::vector<tag_t> RecordAccess::brefs(const Norvik::FEATURE_RECORD& f) {
    const auto* first = static_cast<const tag_t*>(f.brefs_.elements);
    return first ? std::vector<tag_t>(first, first + f.brefs_.length) : std::vector<tag_t>{};
}

namespace {

// Logs the member's old value, so that undo restores it.
void log_field(const Norvik::FEATURE_RECORD& f, const Norvik::OM::AttributeId& att, const char* what) {
    // Must run before the member is assigned, as every setter below does; logged afterwards, the
    // new value would be taken for the old one. For an object the manager does not find, nothing
    // is logged and the setter still assigns.
    auto record = hx::om::find_object(&f);
    const ClassAttributeStruct* d = hx::om::find_attribute(att);
    if (record && d) hx::om::log_member(record, *d, what);
}

}  // namespace

void RecordAccess::set_name(Norvik::FEATURE_RECORD& f, const std::string& name) {
    log_field(f, Norvik::FEATURE_RECORD::nameAttId, "feature name");
    // The bytes are stored with element size 1. The final flag is true here and false for the tag
    // array in set_brefs, which is counted by its length, whereas name() reads a terminated
    // string.
    hx::om::assign_variable(f.name_, name.data(), name.size(), 1, true);
}

void RecordAccess::set_parms(Norvik::FEATURE_RECORD& f, Norvik::FEATURE_PARMS* parms) {
    log_field(f, Norvik::FEATURE_RECORD::parmsAttId, "feature parameters");
    // Only the reference is replaced. The previous parameters object is not deleted here, so that
    // is left to the caller.
    f.parms_ = parms;
}

void RecordAccess::set_part(Norvik::FEATURE_RECORD& f, tag_t part) {
    log_field(f, Norvik::FEATURE_RECORD::partAttId, "feature part");
    // Changes the record's own field only; the part's feature order is not touched here.
    f.part_ = part;
}

void RecordAccess::set_time_stamp(Norvik::FEATURE_RECORD& f, int time_stamp) {
    log_field(f, Norvik::FEATURE_RECORD::timeStampAttId, "feature time stamp");
    f.timeStamp_ = time_stamp;
}

void RecordAccess::set_suppressed(Norvik::FEATURE_RECORD& f, bool suppressed) {
    log_field(f, Norvik::FEATURE_RECORD::suppressedAttId, "feature suppression");
    f.suppressed_ = suppressed;
}

// Writes the record's side only. The feature lists kept by the body references are not updated
// here, so a caller has to keep both sides in step.
void RecordAccess::set_brefs(Norvik::FEATURE_RECORD& f, const std::vector<tag_t>& brefs) {
    log_field(f, Norvik::FEATURE_RECORD::brefsAttId, "feature body references");
    hx::om::assign_variable(f.brefs_, brefs.data(), brefs.size(), sizeof(tag_t), false);
}

bool is_parms_class(ClassId class_id) {
    // Registering first makes sure that FEATURE_PARMSClassId is filled in before it is compared,
    // even when the call comes from another file's static initialisation.
    RecordAccess::register_classes();
    return class_id != 0 && hx::om::is_subclass(class_id, Norvik::FEATURE_PARMSClassId);
}

ClassId declare_parms_class(const std::string& name, ClassId parent) {
    RecordAccess::register_classes();
    // Parent 0 stands for the base, which then passes the check below like any other parent;
    // is_parms_class therefore has to accept FEATURE_PARMS itself.
    if (parent == 0) parent = Norvik::FEATURE_PARMSClassId;
    if (!is_parms_class(parent))
        throw Norvik::Error::Exception(OM_ERR_UNKNOWN_PARENT, "class \"" + name + "\": parent " +
                                                                  std::to_string(parent) +
                                                                  " is not a feature-parameters class");
    // A repeated declaration with the same parent ends here with the first identifier and uses up
    // neither a class code nor a cell.
    if (ClassId id = existing(name, parent)) return id;
    return register_parms(name, parent, nullptr);
}

ParmsClassTable::ParmsClassTable(std::span<const ParmsClassRow> rows) {
    RecordAccess::register_classes();
    // Check the whole table first: the order that puts parents before their
    // children, every parent known, no name clashing with another class.
    std::set<std::string> names;
    // Names are compared as spelled in the rows, so a parent from the same table has to be written
    // exactly as its own row writes it.
    for (const auto& row : rows) {
        if (row.name == nullptr || *row.name == '\0' || row.cell == nullptr)
            throw Norvik::Error::Exception(OM_ERR_BAD_DESCRIPTOR, "a feature-parameters row has no name or cell");
        if (!names.insert(row.name).second)
            throw Norvik::Error::Exception(OM_ERR_DUPLICATE_CLASS, "class \"" + std::string(row.name) + "\" is listed twice");
    }
    std::vector<const ParmsClassRow*> order;
    std::set<std::string> placed;
    auto parent_name = [](const ParmsClassRow& row) { return std::string(row.parent ? row.parent : parms_base_name); };
    // Answers true when the parent is already placed or registered, false when a row not yet
    // placed will provide it, and throws when neither holds. The table's own names are tested
    // before the registry, so a child waits for its parent's row even if that parent class already
    // exists.
    auto parent_ready = [&](const ParmsClassRow& row) {
        const std::string parent = parent_name(row);
        if (placed.count(parent)) return true;
        if (names.count(parent)) return false;  // a row further down provides it
        const hx::om::ClassRecord* c = hx::om::find_class(parent);
        if (c == nullptr || !is_parms_class(c->id))
            throw Norvik::Error::Exception(OM_ERR_UNKNOWN_PARENT, "class \"" + std::string(row.name) + "\": parent \"" +
                                                                      parent + "\" is not a feature-parameters class");
        return true;
    };
    // Each pass places the rows whose parent is ready. With rows C (parent B), B (parent A) and A
    // (no parent), the first pass places only A, the second B and the third C. A table that lists
    // parents first needs a single pass, and an empty one needs none.
    while (order.size() < rows.size()) {
        const std::size_t before = order.size();
        for (const auto& row : rows)
            if (!placed.count(row.name) && parent_ready(row)) {
                order.push_back(&row);
                placed.insert(row.name);
            }
        // A pass that places nothing means the remaining rows wait on each other, such as X under
        // Y and Y under X, or on themselves. Without this test the loop would never end.
        if (order.size() == before)
            throw Norvik::Error::Exception(OM_ERR_UNKNOWN_PARENT, "the feature-parameters table has a cycle of parents");
    }
    // Rows whose class exists must be that class under that parent; checked before anything is filled.
    for (const ParmsClassRow* row : order) {
        const hx::om::ClassRecord* c = hx::om::find_class(std::string(row->name));
        if (c == nullptr) continue;
        // The parent can still be unregistered when this table is to provide it. A class that
        // already exists cannot have been declared under it, so that is a clash too.
        const hx::om::ClassRecord* p = hx::om::find_class(parent_name(*row));
        if (p == nullptr || !is_parms_class(c->id) || c->parent != p->id)
            throw Norvik::Error::Exception(OM_ERR_DUPLICATE_CLASS,
                                           "class \"" + std::string(row->name) + "\" is already registered with another parent");
    }
    for (const ParmsClassRow* row : order) {
        // The lookup finds the parent because the order puts it earlier in this loop, or the
        // checks above found it registered.
        const ClassId parent = hx::om::find_class(parent_name(*row))->id;
        // For a class that exists already only the cell is filled; the row's layout is not applied
        // to it.
        if (ClassId id = existing(row->name, parent))
            *row->cell = id;
        else
            register_parms(row->name, parent, row->cell, row->layout);
    }
}

ClassId parms_class_parent(ClassId class_id) {
    // The base is excluded explicitly: its registered parent is Norvik::OM::SubObject, which is
    // not a parameters class and must not be answered as one.
    if (!is_parms_class(class_id) || class_id == Norvik::FEATURE_PARMSClassId) return 0;
    return hx::om::find_class(class_id)->parent;
}

ClassId parms_class_of_name(const std::string& name) {
    RecordAccess::register_classes();
    const hx::om::ClassRecord* c = hx::om::find_class(name);
    return c && is_parms_class(c->id) ? c->id : 0;
}

const std::string& parms_class_name(ClassId class_id) {
    // The function answers a reference, so the empty name for an unknown class needs an object
    // that outlives the call.
    static const std::string none;
    const hx::om::ClassRecord* c = is_parms_class(class_id) ? hx::om::find_class(class_id) : nullptr;
    return c ? c->name : none;
}

namespace {
// The stand-in's classes are there from its load on.
const struct AtLoad {
    // Makes sure the classes exist even if nothing else asks for them. If another file's static
    // table came first, registration is already done and this call returns at once.
    AtLoad() { RecordAccess::register_classes(); }
} at_load;
}  // namespace

}  // namespace hx::feature
