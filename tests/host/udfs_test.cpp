// The stand-in's user-defined features: definitions and placed instances as
// undoable model changes, and the library whose entries live in the
// session's file system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxfeature/frec_copy.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/rpo.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfs_library.h"
#include "hxuihelp/help.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Starting from null gives the first feature, passing the last one gives the next, and null ends
// the walk. The result keeps that order, so comparing two lists checks the sequence too. Tags are
// stored because records may disappear on undo.
std::vector<tag_t> features_of(tag_t part) {
    std::vector<tag_t> tags;
    for (FEATURE_RECORD_p_t f = FREC_cycle_frecs(part, nullptr); f != nullptr; f = FREC_cycle_frecs(part, f))
        tags.push_back(f->Tag());
    return tags;
}

// Works for definitions and for instances alike. The array belongs to the caller and is freed
// here, while the records it points to stay with the part. If the call fails, the test is marked
// as failed and the list is empty.
std::vector<tag_t> udf_features(FEATURE_RECORD_p_t udf) {
    FEATURE_RECORD_p_t* features = nullptr;
    int count = 0;
    EXPECT_EQ(UDFS_ask_udf_features(udf, &count, &features), 0);
    std::vector<tag_t> tags;
    for (int i = 0; i < count; ++i) tags.push_back(features[i]->Tag());
    SM_free(features);
    return tags;
}

// Each text is a block of its own. They go first, since their addresses are lost once the array is
// freed.
void free_texts(char** texts, int count) {
    for (int i = 0; i < count; ++i) SM_free(texts[i]);
    SM_free(texts);
}

// A work part with three features on one body and a datum the definition
// references; the definition is made in the test that needs it.
class UdfsTest : public HostTest {
protected:
    // The members are initialised in the order they are declared, and each one below uses the
    // part, so it has to stay at the top.
    FixturePart part{"work"};
    tag_t body = part.solid(6);
    // The datum is made before the other features and so is older than they are. A parent has to
    // be older than its child, which the test on replacing parents depends on.
    tag_t datum = part.feature(Norvik::BLOCK_PARMSClassId, "DATUM", {body});
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
    tag_t blend = part.feature(Norvik::BLEND_PARMSClassId, "BLEND", {body});
    tag_t width = part.expression("width", "20");

    // Builds a definition from pocket, boss and blend, in that order, with one ranged expression
    // and one reference. The result is null when the definition is refused, so tests check it
    // before use.
    FEATURE_RECORD_p_t define(const char* name = "BRACKET", int allow_explode = 1) {
        FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket), hx::feature::record(boss),
                                         hx::feature::record(blend)};
        // The range from 10 to 40 encloses the expression's value of 20. The limits are kept as
        // text, and the tests read them back as text.
        UDFS_exp_t range{};
        range.kind = UDFS_EXP_RANGE;
        range.expression = EXP_ask_object_of_exp(width);
        std::strcpy(range.prompt, "Width");
        std::strcpy(range.min, "10");
        std::strcpy(range.max, "40");
        // The arrays and the prompt are locals of this helper. Tests read them back from the
        // definition after it returns, so the definition has to hold copies of its own.
        UDFS_exp_t* exps[] = {&range};
        tag_t refs[] = {datum};
        char prompt[] = "Placement datum";
        char* prompts[] = {prompt};
        return UDFS_create_def(features, 3, exps, 1, refs, prompts, 1, name, allow_explode);
    }

    // What the host's placement does before it makes the instance: a copy of
    // each feature of the definition, mapped from its original.
    FEATURE_RECORD_p_t place(FEATURE_RECORD_p_t definition, tag_t reference) {
        // The map leads from each original to its replacement and has to be complete before the
        // instance is made: one pair for each feature of the definition and one for the datum.
        Norvik::OM_tag_map* map = OM_create_tag_map();
        // Each copy takes the parameter class of its original, so the blend is copied as a blend
        // and the other two as blocks.
        for (tag_t f : udf_features(definition))
            OM_insert_into_tag_map(map, f, part.feature(hx::feature::parms_of(f)->ClassId(), "COPY", {body}));
        OM_insert_into_tag_map(map, datum, reference);
        // The instance finds its features and its reference through the map. The map belongs to
        // this helper and is deleted once the instance exists.
        FEATURE_RECORD_p_t instance = UDFS_create_inst_feature(definition, "bracket.cgm", map,
                                                               Norvik::UDFS_ins_parmsClassId);
        OM_delete_object(map);
        return instance;
    }
};

TEST_F(UdfsTest, DefinitionPlacedAsInstanceAndUndoneLeavesTheModelAsBefore) {
    FEATURE_RECORD_p_t definition = define();
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(udf_features(definition), (std::vector<tag_t>{pocket, boss, blend}));
    // Taken after the definition is made, so going back to this state keeps the definition and
    // removes only the placement.
    const std::vector<tag_t> before = features_of(part.tag());

    // The mark precedes place, which makes the copies as well as the instance; one undo therefore
    // covers both.
    const int mark = UNDO_QJ_set_mark(1, "Create User Defined Feature");
    FEATURE_RECORD_p_t instance = place(definition, datum);
    ASSERT_NE(instance, nullptr);
    // After the undo the record pointer can no longer be used, so the instance is looked up by its
    // tag.
    const tag_t instance_tag = instance->Tag();
    EXPECT_TRUE(UDFS_is_a_udfs(instance));
    EXPECT_EQ(UDFS_ask_definition_of_instance(instance), definition);
    EXPECT_EQ(udf_features(instance).size(), 3u);
    // One placement adds four features: the three copies and the instance itself.
    EXPECT_EQ(features_of(part.tag()).size(), before.size() + 4);

    EXPECT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(features_of(part.tag()), before);
    EXPECT_EQ(FREC_ask_frec_of_tag(instance_tag), nullptr);
    EXPECT_EQ(udf_features(definition), (std::vector<tag_t>{pocket, boss, blend}));
    UNDO_QJ_delete_mark(mark, nullptr);
}

// The host's copy of a placement: each feature not yet mapped is copied
// into the work part with the expressions that drive it, every pair goes
// into the map, the expression callback sees the full map, and undo takes
// the copies back.
TEST_F(UdfsTest, FeatureCopyMapsCopiesAndTheirExpressionsUndoably) {
    // Gives the boss a driving expression, so the copy has an expression to carry over. The other
    // two features get none here.
    hx::rpo::set_expressions(boss, {{width, "Width"}});
    // This stands in the map as the pocket's copy before the call, so the pocket must not be
    // copied again. It is made before the features are counted and is not part of the expected
    // growth.
    const tag_t kept_copy = part.feature(Norvik::BLOCK_PARMSClassId, "KEPT", {body});
    Norvik::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, pocket, kept_copy);
    FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket), hx::feature::record(boss),
                                     hx::feature::record(blend)};
    // Carries data both ways through the callback's void pointer: the originals go in, and the
    // copies found in the map come out.
    struct Seen {
        tag_t boss_copy = NULL_TAG, width_copy = NULL_TAG;
        tag_t boss = NULL_TAG, width = NULL_TAG;
    } seen{NULL_TAG, NULL_TAG, boss, width};
    // The callback is a plain function pointer, so the lambda cannot capture and reaches the
    // test's variables through data. It looks the copies up while the call is still running, which
    // shows that the map is full by then. It returns 0 for success.
    const FREC_copy_exp_cb_t look = [](Norvik::OM_tag_map* m, void* data) {
        auto* s = static_cast<Seen*>(data);
        s->boss_copy = OM_lookup_in_tag_map(m, s->boss);
        s->width_copy = OM_lookup_in_tag_map(m, s->width);
        return 0;
    };
    // A 4 by 4 matrix with ones at indices 0, 5, 10 and 15, so the copies are not moved.
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<tag_t> before = features_of(part.tag());
    const int mark = UNDO_QJ_set_mark(1, "Copy");
    tag_t* new_tags = nullptr;
    ASSERT_EQ(FREC_copy_features(FREC_COPY_EXP_NEW, FREC_COPY_PARENT_NEW, identity, features, 3, map, nullptr,
                                 nullptr, look, &seen, &new_tags),
              0);
    ASSERT_NE(new_tags, nullptr);
    const tag_t boss_copy = OM_lookup_in_tag_map(map, boss);
    EXPECT_EQ(OM_lookup_in_tag_map(map, pocket), kept_copy);
    // The answer lists only what was newly made. The pocket was mapped already, so index 0 is the
    // copy of the boss and index 1 that of the blend, although three features were passed.
    EXPECT_EQ(new_tags[0], boss_copy);
    EXPECT_EQ(new_tags[1], OM_lookup_in_tag_map(map, blend));
    SM_free(new_tags);
    EXPECT_EQ(hx::feature::name_of(hx::feature::record(boss_copy)), "BOSS");
    EXPECT_EQ(hx::feature::bodies_of(boss_copy), (std::vector<tag_t>{body}));
    EXPECT_EQ(seen.boss_copy, boss_copy);
    ASSERT_NE(seen.width_copy, NULL_TAG);
    // The expression is copied too. The copied boss is driven by the new one, so changing the
    // original width would not reach it.
    EXPECT_NE(seen.width_copy, width);
    const std::vector<hx::rpo::LabelledExp> driving = hx::rpo::expressions_of(boss_copy);
    ASSERT_EQ(driving.size(), 1u);
    EXPECT_EQ(driving[0].exp, seen.width_copy);
    double value = 0;
    EXPECT_EQ(EXP_ask_value_of_exp(seen.width_copy, &value), 0);
    EXPECT_EQ(value, 20);
    // Two new features, not three, because the pocket already had its copy.
    EXPECT_EQ(features_of(part.tag()).size(), before.size() + 2);

    EXPECT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(features_of(part.tag()), before);
    // The copied expression goes with the undo as well, so its tag is answered with an error.
    EXPECT_EQ(EXP_ask_value_of_exp(seen.width_copy, &value), EXP_ERR_NO_EXP);
    UNDO_QJ_delete_mark(mark, nullptr);
    OM_delete_object(map);
}

// Without a map, or answering a programmed code, the copy makes nothing.
TEST_F(UdfsTest, FeatureCopyWithoutAMapOrWithAnErrorMakesNothing) {
    FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket)};
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<tag_t> before = features_of(part.tag());
    Norvik::OM_tag_map* map = OM_create_tag_map();
    for (const bool with_map : {false, true}) {
        // The first round passes no map and is answered with 0, the second passes one but meets
        // the programmed code. program_next is used so that the code applies to the next call
        // only.
        if (with_map) hx::program_next("FREC_copy_features").returns(670010);
        tag_t* new_tags = nullptr;
        EXPECT_EQ(FREC_copy_features(FREC_COPY_EXP_NEW, FREC_COPY_PARENT_NEW, identity, features, 1,
                                     with_map ? map : nullptr, nullptr, nullptr, nullptr, nullptr, &new_tags),
                  with_map ? 670010 : 0);
        // The pointer starts as null and has to stay null, so there is no array to free on either
        // path.
        EXPECT_EQ(new_tags, nullptr);
        EXPECT_EQ(features_of(part.tag()), before);
        EXPECT_EQ(OM_lookup_in_tag_map(map, pocket), NULL_TAG);
    }
    OM_delete_object(map);
}

TEST_F(UdfsTest, DefinitionHandsBackWhatItWasMadeOfAndTakesARedefinition) {
    FEATURE_RECORD_p_t definition = define();
    ASSERT_NE(definition, nullptr);

    UDFS_exp_t** exps = nullptr;
    tag_t* refs = nullptr;
    char** prompts = nullptr;
    char* name = nullptr;
    int num_exps = 0, num_refs = 0, num_features = 0, explode = 0;
    // The lists, the prompts and the name are handed to the caller, who frees them at the end of
    // the test; the counts tell how many entries to free.
    ASSERT_EQ(UDFS_get_def_info(definition, &exps, &num_exps, &refs, &prompts, &num_refs, &num_features, &name,
                                &explode),
              0);
    ASSERT_EQ(num_exps, 1);
    EXPECT_EQ(exps[0]->kind, UDFS_EXP_RANGE);
    EXPECT_STREQ(exps[0]->prompt, "Width");
    EXPECT_STREQ(exps[0]->max, "40");
    ASSERT_EQ(num_refs, 1);
    EXPECT_EQ(refs[0], datum);
    EXPECT_STREQ(prompts[0], "Placement datum");
    EXPECT_EQ(num_features, 3);
    EXPECT_STREQ(name, "BRACKET");
    EXPECT_EQ(explode, 1);

    Norvik::FSET_exp** fset_exps = nullptr;
    char* flags = nullptr;
    tag_t* asked_refs = nullptr;
    int asked_refs_count = 0, fset_count = 0;
    ASSERT_EQ(UDFS_ask_definition(definition, &asked_refs, nullptr, &asked_refs_count, &flags, &fset_exps, &fset_count),
              0);
    ASSERT_EQ(fset_count, 1);
    // This is the expression's own name in lower case; "Width" above is the prompt shown for it.
    // define_value is the value of 20 the expression had when the definition was made.
    EXPECT_STREQ(fset_exps[0]->exp_name, "width");
    EXPECT_DOUBLE_EQ(fset_exps[0]->define_value, 20.0);
    EXPECT_STREQ(fset_exps[0]->low_end, "10");
    EXPECT_EQ(flags[0], 0);
    // Only the array is freed, not the entries in it. The records from UDFS_get_def_info are
    // treated differently: each goes through UDFS_free_exp before its array.
    SM_free(fset_exps);
    SM_free(flags);
    SM_free(asked_refs);

    // The redefinition keeps the name, takes the rest: one feature, no
    // expressions, no references, no explode.
    FEATURE_RECORD_p_t one[] = {hx::feature::record(boss)};
    const int mark = UNDO_QJ_set_mark(1, "Edit");
    // Null arrays are accepted where the count is 0. No name is passed, so the old one has to
    // survive.
    ASSERT_EQ(UDFS_redefine_def(definition, one, 1, nullptr, 0, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(udf_features(definition), (std::vector<tag_t>{boss}));
    // -1 is neither expected value, so a call that wrote nothing would not pass as 0.
    int after_exps = -1, after_explode = -1;
    char* after_name = nullptr;
    // Outputs that are not wanted may be null; only the count, the name and the explode flag are
    // asked for.
    ASSERT_EQ(UDFS_get_def_info(definition, nullptr, &after_exps, nullptr, nullptr, nullptr, nullptr, &after_name,
                                &after_explode),
              0);
    EXPECT_EQ(after_exps, 0);
    EXPECT_EQ(after_explode, 0);
    EXPECT_STREQ(after_name, "BRACKET");
    UNDO_QJ_undo_to_mark(mark, nullptr);
    // Undo brings the former three features back in their order, so the redefinition is recorded
    // as a model change.
    EXPECT_EQ(udf_features(definition), (std::vector<tag_t>{pocket, boss, blend}));
    UNDO_QJ_delete_mark(mark, nullptr);

    // These records came from the first query. They belong to the test and are not touched by the
    // redefinition or its undo.
    for (int i = 0; i < num_exps; ++i) UDFS_free_exp(exps[i]);
    SM_free(exps);
    SM_free(refs);
    free_texts(prompts, num_refs);
    SM_free(name);
    SM_free(after_name);
}

TEST_F(UdfsTest, BadDefinitionInputIsRefusedAndMakesNothing) {
    FixturePart other{"other"};
    const tag_t foreign = other.feature(Norvik::BLOCK_PARMSClassId, "FOREIGN");
    // Puts the first part back as the work part after the second one was made, so the definitions
    // are attempted where their features are.
    hx::part::set_work_part(part.tag());
    // The feature is made and deleted at once, which leaves a tag that no longer leads to a
    // record.
    const tag_t gone = part.feature(Norvik::BLOCK_PARMSClassId, "GONE");
    hx::feature::delete_feature(gone);
    UDFS_exp_t no_expression{};  // a record without an expression

    // Each row has one fault and is otherwise acceptable. The count is kept apart from the list so
    // that a negative one can be passed.
    struct Case {
        const char* what;
        std::vector<tag_t> features;
        int count;
        UDFS_exp_t* exp;
        tag_t reference;
        const char* name;
    } cases[] = {
        {"no name", {pocket}, 1, nullptr, datum, nullptr},
        {"empty name", {pocket}, 1, nullptr, datum, ""},
        {"negative count", {pocket}, -1, nullptr, datum, "X"},
        {"deleted feature", {pocket, gone}, 2, nullptr, datum, "X"},
        {"features of two parts", {pocket, foreign}, 2, nullptr, datum, "X"},
        {"expression record without expression", {pocket}, 1, &no_expression, datum, "X"},
        {"null reference", {pocket}, 1, nullptr, NULL_TAG, "X"},
    };
    const std::vector<tag_t> before = features_of(part.tag());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A deleted feature's record is gone: the caller is left holding a
        // pointer that is no feature record.
        std::vector<FEATURE_RECORD_p_t> records;
        // For the deleted feature the lookup gives null, and the address of an unrelated record is
        // passed instead. The call has to recognise that it is no feature record and not read it
        // as one.
        for (tag_t f : c.features)
            records.push_back(FREC_ask_frec_of_tag(f) ? FREC_ask_frec_of_tag(f)
                                                      : reinterpret_cast<FEATURE_RECORD_p_t>(&no_expression));
        UDFS_exp_t* exps[] = {c.exp};
        tag_t refs[] = {c.reference};
        // The expression count is 0 when the row has none, so the null entry in exps is not
        // counted. A refusal gives null, and the feature list shows that nothing half-made was
        // left.
        EXPECT_EQ(UDFS_create_def(records.data(), c.count, exps, c.exp ? 1 : 0, refs, nullptr, 1, c.name, 1), nullptr);
        EXPECT_EQ(features_of(part.tag()), before);
    }
    // The pocket is a valid feature but no definition, so its kind is what gets refused.
    EXPECT_EQ(UDFS_redefine_def(hx::feature::record(pocket), nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 1),
              UDFS_ERR_NO_DEFINITION_FEATURE);
}

TEST_F(UdfsTest, ExplodeAndNewParentsChangeTheInstanceUndoably) {
    FEATURE_RECORD_p_t definition = define();
    FEATURE_RECORD_p_t instance = place(definition, datum);
    ASSERT_NE(instance, nullptr);
    // The order follows the definition, so copies[0] is the copy of the pocket.
    const std::vector<tag_t> copies = udf_features(instance);
    ASSERT_EQ(hx::feature::set_parents(copies[0], {datum}), 0);

    // The instance moves from the datum to a new one.
    const tag_t datum2 = part.feature(Norvik::BLOCK_PARMSClassId, "DATUM2", {body});
    // Makes the datum the parent of the first copy, so there is a relation that the replacement
    // has to move.
    ASSERT_EQ(hx::feature::set_parents(copies[0], {datum}), 0);
    Norvik::OM_tag_map* map = OM_create_tag_map();
    // The map names the new parent for each old one: here the datum is to become DATUM2.
    OM_insert_into_tag_map(map, datum, datum2);
    const int mark = UNDO_QJ_set_mark(1, "Replace Parents");
    // DATUM2 is newer than the copies: the parent check refuses and changes nothing.
    EXPECT_EQ(UDFS_replace_parents(instance, map, &datum, 1), FREC_ERR_NOT_OLDER);
    // The refusal came from the parent check, and neither the copy's parents nor the instance's
    // reference list moved. Both are looked at, because a partial change would leave them out of
    // step.
    EXPECT_EQ(hx::feature::parents_of(copies[0]), (std::vector<tag_t>{datum}));
    tag_t* refs = nullptr;
    int count = 0;
    ASSERT_EQ(UDFS_ask_udf_references(instance, &count, &refs), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(refs[0], datum);
    SM_free(refs);
    // The pocket was made before the copies, so it passes the age check that DATUM2 failed. The
    // same map is used again with only the target changed.
    OM_replace_in_tag_map(map, datum, pocket);
    EXPECT_EQ(UDFS_replace_parents(instance, map, &datum, 1), 0);
    EXPECT_EQ(hx::feature::parents_of(copies[0]), (std::vector<tag_t>{pocket}));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    // The undo gives the copy its former parent back.
    EXPECT_EQ(hx::feature::parents_of(copies[0]), (std::vector<tag_t>{datum}));
    UNDO_QJ_delete_mark(mark, nullptr);
    OM_delete_object(map);

    const tag_t instance_tag = instance->Tag();
    // Exploding removes the instance and leaves its features in the part as ordinary ones. The tag
    // is saved beforehand because the record is gone afterwards.
    EXPECT_EQ(UDFS_explode_udf(instance), 0);
    EXPECT_EQ(FREC_ask_frec_of_tag(instance_tag), nullptr);
    for (tag_t c : copies) EXPECT_NE(FREC_ask_frec_of_tag(c), nullptr);
    // The lookup gives null for the removed instance, and the call answers null with an error
    // code.
    EXPECT_EQ(UDFS_explode_udf(FREC_ask_frec_of_tag(instance_tag)), UDFS_ERR_NO_INSTANCE);

    // This definition is made with allow_explode set to 0. Its instance inherits the ban, and
    // after the refused call it is still an instance.
    FEATURE_RECORD_p_t fixed = place(define("FIXED", 0), datum);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(UDFS_explode_udf(fixed), UDFS_ERR_NO_EXPLODE);
    EXPECT_TRUE(UDFS_is_a_udfs(fixed));
}

TEST_F(UdfsTest, ReferencesCollapseInFirstSeenOrder) {
    // The first appearances are at indices 0, 1 and 3, so datum, pocket and boss remain. Each
    // keeps the name from its first place, which makes the third name "D" and not "C".
    const tag_t refs[] = {datum, pocket, datum, boss, pocket};
    char a[] = "A", b[] = "B", c[] = "C", d[] = "D", e[] = "E";
    char* names[] = {a, b, c, d, e};
    int count = 0;
    tag_t* unique = nullptr;
    char** unique_names = nullptr;
    ASSERT_EQ(UDFS_collapse_references(5, refs, names, &count, &unique, &unique_names), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<tag_t>(unique, unique + 3), (std::vector<tag_t>{datum, pocket, boss}));
    EXPECT_STREQ(unique_names[2], "D");
    SM_free(unique);
    // The names are copies from the allocator and are freed one by one; the originals are arrays
    // on the stack.
    free_texts(unique_names, count);
    // A negative count is refused before the arrays are used.
    EXPECT_EQ(UDFS_collapse_references(-1, refs, names, &count, &unique, &unique_names), UDFS_ERR_BAD_INPUT);
}

// --- the library ---------------------------------------------------------

class UdfsLibraryTest : public UdfsTest {
protected:
    // Two libraries are set up: "parts" can be written to, while the false makes "archive"
    // read-only. The order matters, since later tests expect "parts" to be the first.
    void SetUp() override {
        UdfsTest::SetUp();
        ASSERT_EQ(hx::udf::add_library("parts", "lib/parts"), 0);
        ASSERT_EQ(hx::udf::add_library("archive", "lib/archive", false), 0);
    }

    // Gives the index file's lines, one for each entry, with name, part file, picture and page
    // separated by tabs. A file that cannot be read leaves the list empty, as the two status codes
    // are not looked at.
    std::vector<std::string> index_lines(const char* library_dir) {
        std::string path;
        std::vector<std::string> lines;
        hx::files::resolve((std::string(library_dir) + "/udf_library.idx").c_str(), &path);
        hx::files::read_lines(path, &lines);
        return lines;
    }
};

TEST_F(UdfsLibraryTest, SavedDefinitionIsAnEntryTheImportReads) {
    ASSERT_NE(define(), nullptr);
    // One character more than the longest text, for the terminating zero.
    char path[UDFS_MAX_TEXT + 1], part_name[UDFS_MAX_TEXT + 1], cgm[UDFS_MAX_TEXT + 1];
    // The proposed name is numbered and avoids what the library already holds: udf_1 while it is
    // empty, and udf_2 once that entry has been saved.
    ASSERT_EQ(UDFS_ask_default_names("parts", path, part_name, cgm), 0);
    EXPECT_STREQ(path, "lib/parts");
    EXPECT_STREQ(part_name, "udf_1");
    EXPECT_STREQ(cgm, "udf_1.cgm");

    // The part name is given without folder or extension. The index line below shows the full path
    // made from it, lib/parts/udf_1.prt, while the picture and the page are stored as they were
    // passed.
    ASSERT_EQ(UDFS_save_udfs_in_library(0, "BRACKET", "parts", "tmp/udf_1.cgm", "https://example.invalid/bracket",
                                        part_name, part_name, path),
              0);
    EXPECT_TRUE(UDFS_does_udf_exist(2, "BRACKET", "parts"));
    EXPECT_EQ(index_lines("lib/parts"),
              (std::vector<std::string>{"BRACKET\tlib/parts/udf_1.prt\ttmp/udf_1.cgm\thttps://example.invalid/bracket"}));
    ASSERT_EQ(UDFS_ask_default_names("parts", path, part_name, cgm), 0);
    EXPECT_STREQ(part_name, "udf_2");

    // Four arrays that belong together: index i in each describes the same entry, and one count
    // covers them all.
    char **names = nullptr, **files = nullptr, **previews = nullptr, **pages = nullptr;
    int count = 0;
    ASSERT_EQ(UDFS_ask_udfs_from_library(0, "parts", &names, &files, &previews, &pages, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(files[0], "lib/parts/udf_1.prt");
    tag_t record = NULL_TAG;
    // The file name listed in the library is passed on unchanged, so what was saved has to be
    // readable as a part with a definition.
    EXPECT_EQ(udf_import_file(nullptr, files[0], &record), 0);
    EXPECT_NE(record, NULL_TAG);
    for (char** texts : {names, files, previews, pages}) free_texts(texts, count);

    // The placed feature's help page is the entry's web page: the host
    // journals the address and starts nothing.
    FEATURE_RECORD_p_t instance = place(FREC_ask_frec_of_tag(hx::udf::find_definition(part.tag(), "bracket")), datum);
    char* library = nullptr;
    char* url = nullptr;
    // Both texts are allocated for the caller and freed at the end. The instance has to lead back
    // to the library entry it came from.
    ASSERT_EQ(UDFS_ask_library_information_of_frec(instance, &library, &url), 0);
    EXPECT_STREQ(library, "parts");
    HELP__display_inbrowser(url);
    EXPECT_TRUE(journal().contains("HELP__display_inbrowser", "https://example.invalid/bracket"));
    SM_free(library);
    SM_free(url);
}

TEST_F(UdfsLibraryTest, BadEntriesAreRefusedAndLeaveTheLibraryAsItWas) {
    ASSERT_NE(define(), nullptr);
    // A second definition that has no entry yet. The case with an existing part file needs it,
    // because BRACKET would already be refused for its entry.
    ASSERT_NE(define("SPARE"), nullptr);
    ASSERT_EQ(UDFS_save_udfs_in_library(0, "BRACKET", "parts", "", "", "bracket", "bracket", "lib/parts"), 0);
    std::string plain;
    ASSERT_EQ(hx::files::resolve("lib/parts/plain.prt", &plain), 0);
    // A readable part file that holds no definition. It serves twice: as an update that finds no
    // definition, and as a file already in the way of a save.
    ASSERT_TRUE(hx::files::write_lines(plain, {"part-file 1", "units mm"}));
    // The index and the model are recorded once, after the setup. Every refused call is compared
    // with this state, so a case that changed something shows up in its own trace.
    const std::vector<std::string> index = index_lines("lib/parts");
    const std::vector<tag_t> model = features_of(part.tag());

    // Apart from its one fault each row is a usable update. The path that climbs out of the
    // session's folder is answered like a missing file.
    struct Case {
        const char* what;
        const char* library;
        const char* name;
        const char* part_file;
        int status;
    } updates[] = {
        {"name with a slash", "parts", "a/b", "lib/parts/bracket.prt", UDFS_ERR_BAD_ENTRY_NAME},
        {"name with a backslash", "parts", "a\\b", "lib/parts/bracket.prt", UDFS_ERR_BAD_ENTRY_NAME},
        {"empty name", "parts", "", "lib/parts/bracket.prt", UDFS_ERR_BAD_ENTRY_NAME},
        {"no such library", "nowhere", "COPY", "lib/parts/bracket.prt", UDFS_ERR_NO_LIBRARY},
        {"library not writable", "archive", "COPY", "lib/parts/bracket.prt", UDFS_ERR_NOT_WRITABLE},
        {"no such part file", "parts", "COPY", "lib/parts/missing.prt", CFI_ERR_NO_FILE},
        {"part file leaving the file system", "parts", "COPY", "../../etc/passwd", CFI_ERR_NO_FILE},
        {"part without a definition", "parts", "PLAIN", "lib/parts/plain.prt", UDF_ERR_NO_DEFINITION},
    };
    for (const Case& c : updates) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UDFS_update_library(0, "", "", c.library, c.name, c.part_file, nullptr, ""), c.status);
        EXPECT_EQ(index_lines("lib/parts"), index);
    }

    // part_spec is the file name without extension. The "b2" rows name a file that does not exist,
    // so they are refused for another reason.
    struct SaveCase {
        const char* what;
        const char* name;
        const char* library;
        const char* part_spec;
        int status;
    } saves[] = {
        {"name with a separator", "BR/ACKET", "parts", "b2", UDFS_ERR_BAD_ENTRY_NAME},
        {"no such library", "BRACKET", "nowhere", "b2", UDFS_ERR_NO_LIBRARY},
        {"library not writable", "BRACKET", "archive", "b2", UDFS_ERR_NOT_WRITABLE},
        {"entry already there", "BRACKET", "parts", "b2", UDFS_ERR_ENTRY_EXISTS},
        {"part file already there", "SPARE", "parts", "plain", UDFS_ERR_ENTRY_EXISTS},
        {"no definition of that name", "OTHER", "parts", "b2", UDF_ERR_NO_DEFINITION},
    };
    for (const SaveCase& c : saves) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UDFS_save_udfs_in_library(0, c.name, c.library, "", "", c.part_spec, c.part_spec, nullptr), c.status);
        EXPECT_EQ(index_lines("lib/parts"), index);
        // A refused save must not leave a part file behind, even where the fault could be found
        // only after the file was written. Only the "plain" row names a file that is there
        // already.
        EXPECT_FALSE(hx::files::exists(hx::files::root() + "/lib/parts/b2.prt"));
    }
    EXPECT_EQ(features_of(part.tag()), model);

    // A good update of the same entry gives it the new files.
    EXPECT_EQ(UDFS_update_library(0, "", "b.cgm", "parts", "BRACKET", "lib/parts/bracket.prt", nullptr, "page"), 0);
    EXPECT_EQ(index_lines("lib/parts"), (std::vector<std::string>{"BRACKET\tlib/parts/bracket.prt\tb.cgm\tpage"}));
}

TEST_F(UdfsLibraryTest, CurrentLibraryAndPaths) {
    char current[UDFS_MAX_TEXT + 1];
    ASSERT_EQ(UDFS_get_current_library(current), 0);
    // Before anything is chosen the current library is an empty text. That differs from
    // UDFS_NO_LIBRARY, which is chosen explicitly and then reads "No Library".
    EXPECT_STREQ(current, "");
    EXPECT_EQ(UDFS_set_current_library("nowhere"), UDFS_ERR_NO_LIBRARY);
    // A read-only library can be the current one; being writable matters only when saving.
    EXPECT_EQ(UDFS_set_current_library("archive"), 0);
    EXPECT_EQ(UDFS_set_current_library(UDFS_NO_LIBRARY), 0);
    UDFS_get_current_library(current);
    EXPECT_STREQ(current, "No Library");
    // The first library added is answered, whichever one is current.
    UDFS_get_first_root_library(current);
    EXPECT_STREQ(current, "parts");
    EXPECT_TRUE(UDFS_does_library_exist("archive", 0));
    // "No Library" can be set as current but is not counted as a library.
    EXPECT_FALSE(UDFS_does_library_exist("No Library", 0));
    EXPECT_FALSE(UDFS_ask_udf_lib_writable("archive"));
    char path[UDFS_MAX_TEXT + 1];
    EXPECT_EQ(UDFS_ask_path_of_library("nowhere", path, 0), UDFS_ERR_NO_LIBRARY);
    // A failed query leaves an empty text in the buffer, not what was there before.
    EXPECT_STREQ(path, "");
    char file[UDFS_MAX_TEXT + 1];
    // The type decides the extension: the picture type turns "bolt" into "bolt.cgm". A name that
    // contains folders is refused, so the result stays inside the given path.
    EXPECT_EQ(UDFS_ask_file_name("lib/parts", "bolt", CFI_TYPE_PICTURE, file), 0);
    EXPECT_STREQ(file, "lib/parts/bolt.cgm");
    EXPECT_EQ(UDFS_ask_file_name("lib/parts", "../../bolt", CFI_TYPE_PART, file), CFI_ERR_BAD_NAME);
    char** libraries = nullptr;
    int count = 0;
    ASSERT_EQ(UDFS_ask_libraryes(&libraries, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(libraries[1], "archive");
    free_texts(libraries, count);
}

TEST_F(UdfsLibraryTest, ConfigurationComesFromTheDefinitionFile) {
    EXPECT_FALSE(UDFS_use_qj_library());
    EXPECT_EQ(UDFS_ask_dbc_object(), nullptr);
    // Starts at 0, so the error code checked below must have been written by the call.
    int status = 0;
    // A missing and a malformed definition file: nothing configured.
    EXPECT_EQ(UDFS_config_library(nullptr, nullptr, "lib/missing.def", nullptr, nullptr, nullptr, false, &status),
              nullptr);
    EXPECT_EQ(status, UDFS_ERR_NO_CONFIGURATION);
    std::string def;
    ASSERT_EQ(hx::files::resolve("lib/udf.def", &def), 0);
    // The first line is well formed and only the second has a misspelt keyword. The whole file is
    // refused, so "shop" must not appear either.
    ASSERT_TRUE(hx::files::write_lines(def, {"library shop lib/shop", "librar shop2 lib/shop2"}));
    EXPECT_EQ(UDFS_config_library(nullptr, nullptr, "lib/udf.def", nullptr, nullptr, nullptr, false, &status), nullptr);
    EXPECT_FALSE(UDFS_does_library_exist("shop", 0));
    EXPECT_FALSE(UDFS_get_config()->configured);

    // The same file is rewritten correctly. An empty line between the entries is allowed.
    ASSERT_TRUE(hx::files::write_lines(def, {"library shop lib/shop", "", "library tools lib/tools"}));
    Norvik::DBC* database =
        UDFS_config_library("lib", nullptr, "lib/udf.def", nullptr, "lib/db.txt", nullptr, false, &status);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(UDFS_use_qj_library());
    EXPECT_EQ(UDFS_ask_dbc_object(), database);
    EXPECT_EQ(UDFS_get_config()->database, database);
    EXPECT_STREQ(UDFS_get_config()->global_database_file, "lib/db.txt");
    EXPECT_TRUE(UDFS_does_library_exist("tools", 0));
    // Configuring also creates the index file of each library, so a new library can be read before
    // anything is saved in it.
    EXPECT_TRUE(hx::files::exists(hx::files::root() + "/lib/tools/udf_library.idx"));
    EXPECT_EQ(database->Reload(), 0);

    // Reset: the database goes; deleting the configuration takes the
    // configured libraries along and keeps the session's own.
    UDFS_reset_dbc_object(nullptr, nullptr);
    EXPECT_FALSE(UDFS_is_dbc_exist());
    // "shop" came from the definition file and goes away. "parts" was added by SetUp and stays, so
    // the two origins have to be kept apart.
    EXPECT_EQ(UDFS_delete_configuration(), 0);
    EXPECT_FALSE(UDFS_does_library_exist("shop", 0));
    EXPECT_TRUE(UDFS_does_library_exist("parts", 0));
    EXPECT_FALSE(UDFS_use_qj_library());

    // The environment names the file the configuration loads.
    EXPECT_EQ(UDFS_lib_load_configuration(), UDFS_ERR_NO_CONFIGURATION);
    hx::set_environment("QJOV_UDF_DEFINITION_FILE", "lib/udf.def");
    EXPECT_EQ(UDFS_lib_load_configuration(), 0);
    EXPECT_TRUE(UDFS_does_library_exist("shop", 0));
}

}  // namespace
