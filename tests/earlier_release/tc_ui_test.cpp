// Through Curves: the stored codes and parameter words, the values a second
// run keeps, loading a feature for editing, the checks before a build in
// their order, Apply in both modes, the string list's Insert Before, a
// re-picked start turning a string round, a removed string's points, OK
// with one string, refused edits, and the shared string routines (point
// codes, re-picks, cleaning).
#include "earlier_release/surfaces/tc_ui.h"

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "earlier_release/surfaces/tc_ui_dlg.h"
#include "earlier_release/surfaces/tcm_ui.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_edit.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

TEST(TcUiCodes, StoredCodesMapBothWays) {
    struct Case {
        int alignment, construction, code, loaded_alignment, loaded_construction;
    };
    const Case cases[] = {
        {TC_UI_ALIGN_PARAMETER, 0, 1, TC_UI_ALIGN_PARAMETER, 0},
        {TC_UI_ALIGN_ARC_LENGTH, 0, 2, TC_UI_ALIGN_ARC_LENGTH, 0},
        {TC_UI_ALIGN_BY_POINTS, 0, 6, TC_UI_ALIGN_BY_POINTS, 0},
        {TC_UI_ALIGN_DISTANCE, 0, 3, TC_UI_ALIGN_DISTANCE, 0},
        {TC_UI_ALIGN_ANGLES, 0, 4, TC_UI_ALIGN_ANGLES, 0},
        {TC_UI_ALIGN_SPINE, 0, 5, TC_UI_ALIGN_SPINE, 0},
        {TC_UI_ALIGN_BY_SEGMENTS, 0, 8, TC_UI_ALIGN_BY_SEGMENTS, 0},
        // Spline Points stores 7 whatever the alignment, and loads as Parameter.
        {TC_UI_ALIGN_ARC_LENGTH, TC_UI_CONSTRUCT_SPLINE_POINTS, 7, TC_UI_ALIGN_PARAMETER,
         TC_UI_CONSTRUCT_SPLINE_POINTS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TC_UI_alignment_code(c.alignment, c.construction), c.code);
        int alignment = -1, construction = -1;
        TC_UI_alignment_of_code(c.code, &alignment, &construction);
        EXPECT_EQ(alignment, c.loaded_alignment) << "code " << c.code;
        EXPECT_EQ(construction, c.loaded_construction) << "code " << c.code;
    }
    int alignment = -1, construction = -1;
    TC_UI_alignment_of_code(99, &alignment, &construction);
    EXPECT_EQ(alignment, TC_UI_ALIGN_PARAMETER);

    struct Patch {
        int code, patch, construction;
    };
    const Patch patches[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2, 0}, {12, 1, 2}, {11, 0, 2}, {14, 2, 2}, {9, 0, 0}};
    for (const Patch& p : patches) {
        int patch = -1, c = -1;
        TC_UI_patch_of_code(p.code, &patch, &c);
        EXPECT_EQ(patch, p.patch) << "code " << p.code;
        EXPECT_EQ(c, p.construction) << "code " << p.code;
    }
    EXPECT_EQ(TC_UI_patch_code(TC_UI_PATCH_MULTIPLE, 1, TC_UI_CONSTRUCT_NORMAL), 3);
    EXPECT_EQ(TC_UI_patch_code(TC_UI_PATCH_MULTIPLE, 1, TC_UI_CONSTRUCT_SIMPLE), 12);
    EXPECT_EQ(TC_UI_patch_code(TC_UI_PATCH_MATCH_STRING, 0, TC_UI_CONSTRUCT_NORMAL), 4);
}

// The V-degree word: with Single patches the number of strings minus 1,
// whatever the item holds; with Multiple and Match String the item.
TEST(TcUiCodes, ParameterWordsOfTheBlock) {
    struct Case {
        int patch, v_degree, strings, preserve, closed, words[5];
    };
    const Case cases[] = {
        {TC_UI_PATCH_SINGLE, 7, 4, 1, 0, {1, 1, 1, 3, 0}},
        {TC_UI_PATCH_MULTIPLE, 5, 4, 0, 1, {1, 3, 2, 5, 1}},
        {TC_UI_PATCH_MATCH_STRING, 2, 3, 1, 0, {1, 4, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        TC_UI_values_t v{};
        v.patch_type = c.patch;
        v.v_degree = c.v_degree;
        v.preserve_shape = c.preserve;
        v.closed_in_v = c.closed;
        int words[10];
        TC_UI_parameter_words(v, c.strings, words);
        EXPECT_THAT(std::vector<int>(words, words + 5), ::testing::ElementsAreArray(c.words)) << "patch " << c.patch;
        EXPECT_THAT(std::vector<int>(words + 5, words + 10), ::testing::Each(0));
    }
}

// What a second run starts from: the first run's choices, but step 0, both
// face toggles off, and Parameter after By Points, Distance, Angles or Spine.
TEST(TcUiStatics, SecondRunKeepsChoicesAndResetsTheRest) {
    struct Field {
        const char* name;
        int TC_UI_values_t::*field;
        int set, second_run;
    };
    const Field fields[] = {
        {"start continuity", &TC_UI_values_t::start_continuity, 2, 2},
        {"end continuity", &TC_UI_values_t::end_continuity, 1, 1},
        {"patch type", &TC_UI_values_t::patch_type, 0, 0},
        {"construction", &TC_UI_values_t::construction, 2, 2},
        {"V degree", &TC_UI_values_t::v_degree, 5, 5},
        {"preserve shape", &TC_UI_values_t::preserve_shape, 0, 0},
        {"step", &TC_UI_values_t::step, 2, 0},
        {"start face", &TC_UI_values_t::start_face, 1, 0},
        {"end face", &TC_UI_values_t::end_face, 1, 0},
    };
    TC_UI_prepare_static_data();
    TC_UI_values_t& v = *TC_UI_values();
    EXPECT_EQ(v.patch_type, TC_UI_PATCH_MULTIPLE);
    EXPECT_EQ(v.v_degree, 3);
    EXPECT_EQ(v.preserve_shape, 1);
    for (const Field& f : fields) v.*f.field = f.set;
    v.distance_tolerance = 0.05;
    for (int alignment = 0; alignment <= TC_UI_ALIGN_BY_SEGMENTS; ++alignment) {
        v.alignment = alignment;
        TC_UI_prepare_static_data();
        const bool falls_back = alignment >= TC_UI_ALIGN_BY_POINTS && alignment <= TC_UI_ALIGN_SPINE;
        EXPECT_EQ(v.alignment, falls_back ? TC_UI_ALIGN_PARAMETER : alignment) << "alignment " << alignment;
        for (const Field& f : fields) EXPECT_EQ(v.*f.field, f.second_run) << f.name;
        EXPECT_EQ(v.distance_tolerance, 0.05);
        for (const Field& f : fields) v.*f.field = f.set;
    }
}

class TcUiTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("through");
        hx::part::set_work_part(part);
        for (int i = 0; i < 5; ++i) {
            const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            hx::skin::set_curve_points(c, {{0, double(i) * 10, 0}, {10, double(i) * 10, 0}});
            curves.push_back(c);
        }
    }
    SC_section* section_of(std::vector<tag_t> objects) {
        const double tolerances[3] = {0.01, 0.01, 0.5};
        return hx::collectors::new_section(part, tolerances, objects);
    }
    // A through-curves skin of the first `n` curves made through the builder.
    Norvik::FEATURE_RECORD* skin(int n, std::array<int, 10> words, int direction) {
        unsigned b = 0;
        EXPECT_EQ(JA_FEATURE_create_mesh_surface_builder(part, NULL_TAG, &b), 0);
        JA_MESH_SURFACE_BUILDER_set_feature_type(b, 3);
        CMP_profile_s* profile = nullptr;
        JA_MESH_SURFACE_BUILDER_new_profile(b, &profile);
        std::vector<tag_t> sections;
        for (int i = 0; i < n; ++i) sections.push_back(OM_ask_object_tag(section_of({curves[i]})));
        JA_MESH_SURFACE_BUILDER_build_profile_from_sections(b, false, 1, 3, 0, n, sections.data(), false, profile);
        SKIN_PARAMETERS_s* block = nullptr;
        JA_MESH_SURFACE_BUILDER_new_parameters_data(b, &block);
        SKIN_journal_feature_parameters(b, block, 3, words.data());
        JA_MESH_PARAMETER_DATA_dispose(block);
        const char* texts[3] = {"0.01", "0.5", "0.02"};
        JA_MESH_SURFACE_BUILDER_set_tolerance_string(b, 3, texts);
        JA_MESH_SURFACE_BUILDER_set_face_constraint_direction(b, direction);
        unsigned made = 0;
        EXPECT_EQ(JA_FEATURE_BUILDER_commit_feature(b, &made), 0);
        JA_BUILDER_destroy(b);
        return FREC_ask_frec_of_tag(made);
    }
    // Work data of a creation (or of the feature's edit) with strings on
    // the first `n` curves listed.
    void work_data(TC_UI_data_t& data, int n, Norvik::FEATURE_RECORD* feature = nullptr) {
        data.feature = feature;
        data.creating = feature == nullptr ? 1 : 0;
        data.values = TC_UI_values();
        TC_UI_prepare_static_data();
        ASSERT_EQ(TC_UI_init_client_data(&data), 0);
        for (int i = 0; i < n; ++i) {
            auto* p = static_cast<TCM_UI_profile_t*>(SM_calloc(1, sizeof(TCM_UI_profile_t)));
            p->section = section_of({curves[i]});
            p->complete = true;
            p->direction = 1;
            FFU_list_append(data.strings, p);
            p->position = FFU_list_count(data.strings);
        }
    }
    std::vector<tag_t> feature_strings(Norvik::FEATURE_RECORD* f) {
        std::vector<tag_t> out;
        if (const hx::builders::SkinRecord* r = hx::builders::skin_of(FREC_ask_feature_tag(f)))
            for (const auto& s : r->slots[0]) out.insert(out.end(), s.begin(), s.end());
        return out;
    }
    int skins() {
        int n = 0;
        for (tag_t tag : hx::part::find_part(part)->features)
            if (hx::feature::record(tag) && OM_check_ptr_class(hx::feature::parms_of(tag), Norvik::SKIN_CONSTR_feature_parms_c))
                ++n;
        return n;
    }
    static TC_UI_data_t* running() {
        const UI_SC_data_s* settings = hx::collectors::enabled_settings();
        return settings ? static_cast<TC_UI_data_t*>(settings->filter_data) : nullptr;
    }
    void pick(std::vector<tag_t> strings) {
        for (tag_t s : strings) hx::user().select({s}).answer(3);
    }

    tag_t part = NULL_TAG;
    std::vector<tag_t> curves;
};

// A feature's stored codes become the dialog's values; direction 100 shows
// "Normal to End Sections" with G0 at both ends and is built again with G1
// at both ends and direction 100.
TEST_F(TcUiTest, EditLoadsTheStoredCodes) {
    struct Case {
        std::array<int, 10> words;
        int direction;
        int alignment, construction, patch, normal, start, preserve;
    };
    const Case cases[] = {
        {{7, 2, 1, 3, 0}, 0, TC_UI_ALIGN_PARAMETER, TC_UI_CONSTRUCT_SPLINE_POINTS, TC_UI_PATCH_MULTIPLE, 0, 0, 1},
        {{1, 12, 2, 3, 0}, 0, TC_UI_ALIGN_PARAMETER, TC_UI_CONSTRUCT_SIMPLE, TC_UI_PATCH_MULTIPLE, 0, 0, 0},
        {{2, 1, 1, 1, 0}, 100, TC_UI_ALIGN_ARC_LENGTH, TC_UI_CONSTRUCT_NORMAL, TC_UI_PATCH_SINGLE, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] * 100 + c.words[1]);
        Norvik::FEATURE_RECORD* f = skin(2, c.words, c.direction);
        ASSERT_NE(f, nullptr);
        TC_UI_data_t data{};
        work_data(data, 0, f);
        const TC_UI_values_t& v = *data.values;
        EXPECT_EQ(v.alignment, c.alignment);
        EXPECT_EQ(v.construction, c.construction);
        EXPECT_EQ(v.patch_type, c.patch);
        EXPECT_EQ(v.normal_to_ends, c.normal);
        EXPECT_EQ(v.start_continuity, c.start);
        EXPECT_EQ(v.preserve_shape, c.preserve);
        EXPECT_EQ(TC_UI_string_count(&data), 2);
        EXPECT_EQ(data.distance_tolerance, 0.01);
        if (c.direction == 100) {
            int status = -1;
            TC_UI_apply_tc(&data, 1, &status, nullptr);
            EXPECT_EQ(status, 0);
            auto* parms = static_cast<Norvik::SKIN_CONSTR_feature_parms*>(FREC_ask_parms_of_frec(f));
            int types[2] = {};
            OM_ask_ints(parms, ATT_ctype__SURFACES7221, types);
            EXPECT_THAT(types, ::testing::ElementsAre(1, 1));
            EXPECT_EQ(parms->direction, 100);
        }
        TC_UI_clean_client_data(&data);
        EXPECT_EQ(feature_strings(f), std::vector<tag_t>(curves.begin(), curves.begin() + 2));  // kept
    }
}

// The checks refuse in their order, each with its text; Spline Points
// drops a spine and a template and builds with G0 at both ends.
TEST_F(TcUiTest, ChecksRefuseInOrderWithTheirTexts) {
    struct Case {
        const char* message;
        void (*set)(TC_UI_values_t& v);
    };
    const Case cases[] = {
        {"Invalid degree.", [](TC_UI_values_t& v) { v.v_degree = 25; }},
        {"Special usage of zero tolerance is no longer supported.\nUse 'Preserve Shape' toggle instead.",
         [](TC_UI_values_t& v) { v.distance_tolerance = 0; v.v_degree = 25; }},
        {"Invalid tolerance.", [](TC_UI_values_t& v) { v.angle_tolerance = 0; v.v_degree = 25; }},
        {"Constraint not allowed for closed v.", [](TC_UI_values_t& v) { v.closed_in_v = 1; v.start_continuity = 1; }},
        {"No constraint face is selected for some continuity constraints.",
         [](TC_UI_values_t& v) { v.end_continuity = 2; }},
        {"No spine curve is selected.", [](TC_UI_values_t& v) { v.alignment = TC_UI_ALIGN_SPINE; }},
        {"Alignment points need to be re-specified for By Points option.",
         [](TC_UI_values_t& v) { v.alignment = TC_UI_ALIGN_BY_POINTS; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TC_UI_reset_statics();
        TC_UI_data_t data{};
        work_data(data, 2);
        c.set(*data.values);
        hx::user().answer(1);
        const std::size_t before = journal().entries().size();
        EXPECT_FALSE(TC_UI_validate_input(&data));
        EXPECT_TRUE(journal().contains("message", c.message));
        EXPECT_GT(journal().entries().size(), before);
        TC_UI_clean_client_data(&data);
    }

    TC_UI_reset_statics();
    TC_UI_data_t data{};
    work_data(data, 2);
    TC_UI_values_t& v = *data.values;
    v.construction = TC_UI_CONSTRUCT_SPLINE_POINTS;
    v.start_continuity = v.end_continuity = 1;
    const double tolerances[3] = {0.01, 0.01, 0.5};
    data.start_face_collector = data.end_face_collector = OM_ask_object_tag(section_of({curves[4]}));
    TCM_UI_clean_profile_data(data.spine);
    data.spine->section = hx::collectors::new_section(part, tolerances, {curves[2]});
    data.template_string->section = hx::collectors::new_section(part, tolerances, {curves[3]});
    EXPECT_TRUE(TC_UI_validate_input(&data));
    EXPECT_EQ(TC_UI_member_count(data.spine), 0);
    EXPECT_EQ(TC_UI_member_count(data.template_string), 0);
    EXPECT_EQ(v.start_continuity, 0);
    EXPECT_EQ(v.end_continuity, 0);
    EXPECT_EQ(data.start_face_collector, NULL_TAG);
    int status = -1;
    TC_UI_apply_tc(&data, 1, &status, nullptr);
    EXPECT_EQ(status, 0);
    TC_UI_clean_client_data(&data);
}

// A failed commit rolls the builder's strings back and keeps the command's
// data for the next try; a host exception is the status.
TEST_F(TcUiTest, FailedBuildRollsBackAndKeepsTheStrings) {
    TC_UI_data_t data{};
    work_data(data, 2);
    for (const bool thrown : {false, true}) {
        if (thrown)
            hx::program_next("JA_FEATURE_BUILDER_commit_feature").throws(670946);
        else
            hx::program_next("JA_FEATURE_BUILDER_commit_feature").returns(670946);
        int status = 0, made = 0;
        TC_UI_apply_tc(&data, 0, &status, &made);
        EXPECT_EQ(status, 670946);
        EXPECT_EQ(data.section_built, 0);
        EXPECT_EQ(skins(), 0);
        EXPECT_EQ(TC_UI_string_count(&data), 2);
    }
    int status = -1, made = 0;
    TC_UI_apply_tc(&data, 0, &status, &made);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(skins(), 1);
    // After an error the command starts again from nothing: no strings, no
    // faces, empty builder profiles and a fresh spine.
    data.start_face_collector = OM_ask_object_tag(section_of({curves[4]}));
    ASSERT_EQ(TC_UI_load_cmp_profile(&data, true, false, false), 0);
    TC_UI_reset_client_data(&data);
    EXPECT_EQ(TC_UI_string_count(&data), 0);
    EXPECT_EQ(data.start_face_collector, NULL_TAG);
    EXPECT_EQ(data.section_built, 0);
    ASSERT_NE(data.spine->section, nullptr);
    EXPECT_EQ(TC_UI_member_count(data.spine), 0);
    EXPECT_EQ(data.current_step, 0);
    TC_UI_clean_client_data(&data);
}

// Each fill of the section profile counts its own point strings: a second
// fill gives the same code, not one added to the first. A G0 end's face
// collector goes (logged for deletion); a G1 end keeps its own.
TEST_F(TcUiTest, PointCodeOfEachFillAndUnusedFaceCollectors) {
    TC_UI_data_t data{};
    work_data(data, 0);
    const tag_t point = hx::entity::create_point(part, {0, -5, 0});
    for (SC_section* section : {section_of({point}), section_of({curves[1]})}) {
        auto* p = static_cast<TCM_UI_profile_t*>(SM_calloc(1, sizeof(TCM_UI_profile_t)));
        p->section = section;
        p->complete = true;
        p->direction = 1;
        FFU_list_append(data.strings, p);
        p->position = FFU_list_count(data.strings);
    }
    for (int fill = 0; fill < 2; ++fill) {
        TC_UI_unload_cmp_dpal(&data, true, false);
        ASSERT_EQ(TC_UI_load_cmp_profile(&data, true, false, false), 0);
        EXPECT_EQ(data.point_code, 1) << "fill " << fill;
        EXPECT_EQ(data.point_count, 1) << "fill " << fill;
    }
    const tag_t start = OM_ask_object_tag(section_of({curves[3]}));
    const tag_t end = OM_ask_object_tag(section_of({curves[4]}));
    data.start_face_collector = start;
    data.end_face_collector = end;
    data.values->start_continuity = 0;
    data.values->end_continuity = 1;
    const std::size_t logged = journal().count("FFU_ja_log_object_to_delete");
    TC_UI_delete_unused_face_collectors(&data);
    EXPECT_EQ(data.start_face_collector, NULL_TAG);
    EXPECT_EQ(data.end_face_collector, end);
    EXPECT_EQ(journal().count("FFU_ja_log_object_to_delete"), logged + 1);
    data.end_face_collector = NULL_TAG;
    TC_UI_clean_client_data(&data);
}

// Bad input to the edit: no status, or a feature that is no through-curves
// skin, gives an error code; no dialog opens and no mark is set.
TEST_F(TcUiTest, RefusedEditsOpenNothing) {
    Norvik::FEATURE_RECORD* f = skin(2, {1, 2, 1, 3, 0}, 0);
    EXPECT_EQ(TC_UI_edit(f, nullptr), OM_ERR_INVALID_OBJECT);
    int status = 7;
    EXPECT_EQ(TC_UI_edit(nullptr, &status), SKIN_ERR_NOT_A_SKIN);
    OM_set_int(hx::skin::parms_of(FREC_ask_feature_tag(f)), Norvik::SKIN_PARMS::typeAttId, 2);
    EXPECT_EQ(TC_UI_edit(f, &status), SKIN_ERR_NOT_A_SKIN);
    EXPECT_EQ(status, 7);
    EXPECT_FALSE(journal().contains("dialog.open"));
    EXPECT_FALSE(journal().contains("mark.set", "Through Curves"));
}

// Insert Before: the string completed next goes before the selected entry,
// and the entries after it are renumbered.
// The collector's words as the section-string dialogs all set them: faces
// offer the face rules 63 with 16 picks and no curve rules; strings offer
// the curve rules 111 with 5 picks and no face rules.
TEST_F(TcUiTest, ConstraintFacePickingSetsTheCollectorsFaceWords) {
    pick({curves[0], curves[1]});
    hx::user().choose(TC_UI_ITEM_START, {"G1"}).set(TC_UI_ITEM_START_FACE, "1");
    hx::user().inspect([] {
        const UI_SC_data_s* sc = TC_UI_sc_data();
        EXPECT_EQ(sc->face_rule_mask, 63);
        EXPECT_EQ(sc->curve_rule_mask, 0);
        EXPECT_EQ(sc->curve_rule, 0);
        EXPECT_EQ(sc->reserved_20[1], 16);
    });
    hx::user().set(TC_UI_ITEM_START_FACE, "0");
    hx::user().inspect([] {
        const UI_SC_data_s* sc = TC_UI_sc_data();
        EXPECT_EQ(sc->face_rule_mask, 0);
        EXPECT_EQ(sc->curve_rule_mask, 111);
        EXPECT_EQ(sc->reserved_20[1], 5);
    });
    hx::user().press("Cancel");
    TC_UI_create();
}

// Back in an end's constraint faces, the faces its collector holds are
// selected again, so that a face picked then joins them.
TEST_F(TcUiTest, ConstraintFacesResumeWithTheEndsFaces) {
    const tag_t sheet = hx::entity::create_body(part, true, 2);
    const tag_t first = hx::entity::find(sheet)->faces.at(0), second = hx::entity::find(sheet)->faces.at(1);
    const auto held = [] {
        int n = 0;
        tag_t* objects = nullptr;
        EXPECT_EQ(SEL_extract_objects(TC_UI_sc_data()->selection, &n, &objects), 0);
        std::vector<tag_t> out(objects, objects + n);
        SM_free(objects);
        return out;
    };
    pick({curves[0], curves[1]});
    hx::user().choose(TC_UI_ITEM_START, {"G1"}).set(TC_UI_ITEM_START_FACE, "1");
    hx::user().select({first}).set(TC_UI_ITEM_START_FACE, "0").set(TC_UI_ITEM_START_FACE, "1");
    hx::user().inspect([&] { EXPECT_EQ(held(), std::vector<tag_t>{first}); });
    hx::user().select({second}).inspect([&] { EXPECT_EQ(held(), (std::vector<tag_t>{first, second})); });
    hx::user().press("Cancel");
    TC_UI_create();
}

TEST_F(TcUiTest, InsertBeforeRenumbersTheEntriesAfterIt) {
    pick({curves[0], curves[1], curves[2]});
    hx::user().choose(TC_UI_ITEM_LIST, {"Section 2 (String)"}).press(TC_UI_ITEM_INSERT);
    pick({curves[3]});
    hx::user().inspect([] {
        EXPECT_THAT(hx::dialog::current().at(TC_UI_ITEM_LIST).entries,
                    ::testing::ElementsAre("Section 1 (String)", "Section 2 (String)", "Section 3 (String)",
                                           "Section 4 (String)"));
        EXPECT_EQ(running()->insert_position, 0);
    });
    hx::user().press("OK");
    TC_UI_create();
    ASSERT_EQ(skins(), 1);
    Norvik::FEATURE_RECORD* f = nullptr;
    for (tag_t tag : hx::part::find_part(part)->features)
        if (hx::builders::skin_of(tag)) f = hx::feature::record(tag);
    EXPECT_EQ(feature_strings(f), (std::vector<tag_t>{curves[0], curves[3], curves[1], curves[2]}));
}

// A re-pick of Section 1's curve beyond its middle turns Section 1 round
// with its alignment points and adds no string; removing string 2 of 4
// drops that section from every point set.
TEST_F(TcUiTest, RepickReversesAndRemoveDropsThePoints) {
    pick({curves[0], curves[1], curves[2], curves[3]});
    hx::user().inspect([this] {
        TC_UI_data_t* d = running();
        ASSERT_NE(d, nullptr);
        std::vector<SC_section*> sections;
        std::vector<std::vector<PNT3_s>> rows;
        for (int i = 1; i <= 4; ++i) {
            sections.push_back(TC_UI_string_at(d, i)->section);
            rows.push_back({{2, double(i - 1) * 10, 0}});
        }
        std::vector<PNT3_s*> pointers;
        for (auto& r : rows) pointers.push_back(r.data());
        ASSERT_EQ(DPAL__load(&d->dpal, 4, sections.data(), 1, pointers.data(), false), 0);
        hx::program_next("UI_SC_ask_seed_entity").returns(0).out(0, static_cast<double>(curves[0])).out(2, 9.0);
    });
    pick({curves[0]});
    hx::user().inspect([] {
        TC_UI_data_t* d = running();
        EXPECT_EQ(TC_UI_string_count(d), 4);
        EXPECT_EQ(d->dpal.dpal_data->curves[0].sense, -1);
        int n = 0;
        tag_t* entities = nullptr;
        int* senses = nullptr;
        ASSERT_EQ(SC_section_ask_entities(TC_UI_string_at(d, 1)->section, &n, &entities, &senses), 0);
        EXPECT_EQ(senses[0], -1);
        SM_free(entities);
        SM_free(senses);
        EXPECT_EQ(d->dpal.dpal_data->nsections, 4);
    });
    hx::user().choose(TC_UI_ITEM_LIST, {"Section 2 (String)"}).press(TC_UI_ITEM_REMOVE);
    hx::user().inspect([] {
        TC_UI_data_t* d = running();
        EXPECT_EQ(TC_UI_string_count(d), 3);
        ASSERT_EQ(d->dpal.dpal_data->nsections, 3);
        EXPECT_EQ(d->dpal.dpal_data->sets.front()->count, 3);
        EXPECT_EQ(d->dpal.dpal_data->handles[1].front()->position.y, 20.0);  // the former section 3
        EXPECT_THAT(hx::dialog::current().at(TC_UI_ITEM_LIST).entries,
                    ::testing::ElementsAre("Section 1 (String)", "Section 2 (String)", "Section 3 (String)"));
    });
    hx::user().press("Cancel");
    TC_UI_create();
    EXPECT_EQ(skins(), 0);
}

// Apply in create mode builds, empties the list and starts the next
// surface under a new mark; Cancel then keeps the first. In edit mode Apply
// reads the edited feature again.
TEST_F(TcUiTest, ApplyRestartsInCreateAndReloadsInEdit) {
    pick({curves[0], curves[1]});
    hx::user().press("Apply");
    hx::user().inspect([this] {
        EXPECT_TRUE(hx::dialog::current().at(TC_UI_ITEM_LIST).entries.empty());
        EXPECT_EQ(skins(), 1);
        int marks = 0;
        for (const hx::JournalEntry& e : journal().entries())
            if (e.name == "mark.set" && e.text().find("\"Through Curves\"") != std::string::npos) ++marks;
        EXPECT_EQ(marks, 2);
    });
    hx::user().press("Cancel");
    TC_UI_create();
    EXPECT_EQ(skins(), 1);

    Norvik::FEATURE_RECORD* f = skin(3, {1, 2, 1, 3, 0}, 0);
    hx::user().press("Apply");
    hx::user().inspect([] {
        EXPECT_THAT(hx::dialog::current().at(TC_UI_ITEM_LIST).entries,
                    ::testing::ElementsAre("Section 1 (String)", "Section 2 (String)", "Section 3 (String)"));
        EXPECT_EQ(running()->creating, 0);
    });
    hx::user().press("Cancel");
    int status = 0;
    EXPECT_EQ(TC_UI_edit(f, &status), 0);
    EXPECT_EQ(status, -3);
    EXPECT_EQ(skins(), 2);
    skip_balance_check("undo marks");  // the first creation's mark is the user's
}

// OK reached with one string (OK is insensitive then, as the Part says;
// the host may still run the OK entry) says so and keeps the dialog open.
TEST_F(TcUiTest, OkWithOneStringSaysSoAndStaysOpen) {
    pick({curves[0]});
    hx::user().inspect([] {
        EXPECT_FALSE(hx::dialog::current().ok_sensitive);
        TC_UI_data_t* d = running();
        QJUI_value_cb_s value{};
        EXPECT_EQ(TC_UI_ok_cb(d->dialog, d, &value), 0);
    });
    hx::user().answer(1);
    hx::user().inspect([this] {
        EXPECT_EQ(hx::dialog::current().title, "Through Curves");
        EXPECT_TRUE(journal().contains("message", "Unable to perform the operation."));
        EXPECT_EQ(TC_UI_string_count(running()), 1);
    });
    hx::user().press("Cancel");
    TC_UI_create();
    EXPECT_EQ(skins(), 0);
}

// ---- the shared string routines ------------------------------------------------

class TcmUiTest : public TcUiTest {};

// A point string gets direction -1 and the point as its start curve and
// raises the point code: first alone 1, last alone 2, both 3.
TEST_F(TcmUiTest, PointStringsGiveThePointCode) {
    const tag_t first = hx::entity::create_point(part, {0, -5, 0});
    const tag_t last = hx::entity::create_point(part, {0, 50, 0});
    struct Case {
        bool point_first, point_last;
        int code, count;
    };
    for (const Case& c : {Case{true, false, 1, 1}, Case{false, true, 2, 1}, Case{true, true, 3, 2}}) {
        std::vector<SC_section*> sections = {section_of({c.point_first ? first : curves[0]}), section_of({curves[1]}),
                                             section_of({c.point_last ? last : curves[2]})};
        int code = 0, count = 0;
        int* directions = nullptr;
        tag_t* starts = nullptr;
        ASSERT_EQ(TCM_UI_get_start_directions_and_curves(3, sections.data(), &directions, &starts, nullptr, nullptr,
                                                         &code, &count),
                  0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(directions[0], c.point_first ? -1 : 1);
        EXPECT_EQ(starts[0], c.point_first ? first : curves[0]);
        EXPECT_EQ(directions[2], c.point_last ? -1 : 1);
        SM_free(directions);
        SM_free(starts);
    }
    // A host error stops the query with nothing handed over.
    SC_section* one[1] = {section_of({curves[0]})};
    hx::program_next("CMP_get_cvrs_and_direction_from_section_builder").returns(SC_ERR_NOT_A_COLLECTOR);
    int* directions = nullptr;
    tag_t* starts = nullptr;
    EXPECT_EQ(TCM_UI_get_start_directions_and_curves(1, one, &directions, &starts, nullptr, nullptr, nullptr, nullptr),
              SC_ERR_NOT_A_COLLECTOR);
    EXPECT_EQ(directions, nullptr);
    EXPECT_EQ(starts, nullptr);
}

// An empty list has no sections and nothing re-picked; a re-pick near the
// start of a complete string is no new string and leaves it unreversed.
TEST_F(TcmUiTest, RepickNearTheStartIsNotNewAndNotReversed) {
    FFU_list_init_schema();
    FFU_list_s* list = FFU_list_create(nullptr);
    int n = -1;
    SC_section** sections = nullptr;
    TCM_UI_ask_sections(list, &n, &sections);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(sections, nullptr);
    TCM_UI_profile_t* out = nullptr;
    bool reversed = true, is_new = false;
    TCM_UI_is_section_reverse(list, &out, &reversed, &is_new);
    EXPECT_TRUE(is_new);
    EXPECT_FALSE(reversed);

    TCM_UI_profile_t p{};
    p.section = section_of({curves[0]});
    p.complete = true;
    p.direction = 1;
    p.position = 1;
    FFU_list_append(list, &p);
    hx::program_next("UI_SC_ask_seed_entity").returns(0).out(0, static_cast<double>(curves[0])).out(2, 3.0);
    TCM_UI_is_section_reverse(list, &out, &reversed, &is_new);
    EXPECT_FALSE(is_new);
    EXPECT_FALSE(reversed);
    EXPECT_EQ(out, &p);
    OM_delete_object(list);
}

// Cleaning twice finds nothing the second time; a record made over one of
// no list takes its place (the old one freed), one in a list stays the list's.
TEST_F(TcmUiTest, CleaningAndConstructingOverARecord) {
    UI_SC_data_s settings{};
    UI_SC_init_sc_data(&settings);
    settings.curve_rule = 4;
    settings.distance_tolerance = settings.chaining_tolerance = 0.01;
    settings.angle_tolerance = 0.5;
    TCM_UI_profile_t* p = nullptr;
    TCM_UI_construct_profile(&p, &settings);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->position, -1);
    EXPECT_EQ(p->rule, 4);
    EXPECT_EQ(p->direction, 1);
    ASSERT_NE(p->section, nullptr);
    TCM_UI_profile_t* first = p;
    TCM_UI_construct_profile(&p, &settings);  // the unlisted first one is freed (the leak check sees it)
    EXPECT_NE(p, nullptr);
    p->position = 1;  // as if listed: the next one leaves it alone
    TCM_UI_profile_t* listed = p;
    TCM_UI_profile_t* fresh = p;
    TCM_UI_construct_profile(&fresh, &settings);
    EXPECT_NE(fresh, listed);
    (void)first;
    for (TCM_UI_profile_t* r : {listed, fresh}) {
        TCM_UI_clean_profile_data(r);
        const std::size_t after_first = journal().count("FFU_ja_log_object_to_delete");
        TCM_UI_clean_profile_data(r);
        EXPECT_EQ(journal().count("FFU_ja_log_object_to_delete"), after_first);
        EXPECT_EQ(r->section, nullptr);
        EXPECT_EQ(r->position, -1);
        SM_free(r);
    }
    TCM_UI_clean_profile_data(nullptr);
}

}  // namespace
