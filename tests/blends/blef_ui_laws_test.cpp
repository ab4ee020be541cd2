// Face Blend laws and spine: which dialog a new offset or rho law opens, the
// spine asked first, a new spine throwing away laws that cannot follow it,
// "Keep", and the method a refused law falls back to.
#include <gmock/gmock.h>

#include "blef_fixture.h"
#include "hxmodelgeom/law.h"

namespace {

class FaceBlendLawsTest : public FaceBlendDialogTest {
protected:
    // A conic blend whose spine is picked first with "Define Spine String".
    void conic_with_spine(tag_t curve) {
        pick_walls();
        hx::user().choose(BLEF_ITEM_BLEND_TYPE, {"Conic"}).press("Define Spine String").select({curve});
    }
    std::size_t position(const std::string& name) {
        const auto& entries = journal().entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name) return i;
        return entries.size();
    }
};

TEST_F(FaceBlendLawsTest, FirstOffsetLawWithoutSpineAsksInsideTheLawDialog) {
    pick_walls();
    hx::user()
        .choose(BLEF_ITEM_BLEND_TYPE, {"Conic"})
        .choose(BLEF_ITEM_FIRST_OFFSET_METHOD, {"Law Controlled"})
        .type({"1", "2"})
        .inspect([] {
            EXPECT_NE(state().first_offset_curve_law, nullptr);
            EXPECT_EQ(state().first_offset_method, BLEF_LAW_CONTROLLED);
        })
        .press("Cancel");
    create();
    EXPECT_TRUE(journal().contains("MODL_law_ui_pm_cre"));
    EXPECT_FALSE(journal().contains("CMP_select_profile_section_builders_dialog"));
}

// The second offset and rho pick the spine first, then make the law along it.
TEST_F(FaceBlendLawsTest, SecondOffsetAndRhoRunTheSpineFirst) {
    const std::pair<int, Norvik::MODL_law* BLEF_UI_face_blend_data_t::*> cases[] = {
        {BLEF_ITEM_SECOND_OFFSET_METHOD, &BLEF_UI_face_blend_data_t::second_offset_curve_law},
        {BLEF_ITEM_RHO_METHOD, &BLEF_UI_face_blend_data_t::rho_curve_law},
    };
    for (const auto& [method_item, law] : cases) {
        SCOPED_TRACE(method_item);
        journal().clear();
        const tag_t spine = line({0, 0, 0}, {0, 0, 1});
        bool made = false, spine_kept = false;
        pick_walls();
        hx::user()
            .choose(BLEF_ITEM_BLEND_TYPE, {"Conic"})
            .choose(method_item, {"Law Controlled"})
            .select({spine})
            .type({"0.3", "0.4"})
            .inspect([&, law = law] {
                made = state().*law != nullptr;
                spine_kept = state().spine != nullptr;
            })
            .press("Cancel");
        create();
        EXPECT_TRUE(made);
        EXPECT_TRUE(spine_kept);
        EXPECT_LT(position("CMP_select_profile_section_builders_dialog"), position("MODL_law_ui_c_sp_pm"));
        EXPECT_FALSE(journal().contains("MODL_law_ui_pm_cre"));
    }
}

// A cancelled new rho law, or a dialog answering a code it does not use,
// ends the command as its Cancel does: unlike the radius and first offset
// laws, this action hands the engine Cancel itself. No law is left.
TEST_F(FaceBlendLawsTest, RefusedNewRhoLawEndsTheCommandAsCancel) {
    for (bool unexpected : {false, true}) {
        SCOPED_TRACE(unexpected ? "unexpected code" : "cancel");
        const tag_t spine = line({0, 0, 0}, {0, 0, 1});
        conic_with_spine(spine);
        if (unexpected) hx::program_next("MODL_law_ui_c_sp_pm").returns(0);
        hx::user().choose(BLEF_ITEM_RHO_METHOD, {"Law Controlled"});
        if (!unexpected) hx::user().answer(2);
        EXPECT_EQ(create(), UI_STEPS_CANCEL);
        EXPECT_EQ(BLEF_UI__record().rho_curve_law, nullptr);
        EXPECT_EQ(journal().count("BLEF_create_blend") + journal().count("BLEF_create_feature"), 0u);
    }
}

TEST_F(FaceBlendLawsTest, KeepChangesNothing) {
    const tag_t spine = line({0, 0, 0}, {0, 0, 1});
    CM_profile* before = nullptr;
    CM_profile* after = nullptr;
    conic_with_spine(spine);
    hx::user()
        .inspect([&] { before = state().spine; })
        .press("Define Spine String")
        .choose("Keep")
        .inspect([&] { after = state().spine; })
        .press("Cancel");
    create();
    EXPECT_NE(before, nullptr);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(journal().contains("CMP_swap_and_clean_snapshot"));
    EXPECT_EQ(journal().count("CMP_select_profile_section_builders_dialog"), 1u);
}

// Laws of kind 4 cannot follow a new spine: freed, their methods back to
// "Constant", and one warning for both.
TEST_F(FaceBlendLawsTest, NewSpineDropsKindFourLawsWithOneWarning) {
    const tag_t first = line({0, 0, 0}, {0, 0, 1}), second = line({1, 0, 0}, {1, 0, 1});
    int rho_method = -1, second_method = -1;
    bool rho_gone = false, linear_kept = false;
    conic_with_spine(first);
    hx::user()
        .choose(BLEF_ITEM_RHO_METHOD, {"Law Controlled"})
        .type({"0.3", "0.4"})
        .choose(BLEF_ITEM_SECOND_OFFSET_METHOD, {"Law Controlled"})
        .type({"1", "2"})
        .choose(BLEF_ITEM_FIRST_OFFSET_METHOD, {"Law Controlled"})
        .type({"1", "2"})
        .inspect([] {
            state().rho_curve_law->law_type = 4;
            state().second_offset_curve_law->law_type = 4;
        })
        .press("Define Spine String")
        .choose("Replace")
        .select({second})
        .answer(1)
        .inspect([&] {
            rho_method = state().rho_method;
            second_method = state().second_offset_method;
            rho_gone = state().rho_curve_law == nullptr && state().second_offset_curve_law == nullptr;
            linear_kept = state().first_offset_curve_law != nullptr &&
                          state().first_offset_curve_law->spine == state().spine;
        })
        .press("Cancel");
    create();
    EXPECT_EQ(rho_method, BLEF_CONSTANT);
    EXPECT_EQ(second_method, BLEF_CONSTANT);
    EXPECT_TRUE(rho_gone);
    EXPECT_TRUE(linear_kept);
    const auto messages = journal().named("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].fields, ::testing::ElementsAre("warning", "Warning", "Law data was lost during spine reselection.",
                                                           "Please redefine your law."));
}

// Editing a sphere's radius law into a constant one puts its value in the field.
TEST_F(FaceBlendLawsTest, ConstantRadiusLawFillsTheRadiusField) {
    std::string text;
    pick_walls();
    hx::user()
        .choose(BLEF_ITEM_RADIUS_METHOD, {"Law Controlled"})
        .type({"3", "4"})
        .inspect([] { state().radius_law->law_type = MODL_LAW_TYPE_CONSTANT; })
        .choose(BLEF_ITEM_RADIUS_METHOD, {"Law Controlled"})
        .type({"3", "3"})
        .inspect([&] { text = state().radius_text; })
        .press("Cancel");
    create();
    EXPECT_EQ(text, "3");
}

}  // namespace
