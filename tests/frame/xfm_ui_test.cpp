// Free-form modelling hooks: what the set-up installs, the installed error
// report, and the pole grid the installed pole display draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/xfm_ui.h"
#include "handles/bs_drag.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/bs_hooks.h"
#include "hxeval/bs_object.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_hooks.h"
#include "hxpartdisplay/part_display.h"
#include "hxsteps/bcui.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

// The names of the setter calls as the journal records them. Their order matters, because the
// set-up test looks for them as a subsequence.
const std::vector<std::string> setters = {
    "BS_set_display_poles_fn",           "BS_set_error_msg_fn",
    "XFM_BS_set_display_polyline_fn",    "XFM_set_UIPOS_in_plane_with_snap_fn",
    "XFM_set_UIPOS_ask_view_fn",         "XSPL_set_UIPOS_project_onto_plane_fn",
    "XFM_set_BCUI_get_contrast_color_fn", "XFM_BS_set_display_direction_fn",
};

// Gives each test one surface and an array of separate poles, from which surface records are put
// together. The set-up test checks which functions XFM_init_internal installs. The error and
// drawing tests then call through those installed functions and read the journal, while the last
// test works on the temporary labels directly. The surface is made when the fixture is constructed
// and released in TearDown, before the base fixture is torn down.
class XfmTest : public HostTest {
protected:
    void TearDown() override {
        ev4350(surface);
        HostTest::TearDown();
    }

    // A 3 x 2 bilinear-by-quadratic patch.
    BSURF_DATA* make_surface() {
        // Six poles of x, y, z and weight make 24 doubles, with the direction of three poles
        // running fastest. The middle pole of each row is raised to z = 1.
        const double poles[] = {0, 0, 0, 1, 1, 0, 1, 1, 2, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 0, 1};
        BSURF_DATA* s = nullptr;
        // An ASSERT cannot be used here, because it returns without a value and this function has
        // to return the surface.
        EXPECT_EQ(BSURF_create(3, 2, 3, 2, nullptr, nullptr, poles, 0, 0, &s), 0);
        return s;
    }

    BSURF_DATA* surface = make_surface();
    // Room for the same six poles of four doubles as the surface has.
    double own_poles[24] = {};
};

TEST_F(XfmTest, SetUpInstallsTheEightFunctionsInOrderAndAgainWhenRepeated) {
    for (int round = 1; round <= 2; ++round) {
        XFM_init_internal();
        std::vector<std::string> twice = setters;
        // The journal is not cleared between the rounds, so the second one must find all eight
        // names twice in a row, 16 in total. A set-up that skipped its work when repeated would
        // fail.
        if (round == 2) twice.insert(twice.end(), setters.begin(), setters.end());
        EXPECT_TRUE(hx::journal().has_subsequence(twice)) << "round " << round;
        EXPECT_EQ(hx::bs::display_poles_fn(), &brevel::xfm::display_poles);
        EXPECT_EQ(hx::bs::error_msg_fn(), &brevel::xfm::report_error);
        const auto& xfm = hx::xfm::installed();
        EXPECT_EQ(xfm.display_polyline, &gt503_polyline);
        EXPECT_EQ(xfm.in_plane_with_snap, &UIPOS_in_plane_with_snap);
        EXPECT_EQ(xfm.ask_view, &UIPOS_ask_view);
        EXPECT_EQ(xfm.project_onto_plane, &UIPOS_project_onto_plane);
        EXPECT_EQ(xfm.contrast_color, &BCUI_get_contrast_color);
        EXPECT_EQ(xfm.display_direction, &BS_display_direction_general);
    }
}

TEST_F(XfmTest, InstalledErrorFunctionReportsTheCodeUnchanged) {
    XFM_init_internal();
    // A named code, a plain positive one and a negative one all have to arrive as they are.
    for (int code : {BS_EDIT_ERR_NO_SURFACE, 1, -5}) {
        hx::bs::error_msg_fn()(code);
        EXPECT_TRUE(hx::journal().contains_fields("CMERR_print_error", {std::to_string(code)})) << code;
    }
}

TEST_F(XfmTest, PoleDisplayDrawsTheChosenPolesUnderProtectedLabel14) {
    // Selector 1 asks for the record's own poles and 0 for those of the surface. Asking for own
    // poles that the record lacks does not fall back to the surface: the drawing call is still
    // made, but with id 0.
    struct Case {
        const char* what;
        bool has_own_poles;
        int selector;
        const char* expected_id;  // first free id of the table, or 0 for no array
    };
    const Case cases[] = {
        {"own poles asked, record has none", false, 1, "0"},
        {"own poles asked and present", true, 1, "1"},
        {"surface poles", false, 0, "1"},
    };
    XFM_init_internal();
    for (const Case& c : cases) {
        BS_ur_s record{surface, c.has_own_poles ? own_poles : nullptr};
        // The 5 and 6 have no meaning beyond being easy to recognise as the second and third
        // fields of the drawing call.
        Norvik::BS* object = hx::bs::make_object(&record, 5, 6);
        ASSERT_NE(object, nullptr);
        hx::journal().clear();
        hx::bs::display_poles_fn()(object, c.selector);

        // For own poles that are present the fields are 1, 5, 6, 3, 2, 1, 2: the selector, the two
        // numbers of the object, the 3 by 2 pole counts, the table id and a closing 2.
        EXPECT_TRUE(hx::journal().contains_fields(
            "j4311a", {std::to_string(c.selector), "5", "6", "3", "2", c.expected_id, "2"}))
            << c.what << "\n" << hx::journal().tail(12);
        EXPECT_TRUE(hx::journal().contains_fields("ANIM_OBJ_adjust_geomery", {"ptr", "3", "4"})) << c.what;
        // Protection is set while the label is open and before the drawing, and the label is
        // closed last.
        EXPECT_TRUE(hx::journal().has_subsequence({"temp.begin", "DSS_TEMP_set_protect_status", "j4311a", "temp.end"}))
            << c.what;
        EXPECT_TRUE(hx::journal().contains_fields("temp.begin", {"14"})) << c.what;
        EXPECT_TRUE(hx::temp::open_labels().empty()) << c.what;
        // Stays false if label 14 does not exist at all, so a missing label fails like an
        // unprotected one.
        bool protected_14 = false;
        for (const auto& label : hx::temp::labels())
            if (label.id == 14) protected_14 = label.protect;
        EXPECT_TRUE(protected_14) << c.what;
        // The table entry goes with the drawing: it may point at a freed copy.
        EXPECT_EQ(EV_ask_fcp_table()->entry[1], nullptr) << c.what;
    }
}

TEST_F(XfmTest, PoleDisplayOfAnObjectWithoutSurfaceRecordDrawsNothing) {
    struct Case {
        const char* what;
        bool has_record;
    };
    // Own poles are present here, so it is the missing surface alone that stops the drawing.
    BS_ur_s empty{nullptr, own_poles};
    for (const Case& c : {Case{"no record", false}, Case{"record without surface", true}}) {
        Norvik::BS* object = hx::bs::make_object(c.has_record ? &empty : nullptr, 1, 1);
        ASSERT_NE(object, nullptr);
        brevel::xfm::display_poles(object, 1);
        EXPECT_FALSE(hx::journal().contains("j4311a")) << c.what;
        // The check comes before the label is opened, so an earlier drawing under it is not wiped.
        EXPECT_FALSE(hx::journal().contains("DSS_TEMP_set_predefined_label")) << c.what;
    }
}

TEST_F(XfmTest, PredefinedLabelIsRedrawnFromScratchAndKeepsItsProtection) {
    ASSERT_EQ(DSS_TEMP_set_predefined_label(14), 0);
    DSS_TEMP_set_protect_status(14, 1);
    const double point[3] = {1, 2, 3};
    DSS_TEMP_display_markers(0, 0, 0, 0, 1, point);
    // A label can be opened again only after it has been ended, and 0 is not accepted as a label
    // number.
    EXPECT_EQ(DSS_TEMP_set_predefined_label(14), DSS_TEMP_ERR_BAD_INPUT) << "already open";
    DSS_TEMP_end_label(14);
    EXPECT_EQ(DSS_TEMP_set_predefined_label(0), DSS_TEMP_ERR_BAD_INPUT);

    ASSERT_EQ(DSS_TEMP_set_predefined_label(14), 0);
    DSS_TEMP_end_label(14);
    const auto labels = hx::temp::labels();
    // One label in total: the two refused calls have added none, and reopening 14 has reused it.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_TRUE(labels[0].drawings.empty());
    EXPECT_TRUE(labels[0].protect);
    // New labels skip the number a caller took.
    for (int i = 0; i < 14; ++i) {
        // Fourteen new labels are enough for numbers counted up from 1 to reach 14, the one that
        // must be passed over.
        int label = DSS_TEMP_new_label();
        EXPECT_NE(label, 14);
        DSS_TEMP_end_label(label);
    }
}

}  // namespace
