// A Styled Sweep session over a small part: a rail along y and two
// sections across it at its ends, with helpers that add guides and
// sections the way the dialog does.
#pragma once

#include <array>
#include <string>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodel/ffu_list.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/journal.h"
#include "styled_surfaces/stysweep_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Point = std::array<double, 3>;

class StysweepTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        rail = line({0, 0, 0}, {0, 10, 0});
        s1 = line({-1, 0, 0}, {1, 0, 0});
        s2 = line({-1, 10, 0}, {1, 10, 0});
    }
    void TearDown() override {
        end_session();
        HostTest::TearDown();
    }

    tag_t line(const Point& from, const Point& to) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }

    void start_session(FEATURE_RECORD_p_t feature = nullptr) {
        data = STYSWEEP_UI_data_t{};
        data.mode = feature ? 1 : 0;
        STYSWEEP_UI_init_client_data(&data, feature, 0);
        started = true;
    }
    void end_session() {
        if (!started) return;
        started = false;
        STYSWEEP_UI_end_animation(&data, true);
        STYSWEEP_UI_clean_client_data(&data);
    }

    void add_guide(tag_t curve) {
        STYSWEEP_UI_string_t* string = nullptr;
        STYSWEEP_UI__new_string_from_entities(1, &curve, STYSWEEP_UI__list_size(data.guides) + 1, &data, &string);
        ASSERT_NE(string, nullptr);
        FFU_list_append(data.guides, string);
    }
    STYSWEEP_UI_section_t* add_section(tag_t curve) {
        STYSWEEP_UI_string_t* string = nullptr;
        STYSWEEP_UI__new_string_from_entities(1, &curve, STYSWEEP_UI__list_size(data.sections) + 1, &data, &string);
        STYSWEEP_UI_section_t* section = nullptr;
        STYSWEEP_UI__new_section(&section, string, &data);
        FFU_list_append(data.sections, section);
        return section;
    }
    // A section record without handles, where only the list's length counts
    // (a whole record makes its handle systems and takes far longer).
    void add_bare_section(tag_t curve) {
        STYSWEEP_UI_string_t* string = nullptr;
        STYSWEEP_UI__new_string_from_entities(1, &curve, STYSWEEP_UI__list_size(data.sections) + 1, &data, &string);
        auto* section = static_cast<STYSWEEP_UI_section_t*>(SM_calloc(1, sizeof(STYSWEEP_UI_section_t)));
        section->string = string;
        FFU_list_append(data.sections, section);
    }
    // One guide and the two sections of the fixture.
    void one_guide_two_sections() {
        add_guide(rail);
        add_section(s1);
        add_section(s2);
    }

    bool status_shown(const std::string& text) { return journal().contains_fields("status", {text}); }
    int field_id(const STYSWEEP_UI_value_field_t& field) { return field.field ? field.field->dialog_number : 0; }
    int field_id(const STYSWEEP_UI_value_pair_field_t& field) { return field.field ? field.field->dialog_number : 0; }

    FixturePart part{"model"};
    tag_t rail = NULL_TAG, s1 = NULL_TAG, s2 = NULL_TAG;
    STYSWEEP_UI_data_t data{};
    bool started = false;
};

}  // namespace
