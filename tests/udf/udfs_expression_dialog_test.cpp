// "Define Expression Values": range ends stored in order, option values
// added, refused and removed in the caller's record, and what Cancel keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxmodel/udfs_definition.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfs_expression_dialog.h"

namespace {

// Positions of the dialog's items, which must agree with the order in which the dialog builds
// them. The last four count on from RANGE_TYPE: 6 and 7 for the integer ends, 8 and 9 for the real
// ones.
enum { KIND = 0, OPTION_LIST = 2, ENTRY = 3, REMOVE = 4, RANGE_TYPE = 5, INT_LOW, INT_HIGH, REAL_LOW, REAL_HIGH };

// The record belongs to the caller and the dialog changes it in place, so the fixture holds it and
// frees whatever option values a test leaves in it.
class ExpressionDialogTest : public HostTest {
protected:
    void TearDown() override {
        // The strings go before the array that points to them, and both before the base class's
        // TearDown, which would otherwise find them still allocated.
        for (int i = 0; record.options != nullptr && i < record.num_options; ++i) SM_free(record.options[i]);
        SM_free(record.options);
        HostTest::TearDown();
    }

    std::vector<std::string> options() const {
        std::vector<std::string> values;
        for (int i = 0; i < record.num_options; ++i) values.emplace_back(record.options[i]);
        return values;
    }

    // Only queues the typing; the value reaches the record once the dialog runs.
    void enter(const std::string& value) { hx::user().set(hx::ItemRef(ENTRY), value); }

    FixturePart part{"work"};
    UDFS_exp_t record{};
};

TEST_F(ExpressionDialogTest, RangeEndsAreStoredLowFirst) {
    // Ends given as 5 and 2 are swapped to 2 and 5, and equal ends are accepted. Integers keep
    // their plain form, while reals get six decimals, except where that would turn a small value
    // such as 4e-7 into zero.
    const struct {
        const char* type;
        const char* low;
        const char* high;
        int low_item, high_item;
        const char* min;
        const char* max;
    } cases[] = {
        {"##27Integer", "5", "2", INT_LOW, INT_HIGH, "2", "5"},
        {"##27Integer", "3", "3", INT_LOW, INT_HIGH, "3", "3"},
        {"Real", "5", "2.5", REAL_LOW, REAL_HIGH, "2.500000", "5.000000"},
        // "%f" alone would write 0.000000 for both ends.
        {"Real", "4e-7", "0", REAL_LOW, REAL_HIGH, "0.000000", "4e-07"},
    };
    for (const auto& c : cases) {
        // Starts each row from an unrestricted record. Overwriting it would lose the pointer to
        // any option values, but these rows add none.
        record = UDFS_exp_t{};
        hx::user()
            .choose(hx::ItemRef(KIND), {"Range"})
            .choose(hx::ItemRef(RANGE_TYPE), {c.type})
            .set(hx::ItemRef(c.low_item), c.low)
            .set(hx::ItemRef(c.high_item), c.high)
            .press("OK");
        EXPECT_EQ(UDFS_expression_create_dialog(&record), MT_OK_RESPONSE) << c.type << " " << c.low;
        EXPECT_EQ(record.kind, UDFS_EXP_RANGE);
        EXPECT_EQ(record.real, std::string(c.type) == "Real" ? 1 : 0);
        EXPECT_STREQ(record.min, c.min) << c.low << " " << c.high;
        EXPECT_STREQ(record.max, c.max) << c.low << " " << c.high;
    }
}

TEST_F(ExpressionDialogTest, ARangeOpensWithItsOwnEnds) {
    // The record must already be a range for its ends to be kept. With real at 0 they come back as
    // "7" and "9", without decimals.
    record.kind = UDFS_EXP_RANGE;
    record.real = 0;
    std::strcpy(record.min, "7");
    std::strcpy(record.max, "9");
    hx::user().press("OK");
    EXPECT_EQ(UDFS_expression_create_dialog(&record), MT_OK_RESPONSE);
    EXPECT_STREQ(record.min, "7");
    EXPECT_STREQ(record.max, "9");
}

TEST_F(ExpressionDialogTest, OptionValuesAreAddedInPlaceAndDuplicatesOnlyClearTheField) {
    // Of the five entries only the first two are stored: the second "10" is a duplicate, the next
    // is not a valid expression, and an empty text adds nothing.
    enter("10");
    enter("20");
    enter("10");
    enter("not a (value");
    enter("");
    hx::user().press("Cancel");
    EXPECT_EQ(UDFS_expression_create_dialog(&record), MT_CANCEL_RESPONSE);
    // Cancel keeps the values and the option kind typing gave.
    EXPECT_EQ(options(), (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(record.kind, UDFS_EXP_OPTIONS);
    ASSERT_NE(record.options, nullptr);
    // The array has one entry more than num_options, so with two values index 2 is the closing
    // null.
    EXPECT_EQ(record.options[2], nullptr) << "the values stay closed by a null entry";
}

TEST_F(ExpressionDialogTest, AValueTooLongForItsBufferIsRefused) {
    // 255 characters is the longest value accepted; one more and the entry is refused, leaving the
    // first value alone in the list.
    enter(std::string(255, '7'));
    enter(std::string(256, '8'));
    hx::user().press("OK");
    EXPECT_EQ(UDFS_expression_create_dialog(&record), MT_OK_RESPONSE);
    EXPECT_EQ(options(), (std::vector<std::string>{std::string(255, '7')}));
}

TEST_F(ExpressionDialogTest, RemovingTheLastValueLeavesNone) {
    enter("1");
    hx::user().choose(hx::ItemRef(OPTION_LIST), {"1"}).press(hx::ItemRef(REMOVE)).press("OK");
    EXPECT_EQ(UDFS_expression_create_dialog(&record), MT_OK_RESPONSE);
    // The array itself is released with its last value, so no options means a null pointer and not
    // an array holding just the closing null.
    EXPECT_EQ(record.options, nullptr);
    EXPECT_EQ(record.num_options, 0);
}

TEST_F(ExpressionDialogTest, AValueGoesAfterTheSelectedOne) {
    enter("1");
    enter("3");
    // With "1" selected, the next entry goes in directly behind it, giving 1, 2, 3 instead of 1,
    // 3, 2.
    hx::user().choose(hx::ItemRef(OPTION_LIST), {"1"});
    enter("2");
    hx::user().press("OK");
    EXPECT_EQ(UDFS_expression_create_dialog(&record), MT_OK_RESPONSE);
    EXPECT_EQ(options(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ExpressionDialogTest, ARecordNotYetRestrictedDropsTheValuesItCarriedAndFreesThem) {
    // A plain record should carry no values, so the two set here are leftovers. The dialog drops
    // them and resets real on opening, which is why even Cancel leaves the record empty.
    record.kind = UDFS_EXP_PLAIN;
    record.real = 1;
    record.num_options = 2;
    // Three zeroed slots for two values leave the last one as the closing null. The array and
    // strings come from the SM allocator because the dialog frees them itself.
    record.options = static_cast<char**>(SM_calloc(3, sizeof(char*)));
    record.options[0] = SM_string_copy("a");
    record.options[1] = SM_string_copy("b");
    hx::user().press("Cancel");
    EXPECT_EQ(UDFS_expression_create_dialog(&record), MT_CANCEL_RESPONSE);
    EXPECT_EQ(record.options, nullptr);
    EXPECT_EQ(record.num_options, 0);
    EXPECT_EQ(record.real, 0);
    // The fixture's leak check fails the case when the dropped values stay allocated.
}

}  // namespace
