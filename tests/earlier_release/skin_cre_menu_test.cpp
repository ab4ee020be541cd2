// The skin commands' shared routines: alignment points journaled into the
// feature builder, the builder's slots read back into the five profiles,
// the spine, direction, axis and template questions, the swept parameter
// dialog, the boundary faces of constrained ends, and the ruled skin's edit
// in this release.
#include "brevel_release.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/skin_cre_menu.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_constr.h"
#include "surfaces_from_curves/skin_fixture.h"
#include "standin/scripted_user.h"

namespace {

bool has_item(const std::string& label) {
    // The items are copied once so that begin and end belong to the same container, even if the
    // dialog view is built anew at each call.
    const auto items = hx::dialog::current().items;
    return std::any_of(items.begin(), items.end(), [&](const hx::dialog::ItemView& i) { return i.label == label; });
}

using Points = std::vector<std::pair<int, double>>;

// The builder holds these points per string (positions to rounding).
void expect_points(unsigned builder, const std::map<int, Points>& expected) {
    const std::map<int, Points> got = hx::builders::point_alignment(builder);
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [string, points] : expected) {
        ASSERT_EQ(got.count(string), 1u) << "string " << string;
        const Points& sent = got.at(string);
        ASSERT_EQ(sent.size(), points.size()) << "string " << string;
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(sent[k].first, points[k].first) << "string " << string << ", point " << k;
            EXPECT_NEAR(sent[k].second, points[k].second, 1e-12) << "string " << string << ", point " << k;
        }
    }
}

// The fixture adds ways to fill profiles and builders without a dialog, so the shared routines can
// be tested on exactly known input.
class SkinCreTest : public SkinTest {
protected:
    // A builder for a new feature of the type, made the current skin builder.
    unsigned new_builder(int type) {
        unsigned builder = 0;
        EXPECT_EQ(JA_FEATURE_create_mesh_surface_builder(part, NULL_TAG, &builder), 0);
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_set_feature_type(builder, type), 0);
        SKIN_set_feature_builder(builder);
        return builder;
    }
    // A profile the builder made (the builder disposes of it at its end).
    CMP_profile_s* builder_profile(unsigned builder) {
        CMP_profile_s* made = nullptr;
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(builder, &made), 0);
        return made;
    }
    // A section of one curve, as the section-builder dialog makes them.
    tag_t section_of(tag_t curve) {
        const double tolerances[3] = {0.001, 0.001, 0.5};
        return OM_ask_object_tag(hx::collectors::new_section(part, tolerances, {curve}));
    }
    // profiles[0] holds one-curve strings and the given alignment entries
    // (one per string; words as stored: curve index, position code...).
    CMP_profile_s* aligned(const std::vector<std::vector<tag_t>>& entries) {
        std::vector<std::vector<tag_t>> strings;
        for (std::size_t i = 0; i < entries.size(); ++i) strings.push_back({curves[i]});
        EXPECT_EQ(hx::profile::append_strings(&profiles[0], strings, "test strings"), 0);
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(hx::profile::set_alignment(&profiles[0], static_cast<int>(i), entries[i], "test points"), 0);
        return &profiles[0];
    }
    double tolerances[3] = {0.01, 0.5, 0.02};
};

// ---- journal of the alignment points -------------------------------------------

TEST_F(SkinCreTest, JournalSendsEachStringsPointsAsCurveFractions) {
    const struct {
        const char* what;
        // The words are read in pairs of curve index and position code. A code such as 5000 is
        // divided by 10000 to give 0.5, while code 1 stands for the curve's end, 1.0, and code 0
        // for its start, 0.0.
        std::vector<std::vector<tag_t>> entries;
        std::map<int, Points> sent;
    } cases[] = {
        {"middle, end and start codes", {{1, 5000, 1, 1}, {1, 0}}, {{1, {{1, 0.5}, {1, 1.0}}}, {2, {{1, 0.0}}}}},
        {"an odd trailing word is ignored", {{2, 2500, 7}}, {{1, {{2, 0.25}}}}},
        {"an empty entry is sent without points", {{}, {1, 9998}}, {{1, {}}, {2, {{1, 0.9998}}}}},
        {"no alignment lists send nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        const unsigned builder = new_builder(3);
        // A case without entries uses a profile with no strings at all, which is different from a
        // string whose entry is empty: that one is still sent, with no points.
        CMP_profile_s* profile = c.entries.empty() ? &profiles[0] : aligned(c.entries);
        EXPECT_EQ(SKIN_journalx_point_alignment_checked(builder, profile, true), 0);
        expect_points(builder, c.sent);
        EXPECT_FALSE(journal().contains("JAX_MESH_SURFACE_BUILDER_set_profile_point_alignment"));
        // The builder and the profiles are dropped after each case, since strings are appended and
        // would otherwise add up from case to case.
        SKIN_delete_feature_builder();
        for (CMP_profile_s& p : profiles) CMP_free_cmp_profile(&p);
    }
}

TEST_F(SkinCreTest, JournalFormsAndRefusals) {
    const unsigned builder = new_builder(3);
    // A string the builder refuses (a position beyond the curve's end)
    // takes the strings sent before it back.
    CMP_profile_s* profile = aligned({{1, 5000}, {1, 12000}});
    // The first string goes out with 0.5, the second is refused because 12000 means 1.2. Two calls
    // are therefore journaled, yet the builder must end up with no points, not with half of the
    // set.
    EXPECT_EQ(SKIN_journalx_point_alignment_checked(builder, profile, true), JA_BUILDER_ERR_BAD_ARGUMENT);
    EXPECT_EQ(journal().count("JA_MESH_SURFACE_BUILDER_set_profile_point_alignment"), 2u);
    EXPECT_TRUE(hx::builders::point_alignment(builder).empty());

    journal().clear();
    // A missing builder or profile is turned down before any builder call is made. The checked
    // form returns the code; the form without a return value reports the same code as an error
    // message.
    EXPECT_EQ(SKIN_journalx_point_alignment_checked(0, profile, true), JA_BUILDER_ERR_BAD_ARGUMENT);
    EXPECT_EQ(SKIN_journalx_point_alignment_checked(builder, nullptr, true), JA_BUILDER_ERR_BAD_ARGUMENT);
    SKIN_journal_point_alignment(builder, nullptr);
    EXPECT_TRUE(journal().contains("cmerr", std::to_string(JA_BUILDER_ERR_BAD_ARGUMENT)));
    EXPECT_FALSE(journal().contains("JA_MESH_SURFACE_BUILDER_set_profile_point_alignment"));

    // The flag picks the builder call's form.
    for (CMP_profile_s& p : profiles) CMP_free_cmp_profile(&p);
    // The profiles were freed first because the refused strings would otherwise be sent again
    // ahead of these two.
    profile = aligned({{1, 5000}, {1, 2500}});
    // False selects the JAX form and nothing else changes: both forms send one call for each
    // string.
    SKIN_journalx_point_alignment(builder, profile, false);
    EXPECT_EQ(journal().count("JAX_MESH_SURFACE_BUILDER_set_profile_point_alignment"), 2u);
    EXPECT_FALSE(journal().contains("JA_MESH_SURFACE_BUILDER_set_profile_point_alignment"));
    SKIN_journal_point_alignment(builder, profile);
    EXPECT_EQ(journal().count("JA_MESH_SURFACE_BUILDER_set_profile_point_alignment"), 2u);
    expect_points(builder, {{1, {{1, 0.5}}}, {2, {{1, 0.25}}}});
}

// ---- the builder's slots back into the profiles ------------------------------------

TEST_F(SkinCreTest, SyncGivesEachSlotItsKindOfString) {
    struct Slot {
        // The kind tells what part a string plays, and the slot order differs from it. For type 2,
        // slots 3 and 4 take kinds 5 and 4, so the kind cannot be used as a slot number.
        int kind;
        int curve;
    };
    const struct {
        int type;
        std::vector<Slot> slots;  // in slot order
    } cases[] = {
        {3, {{1, 0}, {5, 1}, {3, 2}}},
        {4, {{1, 3}, {5, 4}}},
        {2, {{1, 5}, {2, 6}, {3, 7}, {5, 8}, {4, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        for (CMP_profile_s& p : profiles) CMP_free_cmp_profile(&p);
        const unsigned builder = new_builder(c.type);
        // Slots the type does not use stay null here, so the check over all five slots also proves
        // that nothing strays into an unused one.
        std::vector<tag_t> expected(5, NULL_TAG);
        // Built in reverse, so that only the kind decides the slot.
        for (std::size_t s = c.slots.size(); s-- > 0;) {
            // Each slot gets a curve of its own, so a string that lands in the wrong slot is
            // recognised by its first curve.
            const tag_t section = section_of(curves[c.slots[s].curve]);
            ASSERT_EQ(JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, c.slots[s].kind, c.type, 0, 1,
                                                                          &section, false, builder_profile(builder)),
                      0);
            expected[s] = curves[c.slots[s].curve];
        }
        // The tolerances are given to the builder as text. They must come back both as numbers and
        // as the text typed, which the checks on 0.7 and "0.03" cover.
        ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_tolerance_string(builder, 3,
                                                               std::vector<const char*>{"0.02", "0.7", "0.03"}.data()),
                  0);
        double values[3] = {};
        char buffers[3][SKIN_TEXT_SIZE] = {};
        // The routine writes through these pointers, so each one needs a full-sized buffer behind
        // it before the call.
        char* const texts[3] = {buffers[0], buffers[1], buffers[2]};
        int words[10] = {};
        // The profiles are filled from the current skin builder's strings, so this replaces going
        // through the dialog. The tolerances and words are filled in the same call.
        SKIN_sync_data_with_feature_builder(builder, values, texts, words, profiles);
        for (int slot = 0; slot < 5; ++slot) {
            const std::vector<tag_t> got = firsts(profiles[slot]);
            EXPECT_EQ(got.empty() ? NULL_TAG : got[0], expected[slot]) << "slot " << slot;
        }
        EXPECT_DOUBLE_EQ(values[1], 0.7);
        EXPECT_EQ(std::string(buffers[2]), "0.03");
        SKIN_delete_feature_builder();
    }
}

// ---- spine, direction, axis and template ------------------------------------

TEST_F(SkinCreTest, AlignmentGeometryByMethod) {
    // The axis comes back as two points, the origin and the origin plus the normal: (1, 2, 3) and
    // (1, 2, 4). A direction fills the first three numbers and leaves the rest 0.
    const double normal[3] = {0, 0, 1}, origin[3] = {1, 2, 3};
    const struct {
        int method;
        // The response is read as well as written. A method that needs no geometry turns 0 into
        // OK, 3, but a Back that is already under way stays 1, so the user is not sent forward
        // again.
        int response_in;
        int response_out;
        std::vector<double> geometry;
    } cases[] = {
        {1, 0, 3, {0, 0, 0, 0, 0, 0}},
        {2, 1, 1, {0, 0, 0, 0, 0, 0}},  // stepping back passes over the step
        {3, 0, 3, {0, 1, 0, 0, 0, 0}},
        {4, 0, 3, {1, 2, 3, 1, 2, 4}},
        {6, 3, 3, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        journal().clear();
        if (c.method == 3) hx::user().vector(0, 1, 0);
        if (c.method == 4) hx::user().plane(normal, origin);
        // The array starts with nines so that the zeros expected afterwards prove the routine
        // clears all six values, including for methods that ask nothing.
        double geometry[6] = {9, 9, 9, 9, 9, 9};
        int response = c.response_in;
        SKIN_select_thru_spine(3, c.method, nullptr, &profiles[0], tolerances, &profiles[1], geometry, &response);
        EXPECT_EQ(response, c.response_out);
        EXPECT_EQ(std::vector<double>(geometry, geometry + 6), c.geometry);
        // These two calls are the direction and the axis questions. Checking both in each case
        // shows that no other method opens either of them.
        EXPECT_EQ(journal().contains("b600"), c.method == 3);
        EXPECT_EQ(journal().contains("b500"), c.method == 4);
        if (c.method == 3) { EXPECT_TRUE(journal().contains("b600", "Select Direction Vector")); }
        if (c.method == 4) { EXPECT_TRUE(journal().contains("b500", "Select Axis Line")); }
    }
}

TEST_F(SkinCreTest, SpineIsBuiltThroughTheBuilderAndAskedAgainAfterAFailure) {
    const unsigned builder = new_builder(3);
    CMP_profile_s* spine = builder_profile(builder);
    // The first string cannot be built: reported, taken back, asked again.
    hx::program_next("JA_MESH_SURFACE_BUILDER_build_profile_from_sections").returns(CMP_ERR_BAD_STRINGS);
    hx::user().select({curves[4]}).select({curves[5]});
    int response = 0;
    double geometry[6];
    SKIN_select_thru_spine(3, 5, nullptr, &profiles[0], tolerances, spine, geometry, &response);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(firsts(*spine), std::vector<tag_t>{curves[5]});
    // Two dialogs prove that the question was put again inside one call; the caller sees just the
    // final OK.
    EXPECT_EQ(journal().count("CMP_select_profile_section_builders_dialog"), 2u);
    EXPECT_TRUE(journal().contains("cmerr", std::to_string(SKIN_ERR_STRING_NOT_BUILT)));
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "SKIN_select_skin_spine_ja"));
    EXPECT_TRUE(journal().contains_fields("menu", {"Through Curve", "Select spine"}));
    EXPECT_FALSE(journal().contains("SKIN_toward_first_profile")) << "a spine keeps its own direction";
}

TEST_F(SkinCreTest, SpineQuestionLeftByBackCancelOrAHostError) {
    const unsigned builder = new_builder(4);
    const struct {
        const char* what;
        // The first two answers are also the responses expected back. The third case has none,
        // because an exception leaves the call before it can give a response.
        int answer;  // 0: the builder throws
        int response;
    } cases[] = {{"Back", 1, 1}, {"Cancel", 2, 2}, {"host error", 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Each case gets a fresh profile, so an empty spine afterwards is the work of that case
        // and not left over from the one before.
        CMP_profile_s* spine = builder_profile(builder);
        int response = 0;
        double geometry[6];
        if (c.answer != 0) {
            hx::user().answer(c.answer);
            SKIN_select_thru_spine(4, 5, nullptr, &profiles[0], tolerances, spine, geometry, &response);
            EXPECT_EQ(response, c.response);
        } else {
            hx::program_next("JA_MESH_SURFACE_BUILDER_build_profile_from_sections").throws(670321);
            hx::user().select({curves[6]});
            // The exception reaches the caller, but the selection must first undo its string and
            // delete its mark. The two checks that follow the branches hold for all three ways
            // out.
            EXPECT_THROW(SKIN_select_thru_spine(4, 5, nullptr, &profiles[0], tolerances, spine, geometry, &response),
                         Norvik::Error::Exception);
            EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "SKIN_select_skin_spine_ja"));
        }
        EXPECT_TRUE(firsts(*spine).empty());
        EXPECT_TRUE(journal().contains("UNDO_QJ_delete_to_mark", "SKIN_select_skin_spine_ja"));
    }
}

TEST_F(SkinCreTest, TemplateQuestionsByKind) {
    // The template is turned to match the first string, so the strings must be in place before it
    // is asked for. Their alignment entries play no part and are left empty.
    aligned({{}, {}});
    const struct {
        int kind;
        const char* title;  // of the classic selection; null: nothing asked
    } cases[] = {{0, "Through Curves*Select template"},
                 {1, "Through Curve Mesh*Select primary template"},
                 {2, "Through Curve Mesh*Select cross template"},
                 {3, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        journal().clear();
        if (c.title) hx::user().select({curves[10]});  // one string accepts at once
        int response = 0;
        // Type 1 is no section-builder skin: the classic selection asks.
        SKIN_select_template(1, c.kind, &profiles[0], tolerances, &profiles[2], &response);
        // A kind with no template question still answers OK, so a command can call this for every
        // kind and move on.
        EXPECT_EQ(response, 3);
        EXPECT_EQ(journal().contains("CMP_select_profiles"), c.title != nullptr);
        if (c.title) {
            EXPECT_TRUE(journal().contains("CMP_select_profiles", c.title));
            EXPECT_EQ(firsts(profiles[2]), std::vector<tag_t>{curves[10]});
            EXPECT_TRUE(journal().contains("SKIN_toward_first_profile")) << "a template follows the first string";
        } else {
            EXPECT_TRUE(firsts(profiles[2]).empty());
        }
        // The template is emptied for the next case. The last kind expects an empty profile, which
        // would fail if the curve chosen before were still there.
        CMP_unselect_profiles(&profiles[2], true);
    }
}

// With nowhere to put the result, both routines report an error and answer Cancel, 2, before any
// dialog opens. The user is not asked for something that would be lost.
TEST_F(SkinCreTest, MissingOutProfilesAreRefused) {
    int response = 0;
    double geometry[6] = {};
    SKIN_select_thru_spine(3, 5, nullptr, &profiles[0], tolerances, nullptr, geometry, &response);
    EXPECT_EQ(response, 2);
    // The response is set back to 0 so that the second 2 must come from the template routine.
    response = 0;
    SKIN_select_template(3, 0, &profiles[0], tolerances, nullptr, &response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(journal().count("cmerr"), 2u);
    EXPECT_FALSE(journal().contains("CMP_select_profile_section_builders_dialog"));
}

// ---- swept parameters -----------------------------------------------------------

class SweptDataTest : public SkinCreTest {
protected:
    // Location serves both ways: it carries the number of section strings in and the chosen
    // location out. Option is an index into the three method codes and not a code itself, so 2
    // means the code 6.
    int ask(int sections, int option_in, int* option, int* fit, int* location) {
        static const int codes[3] = {1, 2, 6};
        *option = option_in;
        *location = sections;
        int response = 0;
        SKIN_ask_swept_data(3, codes, option, fit, values, texts, location, &response);
        return response;
    }
    // The tolerances are held as numbers and as text, and the dialog works on both. The texts
    // point into the fixture's buffers, so typed text is written there.
    double values[3] = {0.01, 0.5, 0.02};
    char buffers[3][SKIN_TEXT_SIZE] = {"0.01", "0.5", "0.02"};
    char* const texts[3] = {buffers[0], buffers[1], buffers[2]};
};

TEST_F(SweptDataTest, TypedTolerancesTakenOrRefused) {
    const struct {
        const char* typed;
        bool information;     // the zero-tolerance information dialog
        const char* status;   // the status line, or empty
        int response;
        // The value after the dialog. The three refused inputs leave 0.01 in place, and the valid
        // one replaces it with 0.02.
        double kept;
    } cases[] = {
        {"1 +", false, "Invalid expression in tolerance", 2, 0.01},
        {"-1", false, "Invalid tolerance", 3, 0.01},
        {"1e-7", true, "", 3, 0.01},
        {"0.02", false, "", 3, 0.02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        journal().clear();
        // Both forms of the tolerance are set back, because the dialog would otherwise open with
        // what the case before had typed.
        values[0] = 0.01;
        std::snprintf(buffers[0], SKIN_TEXT_SIZE, "0.01");
        hx::user().set("Tolerance", c.typed);
        if (c.information) hx::user().answer(1);
        hx::user().press("OK");
        // An expression that cannot be read keeps the dialog open after OK, so it takes a Cancel
        // to leave and the response is 2. The negative value is reported as well, but the dialog
        // closes with 3.
        if (c.response == 2) hx::user().press("Cancel");
        int option = 0, fit = 0, location = 0;
        EXPECT_EQ(ask(2, 0, &option, &fit, &location), c.response);
        EXPECT_DOUBLE_EQ(values[0], c.kept);
        EXPECT_EQ(journal().contains("mtInformationDialog", "\"Swept\""), c.information);
        if (c.information) {
            EXPECT_TRUE(journal().contains_fields(
                "message", {"information", "Swept",
                            "Special usage of zero tolerance is no longer supported.\nUse 'Preserve Shape' toggle "
                            "instead."}));
        }
        if (*c.status) { EXPECT_TRUE(journal().contains_fields("status", {c.status})); }
    }
}

TEST_F(SweptDataTest, FitFollowsPreserveShapeAndTheChosenMethod) {
    const struct {
        const char* method;
        int option;
        int fit;
    } cases[] = {{"Parameter", 0, 1}, {"Arclength", 1, 2}, {"By Points", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Preserve Shape is switched on in all three cases. It gives fit 1 with Parameter and By
        // Points, but Arclength overrides it and gives 2.
        hx::user().set("Preserve Shape", "1").choose("Alignment Method", {c.method}).press("OK");
        // The option starts at -1, so the 0 expected for Parameter has to be written by the
        // dialog.
        int option = -1, fit = 0, location = 0;
        EXPECT_EQ(ask(2, 0, &option, &fit, &location), 3);
        EXPECT_EQ(option, c.option);
        EXPECT_EQ(fit, c.fit);
    }
    // Arclength makes Preserve Shape insensitive.
    hx::user().choose("Alignment Method", {"Arclength"}).inspect([] {
        EXPECT_FALSE(hx::dialog::current().item("Preserve Shape").sensitive);
    }).press("Back");
    int option = 0, fit = 0, location = 0;
    EXPECT_EQ(ask(2, 0, &option, &fit, &location), 1);
}

TEST_F(SweptDataTest, SectionLocationOnlyWithOneSectionString) {
    hx::user()
        .inspect([] { EXPECT_TRUE(has_item("Section Location")); })
        .choose("Section Location", {"Anywhere along guides"})
        .press("OK");
    int option = 0, fit = 0, location = 0;
    // Option 7 lies beyond the three codes and is replaced by 0, which keeps the lookup within the
    // table. The one section string makes the location question appear, and its second choice
    // comes back as 1.
    EXPECT_EQ(ask(1, 7, &option, &fit, &location), 3);
    EXPECT_EQ(option, 0) << "an index beyond the codes starts at the first";
    EXPECT_EQ(location, 1);
    hx::user().inspect([] { EXPECT_FALSE(has_item("Section Location")); }).press("OK");
    // With three section strings there is no location to choose. The 3 passed in must still be
    // replaced by 0, or the caller would take the count for a location.
    EXPECT_EQ(ask(3, 0, &option, &fit, &location), 3);
    EXPECT_EQ(location, 0);
}

// ---- boundary faces ----------------------------------------------------------------

class BoundaryTest : public SkinCreTest {
protected:
    // The base setup makes the part, so it has to run before the sheet body is created in it.
    void SetUp() override {
        SkinCreTest::SetUp();
        body = hx::entity::create_body(part, true, 4);
    }
    // The checked access throws when a test asks for a face the body does not have, so a wrong
    // index shows up at once.
    tag_t face(int i) const { return hx::entity::find(body)->faces.at(static_cast<std::size_t>(i)); }
    std::vector<tag_t> members(tag_t collector) const {
        std::vector<tag_t> out;
        hx::collectors::members(collector, &out);
        return out;
    }
    tag_t body = NULL_TAG;
};

TEST_F(BoundaryTest, ClosedInVTakesNoConstraint) {
    const int ends[2] = {1, 1};
    tag_t* collectors = nullptr;
    // The counts start at 5 so that the zero sum proves they were cleared. A caller that loops
    // over the counts then touches no collector, although the array is null.
    int counts[2] = {5, 5}, response = 0;
    SKIN_ask_thru_curve_boundary(1, ends, &collectors, counts, &response);
    EXPECT_EQ(response, 1);
    EXPECT_EQ(collectors, nullptr);
    EXPECT_EQ(counts[0] + counts[1], 0);
    EXPECT_TRUE(journal().contains_fields("status", {"Tangency constraint not applied to v-closed surface"}));
    EXPECT_FALSE(journal().contains("CMP_select_face_collector_dialog"));
}

TEST_F(BoundaryTest, BackFromTheLastEndAsksTheFirstAgain) {
    const int ends[2] = {1, 1};
    // The script runs as follows: face 0 and OK at the first end, Back at the last end, then face
    // 1 and OK at the first end again, and face 2 and OK at the last.
    hx::user().select({face(0)}).answer(3).answer(1).select({face(1)}).answer(3).select({face(2)}).answer(3);
    tag_t* collectors = nullptr;
    int counts[2] = {}, response = 0;
    SKIN_ask_thru_curve_boundary(0, ends, &collectors, counts, &response);
    ASSERT_EQ(response, 3);
    ASSERT_NE(collectors, nullptr);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 1);
    // The first answer is replaced and not added to: face 0 was given before Back, so finding it
    // here would mean the old collector had survived.
    EXPECT_EQ(members(collectors[0]), (std::vector<tag_t>{face(1)})) << "the first end's faces as given again";
    EXPECT_EQ(members(collectors[1]), std::vector<tag_t>{face(2)});
    const std::vector<std::string> prompts{"Specify constraint on first section string",
                                           "Specify constraint on last section string",
                                           "Specify constraint on first section string",
                                           "Specify constraint on last section string"};
    const auto asked = journal().named("CMP_select_face_collector_dialog");
    // The number of dialogs is asserted before they are read by index, so a missing question fails
    // here.
    ASSERT_EQ(asked.size(), prompts.size());
    for (std::size_t i = 0; i < prompts.size(); ++i)
        EXPECT_EQ(asked[i].fields.at(1), "\"" + prompts[i] + "\"") << i;
    // The array of collectors belongs to the caller after OK and is released with SM_free.
    SM_free(collectors);
}

TEST_F(BoundaryTest, MeshEndsInOrderAndNothingKeptWhenLeft) {
    // A 1 asks for faces at that end and a 0 passes it over. The order is first and last primary
    // string, then first and last cross string, so these flags lead to two questions.
    const int ends[4] = {0, 1, 0, 1};
    const struct {
        const char* what;
        // Cancel needs one answer. Back needs two: the first returns from the cross string to the
        // primary string, and the second leaves from there, because no earlier end is flagged.
        std::vector<int> answers;  // after the faces of the last primary string
        int response;
    } cases[] = {{"OK", {3}, 3}, {"Cancel", {2}, 2}, {"Back to the first asked, then Back", {1, 1}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        hx::user().select({face(0)}).answer(3);
        if (c.response == 3) hx::user().select({face(3)});
        for (int a : c.answers) hx::user().answer(a);
        tag_t* collectors = nullptr;
        int counts[4] = {}, response = 0;
        SKIN_ask_curve_mesh_boundary(ends, &collectors, counts, &response);
        EXPECT_EQ(response, c.response);
        if (c.response == 3) {
            ASSERT_NE(collectors, nullptr);
            EXPECT_EQ((std::vector<int>{counts[0], counts[1], counts[2], counts[3]}), (std::vector<int>{0, 1, 0, 1}));
            // The collectors are packed in the order asked, without gaps for the ends passed over.
            // Index 1 is therefore the last cross string, although its count stands at index 3.
            EXPECT_EQ(members(collectors[1]), std::vector<tag_t>{face(3)});
            SM_free(collectors);
        } else {
            EXPECT_EQ(collectors, nullptr);
            // The faces of the primary string had already been accepted when the user left, so
            // their collector exists and has to be taken back by the undo.
            EXPECT_EQ(journal().count("UNDO_QJ_undo_to_mark"), 1u) << "the collectors made go again";
        }
        const auto asked = journal().named("CMP_select_face_collector_dialog");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0].fields.at(1), "\"Specify constraint on last primary string\"");
        if (asked.size() > 1) { EXPECT_EQ(asked[1].fields.at(1), "\"Specify constraint on last cross string\""); }
    }
}

// ---- the ruled skin's edit -----------------------------------------------------------

TEST_F(SkinCreTest, RuledSkinWithSectionBuildersOpensTheRuledDialog) {
    Spec spec;
    spec.type = 4;
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    // This reply decides the route: a ruled skin with section builders is edited in the ruled
    // dialog, and one without goes to the host command.
    hx::program("SKIN_has_section_builders").returns(1);
    int response = 0, error = 0;
    hx::user().press("Cancel");
    SKIN_edit_menu(frec, &response, &error);
    EXPECT_EQ(error, 0);
    // Cancel in the dialog comes back as -3, the same value the host command is made to return
    // below, so both routes look alike to the caller.
    EXPECT_EQ(response, -3);
    EXPECT_TRUE(journal().contains("HELP_push_context", "\"DSN_fff_ruled\""));
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));

    // A ruled skin of curves alone still goes to the host command.
    hx::program("SKIN_has_section_builders").returns(0);
    hx::program("UIFW_edit_command").returns(-3);
    // The error is cleared between the two edits, so the second call starts from the same state as
    // the first.
    error = 0;
    SKIN_edit_menu(frec, &response, &error);
    EXPECT_EQ(response, -3);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "\"Norvik::ModlSurfaceUI::Ruled\""));
}

}  // namespace
