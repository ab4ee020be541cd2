// Duvuda Vodurod: the stored codes both ways, the point code of point
// sections, Apply through the mesh builder (a creation's later Apply edits,
// a G0 side's collector goes, the builder's warnings keep the feature), the
// dialog's limits, continuity and alignment rules, a failed preview, and the
// general-surface edit dispatch.
#include "earlier_release/freeform/ss_ui.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "earlier_release/freeform/general_surf_ui_method_edit.h"
#include "earlier_release/freeform/general_surf_ui_method_parms.h"
#include "earlier_release/freeform/ss_ui_dlg.h"
#include "styled_surfaces/general_surf_ui_method.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/ffu_list.h"
#include "hxpartdoc/part.h"
#include "hxcore/sm.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using P = std::array<double, 3>;

TEST(SsUiCodes, StoredCodesMapBothWays) {
    struct Case {
        int index, code, loaded;
    };
    const Case alignment[] = {{0, 1, 0}, {1, 2, 1}, {2, 6, 2}};
    for (const Case& c : alignment) {
        EXPECT_EQ(SS_UI_alignment_code(c.index), c.code);
        EXPECT_EQ(SS_UI_alignment_index(c.code), c.loaded);
    }
    EXPECT_EQ(SS_UI_alignment_index(3), 0);  // any other stored code loads as Parameter
    for (int t = 0; t < 4; ++t) EXPECT_EQ(SS_UI_transition_index(SS_UI_transition_code(t)), t);
    EXPECT_EQ(SS_UI_transition_index(7), 3);
    EXPECT_EQ(SS_UI_transition_index(-1), 3);
}

TEST(SsUiCodes, PointCodeOfPointSections) {
    struct Case {
        const char* name;
        std::vector<bool> points;
        int code;
    };
    const Case cases[] = {
        {"no point", {false, false, false}, 0},
        {"first a point", {true, false, false}, 1},
        {"a later one only", {false, true, false}, 2},
        {"first and last", {true, false, true}, 3},
        {"three points", {true, true, true}, 4},
    };
    for (const Case& c : cases) {
        bool flags[8] = {};
        for (std::size_t i = 0; i < c.points.size(); ++i) flags[i] = c.points[i];
        EXPECT_EQ(SS_UI_point_code(static_cast<int>(c.points.size()), flags), c.code) << c.name;
    }
}

class SsUiTest : public HostTest {
protected:
    FixturePart part{"studio"};

    tag_t line(P from, P to) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }
    // The live general-surface features of the part, oldest first.
    std::vector<FEATURE_RECORD_p_t> surfaces() {
        std::vector<FEATURE_RECORD_p_t> out;
        for (tag_t tag : hx::part::find_part(part.tag())->features)
            if (Norvik::FEATURE_RECORD* f = hx::feature::record(tag);
                f && OM_check_ptr_class(hx::feature::parms_of(tag), Norvik::GENERAL_SURF_parmsClassId))
                out.push_back(f);
        return out;
    }
    int features() { return static_cast<int>(surfaces().size()); }
    // Work data of a creation with two sections of one line each.
    void two_sections(SS_UI_data_t& data) {
        data.values = SS_UI_values();
        ASSERT_EQ(SS_UI_init_client_data(&data), 0);
        const double tolerances[3] = {0.01, 0.01, 0.5};
        for (tag_t curve : {line({0, 0, 0}, {10, 0, 0}), line({0, 10, 0}, {10, 10, 0})}) {
            auto* p = static_cast<SS_UI_profile_t*>(SM_calloc(1, sizeof(SS_UI_profile_t)));
            p->section = hx::collectors::new_section(part.tag(), tolerances, {curve});
            p->complete = true;
            p->forward = true;
            FFU_list_append(data.sections, p);
            p->index = FFU_list_count(data.sections);
        }
    }
};

// The first Apply of a creation makes the feature; the next one edits it.
TEST_F(SsUiTest, SecondApplyEditsTheFirstOnesFeature) {
    SS_UI_data_t data{};
    two_sections(data);
    int error = -1;
    SS_UI_apply(&data, false, &error);
    ASSERT_EQ(error, 0);
    FEATURE_RECORD_p_t made = data.frec;
    ASSERT_NE(made, nullptr);
    SS_UI_apply(&data, false, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(data.frec, made);
    EXPECT_EQ(features(), 1);
    EXPECT_TRUE(journal().contains("mark.set", "Duvuda Vodurod Edit"));
    // The feature keeps its strings as the sections they were built from.
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(made);
    int n = 0;
    OM_ask_array_length(parms, Norvik::GENERAL_SURF_parms::section_objectsAttId, &n);
    EXPECT_EQ(n, 2);
    SS_UI_clean_client_data(&data);
    EXPECT_EQ(hx::feature::live(made), made);
}

// The rebuild options a surface was made with come back when it is edited,
// also in a process whose options start afresh.
TEST_F(SsUiTest, EditStartsFromTheRebuildOptionsTheFeatureKeeps) {
    SS_UI_data_t data{};
    two_sections(data);
    REBUILD_data_s& made_with = *SS_UI_rebuild();
    made_with.rebuild_type[0] = REBUILD_MANUAL;
    made_with.degree[0] = 6;
    made_with.tolerance[2] = 0.25;
    int error = -1;
    SS_UI_apply(&data, false, &error);
    ASSERT_EQ(error, 0);
    FEATURE_RECORD_p_t made = data.frec;
    SS_UI_clean_client_data(&data);
    SS_UI_reset_statics();
    ASSERT_EQ(SS_UI_rebuild()->rebuild_type[0], REBUILD_NONE);

    SS_UI_data_t edit{};
    edit.frec = made;
    edit.edit = 1;
    edit.values = SS_UI_values();
    EXPECT_EQ(SS_UI_init_client_data(&edit), 0);
    const REBUILD_data_s& r = *SS_UI_rebuild();
    EXPECT_EQ(r.rebuild_type[0], REBUILD_MANUAL);
    EXPECT_EQ(r.degree[0], 6);
    EXPECT_DOUBLE_EQ(r.tolerance[2], 0.25);
    ASSERT_NE(r.tolerance_text, nullptr);
    EXPECT_STREQ(r.tolerance_text[2], "0.25");  // what the G2 item shows and evaluates
    SS_UI_clean_client_data(&edit);
}

// A side set back to G0 loses its collector on the next commit: logged for
// deletion and handed to the builder as no collector.
TEST_F(SsUiTest, GZeroSideCollectorIsLoggedForDeletionNotSent) {
    SS_UI_data_t data{};
    two_sections(data);
    const tag_t sheet = part.sheet(1);
    SC_rule_s rule{};
    rule.type = SC_RULE_FACES;
    rule.seed = hx::entity::find(sheet)->faces.front();
    SC_collector* collector = SC_collectorFactory::from_rules(part.tag(), 1, &rule);
    ASSERT_NE(collector, nullptr);
    data.start_section_collector = OM_ask_object_tag(collector);
    data.values->start_section_continuity = 0;
    int error = -1;
    SS_UI_apply(&data, false, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(data.start_section_collector, NULL_TAG);
    EXPECT_TRUE(journal().contains("FFU_ja_log_object_to_delete"));
    tag_t kept[4] = {1, 1, 1, 1};
    OM_ask_tags(FREC_ask_parms_of_frec(data.frec), Norvik::GENERAL_SURF_parms::constraint_collectorsAttId, kept);
    EXPECT_THAT(kept, ::testing::Each(NULL_TAG));
    SS_UI_clean_client_data(&data);
}

// A G1 side whose string is a sheet's boundary edge takes that edge's face
// as its constraint when it has none; a G1 side of plain curves has no face
// to take and is refused.
TEST_F(SsUiTest, ContinuitySideTakesItsStringsImplicitFaces) {
    SS_UI_data_t data{};
    two_sections(data);
    data.values->end_section_continuity = 1;
    EXPECT_FALSE(SS_UI_check_inputs(&data, false));
    EXPECT_TRUE(journal().contains("status", "No constraint face for last Section."));

    const tag_t sheet = hx::entity::create_body(part.tag(), true, {hx::entity::FaceSpec{}}, {{0, -1}});
    const tag_t face = hx::entity::find(sheet)->faces.front();
    const double tolerances[3] = {0.01, 0.01, 0.5};
    auto* p = SS_UI_list_at(data.sections, 2);
    p->section = hx::collectors::new_section(part.tag(), tolerances, {hx::entity::find(sheet)->edges.front()});
    EXPECT_TRUE(SS_UI_check_inputs(&data, false));
    ASSERT_NE(data.end_section_collector, NULL_TAG);
    EXPECT_EQ(data.active_collector, data.end_section_collector);
    int n = 0;
    tag_t* members = nullptr;
    ASSERT_EQ(SC_collector_ask_members(data.end_section_collector, &n, &members), 0);
    EXPECT_EQ(std::vector<tag_t>(members, members + n), std::vector<tag_t>{face});
    SM_free(members);
    SS_UI_clean_client_data(&data);
}

// The builder's -2 and -3 are a surface made with a warning: the feature is
// kept and the code goes to the report; any other code rolls back.
TEST_F(SsUiTest, BuilderWarningsKeepTheFeatureOtherCodesRollBack) {
    struct Case {
        int answer;
        int features;
    };
    for (const Case c : {Case{-3, 1}, Case{-2, 1}, Case{670946, 0}}) {
        SCOPED_TRACE(c.answer);
        const int before = features();
        SS_UI_data_t data{};
        two_sections(data);
        hx::program_next("JAX_FEATURE_BUILDER_commit_feature").returns(c.answer);
        int error = 0;
        SS_UI_apply(&data, false, &error);
        EXPECT_EQ(error, c.answer);
        EXPECT_EQ(features() - before, c.features);
        EXPECT_EQ(data.frec != nullptr, c.features == 1);
        SS_UI_clean_client_data(&data);
    }
}

class SsUiDialogTest : public SsUiTest {
protected:
    tag_t s1 = line({0, 0, 0}, {10, 0, 0});
    tag_t s2 = line({0, 10, 0}, {10, 10, 0});
    tag_t g1 = line({0, 0, 0}, {0, 10, 0});

    void pick_sections(std::vector<tag_t> sections) {
        for (tag_t s : sections) hx::user().select({s}).answer(3);
    }
};

TEST_F(SsUiDialogTest, LimitsAreClampedAndWrittenBack) {
    hx::user().press(39);  // More Options
    hx::user().choose(41, {"Manual"}).set(42, "30").choose(48, {"Automatic"}).set(52, "0");
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        EXPECT_EQ(dialog.at(42).value, "24");
        EXPECT_EQ(dialog.at(52).value, "1");
        EXPECT_TRUE(dialog.at(42).visible);
        EXPECT_FALSE(dialog.at(44).visible);  // the section's limits are for Automatic
        EXPECT_TRUE(dialog.at(51).visible);
    });
    hx::user().press("Cancel");
    SS_UI_create();
    EXPECT_EQ(SS_UI_rebuild()->degree[0], 24);
    EXPECT_EQ(SS_UI_rebuild()->max_segments[1], 1);
    EXPECT_EQ(features(), 0);
}

TEST_F(SsUiDialogTest, AllGivesEverySideTheContinuityChosen) {
    hx::user().set(8, "1").choose(28, {"G2"});
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        for (int item : {10, 12, 26, 28}) EXPECT_EQ(dialog.at(item).value, "2") << "item " << item;
    });
    hx::user().press("Cancel");
    SS_UI_create();
}

// By Points is not offered with one section and is with two; a By Points
// kept from an earlier run falls back to Parameter as soon as a used side
// gets a continuity, and is no longer offered then.
TEST_F(SsUiDialogTest, ByPointsRefusedAndBackToParameterUnderContinuity) {
    SS_UI_values()->alignment = 2;
    pick_sections({s1});
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().at(34).entry_sensitive[2]); });
    pick_sections({s2});
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().at(34).entry_sensitive[2]); });
    hx::user().choose(10, {"G1"});
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().at(34).value, "0");
        EXPECT_FALSE(hx::dialog::current().at(34).entry_sensitive[2]);
    });
    hx::user().press("Cancel");
    SS_UI_create();
    EXPECT_EQ(SS_UI_values()->alignment, 0);
}

// A preview the builder refuses makes OK and Apply insensitive; the next
// preview that succeeds makes them sensitive again.
TEST_F(SsUiDialogTest, FailedPreviewBlocksOkAndApplyUntilOneSucceeds) {
    hx::program_next("JAX_FEATURE_BUILDER_commit_feature").returns(670946);
    pick_sections({s1, s2});
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        EXPECT_FALSE(dialog.ok_sensitive);
        EXPECT_FALSE(dialog.apply_sensitive);
    });
    hx::user().set(38, "0").set(38, "1");  // Preview Body off and on: another preview, which the builder makes
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        EXPECT_TRUE(dialog.ok_sensitive);
        EXPECT_TRUE(dialog.apply_sensitive);
    });
    hx::user().press("OK");
    SS_UI_create();
    EXPECT_EQ(features(), 1);
}

// -3 from the builder: the surface is kept, the dialog says so on the
// status line and stays open until the user ends it.
TEST_F(SsUiDialogTest, BuilderWarningKeepsTheDialogWithItsStatusText) {
    pick_sections({s1, s2});
    hx::user().answer(3);
    pick_sections({g1});
    hx::user().inspect([] { hx::program_next("JAX_FEATURE_BUILDER_commit_feature").returns(-3); });
    hx::user().press("Apply");
    hx::user().inspect([this] {
        EXPECT_EQ(hx::dialog::current().title, "Duvuda Vodurod");
        EXPECT_TRUE(journal().contains("status", "Created Surface Does Not Match A Selected String"));
        EXPECT_EQ(features(), 1);  // made, not rolled back
        EXPECT_EQ(hx::dialog::current().at(6).entries.size(), 2u);  // the strings are still there
    });
    hx::user().press("Cancel");
    SS_UI_create();
    EXPECT_EQ(features(), 0);  // Cancel takes the whole command back
}

// After Apply the dialog stays open on fresh work data: the G0 item still
// shows the record's text, a typed G0 reaches the record and the next
// surface is built with it.
TEST_F(SsUiDialogTest, ApplyKeepsTheToleranceItemsBoundToTheRecord) {
    pick_sections({s1, s2});
    hx::user().press("Apply");
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().at(SS_UI_ITEM_G0).value, SS_UI_rebuild()->tolerance_text[0]);
    });
    hx::user().press(39).set(SS_UI_ITEM_G0, "0.05");  // More Options shows the tolerances
    hx::user().inspect([] {
        EXPECT_STREQ(SS_UI_rebuild()->tolerance_text[0], "0.05");
        EXPECT_DOUBLE_EQ(SS_UI_rebuild()->tolerance[0], 0.05);
        EXPECT_EQ(hx::dialog::current().at(SS_UI_ITEM_G0).value, "0.05");
    });
    pick_sections({line({0, 20, 0}, {10, 20, 0}), line({0, 30, 0}, {10, 30, 0})});
    hx::user().press("OK");
    SS_UI_create();
    EXPECT_EQ(features(), 2);
    EXPECT_DOUBLE_EQ(SS_UI_rebuild()->tolerance[0], 0.05);
}

// A picked point waits alone: the cue asks for another point or MB2 and the
// collector takes nothing more while it waits. Completed, it is a string of
// its own and the builder hears of a first point string. A curve picked
// into a string after its point takes the point's place: the point goes
// out of the section and is logged for deletion.
TEST_F(SsUiDialogTest, APointStringWaitsAloneAndACurveAfterItTakesItsPlace) {
    const tag_t point = hx::entity::create_point(part.tag(), {5, -5, 0});
    const auto filter_takes = [](tag_t object) {
        const UI_SC_data_s* sc = SS_UI_sc_data();
        return sc->filter(object, nullptr, nullptr, sc->filter_data);
    };
    hx::user().select({point});
    hx::user().inspect([&] {
        EXPECT_TRUE(journal().contains_fields("prompt", {"Snap to another point, or use MB2 to complete the string"}));
        EXPECT_EQ(filter_takes(s1), 0);
    });
    hx::user().answer(3);
    hx::user().inspect([&] {
        EXPECT_EQ(hx::dialog::current().at(SS_UI_ITEM_SECTION_LIST).entries.size(), 1u);
        EXPECT_EQ(filter_takes(s1), 1);  // the point is a string now: nothing waits
    });
    pick_sections({s1, s2});
    hx::user().press("OK");
    SS_UI_create();
    EXPECT_EQ(features(), 1);
    // Sections of a mesh surface, point code 1 (the first string a point), three strings.
    EXPECT_TRUE(journal().contains("JAX_MESH_SURFACE_BUILDER_build_profile_from_sections", ", 1, 8, 1, 3,"));

    const tag_t other = hx::entity::create_point(part.tag(), {5, 20, 0});
    hx::user().select({other}).select({s1}).answer(3);
    hx::user().inspect([&] {
        EXPECT_TRUE(journal().contains_fields("FFU_ja_log_entity_to_delete", {std::to_string(other)}));
        EXPECT_EQ(hx::dialog::current().at(SS_UI_ITEM_SECTION_LIST).entries.size(), 1u);
        EXPECT_EQ(filter_takes(s2), 1);
    });
    hx::user().press("Cancel");
    SS_UI_create();
    EXPECT_EQ(features(), 1);
}

// A side's "Constraint Face" toggle sends picks to that side's collector;
// the feature keeps it with the side's continuity.
TEST_F(SsUiDialogTest, ConstraintFacePicksGoToTheSidesCollector) {
    const tag_t sheet = part.sheet(1);
    const tag_t face = hx::entity::find(sheet)->faces.front();
    pick_sections({s1, s2});
    // The host's face picking while the toggle is on: gesture mask 132, faces
    // only, the collector's face settings 63, 0, 0, 16 (face rules offered,
    // curve rule, curve rules offered, picks) and kept active; back to
    // strings every type is taken again, the curve rules 103 with 5 picks.
    const auto picking = [&](bool faces) {
        const UI_SC_data_s* sc = SS_UI_sc_data();
        ASSERT_NE(sc->selection, nullptr);
        EXPECT_EQ(GIT_ask_gesture_mask(sc->selection), 132);
        EXPECT_TRUE(hx::selection::types_take(sc->selection, face));
        EXPECT_EQ(hx::selection::types_take(sc->selection, s1), !faces);
        if (faces) {
            EXPECT_EQ((std::vector<int>{sc->face_rule_mask, sc->curve_rule, sc->curve_rule_mask, sc->reserved_20[1]}),
                      (std::vector<int>{63, 0, 0, 16}));
        }
        if (!faces) { EXPECT_EQ((std::vector<int>{sc->face_rule_mask, sc->curve_rule_mask, sc->reserved_20[1]}),
                              (std::vector<int>{0, 103, 5})); }
        EXPECT_EQ(sc->flags & 1, 1);
    };
    hx::user().choose(10, {"G1"}).set(11, "1");
    hx::user().inspect([&] { picking(true); });
    hx::user().select({face}).set(11, "0");
    hx::user().inspect([&] { picking(false); });
    hx::user().press("OK");
    SS_UI_create();
    ASSERT_EQ(features(), 1);
    tag_t kept[4] = {};
    OM_ask_tags(FREC_ask_parms_of_frec(surfaces().front()), Norvik::GENERAL_SURF_parms::constraint_collectorsAttId,
                kept);
    ASSERT_NE(kept[0], NULL_TAG);
    int n = 0;
    tag_t* members = nullptr;
    ASSERT_EQ(SC_collector_ask_members(kept[0], &n, &members), 0);
    EXPECT_EQ(std::vector<tag_t>(members, members + n), std::vector<tag_t>{face});
    SM_free(members);
    int types[4] = {};
    OM_ask_ints(FREC_ask_parms_of_frec(surfaces().front()), Norvik::GENERAL_SURF_parms::ctypesAttId, types);
    EXPECT_EQ(types[0], 1);
}

// Back in a side's constraint faces, the collector's rules are the
// selection again: a face picked then joins them, and a rule over a whole
// body stays one rule rather than one rule per face it reached.
TEST_F(SsUiDialogTest, ConstraintFacesResumeWithTheCollectorsRules) {
    const tag_t sheet = part.sheet(3);
    const std::vector<tag_t> sheet_faces = hx::entity::find(sheet)->faces;
    const tag_t other = hx::entity::find(part.sheet(1))->faces.front();
    const auto side_collector = [&](FEATURE_RECORD_p_t feature) {
        tag_t kept[4] = {};
        OM_ask_tags(FREC_ask_parms_of_frec(feature), Norvik::GENERAL_SURF_parms::constraint_collectorsAttId, kept);
        return kept[0];
    };
    pick_sections({s1, s2});
    hx::user().choose(10, {"G1"}).set(11, "1");
    hx::user().select({sheet_faces.front()}).set(11, "0");
    hx::user().press("OK");
    SS_UI_create();
    ASSERT_EQ(features(), 1);
    FEATURE_RECORD_p_t made = surfaces().front();
    ASSERT_NE(side_collector(made), NULL_TAG);
    SC_rule_s whole_body{};
    whole_body.type = SC_RULE_BODY_FACES;
    whole_body.seed = sheet;
    ASSERT_EQ(SC_collector_set_rules(side_collector(made), 1, &whole_body, nullptr), 0);

    hx::user().set(11, "1");
    hx::user().inspect([&] {
        const QJUI_selection_s* selection = SS_UI_sc_data()->selection;
        for (tag_t face : sheet_faces) {
            const SC_rule_s* carried = hx::selection::held_rule(selection, face);
            ASSERT_NE(carried, nullptr);
            EXPECT_EQ(carried->type, SC_RULE_BODY_FACES);
        }
    });
    hx::user().select({other}).set(11, "0");
    hx::user().press("OK");
    int status = 0;
    SS_UI_edit(made, &status);
    const tag_t collector = side_collector(made);
    ASSERT_NE(collector, NULL_TAG);
    int n = 0;
    SC_rule_s* rules = nullptr;
    ASSERT_EQ(SC_collector_ask_rules(collector, &n, &rules), 0);
    std::vector<std::pair<int, tag_t>> kinds;
    for (int i = 0; i < n; ++i) kinds.emplace_back(rules[i].type, rules[i].seed);
    SM_free(rules);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], std::make_pair(SC_RULE_BODY_FACES, sheet));
    EXPECT_EQ(kinds[1].second, other);
    tag_t* members = nullptr;
    ASSERT_EQ(SC_collector_ask_members(collector, &n, &members), 0);
    EXPECT_EQ(n, 4);
    SM_free(members);
}

// Switch Strings exchanges the lists, the side continuities and collectors.
TEST_F(SsUiDialogTest, SwitchStringsExchangesListsContinuitiesAndCollectors) {
    const tag_t g2 = line({10, 0, 0}, {10, 10, 0});
    pick_sections({s1, s2});
    hx::user().answer(3);
    pick_sections({g1, g2});
    hx::user().inspect([] { SS_UI_values()->start_section_continuity = 1; });
    hx::user().press(20);
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        EXPECT_EQ(dialog.at(6).entries, (std::vector<std::string>{"Section 1 ", "Section 2 "}));
        EXPECT_EQ(dialog.at(26).value, "1");  // the start section's continuity is the start guide's now
        EXPECT_EQ(dialog.at(10).value, "0");
    });
    hx::user().press("Cancel");
    SS_UI_create();
    EXPECT_EQ(features(), 0);
}

// Worked in an assembly context, a completed string's cone stands where the
// work occurrence (a quarter turn about Z and a shift) shows the string's
// start, pointing along its start tangent there. (A line apart from the
// others: the collector's rule chains connected curves.)
TEST_F(SsUiDialogTest, DirectionConeStandsInTheWorkOccurrence) {
    const tag_t apart = line({0, -20, 0}, {10, -20, 0});
    const double quarter_about_z[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}, shift[3] = {100, 0, 0};
    const tag_t assembly = hx::part::create_part("assembly");
    hx::part::set_work_part(part.tag(), hx::part::create_occurrence(assembly, part.tag(), quarter_about_z, shift));
    pick_sections({apart});
    hx::user().inspect([] {
        const std::vector<hx::temp::Cone> cones = hx::temp::cones();
        ASSERT_EQ(cones.size(), 1u);
        const double length = std::hypot(cones[0].direction[0], cones[0].direction[1], cones[0].direction[2]);
        ASSERT_GT(length, 0);
        const double point[3] = {120, 0, 0}, direction[3] = {0, 1, 0};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(cones[0].point[k], point[k], 1e-9) << k;
            EXPECT_NEAR(cones[0].direction[k] / length, direction[k], 1e-9) << k;
        }
    });
    hx::user().press("Cancel");
    SS_UI_create();
}

// A By Points surface keeps its sets with its section strings: its edit
// loads them (no point asked for), and OK builds by them again, so the
// surface keeps the same set.
TEST_F(SsUiDialogTest, EditLoadsTheSetsTheSurfaceKeeps) {
    pick_sections({line({0, -20, 0}, {10, -20, 0}), line({0, -30, 0}, {10, -30, 0})});
    hx::user().press("OK");
    SS_UI_create();
    ASSERT_EQ(features(), 1);
    FEATURE_RECORD_p_t made = surfaces().front();
    // As made by points: the stored alignment code 6 and a set at 0.3 of both strings.
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(made);
    int options[3] = {};
    ASSERT_EQ(OM_ask_ints(parms, Norvik::GENERAL_SURF_parms::optionsAttId, options), 0);
    options[0] = 6;
    OM_set_ints(parms, Norvik::GENERAL_SURF_parms::optionsAttId, 3, options);
    const std::vector<CM_profile_s*> stored = gensurf_parms::read(made).section_profiles;
    ASSERT_EQ(stored.size(), 2u);
    for (CM_profile_s* p : stored) ASSERT_EQ(hx::profile::set_alignment_points(p, {{0, 0.3}}), 0);

    hx::user().press("OK");
    int status = 0;
    SS_UI_edit(made, &status);
    EXPECT_EQ(status, -2);
    EXPECT_FALSE(journal().contains("message", "Change Alignment Type or re-specify Alignment Points."));
    const std::vector<CM_profile_s*> kept = gensurf_parms::read(made).section_profiles;
    ASSERT_EQ(kept.size(), 2u);
    for (const CM_profile_s* p : kept) {
        ASSERT_EQ(p->n_alignment_points, 1);
        EXPECT_EQ(p->alignment_curves[0], 0);
        EXPECT_NEAR(p->alignment_parameters[0], 0.3, 1e-9);
    }
}

// Remove String takes the chosen row away and renumbers the others.
TEST_F(SsUiDialogTest, RemoveStringDropsTheChosenRow) {
    const tag_t s3 = line({0, 20, 0}, {10, 20, 0});
    pick_sections({s1, s2, s3});
    hx::user().choose(6, {"Section 1 "}).press(19);
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().at(6).entries, (std::vector<std::string>{"Section 1 ", "Section 2 "}));
    });
    hx::user().press("Cancel");
    SS_UI_create();
}

// A feature kept before strings were sections: each profile becomes a
// section; one whose edge is gone and has no curve snapshot is skipped with
// its error, and the dialog opens with the others.
TEST_F(SsUiDialogTest, OlderProfileWithDeadEdgeIsSkippedAndTheDialogOpens) {
    const tag_t sheet = hx::entity::create_body(part.tag(), true, {hx::entity::FaceSpec{}}, {{0, -1}});
    const tag_t eref = CMP_ask_eref_of_edge(hx::entity::find(sheet)->edges.front());
    ASSERT_TRUE(hx::entity::delete_body(sheet));
    FEATURE_RECORD_p_t older = hx::feature::record(part.feature(Norvik::GENERAL_SURF_parmsClassId, "Older"));
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(older);
    using G = Norvik::GENERAL_SURF_parms;
    const int counts[3] = {1, 1, 1}, directions[3] = {1, 1, 1};
    const tag_t refs[3] = {eref, s1, s2};
    const double tolerances[3] = {0.01, 0.5, 0.01};
    OM_set_ints(parms, G::section_countsAttId, 3, counts);
    OM_set_ints(parms, G::section_directionsAttId, 3, directions);
    OM_set_tags(parms, G::section_refsAttId, 3, refs);
    OM_set_reals(parms, G::tolerancesAttId, 3, tolerances);
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().at(6).entries, (std::vector<std::string>{"Section 1 ", "Section 2 "}));
    });
    hx::user().press("Cancel");
    int status = 0;
    SS_UI_edit(older, &status);
    EXPECT_EQ(status, -3);
    EXPECT_TRUE(journal().contains("error.print", std::to_string(SS_UI_ERR_NO_SNAPSHOT)));
    EXPECT_TRUE(journal().contains("SC_create_section"));
}

// The general-surface edit: a first section string kept as a section object
// opens Duvuda Vodurod, any other goes to the N x N dialog (not in the
// library: no method, nothing opened); no general surface or no status: an
// error, nothing opened.
TEST_F(SsUiDialogTest, EditDispatchesByTheFirstSectionString) {
    pick_sections({s1, s2});
    hx::user().press("OK");
    SS_UI_create();
    ASSERT_EQ(features(), 1);
    FEATURE_RECORD_p_t made = surfaces().front();
    FEATURE_RECORD_p_t older = hx::feature::record(part.feature(Norvik::GENERAL_SURF_parmsClassId, "Older"));
    FEATURE_RECORD_p_t other = hx::feature::record(part.feature(Norvik::FEATURE_PARMSClassId, "Other"));
    GENERAL_SURF_init_ui_method();
    struct Case {
        const char* name;
        FEATURE_RECORD_p_t frec;
        bool with_status;
        int answer;
        int status;
        bool opens;
        const char* title;
    };
    // The older surface has no strings and no body: the N x N dialog opens
    // (its Back ends the edit, answered 2) and its preview builds nothing.
    const Case cases[] = {
        {"section object", made, true, 0, -3, true, "Duvuda Vodurod"},
        {"older profiles", older, true, 0, 2, true, "Duvuda Vodurod - N x N"},
        {"no general surface", other, true, GENSURF_ERR_NOT_GENERAL_SURFACE, 99, false, nullptr},
        {"no status", made, false, GENSURF_ERR_NOT_GENERAL_SURFACE, 99, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        if (c.opens) {
            // No Apply when editing.
            hx::user().inspect([&c] {
                EXPECT_FALSE(hx::dialog::current().has_apply);
                EXPECT_EQ(hx::dialog::current().title, c.title);
            });
            hx::user().press("Cancel");
        }
        int status = 99;
        EXPECT_EQ(GENERAL_SURF_edit_dialog(c.frec, c.with_status ? &status : nullptr), c.answer);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(journal().contains("mtDialogExtended"), c.opens);
    }
}

}  // namespace
