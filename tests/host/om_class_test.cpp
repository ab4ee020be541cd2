// Class registration: identifiers filled from the descriptor table, faulty
// records refused whole, class codes unique per schema only.
#include <new>

#include "hxcore/error.h"
#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "om_probe.h"
#include "support/host_fixture.h"

namespace {

// Registers classes and checks which identifiers are filled and which records are refused. The
// probe classes are registered for all tests in the set-up, while Record describes a single Dummy
// class whose fields a test can alter before registering it. A registrant reports a bad record by
// throwing from its constructor; register_class turns that into an error code, with 0 for success,
// so that cases can sit in a table. A refused record must leave its identifiers as they were.
class OmClassTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        probe::register_classes();
    }
};

struct Dummy : Norvik::OM::Object {
    Dummy(int a, void* p) : Object(a, p) {}
    double value;
    // Answers null for null memory instead of constructing there.
    static Norvik::OM::Object* construct(void* memory, int a, void* p) { return memory ? new (memory) Dummy(a, p) : nullptr; }
    static std::uint64_t size(void*) { return sizeof(Dummy); }
};

// One registration of a Dummy class with a one-attribute table.
struct Record {
    const char* name = "t::Dummy";
    std::uint32_t code = 0x80000001;
    const char* parent = "Norvik::OM::Object";
    const char* schema = "t::A";
    Norvik::OM::ClassId id = 0;
    Norvik::OM::AttributeId att = {0, -1, -1};
    // The row points at this record's own id and att. A copied Record would still fill the cells
    // of the one it was copied from, so each test makes its records in place.
    ClassAttributeStruct table[1] = {{&id, &att, "value", nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000000, 0,
                                      static_cast<std::int32_t>(sizeof(void*)), 0x1, 6, 0, 0, 0, 0, {}}};

    // The code of the exception the registrant threw, or 0.
    int register_class() {
        const char* aliases[] = {name};
        // The same schema is listed twice to match the count of 2 passed below.
        const char* schemas[] = {schema, schema};
        // The memory is obtained apart from the construction because the constructor may throw;
        // placement new does not release it then, so the handler does.
        void* memory = Norvik::Memory::CppMemory::allocate(sizeof(Norvik::OM::ClassRegistrant));
        try {
            new (memory) Norvik::OM::ClassRegistrant(name, 1, aliases, &id, code, 0x1000, 1, table, parent, schema, 2,
                                                     schemas, 0, &Dummy::construct, &Dummy::size, nullptr, nullptr);
        } catch (const Norvik::Error::Exception& e) {
            Norvik::OM::ClassRegistrant::operator delete(memory);
            return e.askCode();
        }
        return 0;
    }
};

TEST_F(OmClassTest, PopulatingFillsTheClassIdAndEveryAttributeId) {
    ASSERT_NE(probe::ProbeClassId, 0u);
    EXPECT_STREQ(OM_ask_class_name(probe::ProbeClassId), "probe::Probe");
    EXPECT_EQ(OM_ask_class_id("Probe"), probe::ProbeClassId);  // the alias
    EXPECT_TRUE(Norvik::OM::IsSubClass(probe::ProbeClassId, Norvik::OM::MethodicObjectClassId));
    EXPECT_FALSE(Norvik::OM::IsSubClass(probe::ProbeClassId, Norvik::OM::SubObjectClassId));
    const Norvik::OM::AttributeId& size = probe::Probe::sizeAttId;
    // Identifiers hold the class as a signed number while ProbeClassId is compared as unsigned
    // above, hence the cast.
    EXPECT_EQ(size.classId, static_cast<std::int32_t>(probe::ProbeClassId));
    EXPECT_EQ(size.index, 4);
    // The code is kept signed, and with the top bit set 0x80000004 would read as -2147483644; the
    // cast compares the bits as written in the table.
    EXPECT_EQ(static_cast<std::uint32_t>(size.code), 0x80000004u);
    EXPECT_EQ(probe::Probe::limitAttId.index, 13);
    // A class without attributes in a chain of library classes.
    EXPECT_TRUE(Norvik::OM::IsSubClass(probe::AxisClassId, probe::PlaneClassId));
    // The relation holds across more than one step: from the axis through the plane to the
    // sub-object base.
    EXPECT_TRUE(Norvik::OM::IsSubClass(probe::AxisClassId, Norvik::OM::SubObjectClassId));
}

TEST_F(OmClassTest, SameClassCodeInDifferentSchemasRegistersSideBySide) {
    // Both keep the default class code 0x80000001. With different names and schemas they must not
    // collide, and each gets a class id of its own.
    Record a, b;
    b.name = "t::Other";
    b.schema = "t::B";
    EXPECT_EQ(a.register_class(), 0);
    EXPECT_EQ(b.register_class(), 0);
    EXPECT_NE(a.id, 0u);
    EXPECT_NE(b.id, 0u);
    EXPECT_NE(a.id, b.id);
}

TEST_F(OmClassTest, FaultyRecordsAreRefusedAndFillNothing) {
    struct Case {
        const char* what;
        void (*spoil)(Record&);
        int code;
    };
    // Each case expects one particular refusal, so nothing else may be wrong with the record. For
    // the attribute code, the class code is moved to 0x800000ff first, as the default is already
    // taken in that schema and would be refused before the attribute's 0x80000004, which belongs
    // to the probe's size.
    const Case cases[] = {
        {"parent not yet registered", [](Record& r) { r.parent = "t::Later"; }, OM_ERR_UNKNOWN_PARENT},
        {"no parent", [](Record& r) { r.parent = nullptr; }, OM_ERR_BAD_DESCRIPTOR},
        {"name taken", [](Record& r) { r.name = "probe::Probe"; }, OM_ERR_DUPLICATE_CLASS},
        {"class code taken in the schema", [](Record& r) { r.schema = "probe::PROBE"; }, OM_ERR_DUPLICATE_CODE},
        {"attribute code taken in the schema",
         [](Record& r) { r.schema = "probe::PROBE"; r.code = 0x800000ff; r.table[0].code = 0x80000004; },
         OM_ERR_DUPLICATE_CODE},
        {"unknown type code", [](Record& r) { r.table[0].type = 2; }, OM_ERR_BAD_DESCRIPTOR},
        {"member outside the object", [](Record& r) { r.table[0].offset = sizeof(Dummy); }, OM_ERR_BAD_DESCRIPTOR},
        {"reference without class name", [](Record& r) { r.table[0].type = 4; r.table[0].arrayLength = 0; },
         OM_ERR_BAD_DESCRIPTOR},
        {"another class's id cell", [](Record& r) { r.table[0].classId = &probe::ProbeClassId; }, OM_ERR_BAD_DESCRIPTOR},
        {"default flag without value", [](Record& r) { r.table[0].hasDefault = 1; }, OM_ERR_BAD_DESCRIPTOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so one case's spoiling does not reach the next.
        Record r;
        c.spoil(r);
        EXPECT_EQ(r.register_class(), c.code);
        // The identifiers still hold their starting values, and the name is unknown afterwards, so
        // the next case can use it again.
        EXPECT_EQ(r.id, 0u);
        EXPECT_EQ(r.att.classId, 0);
        EXPECT_EQ(r.att.index, -1);
        EXPECT_EQ(OM_ask_class_id("t::Dummy"), 0u);
    }
}

TEST_F(OmClassTest, ConstructCallbackGivenNullMemoryBuildsNothing) {
    EXPECT_EQ(probe::Probe::CreateProbeCallback(nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(hx::om::live_object_count(), 0u);
}

TEST_F(OmClassTest, RegistrationsSurviveAReset) {
    hx::reset_host();
    EXPECT_STREQ(OM_ask_class_name(probe::ProbeClassId), "probe::Probe");
    EXPECT_NE(probe::make_probe(), nullptr);
}

// The registrants' allocator fails like any allocation of the host: a
// library must cope with a null registrant block.
TEST_F(OmClassTest, TheRegistrantAllocatorFailsWhenAnAllocationIsMadeToFail) {
    // Counts from here: 1 makes the very next allocation fail.
    hx::fail_nth_allocation(1);
    EXPECT_EQ(Norvik::Memory::CppMemory::allocate(sizeof(Norvik::OM::ClassRegistrant)), nullptr);
    EXPECT_TRUE(journal().contains_fields("fault", {"Norvik::Memory::CppMemory::allocate"}));
    // The fault applies once; the following allocation succeeds and is given back by the matching
    // deallocate.
    void* memory = Norvik::Memory::CppMemory::allocate(16);
    EXPECT_NE(memory, nullptr);
    Norvik::Memory::CppMemory::deallocate(memory);
}

}  // namespace
