// Best Fit Alignment: when the fit is offered, the passes and iterations of
// a preview, a typed value equal to the accepted one, OK without a preview,
// and Cancel after an Apply taking back only the previews since.
#include <gmock/gmock.h>

#include <string>

#include "hxdialog/mt_inspect.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/icp.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

// Runs the best fit dialog on two equal grids and a tetrahedron, with the user's input queued
// before BESTFIT_main_dialog is called. The ICP motion is programmed as a shift of 1 in x, so a
// fit shows as a changed x of body a's first vertex and an undo as the return of the earlier
// value. How often and how long the fit ran is read from the journalled ICP calls.
extern "C" void BESTFIT_main_dialog();

namespace {

class BestfitTest : public HostTest {
public:
    FixturePart part{"scans"};
    tag_t a = part.facet(hx::facet::grid(3, 3));
    tag_t b = part.facet(hx::facet::grid(3, 3));
    tag_t c = part.facet(hx::facet::tetra());

    void SetUp() override {
        HostTest::SetUp();
        skip_balance_check("visible undo marks");
        hx::icp::Motion shift;
        shift.translation[0] = 1;
        hx::icp::program_motion(shift);
    }
    static double x_of_first_vertex(tag_t body) { return hx::facet::find(body)->mesh.vertices[0].x; }
    // Members are initialised in declaration order, so this must stay below a. It is taken before
    // any fit has moved the body.
    const double start_x = x_of_first_vertex(a);
    // Gives one number for each iterate call, in order, so the vector's length is the number of
    // passes.
    std::vector<int> iterations_per_pass() const {
        std::vector<int> out;
        for (const auto& call : hx::journal().named("ICP_nviews_c::iterate")) out.push_back(std::stoi(call.fields[1]));
        return out;
    }
};

TEST_F(BestfitTest, TheFitIsOfferedWithTwoBodiesOfWhichOneIsToBeAligned) {
    struct Case {
        std::vector<tag_t> alignment, reference;
        bool offered;
    };
    // Two bodies in total are needed, at least one of them in the alignment set. The third case
    // has two bodies but none to move, and the fourth has only one body.
    const Case cases[] = {{{a, b}, {}, true}, {{a}, {c}, true}, {{}, {a, c}, false}, {{a}, {}, false}};
    for (const Case& k : cases) {
        if (!k.alignment.empty()) hx::user().select(k.alignment, "Selection Steps");
        // The dialog starts on the alignment step, so the reference bodies need a change to step 1
        // before they are selected.
        if (!k.reference.empty()) hx::user().set("Selection Steps", "1").select(k.reference, "Selection Steps");
        hx::user().inspect([&k] {
            const auto dialog = hx::dialog::current();
            EXPECT_EQ(dialog.ok_sensitive, k.offered) << k.alignment.size() << " + " << k.reference.size();
            EXPECT_EQ(dialog.apply_sensitive, k.offered);
            EXPECT_EQ(dialog.item("Selection Steps").entry_sensitive[2], k.offered);
        });
        hx::user().press("Cancel");
        BESTFIT_main_dialog();
    }
}

TEST_F(BestfitTest, APreviewRunsFivePassesOfAFifthOfTheIterationsAtLeastOne) {
    struct Case {
        const char* iterations;
        std::vector<int> per_pass;
    };
    // The share is a whole-number division: 10 / 5 is 2, 3 / 5 is 0 and is raised to 1, and 12 / 5
    // is 2, so 12 requested iterations run as ten.
    for (const Case& k : {Case{"10", {2, 2, 2, 2, 2}}, Case{"3", {1, 1, 1, 1, 1}}, Case{"12", {2, 2, 2, 2, 2}}}) {
        journal().clear();
        // Going to step 2 starts the preview, so the iterations and bodies have to be given before
        // it.
        hx::user().set("Iterations", k.iterations).select({a, b}, "Selection Steps").set("Selection Steps", "2").press("Cancel");
        BESTFIT_main_dialog();
        EXPECT_EQ(iterations_per_pass(), k.per_pass) << k.iterations;
        EXPECT_DOUBLE_EQ(x_of_first_vertex(a), start_x) << "Cancel takes the preview back";
    }
}

TEST_F(BestfitTest, AToleranceEqualToTheAcceptedOneDoesNotFitAgain) {
    hx::user().select({a, b}, "Selection Steps").set("Selection Steps", "2");
    // 0.010 differs from the accepted tolerance only as text. The comparison has to be made on the
    // number, leaving 0.02 as the one real change.
    hx::user().set("Tolerance", "0.010").set("Tolerance", "0.02").press("Cancel");
    BESTFIT_main_dialog();
    EXPECT_EQ(journal().count("ICP_nviews_c::update"), 1u) << "only 0.02 updates the fit";
    EXPECT_EQ(journal().count("ICP_nviews_c::restore"), 1u);
}

TEST_F(BestfitTest, OkWithoutAPreviewFitsInOnePassAndKeepsTheFit) {
    hx::user().select({a, b}, "Selection Steps").press("OK");
    BESTFIT_main_dialog();
    // The iterations item is left untouched here, and its 10 iterations run as one pass rather
    // than five passes of 2.
    EXPECT_EQ(iterations_per_pass(), std::vector<int>{10});
    EXPECT_NE(x_of_first_vertex(a), start_x);
}

TEST_F(BestfitTest, CancelAfterAnApplyTakesBackOnlyThePreviewsSince) {
    // Starts at the unmoved position, so the check for a changed value fails if the callback after
    // Apply never runs.
    double applied_x = start_x;
    hx::user().select({a, b}, "Selection Steps").press("Apply");
    hx::user().inspect([&] { applied_x = x_of_first_vertex(a); });
    // The bodies are selected again for a second round after the Apply, and step 2 then previews a
    // further fit on top of the applied one.
    hx::user().select({a, b}, "Selection Steps").set("Selection Steps", "2").press("Cancel");
    BESTFIT_main_dialog();
    EXPECT_NE(applied_x, start_x);
    EXPECT_DOUBLE_EQ(x_of_first_vertex(a), applied_x);
    EXPECT_GT(journal().count("ICP_nviews_c::iterate"), 1u) << "the preview after the Apply ran";
}

}  // namespace
