// Point Set Alignment: when the sets are complete, unequal sets refused
// with nothing registered, the constraint's prompt and its use, a preview
// that a second preview starts over from, and OK after a preview keeping it
// without registering again.
#include "earlier_release/solids/cpm_ui.h"

#include <gmock/gmock.h>

#include "hxmesh/facet_body.h"
#include "hxmesh/icp.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Calls the point set alignment functions and callbacks directly, without opening a dialog. The
// one data record passed to every call carries the bodies, both point sets and the state between
// preview, OK and Cancel. The registration is programmed as a shift of 2 in y, so the y of the
// body's first vertex tells whether it moved once, twice or not at all.
class CpmTest : public HostTest {
public:
    FixturePart part{"scan"};
    tag_t body = part.facet(hx::facet::grid(3, 3));
    CPM_UI_appl_data_s data;

    void SetUp() override {
        HostTest::SetUp();
        skip_balance_check("visible undo marks");
        hx::icp::Motion shift;
        shift.translation[1] = 2;
        hx::icp::program_motion(shift);
    }
    // Places point i at (i, 0, 0) in the source and (i, 2, 0) in the reference, so equal sets lie
    // 2 apart in y, just as the programmed motion moves them.
    void sets(int source, int reference) {
        data.source.assign(static_cast<std::size_t>(source), {0, 0, 0});
        data.reference.assign(static_cast<std::size_t>(reference), {0, 2, 0});
        for (int i = 0; i < source; ++i) data.source[static_cast<std::size_t>(i)][0] = i;
        for (int i = 0; i < reference; ++i) data.reference[static_cast<std::size_t>(i)][0] = i;
    }
    double y_of_first_vertex() const { return hx::facet::find(body)->mesh.vertices[0].y; }
};

TEST_F(CpmTest, PreviewAndOkWaitForABodyAndThreePointsInEachSet) {
    struct Case {
        bool with_body;
        int source, reference;
        bool complete;
    };
    // Four points against three count as complete, since only a minimum of three in each set is
    // asked for here. Equal numbers are checked later, by CPM_UI_register.
    for (const Case& c : {Case{true, 3, 3, true}, Case{true, 2, 3, false}, Case{true, 3, 2, false}, Case{false, 3, 3, false},
                          Case{true, 4, 3, true}}) {
        data.bodies.clear();
        if (c.with_body) data.bodies.push_back(body);
        sets(c.source, c.reference);
        EXPECT_EQ(CPM_UI_complete(&data), c.complete) << c.source << " + " << c.reference;
    }
}

TEST_F(CpmTest, UnequalSetsOrNoBodyAreRefusedAndNothingMoves) {
    const double before = y_of_first_vertex();
    data.bodies = {body};
    sets(4, 3);
    // Unequal sets give 1 and a missing body gives 2; the journal count below shows that both are
    // refused before any registration starts.
    EXPECT_EQ(CPM_UI_register(&data), 1);
    data.bodies.clear();
    sets(3, 3);
    EXPECT_EQ(CPM_UI_register(&data), 2);
    EXPECT_EQ(journal().count("ICP_cpreg_c::register_and_transform"), 0u);
    EXPECT_DOUBLE_EQ(y_of_first_vertex(), before);
}

TEST_F(CpmTest, TheConstraintIsPromptedAndHandedToTheRegistration) {
    const char* const prompts[] = {"Unconstrained point", "Point constrained to YZ plane", "Point constrained to XZ plane",
                                   "Point constrained to XY plane"};
    for (int constraint = 0; constraint < 4; ++constraint) {
        QJUI_value_cb_s value{};
        value.integer = constraint;
        CPM_UI_set_constraint_cb(nullptr, &data, &value);
        EXPECT_TRUE(journal().contains_fields("prompt", {prompts[constraint]}));
    }
    // The loop above left the constraint at 3. Choosing 1 again shows that the registration gets
    // the latest choice.
    QJUI_value_cb_s x{};
    x.integer = 1;
    CPM_UI_set_constraint_cb(nullptr, &data, &x);
    data.bodies = {body};
    sets(3, 3);
    QJUI_value_cb_s none{};
    CPM_UI_preview_cb(nullptr, &data, &none);
    EXPECT_EQ(hx::icp::last_constraint(), 1);
    EXPECT_EQ(hx::icp::last_pair_count(), 3);
    // Takes the preview back so that the test does not end with one still pending.
    CPM_UI_cancel_cb(nullptr, &data, &none);
}

TEST_F(CpmTest, ASecondPreviewStartsFromTheBodiesAsTheyWereAndOkKeepsIt) {
    const double before = y_of_first_vertex();
    data.bodies = {body};
    sets(3, 3);
    QJUI_value_cb_s none{};
    CPM_UI_preview_cb(nullptr, &data, &none);
    const double once = y_of_first_vertex();
    // The first preview has to be undone before this one registers, so the vertex ends 2 above its
    // start again instead of 4.
    CPM_UI_preview_cb(nullptr, &data, &none);
    EXPECT_DOUBLE_EQ(y_of_first_vertex(), once) << "not moved twice";
    EXPECT_NE(once, before);
    CPM_UI_ok_cb(nullptr, &data, &none);
    EXPECT_EQ(journal().count("ICP_cpreg_c::register_and_transform"), 2u) << "OK after a preview registers nothing more";
    EXPECT_DOUBLE_EQ(y_of_first_vertex(), once);
}

TEST_F(CpmTest, CancelTakesThePreviewBackInAnyMode) {
    const double before = y_of_first_vertex();
    data.bodies = {body};
    sets(3, 3);
    QJUI_value_cb_s none{};
    CPM_UI_preview_cb(nullptr, &data, &none);
    data.mode = CPM_UI_SOURCE;  // another toolbar button was pressed since
    // Taking the preview back must depend on there being a preview, not on the mode that is
    // current when Cancel is pressed.
    CPM_UI_cancel_cb(nullptr, &data, &none);
    EXPECT_DOUBLE_EQ(y_of_first_vertex(), before);
}

}  // namespace
