// Replacement mappings: the schema booted once, match objects with both
// sides' objects and a match type, and the programmed name and geometric
// matches the replacement assistant proposes.
#include "hxfeature/pem.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxfeature/parms_classes.h"
#include "hxundo/undo.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/session_file.h"

namespace {

namespace OM = Norvik::OM;

// A feature whose current parent has three faces, and a replacement body.
class PemTest : public HostTest {
public:
    // Members are initialised in the order they are declared, so the part must stay first: the
    // bodies and the feature are made in it.
    FixturePart part{"linked"};
    tag_t current = part.solid(3);
    tag_t replacement = part.solid(3);
    tag_t feature = part.feature(Norvik::FEATURE_PARMSClassId, "linked_body", {current});
    OM::Set* matches = OM_create_set();

protected:
    // The matches are deleted before the set, because the set is the only way to reach them here,
    // and the base class is torn down last.
    void TearDown() override {
        for (OM::Object* m : members()) OM_delete_object(m);
        OM_delete_object(matches);
        HostTest::TearDown();
    }

    // Returns a copy, so TearDown can delete matches without walking the set itself meanwhile.
    std::vector<OM::Object*> members() const { return std::vector<OM::Object*>(matches->begin(), matches->end()); }

    // The pairs and type of a match.
    struct Pairs {
        std::vector<std::pair<tag_t, tag_t>> pairs;
        int type = 0;
    };
    // Reads a match through its public calls and frees both returned arrays; each pair holds the
    // old object first and the new one second.
    static Pairs pairs_of(OM::Object* match) {
        auto* pem = reinterpret_cast<Norvik::PEM*>(match);
        Pairs out;
        int count = 0;
        tag_t *olds = nullptr, *news = nullptr;
        EXPECT_EQ(PEM_ask_objects(pem, &count, &olds, &news), 0);
        for (int i = 0; i < count; ++i) out.pairs.emplace_back(olds[i], news[i]);
        SM_free(olds);
        SM_free(news);
        EXPECT_EQ(PEM_ask_match_type(pem, &out.type), 0);
        return out;
    }
};

TEST_F(PemTest, ProgrammedNameMatchPairsTheObjectsAndTheSchemaIsMadeOnce) {
    OM_schema_t schema = PEM_boot_schema();
    ASSERT_NE(schema, nullptr);
    // A second boot answers the schema already made, and the journal count of 1 below shows that
    // no other was created.
    EXPECT_EQ(PEM_boot_schema(), schema);
    EXPECT_EQ(OM_find_schema("PEM"), schema);
    EXPECT_EQ(journal().count("om.schema"), 1);
    EXPECT_EQ(OM_ask_class_id("PEM"), hx::pem::match_class());

    // The programmed tags need not be objects of the fixture's bodies: the matches come straight
    // from these pairs, in the order they were programmed.
    hx::pem::program_name_match(101, 201);
    hx::pem::program_name_match(102, 202);
    ASSERT_EQ(PEM_do_name_based_match(feature, replacement, matches), 0);
    ASSERT_EQ(OM_sizeof_set(matches), 2);
    const Pairs first = pairs_of(matches->at(0));
    EXPECT_EQ(first.pairs, (std::vector<std::pair<tag_t, tag_t>>{{101, 201}}));
    EXPECT_EQ(first.type, PEM_MATCH_BY_NAME);
    EXPECT_EQ(pairs_of(matches->at(1)).pairs, (std::vector<std::pair<tag_t, tag_t>>{{102, 202}}));
    EXPECT_TRUE(OM_check_ptr_class(matches->at(0), hx::pem::match_class()));

    // Asked again, objects matched already get no second match.
    ASSERT_EQ(PEM_do_name_based_match(feature, replacement, matches), 0);
    EXPECT_EQ(OM_sizeof_set(matches), 2);
    EXPECT_EQ(journal().count("om.schema"), 1);
}

TEST_F(PemTest, BootRefusedHalfWayIsCompletedByTheNextBootInTheSameSchema) {
    // The programmed refusal hits the next attribute the boot creates, so the boot stops when the
    // schema exists but is not complete.
    hx::program_next("OM_create_attribute").returns(OM_ERR_NO_MEMORY);
    EXPECT_EQ(PEM_boot_schema(), nullptr);
    Norvik::PEM* pem = nullptr;
    // The first boot used up the earlier refusal, so it is programmed again for the creation
    // below.
    hx::program_next("OM_create_attribute").returns(OM_ERR_NO_MEMORY);
    // The caller gets the unknown-class code, not the memory code of the refused attribute, and
    // the pointer stays null.
    EXPECT_EQ(PEM_create(0, nullptr, nullptr, PEM_MATCH_BY_NAME, &pem), OM_ERR_UNKNOWN_CLASS);
    EXPECT_EQ(pem, nullptr);

    OM_schema_t schema = PEM_boot_schema();
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(OM_find_schema("PEM"), schema);
    // Still one schema after several attempts: the successful boot completes the one begun first.
    EXPECT_EQ(journal().count("om.schema"), 1);
    ASSERT_EQ(PEM_create(0, nullptr, nullptr, PEM_MATCH_BY_NAME, &pem), 0);
    EXPECT_EQ(OM_delete_object(reinterpret_cast<OM::Object*>(pem)), 0);
}

TEST_F(PemTest, GeometricMatchTakesThePairsWithinTheAllowance) {
    // Five pairs are programmed, one by name and four by geometry with distances 0.01, 0.05, 0.5
    // and 0.02. The name match runs first, so object 101 is taken before geometry is tried.
    hx::pem::program_name_match(101, 201);
    hx::pem::program_geom_match(101, 209, 0.01);  // matched by name already
    hx::pem::program_geom_match(102, 202, 0.05);
    hx::pem::program_geom_match(103, 203, 0.5);
    hx::pem::program_geom_match(104, 0, 0.02, PEM_MATCH_UNRESOLVED);
    ASSERT_EQ(PEM_do_name_based_match(feature, replacement, matches), 0);

    double allowance = 0;
    ASSERT_EQ(PEM_ask_recommended_deviation_allowance(feature, NULL_TAG, replacement, &allowance), 0);
    EXPECT_DOUBLE_EQ(allowance, 0.1);
    // The fifth value is the allowance, here the recommended 0.1 just asked for.
    PEM_geom_match_options_s options{1, false, 1, 1, allowance, nullptr};
    ASSERT_EQ(PEM_do_geom_based_match(feature, replacement, &options, matches), 0);
    EXPECT_TRUE(journal().contains("PEM_do_geom_based_match", "{1, 0, 1, 1, 0.1, null}"));
    // One match by name plus two by geometry: 0.05 and 0.02 lie within 0.1, 0.5 does not, and 101
    // is left out although its 0.01 would fit.
    ASSERT_EQ(OM_sizeof_set(matches), 3);
    const Pairs by_geometry = pairs_of(matches->at(1));
    EXPECT_EQ(by_geometry.pairs, (std::vector<std::pair<tag_t, tag_t>>{{102, 202}}));
    EXPECT_EQ(by_geometry.type, PEM_MATCH_BY_GEOMETRY);
    const Pairs unresolved = pairs_of(matches->at(2));
    // The pair was programmed with 0 as its new object, so the match has an old side only and
    // keeps the unresolved type it was given.
    EXPECT_EQ(unresolved.pairs, (std::vector<std::pair<tag_t, tag_t>>{{104, NULL_TAG}}));
    EXPECT_EQ(unresolved.type, PEM_MATCH_UNRESOLVED);

    options.allowance = 1.0;  // a larger allowance takes the far pair as well
    // Only the pair 103-203 at 0.5 is added, making four; objects matched earlier are not matched
    // again.
    ASSERT_EQ(PEM_do_geom_based_match(feature, replacement, &options, matches), 0);
    EXPECT_EQ(OM_sizeof_set(matches), 4);
}

TEST_F(PemTest, MatchEditsAreUndoneAndBadInputChangesNothing) {
    // A null tag on the new side is allowed and keeps its place in the pairs.
    const tag_t olds[] = {101, 102}, news[] = {201, NULL_TAG};
    Norvik::PEM* pem = nullptr;
    ASSERT_EQ(PEM_create(2, olds, news, PEM_MATCH_BY_NAME, &pem), 0);
    // Once in the set, the match is deleted by TearDown, even if a later assertion ends the test
    // early.
    ASSERT_EQ(OM_insert_into_set(matches, reinterpret_cast<OM::Object*>(pem)), 0);

    // The mark is set after the match was made, so undoing to it takes back the new objects and
    // type but keeps the match itself.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "accept");
    const tag_t one_old[] = {103}, one_new[] = {203};
    ASSERT_EQ(PEM_set_objects(pem, 1, one_old, one_new), 0);
    ASSERT_EQ(PEM_set_match_type(pem, PEM_MATCH_ACCEPTED), 0);
    EXPECT_EQ(pairs_of(reinterpret_cast<OM::Object*>(pem)).type, PEM_MATCH_ACCEPTED);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_to_mark(mark, nullptr);
    const Pairs back = pairs_of(reinterpret_cast<OM::Object*>(pem));
    EXPECT_EQ(back.pairs, (std::vector<std::pair<tag_t, tag_t>>{{101, 201}, {102, NULL_TAG}}));
    EXPECT_EQ(back.type, PEM_MATCH_BY_NAME);

    // Refused edits leave the match as it was.
    EXPECT_EQ(PEM_set_objects(pem, -1, olds, news), PEM_ERR_BAD_OBJECTS);
    EXPECT_EQ(PEM_set_objects(pem, 2, olds, nullptr), PEM_ERR_BAD_OBJECTS);
    EXPECT_EQ(pairs_of(reinterpret_cast<OM::Object*>(pem)).pairs.size(), 2u);
    EXPECT_EQ(PEM_create(1, nullptr, news, 2, &pem), PEM_ERR_BAD_OBJECTS);
    // A refused creation sets the caller's pointer to null; the earlier match is now reached
    // through the set only.
    EXPECT_EQ(pem, nullptr);

    // A deleted match or a match of another class is no match.
    Norvik::PEM* gone = nullptr;
    ASSERT_EQ(PEM_create(0, nullptr, nullptr, 4, &gone), 0);
    OM_delete_object(reinterpret_cast<OM::Object*>(gone));
    int type = -1;
    // The pointer is kept after the deletion on purpose: the call must recognise that it no longer
    // names a match.
    EXPECT_EQ(PEM_ask_match_type(gone, &type), PEM_ERR_BAD_MATCH);
    // A set is a live object but of another class, so the cast pointer is refused by its class.
    EXPECT_EQ(PEM_set_match_type(reinterpret_cast<Norvik::PEM*>(matches), 1), PEM_ERR_BAD_MATCH);

    // This pair is programmed but unmatched, so a refused call that went on to match by name would
    // make the set larger than 1.
    hx::pem::program_name_match(105, 205);
    // The allowance of -0.5 is what the negative allowance case is refused for.
    PEM_geom_match_options_s options{1, false, 1, 1, -0.5, nullptr};
    struct Case {
        const char* what;
        int status;
        // The calls are lambdas without captures, so they convert to plain function pointers and
        // get the fixture and the options as arguments.
        int (*call)(PemTest&, PEM_geom_match_options_s&);
    } cases[] = {
        {"no feature", PEM_ERR_NO_OBJECT,
         [](PemTest& t, PEM_geom_match_options_s&) { return PEM_do_name_based_match(NULL_TAG, t.replacement, t.matches); }},
        {"no set", PEM_ERR_BAD_SET,
         [](PemTest& t, PEM_geom_match_options_s&) { return PEM_do_name_based_match(t.feature, t.replacement, nullptr); }},
        {"negative allowance", PEM_ERR_BAD_OPTIONS,
         [](PemTest& t, PEM_geom_match_options_s& o) { return PEM_do_geom_based_match(t.feature, t.replacement, &o, t.matches); }},
        {"no options", PEM_ERR_BAD_OPTIONS,
         [](PemTest& t, PEM_geom_match_options_s&) {
             return PEM_do_geom_based_match(t.feature, t.replacement, nullptr, t.matches);
         }},
        {"unknown parent", PEM_ERR_NO_OBJECT,
         [](PemTest& t, PEM_geom_match_options_s&) {
             double a = 1;
             return PEM_ask_recommended_deviation_allowance(t.feature, NULL_TAG, 999999, &a);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(*this, options), c.status);
        // Checked after each case: the set still holds just the match inserted above.
        EXPECT_EQ(OM_sizeof_set(matches), 1);
    }
}

TEST_F(PemTest, SessionLinesProgramNameMatchesInTheirOrder) {
    hx::session::Replay replay;
    // The session lines accept names of bodies declared above them as well as plain tag numbers,
    // and the matches below follow the order of the lines.
    hx::session::run(replay, hx::session::parse_file(write_session_file("part other mm\n"
                                                                        "body old1 solid 3\n"
                                                                        "body new1 solid 3\n"
                                                                        "name-match old1 new1\n"
                                                                        "name-match 301 302\n")));
    // The replay remembers which tag each name was given, so the expected pair is looked up
    // instead of written as a number.
    const tag_t old1 = static_cast<tag_t>(replay.lookup("old1", "body"));
    const tag_t new1 = static_cast<tag_t>(replay.lookup("new1", "body"));
    ASSERT_EQ(PEM_do_name_based_match(feature, replacement, matches), 0);
    ASSERT_EQ(OM_sizeof_set(matches), 2);
    EXPECT_EQ(pairs_of(matches->at(0)).pairs, (std::vector<std::pair<tag_t, tag_t>>{{old1, new1}}));
    EXPECT_EQ(pairs_of(matches->at(1)).pairs, (std::vector<std::pair<tag_t, tag_t>>{{301, 302}}));

    // A name no line has declared stops the run with an error, even in a replay that already knows
    // other names.
    EXPECT_THROW(hx::session::run(replay, hx::session::parse_file(write_session_file("name-match nowhere 5\n"))),
                 hx::session::SessionError);
}

}  // namespace
