// Edit Sheet Boundary's refusal of a sheet trimmed by trimmed-sheet
// features: which bodies are refused, and their stamps listed ten to a line.
#include "sheet_editing/editff_sheet_boundary.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxfeature/face_history.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_record.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Lines = std::vector<std::string>;

class SheetBoundaryTest : public HostTest {
protected:
    FixturePart part{"sheet_boundary"};
    tag_t body = part.sheet(1);

    // A feature on the body with this time stamp, a trimmed-sheet one when asked.
    void feature(int stamp, bool trimmed_sheet) {
        const tag_t f = part.feature(Norvik::BLOCK_PARMSClassId, "F", {body});
        hx::feature::RecordAccess::set_time_stamp(*hx::feature::record(f), stamp);
        hx::feature::set_st(f, trimmed_sheet);
    }
    Lines shown() {
        const auto all = journal().named("message");
        if (all.empty()) return {};
        return Lines(all.back().fields.begin() + 2, all.back().fields.end());
    }
};

TEST_F(SheetBoundaryTest, OnlySheetsTrimmedByTrimmedSheetFeaturesAreListed) {
    EXPECT_EQ(sheet_boundary_check_trimmed(body), 1) << "no body reference";
    feature(5, false);
    EXPECT_EQ(sheet_boundary_check_trimmed(body), 0);
    EXPECT_FALSE(journal().contains("mtInformationDialog"));

    feature(31, true);
    feature(7, true);
    hx::user().answer(1);
    EXPECT_EQ(sheet_boundary_check_trimmed(body), 2);
    EXPECT_EQ(journal().named("message").back().fields[1], "Information");
    EXPECT_EQ(shown(), (Lines{"The selected sheet body was trimmed using the following TRIMMED SHEET features:",
                              "     7, 31,", "Use Edit Feature -> Delete to delete features in the above list."}));
}

TEST_F(SheetBoundaryTest, StampsAreSortedTenToALineAndLongListsCut) {
    struct Case {
        int count;
        std::size_t stamp_lines;
        bool cut;
    } cases[] = {{10, 1, false}, {25, 3, false}, {139, 13, false}, {150, 13, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<int> stamps;
        for (int k = c.count; k >= 1; --k) stamps.push_back(k);  // given in reverse
        hx::user().answer(1);
        sheet_boundary_list_trims(c.count, stamps.data());
        const Lines lines = shown();
        ASSERT_EQ(lines.size(), c.stamp_lines + 2 + (c.cut ? 1 : 0));
        EXPECT_EQ(lines[1], "     1, 2, 3, 4, 5, 6, 7, 8, 9, 10,");
        if (c.count == 25) {
            EXPECT_EQ(lines[3], "     21, 22, 23, 24, 25,");
        }
        if (c.cut) {
            EXPECT_EQ(lines[lines.size() - 2], "          .....................");
        }
    }
}

}  // namespace
