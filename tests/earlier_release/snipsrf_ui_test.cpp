// Snip Surface: which faces the face step takes, the projection along the
// view tried once reversed, Switch Region, Divide with the picked side
// replacing the face (and a failed replacement taking the new surface
// back), the degree and patch limits, options restored when their preview
// fails, planes in the bounding-object step, the vector constructor's
// Cancel, a View Direction kept from an earlier command, an edit the host
// refuses, and a creation mark the host keeps.
#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "earlier_release/surfaces/snipsrf_ui.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxgeom/point_project.h"
#include "hxfeature/frec.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/tool_answers.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr int kSteps = 1;
constexpr int kProjectAlong = 4;
constexpr int kPlaneMethod = 5;
constexpr int kRefitControls = 7;
constexpr int kDegree = 9;
constexpr int kPatches = 10;
constexpr int kTolerance = 12;
constexpr int kDivide = 14;
constexpr int kSwitchRegion = 16;

// What a Snip Surface feature keeps of its commit.
struct SnipFeature {
    int as_new;
    int side;
    std::array<double, 3> vector;
};

class SnipSurfaceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A dialog ended by OK leaves its mark as the user's step.
        skip_balance_check("undo marks");
        SNIPSRF_UI_settings_t& s = *SNIPSRF_UI_ask_settings();
        s = SNIPSRF_UI_settings_t{};
        std::snprintf(s.tolerance_text, sizeof s.tolerance_text, "0.01");
    }

    // A sheet of n faces, each on a B-surface of 4 x 4 poles at (i, j, 0).
    tag_t sheet(int n_faces) {
        std::vector<hx::entity::FaceSpec> specs(static_cast<std::size_t>(n_faces),
                                                hx::entity::FaceSpec{JQ_SURF_BSURF, {}, {0, 0, 1}});
        const tag_t body = hx::entity::create_body(part.tag(), true, specs);
        std::vector<double> poles;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        for (tag_t face : hx::entity::find(body)->faces) {
            BSURF_DATA* s = nullptr;
            BSURF_create(4, 4, 3, 3, nullptr, nullptr, poles.data(), false, false, &s);
            hx::geom::bind_face_surface(face, s);
            ev4350(s);
        }
        return body;
    }
    tag_t face_of(tag_t body) const { return hx::entity::find(body)->faces.front(); }
    // A line across the face at x = 1.5.
    tag_t across() {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {{1.5, -1, 0}, {1.5, 4, 0}});
        return curve;
    }
    // The user picks the face on its left, then the curve, and enters the preview.
    void to_preview(tag_t face, tag_t curve) {
        hx::user().select_at(face, "Selection Steps", 1, 1, 0).select({curve}, "Selection Steps");
        hx::user().set("Selection Steps", "2");
    }
    static hx::dialog::ItemView item(int position) {
        return hx::dialog::current().items.at(static_cast<std::size_t>(position));
    }
    // The calls of a host function, each by its fields.
    std::vector<std::vector<std::string>> calls(const char* function) {
        std::vector<std::vector<std::string>> out;
        for (const auto& e : journal().named(function)) out.push_back(e.fields);
        return out;
    }
    std::vector<SnipFeature> snip_features() {
        std::vector<SnipFeature> out;
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        for (int i = 0; i < count; ++i) {
            MODIFYSRF_data_t* record = nullptr;
            int error = 0;
            if (hx::modifysrf::type_of(FREC_ask_feature_tag(frecs[i])) != MODIFYSRF_TYPE_SNIP ||
                MODIFYSRF_populate_parm(frecs[i], 1, &record, &error) != 0 || record->core == nullptr)
                continue;
            const auto* core = static_cast<const SNIPSRF_data_t*>(record->core);
            out.push_back({record->create_as_new, core->region_side,
                           {core->project_vector[0], core->project_vector[1], core->project_vector[2]}});
            MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
        }
        SM_free(frecs);
        return out;
    }
    void associative() { hx::program("cdUIaskoutput_editff_assoc").out(0, 1); }

    FixturePart part{"plate"};
};

TEST_F(SnipSurfaceTest, TheFaceStepTakesOnlyAFaceItCanSnip) {
    struct Case {
        const char* what;
        int faces;
        bool trimmed;
        bool off_face;
        const char* words;  // the refusal's second line; null: none shown
    } cases[] = {
        {"an untrimmed single face", 1, false, false, nullptr},
        {"a pick no projection reaches", 1, false, true, nullptr},
        {"a face of a two-face sheet", 2, false, false, "It belongs to multi face body."},
        {"a trimmed face", 1, true, false, "Face has been trimmed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        const tag_t face = face_of(sheet(c.faces));
        if (c.trimmed) hx::trim::set_box(face, 0.1, 1.0, 0.0, 1.0);
        if (c.off_face) {
            hx::program_next("POINT_project_to_closest_on_surface").returns(POINT_ERR_NO_PROJECTION);
            hx::program_next("POINT_project_to_surface_boundary").returns(POINT_ERR_NO_PROJECTION);
        }
        hx::user().select_at(face, "Selection Steps", 1, 1, 0);
        if (c.words != nullptr) hx::user().answer(1);
        const bool taken = !c.off_face && c.words == nullptr;
        hx::user().inspect([&] {
            EXPECT_EQ(item(kSteps).value, taken ? "1" : "0");
            EXPECT_EQ(hx::edited::list(0), taken ? std::vector<tag_t>{face} : std::vector<tag_t>{});
            EXPECT_EQ(journal().count("message"), c.words != nullptr ? 1u : 0u);
            if (c.words != nullptr) {
                EXPECT_TRUE(journal().contains_fields("message",
                                                      {"information", "Snip Surface", "Cannot snip the face.", c.words}));
            }
        });
        hx::user().press("Cancel");
        SNIPSRF_UI_create();
        EXPECT_EQ(hx::user().pending(), 0u);
        EXPECT_TRUE(hx::edited::list(0).empty());
    }
}

// Along the view the projection is tried once with the view reversed; along
// face normals a failed imprint sends the user back to the bounding objects.
TEST_F(SnipSurfaceTest, AProjectionAlongTheViewIsTriedOnceReversed) {
    struct Case {
        const char* project_along;
        const char* step_after;
        std::size_t imprints_asked;
    } cases[] = {{"1", "2", 2}, {"0", "1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project_along);
        journal().clear();
        associative();
        const tag_t face = face_of(sheet(1));
        const tag_t curve = across();
        hx::user().select_at(face, "Selection Steps", 1, 1, 0).select({curve}, "Selection Steps");
        hx::user().set(kProjectAlong, c.project_along);
        hx::program_next("SNIPSRF_create_snip_cv").returns(670533);
        hx::user().set("Selection Steps", "2");
        hx::user().inspect([&] {
            EXPECT_EQ(journal().count("SNIPSRF_create_snip_cv"), c.imprints_asked);
            EXPECT_EQ(item(kSteps).value, c.step_after);
            EXPECT_EQ(hx::anim::objects().size(), c.step_after == std::string("2") ? 2u : 0u);
        });
        if (c.step_after == std::string("2")) {
            hx::user().press("OK");
        } else {
            hx::user().press("Cancel");
        }
        SNIPSRF_UI_create();
        EXPECT_EQ(hx::user().pending(), 0u);
        EXPECT_TRUE(hx::anim::objects().empty());
    }
    // The feature keeps the vector the imprint was made with: the view's, reversed.
    const std::vector<SnipFeature> features = snip_features();
    ASSERT_EQ(features.size(), 1u);
    EXPECT_LT(features[0].vector[2], 0.0);
}

TEST_F(SnipSurfaceTest, SwitchRegionWaitsForTheSideThenFlipsIt) {
    const tag_t face = face_of(sheet(1));
    const tag_t curve = across();
    // The host cannot tell the side at first: the preview fails and the
    // side stays undetermined.
    hx::program_next("SNIPSRF_check_snip_cv").returns(670537);
    to_preview(face, curve);
    hx::user().press(kSwitchRegion);
    hx::user().inspect([&] { EXPECT_EQ(journal().count("SNIPSRF_create_bsrf"), 0u); });
    // A change that previews again lets the host tell it: side 0.
    hx::tool::queue("SNIPSRF_check_snip_cv", nullptr, {}, {0, 1});
    hx::user().set(kRefitControls, "1");
    hx::user().press(kSwitchRegion).press(kSwitchRegion);
    hx::user().inspect([&] {
        std::vector<std::string> regions;
        for (const auto& fields : calls("SNIPSRF_create_bsrf")) regions.push_back(fields.at(2));
        EXPECT_EQ(regions, (std::vector<std::string>{"0", "1", "0"}));
    });
    hx::user().press("Cancel");
    SNIPSRF_UI_create();
    EXPECT_EQ(hx::user().pending(), 0u);
}

TEST_F(SnipSurfaceTest, DivideMakesTheOtherSideANewSurfaceAndThePickedSideTheFace) {
    associative();
    const tag_t face = face_of(sheet(1));
    // The pick lies on side 0: the host's own order (side 0 new, side 1 the
    // face) would keep the wrong side.
    hx::tool::queue("SNIPSRF_check_snip_cv", nullptr, {}, {0, 1});
    to_preview(face, across());
    hx::user().press(kDivide);
    hx::user().inspect([&] {
        EXPECT_EQ(calls("SNIPSRF_create_bsrf").back().at(2), "2");
        EXPECT_FALSE(item(kSwitchRegion).sensitive);
    });
    hx::user().press("OK");
    SNIPSRF_UI_create();
    EXPECT_EQ(hx::user().pending(), 0u);
    const std::vector<SnipFeature> features = snip_features();
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[0].as_new, 1);
    EXPECT_EQ(features[0].side, 1);
    EXPECT_EQ(features[1].as_new, 0);
    EXPECT_EQ(features[1].side, 0);
    EXPECT_TRUE(hx::anim::objects().empty());
}

// The new surface of a divide goes again when the face cannot take the
// picked side and the user wants no second new surface.
TEST_F(SnipSurfaceTest, AReplacementThatFailsTakesTheDividedNewSurfaceBack) {
    const tag_t face = face_of(sheet(1));  // no feature references it: it cannot be replaced
    to_preview(face, across());
    hx::user().press(kDivide).press("OK");
    hx::user().answer(1);  // "Unable to reference face."
    hx::user().answer(2);  // no new surface instead
    hx::user().inspect([&] {
        // Still in the dialog: the new surface made first is gone again.
        EXPECT_EQ(journal().count("j_create_brep_frec"), 1u);
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        SM_free(frecs);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(item(kSteps).value, "2");
    });
    hx::user().press("Cancel");
    SNIPSRF_UI_create();
    EXPECT_EQ(hx::user().pending(), 0u);
}

TEST_F(SnipSurfaceTest, LimitsAreAnnouncedAndAppliedBeforeThePreview) {
    struct Case {
        int item;
        const char* typed;
        const char* words;
        std::size_t field;  // of SNIPSRF_create_bsrf's call
        const char* used;
    } cases[] = {
        {kDegree, "30", "Maximum degree limit exceeded.", 5, "24"},
        {kDegree, "0", "Minimum degree limit exceeded.", 5, "1"},
        {kPatches, "1000", "Maximum patch limit exceeded.", 6, "999"},
        {kPatches, "0", "Minimum patch limit exceeded.", 6, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        journal().clear();
        to_preview(face_of(sheet(1)), across());
        hx::user().set(kRefitControls, "1").set(c.item, c.typed).answer(1);
        hx::user().inspect([&] {
            EXPECT_TRUE(journal().contains_fields("message", {"information", "Snip Surface", c.words}));
            EXPECT_EQ(calls("SNIPSRF_create_bsrf").back().at(c.field), c.used);
        });
        hx::user().press("Cancel");
        SNIPSRF_UI_create();
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

TEST_F(SnipSurfaceTest, AnOptionWhosePreviewFailsPutsItsLastValueBack) {
    struct Case {
        const char* what;
        int item;
        const char* value;
        bool rebuild_fails;         // else the value itself cannot be used
        const char* refit_control;  // chosen first, so that the item can be changed
    } cases[] = {
        {"refit control", kRefitControls, "2", true, "0"},
        {"divide", kDivide, "1", true, "0"},
        {"tolerance", kTolerance, "no such expression", false, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        to_preview(face_of(sheet(1)), across());
        hx::user().set(kRefitControls, c.refit_control);
        std::string before;
        hx::user().inspect([&] {
            before = item(c.item).value;
            if (c.rebuild_fails) hx::program_next("SNIPSRF_create_bsrf").returns(670961);
        });
        hx::user().set(c.item, c.value);
        if (!c.rebuild_fails) hx::user().answer(1);  // the host cannot evaluate the text
        hx::user().inspect([&] {
            EXPECT_NE(before, c.value);
            EXPECT_EQ(item(c.item).value, before);
        });
        hx::user().press("Cancel");
        SNIPSRF_UI_create();
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

TEST_F(SnipSurfaceTest, APlanePickedWithAnyBoundsBySelectedPlanesAndTheNewestReplacesTheFirst) {
    const tag_t face = face_of(sheet(1));
    const tag_t first = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {1, 0, 0}, {1, 0, 0});
    const tag_t second = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {2, 0, 0}, {1, 0, 0});
    hx::user().select_at(face, "Selection Steps", 1, 1, 0).select({first}, "Selection Steps");
    hx::user().inspect([&] {
        EXPECT_EQ(item(kSteps).objects, std::vector<tag_t>{first});
        EXPECT_FALSE(item(kProjectAlong).sensitive);
        EXPECT_TRUE(item(kPlaneMethod).sensitive);
    });
    hx::user().select({second}, "Selection Steps");
    hx::user().inspect([&] { EXPECT_EQ(item(kSteps).objects, std::vector<tag_t>{second}); });
    hx::user().set("Selection Steps", "2");
    hx::user().inspect([&] { EXPECT_EQ(calls("SNIPSRF_create_snip_cv").back().at(3), std::to_string(second)); });
    hx::user().press("Cancel");
    SNIPSRF_UI_create();
    EXPECT_EQ(hx::user().pending(), 0u);
}

TEST_F(SnipSurfaceTest, LeavingTheVectorConstructorWithCancelEndsTheCommand) {
    const tag_t face = face_of(sheet(1));
    hx::user().select_at(face, "Selection Steps", 1, 1, 0).select({across()}, "Selection Steps");
    hx::user().set(kProjectAlong, "5").answer(2);
    SNIPSRF_UI_create();
    EXPECT_EQ(hx::user().pending(), 0u);
    EXPECT_TRUE(journal().contains_fields("dialog.close", {"Snip Surface", "-3"}));
    EXPECT_TRUE(hx::edited::list(0).empty());
    EXPECT_TRUE(hx::undo::marks().empty());
}


// A View Direction kept from an earlier command projects along the view
// even before the user touches Project Along.
TEST_F(SnipSurfaceTest, AViewDirectionKeptFromAnEarlierCommandProjectsAlongTheView) {
    associative();
    hx::user().press("Cancel");
    SNIPSRF_UI_create();  // the first start gives the settings their first values
    SNIPSRF_UI_ask_settings()->project_along = SNIPSRF_PROJECT_VIEW;
    to_preview(face_of(sheet(1)), across());
    hx::user().press("OK");
    SNIPSRF_UI_create();
    EXPECT_EQ(hx::user().pending(), 0u);
    const std::vector<SnipFeature> features = snip_features();
    ASSERT_EQ(features.size(), 1u);
    EXPECT_NE(features[0].vector[2], 0.0);
}

// A feature the host refuses to change keeps the edit open as it was: the
// user may try again or cancel.
TEST_F(SnipSurfaceTest, AnEditTheHostRefusesKeepsTheDialogOpen) {
    associative();
    const tag_t face = face_of(sheet(1));
    const tag_t curve = across();
    to_preview(face, curve);
    hx::user().press("OK");
    SNIPSRF_UI_create();
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
    ASSERT_EQ(count, 1);
    FEATURE_RECORD_p_t feature = frecs[0];
    SM_free(frecs);

    journal().clear();
    hx::program_next("MODIFYSRF_set_parms").returns(MODIFYSRF_ERR_BAD_RECORD);
    hx::user().select({curve}, "Selection Steps").set("Selection Steps", "2").press("OK");
    hx::user().inspect([&] {
        EXPECT_TRUE(journal().contains_fields("error.print", {std::to_string(MODIFYSRF_ERR_BAD_RECORD)}));
        EXPECT_EQ(item(kSteps).value, "2");
        EXPECT_EQ(hx::edited::list(0), std::vector<tag_t>{face});
    });
    hx::user().press("Cancel");
    int status = 0;
    EXPECT_EQ(MODIFYSRF_5_edit(feature, &status), 0);
    EXPECT_EQ(status, MT_CANCEL_RESPONSE);
    EXPECT_EQ(hx::user().pending(), 0u);
    EXPECT_TRUE(hx::edited::list(0).empty());
}

// The tolerance field holds what the feature's record holds: a long
// tolerance text is stored whole, opens whole for an edit and goes back
// unchanged.
TEST_F(SnipSurfaceTest, ALongToleranceTextIsKeptWholeThroughAnEdit) {
    associative();
    const tag_t face = face_of(sheet(1));
    const tag_t curve = across();
    std::string text = "0.01";
    while (text.size() < 400) text += "+0";
    const auto stored = [this] {
        std::string out = "(none)";
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        MODIFYSRF_data_t* record = nullptr;
        int error = 0;
        if (count == 1 && MODIFYSRF_populate_parm(frecs[0], 1, &record, &error) == 0 && record->core != nullptr) {
            const auto* core = static_cast<const SNIPSRF_data_t*>(record->core);
            if (core->texts != nullptr) out = (*core->texts)[0];
        }
        if (record != nullptr) MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
        SM_free(frecs);
        return out;
    };
    to_preview(face, curve);
    hx::user().set(kRefitControls, "2").set(kTolerance, text).press("OK");
    SNIPSRF_UI_create();
    EXPECT_EQ(stored(), text);

    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
    ASSERT_EQ(count, 1);
    FEATURE_RECORD_p_t feature = frecs[0];
    SM_free(frecs);
    std::string shown;
    hx::user().inspect([&] { shown = item(kTolerance).value; });
    hx::user().select({curve}, "Selection Steps").set("Selection Steps", "2").press("OK");
    int status = 0;
    EXPECT_EQ(MODIFYSRF_5_edit(feature, &status), 0);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(stored(), text);
}

// A creation mark the host will not delete down to is deleted alone: no
// hidden mark stays behind a commit.
TEST_F(SnipSurfaceTest, ACreationMarkTheHostKeepsIsDeletedAlone) {
    associative();
    hx::program("UNDO_QJ_delete_to_mark").returns(UNDO_QJ_ERR_NO_MARK);
    to_preview(face_of(sheet(1)), across());
    hx::user().press("OK");
    SNIPSRF_UI_create();
    EXPECT_EQ(hx::user().pending(), 0u);
    std::vector<std::string> names;
    for (const auto& mark : hx::undo::marks()) names.push_back(mark.name);
    EXPECT_EQ(names, std::vector<std::string>{"Snip Surface"});
}

}  // namespace
