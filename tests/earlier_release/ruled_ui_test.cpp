// Ruled Surface: the stored alignment codes, point strings, the Preserve
// Shape refusal, the report of a result, a feature's spine given up, and
// the dialog's sensitivity, tolerance and commit rules driven as a user
// drives them.
#include "earlier_release/surfaces/ruled_ui.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_display.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

TEST(RuledUiCodes, AlignmentCodesMapBothWays) {
    // Indexed by menu option, and not in rising order: option 2 is stored as 6 and option 3 as 3.
    // Stored features depend on these numbers, so reordering the menu must not change them.
    const int codes[] = {1, 2, 6, 3, 4, 5};
    for (int option = 0; option < 6; ++option) {
        EXPECT_EQ(RULED_UI_alignment_code(option), codes[option]);
        EXPECT_EQ(RULED_UI_alignment_of_code(codes[option]), option);
    }
    // A code outside the table reads as Parameter.
    EXPECT_EQ(RULED_UI_alignment_of_code(8), RULED_UI_ALIGN_PARAMETER);
    // The trailing blanks belong to the label and are compared with it.
    EXPECT_STREQ(RULED_UI_string_label(RULED_UI_STEP_SPINE), "Spine String               ");
}

// Supplies a work part with three line curves, helpers that make sections and finished ruled
// features, and work data for calls made outside the dialog.
class RuledUiTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The command's settings outlive a single run, so they are reset both before and after a
        // test; otherwise one test's alignment would become the next one's remembered value.
        RULED_UI_reset_statics();
        part = hx::part::create_part("ruled");
        hx::part::set_work_part(part);
        for (int i = 0; i < 3; ++i) {
            const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            // The lines run along x at y = 0, 10 and 20 and end at z = 0, 1 and 2. The third, for
            // example, goes from (0, 20, 0) to (10, 20, 2), so no two of them are parallel.
            hx::skin::set_curve_points(c, {{0, double(i) * 10, 0}, {10, double(i) * 10, double(i)}});
            curves.push_back(c);
        }
    }
    void TearDown() override {
        RULED_UI_reset_statics();
        HostTest::TearDown();
    }
    // Makes a new section in the test's part. The caller either places it in a collector slot or
    // logs it for deletion.
    SC_section* section_of(std::vector<tag_t> objects) {
        const double tolerances[3] = {0.01, 0.01, 0.5};
        return hx::collectors::new_section(part, tolerances, objects);
    }
    // A ruled skin of the first two curves (and the third as spine).
    Norvik::FEATURE_RECORD* skin(int alignment_code, bool spine) {
        unsigned b = 0;
        EXPECT_EQ(JA_FEATURE_create_mesh_surface_builder(part, NULL_TAG, &b), 0);
        JA_MESH_SURFACE_BUILDER_set_feature_type(b, 4);
        CMP_profile_s* sections = nullptr;
        CMP_profile_s* spine_profile = nullptr;
        JA_MESH_SURFACE_BUILDER_new_profile(b, &sections);
        JA_MESH_SURFACE_BUILDER_new_profile(b, &spine_profile);
        const tag_t two[2] = {OM_ask_object_tag(section_of({curves[0]})), OM_ask_object_tag(section_of({curves[1]}))};
        JA_MESH_SURFACE_BUILDER_build_profile_from_sections(b, false, 1, 4, 0, 2, two, false, sections);
        // The spine profile is created either way but filled just when a spine is wanted.
        if (spine) {
            const tag_t one[1] = {OM_ask_object_tag(section_of({curves[2]}))};
            JA_MESH_SURFACE_BUILDER_build_profile_from_sections(b, false, 5, 4, 0, 1, one, false, spine_profile);
        }
        SKIN_PARAMETERS_s* block = nullptr;
        JA_MESH_SURFACE_BUILDER_new_parameters_data(b, &block);
        // The alignment code goes first. Five values are given and the language sets the other
        // five to zero.
        const int words[10] = {alignment_code, 2, 2, 1, 0};
        SKIN_journal_feature_parameters(b, block, 4, words);
        // The block is disposed of once its values have been journaled into the builder, ahead of
        // the commit.
        JA_MESH_PARAMETER_DATA_dispose(block);
        const char* texts[3] = {"0.01", "1", "1"};
        JA_MESH_SURFACE_BUILDER_set_tolerance_string(b, 3, texts);
        unsigned made = 0;
        EXPECT_EQ(JA_FEATURE_BUILDER_commit_feature(b, &made), 0);
        JA_BUILDER_destroy(b);
        // Looked up by the tag the commit returned. That tag starts at 0, and callers check the
        // record for null before using it.
        return FREC_ask_frec_of_tag(made);
    }
    // Counts the skin features in the part, which tells whether a run built anything. The record
    // is tested first, so the parameters are not asked of a tag without one.
    int skins() {
        int n = 0;
        for (tag_t tag : hx::part::find_part(part)->features)
            if (hx::feature::record(tag) && OM_check_ptr_class(hx::feature::parms_of(tag), Norvik::SKIN_PARMS_c)) ++n;
        return n;
    }
    // Reaches the work data of the open dialog through the filter data of the enabled collector,
    // and gives null when none is enabled. The cast holds only while that collector belongs to
    // this dialog.
    static RULED_UI_data_t* running() {
        const UI_SC_data_s* settings = hx::collectors::enabled_settings();
        return settings ? static_cast<RULED_UI_data_t*>(settings->filter_data) : nullptr;
    }
    // Work data of a creation, outside the dialog.
    void work_data(RULED_UI_data_t& data) {
        data.settings = RULED_UI_settings();
        data.mode = 1;
        ASSERT_EQ(RULED_UI_init_data(&data), 0);
    }
    // The string's empty collection replaced by one holding the curve.
    void fill(RULED_UI_data_t& data, int string, tag_t curve) {
        SC_section* empty = data.collectors[string];
        data.collectors[string] = section_of({curve});
        if (empty) FFU_ja_log_object_to_delete(empty);
    }
    // Queues the input for both section strings, a curve and the closing answer for each, so that
    // the following press finds the dialog ready to build.
    void pick_two() { hx::user().select({curves[0]}).answer(3).select({curves[1]}).answer(3); }

    tag_t part = NULL_TAG;
    std::vector<tag_t> curves;
};

// Point strings raise the point code; a point as String 1 shows no cone.
TEST_F(RuledUiTest, PointStringsGiveTheirCodeAndNoCone) {
    RULED_UI_data_t data{};
    work_data(data);
    const tag_t p1 = hx::entity::create_point(part, {0, 0, 0});
    const tag_t p2 = hx::entity::create_point(part, {0, 10, 0});
    SC_section* points[2] = {section_of({p1}), section_of({p2})};
    RULED_UI_ask_section_curves(&data, 2, points, true);
    // The code adds 1 for a point as String 1 and 2 for a point as String 2, so two points give 1
    // + 2 = 3, while the counter simply counts them.
    EXPECT_EQ(data.point_code, 3);
    EXPECT_EQ(data.point_counter, 2);

    // Zeroed by hand so the second call is judged alone: a curve and then a point must give 2.
    data.point_code = data.point_counter = 0;
    SC_section* second_only[2] = {section_of({curves[0]}), points[1]};
    RULED_UI_ask_section_curves(&data, 2, second_only, true);
    EXPECT_EQ(data.point_code, 2);

    // The empty collections made by the init are logged for deletion before their slots are
    // overwritten; afterwards nothing here would point to them.
    FFU_ja_log_object_to_delete(data.collectors[0]);
    FFU_ja_log_object_to_delete(data.collectors[1]);
    data.collectors[0] = points[0];
    data.collectors[1] = section_of({curves[1]});
    ASSERT_EQ(RULED_UI_update_string_profiles(&data), RULED_UI_OK);
    RULED_UI_show_string(&data, 0);
    RULED_UI_show_string(&data, 1);
    // The name label is still drawn for a point string, which shows that the display ran and left
    // out just the cone.
    EXPECT_NE(data.name_labels[0], 0);
    EXPECT_EQ(data.cone_labels[0], 0);
    EXPECT_EQ(data.cone_labels[1], 0);  // String 1 a point: no cone on either
    RULED_UI_clear_strings(&data);
}

// Preserve Shape allows only Parameter and By Points; any other alignment
// is refused and goes back to Parameter.
TEST_F(RuledUiTest, PreserveShapeRefusesOtherAlignments) {
    struct Case {
        int alignment;
        bool allowed;
    };
    const Case cases[] = {{RULED_UI_ALIGN_PARAMETER, true}, {RULED_UI_ALIGN_BY_POINTS, true},
                          {RULED_UI_ALIGN_ARC_LENGTH, false}, {RULED_UI_ALIGN_DISTANCE, false},
                          {RULED_UI_ALIGN_ANGLES, false},     {RULED_UI_ALIGN_SPINE, false}};
    RULED_UI_data_t data{};
    work_data(data);
    // Switched on once for all cases; the check itself rewrites only the alignment.
    data.settings->preserve_shape = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        data.settings->alignment = c.alignment;
        // A refusal raises a message box that needs an answer, so one is queued for the refused
        // cases alone.
        if (!c.allowed) hx::user().answer(1);
        // The journal keeps the messages of earlier cases, so the difference is checked and not
        // the total.
        const int before = static_cast<int>(journal().count("message"));
        EXPECT_EQ(RULED_UI_check_preserve_shape(&data), c.allowed);
        EXPECT_EQ(data.settings->alignment, c.allowed ? c.alignment : RULED_UI_ALIGN_PARAMETER);
        EXPECT_EQ(static_cast<int>(journal().count("message")) - before, c.allowed ? 0 : 1);
    }
    RULED_UI_clear_strings(&data);
}

// Each string's failure code names its string, in create and in update.
TEST_F(RuledUiTest, ReportNamesTheFailingString) {
    struct Case {
        int code;
        const char* create_text;
        const char* update_text;
    };
    const Case cases[] = {
        {RULED_UI_BAD_STRING_1, "Unable to create Ruled Surface:  Gap(s) in Section String 1",
         "Unable to update Ruled Surface:  Gap(s) in Section String 1"},
        {RULED_UI_BAD_STRING_2, "Unable to create Ruled Surface:  Gap(s) in Section String 2",
         "Unable to update Ruled Surface:  Gap(s) in Section String 2"},
        {RULED_UI_BAD_SPINE, "Unable to create Ruled Surface:  Gap(s) in Spine String",
         "Unable to update Ruled Surface:  Gap(s) in Spine String"},
    };
    // Empty work data is enough here, because the report is built from the mode and the code.
    RULED_UI_data_t data{};
    for (const Case& c : cases) {
        // Mode 1 selects the wording for creation and 0 the wording for an update.
        for (int mode : {1, 0}) {
            SCOPED_TRACE(std::to_string(c.code) + (mode ? " create" : " update"));
            data.mode = mode;
            hx::user().answer(1);
            RULED_UI_report_result(&data, c.code);
            EXPECT_TRUE(journal().contains("message", mode ? c.create_text : c.update_text));
            EXPECT_TRUE(journal().contains("status", mode ? "Ruled surface creation failed"
                                                          : "Ruled surface Update failed"));
        }
    }
    // Another failure: the status text alone.
    const int before = static_cast<int>(journal().count("message"));
    // No answer is queued for this code, in line with a report that opens no message box.
    RULED_UI_report_result(&data, 670946);
    EXPECT_EQ(static_cast<int>(journal().count("message")), before);
}

// A missing string is named as itself, with its own code.
TEST_F(RuledUiTest, MissingStringsHaveTheirOwnCodes) {
    struct Case {
        bool first, second, spine;
        int alignment, code;
        const char* text;
    };
    const Case cases[] = {
        {false, true, false, RULED_UI_ALIGN_PARAMETER, RULED_UI_BAD_STRING_1, "Section String 1 has not been specified"},
        {true, false, false, RULED_UI_ALIGN_PARAMETER, RULED_UI_BAD_STRING_2, "Section String 2 has not been specified"},
        {true, true, false, RULED_UI_ALIGN_SPINE, RULED_UI_BAD_SPINE, "Spine string has not been specified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RULED_UI_data_t data{};
        work_data(data);
        // Switched off because Preserve Shape does not allow the Spine alignment that the last
        // case needs.
        data.settings->preserve_shape = 0;
        data.settings->alignment = c.alignment;
        if (c.first) fill(data, 0, curves[0]);
        if (c.second) fill(data, 1, curves[1]);
        // Answers the message box that names the missing string.
        hx::user().answer(1);
        int error = 0;
        EXPECT_EQ(RULED_UI_create_feature(&data, &error), c.code);
        EXPECT_TRUE(journal().contains("message", c.text));
        EXPECT_EQ(skins(), 0);
        // Gives up this case's strings before the next pass starts with fresh work data.
        RULED_UI_clear_strings(&data);
    }
}

// By Points without loaded points builds nothing: 1040 with its message.
TEST_F(RuledUiTest, ByPointsWithoutPointsIsRefused) {
    RULED_UI_data_t data{};
    work_data(data);
    fill(data, 0, curves[0]);
    fill(data, 1, curves[1]);
    // Both strings are filled, so the missing points are the one reason left for the refusal.
    data.settings->alignment = RULED_UI_ALIGN_BY_POINTS;
    hx::user().answer(1);
    int error = 0;
    EXPECT_EQ(RULED_UI_create_feature(&data, &error), RULED_UI_ALIGNMENT_UNDEFINED);
    EXPECT_TRUE(journal().contains("message", "Alignment Points are not defined, define these points"));
    EXPECT_EQ(skins(), 0);
    RULED_UI_clear_strings(&data);
}

// A feature's spine given up with Spine Curve: the builder drops the spine
// alignment and the feature keeps its spine section.
TEST_F(RuledUiTest, LeavingSpineCurveRemovesTheSpineAlignment) {
    Norvik::FEATURE_RECORD* f = skin(5, true);
    ASSERT_NE(f, nullptr);
    RULED_UI_data_t data{};
    data.settings = RULED_UI_settings();
    data.feature = f;
    // Mode 0 is the edit of an existing feature, whose strings are loaded from it and not picked.
    data.mode = 0;
    ASSERT_EQ(RULED_UI_init_data(&data), 0);
    // The point editor is set up before the feature is loaded, and deleted at the end after the
    // strings are cleared.
    RULED_UI_init_point_editor(&data);
    RULED_UI_load_feature(&data);
    EXPECT_EQ(data.settings->alignment, RULED_UI_ALIGN_SPINE);
    ASSERT_EQ(data.spine_from_feature, 1);
    // Kept aside because the slot is set to null below, while the section itself must still be
    // examined at the end.
    SC_section* spine = data.collectors[RULED_UI_STEP_SPINE];
    data.settings->alignment = RULED_UI_ALIGN_PARAMETER;
    bool given[3];
    // Counting the strings is also the step that notices the changed alignment. Besides filling
    // the three flags, it removes the spine from the builder and empties the slot.
    RULED_UI_count_strings(&data, given);
    EXPECT_TRUE(journal().contains("JA_MESH_SURFACE_BUILDER_remove_spine_alignment"));
    EXPECT_EQ(data.collectors[RULED_UI_STEP_SPINE], nullptr);
    // Clearing the work data must not delete the spine section, since it came from the feature and
    // not from a pick.
    RULED_UI_clear_strings(&data);
    RULED_UI_delete_point_editor(&data);
    EXPECT_TRUE(OM_check_tag_class(OM_ask_object_tag(spine), SC_section_c));  // still the feature's
}

// The dialog as the user sees it: Alignment waits for both strings, a
// remembered By Points opens as Parameter, deleting all points turns OK and
// Apply off, and a zero tolerance is refused by Apply and by OK alike.
TEST_F(RuledUiTest, DialogSensitivityAndToleranceRules) {
    RULED_UI_settings()->alignment = RULED_UI_ALIGN_BY_POINTS;  // as a first run left it
    RULED_UI_data_t probe{};
    probe.settings = RULED_UI_settings();
    RULED_UI_init_data(&probe);  // first-time values
    RULED_UI_clear_strings(&probe);
    // Set again after the probe's init, so that the dialog opens on a remembered By Points and not
    // on first-time values.
    RULED_UI_settings()->alignment = RULED_UI_ALIGN_BY_POINTS;
    // Queued ahead of the first pick, so it sees the dialog as it opens, with no string given.
    hx::user().inspect([] {
        const hx::dialog::DialogView v = hx::dialog::current();
        EXPECT_EQ(v.at(RULED_UI_ITEM_ALIGNMENT).value, "0");
        EXPECT_FALSE(v.at(RULED_UI_ITEM_ALIGNMENT).sensitive);
        EXPECT_TRUE(v.at(RULED_UI_ITEM_STEPS).visible);
    });
    hx::user().select({curves[0]}).answer(3);
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().at(RULED_UI_ITEM_ALIGNMENT).sensitive); });
    hx::user().select({curves[1]}).answer(3);
    hx::user().inspect([] {
        const hx::dialog::DialogView v = hx::dialog::current();
        EXPECT_TRUE(v.at(RULED_UI_ITEM_ALIGNMENT).sensitive);
        EXPECT_TRUE(v.ok_sensitive);
        // Calls the callback directly on the open dialog's data to stand for the point editor
        // reporting that all its point sets were deleted.
        RULED_UI_points_changed_cb(running(), DPAL_ALL_POINT_SETS_DELETED, 0);
    });
    // The sensitivity is read in a separate inspection, after the dialog has gone on from the
    // callback.
    hx::user().inspect([] {
        const hx::dialog::DialogView v = hx::dialog::current();
        EXPECT_FALSE(v.ok_sensitive);
        EXPECT_FALSE(v.apply_sensitive);
        // Back stays usable, so the user can still leave the dialog while OK and Apply are off.
        EXPECT_TRUE(v.back_sensitive);
    });
    hx::user().press("Cancel");
    RULED_UI_create_dialog();
    EXPECT_EQ(skins(), 0);

    for (const char* button : {"Apply", "OK"}) {
        SCOPED_TRACE(button);
        pick_two();
        // The tolerance is set after both strings are complete, so it alone causes the refusal.
        // The closing Cancel is needed for OK too, because a refused OK leaves the dialog open.
        hx::user().set(RULED_UI_ITEM_TOLERANCE, "0").press(button).answer(1).press("Cancel");
        const int before = static_cast<int>(journal().count("message"));
        RULED_UI_create_dialog();
        // One message for each button shows that both go through the same tolerance check.
        EXPECT_EQ(static_cast<int>(journal().count("message")) - before, 1);
        EXPECT_TRUE(journal().contains(
            "message", "Special usage of zero tolerance is no longer supported.\nUse 'Preserve Shape' toggle instead."));
        EXPECT_EQ(skins(), 0);
    }
}

// A commit the host refuses rolls back and keeps the dialog open; the next
// OK makes the surface, whose B-surface face shows the temporary grid, and
// the default counts stay.
TEST_F(RuledUiTest, FailedCommitKeepsTheDialogAndGridCountsStay) {
    hx::set_customer_default("Model_TemporaryGrid_U", 7);
    hx::set_customer_default("Model_TemporaryGrid_V", 5);
    // Gives the committed skin a body with one B-surface face, as the temporary grid is shown on
    // such a face.
    hx::feature::show_faces_of_committed_skins(hx::entity::create_body(part, true, {{JQ_SURF_BSURF, {0, 0, 0}}}));
    int u = 0, v = 0;
    // Remembers the grid counts in force before the run, to be compared after the dialog has
    // closed.
    QX_ask_default_face_grid_counts(&u, &v);
    // Applies to the next commit alone, so the first OK fails and the second goes through. It is
    // the same code that is reported elsewhere without a message box, and so no answer is queued.
    hx::program_next("JA_FEATURE_BUILDER_commit_feature").returns(670946);
    pick_two();
    hx::user().press("OK");
    // Runs between the two presses: one dialog is still open and the failed commit has left no
    // feature behind. The strings are not picked again before the second OK.
    hx::user().inspect([this] {
        EXPECT_EQ(hx::dialog::open_count(), 1u);
        EXPECT_EQ(skins(), 0);
    });
    hx::user().press("OK");
    RULED_UI_create_dialog();
    ASSERT_EQ(skins(), 1);
    // The new feature keeps the sections it was built from.
    Norvik::FEATURE_RECORD* made = hx::feature::record(hx::part::find_part(part)->features.back());
    ASSERT_NE(made, nullptr);
    int n = 0;
    tag_t* sections = nullptr;
    ASSERT_EQ(SKIN_ask_slot_sections(FREC_ask_feature_tag(made), 0, &n, &sections), 0);
    // Stops the test here if the count is wrong, so the loop does not read past the array.
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(OM_check_tag_class(sections[i], SC_section_c));
    // The array was allocated by the query and is the caller's to free; the sections in it stay
    // with the feature.
    SM_free(sections);
    EXPECT_TRUE(journal().contains("cdUIaskTMPGRIDdefaults"));
    EXPECT_EQ(journal().count("DSS_TEMP_display_keldon"), 1u) << "the face is shown with the grid";
    // The counts are set to the defaults 7 and 5 for the display and then put back, which is why
    // both this entry and the unchanged counts below are expected.
    EXPECT_TRUE(journal().contains("QX_set_default_face_grid_counts", "7, 5"));
    // Starting from -1 means that a query which filled in nothing could not pass for unchanged
    // counts.
    int u_after = -1, v_after = -1;
    QX_ask_default_face_grid_counts(&u_after, &v_after);
    EXPECT_EQ(u_after, u);
    EXPECT_EQ(v_after, v);
}

// Edit mode hides the steps; a feature it does not serve, or no result,
// opens nothing and sets no mark.
TEST_F(RuledUiTest, EditHidesTheStepsAndRefusesBadInput) {
    Norvik::FEATURE_RECORD* f = skin(1, false);
    ASSERT_NE(f, nullptr);
    // Makes the feature one that the edit serves; the refusals further down set this to 0.
    hx::program("SKIN_has_section_builders").returns(1);
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().at(RULED_UI_ITEM_STEPS).visible); });
    hx::user().press("Cancel");
    int result = 0;
    EXPECT_EQ(RULED_UI_edit(f, &result, nullptr), 0);
    // Cancel is not an error: the call returns 0 and reports the cancellation through the result.
    EXPECT_EQ(result, -3);

    // Counted after the successful edit, so any mark set by one of the three refused calls would
    // raise the number.
    const int marks = static_cast<int>(journal().count("mark.set"));
    // The feature is still a served one here, so the missing result pointer alone causes the
    // refusal.
    EXPECT_NE(RULED_UI_edit(f, nullptr, nullptr), 0);
    hx::program("SKIN_has_section_builders").returns(0);
    EXPECT_NE(RULED_UI_edit(f, &result, nullptr), 0);
    EXPECT_NE(RULED_UI_edit(nullptr, &result, nullptr), 0);
    EXPECT_EQ(static_cast<int>(journal().count("mark.set")), marks);
}

}  // namespace
