// Sections made whole from a section-data record: the entries' objects in
// chain order from the seed, the direction the string starts in, and bad
// input refused with the host's code and nothing made.
#include "hxsteps/sc_section_create.h"

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodel/divide.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/sc_section_query.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "section_fixture.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using section_fixture::Point;

// Three lines end to end along x, a sheet whose two edges are the edges a
// string can hold, and a divide feature that made the second and third line.
class SectionFromRulesTest : public HostTest {
protected:
    FixturePart part{"strings"};
    tag_t first = NULL_TAG, second = NULL_TAG, third = NULL_TAG, sheet = NULL_TAG, divide = NULL_TAG;
    tag_t edge = NULL_TAG;

    void SetUp() override {
        HostTest::SetUp();
        // Neighbouring lines share an end point, at x = 1 and x = 2, so the three can be chained
        // in either direction.
        first = line({0, 0, 0}, {1, 0, 0});
        second = line({1, 0, 0}, {2, 0, 0});
        third = line({2, 0, 0}, {3, 0, 0});
        sheet = part.sheet(3);
        edge = hx::entity::find(sheet)->edges.front();
        // One feature tag thus stands for two curves, which the feature-curve entry has to expand.
        divide = hx::divide::create_divide(part.tag(), {second, third});
    }
    tag_t line(const Point& from, const Point& to) { return section_fixture::line(part.tag(), from, to); }
    static std::vector<std::pair<tag_t, int>> listed(SC_section* section) { return section_fixture::listed(section); }
    // Walks the registry of live objects and adds 1 for each section, so a section that was made
    // and never handed out is counted too.
    static int live_sections() {
        int n = 0;
        hx::om::for_each_live_object([&n](const hx::om::ObjectRecord& r) { n += r.cls == SC_section_c; });
        return n;
    }
    // The start point is the free end of first; the two tangents differ in sign and so select the
    // direction of the string.
    static constexpr double kStart[3] = {0, 0, 0};
    static constexpr double kAlong[3] = {1, 0, 0};
    static constexpr double kAgainst[3] = {-1, 0, 0};
};

TEST_F(SectionFromRulesTest, TheEntriesMakeOneSectionFromTheSeedAlongTheStartTangent) {
    // The count starts at 99 so that the 0 expected after the call must have been written by it.
    SC_section_data_s data{99, nullptr};
    SC_init_section_data(&data);
    EXPECT_EQ(data.n_rules, 0);
    EXPECT_EQ(data.rules, nullptr);

    // The curve entry and the feature-curve entry, as a string kept without
    // a section is sorted; the feature's curves come in once each.
    SC_section_rule_data_s rules[] = {{SC_SECTION_RULE_CURVES, 1, &first},
                                      {SC_SECTION_RULE_FEATURE_CURVES, 1, &divide}};
    data.n_rules = 2;
    data.rules = rules;
    // Set before either section is made, so that one undo covers both.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Section");
    SC_section* section = nullptr;
    // The three numbers are the distance, chaining and angle tolerances, in the order in which
    // they are read back below.
    ASSERT_EQ(SC_create_section(&data, first, 0.01, 0.01, 0.5, kStart, kAlong, &section), 0);
    ASSERT_NE(section, nullptr);
    // Sense 1 means the curve runs along the string. second and third come from the divide
    // feature, and the seed puts first at the head.
    EXPECT_THAT(listed(section), ElementsAre(std::pair{first, 1}, std::pair{second, 1}, std::pair{third, 1}));
    double distance = 0, chaining = 0, angle = 0;
    ASSERT_EQ(SC_section_ask_tolerances(section, &distance, &chaining, &angle), 0);
    EXPECT_EQ(distance, 0.01);
    EXPECT_EQ(chaining, 0.01);
    EXPECT_EQ(angle, 0.5);
    // The journal writes an entry as its rule type and its object tags: 20 is the curve entry and
    // 21 the feature-curve entry, in the order of the array.
    EXPECT_TRUE(journal().contains("SC_create_section", "{rules=[20:[" + std::to_string(first) + "], 21:[" +
                                                            std::to_string(divide) + "]]}"));

    // A tangent against the seed: the same string, run the other way.
    SC_section* turned = nullptr;
    ASSERT_EQ(SC_create_section(&data, first, 0.01, 0.01, 0.5, kStart, kAgainst, &turned), 0);
    // Turning the string reverses both the order and the senses: third comes first, and each curve
    // has sense -1.
    EXPECT_THAT(listed(turned), ElementsAre(std::pair{third, -1}, std::pair{second, -1}, std::pair{first, -1}));

    // The sections are part of the model: the mark takes them back.
    EXPECT_EQ(live_sections(), 2);
    // The undo needs the mark, so the mark is deleted afterwards. Both section pointers are dead
    // from here on.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(live_sections(), 0);
}

TEST_F(SectionFromRulesTest, AnEdgeEntryHoldsEdgesOfBodies) {
    SC_section_rule_data_s rules[] = {{SC_SECTION_RULE_EDGES, 1, &edge}};
    SC_section_data_s data{1, rules};
    SC_section* section = nullptr;
    // The edge is both the entry's one object and the seed, since a seed has to belong to an
    // entry.
    ASSERT_EQ(SC_create_section(&data, edge, 0.01, 0.01, 0.5, kStart, kAlong, &section), 0);
    EXPECT_THAT(listed(section), ElementsAre(std::pair{edge, 1}));
    // No undo mark was set in this test, so the section is deleted by hand.
    OM_delete_object(section);
}

TEST_F(SectionFromRulesTest, BadInputIsRefusedWithTheHostsCodeAndMakesNothing) {
    // Made and then deleted, so its tag once named a real curve and no longer does.
    const tag_t gone = line({5, 0, 0}, {6, 0, 0});
    ASSERT_TRUE(hx::entity::delete_entity(gone));
    const tag_t plain = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {sheet});
    struct Case {
        const char* what;
        std::vector<SC_section_rule_data_s> rules;
        tag_t seed;
        int code;
    };
    // The codes fall into three groups: a malformed record is bad section data, an unknown type is
    // a bad rule, and an object or seed that does not fit is a bad seed. The entries point at
    // fixture members and locals, which must outlive the loop.
    const Case cases[] = {
        {"no entry", {}, first, SC_ERR_BAD_SECTION_DATA},
        {"an entry without objects", {{SC_SECTION_RULE_CURVES, 0, &first}}, first, SC_ERR_BAD_SECTION_DATA},
        {"an entry without its array", {{SC_SECTION_RULE_CURVES, 1, nullptr}}, first, SC_ERR_BAD_SECTION_DATA},
        {"an unknown rule type", {{5, 1, &first}}, first, SC_ERR_BAD_RULE},
        {"a curve in the edge entry", {{SC_SECTION_RULE_EDGES, 1, &first}}, first, SC_ERR_BAD_SEED},
        {"an edge in the curve entry", {{SC_SECTION_RULE_CURVES, 1, &edge}}, edge, SC_ERR_BAD_SEED},
        {"a deleted curve", {{SC_SECTION_RULE_CURVES, 1, &gone}}, gone, SC_ERR_BAD_SEED},
        {"a feature that made no curves", {{SC_SECTION_RULE_FEATURE_CURVES, 1, &plain}}, first, SC_ERR_BAD_SEED},
        {"a seed of no entry", {{SC_SECTION_RULE_CURVES, 1, &first}}, third, SC_ERR_BAD_SEED},
        {"a good entry after a bad one", {{SC_SECTION_RULE_CURVES, 1, &edge}, {SC_SECTION_RULE_CURVES, 1, &first}},
         first, SC_ERR_BAD_SEED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied because c is const and the record needs a pointer to entries it could change.
        std::vector<SC_section_rule_data_s> rules = c.rules;
        // The case without entries passes a count of 0 and a null array.
        SC_section_data_s data{static_cast<int>(rules.size()), rules.empty() ? nullptr : rules.data()};
        SC_section* section = reinterpret_cast<SC_section*>(&data);  // a stale value the call must clear
        EXPECT_EQ(SC_create_section(&data, c.seed, 0.01, 0.01, 0.5, kStart, kAlong, &section), c.code);
        EXPECT_EQ(section, nullptr);
        // Checked within the loop so that a section left behind is reported under its own case,
        // such as the one where a good entry follows a bad one.
        EXPECT_EQ(live_sections(), 0);
    }

    // Missing arguments.
    SC_section_rule_data_s rule{SC_SECTION_RULE_CURVES, 1, &first};
    SC_section_data_s data{1, &rule};
    SC_section* section = nullptr;
    // Four calls, each with one argument missing. The last has nowhere to put a section, so the
    // live count after it is what shows that none was made.
    EXPECT_EQ(SC_create_section(nullptr, first, 0.01, 0.01, 0.5, kStart, kAlong, &section), SC_ERR_BAD_SECTION_DATA);
    EXPECT_EQ(SC_create_section(&data, first, 0.01, 0.01, 0.5, nullptr, kAlong, &section), SC_ERR_BAD_SECTION_DATA);
    EXPECT_EQ(SC_create_section(&data, first, 0.01, 0.01, 0.5, kStart, nullptr, &section), SC_ERR_BAD_SECTION_DATA);
    EXPECT_EQ(SC_create_section(&data, first, 0.01, 0.01, 0.5, kStart, kAlong, nullptr), SC_ERR_BAD_SECTION_DATA);
    EXPECT_EQ(live_sections(), 0);
    SC_init_section_data(nullptr);  // nothing to clear
}

TEST_F(SectionFromRulesTest, AProgrammedAnswerOrAFaultMakesNoSection) {
    SC_section_rule_data_s rule{SC_SECTION_RULE_CURVES, 1, &first};
    SC_section_data_s data{1, &rule};
    SC_section* section = nullptr;
    // The programmed answer serves one call; the next call gets its answer from the fault set
    // after it.
    hx::program_next("SC_create_section").returns(SC_ERR_BAD_SEED);
    EXPECT_EQ(SC_create_section(&data, first, 0.01, 0.01, 0.5, kStart, kAlong, &section), SC_ERR_BAD_SEED);
    // Counting starts when the fault is set: one call has been made already, yet the next one is
    // number 1 and answers the code 1.
    hx::fail_nth_call("SC_create_section", 1, 1);
    EXPECT_EQ(SC_create_section(&data, first, 0.01, 0.01, 0.5, kStart, kAlong, &section), 1);
    // The same kind of fault, raised as an exception instead of returned.
    hx::fail_nth_call("SC_init_section_data", 1, 7, hx::FailMode::throw_exception);
    EXPECT_THROW(SC_init_section_data(&data), Norvik::Error::Exception);
    EXPECT_EQ(data.n_rules, 1) << "a call that raised cleared nothing";
    EXPECT_EQ(section, nullptr);
    EXPECT_EQ(live_sections(), 0);
}

}  // namespace

// Which sections reference a curve, and whether a section holds it: what
// the reference mapping asks of a curve's sections.
class SectionReferencesTest : public SectionFromRulesTest {
protected:
    // Lists the tags of the sections that reference an object and frees the answered array once it
    // is copied.
    static std::vector<tag_t> sections_of(tag_t object) {
        int n = -1;
        tag_t* found = nullptr;
        EXPECT_EQ(SC_section_ask_sections_of_object(object, &n, &found), 0);
        // A null array is read as empty whatever n says, so the starting -1 is never used as a
        // length.
        std::vector<tag_t> out(found, found + (found != nullptr ? n : 0));
        SM_free(found);
        return out;
    }
    const double tolerances[3] = {0.01, 0.01, 0.5};
};

TEST_F(SectionReferencesTest, ASectionReferencesItsCurvesAndTellsTheirPlace) {
    // second is in both sections, first in one and third in none, which gives the three cases
    // checked below.
    SC_section* both = hx::collectors::new_section(part.tag(), tolerances, {first, second});
    SC_section* one = hx::collectors::new_section(part.tag(), tolerances, {second});
    // The tags are taken while both objects are alive, because one is deleted before its tag is
    // compared.
    const tag_t both_tag = OM_ask_object_tag(both), one_tag = OM_ask_object_tag(one);
    EXPECT_THAT(sections_of(first), ElementsAre(both_tag));
    // Compares the number alone, so the test does not depend on the order of the two sections.
    EXPECT_EQ(sections_of(second).size(), 2u);
    EXPECT_TRUE(sections_of(third).empty());

    // -2 is not an expected answer, so the values below must have been written by the call.
    int rule = -2, sense = -2;
    EXPECT_TRUE(both->AskCurveMembership(second, &rule, &sense));
    // second is the second curve given, and places count from 0, so its rule is 1.
    EXPECT_EQ(rule, 1);
    EXPECT_EQ(sense, 1);
    // For a curve the section does not hold, the outputs are overwritten too: rule -1 and sense 0,
    // not the values left from the call before.
    EXPECT_FALSE(one->AskCurveMembership(first, &rule, &sense));
    EXPECT_EQ(rule, -1);
    EXPECT_EQ(sense, 0);

    OM_delete_object(one);
    EXPECT_THAT(sections_of(second), ElementsAre(both_tag)) << "a deleted section references nothing";
    EXPECT_NE(one_tag, both_tag);
    int n = 0;
    // A missing output array is refused with a code, although first does have a section to report.
    EXPECT_EQ(SC_section_ask_sections_of_object(first, &n, nullptr), SC_ERR_NOT_A_COLLECTOR);
    OM_delete_object(both);
}
