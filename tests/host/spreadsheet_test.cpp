// The spreadsheet bridge's in-memory workbook.
#include <gmock/gmock.h>

#include "hxspreadsheet/xs.h"
#include "support/host_fixture.h"

namespace {

// Fills an in-memory workbook through the XS_ calls and checks what it holds through the hx::xs
// queries. XS_start_application gives a port, which the later XS_ calls pass on, and
// XS_end_application ends it. Cell, width and font calls name no sheet, so they land on whichever
// sheet XS_set_sheet_number made current. The tests cover a full round trip, the codes for refused
// input, and the balance check that reports an application still running.
class SpreadsheetTest : public HostTest {};

TEST_F(SpreadsheetTest, WorkbookFilledThroughTheBridgeReadsBackCellByCell) {
    const int port = XS_start_application("", 0);
    ASSERT_NE(port, 0);
    // The workbook starts with one sheet, so inserting two gives the three that are named next and
    // counted at the end.
    ASSERT_EQ(XS_insert_sheets(port, 1, 2), 0);
    const char* names[] = {"Overall Weight Data", "Per Component Data", "Warnings"};
    for (int s = 1; s <= 3; ++s) ASSERT_EQ(XS_set_sheet_name(port, s, names[s - 1]), 0);
    ASSERT_EQ(XS_set_sheet_number(port, 2, 0), 0);
    const double w = XS_ask_width(port, 0);
    ASSERT_EQ(XS_set_width(port, 0, 0, w + 15, 0), 0);
    // Row 1 to row 1, columns 0 to 20: the font is found at row 1, column 20 and not in row 2.
    const XS_range_s first_row{1, 1, 0, 20};
    ASSERT_EQ(XS_set_font(port, 4, &first_row), 0);
    ASSERT_EQ(XS_set_string(port, 1, 0, "Component"), 0);
    ASSERT_EQ(XS_set_string(port, 3, 0, "    bolt, M8"), 0);
    ASSERT_EQ(XS_set_number(port, 3, 4, 12.5), 0);
    ASSERT_EQ(XS_set_title(port, "wing : 05--03--2024"), 0);
    ASSERT_EQ(XS_dispatcher(port), 0);
    ASSERT_EQ(XS_end_application(port), 0);

    // The application has ended by now, yet its workbook can still be queried.
    EXPECT_EQ(hx::xs::sheet_count(), 3);
    EXPECT_EQ(hx::xs::sheet_name(2), "Per Component Data");
    EXPECT_EQ(hx::xs::cell(2, 1, 0)->text, "Component");
    const hx::xs::Cell* mass = hx::xs::cell(2, 3, 4);
    ASSERT_NE(mass, nullptr);
    EXPECT_TRUE(mass->number);
    EXPECT_EQ(mass->value, 12.5);
    EXPECT_EQ(hx::xs::cell(2, 2, 0), nullptr);
    EXPECT_EQ(hx::xs::cell(1, 1, 0), nullptr);  // written to the current sheet only
    EXPECT_DOUBLE_EQ(hx::xs::width(2, 0), XS_DEFAULT_WIDTH + 15);
    EXPECT_EQ(hx::xs::font(2, 1, 20), 4);
    EXPECT_EQ(hx::xs::font(2, 2, 0), 0);
    EXPECT_EQ(hx::xs::title(), "wing : 05--03--2024");
    // Row 2 is an empty line; the text with a comma is quoted, and four commas lead from column 0
    // to column 4.
    EXPECT_EQ(hx::xs::csv(2), "Component\n\n\"    bolt, M8\",,,,12.5\n");
}

TEST_F(SpreadsheetTest, BadCellsAndSheetsAreRefusedAndWriteNothing) {
    const int port = XS_start_application("", 0);
    struct Case {
        int row, column, code;
    };
    // Rows count from 1 and columns from 0, so these cases lie one step outside each end of both
    // ranges.
    for (const Case& c : {Case{0, 0, XS_ERR_BAD_CELL}, Case{1, -1, XS_ERR_BAD_CELL},
                          Case{XS_MAX_ROW + 1, 0, XS_ERR_BAD_CELL}, Case{1, XS_MAX_COLUMN + 1, XS_ERR_BAD_CELL}}) {
        EXPECT_EQ(XS_set_string(port, c.row, c.column, "x"), c.code) << c.row << " " << c.column;
        EXPECT_EQ(XS_set_number(port, c.row, c.column, 1.0), c.code) << c.row << " " << c.column;
    }
    EXPECT_EQ(XS_set_sheet_number(port, 2, 0), XS_ERR_BAD_SHEET);
    EXPECT_EQ(XS_set_sheet_name(port, 0, "x"), XS_ERR_BAD_SHEET);
    EXPECT_EQ(XS_insert_sheets(port, 1, 0), XS_ERR_BAD_ARGUMENT);
    const XS_range_s backwards{2, 1, 0, 0};
    EXPECT_EQ(XS_set_font(port, 4, &backwards), XS_ERR_BAD_CELL);
    EXPECT_EQ(XS_set_string(port + 1, 1, 0, "x"), XS_ERR_NO_APPLICATION);
    // Asked while the application still runs, so the empty text shows that no refused call left a
    // cell behind.
    EXPECT_EQ(hx::xs::csv(1, port), "");
    EXPECT_EQ(XS_end_application(port), 0);
    EXPECT_EQ(XS_end_application(port), XS_ERR_NO_APPLICATION);
}

TEST_F(SpreadsheetTest, ApplicationNotEndedFailsTheBalanceCheck) {
    hx::program_next("XS_start_application").returns(0);
    EXPECT_EQ(XS_start_application("", 0), 0);  // a bridge that cannot start

    const int port = XS_start_application("", 0);
    EXPECT_THAT(hx::check_balance(), ::testing::Contains(::testing::HasSubstr("spreadsheet application")));
    XS_end_application(port);
    EXPECT_THAT(hx::check_balance(), ::testing::IsEmpty());
}

}  // namespace
