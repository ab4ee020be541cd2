// Expression reference listings: the expressions mating constraints use,
// searched over the whole work part first, and every geometric expression
// with its feature, the expressions that use it and its other references.
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/info_exp.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/gexp.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks two reference listings of the work part: the expressions used by mating constraints, and
// the geometric expressions with everything that refers to them. The mating menu first searches
// the expressions and opens the listing window only if a constraint uses one, while the geometric
// menu opens it in any case. The tests set up references, run a menu and compare the lines, the
// status text and the journal of host calls. The helpers ask the host for feature names and
// assignments, so that the expected lines need no fixed names.
class InfoExpTest : public HostTest {
protected:
    FixturePart part{"base"};
    // width is created before depth, and the test of the search order relies on depth being the
    // last expression.
    tag_t width = part.expression("width", "10");
    tag_t depth = part.expression("depth", "4");

    const std::vector<std::string>& listed() { return hx::listing::lines(); }
    bool listed_line(const std::string& line) {
        return std::find(listed().begin(), listed().end(), line) != listed().end();
    }
    // Gives the expression a reference from a feature, which is not a mating one.
    tag_t block_driven_by(tag_t exp) {
        const tag_t f = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
        hx::rpo::set_expressions(f, {{exp, "Length"}});
        return f;
    }
    std::string feature_name(tag_t feature) {
        char* name = get_proper_feature_name(hx::feature::record(feature));
        std::string kept = name ? name : "";
        // The caller owns the returned name, so it is copied into a string before it is freed.
        SM_free(name);
        return kept;
    }
    // A distance feature of the work part; its geometric expression.
    tag_t geometric_expression(double length) {
        tag_t feature = NULL_TAG;
        const tag_t from = hx::entity::create_point(part.tag(), {0, 0, 0});
        // Both points lie on the first axis, so their distance, and with it the value of the
        // expression, equals length.
        const tag_t to = hx::entity::create_point(part.tag(), {length, 0, 0});
        EXPECT_EQ(GEXP_create_distance_feature(part.tag(), from, to, NULL_TAG, NULL_TAG, &feature), 0);
        int count = 0;
        tag_t* exps = nullptr;
        EXP_ask_exps(part.tag(), &count, &exps);
        // Creating the feature returns its tag but not its expression, so the part's expressions
        // are searched for the one whose feature record matches. NULL_TAG is returned if none
        // does.
        tag_t found = NULL_TAG;
        for (int i = 0; i < count; ++i)
            if (GEXP_ask_frec_of_gexp(exps[i]) == hx::feature::record(feature)) found = exps[i];
        SM_free(exps);
        return found;
    }
    std::string assignment(tag_t exp) {
        char* text = nullptr;
        EXP_ask_assignment_of_exp(exp, &text, false);
        std::string kept = text ? text : "";
        SM_free(text);
        return kept;
    }
};

TEST_F(InfoExpTest, WithoutMatingExpressionsOnlyTheStatusSaysSo) {
    // width is in use, but only by a feature, so the search has a reference to pass over and still
    // finds no mating constraint.
    block_driven_by(width);
    EXPECT_EQ(INFO_EXP_list_mat_menu(), 0);
    EXPECT_EQ(hx::messages::status_text(), "No mating constraints with expressions in the work part");
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(journal().contains("BASE_LISTWIN_open_device"));
}

TEST_F(InfoExpTest, MatingExpressionsAreListedWithAllTheirReferences) {
    const tag_t block = block_driven_by(depth);
    hx::exp_refs::add_mating(NULL_TAG, "bolt", {width}, {depth});
    EXPECT_EQ(INFO_EXP_list_mat_menu(), 0);
    EXPECT_EQ(hx::messages::status_text(), "Done finding references");
    // depth appears twice, first under the block it drives and then under the constraint, because
    // a listed expression comes with all its references. width is used by the constraint alone.
    const std::vector<std::string> expected{"Part: base",
                                            "List Expressions by Mating Constraints",
                                            "Feature: " + feature_name(block),
                                            "    depth=4",
                                            "Mating Constraint: bolt",
                                            "    width=10",
                                            "    depth=4"};
    std::vector<std::string> written;
    // A line made up only of dashes has no other character to find, so it is left out; an empty
    // line is dropped the same way.
    for (const std::string& line : listed())
        if (line.find_first_not_of('-') != std::string::npos) written.push_back(line);  // separators aside
    EXPECT_EQ(written, expected);
}

TEST_F(InfoExpTest, TheFirstPassRunsFromTheLastExpressionAndStopsAtAnError) {
    hx::exp_refs::add_mating(NULL_TAG, "bolt", {width}, {});
    constexpr int kSearchError = 1050010;
    // The next search reports an error through its output argument 6, and the menu must return
    // that code unchanged.
    hx::program_next("find_feature_info").out(6, kSearchError);
    EXPECT_EQ(INFO_EXP_list_mat_menu(), kSearchError);
    const auto searches = journal().named("find_feature_info");
    ASSERT_EQ(searches.size(), 1u);
    // A single search that asked for depth proves both points: the pass runs backwards, and the
    // error ends it before width is reached.
    EXPECT_EQ(searches[0].fields.at(4), std::to_string(depth));  // the last expression first
    EXPECT_TRUE(listed().empty());
}

TEST_F(InfoExpTest, TheFormattingErrorIsTheMatingResult) {
    hx::exp_refs::add_mating(NULL_TAG, "bolt", {width}, {});
    // The search succeeds here and the error comes from the formatting step, when the listing is
    // already under way; the device must be closed all the same.
    hx::program_next("do_format_list_exp").out(5, 77);
    EXPECT_EQ(INFO_EXP_list_mat_menu(), 77);
    EXPECT_EQ(hx::listing::open_devices(), 0);
}

TEST_F(InfoExpTest, AGeometricExpressionListsWhatRefersToIt) {
    struct Case {
        const char* what;
        int using_expressions;
        bool driven_feature;
    };
    const Case cases[] = {
        {"only its own feature", 0, false},
        {"two expressions use it", 2, false},
        {"a feature it drives", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a part of its own, so users and features of an earlier case cannot show
        // up. It is moved into the fixture's member because the helpers work on that; width and
        // depth still belong to the replaced part and are not used here.
        FixturePart own{std::string("gauge ") + c.what};
        part = std::move(own);
        const tag_t gexp = geometric_expression(5);
        ASSERT_NE(gexp, NULL_TAG);
        // The host chooses the name of a geometric expression, so it is read back for the formulas
        // and the expected lines.
        char* name = EXP_ask_var_name_of_exp(gexp);
        const std::string gexp_name = name ? name : "";
        SM_free(name);
        std::vector<tag_t> users;
        // A formula such as the name followed by "*2" is what makes the new expression a user of
        // the geometric one.
        for (int i = 0; i < c.using_expressions; ++i)
            users.push_back(part.expression("twice" + std::to_string(i), gexp_name + "*2"));
        const tag_t driven = c.driven_feature ? block_driven_by(gexp) : NULL_TAG;
        INFO_EXP_list_all_geom_menu();  // opening the window empties it
        const std::vector<std::string> lines = listed();
        ASSERT_FALSE(lines.empty());
        // The first line shows the assignment followed by the value in parentheses, both 5 for a
        // distance of 5.
        EXPECT_EQ(lines[0], gexp_name + "=5 (5)");
        const std::string own_feature =
            "Referenced by Feature:    " + feature_name(GEXP_ask_frec_of_gexp(gexp)->Tag());
        EXPECT_NE(std::find(lines.begin(), lines.end(), own_feature), lines.end());
        const auto has = [&lines](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        // Comparing with the condition checks both ways: the heading must be there with users and
        // absent without them.
        EXPECT_EQ(has("Referenced by Expression(s):"), c.using_expressions > 0);
        for (tag_t user : users) EXPECT_TRUE(has(assignment(user))) << assignment(user);
        EXPECT_EQ(has("Non-expression references:"), c.driven_feature);
        if (driven != NULL_TAG) { EXPECT_TRUE(has("Feature: " + feature_name(driven))); }
        EXPECT_EQ(hx::listing::open_devices(), 0);
    }
}

TEST_F(InfoExpTest, APartWithoutGeometricExpressionsGetsAnEmptyListing) {
    // width drives a feature but is not a geometric expression, so it must not be listed.
    block_driven_by(width);
    INFO_EXP_list_all_geom_menu();
    // Unlike the mating listing, this one opens and closes the window even with nothing to write.
    EXPECT_EQ(journal().count("BASE_LISTWIN_open_device"), 1u);
    EXPECT_EQ(journal().count("BASE_LISTWIN_close_device"), 1u);
    EXPECT_TRUE(listed().empty());
}

}  // namespace
