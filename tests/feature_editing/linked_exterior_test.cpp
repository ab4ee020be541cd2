// Linked Exterior: the view directions and tolerances of the search, the
// registration through the feature-group chain, the create command's
// interpart warning, the edit (its items, its preloaded selections, the
// edit during an update, deselected candidate bodies) and the inquiry.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "feature_editing/linked_exterior_data.h"
#include "feature_editing/linked_exterior.h"
#include "feature_editing/linked_exterior_ui.h"
#include "form_features/fset_bui.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/qx.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxmath/toler.h"
#include "hxmessages/listing.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/linked_exterior.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using brevel::linked_exterior::view_directions;
using Direction = std::array<double, 3>;

// This is 1 / sqrt(3), the component of a unit vector equally inclined to three perpendicular
// axes: three times its square gives 1.
constexpr double kIsometric = 0.5773502691896258;

// The sizes are asserted first because the loop indexes both lists by the length of the first. A
// failed assertion leaves this helper only, so the caller still goes on to its next case.
// Directions are compared position by position, which makes their order part of the check.
void expect_directions(const std::vector<Direction>& actual, const std::vector<Direction>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[i][c], expected[i][c], 1e-15) << "direction " << i;
}

class LinkedExteriorSearchTest : public HostTest {};

TEST_F(LinkedExteriorSearchTest, ViewDirectionsOfEachChoice) {
    // A work coordinate system turned a quarter about Z: X = (0,1,0), Y = (-1,0,0).
    const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    // The current view comes back reversed, (0.6, 0, 0.8) as (-0.6, 0, -0.8), while the specified
    // direction below is used as given.
    const double current[3] = {0.6, 0, 0.8};
    const double specified[3] = {0, 0, -1};
    const Direction x{0, 1, 0}, y{-1, 0, 0}, z{0, 0, 1};
    const auto neg = [](Direction v) { return Direction{-v[0], -v[1], -v[2]}; };
    // The signs apply to the turned axes, not to the world ones: iso(1, 1, 1) is kIsometric * (x +
    // y + z), which points along (-1, 1, 1).
    const auto iso = [&](int sx, int sy, int sz) {
        Direction v{};
        for (int i = 0; i < 3; ++i) v[i] = kIsometric * (sx * x[i] + sy * y[i] + sz * z[i]);
        return v;
    };
    const std::vector<Direction> eight = {iso(1, 1, 1),   iso(1, -1, 1),   iso(1, -1, -1),  iso(1, 1, -1),
                                          iso(-1, 1, 1),  iso(-1, -1, 1),  iso(-1, -1, -1), iso(-1, 1, -1)};
    // Here the three axes come first and their opposites after them, unlike the choice of six,
    // where every axis is followed by its own opposite. The eight isometric directions then follow
    // in the same order as on their own.
    std::vector<Direction> fourteen = {x, y, z, neg(x), neg(y), neg(z)};
    fourteen.insert(fourteen.end(), eight.begin(), eight.end());
    struct Case {
        int views;
        std::vector<Direction> expected;
    };
    const Case cases[] = {
        {brevel::linked_exterior::kSixStandard, {x, neg(x), y, neg(y), z, neg(z)}},
        {brevel::linked_exterior::kEightIsometric, eight},
        {brevel::linked_exterior::kAllFourteen, fourteen},
        {brevel::linked_exterior::kCurrentView, {{-0.6, 0, -0.8}}},
        {brevel::linked_exterior::kSpecifiedDirection, {{0, 0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.views);
        expect_directions(view_directions(c.views, axes, current, specified), c.expected);
    }
}

TEST_F(LinkedExteriorSearchTest, ToleranceBelowTheSmallestFallsBackAndAValidOneIsKept) {
    FixturePart part("tolerances");
    brevel::linked_exterior::module().work_part = part.tag();
    // The start value differs from both texts and shows whether a call wrote to it: 1e-12 must
    // leave 0.25 in place, 0.02 must replace it.
    double session = 0.25;
    EXPECT_DOUBLE_EQ(brevel::linked_exterior::tolerance_of_text("1e-12", &session), TOLER_ask_distance_tol());
    EXPECT_DOUBLE_EQ(session, 0.25) << "a refused text leaves the session value";
    EXPECT_TRUE(journal().contains_fields("status", {"Tolerance is not valid, using default"}));
    // The refusal's status line has to go, or the final check for no status would find it.
    journal().clear();
    EXPECT_DOUBLE_EQ(brevel::linked_exterior::tolerance_of_text("0.02", &session), 0.02);
    EXPECT_DOUBLE_EQ(session, 0.02);
    EXPECT_FALSE(journal().contains("status"));
}

class LinkedExteriorTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The user interface methods are registered before any test calls edit(), which reaches
        // the dialog through the feature's registered method.
        XX_init_ui_method();
        part.emplace("exterior");
        body = part->solid(3);
        int count = 0;
        tag_t* list = nullptr;
        QX_body_ask_faces_sm(body, &count, &list);
        // The tags are copied into the fixture's own vector, so the list from the host can be
        // released at once.
        faces.assign(list, list + count);
        SM_free(list);
        feature = FREC_ask_frec_of_tag(part->feature(Norvik::XX_parmsClassId, "Linked Exterior", {body}));
        // Registering and building the part also write to the journal; clearing it leaves the
        // tests with the calls they cause themselves.
        journal().clear();
    }
    // The edit goes through the general feature call rather than straight to the dialog, so the
    // registration is exercised too. In these tests the result is 2 after Cancel and 3 when an
    // edit during an update ends with the links broken.
    int edit() {
        int result = 0;
        FMI_invoke_do_edit_dialog(feature, &result);
        return result;
    }
    hx::dialog::DialogView dialog() { return hx::dialog::current(); }

    std::optional<FixturePart> part;
    tag_t body = NULL_TAG;
    std::vector<tag_t> faces;
    Norvik::FEATURE_RECORD* feature = nullptr;
};

TEST_F(LinkedExteriorTest, GroupChainRegistersBothHooksOnce) {
    // The registration made directly in SetUp must not count here; what remains is what the
    // feature-group chain registers.
    journal().clear();
    FSET_init_ui_method();
    const std::string xx = std::to_string(Norvik::XX_parmsClassId);
    std::size_t inquire = 0, edits = 0;
    // Entries are counted by the class id in their first field, written as text, so hooks
    // registered for other classes do not affect the count. A sum of 1 rules out both a missing
    // and a double registration.
    for (const hx::JournalEntry& e : journal().named("FMI_set_inquire")) inquire += e.fields.at(0) == xx;
    for (const hx::JournalEntry& e : journal().named("FMI_set_do_edit_dialog")) edits += e.fields.at(0) == xx;
    EXPECT_EQ(inquire, 1u);
    EXPECT_EQ(edits, 1u);
}

TEST_F(LinkedExteriorTest, EditHidesCreateOptionsAndStartsWithTheFeaturesBody) {
    hx::user()
        .inspect([&] {
            const auto d = dialog();
            EXPECT_EQ(d.title, "Linked Exterior");
            EXPECT_FALSE(d.item("Hide Original").visible);
            EXPECT_FALSE(d.item("Create Non-Associative").visible);
            // Item 0 opens with the body that the feature was built from, before the user has
            // selected anything.
            EXPECT_EQ(d.at(0).objects, std::vector<tag_t>{body});
        })
        .press("Cancel");
    EXPECT_EQ(edit(), 2);
    EXPECT_FALSE(journal().contains("XX_edit_feature"));
}

TEST_F(LinkedExteriorTest, DuringAnUpdateOnlyTheLinksMayBeBroken) {
    hx::program("UPDATE_is_in_update").returns(1);
    hx::user().answer(1);
    EXPECT_EQ(edit(), 3);
    EXPECT_TRUE(journal().contains("Norvik::XX_parms::BreakLinks"));
    // Without this call the dialog's steps were never set up: the user gets the message, answered
    // with 1 above, instead of the dialog.
    EXPECT_FALSE(journal().contains("UI_STEPS_init_ui_data"));
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Edit Linked Exterior",
                                                      "The linked exterior feature cannot be edited during update.",
                                                      "Only the links may be broken."}));
}

TEST_F(LinkedExteriorTest, DeselectingABodyUnselectsItsFacesAndSaysSo) {
    hx::linked_exterior::set_visible_faces({faces.at(0), faces.at(1)});
    // Item 0 switches between the two lists: at "1" it shows faces, at "0" bodies. The script
    // selects two faces, goes back to deselect their body, then returns to the faces and finds
    // none left.
    hx::user()
        .set(0, "1")
        .press(brevel::linked_exterior::kLineSelectFaces)
        .inspect([&] { EXPECT_EQ(dialog().at(0).objects, (std::vector<tag_t>{faces.at(0), faces.at(1)})); })
        .set(0, "0")
        .deselect({body})
        .set(0, "1")
        .inspect([&] { EXPECT_TRUE(dialog().at(0).objects.empty()); })
        .press("Cancel");
    EXPECT_EQ(edit(), 2);
    EXPECT_TRUE(journal().contains_fields("status", {"Faces of deselected Candidate Bodies were also deselected"}));
}

TEST_F(LinkedExteriorTest, InterpartWarningOncePerSession) {
    hx::set_customer_default("Assemblies_AllowInterPart", 0);
    // The queued 1 answers the warning; the dialog that follows must have Create Non-Associative
    // switched on.
    hx::user().answer(1).inspect([&] { EXPECT_EQ(dialog().item("Create Non-Associative").value, "1"); }).press("Cancel");
    XX_UI_dialog();
    // No answer to a warning is queued for the second run, and the total over both runs must stay
    // at 1.
    hx::user().press("Cancel");
    XX_UI_dialog();
    EXPECT_EQ(journal().count("mtWarningDialog"), 1u);
}

TEST_F(LinkedExteriorTest, InquiryListsTheLinkState) {
    struct Case {
        int reachable;
        bool has_links;
        const char* line;
    };
    // A nonzero reachability code decides the line by itself: two codes have their own
    // explanation, and another one such as 42 gives the general sentence. At 0 the presence of
    // links makes the choice.
    const Case cases[] = {
        {XX_ERR_BODY_NOT_LOADED, false, "Interpart links are broken. Referenced body is not loaded."},
        {XX_ERR_BODY_MISSING, false, "Interpart links are broken. Referenced body is missing."},
        {42, false, "Interpart links are broken."},
        {0, true, "The interpart links are not broken."},
        {0, false, "No interpart links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        hx::program("XX_ask_all_interpart_data_reachable").returns(c.reachable);
        hx::program("XX_has_interprt_links").returns(c.has_links ? 1 : 0);
        int result = -1;
        EXPECT_EQ(xx_ui_inquire(feature, 0, nullptr, &result), 0);
        const auto& lines = hx::listing::lines();
        // Whole lines are compared, so the longer messages about a broken link cannot stand in for
        // the general one.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        EXPECT_EQ(*hx::listing::value_of("Number of candidate bodies = "), "1");
    }
}

}  // namespace
