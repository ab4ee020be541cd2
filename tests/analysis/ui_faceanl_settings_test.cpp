// Face Analysis settings: the one settings record, the fixed-range default
// from the environment, the faces that count as analysed, Apply and the
// display update it makes (or not), and Cancel back to the last Apply.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

#include "faceanl_fixture.h"
#include "hxcore/environment.h"
#include "hxdisplay/srfanl.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::vector<tag_t> tags_of(const UI_FA__object_list_t& list) { return {list.tags, list.tags + list.count}; }

using FaceAnalysisSettingsTest = FaceAnalysisTest;

// The styled blend writes the start-with-minimum flag through the export;
// a run keeps it, at the same address, beside the host's settings.
TEST_F(FaceAnalysisSettingsTest, OneRecordKeepsTheStyledBlendFlagThroughARun) {
    UI_FA__state_t* first = UI_FACEANL__ask_faces_data();
    first->start_with_minimum = 1;
    select({faces[0]});
    UI_FACEANL__init_face_data(&record);
    in_dialog([&](DLG_cb_data_s* dialog) { UI_FACEANL__apply_edits(dialog, &record, false); });
    UI_FACEANL__completion(&record);

    EXPECT_EQ(UI_FACEANL__ask_faces_data(), first);
    EXPECT_EQ(first->start_with_minimum, 1);
    // What the run wrote is the host's record: its display reads the same settings.
    EXPECT_EQ(hx::srfanl::record().kind, first->host.kind);
}

// "0" alone turns the fixed range off; the variable is read at the first run only.
TEST_F(FaceAnalysisSettingsTest, FixedRangeDefaultComesFromTheVariableOnce) {
    struct Case {
        const char* value;  // null: not defined
        int fixed;
    };
    const Case cases[] = {{nullptr, 1}, {"0", 0}, {"00", 1}, {"1", 1}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(undefined)");
        UI_FACEANL__module() = UI_FA__module_t{};
        if (c.value != nullptr)
            hx::set_environment("QJOV_FIXED_SCALAR_DATA_RANGE", c.value);
        else
            hx::unset_environment("QJOV_FIXED_SCALAR_DATA_RANGE");
        UI_FACEANL__init_face_data(&record);
        EXPECT_EQ(state().fixed_data_range, c.fixed);

        hx::set_environment("QJOV_FIXED_SCALAR_DATA_RANGE", c.fixed ? "0" : "1");
        UI_FACEANL__init_face_data(&record);
        EXPECT_EQ(state().fixed_data_range, c.fixed) << "read again at a later run";
    }
}

// Only faces of the root part with the flag count; a face on layer 257 and
// a body with the flag do not.
TEST_F(FaceAnalysisSettingsTest, AnalysedFacesLeaveOutLayer257AndOtherTypes) {
    for (tag_t face : faces) ES_write_srfanl(face, true);
    ES_write_srfanl(faces[3], false);
    ES_set_layer(faces[1], 257);
    ES_write_srfanl(sheet, true);
    UI_FA__object_list_t list;
    UI_FACEANL__collect_analysed_objects(&list, 70, 2);
    EXPECT_THAT(tags_of(list), UnorderedElementsAre(faces[0], faces[2]));
    UI_FACEANL__free_object_list(&list);

    for (tag_t face : faces) ES_write_srfanl(face, false);
    UI_FACEANL__collect_analysed_objects(&list, 70, 2);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.tags, nullptr);
}

// An Apply with nothing selected, nothing analysed and nothing changed
// leaves the display alone; selected faces are drawn with the analysis and
// become the analysed list; taking them out draws them without again.
TEST_F(FaceAnalysisSettingsTest, ApplyUpdatesTheDisplayOnlyForAChange) {
    UI_FACEANL__init_face_data(&record);
    in_dialog([&](DLG_cb_data_s* dialog) { UI_FACEANL__apply_edits(dialog, &record, false); });
    EXPECT_EQ(journal().count("DSS_SRF_update_surfaces"), 0u);

    select({faces[0], faces[2]});
    in_dialog([&](DLG_cb_data_s* dialog) { UI_FACEANL__apply_edits(dialog, &record, false); });
    EXPECT_TRUE(journal().contains_fields("srfanl.update", {"0", "2"}));
    EXPECT_TRUE(ES_read_srfanl(faces[0]));
    EXPECT_TRUE(ES_read_srfanl(faces[2]));
    EXPECT_THAT(tags_of(UI_FACEANL__module().analysed), ElementsAre(faces[0], faces[2]));

    SEL_clear_list(&record.selection);
    in_dialog([&](DLG_cb_data_s* dialog) { UI_FACEANL__apply_edits(dialog, &record, false); });
    EXPECT_TRUE(journal().contains_fields("srfanl.update", {"2", "0"}));
    EXPECT_FALSE(ES_read_srfanl(faces[0]));
    EXPECT_EQ(UI_FACEANL__module().analysed.count, 0);
}

// Applies that change only the range and the selection redraw just the
// faces that join or leave; a face staying selected keeps its flag untouched.
// What the faces show afterwards is what Applies that redraw every face
// (a spike length edit changes what every shown face draws) leave.
TEST_F(FaceAnalysisSettingsTest, ApplyRedrawingChangedFacesLeavesWhatRedrawingAllDoes) {
    struct Shown {
        std::vector<bool> flags;
        std::vector<tag_t> analysed;
        bool operator==(const Shown&) const = default;
    };
    // More faces, the same, fewer, others, none, one again.
    const std::vector<std::vector<int>> selections = {{0, 1}, {0, 1, 2}, {0, 1, 2}, {2}, {3, 1}, {}, {3}};
    const auto run = [&](bool redraw_every_face) {
        UI_FACEANL__module() = UI_FA__module_t{};
        for (tag_t face : faces) ES_write_srfanl(face, false);
        UI_FACEANL__init_face_data(&record);
        std::vector<Shown> shown;
        for (std::size_t i = 0; i < selections.size(); ++i) {
            SEL_clear_list(&record.selection);
            for (int f : selections[i]) select({faces[std::size_t(f)]});
            if (redraw_every_face)
                UI_FACEANL__edit_spike_length(1.0 + double(i));
            else
                UI_FACEANL__edit_min_datarange(2.0 + double(i));
            const std::size_t writes = journal().count("ES_write_srfanl");
            in_dialog([&](DLG_cb_data_s* dialog) { UI_FACEANL__apply_edits(dialog, &record, true); });
            if (!redraw_every_face && i == 2) {
                EXPECT_EQ(journal().count("ES_write_srfanl"), writes) << "the same faces stay as they are";
            }
            Shown now;
            for (tag_t face : faces) now.flags.push_back(ES_read_srfanl(face));
            now.analysed = tags_of(UI_FACEANL__module().analysed);
            shown.push_back(now);
        }
        return shown;
    };
    const std::vector<Shown> all = run(true);
    const std::vector<Shown> changed = run(false);
    ASSERT_EQ(changed.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(changed[i] == all[i]);
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const auto& s = selections[i];
            EXPECT_EQ(all[i].flags[f], std::find(s.begin(), s.end(), int(f)) != s.end());
        }
    }
}

// Cancel returns the settings, and the host's record, to the last Apply.
TEST_F(FaceAnalysisSettingsTest, CancelReturnsToTheLastApply) {
    select({faces[1]});
    UI_FACEANL__init_face_data(&record);
    UI_FACEANL__edit_spike_length(2.5);
    in_dialog([&](DLG_cb_data_s* dialog) { UI_FACEANL__apply_edits(dialog, &record, false); });

    UI_FACEANL__edit_spike_length(7.0);
    UI_FACEANL__edit_num_contours(12);
    EXPECT_EQ(hx::srfanl::record().spike_length, 7.0);
    UI_FACEANL__cancel_edits(&record);

    EXPECT_EQ(state().host.spike_length, 2.5);
    EXPECT_EQ(hx::srfanl::record().spike_length, 2.5);
    EXPECT_NE(hx::srfanl::record().contour_lines, 12);
    EXPECT_EQ(hx::srfanl::display().fixed_range, state().fixed_data_range != 0);
}

// Apply keeps the spike length and contour count in their bounds and shows them.
TEST_F(FaceAnalysisSettingsTest, ApplyBoundsSpikeLengthAndContourLines) {
    UI_FACEANL__init_face_data(&record);
    UI_FACEANL__edit_spike_length(0.0);
    UI_FACEANL__edit_num_contours(40);
    in_dialog([&](DLG_cb_data_s* dialog) {
        UI_FACEANL__apply_edits(dialog, &record, false);
        EXPECT_EQ(item(FA_ITEM_SPIKE_LENGTH).value, "0.0001");
        EXPECT_EQ(item(FA_ITEM_CONTOURS).value, "32");
    });
    EXPECT_EQ(hx::srfanl::record().spike_length, 0.0001);
    EXPECT_EQ(hx::srfanl::record().contour_lines, 32);
}

// A kind that needs a reference refuses Apply while none is chosen: the
// message, the range items off, no display update.
TEST_F(FaceAnalysisSettingsTest, ApplyWithoutTheNeededReferenceShowsNoSelection) {
    record.type = UI_FA_SLOPE;
    select({faces[0]});
    UI_FACEANL__init_face_data(&record);
    in_dialog(
        [&](DLG_cb_data_s* dialog) {
            UI_FACEANL__apply_edits(dialog, &record, false);
            EXPECT_FALSE(item(FA_ITEM_RESET).sensitive);
        },
        {1});
    EXPECT_TRUE(journal().contains_fields("message", {"information", "No Selection", "Please select a reference vector first"}));
    EXPECT_EQ(journal().count("DSS_SRF_update_surfaces"), 0u);
    EXPECT_FALSE(ES_read_srfanl(faces[0]));
}

// A radius Apply makes its kind the one the next radius run starts with;
// each analysis type starts with its kind.
TEST_F(FaceAnalysisSettingsTest, RunsStartWithTheirKind) {
    UI_FACEANL__init_face_data(&record);
    in_dialog([&](DLG_cb_data_s* dialog) {
        UI_FACEANL__edit_radius_type(UI_FACEANL__radius_option_of_kind(FA_KIND_MINIMUM), dialog);
        UI_FACEANL__apply_edits(dialog, &record, false);
    });
    EXPECT_EQ(state().last_radius_kind, FA_KIND_MINIMUM);

    struct Case {
        UI_FA_dialog_t type;
        int kind;
    };
    for (const Case c : {Case{UI_FA_SLOPE, FA_KIND_SLOPE}, Case{UI_FA_DISTANCE, FA_KIND_DISTANCE},
                         Case{UI_FA_REFLECTION, FA_KIND_REFLECTION}, Case{UI_FA_RADIUS, FA_KIND_MINIMUM}}) {
        record.type = c.type;
        UI_FACEANL__init_face_data(&record);
        EXPECT_EQ(hx::srfanl::record().kind, c.kind) << "type " << int(c.type);
    }
    EXPECT_EQ(hx::srfanl::record().reflection_display_type, FA_DISPLAY_REFLECTION);
}

// The legend of the kind follows its legend mode; a kind outside the list
// reads the neutral legend.
TEST_F(FaceAnalysisSettingsTest, KindLegendDataAndModes) {
    UI_FACEANL__change_record([](UI_FA__state_t& s) {
        s.host.kind = FA_KIND_DISTANCE;
        s.host.distance.range_low = -1.0, s.host.distance.range_high = 3.0, s.host.distance.middle = 1.0;
        s.host.distance.legend_mode = 1;
    });
    UI_FACEANL__apply_color_legend();
    EXPECT_TRUE(hx::srfanl::display().last_legend_sharp);
    int kind = 0, colours = 0;
    double scale = 0.0, range[2] = {0.0, 0.0}, middle = 0.0;
    UI_FACEANL__ask_kind_legend_data(&kind, &scale, range, &middle, &colours);
    EXPECT_EQ(kind, FA_KIND_DISTANCE);
    EXPECT_EQ(range[0], -1.0);
    EXPECT_EQ(range[1], 3.0);

    UI_FACEANL__change_record([](UI_FA__state_t& s) { s.host.kind = 12; });
    const UI_FA__legend_t outside = UI_FACEANL__kind_legend(state());
    EXPECT_EQ(outside.scale, 1.0);
    EXPECT_EQ(outside.range[0], 2.0);
    EXPECT_EQ(outside.middle, 1.0);
    // A setter for a kind outside the list writes the Gaussian field.
    UI_FACEANL__set_kind_middle(4.0);
    EXPECT_EQ(hx::srfanl::record().gaussian_middle, 4.0);
}

}  // namespace
