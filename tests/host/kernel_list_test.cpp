// Lists of the kernel interface and the free-form utilities' list object:
// positions from 1, bad positions and dead lists refused with nothing changed.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/kernel_interface.h"
#include "hxmodel/ffu_list.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

// Exercises two list types that both count positions from 1: the kernel's lists, known by tag and
// holding tags, integers or reals, and the FFU list, an object holding element pointers. The
// table-driven tests build a fresh three-entry list for each case, make one call, and compare the
// status and the whole content afterwards. For the FFU list they also compare which elements were
// handed to the destructor, using a log shared by the tests. Further tests cover lists that were
// deleted or left behind.
class KernelListTest : public HostTest {};

std::vector<tag_t> words_of(tag_t list) {
    int count = 0;
    tag_t* items = nullptr;
    // A failed read and an empty list both come back as an empty vector, so a caller that must
    // tell them apart has to check the status itself.
    if (KI_gttgli(list, &count, &items) != 0) return {};
    std::vector<tag_t> out(items, items + count);
    SM_free(items);
    return out;
}

// Each case starts from a tag list {10, 20, 30}; a refused call leaves it so.
TEST_F(KernelListTest, WordListCallsCountFromOneAndRefuseBadPositions) {
    struct Case {
        const char* name;
        std::function<int(tag_t)> call;
        int status;
        std::vector<tag_t> after;
    };
    const tag_t two[] = {7, 8};
    const int ints[] = {5};
    // Putting two values at position 3 overwrites the 30 and appends one more, giving 10, 20, 7,
    // 8. A put may start at 1 to count + 1, here 1 to 4; starting at 5 would leave a gap. A
    // removal must lie wholly inside the list: three entries from position 2 would reach position
    // 4, so the call is refused and not cut short.
    const Case cases[] = {
        {"put over and past the end", [&](tag_t l) { return KI_pttgli(l, 3, 2, two); }, 0, {10, 20, 7, 8}},
        {"put appends at count + 1", [&](tag_t l) { return KI_pttgli(l, 4, 1, two); }, 0, {10, 20, 30, 7}},
        {"put integers", [&](tag_t l) { return KI_ptinli(l, 1, 1, ints); }, 0, {5, 20, 30}},
        {"put at 0", [&](tag_t l) { return KI_pttgli(l, 0, 1, two); }, KI_ERR_BAD_INDEX, {10, 20, 30}},
        {"put past count + 1", [&](tag_t l) { return KI_pttgli(l, 5, 1, two); }, KI_ERR_BAD_INDEX, {10, 20, 30}},
        {"put a negative count", [&](tag_t l) { return KI_pttgli(l, 1, -1, two); }, KI_ERR_BAD_INDEX, {10, 20, 30}},
        {"put no values", [&](tag_t l) { return KI_pttgli(l, 1, 1, nullptr); }, KI_ERR_BAD_INDEX, {10, 20, 30}},
        {"remove the middle", [](tag_t l) { return KI_delivl(l, 2, 1); }, 0, {10, 30}},
        {"remove all", [](tag_t l) { return KI_delivl(l, 1, 3); }, 0, {}},
        {"remove past the end", [](tag_t l) { return KI_delivl(l, 2, 3); }, KI_ERR_BAD_INDEX, {10, 20, 30}},
        {"remove at 0", [](tag_t l) { return KI_delivl(l, 0, 1); }, KI_ERR_BAD_INDEX, {10, 20, 30}},
        {"reals on a tag list", [](tag_t l) { double r = 1; return KI_ptrlli(l, 1, 1, &r); }, KI_ERR_WRONG_LIST_TYPE,
         {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tag_t list = NULL_TAG;
        // The lists are made per case, after the table is built, which is why the lambdas take the
        // tag as an argument.
        ASSERT_EQ(KI_crlist(KI_LIST_TYPE_TAGS, &list), 0);
        const tag_t start[] = {10, 20, 30};
        ASSERT_EQ(KI_pttgli(list, 1, 3, start), 0);
        EXPECT_EQ(c.call(list), c.status);
        EXPECT_EQ(words_of(list), c.after);
        EXPECT_EQ(KI_delent(list), 0) << "a list is deleted like any kernel entity";
    }
}

TEST_F(KernelListTest, OneEntryIsReadFromPositionOne) {
    tag_t list = NULL_TAG;
    ASSERT_EQ(KI_crlist(KI_LIST_TYPE_TAGS, &list), 0);
    const tag_t start[] = {10, 20, 30};
    ASSERT_EQ(KI_pttgli(list, 1, 3, start), 0);
    const struct {
        int index;
        int status;
        tag_t item;  // what the slot holds afterwards (7: untouched)
    } cases[] = {{1, 0, 10}, {3, 0, 30}, {0, KI_ERR_BAD_INDEX, 7}, {4, KI_ERR_BAD_INDEX, 7}, {-1, KI_ERR_BAD_INDEX, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // 7 is none of the stored values, so a refused read that still wrote an entry or a zero
        // would show.
        tag_t item = 7;
        EXPECT_EQ(KI_gtinli(list, c.index, &item), c.status);
        EXPECT_EQ(item, c.item);
    }
    EXPECT_EQ(KI_delist(list), 0);
}

TEST_F(KernelListTest, SearchesAnswerTheFirstPositionOrMinusOne) {
    tag_t list = NULL_TAG;
    ASSERT_EQ(KI_crlist(KI_LIST_TYPE_INTEGERS, &list), 0);
    // The 4 stands at positions 1 and 3, so the answer 1 proves that the first match wins. The
    // absent 5 gives -1 with status 0: finding nothing is not an error.
    const int values[] = {4, 9, 4};
    ASSERT_EQ(KI_ptinli(list, 1, 3, values), 0);
    struct Case {
        int value;
        int position;
    };
    for (const Case& c : {Case{4, 1}, Case{9, 2}, Case{5, -1}}) {
        int position = 0;
        EXPECT_EQ(KI_srchil(list, c.value, &position), 0);
        EXPECT_EQ(position, c.position) << c.value;
        // The tag search runs on the same integer list and must agree with the integer search.
        EXPECT_EQ(KI_srchtg(list, static_cast<tag_t>(c.value), &position), 0);
        EXPECT_EQ(position, c.position) << c.value;
    }
    int position = 0;
    EXPECT_EQ(KI_srchil(list, 4, nullptr), KI_ERR_BAD_INDEX);
    EXPECT_EQ(KI_delist(list), 0);
    // The tag outlives its list, so searching, putting and a second delete must each recognise it
    // as dead.
    EXPECT_EQ(KI_srchil(list, 4, &position), KI_ERR_BAD_LIST) << "a deleted list";
    EXPECT_EQ(KI_ptinli(list, 1, 1, values), KI_ERR_BAD_LIST);
    EXPECT_EQ(KI_delist(list), KI_ERR_BAD_LIST);
}

TEST_F(KernelListTest, RealListsAndListKinds) {
    tag_t reals = NULL_TAG;
    ASSERT_EQ(KI_crlist(KI_LIST_TYPE_REALS, &reals), 0);
    const double values[] = {0.25, 0.75, 1.5};
    ASSERT_EQ(KI_ptrlli(reals, 1, 3, values), 0);
    double got[2] = {};
    // Two entries from position 2 are 0.75 and 1.5. Two from position 3 would need a fourth entry,
    // so that read is refused whole.
    EXPECT_EQ(KI_gtrlli(reals, 2, 2, got), 0);
    EXPECT_EQ(got[0], 0.75);
    EXPECT_EQ(got[1], 1.5);
    EXPECT_EQ(KI_gtrlli(reals, 3, 2, got), KI_ERR_BAD_INDEX);
    int count = 0;
    EXPECT_EQ(KI_colist(reals, &count), 0);
    EXPECT_EQ(count, 3);
    // With a count of 0 and no array there is nothing to put, yet the answer is the wrong type:
    // the kind of the list is judged even then.
    EXPECT_EQ(KI_pttgli(reals, 1, 0, nullptr), KI_ERR_WRONG_LIST_TYPE);
    EXPECT_EQ(KI_ptinli(reals, 5), KI_ERR_WRONG_LIST_TYPE);
    EXPECT_EQ(hx::kernel::list_type(reals), KI_LIST_TYPE_REALS);
    // Starts as a non-null value to show that a refused creation clears the output.
    tag_t bad = 99;
    EXPECT_EQ(KI_crlist(10004, &bad), KI_ERR_BAD_LIST);
    EXPECT_EQ(bad, NULL_TAG);
    EXPECT_EQ(KI_delist(reals), 0);
}

TEST_F(KernelListTest, AListLeftBehindIsCaught) {
    tag_t list = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_TAGS, &list);
    EXPECT_THAT(hx::check_balance(), ElementsAre(::testing::HasSubstr("1 kernel list(s) not deleted")));
    // Deleted only now, because the balance check above has to find the list still alive.
    KI_delist(list);
}

// The FFU list object: its element destructor runs once for each element the
// list drops.
struct Destroyed {
    // The destructor is a plain static function that gets nothing but the element, so its record
    // must be reachable without an object. The log lasts across tests; clear it just before the
    // step to be measured.
    static std::vector<int>& log() {
        static std::vector<int> l;
        return l;
    }
    // Only records the value and frees nothing, since the elements are ints on the test's own
    // stack.
    static void destroy(void* element) { log().push_back(*static_cast<int*>(element)); }
};

class FfuListTest : public HostTest {};

TEST_F(FfuListTest, ListOperationsCountFromOne) {
    int e[5] = {1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        std::function<int(FFU_list_s*)> call;
        int status;
        std::vector<int> after;
        std::vector<int> destroyed;
    };
    // An insert goes in front of the element at its position: at 1 it gives 5, 1, 2, 3, and at 4,
    // which is count + 1, it appends. Removal accepts only 1 to 3. The last column is filled by
    // removals alone, as exchange and reverse move elements without dropping them.
    const Case cases[] = {
        {"append", [&](FFU_list_s* l) { return FFU_list_append(l, &e[3]); }, 0, {1, 2, 3, 4}, {}},
        {"insert first", [&](FFU_list_s* l) { return FFU_list_insert_at(l, 1, &e[4]); }, 0, {5, 1, 2, 3}, {}},
        {"insert at count + 1", [&](FFU_list_s* l) { return FFU_list_insert_at(l, 4, &e[4]); }, 0, {1, 2, 3, 5}, {}},
        {"insert at 0", [&](FFU_list_s* l) { return FFU_list_insert_at(l, 0, &e[4]); }, FFU_LIST_ERR_BAD_POSITION,
         {1, 2, 3}, {}},
        {"insert past count + 1", [&](FFU_list_s* l) { return FFU_list_insert_at(l, 5, &e[4]); },
         FFU_LIST_ERR_BAD_POSITION, {1, 2, 3}, {}},
        {"remove at 2", [](FFU_list_s* l) { return FFU_list_remove_at(l, 2); }, 0, {1, 3}, {2}},
        {"remove at 4", [](FFU_list_s* l) { return FFU_list_remove_at(l, 4); }, FFU_LIST_ERR_BAD_POSITION, {1, 2, 3},
         {}},
        {"exchange", [](FFU_list_s* l) { return FFU_list_exchange(l, 1, 3); }, 0, {3, 2, 1}, {}},
        {"exchange past the end", [](FFU_list_s* l) { return FFU_list_exchange(l, 1, 4); }, FFU_LIST_ERR_BAD_POSITION,
         {1, 2, 3}, {}},
        {"reverse", [](FFU_list_s* l) { return FFU_list_reverse(l); }, 0, {3, 2, 1}, {}},
        {"remove all", [](FFU_list_s* l) { return FFU_list_remove_all(l); }, 0, {}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FFU_list_s* list = FFU_list_create(&Destroyed::destroy);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(FFU_list_append(list, &e[i]), 0);
        // The clean-up of the previous turn ran the destructor on whatever was left, so the log
        // must be emptied before the call under test.
        Destroyed::log().clear();
        EXPECT_EQ(c.call(list), c.status);
        std::vector<int> after;
        for (int p = 1; p <= FFU_list_count(list); ++p) after.push_back(*static_cast<int*>(FFU_list_at(list, p)));
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(Destroyed::log(), c.destroyed);
        // Comes after the log is compared, because it destroys the remaining elements and would
        // add them to the log.
        FFU_list_remove_all(list);
        EXPECT_EQ(OM_delete_object(list), 0);
    }
}

TEST_F(FfuListTest, PositionsOfElementsAndDeadLists) {
    int a = 1, b = 2, c = 3;
    FFU_list_s* list = FFU_list_create(&Destroyed::destroy);
    FFU_list_append(list, &a);
    FFU_list_append(list, &b);
    EXPECT_EQ(FFU_list_index_of(list, &b), 2);
    EXPECT_EQ(FFU_list_index_of(list, &c), -1);
    // Reading outside 1 to 2 in this list of two answers null, with no error code to check.
    EXPECT_EQ(FFU_list_at(list, 0), nullptr);
    EXPECT_EQ(FFU_list_at(list, 3), nullptr);
    EXPECT_THAT(hx::check_balance(), ElementsAre(::testing::HasSubstr("1 FFU list(s) not deleted")));
    // Deleting the list drops its elements through the destructor, once each.
    Destroyed::log().clear();
    EXPECT_EQ(OM_delete_object(list), 0);
    EXPECT_THAT(Destroyed::log(), ElementsAre(1, 2));
    EXPECT_EQ(FFU_list_count(list), -1);
    EXPECT_EQ(FFU_list_append(list, &c), FFU_LIST_ERR_BAD_LIST);
    EXPECT_EQ(FFU_list_remove_at(list, 1), FFU_LIST_ERR_BAD_LIST);
    EXPECT_EQ(FFU_list_index_of(list, &a), -1);
    // Unchanged since the deletion: the refused calls on the dead list ran the destructor on
    // nothing.
    EXPECT_THAT(Destroyed::log(), ElementsAre(1, 2));
}

TEST_F(FfuListTest, TheSchemaIsDeclaredOnceAndTheClassDescriptorCreatesAList) {
    // Taken before the two calls below, so that a repeated declaration giving the class a new id
    // would be noticed.
    const Norvik::OM::ClassId landed = FFU_list_c;
    EXPECT_EQ(FFU_list_init_schema(), 0);
    EXPECT_EQ(FFU_list_init_schema(), 0);
    EXPECT_EQ(FFU_list_c, landed);
    ASSERT_NE(hx::om::find_class("FFU_list_c"), nullptr);
    EXPECT_EQ(hx::om::find_class("FFU_list_c")->id, FFU_list_c) << "one class under the name";
    OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(FFU_list_c);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->name, "FFU_list_c");
    auto* list = static_cast<FFU_list_s*>(descriptor->create(FFU_list_c, nullptr));
    ASSERT_TRUE(OM_check_ptr_class(list, FFU_list_c));
    int element = 9;
    // Creation through the descriptor takes no destructor, so it is set before the first element
    // is dropped.
    EXPECT_EQ(FFU_list_set_element_destructor(list, &Destroyed::destroy), 0);
    FFU_list_append(list, &element);
    Destroyed::log().clear();
    EXPECT_EQ(FFU_list_remove_at(list, 1), 0);
    EXPECT_THAT(Destroyed::log(), ElementsAre(9));
    OM_delete_object(list);
    EXPECT_EQ(OM_ask_class_descriptor(0xFFFF), nullptr);
}

}  // namespace
