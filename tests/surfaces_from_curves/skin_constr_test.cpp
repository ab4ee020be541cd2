// The edit of through-curves and through-curve-mesh skins: which edit runs,
// the classic menu over the feature builder, its tolerance and rebuild
// dialogs and the boundary constraints.
#include <algorithm>
#include <cstdio>

#include "brevel_release.h"
#include <string>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmath/toler.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/kernel_interface.h"
#include "hxmessages/messages.h"
#include "skin_fixture.h"
#include "surfaces_from_curves/skin_constr.h"

namespace {

using Norvik::SKIN_CONSTR_feature_parms;

// Fixture for the edit tests. A test builds a feature with make(), queues the user's answers on
// hx::user() and only then calls menu(), which plays them back; the results are read from the
// journal, from constr and from the builder records. Tests that loop over several cases clear the
// journal so that shown() counts from the first menu of the current case.
class SkinConstrTest : public SkinTest {
protected:
    // A constraint skin: through curves by default, version 20, three section strings.
    Norvik::FEATURE_RECORD* make(int type = 3, int version = 20, std::vector<int> params = {1, 1, 2, 0, 0, 0, 0, 0, 0, 0},
                                 std::vector<int> ctype = {0, 0}) {
        // Through curves get three strings in the first group; a mesh gets two in each of the
        // first two groups, which is why the mesh tests find two primaries.
        Spec shape;
        shape.type = type;
        shape.version = version;
        shape.params = std::move(params);
        shape.strings = type == 2 ? std::vector<int>{2, 2, 0, 0, 0} : std::vector<int>{3, 0, 0, 0, 0};
        shape.constraint_class = true;
        shape.bodies = bodies;
        Norvik::FEATURE_RECORD* frec = make_skin(shape);
        // The downcast holds because constraint_class made make_skin() build the constraint
        // parameters; parms is the fixture's pointer to the feature made last.
        constr = static_cast<SKIN_CONSTR_feature_parms*>(parms);
        // The list is as long as the vector passed in: the tests give two entries for through
        // curves and four for a mesh, one for each boundary.
        OM_set_ints(constr, SKIN_CONSTR_feature_parms::ctypeAttId, static_cast<int>(ctype.size()), ctype.data());
        return frec;
    }
    // Queue the answers before the call. In them 1 is Back, 2 is Cancel and 3 is OK, while the
    // menu's own entries count from 5, so the entry at position 2 is answered with 7. The return
    // value uses the same 1, 2 and 3.
    int menu(Norvik::FEATURE_RECORD* frec, int* error = nullptr) {
        int response = 0, ignored = 0;
        SKIN_CONSTR_edit_menu(frec, &response, error ? error : &ignored);
        return response;
    }
    // The menu text as the host showed it the n-th time.
    std::string shown(std::size_t n = 0) {
        // Field 1 of a gt101 call is the entry text. An n beyond the recorded calls gives an empty
        // string, so a menu that did not appear shows up as a failed comparison.
        const auto calls = journal().named("gt101");
        return n < calls.size() ? calls[n].fields.at(1) : std::string();
    }
    // The entries the menu offers for the feature (shown once and cancelled).
    std::string shown_entries(Norvik::FEATURE_RECORD* frec) {
        // The count taken before the call is the index of the menu about to be shown, so this
        // works without clearing the journal.
        const std::size_t before = journal().named("gt101").size();
        hx::user().answer(2);
        menu(frec);
        return shown(before);
    }
    // The position (from 0) of an entry in a menu text.
    static int entry_position(const std::string& text, const std::string& entry) {
        // Entries end with '*', so the stars ahead of an entry give its position. In
        // "Tolerance*Add String*Remove String*" two stars precede "Remove String", which gives 2
        // and the answer 5 + 2 = 7.
        const std::size_t at = text.find(entry);
        EXPECT_NE(at, std::string::npos) << text;
        return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '*'));
    }
    std::vector<int> ctype() const {
        // An attribute without elements reads as an empty vector, so it can be compared like a
        // filled one.
        const auto* v = static_cast<const int*>(constr->ctype.elements);
        return v ? std::vector<int>(v, v + constr->ctype.length) : std::vector<int>{};
    }
    void expect_no_builder() const {
        // Leaving the edit must both clear the current builder and release the section profiles
        // made for it; either one left behind would leak into the next edit.
        EXPECT_EQ(SKIN_get_feature_builder(), 0u);
        EXPECT_EQ(hx::builders::live_profiles(), 0u);
    }
    // A body of four faces made before the skin: its faces can be referenced.
    void give_faces() {
        // Call this before make() when the skin should be able to reference the faces.
        // UnusableFacesEndTheEdit turns the order round to get faces that are newer than the skin.
        body = hx::entity::create_body(part, true, 4);
        hx::feature::create_feature(part, {Norvik::SKIN_PARMS_c, "Base", {body}});
        bodies = {};
    }
    // Needs give_faces() first; i runs from 0 to 3, and at() throws beyond that.
    tag_t face(int i) const { return hx::entity::find(body)->faces.at(i); }

    // Points at the parameters of the feature made last; a further make() moves it, so values of
    // an earlier feature must be read before.
    SKIN_CONSTR_feature_parms* constr = nullptr;
    std::vector<tag_t> bodies;
    tag_t body = NULL_TAG;
};

// ---- entry and routing ----------------------------------------------------------

TEST_F(SkinConstrTest, EditRunsTheHostCommandOrTheMenuByTypeAndBuilders) {
    // One row is one route: with a command the host's dialog takes over, with menu the classic
    // menu opens, and with neither the edit ends at once.
    struct Case {
        int type;
        bool section_builders;
        const char* command;  // null: none
        bool menu;
    };
#ifndef BREVEL_EARLIER_RELEASE
    // Types 3 and 2 go to the host command, type 3 even without section builders. Type 1 has no
    // command: it gets the menu without section builders and nothing with them.
    const Case cases[] = {
        {3, false, "\"Norvik::ModlSurfaceUI::TC\"", false}, {2, true, "\"Norvik::ModlSurfaceUI::TCM\"", false},
        {1, true, nullptr, false}, {1, false, nullptr, true},
    };
#else
    // Here the mesh and through-curves skins fall back to the menu when there are no section
    // builders; the dialogs they open with them are tested below.
    const Case cases[] = {{3, false, nullptr, true}, {2, false, nullptr, true}, {1, true, nullptr, false}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        journal().clear();
        hx::program("SKIN_has_section_builders").returns(c.section_builders ? 1 : 0);
        // An unusual value, so that finding -2 in the response shows that the host command's
        // result was passed on.
        hx::program("UIFW_edit_command").returns(-2);
        Norvik::FEATURE_RECORD* frec = make(c.type);
        // Queued only where a menu is expected, since no other route would use up the answer.
        if (c.menu) hx::user().answer(2);
        int response = 0;
        EXPECT_EQ(SKIN_CONSTR_edit(frec, &response), 0);
        // In the row with neither command nor menu the 2 comes from the edit itself, because no
        // Cancel was queued for it.
        EXPECT_EQ(response, c.command ? -2 : 2);
        // Comparing the two truth values checks both directions: the command runs where one is
        // named and stays away where none is.
        EXPECT_EQ(c.command != nullptr, journal().contains("UIFW_edit_command"));
        if (c.command) {
            EXPECT_TRUE(journal().contains("UIFW_edit_command", c.command));
        }
        EXPECT_EQ(c.menu, journal().contains("gt101"));
        expect_no_builder();
    }
}

#ifdef BREVEL_EARLIER_RELEASE
// With section builders a through-curves skin opens this release's Through
// Curves dialog and a through-curve-mesh skin its Through Curve Mesh dialog
// (Cancel in both).
TEST_F(SkinConstrTest, EarlierReleaseDialogsOpen) {
    hx::program("SKIN_has_section_builders").returns(1);
    hx::user().press("Cancel");
    int response = 0;
    EXPECT_EQ(SKIN_CONSTR_edit(make(3), &response), 0);
    EXPECT_EQ(response, -3);
    EXPECT_TRUE(journal().contains("dialog.open", "Through Curves"));
    hx::user().press("Cancel");
    // Reset so that the second -3 can only come from the mesh dialog.
    response = 0;
    EXPECT_EQ(SKIN_CONSTR_edit(make(2), &response), 0);
    EXPECT_EQ(response, -3);
    EXPECT_TRUE(journal().contains("dialog.open", "Through Curve Mesh"));
    EXPECT_FALSE(journal().contains("gt101"));
}
#endif

// At most one registration is allowed rather than exactly one, so the test also holds when the
// method was registered before it ran and both calls here do nothing.
TEST_F(SkinConstrTest, RegistrationHappensOnce) {
    SKIN_CONSTR_init_ui_method();
    SKIN_CONSTR_init_ui_method();
    EXPECT_LE(journal().count("FMI_set_do_edit_dialog"), 1u);
}

// The failure does not come back through the return value, which stays 0: the user gets the error
// message and a display refresh, and the caller sees the response of a cancelled edit.
TEST_F(SkinConstrTest, BuilderFailureIsReportedAndEndsWithCancel) {
    hx::program("JA_FEATURE_create_mesh_surface_builder").returns(1920002);
    int response = 0;
    EXPECT_EQ(SKIN_CONSTR_edit(make(1), &response), 0);
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(journal().contains("cmerr", "1920002"));
    EXPECT_TRUE(journal().contains("DSS_REFRSH_refresh_display"));
    EXPECT_FALSE(journal().contains("gt101"));
}

// ---- menu entries ---------------------------------------------------------------------

TEST_F(SkinConstrTest, EntriesFollowTypeVersionAndConstraints) {
    // Rows pair stored words with the exact menu text. Word 0 is the alignment or mesh option,
    // word 1 the patch type and word 3 the mesh's spline-point switch.
    struct Case {
        const char* what;
        int type, version;
        std::vector<int> params, ctype;
        const char* expected;
    };
    // Simple is stored as 10 added to a word: patch type 11 is type 1 with Simple, and mesh option
    // 12 is option 2 with Simple. In the through-curves rows Simple takes away "Edit V Degree",
    // and a non-zero constraint type brings in "Edit Constraint Direction", which shifts the
    // entries after them.
    const Case cases[] = {
        {"through curves, old", 3, 1, {1, 1, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0},
         "\"Tolerance*Edit V Degree*Add String*Remove String*Respecify Starting Curve*Edit Alignment*Show Parameters*"
         "Edit Boundary Constraints*Edit Constraint Type*Simple - OFF*\""},
        {"through curves, constrained, simple", 3, 2, {1, 11, 2, 0, 0, 0, 0, 0, 0, 0}, {1, 0},
         "\"Tolerance*Add String*Remove String*Respecify Starting Curve*Edit Alignment*Show Parameters*"
         "Edit Boundary Constraints*Edit Constraint Type*Edit Constraint Direction*Simple - ON *\""},
        {"through curves, constrained, multiple patches", 3, 2, {1, 2, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 2},
         "\"Tolerance*Edit V Degree*Add String*Remove String*Respecify Starting Curve*Edit Alignment*Show Parameters*"
         "Edit Boundary Constraints*Edit Constraint Type*Edit Constraint Direction*Simple - OFF*\""},
        {"mesh", 2, 20, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0},
         "\"Tolerance*Add String*Remove String*Respecify Starting Curve*Show Parameters*Edit Boundary Constraints*"
         "Edit Constraint Type*Special Type - OFF       *Rebuild       *\""},
        {"mesh with spline points", 2, 20, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0},
         "\"Tolerance*Add String*Remove String*Respecify Starting Curve*Show Parameters*Edit Boundary Constraints*"
         "Edit Constraint Type*Spline Points - ON *Rebuild       *\""},
        {"mesh, simple", 2, 20, {12, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0},
         "\"Tolerance*Add String*Remove String*Respecify Starting Curve*Show Parameters*Edit Boundary Constraints*"
         "Edit Constraint Type*Simple - ON *Rebuild       *\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make(c.type, c.version, c.params, c.ctype);
        hx::user().answer(2);
        EXPECT_EQ(menu(frec), 2);
        // The whole text is compared, including the quotes the journal puts round strings and the
        // padding blanks, because the answers used in the other tests depend on the order of the
        // entries.
        EXPECT_EQ(shown(), c.expected);
        EXPECT_TRUE(journal().contains("gt101", "\"Edit Parameters*Edit parameters for " +
                                                     std::string(c.type == 3 ? "THRU_CURVE" : "THRU_CURVE_MESH")));
    }
}

TEST_F(SkinConstrTest, StoredWordsAreReadFromTheirPlaceAndNeverPastTheEnd) {
    // Longer than expected: the words follow the first expected + 1.
    std::vector<int> longer(21, 0);
    // Ten words are expected, so in a longer list they start at index 10 + 1 = 11, and word 1, the
    // patch type, lies at 12. Read from the front, word 1 would be 0 and the menu would show
    // Simple as off.
    longer[11 + 1] = 11;  // patch type 1 with Simple
    Norvik::FEATURE_RECORD* frec = make(3, 20, longer);
    hx::user().answer(2);
    menu(frec);
    EXPECT_NE(shown().find("Simple - ON *"), std::string::npos) << shown();
    // Shorter than expected: read as far as it goes.
    journal().clear();
    // Just two words are stored; the second, 12, is patch type 2 with Simple. The other eight have
    // to be taken as absent instead of being read from beyond the list.
    frec = make(3, 20, {1, 12});
    hx::user().answer(2);
    menu(frec);
    EXPECT_NE(shown().find("Simple - ON *"), std::string::npos) << shown();
}

// Without constraints the entry goes from OFF to Spline Points, Simple and back to OFF. With a
// constraint on a boundary Spline Points is left out, so the third pick is already at Simple
// again.
TEST_F(SkinConstrTest, SpecialTypeCyclesAndSkipsSplinePointsUnderConstraints) {
    const struct {
        std::vector<int> ctype;
        std::vector<std::string> texts;
    } cases[] = {
        {{0, 0, 0, 0}, {"Special Type - Spline Pts*", "Special Type - Simple    *", "Special Type - OFF       *"}},
        {{1, 0, 0, 0}, {"Special Type - Simple    *", "Special Type - OFF       *", "Special Type - Simple    *"}},
    };
    for (const auto& c : cases) {
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make(2, 20, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, c.ctype);
        const int special = 5 + 7;  // the eighth entry
        hx::user().answer(special).answer(special).answer(special).answer(2);
        menu(frec);
        // shown(0) is the menu as it opened, so the text after pick i is found at i + 1.
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_NE(shown(i + 1).find(c.texts[i]), std::string::npos) << shown(i + 1);
    }
}

TEST_F(SkinConstrTest, SpecialTypeFoldsIntoTheWordsOnAccept) {
    Norvik::FEATURE_RECORD* frec = make(2, 20, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0});
    // The toggles work on the menu's own state; what the feature stores is checked after OK,
    // through the record found by its tag.
    hx::user().answer(12).answer(12).answer(3);  // spline points, then simple
    EXPECT_EQ(menu(frec), 3);
    const auto words = journal().named("SKIN_journal_feature_parameters");
    ASSERT_FALSE(words.empty());
    const hx::builders::SkinRecord* record = hx::builders::skin_of(frec->Tag());
    // Stops here when the feature has no record, because the checks below dereference it.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->parameters[0], 10) << "Simple adds 10 to the mesh option";
    EXPECT_EQ(record->parameters[3], 0) << "Simple clears Spline Points";
}

// A refused entry writes its message to the status line and shows the menu again with unchanged
// text and unchanged constraint types.
TEST_F(SkinConstrTest, RefusedEntriesSayWhyAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<int> params, ctype;
        int entry;  // answer of the entry
        const char* message;
    };
    // Word 0 at 7 is spline-point alignment and word 1 at 4 is the match-string patch type. With
    // "Edit V Degree" shown and no constraints, the boundary, type and Simple entries are at
    // positions 7, 8 and 9, hence the answers 12, 13 and 14.
    const Case cases[] = {
        {"boundary under spline-point alignment", {7, 1, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0}, 12,
         "Constraint not allowed for spline point option"},
        {"type under match-string patches", {1, 4, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0}, 13,
         "Constraint not allowed for match string patch type"},
        {"Simple under spline-point alignment", {7, 1, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0}, 14,
         "Cannot choose both simple and spline point options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make(3, 1, c.params, c.ctype);
        hx::user().answer(c.entry).answer(2);
        menu(frec);
        EXPECT_TRUE(journal().contains_fields("status", {c.message})) << journal().tail(12);
        EXPECT_EQ(shown(0), shown(1)) << "the toggle kept its text";
        EXPECT_EQ(ctype(), c.ctype);
    }
}

// The stored words already combine Spline Points with a constraint on the second boundary. The
// toggle does not step on to Simple from there: it reports the conflict and the entry still reads
// ON.
TEST_F(SkinConstrTest, SplinePointsToggleIsRefusedUnderConstraints) {
    Norvik::FEATURE_RECORD* frec = make(2, 20, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0});
    hx::user().answer(12).answer(2);
    menu(frec);
    EXPECT_TRUE(journal().contains_fields("status", {"Constraint not allowed for spline point option"}));
    EXPECT_NE(shown(1).find("Spline Points - ON *"), std::string::npos);
}

// Spline points refused after "By Points": the points the alignment dialog
// put aside come back with the earlier method.
TEST_F(SkinConstrTest, RefusedSplinePointsGiveByPointsItsPointsBack) {
    // Word 0 at 6 is By Points; word 1 at 11 has Simple on, and that is what makes the later
    // choice of Spline Points fail.
    Norvik::FEATURE_RECORD* frec = make(3, 2, {6, 11, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0});
    // The position is looked up because entries ahead of "Edit Alignment" come and go with the
    // stored words.
    const std::string text = shown_entries(frec);
    const int alignment = 5 + entry_position(text, "Edit Alignment*");
    const int curve = 1;
    const double at = 0.25;
    // The builder exists only while the menu runs, so the point is set from a queued step. The
    // lambda captures curve and at by reference, and they stay alive until menu() returns.
    hx::user().inspect([&] {
        ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_profile_point_alignment(SKIN_get_feature_builder(), 2, 1, &curve, &at), 0);
    });
    hx::user().answer(alignment).choose("Alignment Method", {"Spline Points"}).press("OK");
    // Runs after the dialog's OK: the refusal must have put the point back on profile 2 with its
    // curve and its parameter 0.25.
    hx::user().inspect([&] {
        auto points = hx::builders::point_alignment(SKIN_get_feature_builder());
        EXPECT_EQ(points[2], (std::vector<std::pair<int, double>>{{curve, at}}));
    });
    hx::user().answer(2);
    menu(frec);
    EXPECT_TRUE(journal().contains_fields("status", {"Cannot choose both simple and spline point options"}));
    EXPECT_TRUE(journal().contains("JA_MESH_SURFACE_BUILDER_restore_points_alignment"));
    expect_no_builder();
}

// Remove String on the builder: accepted, the feature keeps what the
// builder holds; cancelled, it keeps its strings.
TEST_F(SkinConstrTest, StringEditsReachTheFeatureOnlyWhenAccepted) {
    // 3 accepts the menu and 2 cancels it; the edit up to that point is the same in both passes.
    for (int leave : {3, 2}) {
        SCOPED_TRACE(leave);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make(2);
        // Copied before the edit, since the accepted pass changes what the feature keeps.
        const std::vector<tag_t> primaries = kept(frec->Tag(), 0);
        // Entry 7 opens Remove String, the next 3 confirms the picked string, and the last answer
        // leaves the menu.
        hx::user().answer(7).select({primaries[0]}).answer(3).answer(leave);  // Remove String
        EXPECT_EQ(menu(frec), leave);
        const std::vector<tag_t> expected = leave == 3 ? std::vector<tag_t>{primaries[1]} : primaries;
        EXPECT_EQ(kept(frec->Tag(), 0), expected);
        EXPECT_EQ(leave == 3, journal().contains("JA_FEATURE_BUILDER_commit_feature"));
        // Accepting sets 0x0800 in the edit flags; cancelling must leave them at 0.
        EXPECT_EQ(parms->edit_flags, leave == 3 ? 0x0800 : 0);
        expect_no_builder();
    }
}

// The alignment dialog itself accepts Spline Points; the menu then finds the conflict, reports it
// and returns to the earlier method, so OK must not carry the refused choice into the feature.
TEST_F(SkinConstrTest, SplinePointAlignmentIsUndoneUnderSimpleOrConstraints) {
    struct Case {
        const char* what;
        std::vector<int> params, ctype;
        const char* message;
    };
    // The first row conflicts through Simple (1 + 10 in word 1), the second through a constraint
    // on the first boundary with Simple off.
    const Case cases[] = {
        {"Simple on", {1, 11, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0}, "Cannot choose both simple and spline point options"},
        {"a boundary constraint", {1, 2, 2, 0, 0, 0, 0, 0, 0, 0}, {1, 0}, "Constraint not allowed for spline point option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make(3, 2, c.params, c.ctype);
        const std::string text = shown_entries(frec);
        // "Edit V Degree" comes ahead of this entry and is not offered for every patch type, so a
        // fixed number would not serve both rows.
        const int alignment = 5 + entry_position(text, "Edit Alignment*");
        // Spline Points in the method dialog, then a new tolerance so that
        // the accepted edit is committed with the words it ends with.
        hx::user().answer(alignment).choose("Alignment Method", {"Spline Points"}).press("OK");
        hx::user().answer(5).set("Distance Tolerance", "0.05").press("OK").answer(3);
        EXPECT_EQ(menu(frec), 3);
        EXPECT_TRUE(journal().contains_fields("status", {c.message})) << journal().tail(12);
        const hx::builders::SkinRecord* record = hx::builders::skin_of(frec->Tag());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->parameters[0], 1) << "the earlier method stays";
        expect_no_builder();
    }
}

TEST_F(SkinConstrTest, CurveEditDropsItsOwnMarkAndMarksTheStringsEdited) {
    Norvik::FEATURE_RECORD* frec = make(1);
    tag_t list = NULL_TAG;
    // The test creates the list and hands it to the edit as the answer of a query; the edit then
    // has to release it, which the last check confirms.
    KI_crlist(KI_LIST_TYPE_INTEGERS, &list);
    KI_ptinli(list, curves[0]);
    // Queued answers are used in order: the first query finds no sketch strings, the second finds
    // the curve strings, and "Edit Curve" is offered on the strength of the latter.
    hx::program_next("SKIN__ask_parm_profiles").returns(NULL_TAG);  // no sketch strings
    hx::program_next("SKIN__ask_parm_profiles").returns(list);      // the curve strings
    // With section builders SKIN_CONSTR_edit() would end without a menu for this type, so the test
    // goes through menu() directly.
    hx::program("SKIN_has_section_builders").returns(1);
    hx::program("CURVE_UI_edit_tool_no_update").returns(3);
    // The rollback id is read before and after the curve edit. It goes from 3 to 7, which tells
    // the menu that the curve edit set a mark of its own and which one to delete.
    hx::program_next("CM__ask_rollback_id").returns(3);
    hx::program_next("CM__ask_rollback_id").returns(7);  // the curve edit set a mark
    hx::user().answer(6).answer(3);
    EXPECT_EQ(menu(frec), 3);
    EXPECT_NE(shown().find("Tolerance*Edit Curve*"), std::string::npos) << shown();
    EXPECT_TRUE(journal().contains("UNDO_QJ_delete_mark", "7"));
    // 0x0800 is what accepting sets in any case; the additional 0x1000 marks the strings as
    // edited.
    EXPECT_EQ(parms->edit_flags, 0x1800);
    EXPECT_EQ(hx::kernel::list_type(list), 0) << "the curve-string list is released";
}

// ---- leaving and applying ---------------------------------------------------------

TEST_F(SkinConstrTest, BackAndCancelLeaveTheFeatureAndNoBuilder) {
    // Made once, ahead of both skins, so its faces are older than either feature and can be
    // referenced.
    give_faces();
    for (int leave : {1, 2}) {
        SCOPED_TRACE(leave);
        Norvik::FEATURE_RECORD* frec = make(3, 1);
        Norvik::OM::OM__log(parms);
        // A value other than 0 makes it possible to tell restored flags from flags that were
        // merely cleared.
        parms->edit_flags = 0x4;
        // A face written straight into the parameters goes back too.
        hx::user().answer(12).answer(5).select({face(1)}).answer(3).answer(leave);
        EXPECT_EQ(menu(frec), leave);
        // The pick had already written a constraint type and a face reference into the parameters,
        // so both have to be taken back, not just left alone.
        EXPECT_EQ(ctype(), (std::vector<int>{0, 0}));
        EXPECT_EQ(constr->fref.length, 0);
        EXPECT_EQ(parms->edit_flags, 0x4);
        // Accepting can raise the version, as the next test shows; leaving by Back or Cancel must
        // not.
        EXPECT_EQ(parms->version, 1);
        EXPECT_FALSE(journal().contains("JA_FEATURE_BUILDER_commit_feature"));
        expect_no_builder();
    }
}

// OK marks the feature as edited in each row, but the builder is committed and the update logged
// only when something was changed.
TEST_F(SkinConstrTest, AcceptMarksTheFeatureAndCommitsOnlyWhenNeeded) {
    struct Case {
        int type, version;
        bool change;  // a new tolerance
        int expected_version;
    };
    // Through curves go from version 20 to 40 but stay at 5, a mesh goes from 1 to 40, and version
    // 50 is not lowered.
    const Case cases[] = {{3, 20, false, 40}, {3, 5, false, 5}, {2, 1, false, 40}, {3, 50, true, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make(c.type, c.version);
        Norvik::OM::OM__log(parms);
        parms->edit_flags = 0x4;
        if (c.change) hx::user().answer(5).set("Distance Tolerance", "0.05").press("OK");
        hx::user().answer(3);
        EXPECT_EQ(menu(frec), 3);
        // The new bit is added to the flags already there: 0x4 with 0x800 gives 0x804.
        EXPECT_EQ(parms->edit_flags, 0x804);
        EXPECT_EQ(parms->version, c.expected_version);
        EXPECT_EQ(c.change, journal().contains("JA_FEATURE_BUILDER_commit_feature"));
        EXPECT_EQ(c.change, journal().contains("UPDATE_log_object_to_update"));
        if (c.change) {
            EXPECT_EQ(hx::builders::skin_of(frec->Tag())->tolerance_texts[0], "0.05");
        }
        expect_no_builder();
    }
}

// The validation can fail by return code or by exception. Both must end the same way: the error is
// printed, the menu opens again, and nothing has been written to the feature.
TEST_F(SkinConstrTest, FailedValidationReloadsTheMenu) {
    for (bool thrown : {false, true}) {
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make(3);
        if (thrown)
            hx::program_next("JA_MESH_SURFACE_BUILDER_validate_feature_parameters").throws(670321);
        else
            hx::program_next("JA_MESH_SURFACE_BUILDER_validate_feature_parameters").returns(670321);
        // The 3 runs into the failed validation; the 2 answers the menu that opens again after it.
        hx::user().answer(3).answer(2);
        EXPECT_EQ(menu(frec), 2);
        EXPECT_TRUE(journal().contains("CMERR_print_error", "670321"));
        // One read is made when the menu opens and one after the failure, so that editing goes on
        // from what the builder holds.
        EXPECT_EQ(journal().count("JA_MESH_SURFACE_BUILDER_get_parameters_data"), 2u) << "the builder's state reloaded";
        EXPECT_EQ(parms->edit_flags, 0);
        expect_no_builder();
    }
}

TEST_F(SkinConstrTest, RejectedToleranceTextsAbortTheApplyAndLeaveNothing) {
    Norvik::FEATURE_RECORD* frec = make(3);
    // This result stands for each call, not just the next one.
    hx::program("JA_MESH_SURFACE_BUILDER_set_tolerance_string").returns(EXP_ERR_BAD_TOLERANCE);
    hx::user().answer(3);
    int response = 0, error = 0;
    // The exception passes through the menu to the caller, so the cleanup checked below has to
    // happen while it unwinds.
    EXPECT_THROW(SKIN_CONSTR_edit_menu(frec, &response, &error), Norvik::Error::Exception);
    EXPECT_TRUE(journal().contains("EXP_display_error", std::to_string(EXP_ERR_BAD_TOLERANCE)));
    EXPECT_EQ(parms->edit_flags, 0) << "the flags written before the failure go back";
    // An accepted edit would have raised 20 to 40, so 20 shows that the broken-off apply left no
    // trace.
    EXPECT_EQ(parms->version, 20);
    expect_no_builder();
}

// ---- tolerance dialog --------------------------------------------------------------------

class SkinConstrToleranceTest : public SkinConstrTest {
protected:
    int run(Norvik::FEATURE_RECORD* frec, std::vector<int> params) {
        // Kept in a member because the dialog writes into the words and the tests read them
        // afterwards.
        words = std::move(params);
        // The error starts at -1, so the check for 0 proves that the dialog set it.
        int response = 0, error = -1;
        SKIN_CONSTR_tolerance_dialog(frec, words.data(), backup, tolerances, texts, &response, &error);
        EXPECT_EQ(error, 0);
        return response;
    }
    std::vector<int> words;
    // The state to return to, while the dialog works on tolerances. Both start out equal and agree
    // with the texts, so a difference found later comes from the dialog.
    double backup[3] = {0.01, 0.5, 0.02};
    double tolerances[3] = {0.01, 0.5, 0.02};
    SKIN_tolerance_texts texts{"0.01", "0.5", "0.02"};
};

TEST_F(SkinConstrToleranceTest, ThroughCurvesRules) {
    struct Case {
        const char* what;
        std::vector<int> params;
        const char* distance;
        const char* angle;
        double expected_distance;
        int expected_fit;
        const char* status;  // the last status text
    };
    // Both rows use the same arrays. The first leaves tolerances[0] at 0.03, so the 0.01 expected
    // in the second is the backup's value and not a leftover. A typed 0 switches the fit word from
    // 2 to 1 instead of being stored as a distance.
    const Case cases[] = {
        {"taken", {1, 1, 2}, "0.03", "0.4", 0.03, 2, ""},
        {"exact fitting keeps the previous distance", {1, 1, 2}, "0", "0.4", 0.01, 1, "Exact Fitting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Norvik::FEATURE_RECORD* frec = make(3);
        hx::user().set("Distance Tolerance", c.distance).set("Angle Tolerance", c.angle).press("OK");
        EXPECT_EQ(run(frec, c.params), 3);
        EXPECT_DOUBLE_EQ(tolerances[0], c.expected_distance);
        EXPECT_DOUBLE_EQ(tolerances[1], 0.4);
        EXPECT_EQ(words[2], c.expected_fit);
        EXPECT_EQ(hx::messages::status_text(), c.status);
    }
}

TEST_F(SkinConstrToleranceTest, RefusedValuesShowTheDialogAgain) {
    struct Case {
        int type;
        const char* item;
        const char* value;
        const char* message;
    };
    // An angle or intersection tolerance of 0 is refused, unlike a distance of 0, which means
    // exact fitting. "1+" does not parse as an expression and gets its own message.
    const Case cases[] = {
        {3, "Angle Tolerance", "0", "Invalid Tolerance"},
        {3, "Distance Tolerance", "1+", "Invalid Expression in Tolerance"},
        {2, "Intersect Tolerance", "0", "Invalid Tolerance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        journal().clear();
        // The text buffer is shared by the rows, and a refused text such as "1+" could otherwise
        // still be in it when the next dialog opens.
        std::snprintf(texts[0], SKIN_TEXT_SIZE, "%s", "0.01");
        Norvik::FEATURE_RECORD* frec = make(c.type);
        // OK is refused and brings the dialog up a second time; Cancel answers that one, which
        // accounts for the two dialogs counted below.
        hx::user().set(c.item, c.value).press("OK").press("Cancel");
        EXPECT_EQ(run(frec, {1, 1, 2}), 2);
        EXPECT_TRUE(journal().contains_fields("status", {c.message}));
        EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
        EXPECT_DOUBLE_EQ(tolerances[0], 0.01);
    }
}

TEST_F(SkinConstrToleranceTest, SplinePointAlignmentOpensWithZeroAndNeedsIt) {
    Norvik::FEATURE_RECORD* frec = make(3);
    hx::program_next("SKIN_ask_fit_method").returns(2);
    // Looks at the dialog before anything is typed: the distance shows 0.0 although the stored
    // text is "0.01", because this alignment has to interpolate its points.
    hx::user().inspect([&] { EXPECT_EQ(hx::dialog::current().item("Distance Tolerance").value, "0.0"); });
    // 0.02 is refused at OK, so Back answers the dialog that opens again, and the run returns 1.
    hx::user().set("Distance Tolerance", "0.02").press("OK").press("Back");
    EXPECT_EQ(run(frec, {7, 1, 2}), 1);
    EXPECT_TRUE(journal().contains_fields("status", {"Spline Point Alignment Requires 0 Tolerance"}));
    EXPECT_DOUBLE_EQ(tolerances[0], 0.01) << "Back restores the backup";
}

TEST_F(SkinConstrToleranceTest, RefitDataFollowsOnlyAnAcceptedTolerance) {
    for (const char* leave : {"OK", "Cancel"}) {
        SCOPED_TRACE(leave);
        Norvik::FEATURE_RECORD* frec = make(2);
        // A new feature with its own refit data is made in each pass, so the 0.05 accepted under
        // OK cannot carry over into the Cancel pass.
        OM_set_pointer(constr, SKIN_CONSTR_feature_parms::do_refitAttId, make_refit(0.01));
        hx::user().set("Distance Tolerance", "0.05").press(leave);
        run(frec, {0, 0, 0});
        EXPECT_DOUBLE_EQ(constr->GetRefitData()->tolerance[0], std::string(leave) == "OK" ? 0.05 : 0.01);
    }
}

// ---- rebuild dialog ------------------------------------------------------------------------

TEST_F(SkinConstrToleranceTest, RebuildClampsWhatIsTypedAndShowsIt) {
    struct Case {
        const char* type;  // the primary rebuild type
        int item;
        const char* typed;
        const char* shown;
    };
    // Item 2 is the degree, kept within 2 to 24; item 5 is the maximum number of segments, kept
    // within 1 to 1000. The rows type a value one step outside each limit: 25 becomes 24 and 0
    // becomes 1.
    const Case cases[] = {
        {"Manual", 2, "1", "2"}, {"Manual", 2, "25", "24"}, {"Automatic", 5, "0", "1"}, {"Automatic", 5, "1001", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.typed);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make(2);
        // The rebuild type is chosen first: Manual goes with the degree and Automatic with the
        // segment limit.
        hx::user().choose(1, {c.type}).set(c.item, c.typed);
        // Checked while the dialog is still open, so the clamping is shown to happen on entry and
        // not at OK.
        hx::user().inspect([&] {
            const auto dialog = hx::dialog::current();
            EXPECT_EQ(dialog.at(c.item).value, c.shown);
            EXPECT_FALSE(dialog.at(18).sensitive) << "G2 waits for a curvature boundary";
        });
        hx::user().press("OK");
        int response = 0, error = -1;
        words = {0, 0, 0};
        SKIN_CONSTR_rebuild_dialog(frec, words.data(), backup, tolerances, texts, &response, &error);
        EXPECT_EQ(response, 3);
        ASSERT_NE(constr->GetRefitData(), nullptr);
        const auto* refit = constr->GetRefitData();
        // The stored number must equal the text shown, otherwise the user would accept one value
        // and get another. Index 0 is the primary direction.
        EXPECT_EQ(std::to_string(c.item == 2 ? refit->degree[0] : refit->max_segments[0]), c.shown);
        EXPECT_TRUE(journal().contains("SKIN_journal_surface_rebuilder_data"));
    }
}

TEST_F(SkinConstrToleranceTest, RebuildToleranceDefaults) {
    const struct {
        MT_callback_t callback;
        int index;
        double expected;
    } cases[] = {
        {&SKIN_CONSTR_ui_g0_tol_cb, 0, TOLER_ask_distance_tol()},
        {&SKIN_CONSTR_ui_g1_tol_cb, 1, TOLER_ask_angular_tol()},
        {&SKIN_CONSTR_ui_g2_tol_cb, 2, 0.5},
    };
    for (const auto& c : cases) {
        REBUILD_data_s* r = nullptr;
        // Creates the data the callback writes to; the call with REBUILD_FREE at the end of the
        // pass releases it again.
        REBUILD_init_api_data(REBUILD_CREATE, &r);
        QJUI_value_cb_s value{};
        // The three tolerance items are numbered 16, 17 and 18, in the same order as the tolerance
        // slots.
        value.item_index = 16 + c.index;
        value.text = "0";
        c.callback(nullptr, r, &value);
        EXPECT_DOUBLE_EQ(r->tolerance[c.index], c.expected);
        double shown = 0;
        // The text must be updated together with the number. It is evaluated again and compared
        // with a small allowance, since a value written out as text may lose its last digits.
        EXPECT_EQ(EXP_ask_value_of_exp_str(part, r->tolerance_text[c.index], &shown), 0);
        EXPECT_NEAR(shown, c.expected, 1e-9);
        value.text = "0.25";
        c.callback(nullptr, r, &value);
        EXPECT_DOUBLE_EQ(r->tolerance[c.index], 0.25);
        REBUILD_init_api_data(REBUILD_FREE, &r);
    }
}

// The feature starts without refit data and the dialog works on a copy, so after Cancel the
// pointer must still be null.
TEST_F(SkinConstrToleranceTest, CancelledRebuildLeavesTheRefitData) {
    Norvik::FEATURE_RECORD* frec = make(2);
    hx::user().choose(1, {"Manual"}).press("Cancel");
    int response = 0, error = -1;
    words = {0, 0, 0};
    SKIN_CONSTR_rebuild_dialog(frec, words.data(), backup, tolerances, texts, &response, &error);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(constr->GetRefitData(), nullptr);
}

TEST_F(SkinConstrToleranceTest, RebuildNeedsTheCurveMeshData) {
    Norvik::FEATURE_RECORD* frec = make(2);
    hx::program("get_cvmesh_data").returns(SKIN_ERR_NOT_A_SKIN);
    // 17 is no response the dialog gives, so finding it afterwards shows that the function
    // returned before touching the response and before opening a dialog.
    int response = 17, error = 0;
    words = {0, 0, 0};
    SKIN_CONSTR_rebuild_dialog(frec, words.data(), backup, tolerances, texts, &response, &error);
    EXPECT_EQ(response, 17);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
}

// ---- boundary constraints -------------------------------------------------------------------

TEST_F(SkinConstrTest, LastSectionCurvaturePicksFacesAgainstTheLastString) {
    // The faces must exist before the skin, or they would be refused as later than the feature.
    give_faces();
    // Version 2 picks faces through collectors; the tests with version 1 get the single-face menu
    // instead.
    Norvik::FEATURE_RECORD* frec = make(3, 2);
    // Edit Boundary Constraints, "Last Section String Curvature", faces, OK;
    // a new tolerance makes the host ask for the update that commits it.
    hx::user().answer(12).answer(8).select({face(0), face(1)}).answer(3).answer(3);
    hx::user().answer(5).set("Distance Tolerance", "0.05").press("OK").answer(3);
    EXPECT_EQ(menu(frec), 3);
    const auto lit = journal().named("CMP_display_string");
    // The string is drawn twice: first lit to show which boundary the faces belong to, then put
    // out when the selection ends.
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_EQ(lit[0].fields.at(0), "1");
    EXPECT_EQ(lit[1].fields.at(0), "2");
    EXPECT_EQ(lit[0].fields.at(3), lit[1].fields.at(3)) << "the same string lit and put out";
    const auto set = journal().named("JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors");
    ASSERT_EQ(set.size(), 1u);
    const hx::builders::SkinRecord* record = hx::builders::skin_of(frec->Tag());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->constraint_collectors.size(), 1u);
    // Leaving the edit must not leave the picked faces highlighted.
    for (int i : {0, 1}) EXPECT_FALSE(hx::highlight::is_highlighted(face(i)));
}

TEST_F(SkinConstrTest, CollectorWithoutFacesIsAskedAgain) {
    give_faces();
    Norvik::FEATURE_RECORD* frec = make(3, 2);
    // The first 3 confirms an empty selection, which is not accepted: the collector dialog opens
    // again and takes the face and the second 3.
    hx::user().answer(12).answer(5).answer(3).select({face(2)}).answer(3).answer(2);
    menu(frec);
    EXPECT_EQ(journal().count("CMP_select_face_collector_dialog"), 2u);
}

TEST_F(SkinConstrTest, ClosedSurfaceRefusesBoundaryConstraints) {
    // Word 4 set to 1 makes the surface closed in v. Its first and last strings then are not free
    // boundaries, so the entry is refused before a face is asked for.
    Norvik::FEATURE_RECORD* frec = make(3, 2, {1, 1, 2, 0, 1, 0, 0, 0, 0, 0});
    hx::user().answer(12).answer(2);
    menu(frec);
    EXPECT_TRUE(journal().contains_fields("status", {"Constraint not applied to v-closed surface"}));
    EXPECT_FALSE(journal().contains("CMP_select_face_collector_dialog"));
}

TEST_F(SkinConstrTest, SingleFaceMenuKeepsTheSecondPickOfABoundary) {
    give_faces();
    Norvik::FEATURE_RECORD* frec = make(3, 1);
    // Entry 6 is picked twice for the same boundary, first with face 0 and then with face 2. The
    // second pick has to replace the first and not be added to it.
    hx::user().answer(12).answer(6).select({face(0)}).answer(6).select({face(2)}).answer(3).answer(3);
    EXPECT_EQ(menu(frec), 3);
    EXPECT_EQ(ctype(), (std::vector<int>{2, 0}));
    // Two slots, one for each boundary; this stops the test before the first element is read from
    // a list that was not filled.
    ASSERT_EQ(constr->fref.length, 2);
    const tag_t kept = static_cast<const tag_t*>(constr->fref.elements)[0];
    // The slot holds a reference to the face and not the picked tag, so the expected value goes
    // through the same conversion.
    EXPECT_EQ(kept, FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face(2))));
    EXPECT_FALSE(hx::highlight::is_highlighted(face(2)));
}

TEST_F(SkinConstrTest, UnusableFacesEndTheEdit) {
    struct Case {
        const char* what;
        int error;
        const char* message;
    };
    const Case cases[] = {
        {"no reference", SKIN_CONSTR_ERR_NO_REFERENCE, "Unable to reference face"},
        {"a later feature", SKIN_CONSTR_ERR_LATER_FACE, "Selected object was created after this feature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Made inside the branches, because the order of make() and give_faces() is what separates
        // the two cases.
        Norvik::FEATURE_RECORD* frec = nullptr;
        if (c.error == SKIN_CONSTR_ERR_NO_REFERENCE) {
            give_faces();
            frec = make(3, 1);
            // Queued after the feature is built, so that it is the lookup during the edit that
            // finds no reference.
            hx::program_next("FREF_ask_fref_of_face").returns(NULL_TAG);
        } else {
            frec = make(3, 1);
            give_faces();  // made after the skin
        }
        hx::user().answer(12).answer(5).select({face(0)}).answer(3);
        int error = 0;
        // No Cancel was queued: the unusable face itself ends the edit with the response of a
        // cancel, and the reason is in error.
        EXPECT_EQ(menu(frec, &error), 2);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(journal().contains_fields("status", {c.message}));
        EXPECT_EQ(constr->fref.length, 0);
        expect_no_builder();
    }
}

TEST_F(SkinConstrTest, ConstraintTypeAndDirectionDialogs) {
    // Without a constraint there is no type to edit, so entry 13 gives a message instead of a
    // dialog.
    Norvik::FEATURE_RECORD* frec = make(3, 2, {1, 1, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0});
    hx::user().answer(13).answer(1).answer(2);
    menu(frec);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Edit Parameters",
                                                      "No constraints exist for this feature."}));

    journal().clear();
    // The last boundary now has a constraint, so "Edit Constraint Direction" is offered at
    // position 9 and answer 14 opens it; without constraints the same answer would have hit
    // Simple.
    frec = make(3, 2, {1, 2, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 1});
    hx::user().answer(13).choose(1, {"Curvature"}).press("OK").answer(14).choose(0, {"@2"}).press("OK");
    hx::user().answer(3);
    EXPECT_EQ(menu(frec), 3);
    // The new type is handed to the builder, while the direction is read straight from the
    // feature's parameters.
    EXPECT_TRUE(journal().contains("JA_MESH_SURFACE_BUILDER_set_face_constraint_types"));
    EXPECT_EQ(constr->direction, 2);
}

}  // namespace
