// Alignment point sets stored into a section profile: the curve each point
// lies on and its place code, a point near no curve, and writes refused or
// failed leaving the profile as it was.
#include "brevel_release.h"

#include <array>
#include <vector>

#include "earlier_release/surfaces/dpal.h"
#include "hxentity/kernel_interface.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

class DpalStoreTest : public SkinTest {
protected:
    // profiles[0]: section strings of the curves given (indexes per section).
    void sections(const std::vector<std::vector<int>>& strings) {
        std::vector<std::vector<tag_t>> tags;
        for (const auto& s : strings) {
            tags.emplace_back();
            for (int i : s) tags.back().push_back(curves[static_cast<std::size_t>(i)]);
        }
        ASSERT_EQ(hx::profile::append_strings(&profiles[0], tags, "test sections"), 0);
    }
    // The stored alignment lists, one per section, as words.
    std::vector<std::vector<tag_t>> stored() const {
        std::vector<std::vector<tag_t>> out;
        for (tag_t list : SKIN_list_entries(profiles[0].alignments)) out.push_back(SKIN_list_entries(list));
        return out;
    }
    int write(std::vector<std::vector<PNT3_s>> rows) {
        std::vector<PNT3_s*> pointers;
        for (auto& row : rows) pointers.push_back(row.data());
        const int sets = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        return dpal::write_alignment_lists(&profiles[0], static_cast<int>(rows.size()), sets, pointers.data(), 0.01);
    }
};

TEST_F(DpalStoreTest, EachPointIsStoredAsItsCurveAndPlace) {
    // Curves are the unit lines x = i along y.
    sections({{0}, {1}, {2, 3}});
    const std::size_t before = stored().size();
    ASSERT_EQ(write({{{0, 0.0001, 0}, {0, 0.5, 0}, {0, 0.9999, 0}},
                     {{1, 0.25, 0}, {5, 5, 5}, {1, 0.75, 0}},
                     {{2, 0.25, 0}, {3, 0.5, 0}, {3, 1, 0}}}),
              0);
    const std::vector<std::vector<tag_t>> expected{
        {1, 0, 1, 5000, 1, 1},     // 0.01 % is the start, 99.99 % the end
        {1, 2500, 0, 0, 1, 7500},  // a point near no curve: position 0, code 0
        {1, 2500, 2, 5000, 2, 1},  // the second curve of the section
    };
    // The lists follow those the profile held.
    const std::vector<std::vector<tag_t>> lists = stored();
    ASSERT_EQ(lists.size(), before + expected.size());
    EXPECT_EQ(std::vector<std::vector<tag_t>>(lists.begin() + static_cast<long>(before), lists.end()), expected);
}

TEST_F(DpalStoreTest, RefusedOrFailedWritesLeaveTheProfile) {
    sections({{0}, {1}});
    const std::vector<std::vector<tag_t>> before = stored();
    const struct {
        const char* what;
        std::vector<std::vector<PNT3_s>> rows;
        int snapshot_failing;  // the n-th curve read fails; 0 none
        int answer;
    } cases[] = {
        {"one section", {{{0, 0.5, 0}}}, 0, DPAL_WRITE_NOTHING_TO_WRITE},
        {"no set", {{}, {}}, 0, DPAL_WRITE_NOTHING_TO_WRITE},
        {"a curve that cannot be read", {{{0, 0.5, 0}, {0, 0.7, 0}}, {{1, 0.5, 0}, {1, 0.7, 0}}}, 3,
         CMP_ERR_NO_SNAPSHOT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.snapshot_failing) hx::fail_nth_call("CMP_ask_curve_snapshot", c.snapshot_failing, CMP_ERR_NO_SNAPSHOT);
        EXPECT_EQ(write(c.rows), c.answer);
        EXPECT_EQ(stored(), before);
    }
    // A profile without alignment lists cannot take any.
    CMP_profile_s bare{};
    PNT3_s row[1] = {{0, 0.5, 0}};
    PNT3_s* rows[2] = {row, row};
    EXPECT_EQ(dpal::write_alignment_lists(&bare, 2, 1, rows, 0.01), CMP_ERR_NOT_A_PROFILE);
}

TEST_F(DpalStoreTest, CornersWhereTheCurvesOfAStringTurn) {
    const auto line = [&](std::vector<std::array<double, 3>> points) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, points);
        return c;
    };
    const tag_t up = curves[0];                          // (0,0) to (0,1)
    const tag_t on = line({{0, 1, 0}, {0, 2, 0}});       // straight on
    const tag_t across = line({{0, 2, 0}, {1, 2, 0}});   // a right angle
    const tag_t back = line({{1, 2, 0}, {0.5, 2, 0}});   // a reversal, no corner
    ASSERT_EQ(hx::profile::append_strings(&profiles[0], {{up, on, across, back}, {up, on}, {up, on, across}},
                                          "test strings"),
              0);
    int no_corners = CMP_STRING_NO_CORNERS;
    ASSERT_EQ(KI_ptinli(profiles[0].flags, 3, 1, &no_corners), 0);
    std::vector<dpal::SectionCorners> corners;
    ASSERT_EQ(dpal::section_corners(&profiles[0], &corners), 0);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[0].count, 1);
    EXPECT_EQ(corners[0].mask, 0x2u) << "after the second curve";
    EXPECT_EQ(corners[1].count, 0);
    EXPECT_EQ(corners[2].count, 0) << "a string flagged to count none";

    hx::fail_nth_call("CMP_ask_curve_snapshot", 1, CMP_ERR_NO_SNAPSHOT);
    EXPECT_EQ(dpal::section_corners(&profiles[0], &corners), CMP_ERR_NO_SNAPSHOT);
    EXPECT_TRUE(corners.empty());
}

}  // namespace
