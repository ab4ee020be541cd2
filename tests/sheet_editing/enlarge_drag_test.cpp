// Enlarge drag: the enlarge type each form and choice gives, the faces a
// feature's body may have, the curve-fit version raised for the loop only,
// what an accepted drag writes back (and what Back, Reselect Face and Cancel
// leave), driven through the enlarge loop (two values) and the
// feature-editing Enlarge dialog (four values) as a designer drives them.
#include "sheet_editing/enlarge_drag.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "feature_editing/enlarge_drag_loop.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxeval/crvfit.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/ssextend.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "sheet_editing/flat_sheet_fixture.h"

namespace {

constexpr int kAccepted = -2, kCancelled = -3, kLeft = -4;
constexpr int kUMinText = 4;

// What the designer does in the four-value dialog: a type, then each limit
// typed (its text field), then the button that ends it (none: a later step
// of the test ends it).
void four_values(int type, std::array<double, 4> typed, const char* end) {
    hx::user().choose("Type", {type ? "Natural" : "Linear"});
    for (int i = 0; i < 4; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", typed[static_cast<std::size_t>(i)]);
        hx::user().set(kUMinText + 3 * i, text);
    }
    if (end != nullptr) hx::user().press(end);
}

class EnlargeDragTest : public FlatSheetTest {
protected:
    std::array<tag_t, 5> exps{};
    int made = 0;

    // An enlarge feature of the face: form 1 (U, V, tolerance) or 2 (U-min,
    // U-max, V-min, V-max, tolerance).
    tag_t enlarge(int form, int natural = 1) {
        const char* formulas[5] = {"10", "20", "30", "40", "0.01"};
        hx::ssextend::Record r;
        r.face = face;
        r.form = form;
        r.natural = natural;
        r.box = {0, 1, 0, 1};
        exps = {};
        ++made;
        for (int i = 0; i < (form < 2 ? 3 : 5); ++i) {
            const int slot = form < 2 && i == 2 ? 4 : i;
            const std::string name = "p" + std::to_string(made) + "_" + std::to_string(slot);
            exps[static_cast<std::size_t>(i)] = part.expression(name, formulas[slot]);
        }
        r.exps = exps;
        return hx::ssextend::create_enlarge(part.tag(), r);
    }
    int drag(tag_t feature, std::array<tag_t, 5>& out, int* reselect) {
        out = exps;
        return ENLARGE_drag(hx::feature::record(feature), out.data(), 1, reselect);
    }
    double value(int i) const {
        double v = 0;
        EXP_ask_value_of_exp(exps[static_cast<std::size_t>(i)], &v);
        return v;
    }
    static std::vector<std::string> enlarge_types() {
        std::vector<std::string> types;
        for (const auto& call : hx::journal().named("BSRF_enlarge_srf")) types.push_back(call.fields.at(1));
        return types;
    }
};

TEST_F(EnlargeDragTest, TheFormAndTypeChooseHowTheSurfaceIsEnlarged) {
    struct Case {
        const char* name;
        int form;
        int type;  // chosen in the four-value dialog
        const char* enlarge_type;
    };
    const Case cases[] = {{"two values", 1, 0, "1"}, {"Natural", 2, 1, "12"}, {"Linear", 2, 0, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::journal().clear();
        const tag_t f = enlarge(c.form);
        if (c.form < 2)
            hx::user().press("OK");
        else
            four_values(c.type, {5, 5, 5, 5}, "OK");
        std::array<tag_t, 5> out{};
        int reselect = 0;
        drag(f, out, &reselect);
        ASSERT_FALSE(enlarge_types().empty());
        EXPECT_EQ(enlarge_types().back(), c.enlarge_type);
    }
}

TEST_F(EnlargeDragTest, OnlyOneFaceOrAFaceWithTwoPlanesCanBeDragged) {
    struct Case {
        const char* name;
        std::vector<int> kinds;  // surface kinds of the body's faces; empty: the host lists none
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"one face", {JQ_SURF_BSURF}, kAccepted, nullptr},
        {"B-surface and two planes", {JQ_SURF_PLANE, JQ_SURF_BSURF, JQ_SURF_PLANE}, kAccepted, nullptr},
        {"two faces", {JQ_SURF_BSURF, JQ_SURF_PLANE}, kCancelled, "Cannot drag booleaned face"},
        {"three planes", {JQ_SURF_PLANE, JQ_SURF_PLANE, JQ_SURF_PLANE}, kCancelled, "Cannot drag booleaned face"},
        {"no face", {}, kCancelled, "Face has no surface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::journal().clear();
        std::vector<hx::entity::FaceSpec> specs;
        for (int kind : c.kinds) specs.push_back({kind, {0.5, 0.5, 0}, {0, 0, 1}});
        const tag_t f = enlarge(2);
        if (!specs.empty())
            hx::program_next("FREC_ask_top_target_of_frec")
                .returns(ES_solid_ask_keldon_tag(hx::entity::create_body(part.tag(), true, specs)));
        else
            hx::program_next("KI_idcoen").returns(1);
        if (c.message)
            hx::user().answer(1);
        else
            four_values(1, {5, 5, 5, 5}, "OK");
        std::array<tag_t, 5> out{};
        int reselect = 0;
        EXPECT_EQ(drag(f, out, &reselect), c.result);
        const auto messages = hx::journal().named("message");
        if (c.message) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().fields.at(2), c.message);
            EXPECT_EQ(hx::journal().count("CMERR_set_temp_undo_mark"), 0u) << "nothing was begun";
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(EnlargeDragTest, TheCurveFitVersionIsRaisedTo75ForTheLoopOnly) {
    for (const int before : {60, 80}) {
        SCOPED_TRACE(before);
        BSRF_crvfit_version(before);
        hx::journal().clear();
        int during = 0;
        hx::user().inspect([&] { during = BSRF_crvfit_qur_vers(); });
        four_values(1, {5, 5, 5, 5}, "OK");
        std::array<tag_t, 5> out{};
        int reselect = 0;
        drag(enlarge(2), out, &reselect);
        EXPECT_EQ(during, std::max(before, 75));
        EXPECT_EQ(BSRF_crvfit_qur_vers(), before);
    }
}

TEST_F(EnlargeDragTest, TwoValuesWriteUAndVAndLeaveTheNaturalFlag) {
    const tag_t f = enlarge(1, 0);
    hx::user().choose("Extension Direction", {"U"}).set(5, "35").press("OK");
    std::array<tag_t, 5> out{};
    int reselect = 0;
    EXPECT_EQ(drag(f, out, &reselect), MT_OK_RESPONSE);
    EXPECT_DOUBLE_EQ(value(0), 35);
    EXPECT_DOUBLE_EQ(value(1), 20);
    EXPECT_EQ(hx::ssextend::record_of(f)->natural, 0);
    EXPECT_EQ(out[0], exps[0]);
    EXPECT_EQ(out[1], exps[1]);
    EXPECT_EQ(hx::journal().count("UPDATE_log_object_to_update"), 1u);
}

TEST_F(EnlargeDragTest, FourValuesWriteTheTextsAndTheTypeChosen) {
    const tag_t f = enlarge(2, 1);
    four_values(0, {11, 12, 13, 14}, "OK");
    std::array<tag_t, 5> out{};
    int reselect = 0;
    EXPECT_EQ(drag(f, out, &reselect), kAccepted);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(value(i), 11 + i) << i;
    EXPECT_EQ(hx::ssextend::record_of(f)->natural, 0) << "Linear was chosen";
    EXPECT_EQ(out, exps);
    EXPECT_EQ(reselect, 0);
}

TEST_F(EnlargeDragTest, BackCancelAndReselectWriteNothing) {
    struct Case {
        const char* name;
        const char* end;  // the button pressed; none: the dialog answers Reselect Face at once
        int result;
        int reselect_out;
        const char* mark_event;  // what happens to "ENLARGE Drag"
    };
    const Case cases[] = {
        {"Back", "Back", kLeft, 0, "mark.deleted"},
        {"Reselect Face", nullptr, kLeft, 1, "mark.deleted"},
        {"Cancel", "Cancel", kCancelled, 0, "mark.undone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::journal().clear();
        const tag_t f = enlarge(2, 1);
        if (c.end != nullptr)
            four_values(0, {11, 12, 13, 14}, c.end);
        else
            hx::program_next("mtDialogExtended").returns(17);
        std::array<tag_t, 5> out{};
        int reselect = 7;
        EXPECT_EQ(drag(f, out, &reselect), c.result);
        EXPECT_EQ(reselect, c.reselect_out);
        EXPECT_DOUBLE_EQ(value(0), 10);
        EXPECT_EQ(hx::ssextend::record_of(f)->natural, 1);
        EXPECT_EQ(hx::journal().count("UPDATE_log_object_to_update"), 0u);
        bool marked = false;
        for (const auto& e : hx::journal().named(c.mark_event)) marked |= e.fields.at(1) == "ENLARGE Drag";
        EXPECT_TRUE(marked);
    }
}

// A face picked in the dialog asks the start callback for a full restart:
// the surfaces are built again (the old ones given back) and the drag goes on.
TEST_F(EnlargeDragTest, APickPreparesTheDragAgain) {
    const tag_t f = enlarge(2, 1);
    hx::user().select({face});
    four_values(1, {5, 5, 5, 5}, "OK");
    std::array<tag_t, 5> out = exps;
    int reselect = 0;
    EXPECT_EQ(ENLARGE_drag(hx::feature::record(f), out.data(), 0, &reselect), kAccepted);
    EXPECT_EQ(hx::journal().count("MODIFYSRF_4_mk_base_srf"), 4u) << "display and working surface, twice";
    EXPECT_GE(hx::journal().count("DSS_TEMP_display_coneheads"), 1u) << "the restart shows the arrows";
}

// The preview's surface as the dialog shows it now.
std::vector<double> shown_poles() {
    const auto objects = hx::anim::objects();
    if (objects.empty() || !objects.front().surface) return {};
    return objects.front().surface->poles;
}

TEST_F(EnlargeDragTest, AFailedEnlargeKeepsTheShownSurface) {
    const tag_t f = enlarge(2, 1);
    std::vector<double> before, after;
    hx::user()
        .inspect([&] {
            before = shown_poles();
            hx::program("BSRF_enlarge_srf").returns(1);  // typing and leaving the field both enlarge
        })
        .set(kUMinText, "50")
        .inspect([&] { after = shown_poles(); })
        .press("Cancel");
    std::array<tag_t, 5> out{};
    int reselect = 0;
    EXPECT_EQ(drag(f, out, &reselect), kCancelled);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before);
}

// In an assembly occurrence every enlarged surface is moved where the
// occurrence shows it; the translation scales with each pole's weight.
TEST_F(EnlargeDragTest, InAnOccurrenceEnlargedPolesMoveWithTheirWeight) {
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {2.0 * i, 2.0 * j, 0.0, 2.0});
    BSURF_DATA* weighted = nullptr;
    BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &weighted);
    hx::geom::bind_face_surface(face, weighted);
    ev4350(weighted);
    const tag_t assembly = hx::part::create_part("assembly", PART_UNITS_MM);
    const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    const tag_t occurrence = hx::part::create_occurrence(assembly, part.tag(), quarter, shift);
    hx::program("CONTEXT_ask_work_occ").returns(occurrence);
    hx::program("OCC_find_occurrence").returns(occurrence);
    std::vector<double> moved;
    const tag_t f = enlarge(2, 0);
    // The occurrence stands in for the face here: the preview is the host's
    // object of the part, as it would show the occurrence's face.
    hx::program_next("ANIM_OBJ_create").returns(hx::anim::add_object(part.tag(), ANIM_OBJ_KIND_SURFACE, NULL_TAG));
    four_values(0, {0, 0, 0, 0}, nullptr);
    hx::user()
        .inspect([&] {
            const std::vector<double> shown = shown_poles();
            if (shown.size() >= 8) moved.assign(shown.begin() + 4, shown.begin() + 8);
        })
        .press("Cancel");
    std::array<tag_t, 5> out{};
    int reselect = 0;
    drag(f, out, &reselect);
    // The point (1, 0, 0) of weight 2 turns to (0, 1, 0) and moves to (10, 1, 0).
    EXPECT_THAT(moved, ::testing::Pointwise(::testing::DoubleNear(1e-12), std::vector<double>{20, 2, 0, 2}));
}

TEST_F(EnlargeDragTest, NoFeatureIsAnInternalErrorAndNothingIsBegun) {
    std::array<tag_t, 5> out{};
    int reselect = 7;
    EXPECT_EQ(ENLARGE_drag(nullptr, out.data(), 1, &reselect), kCancelled);
    EXPECT_EQ(reselect, 0);
    EXPECT_EQ(hx::internal_errors().size(), 1u);
    EXPECT_EQ(hx::journal().count("CMERR_set_temp_undo_mark"), 0u);
}

}  // namespace
