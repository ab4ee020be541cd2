// The spine links of a face or soft blend: the curve snapshots a spine's edge
// references keep for one feature move to another, all or none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blends/blef_ui.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_query.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class SpineLinkTest : public HostTest {
protected:
    FixturePart part{"spine"};
    tag_t body = part.solid(5);
    std::vector<tag_t> edges = hx::entity::find(body)->edges;
    Norvik::FEATURE_RECORD* edited = FREC_ask_frec_of_tag(part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body}));
    Norvik::FEATURE_RECORD* other = FREC_ask_frec_of_tag(part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body}));

    tag_t snapshot_of(tag_t edge, Norvik::FEATURE_RECORD* frec) {
        int error = 0;
        const tag_t curve = CMP_ask_curve_snapshot(edge, frec, 0, 0, &error);
        EXPECT_NE(curve, NULL_TAG) << error;
        return curve;
    }
    // The feature each curve's snapshot is kept for, by the edge's reference.
    std::vector<Norvik::FEATURE_RECORD*> owners(const std::vector<std::pair<tag_t, tag_t>>& edge_curves) {
        std::vector<Norvik::FEATURE_RECORD*> found;
        for (const auto& [edge, curve] : edge_curves) {
            const tag_t eref = CMP_ask_eref_of_edge(edge);
            Norvik::FEATURE_RECORD* owner = nullptr;
            for (Norvik::FEATURE_RECORD* frec : {edited, other, static_cast<Norvik::FEATURE_RECORD*>(nullptr)})
                if (EREF_find_curve_snapshot(eref, frec) == curve) owner = frec;
            found.push_back(owner);
        }
        return found;
    }
};

// A spine along two edges whose snapshots the edited feature keeps, plus a
// third edge kept by another feature and a plain curve: only the edited
// feature's snapshots move, and moving back restores them.
TEST_F(SpineLinkTest, MovesTheSnapshotsOfOneFeatureAllOrNone) {
    const std::vector<std::pair<tag_t, tag_t>> kept = {
        {edges[0], snapshot_of(edges[0], edited)},
        {edges[1], snapshot_of(edges[1], edited)},
        {edges[1], snapshot_of(edges[1], other)},
        {edges[2], snapshot_of(edges[2], other)},
    };
    const tag_t line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    CM_profile* spine = hx::profile::new_stored({edges[0], edges[1], edges[2], line});
    using Owners = std::vector<Norvik::FEATURE_RECORD*>;
    const Owners before = {edited, edited, other, other};

    struct Case {
        std::string name;
        std::function<void()> fault;  // programmed before the move
        int status;
        bool moved;
    };
    const Case cases[] = {
        {"the edited feature's links replaced", [] {}, 0, true},
        {"the profile's objects cannot be had", [] { hx::program_next("CMP_ask_data").returns(CMP_ERR_NOT_A_PROFILE); },
         CMP_ERR_NOT_A_PROFILE, false},
        {"an object of the list cannot be read", [] { hx::fail_nth_call("KI_gtinli", 2, 12); }, 12, false},
        {"the second snapshot cannot be written",
         [] { hx::fail_nth_call("OM_set_pointer", 2, OM_ERR_INVALID_OBJECT); }, OM_ERR_INVALID_OBJECT, false},
        {"the host throws while writing",
         [] { hx::fail_nth_call("OM_set_pointer", 2, OM_ERR_INVALID_OBJECT, hx::FailMode::throw_exception); }, -1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault();
        int status = 0;
        try {
            status = BLEF__replace_spine_link(spine, edited, nullptr);
        } catch (const Norvik::Error::Exception&) {
            status = -1;
        }
        hx::disarm_faults();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(owners(kept), c.moved ? Owners({nullptr, nullptr, other, other}) : before);
        if (c.moved) {
            EXPECT_EQ(BLEF__replace_spine_link(spine, nullptr, edited), 0);
            EXPECT_EQ(owners(kept), before);
        }
    }
    CMP_delete_profile(spine);
}

// No spine, a spine of plain curves, or a feature no snapshot is kept for:
// nothing moves and nothing is an error.
TEST_F(SpineLinkTest, NothingToMoveIsNoError) {
    const std::vector<std::pair<tag_t, tag_t>> kept = {{edges[0], snapshot_of(edges[0], edited)}};
    CM_profile* curves_only = hx::profile::new_stored({hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE)});
    CM_profile* along_edge = hx::profile::new_stored({edges[0]});
    EXPECT_EQ(BLEF__replace_spine_link(nullptr, edited, other), 0);
    EXPECT_EQ(BLEF__replace_spine_link(curves_only, edited, other), 0);
    EXPECT_EQ(BLEF__replace_spine_link(along_edge, other, nullptr), 0);
    EXPECT_EQ(owners(kept), std::vector<Norvik::FEATURE_RECORD*>{edited});
    CMP_delete_profile(curves_only);
    CMP_delete_profile(along_edge);
}

}  // namespace
