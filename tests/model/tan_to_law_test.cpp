// The law-governed section surface as the law command asks the host for it:
// one argument list for the conic and the tangent surfaces, the feature it
// makes (keeping a copy of the law), its refusals and the programmed errors
// the command answers with messages.
#include "hxcore/om_attribute.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodelgeom/law.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using P = Norvik::SECSRF_feature_parms;

// The fixture plays the command's part: it owns the law and the profiles and lends them to each
// call. TearDown frees the law itself, so a feature must keep a copy and never the pointer it was
// given.
class TanToLawTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Both law points, at 0 and at 1, carry 2.5, so the copy a feature keeps can be recognised
        // by its first value.
        const int codes[2] = {MODL_LAW_CONSTANT, MODL_LAW_CONSTANT};
        const double at[2] = {0, 1}, values[2] = {2.5, 2.5};
        law_ = hx::law::make(2, codes, at, values, nullptr, 1);
        ASSERT_NE(law_, nullptr);
        face_ = hx::entity::find(part_.sheet(1))->faces[0];
    }
    void TearDown() override {
        MODL_law_pm_free(law_);  // the command's own law
        HostTest::TearDown();
    }

    // The strings a conic surface hands over: start edge, apex, end edge, centre (none), spine.
    void conic_strings(CM_profile* slots[TAN_TO_LAW_strings]) {
        // The slots are positional: index 3 is the centre and stays null, the other four point
        // into profiles_. The caller has nothing to free.
        for (int i = 0; i < TAN_TO_LAW_strings; ++i) slots[i] = i == 3 ? nullptr : &profiles_[i];
    }
    // A tangent surface's: limit curve and spine curve.
    void tangent_strings(CM_profile* slots[TAN_TO_LAW_strings]) {
        for (int i = 0; i < TAN_TO_LAW_strings; ++i) slots[i] = i < 2 ? &profiles_[i] : nullptr;
    }

    FixturePart part_{"plate"};
    Norvik::MODL_law* law_ = nullptr;
    tag_t face_ = NULL_TAG;
    CM_profile profiles_[TAN_TO_LAW_strings]{};
    const double tolerances_[2] = {0.01, 0.5};
};

TEST_F(TanToLawTest, ConicAndTangentSurfacesBecomeSectionSurfacesKeepingACopyOfTheLaw) {
    // Each row gives a section type, which set of strings it takes, and whether its feature keeps
    // a law. The line is handed law_ like the others, yet its feature is expected to hold none.
    struct Case {
        const char* what;
        int section_type;
        bool conic;
        bool law_kept;
    } cases[] = {
        {"a conic", 13, true, true},
        {"a fillet arc", 1, false, true},
        {"a line", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CM_profile* strings[TAN_TO_LAW_strings];
        c.conic ? conic_strings(strings) : tangent_strings(strings);
        // Only the tangent surfaces pass a face, in the first slot; the feature's face count is
        // checked against this below, 0 for the conic and 1 for the others.
        const tag_t faces[TAN_TO_LAW_faces] = {c.conic ? NULL_TAG : face_, NULL_TAG, NULL_TAG};
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Create Law");
        FEATURE_RECORD_p_t feature = nullptr;
        // Starts at a value that is not success, so the zero checked below must have been written
        // by the call.
        int error = -1;
        TAN_TO_LAW_pi_method(c.section_type, 1, faces, strings, law_, tolerances_, &feature, &error);
        ASSERT_EQ(error, 0);
        ASSERT_NE(feature, nullptr);
        const tag_t tag = FREC_ask_feature_tag(feature);
        P* parms = hx::secsrf::parms_of(feature);
        ASSERT_NE(parms, nullptr);
        int type = -1;
        OM_ask_int(parms, P::section_typeAttId, &type);
        EXPECT_EQ(type, c.section_type);
        void* kept = nullptr;
        OM_ask_pointer(parms, P::radius_law_parmAttId, &kept);
        EXPECT_EQ(kept != nullptr, c.law_kept);
        // Holds for the line too, where the pointer is null. For the other rows it shows that the
        // feature has a law of its own.
        EXPECT_NE(kept, law_);  // the command deletes its own law afterwards
        if (kept != nullptr) {
            EXPECT_EQ(static_cast<Norvik::MODL_law*>(kept)->values[0], 2.5);
        }
        int n_faces = -1;
        OM_ask_array_length(parms, P::tangent_faces_1AttId, &n_faces);
        EXPECT_EQ(n_faces, c.conic ? 0 : 1);

        // Each case is undone before the next, so every row starts from the same part. The tag was
        // read beforehand because it is what proves the feature gone.
        ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
        UNDO_QJ_delete_mark(mark, nullptr);
        EXPECT_EQ(FREC_ask_frec_of_tag(tag), nullptr);
    }
    // After three creations and three undos the caller's law is still a law: neither the builder
    // nor the undo has freed it.
    EXPECT_TRUE(hx::law::is_law(law_));
}

TEST_F(TanToLawTest, IncompleteInputsAreRefusedAndMakeNothing) {
    CM_profile* conic[TAN_TO_LAW_strings];
    conic_strings(conic);
    CM_profile* tangent[TAN_TO_LAW_strings];
    tangent_strings(tangent);
    CM_profile* no_spine[TAN_TO_LAW_strings];
    conic_strings(no_spine);
    // Slot 4 is the spine; the other slots stay as in the complete conic.
    no_spine[4] = nullptr;
    const tag_t none[TAN_TO_LAW_faces] = {};
    const tag_t face[TAN_TO_LAW_faces] = {face_, NULL_TAG, NULL_TAG};
    // Only the first tolerance is zero; the second keeps the fixture's 0.5, so the distance
    // tolerance alone causes the refusal.
    const double no_tolerance[2] = {0, 0.5};
    // Several rows are an accepted call with one thing spoiled. Section type 0 with the face, the
    // tangent strings and attempt 1 succeeds in the test above, so in the last two rows the
    // attempt number 4 and the zero tolerance are what is refused.
    struct Case {
        const char* what;
        int section_type, attempt;
        const tag_t* faces;
        CM_profile* const* strings;
        Norvik::MODL_law* law;
        const double* tolerances;
    } cases[] = {
        {"a conic without a spine", 13, 1, none, no_spine, law_, tolerances_},
        {"a conic with a centre asked but none given", 14, 1, none, conic, law_, tolerances_},
        {"a conic without a law", 13, 1, none, conic, nullptr, tolerances_},
        {"a tangent surface without its face", 1, 1, none, tangent, law_, tolerances_},
        {"an arc section without a law", 2, 1, face, tangent, nullptr, tolerances_},
        {"an unknown section type", 7, 1, face, tangent, law_, tolerances_},
        {"a fourth attempt", 0, 4, face, tangent, law_, tolerances_},
        {"no distance tolerance", 0, 1, face, tangent, law_, no_tolerance},
    };
    // Counted before the loop, so that a body left behind by any of the refused calls shows in the
    // comparison at the end.
    const std::size_t bodies = hx::entity::bodies_of_part(part_.tag()).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FEATURE_RECORD_p_t feature = nullptr;
        // Starts at 0, the success value, so a refusal that forgot to write its code would be
        // caught.
        int error = 0;
        TAN_TO_LAW_pi_method(c.section_type, c.attempt, c.faces, c.strings, c.law, c.tolerances, &feature, &error);
        EXPECT_EQ(error, TAN_TO_LAW_ERR_BAD_INPUT);
        EXPECT_EQ(feature, nullptr);
    }
    EXPECT_EQ(hx::entity::bodies_of_part(part_.tag()).size(), bodies);
}

TEST_F(TanToLawTest, ProgrammedSectionErrorsReachTheCommandInOrderWithNothingMade) {
    CM_profile* strings[TAN_TO_LAW_strings];
    tangent_strings(strings);
    const tag_t faces[TAN_TO_LAW_faces] = {face_, NULL_TAG, NULL_TAG};
    // Programmed results are used up one per call in the order given: the first call answers 14,
    // the second 15, and the third, with nothing programmed, builds the surface and answers 0.
    hx::program_next("TAN_TO_LAW_pi_method").returns(14);
    hx::program_next("TAN_TO_LAW_pi_method").returns(15);
    const std::size_t bodies = hx::entity::bodies_of_part(part_.tag()).size();
    for (int expected : {14, 15, 0}) {
        FEATURE_RECORD_p_t feature = nullptr;
        int error = -1;
        TAN_TO_LAW_pi_method(1, 1, faces, strings, law_, tolerances_, &feature, &error);
        EXPECT_EQ(error, expected);
        // The feature must be null for 14 and 15 and set for 0, so a caller can go by either
        // output.
        EXPECT_EQ(feature != nullptr, expected == 0);
    }
    // Three calls add exactly one body, the one from the last call; the two programmed failures
    // leave none.
    EXPECT_EQ(hx::entity::bodies_of_part(part_.tag()).size(), bodies + 1);
}

}  // namespace
