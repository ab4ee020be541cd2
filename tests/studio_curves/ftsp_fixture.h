// A fit spline command record set up as the command does it, freed with its
// undo mark when the test ends.
#pragma once

#include "hxundo/undo.h"
#include "studio_curves/ftsp_ui_int.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

class FtspRecordFixture : public HostTest {
protected:
    FixturePart part{"model"};
    FTSP_UI_DATA_s data{};
    bool started = false;

    void SetUp() override {
        HostTest::SetUp();
        ftsp_ui_settings() = FTSP_UI_settings_s{};
    }
    void TearDown() override {
        if (started) {
            ftsp_ui_free_data(&data, true);
            if (data.undo_mark_set) UNDO_QJ_delete_mark(data.undo_mark, data.undo_mark_name);
        }
        HostTest::TearDown();
    }
    // The record as the command sets it up, before its dialog runs.
    void start_record() {
        ftsp_ui_init_data(&data, true);
        ftsp_ui_init_selection(&data);
        started = true;
    }
};
