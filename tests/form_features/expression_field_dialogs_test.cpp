// The form feature dialogs whose values are typed into the host's expression
// fields, on a host that has none: each create and edit reports it and
// answers its own Cancel without showing its dialog, adding no feature.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "form_features/dfo_ui.h"
#include "form_features/die_ribbon.h"
#include "form_features/gen_pktpad_ui.h"
#include "form_features/iset_ui.h"
#include "form_features/thd_dialogs.h"
#include "form_features/trans_ui.h"
#include "form_features/ui_feat_boss.h"
#include "form_features/ui_feat_hole.h"
#include "form_features/ui_offset_face.h"
#include "form_features/ui_rpo.h"
#include "hxdialog/mt.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxsteps/ui_steps.h"
#include "hxsystem/ldr.h"
#include "support/expression_field_cases.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Runs a table of dialog entries, each row holding a name, a call and the answer that dialog gives
// for Cancel, through one shared check. Entries that report through a pointer are wrapped so that
// each row simply returns a number. The components live in the fixture because the rows capture it
// and are called later, while the test body is still running. The part already holds a solid and
// an offset feature, so the edit row has something to open.
class FormFeatureExpressionFieldTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The Boss and Hole rows start commands by name instead of calling the functions, so the
        // loader has to be able to find these two entries.
        hx::loader::set_library_exports([](const char* name) -> void* {
            const std::string n = name;
            if (n == "UI_FEAT_boss") return reinterpret_cast<void*>(&UI_FEAT_boss);
            if (n == "UI_FEAT_hole") return reinterpret_cast<void*>(&UI_FEAT_hole);
            return nullptr;
        });
    }
    void TearDown() override {
        // Cleared before the base teardown, so that the entries do not stay visible to the next
        // test.
        hx::loader::set_library_exports({});
        HostTest::TearDown();
    }

    // Declaration order matters here: the body is made in the part, and the offset feature needs
    // both of them.
    FixturePart part{"plate"};
    tag_t body = part.solid(6);
    tag_t offset = part.feature(Norvik::OFFSET_PARMSClassId, "Offset Face", {body});
    Norvik::UICOMP_thread thread;
    Norvik::UICOMP_iset iset;
    Norvik::UICOMP_position position;
    Norvik::UICOMP_constrain_face constrain_face;
    Norvik::UICOMP_ribbon_builder ribbon;
    Norvik::UICOMP_face_offset face_offset;
    Norvik::UICOMP_gen_pad gen_pad;
    Norvik::UICOMP_gen_pocket gen_pocket;
    UIFW_expression_s field{nullptr};

    // The rectangular array's parameters dialog: its response (2 Cancel).
    int array_parameters() {
        // The values are writable buffers of the full ISET_VALUE_SIZE, not literals, because the
        // menu takes them as plain char pointers. They must outlive the call, which they do as
        // locals of this function.
        std::array<std::array<char, ISET_VALUE_SIZE>, 4> texts{{{"2"}, {"1"}, {"2"}, {"1"}}};
        std::array<char*, 4> values{texts[0].data(), texts[1].data(), texts[2].data(), texts[3].data()};
        char cue[] = "Create Rectangular Array";
        char title[] = "Enter parameters";
        int method = 0, response = 0;
        unsigned axis = 0;
        UI_FEAT_build_iset_menu(nullptr, &iset, cue, title, ISET_DIALOG_RECTANGULAR, values.data(), &method, &axis,
                                &response);
        // The row expects MT_CANCEL_RESPONSE + 5; with the Cancel of 2 noted above, that is -3 + 5
        // = 2.
        return response;
    }
    template <typename Component>
    static int response_of(void (*entry)(Component*, int*), Component* component) {
        // Starts at 0, so a pad or pocket entry that never wrote its response would fail against
        // the expected 2.
        int response = 0;
        entry(component, &response);
        return response;
    }
};

TEST_F(FormFeatureExpressionFieldTest, WithoutTheExpressionFieldEachEndsCancelled) {
    // The part's tag goes along so that the shared check can look at its features as well as at
    // the answers.
    expect_each_ends_cancelled(part.tag(), {
        // Thread, Constrain Face and the offset dialog's edit report what their Cancel reports.
        {"Thread", [this] { return THD_dialog(&thread); }, 0},
        {"Instance Array parameters", [this] { return array_parameters(); }, MT_CANCEL_RESPONSE + 5},
        {"Positioning", [this] { return response_of(&UI_RPO_create_dialog, &position); }, UI_STEPS_CANCEL},
        {"Boss", [] { return UIFW_create_command("UICOMP_boss", nullptr, nullptr); }, UI_STEPS_CANCEL},
        {"Hole", [] { return UIFW_create_command("UICOMP_hole", nullptr, nullptr); }, UI_STEPS_CANCEL},
        {"General Pad", [this] { return response_of(&GEN_PKTPAD_pad_dialog, &gen_pad); }, 2},
        {"General Pocket", [this] { return response_of(&GEN_PKTPAD_pocket_dialog, &gen_pocket); }, 2},
        {"Constrain Face", [this] { return DFO_ui_create(&constrain_face); }, 0},
        {"Ribbon Builder", [this] { return DIE_RIBBON_dialog_uifw(&ribbon); }, UI_STEPS_CANCEL},
        {"Translate by distance", [this] {
             // Only the returned answer is compared; the parameter object is a required output
             // that the row does not look at.
             Norvik::TRANS_DIST_parm* made = nullptr;
             return TRANS_ui_dist_create(&field, &made);
         }, UI_STEPS_CANCEL},
        {"Rotate by angle", [this] {
             Norvik::TRANS_ANGLE_parm* made = nullptr;
             return TRANS_ui_angle_create(&field, &made);
         }, UI_STEPS_CANCEL},
        {"Offset Face", [this] { return UI_OFFSET_FACE__create_dialog(&face_offset); }, MT_CANCEL_RESPONSE},
        {"Edit Offset Face", [this] {
             // Setting the feature turns the same entry into an edit. A local component is used so
             // that the fixture's own one, used by the create row, keeps no feature; the expected
             // answer differs too, Back instead of Cancel.
             Norvik::UICOMP_face_offset editing;
             editing.feature = FREC_ask_frec_of_tag(offset);
             return UI_OFFSET_FACE__create_dialog(&editing);
         }, MT_BACK_RESPONSE},
    });
}

}  // namespace
