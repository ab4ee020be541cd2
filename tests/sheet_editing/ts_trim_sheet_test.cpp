// The trimmed-sheet routines: trim error lines and gap marks, picking the
// portions to keep with its refusals and Back, the parameter-loss question
// with its listing, the stable time-stamp sort, Remove Trim's bounds and
// messages, and the exported trim-to-geometry and snip-surface messages.
#include "sheet_editing/ts_trim_sheet.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_record.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/trim_sheet.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using testing::ElementsAre;
using Lines = std::vector<std::string>;

// Each test gets a fresh part holding a three-face sheet. The routines under test converse with a
// scripted user, so a test queues the picks and button answers first, calls the routine, and then
// reads what was shown or called from the journal.
class TrimSheetTest : public HostTest {
protected:
    FixturePart part{"trim_sheet"};
    // Must stay below part: members are initialized in declaration order, and sheet() creates the
    // body in part.tag().
    tag_t body = sheet(3);

    // A sheet of n faces, each on a B-surface over [0, span] x [0, 1].
    tag_t sheet(int n_faces, int surface_kind = JQ_SURF_BSURF, double span = 1.0) {
        std::vector<hx::entity::FaceSpec> specs(static_cast<std::size_t>(n_faces), hx::entity::FaceSpec{surface_kind, {}, {0, 0, 1}});
        const tag_t b = hx::entity::create_body(part.tag(), true, specs);
        // A B-surface is bound even to faces made with another surface_kind, so a plane face
        // differs from the rest by its kind alone.
        for (tag_t f : hx::entity::find(b)->faces) bind(f, span);
        return b;
    }
    // Returns void because the ASSERT macros need that. A failed ASSERT leaves only this function,
    // so sheet() would still go on and return the body.
    static void bind(tag_t face, double span) {
        std::vector<double> poles;
        // The inner loop runs along x, giving the poles (0,0), (1,0), (0,1), (1,1), each at z = 0
        // and followed by a fourth value of 1.0.
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        // A span of 1000 gives the knots 0, 0, 1000, 1000 while the poles stay on the unit square,
        // so only the u parameter range grows, not the shape.
        const double knots_u[4] = {0, 0, span, span};
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(2, 2, 2, 2, knots_u, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face, s));
        ev4350(s);
    }
    // NULL_TAG selects the fixture's own body. An index past the last face makes at() throw
    // instead of reading beyond the vector.
    tag_t face(int k, tag_t of = NULL_TAG) const { return hx::entity::find(of ? of : body)->faces.at(static_cast<std::size_t>(k)); }
    // Picks, ray hits and the imprint group work with kernel tags, while ts1060 and the trim boxes
    // take the model face itself; mixing the two would name the wrong entity.
    tag_t kernel_face(int k) const { return ES_solid_ask_keldon_tag(face(k)); }
    // Every message shown: kind, title, lines joined by " / ".
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("message")) {
            std::string text = e.fields[0] + " \"" + e.fields[1] + "\"";
            // Field 2 follows a colon and later fields a slash, so two lines read as kind "title":
            // first / second, and a message without lines ends at its title.
            for (std::size_t k = 2; k < e.fields.size(); ++k) text += (k > 2 ? " / " : ": ") + e.fields[k];
            out.push_back(text);
        }
        return out;
    }
    // The lines of the last message.
    Lines last_lines() {
        const auto all = journal().named("message");
        if (all.empty()) return {};
        // Skips the kind and the title in fields 0 and 1. A recorded message must carry at least
        // those two, or the iterator range would be invalid.
        return Lines(all.back().fields.begin() + 2, all.back().fields.end());
    }
};

// The closed-loop lines and the marks need both error 1060 and a gap list: 1060 without gaps and
// error 5 with one gap each show just the first line. Error 73 adds its own second line. The
// routine returns -2 in each case.
TEST_F(TrimSheetTest, TrimErrorDialogNamesTheCauseAndMarksGaps) {
    struct Case {
        int error;
        std::vector<hx::trimsheet::Point> gaps;
        Lines lines;
        std::size_t marks;
    } cases[] = {
        {73, {}, {"Unable to trim the sheet", "Trim would fragment the sheet"}, 0},
        {1060, {}, {"Unable to trim the sheet"}, 0},
        {1060, {{1, 2, 3}, {4, 5, 6}},
         {"Unable to trim the sheet", "Bounding curves do not form a closed loop", "Gaps between curves are marked"}, 2},
        {5, {{1, 2, 3}}, {"Unable to trim the sheet"}, 0},
    };
    const double tolerance = 0.01;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The mark count and the last message are read from the journal, so what the previous case
        // left there has to go first.
        journal().clear();
        // Set for each case, also with an empty list, so that the two gaps of the third case are
        // not the ones the fourth is judged by.
        hx::trimsheet::set_gaps(c.gaps);
        hx::user().answer(1);
        EXPECT_EQ(ts100qa(&body, &c.error, &tolerance), -2);
        EXPECT_EQ(last_lines(), c.lines);
        EXPECT_EQ(journal().named("message").back().fields[1], "Trim Sheet Error");
        EXPECT_EQ(journal().count("gt502"), c.marks);
    }
}

// The user's pick of face k of the body: a position whose ray hits it.
void pick(tag_t kernel_face) {
    // The position is the same for each face; the queued kernel face alone decides which one is
    // hit. Hits and positions are queued separately, so a position needs its hit queued in the
    // same order.
    hx::trimsheet::queue_ray_hit(kernel_face, {0.5, 0.5, 0});
    hx::user().position(0.5, 0.5, 0);
}

// Copies the tags out and frees the array handed back by KI_gttgli. The list itself stays with the
// caller, who still has to delete it.
std::vector<tag_t> entries(tag_t list) {
    int count = 0;
    tag_t* items = nullptr;
    KI_gttgli(list, &count, &items);
    std::vector<tag_t> out(items, items + count);
    SM_free(items);
    return out;
}

// Count and status start at -1, a value none of the tests expects, so an output the routine leaves
// unwritten fails the comparison.
struct PickRun {
    int count = -1;
    int status = -1;
    std::vector<tag_t> picked;
};

// Runs one picking dialog on a new, empty list. With keep 1 the picks are the faces that stay,
// with keep 0 those that go. The status tells how the user left: 1 for Back, 2 for Cancel, 3 for
// done.
PickRun run_picks(tag_t body, int keep) {
    tag_t list = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_TAGS, &list);
    PickRun run;
    ts1020a(&body, &list, &keep, &run.count, &run.status);
    // Has to come before KI_delist, since the result is used after the list is gone.
    run.picked = entries(list);
    KI_delist(list);
    return run;
}

// Keeping all three faces would trim nothing away. The refusal also drops the picks: with them
// still in the list, the one new pick of face 2 could not end as a count of 1.
TEST_F(TrimSheetTest, KeepingEveryFaceIsRefusedAndThePicksStartAgain) {
    for (int k = 0; k < 3; ++k) pick(kernel_face(k));
    hx::user().answer(3);  // done: every face kept
    hx::user().answer(1);  // the refusal's OK
    pick(kernel_face(2));
    hx::user().answer(3);
    const PickRun run = run_picks(body, 1);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.count, 1);
    EXPECT_THAT(run.picked, ElementsAre(kernel_face(2)));
    EXPECT_THAT(messages(), ElementsAre("message \"\": At least one face must be removed"));
}

// With keep 0 the same three picks would leave no sheet at all, hence the other wording. The last
// answer cancels the renewed picking, and the count of 0 shows that the refused picks were
// dropped.
TEST_F(TrimSheetTest, DiscardingEveryFaceHasItsOwnRefusal) {
    for (int k = 0; k < 3; ++k) pick(kernel_face(k));
    hx::user().answer(3).answer(1).answer(2);
    const PickRun run = run_picks(body, 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.count, 0);
    EXPECT_THAT(messages(), ElementsAre("message \"\": At least one face must remain"));
}

// The first Back removes face 1 from the two picks. The second does not go on to remove face 0: it
// leaves with status 1, and face 0 is still in the list with a count of 1.
TEST_F(TrimSheetTest, BackTakesTheLastPickOnceThenLeaves) {
    pick(kernel_face(0));
    pick(kernel_face(1));
    hx::user().answer(1).answer(1);
    const PickRun run = run_picks(body, 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.count, 1);
    EXPECT_THAT(run.picked, ElementsAre(kernel_face(0)));
}

TEST_F(TrimSheetTest, MissesRepeatsAndAnEmptyDoneAskAgain) {
    // A null hit is how a ray that meets no face is scripted; it produces the "Point Not on Sheet"
    // error and the picking goes on.
    hx::trimsheet::queue_ray_hit(NULL_TAG);
    hx::user().position(9, 9, 0);  // misses the sheet
    pick(kernel_face(1));
    pick(kernel_face(1));          // the same face again
    hx::user().answer(4);          // asks again
    hx::user().answer(3);
    const PickRun run = run_picks(body, 1);
    EXPECT_EQ(run.status, 3);
    // Face 1 was picked twice but is listed once, and neither the repeat nor the answer 4 shows a
    // message; the miss accounts for the one in the journal.
    EXPECT_THAT(run.picked, ElementsAre(kernel_face(1)));
    EXPECT_THAT(messages(), ElementsAre("error \"\": Point Not on Sheet"));
    EXPECT_EQ(journal().count("gt502_adjust"), 2u);

    journal().clear();
    // Done with nothing picked is refused; the next answer acknowledges the message, and the last
    // one cancels the picking that starts again.
    hx::user().answer(3).answer(1).answer(2);
    const PickRun none = run_picks(body, 1);
    EXPECT_EQ(none.status, 2);
    EXPECT_THAT(messages(), ElementsAre("message \"\": No faces selected"));
}

// The stamps 2, 2, 1, 3, 1 sit at indexes 0 to 4. Sorted, the two 1s come first as 2 then 4, the
// two 2s follow as 0 then 1, and the 3 is last; an unstable sort could swap either pair.
TEST_F(TrimSheetTest, TimeStampSortKeepsTheOrderOfEqualStamps) {
    std::vector<FEATURE_RECORD_p_t> frecs;
    for (int stamp : {2, 2, 1, 3, 1}) {
        FEATURE_RECORD_p_t f = hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "F", {body}));
        hx::feature::RecordAccess::set_time_stamp(*f, stamp);
        frecs.push_back(f);
    }
    // The sort works in place, so the original order is kept here to name the records by their old
    // index.
    const std::vector<FEATURE_RECORD_p_t> in = frecs;
    TS_sort_frecs_by_time_stamp(static_cast<int>(frecs.size()), frecs.data());
    EXPECT_THAT(frecs, ElementsAre(in[2], in[4], in[0], in[1], in[3]));
}

// Adds named features to the sheet and asks the parameter-loss question about it. An answer of 0
// means the operation may go on, 1 that the user declined.
class ParameterLossTest : public TrimSheetTest {
protected:
    // Features on the body, oldest first; the first of type "BREP" when asked.
    void features(int count, bool brep_first) {
        for (int k = 0; k < count; ++k) {
            const tag_t f = part.feature(Norvik::BLOCK_PARMSClassId, "F" + std::to_string(k + 1), {body});
            if (k == 0 && brep_first) hx::feature::set_flags(f, {false, "BREP"});
        }
    }
    int ask() {
        // Starts outside the two valid answers, so a call that writes nothing fails instead of
        // passing for a yes.
        int answer = -1;
        ts1020b(&body, &answer);
        return answer;
    }
};

// No user answer is scripted, since neither state of the body may raise the question. The single
// feature is flagged "BREP" and so has no parameters to lose.
TEST_F(ParameterLossTest, ABodyOfOneBrepFeatureOrNoneIsNotAsked) {
    EXPECT_EQ(ask(), 0);
    features(1, true);
    EXPECT_EQ(ask(), 0);
    EXPECT_THAT(messages(), testing::IsEmpty());
}

// A BREP first feature is neither counted nor listed: of 14 features, 13 are removed and F1 is
// absent. Thirteen entries still fit whole; twenty are cut to the first six, the line of dots and
// the last six, which again makes 13 lines.
TEST_F(ParameterLossTest, ThirteenFeaturesAreListedWholeTwentyByTheirEnds) {
    struct Case {
        int features;
        bool brep_first;
        int removed;
        std::vector<std::string> listed;  // by feature name, "..." for the elision line
    } cases[] = {
        {13, false, 13, {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13"}},
        {14, true, 13, {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14"}},
        {20, false, 20, {"F1", "F2", "F3", "F4", "F5", "F6", "...", "F15", "F16", "F17", "F18", "F19", "F20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.features);
        // A new body for each case, because features() adds to the body and the counts would
        // otherwise run on from one case to the next.
        body = sheet(1);
        features(c.features, c.brep_first);
        hx::user().answer(1);
        EXPECT_EQ(ask(), 0);
        const Lines lines = last_lines();
        // Three lines precede the list and the question closes it, so 13 entries make 17 lines.
        ASSERT_EQ(lines.size(), c.listed.size() + 4);
        EXPECT_EQ(lines[0], "--- Warning ---");
        EXPECT_EQ(lines[1], "This operation removes parameters from the sheet body.");
        EXPECT_EQ(lines[2], "There are " + std::to_string(c.removed) + " features will be removed.");
        for (std::size_t k = 0; k < c.listed.size(); ++k) {
            // The opening bracket belongs to the comparison: without it "F1" would also match a
            // line that starts with "F10".
            if (c.listed[k] == "...") EXPECT_EQ(lines[3 + k], "..........");
            else EXPECT_EQ(lines[3 + k].substr(0, c.listed[k].size() + 1), c.listed[k] + "(") << k;
        }
        EXPECT_EQ(lines.back(), "Do you want to continue?");
        EXPECT_EQ(journal().named("message").back().fields[1], "Confirmation");
        EXPECT_EQ(hx::messages::prompt_text(), "Confirm Operation");
    }
}

// The question is the same one that answer 1 accepts in the listing test; button 3 is the refusal
// and comes back as 1.
TEST_F(ParameterLossTest, DecliningAnswersOne) {
    features(2, false);
    hx::user().answer(3);
    EXPECT_EQ(ask(), 1);
}

// The wide surface runs to u = 1000, so its face's own box of 0 to 10 is used. The ordinary
// surface ends at 1, so there the trim box 0.2 to 0.8 by 0.1 to 0.9 is given up for the full 0 to
// 1.
TEST_F(TrimSheetTest, RemoveTrimTakesTheFacesBoundsWhereTheSurfacesExceed500) {
    const tag_t wide = sheet(1, JQ_SURF_BSURF, 1000.0);
    const tag_t wide_face = face(0, wide);
    ASSERT_TRUE(hx::trim::set_box(wide_face, 0.0, 10.0, 0.0, 1.0));
    int error = -1;
    ts1060(&wide, &wide_face, &error);
    EXPECT_EQ(error, 0);
    double box[4];
    ASSERT_TRUE(hx::trimsheet::untrimmed_box(wide, box));
    EXPECT_THAT(box, ElementsAre(0.0, 10.0, 0.0, 1.0));

    const tag_t narrow_face = face(0);
    ASSERT_TRUE(hx::trim::set_box(narrow_face, 0.2, 0.8, 0.1, 0.9));
    ts1060(&body, &narrow_face, &error);
    ASSERT_TRUE(hx::trimsheet::untrimmed_box(body, box));
    EXPECT_THAT(box, ElementsAre(0.0, 1.0, 0.0, 1.0)) << "the surface's own range";
    EXPECT_THAT(messages(), testing::IsEmpty());
}

// Codes 547, 914 and 999 share the surface-type message, and 12 gets the general one. The blanks
// at the end are part of the compared text, so trimming them in the routine would fail here.
TEST_F(TrimSheetTest, RemoveTrimFailuresKeepTheirTrailingBlanks) {
    struct Case {
        int error;
        const char* message;
    } cases[] = {
        {547, "error \"\": Remove Trim does not support the surface type  "},
        {914, "error \"\": Remove Trim does not support the surface type  "},
        {999, "error \"\": Remove Trim does not support the surface type  "},
        {12, "error \"\": Unable to Remove Trim   "},
    };
    const tag_t f = face(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        journal().clear();
        // Programs a single call, so each case sets its own. The code goes out both as the return
        // value and through output 3.
        hx::program_next("ts1010c").returns(c.error).out(3, c.error);
        int error = 0;
        ts1060(&body, &f, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_THAT(messages(), ElementsAre(c.message));
    }
    journal().clear();
    // A tag that is no face is refused before ts1010c is reached: the general message appears and
    // the journal holds no such call.
    const tag_t not_a_face = 4242;
    int error = 0;
    ts1060(&body, &not_a_face, &error);
    EXPECT_THAT(messages(), ElementsAre("error \"\": Unable to Remove Trim   "));
    EXPECT_FALSE(journal().contains("ts1010c"));
}

TEST_F(TrimSheetTest, ImprintedEntitiesAreHighlightedInOneBatch) {
    // 987654 is no kernel face of this body. It stands in the middle so that skipping it must not
    // end the walk before the last face.
    hx::trimsheet::set_imprint_group({kernel_face(0), 987654, kernel_face(2)});
    TS_hilite_imprinted();
    EXPECT_EQ(journal().count("gt311"), 2u) << "the kernel entity without a model entity is skipped";
    TS_unhilite_imprinted();
    EXPECT_EQ(journal().count("gt310"), 2u);
    EXPECT_EQ(journal().count("gt30b"), journal().count("gt30e"));
}

// Button 2 comes back unchanged as the status.
TEST_F(TrimSheetTest, VectorMenuRunsWithOption11) {
    double vector[3] = {0, 0, 1};
    int status = 0;
    hx::user().answer(2);
    ts1022(vector, &status);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(journal().contains("b600"));
}

// The range is tested on both sides of its ends: 672060 and 672084 are still shown, 672059 and
// 672085 are not. A code outside it returns false and leaves the status line empty.
TEST_F(TrimSheetTest, OnlyTrimToGeometryCodesAreShown) {
    struct Case {
        int code;
        bool shown;
    } cases[] = {{672059, false}, {672060, true}, {672072, true}, {672084, true}, {672085, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        hx::set_error_text(c.code, "text " + std::to_string(c.code));
        // Without this, 672085 would find the text that 672084 has just put on the status line.
        mtClearStatusArea();
        EXPECT_EQ(TTG_UI_display_message(c.code), c.shown);
        EXPECT_EQ(hx::messages::status_text(), c.shown ? "text " + std::to_string(c.code) : "");
    }
}

// Each entry builds its face when its case runs. The codes tell the refusals apart: 2 for a body
// of several faces, 3 for a trimmed face, 4 for a surface that is no B-surface, and 0 accepts.
TEST_F(TrimSheetTest, SnipCheckRefusesWhatSnipCannotCut) {
    struct Case {
        const char* name;
        std::function<tag_t()> face;
        int expected;
    } cases[] = {
        {"untrimmed B-surface", [this] { return face(0, sheet(1)); }, 0},
        {"box within 1e-5", [this] {
             const tag_t f = face(0, sheet(1));
             // Both moved sides lie 5e-6 inside the surface's range, less than 1e-5, so the face
             // still counts as untrimmed.
             hx::trim::set_box(f, 0.000005, 1.0, 0.0, 0.999995);
             return f;
         }, 0},
        {"multi-face body", [this] { return face(1); }, 2},
        {"trimmed face", [this] {
             const tag_t f = face(0, sheet(1));
             // A single-face sheet is needed here, since a face of the fixture's body would be
             // answered with 2. Starting at u = 0.1 leaves out a real part of the surface.
             hx::trim::set_box(f, 0.1, 1.0, 0.0, 1.0);
             return f;
         }, 3},
        {"plane", [this] { return face(0, sheet(1, JQ_SURF_PLANE)); }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SNIPSRF_UI__validate_face_to_snip(c.face()), c.expected);
    }
}

// Code 6 is the one asked with both buttons: button 2 returns -4, button 1 returns -2 like the
// remaining codes. A code without a text of its own, such as 99, is reported as an unknown error.
TEST_F(TrimSheetTest, SnipMessagesByCode) {
    struct Case {
        int code;
        int answer;  // the user's button
        std::string shown;
        int result;
    } cases[] = {
        {2, 1, "information \"Snip Surface\": Cannot snip the face. / It belongs to multi face body.", -2},
        {5, 1, "information \"Snip Surface\": Cannot determine pick position. / Respecify the region point.", -2},
        {6, 2, "information \"Feature Creation\": Unable to replace original face. / Do you want to create a new surface?", -4},
        {6, 1, "information \"Feature Creation\": Unable to replace original face. / Do you want to create a new surface?", -2},
        {7, 1, "information \"Feature Creation\": Unable to create Snip Surface feature.", -2},
        {11, 1, "information \"Snip Surface\": Maximum patch limit exceeded. / Using maximum limit of 999.", -2},
        {12, 1, "information \"Snip Surface\": Cannot snip the face.", -2},
        {99, 1, "error \"Unknown Error\": Unknown error occured.", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        journal().clear();
        hx::user().answer(c.answer);
        EXPECT_EQ(SNIPSRF_UI_display_msg(c.code), c.result);
        EXPECT_THAT(messages(), ElementsAre(c.shown));
    }
    journal().clear();
    // This code is passed on to CMERR_print_error, so no answer is scripted for it; the result is
    // -2 all the same.
    EXPECT_EQ(SNIPSRF_UI_display_msg(670961), -2);
    EXPECT_TRUE(journal().contains("CMERR_print_error"));
}

}  // namespace
