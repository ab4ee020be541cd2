// The "Modeling Preferences" dialog as a user drives it: pages, clamps,
// the tolerance check that asks again, density units, live settings put
// back on Cancel, history-free parts, and the start-up registrations.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "frame/modl_ui_prefs.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mb.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/disp_obj.h"
#include "hxmodel/anim_obj.h"
#include "hxmodelcore/surf_pole.h"
#include "hxentity/world.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using hx::dialog::current;
using ::testing::ElementsAre;
using ::testing::EndsWith;

class PrefsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // What the host holds when the dialog opens.
        hx::program("JAX_MODELING_PREFS_get_distance_tolerance").out(1, 0.01);
        hx::program("JAX_MODELING_PREFS_get_angle_tolerance").out(1, 0.5);
        hx::program("JAX_MODELING_PREFS_get_density").out(1, 7.85);
        hx::program("JAX_MODELING_PREFS_get_density_unit").out(1, 2);  // G/Cu Cm
        hx::program("JAX_MODELING_PREFS_get_history_mode").out(1, 1);
        hx::program("JAX_MODL_PREFS_get_polyline_display_style").out(0, 3);  // "Phantom"
        hx::program("JAX_MODL_PREFS_get_pole_display_color").out(0, 6);
        hx::program("JAX_MODL_PREFS_get_preview_resolution").out(0, 2);
        hx::program("JAX_MODL_PREFS_get_pmark_frequency").out(0, 5);
        hx::program("CURVE_UI_ask_DynamicUpdate").out(0, 1);
        hx::program("KI_oumodp").out(1, 1e-8);
        qxsfac.kernel_to_part = 1000;  // smallest distance 1e-5
    }

    // The journal entries of a host setter, as their argument text.
    std::vector<std::string> calls(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& e : journal().named(name)) out.push_back(e.args());
        return out;
    }

    FixturePart part{"prefs"};
};

TEST_F(PrefsTest, PagesItemsAndRememberedPage) {
    hx::user()
        .inspect([] {
            auto v = current();
            EXPECT_EQ(v.title, "Modeling Preferences");
            EXPECT_EQ(v.cue, "Edit modeling preferences");
            EXPECT_EQ(v.items.size(), 125u);
            std::vector<std::string> pages;
            for (const auto& item : v.items)
                if (item.kind == 44) pages.push_back(item.label);
            EXPECT_THAT(pages, ::testing::ElementsAre("General", "Freeform", "Analysis", "Edit", "Simulation", "Update"));
            EXPECT_EQ(v.active_page, 0);
            EXPECT_FALSE(v.at(1).visible);                  // the first separator
            EXPECT_FALSE(v.item("Solid Journal").visible);  // journal off
            EXPECT_EQ(v.item("Density Units").value, "2");
            EXPECT_EQ(v.item("Polyline Style").value, "2");  // host style 3 shows as choice 2
            EXPECT_EQ(v.item("Density").value, "7.85");
        })
        .press("Analysis")
        .press("Cancel");
    MODL__ui_preferences();

    hx::user().inspect([] { EXPECT_EQ(current().active_page, 2); }).press("Cancel");
    MODL__ui_preferences();
}

// Typed rebuild limits are clamped to 2..24 and 1..1000, shown and stored at
// once; Cancel keeps them.
TEST_F(PrefsTest, RebuildLimitsAreClampedAndKeptOnCancel) {
    struct Case {
        const char* item;
        const char* typed;
        int shown;
    };
    const Case cases[] = {
        {"Maximum Degree", "1", 2}, {"Maximum Degree", "30", 24}, {"Maximum Degree", "7", 7},
        {"Maximum Segments", "0", 1}, {"Maximum Segments", "5000", 1000}, {"Maximum Segments", "999", 999},
    };
    for (const Case& c : cases) {
        std::string item = c.item;
        int shown = c.shown;
        hx::user().set(c.item, c.typed).inspect([=] { EXPECT_EQ(current().item(item).value, std::to_string(shown)); }).press("Cancel");
        MODL__ui_preferences();
        bool degree = item == "Maximum Degree";
        EXPECT_EQ(degree ? modl_prefs_rebuild_ask_max_degree() : modl_prefs_rebuild_ask_max_segments(), c.shown) << c.typed;
        EXPECT_EQ(degree ? modl_prefs_rb_ask_max_degree() : modl_prefs_rb_ask_max_segments(), c.shown) << c.typed;
    }
}

// A too small tolerance shows "Input Validation" and the dialog again with
// the values as entered; a distance within the number tolerance below the
// smallest passes and stores the smallest.
TEST_F(PrefsTest, ToleranceCheckAsksAgain) {
    hx::user()
        .set("Distance Tolerance", "0.000001")
        .press("OK")
        .answer(1)
        .inspect([] { EXPECT_EQ(current().item("Distance Tolerance").value, "1e-06"); })
        .set("Distance Tolerance", "0.01")
        .set("Angle Tolerance", "0")
        .press("OK")
        .answer(1)
        .set("Angle Tolerance", "0.5")
        .set("Distance Tolerance", "0.00000999999999995")
        .press("OK");
    MODL__ui_preferences();
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Input Validation", "Distance Tolerance:",
                                                      "The value entered is too small.", "", "Enter a value greater than zero."}));
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Input Validation", "Angle Tolerance:"}));
    EXPECT_EQ(journal().count("dialog.open"), 3u);
    // Written once, after the check passed, raised to the smallest distance.
    auto written = journal().named("JA_MODELING_PREFS_set_distance_tolerance");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_THAT(written[0].args(), ::testing::HasSubstr("1e-05"));
    // The settings before the check were written on every OK.
    EXPECT_EQ(journal().count("JA_MODL_PREFS_set_curve_fit_method"), 3u);
}

TEST_F(PrefsTest, DensityUnitsConvertTheShownDensity) {
    hx::user()
        .choose("Density Units", {"Kg/Cu M"})
        .inspect([] { EXPECT_EQ(current().item("Density").value, "7850"); })
        .press("OK");
    MODL__ui_preferences();
    EXPECT_TRUE(journal().contains("JA_MODELING_PREFS_set_density", "7850"));
    EXPECT_THAT(calls("JA_MODELING_PREFS_set_density_unit"), ElementsAre(EndsWith(", 3")));

    journal().clear();
    hx::user().set("Density", "7.85000000000001").press("OK");
    MODL__ui_preferences();
    EXPECT_FALSE(journal().contains("JA_MODELING_PREFS_set_density"));
}

// U and V counts below 0 and features per mark below 1 are not written.
TEST_F(PrefsTest, CountsWrittenOnlyInRange) {
    hx::user().set("U Count", "-1").set("V Count", "0").set("Features/Mark", "0").press("OK");
    MODL__ui_preferences();
    EXPECT_FALSE(journal().contains("JA_MODELING_PREFS_set_grid_line_u_count"));
    EXPECT_THAT(calls("JA_MODELING_PREFS_set_grid_line_v_count"), ElementsAre(EndsWith(", 0")));
    EXPECT_FALSE(journal().contains("JA_MODL_PREFS_set_pmark_frequency"));
}

// OK writes the update and sketch flags in the host's order, the legacy
// feature names before datums and sketches are made internal.
TEST_F(PrefsTest, OkWritesTheFlagsInTheirOrder) {
    hx::user().press("OK");
    MODL__ui_preferences();
    EXPECT_TRUE(journal().has_subsequence({
        "JA_MODL_PREFS_set_notify_on_delete", "JA_MODL_PREFS_set_edit_with_rollback_upon_double_click",
        "JA_MODL_PREFS_set_sketch_default_action", "JA_MODL_PREFS_set_sketch_edit_option",
        "JA_MODL_PREFS_set_interrupt_update_on_errors", "JA_MODL_PREFS_set_interrupt_update_on_warnings",
        "JA_MODL_PREFS_set_interrupt_update_on_missing_references", "JA_MODL_PREFS_set_make_current_feature_on_error",
        "JA_MODL_PREFS_set_generate_update_failure_report", "JA_MODL_PREFS_set_display_legacy_feature_name",
        "JA_MODL_PREFS_set_make_datums_internal", "JA_MODL_PREFS_set_make_sketches_internal"}))
        << journal().tail(40);
}

// Cancel puts back the live display settings but keeps the rebuild limit.
TEST_F(PrefsTest, CancelRestoresLiveDisplaySettings) {
    hx::program("JAX_MODL_PREFS_get_preview_resolution").out(0, 2);
    hx::user()
        .choose("Polyline Style", {"Dotted"})
        .set("Pole Color", "11")
        .choose("Preview Resolution", {"Fine"})
        .set("Maximum Degree", "9")
        .inspect([] { hx::program("JAX_MODL_PREFS_get_preview_resolution").out(0, 3); })  // the host now holds "Fine"
        .press("Cancel");
    MODL__ui_preferences();
    EXPECT_EQ(calls("JA_MODL_PREFS_set_polyline_display_style"), (std::vector<std::string>{"5", "3"}));
    EXPECT_EQ(calls("JA_MODL_PREFS_set_pole_display_color"), (std::vector<std::string>{"11", "6"}));
    EXPECT_EQ(calls("JA_MODL_PREFS_set_preview_resolution"), (std::vector<std::string>{"3", "2"}));
    EXPECT_EQ(modl_prefs_rebuild_ask_max_degree(), 9);
    EXPECT_FALSE(journal().contains("JA_MODL_PREFS_set_curve_fit_method"));  // nothing of OK
}

// "No Change" as a font writes nothing; a font does.
TEST_F(PrefsTest, GridFontNoChange) {
    hx::user().choose("Grid Line Font", {"##35No Change"}).choose("C1 Knot Line Font", {"Dashed"}).press("OK");
    MODL__ui_preferences();
    EXPECT_FALSE(journal().contains("JA_MODELING_PREFS_set_grid_line_font"));
    EXPECT_THAT(calls("JA_MODELING_PREFS_set_c1_knot_line_font"), ElementsAre(EndsWith(", 2")));
}

// The root part's faces: two drawn with grid lines, one with knot lines,
// and two previews, of which only the surface one shows knot lines.
class FaceDisplayTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        hx::surf_pole::set_knot_line_flag(knot_face, 1);
        hx::anim::add_object(part.tag(), ANIM_OBJ_KIND_SURFACE, surface_preview);
        hx::anim::add_object(part.tag(), ANIM_OBJ_KIND_CURVE, curve_preview);
    }

    // Faces regenerated and previews updated, in order: "g<n>" for grid-line
    // face n, "k" for the knot-line face, "p" for the surface preview.
    std::string redraws() {
        std::string out;
        for (const auto& e : journal().entries()) {
            if (e.name == "DSS_REGEN_regen_object")
                out += e.args() == std::to_string(knot_face) ? "k" : e.args() == std::to_string(grid_faces[0]) ? "g0" : "g1";
            if (e.name == "display.updated") out += e.args() == std::to_string(surface_preview) ? "p" : "?";
        }
        return out;
    }

    tag_t sheet = part.sheet(3);
    const hx::entity::Entity* body = hx::entity::find(sheet);
    tag_t grid_faces[2] = {body->faces[0], body->faces[2]};
    tag_t knot_face = body->faces[1];
    tag_t surface_preview = DISP_OBJ_create_object(DISP_OBJ_allocate_owner(), part.tag(), DISP_OBJ_KIND_ROOT, 0, nullptr);
    tag_t curve_preview = DISP_OBJ_create_object(DISP_OBJ_allocate_owner(), part.tag(), DISP_OBJ_KIND_ROOT, 0, nullptr);
};

// Each live face-display change regenerates the faces it concerns.
TEST_F(FaceDisplayTest, LiveChangesRegenerateTheirFaces) {
    struct Case {
        const char* name;
        std::function<void(hx::ScriptedUser&)> act;
        const char* setter;  // journaled setter and its argument, or null for none
        std::string redraws;
    };
    const Case cases[] = {
        {"grid colour", [](hx::ScriptedUser& u) { u.set("Grid Line Color", "12"); },
         "JA_MODELING_PREFS_set_grid_line_color", "g0g1"},
        {"grid font No Change", [](hx::ScriptedUser& u) { u.choose("Grid Line Font", {"##35No Change"}); }, nullptr, "g0g1"},
        {"C0 colour", [](hx::ScriptedUser& u) { u.set("C0 Knot Line Color", "3"); },
         "JA_MODELING_PREFS_set_c0_knot_line_color", "kp"},
        {"C2 font", [](hx::ScriptedUser& u) { u.choose("C2 Knot Line Font", {"Dotted"}); },
         "JA_MODELING_PREFS_set_c2_knot_line_font", "kp"},
        // The use-body toggles concern both kinds: grid-line faces first.
        {"C1 body colour", [](hx::ScriptedUser& u) { u.press(85); }, "JA_MODELING_PREFS_set_c1_knot_line_use_body_color",
         "g0g1kp"},
        {"grid body font", [](hx::ScriptedUser& u) { u.press(76); }, "JA_MODELING_PREFS_set_grid_line_use_body_font",
         "g0g1kp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        c.act(hx::user());
        hx::user().press("OK");
        MODL__ui_preferences();
        EXPECT_EQ(redraws(), c.redraws);
        if (c.setter) EXPECT_TRUE(journal().contains(c.setter));
        else EXPECT_FALSE(journal().contains("JA_MODELING_PREFS_set_grid_line_font"));
    }
}

// A use-body toggle makes its colour or font item insensitive while it is on.
TEST_F(FaceDisplayTest, UseBodyTogglesSetSensitivity) {
    hx::user()
        .press(75)
        .press(81)
        .inspect([] {
            auto v = current();
            EXPECT_FALSE(v.item("Grid Line Color").sensitive);
            EXPECT_TRUE(v.item("Grid Line Font").sensitive);
            EXPECT_FALSE(v.item("C0 Knot Line Font").sensitive);
        })
        .press("Cancel");
    MODL__ui_preferences();
}

// Cancel puts back what changed and then regenerates knot-line faces before
// grid-line faces; with nothing changed nothing is regenerated.
TEST_F(FaceDisplayTest, CancelRestoresAndRegenerates) {
    hx::user().press("Cancel");
    MODL__ui_preferences();
    EXPECT_EQ(redraws(), "");

    journal().clear();
    hx::user()
        .set("C1 Knot Line Color", "9")
        .inspect([] { hx::program("JAX_MODELING_PREFS_get_c1_knot_line_color").out(1, 9); })  // the host now holds 9
        .press("Cancel");
    MODL__ui_preferences();
    EXPECT_EQ(calls("JA_MODELING_PREFS_set_c1_knot_line_color"), (std::vector<std::string>{
                                                                     std::to_string(part.tag()) + ", 9",
                                                                     std::to_string(part.tag()) + ", 0"}));
    EXPECT_EQ(redraws(), "kp" /* live */ "kpg0g1" /* restore */);
}

// Faces of components are regenerated through their prototypes; those whose
// component is not loaded are left alone.
TEST_F(FaceDisplayTest, UnloadedPrototypesAreSkipped) {
    hx::program("OCC_is_occurrence").returns(1);
    hx::program("OCC_ask_prototype_of_occ").returns(999999);  // not an entity of a loaded part
    hx::user().set("Grid Line Color", "4").press("OK");
    MODL__ui_preferences();
    EXPECT_EQ(redraws(), "");
}

TEST_F(PrefsTest, HistoryFreeRules) {
    hx::user()
        .inspect([] {
            auto v = current();
            EXPECT_TRUE(v.item("Dynamic Children").sensitive);
            EXPECT_TRUE(v.item("Errors").sensitive);
        })
        .choose("Dynamic Update", {"None"})
        .inspect([] { EXPECT_FALSE(current().item("Dynamic Children").sensitive); })
        .choose("Dynamic Update", {"Continuous"})
        .choose("Modeling Mode", {"History-Free"})
        .inspect([] {
            auto v = current();
            for (const char* item : {"Double-click Action (Features)", "Double-click Action (Sketches)", "Dynamic Update",
                                     "Dynamic Children", "Errors", "Warnings", "Missing References",
                                     "Make Current Feature on Error", "Generate Warning/Failure Report after Update",
                                     "Notify on Delete"})
                EXPECT_FALSE(v.item(item).sensitive) << item;
        })
        .press("OK");
    MODL__ui_preferences();
    EXPECT_TRUE(journal().contains("ModelModeRoot::SetDirectModelingMode", "true"));
}

// A history-free work part: associative editing cannot be switched off, and is on after the dialog.
TEST_F(PrefsTest, HistoryFreePartForcesAssociativeEditing) {
    hx::part::set_no_history(part.tag(), true);
    hx::user().inspect([] { EXPECT_FALSE(current().item("Associative Freeform Editing").sensitive); }).press("Cancel");
    MODL__ui_preferences();
    EXPECT_TRUE(hx::menubar::button(48131).on);
    EXPECT_TRUE(smUIinState(182));
    EXPECT_EQ(calls("JA_MODL_PREFS_set_associative_edit_free_form").back(), "1");

    hx::part::set_no_history(part.tag(), false);
    hx::user().inspect([] { EXPECT_TRUE(current().item("Associative Freeform Editing").sensitive); }).press("Cancel");
    MODL__ui_preferences();
    EXPECT_FALSE(smUIinState(182));
    EXPECT_FALSE(hx::menubar::button(48131).on);
}

TEST_F(PrefsTest, StartUpRegistrations) {
    hx::set_customer_default("Model_Enable_Trimmed_Animation", 1);
    hx::set_preference("Model_Rebuild_Maximum_Degree", 11);
    hx::set_preference("Model_Rebuild_Maximum_Segment", 40);
    MODL_UI_PREFS__init_internal();
    EXPECT_EQ(calls("JA_MODL_PREFS_set_enable_trimmed_animation"), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(journal().contains("JA_MODL_PREFS_set_use_triangular_mesh"));  // no customer default
    EXPECT_EQ(modl_prefs_rebuild_ask_max_degree(), 11);
    EXPECT_EQ(modl_prefs_rebuild_ask_max_segments(), 40);

    EXPECT_TRUE(hx::preference_visible("Solids_PropagateDelete"));
    hx::part::set_no_history(part.tag(), true);
    EXPECT_FALSE(hx::preference_visible("Solids_PropagateDelete"));

    // A change of the displayed part reads the limits again.
    modl_prefs_rebuild_set_max_degree(5);
    hx::part::set_displayed_part(hx::part::create_part("other"));
    EXPECT_EQ(modl_prefs_rebuild_ask_max_degree(), 11);
    EXPECT_TRUE(journal().contains("MODELING_ask_anim_grid_resolution"));
}

}  // namespace
