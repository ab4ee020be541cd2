// The stand-in keeps the host's own contracts: the answer codes of customer
// defaults, every argument of the temporary-display calls, the step loops'
// index and done flag, the classic curve record, the coordinate-system
// constructor's answers, out-values programmed by
// parameter name, the item
// kinds of the item dialogs, the selection defaults' client data, the sets
// and node lists feature queries take, the outputs the copy and replace
// services hand back, the order in which a host reset runs, and the
// surfaces the builders answer in the blocks of earlier answers.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxcore/om_set.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_surfaces.h"
#include "hxeval/classic_curve.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/feature_replace.h"
#include "hxfeature/frec_copy.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/classic_math.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/reorder.h"
#include "hxmodel/udf.h"
#include "hxmodel/varoff.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxuihelp/dmt_rnd.h"
#include "hxuihelp/xform.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAreArray;

class HostContractsTest : public HostTest {};

// Item kinds as the library numbers them: 8 a radio box, 9 an option menu.
static_assert(MT_RADIO_BOX_ITEM == 8 && MT_OPTION_MENU_ITEM == 9);

TEST_F(HostContractsTest, TheTemporaryGridCountsAreTheDefaultsSetOrNoGrid) {
    int u = -1, v = -1;
    cdUIaskTMPGRIDdefaults(&u, &v);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 0);
    hx::set_customer_default("Model_TemporaryGrid_U", 4);
    hx::set_customer_default("Model_TemporaryGrid_V", 6);
    cdUIaskTMPGRIDdefaults(&u, &v);
    EXPECT_EQ(u, 4);
    EXPECT_EQ(v, 6);
}

TEST_F(HostContractsTest, CustomerDefaultsAnswerOneWhenTheValueWasRead) {
    hx::set_customer_default("Model_Swoop_Degree_Mode", 0);
    hx::set_customer_default("Model_BlendRadius", 5.0);
    hx::set_customer_default("Model_BlendRadius", 0.25, cdUI_INCH);
    hx::set_customer_default("Solids_UdfLibraryFile", std::string("lib.udf"));
    struct Case {
        const char* what;
        const char* key;
        int kind;
        int variant;
        int answer;
        double value;  // what the double or int holds afterwards (preset 7)
    } cases[] = {
        {"an integer for any units", "Model_Swoop_Degree_Mode", cdUI_INT, cdUI_ANY_UNITS, 1, 0},
        {"a real of the variant itself", "Model_BlendRadius", cdUI_REAL, cdUI_INCH, 1, 0.25},
        {"the value for any units when the variant has none", "Model_BlendRadius", cdUI_REAL, cdUI_METRIC, -1, 5},
        {"no such key", "Model_Missing", cdUI_INT, cdUI_ANY_UNITS, 0, 7},
        {"a text asked as an integer", "Solids_UdfLibraryFile", cdUI_INT, cdUI_ANY_UNITS, 0, 7},
    };
    for (const Case& c : cases) {
        int i = 7;
        double d = 7;
        void* out = c.kind == cdUI_REAL ? static_cast<void*>(&d) : static_cast<void*>(&i);
        EXPECT_EQ(cdUIgetDefault(c.key, c.kind, c.variant, out), c.answer) << c.what;
        EXPECT_EQ(c.kind == cdUI_REAL ? d : double(i), c.value) << c.what;
    }
}

// Each drawing records the arguments it was given, and the journal shows
// them in the host's order.
TEST_F(HostContractsTest, TemporaryDisplayKeepsEveryArgument) {
    const double points[6] = {0, 0, 0, 1, 2, 3};
    const double direction[3] = {0, 0, 1};
    const DSS_TEMP_view_spec_s spec{0, -1};
    struct Case {
        const char* call;
        std::function<int()> draw;
        std::vector<std::string> journaled;
        const char* kind;
        int colour;
        std::vector<double> settings;
    } cases[] = {
        {"DSS_TEMP_display_coneheads",
         [&] { return DSS_TEMP_display_coneheads(-3, 5, 1, 2, 0.6, 1.0, 0.075, 4, 1, points, direction); },
         {"-3", "5", "1", "2", "0.6", "1", "0.075", "4", "1", "ptr", "ptr"},
         "conehead", 5, {1, 2, 0.6, 1.0, 0.075, 4}},
        {"DSS_TEMP_display_polyline",
         [&] { return DSS_TEMP_display_polyline(&spec, 4, 2, points, 6, 1, 0); },
         {"{0, -1}", "4", "2", "ptr", "6", "1", "0"},
         "polyline", 6, {1, 0, 4}},
        {"DSS_TEMP_display_keldon",
         [&] { return DSS_TEMP_display_keldon(&spec, 4321, 7, 1, 0); },
         {"{0, -1}", "4321", "7", "1", "0"},
         "keldon", 7, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        DSS_TEMP_erase_temp_display(0);
        ASSERT_EQ(c.draw(), 0);
        auto calls = journal().named(c.call);
        ASSERT_FALSE(calls.empty());
        EXPECT_THAT(calls.back().fields, ElementsAreArray(c.journaled));
        auto labels = hx::temp::labels();
        ASSERT_EQ(labels.size(), 1u);
        ASSERT_EQ(labels[0].drawings.size(), 1u);
        const hx::temp::Drawing& d = labels[0].drawings[0];
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.colour, c.colour);
        EXPECT_EQ(d.settings, c.settings);
    }
}

// The classic step loops: the index moves by the step's answer and the done
// flag says when the loop ends. The placement form ends past its last step
// and lets a pick stay; the cycling form counts its steps, advances on a
// pick and starts again at step 0 after the last.
TEST_F(HostContractsTest, StepLoopIndexAndDoneFlag) {
    enum Form { placement, cycling };
    struct Case {
        Form form;
        int response, index, last_or_count;
        int next_index, done;
    } cases[] = {
        {placement, 3, 0, 2, 1, 0}, {placement, 3, 2, 2, 3, 1},   // next; past the last step ends the loop
        {placement, 1, 1, 2, 0, 0}, {placement, 1, 0, 2, -1, 1},  // back; out of the first step ends it
        {placement, 5, 1, 2, 1, 0},                               // a pick stays
        {placement, 2, 1, 2, 1, 1},                               // cancel ends it
        {cycling, 3, 0, 3, 1, 0}, {cycling, 5, 1, 3, 2, 0},       // OK and a pick advance
        {cycling, 3, 2, 3, 0, 0}, {cycling, 5, 2, 3, 0, 0},       // forward at the last step: step 0 again
        {cycling, 1, 2, 3, 1, 0}, {cycling, 1, 0, 3, 0, 1},       // back; back at step 0 finishes
        {cycling, 2, 1, 3, 1, 1},                                 // cancel finishes
        {cycling, 4, 1, 3, 1, 0},                                 // show again stays
        {cycling, 3, 0, 1, 0, 0},                                 // one step cycles on itself
    };
    for (const Case& c : cases) {
        int index = c.index, done = -1;
        if (c.form == placement)
            EXPECT_EQ(UI_FEAT_increment_index(c.response, &index, c.last_or_count, &done), 0);
        else
            EXPECT_EQ(UI_FEAT_increment_index(c.response, &index, UI_FEAT_step_count{c.last_or_count}, &done), 0);
        EXPECT_EQ(index, c.next_index) << "form " << c.form << ": " << c.response << " at " << c.index;
        EXPECT_EQ(done, c.done) << "form " << c.form << ": " << c.response << " at " << c.index;
    }
    // The cycling form refuses a step outside its count and writes nothing.
    for (auto [step, count] : {std::pair{3, 3}, {-1, 3}, {0, 0}}) {
        int index = step, done = -1;
        EXPECT_EQ(UI_FEAT_increment_index(3, &index, UI_FEAT_step_count{count}, &done), 1) << step << " of " << count;
        EXPECT_EQ(index, step);
        EXPECT_EQ(done, -1);
    }
}

// The classic curve record: e7009 evaluates any curve with geometry into it
// (an arc with its radius and centre), em51 answers its planarity and h099
// gives its plane; a tag without geometry is refused and leaves the record.
TEST_F(HostContractsTest, ClassicCurveRecordServesArcsAndThePlanarityTest) {
    FixturePart part{"curves"};
    auto polyline = [&](std::vector<std::array<double, 3>> points) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(curve, std::move(points));
        return curve;
    };
    const double centre[3] = {1, 2, 3}, normal[3] = {0, 0, 2};
    struct Case {
        const char* what;
        tag_t curve;
        int planarity;
        double normal_z;  // |z| of the plane's normal where planar
    } cases[] = {
        {"arc", hx::kernel::create_arc(part.tag(), centre, normal, 4.0), 3, 1.0},
        {"planar spline", polyline({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}), 3, 1.0},
        {"straight spline", polyline({{0, 0, 0}, {2, 0, 0}}), 2, 0.0},
        {"spatial spline", polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}), 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int area = 77;
        savcrv_s record{};
        ASSERT_EQ(e7009(&c.curve, &area, &record), 0);
        EXPECT_EQ(area, 77) << "the work word is the caller's";
        EXPECT_EQ(em51(&record), c.planarity);
        if (c.planarity != 3) continue;
        double frame[9];
        h099(&record, frame);
        EXPECT_NEAR(std::fabs(frame[8]), c.normal_z, 1e-12);
        EXPECT_NEAR(frame[0] * frame[3] + frame[1] * frame[4] + frame[2] * frame[5], 0.0, 1e-12) << "x and y square";
    }
    // The arc's own values: radius, and the centre back in the model by its frame.
    int area = 0;
    ASSERT_EQ(e7009(&cases[0].curve, &area, &savcrv), 0);
    EXPECT_EQ(savcrv.type, ENTITY_TYPE_ARC);
    EXPECT_EQ(savcrv.radius, 4.0);
    double model[3];
    h100(savcrv.matrix, savcrv.centre, model);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(model[k], centre[k], 1e-12);
    EXPECT_NEAR(savcrv.matrix[8], 1.0, 1e-12) << "the normal is the last row";
    const double frame_x[3] = {1, 0, 0}, frame_normal[3] = {0, 0, 1};
    double direction[3];
    h110(savcrv.matrix, frame_normal, direction);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(direction[k], savcrv.matrix[6 + k], 1e-12) << "the frame's normal";
    h110(savcrv.matrix, frame_x, direction);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(direction[k], savcrv.matrix[k], 1e-12) << "a direction takes no centre";
    // No geometry, no curve: refused, the record as it was.
    const tag_t bare = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    savcrv_s untouched{};
    untouched.radius = -1;
    EXPECT_EQ(e7009(&bare, &area, &untouched), 1);
    EXPECT_EQ(e7009(nullptr, &area, &untouched), 1);
    EXPECT_EQ(untouched.radius, -1);
}

// The coordinate-system constructor answers a constructed system with OK
// (-2); Back and Cancel hand back no system.
TEST_F(HostContractsTest, CoordinateSystemConstructorAnswersOkWithTheSystem) {
    FixturePart part{"frames"};
    const tag_t csys = hx::entity::create_object(part.tag(), 45, 0);
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> user;
        int response;
        tag_t constructed;
    } cases[] = {
        {"a system", [&](hx::ScriptedUser& u) { u.select({csys}); }, -2, csys},
        {"Back", [](hx::ScriptedUser& u) { u.answer(1); }, 1, NULL_TAG},
        {"Cancel", [](hx::ScriptedUser& u) { u.answer(2); }, 2, NULL_TAG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.user(hx::user());
        UI_XFORM_csys_data_s data{};
        UI_XFORM_options_s options{};
        ASSERT_EQ(UI_XFORM_init_options(&options), 0);
        tag_t constructed = NULL_TAG;
        int response = 0;
        EXPECT_EQ(UI_XFORM_construct(nullptr, nullptr, &data, &options, &constructed, &response), 0);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(constructed, c.constructed);
    }
}

TEST_F(HostContractsTest, OutValuesAreProgrammedByParameterName) {
    tag_t face = 1;
    EXPECT_EQ(FREF_ask_face_of_fref_1(55, 1, 66, &face), 0);
    EXPECT_EQ(face, NULL_TAG);  // a reference without a face
    hx::program("FREF_ask_face_of_fref_1").returns(0).out("FREF_ask_face_of_fref_1", "face", 900);
    EXPECT_EQ(FREF_ask_face_of_fref_1(55, 1, 66, &face), 0);
    EXPECT_EQ(face, 900u);
    EXPECT_TRUE(journal().contains("FREF_ask_face_of_fref_1", "55, 1, 66, &out"));
    EXPECT_EQ(hx::parameter_position("UI_FEAT_increment_index", "done"), 3);
    EXPECT_EQ(hx::parameter_position("FREF_ask_face_of_fref_1", "surface"), -1);
    EXPECT_THROW(hx::program("FREF_ask_face_of_fref_1").out("FREF_ask_face_of_fref_1", "surface", 1),
                 std::invalid_argument);
}

// A reset gives blocks back through their owners before the allocator takes
// back what is left; programmed answers go first, the records last.
// The selection defaults take the client data the filter and pick callbacks
// get, as their callers pass it in the same call.
TEST_F(HostContractsTest, SelectionDefaultsHandTheirClientDataToTheCallbacks) {
    struct Seen {
        void* filter = nullptr;
        void* pick = nullptr;
    };
    static Seen seen;
    int client = 0;
    QJUI_selection_s selection{};
    SEL_set_defaults(
        &selection, 32, 0, [](tag_t, QJUI_selection_s*, void* data) { return seen.filter = data, 1; },
        [](QJUI_selection_s*, tag_t, logical, void* data) { return seen.pick = data, 0; }, &client);
    FixturePart part{"picked"};
    ASSERT_TRUE(hx::selection::pick(&selection, part.solid(1)));
    EXPECT_EQ(seen.filter, &client);
    EXPECT_EQ(seen.pick, &client);
    hx::selection::replace(&selection, {});
}

// Reorder targets are asked for an object-manager set of features, and the
// reorder itself takes a node list, as their callers build them.
TEST_F(HostContractsTest, ReorderTakesFeatureSetsAndNodeLists) {
    FixturePart part{"ordered"};
    FEATURE_RECORD_p_t f[3];
    for (int i = 0; i < 3; ++i) f[i] = hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "F" + std::to_string(i)));
    Norvik::OM::AutoSet::Scope moving;
    OM_insert_into_set(moving.get(), f[1]);
    struct Case {
        const char* what;
        int (*build)(Norvik::OM::Set*, int, FEATURE_RECORD_p_t**, int*, logical*);
        int max;
        std::vector<FEATURE_RECORD_p_t> targets;
        bool more;
    } cases[] = {
        {"before", MODL_build_reorder_before_list, 20, {f[0]}, false},
        {"after", MODL_build_reorder_after_list, 20, {f[2]}, false},
        {"after, none allowed", MODL_build_reorder_after_list, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FEATURE_RECORD_p_t* targets = nullptr;
        int n = -1;
        logical more = !c.more;
        EXPECT_EQ(c.build(moving.get(), c.max, &targets, &n, &more), 0);
        EXPECT_EQ(std::vector<FEATURE_RECORD_p_t>(targets, targets + n), c.targets);
        EXPECT_EQ(more, c.more);
        SM_free(targets);
    }
    // A set holding anything but live features has no targets.
    Norvik::OM::AutoSet::Scope odd;
    OM_insert_into_set(odd.get(), moving.get());
    FEATURE_RECORD_p_t* targets = nullptr;
    int n = 0;
    logical more = false;
    EXPECT_EQ(MODL_build_reorder_before_list(odd.get(), 20, &targets, &n, &more), 1);
    EXPECT_EQ(targets, nullptr);

    Norvik::CM_LIST* list = CM_create_list();
    ASSERT_EQ(CM_append_node(list, f[0]), 0);
    int error = -1;
    EXPECT_EQ(reorder_feature(f[2], list, 2, 1, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_GT(FREC_sort_frecs(f[0], f[2]), 0);  // F0 now comes after F2
    ASSERT_EQ(CM_append_node(list, f[2]), 0);   // the reference among the features to move
    EXPECT_EQ(reorder_feature(f[2], list, 1, 1, &error), REORDER_ERR_BAD_FEATURE);
    EXPECT_EQ(error, REORDER_ERR_BAD_FEATURE);
    EXPECT_GT(FREC_sort_frecs(f[0], f[2]), 0);
    CM_delete_list(list);
}

// A node list keeps every node in order as it grows, also when a caller
// handed it a block of its own that is just full.
TEST_F(HostContractsTest, NodeListsKeepTheirNodesAsTheyGrow) {
    FixturePart part{"listed"};
    FEATURE_RECORD_p_t f[2] = {hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "A")),
                               hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "B"))};
    Norvik::CM_LIST* list = CM_create_list();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(CM_append_node(list, f[i % 3 == 0 ? 0 : 1]), 0);
    ASSERT_EQ(list->count, 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(list->nodes[i], f[i % 3 == 0 ? 0 : 1]) << i;
    auto* own = static_cast<FEATURE_RECORD_p_t*>(SM_alloc(2 * sizeof(FEATURE_RECORD_p_t)));
    own[0] = f[1];
    own[1] = f[0];
    SM_free(list->nodes);
    list->nodes = own;
    list->count = 2;
    ASSERT_EQ(CM_append_node(list, f[1]), 0);
    ASSERT_EQ(list->count, 3);
    EXPECT_EQ(list->nodes[0], f[1]);
    EXPECT_EQ(list->nodes[1], f[0]);
    EXPECT_EQ(list->nodes[2], f[1]);
    CM_delete_list(list);
}

// The copy and replace services are recorded: a caller frees what they hand
// back on every way out, so an unprogrammed call leaves no stale pointer or
// count behind, and a programmed code or host exception reaches the caller.
TEST_F(HostContractsTest, CopyAndReplaceServicesHandBackNothingStale) {
    FixturePart part{"copied"};
    FEATURE_RECORD_p_t f = hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "Block"));
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    tag_t stale_tags[1] = {7};
    tag_t* new_tags = stale_tags;
    EXPECT_EQ(FREC_copy_features(FREC_COPY_EXP_NEW, FREC_COPY_PARENT_COPY, identity, &f, 1, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, &new_tags),
              0);
    EXPECT_EQ(new_tags, nullptr);

    FEATURE_RECORD_p_t* late = &f;
    int late_count = 5;
    hx::program_next("MODL_REDEF_replace_frecs").returns(671261);
    EXPECT_EQ(MODL_REDEF_replace_frecs(1, &f, 1, &f, 0, nullptr, nullptr, nullptr, 0, 2, false, &late, &late_count),
              671261);
    EXPECT_EQ(late, nullptr);
    EXPECT_EQ(late_count, 0);

    CMCP_parent_select_c* parents = reinterpret_cast<CMCP_parent_select_c*>(&f);
    int parent_count = 3;
    Norvik::OM::Set* implied = reinterpret_cast<Norvik::OM::Set*>(&f);
    EXPECT_EQ(MODL_REDEF_ask_ext_parents_of_frec(nullptr, &f, 1, &parents, &parent_count, &implied, nullptr),
              OM_ERR_INVALID_OBJECT);
    EXPECT_EQ(parents, nullptr);
    EXPECT_EQ(parent_count, 0);
    EXPECT_EQ(implied, nullptr);

    FEATURE_RECORD_p_t previous = f;
    hx::program_next("FEATURE_REPLACE_make_feat_current").throws(903);
    try {
        FEATURE_REPLACE_make_feat_current(f, &previous);
        ADD_FAILURE() << "no host exception";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 903);
    }
    EXPECT_EQ(previous, nullptr);
    previous = reinterpret_cast<FEATURE_RECORD_p_t>(&late_count);
    EXPECT_EQ(FEATURE_REPLACE_make_feat_current(f, &previous), 0);
    EXPECT_EQ(previous, f);  // the feature current until then, the only one
}

TEST_F(HostContractsTest, ResetRunsOwnersBeforeTheAllocator) {
    const std::vector<std::string> order = hx::reset_order();
    auto at = [&](const std::string& name) {
        auto it = std::find(order.begin(), order.end(), name);
        EXPECT_NE(it, order.end()) << name;
        return it - order.begin();
    };
    // The programmed answers (the programs and the programmable projectors)
    // go before every owner of blocks and objects.
    for (const char* answers : {"programs", "face projection"})
        for (const char* owner : {"face_surfaces", "programmed_surfaces", "object manager"})
            EXPECT_LT(at(answers), at(owner)) << answers << " before " << owner;
    for (const char* owner : {"face_surfaces", "programmed_surfaces", "object manager"})
        EXPECT_LT(at(owner), at("allocator")) << owner;
    for (const char* record : {"journal", "errors", "scripted user"}) EXPECT_GT(at(record), at("allocator")) << record;

    // A face with a surface and a programmed builder surface, reset twice:
    // every block goes back once (a sanitized build catches a second free).
    FixturePart part("reset");
    const tag_t face = hx::entity::find(part.sheet(1))->faces.front();
    std::vector<double> poles;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* surface = nullptr;
    ASSERT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles.data(), false, false, &surface), 0);
    ASSERT_TRUE(hx::geom::bind_face_surface(face, surface));
    ASSERT_TRUE(hx::geom::program_result_surface("k43_crown_bs", surface));
    ev4350(surface);
    hx::reset_host();
    hx::reset_host();
    EXPECT_EQ(hx::geom::face_surface(face), nullptr);
}

// A drag's rounding record the allocator has no block for: an error code
// and no record, never a write through a null block.
TEST_F(HostContractsTest, DragRoundingRecordWithoutMemoryAnswersAnError) {
    hx::fail_nth_allocation(1);
    DMT_RND_data_s* data = reinterpret_cast<DMT_RND_data_s*>(&data);
    EXPECT_EQ(DMT_RND_create_data(&data), DMT_RND_ERR_NO_MEMORY);
    EXPECT_EQ(data, nullptr);
    ASSERT_EQ(DMT_RND_create_data(&data), 0);
    EXPECT_NE(data, nullptr);
    DMT_RND_free_data(data);
}

// ---------------------------------------------------------------- builder answers

// A builder answers a copy of its programmed surface at every call; the pole
// block of an answer the caller gave back takes a later answer, whatever the
// caller did with it meanwhile.
BSURF_DATA* lifted_grid(int n, double lift) {
    std::vector<double> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), lift * (i + 2 * j), 1.0});
    BSURF_DATA* s = nullptr;
    EXPECT_EQ(BSURF_create(n, n, 2, 2, nullptr, nullptr, poles.data(), false, false, &s), 0);
    return s;
}

std::vector<double> poles_of(const BSURF_DATA* s) {
    return std::vector<double>(s->poles, s->poles + 4 * s->n_poles_u * s->n_poles_v);
}

// Programs the swoop builder's surface; answers its poles.
std::vector<double> program_swoop(int n, double lift) {
    BSURF_DATA* s = lifted_grid(n, lift);
    EXPECT_TRUE(hx::geom::program_result_surface("BSRF_cre_swoop_sf", s));
    std::vector<double> poles = poles_of(s);
    ev4350(s);
    return poles;
}

BSURF_DATA* swoop_answer(int* status) { return BSRF_cre_swoop_sf(nullptr, nullptr, nullptr, status); }

enum class BeforeNextAnswer { gives_back, changes_and_gives_back, swaps_into_live, programs_another_size, holds };

struct AnswerCase {
    const char* what;
    BeforeNextAnswer caller;
};

class BuilderAnswerTest : public HostContractsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(BuilderAnswerTest, EveryAnswerIsTheProgrammedSurface) {
    std::vector<double> expected = program_swoop(3, 1.0);
    int status = -1;
    BSURF_DATA* first = swoop_answer(&status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(poles_of(first), expected);
    BSURF_DATA* live = nullptr;
    std::vector<double> live_poles;
    switch (GetParam().caller) {
    case BeforeNextAnswer::gives_back: ev4350(first); first = nullptr; break;
    case BeforeNextAnswer::changes_and_gives_back:
        first->poles[0] = 99;
        first->poles[6] = -7;
        BSURF_reset_cache(first);
        ev4350(first);
        first = nullptr;
        break;
    case BeforeNextAnswer::swaps_into_live: {
        // As a drag takes a builder's surfaces: the live record takes each
        // new answer's members and the answer leaves with the old ones.
        live = lifted_grid(3, 5.0);
        std::swap(*live, *first);
        ev4350(first);
        first = swoop_answer(&status);
        ASSERT_EQ(status, 0);
        std::swap(*live, *first);
        ev4350(first);  // the first answer's poles
        first = nullptr;
        live->poles[0] = 42;
        BSURF_reset_cache(live);
        live_poles = expected;
        live_poles[0] = 42;
        break;
    }
    case BeforeNextAnswer::programs_another_size:
        ev4350(first);
        first = nullptr;
        expected = program_swoop(4, 2.0);
        break;
    case BeforeNextAnswer::holds: break;
    }
    BSURF_DATA* next = swoop_answer(&status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(poles_of(next), expected);
    if (first != nullptr) {
        EXPECT_NE(first->poles, next->poles);
        EXPECT_EQ(poles_of(first), expected);
    }
    if (live != nullptr) {
        EXPECT_NE(live->poles, next->poles);
        EXPECT_EQ(poles_of(live), live_poles);
    }
    ev4350(next);
    ev4350(first);
    ev4350(live);
    hx::geom::program_result_surface("BSRF_cre_swoop_sf", nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, BuilderAnswerTest,
    ::testing::Values(AnswerCase{"gives_back", BeforeNextAnswer::gives_back},
                      AnswerCase{"changes_and_gives_back", BeforeNextAnswer::changes_and_gives_back},
                      AnswerCase{"swaps_into_live", BeforeNextAnswer::swaps_into_live},
                      AnswerCase{"programs_another_size", BeforeNextAnswer::programs_another_size},
                      AnswerCase{"holds", BeforeNextAnswer::holds}),
    [](const auto& info) { return std::string(info.param.what); });

// An answer taken under a memory mark goes when the mark frees back, even
// in the block of an earlier answer.
TEST_F(HostContractsTest, BuilderAnswerInAGivenBackBlockGoesWithTheMemoryMark) {
    program_swoop(3, 1.0);
    int status = -1;
    ev4350(swoop_answer(&status));
    SM_set_mark();
    BSURF_DATA* answer = swoop_answer(&status);
    ASSERT_EQ(status, 0);
    const double* poles = answer->poles;
    SM_free_to_mark();
    EXPECT_FALSE(hx::is_live_block(poles));
    hx::geom::program_result_surface("BSRF_cre_swoop_sf", nullptr);
}

// An allocation refused at any point of an answer: no surface and status 1,
// and the next answer is whole.
TEST_F(HostContractsTest, BuilderAnswerWithoutMemoryIsNoneAndTheNextIsWhole) {
    const std::vector<double> expected = program_swoop(3, 1.0);
    int status = -1;
    ev4350(swoop_answer(&status));
    bool refused = false;
    for (int n = 1; n <= 8; ++n) {
        hx::fail_nth_allocation(n);
        BSURF_DATA* answer = swoop_answer(&status);
        hx::disarm_faults();
        if (answer == nullptr) {
            refused = true;
            EXPECT_EQ(status, 1) << n;
            answer = swoop_answer(&status);
        }
        ASSERT_NE(answer, nullptr) << n;
        EXPECT_EQ(poles_of(answer), expected) << n;
        ev4350(answer);
    }
    EXPECT_TRUE(refused);
    hx::geom::program_result_surface("BSRF_cre_swoop_sf", nullptr);
}

}  // namespace

namespace {

// Names the surface commands use for calls the host answers under another
// name too: each answers what its first form answers, on the same state.
TEST_F(HostContractsTest, SecondNamesAnswerAsTheFirstForms) {
    FixturePart part("model");
    const tag_t body = part.solid(2);
    const tag_t feature = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
    const tag_t face = hx::entity::find(body)->faces.at(1);
    const tag_t kernel_face = hx::entity::find(face)->kernel;
    srfc1.distance_tolerance = 0.0125;
    srfc1.angle_tolerance = 0.75;
    EXPECT_EQ(MODL_ask_distance_tol(), 0.0125);
    EXPECT_EQ(MODL_ask_angular_tol(), 0.75);
    EXPECT_EQ(MODL_ask_distance_tol(), TOLER_ask_distance_tol());
    FEATURE_RECORD_p_t frec = hx::feature::record(feature);
    ASSERT_NE(FREC_ask_parms(frec), nullptr);
    EXPECT_EQ(FREC_ask_parms(frec), FREC_ask_parms_of_frec(frec));
    EXPECT_EQ(FREC_ask_parms(nullptr), nullptr);
    const tag_t fref = CMP_ask_fref_of_face(kernel_face);
    EXPECT_NE(fref, NULL_TAG);
    EXPECT_EQ(fref, FREF_ask_fref_of_face(kernel_face));
    EXPECT_EQ(FREF_ask_face_of_fref(fref), face);
}

TEST_F(HostContractsTest, EntityNamesAreAnsweredCutToTheirRoom) {
    FixturePart part("model");
    const tag_t named = part.solid(1);
    const tag_t long_named = part.solid(1);
    const tag_t plain = part.solid(1);
    ASSERT_TRUE(hx::entity::set_name(named, "GUIDE_1"));
    ASSERT_TRUE(hx::entity::set_name(long_named, std::string(40, 'N')));
    struct Case {
        const char* what;
        tag_t entity;
        bool buffer;
        int answer;
        std::string name;
    };
    const Case cases[] = {
        {"a named entity", named, true, 0, "GUIDE_1"},
        {"a long name, cut", long_named, true, 0, std::string(ES_NAME_SIZE, 'N')},
        {"no name", plain, true, ES_ERR_NO_NAME, ""},
        {"no entity", NULL_TAG, true, ES_ERR_NO_ENTITY, "unchanged"},
        {"no buffer", named, false, ES_ERR_NO_ENTITY, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char name[ES_NAME_SIZE + 1] = "unchanged";
        EXPECT_EQ(ES_ask_entity_name(c.entity, c.buffer ? name : nullptr), c.answer);
        EXPECT_EQ(std::string(name), c.name);
    }
}

}  // namespace
