// Objects of the library's persistent classes in the object manager: the
// construct callbacks, creation and deletion through each class's destroy
// chain, attribute access through the identifiers filled at load, and parts
// stored before an attribute existed.
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "form_features/vsweep_ui_classes.h"
#include "frame/class_registration.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_store.h"
#include "hxcore/sm.h"
#include "support/host_fixture.h"

namespace {

using PersistentObjectsTest = HostTest;

// Drives objects of the library's persistent classes through the host's object manager and checks
// what comes back. Objects are made by class id through ObjectFactory::CreateObject, read and
// written through the OM_ calls with attribute ids, and ended with OM_delete_object. The host's
// journal records these steps, so tests clear it or read it around the call they are about. The
// stored-part tests send objects through a text file, written by hand or by OM_store_objects, and
// load them as new objects in an array that the test has to give back with SM_free.
TEST_F(PersistentObjectsTest, EveryClassBuildsNothingInNullMemoryAndAnObjectThroughTheFactory) {
    for (const auto& c : brevel::frame::persistent_classes()) {
        SCOPED_TRACE(c.name);
        // A null address must give null back; a callback that built anyway would write through it.
        EXPECT_EQ(c.construct(nullptr, 1, nullptr), nullptr);
        // The table holds a pointer to the id, so the id is read when the test runs and not when
        // the table is built.
        Norvik::OM::Object* object = Norvik::OM::ObjectFactory::CreateObject(*c.classId, 1, nullptr);
        // ASSERT leaves the test here on null, because the next lines use the object.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->askClassId(), *c.classId);
        EXPECT_TRUE(OM_check_ptr_class(object, *c.classId));
        EXPECT_EQ(OM_delete_object(object), 0);
    }
}

// Which host base's clean-up a deletion reaches, and how often: the
// sub-object base logs the object once (Norvik::OM::OM__log) before it lets
// go of its owner; the other bases log nothing.
TEST_F(PersistentObjectsTest, DeletionRunsEachDestroyChainOnceDownToItsHostBase) {
    // The id is held by address and read when the object is created. subObjectCleanups is the
    // expected number of log entries: 1 where the chain ends in the sub-object base, 0 where it
    // ends in the methodic base.
    struct Case {
        const char* name;
        Norvik::OM::ClassId* id;
        std::size_t subObjectCleanups;
    };
    const Case cases[] = {
        {"axis: the plane's chain, then the sub-object base", &Norvik::VSWEEP_ui_axisClassId, 1},
        {"plane: its own chain, then the sub-object base", &Norvik::VSWEEP_ui_planeClassId, 1},
        {"section: its own chain, then the sub-object base", &Norvik::VSWEEP_ui_sectionClassId, 1},
        {"base class without clean-up of its own", &Norvik::VSWEEP_uiClassId, 1},
        {"parameters: the on-path chain, then the methodic base", &Norvik::VSWEEP_ui_parmsClassId, 0},
        {"handle: its own chain, then the methodic base", &Norvik::DYNCSClassId, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Norvik::OM::Object* object = Norvik::OM::ObjectFactory::CreateObject(*c.id, 1, nullptr);
        // The tag is taken while the object still exists; it is needed after the deletion to find
        // the object's own "om.deleted" entry.
        const tag_t tag = object->askTag();
        // Clearing after the creation makes the counts below cover this one deletion.
        journal().clear();
        ASSERT_EQ(OM_delete_object(object), 0);
        // An exact count catches both faults of a chain: a base never reached gives 0, a base
        // cleaned up twice gives 2. The axis passes through the plane's clean-up and must still
        // log once.
        EXPECT_EQ(journal().count("Norvik::OM::OM__log"), c.subObjectCleanups);
        EXPECT_EQ(journal().count("om.deleted"), 1u);
        EXPECT_TRUE(journal().contains("om.deleted", "#" + std::to_string(tag)));
    }
}

TEST_F(PersistentObjectsTest, AttributesAreReadAndWrittenThroughTheIdentifiersFilledAtLoad) {
    Norvik::OM::Object* handle = Norvik::OM::ObjectFactory::CreateObject(Norvik::DYNCSClassId, 1, nullptr);
    Norvik::OM::Object* field = Norvik::OM::ObjectFactory::CreateObject(Norvik::DYNCS_gwifsClassId, 1, nullptr);
    const double origin[3] = {1, 2, 3};
    const logical min_len[3] = {1, 0, 1};
    EXPECT_EQ(OM_set_reals(handle, Norvik::DYNCS::originAttId, 3, origin), 0);
    EXPECT_EQ(OM_set_string(handle, Norvik::DYNCS::x_axis_labelAttId, "XC"), 0);
    EXPECT_EQ(OM_set_logicals(handle, Norvik::DYNCS::allow_min_len_changeAttId, 3, min_len), 0);
    // The two objects refer to each other: the handle to its field here, the field back to its
    // handle on the next line. Each attribute accepts an object of the class it names, which the
    // refusal further down relies on.
    EXPECT_EQ(OM_set_pointer(handle, Norvik::DYNCS::origin_gwifAttId, field), 0);
    EXPECT_EQ(OM_set_pointer(field, Norvik::DYNCS_gwifs::dyncsAttId, handle), 0);
    // The variables start at zero or null, so a read that reports success without delivering
    // anything fails on back[2], the label, flags[0] or the pointer.
    double back[3] = {};
    const char* label = nullptr;
    logical flags[3] = {};
    void* gwif = nullptr;
    EXPECT_EQ(OM_ask_reals(handle, Norvik::DYNCS::originAttId, back), 0);
    EXPECT_EQ(OM_ask_string(handle, Norvik::DYNCS::x_axis_labelAttId, &label), 0);
    EXPECT_EQ(OM_ask_logicals(handle, Norvik::DYNCS::allow_min_len_changeAttId, flags), 0);
    EXPECT_EQ(OM_ask_pointer(handle, Norvik::DYNCS::origin_gwifAttId, &gwif), 0);
    EXPECT_EQ(back[2], 3);
    EXPECT_STREQ(label, "XC");
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(gwif, field);
    // A reference to the wrong class is refused: the field's handle must be a handle.
    EXPECT_EQ(OM_set_pointer(field, Norvik::DYNCS_gwifs::dyncsAttId, field), OM_ERR_WRONG_CLASS);
    // An attribute of another class is not the handle's.
    EXPECT_EQ(OM_set_int(handle, Norvik::DYNVEC::drag_pos_modifierAttId, 4), OM_ERR_UNKNOWN_ATTRIBUTE);
    // The mutual references do not replace a deletion: both objects get their own call.
    OM_delete_object(field);
    OM_delete_object(handle);
}

// Gives each stored-part test a file name and removes the file afterwards. TearDown also runs when
// an ASSERT has ended the test early, so no file stays behind.
class StoredPartTest : public HostTest {
protected:
    // The process id keeps test processes running at the same time in one directory from
    // overwriting each other's file.
    std::string path = "frame_store_test_" + std::to_string(::getpid()) + ".txt";
    void TearDown() override {
        std::remove(path.c_str());
        HostTest::TearDown();
    }
};

// A law-handle manager stored before its spine parameters existed loads
// with the whole spine, 0 to 1; one stored after keeps its own.
TEST_F(StoredPartTest, ALawHandleManagerStoredBeforeItsSpineParametersLoadsWithZeroAndOne) {
    // The stream is a temporary that ends with this statement, so the text is flushed and the file
    // closed before OM_load_objects opens it. Object 1 has no spine lines at all; object 2 has
    // both, with 0.25 and 0.75 as the last number of the line.
    std::ofstream(path) << "om-store 1\n"
                           "object 1 Norvik::GLS_manager\n"
                           "ascending 3 1 1\n"
                           "m_lockEndLaws 0 1 1\n"
                           "object 2 Norvik::GLS_manager\n"
                           "m_spineStartParameter 6 1 0.25\n"
                           "m_spineEndParameter 6 1 0.75\n"
                           "end\n";
    int count = 0;
    Norvik::OM::Object** objects = nullptr;
    ASSERT_EQ(OM_load_objects(path.c_str(), &count, &objects), 0);
    ASSERT_EQ(count, 2);
    // -1 is neither a default nor a stored value, so 0 and 1 below must come from the loaded
    // object.
    double start = -1, end = -1;
    int ascending = 0;
    EXPECT_EQ(OM_ask_real(objects[0], Norvik::GLS_manager::m_spineStartParameterAttId, &start), 0);
    EXPECT_EQ(OM_ask_real(objects[0], Norvik::GLS_manager::m_spineEndParameterAttId, &end), 0);
    EXPECT_EQ(OM_ask_int(objects[0], Norvik::GLS_manager::ascendingAttId, &ascending), 0);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 1.0);
    EXPECT_EQ(ascending, 1);
    // start and end still hold 0 and 1 from the first object; 0.25 and 0.75 differ from them, so a
    // stale value would show.
    EXPECT_EQ(OM_ask_real(objects[1], Norvik::GLS_manager::m_spineStartParameterAttId, &start), 0);
    EXPECT_EQ(OM_ask_real(objects[1], Norvik::GLS_manager::m_spineEndParameterAttId, &end), 0);
    EXPECT_EQ(start, 0.25);
    EXPECT_EQ(end, 0.75);
    // The objects and the array that lists them are released separately, the array last because
    // the loop reads it.
    for (int i = 0; i < count; ++i) OM_delete_object(objects[i]);
    SM_free(objects);
}

TEST_F(StoredPartTest, ObjectsOfTheLibrarysClassesRoundTripThroughAStoredPart) {
    Norvik::OM::Object* manager = Norvik::OM::ObjectFactory::CreateObject(Norvik::GLS_managerClassId, 1, nullptr);
    Norvik::OM::Object* law = Norvik::OM::ObjectFactory::CreateObject(Norvik::GLSClassId, 1, nullptr);
    // 0.5 differs from the 1 that a manager gets when the attribute is absent from the file, so a
    // value lost in storing would show. 0.5 and 0.125 are exact in binary and can be compared with
    // EXPECT_EQ.
    OM_set_real(manager, Norvik::GLS_manager::m_spineEndParameterAttId, 0.5);
    OM_set_pointer(manager, Norvik::GLS_manager::start_glsAttId, law);
    OM_set_real(law, Norvik::GLS::origin_parmAttId, 0.125);
    // The order in this array is the order after loading: manager at 0, law at 1.
    Norvik::OM::Object* both[] = {manager, law};
    ASSERT_EQ(OM_store_objects(path.c_str(), 2, both), 0);
    // The originals go before the load, so what is read below comes from the file.
    OM_delete_object(manager);
    OM_delete_object(law);

    int count = 0;
    Norvik::OM::Object** objects = nullptr;
    ASSERT_EQ(OM_load_objects(path.c_str(), &count, &objects), 0);
    ASSERT_EQ(count, 2);
    double end = 0, origin = 0;
    void* start_law = nullptr;
    OM_ask_real(objects[0], Norvik::GLS_manager::m_spineEndParameterAttId, &end);
    OM_ask_pointer(objects[0], Norvik::GLS_manager::start_glsAttId, &start_law);
    OM_ask_real(objects[1], Norvik::GLS::origin_parmAttId, &origin);
    EXPECT_EQ(end, 0.5);
    // The reference must lead to the law loaded with the manager, not to the address it held when
    // stored.
    EXPECT_EQ(start_law, objects[1]);
    EXPECT_EQ(origin, 0.125);
    for (int i = 0; i < count; ++i) OM_delete_object(objects[i]);
    SM_free(objects);
}

}  // namespace

namespace {

// The shared factory routine: memory type 1 and no context for the object
// manager, and no half-made object left when the init function throws.
TEST_F(PersistentObjectsTest, FactoriesAskForMemoryTypeOneAndDeleteAFailedObject) {
    // The init function does nothing here, so the journal entry checked below shows the creation
    // request alone.
    auto* made = brevel::frame::create_object<Norvik::GLS_manager>(Norvik::GLS_managerClassId, [](Norvik::GLS_manager*) {});
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(journal().contains_fields("Norvik::OM::ObjectFactory::CreateObject",
                                          {std::to_string(Norvik::GLS_managerClassId), "1", "null"}));
    OM_delete_object(made);

    // Taken after the first object is gone, as the base line for the failing creation.
    const std::size_t before = hx::om::live_object_count();
    // The init function receives an object that already exists, so the routine has to delete it
    // before the exception goes on. The caller still sees the exception under its own type.
    EXPECT_THROW(brevel::frame::create_object<Norvik::GLS_manager>(
                     Norvik::GLS_managerClassId, [](Norvik::GLS_manager*) { throw Norvik::Error::Exception(9); }),
                 Norvik::Error::Exception);
    EXPECT_EQ(hx::om::live_object_count(), before);
}

}  // namespace
