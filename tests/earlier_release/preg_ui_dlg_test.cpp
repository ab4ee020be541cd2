// Pole Smoothing and the modify-surface frame it shares: the commit with its
// marks and its second attempt as a new surface, which poles the boundary
// constraints lock, what a pick of a pole or a segment takes, what the host
// is handed, the preview in an assembly context, and the dialog's preview,
// percentage, face change and repeated Apply.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "earlier_release/surfaces/modifysrf_frame.h"
#include "earlier_release/surfaces/preg_ui_dlg.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/pregsrf.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// A flat nu x nv grid of poles at (i, j, z).
BSURF_DATA* grid(int nu, int nv, double z = 0) {
    // Poles are stored with U running fastest and four numbers each: x, y, z and the weight 1.0.
    // Pole (i, j) therefore starts at 4 * (i + j * nu); in a 4 x 3 grid, pole (1, 2) starts at 36.
    // Swapping the two loops would exchange U and V in every test that uses a grid with unequal
    // sides.
    std::vector<double> poles;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) poles.insert(poles.end(), {double(i), double(j), z, 1.0});
    // An order cannot exceed the number of poles in its direction, so it is capped at 3 and falls
    // to 2 for a direction with two poles. Each caller passes the returned surface to ev4350 after
    // its last use.
    BSURF_DATA* s = nullptr;
    BSURF_create(nu, nv, std::min(nu, 3), std::min(nv, 3), nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

// Runs the net, commit and direction code without opening the dialog. The tests change settings
// directly, and data sees the change because it holds a pointer to the same object. A change to
// the constraints reaches the locks when the net is built or recomputed, so tests set them before
// load() or call PREG_UI_recompute_net() afterwards.
class PoleSmoothingTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        skip_balance_check("visible undo marks");
        settings = PREG_UI_settings_t{};
        // The selection and settings pointers are in place before the client data is initialised,
        // and the selection context then receives the finished data as its client data. Keep this
        // order.
        data.selection = &selection;
        data.settings = &settings;
        PREG_UI_init_client_data(&data);
        GIT_init_context(&selection, &data);
    }
    // The preview ends before the face data it was made from is freed, and the base fixture is
    // torn down last, when this test's highlights and selection are already gone.
    void TearDown() override {
        PREG_UI_end_animation(&data);
        PREG_UI_free_face_data(&data);
        // Loops over a copy of data.lit, because PREG_UI_light() with false may take the object
        // out of that set and so invalidate an iterator over it.
        for (tag_t lit : std::vector<tag_t>(data.lit.begin(), data.lit.end())) PREG_UI_light(&data, lit, false);
        SEL_clear_list(&selection);
        HostTest::TearDown();
    }
    // Gives the one face of a new sheet the wanted B-surface. The surface goes to ev4350 here, so
    // a caller passes a fresh grid and keeps no pointer to it.
    tag_t face_with(BSURF_DATA* surface) {
        const tag_t sheet = part.sheet(1);
        const tag_t face = hx::entity::find(sheet)->faces.front();
        hx::geom::bind_face_surface(face, surface);
        ev4350(surface);
        return face;
    }
    // Loads the face and builds its net, as a face pick does.
    void load(tag_t face) {
        // A failed ASSERT returns from this helper, not from the test that called it. The display
        // objects are then not built, and pole() and v_segment() have no net to index.
        ASSERT_TRUE(PREG_UI_load_face(&data, face));
        PREG_UI_create_display_objects(&data);
    }
    // States and move flags run along U first, while the display objects below run along V first.
    // In a net of 5 x 4 poles, pole (2, 1) has its state at 2 + 1 * 5 = 7 but its display object
    // at 2 * 4 + 1 = 9. Mixing the two formulas goes unnoticed at (1, 1) or (2, 2) of a square
    // net.
    int state(int i, int j) const { return data.pole_states[i + j * data.n_poles_u]; }
    int flag(int i, int j) const { return data.move_flags[i + j * data.n_poles_u]; }
    tag_t pole(int i, int j) const { return data.pole_objects[i * data.n_poles_v + j]; }
    // The segment along V from pole (i, j) to (i, j + 1).
    tag_t v_segment(int i, int j) const { return data.segment_objects[i * (data.n_poles_v - 1) + j]; }

    FixturePart part{"plate"};
    QJUI_selection_s selection{};
    PREG_UI_settings_t settings;
    PREG_UI_data_t data;
};

// A constraint value is the number of pole rows it locks from its edge: 1 for G0, 2 for G1, 4 for
// G3. With 0 the edge still keeps its corners. For 6 x 4 with G1 at U-Min that gives 2 * 4 poles
// plus the two far corners, 10 in all. Where rows from opposite edges meet or overlap, a pole
// counts once: 8 x 3 with G3 on both sides locks 24, and 9 x 3 locks the same 24 of its 27.
TEST(PoleSmoothingLocks, CornersAndTheRowsEachGradeFixes) {
    struct Case {
        const char* what;
        int nu, nv, u_min, u_max, v_min, v_max;
        int locked;  // how many poles are locked
    } cases[] = {
        {"2 x 2, no constraint: all corners", 2, 2, 0, 0, 0, 0, 4},
        {"2 x 2, G3 everywhere", 2, 2, 4, 4, 4, 4, 4},
        {"5 x 5, None fixes the corners only", 5, 5, 0, 0, 0, 0, 4},
        {"5 x 5, G0 fixes the boundary", 5, 5, 1, 1, 1, 1, 16},
        {"6 x 4, G1 at U-Min: two columns and the far corners", 6, 4, 2, 0, 0, 0, 10},
        {"8 x 3, G3 on both U edges: every pole", 8, 3, 4, 4, 0, 0, 24},
        {"9 x 3, G3 on both U edges: the middle column moves", 9, 3, 4, 4, 0, 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int locked = 0;
        for (int i = 0; i < c.nu; ++i)
            for (int j = 0; j < c.nv; ++j)
                locked += PREG_pole_is_locked(i, j, c.nu, c.nv, c.u_min, c.u_max, c.v_min, c.v_max);
        EXPECT_EQ(locked, c.locked);
    }
}

// Column 2 touches no constrained edge and holds no corner, so all four of its poles are free. The
// pick goes in through segment (2, 1) and is undone through segment (2, 0), which shows that any
// segment stands for its whole column.
TEST_F(PoleSmoothingTest, ASegmentPicksEveryFreePoleOfItsColumnAndUnpicksThemAgain) {
    settings.selected_only = 1;
    settings.u_min = 1;  // G0 at U-Min: the first column is locked
    settings.u_max = settings.v_min = settings.v_max = 0;
    load(face_with(grid(5, 4)));
    // Between two locked poles of the first column: not pickable.
    EXPECT_EQ(data.segment_states[0], PREG_LOCKED);
    // A refused pick returns false and must leave nothing lit, so the caller can tell it from a
    // pick that took effect.
    EXPECT_FALSE(PREG_UI_pick_object(&data, v_segment(0, 0)));
    EXPECT_TRUE(data.lit.empty());

    EXPECT_TRUE(PREG_UI_pick_object(&data, v_segment(2, 1)));
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(state(2, j), PREG_PICKED) << j;
        EXPECT_EQ(flag(2, j), 1) << j;
        EXPECT_EQ(state(3, j), PREG_FREE) << j;
        EXPECT_EQ(flag(3, j), 0) << j;
    }
    // Four poles in the column are joined by three segments, and all three change state although
    // just one was picked.
    EXPECT_EQ(std::count(data.segment_states.begin(), data.segment_states.end(), PREG_PICKED), 3);
    EXPECT_TRUE(PREG_UI_unpick_object(&data, v_segment(2, 0)));
    for (int j = 0; j < 4; ++j) EXPECT_EQ(flag(2, j), 0) << j;
    EXPECT_EQ(std::count(data.segment_states.begin(), data.segment_states.end(), PREG_PICKED), 0);
    EXPECT_TRUE(data.lit.empty());
}

// With no constraints only the four corners are locked, so all three picks succeed at first. G1 at
// U-Min then locks pole (1, 1) and leaves pole (2, 2) and column 3 free. The segment pick is
// dropped even though its column is still free, so it is the kind of pick that decides here, not
// the lock.
TEST_F(PoleSmoothingTest, AConstraintChangeKeepsPolePicksThatStayFreeAndDropsSegmentPicks) {
    settings.selected_only = 1;
    settings.u_min = settings.u_max = settings.v_min = settings.v_max = 0;
    load(face_with(grid(5, 5)));
    PREG_UI_pick_object(&data, pole(2, 2));
    PREG_UI_pick_object(&data, pole(1, 1));
    PREG_UI_pick_object(&data, v_segment(3, 1));
    settings.u_min = 2;  // G1 at U-Min: columns 0 and 1 are locked now
    // Changing the setting alone does not touch the states, flags or highlights; this call brings
    // them into line with the new constraint.
    PREG_UI_recompute_net(&data);
    EXPECT_EQ(state(2, 2), PREG_PICKED);
    EXPECT_EQ(flag(2, 2), 1);
    EXPECT_EQ(state(1, 1), PREG_LOCKED);
    EXPECT_EQ(flag(1, 1), 0);
    EXPECT_EQ(std::count(data.segment_states.begin(), data.segment_states.end(), PREG_PICKED), 0);
    EXPECT_EQ(data.lit.count(pole(2, 2)), 1u);
    EXPECT_EQ(data.lit.count(pole(1, 1)), 0u);
    EXPECT_EQ(data.lit.count(v_segment(3, 1)), 0u);
}

TEST_F(PoleSmoothingTest, SelectedPolesOnlyWithNothingPickedHandsTheHostZeros) {
    // Answers that the output is associative, so the execution creates a feature. The test needs
    // one, since it reads the flags back from the feature's record.
    hx::program("cdUIaskoutput_editff_assoc").out(0, 1);
    settings.selected_only = 1;
    settings.u_min = settings.u_max = settings.v_min = settings.v_max = 0;
    load(face_with(grid(4, 3)));
    ASSERT_EQ(PREG_execution(&data), 0);
    FEATURE_RECORD_p_t feature = CM_part_get_current_feature(part.tag());
    ASSERT_NE(feature, nullptr);
    MODIFYSRF_data_t* record = nullptr;
    int error = 0;
    MODIFYSRF_populate_parm(feature, 1, &record, &error);
    ASSERT_EQ(error, 0);
    const auto* core = static_cast<const PREG_CORE_data_t*>(record->core);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->n_flags_u, 4);
    EXPECT_EQ(core->n_flags_v, 3);
    ASSERT_NE(core->move_flags, nullptr);
    // The 4 x 3 net gives 12 flags. With nothing picked the array must still be present and full
    // of zeros, because a missing array would not say that no pole was picked.
    EXPECT_TRUE(std::all_of(core->move_flags, core->move_flags + 12, [](int f) { return f == 0; }));
    // Frees the record filled by MODIFYSRF_populate_parm(). The core pointer comes from that
    // record, so it must not be read after this call.
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
}

// The commit's answers: what the host's calls give and what the user says.
class ModifySrfCommitTest : public PoleSmoothingTest {
protected:
    // Stands in for the tool's feature creation. It notes whether the attempt was for a new
    // surface and uses up one prepared code per call; once the codes run out it reports success.
    // With {670533, 0} the first attempt is refused and the second succeeds.
    static int create(void*, int as_new, FEATURE_RECORD_p_t*) {
        attempts().push_back(as_new);
        const int code = codes().empty() ? 0 : codes().front();
        if (!codes().empty()) codes().erase(codes().begin());
        return code;
    }
    static int edit(void*, FEATURE_RECORD_p_t) { return edit_code(); }
    // The callbacks are static and have no fixture to reach, so their state lives in function
    // statics. It outlasts a row and even a test, which is why each row clears the attempts and
    // sets the codes anew.
    static std::vector<int>& attempts() {
        static std::vector<int> a;
        return a;
    }
    static std::vector<int>& codes() {
        static std::vector<int> c;
        return c;
    }
    static int& edit_code() {
        static int c = 0;
        return c;
    }
    // Searches the undo marks still set for the one belonging to feature creation. A mark left
    // behind would show that some way out of the commit skipped its clean-up.
    bool creation_mark_left() {
        for (const hx::undo::MarkInfo& m : hx::undo::marks())
            if (m.name == "PoleRegular Create Frec") return true;
        return false;
    }
};

// Associative output goes through the create callback, other output through
// MODIFYSRF_replace_face. On either path a refusal leads to the new-surface question. No ends the
// commit with a failure; Yes makes a second attempt, which for associative output calls the
// callback again with as_new set to 1. The failure message appears only when that second attempt
// is refused as well.
TEST_F(ModifySrfCommitTest, EachWayThroughTheCommitAsksAtMostOnceAndLeavesNoCreationMark) {
    const tag_t face = face_with(grid(3, 3));
    struct Case {
        const char* what;
        bool associative;
        std::vector<int> create_codes;  // associative: per attempt
        int replace_code;               // not associative: the face replacement's status
        int answer;                     // to the new-surface question: 1 Yes, 3 No, 0 not asked
        int result;                     // 0 or not
        std::vector<int> as_new;        // associative attempts
        bool failure_message;
    } cases[] = {
        {"associative, made at once", true, {0}, 0, 0, 0, {0}, false},
        {"associative, refused, No", true, {670533}, 0, 3, 670533, {0}, false},
        {"associative, refused, Yes, new surface made", true, {670533, 0}, 0, 1, 0, {0, 1}, false},
        {"associative, refused twice", true, {670533, 670534}, 0, 1, 670534, {0, 1}, true},
        {"replaced", false, {}, 0, 0, 0, {}, false},
        {"not replaced, No", false, {}, 674516, 3, 1, {}, false},
        {"not replaced, Yes: a new surface body", false, {}, 674516, 1, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        attempts().clear();
        codes() = c.create_codes;
        hx::program("cdUIaskoutput_editff_assoc").out(0, c.associative ? 1 : 0);
        hx::program("FREF_ask_fref_of_face").returns(4242);
        hx::program("FREC_ask_type_text").returns(0);
        // Removes the refusal programmed by an earlier row, so that a row with replace_code 0 does
        // not inherit it.
        hx::clear_program("MODIFYSRF_replace_face");
        if (c.replace_code != 0) hx::program("MODIFYSRF_replace_face").returns(c.replace_code).out(2, c.replace_code);
        journal().clear();
        // Answers are used up in the order they are queued, so these lines must follow the order
        // in which the commit asks. The row "not replaced, No" queues 1 for the confirmation, 1
        // for the report of the refusal and 3 for the question.
        if (!c.associative) hx::user().answer(1);  // the replacement's confirmation
        if (c.replace_code != 0) hx::user().answer(1);  // and its report of the refusal
        if (c.answer != 0) hx::user().answer(c.answer);
        if (c.failure_message) hx::user().answer(1);
        int dialog_mark = UNDO_QJ_set_mark(UNDO_QJ_user_visible, "Pole Smoothing");
        brevel::modifysrf::Commit commit;
        commit.tool = brevel::modifysrf::tool_of_type(7);
        commit.face = face;
        commit.create_frec = &create;
        // Passed by address, so the deletion at the end of the row uses whatever mark the commit
        // has left in the variable.
        commit.dialog_mark = &dialog_mark;
        const int result = brevel::modifysrf::commit(commit);
        // For a failed replacement the table holds 1, meaning any nonzero result. Associative rows
        // must return the exact code of the last attempt: refused twice gives 670534, not the
        // 670533 of the first.
        EXPECT_EQ(result != 0, c.result != 0);
        if (c.associative) { EXPECT_EQ(result, c.result); }
        EXPECT_EQ(attempts(), c.as_new);
        EXPECT_EQ(journal().contains("message", "Do you want to create a new surface?"), c.answer != 0);
        EXPECT_EQ(journal().contains("message", "Unable to create Pole Smoothing feature."), c.failure_message);
        EXPECT_FALSE(creation_mark_left());
        // An answer still waiting would mean the commit asked fewer questions than the row
        // expects.
        EXPECT_EQ(hx::user().pending(), 0u);
        UNDO_QJ_delete_mark(dialog_mark, "Pole Smoothing");
    }
}

// Setting commit.feature sends the commit to edit_frec instead of create_frec. The edit's code
// comes back unchanged, and even a refusal brings no question, no message and no undo mark. The
// feature is logged for update in both cases.
TEST_F(ModifySrfCommitTest, EditingAFeatureNeverAsksAndLogsTheFeatureForUpdate) {
    const tag_t face = face_with(grid(3, 3));
    const tag_t feature = part.feature(Norvik::MODIFYSRF_feature_parmsClassId, "Pole Smoothing");
    for (int code : {0, 670533}) {
        SCOPED_TRACE(code);
        edit_code() = code;
        journal().clear();
        brevel::modifysrf::Commit commit;
        commit.tool = brevel::modifysrf::tool_of_type(7);
        commit.face = face;
        commit.feature = hx::feature::record(feature);
        commit.edit_frec = &edit;
        EXPECT_EQ(brevel::modifysrf::commit(commit), code);
        EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
        EXPECT_FALSE(journal().contains("message"));
        EXPECT_FALSE(journal().contains("mark.set"));
    }
}

// Two different occurrences are in play, with different tags so that a mix-up shows. The preview
// object is created on the occurrence found for the face, 9002, while the label position is
// transformed through the work occurrence, 9001.
TEST_F(PoleSmoothingTest, InAnAssemblyContextThePreviewAndLabelsAreOnTheOccurrence) {
    const tag_t face = face_with(grid(3, 3));
    hx::program("CONTEXT_ask_in_context").returns(1);
    hx::program("CONTEXT_ask_work_occ").returns(9001);
    hx::program("OCC_find_occurrence").returns(9002);
    // The face is set by hand because this test does not load one, and the preview must know its
    // face before the animation begins.
    data.preview.face = face;
    PREG_UI_begin_animation(&data);
    EXPECT_TRUE(journal().contains("ANIM_OBJ_create", "9002"));
    BSURF_DATA* surface = grid(3, 3);
    PREG_UI_display_uv_labels(&data, surface);
    ev4350(surface);
    EXPECT_TRUE(journal().contains("OCC_transform_point", "9001"));
    EXPECT_EQ(journal().count("OCC_transform_direction"), 2u);
}

// An incomplete vector, by Back or by Cancel, puts the previous direction Y back into the settings
// but computes no transformation for it, so defined stays 0. Normal asks for the same WCS index as
// Z, "5", yet keeps its own value in the settings.
TEST_F(PoleSmoothingTest, EachDirectionGivesItsTransformationAndAnIncompleteVectorKeepsThePrevious) {
    struct Case {
        const char* what;
        int direction;
        int answer;          // to the direction dialog: 0 a vector, 1 Back, 2 Cancel; -1 not asked
        const char* index;   // the WCS axis asked, or null
        int direction_after;
        int defined;
        bool vector;
    } cases[] = {
        {"None", PREG_DIRECTION_NONE, -1, nullptr, PREG_DIRECTION_NONE, 0, false},
        {"X", PREG_DIRECTION_X, -1, "1", PREG_DIRECTION_X, 1, false},
        {"Y", PREG_DIRECTION_Y, -1, "3", PREG_DIRECTION_Y, 1, false},
        {"Z", PREG_DIRECTION_Z, -1, "5", PREG_DIRECTION_Z, 1, false},
        {"Normal smooths along Z", PREG_DIRECTION_NORMAL, -1, "5", PREG_DIRECTION_NORMAL, 1, false},
        {"Arbitrary, a vector", PREG_DIRECTION_ARBITRARY, 0, nullptr, PREG_DIRECTION_ARBITRARY, 1, true},
        {"Arbitrary, Back", PREG_DIRECTION_ARBITRARY, 1, nullptr, PREG_DIRECTION_Y, 0, false},
        {"Arbitrary, Cancel", PREG_DIRECTION_ARBITRARY, 2, nullptr, PREG_DIRECTION_Y, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one data object. Without this reset, the transformation or vector of an
        // earlier row would make a Back or Cancel row look as if it had set one.
        data.transformation_defined = 0;
        data.direction_vector = NULL_TAG;
        journal().clear();
        if (c.answer == 0) hx::user().vector(0, 1, 1);
        if (c.answer > 0) hx::user().answer(c.answer);
        // The new choice is already in the settings when the function is called. The old one is
        // passed as an argument, since it could not be recovered from the settings any more.
        settings.direction = c.direction;
        PREG_UI_set_direction(&data, PREG_DIRECTION_Y);
        EXPECT_EQ(settings.direction, c.direction_after);
        EXPECT_EQ(data.transformation_defined, c.defined);
        EXPECT_EQ(data.direction_vector != NULL_TAG, c.vector);
        if (c.index) { EXPECT_TRUE(journal().contains("PREGSRF_compute_trans_mat_from_WCS_index", c.index)); }
        EXPECT_EQ(journal().contains("UI_DIRR_construct"), c.answer >= 0);
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

// ---------------------------------------------------------------- the dialog

class PoleSmoothingDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        skip_balance_check("visible undo marks");
    }
    tag_t face_with(BSURF_DATA* surface) {
        const tag_t sheet = part.sheet(1);
        const tag_t face = hx::entity::find(sheet)->faces.front();
        hx::geom::bind_face_surface(face, surface);
        ev4350(surface);
        return face;
    }
    // Reads an item of the dialog now showing, so it belongs inside an inspect step. An unknown
    // label gives an empty string, which fails a comparison with "0" or "1" instead of passing by
    // accident.
    static std::string shown(const char* label) {
        for (const auto& item : hx::dialog::current().items)
            if (item.label == label) return item.value;
        return "";
    }
    FixturePart part{"plate"};
};

// User actions are queued first and played back once PREG_UI_dialog() runs. The inspect steps run
// at their place in that queue, so the locals they capture by reference must live until the dialog
// returns.
TEST_F(PoleSmoothingDialogTest, ThePercentageSliderBlendsAgainAndNeverSmoothsAgain) {
    const tag_t face = face_with(grid(4, 4));
    hx::pick(face);
    hx::user().press("Preview");
    std::size_t smoothings = 0, blends = 0;
    hx::user().inspect([&] {
        // The counts are taken after Preview, because the preview does its own smoothing and
        // blending. The three slider positions must then add exactly three blends and no
        // smoothing.
        smoothings = journal().count("PREGSRF_core");
        blends = journal().count("PREGSRF_scale_by_percentage");
    });
    hx::user().slide(16, {"60", "50", "40"});
    hx::user().inspect([&] {
        EXPECT_EQ(journal().count("PREGSRF_core"), smoothings);
        EXPECT_EQ(journal().count("PREGSRF_scale_by_percentage"), blends + 3);
    });
    hx::user().press("Cancel");
    PREG_UI_dialog();
    EXPECT_TRUE(hx::anim::objects().empty());
}

// The two nets differ in size, 4 x 4 and 3 x 3, so anything kept from the first face would not fit
// the second. The new pick must remove the preview object, switch the Preview toggle off and leave
// only the second face in the list.
TEST_F(PoleSmoothingDialogTest, ASecondFaceEndsThePreviewOfTheFirst) {
    const tag_t first = face_with(grid(4, 4));
    const tag_t second = face_with(grid(3, 3));
    hx::pick(first);
    hx::user().press("Preview");
    hx::user().inspect([] { EXPECT_EQ(hx::anim::objects().size(), 1u); });
    hx::pick(second);
    hx::user().inspect([&] {
        EXPECT_TRUE(hx::anim::objects().empty());
        EXPECT_EQ(shown("Preview"), "0");
        EXPECT_TRUE(journal().contains("AO_replace_reference"));
        EXPECT_EQ(hx::edited::list(0), std::vector<tag_t>{second});
    });
    hx::user().press("Cancel");
    PREG_UI_dialog();
}

TEST_F(PoleSmoothingDialogTest, ASecondApplySmoothsWhatTheFirstLeft) {
    hx::program("cdUIaskoutput_editff_assoc").out(0, 1);
    const tag_t face = face_with(grid(3, 3));
    // The host's feature changes the face: its poles rise by 2.
    hx::program_next("PREGSRF_create_frec").does([face] {
        BSURF_DATA* raised = grid(3, 3, 2.0);
        hx::geom::replace_face_surface(face, raised);
        ev4350(raised);
    });
    hx::pick(face);
    hx::user().press("Apply");
    // Pressed without picking again: the face stays selected after Apply, and its surface has to
    // be read afresh for this preview.
    hx::user().press("Preview");
    hx::user().inspect([] {
        const auto objects = hx::anim::objects();
        ASSERT_EQ(objects.size(), 1u);
        ASSERT_TRUE(objects[0].surface.has_value());
        // Each pole holds x, y, z and weight, so index 2 is the height of the first pole: 2.0 on
        // the raised face, 0 if the old surface were still in use.
        EXPECT_DOUBLE_EQ(objects[0].surface->poles[2], 2.0) << "the preview smooths the raised face";
    });
    hx::user().press("Apply");
    hx::user().press("Cancel");
    PREG_UI_dialog();
    EXPECT_EQ(journal().count("PREGSRF_create_frec"), 2u);
}

// The two faces are turned away at different stages. The shared one is refused by the selection
// itself, although it has a suitable surface. The plain one, with no B-surface bound, can be
// picked but fails validation. Neither may reach the list or leave an undo mark.
TEST_F(PoleSmoothingDialogTest, FacesItCannotSmoothAreRefusedWithNothingChanged) {
    const tag_t plain = hx::entity::find(part.sheet(1))->faces.front();
    // A face of a body of several faces cannot be picked at all (201).
    const tag_t shared = hx::entity::find(part.sheet(2))->faces.front();
    BSURF_DATA* surface = grid(3, 3);
    hx::geom::bind_face_surface(shared, surface);
    ev4350(surface);
    hx::pick(shared);
    hx::pick(plain);
    hx::user().inspect([&] {
        EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(shared)}));
        EXPECT_TRUE(journal().contains("REFITSRF_validate_input_face"));
        EXPECT_TRUE(hx::edited::list(0).empty());
        EXPECT_TRUE(hx::undo::marks().empty());
    });
    hx::user().press("Cancel");
    PREG_UI_dialog();
    EXPECT_TRUE(hx::undo::marks().empty());
}

// Answer 2 cancels the vector dialog. That alone ends the main event loop, with -3, so no press of
// Cancel is queued. The direction goes back to None.
TEST_F(PoleSmoothingDialogTest, CancellingTheArbitraryDirectionEndsTheDialog) {
    hx::user().choose("Pole Movement Direction", {"Arbitrary Direction"});
    hx::user().answer(2);
    PREG_UI_dialog();
    EXPECT_TRUE(journal().contains("mtEndEventLoop", "-3"));
    EXPECT_EQ(PREG_UI_ask_settings()->direction, PREG_DIRECTION_NONE);
}

TEST_F(PoleSmoothingDialogTest, APoleWinsOverTheSegmentsThatEndInIt) {
    const tag_t face = face_with(grid(4, 4));
    hx::pick(face);
    hx::user().press("Move Selected Poles Only");
    // Pole (1, 1) lies at (1, 1, 0), where four segments end.
    hx::GesturePoint at;
    // The model flag marks the position as model coordinates, so it can be given as the pole's own
    // location.
    at.x = 1, at.y = 1, at.z = 0, at.model = true;
    hx::pick_at(at);
    hx::user().inspect([] {
        int poles = 0, segments = 0;
        for (tag_t object : hx::highlight::highlighted()) {
            // The picked face is highlighted too, so objects that are not part of the net are left
            // out before counting kinds.
            if (DISP_OBJ_ask_owner(object) != PREG_NET_OWNER) continue;
            int kind = 0;
            DISP_OBJ_ask_type(object, &kind);
            poles += kind == PREG_POLE_KIND;
            segments += kind == PREG_SEGMENT_KIND;
        }
        EXPECT_EQ(poles, 1);
        EXPECT_EQ(segments, 0);
    });
    hx::user().press("Cancel");
    PREG_UI_dialog();
}

// The rectangle from (-1, -1) to (4, 4) encloses all 16 poles, at 0 to 3 each way, and all 24
// segments. The boundary locks 12 poles, which leaves the 2 x 2 inner ones to be picked.
TEST_F(PoleSmoothingDialogTest, ARectangleTakesPolesOnlyAndItsReleaseKeepsTheFace) {
    const tag_t face = face_with(grid(4, 4));
    hx::pick(face);
    hx::user().press("Move Selected Poles Only");
    hx::GesturePoint from, to;
    from.x = -1, from.y = -1, from.model = true;
    to.x = 4, to.y = 4, to.model = true;
    const auto lit_net = [](int kind) {
        int n = 0;
        for (tag_t object : hx::highlight::highlighted()) {
            int k = 0;
            if (DISP_OBJ_ask_owner(object) == PREG_NET_OWNER && DISP_OBJ_ask_type(object, &k) == 0 && k == kind) ++n;
        }
        return n;
    };
    hx::rubber_band(from, to);
    hx::user().inspect([&] {
        EXPECT_EQ(lit_net(PREG_POLE_KIND), 4) << "the free poles inside G0 boundaries";
        EXPECT_EQ(lit_net(PREG_SEGMENT_KIND), 0);
        EXPECT_TRUE(hx::highlight::is_highlighted(face));
    });
    // The same rectangle with the last argument true releases what it encloses. The face lies
    // inside it as well, yet must stay highlighted and listed; otherwise clearing poles would also
    // lose the face being edited.
    hx::rubber_band(from, to, true);
    hx::user().inspect([&] {
        EXPECT_EQ(lit_net(PREG_POLE_KIND), 0);
        EXPECT_TRUE(hx::highlight::is_highlighted(face));
        EXPECT_EQ(hx::edited::list(0), std::vector<tag_t>{face});
    });
    hx::user().press("Cancel");
    PREG_UI_dialog();
}

}  // namespace
