// A part with a row of section curves and sweep features made on them: an
// extrusion by default, any sweep type, version, offsets and what the model
// keeps of it (strings, trimming faces, cut) when a test says so.
#pragma once

#include <string>
#include <vector>

#include "form_features/sweep_edit.h"
#include "hxentity/entity.h"
#include "hxmodel/sweep.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

class SweepTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("sweep");
        hx::part::set_work_part(part);
        for (int i = 0; i < 4; ++i) curves.push_back(hx::entity::create_curve(part, ENTITY_TYPE_LINE));
    }

    // A sweep of the shape; its section is the part's curves unless the shape
    // names its own.
    Norvik::FEATURE_RECORD* make_sweep(hx::sweep::FeatureSpec shape = {}) {
        if (shape.stored.sections.empty()) shape.stored.sections = curves;
        feature = hx::sweep::create_feature(part, shape);
        parms = hx::sweep::parms_of(feature);
        return hx::feature::record(feature);
    }

    double value_of(tag_t exp) const {
        double value = 0;
        EXP_ask_value_of_exp(exp, &value);
        return value;
    }

    // The entries the last sweep menu showed, as the host journaled them.
    std::string menu_entries() {
        const auto calls = journal().named("gt101");
        return calls.empty() ? std::string() : calls.back().fields.at(1);
    }

    // The record of an existing feature, released at the end of the test.
    SWEEP__ap_s* record_of(Norvik::FEATURE_RECORD* frec) {
        logical flag = false;
        int error = 0;
        record = SWEEP__ask_editing_ap(frec, nullptr, &flag, &error);
        return record;
    }
    void TearDown() override {
        if (record) SWEEP__free_ap(0, 1, nullptr, record);
        HostTest::TearDown();
    }

    int edit(Norvik::FEATURE_RECORD* frec) {
        int response = 0;
        SWEEP_edit_menu(frec, &response);
        return response;
    }

    tag_t part = NULL_TAG;
    std::vector<tag_t> curves;
    tag_t feature = NULL_TAG;
    Norvik::SWEEP_based_parms* parms = nullptr;
    SWEEP__ap_s* record = nullptr;
    std::uint8_t changed = 0;
    int response = 0;
};
