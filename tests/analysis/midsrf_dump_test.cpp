// The mid-surface dump: the target body's assembly, then one line per face
// pair with its faces' kernel identifiers; the temporary assembly made for
// the dump goes on every way out.
#include <optional>
#include <string>
#include <vector>

#include "analysis/midsrf_dump.h"
#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_assembly.h"
#include "hxmessages/listing.h"
#include "hxmodel/midsrf.h"
#include "standin/host_exception.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Fixture with one solid, a mid-surface feature and a face-pair feature made on it. The two
// features are not linked at first; set_up_one_pair fills their parameter records in place, and
// the tests then alter single fields before dumping.
class MidsurfaceDumpTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("midsurface");
        body = part->solid(3);
        faces = hx::entity::find(body)->faces;
        midsurface = part->feature(Norvik::MIDSRF_feature_parmsClassId, "MIDSRF", {body});
        pair = part->feature(Norvik::FACEPAIR_DEF_parmsClassId, "FACEPAIR", {body});
    }
    // The sides of a face pair hold references, not face tags, so the face's kernel entity is
    // turned into its reference first.
    tag_t fref(tag_t face) { return FREF_ask_fref_of_face(hx::entity::find(face)->kernel); }
    Norvik::MIDSRF_feature_parms* midsurface_parms() {
        return static_cast<Norvik::MIDSRF_feature_parms*>(hx::feature::parms_of(midsurface));
    }
    // The target body and one face pair: the first two faces against the third.
    void set_up_one_pair() {
        midsurface_parms()->target_body = BREF_ask_bref_of_eidbody(body);
        midsurface_parms()->n_face_pairs = 1;
        midsurface_parms()->face_pairs[0] = hx::feature::record(pair);
        auto* p = static_cast<Norvik::FACEPAIR_DEF_parms*>(hx::feature::parms_of(pair));
        p->n_side1 = 2, p->side1[0] = fref(faces[0]), p->side1[1] = fref(faces[1]);
        p->n_side2 = 1, p->side2[0] = fref(faces[2]);
    }
    std::vector<std::string> listed() { return hx::listing::lines(); }
    size_t assemblies_made() { return journal().named("KI_creass").size(); }
    size_t assemblies_deleted() { return journal().named("KI_delent").size(); }

    std::optional<FixturePart> part;
    tag_t body = NULL_TAG, midsurface = NULL_TAG, pair = NULL_TAG;
    std::vector<tag_t> faces;
};

// The five answers are used up in call order, so this also fixes the order of the questions: the
// assembly for the first line, the faces of side one, the face of side two, then the pair's
// target. The closing nil belongs to the expected text.
TEST_F(MidsurfaceDumpTest, ListsTheTargetAssemblyThenEachFacePair) {
    set_up_one_pair();
    // What the kernel answers for the assembly, the three faces and the
    // pair's target, in the order they are asked.
    for (int identifier : {12, 101, 102, 103, 12}) hx::program_next("KI_ouiden").returns(0).out(1, identifier);
    EXPECT_EQ(MIDSRF_dump(hx::feature::record(midsurface)), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"( 12 )", "(( 101 102 ) ( 103 ) 12 nil)"}));
}

// Here the faces carry identifiers of their own and the assembly's number is not known in advance,
// so it is read from the first line and expected again in the second.
TEST_F(MidsurfaceDumpTest, NamesTheFacesAndTheAssemblyTheKernelKnows) {
    set_up_one_pair();
    for (int i = 0; i < 3; ++i) hx::kernel::set_identifier(faces[static_cast<size_t>(i)], 101 + i);
    MIDSRF_dump(hx::feature::record(midsurface));
    const std::vector<std::string> lines = listed();
    ASSERT_EQ(lines.size(), 2u);
    // Both lines name the one assembly that holds the body.
    const std::string assembly = lines[0].substr(2, lines[0].size() - 4);
    EXPECT_NE(assembly, "0");
    EXPECT_EQ(lines[1], "(( 101 102 ) ( 103 ) " + assembly + " nil)");
    EXPECT_EQ(journal().count("error.internal"), 0u);
}

// A missing target body does not stop the dump: the first line shows 0, an internal error is
// recorded, and the pair is still listed. A side with no faces prints as an empty pair of
// brackets.
TEST_F(MidsurfaceDumpTest, AnEmptySideAndNoTargetBody) {
    set_up_one_pair();
    midsurface_parms()->target_body = NULL_TAG;
    static_cast<Norvik::FACEPAIR_DEF_parms*>(hx::feature::parms_of(pair))->n_side2 = 0;
    for (int i = 0; i < 3; ++i) hx::kernel::set_identifier(faces[static_cast<size_t>(i)], 101 + i);
    MIDSRF_dump(hx::feature::record(midsurface));
    const std::vector<std::string> lines = listed();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "( 0 )");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the assembly number after it open.
    EXPECT_EQ(lines[1].rfind("(( 101 102 ) ( ) ", 0), 0u) << lines[1];
    EXPECT_TRUE(journal().contains("error.internal", "KI body 0 is not in an assembly"));
}

// One assembly must be made and one entity deleted per dump, including when a host call throws
// after the assembly exists. The exception has to reach the caller as well, so cleaning up must
// not swallow it.
TEST_F(MidsurfaceDumpTest, TheDumpAssemblyIsAlwaysDeleted) {
    struct Case {
        const char* what;
        bool pairs;
        const char* failing;  // a host call that throws, or none
    };
    const Case cases[] = {
        {"no face pairs", false, nullptr},
        {"a face pair", true, nullptr},
        {"an instance cannot be made", true, "KI_creins"},
        {"a face pair's listing fails", true, "FREF_ask_top_target_of_fref"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.pairs) set_up_one_pair();
        else midsurface_parms()->n_face_pairs = 0;
        // The journal keeps the calls of earlier cases, so each case compares differences from
        // these starting counts.
        const size_t made = assemblies_made(), deleted = assemblies_deleted();
        if (k.failing != nullptr) {
            // The first call of the named host function throws. KI_creins fails while the assembly
            // is being filled, the other function while a pair is being listed, so both stages are
            // covered.
            hx::fail_nth_call(k.failing, 1, 7, hx::FailMode::throw_exception);
            EXPECT_THROW(MIDSRF_dump(hx::feature::record(midsurface)), Norvik::Error::Exception);
            hx::after_host_exception();
        } else {
            MIDSRF_dump(hx::feature::record(midsurface));
        }
        EXPECT_EQ(assemblies_made() - made, 1u);
        EXPECT_EQ(assemblies_deleted() - deleted, 1u);
    }
}

}  // namespace
