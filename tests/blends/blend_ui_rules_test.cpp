// Edge Blend: the rules of the edges' collector. Single-seed tangent rules
// are joined into one rule of an edge collector of their own, the others
// kept in their order; an edit shows a joined rule as its member rules.
#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

#include "blends/blend_ui.h"
#include "blends/blend_ui_internal.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The words of a rule that matter here.
struct RuleFields {
    int type;
    tag_t seed;
    tag_t end;
    double tolerance;
    // Tolerances are compared exactly, without a margin, so a joined rule must carry the very
    // value expected.
    bool operator==(const RuleFields& o) const {
        return type == o.type && seed == o.seed && end == o.end && tolerance == o.tolerance;
    }
};

// GoogleTest finds this through the argument's namespace, so it must stay beside RuleFields;
// failures then show the four fields instead of raw bytes.
void PrintTo(const RuleFields& r, std::ostream* out) {
    *out << "{" << r.type << ", " << r.seed << ", " << r.end << ", " << r.tolerance << "}";
}

// Keeps the order and gives one entry per rule, so comparing two results also checks the sequence
// and the number of rules.
std::vector<RuleFields> fields_of(const std::vector<SC_rule_s>& rules) {
    std::vector<RuleFields> out;
    for (const SC_rule_s& r : rules) out.push_back({r.type, r.seed, r.end, r.angle_tolerance});
    return out;
}

// The end comes last here, though third in SC_rule_s, so that it can be left out; a tangent rule
// without it is a single-seed one.
SC_rule_s rule(int type, tag_t seed, double tolerance, tag_t end = NULL_TAG) {
    return SC_rule_s{type, seed, end, 0, tolerance, 0, nullptr};
}

// The members are initialised in the order they are declared and each builds on earlier ones: the
// part, its body, the feature owning the body, then a copy of the body's edge list. Reordering
// them would use a member before it is set.
class BlendRulesTest : public HostTest {
public:
    FixturePart part{"block"};
    tag_t body = hx::topology::create_block(part.tag());
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
    std::vector<tag_t> edges = hx::entity::find(body)->edges;
};

TEST_F(BlendRulesTest, SingleSeedTangentRulesAreJoinedIntoOneRule) {
    const tag_t e0 = edges.at(0), e1 = edges.at(1), e2 = edges.at(2), e3 = edges.at(3);
    struct Case {
        const char* name;
        bool editing;
        std::vector<SC_rule_s> given;
        std::vector<RuleFields> kept;           // the rules before the joined one
        std::vector<RuleFields> joined_members;  // empty: no joined rule
        double joined_tolerance;
        const char* factory;
    };
    // In the second case e0 comes in with 0.2 and e3 with 0.7, and both members and the joined
    // rule come out with 0.7. In "mixed" the tangent rule stands second, yet the result is single,
    // chain, joined: the joined rule goes last. A tangent rule with an end, e2, is not joined at
    // all.
    const std::vector<Case> cases = {
        {"no rules", false, {}, {}, {}, 0.0, nullptr},
        {"only single-seed tangent rules",
         false,
         {rule(SC_RULE_TANGENT, e0, 0.2), rule(SC_RULE_TANGENT, e3, 0.7)},
         {},
         {{SC_RULE_TANGENT, e0, NULL_TAG, 0.7}, {SC_RULE_TANGENT, e3, NULL_TAG, 0.7}},
         0.7,
         "SC_EDGEFactory::sc_edge"},
        {"mixed",
         false,
         {rule(SC_RULE_SINGLE, e1, 0.0), rule(SC_RULE_TANGENT, e0, 0.3), rule(SC_RULE_CHAIN, e2, 0.0)},
         {{SC_RULE_SINGLE, e1, NULL_TAG, 0.0}, {SC_RULE_CHAIN, e2, NULL_TAG, 0.0}},
         {{SC_RULE_TANGENT, e0, NULL_TAG, 0.3}},
         0.3,
         "SC_EDGEFactory::sc_edge"},
        {"multi-seed tangent rule kept",
         false,
         {rule(SC_RULE_TANGENT, e0, 0.4, e2)},
         {{SC_RULE_TANGENT, e0, e2, 0.4}},
         {},
         0.0,
         nullptr},
        {"editing outside a model update",
         true,
         {rule(SC_RULE_TANGENT, e1, 0.5)},
         {},
         {{SC_RULE_TANGENT, e1, NULL_TAG, 0.5}},
         0.5,
         "SC_EDGEFactory::sc_edge_wo_update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        BLEND_dialog_data_s& d = UI_BLEND__record();
        // A set feature record is what marks the dialog as editing; the block's own record is
        // enough for that.
        d.frec = c.editing ? FREC_ask_frec_of_tag(block) : nullptr;
        const UI_BLEND_joined_rules_s got =
            UI_BLEND__join_tangent_rules(&d, static_cast<int>(c.given.size()), c.given.data());
        // The record is shared between tests, so the pointer is cleared before the checks: a
        // failing ASSERT below leaves the test at once and would otherwise leave it set.
        d.frec = nullptr;
        std::vector<RuleFields> expected = c.kept;
        if (c.joined_members.empty()) {
            EXPECT_EQ(got.joined, NULL_TAG);
            EXPECT_EQ(journal().count("collector.created"), 0u);
        } else {
            ASSERT_NE(got.joined, NULL_TAG);
            // The seed of a joined rule holds the tag of the collector with its members, which is
            // known only after the call, so this rule cannot be part of the case table.
            expected.push_back({SC_RULE_JOINED, got.joined, NULL_TAG, c.joined_tolerance});
            std::vector<SC_rule_s> members;
            ASSERT_EQ(hx::collectors::rules(got.joined, &members), 0);
            EXPECT_EQ(fields_of(members), c.joined_members);
            EXPECT_EQ(journal().count(c.factory), 1u);
            // The other factory must stay unused: creating goes through sc_edge, editing through
            // sc_edge_wo_update.
            EXPECT_EQ(journal().count(c.editing ? "SC_EDGEFactory::sc_edge" : "SC_EDGEFactory::sc_edge_wo_update"), 0u);
        }
        EXPECT_EQ(fields_of(got.rules), expected);
    }
}

// When the joined rule's collector cannot take the rules, the rules stay as
// they came and the collector made for them goes again.
TEST_F(BlendRulesTest, RulesStayAsGivenWhenTheyCannotBeJoined) {
    const std::vector<SC_rule_s> given = {rule(SC_RULE_SINGLE, edges.at(1), 0.0), rule(SC_RULE_TANGENT, edges.at(0), 0.3)};
    // The failure is placed at setting the rules, by which time the collector already exists and
    // has to be removed again.
    hx::program("SC_collector_set_rules").returns(SC_ERR_BAD_RULE);
    const UI_BLEND_joined_rules_s got = UI_BLEND__join_tangent_rules(&UI_BLEND__record(), 2, given.data());
    EXPECT_EQ(got.joined, NULL_TAG);
    EXPECT_EQ(fields_of(got.rules), fields_of(given));
    const std::vector<hx::JournalEntry> made = journal().named("collector.created");
    ASSERT_EQ(made.size(), 1u);
    // The journal keeps the new collector's tag as text; once converted back, a tag that leads to
    // no object shows that the collector was deleted.
    EXPECT_EQ(TAG_ask_pointer_of_tag(static_cast<tag_t>(std::stoul(made[0].fields.at(0)))), nullptr);
}

// An edit reads a joined rule back as its member rules; a joined rule whose
// collector is gone stays whole.
TEST_F(BlendRulesTest, JoinedRulesFlattenIntoTheirMembers) {
    const std::vector<SC_rule_s> tangents = {rule(SC_RULE_TANGENT, edges.at(0), 0.3), rule(SC_RULE_TANGENT, edges.at(3), 0.3)};
    SC_collector* members = SC_EDGEFactory::sc_edge(part.tag());
    ASSERT_NE(members, nullptr);
    // The members are stored directly, not through the joining function, so this test does not
    // depend on joining being right.
    ASSERT_EQ(SC_collector_set_rules(OM_ask_object_tag(members), 2, tangents.data(), nullptr), 0);
    const tag_t gone = edges.at(5);  // no collector
    const std::vector<SC_rule_s> stored = {rule(SC_RULE_SINGLE, edges.at(1), 0.0),
                                           rule(SC_RULE_JOINED, OM_ask_object_tag(members), 0.3),
                                           rule(SC_RULE_JOINED, gone, 0.3)};
    std::vector<SC_rule_s> flat;
    std::vector<SC_rule_s*> blocks;
    UI_BLEND__flatten_joined_rules(3, stored.data(), flat, blocks);
    // A joined rule is replaced where it stands: three stored rules become four, with the two
    // tangent rules between the single one and the joined rule that could not be opened.
    EXPECT_EQ(fields_of(flat), (std::vector<RuleFields>{{SC_RULE_SINGLE, edges.at(1), NULL_TAG, 0.0},
                                                        {SC_RULE_TANGENT, edges.at(0), NULL_TAG, 0.3},
                                                        {SC_RULE_TANGENT, edges.at(3), NULL_TAG, 0.3},
                                                        {SC_RULE_JOINED, gone, NULL_TAG, 0.3}}));
    // The caller owns the blocks handed back and frees them, here only after the flattened rules
    // have been compared.
    for (SC_rule_s* block : blocks) SM_free(block);
}

}  // namespace
