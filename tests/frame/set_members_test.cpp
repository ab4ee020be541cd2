// Host sets of either kind read and filled by tag: what the shared dialogs
// see of the sets the commands hand them.
#include <gmock/gmock.h>

#include <functional>
#include <vector>

#include "frame/set_members.h"
#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"

namespace {

using Norvik::OM::Set;

// Each test gets a fresh work part holding one body entity and, apart from it, two object-manager
// sets that serve as plain members. The set helpers hand back raw pointers, and the test that
// asked for a set deletes it.
class SetMembersTest : public HostTest {
protected:
    // The work part has to be set before the body is created, because the body goes into whatever
    // part CONTEXT_ask_work_part answers.
    void SetUp() override {
        HostTest::SetUp();
        hx::part::set_work_part(hx::part::create_part("sets"));
        body = hx::entity::create_body(CONTEXT_ask_work_part(), false, 1);
        object1 = Set::create()->askTag();
        object2 = Set::create()->askTag();
    }
    static Norvik::OM::Object* object_of(tag_t t) { return static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(t)); }
    // Members go in one by one in the order given, which is the order the tests expect back. Each
    // tag must have an object behind it, so body does not belong in this list.
    Set* object_set(std::vector<tag_t> members) {
        Set* s = OM_create_set();
        for (tag_t t : members) OM_insert_into_set(s, object_of(t));
        return s;
    }
    // Inserts the tags themselves without looking up a pointer, so this kind can hold body as well
    // as the two objects.
    Set* tag_set(std::vector<tag_t> members) {
        Set* s = OM_create_tag_set();
        for (tag_t t : members) OM_insert_into_tag_set(s, t);
        return s;
    }
    tag_t body = NULL_TAG;  // an entity: no object-manager object
    tag_t object1 = NULL_TAG, object2 = NULL_TAG;
};

TEST_F(SetMembersTest, EitherKindAnswersItsMembersInSetOrder) {
    struct Case {
        const char* kind;
        // A function rather than a finished set, so that each row's set is created inside its own
        // pass of the loop and deleted at the end of it.
        std::function<Set*()> make;
        std::function<std::vector<tag_t>()> expected;
        bool tag_set;
    };
    // The object set row lists object2 before object1, the reverse of their creation in SetUp, so
    // an answer in creation order would fail.
    const Case cases[] = {
        {"no set", [] { return nullptr; }, [] { return std::vector<tag_t>{}; }, false},
        {"empty object set", [this] { return object_set({}); }, [] { return std::vector<tag_t>{}; }, false},
        {"object set", [this] { return object_set({object2, object1}); },
         [this] { return std::vector<tag_t>{object2, object1}; }, false},
        {"empty tag set", [this] { return tag_set({}); }, [] { return std::vector<tag_t>{}; }, true},
        {"tag set of objects", [this] { return tag_set({object1, object2}); },
         [this] { return std::vector<tag_t>{object1, object2}; }, true},
        {"tag set with an entity", [this] { return tag_set({body, object1}); },
         [this] { return std::vector<tag_t>{body, object1}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Set* set = c.make();
        std::vector<tag_t> members{NULL_TAG};  // what was there goes
        EXPECT_EQ(brevel::ask_set_members(set, members), 0);
        EXPECT_EQ(members, c.expected());
        // The null row runs through here too: is_tag_set must accept a null pointer and answer
        // false.
        EXPECT_EQ(brevel::is_tag_set(set), c.tag_set);
        if (set != nullptr) OM_delete_object(set);
    }
}

TEST_F(SetMembersTest, ASetTheHostCannotReadAnswersItsCodeAndNoMembers) {
    struct Case {
        const char* kind;
        bool tag_set;
        const char* flatten;
    };
    const Case cases[] = {{"object set", false, "OM_flatten_set"}, {"tag set", true, "OM_flatten_tag_set"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Set* set = c.tag_set ? tag_set({object1}) : object_set({object1});
        // The failure is programmed on the flatten call of the row's own kind, so getting this
        // code back shows that ask_set_members reads that kind through that call.
        hx::program_next(c.flatten).returns(OM_ERR_NO_MEMORY);
        std::vector<tag_t> members;
        EXPECT_EQ(brevel::ask_set_members(set, members), OM_ERR_NO_MEMORY);
        EXPECT_TRUE(members.empty());
        OM_delete_object(set);
    }
    Set* gone = object_set({object1});
    OM_delete_object(gone);
    std::vector<tag_t> members;
    EXPECT_EQ(brevel::ask_set_members(gone, members), OM_ERR_INVALID_OBJECT) << "a deleted set";
}

TEST_F(SetMembersTest, ASetLikeAnotherTakesWhatItsKindHolds) {
    struct Case {
        const char* kind;
        bool like_tag_set;
        // What add_set_member must answer for body. It also decides whether body is expected among
        // the members afterwards.
        int entity_answer;
    };
    const Case cases[] = {
        {"like an object set", false, OM_ERR_INVALID_OBJECT},
        {"like a tag set", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The pattern set is empty, so create_set_like has to take the kind from the set itself
        // and not from its members.
        Set* like = c.like_tag_set ? tag_set({}) : object_set({});
        Set* copy = brevel::create_set_like(like);
        EXPECT_EQ(brevel::is_tag_set(copy), c.like_tag_set);
        EXPECT_EQ(brevel::add_set_member(copy, object1), 0);
        EXPECT_EQ(brevel::add_set_member(copy, body), c.entity_answer) << "an entity is no object";
        std::vector<tag_t> members;
        EXPECT_EQ(brevel::ask_set_members(copy, members), 0);
        // For the object set the refused body leaves {object1}; for the tag set the result is
        // {object1, body}, in the order of the two adds.
        std::vector<tag_t> expected{object1};
        if (c.entity_answer == 0) expected.push_back(body);
        EXPECT_EQ(members, expected);
        OM_delete_object(copy);
        OM_delete_object(like);
    }
    Set* none = brevel::create_set_like(nullptr);
    EXPECT_FALSE(brevel::is_tag_set(none)) << "no set to go by: an object set";
    OM_delete_object(none);
}

}  // namespace
