// The visual editor's sheet groups kept with a part, and the file
// manager's composition of a file path from fixed-length texts.
#include <cstring>
#include <string>

#include "hxcore/cfi.h"
#include "hxcore/sm.h"
#include "hxmodel/vised_sheets.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

class VisedSheetsTest : public HostTest {
protected:
    // The part is made the work part because loading a sheet group is not told which part to read.
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("base");
        hx::part::set_work_part(part, NULL_TAG);
    }
    tag_t part = NULL_TAG;
};

TEST_F(VisedSheetsTest, StoringIsUndoneWithItsMark) {
    // Zero initialisation leaves next null, which ends the chain after this one sheet.
    VISED_sheet_s sheet{};
    std::strcpy(sheet.title, "Plan");
    const VISED_part_sheets_s group{part, &sheet, 1, 1};
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Store");
    ASSERT_EQ(VISED_store_sheet_group(&group), 0);
    ASSERT_NE(hx::vised::group_of(part), nullptr);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    // The group was stored after the mark, so the undo removes the whole record and the lookup
    // answers null again.
    EXPECT_EQ(hx::vised::group_of(part), nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(VisedSheetsTest, LoadingHandsOutBlocksOfTheGroup) {
    VISED_sheet_s second{};
    std::strcpy(second.title, "Side");
    VISED_sheet_s first{};
    std::strcpy(first.title, "Front");
    first.next = &second;
    const VISED_part_sheets_s stored{part, &first, 2, 2};
    ASSERT_EQ(VISED_store_sheet_group(&stored), 0);
    VISED_part_sheets_s loaded{};
    // loaded names no part, yet the group stored with the work part comes back, with its count,
    // its current sheet and the order of its chain.
    ASSERT_EQ(VISED_load_sheet_group(&loaded), 0);
    ASSERT_EQ(loaded.count, 2);
    EXPECT_EQ(loaded.current, 2);
    ASSERT_NE(loaded.first_sheet, nullptr);
    EXPECT_STREQ(loaded.first_sheet->title, "Front");
    ASSERT_NE(loaded.first_sheet->next, nullptr);
    EXPECT_STREQ(loaded.first_sheet->next->title, "Side");
    // Each loaded sheet is a block of its own that the caller frees. The second goes first, since
    // its address is only found in the first.
    SM_free(loaded.first_sheet->next);
    SM_free(loaded.first_sheet);
}

TEST_F(VisedSheetsTest, BadRecordsAreRefused) {
    EXPECT_EQ(VISED_load_sheet_group(nullptr), VISED_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VISED_store_sheet_group(nullptr), VISED_ERR_BAD_ARGUMENT);
    VISED_sheet_s sheet{};
    // The record claims two sheets but the chain ends after one, so the count is checked against
    // the chain.
    const VISED_part_sheets_s short_chain{part, &sheet, 2, 1};
    EXPECT_EQ(VISED_store_sheet_group(&short_chain), VISED_ERR_BAD_ARGUMENT);
    const VISED_part_sheets_s no_part{NULL_TAG, &sheet, 1, 1};
    EXPECT_EQ(VISED_store_sheet_group(&no_part), VISED_ERR_NO_PART);
    EXPECT_EQ(hx::vised::group_of(part), nullptr);
}

TEST_F(VisedSheetsTest, FilePathsFromFixedLengthTexts) {
    // Copies the bytes without a terminator; length alone says where the text ends. The text must
    // fit the fixed array, as nothing here cuts it.
    const auto fixed = [](const std::string& text) {
        FM_fixed_text_s t{};
        t.length = static_cast<int>(text.size());
        std::memcpy(t.text, text.data(), text.size());
        return t;
    };
    const FSPEC folder = fixed("tmp");
    const FNAME name = fixed("UI_VISED_cgmfile_3");
    const int type = CFI_TYPE_PICTURE;
    FSPEC file{};
    int status = -1;
    fm1860(&folder, &type, &name, &file, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(file.text, static_cast<std::size_t>(file.length)), "tmp/UI_VISED_cgmfile_3");
    FNAME bad = name;
    // Only the length is made too large, by one; the bytes stay those of the good name. The
    // refusal also sets the result's length to 0, so the path composed before does not linger.
    bad.length = static_cast<int>(CFI_MAX_SPEC) + 1;
    fm1860(&folder, &type, &bad, &file, &status);
    EXPECT_EQ(status, CFI_ERR_BAD_NAME);
    EXPECT_EQ(file.length, 0);
}

}  // namespace
