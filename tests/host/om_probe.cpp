/*
 * Describes a small test class hierarchy to the object manager and creates instances of it.
 * register_classes hands each class to register_one, which builds a ClassRegistrant holding the id
 * slot, parent name, attribute table and callbacks. make_probe runs that registration first and
 * then asks the object factory for a Probe by its id. The construct callbacks build into memory
 * given to them, and the cascade_destroy overrides append to one shared list that shows the order
 * in which the levels ran.
 */
#include "om_probe.h"

#include <cstddef>
#include <new>

#include "hxcore/om_set.h"

// The descriptor table needs member positions of a class with virtual
// functions; the compiler lays out single inheritance predictably.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace probe {

// The attribute rows and the registrants take the addresses of these ids, so the table can be
// built while they are still 0.
Norvik::OM::ClassId ProbeClassId = 0;
Norvik::OM::ClassId PlaneClassId = 0;
Norvik::OM::ClassId AxisClassId = 0;
Norvik::OM::ClassId SectionClassId = 0;

using Norvik::OM::AttributeId;
AttributeId Probe::flagAttId, Probe::textAttId, Probe::countAttId, Probe::peerAttId, Probe::sizeAttId,
    Probe::valuesAttId, Probe::ownerAttId, Probe::nameAttId, Probe::dataAttId, Probe::bodyAttId, Probe::flagsAttId,
    Probe::knotsAttId, Probe::tagsAttId, Probe::limitAttId, Probe::planesAttId;

namespace {

// Rows store the address of this pointer, not the text, so it must be a named object that outlives
// the table.
const char* const probe_class_name = "probe::Probe";
const char* const plane_class_name = "probe::Plane";
const double limit_default = 1.5;

// Builds a row with no target class and no default; peer, limit and planes need one of these and
// are written out in full. The member's spelling becomes the attribute's name, so renaming a
// member renames the attribute.
#define PROBE_ATT(member, att, code, flags, type, length) \
    {&ProbeClassId, &Probe::att, #member, nullptr, nullptr, nullptr, {}, {0, -1, -1}, code, 0, \
     static_cast<std::int32_t>(offsetof(Probe, member)), flags, type, length, 0, 0, 0, {}}

// Fixed arrays give their element count, which must match the header: 8 for text, 3 for values, 2
// for flags. The variable arrays knots, tags and planes give 0xFFFF, while name gives 0.
ClassAttributeStruct probe_attributes[] = {
    PROBE_ATT(flag, flagAttId, 0x80000000, 0x1, 0, 0),
    PROBE_ATT(text, textAttId, 0x80000001, 0x1, 1, 8),
    PROBE_ATT(count, countAttId, 0x80000002, 0x1, 3, 0),
    {&ProbeClassId, &Probe::peerAttId, "peer", nullptr, nullptr, &probe_class_name, {}, {0, -1, -1}, 0x80000003, 0,
     static_cast<std::int32_t>(offsetof(Probe, peer)), 0x1, 4, 0, 0, 0, 1, {}},
    PROBE_ATT(size, sizeAttId, 0x80000004, 0x1, 6, 0),
    PROBE_ATT(values, valuesAttId, 0x80000005, 0x1, 6, 3),
    PROBE_ATT(owner, ownerAttId, 0x80000006, 0x404001, 9, 0),
    PROBE_ATT(name, nameAttId, 0x80000007, 0x201, 13, 0),
    PROBE_ATT(data, dataAttId, 0x80000008, 0x1, 15, 0),
    PROBE_ATT(body, bodyAttId, 0x80000009, 0x1, 17, 0),
    PROBE_ATT(flags, flagsAttId, 0x8000000a, 0x1, 0, 2),
    PROBE_ATT(knots, knotsAttId, 0x8000000b, 0x201, 6, 0xFFFF),
    PROBE_ATT(tags, tagsAttId, 0x8000000c, 0x404201, 9, 0xFFFF),
    {&ProbeClassId, &Probe::limitAttId, "limit", nullptr, &limit_default, nullptr, {}, {0, -1, -1}, 0x8000000d, 0,
     static_cast<std::int32_t>(offsetof(Probe, limit)), 0x1, 6, 0, 1, 0, 0, {}},
    {&ProbeClassId, &Probe::planesAttId, "planes", nullptr, nullptr, &plane_class_name, {}, {0, -1, -1}, 0x8000000e, 0,
     static_cast<std::int32_t>(offsetof(Probe, planes)), 0x10201, 4, 0xFFFF, 0, 0, 1, {}},
};
#undef PROBE_ATT

template <typename T>
std::uint64_t size_of(void*) { return sizeof(T); }

// register_one passes the count 2 as a literal, so it must change along with this list.
const char* const schema_names[] = {"PROBE", "probe::PROBE"};

void register_one(const char* name, const char* alias, Norvik::OM::ClassId* id, std::uint32_t code, int count,
                  const ClassAttributeStruct* table, const char* parent, Norvik::OM::ConstructCallback construct,
                  Norvik::OM::SizeCallback size) {
    const char* aliases[] = {alias};
    // The registrant is built in place and not released here, so it outlives this call.
    void* memory = Norvik::Memory::CppMemory::allocate(sizeof(Norvik::OM::ClassRegistrant));
    new (memory) Norvik::OM::ClassRegistrant(name, 1, aliases, id, code, 0x1000, count, table, parent,
                                             "probe::PROBE", 2, schema_names, 0, construct, size, nullptr, nullptr);
}

}  // namespace

// Null memory gives null. The constructor only forwards a and p to the base and sets none of
// Probe's own members.
Norvik::OM::Object* Probe::CreateProbeCallback(void* memory, int a, void* p) {
    return memory ? new (memory) Probe(a, p) : nullptr;
}

// Entries pile up until a caller clears the list.
std::vector<std::string>& cleanups() {
    static std::vector<std::string> all;
    return all;
}

Norvik::OM::Object* Plane::CreatePlaneCallback(void* memory, int a, void* p) { return memory ? new (memory) Plane(a, p) : nullptr; }
void Plane::cascade_destroy() {
    cleanups().push_back("plane");
    SubObject::cascade_destroy();
}

Norvik::OM::Object* Axis::CreateAxisCallback(void* memory, int a, void* p) { return memory ? new (memory) Axis(a, p) : nullptr; }

Norvik::OM::Object* Section::CreateSectionCallback(void* memory, int a, void* p) {
    return memory ? new (memory) Section(a, p) : nullptr;
}
// Records itself before chaining up, so a Section leaves "section", "plane", while an Axis, which
// has no override, leaves just "plane".
void Section::cascade_destroy() {
    cleanups().push_back("section");
    Plane::cascade_destroy();
}

void register_classes() {
    static bool done = false;
    if (done) return;
    done = true;
    register_one("probe::Probe", "Probe", &ProbeClassId, 0x80000001, std::size(probe_attributes), probe_attributes,
                 "Norvik::OM::MethodicObject", &Probe::CreateProbeCallback, &size_of<Probe>);
    // Plane is registered ahead of Axis and Section, which name it as their parent.
    register_one("probe::Plane", "Plane", &PlaneClassId, 0x80000002, 0, nullptr, "Norvik::OM::SubObject",
                 &Plane::CreatePlaneCallback, &size_of<Plane>);
    register_one("probe::Axis", "Axis", &AxisClassId, 0x80000003, 0, nullptr, "probe::Plane", &Axis::CreateAxisCallback,
                 &size_of<Axis>);
    register_one("probe::Section", "Section", &SectionClassId, 0x80000004, 0, nullptr, "probe::Plane",
                 &Section::CreateSectionCallback, &size_of<Section>);
}

Probe* make_probe() {
    register_classes();
    return static_cast<Probe*>(Norvik::OM::ObjectFactory::CreateObject(ProbeClassId, 1, nullptr));
}

}  // namespace probe
