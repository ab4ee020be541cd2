// Tag sets, tag maps, the object sets' walks, logging once per undo step and
// the element calls of the object manager.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_reference.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "om_probe.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using probe::Probe;

// The tests here call the object manager and check both the returned code and the state read back
// afterwards. Those about undo follow one pattern: set a mark, change something, undo to the mark,
// compare, delete the mark. The probe classes are registered once the base fixture is set up,
// since the tests create probes and look up their attributes by class.
class OmTagSetTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        probe::register_classes();
    }
};

// Copies the members into a vector and frees the block the call handed out, so callers own
// nothing. A failed call also gives an empty vector; a test that must tell failure from an empty
// set calls OM_flatten_tag_set itself.
std::vector<tag_t> flatten(Norvik::OM::Set* set) {
    int count = -1;
    tag_t* tags = nullptr;
    if (OM_flatten_tag_set(set, &count, &tags) != 0) return {};
    std::vector<tag_t> out(tags, tags + count);
    SM_free(tags);
    return out;
}

// The map is handed out as two separate blocks of the same length, where entry i of one belongs to
// entry i of the other. Each block is freed on its own.
std::vector<std::pair<tag_t, tag_t>> pairs(Norvik::OM_tag_map* map) {
    int count = -1;
    tag_t *keys = nullptr, *values = nullptr;
    if (OM_flatten_tag_map(map, &count, &keys, &values) != 0) return {};
    std::vector<std::pair<tag_t, tag_t>> out;
    for (int i = 0; i < count; ++i) out.emplace_back(keys[i], values[i]);
    SM_free(keys);
    SM_free(values);
    return out;
}

TEST_F(OmTagSetTest, TagSetsKeepTheirMembersInOrderOnceEach) {
    Norvik::OM::Set* set = OM_create_tag_set();
    Probe* object = probe::make_probe();
    const tag_t object_tag = OM_ask_object_tag(object);
    EXPECT_EQ(OM_insert_into_tag_set(set, 501), 0);  // a host object the object manager does not keep
    EXPECT_EQ(OM_insert_into_tag_set(set, object_tag), 0);
    // Inserting a member again succeeds but changes nothing: the size stays 2 and 501 keeps its
    // first place.
    EXPECT_EQ(OM_insert_into_tag_set(set, 501), 0);
    EXPECT_EQ(OM_insert_into_tag_set(set, NULL_TAG), OM_ERR_INVALID_OBJECT);
    EXPECT_THAT(flatten(set), ElementsAre(501u, object_tag));
    EXPECT_EQ(OM_sizeof_set(set), 2);
    EXPECT_TRUE(OM_is_member_of_tag_set(set, 501));
    EXPECT_EQ(OM_remove_from_tag_set(set, 777), OM_ERR_INVALID_OBJECT);
    // Undo restores the members; a member object that is deleted leaves.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Members");
    EXPECT_EQ(OM_remove_from_tag_set(set, 501), 0);
    OM_delete_object(object);
    EXPECT_TRUE(flatten(set).empty());
    // One undo takes back two different changes, the explicit removal of 501 and the departure
    // caused by deleting the object. 501 must return to its place in front, not to the end.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_THAT(flatten(set), ElementsAre(501u, object_tag));
    EXPECT_EQ(OM_delete_all_from_set(set), 0);
    EXPECT_EQ(OM_sizeof_set(set), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    // Calls on what is no live tag set.
    Norvik::OM::Set* plain = OM_create_set();
    // A set made by OM_create_set holds objects, not tags, and the tag calls refuse it with the
    // same code as a deleted set.
    EXPECT_EQ(OM_insert_into_tag_set(plain, 501), OM_ERR_INVALID_OBJECT);
    int count = 0;
    tag_t* tags = nullptr;
    EXPECT_EQ(OM_flatten_tag_set(plain, &count, &tags), OM_ERR_INVALID_OBJECT);
    OM_delete_object(set);
    EXPECT_EQ(OM_insert_into_tag_set(set, 501), OM_ERR_INVALID_OBJECT);
    // A deleted set answers -1, which keeps it apart from an empty one, which answers 0.
    EXPECT_EQ(OM_sizeof_set(set), -1);
    OM_delete_object(plain);
}

// A tag set brought back by undo is still left by a member deleted later.
TEST_F(OmTagSetTest, ATagSetBroughtBackByUndoIsLeftByADeletedMember) {
    Norvik::OM::Set* set = OM_create_tag_set();
    Probe* object = probe::make_probe();
    const tag_t object_tag = OM_ask_object_tag(object);
    ASSERT_EQ(OM_insert_into_tag_set(set, object_tag), 0);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Set");
    OM_delete_object(set);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    ASSERT_THAT(flatten(set), ElementsAre(object_tag));
    // Nothing was inserted since the undo, so whatever makes a deleted member leave its sets must
    // have come back together with the set.
    OM_delete_object(object);
    EXPECT_TRUE(flatten(set).empty());
    UNDO_QJ_delete_mark(mark, nullptr);
    OM_delete_object(set);
}

// Members added one by one (past the block's growth) and a removal between
// them are all taken back by undo, membership answering as the members stand.
TEST_F(OmTagSetTest, UndoTakesBackMembersAddedOneByOne) {
    Norvik::OM::Set* set = OM_create_tag_set();
    ASSERT_EQ(OM_insert_into_tag_set(set, 1), 0);
    ASSERT_EQ(OM_insert_into_tag_set(set, 2), 0);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Members");
    // These are 38 insertions, tags 3 to 40, on top of the two made before the mark. Removing 2
    // and adding 41 then gives 2 + 38 - 1 + 1 = 40 members.
    for (tag_t tag = 3; tag <= 40; ++tag) ASSERT_EQ(OM_insert_into_tag_set(set, tag), 0);
    ASSERT_EQ(OM_remove_from_tag_set(set, 2), 0);
    ASSERT_EQ(OM_insert_into_tag_set(set, 41), 0);
    EXPECT_EQ(OM_sizeof_set(set), 40);
    EXPECT_TRUE(OM_is_member_of_tag_set(set, 41));
    EXPECT_FALSE(OM_is_member_of_tag_set(set, 2));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_THAT(flatten(set), ElementsAre(1u, 2u));
    // Membership is asked as well as the list, because the two would disagree if undo restored
    // only one of them.
    EXPECT_TRUE(OM_is_member_of_tag_set(set, 2));
    EXPECT_FALSE(OM_is_member_of_tag_set(set, 3));
    EXPECT_FALSE(OM_is_member_of_tag_set(set, 41));
    // Tag 3 was a member in the undone step. It must now count as new and be appended, not be
    // taken for a member already present.
    ASSERT_EQ(OM_insert_into_tag_set(set, 3), 0);
    EXPECT_THAT(flatten(set), ElementsAre(1u, 2u, 3u));
    UNDO_QJ_delete_mark(mark, nullptr);
    OM_delete_object(set);
}

// The walk sees the members in set order and stops at the first true answer;
// a member that leaves meanwhile is skipped.
TEST_F(OmTagSetTest, WalksAndFlatteningOfObjectSets) {
    Norvik::OM::Set* set = OM_create_set();
    Probe* members[3] = {probe::make_probe(), probe::make_probe(), probe::make_probe()};
    for (Probe* p : members) OM_insert_into_set(set, p);
    // State of one walk, handed to the callback through its data pointer. A null drop removes
    // nothing, and a null stop_at matches no member, so that walk runs to the end.
    struct Walk {
        Norvik::OM::Set* set;
        Probe* drop;
        Probe* stop_at;
        std::vector<Norvik::OM::Object*> seen;
    };
    // The lambda captures nothing, so it converts to the plain function pointer the walk takes;
    // what it needs arrives through data.
    auto visit = [](Norvik::OM::Object* member, void* data) -> logical {
        auto* w = static_cast<Walk*>(data);
        w->seen.push_back(member);
        // The removal is tried at every visit. In the dropping walk the second try finds the
        // member already gone, and its result is ignored.
        if (w->drop) OM_remove_from_set(w->set, w->drop);
        return member == w->stop_at;
    };
    Walk all{set, nullptr, nullptr, {}};
    EXPECT_EQ(OM_for_all_in_set(set, visit, &all), 0);
    EXPECT_THAT(all.seen, ElementsAre(members[0], members[1], members[2]));
    Walk stopping{set, nullptr, members[1], {}};
    OM_for_all_in_set(set, visit, &stopping);
    EXPECT_THAT(stopping.seen, ElementsAre(members[0], members[1]));
    // members[1] is removed while members[0] is being visited, so it is passed over although it
    // was in the set when the walk began. This leaves the two members that the flattening below
    // finds.
    Walk dropping{set, members[1], nullptr, {}};
    OM_for_all_in_set(set, visit, &dropping);
    EXPECT_THAT(dropping.seen, ElementsAre(members[0], members[2]));
    int count = 0;
    Norvik::OM::Object** flat = nullptr;
    ASSERT_EQ(OM_flatten_set(set, &count, &flat), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(flat[0], members[0]);
    EXPECT_EQ(flat[1], members[2]);
    SM_free(flat);
    EXPECT_EQ(OM_delete_all_from_set(set), 0);
    EXPECT_EQ(OM_sizeof_set(set), 0);
    EXPECT_TRUE(OM_valid_pointer(members[0])) << "emptying a set leaves its members alive";
    // A missing callback is refused even though the set is empty by now and there would be no
    // member to visit.
    EXPECT_EQ(OM_for_all_in_set(set, nullptr, nullptr), OM_ERR_INVALID_OBJECT);
    OM_delete_object(set);
}

// The keys go in as 30, 10, 20, which is neither ascending nor descending, so a map that sorted
// its keys would be noticed.
TEST_F(OmTagSetTest, TagMapsFlattenInInsertionOrder) {
    Norvik::OM_tag_map* map = OM_create_tag_map();
    EXPECT_EQ(OM_insert_into_tag_map(map, 30, 300), 0);
    EXPECT_EQ(OM_insert_into_tag_map(map, 10, 100), 0);
    EXPECT_EQ(OM_insert_into_tag_map(map, 20, 200), 0);
    // A key already present is refused and keeps its value, as the lookup below shows with 100,
    // not 111. Changing a value takes OM_replace_in_tag_map, which in turn refuses a key that is
    // absent.
    EXPECT_EQ(OM_insert_into_tag_map(map, 10, 111), OM_ERR_DUPLICATE_MEMBER);
    EXPECT_EQ(OM_lookup_in_tag_map(map, 10), 100u);
    EXPECT_EQ(OM_lookup_in_tag_map(map, 40), NULL_TAG);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Map");
    EXPECT_EQ(OM_replace_in_tag_map(map, 10, 101), 0);
    EXPECT_EQ(OM_replace_in_tag_map(map, 40, 400), OM_ERR_INVALID_OBJECT);
    using Pair = std::pair<tag_t, tag_t>;
    // A replaced value keeps its entry's place: 10 stays second.
    EXPECT_THAT(pairs(map), ElementsAre(Pair{30, 300}, Pair{10, 101}, Pair{20, 200}));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_EQ(OM_lookup_in_tag_map(map, 10), 100u);
    UNDO_QJ_delete_mark(mark, nullptr);
    OM_delete_object(map);
    // A deleted map answers NULL_TAG just as a missing key does, so the lookup alone cannot tell
    // the two apart.
    EXPECT_EQ(OM_lookup_in_tag_map(map, 10), NULL_TAG);
    EXPECT_EQ(OM_insert_into_tag_map(map, 50, 500), OM_ERR_INVALID_OBJECT);
}

// Flattening with no memory for either block hands out neither and no count:
// a caller that reads `count` entries of each never reads a null list, and
// the block that could be had does not leak (the fixture's balance).
TEST_F(OmTagSetTest, FlatteningWithoutMemoryHandsOutNothing) {
    Norvik::OM_tag_map* map = OM_create_tag_map();
    ASSERT_EQ(OM_insert_into_tag_map(map, 30, 300), 0);
    ASSERT_EQ(OM_insert_into_tag_map(map, 10, 100), 0);
    Norvik::OM::Set* set = OM_create_tag_set();
    ASSERT_EQ(OM_insert_into_tag_set(set, 501), 0);
    // Flattening a map takes two blocks. With 1 the first request fails; with 2 the first block is
    // already held when the second fails, and it has to be given back.
    for (int failing : {1, 2}) {
        SCOPED_TRACE("the map's block " + std::to_string(failing) + " cannot be had");
        int count = -1;
        tag_t *keys = nullptr, *values = nullptr;
        // The failure is armed directly before the call and disarmed directly after it, so that it
        // strikes the flattening and not the checks around it.
        hx::fail_nth_allocation(failing);
        EXPECT_EQ(OM_flatten_tag_map(map, &count, &keys, &values), OM_ERR_NO_MEMORY);
        hx::disarm_faults();
        // The count started at -1, so 0 shows that the failing call wrote it. A caller looping up
        // to the count then reads nothing.
        EXPECT_EQ(count, 0);
        EXPECT_EQ(keys, nullptr);
        EXPECT_EQ(values, nullptr);
    }
    int count = -1;
    tag_t* members = nullptr;
    hx::fail_nth_allocation(1);
    EXPECT_EQ(OM_flatten_tag_set(set, &count, &members), OM_ERR_NO_MEMORY);
    hx::disarm_faults();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(members, nullptr);
    OM_delete_object(set);
    OM_delete_object(map);
}

// An object written directly after OM__log is logged once per undo step: the
// first log holds the state the step's undo goes back to.
TEST_F(OmTagSetTest, AnObjectIsLoggedOncePerStep) {
    Probe* p = probe::make_probe();
    p->transient = 1;
    const int first = UNDO_QJ_set_mark(UNDO_QJ_invisible, "First step");
    EXPECT_EQ(OM_ask_object_flags(p) & OM_FLAG_LOGGED, 0);
    const std::size_t before = hx::undo::logged_changes();
    // The log must come before the write, because it records the object as it stands. This one
    // records transient as 1; the next call in the same step adds nothing, so the value 2 is never
    // recorded.
    Norvik::OM::OM__log(p);
    p->transient = 2;
    Norvik::OM::OM__log(p);
    p->transient = 3;
    EXPECT_EQ(hx::undo::logged_changes(), before + 1);
    EXPECT_EQ(OM_ask_object_flags(p) & OM_FLAG_LOGGED, OM_FLAG_LOGGED);
    const int second = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Second step");
    EXPECT_EQ(OM_ask_object_flags(p) & OM_FLAG_LOGGED, 0) << "a new mark starts a new step";
    // With the new step the object is logged again, now with 3. Undoing to the second mark
    // therefore gives 3, and undoing to the first gives 1.
    Norvik::OM::OM__log(p);
    p->transient = 4;
    EXPECT_EQ(hx::undo::logged_changes(), before + 2);
    UNDO_QJ_undo_to_mark(second, nullptr);
    EXPECT_EQ(p->transient, 3);
    Norvik::OM::OM__log(p);  // an undo starts a new step too
    p->transient = 5;
    UNDO_QJ_undo_to_mark(first, nullptr);
    EXPECT_EQ(p->transient, 1);
    UNDO_QJ_delete_mark(first, nullptr);
    // Compare the result with -1 before masking it: -1 has every bit set, so a null object would
    // otherwise seem to be logged.
    EXPECT_EQ(OM_ask_object_flags(nullptr), -1);
}

// A block the command freed after logging the object that points to it must
// not come back with undo unnoticed.
TEST_F(OmTagSetTest, APointerToAFreedBlockBroughtBackByUndoIsReported) {
    Probe* p = probe::make_probe();
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Scratch");
    void* block = SM_alloc(32);
    ASSERT_EQ(OM_set_pointer(p, Probe::dataAttId, block), 0);
    const int inner = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Inner");
    // Setting the attribute to null after the inner mark records the old pointer for undo. The
    // block is freed next, so undoing to the inner mark puts back an address that is no longer
    // allocated.
    ASSERT_EQ(OM_set_pointer(p, Probe::dataAttId, nullptr), 0);
    SM_free(block);
    UNDO_QJ_undo_to_mark(inner, nullptr);
    // The check runs while both marks are still set, hence the "undo marks" argument. Exactly one
    // report must come back.
    EXPECT_THAT(hx::check_balance({"undo marks"}),
                ElementsAre(::testing::HasSubstr("1 pointer(s) to a freed block brought back by undo")));
    // Going back to the outer mark restores the attribute to what it was before the block was
    // assigned, so the probe no longer holds the freed address.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    // The allocator's finding was provoked on purpose and must not fail the test at the end.
    skip_balance_check("allocator");
}

TEST_F(OmTagSetTest, ElementCallsOfPointerAndTagArrays) {
    Probe* p = probe::make_probe();
    Probe* q = probe::make_probe();
    // Pointer elements: the array is sized first, then elements are written by index.
    ASSERT_EQ(OM_set_array_length(p, Probe::planesAttId, 3), 0);
    // The second argument makes p the owner of the plane. A probe made on its own has no owner and
    // answers null.
    auto* owned = static_cast<probe::Plane*>(OM_create_object(probe::PlaneClassId, p));
    EXPECT_EQ(OM_ask_subobject_owner(owned), p);
    EXPECT_EQ(OM_ask_subobject_owner(p), nullptr);
    // An element is addressed by a number of indices and an array holding them, here one index.
    // With length 3 the last valid index is 2, and 3 is the first one outside.
    const int at[] = {2};
    EXPECT_EQ(OM_set_pointer_elem(p, Probe::planesAttId, owned, 1, at), 0);
    const int outside[] = {3};
    EXPECT_EQ(OM_set_pointer_elem(p, Probe::planesAttId, owned, 1, outside), OM_ERR_INDEX);
    EXPECT_EQ(OM_set_pointer_elem(p, Probe::planesAttId, q, 1, at), OM_ERR_WRONG_CLASS);
    void* planes[3] = {};
    OM_ask_pointers(p, Probe::planesAttId, planes);
    EXPECT_EQ(planes[2], owned);
    // Removing an owned element deletes it; the gap closes.
    EXPECT_EQ(OM_remove_elems(p, Probe::planesAttId, 1, 5), OM_ERR_INDEX);
    // Removing two elements from index 1 leaves only index 0. The plane at index 2 is in that
    // range and is deleted with it.
    EXPECT_EQ(OM_remove_elems(p, Probe::planesAttId, 1, 2), 0);
    int length = -1;
    OM_ask_array_length(p, Probe::planesAttId, &length);
    EXPECT_EQ(length, 1);
    EXPECT_FALSE(OM_valid_pointer(owned));
    // Whole replacements.
    void* none[] = {nullptr, nullptr};
    EXPECT_EQ(OM_replace_pointer_elems(p, Probe::planesAttId, 2, none), 0);
    const tag_t tags[] = {7, 8, 9};
    EXPECT_EQ(OM_replace_tag_elems(p, Probe::tagsAttId, 3, tags), 0);
    // One element from index 0 goes, the 7, and 8 and 9 move down by one.
    EXPECT_EQ(OM_remove_elems(p, Probe::tagsAttId, 0, 1), 0);
    tag_t left[2] = {};
    OM_ask_tags(p, Probe::tagsAttId, left);
    EXPECT_EQ(left[0], 8u);
    EXPECT_EQ(left[1], 9u);
    EXPECT_EQ(OM_replace_tag_elems(p, Probe::ownerAttId, 1, tags), OM_ERR_WRONG_TYPE) << "a scalar tag";
    // Attributes by name, inherited or not.
    Norvik::OM::AttributeId found{0, -1, -1};
    EXPECT_EQ(OM_lookup_attribute(probe::ProbeClassId, "tags", &found), 0);
    EXPECT_EQ(found.code, Probe::tagsAttId.code);
    EXPECT_EQ(OM_lookup_attribute(probe::ProbeClassId, "nothing", &found), OM_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(OM_lookup_attribute(0xFFFF, "tags", &found), OM_ERR_UNKNOWN_CLASS);
}

TEST_F(OmTagSetTest, StubsAndReferencingTopObjects) {
    Probe* p = probe::make_probe();
    EXPECT_FALSE(OM_is_stub(p));
    hx::om::set_stub(p, true);
    EXPECT_TRUE(OM_is_stub(p));
    // &p is the address of the local pointer variable, so the call has to recognise an address
    // that belongs to no object.
    EXPECT_FALSE(OM_is_stub(&p)) << "not an object";
    // The referencing tag comes first, the referenced one second: 501 and 502 both refer to 900.
    // Nothing refers to 901, which gives a count of 0.
    hx::references::add(501, 900);
    hx::references::add(502, 900);
    EXPECT_EQ(OM_count_referencing_top_objects(900, Norvik::OM::ObjectClassId), 2);
    EXPECT_EQ(OM_count_referencing_top_objects(901, Norvik::OM::ObjectClassId), 0);
    int count = 0;
    tag_t* referencing = nullptr;
    ASSERT_EQ(OM_ask_referencing_top_objects(900, Norvik::OM::ObjectClassId, &count, &referencing), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(referencing[0], 501u);
    EXPECT_EQ(referencing[1], 502u);
    SM_free(referencing);
}

}  // namespace
