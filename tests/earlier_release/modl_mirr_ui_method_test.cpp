// Mirror Body as the user drives it: three bodies about a datum plane, one
// the host cannot mirror, give two mirrors wearing their bodies' colours and
// layers and one message; backing out of the plane prompt leaves no mark,
// and a cancelled body prompt hands its answer back.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/modl_mirr_ui_method.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Runs the Mirror Body command on a scripted session with three blocks and a datum plane at x = 2.
// The outcome is read from the mirror features in the part, the undo marks left behind and the
// journal.
class MirrorBodyDialogTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("mirror");
        hx::part::set_work_part(part);
        // The blocks get colours 40, 41 and 42 and layers 5, 6 and 7, so a mirror's appearance
        // tells which block it came from.
        for (int i = 0; i < 3; ++i) {
            bodies.push_back(hx::topology::create_block(part));
            ES_write_color(bodies.back(), 40 + i);
            ES_set_layer(bodies.back(), 5 + i);
        }
        plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {2, 0, 0}, {1, 0, 0});
    }
    // Keeps the order of the part's feature list, which the colour and layer checks rely on.
    std::vector<tag_t> mirrors() const {
        std::vector<tag_t> made;
        for (tag_t f : hx::part::find_part(part)->features)
            if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::MODL_mirror_body_parmsClassId)) made.push_back(f);
        return made;
    }
    std::vector<std::string> mark_names() const {
        std::vector<std::string> names;
        for (const auto& m : hx::undo::marks()) names.push_back(m.name);
        return names;
    }
    tag_t part = NULL_TAG, plane = NULL_TAG;
    std::vector<tag_t> bodies;
};

TEST_F(MirrorBodyDialogTest, AFailingBodyIsReportedOnceAndTheOthersKeepTheirMirrors) {
    // The command leaves its "Mirror Body" mark in place on this path, as the last check expects,
    // so the fixture's balance check on marks would not hold.
    skip_balance_check("undo marks");
    hx::user().select(bodies).answer(3).select({plane}).answer(1);
    // Applies to the next call alone: the first block's mirror fails, and the other two go
    // through.
    hx::program_next("MIRROR_create_frec").throws(674211);
    int response = 0;
    MODL_cre_mirr_body_dialog(&response);
    EXPECT_EQ(response, 5);
    const std::vector<tag_t> made = mirrors();
    ASSERT_EQ(made.size(), 2u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Goes from the feature to the body it made, since colour and layer are read from the body
        // and not from the feature.
        const tag_t body = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(hx::feature::record(made[i])));
        int color = 0;
        ES_ask_entity_color(body, &color);
        // With the first block lost, made[0] belongs to the second block and has colour 41 and
        // layer 6, and made[1] has 42 and 7.
        EXPECT_EQ(color, 41 + static_cast<int>(i));
        EXPECT_EQ(ES_ask_entity_layer(body), 6 + static_cast<int>(i));
    }
    EXPECT_EQ(journal().count("message"), 1u);
    EXPECT_TRUE(journal().contains("message", "Error during mirror feature creation"));
    EXPECT_THAT(mark_names(), testing::ElementsAre("Mirror Body"));
}

TEST_F(MirrorBodyDialogTest, BackAndCancelLeaveNoMarkAndNoMirror) {
    struct Case {
        const char* what;
        // At the plane prompt 1 goes back to the bodies and 2 cancels. In the first case the
        // following 2 therefore cancels the body prompt.
        std::vector<int> answers;  // after the bodies were confirmed once
        int response;
    } cases[] = {
        {"back to the bodies, then cancel them", {1, 2}, 2},
        {"cancel the plane", {2}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hx::user().select(bodies).answer(3);
        for (int answer : c.answers) hx::user().answer(answer);
        int response = 0;
        MODL_cre_mirr_body_dialog(&response);
        // Cancelling the bodies hands back their own answer, 2, while cancelling the plane gives
        // 5, the same response as a finished run.
        EXPECT_EQ(response, c.response);
        EXPECT_TRUE(mirrors().empty());
        EXPECT_TRUE(mark_names().empty());
    }
}

}  // namespace
