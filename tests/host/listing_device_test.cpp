// The listing window as a device and its structured lines.
#include <gmock/gmock.h>

#include "hxmessages/listing.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

// Checks the listing window as a device that is opened and closed in pairs, and the text and
// entries its output calls leave. Opens are counted: the outermost one clears the window, inner
// ones keep it, and a missing close shows up in the fixture's balance. Lines can be read as plain
// text or as entries with a kind, a style and a value found by its label.
class ListingDeviceTest : public HostTest {};

TEST_F(ListingDeviceTest, OpensNestAndOnlyTheOutermostClears) {
    // Written before any open, this line is gone from the final list because the first open clears
    // the window.
    base_ListWin_OutputLine("before");
    ASSERT_EQ(BASE_LISTWIN_open_device(), 0);
    base_ListWin_OutputLine("outer");
    ASSERT_EQ(BASE_LISTWIN_open_device(), 0);  // nested: nothing cleared
    base_ListWin_OutputLine("inner");
    EXPECT_EQ(BASE_LISTWIN_close_device(), 0);
    // One close for two opens leaves the device open; the count must reach zero first.
    EXPECT_FALSE(BASE_LISTWIN_is_listdev_closed());
    EXPECT_EQ(BASE_LISTWIN_close_device(), 0);
    EXPECT_TRUE(BASE_LISTWIN_is_listdev_closed());
    EXPECT_EQ(BASE_LISTWIN_close_device(), LISTWIN_ERR_NOT_OPEN);
    EXPECT_THAT(hx::listing::lines(), ElementsAre("outer", "inner"));

    ASSERT_EQ(BASE_LISTWIN_open_device_no_header(), 0);  // keeps what the window holds
    EXPECT_EQ(BASE_LISTWIN_close_device(), 0);
    EXPECT_EQ(hx::listing::lines().size(), 2u);
}

TEST_F(ListingDeviceTest, UnclosedDeviceFailsTheFixture) {
    BASE_LISTWIN_open_device();
    EXPECT_THAT(hx::check_balance(), ElementsAre("listing device: 1 listing device(s) left open"));
    // The test closes the device itself, since the fixture would otherwise report it.
    BASE_LISTWIN_close_device();
    EXPECT_THAT(hx::check_balance(), ::testing::IsEmpty());
}

TEST_F(ListingDeviceTest, LinesKeepLabelValueAndSeparatorKind) {
    const tag_t part = hx::part::create_part("wing.prt");
    const double work[3] = {1, 2, 3}, absolute[3] = {4, 5, 6};
    BASE_LISTWIN_open_device();
    base_ListWin_OutputPart(part);
    // Style -1 leaves neither a line nor an entry, whereas style 1 below gives a row of 60 dashes.
    base_ListWin_OutputSep(-1);
    base_ListWin_OutputReal("Mass", 12.5);
    base_ListWin_OutputSep(1);
    // The value is multiplied by the factor before it is written: 2.0 times 10.0 is listed as 20.
    base_ListWin_RealUnits("Minimum radius value ", 2.0, 10.0);
    // One call writes two lines, both scaled by 2: (1, 2, 3) becomes 2 4 6 and (4, 5, 6) becomes 8
    // 10 12.
    base_ListWin_PointUnits("Point on Face", work, absolute, 2.0);
    base_ListWin_OutputInteger("Number of Points Checked =  ", 7);
    base_ListWin_AddLine("Weight data was asserted");
    BASE_LISTWIN_close_device();

    EXPECT_THAT(hx::listing::lines(),
                ElementsAre("Part: wing.prt", "Mass = 12.5", std::string(60, '-'), "Minimum radius value  = 20",
                            "Point on Face (WCS) = 2 4 6", "Point on Face (ABS) = 8 10 12",
                            "Number of Points Checked =   7", "Weight data was asserted"));
    const auto& entries = hx::listing::entries();
    // Eight calls write here, yet the separator of style -1 adds nothing and the point adds two,
    // which makes eight again.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[2].kind, hx::listing::Kind::separator);
    EXPECT_EQ(entries[2].style, 1);
    EXPECT_EQ(entries[7].kind, hx::listing::Kind::text);
    ASSERT_NE(hx::listing::value_of("Mass"), nullptr);
    EXPECT_EQ(*hx::listing::value_of("Mass"), "12.5");
    // The lookup needs the label exactly as it was passed, with its equals sign and trailing
    // blanks.
    EXPECT_EQ(*hx::listing::value_of("Number of Points Checked =  "), "7");
    EXPECT_EQ(hx::listing::value_of("Weight data was asserted"), nullptr);
}

}  // namespace
