// The exterior search's visibility record: a host error while a body's row
// is made (a face's kernel tag) leaves the record as it was and no block of
// the rows behind (the fixture checks the allocator at the end).
#include <gtest/gtest.h>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxmodel/linked_exterior.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

class LinkedExteriorRowsTest : public HostTest {};

TEST_F(LinkedExteriorRowsTest, AHostErrorWhileARowIsMadeLeavesTheRecordAsItWas) {
    struct Case {
        const char* what;
        int failing_call;  // of ES_solid_ask_keldon_tag, three per body
    } cases[] = {{"the first face of the first body", 1},
                 {"the last face of the first body", 3},
                 {"a face of the second body", 5}};
    const tag_t part = hx::part::create_part("rows");
    hx::part::set_work_part(part);
    const tag_t kept = hx::entity::create_body(part, false, 2);
    const tag_t bodies[] = {hx::entity::create_body(part, false, 3), hx::entity::create_body(part, false, 3)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XX_vis_info_s info{};
        ASSERT_EQ(XX_init_vis_info_data(1, &kept, nullptr, &info), 0);
        hx::fail_nth_call("ES_solid_ask_keldon_tag", c.failing_call, 1, hx::FailMode::throw_exception);
        EXPECT_THROW(XX_add_bodies(&info, 2, bodies, nullptr), Norvik::Error::Exception);
        hx::disarm_faults();
        ASSERT_EQ(info.row_count, 1);
        EXPECT_EQ(info.bodies[0], kept);
        EXPECT_EQ(info.rows[0].face_count, 2);
        ASSERT_EQ(XX_add_bodies(&info, 2, bodies, nullptr), 0) << "the same bodies again, no fault";
        EXPECT_EQ(info.row_count, 3);
        EXPECT_EQ(info.rows[2].face_count, 3);
        XX_free_vis_info_data(&info);
    }
}

}  // namespace
