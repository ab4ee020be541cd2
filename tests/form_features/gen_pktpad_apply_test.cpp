// General pocket and pad: the completeness rules name the first missing
// input, and the apply makes the feature or, failing, leaves the model and
// the dialog's record as they were.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "form_features/gen_pktpad_fixture.h"
#include "form_features/gen_pktpad_ui.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxsteps/sc_collector.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Each test queues the user's actions first and then runs the dialog through create or
// GEN_PKTPAD_edit, which plays them back. The inspect steps therefore run while the dialog is up,
// when running() has a live record to return. The completeness tests write fields straight into
// that record and call the check themselves. The others program one host call to fail or to answer
// differently, press Apply or OK, and then compare the record, the stored feature and the journal.
// A response of 2 means the dialog ended by Cancel, 3 that it ended by OK.
class GenPktpadApplyTest : public GenPktpadFixture {
protected:
    tag_t base = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {cube});
    // The check as the engine asks it: the step and message, or -1 and "" when complete.
    static std::pair<int, std::string> check() {
        // The start values differ from the expected ones, item 0 against -1 and value 1 against 0,
        // so the expectations below hold only if the callback really wrote both.
        int step = 0, item = 0, value = 1;
        const char* message = nullptr;
        const bool complete = GEN_PKTPAD_check_steps_cb(running().steps, &step, &item, &message, &value);
        EXPECT_EQ(item, -1);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(complete, step == -1);
        // A complete dialog may leave the message null, and a std::string must not be built from a
        // null pointer.
        return {step, message ? message : ""};
    }
    // Puts n laws into the running record, so it can be called only from an inspect step. The
    // array comes from the SM allocator, and no count is stored in the record beside it.
    static void give_laws(int n) {
        GEN_PKTPAD_data_s* r = running().record;
        r->outline_laws = static_cast<MODL_law_t_data**>(SM_calloc(static_cast<std::size_t>(n), sizeof(MODL_law_t_data*)));
        for (int i = 0; i < n; ++i) r->outline_laws[i] = MODL_law_cre_new_td(0);
    }
};

TEST_F(GenPktpadApplyTest, TheFirstMissingInputNamesItsStepAndMessage) {
    // The three placement lines close a triangle and the four floor lines a square, so a case
    // using both has 3 curves against 4 and counts as unequal outlines.
    const tag_t p1 = line(0, 0, 1, 0), p2 = line(1, 0, 1, 1), p3 = line(1, 1, 0, 0);
    const tag_t f1 = line(0, 0, 2, 0), f2 = line(2, 0, 2, 2), f3 = line(2, 2, 0, 2), f4 = line(0, 2, 0, 0);
    const tag_t datum = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1});
    struct Case {
        const char* what;
        std::vector<tag_t> placement, floor;
        int taper_type = 0, laws = 0, alignment = 0, taper_option = 0, placement_option = 0;
        int step;
        const char* message;
    };
    // The rows also fix the order of the rules. The second row sets both vector options to 6 with
    // no axis picked, and the taper's step 3 is named; the third clears only the taper option, and
    // step 5 comes up. For the laws, taper type 2 with 3 curves fails with 2 laws and passes with
    // 3.
    const Case cases[] = {
        {"no outline", {}, {}, 0, 0, 0, 0, 0, 1, "Must select at least one outline"},
        {"datum-axis taper without axis", {p1, p2, p3}, {}, 0, 0, 0, 6, 6, 3, "Must select datum axis to define taper."},
        {"datum-axis projection without axis", {p1, p2, p3}, {}, 0, 0, 0, 0, 6, 5, "Must select datum axis."},
        {"taper axis given", {p1, p2, p3}, {datum}, 0, 0, 0, 6, 0, -1, ""},
        {"unequal outlines aligned by ends", {p1, p2, p3}, {f1, f2, f3, f4}, 0, 0, 0, 0, 0, 1,
         "Must choose different alignment option when unequal outlines"},
        {"unequal outlines parametric", {p1, p2, p3}, {f1, f2, f3, f4}, 0, 0, 2, 0, 0, -1, ""},
        {"by outline missing a law", {p1, p2, p3}, {}, 2, 2, 0, 0, 0, 3, "Must define law for each curve/edge in outline"},
        {"by outline with every law", {p1, p2, p3}, {}, 2, 3, 0, 0, 0, -1, ""},
    };
    for (const Case& c : cases) {
        hx::user().select({face(0)});
        if (!c.placement.empty()) hx::user().set(0, "1").select(c.placement);
        if (!c.floor.empty()) hx::user().set(0, "3").select(c.floor);
        hx::user()
            .inspect([&] {
                // The fields are set directly and not through dialog items, so the check sees
                // exactly the combination of the row.
                GEN_PKTPAD_ui_data_t& ui = running();
                ui.record->taper_type = c.taper_type;
                ui.record->alignment_method = c.alignment;
                ui.taper_vector_option = c.taper_option;
                ui.placement_projection_option = c.placement_option;
                if (c.laws) give_laws(c.laws);
                const auto [step, message] = check();
                EXPECT_EQ(step, c.step) << c.what;
                EXPECT_EQ(message, c.message) << c.what;
            })
            .press("Cancel");
        // The script above only runs here. Its lambdas hold c by reference, which is sound because
        // create returns before the loop moves on.
        EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2) << c.what;
    }
}

TEST_F(GenPktpadApplyTest, AlignmentPointsMustBeGivenInPairs) {
    const tag_t p = line(0, 0, 1, 0), f = line(0, 1, 1, 1);
    hx::user()
        .select({face(0)})
        .set(0, "1")
        .select({p})
        .set(0, "3")
        .select({f})
        .inspect([&] {
            GEN_PKTPAD_ui_data_t& ui = running();
            // With one curve on each side the outlines are equal in number, so what the check
            // reports here comes from the alignment points alone.
            ui.record->alignment_method = 1;
            EXPECT_EQ(check(), (std::pair<int, std::string>{9, "Must specify alignment points."}));
            // Two points against one.
            ui.n_placement_points = 2;
            ui.n_floor_points = 1;
            EXPECT_EQ(check(), (std::pair<int, std::string>{9, "Must have same number of alignment points."}));
            // The counts were raised without any point arrays behind them. They go back to 0
            // before Cancel so that nothing that later walks the points reads entries that do not
            // exist.
            ui.n_placement_points = ui.n_floor_points = 0;
        })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);
}

TEST_F(GenPktpadApplyTest, AFailingCreateLeavesNoFeatureNoMarkAndTheRecordAsBefore) {
    const tag_t p1 = line(0, 0, 1, 0), p2 = line(1, 0, 1, 1);
    GEN_PKTPAD_data_s before{};
    std::vector<tag_t> outline_before;
    // The throw happens inside Apply, after the outline has been picked, so there is a filled
    // record to restore.
    hx::program("GEN_PKTPAD_construct").throws(675099);
    hx::user()
        .select({face(0)})
        .set(0, "1")
        .select({p1, p2})
        .inspect([&] {
            GEN_PKTPAD_data_s* r = running().record;
            // This copies the pointers but not the blocks they point to. The outline's tags are
            // therefore saved separately, or a change inside the block would go unnoticed.
            before = *r;
            outline_before.assign(r->placement_outline, r->placement_outline + r->n_placement_outline);
        })
        .press("Apply")
        .inspect([&] {
            GEN_PKTPAD_data_s* r = running().record;
            // Byte for byte as before, and its blocks still its own.
            EXPECT_EQ(std::memcmp(r, &before, sizeof before), 0);
            ASSERT_EQ(r->n_placement_outline, 2);
            EXPECT_EQ(std::vector<tag_t>(r->placement_outline, r->placement_outline + 2), outline_before);
            EXPECT_EQ(SM_length(r->placement_outline), SM_length(before.placement_outline));
        })
        .press("Cancel");
    // The failed Apply leaves the dialog open, so it is the scripted Cancel that ends it with 2.
    EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);
    EXPECT_EQ(journal().count("gen-pktpad.created"), 0u);
    EXPECT_EQ(journal().count("SM_free_to_mark"), 1u);
    EXPECT_EQ(hx::allocator_stats().bad_frees, 0u);
}

TEST_F(GenPktpadApplyTest, AnExpressionTheHostRefusesFailsTheEditAndKeepsTheFeature) {
    const tag_t p = line(0, 0, 1, 0);
    const tag_t f = part.feature(Norvik::GEN_PKT_PARMSClassId, "General Pocket", {cube});
    hx::gen_pktpad::Stored stored;
    stored.placement_outline = {p};
    stored.placement_faces = {FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face(0)))};
    hx::gen_pktpad::store(f, stored);
    // A nonzero return stands for the refusal here, in contrast to the throw in the test before.
    hx::program("EXP_create_sys_exp_with_units").returns(1050012);
    hx::user().press("OK").press("Cancel");
    Norvik::UICOMP_adopt component;
    int response = 0;
    // The refusal does not come out as the edit's status: that stays 0, and the response is 2
    // because OK left the dialog open for Cancel.
    EXPECT_EQ(GEN_PKTPAD_edit(&component, hx::feature::record(f), &response), 0);
    EXPECT_EQ(response, 2);
    // The feature's parameters are never written, so the stored outline below is still the
    // original one.
    EXPECT_EQ(journal().count("GEN_PKTPAD__update_frec_parms"), 0u);
    EXPECT_THAT(hx::gen_pktpad::stored(f)->placement_outline, ::testing::ElementsAre(p));
}

TEST_F(GenPktpadApplyTest, AnEditThatTradesItsPlacementFacesForADatumPlaneDeletesTheOldCollector) {
    const tag_t p = line(0, 0, 1, 0);
    const tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 4}, {0, 0, 1});
    const SC_rule_s rule{SC_RULE_FACES, face(0), NULL_TAG, 0, 0.0, 0, nullptr};
    const tag_t collector = OM_ask_object_tag(SC_collectorFactory::from_rules(part.tag(), 1, &rule));
    const tag_t f = part.feature(Norvik::GEN_PKT_PARMSClassId, "General Pocket", {cube});
    hx::gen_pktpad::Stored stored;
    stored.placement_outline = {p};
    // The placement face is stored through a collector and not as a face reference, which gives
    // the edit an object of its own to get rid of.
    stored.placement_face_collector = collector;
    hx::gen_pktpad::store(f, stored);
    hx::program("DPLANE_is_datum_csys_plane").returns(1);  // stored as itself
    hx::user().deselect({face(0)}).select({plane}).press("OK");
    Norvik::UICOMP_adopt component;
    int response = 0;
    EXPECT_EQ(GEN_PKTPAD_edit(&component, hx::feature::record(f), &response), 0);
    EXPECT_EQ(response, 3);
    // A null pointer for the tag shows that the collector itself is gone, not merely that the
    // feature stopped naming it.
    EXPECT_EQ(TAG_ask_pointer_of_tag(collector), nullptr);
    const hx::gen_pktpad::Stored* now = hx::gen_pktpad::stored(f);
    ASSERT_NE(now, nullptr);
    // Kind, plane and collector have to change together: kind 1 goes with the plane, and the
    // collector field must not keep the deleted tag.
    EXPECT_EQ(now->placement_kind, 1);
    EXPECT_EQ(now->placement_plane, plane);
    EXPECT_EQ(now->placement_face_collector, NULL_TAG);
}

}  // namespace
