// Step-dialog routines: preselected arrays go to their steps, and the
// move-face apply step creates or edits.
#include "frame/modl_steps_ui.h"

#include <string>

#include "hxmodelcore/movef.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// A one-step move-face dialog whose apply step is the library's.
const UI_STEPS_functions_s movef_functions = {MOVEF_ui_apply_step};
const UI_STEPS_sel_step_s face_step[] = {{"Faces", "Select faces", "Faces", UI_STEPS_SEVERAL_OBJECTS, nullptr}};
const UI_STEPS_sel_filter_s face_filters[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
const char* const filter_labels[] = {"Faces"};

class ModlStepsTest : public HostTest {};

TEST_F(ModlStepsTest, PreselectedArraysGoToTheirStepsWhenTheyHoldAnything) {
    struct Case {
        int counts[3];
        std::vector<std::string> steps;  // the steps set, in order
    };
    // Step 0 is set even when its count is 0, while steps 1 and 2 are set only when they hold
    // something. A skipped step doesn't shift the later ones: {1, 0, 2} sets steps 0 and 2, not 0
    // and 1.
    const Case cases[] = {
        {{2, 0, 0}, {"0"}},
        {{0, 0, 0}, {"0"}},
        {{1, 3, 0}, {"0", "1"}},
        {{1, 0, 2}, {"0", "2"}},
        {{1, 1, 1}, {"0", "1", "2"}},
    };
    // All three arrays share these objects, so no count in the cases may exceed 3. The calls are
    // told apart by step and count, not by their contents.
    tag_t objects[3] = {11, 12, 13};
    for (const Case& k : cases) {
        journal().clear();
        MODL_steps_selected_arrays_s record{};
        record.first = objects;
        record.first_count = k.counts[0];
        record.second = objects;
        record.second_count = k.counts[1];
        record.third = objects;
        record.third_count = k.counts[2];
        MODL_ui_set_steps_selected_arrays(nullptr, &record);
        auto calls = journal().named("UI_STEPS_set_selected_array");
        // Must be an ASSERT: the loop below indexes k.steps by the number of calls, and one call
        // too many would read past its end.
        ASSERT_EQ(calls.size(), k.steps.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].fields.at(1), k.steps[i]);
            // The step number also picks the expected count. For {1, 0, 2} the second call is step
            // 2, so its count must be counts[2], which is 2.
            int step = std::stoi(k.steps[i]);
            EXPECT_EQ(calls[i].fields.at(3), std::to_string(k.counts[step]));
        }
    }
}

TEST_F(ModlStepsTest, ApplyEditsTheNamedFeatureOrCreatesOne) {
    for (tag_t edited : {tag_t{0}, tag_t{77}}) {
        journal().clear();
        // Both host calls are set to succeed, so only the edited feature's tag can decide which
        // one is made: 0 creates and 77 edits.
        hx::program("MOVEF_edit").returns(0);
        hx::program("MOVEF_create").returns(0);
        MOVEF_data_t movef{};
        movef.edited_feature = edited;
        UI_STEPS_data_p data = nullptr;
        // The dialog is given the address of movef, and the apply step takes its data from there,
        // so movef has to live until the run is over. The ASSERT guards the later uses of data,
        // which starts out null.
        ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Move Face", 9, filter_labels, 1, &movef_functions, nullptr, 0,
                                        &movef, &data), 0);
        ASSERT_EQ(UI_STEPS_setup_steps(data, 0, face_step, 1, nullptr, "", face_filters, 1, nullptr, 0), 0);
        hx::user().press("OK");
        UI_STEPS_run_application(data);
        EXPECT_EQ(journal().count("MOVEF_edit"), edited ? 1u : 0u);
        EXPECT_EQ(journal().count("MOVEF_create"), edited ? 0u : 1u);
    }
}

TEST_F(ModlStepsTest, ApplyPassesOnTheHostsRefusal) {
    for (const char* call : {"MOVEF_create", "MOVEF_edit"}) {
        journal().clear();
        hx::program(call).returns(MOVEF_ERR_NO_REGION);
        MOVEF_data_t movef{};
        // The tag steers the apply step to the host call that was just set to refuse; with the
        // wrong one, the refusal would never be met.
        movef.edited_feature = std::string(call) == "MOVEF_edit" ? tag_t{77} : NULL_TAG;
        UI_STEPS_data_p data = nullptr;
        ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Move Face", 9, filter_labels, 1, &movef_functions, nullptr, 0,
                                        &movef, &data), 0);
        ASSERT_EQ(UI_STEPS_setup_steps(data, 0, face_step, 1, nullptr, "", face_filters, 1, nullptr, 0), 0);
        hx::user().press("OK").press("Cancel");  // the refused dialog stays open
        UI_STEPS_run_application(data);
        // The refusal must come back unchanged as the status of the apply step, for creating as
        // well as for editing.
        EXPECT_TRUE(journal().contains_fields("steps.apply", {"Move Face", std::to_string(MOVEF_ERR_NO_REGION)})) << call;
        // Takes the refusal back, so that it doesn't outlast the round that set it.
        hx::clear_program(call);
    }
}

}  // namespace
