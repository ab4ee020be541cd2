// What the face-analysis tests share: a sheet of faces in a work part, a
// run's dialog record, and a dialog laid out as the Face Analysis dialog
// (faceanl_layout.h) in which a test runs steps while it waits.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "analysis/ui_faceanl.h"
#include "faceanl_layout.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

class FaceAnalysisTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part_ = std::make_unique<FixturePart>("faces");
        sheet = part_->sheet(4);
        faces = hx::entity::find(sheet)->faces;
        record.type = UI_FA_RADIUS;
    }
    void TearDown() override {
        UI_FACEANL__free_object_list(&UI_FACEANL__module().analysed);
        HostTest::TearDown();
    }

    // Runs `steps` with the dialog while it waits, answering the message
    // boxes they show with `answers`, then presses `close` (none: the steps
    // end the dialog). Returns the dialog's response.
    int in_dialog(const std::function<void(DLG_cb_data_s*)>& steps, std::vector<int> answers = {},
                  const char* close = "OK") {
        FaceAnalysisLayout layout;
        hx::user().inspect([&] { steps(layout.dialog); });
        for (int answer : answers) hx::user().answer(answer);
        if (close != nullptr) hx::user().press(close);
        return layout.run();
    }
    // The dialog item `position` as the toolkit shows it now.
    static hx::dialog::ItemView item(int position) { return hx::dialog::current().at(position); }

    // Faces selected in the run's selection, as a user picks them.
    void select(const std::vector<tag_t>& picked) {
        for (tag_t face : picked) SEL_add_to_list(&record.selection, face);
    }

    UI_FA__state_t& state() { return *UI_FACEANL__ask_faces_data(); }
    FixturePart& part() { return *part_; }

    tag_t sheet = NULL_TAG;
    std::vector<tag_t> faces;
    UI_FA__data_ui_t record;

private:
    std::unique_ptr<FixturePart> part_;
};
