// What the model checker's tests share: a live run of the engine and a
// part with a sheet of four faces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxvalidation/vdac.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

// A live run of the engine, as the checker command holds one while its
// dialogs are open: options made, mark point set; ended whatever happens.
class EngineRun {
public:
    explicit EngineRun(tag_t part) {
        VDAC_module_init_data();
        VDAC_module_set_defaults(part, nullptr, nullptr, nullptr, true, &options);
    }
    ~EngineRun() {
        VDAC_module_delete_data(0);
        VDAC_module_undo_to_markpoint(0);
    }
    UI_VDAC_options_s* options = nullptr;
};

class CheckerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("checked");
        sheet = part->sheet(4);
        faces = hx::entity::find(sheet)->faces;
    }
    std::string last_status() {
        auto shown = journal().named("status");
        return shown.empty() ? "<none>" : shown.back().fields.at(0);
    }
    // Puts objects into a class's geometry set as a selection would.
    static void fill_set(int class_index, std::vector<tag_t> objects) {
        VDAC_sel_class_head_s* head = VDAC_module_ask_working_set_ptr(class_index);
        VDAC_sel_display_s display{};
        for (tag_t object : objects) VDAC_sel_add_object(object, 0, 0, &display, head->scratch);
        VDAC_sel_move_objects(head->scratch, head);
    }
    std::optional<FixturePart> part;
    tag_t sheet = 0;
    std::vector<tag_t> faces;
};

