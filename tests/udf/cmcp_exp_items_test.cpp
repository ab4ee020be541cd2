// Expression-transfer items: the items built per member, the option each
// member starts on, a range's field and scale kept together, the values
// handed back, and nothing left allocated at the end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxpartdoc/exp.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/cmcp_exp_items.h"

namespace {

// The members own the expression objects, while the list and the item array only point to them or
// are filled from them. The calls after building take no item array, so the item code keeps its
// own state between building, the dialog, applying and the end. That is why list and items belong
// to the fixture and are not locals of build().
class ExpItemsTest : public HostTest {
protected:
    // Must run before the host is taken down, since the items' memory has to be gone by then. Some
    // tests end the dialog themselves, so a second call has to do no harm.
    void TearDown() override {
        CMCP_exp_end_dialog();
        HostTest::TearDown();
    }

    // Makes the expression in the part, ties a new member to it and returns a borrowed pointer for
    // further setup. The pointer stays valid as the vector grows, because only the owning pointers
    // move. The name is copied without a length check and must fit the member's field.
    template <typename Member>
    Member* add(const char* name, const char* formula) {
        auto member = std::make_unique<Member>();
        member->exp = EXP_ask_object_of_exp(part.expression(name, formula));
        std::strcpy(member->exp_name, name);
        // Taken before the move, which leaves the local pointer null.
        Member* kept = member.get();
        members.push_back(std::move(member));
        return kept;
    }
    // The ends are stored as text, just as the member holds them. A real of 1 gives a real field
    // with its scale, 0 an integer field with its scale.
    Norvik::FSET_exp_range* range(const char* name, const char* formula, const char* low, const char* high, int real) {
        auto* r = add<Norvik::FSET_exp_range>(name, formula);
        std::strcpy(r->low_end, low);
        std::strcpy(r->high_end, high);
        r->real = real;
        return r;
    }
    std::vector<Norvik::FSET_exp*> pointers() {
        std::vector<Norvik::FSET_exp*> out;
        for (auto& m : members) out.push_back(m.get());
        return out;
    }
    // Builds the items from position 1 of the item array (position 0 stays
    // the caller's) and answers the next free position.
    int build(UDFS_exp_data_t* overrides = nullptr) {
        list = pointers();
        // One slot more than the members need, for the label at position 0. The array must not be
        // resized after this, as its address goes to the item code and later to the dialog.
        items.assign(static_cast<std::size_t>(CMCP_exp_ask_num_item(list.data(), static_cast<int>(list.size())) + 1),
                     MT_item_s{});
        items[0].kind = MT_LABEL_ITEM;
        items[0].label = "Expressions";
        return CMCP_exp_set_item(nullptr, false, list.data(), static_cast<int>(list.size()), overrides, items.data(), 1);
    }
    // Applies the items and returns the values as strings. The caller owns both levels, so each
    // string is freed and then the array. A null value shows up as "<null>" instead of being
    // dropped, which keeps the positions in step with the members.
    std::vector<std::string> applied(int* changed = nullptr) {
        char** values = nullptr;
        int count = -1;
        const int flag = CMCP_exp_apply(&values, &count);
        if (changed) *changed = flag;
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(values[i] ? values[i] : "<null>");
            SM_free(values[i]);
        }
        SM_free(values);
        return out;
    }

    FixturePart part{"work"};
    std::vector<std::unique_ptr<Norvik::FSET_exp>> members;
    std::vector<Norvik::FSET_exp*> list;
    std::vector<MT_item_s> items;
};

TEST_F(ExpItemsTest, AnEmptyListBuildsNothingAndAppliesNothing) {
    EXPECT_EQ(CMCP_exp_ask_num_item(nullptr, 0), 0);
    MT_item_s item{};
    EXPECT_EQ(CMCP_exp_set_item(nullptr, true, nullptr, 0, nullptr, &item, 4), 4);
    // Points at something on purpose, so the null expected below must have been written by the
    // call. The count starts at -1 for the same reason.
    char** values = reinterpret_cast<char**>(&item);
    int count = -1;
    EXPECT_EQ(CMCP_exp_apply(&values, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(values, nullptr);
    // Restoring and ending must both cope with nothing having been built.
    CMCP_exp_restore_range_item();
    CMCP_exp_end_dialog();
}

TEST_F(ExpItemsTest, EachKindBuildsItsItems) {
    add<Norvik::FSET_exp>("width", "20");
    auto* option = add<Norvik::FSET_exp_option>("holes", "4");
    option->define_values = {"2", "4", "6"};
    range("depth", "15", "10", "20", 1);
    range("count", "3", "1", "9", 0);
    // The start position, one text item, one option menu, and a field plus a scale for each range:
    // the next free position is 7.
    EXPECT_EQ(build(), 1 + 1 + 1 + 2 + 2);
    EXPECT_EQ(items[1].kind, MT_TEXT_ITEM);
    EXPECT_STREQ(static_cast<char*>(items[1].value), "20");
    EXPECT_STREQ(items[1].label, "width");
    EXPECT_EQ(items[1].text_size, 1024);
    EXPECT_EQ(items[2].kind, MT_OPTION_MENU_ITEM);
    EXPECT_EQ(items[2].choice_count, 3);
    // The item holds an index, not the value: 4 is at index 1 of 2, 4, 6. Applying turns it back
    // into the text "4".
    EXPECT_EQ(*static_cast<int*>(items[2].value), 1);
    EXPECT_EQ(items[3].kind, MT_REAL_ITEM);
    EXPECT_EQ(items[4].kind, MT_SCALE_ITEM);
    EXPECT_EQ(items[4].label, nullptr);
    EXPECT_STREQ(items[4].scale->minimum_label, "10.0000");
    EXPECT_EQ(items[4].scale->decimals, 3);
    EXPECT_EQ(items[5].kind, MT_INTEGER_ITEM);
    EXPECT_STREQ(items[6].scale->maximum_label, "9");
    EXPECT_EQ(items[6].scale->decimals, 0);
    int changed = 0;
    EXPECT_EQ(applied(&changed), (std::vector<std::string>{"20", "4", "15.000000", "3"}));
    EXPECT_EQ(changed, 1) << "apply reports 1 whenever items were built";
}

TEST_F(ExpItemsTest, OptionsStartOnTheClosestOrEqualValue) {
    // Numbers go by distance: from 5 to 4, 6 and 5.5 it is 1, 1 and 0.5, so index 2 wins, and a
    // later option must be strictly closer to replace an earlier one. Strings go by equality,
    // where a later match does replace an earlier one.
    struct Case {
        const char* formula;
        std::vector<std::string> options;
        int selected;
    } cases[] = {
        {"5", {"4", "6", "5.5"}, 2},                      // the closest
        {"5", {"4", "6"}, 0},                             // a tie: the first
        {"\"steel\"", {"\"steel\"", "\"alu\"", "\"steel\""}, 2},  // equal strings: the last
        {"\"brass\"", {"\"steel\"", "\"alu\""}, 1},       // no equal string: the last
        {"5", {"1e9"}, 0},                                // none within the start distance: the last
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "option" + std::to_string(n++);
        add<Norvik::FSET_exp_option>(name.c_str(), c.formula)->define_values = c.options;
    }
    build();
    // Each option builds exactly one item, so case i sits at i + 1, after the label.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(*static_cast<int*>(items[i + 1].value), cases[i].selected) << cases[i].formula;
}

TEST_F(ExpItemsTest, RangesShowTheirValueClampedToTheNearerEnd) {
    // For integer ranges the ends are rounded outwards, 2.5 to 2 and 8.5 to 9, so 1 is shown as 2
    // and 12 as 9. A value inside loses its fraction, 4.7 becoming 4. Real ranges keep their ends,
    // so 1 becomes 2.5. Each range takes two items, which puts the fields at 1, 3, 5 and 7.
    range("below", "1", "2.5", "8.5", 0);
    range("above", "12", "2.5", "8.5", 0);
    range("inside", "4.7", "2.5", "8.5", 0);
    range("real_below", "1", "2.5", "8.5", 1);
    build();
    EXPECT_EQ(*static_cast<int*>(items[1].value), 2) << "the largest integer not above the low end";
    EXPECT_EQ(*static_cast<int*>(items[3].value), 9) << "the smallest integer not below the high end";
    EXPECT_EQ(*static_cast<int*>(items[5].value), 4);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(items[7].value), 2.5);
    // The clamped value is also what gets handed back, even though no user touched the field.
    EXPECT_EQ(applied(), (std::vector<std::string>{"2", "9", "4", "2.500000"}));
}

TEST_F(ExpItemsTest, OverridesApplyOnlyToTheirOwnExpression) {
    add<Norvik::FSET_exp>("width", "20");
    add<Norvik::FSET_exp>("height", "30");
    // Both tags name the width expression. The second value must neither reach height, whose tag
    // it does not carry, nor replace the 25 already given to width.
    tag_t tags[] = {EXP_ask_exp_of_object(members[0]->exp), EXP_ask_exp_of_object(members[0]->exp)};
    // The override array holds pointers to non-const char, so the texts need writable arrays
    // instead of string literals.
    char first[] = "25";
    char second[] = "99";
    char* values[] = {first, second};
    UDFS_exp_data_t overrides{2, tags, values};
    build(&overrides);
    EXPECT_EQ(applied(), (std::vector<std::string>{"25", "30"})) << "the second tag is not the member's";
}

TEST_F(ExpItemsTest, FieldAndScaleFollowEachOther) {
    range("depth", "15", "10", "20", 1);
    range("count", "3", "1", "9", 0);
    const int end = build();
    // The script is queued before the dialog opens and plays inside it, so each inspection sees
    // the items just after the step before. Positions 1 and 2 are the field and scale of depth, 3
    // and 4 those of count.
    hx::user()
        .set("depth", "12.5")
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(2).value, "12.5"); })
        .slide(2, {"14", "18.25"})
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("depth").value, "18.25"); })
        .slide(4, {"7"})
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("count").value, "7"); })
        .set("count", "5")
        .press("OK");
    // The next free position equals the number of items, label included, so it serves as the
    // dialog's item count.
    EXPECT_EQ(mtDialog("", "Expressions", end, items.data()), MT_OK_RESPONSE);
    // The last change wins whichever control made it: the slide to 18.25 over the typed 12.5, and
    // the typed 5 over the slide to 7.
    EXPECT_EQ(applied(), (std::vector<std::string>{"18.250000", "5"}));

    CMCP_exp_restore_range_item();
    // After the restore, the scale must again span the range's own ends, 10 to 20.
    EXPECT_DOUBLE_EQ(items[2].scale->minimum, 10);
    EXPECT_DOUBLE_EQ(items[2].scale->maximum, 20);
}

TEST_F(ExpItemsTest, RealsKeepTheirValueWhenWrittenBack) {
    // Six decimals are enough for values such as 2.5, which come back as 2.500000, but would lose
    // this one entirely.
    range("tiny", "4e-7", "0", "1", 1);
    build();
    EXPECT_EQ(applied(), (std::vector<std::string>{"4e-07"})) << "\"%f\" would write 0.000000";
}

TEST_F(ExpItemsTest, AFailedStringEvaluationLeavesTheEngineToItsEnd) {
    auto* option = add<Norvik::FSET_exp_option>("material", "\"steel\"");
    // The first option evaluates and the second does not, so the error is raised partway through
    // the build.
    option->define_values = {"\"steel\"", "undefined_name"};
    try {
        build();
        // Reached only if the build returns normally, which would otherwise let the test pass
        // without checking anything.
        ADD_FAILURE() << "an option text that does not evaluate raises";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Error getting value of expression string  undefined_name "),
                  std::string::npos)
            << e.what();
    }
    CMCP_exp_end_dialog();  // frees what was built; the fixture sees no block left
}

}  // namespace
