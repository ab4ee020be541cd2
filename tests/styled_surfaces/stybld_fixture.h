// A styled blend session record over a small part: wall 1 is the first two
// faces of a four-face sheet, wall 2 its fourth face.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "hxentity/entity.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/stybld.h"
#include "hxpartdoc/update.h"
#include "styled_surfaces/stybld_ui.h"
#include "styled_surfaces/stybld_ui_stages.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

class StybldFixture : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        sheet_ = part_.sheet(4);
        faces_ = hx::entity::find(sheet_)->faces;
        wall1_[0] = faces_[0], wall1_[1] = faces_[1];
        wall2_[0] = faces_[3];
        std::memset(&data_, 0, sizeof data_);
    }

    // The walls as the test's own lists (the session never frees them).
    void set_walls(STYBLD_data_s& data) {
        data.wall1_faces = wall1_, data.num_wall1_faces = 2;
        data.wall2_faces = wall2_, data.num_wall2_faces = 1;
    }

    // A styled blend feature on the fixture's walls, with its settings.
    FEATURE_RECORD_p_t make_feature(void (*settings)(STYBLD_parms_s&)) {
        auto parms = std::make_unique<STYBLD_parms_s>();
        STYBLD_data_s maker{};
        maker.parms = parms.get();
        STYBLD__init_data(&maker, true);
        settings(*parms);
        set_walls(maker);
        FEATURE_RECORD_p_t feature = nullptr;
        EXPECT_EQ(STYBLD_create_frec(&maker, &feature), 0);
        STYBLD__clean_data(&maker, 1);
        return feature;
    }

    FixturePart part_{"plate"};
    tag_t sheet_ = NULL_TAG;
    std::vector<tag_t> faces_;
    tag_t wall1_[2] = {};
    tag_t wall2_[1] = {};
    STYBLD_data_s data_;
};

// The fixture's record on its walls as a command starts it, torn down whole:
// temporary display, curve displays, law curves, the record and the pending
// deletions.
class StybldRecordFixture : public StybldFixture {
protected:
    void SetUp() override {
        StybldFixture::SetUp();
        data_.parms = &parms_;
        STYBLD__init_data(&data_, true);
        set_walls(data_);
    }
    void TearDown() override {
        STYBLD_UI__cleanup_temp_display(&data_);
        STYBLD_UI__delete_curve_displays(&data_);
        STYBLD_UI__delete_law_curves(&data_);
        STYBLD__clean_data(&data_, 0);
        MODL_law_cancel(2);
        UPDATE_do_delete_no_update();
        StybldFixture::TearDown();
    }

    STYBLD_parms_s parms_{};
};
