// Face Blend host record, apply and preview: the mapping of the dialog's
// values into the host record, the unparameterized blends, a radius the host
// refuses, the preview with "Enable Preview" off, the callback around the
// creation, and an edit's OK.
#include <gmock/gmock.h>

#include "blef_fixture.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxpartdoc/exp.h"

namespace {

class FaceBlendApplyTest : public FaceBlendDialogTest {
protected:
    void TearDown() override {
        hx::unset_environment("QJOV_MODL_DEMO");
        FaceBlendDialogTest::TearDown();
    }
    const hx::blef::Captured& captured() const { return hx::blef::last_record(); }
    int unparameterized() { return features_of(Norvik::BREP_PARMSClassId); }
    int parametric() { return features_of(Norvik::BLEF_attach_parmsClassId); }
};

TEST_F(FaceBlendApplyTest, AttachmentEntriesMapToTrimOptions) {
    const int trim_of_entry[] = {0, 7, 9, 2, 3, 4, 5, 6};
    for (int entry = 0; entry <= BLEF_ATTACH_NO_TRIM; ++entry) {
        SCOPED_TRACE(entry);
        pick_walls();
        hx::user().choose(BLEF_ITEM_ATTACH, {"@" + std::to_string(entry)}).set(BLEF_ITEM_RADIUS, "2").press("OK");
        EXPECT_EQ(create(), UI_STEPS_OK);
        const BLEF_ui_data_t& r = captured().record;
        EXPECT_EQ(r.trim_option, trim_of_entry[entry]);
        EXPECT_EQ(r.parametric, 1);
        EXPECT_EQ(r.radius_type, 0);
        EXPECT_EQ(r.section_kind, 0);
        EXPECT_EQ(captured().radius, 2.0);
        EXPECT_EQ(captured().first_wall, std::vector<tag_t>{face(0)});
        EXPECT_EQ(captured().second_wall, std::vector<tag_t>{face(2)});
    }
    EXPECT_EQ(parametric(), BLEF_ATTACH_NO_TRIM + 1);
}

// Blend type and method decide the radius type, the conic flag, the section
// kind and the kinds of the laws handed over.
TEST_F(FaceBlendApplyTest, BlendTypesFillTheirRecord) {
    struct Case {
        const char* type;
        int radius_type, conic, section_kind, first_offset_kind;
        bool radius_law;
    };
    const Case cases[] = {
        {"Conic", 4, 1, 0, 0, false},
        {"Disc", 2, 0, 1, 0, true},
        {"Isoparameter", 2, 0, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        pick_walls();
        hx::user().choose(BLEF_ITEM_BLEND_TYPE, {c.type});
        if (c.radius_law)
            hx::user().press("Define Law").type({"1", "2"});
        else
            hx::user().press("Define Spine String").select({line({0, 0, 0}, {0, 0, 1})});
        hx::user().press("OK");
        EXPECT_EQ(create(), UI_STEPS_OK);
        const BLEF_ui_data_t& r = captured().record;
        EXPECT_EQ(r.radius_type, c.radius_type);
        EXPECT_EQ(r.conic, c.conic);
        EXPECT_EQ(r.section_kind, c.section_kind);
        EXPECT_EQ(r.first_offset_law_kind, c.first_offset_kind);
        EXPECT_EQ(r.radius_law != nullptr, c.radius_law);
        EXPECT_EQ(r.first_offset_law != nullptr, !c.radius_law);
        BLEF_UI__record().section_type = BLEF_SPHERE;
    }
}

// "Create Sections", or a help point with an attachment from "Trim Blend"
// on, makes an unparameterized blend; a help point with "Trim All" does not.
TEST_F(FaceBlendApplyTest, SectionsOrLateHelpPointMakeAnUnparameterizedBlend) {
    hx::set_environment("QJOV_MODL_DEMO", "1");
    struct Case {
        int entry;
        bool help_point;
        const char* type;
        bool parametric;
        int section_kind;
    };
    const Case cases[] = {
        {BLEF_ATTACH_CREATE_SECTIONS, false, "Disc", false, 2},
        {BLEF_ATTACH_TRIM_BLEND, true, "Sphere", false, 0},
        {3, true, "Sphere", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const int before_unparameterized = unparameterized(), before_parametric = parametric();
        pick_walls();
        hx::user().choose(BLEF_ITEM_BLEND_TYPE, {c.type});
        if (std::string(c.type) == "Disc") hx::user().press("Define Law").type({"1", "2"});
        hx::user().choose(BLEF_ITEM_ATTACH, {"@" + std::to_string(c.entry)});
        // "Create Sections" asks for the sectioning options first.
        if (c.entry == BLEF_ATTACH_CREATE_SECTIONS) hx::user().press("OK");
        if (c.help_point) hx::user().inspect([] { state().has_help_point = true; });
        hx::user().press("OK");
        EXPECT_EQ(create(), UI_STEPS_OK);
        EXPECT_EQ(captured().record.parametric, c.parametric ? 1 : 0);
        EXPECT_EQ(captured().record.section_kind, c.section_kind);
        EXPECT_EQ(unparameterized() - before_unparameterized, c.parametric ? 0 : 1);
        EXPECT_EQ(parametric() - before_parametric, c.parametric ? 1 : 0);
        EXPECT_EQ(journal().count(c.parametric ? "BLEF_create_blend" : "BLEF_create_feature"), 0u);
        journal().clear();
        BLEF_UI__record().section_type = BLEF_SPHERE;
        BLEF_UI__record().attach_method = 0;
    }
}

TEST_F(FaceBlendApplyTest, TooLargeRadiusShowsTheHostsValueAndReports672028) {
    hx::blef::set_largest_radius(1.5);
    pick_walls();
    hx::user().set(BLEF_ITEM_RADIUS, "2").press("Apply").answer(1).press("Cancel");
    EXPECT_EQ(create(), UI_STEPS_CANCEL);
    EXPECT_TRUE(journal().contains_fields("steps.apply", {"Face Blend", "672028"}));
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Warning", "Specified blend radius too large.  1.500000 is suggested"}));
    EXPECT_EQ(parametric(), 0);
    EXPECT_EQ(BLEF_UI__record().tolerance_exp, NULL_TAG);
}

// With "Enable Preview" off the refresh only hides the preview on display.
TEST_F(FaceBlendApplyTest, PreviewOffOnlyHides) {
    tag_t shown = NULL_TAG;
    pick_walls();
    hx::user()
        .set(BLEF_ITEM_ENABLE_PREVIEW, "0")
        .inspect([&] {
            shown = hx::blef::make_preview_face();
            state().preview_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
            state().preview_faces[0] = shown;
            state().preview_count = 1;
        })
        .set(BLEF_ITEM_TOLERANCE, "bad")
        .press("OK")
        .inspect([&] { EXPECT_THAT(hx::blef::blanked_previews(), ::testing::ElementsAre(shown)); })
        .press("Cancel");
    create();
    EXPECT_FALSE(journal().contains("BLEF_create_preview_blend_with_display"));
    EXPECT_TRUE(hx::blef::live_previews().empty());
}

// A ready dialog asks for a preview; one the host cannot make says so and
// keeps the old one.
TEST_F(FaceBlendApplyTest, PreviewFollowsTheReadinessCheck) {
    hx::program("BLEF_create_feature").returns(BLEF_ERR_BAD_RECORD);
    pick_walls();
    hx::user().set(BLEF_ITEM_RADIUS, "2").press("Apply").press("Cancel");
    create();
    EXPECT_EQ(journal().count("face-blend.preview"), 1u);
    journal().clear();
    hx::program("BLEF_create_preview_blend_with_display").returns(BLEF_ERR_BAD_RECORD);
    pick_walls();
    hx::user().press("Apply").press("Cancel");
    create();
    EXPECT_TRUE(journal().contains_fields("status", {"Cannot create blend preview"}));
    EXPECT_TRUE(hx::blef::live_previews().empty());
}

TEST_F(FaceBlendApplyTest, NoCallbackIsLeftAfterAHostException) {
    hx::program("BLEF_create_feature").throws(660001);
    pick_walls();
    hx::user().press("OK");
    try {
        create();
        ADD_FAILURE() << "the exception was not thrown on";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 660001);
        EXPECT_THAT(e.askLocations(), ::testing::HasSubstr("blef_ui:5835"));
    }
    EXPECT_EQ(journal().count("CALLBACK_add_function"), 1u);
    EXPECT_EQ(journal().count("CALLBACK_remove_function"), 1u);
    EXPECT_EQ(parametric(), 0);
}

// An edit whose walls are fixed and whose radius method is as loaded logs
// nothing for update on OK; editable walls count as a change.
TEST_F(FaceBlendApplyTest, EditOkLogsTheFeatureOnlyWhenChanged) {
    for (bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable walls" : "fixed walls");
        journal().clear();
        hx::blef::Stored stored;
        stored.faces_editable = editable;
        stored.trim_option = 3;  // walls on any body
        stored.first_wall = {face(0)};
        stored.second_wall = {face(2)};
        const tag_t feature = face_blend(stored);
        if (editable) pick_walls();
        hx::user().press("OK");
        EXPECT_EQ(edit(feature), UI_STEPS_OK + 5);
        EXPECT_EQ(journal().contains("UPDATE_log_object_to_update"), editable);
        EXPECT_EQ(journal().count("BLEF_load_blef_parms"), 1u);
        EXPECT_EQ(hx::blef::find(feature)->first_wall, std::vector<tag_t>{face(0)});
    }
}

}  // namespace
