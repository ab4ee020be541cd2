// The free-form option editors on a one-face sheet with a B-surface: the
// degree and stiffness limits and what each answers for unchanged degrees,
// closed and trimmed surfaces, the trim's cut sequence and its refusals,
// and the knots of a replacement the face refuses.
#include "sheet_editing/editff_options.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/bspline_eval.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/bs_face_options.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using testing::ElementsAre;

// The defaults describe a single patch, since there are as many poles as the order in each
// direction. More poles than the order give n - order + 1 patches, so 6 poles at order 4 make
// three.
struct Grid {
    int n_u = 4, n_v = 4, order_u = 4, order_v = 4;
    bool closed_u = false;
    bool collapse_u_low = false;  // every pole of the column u = 0 at one point
    double u_span = 1.0;          // the surface's u knots run over [0, u_span]
};

// The helpers call one option editor each on the same face and leave its answer in changed and
// result. Both start at -1, a value no test expects, so an editor that forgets to set them is
// noticed.
class EditffOptionsTest : public HostTest {
protected:
    FixturePart part{"options"};
    tag_t body = part.sheet(1);
    tag_t face = hx::entity::find(body)->faces.at(0);
    int count = 2, changed = -1, result = -1;

    // Gives the face a flat grid of poles at (i, j, 0).
    void surface(const Grid& g = {}) {
        std::vector<double> poles;
        for (int j = 0; j < g.n_v; ++j)
            for (int i = 0; i < g.n_u; ++i) {
                // With the collapse, the column i = 0 gets y 0 for every j, so its poles all lie
                // at the origin and that side of the surface has no length. The other columns keep
                // their places.
                const double y = g.collapse_u_low && i == 0 ? 0.0 : j;
                poles.insert(poles.end(), {double(i), y, 0.0, 1.0});
            }
        std::vector<double> knots_u;
        for (int i = 0; i < g.n_u + g.order_u; ++i) {
            // Gives order equal knots at each end and evenly spaced ones between. For 5 poles at
            // order 4, the nine values of i give 0, 0, 0, 0, 1, 2, 2, 2, 2, which divided by 2 are
            // four zeros, 0.5 and four ones, before scaling by u_span.
            const int inner = std::clamp(i - g.order_u + 1, 0, g.n_u - g.order_u + 1);
            knots_u.push_back(g.u_span * inner / (g.n_u - g.order_u + 1));
        }
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(g.n_u, g.n_v, g.order_u, g.order_v, knots_u.data(), nullptr, poles.data(),
                               g.closed_u, false, &s),
                  0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face, s));
        ev4350(s);
    }
    const BSURF_DATA* bsurf() const { return hx::geom::face_surface(face); }
    // The face's point at its surface's (u, v).
    std::vector<double> point(double u, double v) const {
        // With derivative order 0 only the point itself is wanted, and the first three numbers
        // hold it.
        double at[18];
        hx::geom::eval_surface(bsurf(), u, v, 0, at);
        return {at[0], at[1], at[2]};
    }
    // The lines of every message box shown, joined by " / ".
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("message")) {
            std::string text;
            // The first two fields are the kind of box and its title; the text lines begin at
            // index 2.
            for (std::size_t k = 2; k < e.fields.size(); ++k) text += (k > 2 ? " / " : "") + e.fields[k];
            out.push_back(text);
        }
        return out;
    }
    void degree() { editff_change_degree(&face, &body, &count, &changed, &result); }
    void stiffness() { editff_change_stiffness(&face, &body, &count, &changed, &result); }
    BSURF_DATA* divide(int mode = 1) {
        // Starts as null, so a divide that makes nothing hands back null and the tests can tell it
        // from one that made a piece.
        BSURF_DATA* piece = nullptr;
        UI_EDITF_iso_divide(mode, &face, &body, &count, &piece, &changed, &result);
        return piece;
    }
    // The fraction the host was asked to divide at, by its journal entry.
    double divide_fraction() {
        const auto calls = journal().named("j4339_do_feature");
        // Takes the latest call when there were several. The -99 for no call at all lies far from
        // any fraction the tests type, so a missing call cannot pass for a right one.
        return calls.empty() ? -99.0 : std::stod(calls.back().fields.at(5));
    }
    tag_t trim() {
        // Starts at 99 so that NULL_TAG in a test's result proves the editor wrote it.
        tag_t new_surface = 99;
        editff_iso_trim(&face, &body, &count, &changed, &result, &new_surface);
        return new_surface;
    }
};

// Degrees from 1 to 24 are accepted in either direction, and the cases sit on and just outside
// both ends. A refusal names the direction, shows the menu again and leaves the face alone.
TEST_F(EditffOptionsTest, DegreeLimits) {
    struct Case {
        std::vector<std::string> typed;
        const char* refusal;  // null: accepted
    } cases[] = {
        {{"0", "3"}, "U Degree less than minimum"},   {{"25", "3"}, "U Degree greater than maximum"},
        {{"3", "0"}, "V Degree less than minimum"},   {{"3", "25"}, "V Degree greater than maximum"},
        {{"1", "3"}, nullptr},                        {{"3", "24"}, nullptr},
    };
    surface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed[0] + " " + c.typed[1]);
        journal().clear();
        hx::user().type(c.typed);
        if (c.refusal) hx::user().answer(1).answer(2);  // OK on the message, then Cancel at the menu again
        degree();
        if (c.refusal) {
            EXPECT_THAT(messages(), ElementsAre(c.refusal));
            EXPECT_EQ(result, 2);
            EXPECT_EQ(changed, 0);
            EXPECT_EQ(journal().count("j4323"), 0);
            EXPECT_EQ(bsurf()->order_u, 4);
        } else {
            EXPECT_EQ(result, 3);
            EXPECT_EQ(changed, 1);
            // The order is the degree plus one: typing 1 gives order 2, typing 24 gives order 25.
            EXPECT_EQ(bsurf()->order_u, std::stoi(c.typed[0]) + 1);
            EXPECT_EQ(bsurf()->order_v, std::stoi(c.typed[1]) + 1);
            // Raising or lowering the degree of this flat patch must not move it, so its far
            // corner stays at (3, 3, 0).
            EXPECT_THAT(point(1.0, 1.0), testing::Pointwise(testing::DoubleNear(1e-6), {3.0, 3.0, 0.0}));
            // An accepted case leaves the face with other orders; the next one must start from
            // order 4 again.
            surface();
        }
    }
}

// Typing the degrees the surface already has counts as no edit: result 5 and no call to the host.
// The stiffness editor treats the same situation differently and answers 3.
TEST_F(EditffOptionsTest, UnchangedDegreesEndChangeDegreeUnaccepted) {
    surface();
    hx::user().type({"3", "3"});
    degree();
    EXPECT_EQ(result, 5);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(journal().count("j4323"), 0);
    EXPECT_TRUE(journal().contains("menu", "Change Degree*Edit parameters"));
}

// In all three cases the typed degrees are within the limits and the surface is the obstacle. The
// result is then 1, not the 2 of a mistyped degree followed by Cancel. The first two show a
// message of their own; the closed surface shows none and makes one qxerr call instead.
TEST_F(EditffOptionsTest, DegreeRefusalsOfTheHost) {
    struct Case {
        const char* name;
        Grid grid;
        std::vector<std::string> typed;
        std::vector<std::string> shown;
        int qxerr_calls;
    } cases[] = {
        {"too many poles", {100, 4, 4, 4}, {"5", "3"}, {"Could not change degree / Maximum size exceeded"}, 0},
        {"multi-patch decrease", {6, 4, 4, 4}, {"2", "3"}, {"Can not decrease degree / of multi-patch B-surface"}, 0},
        {"closed surface", {4, 4, 4, 4, true}, {"4", "3"}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        surface(c.grid);
        hx::user().type(c.typed);
        // Only a message box needs an answer, so nothing is queued for the case that shows none.
        if (!c.shown.empty()) hx::user().answer(1);
        degree();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(journal().count("qxerr"), c.qxerr_calls);
        EXPECT_EQ(bsurf()->n_poles_u, c.grid.n_u) << "the face keeps its surface";
    }
}

// Stiffness changes the degree while the number of poles stays, so the upper limit follows from
// the poles: five of them carry at most degree 4. The lower limit is 2, one more than for the
// degree editor.
TEST_F(EditffOptionsTest, StiffnessLimits) {
    // Five poles each way: degrees 2 to 4 are allowed.
    struct Case {
        std::vector<std::string> typed;
        const char* refusal;
    } cases[] = {
        {{"1", "3"}, "U Degree less than minimum"},  {{"5", "3"}, "U Degree greater than maximum"},
        {{"3", "1"}, "V Degree less than minimum"},  {{"3", "5"}, "V Degree greater than maximum"},
        {{"2", "3"}, nullptr},                       {{"4", "3"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed[0] + " " + c.typed[1]);
        journal().clear();
        // Built anew for every case, since an accepted one changes the order the next would start
        // from.
        surface({5, 5, 4, 4});
        hx::user().type(c.typed);
        if (c.refusal) hx::user().answer(1).answer(2);
        stiffness();
        if (c.refusal) {
            EXPECT_THAT(messages(), ElementsAre(c.refusal));
            EXPECT_EQ(result, 2);
            EXPECT_EQ(journal().count("j4328"), 0);
        } else {
            EXPECT_EQ(result, 3);
            EXPECT_EQ(changed, 1);
            EXPECT_EQ(bsurf()->n_poles_u, 5) << "the poles stay";
            EXPECT_EQ(bsurf()->order_u, std::stoi(c.typed[0]) + 1);
        }
    }
}

TEST_F(EditffOptionsTest, UnchangedStiffnessIsAcceptedWithoutChange) {
    surface({5, 5, 4, 4});
    hx::user().answer(3);  // OK on the degrees shown
    stiffness();
    EXPECT_EQ(result, 3);
    // Accepted and unchanged are separate answers: result 3 with changed 0 means the user agreed
    // to the degrees shown and the host was not called.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(journal().count("j4328"), 0);
}

// These faces are turned down before the menu appears, so the script holds one answer, for the
// message box. A trim in v alone has to be caught as well as one in u, hence the third case, whose
// u range is the full 0 to 1.
TEST_F(EditffOptionsTest, StiffnessRefusesClosedAndTrimmedFaces) {
    struct Case {
        const char* name;
        Grid grid;
        double box[4];  // the face's trim box; u1 0 for none
        std::vector<std::string> shown;
    } cases[] = {
        {"closed", {4, 4, 4, 4, true}, {0, 0, 0, 0}, {"Can not change stiffness / of closed B-Surface"}},
        {"trimmed in u", {5, 5, 4, 4}, {0.0, 0.5, 0.0, 1.0}, {"Could not edit surface"}},
        {"trimmed in v only", {5, 5, 4, 4}, {0.0, 1.0, 0.2, 1.0}, {"Could not edit surface"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        surface(c.grid);
        // The closed case has an all-zero box and is left untrimmed; the others have an upper u
        // above zero.
        if (c.box[1] > 0) {
            hx::kernel::set_surface_curves(face, {NULL_TAG + 1});
            hx::trim::set_box(face, c.box[0], c.box[1], c.box[2], c.box[3]);
        }
        hx::user().answer(1);
        stiffness();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_FALSE(journal().contains("menu", "Change Stiffness"));
    }
}

TEST_F(EditffOptionsTest, TrimCutSequences) {
    struct Case {
        double lo, hi;
        bool periodic;
        std::vector<double> cuts;  // value, mode, value, mode ...
    } cases[] = {
        {1.2, 1.5, false, {1.5, EDITFF_KEEP_LOWER, 0.8, EDITFF_KEEP_UPPER}},
        {0.2, 0.6, false, {0.2, EDITFF_KEEP_UPPER, 0.5, EDITFF_KEEP_LOWER}},
        {0.25, 1.0, false, {0.25, EDITFF_KEEP_UPPER}},
        {0.0, 0.5, false, {0.5, EDITFF_KEEP_LOWER}},
        {-0.5, 0.5, false, {-0.5, EDITFF_KEEP_UPPER, 2.0 / 3.0, EDITFF_KEEP_LOWER}},
        {0.0, 1.0, false, {}},
        {0.1, 0.6, true, {0.1, EDITFF_KEEP_WINDOW}},
    };
    for (const Case& c : cases) {
        EditffCut cuts[2];
        const int n = editff_trim_cuts(c.lo, c.hi, c.periodic, cuts);
        ASSERT_GE(n, 0);
        // Checked before the loop reads the array, which has room for two cuts.
        ASSERT_LE(n, 2) << c.lo << " .. " << c.hi;
        std::vector<double> got;
        for (int k = 0; k < n; ++k) {
            got.push_back(cuts[k].values[0]);
            // The mode is stored as a double so that values and modes can be compared as one flat
            // list.
            got.push_back(double(cuts[k].mode));
        }
        EXPECT_THAT(got, testing::Pointwise(testing::DoubleNear(1e-12), c.cuts)) << c.lo << " .. " << c.hi;
    }
}

TEST_F(EditffOptionsTest, TrimWithTheDefaultsShowsNoChangeAndOkGoesBack) {
    surface();
    // The full range in both directions asks for no cut, so the menu offers No Change. The 3 is OK
    // there, which gives result 1, a step back, and not an accepted trim.
    hx::user().type({"0", "100", "0", "100"}).answer(3);
    EXPECT_EQ(trim(), NULL_TAG);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(journal().contains("menu", "Isoparametric Trim*No Change*Use Diagonal Points"));
    EXPECT_EQ(journal().count("em4340"), 0);
}

TEST_F(EditffOptionsTest, TrimCutsTheFaceInPlaceAndAsksAgain) {
    surface();
    hx::user().type({"25", "75", "0", "50"}).answer(2);
    EXPECT_EQ(trim(), NULL_TAG);
    // Cancel decides the result and the cuts decide changed, so a caller has to look at both: 2
    // with changed 1 means the face is already different.
    EXPECT_EQ(result, 2) << "Cancel at the menu shown again";
    EXPECT_EQ(changed, 1);
    // U 0.25 upper, then (0.75 - 0.25) / 0.75 lower; V 0.5 lower.
    EXPECT_EQ(journal().count("em4340"), 3);
    // The poles span 0 to 3, so 25 and 75 percent of u are x 0.75 and 2.25, and 50 percent of v is
    // y 1.5.
    EXPECT_THAT(point(0.0, 0.0), testing::Pointwise(testing::DoubleNear(1e-9), {0.75, 0.0, 0.0}));
    EXPECT_THAT(point(1.0, 1.0), testing::Pointwise(testing::DoubleNear(1e-9), {2.25, 1.5, 0.0}));
}

TEST_F(EditffOptionsTest, ATrimFailingAfterACutReportsTheFaceChanged) {
    surface();
    // U 25 to 75 %: the cut at 25 % goes into the face, the next one fails.
    hx::fail_nth_call("em4340", 2, 1);
    // Two answers follow the percentages: 1 closes the failure message and 2 cancels the menu that
    // comes back.
    hx::user().type({"25", "75", "0", "100"}).answer(1).answer(2);
    EXPECT_EQ(trim(), NULL_TAG);
    EXPECT_THAT(messages(), ElementsAre("Isoparametric trim failed / Respecify parameter value"));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(changed, 1) << "the face keeps the first cut";
    // The low corner has moved to 25 percent of 3. The cut made before the failure is not taken
    // back, which is why changed must be 1.
    EXPECT_THAT(point(0.0, 0.0), testing::Pointwise(testing::DoubleNear(1e-9), {0.75, 0.0, 0.0}));
}

// The window is checked before any cut. In a periodic direction it may be narrower than the whole
// but not wider: -10 to 100 is 110 percent. On a surface collapsed at u = 0, a trim is refused
// when it moves that side, and also when it moves v, whose curves run into the collapsed point;
// lowering the upper u bound alone is allowed.
TEST_F(EditffOptionsTest, TrimWindowRefusals) {
    struct Case {
        const char* name;
        Grid grid;
        std::vector<std::string> typed;
        const char* refusal;  // null: the cut is made
    } cases[] = {
        {"lower above upper", {}, {"60", "40", "0", "100"}, "Lower parameter greater than or equal to upper parameter"},
        {"equal in v", {}, {"0", "100", "50", "50"}, "Lower parameter greater than or equal to upper parameter"},
        {"periodic over 100 %", {4, 4, 4, 4, true}, {"-10", "100", "0", "100"},
         "Parameter exceed range - not allowed in periodic direction"},
        {"periodic narrower", {4, 4, 4, 4, true}, {"10", "60", "0", "100"}, nullptr},
        {"degenerate side moved", {4, 4, 4, 4, false, true}, {"10", "100", "0", "100"},
         "Isoparametric trim is not allowed due to surface degeneracy"},
        {"degenerate side kept", {4, 4, 4, 4, false, true}, {"0", "60", "0", "100"}, nullptr},
        {"degenerate side kept, v moved", {4, 4, 4, 4, false, true}, {"0", "60", "0", "50"},
         "Isoparametric trim is not allowed due to surface degeneracy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        surface(c.grid);
        hx::user().type(c.typed);
        if (c.refusal) hx::user().answer(1);
        // Queued for every case, because the menu returns after a refusal and after a cut alike.
        hx::user().answer(2);
        trim();
        EXPECT_EQ(result, 2);
        if (c.refusal) {
            EXPECT_THAT(messages(), ElementsAre(c.refusal));
            EXPECT_EQ(changed, 0);
            EXPECT_EQ(journal().count("bs_from_rec_face"), 0);
        } else {
            EXPECT_THAT(messages(), testing::IsEmpty());
            EXPECT_EQ(changed, 1);
            // The cut may go through either of the two calls, so their sum is what must be one.
            EXPECT_EQ(journal().count("em4341") + journal().count("em4340"), 1) << "one cut";
        }
    }
}

TEST_F(EditffOptionsTest, CoincidentDiagonalPointsAreRefused) {
    surface();
    // 4 asks for diagonal points, and both are placed at (1, 1, 0). The window they span has no
    // size, so it is refused; 1 then closes the message and 2 cancels the menu.
    hx::user().answer(4).position(1, 1, 0).position(1, 1, 0).answer(1).answer(2);
    trim();
    EXPECT_THAT(messages(), ElementsAre("Identical point or point not on sheet"));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(changed, 0);
}

TEST_F(EditffOptionsTest, DiagonalPointsFillTheWindow) {
    surface();
    // Corners at x 2.25 and 0.75, y 1.5 and 3: a quarter to three quarters
    // in u, from half to the top in v; OK takes the window they fill.
    hx::user().answer(4).position(2.25, 1.5, 0).position(0.75, 3, 0).answer(3).answer(2);
    trim();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(changed, 1);
    EXPECT_THAT(messages(), testing::IsEmpty());
    EXPECT_THAT(point(0.0, 0.0), testing::Pointwise(testing::DoubleNear(1e-6), {0.75, 1.5, 0.0}));
    EXPECT_THAT(point(1.0, 1.0), testing::Pointwise(testing::DoubleNear(1e-6), {2.25, 3.0, 0.0}));
}

TEST_F(EditffOptionsTest, ARefusedReplacementMapsTheKnotsBack) {
    surface({4, 4, 4, 4, false, false, 3.0});  // u knots over [0, 3]
    // Makes the host refuse the replacement after the cut itself has worked. The trim then has to
    // hand back its result as a separate surface, whose tag trim() returns.
    hx::program("qxresu").returns(1).out("qxresu", "error", 77);
    hx::user().type({"0", "50", "0", "100"});
    const tag_t made = trim();
    EXPECT_EQ(result, 3);
    EXPECT_EQ(changed, 1);
    const BSURF_DATA* record = hx::geom::surface_entity(made);
    ASSERT_NE(record, nullptr);
    // The lower half over the unit square, as the cut made it, not over the
    // face's box [0, 3] the replacement was tried with.
    EXPECT_DOUBLE_EQ(record->knots_u[0], 0.0);
    // The last of the n_poles + order knots. Half of the unit range is 0.5; a record still mapped
    // to the face's box would end at 3.
    EXPECT_DOUBLE_EQ(record->knots_u[record->n_poles_u + record->order_u - 1], 0.5);
    EXPECT_EQ(bsurf()->knots_u[bsurf()->n_poles_u + bsurf()->order_u - 1], 3.0) << "the face is as it was";
}

TEST_F(EditffOptionsTest, ATrimOfAFaceThatIsNotRectangularIsRefused) {
    surface();
    hx::trim::set_rectangular(face, false);
    hx::user().answer(1);
    trim();
    EXPECT_THAT(messages(), ElementsAre("Isoparametric trim only allowed on rectangularly parameterized face"));
    // Retyping percentages cannot help with such a face, so the result is 1 at once, where a bad
    // window leads back to the menu and ends with 2.
    EXPECT_EQ(result, 1);
}

// No direction is chosen, so the dialog's own default applies, and the surfaces that are closed or
// collapsed in u show that it divides u. Exactly 0 and 100 percent are turned down by the editor
// itself. Values beyond them go to the host, which fails, unless the surface is degenerate, in
// which case the editor refuses first.
TEST_F(EditffOptionsTest, DividePercentagesAtAndBeyondTheBoundaries) {
    struct Case {
        const char* name;
        Grid grid;
        const char* typed;
        const char* shown;          // null: no message
        bool host_asked;
    } cases[] = {
        {"at 0 %", {}, "0", "Isoparametric divide only allowed on non-boundary", false},
        {"at 100 %", {}, "100", "Isoparametric divide only allowed on non-boundary", false},
        {"at -10 %", {}, "-10", "Isoparametric divide failed / Respecify parameter value", true},
        {"at 110 %", {}, "110", "Isoparametric divide failed / Respecify parameter value", true},
        {"-10 % by a degenerate side", {4, 4, 4, 4, false, true}, "-10",
         "Isoparametric divide not allowed due to surface degeneracy", false},
        {"periodic direction", {4, 4, 4, 4, true}, "40", "Isoparametric divide not allowed in periodic direction",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        surface(c.grid);
        // The value, OK, 1 for the message, then Cancel in the dialog, which stays open after a
        // refusal and so gives result 2 each time.
        hx::user().set("Division Value", c.typed).press("OK").answer(1).press("Cancel");
        BSURF_DATA* piece = divide();
        EXPECT_EQ(piece, nullptr);
        EXPECT_EQ(result, 2);
        EXPECT_EQ(changed, 0);
        EXPECT_THAT(messages(), ElementsAre(c.shown));
        EXPECT_EQ(journal().count("j4339_do_feature"), c.host_asked ? 1 : 0);
        if (c.host_asked) {
            EXPECT_NEAR(divide_fraction(), std::stod(c.typed) / 100, 1e-12);
        }
        EXPECT_EQ(bsurf()->n_poles_u, c.grid.n_u) << "the face is as it was";
    }
}

TEST_F(EditffOptionsTest, AssociativeDivideHandsBackThePiece) {
    surface();
    hx::user().choose(0, {"Constant V"}).set("Division Value", "25").press("OK");
    BSURF_DATA* piece = divide();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(changed, 1);
    EXPECT_NEAR(divide_fraction(), 0.25, 1e-12);
    EXPECT_EQ(BSURF_check(piece), 0) << "the piece outlives the dialog's allocator mark";
    // The face keeps the lower quarter, the piece is the rest.
    EXPECT_THAT(point(1.0, 1.0), testing::Pointwise(testing::DoubleNear(1e-9), {3.0, 0.75, 0.0}));
    double at[18];
    double box[4];
    hx::geom::surface_box(piece, box);
    // box[1] and box[3] are the piece's upper u and v, so this evaluates its far corner, which
    // must still lie on the old edge at y 3.
    hx::geom::eval_surface(piece, box[1], box[3], 0, at);
    EXPECT_NEAR(at[1], 3.0, 1e-9);
    // The piece belongs to the caller once divide() has returned it, so the test has to give it up
    // itself.
    ev4350(piece);
}

TEST_F(EditffOptionsTest, ApplyDividesAndKeepsTheDialogOpen) {
    surface();
    // Item 6 is the Apply push button.
    hx::user().set("Division Value", "50").press(6).inspect([] {
        EXPECT_EQ(hx::dialog::current().title, "Isoparametric Divide");
    }).press("Cancel");
    BSURF_DATA* piece = divide();
    EXPECT_NEAR(divide_fraction(), 0.5, 1e-12);
    EXPECT_EQ(changed, 1);
    // Cancel normally gives 2. After an Apply it closes the dialog without undoing the divide, so
    // the accepted result and the piece both come back.
    EXPECT_EQ(result, 3) << "the divide Apply made stands";
    ASSERT_NE(piece, nullptr);
    ev4350(piece);
}

TEST_F(EditffOptionsTest, AHostErrorInTheDivideClosesItsAllocatorMark) {
    surface();
    hx::program("j4339_do_feature").throws(670077);
    hx::user().press("OK");
    EXPECT_THROW(divide(), Norvik::Error::Exception);
    // The fixture finds no memory mark left open and no block leaked.
}

TEST_F(EditffOptionsTest, APickedPointGivesThePercentage) {
    surface();
    // With constant V only the y of the point counts: 2.25 of 3 is 75 percent. Its x, halfway
    // across, would have given 50 had the wrong direction been used.
    const tag_t mark = hx::entity::create_point(part.tag(), {1.5, 2.25, 0.0});
    hx::user().choose(0, {"Constant V"}).select({mark}).inspect([] {
        EXPECT_EQ(hx::dialog::current().item("Division Value").value, "75");
    }).press("Cancel");
    BSURF_DATA* piece = divide();
    EXPECT_EQ(piece, nullptr);
    // The pick put a value in the dialog but nothing was applied, so Cancel gives the plain 2 and
    // no piece.
    EXPECT_EQ(result, 2);
    EXPECT_THAT(messages(), testing::IsEmpty());
    EXPECT_EQ(journal().count("j4339_do_feature"), 0) << "a pick only fills the value";
}

TEST_F(EditffOptionsTest, APointThatDoesNotReachTheFaceGivesNoPercentage) {
    surface();
    // Well outside the face, which ends at 3 in x and y. The host's answer is programmed to be a
    // miss, and the 1 in the script closes the message that follows.
    const tag_t far_away = hx::entity::create_point(part.tag(), {9.0, 9.0, 0.0});
    hx::program("QX_get_near_pt_on_face_srf").returns(QX_ERR_NO_HIT);
    hx::user().select({far_away}).answer(1).press("Cancel");
    divide();
    EXPECT_THAT(messages(), ElementsAre("Unable to find parameter percentage from point"));
}

}  // namespace
