// Replace Features: which features may be originals and replacements as
// the choice grows, "All in Body", and the command's ways out: the host's
// replace answers, Cancel, the remembered toggles, Retain and the datum
// coordinate-system pre-mapping.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "earlier_release/solids/modl_redef_ui.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/boolean.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/sc_collector.h"
#include "hxcore/sm.h"
#include "hxdialog/easytl.h"
#include "hxdialog/git.h"
#include "hxdisplay/dss_layout.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using Frec = Norvik::FEATURE_RECORD*;
using brevel::modl_redef::remembered;

// Sets up three bodies and two curve features without a body, and a record `d` that the
// eligibility functions can work on without a dialog. Tests of single functions fill `d` through
// make_record and choose, while tests of the whole command script the user and look at the
// command's own running record instead.
class ReplaceFeaturesTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        // The toggles outlive a single run of the command, so without this reset one test's
        // choices would leak into the next.
        remembered() = brevel::modl_redef::Remembered{};
        part = hx::part::create_part("replace");
        hx::part::set_work_part(part);
        body_a = hx::entity::create_body(part, false, 2);
        body_b = hx::entity::create_body(part, false, 2);
        body_c = hx::entity::create_body(part, false, 2);
        a1 = feature("A1", {body_a});
        b1 = feature("B1", {body_b});
        a2 = feature("A2", {body_a});
        b2 = feature("B2", {body_b});
        c1 = feature("C1", {body_c});
        // The curve features have no body, which is what lets them be eligible where features of a
        // given body are not.
        curve1 = feature("Curve1", {}, Norvik::BCURVE_feature_parmsClassId);
        curve2 = feature("Curve2", {}, Norvik::BCURVE_feature_parmsClassId);
        // Makes a2 a dependent of a1, on top of their sharing body a.
        hx::feature::set_parents(a2, {a1});
    }
    void TearDown() override {
        // The sets are host objects, so they are deleted while the host fixture is still up.
        drop_record();
        HostTest::TearDown();
    }
    // Works on a record that was never made, since null sets are skipped. Resetting `d` afterwards
    // means a second call, such as the one in TearDown, does not delete the same sets again.
    void drop_record() {
        for (Norvik::OM::Set* set : {d.originals, d.replacements, d.eligible_originals, d.eligible_replacements,
                                     d.list_highlights, d.dependents, d.unresolved_parents})
            if (set != nullptr) OM_delete_object(set);
        d = MODL_REDEF_replace_ui_data_t{};
    }
    tag_t feature(const char* name, std::vector<tag_t> bodies, Norvik::OM::ClassId cls = Norvik::BLOCK_PARMSClassId) {
        return hx::feature::create_feature(part, {cls, name, std::move(bodies)});
    }
    static Frec rec(tag_t feature) { return hx::feature::record(feature); }
    // A record as the command makes it, without its dialog.
    void make_record() {
        // The sets are plain pointers that this overwrites, so a record already in use has to go
        // through drop_record first.
        d.originals = OM_create_set();
        d.replacements = OM_create_set();
        d.eligible_originals = OM_create_set();
        d.eligible_replacements = OM_create_set();
        d.list_highlights = OM_create_set();
        d.dependents = OM_create_set();
        // This one is a tag set, unlike the others, which hold feature records.
        d.unresolved_parents = OM_create_tag_set();
        d.last_ok_reference = -1;
    }
    // Makes the choice and then refreshes the lists, so that the next eligibility question is
    // asked against the new state. With `all` set, the feature's whole body is taken, as the "All
    // in Body" toggle does.
    void choose(int step, tag_t feature, bool all = false) {
        MODL_REDEF__process_selected_frec(all, step, &d, rec(feature));
        MODL_REDEF__populate_list_for_repl_step(&d);
    }
    std::size_t count_of(Norvik::OM::Set* set) const { return static_cast<std::size_t>(OM_sizeof_set(set)); }
    static std::vector<std::string> mark_names() {
        std::vector<std::string> names;
        for (const hx::undo::MarkInfo& m : hx::undo::marks()) names.push_back(m.name);
        return names;
    }

    // Used by the tests that call the functions directly. The command keeps a record of its own,
    // reached through running_record().
    MODL_REDEF_replace_ui_data_t d{};
    tag_t part = NULL_TAG, body_a = NULL_TAG, body_b = NULL_TAG, body_c = NULL_TAG;
    tag_t a1 = NULL_TAG, a2 = NULL_TAG, b1 = NULL_TAG, b2 = NULL_TAG, c1 = NULL_TAG;
    tag_t curve1 = NULL_TAG, curve2 = NULL_TAG;
};

// ---- eligibility ---------------------------------------------------------------

TEST_F(ReplaceFeaturesTest, EligibilityFollowsWhatIsChosen) {
    struct Case {
        const char* chosen;
        std::function<void(ReplaceFeaturesTest&)> choose;
        // A pointer to member, looked up in the running fixture when the case is checked.
        tag_t ReplaceFeaturesTest::*candidate;
        // Whether the candidate may be an original, and below it whether it may be a replacement,
        // once the choice has been made.
        bool original;
        bool replacement;
    };
    // These take the fixture as an argument and run inside the loop, after the case's fresh record
    // exists, not while the table is being built.
    auto nothing = [](ReplaceFeaturesTest&) {};
    auto body_a_original = [](ReplaceFeaturesTest& t) { t.choose(MODL_REDEF_ORIGINALS_STEP, t.a1); };
    auto body_b_replacement = [](ReplaceFeaturesTest& t) {
        t.choose(MODL_REDEF_ORIGINALS_STEP, t.a1);
        t.choose(MODL_REDEF_REPLACEMENTS_STEP, t.b1);
    };
    auto curve_original = [](ReplaceFeaturesTest& t) { t.choose(MODL_REDEF_ORIGINALS_STEP, t.curve1); };
    // Once a1 is an original, body a supplies the originals, so b1 and c1 can only be
    // replacements. Once b1 is a replacement too, body b supplies those, and c1 on a third body
    // fits neither side. A curve original fixes no body, so body features stay possible originals
    // but cannot be replacements. The curve feature curve2 fits both sides in either situation.
    const Case cases[] = {
        {"nothing", nothing, &ReplaceFeaturesTest::a1, true, false},
        {"nothing", nothing, &ReplaceFeaturesTest::curve1, true, false},
        {"a body original", body_a_original, &ReplaceFeaturesTest::a2, true, false},  // its dependent
        {"a body original", body_a_original, &ReplaceFeaturesTest::b1, false, true},
        {"a body original", body_a_original, &ReplaceFeaturesTest::c1, false, true},
        {"a body original", body_a_original, &ReplaceFeaturesTest::curve2, true, true},
        {"a body replacement", body_b_replacement, &ReplaceFeaturesTest::b2, false, true},
        {"a body replacement", body_b_replacement, &ReplaceFeaturesTest::c1, false, false},
        {"a body replacement", body_b_replacement, &ReplaceFeaturesTest::b1, false, true},  // listed as chosen
        {"a curve original", curve_original, &ReplaceFeaturesTest::b1, true, false},
        {"a curve original", curve_original, &ReplaceFeaturesTest::curve2, true, true},
        {"a curve original", curve_original, &ReplaceFeaturesTest::a1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + ", candidate " + std::to_string(this->*c.candidate));
        // Each case starts from an empty record, as choices left from the case before would change
        // what is eligible. Dropping comes first so that the old sets are freed.
        drop_record();
        make_record();
        c.choose(*this);
        EXPECT_EQ(MODL_REDEF__is_valid_repl_frec(&d, rec(this->*c.candidate)), c.original);
        EXPECT_EQ(MODL_REDEF__is_valid_replm_frec(&d, rec(this->*c.candidate)), c.replacement);
    }
}

TEST_F(ReplaceFeaturesTest, AllInBodyTakesTheBodysFeaturesAndRemovingOneTakesThemAllOut) {
    make_record();
    // Only a1 is named, and the flag brings in a2 from the same body, which makes the count 2.
    choose(MODL_REDEF_ORIGINALS_STEP, a1, true);
    EXPECT_TRUE(OM_is_member_of_set(d.originals, rec(a2)));
    EXPECT_EQ(count_of(d.originals), 2u);
    EXPECT_NE(d.originals_body, NULL_TAG);
    choose(MODL_REDEF_REPLACEMENTS_STEP, b1);
    // Deselecting a2 with the flag on takes a1 out as well. That empties the originals, clears
    // their body and drops b1 with its body from the other side.
    MODL_REDEF__process_deselected_frec(true, MODL_REDEF_ORIGINALS_STEP, &d, rec(a2));
    EXPECT_EQ(count_of(d.originals), 0u);
    EXPECT_EQ(d.originals_body, NULL_TAG);
    EXPECT_EQ(count_of(d.replacements), 0u) << "without body originals no body replacement stays";
    EXPECT_EQ(d.replacements_body, NULL_TAG);
}

TEST_F(ReplaceFeaturesTest, WithoutAllInBodyTheNextBodyFeatureKeepsTheBody) {
    make_record();
    choose(MODL_REDEF_ORIGINALS_STEP, a1);
    choose(MODL_REDEF_ORIGINALS_STEP, a2);
    // With the flag off only a1 leaves. The remaining a2 still lies on body a, so the originals'
    // body must not be cleared.
    MODL_REDEF__process_deselected_frec(false, MODL_REDEF_ORIGINALS_STEP, &d, rec(a1));
    EXPECT_EQ(count_of(d.originals), 1u);
    EXPECT_NE(d.originals_body, NULL_TAG);
}

// ---- the command ---------------------------------------------------------------

class ReplaceCommandTest : public ReplaceFeaturesTest {
protected:
    // The user chooses a1 for b1 and confirms in the parent map.
    void choose_and_confirm() {
        // Setting the step to 1 moves on to the replacements and setting it to 2 moves to the
        // parent map. Each change must come before the pick or press meant for that step.
        hx::user().select({a1}).set(0, "1").select({b1}).set(0, "2").press("OK");
    }
};

TEST_F(ReplaceCommandTest, ThePicksNeverTakeAllInBody) {
    // Switched on beforehand to show that a pick ignores it: if it applied, a2 would come along
    // and the count would be 2 instead of 1.
    remembered().all_in_body = 1;
    std::size_t chosen = 0;
    // The record has to be read from inside the script, while the command is running.
    hx::user().select({a1}).inspect([&] { chosen = count_of(brevel::modl_redef::running_record()->originals); });
    hx::user().press("Cancel");
    MODL_REDEF_replace_frecs_ui(nullptr);
    EXPECT_EQ(chosen, 1u);
}

TEST_F(ReplaceCommandTest, TheHostsAnswerEndsTheCommandOrOpensTheDialogAgain) {
    struct Case {
        int code;
        // True when the command should show its dialog once more after the host's answer, which
        // holds for both nonzero codes here.
        bool reopens;
        // The error number expected to be printed, or null when nothing may be printed. For 674999
        // the printed number, 670034, differs from the code the host returned.
        const char* message;
    };
    const Case cases[] = {
        {0, false, nullptr},
        {670024, true, nullptr},
        {674999, true, "670034"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        journal().clear();
        // The successful first case leaves its mark behind, so the later cases start with one mark
        // already there and only the change can be compared.
        const std::size_t marks_before = mark_names().size();
        // The programmed answer is for one call only, matching the single replace call expected
        // below.
        hx::program_next("MODL_REDEF_replace_frecs").returns(c.code);
        choose_and_confirm();
        // A reopened dialog asks for more input, so the script needs this Cancel only in the cases
        // that reopen.
        if (c.reopens) hx::user().press("Cancel");
        MODL_REDEF_replace_frecs_ui(nullptr);
        EXPECT_EQ(journal().count("MODL_REDEF_replace_frecs"), 1u);
        // The dialog runs once when the answer ends the command and twice when it comes back.
        EXPECT_EQ(journal().count("UI_STEPS_run_application"), c.reopens ? 2u : 1u);
        if (c.message != nullptr)
            EXPECT_TRUE(journal().contains("CMERR_print_error", c.message));
        else
            EXPECT_FALSE(journal().contains("CMERR_print_error"));
        // A reopened dialog was cancelled: everything goes back.
        EXPECT_EQ(mark_names().size(), marks_before + (c.reopens ? 0 : 1));
    }
}

TEST_F(ReplaceCommandTest, CancelTakesEverythingBackAndTheTogglesAreRemembered) {
    hx::user()
        .select({a1})
        .press("Use Copy of Replacement Features")
        .press("All in Body")
        .press("Cancel");
    MODL_REDEF_replace_frecs_ui(nullptr);
    EXPECT_TRUE(journal().contains("mark.undone"));
    EXPECT_TRUE(mark_names().empty());
    // Each toggle was pressed once from its reset state, and the new value must survive although
    // Cancel has undone the changes to the model.
    EXPECT_EQ(remembered().use_copy, 1);
    EXPECT_EQ(remembered().retain_originals, 1) << "insensitive without a replacement: kept";
    EXPECT_EQ(remembered().all_in_body, 1);
}

TEST_F(ReplaceCommandTest, RetainNeedsSingleRootsOnBothSides) {
    struct Case {
        tag_t ReplaceFeaturesTest::*replacement;
        const char* retain;
    };
    // With a1 as the original, b1 lets Retain stay on, while the curve feature turns it off.
    const Case cases[] = {{&ReplaceFeaturesTest::b1, "1"}, {&ReplaceFeaturesTest::curve1, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retain);
        // The journal must hold only this case's replace call, because the arguments are read from
        // the first entry found.
        journal().clear();
        hx::user().select({a1}).set(0, "1").select({this->*c.replacement}).set(0, "2").press("OK");
        MODL_REDEF_replace_frecs_ui(nullptr);
        // Guards the index on the next line, which would otherwise read past an empty list when
        // the call was not made.
        ASSERT_EQ(journal().named("MODL_REDEF_replace_frecs").size(), 1u);
        const std::vector<std::string> args = journal().named("MODL_REDEF_replace_frecs")[0].fields;
        // The argument at index 10 is the Retain flag, recorded as text.
        EXPECT_EQ(args[10], c.retain);
    }
}

TEST_F(ReplaceCommandTest, OneDatumCoordinateSystemForOneIsPairedWithoutPicking) {
    // Answers every call this way, so both curve features pass for datum coordinate systems.
    hx::program("DATUM_CSYS_is_csys_frec").returns(1);
    // No pair is picked anywhere in this script, so the one counted below must come from the
    // command itself.
    hx::user().select({curve1}).set(0, "1").select({curve2}).set(0, "2").press("OK");
    MODL_REDEF_replace_frecs_ui(nullptr);
    ASSERT_EQ(journal().named("MODL_REDEF_replace_frecs").size(), 1u);
    const std::vector<std::string> args = journal().named("MODL_REDEF_replace_frecs")[0].fields;
    EXPECT_EQ(args[8], "1") << "one pair: the original system to the replacement";
}

TEST_F(ReplaceCommandTest, OkWithoutReplacementsKeepsTheDialogAtTheReplacementStep) {
    // Starts at a value that is no step, so the check fails if the inspection never runs.
    int step = -1;
    // Jumps from the originals straight to step 2 and leaves the replacements empty. OK is then
    // refused, and Cancel is needed to close the dialog.
    hx::user().select({a1}).set(0, "2").press("OK").inspect([&] { step = hx::steps::current().step; }).press("Cancel");
    MODL_REDEF_replace_frecs_ui(nullptr);
    EXPECT_EQ(step, MODL_REDEF_REPLACEMENTS_STEP);
    EXPECT_FALSE(journal().contains("MODL_REDEF_replace_frecs"));
    EXPECT_TRUE(mark_names().empty());
}

TEST_F(ReplaceCommandTest, AGivenFeatureIsTheFirstOriginal) {
    // The script never selects an original, since a1 reaches the command as its argument.
    hx::user().set(0, "1").select({b1}).set(0, "2").press("OK");
    MODL_REDEF_replace_frecs_ui(rec(a1));
    ASSERT_EQ(journal().named("MODL_REDEF_replace_frecs").size(), 1u);
    // The first argument is the number of originals, here just the given feature.
    EXPECT_EQ(journal().named("MODL_REDEF_replace_frecs")[0].fields[0], "1");
    EXPECT_TRUE(journal().contains("HELP_push_primary_context", "DSN_replace"));
}

TEST_F(ReplaceCommandTest, AConsumedBodyIsShownByTheBodyItWentInto) {
    // A unite on body c took body a, the originals' body, as its tool: body a
    // has no kernel body to show any more.
    const tag_t unite = feature("Unite", {body_c});
    // Body a has to be consumed before the command starts, so that the views are built with it
    // already gone into body c.
    ASSERT_TRUE(hx::boolean::consume_tool(unite, body_a));
    std::vector<tag_t> left, right;
    // Copies a tag set into a vector. The flattened array belongs to the caller and is freed here,
    // and an empty set, which may give a null array, yields an empty vector.
    const auto members = [](Norvik::OM::Set* set) {
        int count = 0;
        tag_t* tags = nullptr;
        EXPECT_EQ(OM_flatten_tag_set(set, &count, &tags), 0);
        std::vector<tag_t> out(tags, tags + (tags != nullptr ? count : 0));
        SM_free(tags);
        return out;
    };
    // The view sets belong to the running record, so they are copied out while the dialog is still
    // open.
    hx::user().select({a1}).set(0, "1").select({b1}).set(0, "2").inspect([&] {
        MODL_REDEF_replace_ui_data_t* r = brevel::modl_redef::running_record();
        left = members(r->display_data.left_view_objects);
        right = members(r->display_data.right_view_objects);
    });
    hx::user().press("Cancel");
    MODL_REDEF_replace_frecs_ui(nullptr);
    // The left view needs body c in addition to a1 and body a, because c is where the originals'
    // shape can now be seen.
    EXPECT_THAT(left, ::testing::IsSupersetOf({a1, body_a, body_c}));
    EXPECT_THAT(right, ::testing::IsSupersetOf({b1, body_b}));
    EXPECT_THAT(right, ::testing::Not(::testing::Contains(body_c))) << "body b has its kernel body";
}

// The two views and "Redefine Reference" read the command's tag sets: the
// views show the originals and the replacements with their bodies, and the
// mapping lists the original's labelled body, takes the replacement's body
// picked for it and hands the pair to the host's replace.
TEST_F(ReplaceCommandTest, TheViewsAndTheReferenceMappingShowWhatTheCommandChose) {
    // Stands in for the host's list of labelled entities. The command receives only its tag, so
    // the set must stay alive until the command has returned.
    Norvik::OM::Set* labelled = OM_create_tag_set();
    OM_insert_into_tag_set(labelled, body_a);
    hx::program("FEATURE_MAPPING_get_labeling_mapping_entities").returns(OM_ask_object_tag(labelled));
    // Makes the mapping filter treat what is picked as an input of the replacements, without which
    // body b could be refused.
    hx::program("CMCP_ref_is_part_of_all_input_set").returns(1);
    std::vector<tag_t> left_view, right_view;
    // The mapping rows are captured twice, before and after the pick, to show the change of state.
    std::vector<hx::tree::RowView> opened, picked;
    // Queued first, so the inspections that follow run in the reference mapping, which opens after
    // the parent map is confirmed.
    choose_and_confirm();
    hx::user()
        .inspect([&] {
            left_view = hx::view::shown_in_view(UI_UTIL_mapping_ask_mgw_view());
            right_view = hx::view::shown_in_view(UI_UTIL_mapping_ask_work_view());
            opened = hx::tree::rows();
        });
    // Must lie between the two inspections: the first has to see the row unmapped and the second
    // mapped.
    hx::pick(body_b);
    hx::user().inspect([&] { picked = hx::tree::rows(); }).press("OK");
    MODL_REDEF_replace_frecs_ui(nullptr);
    OM_delete_object(labelled);

    EXPECT_THAT(left_view, ::testing::IsSupersetOf({a1, body_a}));
    EXPECT_THAT(left_view, ::testing::Not(::testing::Contains(b1)));
    EXPECT_THAT(right_view, ::testing::IsSupersetOf({b1, body_b}));
    EXPECT_THAT(right_view, ::testing::Not(::testing::Contains(a1)));
    ASSERT_EQ(opened.size(), 1u) << "one row, the labelled body";
    EXPECT_EQ(opened[0].icon, "questionmark2") << "two bodies could take it: none is proposed";
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].icon, "checkgreen") << "mapped by the pick";
    const auto picks = journal().named("CMCP_set_object_pick_point");
    ASSERT_EQ(picks.size(), 1u);
    // The pair is recorded with the original's body first and the replacement's body second.
    EXPECT_EQ(picks[0].fields[0], std::to_string(body_a));
    EXPECT_EQ(picks[0].fields[1], std::to_string(body_b));
    ASSERT_EQ(journal().named("MODL_REDEF_replace_frecs").size(), 1u);
}

// ---- the mapping filter ----------------------------------------------------------

// Two lines end to end, the curve being mapped and a candidate, and the
// sections that hold them.
class MappingFilterTest : public ReplaceFeaturesTest {
protected:
    void SetUp() override {
        ReplaceFeaturesTest::SetUp();
        // The filter is called directly with `d`, so the record is made here, after the base class
        // has created the part. The inherited TearDown frees it.
        make_record();
        // The two lines meet at (1, 0, 0), so they could form one section.
        mapped = line({0, 0, 0}, {1, 0, 0});
        candidate = line({1, 0, 0}, {2, 0, 0});
    }
    tag_t line(std::array<double, 3> from, std::array<double, 3> to) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {from, to});
        return c;
    }
    // Fills in only the object being mapped and leaves the other arguments null. The result is the
    // filter's own answer, 1 to accept and 0 to refuse.
    int accepts(tag_t object, tag_t being_mapped) {
        UI_UTIL_mapping_filter_data_t filter{};
        filter.left_object = being_mapped;
        return brevel::modl_redef::mapping_filter(&object, nullptr, nullptr, &filter, &d);
    }
    tag_t mapped = NULL_TAG, candidate = NULL_TAG;
};

TEST_F(MappingFilterTest, CurvesGoByTheSectionsThatReferenceThem) {
    enum Curve { M, K };
    struct Case {
        const char* what;
        // One inner list for each section to make, naming the curves it holds. An empty outer list
        // means that no section references either curve.
        std::vector<std::vector<Curve>> sections;
        int input;  // whether the candidate is among the replacements' inputs
        int accepted;
    };
    // The first two rows set the input flag against the expected answer, which shows that the
    // sections decide there: a shared section accepts a curve that is no input, and separate
    // sections refuse one that is.
    const Case cases[] = {
        {"one section holds both: accepted, inputs or not", {{M, K}}, 0, 1},
        {"each in a section of its own: refused, even an input", {{M}, {K}}, 1, 0},
        {"no sections: an input", {}, 1, 1},
        {"no sections: not an input", {}, 0, 0},
        {"the mapped curve in two sections counts as in none", {{M, K}, {M}}, 1, 0},
        {"only the candidate in a section: an input", {{K}}, 1, 1},
        {"only the candidate in a section: not an input", {{K}}, 0, 0},
    };
    const double tolerances[3] = {0.01, 0.01, 0.5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SC_section*> made;
        for (const std::vector<Curve>& curves : c.sections) {
            std::vector<tag_t> tags;
            for (Curve curve : curves) tags.push_back(curve == M ? mapped : candidate);
            made.push_back(hx::collectors::new_section(part, tolerances, tags));
        }
        // Stays in force until it is programmed again, so each case sets its own value before
        // asking the filter.
        hx::program("CMCP_ref_is_part_of_all_input_set").returns(c.input);
        EXPECT_EQ(accepts(candidate, mapped), c.accepted);
        // Sections left in the part would still reference the two curves and change the answer for
        // the next case.
        for (SC_section* section : made) OM_delete_object(section);
    }
}

TEST_F(MappingFilterTest, OtherObjectsNeedTheMappedObjectsKindAndTheInputs) {
    const tag_t face = hx::entity::find(body_b)->faces[0];
    const tag_t other_face = hx::entity::find(body_c)->faces[0];
    // With every object reported as an input, only the kind can still cause a refusal in the three
    // checks that follow.
    hx::program("CMCP_ref_is_part_of_all_input_set").returns(1);
    EXPECT_EQ(accepts(other_face, face), 1);
    EXPECT_EQ(accepts(candidate, face), 0) << "a curve for a face";
    EXPECT_EQ(accepts(candidate, NULL_TAG), 1) << "nothing being mapped: any input";
    // The same pair of faces accepted above is now refused, so a matching kind alone is not
    // enough.
    hx::program("CMCP_ref_is_part_of_all_input_set").returns(0);
    EXPECT_EQ(accepts(other_face, face), 0);
}

}  // namespace
