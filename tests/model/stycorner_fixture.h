// Three blend faces in a row on one sheet (the first two and the last two
// share an edge) and the styled-corner record the command fills from them:
// emptied, its input blends set, released at the end.
#pragma once

#include <cstddef>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/stycorner.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

class StyCornerRecordTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        blends_ = part_.sheet(3);
        record_ = static_cast<STYCORNER_data_t*>(SM_alloc(sizeof(STYCORNER_data_t)));
        ASSERT_EQ(STYCORNER_init_api_data(record_, 0), 0);
        for (int i = 0; i < 3; ++i) {
            record_->input_blends[i].face = face(i);
            record_->input_blends[i].blend_index = i;
        }
    }
    void TearDown() override {
        STYCORNER_init_api_data(record_, 1);
        SM_free(record_);
        HostTest::TearDown();
    }

    tag_t face(int i) const { return hx::entity::find(blends_)->faces[static_cast<std::size_t>(i)]; }

    FixturePart part_{"plate"};
    tag_t blends_ = NULL_TAG;
    STYCORNER_data_t* record_ = nullptr;
};
