// Editing a sketch feature: which editor runs, the sketch shown and hidden
// around it, and an editor's exception passed on only after the sketch is
// hidden and the navigator refreshed.
#include "frame/sketch_ui_method.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxsketch/sket.h"
#include "hxsketchui/sketchui.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Any entity type serves: the editor looks only at a sketch's subtype.
constexpr int sketch_entity_type = 100;

class SketchEditTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        SKETCH_init_ui_method();
        part.emplace("sketched");
        feature = part->feature(Norvik::SKETCH_PARMSClassId, "Sketch");
    }
    // A sketch of `subtype` as the feature's sketch.
    tag_t use_sketch(int subtype) {
        tag_t sketch = hx::entity::create_object(part->tag(), sketch_entity_type, subtype);
        hx::sketch::declare(sketch, "SKETCH_000");
        hx::program("FREC_ask_body_eid_p").returns(sketch);
        return sketch;
    }
    // The host state in which the sketch task may run.
    void make_task_eligible() {
        hx::program("SKET_ask_sketch_type").returns(1);
        hx::program("CM_ask_redef_frec").returns(feature);
    }
    // Each case of a table starts from a clear journal and host answers.
    void next_case() {
        journal().clear();
        for (const char* f : {"FREC_ask_body_eid_p", "SKET_ask_sketch_type", "CM_ask_redef_frec", "CM_ask_no_history",
                              "CM_update_ask_edu_frec", "UIFW_edit_command", "skt101"})
            hx::clear_program(f);
        hx::sketch_task::set_cancels(false);
    }
    int edit(int* response) { return FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(feature), response); }

    std::optional<FixturePart> part;
    tag_t feature = NULL_TAG;
};

TEST_F(SketchEditTest, LinkedSketchGoesToTheLinkedEditor) {
    tag_t sketch = use_sketch(SKET_LINKED_SKETCH_SUBTYPE);
    hx::sketch::set_members(sketch, {sketch + 100, sketch + 101});
    make_task_eligible();
    // The linked-sketch edit starts the host's linked-sketch command and
    // leaves the command's answer as the edit's response.
    hx::program("UIFW_edit_command").returns(5);
    int response = 0;
    EXPECT_EQ(SKETCH_edit_sketch_cb(FREC_ask_frec_of_tag(feature), &response), 0);
    EXPECT_EQ(response, 5);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "\"Norvik::ModlFeatureUI::VeskoSketch\""));
    EXPECT_TRUE(journal().has_subsequence(
        {"SHD_show_sketch", "UIFW_edit_command", "SHD_hide_sketch", "PN_refresh_for_objects"}));
    EXPECT_EQ(journal().count("UI_APP_enter_task_environment"), 0u);
    EXPECT_EQ(journal().count("KI_crlist"), 0u) << "no classic editor";
    // The navigator refreshes the sketch's members and the sketch itself.
    EXPECT_TRUE(journal().contains("PN_refresh_for_objects", "3, ptr"));
}

// Outside the sketch task the feature's sketch goes to Edit Sketch on a
// kernel list holding it: the sketcher's dimension dialog for a sketch of
// type 1, the classic sketcher for an older one; each leaves its answer.
TEST_F(SketchEditTest, EditorFollowsTheSketchAndTheHostState) {
    struct Case {
        const char* name;
        int sketch_type;
        bool redefining_this;
        bool history_free;
        bool editing_during_update;
        bool user_cancels;
        const char* editor;  // the host call that edits
        int response;
    };
    const Case cases[] = {
        {"task, finished", 1, true, false, false, false, "UI_APP_enter_task_environment", MT_OK_RESPONSE},
        {"task, cancelled", 1, true, false, false, true, "UI_APP_enter_task_environment", MT_CANCEL_RESPONSE},
        {"older sketch", 0, true, false, false, false, "skt101", 3},
        {"another feature redefined", 1, false, false, false, false, "SKET_UI_edit_dim_create_dialog", MT_OK_RESPONSE},
        {"history-free part", 1, true, true, false, false, "SKET_UI_edit_dim_create_dialog", MT_OK_RESPONSE},
        {"edit during update", 1, true, false, true, false, "SKET_UI_edit_dim_create_dialog", MT_OK_RESPONSE},
    };
    tag_t other = part->feature(Norvik::BLOCK_PARMSClassId, "Block");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        next_case();
        tag_t sketch = use_sketch(0);
        hx::program("SKET_ask_sketch_type").returns(k.sketch_type);
        hx::program("CM_ask_redef_frec").returns(k.redefining_this ? feature : other);
        if (k.history_free) hx::program("CM_ask_no_history").returns(1);
        if (k.editing_during_update) hx::program("CM_update_ask_edu_frec").returns(other);
        hx::sketch_task::set_cancels(k.user_cancels);
        const bool in_task = std::string(k.editor) == "UI_APP_enter_task_environment";
        if (!in_task) hx::user().answer(k.sketch_type == 1 ? 1 : 3);  // OK in the dialog or the classic menu

        int response = 42;
        EXPECT_EQ(edit(&response), 0);
        EXPECT_EQ(response, k.response);
        EXPECT_EQ(journal().contains("sketch.task", std::to_string(sketch)), in_task);
        if (in_task) {
            EXPECT_TRUE(journal().contains("UI_APP_enter_task_environment", "3073, 79"));
        } else {
            EXPECT_TRUE(journal().has_subsequence(
                {"KI_crlist", "KI_ptinli", "CMP_ask_logged_by_strings", "KI_colist", k.editor, "KI_delist"}));
            EXPECT_TRUE(journal().contains("KI_ptinli", std::to_string(sketch)));
        }
        EXPECT_TRUE(journal().has_subsequence({"SHD_show_sketch", "SHD_hide_sketch", "PN_refresh_for_objects"}));
    }
}

TEST_F(SketchEditTest, EditorExceptionIsPassedOnAfterHideAndRefresh) {
    struct Case {
        const char* name;
        int subtype;
        const char* editor;
        bool foreign;  // a standard exception rather than the host's
    };
    const Case cases[] = {
        {"linked editor, host error", SKET_LINKED_SKETCH_SUBTYPE, "UIFW_edit_command", false},
        {"classic editor, foreign exception", 0, "skt101", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        next_case();
        use_sketch(k.subtype);
        if (k.foreign)
            hx::program(k.editor).does([] { throw std::runtime_error("solver failed"); });
        else
            hx::program(k.editor).throws(4711);
        int response = 0;
        try {
            edit(&response);
            ADD_FAILURE() << "the editor's exception was swallowed";
        } catch (const Norvik::Error::Exception& e) {
            EXPECT_NE(e.askLocations().find("sketch_ui_method:132"), std::string::npos) << e.askLocations();
            if (!k.foreign) {
                EXPECT_EQ(e.askCode(), 4711);
            }
        }
        EXPECT_TRUE(journal().has_subsequence({k.editor, "SHD_hide_sketch", "PN_refresh_for_objects"}));
        if (!k.foreign) continue;
        // The kernel list of the classic editor is gone as well.
        EXPECT_TRUE(journal().has_subsequence({"skt101", "KI_delist"}));
    }
}

}  // namespace
