// Styled blend session record: the update-status slots, the compaction of
// the wall lists, and sessions that start, carry their settings to the next
// one, read an edited feature, refuse an edit and end without a trace.
#include <memory>
#include <set>

#include "analysis/faceanl_state.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity_display.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/anim_obj.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "stybld_fixture.h"

namespace {

using StybldStatusTest = StybldFixture;

// Slots are numbered from 1, so slot n is found at index n - 1 of the result.
std::vector<std::int32_t> all_slots(STYBLD_data_s* data) {
    std::vector<std::int32_t> values;
    for (int slot = 1; slot <= STYBLD_STATUS_SLOTS; ++slot)
        values.push_back(STYBLD_status(data, static_cast<STYBLD_status_slot_t>(slot)));
    return values;
}

TEST_F(StybldStatusTest, OutdateAndResetLeaveTheHandleSlotsAsTheyWere) {
    data_.status_handles = 5;  // values no operation writes: any write shows
    data_.status_handles2 = 6;
    STYBLD_outdate_status(&data_);
    // Out of date reads as -1 and reset as 0. Slots 21 and 22 are the two handle slots, which keep
    // their 5 and 6 through both operations.
    for (int slot = 1; slot <= STYBLD_STATUS_SLOTS; ++slot) {
        const std::int32_t expected = slot == 21 ? 5 : slot == 22 ? 6 : -1;
        EXPECT_EQ(STYBLD_status(&data_, static_cast<STYBLD_status_slot_t>(slot)), expected) << "slot " << slot;
    }
    STYBLD_reset_status(&data_);
    for (int slot = 1; slot <= STYBLD_STATUS_SLOTS; ++slot) {
        const std::int32_t expected = slot == 21 ? 5 : slot == 22 ? 6 : 0;
        EXPECT_EQ(STYBLD_status(&data_, static_cast<STYBLD_status_slot_t>(slot)), expected) << "slot " << slot;
    }
    EXPECT_EQ(data_.status_trim, 0);

    // Everything is made dirty again first, so that the full reset has something to clear. It goes
    // further than STYBLD_reset_status in also clearing the dirty flags and the preview, yet it
    // too leaves status_handles at 5.
    STYBLD_outdate_status(&data_);
    data_.surface_dirty[2] = data_.tangent_dirty[1] = data_.preview_valid = 1;
    STYBLD_UI__reset_all_status(&data_);
    EXPECT_EQ(data_.status_wall1, 0);
    EXPECT_EQ(data_.surface_dirty[2], 0);
    EXPECT_EQ(data_.tangent_dirty[1], 0);
    EXPECT_EQ(data_.preview_valid, 0);
    EXPECT_EQ(data_.status_handles, 5);
}

TEST_F(StybldStatusTest, OutdateByStepMarksTheSlotOfTheCurrentStepOnly) {
    struct Case {
        int step;
        int slot;  // 0: none
    };
    // Pairs of step and slot. Step 2, for example, marks slot 9, so expected[8] is -1 and all
    // other values are 0; step 9 marks nothing.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 9}, {3, 10}, {4, 14}, {5, 15}, {6, 18}, {7, 3}, {8, 4}, {9, 0}};
    for (const Case& c : cases) {
        STYBLD_reset_status(&data_);
        // The reset leaves the handle slots alone, so they are zeroed by hand to let the whole
        // list be compared.
        data_.status_handles = data_.status_handles2 = 0;
        data_.step = c.step;
        STYBLD_UI__outdate_step(&data_);
        std::vector<std::int32_t> expected(STYBLD_STATUS_SLOTS, 0);
        if (c.slot != 0) expected[c.slot - 1] = -1;
        EXPECT_EQ(all_slots(&data_), expected) << "step " << c.step;
    }
}

TEST_F(StybldStatusTest, FaceListsLoseTheirNullTagsInOrder) {
    struct Case {
        std::vector<tag_t> wall1, wall2;
        std::vector<tag_t> left1, left2;
        int result;
    };
    // Made-up tags; a 0 among them is the null tag to be removed.
    const tag_t a = 11, b = 12, c = 13;
    const Case cases[] = {
        {{a, 0, b, 0}, {c}, {a, b}, {c}, STYBLD_FACES_REMOVED},
        {{a, b}, {c}, {a, b}, {c}, 0},
        {{a}, {0, 0, c}, {a}, {c}, STYBLD_FACES_REMOVED},
        {{0}, {}, {}, {}, STYBLD_FACES_REMOVED},
    };
    for (const Case& k : cases) {
        // Copies, because the lists are compacted in place and the record only points at these
        // buffers.
        std::vector<tag_t> wall1 = k.wall1, wall2 = k.wall2;
        STYBLD_data_s data{};
        data.wall1_faces = wall1.data(), data.num_wall1_faces = static_cast<int>(wall1.size());
        data.wall2_faces = wall2.data(), data.num_wall2_faces = static_cast<int>(wall2.size());
        // The result reports a removal in either list: in the third case wall 1 is untouched and
        // wall 2 alone loses two tags.
        EXPECT_EQ(STYBLD_update_face_lists(&data), k.result);
        // Reads the caller's own buffer up to the new count. {a, 0, b, 0} must end with a count of
        // 2 and a, b at the front; {0} must end with a count of 0.
        EXPECT_EQ(std::vector<tag_t>(wall1.data(), wall1.data() + data.num_wall1_faces), k.left1);
        EXPECT_EQ(std::vector<tag_t>(wall2.data(), wall2.data() + data.num_wall2_faces), k.left2);
    }
}

TEST_F(StybldStatusTest, StepPredicatesFollowTheStepAndThePreview) {
    for (int step = 0; step <= 9; ++step) {
        data_.step = step;
        // Steps 0 and 1 are wall steps and 2 to 6 curve steps; 7 to 9 are neither.
        EXPECT_EQ(STYBLD_UI__is_wall_step(&data_), step <= 1) << step;
        EXPECT_EQ(STYBLD_UI__is_curve_step(&data_), step >= 2 && step <= 6) << step;
    }
    SURF surface{};
    data_.temp_surfaces[0] = &surface;
    // The loop left the step at 9, where a valid preview with a surface counts as ready. At step 8
    // the same preview does not.
    data_.preview_valid = 1;
    EXPECT_TRUE(STYBLD_UI__is_preview_ready(&data_));
    data_.step = 8;
    EXPECT_FALSE(STYBLD_UI__is_preview_ready(&data_));
    // The surface is a local of this test, so the record must not keep pointing at it.
    data_.temp_surfaces[0] = nullptr;
}

// Runs sessions under an undo mark of their own. A mark still held in mark_ is deleted in
// TearDown; a test that deletes one itself must either open again, which sets a new one, or put
// mark_ to 0.
class StybldSessionTest : public StybldFixture {
protected:
    void TearDown() override {
        if (mark_ != 0) UNDO_QJ_delete_mark(mark_, nullptr);
        StybldFixture::TearDown();
    }

    // A styled blend feature on the walls with the given settings.
    int open(FEATURE_RECORD_p_t feature) {
        // The mark has to exist before the session opens, since a refused edit is rolled back to
        // it.
        mark_ = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Styled Blend");
        return STYBLD_UI__open_session(&data_, nullptr, feature, mark_);
    }

    int mark_ = 0;
};

TEST_F(StybldSessionTest, ASecondSessionKeepsTheSettingsAndReadsTheDefaultsOnce) {
    // Set before the first session, the only one that reads them.
    hx::set_customer_default("Solids_StyledBlendCurveSIRule", 3);
    hx::set_customer_default("Solids_StyledBlendFaceSIRule", 4);
    set_walls(data_);
    ASSERT_EQ(open(nullptr), 0);
    // The session works on the shared settings block, not on a copy; this is how settings reach
    // the next session.
    EXPECT_EQ(data_.parms, STYBLD_UI__ask_parms());
    EXPECT_EQ(data_.curve_si_rule, 3);
    EXPECT_EQ(data_.face_si_rule, 4);
    for (void* builder : data_.section_builders) EXPECT_NE(builder, nullptr);
    // Ending the session clears the builder pointers, so the tag is noted now to look the builder
    // up afterwards.
    const tag_t first_builder = static_cast<Norvik::OM::Object*>(data_.section_builders[0])->askTag();
    EXPECT_EQ(data_.walls_shown, 1);
    EXPECT_EQ(data_.parms->reverse_normal[1], 1);
    EXPECT_FALSE(STYBLD_UI__ask_first_use());
    STYBLD_UI__end_session(&data_);
    for (void* builder : data_.section_builders) EXPECT_EQ(builder, nullptr);
    EXPECT_EQ(TAG_ask_pointer_of_tag(first_builder), nullptr);  // made by the session, gone with it
    // The next open() overwrites mark_, and this mark could then no longer be deleted.
    UNDO_QJ_delete_mark(mark_, nullptr);

    // The user's settings of the first command are where the second starts.
    STYBLD_parms_s* parms = STYBLD_UI__ask_parms();
    // Three changes with different fates: the tube radius carries over, while reverse_center goes
    // back to 0 and reverse_normal[0] to 1 when the second session starts.
    parms->tube_radius = 4.0;
    parms->reverse_center = 1;
    parms->reverse_normal[0] = 0;
    // A changed default must go unnoticed: curve_si_rule is still 3 in the second session. Two
    // reads in the journal, one for each rule, cover both sessions.
    hx::set_customer_default("Solids_StyledBlendCurveSIRule", 7);
    // Gives the second session an empty record. The settings survive because the record only holds
    // a pointer to their block.
    std::memset(&data_, 0, sizeof data_);
    set_walls(data_);
    ASSERT_EQ(open(nullptr), 0);
    EXPECT_EQ(data_.parms->tube_radius, 4.0);
    EXPECT_EQ(data_.parms->reverse_center, 0);
    EXPECT_EQ(data_.parms->reverse_normal[0], 1);
    EXPECT_EQ(data_.curve_si_rule, 3);
    EXPECT_EQ(journal().count("cdUIgetDefault"), 2u);
    STYBLD_UI__end_session(&data_);
}

TEST_F(StybldSessionTest, AnEditReadsTheFeatureAndHandsTheRadiusConstraintToFaceAnalysis) {
    FEATURE_RECORD_p_t feature = make_feature([](STYBLD_parms_s& p) {
        p.radius_constraint = 1;
        p.trim_method = 2;
        p.tube_radius = 2.5;
    });
    ASSERT_NE(feature, nullptr);
    // The opposite of what the feature's radius constraint must set, so the 1 checked below can
    // only come from opening the edit.
    UI_FACEANL__ask_faces_data()->start_with_minimum = 0;
    hx::program("STYBLD__init_data");  // a record whose version the host leaves at 0
    ASSERT_EQ(open(feature), 0);
    // The host left the version at 0, so this value has to be filled in while the session opens.
    EXPECT_EQ(data_.version, 75);
    EXPECT_EQ(data_.editing_feature, 1);
    EXPECT_EQ(data_.parms->tube_radius, 2.5);
    EXPECT_EQ(data_.num_wall1_faces, 2);
    EXPECT_EQ(UI_FACEANL__ask_faces_data()->start_with_minimum, 1);
    EXPECT_TRUE(journal().contains_fields("ssao_ui_int_set_minrad_flag", {"1"}));
    // Trimmed walls: the feature's body is out of sight while the session runs.
    EXPECT_TRUE(ES_is_blanked(sheet_));
    // The extra edit list gains this face for the length of the session and must be empty again
    // once it ends.
    EXPECT_TRUE(OM_is_member_of_tag_set(ask_extra_edit_list(), faces_[3]));
    STYBLD_UI__end_session(&data_);
    EXPECT_FALSE(ES_is_blanked(sheet_));
    EXPECT_EQ(OM_sizeof_set(ask_extra_edit_list()), 0);
    EXPECT_EQ(data_.feature, nullptr);
}

TEST_F(StybldSessionTest, AnEditWhoseWallsOrBlendsAreTrimmedAwayIsRefusedUnlessRedefined) {
    // The settings are a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        void (*settings)(STYBLD_parms_s&);
        bool walls_gone;
        bool blend_linked;
        const char* text;
    };
    const Case cases[] = {
        {"walls", [](STYBLD_parms_s&) {}, true, false, "Walls are trimmed away - use Edit with Rollback instead."},
        {"blends", [](STYBLD_parms_s& p) { p.trim_method = 3; }, false, true,
         "Adjacent blends are trimmed - use Edit with Rollback instead."},
    };
    for (const Case& c : cases) {
        // Each cause is tried twice with the same feature settings: the edit is refused with a
        // message, but opens without one when the feature is the one being redefined.
        for (bool redefining : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (redefining ? " redefined" : ""));
            FEATURE_RECORD_p_t feature = make_feature(c.settings);
            CM_set_redef_frec(redefining ? feature : nullptr);
            // Scripts the next call only, so it is set up anew in every round; a returned 0 stands
            // for walls that are trimmed away.
            if (c.walls_gone) hx::program_next("STYBLD_init_face_normal_point").returns(0);
            std::memset(&data_, 0, sizeof data_);
            // Has to follow the memset, which would wipe the link.
            data_.adjacent[0].link = c.blend_linked ? 1 : 0;
            // Otherwise the message of an earlier round would be found in this one.
            journal().clear();
            // An answer is queued only where a message is expected to ask for it.
            if (!redefining) hx::user().answer(1);
            const int opened = open(feature);
            if (redefining) {
                EXPECT_EQ(opened, 0);
                EXPECT_FALSE(journal().contains("message"));
                STYBLD_UI__end_session(&data_);
            } else {
                // A refusal returns -3, undoes to the mark and leaves neither a feature nor a
                // builder in the record.
                EXPECT_EQ(opened, -3);
                EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Blend", c.text}));
                EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark"));
                EXPECT_EQ(data_.feature, nullptr);
                for (void* builder : data_.section_builders) EXPECT_EQ(builder, nullptr);
            }
            CM_set_redef_frec(nullptr);
            UNDO_QJ_delete_mark(mark_, nullptr);
            // Zeroed after the deletion so that TearDown does not delete the last mark a second
            // time.
            mark_ = 0;
        }
    }
}

TEST_F(StybldSessionTest, AFailedReadEndsTheEditWithTheHostsTextAndKeepsTheSettings) {
    FEATURE_RECORD_p_t feature = make_feature([](STYBLD_parms_s&) {});
    // The same block the session reads into, which lets the scripted failure below spoil it
    // halfway.
    STYBLD_parms_s* parms = STYBLD_UI__ask_parms();
    hx::set_error_text(1395911, "Styled blend data cannot be read.");
    // The read fails after writing part of the block.
    hx::program_next("STYBLD_read_parms").returns(1395911).does([parms] { parms->tube_radius = 99.0; });
    hx::user().answer(1);
    EXPECT_EQ(open(feature), -3);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Blend", "Styled blend data cannot be read."}));
    // The 99.0 written by the failed read must be gone again, so the settings are put back before
    // open() returns.
    EXPECT_EQ(parms->tube_radius, 10.0);  // the default the session started from
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark"));
    // A failed opening cleans up after itself, without a call to end the session: no animated
    // objects or labels remain and the sheet is visible.
    EXPECT_TRUE(hx::anim::objects().empty());
    EXPECT_TRUE(hx::temp::labels().empty());
    EXPECT_FALSE(ES_is_blanked(sheet_));
}

TEST_F(StybldSessionTest, AnEmptyProfileListGivesNoBuilderAndTheSessionGoesOn) {
    FEATURE_RECORD_p_t feature = make_feature([](STYBLD_parms_s&) {});
    // Made before the session and stored in a profile, so it belongs to the feature and not to the
    // session.
    const tag_t kept = JA_SECTION_COLLECTION_create_section(part_.tag(), 0.01, 0.01, 0.5);
    data_.profiles[STYBLD_SECTION_SET1] = hx::profile::new_stored({kept});
    // A profile with an empty list is not the same as no profile. This one gives a null builder,
    // while the spine section, which has no profile set here, still gets a builder.
    data_.profiles[STYBLD_SECTION_PROFILE] = hx::profile::new_stored({});
    ASSERT_EQ(open(feature), 0);
    // The stored section itself is taken up as the builder; no new one is made for it.
    EXPECT_EQ(data_.section_builders[STYBLD_SECTION_SET1], TAG_ask_pointer_of_tag(kept));
    EXPECT_EQ(data_.section_builders[STYBLD_SECTION_PROFILE], nullptr);
    EXPECT_NE(data_.section_builders[STYBLD_SECTION_SPINE], nullptr);
    STYBLD_UI__end_session(&data_);
    // The feature's builder stays; the profiles the session held are deleted.
    EXPECT_NE(TAG_ask_pointer_of_tag(kept), nullptr);
    for (CM_profile* profile : data_.profiles) EXPECT_EQ(profile, nullptr);
    EXPECT_TRUE(hx::anim::objects().empty());
    EXPECT_TRUE(hx::temp::labels().empty());
}

TEST_F(StybldSessionTest, AnAdjacentBlendsRecordIsMadeOnceAndFreedWithTheSession) {
    FEATURE_RECORD_p_t adjacent = make_feature([](STYBLD_parms_s& p) { p.tube_radius = 3.0; });
    set_walls(data_);
    ASSERT_EQ(open(nullptr), 0);
    // Set after the session has opened: the record of an adjacent blend is made when it is first
    // asked for.
    data_.adjacent_frecs[1] = adjacent;
    STYBLD_data_s* record = STYBLD_UI__adjacent_data(&data_, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->parms->tube_radius, 3.0);
    // The record has a settings block of its own, so reading the neighbour's radius of 3.0 does
    // not overwrite the session's settings.
    EXPECT_NE(record->parms, data_.parms);
    // A second request returns the record already made.
    EXPECT_EQ(STYBLD_UI__adjacent_data(&data_, 1), record);
    // A blend that cannot be read gives no record; what was made goes at the end.
    data_.adjacent_frecs[0] = nullptr;
    EXPECT_EQ(STYBLD_UI__adjacent_data(&data_, 0), nullptr);
    EXPECT_EQ(data_.adjacent_data[0], nullptr);
    EXPECT_EQ(STYBLD_UI__adjacent_data(&data_, 0), nullptr);  // asked again: still none
    STYBLD_UI__end_session(&data_);
    // Index 0 never got a record and index 1 did; both must be null after the end.
    EXPECT_EQ(data_.adjacent_data[0], nullptr);
    EXPECT_EQ(data_.adjacent_data[1], nullptr);
}

TEST_F(StybldStatusTest, TraceTextsGoToTheSystemLogOnlyUnderTheDebugFlagWhenChecking) {
    struct Case {
        int level;
        int flag;
        bool written;
    };
    // Both conditions are needed: each of the last two rows drops one of them and expects silence.
    const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    // The checking level is a global, so it is saved here and put back at the end. The loop uses
    // EXPECT only, so a failed check cannot skip the restore.
    const int level = MACH__checking_level;
    for (const Case& c : cases) {
        MACH__checking_level = c.level;
        hx::set_debug_flag("Styled Blend", c.flag);
        const std::size_t before = hx::system_log().size();
        // Called here for the trace text it writes; the newest log entry must contain the
        // function's name.
        STYBLD__update_temp_surf(&data_, 0);
        const bool written = hx::system_log().size() > before;
        EXPECT_EQ(written, c.written) << "level " << c.level << " flag " << c.flag;
        if (written) {
            EXPECT_NE(hx::system_log().back().find("STYBLD__update_temp_surf"), std::string::npos);
        }
    }
    MACH__checking_level = level;
}

}  // namespace
