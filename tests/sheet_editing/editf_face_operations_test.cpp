// The Edit Face toolbox's operations and command: each operation applies
// its body edit under its mark and takes a failed edit back; the transform
// of Move Face is made from the menu's answers; the dialog answers the
// operation chosen and hears the host's events; the command passes the
// host's exception on with its position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/ki_ray.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmath/swept_transform.h"
#include "hxmodel/brep_face_edit.h"
#include "sheet_editing/editf_face_toolbox.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Script = std::function<void(hx::ScriptedUser&)>;

// Matches `text` anywhere in the arguments, so a longer text that contains it counts too. The
// count runs from the last clear of the journal.
int events_with(hx::Journal& journal, const char* kind, const std::string& text) {
    int n = 0;
    for (const hx::JournalEntry& e : journal.named(kind))
        if (e.args().find(text) != std::string::npos) ++n;
    return n;
}

// A solid of three faces made by a body feature (no parameters to remove):
// two planes and a cylinder of radius 5 mm; the part in millimetres, the
// kernel in metres.
class FaceOperationTest : public HostTest {
protected:
    // The part is made with the fixture; the solid and its faces follow in SetUp, once the host's
    // own setup has run.
    FixturePart part{"faces"};
    tag_t solid = NULL_TAG;
    std::vector<tag_t> faces;
    void SetUp() override {
        HostTest::SetUp();
        // The two factors must stay each other's inverse: 5 mm in the part is 0.005 in the kernel,
        // and back.
        qxsfac.part_to_kernel = 0.001;
        qxsfac.kernel_to_part = 1000;
        hx::entity::FaceSpec cylinder{};
        cylinder.surface_kind = JQ_SURF_CYLINDER;
        // The order of the specs fixes the face indices that the scripts use: 0 and 1 are the
        // planes, 2 is the cylinder, the one face here that Resize Face accepts.
        solid = hx::entity::create_body(part.tag(), false, {{}, {}, cylinder});
        part.feature(Norvik::BREP_PARMSClassId, "BREP", {solid});
        faces = hx::entity::find(solid)->faces;
        hx::entity::set_cylinder_radius(hx::entity::find(faces[2])->kernel, 0.005);
        // Drops what building the model recorded, so the counts in the tests begin at zero.
        journal().clear();
    }
    // The argument of the newest call of `function` at `position`.
    std::string argument(const char* function, std::size_t position) {
        // Answers an empty string when the function was not called or has fewer arguments, so the
        // comparison in the test fails instead of an index running out of range.
        const std::vector<hx::JournalEntry> calls = journal().named(function);
        return calls.empty() || calls.back().fields.size() <= position ? "" : calls.back().fields[position];
    }
};

// Calls the operation directly, without the dialog. A value that is not one of the three named
// runs the resize, and the delete's record is dropped after the call.
void run_operation(int operation) {
    EditfDeleteRecord record{};
    switch (operation) {
    case EDITF_MOVE_FACE: return ui_editf_face_move();
    case EDITF_REPLACE_FACE: return ui_editf_face_replace();
    case EDITF_DELETE_FACE: return ui_editf_face_delete(&record);
    default: return ui_editf_face_resize();
    }
}

// `edit` is used twice: as the journal name whose calls are counted, and as the routine to program
// when the edit must fail.
struct OperationCase {
    const char* what;
    int operation;
    const char* edit;  // the host's body edit
    const char* mark;
    Script script;
};

std::vector<OperationCase> operation_cases(const std::vector<tag_t>& f) {
    // Static because the Replace Face script uses them after this function has returned; the
    // lambdas copy the face list for the same reason.
    static const double up[3] = {0, 0, 1}, at[3] = {0, 0, 5};
    return {
        {"Move Face", EDITF_MOVE_FACE, "ui_move_brep_faces", "Move Face",
         [f](auto& u) {
             // Among the numeric answers 1 is Back, 2 is Cancel and 3 is OK. Move and Delete take
             // several faces, so OK must end their picking; Replace goes on after its single face
             // without one.
             u.select({f[0], f[1]}).answer(3).choose("Translate Direction and Distance").vector(0, 0, 1).type({"4"});
         }},
        {"Replace Face", EDITF_REPLACE_FACE, "ui_replace_brep_face", "Replace Face",
         [f](auto& u) { u.select({f[0]}).choose("Planar").plane(up, at).choose("No"); }},
        {"Delete Face", EDITF_DELETE_FACE, "ui_delete_brep_faces", "Delete Face",
         [f](auto& u) { u.select({f[0], f[1]}).answer(3).choose("Trim Existing Faces"); }},
        {"Resize Face", EDITF_RESIZE_FACE, "ui_resize_brep_faces", "Resize Face",
         [f](auto& u) { u.select({f[2]}).set("Cylinder Diameter", "12").press("OK"); }},
    };
}

TEST_F(FaceOperationTest, EachOperationEditsTheBodyUnderItsMark) {
    for (const OperationCase& c : operation_cases(faces)) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Queues the user's answers before the operation starts, since the operation asks for them
        // as it runs and returns when it is done.
        c.script(hx::user());
        run_operation(c.operation);
        EXPECT_EQ(journal().count(c.edit), 1u);
        EXPECT_EQ(events_with(journal(), "mark.set", c.mark), 1);
        EXPECT_EQ(journal().count("cmerr"), 0u);
        // One call marks success: the test of a failed edit, with the same scripts, expects none.
        EXPECT_EQ(journal().count("KI_delivl"), 1u) << "the references are used up";
        EXPECT_GT(journal().count("qm9008"), 0u) << "the references are released";
        if (c.operation == EDITF_DELETE_FACE) {
            // The menu's choice reaches the host as a number in the second argument: 13302 here,
            // 13301 for Create New Faces.
            EXPECT_EQ(argument("ui_delete_brep_faces", 1), "13302") << "Trim Existing Faces";
        }
    }
}

TEST_F(FaceOperationTest, AFailedEditIsReportedAndTakenBack) {
    for (const OperationCase& c : operation_cases(faces)) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // The edit fails through its `error` output and not by an exception, so the operation
        // itself must read the code, show it and undo to its mark. Programmed for the next call
        // alone, so each case sets it anew.
        hx::program_next(c.edit).out(c.edit, "error", 640013);
        c.script(hx::user());
        run_operation(c.operation);
        EXPECT_EQ(argument("cmerr", 0), "640013");
        // At least one undo, as the count takes in all marks and not just the operation's own.
        EXPECT_GE(journal().count("mark.undone"), 1u);
        EXPECT_EQ(journal().count("DSS_REFRSH_refresh_display"), 1u);
        EXPECT_EQ(journal().count("KI_delivl"), 0u) << "the references stay until the list goes";
    }
}

// Runs the menu and then reads the transform back from the kernel, so units and direction are
// checked on what the body edit was given.
TEST_F(FaceOperationTest, MoveFaceMakesTheTransformOfTheMenu) {
    const double along_x[3] = {1, 0, 0}, pivot[3] = {1, 2, 3};
    struct Case {
        const char* what;
        Script menu;
        int kind;
        double point[3];  // kernel units
        double direction[3];
        double value;  // kernel length, or radians
    };
    // Kind 1 is the translation and 4 the rotation. The pivot (1, 2, 3) in millimetres becomes
    // (0.001, 0.002, 0.003), 90 degrees becomes acos(0), half of pi, and the direction typed as
    // (0, 0, 2) comes out with unit length.
    const Case cases[] = {
        {"translation", [](auto& u) { u.choose("Translate Direction and Distance").vector(0, 0, 2).type({"7.5"}); }, 1,
         {0, 0, 0}, {0, 0, 1}, 7.5},
        {"rotation: the pivot in kernel units, the angle in radians",
         [&](auto& u) { u.choose("Rotate About an Axis").plane(along_x, pivot).type({"90"}); }, 4, {0.001, 0.002, 0.003},
         {1, 0, 0}, std::acos(0.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        hx::user().select({faces[0]}).answer(3);
        c.menu(hx::user());
        ui_editf_face_move();
        // The journal keeps arguments as text, so the transform's tag is parsed back from the
        // second one. Without a call the text is empty and the tag becomes 0.
        const tag_t transform = static_cast<tag_t>(std::strtoul(argument("ui_move_brep_faces", 1).c_str(), nullptr, 10));
        int kind = 0;
        double point[3], direction[3], value = 0;
        // Must stop the test on failure, because `point` and `direction` hold no values until this
        // call has filled them.
        ASSERT_TRUE(hx::kernel::transform_geometry(transform, &kind, point, direction, &value));
        EXPECT_EQ(kind, c.kind);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(point[k], c.point[k], 1e-12) << k;
            EXPECT_NEAR(direction[k], c.direction[k], 1e-12) << k;
        }
        EXPECT_NEAR(value, c.value, 1e-12);
    }
}

// Leaves each operation at one of its steps and checks that no body edit was reached.
TEST_F(FaceOperationTest, AnOperationLeftEarlyEditsNothing) {
    struct Case {
        const char* what;
        int operation;
        Script script;
        const char* message;  // shown once, or null
    };
    // In the case that steps back from the transformation menu, the answers are 3 to end the pick,
    // 1 for Back at the menu and 2 to cancel the pick, which is shown a second time. Were Back to
    // end the operation, the last answer would be left over.
    const Case cases[] = {
        {"Cancel at the pick", EDITF_MOVE_FACE, [](auto& u) { u.answer(2); }, nullptr},
        {"Back at the transformation menu steps back to the pick",
         EDITF_MOVE_FACE, [this](auto& u) { u.select({faces[0]}).answer(3).answer(1).answer(2); }, nullptr},
        {"Cancel at the surface menu", EDITF_REPLACE_FACE, [this](auto& u) { u.select({faces[0]}).answer(2); }, nullptr},
        {"Cancel at the mend options", EDITF_DELETE_FACE, [this](auto& u) { u.select({faces[0]}).answer(3).answer(2); },
         nullptr},
        {"Resize of a planar face", EDITF_RESIZE_FACE, [this](auto& u) { u.select({faces[0]}).answer(1); },
         "Invalid face for Resize operation"},
        {"Back from Change Size picks again", EDITF_RESIZE_FACE,
         [this](auto& u) { u.select({faces[2]}).press("Back").answer(2); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        c.script(hx::user());
        run_operation(c.operation);
        // Looks for all four edits and not just the one of the operation run, so a wrong call
        // shows as well.
        for (const char* edit : {"ui_move_brep_faces", "ui_replace_brep_face", "ui_delete_brep_faces", "ui_resize_brep_faces"})
            EXPECT_EQ(journal().count(edit), 0u) << edit;
        // A null message demands that no message box appeared at all.
        if (c.message) {
            EXPECT_EQ(events_with(journal(), "message", c.message), 1);
        } else {
            EXPECT_EQ(journal().count("message"), 0u);
        }
    }
}

// The host's step counter keeps a step that answers neither forward nor
// back: the mend options shown again stay at the mend options.
TEST_F(FaceOperationTest, MendOptionsShownAgainStayAtTheirStep) {
    // Answer 3 ends the pick; 4 is neither forward nor back, so the mend options come up again and
    // take the choice. That makes two menus and a single deletion.
    hx::user().select({faces[0]}).answer(3).answer(4).choose("Create New Faces");
    run_operation(EDITF_DELETE_FACE);
    EXPECT_EQ(events_with(journal(), "menu", "Choose action to mend wounds"), 2);
    EXPECT_EQ(journal().count("ui_delete_brep_faces"), 1u);
    EXPECT_EQ(argument("ui_delete_brep_faces", 1), "13301") << "Create New Faces";
}

// OK at the mend options chooses no way to mend: the deletion goes to the
// host without a mend code, the host's refusal is shown and the model goes
// back to the mark.
TEST_F(FaceOperationTest, MendOptionsAcceptedWithoutAChoiceAreRefusedByTheHost) {
    // The first 3 ends the pick, the second is OK at the mend options with nothing chosen, which
    // sends 0 as the mend code.
    hx::user().select({faces[0]}).answer(3).answer(3);
    run_operation(EDITF_DELETE_FACE);
    EXPECT_EQ(journal().count("ui_delete_brep_faces"), 1u);
    EXPECT_EQ(argument("ui_delete_brep_faces", 1), "0");
    EXPECT_EQ(argument("cmerr", 0), std::to_string(hx::brep_edit::kBadInput));
    EXPECT_EQ(events_with(journal(), "mark.undone", "Delete Face"), 1);
    EXPECT_EQ(journal().count("KI_delivl"), 0u) << "no face deleted, the references kept until the list goes";
}

TEST_F(FaceOperationTest, ReplaceCancelledGoesBackToWhereItStarted) {
    // The parameters removed on the way are taken back with the rest.
    const tag_t other = part.solid(2);
    // A block has parameters, unlike the fixture's own solid, so picking its face brings up the
    // question whether to remove them.
    part.feature(Norvik::BLOCK_PARMSClassId, "Block", {other});
    // Yes removes the parameters, then 2 cancels at the surface menu. By then the model has
    // already changed, so leaving has to undo to the mark set at the start and not merely return.
    hx::user().select({hx::entity::find(other)->faces.at(0)}).choose("Yes").answer(2);
    ui_editf_face_replace();
    EXPECT_EQ(journal().count("ts_make_body_dumb"), 1u);
    // The mark must be both undone and deleted: undoing brings the parameters back, deleting
    // leaves no stray mark behind.
    EXPECT_EQ(events_with(journal(), "mark.undone", "cmtemp"), 1);
    EXPECT_EQ(events_with(journal(), "mark.deleted", "cmtemp"), 1);
}

TEST_F(FaceOperationTest, NoToRemovingParametersEndsThePick) {
    const tag_t other = part.solid(2);
    part.feature(Norvik::BLOCK_PARMSClassId, "Block", {other});
    hx::user().select({hx::entity::find(other)->faces.at(0)}).answer(3).choose("No");
    ui_editf_face_move();
    EXPECT_EQ(events_with(journal(), "menu", "Removing feature parameters, continue?"), 1);
    EXPECT_EQ(journal().count("ts_make_body_dumb"), 0u);
    // The single call belongs to the question about the parameters; a second would mean that the
    // operation had gone on.
    EXPECT_EQ(journal().count("gt101"), 1u) << "no transformation menu";
}


// The command as the host's menu starts it; the host ends it with exception
// 77 at the dialog's showing `last`.
class ToolboxTest : public FaceOperationTest {
protected:
    // The toolbox shows its dialog again after each round, so a test needs this to get out.
    // Showings count from one: with 3, two rounds run in full and the third showing throws.
    void end_at_showing(int last) {
        hx::fail_nth_call("mtDialogExtended", last, 77, hx::FailMode::throw_exception);
    }
    // The host exception the command ended with.
    Norvik::Error::Exception run() {
        // Returns the exception by value so that the tests can read its code and locations after
        // the handler has ended.
        try {
            UI_EDITF_face_toolbox(0);
        } catch (const Norvik::Error::Exception& e) {
            return e;
        }
        // Reached when the toolbox returns normally. ADD_FAILURE records that without leaving the
        // function, which must still return a value; code 0 then fails the callers' code checks
        // too.
        ADD_FAILURE() << "the toolbox returned";
        return Norvik::Error::Exception(0);
    }
};

TEST_F(ToolboxTest, TheDialogAnswersTheOperationChosen) {
    struct Case {
        const char* what;
        Script script;
        int operation;
    };
    const Case cases[] = {
        {"Move Face", [](auto& u) { u.choose(hx::ItemRef(0), {"Move Face"}).press("OK"); }, EDITF_MOVE_FACE},
        {"Resize Face", [](auto& u) { u.choose(hx::ItemRef(0), {"Resize Face"}).press("OK"); }, EDITF_RESIZE_FACE},
        {"Delete Face in delayed update mode",
         [](auto& u) {
             // Sets the update mode before the dialog opens; the dialog must answer Delete Face in
             // this mode as well.
             hx::program("UI_EDITF_get_update_mode").returns(2);
             u.choose(hx::ItemRef(0), {"Delete Face"}).press("OK");
         },
         EDITF_DELETE_FACE},
        {"nothing chosen", [](auto& u) { u.press("Cancel"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        c.script(hx::user());
        // The dialog only answers the choice, with 0 for Cancel, and leaves running the operation
        // to the command.
        EXPECT_EQ(ui_editf_face_toolbox_dialog(), c.operation);
        EXPECT_EQ(journal().count("UI_APP_event_loop"), 1u);
        EXPECT_EQ(journal().count("lock_undo_button"), 1u);
    }
    skip_balance_check("undo button");  // the dialog leaves it locked for the operation; the command restores it
}

TEST_F(ToolboxTest, TheHostsDeleteRunsThePendingUpdates) {
    for (double flag : {1.0, 0.0}) {
        SCOPED_TRACE(flag);
        journal().clear();
        // Sends the event from inside the dialog, while it is up to hear it, and then cancels. A
        // flag of 1 must run the updates once, a flag of 0 not at all.
        hx::user().inspect([flag] { hx::dialog::notify_host_event(hx::dialog::kDeleteCommandEvent, flag); }).press("Cancel");
        ui_editf_face_toolbox_dialog();
        EXPECT_EQ(journal().count("UI_EDITF_do_updates"), flag != 0 ? 1u : 0u);
    }
    skip_balance_check("undo button");  // locked by the dialog for the operation that would follow
}

TEST_F(ToolboxTest, ShowsTheDialogAgainAfterEachOperationUntilTheHostEndsIt) {
    // The first showing is cancelled, the second chooses Delete Face and carries it out, the third
    // ends the command. Cancel therefore does not leave the toolbox, and of the two full rounds
    // just one has an edit to update after.
    hx::user().press("Cancel");
    hx::user().choose(hx::ItemRef(0), {"Delete Face"}).press("OK").select({faces[0]}).answer(3).choose("Create New Faces");
    end_at_showing(3);
    const Norvik::Error::Exception ended = run();
    EXPECT_EQ(ended.askCode(), 77);
    EXPECT_EQ(journal().count("mtDialogExtended"), 3u);
    EXPECT_EQ(journal().count("ui_delete_brep_faces"), 1u);
    EXPECT_EQ(journal().count("UI_EDITF_edit_update"), 1u) << "after the operation only";
    EXPECT_EQ(journal().count("UNDO_QJ_set_mark_importance"), 1u);
    // The command ends by an exception here, so the importance has to be restored on that path
    // too.
    EXPECT_EQ(journal().count("UNDO_QJ_restore_mark_importance"), 1u) << "the mark's importance is taken back";
}

TEST_F(ToolboxTest, TheGuardPassesAnExceptionOnAsTheHostsWithItsPosition) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        int code;
    };
    const Case cases[] = {
        {"a host exception keeps its code", [] { hx::program_next("ui_move_brep_faces").throws(640001); }, 640001},
        {"another becomes the host's severe error",
         [] { hx::program_next("ui_move_brep_faces").does([] { throw std::runtime_error("out of range"); }); },
         ERROR_INTERNAL_CODE},
    };
    // Both failures strike inside the body edit, after the whole menu has been answered. The
    // exception itself ends the command, so no showing has to be made to fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        hx::user().choose(hx::ItemRef(0), {"Move Face"}).press("OK").select({faces[0]}).answer(3);
        hx::user().choose("Translate Direction and Distance").vector(1, 0, 0).type({"2"});
        c.fail();
        const Norvik::Error::Exception ended = run();
        EXPECT_EQ(ended.askCode(), c.code);
        // The location text must name the toolbox's own source, whether the exception came from
        // the host or was turned into one on the way.
        EXPECT_NE(ended.askLocations().find("ui_editf_face"), std::string::npos) << ended.askLocations();
        EXPECT_EQ(argument("mod_file_clear", 0), "1");
        // The update belongs after a finished operation, and this one was broken off.
        EXPECT_EQ(journal().count("UI_EDITF_edit_update"), 0u);
    }
}

}  // namespace
