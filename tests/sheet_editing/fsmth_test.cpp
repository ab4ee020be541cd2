// Smooth Facet Body: the smoother's parameters from the sliders, the order
// it is driven in with and without Lock Boundary and regions, a preview that
// OK commits without smoothing again, the body keeping its tag, a body that
// cannot be copied, what needs a body before it is offered, and OK after an
// aborted run.
#include "sheet_editing/fsmth.h"

#include <gmock/gmock.h>

#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxmesh/facet_body.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The journal count of this call tells how many smoothing runs were started, one for each body
// reached.
const char* const kCreate = "Norvik::FACET_smootherFactory::create";

class FsmthTest : public HostTest {
public:
    FixturePart part{"mesh"};
    // Allocated while the fixture is constructed, so it exists before any SetUp runs; TearDown
    // gives it back through its own free function.
    FSMTH_UI_smth_data_s* request = FSMTH__new_request();

    void TearDown() override {
        FSMTH__free_request(request);
        HostTest::TearDown();
    }
    // Does not release an earlier array, so a test calls it once and then varies the other fields
    // of the request.
    void bodies(const std::vector<tag_t>& tags) {
        request->bodies = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
        std::copy(tags.begin(), tags.end(), request->bodies);
        request->body_count = static_cast<int>(tags.size());
    }
    std::vector<std::string> smoother_calls() const {
        std::vector<std::string> out;
        // Keeps the journal's order, which is what the sequence test compares. The prefix is 24
        // characters long, so cutting there leaves the bare method name; the factory's create call
        // does not match, because its class name goes on where the prefix has the colons.
        for (const auto& e : hx::journal().entries())
            if (e.name.rfind("Norvik::FACET_smoother::", 0) == 0) out.push_back(e.name.substr(24) + "(" + e.args() + ")");
        return out;
    }
};

TEST_F(FsmthTest, TheFactorGivesTheIterationsAndTheStep) {
    struct Case {
        double factor;
        const char* smooth;    // step, iterations
        const char* boundary;  // step, iterations / 2 + 1
    };
    // The step is the factor divided by 200: 1 gives 0.005 and 100 gives 0.5. The boundary gets
    // half the iterations in whole numbers plus one, so 27 becomes 13 + 1 = 14 and 2 stays 2.
    const Case cases[] = {{0, "0, 2", "0, 2"}, {1, "0.005, 2", "0.005, 2"}, {100, "0.5, 27", "0.5, 14"}};
    bodies({part.facet(hx::facet::grid(3, 3))});
    for (const Case& c : cases) {
        journal().clear();
        request->factor = c.factor;
        // A percentage, handed to the smoother as a fraction: 50 arrives in LimitModification as
        // 0.5.
        request->percentage = 50;
        ASSERT_EQ(FSMTH_do_smooth(request), FSMTH_OK);
        EXPECT_TRUE(journal().contains("Norvik::FACET_smoother::Smooth", c.smooth)) << c.factor;
        EXPECT_TRUE(journal().contains("Norvik::FACET_smoother::SmoothBoundary", c.boundary)) << c.factor;
        EXPECT_TRUE(journal().contains("Norvik::FACET_smoother::LimitModification", "0.5, true")) << c.factor;
    }
}

TEST_F(FsmthTest, TheSmootherIsDrivenInItsOrder) {
    const tag_t body = part.facet(hx::facet::grid(3, 3));
    bodies({body});
    struct Case {
        const char* what;
        int lock_boundary;
        bool region;
        std::vector<std::string> calls;
    };
    // Locking the boundary removes the SmoothBoundary call and nothing else. A region adds its
    // mode and vertices after Initialize and before any smoothing. The factor and percentage stay
    // as FSMTH__new_request set them, which gives the 0.005, 2 and the limit of 1.
    const Case cases[] = {
        {"whole body", 0, false,
         {"SetFairingAlgorithm(ptr)", "Initialize()", "SmoothBoundary(0.005, 2)", "SetKeepFeatures(true)",
          "Smooth(0.005, 2)", "LimitModification(1, true)"}},
        {"boundary locked", 1, false,
         {"SetFairingAlgorithm(ptr)", "Initialize()", "SetKeepFeatures(true)", "Smooth(0.005, 2)",
          "LimitModification(1, true)"}},
        {"in a region, boundary locked", 1, true,
         {"SetFairingAlgorithm(ptr)", "Initialize()", "SetRegionMode(true)", "SetRegionVertices(3, 0, 2, 5)",
          "SetKeepFeatures(true)", "Smooth(0.005, 2)", "LimitModification(1, true)"}},
    };
    // All cases share one request, and a region added to it stays there until TearDown. The region
    // case therefore has to come last.
    for (const Case& c : cases) {
        journal().clear();
        request->lock_boundary = c.lock_boundary;
        if (c.region) {
            request->regions = static_cast<region_sel_info_s*>(SM_calloc(1, sizeof(region_sel_info_s)));
            request->region_count = 1;
            FUTIL_init_region_data(&request->regions[0]);
            // Ties the region to the body being smoothed; its vertex ids refer to that body's
            // mesh.
            request->regions[0].body = body;
            const int ids[] = {2, 4, 5};
            for (int id : ids) {
                // The array grows by one before the id is stored, so the new slot is at count - 1
                // and the elements pointer is read again after the call.
                ARRAY_chg_siz_area(-1, &request->regions[0].vertex_ids, request->regions[0].vertex_ids.count + 1, sizeof(int));
                static_cast<int*>(request->regions[0].vertex_ids.elements)[request->regions[0].vertex_ids.count - 1] = id;
            }
        }
        ASSERT_EQ(FSMTH_do_smooth(request), FSMTH_OK) << c.what;
        EXPECT_EQ(smoother_calls(), c.calls) << c.what;
    }
}

TEST_F(FsmthTest, AnAbortUndoesTheRunAndAFailureIsUnknown) {
    bodies({part.facet(hx::facet::grid(3, 3)), part.facet(hx::facet::grid(3, 3))});
    // The abort strikes during the first of the two bodies, so the second never gets a smoother
    // and the create count stays at 1. The results array still exists afterwards, but its entry is
    // cleared and the count is 0, leaving the caller no tag of an undone body.
    hx::facet::abort_after(1);
    EXPECT_EQ(FSMTH_do_smooth(request), FSMTH_ABORTED);
    EXPECT_EQ(request->result_count, 0);
    EXPECT_EQ(request->results[0], NULL_TAG);
    EXPECT_EQ(journal().count(kCreate), 1u);

    hx::program_next("Norvik::FACET_smoother::Smooth").throws(1234);
    EXPECT_EQ(FSMTH_do_smooth(request), FSMTH_FAILED);
    EXPECT_EQ(request->result_count, 0);
}

// ---------------------------------------------------------------- the command

class FsmthCommandTest : public FsmthTest {
public:
    // Made during construction, after the part it belongs to, because members of the base class
    // are initialised first.
    tag_t body = part.facet(hx::facet::grid(3, 3));
    void SetUp() override {
        FsmthTest::SetUp();
        // The command's mark stays in the undo list after OK.
        skip_balance_check("visible undo marks");
    }
};

TEST_F(FsmthCommandTest, WithoutABodyOnlyTheBodyStepIsOffered) {
    // The user's actions are queued before FSMTH_create, which works through them while its dialog
    // runs. The inspection comes first and Cancel then ends the dialog.
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        const auto& steps = dialog.item("Selection Steps");
        EXPECT_THAT(steps.entry_sensitive, testing::ElementsAre(true, false, false));
        EXPECT_FALSE(dialog.ok_sensitive);
        EXPECT_FALSE(dialog.apply_sensitive);
    });
    hx::user().press("Cancel");
    FSMTH_create();
}

TEST_F(FsmthCommandTest, PreviewThenOkSmoothsOnceAndTheBodyKeepsItsTag) {
    const auto before = hx::facet::find(body)->mesh.vertices.size();
    // The script previews between the pick and OK. A create count of 1 shows that OK commits the
    // previewed result, and the single swap shows how the tag survives: the smoothed topology
    // moves into the original body instead of replacing it.
    hx::user().select({body}, "Selection Steps").set("Selection Steps", "2").press("OK");
    FSMTH_create();
    EXPECT_EQ(journal().count(kCreate), 1u);
    EXPECT_EQ(journal().count("FACET_swap_standalone_topology_data"), 1u);
    ASSERT_NE(hx::facet::find(body), nullptr);
    EXPECT_EQ(hx::facet::find(body)->mesh.vertices.size(), before);
    std::size_t timing_lines = 0;
    // The comparison adds 1 for each syslog entry with the timing text and 0 for the others, so a
    // second smoothing run would show up here too.
    for (const auto& e : journal().named("syslog")) timing_lines += e.args().find("Facet smoothing: ") != std::string::npos;
    EXPECT_EQ(timing_lines, 1u);
}

TEST_F(FsmthCommandTest, ABodyThatCannotBeCopiedIsReported) {
    const tag_t other = part.facet(hx::facet::tetra());
    // Only the first copy asked for answers 0, and the next one works normally. One body is
    // therefore reported while the other is still smoothed, which accounts for the single swap.
    hx::program_next("FACET_copy_facet_body").returns(0);
    hx::user().select({body, other}, "Selection Steps").press("OK");
    FSMTH_create();
    EXPECT_TRUE(journal().contains("mtPromptArea", "\"1 Facet body was not smoothed\""));
    EXPECT_EQ(journal().count("FACET_swap_standalone_topology_data"), 1u);
}

// The run after an Apply is aborted: OK takes back everything since that
// Apply and ends the dialog; what the Apply committed stays.
TEST_F(FsmthCommandTest, OkAfterAnAbortedRunTakesBackOnlyWhatCameAfterTheApply) {
    const tag_t second = part.facet(hx::facet::grid(3, 3));
    hx::facet::abort_after(2);  // the Apply's copy, then the OK's
    hx::user().select({body}, "Selection Steps").press("Apply");
    // The answer of 1 closes the message about the abort. Only the Apply reached the topology
    // swap, so the count below stays at 1.
    hx::user().select({second}, "Selection Steps").press("OK").answer(1);
    FSMTH_create();
    // Disarms the scripted abort before the results are examined.
    hx::facet::abort_after(0);
    EXPECT_TRUE(journal().contains("message", "Smooth aborted"));
    EXPECT_EQ(journal().count("FACET_swap_standalone_topology_data"), 1u);
    std::vector<std::string> visible;
    for (const auto& mark : hx::undo::marks())
        if (mark.visibility == UNDO_QJ_visible) visible.push_back(mark.name);
    EXPECT_THAT(visible, testing::ElementsAre("Smooth Facet Body"));  // the Apply's own mark went
    // Both bodies were made before the dialog opened, so undoing the aborted run must leave them
    // in place.
    ASSERT_NE(hx::facet::find(body), nullptr);
    ASSERT_NE(hx::facet::find(second), nullptr);
}

}  // namespace
