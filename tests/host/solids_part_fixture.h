// A work part "solids" for the tests of the older solid services: bodies
// made with a block feature (so their faces have references), kernel-interface
// lists deleted when the case ends, and the part's feature count.
#pragma once

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

class SolidsPartTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("solids");
        hx::part::set_work_part(part);
    }
    void TearDown() override {
        for (tag_t list : lists) KI_delist(list);
        HostTest::TearDown();
    }

    // A solid body of `faces` faces that a block feature made.
    static tag_t body_with_feature(tag_t in_part, int faces) {
        const tag_t made = hx::entity::create_body(in_part, false, faces);
        hx::feature::create_feature(in_part, {Norvik::BLOCK_PARMSClassId, "Block", {made}});
        return made;
    }
    const std::vector<tag_t>& faces(tag_t of_body) const { return hx::entity::find(of_body)->faces; }
    int feature_count() const {
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part, &count, &frecs);
        SM_free(frecs);
        return count;
    }

    tag_t part = NULL_TAG;
    std::vector<tag_t> lists;  // kernel-interface lists to delete
};
