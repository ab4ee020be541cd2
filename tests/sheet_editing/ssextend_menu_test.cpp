// Extension Sheet: the kind menus and their Back targets, the value minimums
// and the tolerance entry, the curve-on-face check, the cycles (each with its
// own mark, the next one on the same face and kind), the remembered values,
// and which side or corner a pick gives.
#include "sheet_editing/ssextend_menu.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/topology.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/bsurf.h"
#include "hxeval/ev_handles.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxmodel/ssextend.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "sheet_editing/flat_sheet_fixture.h"

namespace {

namespace ext = brevel::sheet_editing::ssextend;

using Script = std::function<void()>;

class SsextendTest : public FlatSheetTest {
protected:
    // The remembered values live outside the fixture and outlast a test. Resetting them here makes
    // each test start from the defaults whatever ran before it.
    SsextendTest() { ext::remembered() = ext::Remembered{}; }

    tag_t edge(int k) const { return hx::entity::find(face)->edges.at(static_cast<std::size_t>(k)); }
    // The position prompt points near the edge; the host's nearest edge is it.
    void point_at_edge(int k) {
        // The reply serves one call, so each pick needs its own call of this helper, and several
        // queued ones are used in order. The position is the same for every k; the programmed edge
        // alone decides the side.
        hx::program_next("QX_get_close_edge_of_face").returns(edge(k));
        hx::user().position(1.5, 1.5, 5);
    }
    tag_t curve(std::vector<std::array<double, 3>> points) {
        const tag_t c = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(c, std::move(points));
        return c;
    }

    // Prompts are journalled as menus too, with the title in field 0, so this also tells at which
    // selection prompt the user is.
    static std::string last_menu() {
        auto menus = hx::journal().named("menu");
        return menus.empty() ? "(none)" : menus.back().fields.at(0);
    }
    std::vector<const hx::ssextend::Record*> extensions() const {
        std::vector<const hx::ssextend::Record*> out;
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        // Features of other kinds have no extension record and are skipped. Freeing the array
        // afterwards does not touch the records, which are reached through the feature tags and
        // belong to the host.
        for (int i = 0; i < count; ++i)
            if (const auto* r = hx::ssextend::record_of(frecs[i]->Tag())) out.push_back(r);
        SM_free(frecs);
        return out;
    }
    std::size_t messages_saying(const std::string& text) const {
        std::size_t n = 0;
        // The text is the third field of a message entry. The size check comes first because an
        // entry with fewer fields would otherwise be read past its end.
        for (const auto& m : hx::journal().named("message"))
            if (m.fields.size() > 2 && m.fields[2] == text) ++n;
        return n;
    }
};

// The user's ways to the face prompt of each kind.
const Script kToFixed = [] { hx::user().choose("Tangential").choose("Fixed Length"); };
// Tangential percentage asks one question more, edge or corner. The circular kind goes from its
// option menu straight to the face, which is why Back from the face leads to different menus in
// the two cases.
const Script kToPercentage = [] {
    hx::user().choose("Tangential").choose("Percentage").choose("Edge Extension");
};
const Script kToCorner = [] { hx::user().choose("Tangential").choose("Percentage").choose("Corner Extension"); };
const Script kToCircularPercentage = [] { hx::user().choose("Circular").choose("Percentage"); };
// Normal and angled have no option menu, so Back from their face prompt goes to the main menu.
const Script kToNormal = [] { hx::user().choose("Normal to Surface"); };
const Script kToAngled = [] { hx::user().choose("Angled"); };

TEST_F(SsextendTest, MainMenuOffersLawControlledOnlyWithTheDemoSwitch) {
    struct Case {
        const char* demo;  // null: unset
        std::size_t items;
    };
    for (const Case c : {Case{nullptr, 4}, Case{"0", 4}, Case{"1", 5}}) {
        SCOPED_TRACE(c.demo ? c.demo : "unset");
        // The variable is set or removed explicitly in each pass, because the value of one pass
        // would otherwise still be there in the next. The value "0" must behave like an unset one.
        if (c.demo)
            hx::set_environment("QJOV_MODL_DEMO", c.demo);
        else
            hx::unset_environment("QJOV_MODL_DEMO");
        hx::user().answer(2);
        UI_FEAT_ssextend_menu();
        const auto menu = hx::journal().named("menu").back();
        EXPECT_EQ(menu.fields.at(0), "Extension*Choose Extension type");
        // Field 0 is the title; the remaining fields are the items offered.
        EXPECT_EQ(menu.fields.size() - 1, c.items);
    }
    EXPECT_TRUE(extensions().empty());
}

TEST_F(SsextendTest, BackReturnsToTheStageBefore) {
    struct Case {
        const char* name;
        Script to_stage;
        const char* shown_after_back;
    };
    // The selection is wrapped in a script so that a case can queue it after its own menu choices.
    // The order in the queue is the order of the prompts.
    const Script pick_face = [this] { hx::user().select({face}); };
    const Case cases[] = {
        {"option menu", [] { hx::user().choose("Tangential"); }, "Extension*Choose Extension type"},
        {"percentage menu", [] { hx::user().choose("Tangential").choose("Percentage"); },
         "Tangential Extension*Choose option"},
        {"face, fixed", kToFixed, "Tangential Extension*Choose option"},
        {"face, edge percentage", kToPercentage, "Extension*Choose option"},
        {"face, circular percentage", kToCircularPercentage, "Circular Extension*Choose option"},
        {"face, corner", kToCorner, "Extension*Choose option"},
        {"face, normal", kToNormal, "Extension*Choose Extension type"},
        {"face, angled", kToAngled, "Extension*Choose Extension type"},
        {"edge", [&] { kToFixed(), pick_face(); }, "Fixed Extension*Select face"},
        {"corner", [&] { kToCorner(), pick_face(); }, "Corner Extension*Select face"},
        {"curve", [&] { kToNormal(), pick_face(); }, "Normal Extension*Select face"},
        {"values", [&] { kToFixed(), pick_face(), point_at_edge(0); }, "Fixed Extension*Select edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.to_stage();
        // Back moves to the previous stage and Cancel ends the run there, so the last menu in the
        // journal is the one Back led to.
        hx::user().answer(1).answer(2);
        UI_FEAT_ssextend_menu();
        EXPECT_EQ(last_menu(), c.shown_after_back);
        // The journal keeps growing over the cases, so the totals must balance after every run:
        // each highlight taken off again and each evaluator released, at whatever stage the user
        // left.
        EXPECT_EQ(hx::journal().count("unhighlight"), hx::journal().count("highlight"));
        EXPECT_EQ(hx::journal().count("evfsf"), hx::journal().count("FCP_allocate_id")) << "evaluators released";
    }
    EXPECT_TRUE(extensions().empty());
}

// Back from the circular option menu and then Tangential: the extension is
// tangential, not circular.
TEST_F(SsextendTest, TangentialAfterBackFromCircularStaysTangential) {
    // Back returns to the main menu with Circular already chosen once. If that choice were kept,
    // the fixed length made below would be recorded with a circular kind instead of kFixed.
    hx::user().choose("Circular").answer(1);
    kToFixed();
    hx::user().select({face});
    point_at_edge(0);
    hx::user().type({"2"}).answer(2);
    UI_FEAT_ssextend_menu();
    ASSERT_EQ(extensions().size(), 1u);
    EXPECT_EQ(extensions()[0]->kind, ext::kFixed);
}

TEST_F(SsextendTest, ValuesBelowTheirMinimumAreRefusedAndAskedAgain) {
    struct Case {
        const char* name;
        Script to_face;
        bool needs_curve;
        std::vector<std::string> typed;
        const char* refusal;  // null: accepted as typed
        int kind;
    };
    // The minimum is not a test of sign: 0.0005 is below .001 and is refused, while -0.5 and the
    // percentage -5 go through as typed. An angle of 0 is accepted as well; the "1" before it is
    // the length.
    const Case cases[] = {
        {"length 0.0005", kToFixed, false, {"0.0005"}, "Reenter Length - minimum is .001", ext::kFixed},
        {"length -0.5", kToFixed, false, {"-0.5"}, nullptr, ext::kFixed},
        {"percentage -5", kToPercentage, false, {"-5"}, nullptr, ext::kPercentage},
        {"circular percentage 0.005", kToCircularPercentage, false, {"0.005"}, "Reenter Percentage - minimum is .01",
         ext::kCircularPercentage},
        {"corner V 0.005", kToCorner, false, {"1", "0.005"}, "Reenter UV Lengths - minimum is .01", ext::kCorner},
        {"normal length 0.0001", kToNormal, true, {"0.0001"}, "Reenter Length - minimum is .001", ext::kNormal},
        {"angle 0", kToAngled, true, {"1", "0"}, nullptr, ext::kAngled},
    };
    const tag_t on_face = curve({{0.5, 0.5, 0}, {1, 0.6, 0}, {1.5, 0.5, 0}});
    // Every case adds one feature to the same part, so the expected total grows by one each time
    // and the newest record is the one to check.
    std::size_t made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A corner pick also asks the host for the nearest edge. Here the position near (0, 0) is
        // what chooses the corner on that edge.
        if (c.kind == ext::kCorner) hx::program_next("QX_get_close_edge_of_face").returns(edge(0));
        c.to_face();
        hx::user().select({face});
        if (c.needs_curve)
            hx::user().select({on_face});
        else if (c.kind == ext::kCorner)
            hx::user().position(0, 0, 5);
        else
            point_at_edge(0);
        hx::user().type(c.typed);
        std::vector<std::string> accepted = c.typed;
        // After a refusal the script gives one answer and then types the whole set again. For the
        // corner that is "1" and "2": the first value is repeated although only the second was too
        // small.
        if (c.refusal) {
            hx::user().answer(1);
            accepted.back() = "2";
            hx::user().type(accepted);
        }
        hx::user().answer(2);  // the next cycle's pick
        // Earlier cases may have left the same text in the journal; "Reenter Length - minimum is
        // .001" occurs in two of them. So the count is taken before the run and must rise by one.
        const std::size_t refusals = c.refusal ? messages_saying(c.refusal) : 0;
        UI_FEAT_ssextend_menu();
        if (c.refusal) {
            EXPECT_EQ(messages_saying(c.refusal), refusals + 1);
        }
        const auto made_now = extensions();
        ASSERT_EQ(made_now.size(), ++made);
        EXPECT_EQ(made_now.back()->kind, c.kind);
        // The record keeps the values as texts, the first in texts[1] and the second in texts[2],
        // so "-0.5" must come back exactly as it was typed.
        EXPECT_EQ(made_now.back()->texts[1], accepted[0]);
        if (accepted.size() > 1) {
            EXPECT_EQ(made_now.back()->texts[2], accepted[1]);
        }
    }
}

TEST_F(SsextendTest, ANegativeToleranceBecomesItsAbsoluteValue) {
    kToFixed();
    hx::user().select({face});
    point_at_edge(0);
    // Answer 4 at the value dialog leads to the tolerance entry. Once that is typed the value
    // dialog returns and takes the length, so "-0.1" and "2" must be queued in this order.
    hx::user().answer(4).type({"-0.1"}).type({"2"}).answer(2);
    UI_FEAT_ssextend_menu();
    ASSERT_EQ(extensions().size(), 1u);
    EXPECT_EQ(extensions()[0]->tolerance, "0.1");
}

TEST_F(SsextendTest, ACurveLeavingTheFaceAtOneSampleIsRefused) {
    // The first two points lie in the plane z = 0 of the face and the last at z = 0.5. One sample
    // off the face is enough for a refusal.
    const tag_t leaves = curve({{0.5, 0.5, 0}, {1, 0.5, 0}, {1.5, 0.5, 0.5}});
    const tag_t on_face = curve({{0.5, 0.5, 0}, {1, 0.6, 0}, {1.5, 0.5, 0}});
    kToNormal();
    // After the refusal the script picks another curve without selecting the face again, so the
    // run has gone back to the curve prompt and no further.
    hx::user().select({face}).select({leaves}).answer(1).select({on_face}).type({"2"}).answer(2);
    UI_FEAT_ssextend_menu();
    EXPECT_EQ(messages_saying("Curve not on the base surface"), 1u);
    ASSERT_EQ(extensions().size(), 1u);
    EXPECT_EQ(extensions()[0]->curve, on_face);
    EXPECT_EQ(hx::journal().count("k43167"), 1u) << "only the curve on the face is previewed";
}

// Answers 3 and 4 at the position and curve prompts name nothing: the prompt
// asks again with the face's evaluator still open.
TEST_F(SsextendTest, AcceptOrAlternativeAtAPickPromptAsksAgain) {
    kToFixed();
    hx::user().select({face}).answer(3).answer(4);
    point_at_edge(0);
    hx::user().type({"2"}).answer(2);
    UI_FEAT_ssextend_menu();
    ASSERT_EQ(extensions().size(), 1u);
    // The position prompt comes up four times: for answers 3 and 4, for the pick that succeeds,
    // and for the next cycle, where Cancel ends the run.
    EXPECT_EQ(hx::journal().count("gt133"), 4u);
}

// Each cycle has its own mark; the next cycle asks at once for an edge of the
// same face with the same circular kind and values; ending undoes only the
// current cycle.
TEST_F(SsextendTest, CyclesRepeatOnTheSameFaceAndEndingUndoesOnlyTheLast) {
    kToCircularPercentage();
    hx::user().select({face});
    // The first cycle uses edge 1 with 30. The second picks edge 2, goes back from the values,
    // picks edge 3 and accepts 30. The third has just begun when answer 2 ends the run, so two
    // features remain.
    point_at_edge(1);
    hx::user().type({"30"});
    point_at_edge(2);
    hx::user().inspect([] { EXPECT_EQ(last_menu(), "Edge Extension*Select edge"); });
    hx::user().answer(1);  // value dialog: back to the edge
    point_at_edge(3);
    hx::user().inspect([] { EXPECT_EQ(last_menu(), "Edge Extension*Select edge"); });
    hx::user().type({"30"}).answer(2);
    UI_FEAT_ssextend_menu();
    const auto made = extensions();
    ASSERT_EQ(made.size(), 2u);
    for (const auto* r : made) {
        EXPECT_EQ(r->kind, ext::kCircularPercentage);
        EXPECT_EQ(r->face, face);
        EXPECT_EQ(r->texts[1], "30");
    }
    // Edge 1 is the high-u edge, which is side 2; edge 3 is the low-u edge, side 1. Side 4 here
    // would mean that the abandoned pick of edge 2 was still in use.
    EXPECT_EQ(made[0]->side, 2);
    EXPECT_EQ(made[1]->side, 1) << "the edge picked after Back from the values";
    EXPECT_EQ(hx::journal().count("mark.undone"), 1u) << "only the cycle left open is undone";
    EXPECT_EQ(ext::remembered().percentage, 30.0);
}

TEST_F(SsextendTest, ASecondRunStartsFromTheLastValues) {
    kToAngled();
    const tag_t on_face = curve({{0.5, 0.5, 0}, {1, 0.6, 0}, {1.5, 0.5, 0}});
    hx::user().select({face}).select({on_face}).type({"3", "45"}).answer(2);
    UI_FEAT_ssextend_menu();
    kToAngled();
    // Answer 3 accepts the values on show without typing. The fixture resets the remembered values
    // before the test, not between the two runs, so 3 and 45 must come from the first run.
    hx::user().select({face}).select({on_face}).answer(3).answer(2);
    UI_FEAT_ssextend_menu();
    const auto made = extensions();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->texts[1], "3");
    EXPECT_EQ(made[1]->texts[2], "45");
}

TEST_F(SsextendTest, AHostErrorIsReportedAndTheNextCycleStarts) {
    kToFixed();
    hx::user().select({face});
    point_at_edge(0);
    hx::user().type({"2"});
    point_at_edge(0);
    hx::user().type({"3"}).answer(2);
    // One creation fails and the following one works. The script therefore holds two full cycles,
    // and the surviving record must carry the second length, "3"; the "2" of the failed cycle
    // leaves no feature.
    hx::program_next("ui_create_ssextend").returns(SSEXTEND_ERR_BAD_INPUT);
    UI_FEAT_ssextend_menu();
    EXPECT_EQ(hx::journal().count("cmerr"), 1u);
    ASSERT_EQ(extensions().size(), 1u);
    EXPECT_EQ(extensions()[0]->texts[1], "3");
}

TEST_F(SsextendTest, EdgePickGivesTheSideOfTheNearestEdge) {
    struct Case {
        int edge;  // the face's k-th edge: v low, u high, v high, u low
        int side;
    };
    // Sides are numbered 1 for low u, 2 for high u, 3 for low v and 4 for high v, whereas the
    // edges run round the face from low v. An edge index can therefore not be turned into a side
    // by adding one.
    for (const Case c : {Case{0, 3}, Case{1, 2}, Case{2, 4}, Case{3, 1}}) {
        SCOPED_TRACE(c.edge);
        hx::program_next("QX_get_close_edge_of_face").returns(edge(c.edge));
        int side = 0, state = -1;
        const double position[3] = {1.5, 1.5, 5};
        ext::ssextend_pick_edge(face, position, &side, &state);
        EXPECT_EQ(state, ext::kFound);
        EXPECT_EQ(side, c.side);
    }
}

TEST_F(SsextendTest, PicksThatCannotBeResolvedSayWhy) {
    const double position[3] = {1.5, 1.5, 5};
    int side = 0, state = -1;
    // With the face no longer trimmed to a rectangle, a nearest edge is found but cannot be given
    // as a side, which is a different state from finding no edge at all.
    hx::trim::set_rectangular(face, false);
    hx::program_next("QX_get_close_edge_of_face").returns(edge(0));
    ext::ssextend_pick_edge(face, position, &side, &state);
    EXPECT_EQ(state, ext::kNotIsoParametric);
    hx::trim::set_rectangular(face, true);
    hx::program("QX_ask_count_of_nhloops").returns(2);
    ext::ssextend_pick_corner(face, position, &side, &state);
    EXPECT_EQ(state, ext::kUndetermined);
    // The count goes back to 0 so that the last call does not fail for the corner's reason. No
    // nearest edge is programmed for it, and that alone leaves the pick undetermined.
    hx::program("QX_ask_count_of_nhloops").returns(0);
    ext::ssextend_pick_edge(face, position, &side, &state);
    EXPECT_EQ(state, ext::kUndetermined);
    EXPECT_EQ(side, 0) << "no side is given when none is found";
}

// The arrows point out of the side, out of the corner, or along U and V at
// the middle of the face, each labelled at its tip.
TEST_F(SsextendTest, ArrowsShowWhereTheExtensionGrows) {
    struct Case {
        int display_kind, number;
        std::vector<double> point;
        std::vector<std::vector<double>> directions;
    };
    // The face runs from 0 to 3 in both directions, so the middle of a side has 1.5 as one
    // coordinate. Kind 1 draws one arrow on a side, kind 2 draws two at a corner, and kind 3 draws
    // two at the centre along U and V. Corner 1 is at (0, 0) and points to -U and -V; corner 4 is
    // at (3, 3) and points to +U and +V.
    const Case cases[] = {
        {1, 1, {0, 1.5, 0}, {{-1, 0, 0}}},           {1, 2, {3, 1.5, 0}, {{1, 0, 0}}},
        {1, 3, {1.5, 0, 0}, {{0, -1, 0}}},           {1, 4, {1.5, 3, 0}, {{0, 1, 0}}},
        {2, 1, {0, 0, 0}, {{-1, 0, 0}, {0, -1, 0}}}, {2, 4, {3, 3, 0}, {{1, 0, 0}, {0, 1, 0}}},
        {3, 0, {1.5, 1.5, 0}, {{1, 0, 0}, {0, 1, 0}}},
    };
    // The routine takes an evaluator handle, not the face, so the test opens one itself. It serves
    // all the cases and is released after the loop.
    int handle = FCP_allocate_id(EV_ask_fcp_table(), ev70u0_ck_dir(face));
    ASSERT_NE(handle, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.display_kind) + "/" + std::to_string(c.number));
        // Cones from earlier cases stay in the display, so the new ones are those from this index
        // on.
        const std::size_t before = hx::temp::cones().size();
        SS_extend_k43146(&handle, &c.number, &c.display_kind);
        const auto cones = hx::temp::cones();
        // This has to stop the test on a mismatch, because the loop below indexes cones by the
        // expected number of directions.
        ASSERT_EQ(cones.size() - before, c.directions.size());
        for (std::size_t k = 0; k < c.directions.size(); ++k) {
            const auto& cone = cones[before + k];
            EXPECT_THAT(std::vector<double>(cone.point, cone.point + 3),
                        ::testing::Pointwise(::testing::DoubleNear(1e-9), c.point));
            EXPECT_THAT(std::vector<double>(cone.direction, cone.direction + 3),
                        ::testing::Pointwise(::testing::DoubleNear(1e-9), c.directions[k]));
        }
    }
    evfsf(&handle);
}

}  // namespace
