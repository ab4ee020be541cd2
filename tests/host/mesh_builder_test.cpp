// Feature builders: a through-curves run as the commands drive the mesh
// builder, commits under the caller's undo mark (programmed answers and
// exceptions), undo of a builder's state, tolerance texts that do not
// evaluate, bad builder tags, kinds and slots, editing a skin feature, and
// the balance of builders left alive.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/skin_edit.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Strings = std::vector<std::vector<tag_t>>;

// Drives feature builders through their calls and checks what reaches the feature, what an undo
// takes back and what a refused call leaves alone. Most tests make a builder, ask it for profiles,
// build these from sections, commit, and compare the builder's slots with the feature's record.
// Each section holds one curve of its own, so the curve tags in a slot tell which section filled
// it. The builder owns the profiles it makes, copies it hands out are the caller's to dispose of,
// and a builder must be destroyed before its test ends.
class MeshBuilderTest : public HostTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the part is made in the host it prepares.
        HostTest::SetUp();
        part = hx::part::create_part("model");
        hx::part::set_work_part(part);
    }
    // A section of one straight curve at height y.
    tag_t section_at(double y, tag_t* curve) {
        *curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        // The curve is created without geometry, so its end points (0, y, 0) and (1, y, 0) are
        // given separately.
        hx::skin::set_curve_points(*curve, {{0, y, 0}, {1, y, 0}});
        const double tolerances[3] = {0.001, 0.001, 0.5};
        // The builder takes sections by tag, while the collector call answers an object.
        return OM_ask_object_tag(hx::collectors::new_section(part, tolerances, {*curve}));
    }
    // A through-curves builder whose section profile holds two sections.
    unsigned through_curves(std::vector<tag_t>* curves = nullptr) {
        // The helper returns a value, so it checks with EXPECT; the ASSERT macros can be used only
        // in functions returning void.
        unsigned builder = 0;
        EXPECT_EQ(JA_FEATURE_create_mesh_surface_builder(part, NULL_TAG, &builder), 0);
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_set_feature_type(builder, 3), 0);
        CMP_profile_s* sections = nullptr;
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(builder, &sections), 0);
        tag_t c1 = NULL_TAG, c2 = NULL_TAG;
        // Elements of a braced list are evaluated from left to right, so the curve at y = 0 always
        // belongs to the first string and the one at y = 1 to the second.
        const tag_t tags[] = {section_at(0, &c1), section_at(1, &c2)};
        // Here 1 is the string kind, 3 the feature type and 2 the number of sections. The last
        // flag is false because the strings are to fill a slot rather than wait for insertion.
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, 1, 3, 0, 2, tags, false, sections),
                  0);
        // Given in the order of the strings; callers that compare no strings pass nothing.
        if (curves) *curves = {c1, c2};
        return builder;
    }
    // A through-curves feature committed from such a builder.
    unsigned committed_through_curves(std::vector<tag_t>* curves) {
        const unsigned first = through_curves(curves);
        unsigned feature = 0;
        EXPECT_EQ(JA_FEATURE_BUILDER_commit_feature(first, &feature), 0);
        // Destroying the builder here leaves only the feature, so whatever a later test reads
        // comes from the feature itself.
        EXPECT_EQ(JA_BUILDER_destroy(first), 0);
        return feature;
    }
    std::size_t skin_features() {
        int n = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part, &n, &frecs);
        std::size_t skins = 0;
        // Features of another kind have no skin record and answer null, so they are passed over.
        for (int i = 0; i < n; ++i)
            if (hx::builders::skin_of(FREC_ask_feature_tag(frecs[i]))) ++skins;
        // The array was allocated for the caller, who has to release it; the records in it stay
        // with the part.
        SM_free(frecs);
        return skins;
    }
    tag_t part = NULL_TAG;
};

TEST_F(MeshBuilderTest, AThroughCurvesRunLeavesTheBuilderCallsInOrderAndASkinFeature) {
    std::vector<tag_t> curves;
    const unsigned builder = through_curves(&curves);
    CMP_profile_s* spine = nullptr;
    // Made but left unbuilt; it goes with the builder, which the profile count at the end of the
    // test confirms.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(builder, &spine), 0);
    const PNT3_s axis[2] = {{0, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_angle_alignment_points(builder, &axis[0], &axis[1]), 0);
    SKIN_PARAMETERS_s* parameters = nullptr;
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_new_parameters_data(builder, &parameters), 0);
    // Word 1 is the only 3 among the ten, so the checks on index 1 below would notice words that
    // were shifted.
    const int words[10] = {1, 3, 2, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(SKIN_journal_feature_parameters(builder, parameters, 3, words), 0);
    EXPECT_EQ(parameters->words[1], 3);
    const char* texts[] = {"0.01", "0.5", "0.02"};
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_tolerance_string(builder, 3, texts), 0);
    // Two constraint entries without collectors: the collector count is 0 and its array null,
    // while flags and types still have one value per string end.
    const int flags[] = {0, 0};
    const int types[] = {0, 0};
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(builder, 2, flags, 0, nullptr, 2, types), 0);
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_face_constraint_direction(builder, 1), 0);

    int mark = 0;
    // The mark is set once the builder is complete, so an undo to it would take the feature and
    // leave the builder as filled.
    ASSERT_EQ(JA_SESSION_set_undo_mark(1, "Through Curves", &mark), 0);
    unsigned feature = 0;
    ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(builder, &feature), 0);
    // The parameter record was handed to the caller and is disposed of separately from the
    // builder.
    EXPECT_EQ(JA_MESH_PARAMETER_DATA_dispose(parameters), 0);
    EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
    // Deleting the mark without undoing to it keeps the feature, which is read from here on.
    JA_SESSION_delete_undo_mark(mark, nullptr);

    // Only the order counts and other calls may lie between: the constraint direction, for one,
    // was set but is not listed. The mark must come before the commit.
    EXPECT_TRUE(journal().has_subsequence(
        {"JA_FEATURE_create_mesh_surface_builder", "JA_MESH_SURFACE_BUILDER_set_feature_type",
         "JA_MESH_SURFACE_BUILDER_new_profile", "JA_MESH_SURFACE_BUILDER_build_profile_from_sections",
         "JA_MESH_SURFACE_BUILDER_set_angle_alignment_points", "JA_MESH_SURFACE_BUILDER_new_parameters_data",
         "SKIN_journal_feature_parameters", "JA_MESH_SURFACE_BUILDER_set_tolerance_string",
         "JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors", "JA_SESSION_set_undo_mark",
         "JA_FEATURE_BUILDER_commit_feature", "JA_BUILDER_destroy"}));
    // The builder is already destroyed, so everything read here is what the commit copied into the
    // feature.
    const hx::builders::SkinRecord* skin = hx::builders::skin_of(feature);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->feature_type, 3);
    EXPECT_EQ(skin->slots[0], (Strings{{curves[0]}, {curves[1]}}));
    EXPECT_EQ(skin->parameters[1], 3);
    EXPECT_EQ(skin->tolerance_texts[0], "0.01");
    // A classic edit of the feature reads the same from its parameters.
    double tolerances[3] = {};
    char text_buffers[3][SKIN_TEXT_SIZE] = {};
    // The call writes the texts into buffers that the caller provides, one for each tolerance.
    char* const tolerance_texts[3] = {text_buffers[0], text_buffers[1], text_buffers[2]};
    int words_kept[SKIN_PARAMETER_COUNT] = {};
    int error = -1;
    // The null arguments are results this test does not ask for.
    ASSERT_EQ(skin_ask_cmp_from_cm(hx::feature::record(feature), tolerances, tolerance_texts, words_kept, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, &error),
              0);
    EXPECT_EQ(std::string(tolerance_texts[0]), "0.01");
    // The third text, "0.02", comes back evaluated as the third value.
    EXPECT_DOUBLE_EQ(tolerances[2], 0.02);
    EXPECT_EQ(words_kept[1], 3);
    EXPECT_EQ(hx::skin::parms_of(feature)->type, 3);
    // Neither a builder nor a profile may be left: the unbuilt spine and the built sections both
    // went with their builder.
    EXPECT_EQ(hx::builders::live_count(), 0u);
    EXPECT_EQ(hx::builders::live_profiles(), 0u);  // the builder's end takes its profiles
}

TEST_F(MeshBuilderTest, CommitAnswersDecideWhetherAFeatureIsMadeAfterTheMark) {
    struct Case {
        const char* what;
        std::function<void()> program;
        int answer;      // what the caller sees (0 for an exception caught below)
        bool throws;
        std::size_t made;
    };
    // The sign decides: 0, -2 and -3 make the feature, and the negative ones still reach the
    // caller as they are, while a positive code or an exception makes none.
    const Case cases[] = {
        {"success", [] {}, 0, false, 1},
        {"success with warnings (-2)", [] { hx::program("JA_FEATURE_BUILDER_commit_feature").returns(-2); }, -2, false, 1},
        {"success with warnings (-3)", [] { hx::program("JA_FEATURE_BUILDER_commit_feature").returns(-3); }, -3, false, 1},
        {"an error code", [] { hx::program("JA_FEATURE_BUILDER_commit_feature").returns(670463); }, 670463, false, 0},
        {"an exception", [] { hx::program("JA_FEATURE_BUILDER_commit_feature").throws(670952); }, 670952, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned builder = through_curves();
        int mark = 0;
        ASSERT_EQ(JA_SESSION_set_undo_mark(1, "Through Curves", &mark), 0);
        // Programmed only after the builder is filled and the mark set, so that nothing but the
        // commit is affected.
        c.program();
        unsigned feature = 0;
        int answer = 0;
        bool thrown = false;
        try {
            answer = JA_FEATURE_BUILDER_commit_feature(builder, &feature);
        } catch (const Norvik::Error::Exception& e) {
            thrown = true;
            // For an exception its code takes the place of the answer, so the last case compares
            // 670952.
            answer = e.askCode();
        }
        // Cleared right after the commit, so that the programmed answer cannot carry over into the
        // next case.
        hx::clear_program("JA_FEATURE_BUILDER_commit_feature");
        EXPECT_EQ(thrown, c.throws);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(skin_features(), c.made);
        // The output tag stays 0 unless a feature was made, so a caller can tell a warning from a
        // failure by it.
        EXPECT_EQ(feature != 0, c.made == 1);
        // The undo is run in every case, also where nothing was made, so each case starts its
        // count from zero features.
        ASSERT_EQ(JA_SESSION_undo_to_mark(mark, nullptr), 0);
        EXPECT_EQ(skin_features(), 0u);
        JA_SESSION_delete_undo_mark(mark, nullptr);
        // The builder was made before the mark, so it outlives the undo and still has to be
        // destroyed.
        EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
    }
}

TEST_F(MeshBuilderTest, UndoRestoresABuilderAndABadToleranceTextKeepsTheOld) {
    const unsigned builder = through_curves();
    // The third text is an expression, to show that the text is kept as written beside its value.
    const char* good[] = {"0.01", "0.5", "2*0.01"};
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_tolerance_string(builder, 3, good), 0);

    // The first text is valid and only the second is not. If texts were stored one by one,
    // tolerance 0 would now read "0.02"; the check below expects "0.01", so the whole set is
    // refused together.
    const char* bad[] = {"0.02", "not a number", "0.03"};
    EXPECT_EQ(JA_MESH_SURFACE_BUILDER_set_tolerance_string(builder, 3, bad), EXP_ERR_BAD_TOLERANCE);
    // Tolerance `i` as the builder hands it out: its text and its value.
    const auto tolerance = [&](int i) {
        char** texts = nullptr;
        double* values = nullptr;
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_get_tolerance_string(builder, 3, &texts), 0);
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_get_tolerances(builder, 3, &values), 0);
        // An array that was not handed out reads as an empty text or -1, which matches no
        // tolerance in this test.
        const std::pair<std::string, double> out{texts ? texts[i] : "", values ? values[i] : -1};
        // Both arrays belong to the caller and are released on each call, after the pair has been
        // copied out.
        SM_free(texts);
        SM_free(values);
        return out;
    };
    EXPECT_EQ(tolerance(0).first, "0.01");
    // The pair compares the doubles exactly. That holds here because doubling 0.01 changes only
    // the exponent and gives the very value of 0.02.
    EXPECT_EQ(tolerance(2), (std::pair<std::string, double>{"2*0.01", 0.02}));

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit");
    // With a count of 1 only the first tolerance is replaced.
    const char* other[] = {"0.1"};
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_tolerance_string(builder, 1, other), 0);
    // All words are set to 7, which differs from the 0 they start with, so a state that was not
    // restored would show.
    const int words[10] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    ASSERT_EQ(SKIN_journal_feature_parameters(builder, nullptr, 3, words), 0);
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_remove_profile_string(builder, 0, 1), 0);
    EXPECT_EQ(hx::builders::slot_strings(builder, 0).size(), 1u);
    // The three changes since the mark (a tolerance, the words and a removed string) are taken
    // back together, although nothing was committed.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);

    EXPECT_EQ(hx::builders::slot_strings(builder, 0).size(), 2u);
    EXPECT_EQ(tolerance(0), (std::pair<std::string, double>{"0.01", 0.01}));
    SKIN_PARAMETERS_s* words_back = nullptr;
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_get_parameters_data(builder, &words_back), 0);
    // No words were given before the mark, so the restored state is the initial 0 rather than 7.
    EXPECT_EQ(words_back->words[0], 0);
    SM_free(words_back);
    EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
}

TEST_F(MeshBuilderTest, BadBuildersKindsAndSlotsAnswerAnErrorAndChangeNothing) {
    const unsigned builder = through_curves();
    CMP_profile_s* sections = nullptr;
    // This is a copy of slot 0, not the builder's own profile; a case below tries to build into
    // it.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_get_profile(builder, 0, &sections), 0);
    tag_t curve = NULL_TAG;
    const tag_t section = section_at(5, &curve);
    CMP_profile_s* spine = nullptr;
    // A valid, unbuilt target for the refused builds, so that only the argument under test can be
    // the cause of each refusal.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(builder, &spine), 0);
    unsigned block = 0;
    // A living builder of another kind, to show that the kind is checked and not just the tag.
    ASSERT_EQ(JA_FEATURE_create_block_feature_builder(part, NULL_TAG, &block), 0);
    struct Case {
        const char* what;
        std::function<int()> call;
        int code;
    };
    const Case cases[] = {
        {"no such builder", [&] { return JA_MESH_SURFACE_BUILDER_set_feature_type(4242, 3); }, JA_BUILDER_ERR_NO_BUILDER},
        {"a block builder is no mesh builder", [&] { return JA_MESH_SURFACE_BUILDER_set_feature_type(block, 3); },
         JA_BUILDER_ERR_NO_BUILDER},
        {"a mesh builder is no block builder",
         [&] { return JA_BLOCK_FEATURE_BUILDER_set_boolean_operation_and_target(builder, 1, NULL_TAG); },
         JA_BUILDER_ERR_NO_BUILDER},
        {"string kind 0",
         [&] { return JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, 0, 3, 0, 1, &section, false, spine); },
         JA_BUILDER_ERR_BAD_ARGUMENT},
        {"string kind 6",
         [&] { return JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, 6, 3, 0, 1, &section, false, spine); },
         JA_BUILDER_ERR_BAD_ARGUMENT},
        {"a profile the builder did not make",
         [&] {
             // The string kind and section are valid here; the record is refused because the
             // builder has never handed it out.
             CMP_profile_s own{};
             return JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, 5, 3, 0, 1, &section, false, &own);
         },
         JA_BUILDER_ERR_NO_SLOT},
        {"a slot not created", [&] {
             // Only two profiles were made for a builder of this type, so there is nothing to copy
             // for slot 3.
             CMP_profile_s* copy = nullptr;
             return JA_MESH_SURFACE_BUILDER_get_profile(builder, 3, &copy);
         },
         JA_BUILDER_ERR_NO_SLOT},
        {"a string position past the end", [&] { return JA_MESH_SURFACE_BUILDER_remove_profile_string(builder, 0, 3); },
         JA_BUILDER_ERR_BAD_ARGUMENT},
        {"a rebuild journal without a record", [&] { return SKIN_journalx_surface_rebuilder_data(builder, nullptr, false); },
         JA_BUILDER_ERR_BAD_ARGUMENT},
        {"building into a copy handed out",
         [&] { return JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, 1, 3, 0, 1, &section, false, sections); },
         JA_BUILDER_ERR_NO_SLOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.code);
        // Checked after each case: both section strings are still there and the spine is still
        // empty, so no refusal came after a partial change.
        EXPECT_EQ(hx::builders::slot_strings(builder, 0).size(), 2u);
        EXPECT_TRUE(hx::builders::slot_strings(builder, 1).empty());
    }
    // The copy is the caller's until disposed of; spine goes with the builder.
    EXPECT_EQ(hx::profile::strings_of(sections).size(), 2u);
    EXPECT_EQ(JA_MESH_PROFILE_STRING_dispose(sections), 0);
    // The first disposal ended the copy, so a second one answers an error instead of releasing it
    // again.
    EXPECT_EQ(JA_MESH_PROFILE_STRING_dispose(sections), JA_BUILDER_ERR_NO_SLOT);
    EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
    // A destroyed builder's tag is treated like one that never existed.
    EXPECT_EQ(JA_BUILDER_destroy(builder), JA_BUILDER_ERR_NO_BUILDER);
    EXPECT_EQ(JA_BUILDER_destroy(block), 0);
}

TEST_F(MeshBuilderTest, AnEditBuilderStartsFromTheFeatureAndItsCommitChangesItUndoably) {
    std::vector<tag_t> curves;
    const unsigned feature = committed_through_curves(&curves);
    unsigned builder = 0;
    // The JAX_ calls are used side by side with the JA_ ones and work on the same builder tags.
    ASSERT_EQ(JAX_FEATURE_create_mesh_surface_builder(part, feature, &builder), 0);
    // No profile was made or built on this builder; its strings come from the feature it was
    // created for.
    EXPECT_EQ(hx::builders::slot_strings(builder, 0), (Strings{{curves[0]}, {curves[1]}}));
    CMP_profile_s* copy = nullptr;
    ASSERT_EQ(JAX_MESH_SURFACE_BUILDER_get_profile(builder, 0, &copy), 0);
    CMP_profile_s working{};
    // The working copy has strings of its own, so it can be read and freed apart from the copy the
    // builder handed out.
    ASSERT_EQ(CMP_copy_cmp_profile_1(copy, &working), 0);
    EXPECT_EQ(hx::profile::strings_of(&working), (Strings{{curves[0]}, {curves[1]}}));
    // Source and target must differ; the refused call leaves the strings as they were, to be freed
    // once below.
    EXPECT_EQ(CMP_copy_cmp_profile_1(&working, &working), CMP_ERR_NOT_A_PROFILE);
    // The record itself is a local variable, so only what it holds is freed.
    CMP_free_cmp_profile(&working);
    EXPECT_EQ(JAX_MESH_PROFILE_STRING_dispose(copy), 0);

    // The distance tolerance as the feature's own parameters hold it: its
    // expression and that expression's value.
    const auto distance_tolerance = [&] {
        const Norvik::SKIN_PARMS* parms = hx::skin::parms_of(feature);
        // The parameters hold tags of expressions, not numbers; the first is the distance
        // tolerance. An empty array gives a null tag, which is not dereferenced as an element.
        const tag_t exp = parms->tol_exps.length > 0 ? static_cast<const tag_t*>(parms->tol_exps.elements)[0] : NULL_TAG;
        double value = -1;
        EXP_ask_value_of_exp(exp, &value);
        return std::pair<tag_t, double>{exp, value};
    };
    const auto made_with = distance_tolerance();
    // No tolerance text was given to the builder, yet the feature has an expression for it, with
    // the value 0.001.
    EXPECT_DOUBLE_EQ(made_with.second, 0.001);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit Parameters");
    // String positions count from 1, so position 2 removes the second string and leaves the first
    // curve.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_remove_profile_string(builder, 0, 2), 0);
    const char* distance[] = {"0.05"};
    ASSERT_EQ(JAX_MESH_SURFACE_BUILDER_set_tolerance_string(builder, 1, distance), 0);
    unsigned edited = 0;
    ASSERT_EQ(JAX_FEATURE_BUILDER_commit_feature(builder, &edited), 0);
    // The commit of an edit builder answers the feature it was made for instead of a new one.
    EXPECT_EQ(edited, feature);
    EXPECT_EQ(hx::builders::skin_of(feature)->slots[0], (Strings{{curves[0]}}));
    // The tag must be unchanged as well as the value new: the expression is edited in place, not
    // replaced by another.
    EXPECT_EQ(distance_tolerance(), (std::pair<tag_t, double>{made_with.first, 0.05})) << "its own expression edited";
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(hx::builders::skin_of(feature)->slots[0], (Strings{{curves[0]}, {curves[1]}}));
    // Both tag and value are compared, so the undo has to bring back the old value in the same
    // expression.
    EXPECT_EQ(distance_tolerance(), made_with);
    // Once registered, the builder is destroyed by the delete call below, so the test makes no
    // destroy call of its own; the count of living builders confirms it.
    SKIN_set_feature_builder(builder);
    SKIN_delete_feature_builder();
    EXPECT_EQ(SKIN_get_feature_builder(), 0u);
    EXPECT_EQ(hx::builders::live_count(), 0u);
}

TEST_F(MeshBuilderTest, AnEditAddsStringsThroughAnExtraProfileAndCopiesCarryThePoints) {
    std::vector<tag_t> curves;
    const unsigned feature = committed_through_curves(&curves);
    unsigned builder = 0;
    ASSERT_EQ(JA_FEATURE_create_mesh_surface_builder(part, feature, &builder), 0);

    CMP_profile_s* fresh = nullptr;
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(builder, &fresh), 0);
    // An extra profile must hold strings before it can be adopted, and this one has just been
    // made.
    EXPECT_EQ(JA_MESH_SURFACE_BUILDER_adopt_profile(builder, 1, fresh), CMP_ERR_BAD_STRINGS) << "nothing selected yet";
    const tag_t added = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    ASSERT_EQ(CMP_set_cmp_from_tags(1, 1, 1, &added, nullptr, fresh), 0);
    // The strings are there by now, so the refusal is due to the 6 alone; the same call with 1
    // succeeds next.
    EXPECT_EQ(JA_MESH_SURFACE_BUILDER_adopt_profile(builder, 6, fresh), JA_BUILDER_ERR_BAD_ARGUMENT);
    EXPECT_EQ(JA_MESH_SURFACE_BUILDER_adopt_profile(builder, 1, fresh), 0);
    const struct {
        // The first row has an order that is neither before nor after, with a valid position. The
        // others have a valid order, but position 0 lies before the first string and 3 lies past
        // the two there are.
        int order, position, code;
    } refused[] = {{2, 1, JA_BUILDER_ERR_BAD_ARGUMENT}, {JA_MESH_PROFILE_STRING_ORDER_BEFORE, 0, JA_BUILDER_ERR_BAD_ARGUMENT},
                   {JA_MESH_PROFILE_STRING_ORDER_AFTER, 3, JA_BUILDER_ERR_BAD_ARGUMENT}};
    for (const auto& r : refused)
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_insert_profile_string(builder, 0, r.order, r.position), r.code);
    EXPECT_EQ(hx::builders::slot_strings(builder, 0), (Strings{{curves[0]}, {curves[1]}}));
    // Before position 2 means between the two strings, which gives first, added, second.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_insert_profile_string(builder, 0, JA_MESH_PROFILE_STRING_ORDER_BEFORE, 2), 0);
    EXPECT_EQ(hx::builders::slot_strings(builder, 0), (Strings{{curves[0]}, {added}, {curves[1]}}));
    // Disposing of the adopted profile ends the adoption, so the next insertion has no source. The
    // string already inserted stays, as the three lists of alignment points below show.
    ASSERT_EQ(JA_MESH_PROFILE_STRING_dispose(fresh), 0);
    EXPECT_EQ(JA_MESH_SURFACE_BUILDER_insert_profile_string(builder, 0, 0, 0), JA_BUILDER_ERR_NO_SLOT)
        << "no extra profile left";

    const int indices[] = {1, 1};
    const double positions[] = {0.5, 1.0};
    // Gives two points to string 2, which is the inserted one.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_profile_point_alignment(builder, 2, 2, indices, positions), 0);
    const auto points_of_copy = [&] {
        CMP_profile_s* copy = nullptr;
        EXPECT_EQ(JA_MESH_SURFACE_BUILDER_get_profile(builder, 0, &copy), 0);
        std::vector<std::vector<tag_t>> lists;
        // The copy's alignments form a list of lists, one inner list per string, so they are read
        // in two steps.
        for (tag_t list : hx::kernel::list_words(copy->alignments)) lists.push_back(hx::kernel::list_words(list));
        // The copy is disposed of here because the words were copied out; otherwise it would count
        // as a living profile.
        JA_MESH_PROFILE_STRING_dispose(copy);
        return lists;
    };
    // Only the second string has points, whose two pairs of index and position come back as four
    // words. The strings without points still have an empty list each, which keeps the lists in
    // step with the strings.
    EXPECT_EQ(points_of_copy(), (Strings{{}, {1, 5000, 1, 1}, {}}));
    // Removal hides the points but does not lose them: the restore two steps on brings back the
    // same lists without their being given again.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_remove_points_alignment(builder), 0);
    EXPECT_EQ(points_of_copy(), Strings{}) << "a copy without points has no alignment entries";
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_restore_points_alignment(builder), 0);
    EXPECT_EQ(points_of_copy(), (Strings{{}, {1, 5000, 1, 1}, {}}));
    EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
    // All copies were disposed of above and the remaining profiles went with the builder.
    EXPECT_EQ(hx::builders::live_profiles(), 0u);
}

TEST_F(MeshBuilderTest, ProfilesBuiltAsAStringKindFillTheSlotsOfTheFeatureType) {
    // Each command makes its profiles in an order of its own and builds each
    // as a string kind; what stands for a slot, and what the commit keeps,
    // goes by kind. Kind 0: a profile made and left unbuilt.
    struct Case {
        const char* what;
        int feature_type;
        std::vector<int> kinds;         // one profile per entry, in the order made
        std::array<int, 5> slot_of;     // per slot, the entry whose section it keeps (-1: none)
    };
    // The slot depends on kind and feature type together. Kind 5 fills slot 3 in a curve mesh
    // (type 2) but slot 1 in through curves (type 3). In the last row entry 0 stays unbuilt, so
    // kind 1 puts entry 1 into slot 0 and kind 2 puts entry 2 into slot 1.
    const Case cases[] = {
        {"through curve mesh", 2, {1, 2, 3, 5, 4}, {0, 1, 2, 3, 4}},
        {"through curves", 3, {1, 5, 3}, {0, 1, 2, -1, -1}},
        {"ruled", 4, {1, 5}, {0, 1, -1, -1, -1}},
        {"a profile made before the strings' own ones", 8, {0, 1, 2}, {1, 2, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned builder = 0;
        ASSERT_EQ(JA_FEATURE_create_mesh_surface_builder(part, NULL_TAG, &builder), 0);
        ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_feature_type(builder, c.feature_type), 0);
        std::vector<tag_t> curves;
        for (int kind : c.kinds) {
            CMP_profile_s* profile = nullptr;
            ASSERT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(builder, &profile), 0);
            tag_t curve = NULL_TAG;
            // The number of curves so far serves as the height, so the sections lie at y = 0, 1, 2
            // and so on.
            const tag_t section = section_at(static_cast<double>(curves.size()), &curve);
            curves.push_back(curve);
            // The curve is already in the list at this point, so entry numbers and curve positions
            // stay in step even when a profile is left unbuilt.
            if (kind == 0) continue;
            ASSERT_EQ(JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, kind, c.feature_type, 0, 1,
                                                                          &section, false, profile),
                      0);
        }
        unsigned feature = 0;
        ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(builder, &feature), 0);
        // All five slots are compared, also the ones expected empty, so a section that landed in a
        // second slot would be noticed.
        for (int slot = 0; slot < 5; ++slot) {
            SCOPED_TRACE(slot);
            const int entry = c.slot_of[static_cast<std::size_t>(slot)];
            const Strings expected = entry < 0 ? Strings{} : Strings{{curves[static_cast<std::size_t>(entry)]}};
            // The builder must answer the same after the commit as the feature it made.
            EXPECT_EQ(hx::builders::slot_strings(builder, slot), expected);
            EXPECT_EQ(hx::builders::skin_of(feature)->slots[static_cast<std::size_t>(slot)], expected);
        }
        EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
    }
}

TEST_F(MeshBuilderTest, AnEditThatBuildsItsStringsAnewKeepsOnlyWhatItBuilt) {
    // A through-curves feature with two sections and a template.
    std::vector<tag_t> curves;
    const unsigned made = through_curves(&curves);
    CMP_profile_s* spine = nullptr;
    CMP_profile_s* template_profile = nullptr;
    // The spine is made between the sections and the template but never built, so the template has
    // to reach slot 2 by its kind, 3, and not by the number of built profiles.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(made, &spine), 0);
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(made, &template_profile), 0);
    tag_t template_curve = NULL_TAG;
    const tag_t template_section = section_at(9, &template_curve);
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_build_profile_from_sections(made, false, 3, 3, 0, 1, &template_section, false,
                                                                  template_profile),
              0);
    unsigned feature = 0;
    ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(made, &feature), 0);
    ASSERT_EQ(JA_BUILDER_destroy(made), 0);
    ASSERT_EQ(hx::builders::skin_of(feature)->slots[2], (Strings{{template_curve}}));

    // The edit command makes its three profiles (beside the feature's
    // strings) and builds only the sections, from one new section.
    unsigned builder = 0;
    ASSERT_EQ(JA_FEATURE_create_mesh_surface_builder(part, feature, &builder), 0);
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_feature_type(builder, 3), 0);
    CMP_profile_s* profiles[3] = {};
    // Making profiles does not touch the strings taken from the feature; the checks after the next
    // build still find them in slots 0 and 2.
    for (CMP_profile_s*& profile : profiles) ASSERT_EQ(JA_MESH_SURFACE_BUILDER_new_profile(builder, &profile), 0);
    tag_t added = NULL_TAG;
    const tag_t section = section_at(5, &added);
    // Strings built for insertion stand for no slot.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, 1, 3, 0, 1, &section, true, profiles[1]),
              0);
    EXPECT_EQ(hx::builders::slot_strings(builder, 0), (Strings{{curves[0]}, {curves[1]}}));
    EXPECT_EQ(hx::builders::slot_strings(builder, 2), (Strings{{template_curve}}));
    // The same call as above, with the insertion flag false. This first real build replaces the
    // feature's strings as a whole: slot 0 gets the new curve, and the template is dropped
    // although nothing was built for it.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, 1, 3, 0, 1, &section, false, profiles[0]),
              0);
    EXPECT_EQ(hx::builders::slot_strings(builder, 0), (Strings{{added}}));
    CMP_profile_s* copy = nullptr;
    // The slot answers an error, not an empty copy, since no built profile stands for it any more.
    EXPECT_EQ(JA_MESH_SURFACE_BUILDER_get_profile(builder, 2, &copy), JA_BUILDER_ERR_NO_SLOT);

    unsigned edited = 0;
    ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(builder, &edited), 0);
    EXPECT_EQ(edited, feature);
    EXPECT_EQ(hx::builders::skin_of(feature)->slots[0], (Strings{{added}}));
    // The feature had a template before this edit, so an empty slot shows that the commit cleared
    // it rather than left it alone.
    EXPECT_TRUE(hx::builders::skin_of(feature)->slots[2].empty());
    EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
}

TEST_F(MeshBuilderTest, TheBuilderObjectsSettingsReachTheFeatureAndLetLaterCommitsEditIt) {
    std::vector<tag_t> curves;
    const unsigned builder = through_curves(&curves);
    // The object and the tag lead to the same builder: settings made on the object are committed
    // through the tag.
    Norvik::FeatureBuilder* object = JA_BUILDER_ask_object(builder);
    ASSERT_NE(object, nullptr);
    Norvik::MeshSurfaceBuilder* mesh_object = object->AsMeshSurfaceBuilder();
    ASSERT_NE(mesh_object, nullptr);
    // Replaces type 3, which the helper had set, so the 8 read from the feature must come from the
    // object.
    ASSERT_EQ(mesh_object->SetFeatureType(8), 0);
    ASSERT_EQ(mesh_object->SetAlignmentMethod(6), 0);
    ASSERT_EQ(mesh_object->SetTransitionControl(3), 0);
    unsigned first = 0;
    ASSERT_EQ(JAX_FEATURE_BUILDER_commit_feature(builder, &first), 0);
    ASSERT_EQ(skin_features(), 1u);
    EXPECT_EQ(hx::builders::skin_of(first)->feature_type, 8);
    EXPECT_EQ(hx::builders::skin_of(first)->alignment_method, 6);
    EXPECT_EQ(hx::builders::skin_of(first)->transition_control, 3);

    struct Case {
        const char* what;
        std::function<int()> call;
        int code;
    };
    // All of these are refused with the same code. The last names a feature that exists, so it is
    // the creating mode that rules it out.
    const Case refused[] = {
        {"alignment 0", [&] { return mesh_object->SetAlignmentMethod(0); }, JA_BUILDER_ERR_BAD_ARGUMENT},
        {"alignment 9", [&] { return mesh_object->SetAlignmentMethod(9); }, JA_BUILDER_ERR_BAD_ARGUMENT},
        {"transition 4", [&] { return mesh_object->SetTransitionControl(4); }, JA_BUILDER_ERR_BAD_ARGUMENT},
        {"edit mode 2", [&] { return mesh_object->SetEditMode(2); }, JA_BUILDER_ERR_BAD_ARGUMENT},
        {"a feature to edit while creating", [&] { return mesh_object->SetFeature(first); }, JA_BUILDER_ERR_BAD_ARGUMENT},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.code);
    }
    // Told to go on with the new feature, the builder edits it from now on.
    ASSERT_EQ(mesh_object->SetEditMode(1), 0);
    // With the mode right, an unknown feature now gets a code of its own instead of the bad
    // argument seen above.
    EXPECT_EQ(mesh_object->SetFeature(4242), JA_BUILDER_ERR_NO_FEATURE);
    ASSERT_EQ(mesh_object->SetFeature(first), 0);
    unsigned second = 0;
    ASSERT_EQ(JAX_FEATURE_BUILDER_commit_feature(builder, &second), 0);
    // The same tag and an unchanged number of skin features show an edit, not a second feature.
    EXPECT_EQ(second, first);
    EXPECT_EQ(skin_features(), 1u);
    EXPECT_EQ(hx::builders::skin_of(first)->alignment_method, 6) << "the refused settings changed nothing";
    // Back in creating mode the builder forgets the feature it was editing, so the commit makes a
    // second one.
    ASSERT_EQ(mesh_object->SetEditMode(0), 0);
    ASSERT_EQ(JAX_FEATURE_BUILDER_commit_feature(builder, &second), 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(skin_features(), 2u);

    unsigned block = 0;
    ASSERT_EQ(JA_FEATURE_create_block_feature_builder(part, NULL_TAG, &block), 0);
    // The conversion answers null for a builder of another kind, so its result must be checked
    // before use.
    EXPECT_EQ(JA_BUILDER_ask_object(block)->AsMeshSurfaceBuilder(), nullptr);
    EXPECT_EQ(JA_BUILDER_destroy(block), 0);
    EXPECT_EQ(JAX_BUILDER_destroy(builder), 0);
    EXPECT_EQ(mesh_object->SetAlignmentMethod(1), JA_BUILDER_ERR_NO_BUILDER);
}

TEST_F(MeshBuilderTest, EachBuilderKindCommitsAFeatureOfItsOwn) {
    using Create = int (*)(tag_t, tag_t, unsigned*);
    struct Case {
        const char* name;
        Create create;
        std::function<int(unsigned)> setup;
    };
    const double origin[3] = {0, 0, 0}, corner[3] = {1, 1, 1};
    // Each row pairs a creating call with one setting that only its kind of builder takes; the
    // name is also what the committed feature must be called.
    const Case cases[] = {
        {"Block", &JA_FEATURE_create_block_feature_builder,
         [&](unsigned b) { return JA_BLOCK_FEATURE_BUILDER_set_two_diagonal_points(b, origin, corner); }},
        {"Simple Hole", &JA_FEATURE_create_hole_feature_builder,
         [&](unsigned b) { return JAX_HOLE_FEATURE_BUILDER_set_simple_hole(b, origin, false, NULL_TAG, "10"); }},
        {"Studio Spline", &JA_FEATURE_create_studio_spline_builder,
         [&](unsigned b) { return JA_STUDIO_SPLINE_BUILDER_set_degree(b, 3); }},
        {"Overcrown", &JA_FEATURE_create_overcrown_feature_builder,
         [&](unsigned b) { return JAX_RPO_BUILDER_show_positioning_dimensions(b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned builder = 0;
        ASSERT_EQ(c.create(part, NULL_TAG, &builder), 0);
        // The setting is called twice: here it must succeed on the living builder, and after the
        // destroy it must answer that there is no builder.
        EXPECT_EQ(c.setup(builder), 0);
        unsigned feature = 0;
        ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(builder, &feature), 0);
        EXPECT_EQ(hx::feature::name_of(hx::feature::record(feature)), c.name);
        EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
        EXPECT_EQ(c.setup(builder), JA_BUILDER_ERR_NO_BUILDER);
    }
    // A builder for a feature that is not there is refused.
    unsigned builder = 0;
    EXPECT_EQ(JA_FEATURE_create_block_feature_builder(part, 4242, &builder), JA_BUILDER_ERR_NO_FEATURE);
    // A refused creation leaves the output at 0, so there is no builder to destroy.
    EXPECT_EQ(builder, 0u);
}

TEST_F(MeshBuilderTest, ABuilderLeftAliveFailsTheBalance) {
    unsigned builder = 0;
    ASSERT_EQ(JA_FEATURE_create_studio_spline_builder(part, NULL_TAG, &builder), 0);
    EXPECT_THAT(hx::check_balance(), testing::Contains(HasSubstr("builder(s) still alive")));
    // Destroyed before the test ends, because the fixture makes the same balance check.
    ASSERT_EQ(JA_BUILDER_destroy(builder), 0);
    EXPECT_TRUE(hx::check_balance().empty());
}

}  // namespace

namespace {
// The ints of a constraint attribute of the feature's parameters, read
// through the object manager as the commands read them.
std::vector<int> constraint_ints(tag_t feature, const Norvik::OM::AttributeId& att) {
    Norvik::SKIN_PARMS* parms = hx::skin::parms_of(feature);
    int length = 0;
    // A failed read answers a single -1, which no test expects, so it cannot be mistaken for an
    // empty attribute.
    if (OM_ask_array_length(parms, att, &length) != 0) return {-1};
    std::vector<int> values(static_cast<std::size_t>(length));
    // An empty array is returned without asking for its values, since there is no buffer to fill.
    if (length > 0 && OM_ask_ints(parms, att, values.data()) != 0) return {-1};
    return values;
}

REBUILD_data_s rebuild_options(double g0) {
    // Starts from zeros, so fields not set below have a known value.
    REBUILD_data_s r{};
    // The two directions get different types, so a mix-up between them would show.
    r.rebuild_type[0] = REBUILD_MANUAL;
    r.rebuild_type[1] = REBUILD_ADVANCED;
    r.degree[0] = r.degree[1] = 5;
    r.max_degree[0] = r.max_degree[1] = 7;
    r.max_segments[0] = r.max_segments[1] = 40;
    // The only value that varies between callers; it tells whose record is being read back.
    r.tolerance[0] = g0;
    r.tolerance[1] = 0.5;
    r.tolerance[2] = 0.1;
    return r;
}
}  // namespace

TEST_F(MeshBuilderTest, AConstrainedCommitKeepsItsConstraintsAndRefitDataUntilUndone) {
    const unsigned builder = through_curves();
    const tag_t start_faces = OM_ask_object_tag(SC_FACEFactory::sc_face(part));
    // Two separate collectors, so that start and end faces can be told apart when they are read
    // back. They hold no faces, as only their tags matter here.
    const tag_t end_faces = OM_ask_object_tag(SC_FACEFactory::sc_face(part));
    const int flags[] = {1, 1};
    const tag_t collectors[] = {start_faces, end_faces};
    const int types[] = {JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_G1, JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_G2};
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(builder, 2, flags, 2, collectors, 2, types), 0);
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_face_constraint_direction(builder, 2), 0);
    const REBUILD_data_s journaled = rebuild_options(0.004);
    // The last argument is the switch that the builder answers again as primary further down.
    ASSERT_EQ(SKIN_journalx_surface_rebuilder_data(builder, &journaled, true), 0);

    int mark = 0;
    ASSERT_EQ(JA_SESSION_set_undo_mark(1, "Through Curves", &mark), 0);
    unsigned feature = 0;
    ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(builder, &feature), 0);

    // The feature reads back what the builder held, by the ids the commands use.
    ASSERT_TRUE(OM_check_ptr_class(hx::skin::parms_of(feature), Norvik::SKIN_CONSTR_feature_parms_c));
    using C = Norvik::SKIN_CONSTR_feature_parms;
    // The two types read back as 1 for G1 and 2 for G2, in the order start, end.
    EXPECT_EQ(constraint_ints(feature, ATT_ctype__SURFACES7221), (std::vector<int>{1, 2}));
    // Tags are read through the integer call, so the expected ones are converted to int as well.
    EXPECT_EQ(constraint_ints(feature, ATT_constraint_col__SURFACES412),
              (std::vector<int>{static_cast<int>(start_faces), static_cast<int>(end_faces)}));
    EXPECT_EQ(constraint_ints(feature, C::numfAttId), (std::vector<int>{1, 1}));
    const auto* parms = static_cast<const C*>(hx::skin::parms_of(feature));
    EXPECT_EQ(parms->direction, 2);
    void* refit = nullptr;
    ASSERT_EQ(OM_ask_pointer(hx::skin::parms_of(feature), ATT_do_refit__SURFACES4422, &refit), 0);
    // The attribute and the accessor must lead to the same record, not to two equal ones.
    ASSERT_EQ(refit, parms->GetRefitData());
    ASSERT_NE(parms->GetRefitData(), nullptr);
    EXPECT_DOUBLE_EQ(parms->GetRefitData()->tolerance[0], 0.004);
    EXPECT_EQ(parms->GetRefitData()->max_segments[1], 40);

    // The rebuild options journaled before the commit are what the builder answers after it.
    REBUILD_data_s answered{};
    logical primary = false;
    // The builder is still alive after its commit and goes on answering what was journaled.
    ASSERT_EQ(SKIN_askx_surface_rebuilder_data(builder, &answered, &primary), 0);
    EXPECT_TRUE(primary);
    EXPECT_EQ(answered.rebuild_type[1], REBUILD_ADVANCED);
    EXPECT_EQ(answered.degree[0], 5);
    EXPECT_EQ(answered.max_degree[1], 7);
    EXPECT_DOUBLE_EQ(answered.tolerance[0], 0.004);
    EXPECT_DOUBLE_EQ(answered.tolerance[2], 0.1);

    // A builder for the feature starts from its refit data and constraints.
    unsigned editor = 0;
    ASSERT_EQ(JA_FEATURE_create_mesh_surface_builder(part, feature, &editor), 0);
    REBUILD_data_s inherited{};
    ASSERT_EQ(SKIN_ask_surface_rebuilder_data(editor, &inherited), 0);
    // Nothing was journaled to this builder, so the 0.004 can only come from the feature.
    EXPECT_DOUBLE_EQ(inherited.tolerance[0], 0.004);
    unsigned same = 0;
    // Committed without any setting, to show that an edit carries over constraints it was not told
    // about.
    ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(editor, &same), 0);
    EXPECT_EQ(constraint_ints(feature, ATT_ctype__SURFACES7221), (std::vector<int>{1, 2}))
        << "an edit keeps the constraints";
    // This builder was made after the mark, so it is destroyed before the undo; the first one
    // predates the mark and is destroyed at the end.
    EXPECT_EQ(JA_BUILDER_destroy(editor), 0);

    // Undo to the builder's mark takes the feature with its attributes.
    ASSERT_EQ(JA_SESSION_undo_to_mark(mark, nullptr), 0);
    JA_SESSION_delete_undo_mark(mark, nullptr);
    EXPECT_EQ(skin_features(), 0u);
    // The parameters go with the feature, so pointers to them taken above must not be used from
    // here on.
    EXPECT_EQ(hx::skin::parms_of(feature), nullptr);
    EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
}

TEST_F(MeshBuilderTest, ConstraintTypesAndRebuildQueriesRefuseBadInputAndChangeNothing) {
    const unsigned builder = through_curves();
    const int flags[] = {0, 0};
    const int good[] = {1, 0};
    // Valid values are stored first, so that a refused call which wrote something would change
    // what the commit keeps.
    ASSERT_EQ(JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(builder, 2, flags, 0, nullptr, 2, good), 0);
    const REBUILD_data_s journaled = rebuild_options(0.02);
    ASSERT_EQ(SKIN_journal_surface_rebuilder_data(builder, &journaled), 0);
    REBUILD_data_s out{};
    logical primary = false;
    struct Case {
        const char* what;
        std::function<int()> call;
        int code;
    };
    const Case cases[] = {
        {"a continuity above curvature",
         [&] {
             // The bound is 2, the value of G2, so 3 is the first one too high. The other entry is
             // valid, and the call must still be refused as a whole.
             const int types[] = {3, 0};
             return JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(builder, 2, flags, 0, nullptr, 2, types);
         },
         JA_BUILDER_ERR_BAD_ARGUMENT},
        {"a negative continuity",
         [&] {
             // The same check through the call that sets only the types, here with the second
             // entry at fault.
             const int types[] = {0, -1};
             return JA_MESH_SURFACE_BUILDER_set_face_constraint_types(builder, 2, types);
         },
         JA_BUILDER_ERR_BAD_ARGUMENT},
        {"asking into no record", [&] { return SKIN_ask_surface_rebuilder_data(builder, nullptr); },
         JA_BUILDER_ERR_BAD_ARGUMENT},
        {"asking without a switch", [&] { return SKIN_askx_surface_rebuilder_data(builder, &out, nullptr); },
         JA_BUILDER_ERR_BAD_ARGUMENT},
        {"asking no builder", [&] { return SKIN_askx_surface_rebuilder_data(4242, &out, &primary); },
         JA_BUILDER_ERR_NO_BUILDER},
        {"journaling to no builder", [&] { return SKIN_journal_surface_rebuilder_data(4242, &journaled); },
         JA_BUILDER_ERR_NO_BUILDER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.code);
    }
    // Nothing refused reached the builder: its commit keeps what was set first.
    unsigned feature = 0;
    ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(builder, &feature), 0);
    const auto* parms = static_cast<const Norvik::SKIN_CONSTR_feature_parms*>(hx::skin::parms_of(feature));
    const auto* ctype = static_cast<const int*>(parms->ctype.elements);
    // The length is settled before two elements are read from the array.
    ASSERT_EQ(parms->ctype.length, 2);
    // The types are still 1 and 0, although the refused calls offered 3 and -1.
    EXPECT_EQ(std::vector<int>(ctype, ctype + 2), (std::vector<int>{1, 0}));
    EXPECT_DOUBLE_EQ(parms->GetRefitData()->tolerance[0], 0.02);
    EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
}

TEST_F(MeshBuilderTest, ABuilderWithoutRebuildOptionsAnswersNoRebuild) {
    const unsigned builder = through_curves();
    // Filled with other options, and the switch set to true, so that an answer which left its
    // outputs untouched would fail the checks below.
    REBUILD_data_s out = rebuild_options(0.3);
    logical primary = true;
    ASSERT_EQ(SKIN_askx_surface_rebuilder_data(builder, &out, &primary), 0);
    EXPECT_EQ(out.rebuild_type[0], REBUILD_NONE);
    EXPECT_EQ(out.rebuild_type[1], REBUILD_NONE);
    EXPECT_FALSE(primary);
    unsigned feature = 0;
    ASSERT_EQ(JA_FEATURE_BUILDER_commit_feature(builder, &feature), 0);
    // Without journaled options the feature gets no refit record at all, so code reading one has
    // to allow for null.
    EXPECT_EQ(static_cast<const Norvik::SKIN_CONSTR_feature_parms*>(hx::skin::parms_of(feature))->GetRefitData(),
              nullptr);
    EXPECT_EQ(JA_BUILDER_destroy(builder), 0);
}
