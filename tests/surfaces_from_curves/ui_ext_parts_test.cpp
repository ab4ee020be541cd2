// The law extension's inputs, apply and laws on a record set up as the
// dialog sets it up (smart mode, sections of picked curves): the checks of
// the base curve and spine, the distance tolerance check, a failed
// creation, the general laws' definition and validity and the start
// values of new law handles.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxeval/bsurf.h"
#include "hxeval/evcrv.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/law.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_fixture.h"
#include "surfaces_from_curves/ui_ext_parts.h"

namespace {

using Points = std::vector<std::array<double, 3>>;

// The tests call the law extension's checks directly on one record, with no dialog running. A test
// fills data through pick, use_vector or use_faces and then calls the function under test.
// data.options points at the options member beside it, so a change to options is seen through the
// record at once.
class UiExtPartsTest : public SecsrfTest {
protected:
    void SetUp() override {
        SecsrfTest::SetUp();
        std::snprintf(options.distance_tolerance, sizeof options.distance_tolerance, "0.01");
        std::snprintf(options.angle_tolerance, sizeof options.angle_tolerance, "0.5");
        // Each reference method has its own entry of start values, and all of them begin with
        // angle 0. The last test relies on this: its vector row expects 0.000000 although it
        // writes 45 into the entry for faces.
        for (UI_EXT_start_values_t& v : options.start_values) {
            std::snprintf(v.length, sizeof v.length, "1.000000");
            std::snprintf(v.angle, sizeof v.angle, "0.000000");
            std::snprintf(v.length2, sizeof v.length2, "1.000000");
        }
        options.law_method = UI_EXT_LAW_GENERAL;
        data.options = &options;
        data.smart_mode = 1;
        data.creation_mode = 1;
        data.version_level = UI_EXT_VERSION_LEVEL;
        data.flags[UI_EXT_FLAG_BASE_SAME_DIRECTION] = data.flags[UI_EXT_FLAG_SPINE_SAME_DIRECTION] = 1;
        // The record carries the tolerances twice, as text in the options and as numbers here.
        // Keep the two in step when changing either.
        data.collector_data.distance_tolerance = 0.01;
        data.collector_data.angle_tolerance = 0.5;
        // The order counts: the law type is set after the reset and before the init, and the last
        // test repeats the same three steps when it makes new handles.
        GLS_reset(&data.law_handles);
        data.law_handles.law_type = GLS_LENGTH_ANGLE_AND_LENGTH2_LAW;
        GLS_init(&data, &data.law_handles);
    }
    void TearDown() override {
        UI_EXT__drop_formed_inputs(&data);
        // Tests that delete their sections themselves set the field to null, which is why null is
        // skipped here. The loop works on copies of the pointers, so the record still holds the
        // old values afterwards and must not be used again.
        for (SC_section* s : {data.base_section, data.spine_section})
            if (s) OM_delete_object(s);
        UI_EXT__delete_laws(&data);
        GLS_delete(&data.law_handles);
        SM_free(data.reference_objects);
        SecsrfTest::TearDown();
    }

    // What one case of a table formed and picked, so that the next starts clean.
    void drop_case_inputs() {
        // The spine section is left alone, so this suits tables whose cases pick no spine.
        // Sections and the face array are set to null after they are released, because TearDown
        // would otherwise release them a second time.
        UI_EXT__drop_formed_inputs(&data);
        OM_delete_object(data.base_section);
        data.base_section = nullptr;
        SM_free(data.reference_objects);
        data.reference_objects = nullptr;
        data.reference_object_count = 0;
    }
    // The entity is made as a line whatever its points are. The points set afterwards give the
    // shape, so three points not in a row make a curve with a corner.
    tag_t curve_through(const Points& points) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, points);
        return c;
    }
    SC_section* section_of(tag_t curve) {
        const double tolerances[3] = {0.01, 0.01, 0.5};
        return hx::collectors::new_section(part, tolerances, {curve});
    }
    // Overwrites the base section without deleting the earlier one, so a table must release it
    // between cases. An empty spine leaves data.spine_section as it was instead of clearing it.
    // inputs_changed tells the validation that there is something new to check, and the validation
    // sets it back to 0.
    void pick(const Points& base, const Points& spine = {}) {
        data.base_section = section_of(curve_through(base));
        if (!spine.empty()) data.spine_section = section_of(curve_through(spine));
        data.inputs_changed = 1;
    }
    void use_vector(double x, double y, double z) {
        const double origin[3] = {0, 0, 0}, vector[3] = {x, y, z};
        data.reference_direction = DIRR_create_doubles(part, 0, origin, vector);
        options.reference_method = UI_EXT_REFERENCE_VECTOR;
    }
    void use_faces(std::vector<tag_t> picked) {
        // The array belongs to the record and is released with SM_free in drop_case_inputs or
        // TearDown, so it has to come from SM_alloc and not from the vector.
        data.reference_objects = static_cast<tag_t*>(SM_alloc(picked.size() * sizeof(tag_t)));
        std::copy(picked.begin(), picked.end(), data.reference_objects);
        data.reference_object_count = static_cast<int>(picked.size());
        options.reference_method = UI_EXT_REFERENCE_FACES;
    }
    // The first fixture face gets a flat B-surface over [0, 2] x [0, 2].
    tag_t surfaced_face() {
        // Nine poles of four numbers each, x, y, z and weight, with i running fastest. For i = 2
        // and j = 1 the pole starts at k = 20 and holds 2, 1, 0, 1. With z at 0 throughout, a
        // curve leaves the face as soon as its z does.
        double poles[36];
        for (int j = 0, k = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i, k += 4) poles[k] = i, poles[k + 1] = j, poles[k + 2] = 0, poles[k + 3] = 1;
        BSURF_DATA* s = nullptr;
        EXPECT_EQ(BSURF_create(3, 3, 2, 2, nullptr, nullptr, poles, false, false, &s), 0);
        EXPECT_TRUE(hx::geom::bind_face_surface(faces[0], s));
        ev4350(s);
        return faces[0];
    }
    // Both ends get the same value, so the law evaluates alike along its length whatever type it
    // carries. The type can then be varied to test how laws are classified, without changing their
    // numbers.
    static Norvik::MODL_law* law_of_type(int type, double value) {
        const int codes[2] = {MODL_LAW_LINEAR, MODL_LAW_LINEAR};
        const double parameters[2] = {0.0, 1.0}, values[2] = {value, value};
        return hx::law::make(2, codes, parameters, values, nullptr, type);
    }
    // Field 1 of a message entry is its title and the lines start at field 2, hence the size check
    // before either is read. A line must match as a whole; a part of it is not enough.
    bool message_shown(const std::string& title, const std::string& line) {
        for (const auto& e : journal().named("message"))
            if (e.fields.size() > 2 && e.fields[1] == title &&
                std::find(e.fields.begin() + 2, e.fields.end(), line) != e.fields.end())
                return true;
        return false;
    }

    UI_EXT_options_t options{};
    // Value initialisation leaves the sections, laws and arrays null, so TearDown can run after a
    // test that picked nothing.
    UI_EXT_data_t data{};
};

TEST_F(UiExtPartsTest, TheBaseCurveAndSpineChecksAnswerTheirMessageNumbers) {
    struct Case {
        const char* name;
        Points base;
        Points spine;
        std::array<double, 3> vector;
        bool conversion_fails;
        int expected;
    };
    // The expected number is what the validation returns, 0 for accepted inputs. In the bent case
    // the first leg is about 0.71 long and the second 2.5, so the middle of the length lies on the
    // second leg. That leg runs along x like the vector, while the start of the curve is at 45
    // degrees to it.
    const Case cases[] = {
        {"straight along the vector", {{0, 0, 0}, {2, 0, 0}}, {}, {1, 0, 0}, false, 3},
        {"straight against the vector", {{0, 0, 0}, {2, 0, 0}}, {}, {-1, 0, 0}, false, 3},
        {"straight across the vector", {{0, 0, 0}, {2, 0, 0}}, {}, {0, 1, 0}, false, 0},
        {"bent, along the vector at its middle", {{0, 0, 0}, {0.5, 0.5, 0}, {3, 0.5, 0}}, {}, {1, 0, 0}, false, 3},
        {"no single curve can be formed", {{0, 0, 0}, {2, 0, 0}}, {}, {0, 1, 0}, true, 6},
        {"a spine with a corner", {{0, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 0}, false, 8},
        {"a smooth spine", {{0, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The programmed failure would otherwise still answer in the spine cases that follow the
        // failing one.
        hx::clear_program("CMP_cnvt_profile_2_ev_crv");
        if (c.conversion_fails) hx::program("CMP_cnvt_profile_2_ev_crv").returns(CMP_ERR_BAD_STRINGS);
        pick(c.base, c.spine);
        use_vector(c.vector[0], c.vector[1], c.vector[2]);
        // With 0 as second argument the number is returned without a message, so no answer is
        // queued here. With 0 as third argument the curve and profiles formed for the check are
        // dropped again.
        EXPECT_EQ(UI_EXT__validate_entities(&data, 0, 0), c.expected);
        EXPECT_EQ(data.inputs_changed, 0);
        EXPECT_EQ(data.base_curve, nullptr) << "nothing formed is kept without the keep flag";
        EXPECT_EQ(data.base_profile, nullptr);
        EXPECT_EQ(data.spine_profile, nullptr);
        if (c.expected == 0 && c.spine.empty()) {
            EXPECT_TRUE(journal().contains("DSS_TEMP_display_text", "\"0\""));
            EXPECT_TRUE(journal().contains("DSS_TEMP_display_text", "\"90\""));
        }
        // The reference wrappers let the loop set the record's own fields to null. This matters
        // for the spine: pick does not clear it, so a cornered spine left behind would be checked
        // again in a later case that has none.
        for (SC_section*& s : {std::ref(data.base_section), std::ref(data.spine_section)}) {
            if (s) OM_delete_object(s);
            s = nullptr;
        }
    }
}

TEST_F(UiExtPartsTest, ABaseCurveOfNoLengthIsRefused) {
    const tag_t dot = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    // Both poles lie at (1, 0, 0) with weight 1, so the curve is valid but shrinks to a point.
    const double poles[8] = {1, 0, 0, 1, 1, 0, 0, 1};
    BCURVE_DATA* b = nullptr;
    ASSERT_EQ(BCURVE_create(2, 2, nullptr, poles, false, &b), 0);
    ASSERT_TRUE(hx::geom::bind_curve(dot, b));
    BCURVE_free(b);
    data.base_section = section_of(dot);
    data.inputs_changed = 1;
    use_vector(0, 1, 0);
    // The message comes up inside the validation call, so its answer has to be queued beforehand.
    // The second argument 1 below is what makes the message appear.
    hx::user().answer(1);
    EXPECT_EQ(UI_EXT__validate_entities(&data, 1, 0), 5);
    EXPECT_TRUE(message_shown("Law Extension", "The base curve is of zero length."));
    hx::geom::unbind_curve(dot);
}

TEST_F(UiExtPartsTest, ABaseCurveLeavingTheFacesWarnsAndIsKept) {
    const tag_t face = surfaced_face();
    struct Case {
        const char* name;
        Points base;
        bool warned;
    };
    // The first curve stays at z = 0 inside the 2 by 2 face. The last leg of the second climbs to
    // z = 0.5, far beyond the distance tolerance of 0.01.
    const Case cases[] = {
        {"on the face", {{0.2, 1, 0}, {1.8, 1, 0}}, false},
        {"its end off the face", {{0.2, 1, 0}, {1.5, 1, 0}, {1.8, 1, 0.5}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        pick(c.base);
        use_faces({face});
        if (c.warned) hx::user().answer(1);
        // Leaving the face is a warning and not a refusal, so both cases return 0. The third
        // argument 1 keeps the formed base curve, which drop_case_inputs then has to release.
        EXPECT_EQ(UI_EXT__validate_entities(&data, 1, 1), 0);
        EXPECT_NE(data.base_curve, nullptr);
        EXPECT_EQ(data.reference_face_count, 1);
        EXPECT_EQ(journal().contains("MT_user_controlled_message", "\"Face Reference Warning\""), c.warned);
        drop_case_inputs();
    }
}

// One kernel unit is 1000 part units here, so the limit is 1e-8 times 1000, or 1e-5. That value
// itself still passes without a message, and 1e-6 is refused.
TEST_F(UiExtPartsTest, ADistanceToleranceBelowTheKernelPrecisionIsRefusedNamingTheSmallestValue) {
    // The stand-in's kernel precision is 1e-8 in kernel units, a thousandth
    // of a millimetre part's.
    EXPECT_EQ(UI_EXT__check_distance_tolerance(&data, 1e-5), 0);
    EXPECT_EQ(journal().count("message"), 0);
    hx::user().answer(1);
    EXPECT_EQ(UI_EXT__check_distance_tolerance(&data, 1e-6), UI_EXT_ERR_INPUTS);
    EXPECT_TRUE(message_shown("Distance Tolerance", "Enter a value larger than 1.00e-05."));
}

TEST_F(UiExtPartsTest, AFailedCreationUndoesItsMarkAndKeepsTheDialogsLaws) {
    pick({{0, 0, 0}, {2, 0, 0}});
    use_vector(0, 1, 0);
    data.laws[0] = law_of_type(MODL_LAW_TYPE_CONSTANT, 5);
    data.laws[1] = law_of_type(MODL_LAW_TYPE_CONSTANT, 30);
    hx::program("SECSRF_create_frec").returns(671001);
    EXPECT_EQ(UI_EXT__create_feature(&data), 671001);
    // The failed creation first goes back to its mark and then removes the mark, so no trace of
    // the attempt is left on the undo stack under that name.
    EXPECT_TRUE(journal().contains("mark.undone", "Lawext Create Frec"));
    EXPECT_TRUE(journal().contains("mark.deleted", "Lawext Create Frec"));
    EXPECT_TRUE(journal().contains("CMERR_print_error", "671001"));
    EXPECT_NE(data.laws[0], nullptr) << "the general laws stay the dialog's for another try";
    EXPECT_EQ(data.base_profile, nullptr);
    EXPECT_EQ(data.base_curve, nullptr);
}

TEST_F(UiExtPartsTest, MissingOrStaleGeneralLawsBlockTheApplyWithTheirMessage) {
    struct Case {
        const char* name;
        int length_type, angle_type;  // 0: no law
        int spine_changed;
        int message;
    };
    // Types 4 and 6 are tied to the spine and become stale when it changes; types 1 and 2 are not,
    // so the last case passes even with spine_changed set. The message number is also the index
    // into the lines below.
    const Case cases[] = {
        {"no length law", 0, 1, 0, 11},
        {"no angle law", 1, 0, 0, 12},
        {"a length law on a changed spine", 4, 1, 1, 9},
        {"an angle law on a changed spine", 1, 6, 1, 10},
        {"spine laws on the spine they were made on", 4, 6, 0, 0},
        {"laws without a spine", 1, 2, 1, 0},
    };
    const char* const lines[] = {"", "", "", "", "", "", "", "", "", "Redefine the length law.", "Redefine the angle law.",
                                 "Length law has not been specified.", "Angle law has not been specified."};
    data.base_section = section_of(curves[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        // Clears the laws of the case before, since a type of 0 creates nothing and relies on the
        // slot being empty.
        UI_EXT__delete_laws(&data);
        if (c.length_type) data.laws[0] = law_of_type(c.length_type, 1);
        if (c.angle_type) data.laws[1] = law_of_type(c.angle_type, 0);
        data.spine_changed = c.spine_changed;
        if (c.message) hx::user().answer(1);
        EXPECT_EQ(UI_EXT__check_general_laws(&data), c.message != 0);
        if (c.message) EXPECT_TRUE(message_shown("Law Extension", lines[c.message]));
        else EXPECT_EQ(journal().count("message"), 0);
    }
}

TEST_F(UiExtPartsTest, ALawDefinedBeforeAnyCurveStartsFromItsKindsDefaults) {
    struct Case {
        int index;
        const char* shown;
    };
    // A length law proposes 1 and an angle law 0, for the start as well as the end. The typed 4
    // and 7 replace them and come back when the new law is evaluated at 0 and 1.
    for (const Case& c : {Case{0, "1"}, Case{1, "0"}}) {
        SCOPED_TRACE(c.index);
        journal().clear();
        hx::user().type({"4", "7"});
        EXPECT_EQ(UI_EXT__general_law_dialog(&data, c.index), MT_OK_RESPONSE);
        const auto shown = journal().named("law.dialog");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].fields[2], c.shown);
        EXPECT_EQ(shown[0].fields[3], c.shown);
        ASSERT_NE(data.laws[c.index], nullptr);
        double start = 0, end = 0;
        EXPECT_EQ(MODL_law_evaluate(data.laws[c.index], 0.0, &start), 0);
        EXPECT_EQ(MODL_law_evaluate(data.laws[c.index], 1.0, &end), 0);
        EXPECT_DOUBLE_EQ(start, 4.0);
        EXPECT_DOUBLE_EQ(end, 7.0);
    }
    // Backing out keeps the law as it was.
    Norvik::MODL_law* kept = data.laws[0];
    hx::user().answer(1);
    EXPECT_EQ(UI_EXT__general_law_dialog(&data, 0), MT_BACK_RESPONSE);
    // The first pass of the loop left a law here, so comparing pointers shows that backing out
    // neither replaced nor removed it.
    EXPECT_EQ(data.laws[0], kept);
}

TEST_F(UiExtPartsTest, NewHandlesStartAtNinetyDegreesOnFacesUnlessValuesWereCached) {
    struct Case {
        const char* name;
        bool faces;
        bool cached;
        const char* angle;
    };
    const Case cases[] = {
        {"faces, nothing cached", true, false, "90.000000"},
        {"faces, cached", true, true, "45.000000"},
        {"vector, nothing cached", false, false, "0.000000"},
    };
    const tag_t face = surfaced_face();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pick({{0.2, 1, 0}, {1.8, 1, 0}});
        if (c.faces) use_faces({face}); else use_vector(0, 0, 1);
        options.start_values_cached = c.cached ? 1 : 0;
        // The 45 is written for each case but counts only when the values are marked as cached and
        // faces are the reference. Faces without the mark start at 90, and the vector case reads
        // its own entry, still 0 from SetUp.
        std::snprintf(options.start_values[UI_EXT_REFERENCE_FACES].angle, GLS_TEXT_SIZE, "45.000000");
        // The keep flag is needed here: the handles are activated on data.base_curve, which would
        // be null if the validation dropped it.
        ASSERT_EQ(UI_EXT__validate_entities(&data, 0, 1), 0);
        GLS_activate(&data.law_handles, data.base_curve);
        EXPECT_EQ(UI_EXT__init_law_handles(&data), 0);
        char length[GLS_TEXT_SIZE] = "", angle[GLS_TEXT_SIZE] = "", length2[GLS_TEXT_SIZE] = "";
        GLS_ask_start_value(&data.law_handles, length, angle, length2);
        EXPECT_STREQ(angle, c.angle);
        // The next case starts on new handles.
        GLS_delete(&data.law_handles);
        GLS_reset(&data.law_handles);
        data.law_handles.law_type = GLS_LENGTH_ANGLE_AND_LENGTH2_LAW;
        GLS_init(&data, &data.law_handles);
        // The base curve is dropped after the handles that were activated on it have been deleted.
        drop_case_inputs();
    }
}

}  // namespace
