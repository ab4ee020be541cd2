// Edge Blend: the dialog frame (items, visibility, sensitivity, radius
// defaults, the "Blend" mark of a create run) and its edge selection (pick
// checks, cliff pairs, tangent chains, preselection), plus the shared
// selection-list routines.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blends/blend_ui.h"
#include "blends/blend_ui_internal.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/pscm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxentity/topology.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/blend.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A null array gives an empty vector whatever the count says. Otherwise the tags are copied, so a
// result stays valid after the record changes or goes away.
std::vector<tag_t> tags(const tag_t* array, int count) {
    return array == nullptr ? std::vector<tag_t>{} : std::vector<tag_t>(array, array + count);
}

// What the dialog's record holds while it is up.
struct Arrays {
    std::vector<tag_t> edges, cliff_edges;
    std::size_t previews = 0;
    bool cliff_pending = false;
};

// Both tag arrays are read with the one count n_edges, because they run in parallel: an edge
// without a cliff partner has a 0 at its place in cliff_edges. The previews value is n_edges when
// the preview array exists and 0 when it does not; it says nothing about the single entries. The
// tests call this inside inspect steps, while the dialog holds its record.
Arrays arrays() {
    const BLEND_dialog_data_s& d = UI_BLEND__record();
    return {tags(d.edges, d.n_edges), tags(d.cliff_edges, d.n_edges), d.previews ? static_cast<std::size_t>(d.n_edges) : 0u,
            d.cliff_pending};
}

// Queues a deselection as the next user step. Nothing is deselected until create() or edit() runs
// the dialog, so the place of this call among the other steps is the moment it happens.
void unpick(tag_t object) {
    auto a = std::make_unique<hx::PickAction>();
    a->object = object, a->deselect = true;
    hx::user().push(std::move(a));
}

class BlendUiTest : public HostTest {
public:
    // This body runs after the member initialisers below, so the part and its bodies already exist
    // here. That does no harm, as the defaults are read when a dialog runs. A test that wants
    // another value sets it again before create().
    BlendUiTest() {
        hx::set_customer_default("Model_BlendRadius_EU", 0.25);
        hx::set_customer_default("Model_BlendRadius_MU", 5.0);
    }

    // The order of these members matters, as each initialiser uses earlier ones: the bodies need
    // the part, the features need their bodies, and the edge lists need the bodies to be found as
    // entities.
    FixturePart part{"block"};
    tag_t body = part.solid(5);
    // A second body in the same part, so that a test can offer an edge that does not belong to the
    // body of the first pick.
    tag_t other = part.solid(3);
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
    tag_t other_block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {other});
    std::vector<tag_t> edges = hx::entity::find(body)->edges;
    tag_t other_edge = hx::entity::find(other)->edges.at(0);
    Norvik::UICOMP_blend component;

    // Plays the user steps queued so far and returns the dialog's response, or an error code when
    // the arguments are refused. A script therefore has to be queued before the call and has to
    // end with a button that closes the dialog.
    int create() { return BLEND_create_blend_menu(&component); }
    // Unlike create(), this returns an error code, 0 on success, and hands the button's response
    // back through the pointer.
    int edit(tag_t feature, int* response) { return BLEND_edit_blend_menu(&component, FREC_ask_frec_of_tag(feature), response); }
};

TEST_F(BlendUiTest, CancelUndoesTheRunFromItsFirstPick) {
    struct Case {
        const char* name;
        int picks;
        std::size_t marks;
    };
    // The mark belongs to the run and not to the single pick: no pick sets none, and two picks
    // still set just one. Cancel has to undo as many marks as were set.
    for (const Case c : {Case{"no pick", 0, 0}, Case{"two picks", 2, 1}}) {
        SCOPED_TRACE(c.name);
        // The journal gathers entries across both cases, so without this the second count would
        // include the first run.
        journal().clear();
        for (int i = 0; i < c.picks; ++i) hx::pick(edges[static_cast<std::size_t>(i)]);
        hx::user().inspect([&] {
            EXPECT_EQ(hx::undo::undo_button_locked(), c.picks > 0);
            for (int i = 0; i < c.picks; ++i) EXPECT_TRUE(hx::highlight::is_highlighted(edges[static_cast<std::size_t>(i)]));
        });
        hx::user().press("Cancel");
        EXPECT_EQ(create(), MT_CANCEL_RESPONSE);
        EXPECT_EQ(journal().count("mark.set"), c.marks);
        EXPECT_EQ(journal().count("mark.undone"), c.marks);
        EXPECT_EQ(journal().contains("mark.set", "Blend"), c.marks > 0);
        // The lock taken by the first pick has to be gone after Cancel, or the user could no
        // longer undo anything.
        EXPECT_FALSE(hx::undo::undo_button_locked());
        EXPECT_THAT(hx::highlight::highlighted(), IsEmpty());
    }
}

TEST_F(BlendUiTest, CreateDialogShowsItsItemsAsTheModeAsks) {
    // This step is queued ahead of the pick, so it sees the dialog with no edge selected, which is
    // why OK and Apply are insensitive here and sensitive in the next inspection.
    hx::user().inspect([&] {
        auto view = hx::dialog::current();
        EXPECT_EQ(view.title, "Edge Blend");
        EXPECT_EQ(view.cue, "Select edges or specify parameters");
        EXPECT_EQ(view.dialog_number, 5308);
        EXPECT_EQ(view.items.size(), 23u);
        // Items 7 to 12 exist in the create dialog but stay hidden; the item count above includes
        // them.
        for (int item = 7; item <= 12; ++item) EXPECT_FALSE(view.at(item).visible) << item;
        EXPECT_TRUE(view.item("Angle Tolerance").visible);
        EXPECT_TRUE(view.item("Blend Type").sensitive);
        EXPECT_FALSE(view.ok_sensitive);
        EXPECT_FALSE(view.apply_sensitive);
        // The fixture sets 5.0 as the metric default and 0.25 as the inch one, so "5" also shows
        // that the part's unit picked the right one.
        EXPECT_EQ(view.item("Default Radius").value, "5");
        EXPECT_EQ(view.item("Distance Tolerance").value, "0.0254");
        EXPECT_EQ(view.item("Angle Tolerance").value, "0.5");
    });
    hx::pick(edges[0]);
    hx::user()
        .inspect([] {
            EXPECT_TRUE(hx::dialog::current().ok_sensitive);
            EXPECT_TRUE(hx::dialog::current().apply_sensitive);
        })
        .press("Cancel");
    create();
    EXPECT_TRUE(journal().contains_fields("MT_set_attachments", {"ptr", "13", "1", "6"}));
    EXPECT_TRUE(journal().contains_fields("HELP_push_context", {"\"DSN_blend_feature\""}));
}

TEST_F(BlendUiTest, EditKeepsTheBlendTypeAndShowsTheFeatureEdges) {
    hx::blend::Stored stored;
    stored.radius = "3";
    // The second tag of an entry is the cliff edge; NULL_TAG makes it a plain edge blend.
    stored.edges = {{edges[1], NULL_TAG}, {edges[2], NULL_TAG}};
    const tag_t blend = hx::blend::create_feature(part.tag(), body, stored);
    hx::user()
        .inspect([&] {
            auto view = hx::dialog::current();
            EXPECT_EQ(view.cue, "Edit edges or parameters");
            EXPECT_EQ(view.dialog_number, 5449);
            EXPECT_EQ(view.items.size(), 19u);
            EXPECT_FALSE(view.item("Blend Type").sensitive);
            EXPECT_EQ(view.item("Default Radius").value, "3");
            // No pick comes before this: the edges loaded from the feature are enough to make OK
            // available.
            EXPECT_TRUE(view.ok_sensitive);
            EXPECT_THAT(arrays().edges, ElementsAre(edges[1], edges[2]));
        })
        .press("Cancel");
    int response = 0;
    EXPECT_EQ(edit(blend, &response), 0);
    EXPECT_EQ(response, MT_CANCEL_RESPONSE);
    // The edit neither picked nor changed anything, so its Cancel has no mark to undo and nothing
    // to log for update.
    EXPECT_EQ(journal().count("mark.set"), 0u);
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
}

// The first run of the process reads both radius defaults; later runs keep
// the texts, and a text that has no positive value gets the unit default.
TEST_F(BlendUiTest, RadiusDefaultsAreReadOnceAndRepairTheText) {
    // "-2" is left in the field when the dialog closes, so the next run has a text without a
    // positive value to repair.
    hx::user().set("Default Radius", "-2").press("Cancel");
    create();
    // Both units are read in the first run, though the part is metric. A later run in an inch part
    // then needs no further read.
    EXPECT_EQ(journal().count("cdUIgetDefault"), 2u);
    EXPECT_TRUE(journal().contains("cdUIgetDefault", "Model_BlendRadius_EU"));
    EXPECT_TRUE(journal().contains("cdUIgetDefault", "Model_BlendRadius_MU"));
    journal().clear();
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Default Radius").value, "5"); }).press("Cancel");
    create();
    EXPECT_EQ(journal().count("cdUIgetDefault"), 0u);
    // create() takes no part, so making this one is what moves the next run to inches, and the
    // repaired radius turns from "5" to "0.25".
    FixturePart inch{"inch part", PART_UNITS_INCH};
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Default Radius").value, "0.25"); }).press("Cancel");
    create();
}

TEST_F(BlendUiTest, UnreadRadiusDefaultWarnsOnce) {
    hx::set_customer_default("Model_BlendRadius_EU", std::string("not a number"));
    // The answer to the warning is queued before Cancel because the message comes up before the
    // dialog takes its button. The other default stays readable, so a single message is expected.
    hx::user().answer(1).press("Cancel");
    create();
    EXPECT_EQ(journal().count("message"), 1u);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Customer Defaults Error",
                                                      "Unable to load Customer Default value:", "Model_BlendRadius_EU"}));
}

// Picks against what the three parallel arrays hold afterwards.
TEST_F(BlendUiTest, PicksFillTheParallelArrays) {
    // The expected lists are functions of the fixture because the edge tags exist only once a
    // fixture is built. Both lists must have the same length, with 0 for a missing cliff edge;
    // pending tells that the last edge still waits for its partner.
    struct Case {
        const char* name;
        bool cliff;
        std::function<void(BlendUiTest&)> program;
        std::function<void(BlendUiTest&)> actions;
        std::function<std::vector<tag_t>(BlendUiTest&)> edges;
        std::function<std::vector<tag_t>(BlendUiTest&)> cliff_edges;
        bool pending;
        bool ok;
    };
    auto none = [](BlendUiTest&) { return std::vector<tag_t>{}; };
    auto nothing = [](BlendUiTest&) {};
    // In cliff mode picks alternate between an edge and its cliff edge. Picks 0, 1 and 2 give
    // edges {0, 2} and cliff edges {1, 0}: edge 2 has no partner yet, so the pair is pending and
    // OK is off. Deselecting either member of a pair removes the whole pair. In plain mode a
    // refused or repeated pick leaves the arrays as they were.
    const std::vector<Case> cases = {
        {"edge of another body", false, nothing,
         [](BlendUiTest& t) { hx::pick(t.edges[0]), hx::pick(t.other_edge); },
         [](BlendUiTest& t) { return std::vector<tag_t>{t.edges[0]}; }, [](BlendUiTest&) { return std::vector<tag_t>{0}; },
         false, true},
        {"same edge twice", false, nothing,
         [](BlendUiTest& t) { hx::pick(t.edges[0]), hx::pick(t.edges[0]), hx::pick(t.edges[1]); },
         [](BlendUiTest& t) { return std::vector<tag_t>{t.edges[0], t.edges[1]}; },
         [](BlendUiTest&) { return std::vector<tag_t>{0, 0}; }, false, true},
        {"deselected edge", false, nothing,
         [](BlendUiTest& t) { hx::pick(t.edges[0]), hx::pick(t.edges[1]), unpick(t.edges[0]); },
         [](BlendUiTest& t) { return std::vector<tag_t>{t.edges[1]}; }, [](BlendUiTest&) { return std::vector<tag_t>{0}; },
         false, true},
        {"cliff pair", true, nothing,
         [](BlendUiTest& t) { hx::pick(t.edges[0]), hx::pick(t.edges[1]); },
         [](BlendUiTest& t) { return std::vector<tag_t>{t.edges[0]}; },
         [](BlendUiTest& t) { return std::vector<tag_t>{t.edges[1]}; }, false, true},
        {"pending cliff edge", true, nothing,
         [](BlendUiTest& t) { hx::pick(t.edges[0]), hx::pick(t.edges[1]), hx::pick(t.edges[2]); },
         [](BlendUiTest& t) { return std::vector<tag_t>{t.edges[0], t.edges[2]}; },
         [](BlendUiTest& t) { return std::vector<tag_t>{t.edges[1], 0}; }, true, false},
        {"cliff edge of a pair deselected", true, nothing,
         [](BlendUiTest& t) { hx::pick(t.edges[0]), hx::pick(t.edges[1]), unpick(t.edges[1]); }, none, none, false, false},
        {"edge with a pending cliff edge deselected", true, nothing,
         [](BlendUiTest& t) { hx::pick(t.edges[0]), unpick(t.edges[0]); }, none, none, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.program(*this);
        // The type has to come before the picks, since changing it starts the selection over and
        // would drop them.
        hx::user().choose("Blend Type", {c.cliff ? "Cliff Edge" : "Edge"});
        c.actions(*this);
        hx::user()
            .inspect([&] {
                const Arrays a = arrays();
                EXPECT_THAT(a.edges, ElementsAreArray(c.edges(*this)));
                EXPECT_THAT(a.cliff_edges, ElementsAreArray(c.cliff_edges(*this)));
                // The preview array has to exist as soon as there is an edge; with no edge both
                // sides are 0 whether or not it was allocated.
                EXPECT_EQ(a.previews, a.edges.size());
                EXPECT_EQ(a.cliff_pending, c.pending);
                EXPECT_EQ(hx::dialog::current().ok_sensitive, c.ok);
                // Everything that should be highlighted: the edges plus the cliff edges that are
                // set. For the pending case that is 2 + 1 = 3 objects. The size comparison further
                // down then catches a highlight left on a removed or refused object.
                std::vector<tag_t> listed = c.edges(*this);
                for (tag_t t : c.cliff_edges(*this))
                    if (t != NULL_TAG) listed.push_back(t);
                for (tag_t t : listed) EXPECT_TRUE(hx::highlight::is_highlighted(t)) << t;
                EXPECT_EQ(hx::highlight::highlighted().size(), listed.size());
            })
            .press("Cancel");
        create();
    }
}

// The type change starts the selection over; the dialog shown again after
// an Apply it could not complete still takes picks.
TEST_F(BlendUiTest, CliffEdgeBlendPromptsForEachEdgeOfAPair) {
    hx::user().choose("Blend Type", {"Cliff Edge"});
    hx::pick(edges[0]);
    // The prompt follows the state of the pair: after an edge it asks for the cliff edge, and
    // after the cliff edge for the next edge.
    hx::user().inspect([] { EXPECT_EQ(hx::messages::prompt_text(), "Select a cliff edge"); });
    hx::pick(edges[1]);
    hx::user()
        .inspect([] {
            EXPECT_EQ(hx::messages::prompt_text(), "Select an edge");
            EXPECT_FALSE(hx::dialog::current().item("Angle Tolerance").sensitive);
            EXPECT_FALSE(hx::dialog::current().item("Overflow Options").sensitive);
        })
        .press(UI_BLEND_ITEM_APPLY);
    // Apply consumed the first pair, so this pick is the first edge of a new one and leaves it
    // pending.
    hx::pick(edges[2]);
    hx::user()
        .inspect([&] {
            // The applied pair is a blend; the dialog starts the next one.
            EXPECT_THAT(arrays().edges, ElementsAre(edges[2]));
            EXPECT_TRUE(arrays().cliff_pending);
        })
        .press("Cancel");
    create();
    // One opening for the run and one more for the dialog shown again after Apply.
    EXPECT_EQ(journal().count("dialog.open"), 2u);
}

// A unit cube on a feature, the four edges of its top face tangent to each
// other: a chain of four.
struct TangentCube {
    // Marks all four edges of one face as tangent, so that a tangent rule seeded at one of them
    // reaches the other three. The remaining eight edges keep no flag; the last of them found
    // becomes the lone edge.
    explicit TangentCube(FixturePart& part)
        : body(hx::topology::create_block(part.tag())),
          feature(part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body})) {
        const hx::entity::Entity* cube = hx::entity::find(body);
        top = hx::entity::find(cube->faces.at(1))->edges;
        for (tag_t e : top) hx::topology::set_edge_flags(e, EDGE_FLAG_TANGENT);
        for (tag_t e : cube->edges)
            if (std::find(top.begin(), top.end(), e) == top.end()) lone = e;
    }
    // The body is declared before the feature because members are initialised in this order and
    // the feature is built on the body.
    tag_t body;
    tag_t feature;
    std::vector<tag_t> top;  // the chain
    tag_t lone = NULL_TAG;   // an edge of no chain
};

// Takes a copy, so the caller's list keeps its order. It serves to compare chains, where the tests
// fix which edges belong but not the order in which they arrive.
std::vector<tag_t> sorted(std::vector<tag_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// An edit of a blend that collected tangent chains takes the chain of a
// pick; a chain edge newer than the feature keeps the chain out.
TEST_F(BlendUiTest, EditPickTakesTheTangentChain) {
    TangentCube cube(part);
    hx::blend::Stored stored;
    stored.edges = {{cube.lone, NULL_TAG}};
    // This setting of the stored feature is what makes a pick in the edit bring its chain along.
    stored.collect_tangent = true;
    const tag_t blend = hx::blend::create_feature(part.tag(), cube.body, stored);
    // Each case makes one check of the feature model say "newer".
    struct Case {
        // The field newer names the host check that is made to fail, or null for none. A null
        // prompt means the prompt is not looked at, while an empty one has to match.
        const char* name;
        const char* newer;
        std::vector<tag_t> picked;
        const char* prompt;
    };
    // With the lone edge loaded first, the totals are 1 + 4 for the older chain, 1 + 1 when a
    // newer chain edge reduces the pick to itself, and 1 + 0 when the picked edge itself is newer
    // and is refused.
    const std::vector<Case> cases = {
        {"older chain", nullptr, cube.top, ""},
        {"newer chain edge", "MODL_check_ref_time_stamp", {cube.top[0]}, "Tangent edges created later are not selected"},
        {"newer picked edge", "MODL_check_eid_time_stamp", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newer != nullptr) hx::program(c.newer).returns(0);
        hx::pick(cube.top[0]);
        hx::user()
            .inspect([&] {
                const std::vector<tag_t> got = arrays().edges;
                ASSERT_EQ(got.size(), c.picked.size() + 1);
                // The feature's own edge keeps the first place; picked edges are appended behind
                // it.
                EXPECT_EQ(got[0], cube.lone);
                EXPECT_EQ(sorted({got.begin() + 1, got.end()}), sorted(c.picked));
                if (c.prompt != nullptr) {
                    EXPECT_EQ(hx::messages::prompt_text(), c.prompt);
                }
            })
            .press("Cancel");
        int response = 0;
        edit(blend, &response);
        // The programmed answer would otherwise stay in force for the next case and mix the two
        // checks.
        if (c.newer != nullptr) hx::clear_program(c.newer);
    }
    // The journal is not cleared between the cases, so this accepts a refusal from any of them;
    // the case with the newer picked edge is the one that expects it.
    EXPECT_TRUE(journal().contains("select.refused"));
}

// An edit shows the feature's edges as its collector's rules give them on
// the model now (here a tangent chain grown beyond the edge the feature
// holds), else as its edge references name them; the set of references
// goes at the end of the edit.
TEST_F(BlendUiTest, EditSelectsTheEdgesOfTheCollectorOrOfTheReferences) {
    TangentCube cube(part);
    // The rule names one edge of the top face as its seed and no end edge, so the rest of the
    // chain has to come from evaluating it.
    const SC_rule_s tangent{SC_RULE_TANGENT, cube.top[0], NULL_TAG, 0, 0.5, 0, nullptr};
    SC_collector* collector = SC_collectorFactory::from_rules(part.tag(), 1, &tangent);
    ASSERT_NE(collector, nullptr);
    struct Case {
        const char* name;
        tag_t collector;
        std::vector<tag_t> selected;
    };
    const std::vector<Case> cases = {
        {"collector", OM_ask_object_tag(collector), cube.top},
        {"references", NULL_TAG, {cube.top[0], cube.lone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::blend::Stored stored;
        stored.edges = {{cube.top[0], NULL_TAG}, {cube.lone, NULL_TAG}};
        // Leaves the feature with the seed edge alone. Finding all four edges of the chain
        // selected then proves that they came from the collector and not from the stored edges.
        if (c.collector != NULL_TAG) stored.edges.pop_back();
        stored.collector = c.collector;
        const tag_t blend = hx::blend::create_feature(part.tag(), cube.body, stored);
        tag_t set = NULL_TAG;
        hx::user()
            .inspect([&] {
                EXPECT_EQ(sorted(hx::highlight::highlighted()), sorted(c.selected));
                // The tag is kept in a local variable while the dialog is up, because the static
                // is reset at the end. The old tag can then be checked to resolve to nothing,
                // which shows that the set itself was deleted and not just forgotten.
                set = UI_BLEND__statics().loaded_erefs;
                EXPECT_NE(TAG_ask_pointer_of_tag(set), nullptr);
            })
            .press("Cancel");
        int response = 0;
        EXPECT_EQ(edit(blend, &response), 0);
        EXPECT_EQ(TAG_ask_pointer_of_tag(set), nullptr);
        EXPECT_EQ(UI_BLEND__statics().loaded_erefs, NULL_TAG);
    }
}

// Edges the user selected before the command arrive as their tangent
// chains while the collectors' rule is the tangent rule.
TEST_F(BlendUiTest, PreselectedEdgesArriveAsTangentChains) {
    TangentCube cube(part);
    hx::pscm::set_list({cube.top[0], cube.lone});
    hx::user()
        .inspect([&] {
            const std::vector<tag_t> got = arrays().edges;
            ASSERT_EQ(got.size(), 5u);
            // A seed comes first, then the rest of its chain in any order, then the next seed:
            // index 0 is the picked top edge, 1 to 3 its chain, and 4 the lone edge, whose chain
            // is itself.
            EXPECT_EQ(got[0], cube.top[0]);
            EXPECT_EQ(sorted({got.begin(), got.begin() + 4}), sorted(cube.top));
            EXPECT_EQ(got[4], cube.lone);
            EXPECT_TRUE(hx::dialog::current().ok_sensitive);
            // The preselection has been taken over by the dialog and must not remain as a second
            // selection beside it.
            EXPECT_THAT(hx::pscm::list(), IsEmpty());
            for (tag_t e : got) EXPECT_TRUE(hx::highlight::is_highlighted(e));
        })
        .press("Cancel");
    create();
    // Preselected edges count as the first pick of the run: they set one mark for all five edges,
    // and Cancel undoes it.
    EXPECT_EQ(journal().count("mark.set"), 1u);
    EXPECT_EQ(journal().count("mark.undone"), 1u);
}

// Each edge of a preselected chain carries the tangent rule of its seed;
// at OK the chains, single-seed each, become one joined rule of the new
// blend's collector. Without memory for the rules the edges come as plain
// picks, and the blend gets no collector.
TEST_F(BlendUiTest, PreselectedChainsReachTheCollectorAsOneJoinedRule) {
    TangentCube cube(part);
    std::vector<tag_t> all = cube.top;
    all.push_back(cube.lone);
    for (const bool memory : {true, false}) {
        SCOPED_TRACE(memory ? "rules" : "no memory for rules");
        // Makes the allocation of the rules return null. The selection must still succeed, with
        // the rules left out.
        if (!memory) hx::program("UI_SC_calloc").returns(0);
        hx::pscm::set_list({cube.top[0], cube.lone});
        hx::user()
            .inspect([&] {
                SEL_list_p list = SEL_ask_list(&UI_BLEND__record().selection);
                ASSERT_NE(list, nullptr);
                ASSERT_EQ(list->count, 5);
                for (int i = 0; i < list->count; ++i) {
                    const SEL_selected_object_s& o = list->objects[i];
                    if (!memory) {
                        EXPECT_EQ(o.rule, nullptr);
                        continue;
                    }
                    ASSERT_NE(o.rule, nullptr);
                    EXPECT_EQ(o.rule->type, SC_RULE_TANGENT);
                    // The rule names the edge that started the chain and not the object carrying
                    // it: the four top edges share the seed top[0], and the lone edge is its own
                    // seed.
                    EXPECT_EQ(o.rule->seed, o.object == cube.lone ? cube.lone : cube.top[0]);
                    EXPECT_EQ(o.rule->end, NULL_TAG);
                }
                // The list asked for above belongs to the caller and has to be freed here; the
                // selection keeps its own.
                SEL_free_list(list);
            })
            .press("OK");
        EXPECT_EQ(create(), MT_OK_RESPONSE);
        // The run above has just added its blend, so the last feature is the one to look at; in
        // the second round the blend of the first is still there.
        const std::vector<tag_t> blends = hx::blend::features();
        ASSERT_FALSE(blends.empty());
        const tag_t collector = hx::blend::find(blends.back())->collector;
        if (!memory) {
            EXPECT_EQ(collector, NULL_TAG);
            hx::clear_program("UI_SC_calloc");
            continue;
        }
        std::vector<SC_rule_s> rules, members;
        ASSERT_EQ(hx::collectors::rules(collector, &rules), 0);
        ASSERT_EQ(rules.size(), 1u);
        EXPECT_EQ(rules[0].type, SC_RULE_JOINED);
        // The seed of a joined rule is itself a collector, which holds the joined rules. Here
        // these are two tangent rules, one for each preselected edge, and not five rules for the
        // five edges.
        ASSERT_EQ(hx::collectors::rules(rules[0].seed, &members), 0);
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0].seed, cube.top[0]);
        EXPECT_EQ(members[1].seed, cube.lone);
        std::vector<tag_t> collected;
        ASSERT_EQ(hx::collectors::members(collector, &collected), 0);
        // The two seeds evaluate to the full selection again, 4 + 1 edges, so nothing was lost by
        // storing seeds instead of edges.
        EXPECT_EQ(sorted(collected), sorted(all));
    }
}

// When editing, a snapshot curve stands for an edge of the feature:
// deselecting the curve takes the edge out with it, selecting it again
// brings the edge back.
TEST_F(BlendUiTest, SnapshotCurveTakesItsEdgeOutAndBack) {
    // The blend is created empty because the snapshot curve needs the feature's record to be made
    // from; the edges and the curve are stored in it afterwards.
    const tag_t blend = hx::blend::create_feature(part.tag(), body, {});
    int error = 0;
    const tag_t curve = CMP_ask_curve_snapshot(CMP_ask_eref_of_edge(edges[0]), FREC_ask_frec_of_tag(blend), 0, 0, &error);
    ASSERT_NE(curve, NULL_TAG);
    hx::blend::Stored stored;
    stored.edges = {{edges[0], NULL_TAG}, {curve, NULL_TAG}, {edges[1], NULL_TAG}};
    hx::blend::set(blend, stored);
    // Only the curve is deselected, yet edges[0] must go too, as the curve was made from that
    // edge. Staying behind, it would be blended although the user had taken it out.
    unpick(curve);
    hx::user().inspect([&] {
        EXPECT_THAT(arrays().edges, ElementsAre(edges[1]));
        EXPECT_THAT(hx::highlight::highlighted(), ElementsAre(edges[1]));
    });
    hx::pick(curve);
    hx::user()
        .inspect([&] {
            // Compared sorted, because the edge and curve that come back need not return to their
            // old places in the arrays.
            EXPECT_EQ(sorted(arrays().edges), sorted({edges[0], curve, edges[1]}));
            EXPECT_EQ(sorted(hx::highlight::highlighted()), sorted({edges[0], curve, edges[1]}));
        })
        .press("Cancel");
    int response = 0;
    EXPECT_EQ(edit(blend, &response), 0);
}

// The sleeping snapshot curve of an edited feature is woken for the edit,
// so that it can be seen and picked, and put back to sleep at the end
// however the edit ends.
TEST_F(BlendUiTest, EditWakesSnapshotCurvesForItsRunOnly) {
    const tag_t blend = hx::blend::create_feature(part.tag(), body, {});
    int error = 0;
    const tag_t curve = CMP_ask_curve_snapshot(CMP_ask_eref_of_edge(edges[0]), FREC_ask_frec_of_tag(blend), 0, 0, &error);
    ASSERT_NE(curve, NULL_TAG);
    hx::blend::Stored stored;
    stored.edges = {{curve, NULL_TAG}, {edges[1], NULL_TAG}};
    hx::blend::set(blend, stored);
    // The test means nothing unless the curve is asleep before the edit, so it stops here
    // otherwise.
    ASSERT_TRUE(RM_ask_sleep_state(curve));
    // Both ways out are tried on the same feature, so the OK round also shows that the curve can
    // be woken a second time after Cancel.
    for (const char* button : {"Cancel", "OK"}) {
        SCOPED_TRACE(button);
        hx::user()
            .inspect([&] {
                EXPECT_FALSE(RM_ask_sleep_state(curve));
                EXPECT_TRUE(hx::highlight::is_highlighted(curve));
            })
            .press(button);
        int response = 0;
        EXPECT_EQ(edit(blend, &response), 0);
        EXPECT_TRUE(RM_ask_sleep_state(curve));
        EXPECT_FALSE(hx::highlight::is_highlighted(curve));
        // The edge of the model was awake before the edit and has to stay so: just the objects the
        // edit woke are put back to sleep.
        EXPECT_FALSE(RM_ask_sleep_state(edges[1]));
    }
}

TEST_F(BlendUiTest, NullArgumentsAreRefused) {
    int response = 0;
    const tag_t blend = hx::blend::create_feature(part.tag(), body, {});
    // Each call has exactly one null argument and is otherwise valid, so the error can be put down
    // to that argument. No user steps are queued, since the refusal has to come before a dialog
    // opens.
    EXPECT_EQ(BLEND_create_blend_menu(nullptr), UI_BLEND_ERR_BAD_ARGUMENT);
    EXPECT_EQ(BLEND_edit_blend_menu(nullptr, FREC_ask_frec_of_tag(blend), &response), UI_BLEND_ERR_BAD_ARGUMENT);
    EXPECT_EQ(BLEND_edit_blend_menu(&component, nullptr, &response), UI_BLEND_ERR_BAD_ARGUMENT);
    EXPECT_EQ(BLEND_edit_blend_menu(&component, FREC_ask_frec_of_tag(blend), nullptr), UI_BLEND_ERR_BAD_ARGUMENT);
    EXPECT_EQ(journal().count("dialog.open"), 0u);
}

TEST_F(BlendUiTest, EditOfAFeatureThatIsNoBlendShowsNothing) {
    int response = 0;
    // A valid feature record of the wrong kind gets its own error code, distinct from the one for
    // a null argument.
    EXPECT_EQ(edit(block, &response), BLEND_ERR_NOT_BLEND);
    EXPECT_EQ(journal().count("dialog.open"), 0u);
}

TEST_F(BlendUiTest, ListPredicates) {
    SEL_list_s empty{0, nullptr};
    EXPECT_FALSE(UI_list_has_non_solid_object(&empty));
    EXPECT_TRUE(UI_list_has_no_collector_data(&empty));
    // A null list has to answer just as the empty one does.
    EXPECT_FALSE(UI_list_has_non_solid_object(nullptr));
    EXPECT_TRUE(UI_list_has_no_collector_data(nullptr));

    const tag_t point = hx::entity::create_point(part.tag(), {1, 2, 3});
    // The rule is held by address in the collected object below, so it has to outlive the checks
    // that read it.
    SC_rule_s rule{SC_RULE_TANGENT, edges[0], NULL_TAG, 0, 0.5, 0, nullptr};
    // The rule is not given here, so aggregate initialisation leaves it null; that is what makes
    // this object one without collector data.
    SEL_selected_object_s solid{edges[0], {0, 0, 0}, ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_EDGE};
    SEL_selected_object_s curve{point, {0, 0, 0}, ENTITY_TYPE_POINT, 0};
    SEL_selected_object_s collected{edges[1], {0, 0, 0}, ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_EDGE, &rule};
    struct Case {
        const char* name;
        std::vector<SEL_selected_object_s> objects;
        bool non_solid;
        bool no_collector_data;
    };
    // One object decides for the whole list: a single point among edges makes it non-solid, and a
    // single edge with a rule gives it collector data.
    for (const auto& c : std::vector<Case>{{"edges", {solid}, false, true},
                                           {"edge and point", {solid, curve}, true, true},
                                           {"collected edge", {solid, collected}, false, false}}) {
        SCOPED_TRACE(c.name);
        // The list record wants a pointer to non-const objects, while the case is reached through
        // a const reference. The list borrows the case's array and does not own it, so it must not
        // be freed.
        SEL_list_s list{static_cast<int>(c.objects.size()), const_cast<SEL_selected_object_s*>(c.objects.data())};
        EXPECT_EQ(UI_list_has_non_solid_object(&list), c.non_solid);
        EXPECT_EQ(UI_list_has_no_collector_data(&list), c.no_collector_data);
        UI_highlight_selection_list(&list);
        for (const auto& o : c.objects) EXPECT_TRUE(hx::highlight::is_highlighted(o.object));
        UI_unhighlight_selection_list(&list);
        EXPECT_THAT(hx::highlight::highlighted(), IsEmpty());
    }
}

TEST_F(BlendUiTest, PointRecordCopiesEveryField) {
    UI_BLEND_point_t source{{1, 2, 3}, edges[0], "", 0.25, -1.0, 77, 4};
    std::snprintf(source.radius, sizeof source.radius, "%s", "radius + 2");
    UI_BLEND_point_t target{};
    // Fills the target with a non-zero pattern, so that a field the copy leaves out shows up as
    // garbage. Zeroed memory could hide such a gap, and the source values differ from the pattern
    // for the same reason.
    std::memset(&target, 0x5a, sizeof target);
    UI_copy_point_record(&source, &target);
    EXPECT_EQ(target.position[2], 3.0);
    EXPECT_EQ(target.edge, edges[0]);
    EXPECT_STREQ(target.radius, "radius + 2");
    EXPECT_EQ(target.parameter, 0.25);
    EXPECT_EQ(target.stored_parameter, -1.0);
    EXPECT_EQ(target.marker, 77u);
    EXPECT_EQ(target.number, 4);
}

}  // namespace
