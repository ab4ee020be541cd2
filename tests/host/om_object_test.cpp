// Objects: tags, the factory, the destroy chain, and undo of creation and
// deletion; sets and their members.
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_reference.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxcore/tag.h"
#include "hxundo/undo.h"
#include "om_probe.h"
#include "support/host_fixture.h"

namespace {

using probe::Probe;

// Follows objects from the factory through deletion and undo, watching them by tag, by pointer and
// by the clean-ups they record. Many tests set an undo mark before deleting: it keeps a deleted
// object's memory, so the old pointer can still be examined and an undo brings the object back at
// the same address. Sets and references are checked for what they do when an object they hold goes
// away. The probe classes must be registered before any object is made, which the set-up does.
class OmObjectTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        probe::register_classes();
    }
};

TEST_F(OmObjectTest, TagsNameLiveObjectsAndGoStaleOnDeletion) {
    Probe* p = probe::make_probe();
    tag_t tag = OM_ask_object_tag(p);
    ASSERT_NE(tag, NULL_TAG);
    EXPECT_EQ(TAG_ask_pointer_of_tag(tag), p);
    EXPECT_TRUE(OM_check_tag_class(tag, probe::ProbeClassId));
    // The check accepts base classes too, so a probe counts as an Object but not as a Set.
    EXPECT_TRUE(OM_check_tag_class(tag, Norvik::OM::ObjectClassId));
    EXPECT_FALSE(OM_check_tag_class(tag, Norvik::OM::SetClassId));
    EXPECT_EQ(p->askClassId(), probe::ProbeClassId);
    EXPECT_EQ(OM_delete_object(p), 0);
    EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
    EXPECT_FALSE(OM_check_tag_class(tag, probe::ProbeClassId));
    EXPECT_EQ(TAG_ask_pointer_of_tag(NULL_TAG), nullptr);
    // A number that was not given to any object answers null, just like the null tag and a stale
    // one.
    EXPECT_EQ(TAG_ask_pointer_of_tag(12345u), nullptr);
    // A later object never reuses the tag.
    EXPECT_NE(OM_ask_object_tag(probe::make_probe()), tag);
}

TEST_F(OmObjectTest, DeletingTwiceOrANonObjectAnswersAnError) {
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "M");  // keeps the deleted object's memory alive
    Probe* p = probe::make_probe();
    EXPECT_EQ(OM_delete_object(p), 0);
    // The memory is still there but the object is no longer live, so the second deletion is
    // refused instead of running the clean-up again.
    EXPECT_EQ(OM_delete_object(p), OM_ERR_INVALID_OBJECT);
    EXPECT_EQ(OM_delete_object(nullptr), OM_ERR_INVALID_OBJECT);
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(OmObjectTest, FactoryFailuresLeaveNothingBehind) {
    // Compared at the end: neither the unknown class nor the forced exception may leave a
    // half-made object in the count.
    std::size_t before = hx::om::live_object_count();
    try {
        Norvik::OM::ObjectFactory::CreateObject(9999, 1, nullptr);
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "unknown class accepted";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), OM_ERR_UNKNOWN_CLASS);
    }
    // Makes the factory's next call throw; make_probe creates its object there and lets the
    // exception through.
    hx::program_next("Norvik::OM::ObjectFactory::CreateObject").throws(77);
    EXPECT_THROW(probe::make_probe(), Norvik::Error::Exception);
    EXPECT_EQ(hx::om::live_object_count(), before);
}

TEST_F(OmObjectTest, DestroyRunsEachLevelsCleanUpOnceInOrder) {
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "M");
    Probe* owner = probe::make_probe();
    // The third argument becomes the sub-object's owner.
    auto* axis = static_cast<probe::Axis*>(Norvik::OM::ObjectFactory::CreateObject(probe::AxisClassId, 1, owner));
    auto* section = static_cast<probe::Section*>(Norvik::OM::ObjectFactory::CreateObject(probe::SectionClassId, 1, owner));
    EXPECT_EQ(axis->askOwner(), owner);
    // The list of clean-ups is shared, so it is emptied before each deletion to hold the steps of
    // that one alone.
    probe::cleanups().clear();
    EXPECT_EQ(OM_delete_object(axis), 0);
    // The axis adds no step of its own, so the plane it derives from is the one entry.
    EXPECT_EQ(probe::cleanups(), (std::vector<std::string>{"plane"}));
    EXPECT_EQ(axis->askOwner(), nullptr);  // the sub-object base's clean-up ran after
    probe::cleanups().clear();
    EXPECT_EQ(OM_delete_object(section), 0);
    // The derived level cleans up before its base, and each level once.
    EXPECT_EQ(probe::cleanups(), (std::vector<std::string>{"section", "plane"}));
    // Both were created after the mark: undo removes them for good.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_FALSE(OM_valid_pointer(axis));  // created after the mark: gone again
    UNDO_QJ_delete_mark(mark, nullptr);
}

// An owner's owned sub-objects go with it, after its own clean-up; undo
// brings them all back.
TEST_F(OmObjectTest, DeletingAnOwnerDeletesItsOwnedSubObjects) {
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "M");
    Probe* owner = probe::make_probe();
    Probe* peer = probe::make_probe();
    void* planes[2] = {OM_create_object(probe::PlaneClassId, owner), OM_create_object(probe::PlaneClassId, owner)};
    // The planes sit in an owned attribute and follow their owner on deletion; peer is a plain
    // reference and does not.
    ASSERT_EQ(OM_set_pointers(owner, Probe::planesAttId, 2, planes), 0);
    ASSERT_EQ(OM_set_pointer(owner, Probe::peerAttId, peer), 0);
    // A second mark after the set-up, so undoing to it takes back the deletion while the owner and
    // its planes stay created.
    int later = UNDO_QJ_set_mark(UNDO_QJ_invisible, "N");
    ASSERT_EQ(OM_delete_object(owner), 0);
    EXPECT_FALSE(OM_valid_pointer(planes[0]));
    EXPECT_FALSE(OM_valid_pointer(planes[1]));
    EXPECT_TRUE(OM_valid_pointer(peer)) << "a reference that is not owned stays";
    UNDO_QJ_undo_to_mark(later, nullptr);
    EXPECT_TRUE(OM_valid_pointer(owner));
    EXPECT_TRUE(OM_valid_pointer(planes[0]));
    EXPECT_TRUE(OM_valid_pointer(planes[1]));
    UNDO_QJ_delete_mark(later, nullptr);
    // Undoing to the first mark removes the owner, its planes and the peer, so nothing needs
    // deleting by hand.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
}

// What refers to an object: the objects whose references hold it, and for
// an expression handle the handles of the expressions that use it.
TEST_F(OmObjectTest, ReferencingObjectsOfAnObjectAndOfAnExpression) {
    Probe* p = probe::make_probe();
    Probe* q = probe::make_probe();
    ASSERT_EQ(OM_set_pointer(p, Probe::peerAttId, q), 0);
    // Starts at -1, so a call that leaves the count alone cannot pass for one that found nothing.
    int count = -1;
    void** referencing = nullptr;
    ASSERT_EQ(OM_ask_referencing_objects(q, &count, &referencing), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(referencing[0], p);
    // The array belongs to the caller, who frees it with SM_free. With no referencing objects the
    // pointer is null and there is nothing to free.
    SM_free(referencing);
    ASSERT_EQ(OM_ask_referencing_objects(p, &count, &referencing), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(referencing, nullptr);

    const tag_t part = hx::part::create_part("refs");
    const tag_t a = hx::exp::create(part, "a", "1");
    // b uses a in its formula and c does not, so asking about a must give b's handle and no other.
    const tag_t b = hx::exp::create(part, "b", "a*2");
    hx::exp::create(part, "c", "3");
    ASSERT_EQ(OM_ask_referencing_objects(EXP_ask_object_of_exp(a), &count, &referencing), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(referencing[0], EXP_ask_object_of_exp(b));
    SM_free(referencing);
    // A null count is refused even though the object is a live one.
    EXPECT_EQ(OM_ask_referencing_objects(q, nullptr, &referencing), OM_ERR_INVALID_OBJECT);
    OM_delete_object(p);
    OM_delete_object(q);
}

TEST_F(OmObjectTest, UndoToAMarkRemovesCreatedAndRestoresDeletedObjects) {
    Probe* kept = probe::make_probe();
    OM_set_real(kept, Probe::sizeAttId, 2.0);
    OM_set_string(kept, Probe::nameAttId, "kept");
    tag_t kept_tag = OM_ask_object_tag(kept);
    int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Edit");
    Probe* created = probe::make_probe();
    tag_t created_tag = OM_ask_object_tag(created);
    // Changed first and deleted second, so undo has to bring the object back and then take the
    // size from 5 to 2 as well.
    OM_set_real(kept, Probe::sizeAttId, 5.0);
    ASSERT_EQ(OM_delete_object(kept), 0);
    EXPECT_EQ(TAG_ask_pointer_of_tag(kept_tag), nullptr);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(TAG_ask_pointer_of_tag(created_tag), nullptr);
    // The same address as before, so pointers held from before the deletion are good again.
    EXPECT_EQ(TAG_ask_pointer_of_tag(kept_tag), kept);
    double size = 0;
    EXPECT_EQ(OM_ask_real(kept, Probe::sizeAttId, &size), 0);
    EXPECT_EQ(size, 2.0);
    const char* name = nullptr;
    OM_ask_string(kept, Probe::nameAttId, &name);
    EXPECT_STREQ(name, "kept");
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(OmObjectTest, DeleteToAMarkKeepsCreatedAndDeletedObjectsAsTheyAre) {
    // Made before both marks, so its deletion below is a change that either mark could take back.
    Probe* doomed = probe::make_probe();
    int outer = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Outer");
    int inner = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Inner");
    Probe* created = probe::make_probe();
    OM_delete_object(doomed);
    // Drops the inner mark without undoing: the created object stays and the deleted one stays
    // deleted.
    ASSERT_EQ(UNDO_QJ_delete_to_mark(inner, nullptr), 0);
    EXPECT_TRUE(OM_valid_pointer(created));
    EXPECT_FALSE(OM_valid_pointer(doomed));
    // The changes now belong to the outer mark, which still takes them back.
    UNDO_QJ_undo_to_mark(outer, nullptr);
    EXPECT_FALSE(OM_valid_pointer(created));
    EXPECT_TRUE(OM_valid_pointer(doomed));
    UNDO_QJ_delete_mark(outer, nullptr);
}

TEST_F(OmObjectTest, SetsKeepOrderAndLoseDeletedMembersUntilUndo) {
    Norvik::OM::AutoSet::Scope scoped;
    Norvik::OM::Set* set = OM_create_set();
    Probe* a = probe::make_probe();
    Probe* b = probe::make_probe();
    Probe* c = probe::make_probe();
    // Adding a the second time answers 0 like the others but adds no second entry, so four calls
    // leave three members in order of first insertion.
    for (Probe* p : {c, a, b, a}) EXPECT_EQ(set->add(p), 0);
    EXPECT_EQ(OM_sizeof_set(set), 3);
    std::vector<Norvik::OM::Object*> order(set->begin(), set->end());
    EXPECT_EQ(order, (std::vector<Norvik::OM::Object*>{c, a, b}));
    EXPECT_EQ(set->remove(a), 0);
    EXPECT_EQ(set->remove(a), OM_ERR_INVALID_OBJECT);
    // Removing a closes the gap: b moves from place 2 to 1, and place 2, now past the end, answers
    // null.
    EXPECT_EQ(set->at(1), b);
    EXPECT_EQ(set->at(2), nullptr);
    EXPECT_EQ(scoped->add(b), 0);

    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Delete");
    // One deletion takes the object out of both the plain set and the scoped one, and undo puts it
    // back in both.
    OM_delete_object(b);
    EXPECT_FALSE(set->contains(b));
    EXPECT_FALSE(scoped->contains(b));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_TRUE(set->contains(b));
    EXPECT_TRUE(OM_is_member_of_set(scoped.get(), b));
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(set->add(nullptr), OM_ERR_INVALID_OBJECT);
}

// A deletion leaves the sets alive only: a set deleted and brought back by
// undo is left again by a member deleted later; one taken back holds nothing.
TEST_F(OmObjectTest, ASetBroughtBackByUndoIsLeftByADeletedMember) {
    Norvik::OM::Set* kept = OM_create_set();
    Probe* object = probe::make_probe();
    ASSERT_EQ(OM_insert_into_set(kept, object), 0);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Sets");
    // Made after the mark, unlike kept, so the undo removes this set while it restores the other
    // one.
    Norvik::OM::Set* taken_back = OM_create_set();
    ASSERT_EQ(OM_insert_into_set(taken_back, object), 0);
    OM_delete_object(kept);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    ASSERT_TRUE(kept->contains(object));
    OM_delete_object(object);
    // The restored set has to take part in deletions again; otherwise it would go on holding a
    // pointer to an object that is gone.
    EXPECT_EQ(OM_sizeof_set(kept), 0);
    EXPECT_FALSE(OM_valid_pointer(taken_back));
    UNDO_QJ_delete_mark(mark, nullptr);
    OM_delete_object(kept);
}

TEST_F(OmObjectTest, AutoSetIsDeletedAtScopeEnd) {
    // Declared outside the block so that the pointer can still be tested once the scope has
    // deleted the set.
    Norvik::OM::AutoSet* held = nullptr;
    {
        Norvik::OM::AutoSet::Scope scoped;
        held = scoped.get();
        EXPECT_TRUE(OM_check_ptr_class(held, Norvik::OM::SetClassId));
    }
    EXPECT_FALSE(OM_valid_pointer(held));
}

TEST_F(OmObjectTest, ResetDropsObjectsButKeepsClasses) {
    Probe* p = probe::make_probe();
    tag_t tag = OM_ask_object_tag(p);
    hx::reset_host();
    EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
    // The reset drops the objects outright, without a deletion call for p. The class registrations
    // stay, so a new probe can be made at once.
    EXPECT_EQ(hx::om::live_object_count(), 0u);
    EXPECT_NE(probe::make_probe(), nullptr);
}

}  // namespace
