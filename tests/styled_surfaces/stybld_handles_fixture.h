// The styled blend record in the preview step with its interaction record,
// and a blend 10 wide to place handles on: wall 1 at x 0, wall 2 at x 10,
// 20 long along Y, bulging up in Z between the walls.
#pragma once

#include <cmath>
#include <cstdlib>
#include <vector>

#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/bsurf.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evsrf.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "stybld_fixture.h"

class StybldHandlesTest : public StybldRecordFixture {
protected:
    void SetUp() override {
        StybldRecordFixture::SetUp();
        data_.interact = &in_;
        data_.step = STYBLD_STEP_PREVIEW;
        data_.preview_valid = 1;
        parms_.control_type = 2;  // Depth
    }
    void TearDown() override {
        STYBLD_interact_clean_data(&data_);
        data_.interact = nullptr;
        data_.temp_surfaces[0] = nullptr;
        data_.adjacent[0].surface = nullptr;
        for (SURF*& own : own_surfaces_) evsrff(own);
        for (QF_CURVE_struct_s** curve : {&data_.dynamic_law_curve, &data_.center_curve, &data_.center_extended_curve}) {
            QF_CURVE_free(*curve);
            *curve = nullptr;
        }
        StybldRecordFixture::TearDown();
    }

    // A blend `width` wide across X (wall 1 at x 0, wall 2 at x = width),
    // 20 long along Y, bulging up in Z between the walls.
    SURF* blend(double width = 10.0) {
        const double poles[] = {0, 0, 0, 1, width / 2, 0, 5, 1, width, 0, 0, 1,
                                0, 20, 0, 1, width / 2, 20, 5, 1, width, 20, 0, 1};
        auto* s = static_cast<SURF*>(SM_calloc(1, sizeof(SURF)));
        s->type = 43;
        EXPECT_EQ(BSURF_create(3, 2, 3, 2, nullptr, nullptr, poles, false, false, &s->bsurf), 0);
        own_surfaces_.push_back(s);
        return s;
    }
    void with_blend() {
        data_.temp_surfaces[0] = blend();
        const double line[2][3] = {{5, 0, 0}, {5, 20, 0}};
        data_.dynamic_law_curve = QF_CURVE_create(2, line);
    }

    // A list of plain nodes (no parts), head first.
    std::vector<STYBLD_handle_set_s*> nodes(int count) {
        std::vector<STYBLD_handle_set_s*> made(count);
        for (int i = count - 1; i >= 0; --i) made[i] = STYBLD_add_handle_set(&data_, 0);
        for (int i = 0; i < count; ++i) made[i]->parameter = static_cast<double>(i) / (count - 1);
        return made;
    }
    void set(STYBLD_handle_set_s* node, int k, int type, double value) {
        node->types[k] = type;
        node->values[k] = value;
        STYBLD_format_value(node->texts[k], value);
    }

    static double length_of(Norvik::DYNVEC* vector) {
        char length[133] = {}, angle[133] = {};
        DYNVEC_get_length_and_angle(vector, length, angle);
        return std::atof(length);
    }
    static bool part_hidden(Norvik::DYNVEC* vector, DYNVEC_disp_obj_type_t part) {
        DISP_OBJ_object_attr_s a{};
        DISP_OBJ_ask_object_attr(DYNVEC_get_object(vector, part), &a);
        return a.blank;
    }
    int list_length() const {
        int n = 0;
        for (const STYBLD_handle_set_s* node = in_.head; node != nullptr; node = node->next) ++n;
        return n;
    }
    // Links both ways, the tail at the end, the count right.
    void expect_consistent() const {
        int n = 0;
        const STYBLD_handle_set_s* last = nullptr;
        for (const STYBLD_handle_set_s* node = in_.head; node != nullptr; last = node, node = node->next, ++n)
            EXPECT_EQ(node->prev, last);
        EXPECT_EQ(in_.tail, last);
        EXPECT_EQ(in_.num_sets, n);
    }

    STYBLD_interact_s in_{};
    std::vector<SURF*> own_surfaces_;
};

