// Through Curve Mesh: the parameter words and emphasis codes, the values a
// second run keeps, the checks before a build, the face collectors a G0
// end drops, the result report (non-intersecting pairs, a build made with a
// note), the dialog's clamps, "All" and sensitivity, the string steps, the
// list buttons, a re-pick that turns a primary string round, and refused
// edits.
#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "earlier_release/surfaces/tcm_ui.h"
#include "earlier_release/surfaces/tcm_ui_dlg.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/math_records.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_edit.h"
#include "hxmodel/skin_parms.h"
#include "hxmodel/tool_answers.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

TEST(MeshCommandCodes, ParameterWordsAndEmphasisBothWays) {
    struct Case {
        int emphasis, construction, word0, word3, loaded_emphasis;
    };
    const Case cases[] = {
        {0, TCM_UI_CONSTRUCT_NORMAL, 3, 0, 3},        // never chosen: sent as Both
        {0, TCM_UI_CONSTRUCT_SIMPLE, 13, 0, 3},
        {1, TCM_UI_CONSTRUCT_SIMPLE, 11, 0, 1},
        {2, TCM_UI_CONSTRUCT_SPLINE_POINTS, 2, 1, 2},
        {3, TCM_UI_CONSTRUCT_NORMAL, 3, 0, 3},
    };
    for (const Case& c : cases) {
        TCM_UI_values_t v{};
        v.emphasis = c.emphasis;
        v.construction = c.construction;
        int words[10];
        TCM_UI_parameter_words(v, words);
        EXPECT_EQ(words[0], c.word0) << "emphasis " << c.emphasis;
        EXPECT_EQ(words[3], c.word3);
        for (int i : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(words[i], 0);
        int emphasis = -1, construction = -1;
        TCM_UI_values_of_words(words[0], words[3], &emphasis, &construction);
        EXPECT_EQ(emphasis, c.loaded_emphasis);
        EXPECT_EQ(construction, c.construction);
    }
    // The option item shows 0 Both, 1 Primary, 2 Cross; 0 (never chosen) shows Both.
    const int options[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}};
    for (const auto& [code, option] : options) EXPECT_EQ(TCM_UI_emphasis_option(code), option);
    EXPECT_EQ(TCM_UI_emphasis_code(0), 3);
    EXPECT_EQ(TCM_UI_emphasis_code(1), 1);
    EXPECT_EQ(TCM_UI_emphasis_code(2), 2);
}

class MeshCommandTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        TCM_UI_reset_statics();
        part = hx::part::create_part("mesh");
        hx::part::set_work_part(part);
        for (int i = 0; i < 6; ++i) {
            const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            hx::skin::set_curve_points(c, {{0, double(i) * 10, 0}, {10, double(i) * 10, 0}});
            primaries.push_back(c);
            const tag_t x = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            hx::skin::set_curve_points(x, {{1 + double(i) * 2, -2, 0}, {1 + double(i) * 2, 60, 0}});
            crosses.push_back(x);
        }
    }
    void TearDown() override {
        TCM_UI_reset_statics();
        HostTest::TearDown();
    }
    SC_section* section_of(std::vector<tag_t> objects) {
        const double tolerances[3] = {0.01, 0.01, 0.5};
        return hx::collectors::new_section(part, tolerances, objects);
    }
    tag_t face_collector() { return OM_ask_object_tag(section_of({crosses[5]})); }
    // A through-curve-mesh skin of two primaries and two crosses made
    // through the builder, G1 at its first primary against `collector`.
    Norvik::FEATURE_RECORD* mesh_skin(tag_t collector, int type = 2) {
        unsigned b = 0;
        EXPECT_EQ(JA_FEATURE_create_mesh_surface_builder(part, NULL_TAG, &b), 0);
        JA_MESH_SURFACE_BUILDER_set_feature_type(b, type);
        for (int kind : {1, 2}) {
            CMP_profile_s* profile = nullptr;
            JA_MESH_SURFACE_BUILDER_new_profile(b, &profile);
            const std::vector<tag_t>& curves = kind == 1 ? primaries : crosses;
            const tag_t sections[2] = {OM_ask_object_tag(section_of({curves[0]})),
                                       OM_ask_object_tag(section_of({curves[1]}))};
            JA_MESH_SURFACE_BUILDER_build_profile_from_sections(b, false, kind, type, 0, 2, sections, false, profile);
        }
        SKIN_PARAMETERS_s* block = nullptr;
        JA_MESH_SURFACE_BUILDER_new_parameters_data(b, &block);
        const int words[10] = {12, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        SKIN_journal_feature_parameters(b, block, type, words);
        JA_MESH_PARAMETER_DATA_dispose(block);
        const char* texts[3] = {"0.01", "0.5", "0.02"};
        JA_MESH_SURFACE_BUILDER_set_tolerance_string(b, 3, texts);
        const int flags[4] = {1, 0, 0, 0};
        const int types[4] = {1, 0, 0, 0};
        JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(b, 4, flags, 1, &collector, 4, types);
        unsigned made = 0;
        EXPECT_EQ(JA_FEATURE_BUILDER_commit_feature(b, &made), 0);
        JA_BUILDER_destroy(b);
        return FREC_ask_frec_of_tag(made);
    }
    void add(FFU_list_s* list, tag_t curve) {
        auto* p = static_cast<TCM_UI_profile_t*>(SM_calloc(1, sizeof(TCM_UI_profile_t)));
        p->section = section_of({curve});
        p->complete = true;
        p->direction = 1;
        FFU_list_append(list, p);
        p->position = FFU_list_count(list);
    }
    // Work data of a creation (or of the feature's edit) with `n` primary
    // and `n` cross strings listed.
    void work_data(TCM_UI_data_t& data, int n, Norvik::FEATURE_RECORD* feature = nullptr) {
        data.feature = feature;
        data.creating = feature == nullptr ? 1 : 0;
        data.values = TCM_UI_values();
        TCM_UI_prepare_static_data();
        ASSERT_EQ(TCM_UI_init_client_data(&data), 0);
        for (int i = 0; i < n; ++i) {
            add(data.primary_strings, primaries[i]);
            add(data.cross_strings, crosses[i]);
        }
    }
    int skins() {
        int n = 0;
        for (tag_t tag : hx::part::find_part(part)->features)
            if (hx::feature::record(tag) && OM_check_ptr_class(hx::feature::parms_of(tag), Norvik::SKIN_CONSTR_feature_parms_c))
                ++n;
        return n;
    }
    static TCM_UI_data_t* running() {
        const UI_SC_data_s* settings = hx::collectors::enabled_settings();
        return settings ? static_cast<TCM_UI_data_t*>(settings->filter_data) : nullptr;
    }
    void pick(std::vector<tag_t> strings) {
        for (tag_t s : strings) hx::user().select({s}).answer(3);
    }

    tag_t part = NULL_TAG;
    std::vector<tag_t> primaries, crosses;
};

// A second run keeps the continuities, emphasis, construction and
// intersection tolerance of the first, with step 0 and all face toggles
// off; the first run's rebuild defaults.
TEST_F(MeshCommandTest, SecondRunKeepsChoicesAndResetsTheRest) {
    TCM_UI_prepare_static_data();
    TCM_UI_values_t& v = *TCM_UI_values();
    const REBUILD_data_s& r = *TCM_UI_rebuild();
    EXPECT_EQ(r.rebuild_type[0], REBUILD_NONE);
    EXPECT_EQ(r.degree[0], 3);
    EXPECT_EQ(r.degree[1], 3);
    EXPECT_EQ(r.tolerance[2], 0.5);
    EXPECT_EQ(r.max_degree[0], modl_prefs_rb_ask_max_degree());
    EXPECT_EQ(v.intersection_tolerance, srfc1.distance_tolerance);
    struct Field {
        const char* name;
        int* field;
        int set, second_run;
    };
    const Field fields[] = {
        {"step", &v.step, 3, 0},
        {"first primary continuity", &v.ends[0].continuity, 2, 2},
        {"last cross continuity", &v.ends[3].continuity, 1, 1},
        {"first primary face", &v.ends[0].face, 1, 0},
        {"last primary face", &v.ends[1].face, 1, 0},
        {"first cross face", &v.ends[2].face, 1, 0},
        {"last cross face", &v.ends[3].face, 1, 0},
        {"emphasis", &v.emphasis, 2, 2},
        {"construction", &v.construction, 2, 2},
        {"all", &v.all, 1, 1},
    };
    for (const Field& f : fields) *f.field = f.set;
    v.intersection_tolerance = 0.07;
    TCM_UI_prepare_static_data();
    for (const Field& f : fields) EXPECT_EQ(*f.field, f.second_run) << f.name;
    EXPECT_EQ(v.intersection_tolerance, 0.07);
}

// The edited feature's strings, continuities, face collectors, emphasis
// (10 and above: Simple) and tolerances; with all ends G0 no faces are
// needed and no end is examined; a collector on a G0 end goes, except the
// feature's own.
TEST_F(MeshCommandTest, EditLoadsTheFeatureAndG0EndsDropTheirFaces) {
    const tag_t own = face_collector();
    Norvik::FEATURE_RECORD* f = mesh_skin(own);
    ASSERT_NE(f, nullptr);
    TCM_UI_data_t data{};
    work_data(data, 0, f);
    const TCM_UI_values_t& v = *data.values;
    EXPECT_EQ(TCM_UI_string_count(data.primary_strings), 2);
    EXPECT_EQ(TCM_UI_string_count(data.cross_strings), 2);
    EXPECT_EQ(v.ends[0].continuity, 1);
    EXPECT_EQ(v.ends[1].continuity, 0);
    EXPECT_EQ(data.face_collectors[0], own);
    EXPECT_EQ(v.construction, TCM_UI_CONSTRUCT_SIMPLE);
    EXPECT_EQ(v.emphasis, 2);
    EXPECT_EQ(v.intersection_tolerance, 0.02);
    EXPECT_STREQ(data.tolerance_texts[0], "0.01");

    data.values->ends[0].continuity = 0;
    const tag_t picked = face_collector();
    data.face_collectors[3] = picked;
    const std::size_t logged = journal().count("FFU_ja_log_object_to_delete");
    const std::size_t evaluated = journal().count("evcrvu");
    EXPECT_TRUE(TCM_UI_validate_input(&data));
    EXPECT_EQ(journal().count("evcrvu"), evaluated);  // no singularity check
    for (tag_t c : data.face_collectors) EXPECT_EQ(c, NULL_TAG);
    EXPECT_EQ(journal().count("FFU_ja_log_object_to_delete"), logged + 1);  // the picked one, not the feature's
    TCM_UI_clean_client_data(&data);
}

// The checks refuse in their order, each with its text.
TEST_F(MeshCommandTest, ChecksRefuseInOrderWithTheirTexts) {
    struct Case {
        const char* message;
        void (*set)(TCM_UI_data_t& d);
    };
    const Case cases[] = {
        {"Invalid tolerance.", [](TCM_UI_data_t& d) { d.values->intersection_tolerance = 0; }},
        {"Invalid tolerance.", [](TCM_UI_data_t& d) { std::snprintf(d.rebuild->tolerance_text[1], 8, "-1"); }},
        {"Invalid tolerance.", [](TCM_UI_data_t& d) { std::snprintf(d.rebuild->tolerance_text[2], 8, "half"); }},
        {"No constraint face is selected for some continuity constraints.",
         [](TCM_UI_data_t& d) { d.values->ends[2].continuity = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TCM_UI_reset_statics();
        TCM_UI_data_t data{};
        work_data(data, 2);
        c.set(data);
        hx::user().answer(1);
        EXPECT_FALSE(TCM_UI_validate_input(&data));
        EXPECT_TRUE(journal().contains("message", c.message));
        TCM_UI_clean_client_data(&data);
    }
    // A spine the host finds not perpendicular: its error, and nothing built.
    TCM_UI_reset_statics();
    TCM_UI_data_t data{};
    work_data(data, 2);
    TCM_UI_clean_profile_data(data.spine);
    data.spine->section = section_of({crosses[4]});
    hx::program_next("SKIN_check_perp_spine_condition").returns(0);
    EXPECT_FALSE(TCM_UI_validate_input(&data));
    EXPECT_TRUE(journal().contains("CMERR_print_error", "671019"));
    // Spline Points drops the spine and sets every end to G0.
    data.values->construction = TCM_UI_CONSTRUCT_SPLINE_POINTS;
    data.values->ends[1].continuity = 1;
    data.face_collectors[1] = face_collector();
    EXPECT_TRUE(TCM_UI_validate_input(&data));
    EXPECT_EQ(TCM_UI_member_count(data.spine), 0);
    for (const TCM_UI_end_t& end : data.values->ends) EXPECT_EQ(end.continuity, 0);
    EXPECT_EQ(data.face_collectors[1], NULL_TAG);
    TCM_UI_clean_client_data(&data);
}

// Non-intersecting pairs: every pair the host reports is highlighted with
// its message (six here, more than four); -2 keeps the feature built with
// the note; a failed build takes it away.
TEST_F(MeshCommandTest, ReportShowsEveryPairAndANoteKeepsTheFeature) {
    TCM_UI_data_t data{};
    work_data(data, 3);
    ASSERT_TRUE(hx::tool::queue("k43_error_read_int_array", nullptr, {}, {0, 0, 0, 1, 0, 2, 1, 0, 1, 1, 2, 2}));
    for (int i = 0; i < 6; ++i) hx::user().answer(1);
    const std::size_t shown = journal().count("UI_SC_section_show");
    TCM_UI_report_result(&data, 670946);
    EXPECT_EQ(journal().count("UI_SC_section_show"), shown + 12);
    int messages = 0;
    for (const hx::JournalEntry& e : journal().entries())
        if (e.name == "message" && e.text().find("Highlighted strings do not intersect within tolerance") !=
                                       std::string::npos)
            ++messages;
    EXPECT_EQ(messages, 6);

    hx::program_next("JA_FEATURE_BUILDER_commit_feature").returns(670946);
    int status = 0, made = -1;
    TCM_UI_apply_tcm(&data, 1, &status, &made);
    EXPECT_EQ(status, 670946);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(skins(), 0);
    hx::program_next("JA_FEATURE_BUILDER_commit_feature").returns(-2);
    TCM_UI_apply_tcm(&data, 1, &status, &made);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(skins(), 1);
    hx::user().answer(1);
    TCM_UI_report_result(&data, -2);
    EXPECT_TRUE(journal().contains("message", TCM_UI_MSG_NOT_MATCHING));
    TCM_UI_clean_client_data(&data);
    skip_balance_check("undo marks");
}

// The point code of each build counts the strings of that build: a second
// build after a failed one sends the same code.
TEST_F(MeshCommandTest, PointCodeStartsFromNothingAtEachBuild) {
    TCM_UI_data_t data{};
    work_data(data, 0);
    add(data.primary_strings, hx::entity::create_point(part, {5, -5, 0}));
    add(data.primary_strings, primaries[1]);
    add(data.cross_strings, crosses[0]);
    add(data.cross_strings, crosses[1]);
    for (int build = 0; build < 2; ++build) {
        hx::program_next("JA_FEATURE_BUILDER_commit_feature").returns(670946);
        int status = 0;
        TCM_UI_apply_tcm(&data, 0, &status, nullptr);
        EXPECT_EQ(data.point_code, 1) << "build " << build;
        EXPECT_EQ(data.point_count, 1) << "build " << build;
    }
    TCM_UI_clean_client_data(&data);
}

// Bad input to the edit: no status, no feature, or a skin of another type
// gives an error code; no dialog opens and no mark is set.
TEST_F(MeshCommandTest, RefusedEditsOpenNothing) {
    Norvik::FEATURE_RECORD* f = mesh_skin(face_collector());
    EXPECT_EQ(TCM_UI_edit(f, nullptr), OM_ERR_INVALID_OBJECT);
    int status = 7;
    EXPECT_EQ(TCM_UI_edit(nullptr, &status), SKIN_ERR_NOT_A_SKIN);
    OM_set_int(hx::skin::parms_of(FREC_ask_feature_tag(f)), Norvik::SKIN_PARMS::typeAttId, 3);
    EXPECT_EQ(TCM_UI_edit(f, &status), SKIN_ERR_NOT_A_SKIN);
    EXPECT_EQ(status, 7);
    EXPECT_FALSE(journal().contains("dialog.open"));
    EXPECT_FALSE(journal().contains("mark.set", "Through Curve Mesh"));
}

// The dialog: typed degrees and segments are clamped and written back;
// "All" gives one continuity to all four ends; Spline Points greys the
// continuity and rebuild items; G2 is hidden while both modes are None.
// Constraint faces set the collector's words as the other section-string
// dialogs do: the face rules 63 offered, no curve rules, 16 picks; back to
// strings no face rules.
TEST_F(MeshCommandTest, ConstraintFacePickingSetsTheCollectorsFaceWords) {
    hx::user().choose(TCM_UI_ITEM_FIRST_PRIMARY, {"G1"}).set(TCM_UI_ITEM_FIRST_PRIMARY_FACE, "1");
    hx::user().inspect([] {
        const UI_SC_data_s* sc = TCM_UI_sc_data();
        EXPECT_EQ(sc->face_rule_mask, 63);
        EXPECT_EQ(sc->curve_rule_mask, 0);
        EXPECT_EQ(sc->curve_rule, 0);
        EXPECT_EQ(sc->reserved_20[1], 16);
    });
    hx::user().set(TCM_UI_ITEM_FIRST_PRIMARY_FACE, "0");
    hx::user().inspect([] {
        const UI_SC_data_s* sc = TCM_UI_sc_data();
        EXPECT_EQ(sc->face_rule_mask, 0);
        EXPECT_EQ(sc->curve_rule_mask, 111);
    });
    hx::user().press("Cancel");
    TCM_UI_create();
}

TEST_F(MeshCommandTest, DialogClampsAllAndSensitivity) {
    hx::user().inspect([] {
        const hx::dialog::DialogView& d = hx::dialog::current();
        EXPECT_FALSE(d.at(TCM_UI_ITEM_G2).visible);
        EXPECT_FALSE(d.at(TCM_UI_ITEM_PRIMARY_DEGREE).visible);
    });
    hx::user().choose(TCM_UI_ITEM_PRIMARY_REBUILD, {"Manual"});
    struct Typed {
        int item;
        const char* typed;
        const char* kept;
    };
    const Typed typed[] = {{TCM_UI_ITEM_PRIMARY_DEGREE, "1", "2"}, {TCM_UI_ITEM_PRIMARY_DEGREE, "30", "24"}};
    for (const Typed& t : typed) {
        hx::user().set(t.item, t.typed);
        hx::user().inspect([t] { EXPECT_EQ(hx::dialog::current().at(t.item).value, t.kept) << t.typed; });
    }
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().at(TCM_UI_ITEM_G2).visible); });
    hx::user().choose(TCM_UI_ITEM_CROSS_REBUILD, {"Automatic"});
    const Typed segments[] = {{TCM_UI_ITEM_CROSS_MAX_SEGMENTS, "0", "1"},
                              {TCM_UI_ITEM_CROSS_MAX_SEGMENTS, "5000", "1000"}};
    for (const Typed& t : segments) {
        hx::user().set(t.item, t.typed);
        hx::user().inspect([t] { EXPECT_EQ(hx::dialog::current().at(t.item).value, t.kept) << t.typed; });
    }
    hx::user().set(TCM_UI_ITEM_ALL, "1").choose(TCM_UI_ITEM_LAST_PRIMARY, {"G2"});
    hx::user().inspect([] {
        const hx::dialog::DialogView& d = hx::dialog::current();
        for (int item : {TCM_UI_ITEM_FIRST_PRIMARY, TCM_UI_ITEM_LAST_PRIMARY, TCM_UI_ITEM_FIRST_CROSS,
                         TCM_UI_ITEM_LAST_CROSS})
            EXPECT_EQ(d.at(item).value, "2") << "item " << item;
        for (const TCM_UI_end_t& end : TCM_UI_values()->ends) EXPECT_EQ(end.continuity, 2);
    });
    hx::user().choose(TCM_UI_ITEM_CONSTRUCTION, {"Spline Points"});
    hx::user().inspect([] {
        const hx::dialog::DialogView& d = hx::dialog::current();
        for (int item : {TCM_UI_ITEM_FIRST_PRIMARY, TCM_UI_ITEM_LAST_CROSS_FACE, TCM_UI_ITEM_PRIMARY_REBUILD,
                         TCM_UI_ITEM_CROSS_MAX_SEGMENTS})
            EXPECT_FALSE(d.at(item).sensitive) << "item " << item;
        EXPECT_TRUE(d.at(TCM_UI_ITEM_INTERSECTION).sensitive);
        EXPECT_EQ(d.at(TCM_UI_ITEM_CROSS_MAX_SEGMENTS).value, "1000");
    });
    hx::user().choose(TCM_UI_ITEM_CONSTRUCTION, {"Simple"});
    hx::user().inspect([] {
        const hx::dialog::DialogView d = hx::dialog::current();
        const hx::dialog::ItemView& steps = d.at(TCM_UI_ITEM_STEPS);
        ASSERT_EQ(steps.entry_sensitive.size(), 5u);
        EXPECT_TRUE(steps.entry_sensitive[3]);
        EXPECT_TRUE(steps.entry_sensitive[4]);
    });
    hx::user().press("Cancel");
    TCM_UI_create();
    EXPECT_EQ(skins(), 0);
}

// Strings: an empty new primary string moves on to the cross strings;
// Insert Before on entry 3 of 5 puts the next string there and renumbers
// the rest; the first entry cannot move up nor the last down; a far re-pick
// of a primary string's start turns it round and draws its cone again.
TEST_F(MeshCommandTest, StringStepsInsertMoveAndRepick) {
    pick({primaries[0], primaries[1], primaries[2], primaries[3], primaries[4]});
    hx::user().choose(TCM_UI_ITEM_PRIMARY_LIST, {"Primary 3 (String)"}).press(TCM_UI_ITEM_INSERT);
    pick({primaries[5]});
    hx::user().inspect([this] {
        TCM_UI_data_t* d = running();
        ASSERT_NE(d, nullptr);
        EXPECT_THAT(hx::dialog::current().at(TCM_UI_ITEM_PRIMARY_LIST).entries,
                    ::testing::ElementsAre("Primary 1 (String)", "Primary 2 (String)", "Primary 3 (String)",
                                           "Primary 4 (String)", "Primary 5 (String)", "Primary 6 (String)"));
        const TCM_UI_profile_t* third = TCM_UI_string_at(d->primary_strings, 3);
        int n = 0;
        tag_t* entities = nullptr;
        int* senses = nullptr;
        ASSERT_EQ(SC_section_ask_entities(third->section, &n, &entities, &senses), 0);
        EXPECT_EQ(n > 0 ? entities[0] : NULL_TAG, primaries[5]);
        SM_free(entities);
        SM_free(senses);
        EXPECT_EQ(TCM_UI_string_at(d->primary_strings, 4)->position, 4);
        EXPECT_EQ(d->insert_position, 0);
    });
    hx::user().choose(TCM_UI_ITEM_PRIMARY_LIST, {"Primary 1 (String)"});
    hx::user().inspect([] {
        const hx::dialog::DialogView& d = hx::dialog::current();
        EXPECT_FALSE(d.at(TCM_UI_ITEM_MOVE_UP).sensitive);
        EXPECT_TRUE(d.at(TCM_UI_ITEM_MOVE_DOWN).sensitive);
    });
    hx::user().choose(TCM_UI_ITEM_PRIMARY_LIST, {"Primary 6 (String)"});
    hx::user().inspect([] {
        const hx::dialog::DialogView& d = hx::dialog::current();
        EXPECT_TRUE(d.at(TCM_UI_ITEM_MOVE_UP).sensitive);
        EXPECT_FALSE(d.at(TCM_UI_ITEM_MOVE_DOWN).sensitive);
    });
    // Back to a new string at step 0: the re-pick of string 1's curve near
    // its far end.
    hx::user().choose(TCM_UI_ITEM_STEPS, {"Cross String"}).choose(TCM_UI_ITEM_STEPS, {"Primary String"});
    std::size_t cones = 0;
    hx::user().inspect([&cones, this] {
        cones = journal().count("DSS_TEMP_display_coneheads");
        hx::program_next("UI_SC_ask_seed_entity").returns(0).out(0, static_cast<double>(primaries[0])).out(2, 9.0);
    });
    pick({primaries[0]});
    hx::user().inspect([&cones, this] {
        TCM_UI_data_t* d = running();
        EXPECT_EQ(TCM_UI_string_count(d->primary_strings), 6);
        int n = 0;
        tag_t* entities = nullptr;
        int* senses = nullptr;
        ASSERT_EQ(SC_section_ask_entities(TCM_UI_string_at(d->primary_strings, 1)->section, &n, &entities, &senses),
                  0);
        EXPECT_EQ(senses[0], -1);
        SM_free(entities);
        SM_free(senses);
        EXPECT_EQ(journal().count("DSS_TEMP_display_coneheads"), cones + 1);
    });
    // An empty completion of a new primary string moves on to the crosses.
    hx::user().answer(3);
    hx::user().inspect([] { EXPECT_EQ(running()->current_step, TCM_UI_STEP_CROSS); });
    hx::user().press("Cancel");
    TCM_UI_create();
    EXPECT_EQ(skins(), 0);
}

// Apply in create mode builds, empties both lists and starts the next
// surface in the same dialog under a new mark; in edit mode it reads the
// edited feature again.
TEST_F(MeshCommandTest, ApplyRestartsInCreateAndReloadsInEdit) {
    pick({primaries[0], primaries[1]});
    hx::user().answer(3);
    pick({crosses[0], crosses[1]});
    hx::user().press("Apply");
    hx::user().inspect([this] {
        const hx::dialog::DialogView d = hx::dialog::current();
        EXPECT_TRUE(d.at(TCM_UI_ITEM_PRIMARY_LIST).entries.empty());
        EXPECT_TRUE(d.at(TCM_UI_ITEM_CROSS_LIST).entries.empty());
        EXPECT_EQ(skins(), 1);
        EXPECT_EQ(running()->current_step, TCM_UI_STEP_PRIMARY);
    });
    hx::user().press("Cancel");
    TCM_UI_create();
    EXPECT_EQ(skins(), 1);

    Norvik::FEATURE_RECORD* f = mesh_skin(face_collector());
    hx::user().press("Apply");
    hx::user().inspect([] {
        EXPECT_THAT(hx::dialog::current().at(TCM_UI_ITEM_CROSS_LIST).entries,
                    ::testing::ElementsAre("Cross 1 (String)", "Cross 2 (String)"));
        EXPECT_EQ(running()->creating, 0);
    });
    hx::user().press("Cancel");
    int status = 0;
    EXPECT_EQ(TCM_UI_edit(f, &status), 0);
    EXPECT_EQ(status, -3);
    EXPECT_EQ(skins(), 2);
    skip_balance_check("undo marks");  // the first creation's mark is the user's
}

}  // namespace
