// Starting objects and alignment of skin strings: point values, the sets of
// alignment points with Back across sets and the end restriction, new
// starting objects, and the method dialog.
#include <string>

#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/skin_alignment.h"
#include "skin_fixture.h"

namespace {

// Builds skin profiles by hand, plays a script of picks and dialog answers against the alignment
// functions, then reads strings and points back from the profile. The lists are read from position
// 1, so string 1 is the first one given. A string's points are a flat list of pairs, the number of
// the curve in the string and an integer position value: {1, 0} is one point, and a size of 2
// means one point, not two. The later tests do the same through a feature builder, whose own
// strings and points must agree with the working profile.
class SkinAlignmentTest : public SkinTest {
protected:
    // A profile of the given strings (curve indexes), made by hand.
    CMP_profile_s* strings_of(std::vector<std::vector<int>> strings) {
        // Indexes become tags, with the nesting kept: {{0, 1}, {2, 3}} gives two strings of two
        // curves each.
        std::vector<std::vector<tag_t>> tags;
        for (const auto& s : strings) {
            tags.emplace_back();
            for (int i : s) tags.back().push_back(curves[i]);
        }
        // The profiles are emptied first because strings are appended. Without this a test that
        // calls the helper for several cases would pile up the strings of all of them.
        for (CMP_profile_s& p : profiles) CMP_free_cmp_profile(&p);
        hx::profile::append_strings(&profiles[0], tags, "test strings");
        return profiles;
    }
    // Overwrites the whole flag word of one string; flags it had before are not kept.
    void set_flags(int string, int flags) { KI_ptinli(profiles[0].flags, string, 1, &flags); }
    // The alignments list holds one list per string, so this reads twice: first the string's own
    // list, then its words. A string without points gives an empty vector.
    std::vector<tag_t> points_of(int string) const {
        tag_t list = NULL_TAG;
        KI_gtinli(profiles[0].alignments, string, &list);
        return hx::kernel::list_words(list);
    }
    std::vector<std::vector<tag_t>> strings() const { return hx::profile::strings_of(&profiles[0]); }
    double tolerances[3] = {0.01, 0.5, 0.02};
};

TEST_F(SkinAlignmentTest, PointValuesAndFractions) {
    // A value is the percentage times 100, and the fraction is the value over 10000: 37.5 gives
    // 3750, then 0.375. The two extremes differ. 0.01 becomes 0 and 99.99 becomes 1, which stands
    // for the far end with fraction 1.0 and not for 0.0001. The smallest ordinary value is thus 2,
    // from 0.02.
    const struct {
        double percent;
        int value;
        double fraction;
    } cases[] = {{0.01, 0, 0.0}, {99.99, 1, 1.0}, {37.5, 3750, 0.375}, {0.02, 2, 0.0002}, {99.98, 9998, 0.9998}};
    for (const auto& c : cases) {
        EXPECT_EQ(SKIN_alignment_value(c.percent), c.value) << c.percent;
        EXPECT_DOUBLE_EQ(SKIN_alignment_fraction(c.value), c.fraction) << c.value;
    }
}

TEST_F(SkinAlignmentTest, FitFollowsPreserveShapeAndMethod) {
    // With the shape preserved, methods 1, 6 and 7 give fit 1 while method 2 still gives 2. Method
    // 1 without it gives 2, so both inputs count.
    const struct {
        bool preserve;
        int method, fit;
    } cases[] = {{true, 1, 1}, {true, 6, 1}, {true, 7, 1}, {true, 2, 2}, {false, 1, 2}};
    for (const auto& c : cases) EXPECT_EQ(SKIN_ask_fit_for_alignment(c.preserve, c.method), c.fit);
}

TEST_F(SkinAlignmentTest, CueNamesTheStringNumberInFull) {
    Spec spec;
    // Twelve strings in the first slot, enough to reach a number of two digits.
    spec.strings = {12, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    // One pick is taken per string, so ten picks fill strings 1 to 10 and the prompt moves on to
    // string 11, where OK ends the selection.
    for (int i = 0; i < 10; ++i) hx::user().select({curves[i]});
    hx::user().answer(3);
    // The error starts at -1 so that the 0 expected below must have been written by the call.
    int response = 0, error = -1;
    SKIN_select_alignment_points(0, 3, &p[0], frec, tolerances, &response, &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(journal().contains_fields("cue", {"", "Select Alignment Points from Section String #11"}));
    EXPECT_EQ(points_of(10).size(), 2u);
    EXPECT_TRUE(points_of(11).empty());
}

TEST_F(SkinAlignmentTest, BackFromTheFirstStringReturnsToTheLastOfThePreviousSet) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    strings_of({{0}, {1}});
    // Two picks complete the first set, one point on each string. Back is then given at string 1
    // of the second set, which has no point to drop yet.
    hx::user().select({curves[0]}).select({curves[1]}).answer(1);
    hx::user().inspect([&] { EXPECT_TRUE(points_of(2).empty()) << "the last point taken is gone"; }).answer(3);
    int response = 0, error = 0;
    SKIN_select_alignment_points(0, 3, &profiles[0], frec, tolerances, &response, &error);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(points_of(1).size(), 2u);
    const auto cues = journal().named("cue");
    // String 1, string 2, string 1 of the next set, then string 2 again: four prompts at least,
    // the last of them for string 2.
    ASSERT_GE(cues.size(), 4u);
    EXPECT_EQ(cues.back().fields.at(1), "Select Alignment Points from Section String #2");
    EXPECT_TRUE(journal().contains("status", "Choose OK to Finish Points Selection"));
}

// With an open string among them, a string of one curve takes no end
// point, and the free end of an open string's last curve is refused.
TEST_F(SkinAlignmentTest, EndsOfStringsAreRefusedWhenOneIsOpen) {
    // In the first case curve 0 is the only curve of string 1 and is refused, so no point is
    // stored. In the second, curve 1 is accepted on string 1, which leaves one pair there, and
    // curve 3, the last of string 2, is refused.
    const struct {
        std::vector<std::vector<int>> strings;
        std::vector<int> picks;  // curve indexes, then OK
        const char* refusal;
        std::size_t points_on_first;
    } cases[] = {
        {{{0}, {1}}, {0}, "Starting Point cannot be an Alignment Point", 0},
        {{{0, 1}, {2, 3}}, {1, 3}, "End Point cannot be an Alignment Point", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make_skin({});
        strings_of(c.strings);
        // Only string 2 is flagged, yet the first case has its refusal on string 1: one such
        // string restricts the other as well.
        set_flags(2, 0x04);
        for (int pick : c.picks) hx::user().select({curves[pick]});
        hx::user().answer(3);
        int response = 0, error = 0;
        SKIN_select_alignment_points(0, 3, &profiles[0], frec, tolerances, &response, &error);
        EXPECT_TRUE(journal().contains("status", c.refusal));
        EXPECT_EQ(points_of(1).size(), c.points_on_first);
        EXPECT_TRUE(points_of(2).empty());
    }
}

TEST_F(SkinAlignmentTest, ByPointsMustBeAllowedWhenAsked) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    strings_of({{0}, {1}});
    // The condition check is made to report a count of 2, which rules out alignment by points.
    hx::program("SKIN_ask_alignment_condition").out("SKIN_ask_alignment_condition", "count", 2);
    int response = 0, error = 0;
    // The leading 1 asks for that check; the other tests pass 0 and go straight to the picking.
    SKIN_select_alignment_points(1, 3, &profiles[0], frec, tolerances, &response, &error);
    EXPECT_EQ(error, SKIN_ERR_NO_POINTS_ALIGNMENT);
    // The refusal comes before any selection opens, which is also why no answers are queued.
    EXPECT_FALSE(journal().contains("sel_ftn_select_with_menu_x"));
}

TEST_F(SkinAlignmentTest, NewStartingObjectsRebuildTheirStrings) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    strings_of({{0, 1, 2}, {3, 4}});
    // A second pick on a string replaces its first; Back drops the newest change.
    hx::user().select({curves[1]}).select({curves[2]}).select({curves[4]}).answer(1).answer(3);
    int response = 0;
    SKIN_reselect_starting_curve(frec, SKIN_edit_parameters().words, tolerances, &profiles[0], &response);
    EXPECT_EQ(response, 3);
    // The first string now starts at curves[2], the pick that replaced curves[1], and is turned
    // round in a loop without reversing: 0, 1, 2 becomes 2, 0, 1. The second string is as before
    // because Back dropped the pick on curves[4].
    EXPECT_EQ(strings(), (std::vector<std::vector<tag_t>>{{curves[2], curves[0], curves[1]}, {curves[3], curves[4]}}));
}

TEST_F(SkinAlignmentTest, CancelledStartingObjectsChangeNothing) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    strings_of({{0, 1, 2}, {3, 4}});
    hx::user().select({curves[1]}).select({curves[4]}).answer(2);
    int response = 0;
    SKIN_reselect_starting_curve(frec, SKIN_edit_parameters().words, tolerances, &profiles[0], &response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(strings(), (std::vector<std::vector<tag_t>>{{curves[0], curves[1], curves[2]}, {curves[3], curves[4]}}));
    // Picks are only collected until OK, so after Cancel no string has been rebuilt at all.
    EXPECT_FALSE(journal().contains("CMP_sort_profile_curves"));
}

TEST_F(SkinAlignmentTest, CancelledMethodChangeKeepsThePoints) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    strings_of({{0}, {1}});
    // This helper counts strings from 0, while points_of counts from 1: both lines speak of the
    // first string.
    ASSERT_EQ(hx::profile::set_alignment(&profiles[0], 0, {1, 0}, "points picked earlier"), 0);
    // Word 0 is the alignment method, with 6 for By Points, and word 5 is the fit.
    int words[10] = {6, 2, 0, 3, 0, 1, 0, 0, 0, 0};
    hx::user().inspect([&] { EXPECT_TRUE(points_of(1).empty()) << "set aside while the dialog runs"; });
    hx::user().choose("Alignment Method", {"Parameter"}).press("Cancel");
    int response = 0;
    SKIN_edit_alignment_method(frec, words, tolerances, profiles, &response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(words[0], 6);
    // The points were removed before the dialog opened, so Cancel has to put the same pair back
    // and not merely leave things alone.
    EXPECT_EQ(points_of(1), (std::vector<tag_t>{1, 0}));
    EXPECT_TRUE(journal().contains("status", "Original Alignment Method - By Points"));
}

TEST_F(SkinAlignmentTest, MethodChangeSetsTheFitWord) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    strings_of({{0}, {1}});
    int words[10] = {2, 2, 0, 3, 0, 1, 0, 0, 0, 0};
    hx::user().choose("Alignment Method", {"Spline Points"}).press("OK");
    int response = 0;
    SKIN_edit_alignment_method(frec, words, tolerances, profiles, &response);
    EXPECT_EQ(response, 3);
    // Spline Points is method 7, one of those that give fit 1 when the shape is preserved.
    EXPECT_EQ(words[0], 7);
    EXPECT_EQ(words[5], 1);
}

// ---- on the feature builder ----------------------------------------------------

TEST_F(SkinAlignmentTest, BuilderStartsReorderTheBuilderStrings) {
    // The picks 1, 2 and 4 leave curve 2 as the start of the first string and curve 4 as the start
    // of the second, giving {2, 0, 1} and {4, 3}. The cancelled case must leave both strings in
    // their old order.
    const struct {
        const char* what;
        std::vector<int> picks;
        int answer;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        {"accepted", {1, 2, 4}, 3, {{2, 0, 1}, {4, 3}}},
        {"cancelled", {1, 4}, 2, {{0, 1, 2}, {3, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make_skin({});
        const unsigned builder = start_builder(frec, {{0, 1, 2}, {3, 4}});
        for (int pick : c.picks) hx::user().select({curves[static_cast<std::size_t>(pick)]});
        hx::user().answer(c.answer);
        int response = 0;
        SKIN_reselect_starting_curve_ja(frec, SKIN_edit_parameters().words, tolerances, &profiles[0], &response);
        std::vector<std::vector<tag_t>> expected;
        for (const auto& string : c.expected) {
            expected.emplace_back();
            for (int i : string) expected.back().push_back(curves[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(hx::builders::slot_strings(builder, 0), expected);
        EXPECT_EQ(strings(), expected) << "the working strings follow the builder";
        // Three picks but two calls: the builder is asked once for each string that changes, and
        // not at all after Cancel.
        EXPECT_EQ(journal().count("JA_MESH_SURFACE_BUILDER_reorder_profile_string_curves"), c.answer == 3 ? 2u : 0u);
        EXPECT_FALSE(journal().contains("CMP_sort_profile_curves")) << "the builder rebuilds its strings itself";
        // Each case starts a builder of its own, so this one has to go before the next pass.
        SKIN_delete_feature_builder();
    }
}

TEST_F(SkinAlignmentTest, BuilderPointsAreSetAsideAndComeBackOnCancel) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    const unsigned builder = start_builder(frec, {{0}, {1}});
    const int index = 1;
    const double start = 0.0;
    // Puts one point on string 1 of the builder, at the start of its first curve. The builder
    // takes a fraction, where the working profile stores an integer value.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_profile_point_alignment(builder, 1, 1, &index, &start), 0);
    // The point so far exists only in the builder. The sync copies it to the working profile, and
    // the assertion after it makes sure that there is something to set aside.
    SKIN_sync_profile_with_feature_builder(builder, 0, &profiles[0]);
    ASSERT_EQ(points_of(1), (std::vector<tag_t>{1, 0}));
    int words[10] = {6, 2, 0, 3, 0, 1, 0, 0, 0, 0};
    hx::user().inspect([&] {
        EXPECT_TRUE(points_of(1).empty()) << "set aside while the dialog runs";
        // The points live in two places, and both must be empty while the dialog runs and filled
        // again after Cancel.
        EXPECT_TRUE(hx::builders::point_alignment(builder)[1].empty());
    });
    hx::user().choose("Alignment Method", {"Parameter"}).press("Cancel");
    int response = 0;
    SKIN_edit_alignment_method_ja(frec, words, tolerances, profiles, &response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(words[0], 6);
    EXPECT_EQ(hx::builders::point_alignment(builder)[1], (std::vector<std::pair<int, double>>{{1, 0.0}}));
    EXPECT_EQ(points_of(1), (std::vector<tag_t>{1, 0}));
}

TEST_F(SkinAlignmentTest, BuilderTakesThePickedPointsAndTheHostsFit) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    const unsigned builder = start_builder(frec, {{0}, {1}});
    // The fit starts at 2, so the 1 found at the end can only have come from the host's answer.
    int words[10] = {2, 2, 0, 3, 0, 2, 0, 0, 0, 0};
    hx::program_next("SKIN_ask_fit_method").returns(1);
    hx::user().choose("Alignment Method", {"By Points"}).press("OK");
    // By Points leads on to the picking once the dialog is accepted: one point on each string,
    // then OK.
    hx::user().select({curves[0]}).select({curves[1]}).answer(3);
    int response = 0;
    SKIN_edit_alignment_method_ja(frec, words, tolerances, profiles, &response);
    EXPECT_EQ(words[0], 6);
    EXPECT_EQ(words[5], 1) << "the host's fit for the method, not the classic rule";
    const auto points = hx::builders::point_alignment(builder);
    ASSERT_EQ(points.size(), 2u);
    for (int string : {1, 2}) {
        ASSERT_EQ(points.at(string).size(), 1u) << string;
        EXPECT_EQ(points.at(string)[0].first, 1);
        const tag_t value = points_of(string).at(1);
        // The same point is held in two forms. A working value of 3750 must appear in the builder
        // as 0.375, so the comparison goes through the conversion.
        EXPECT_DOUBLE_EQ(points.at(string)[0].second, SKIN_alignment_fraction(static_cast<int>(value)));
    }
}

}  // namespace
