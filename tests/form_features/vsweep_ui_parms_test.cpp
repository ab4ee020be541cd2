// The variational-sweep dialog as the user drives it: sections added by
// double-click, button and popup and removed through the popup, what a new
// section's expressions refer to, the default section's datum, a second
// sketch, creating a sweep from a sketch on a path, and a feature without
// sweep parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form_features/vsweep_fixture.h"
#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_parms.h"
#include "hxcore/object_class.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelcore/vsweep.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using namespace vsweep_test;
using Norvik::VSWEEP_parms;
using Norvik::VSWEEP_section;
using Norvik::VSWEEP_ui_parms;
using Norvik::VSWEEP_ui_section;

constexpr int kBox = Norvik::VSWEEP_ui_on_path::kWidgetId;
constexpr int kOk = 2;
constexpr int kCancel = 3;

void press_field(int item) {
    auto a = std::make_unique<hx::FieldAction>();
    a->field_id = kBox, a->item = item, a->press = true;
    hx::user().push(std::move(a));
}

std::string formula_of(tag_t exp) {
    char* text = EXP_ask_exp_str_of_exp(exp);
    std::string out = text != nullptr ? text : "";
    SM_free(text);
    return out;
}

double value_of(tag_t exp) {
    double v = 0;
    EXP_ask_value_of_exp(exp, &v);
    return v;
}

// The labels of the popup list the dialog builds for an object.
std::vector<std::string> popup_labels(VSWEEP_ui_parms* dialog, tag_t object) {
    GIT_popup_event_s event{object, {0, 0}};
    DYN_POP_manager_list_s* list = nullptr;
    dialog->popup_menu(dialog->ask_selection(), &event, &list);
    std::vector<std::string> labels;
    if (list == nullptr) return labels;
    for (const auto& entry : hx::popup_list::entries(list)) labels.push_back(entry.path);
    hx::popup_list::free_list(list);
    return labels;
}

TEST_F(VsweepDialogTest, TheDialogShowsOneSectionPerSweepSectionWithItsDimensions) {
    add_sweep_section(100, "40");
    std::vector<std::size_t> dimension_counts;
    std::vector<bool> defaults;
    inspect([&](VSWEEP_ui_parms* dialog) {
        for (VSWEEP_ui_section* section : dialog->ask_sections()) {
            defaults.push_back(section->is_default_section());
            std::size_t made = 0;
            for (auto* element : section->ask_dimensions()) made += element != nullptr;
            dimension_counts.push_back(made);
        }
    });
    press_field(kCancel);
    EXPECT_EQ(edit(), -3);
    EXPECT_EQ(defaults, (std::vector<bool>{true, false}));
    // The default section has both sketch dimensions; the other only width.
    EXPECT_EQ(dimension_counts, (std::vector<std::size_t>{2, 1}));
}

// A double-click on the path adds a section there; values the sweep leaves
// as the sketch has them follow the sketch expression by name, others become
// the new section's own. The model then shows the default position again.
TEST_F(VsweepDialogTest, DoubleClickOnThePathAddsASectionWhoseUnchangedValuesFollowTheSketch) {
    add_sweep_section(100, "40");
    hx::double_click(path, hx::GesturePoint{65, 0, 0, true});
    inspect([&](VSWEEP_ui_parms* dialog) { EXPECT_EQ(dialog->ask_sections().size(), 3u); });
    press_field(kOk);
    EXPECT_EQ(edit(), -2);

    const auto all = sweep_sections();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NEAR(value_of(all[2]->position), 65.0, 1e-9);
    ASSERT_EQ(all[2]->sketch_exps, (std::vector<tag_t>{width, height}));
    // Width runs from 20 at 30 % to 40 at 100 %: 30 at 65 %.
    EXPECT_NEAR(value_of(all[2]->section_exps[0]), 30.0, 1e-9);
    EXPECT_NE(formula_of(all[2]->section_exps[0]), "width");
    EXPECT_EQ(formula_of(all[2]->section_exps[1]), "height");
    EXPECT_EQ(formula_of(width), "20");
    EXPECT_EQ(formula_of(height), "5");
    ASSERT_FALSE(hx::vsweep::evaluations().empty());
    EXPECT_DOUBLE_EQ(hx::vsweep::evaluations().back(), 30.0);
}

TEST_F(VsweepDialogTest, PopupsOfferAddOnThePathAndRemoveOnAnotherSectionsDatumOnly) {
    add_sweep_section(100, "40");
    std::vector<std::vector<std::string>> seen;
    inspect([&](VSWEEP_ui_parms* dialog) {
        const auto sections = dialog->ask_sections();
        ASSERT_EQ(sections.size(), 2u);
        seen.push_back(popup_labels(dialog, path));
        seen.push_back(popup_labels(dialog, sections[1]->ask_datum_tag()));
        seen.push_back(popup_labels(dialog, profile));
    });
    press_field(kCancel);
    edit();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"Add Section"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"Remove Section"}));
    EXPECT_TRUE(seen[2].empty());
}

// The default section lies on the sketch's own datum plane: the section
// filter does not offer it, while another section's datum can be picked.
TEST_F(VsweepDialogTest, TheDefaultSectionsDatumIsNotSelectable) {
    add_sweep_section(100, "40");
    std::vector<bool> selectable;
    inspect([&](VSWEEP_ui_parms* dialog) {
        for (VSWEEP_ui_section* section : dialog->ask_sections())
            selectable.push_back(section->filter(section->ask_datum_tag()));
    });
    press_field(kCancel);
    edit();
    EXPECT_EQ(selectable, (std::vector<bool>{false, true}));
}

TEST_F(VsweepDialogTest, RemoveSectionThroughThePopupTakesTheSectionOutOfTheSweep) {
    add_sweep_section(100, "40");
    tag_t removed_datum = NULL_TAG;
    inspect([&](VSWEEP_ui_parms* dialog) {
        removed_datum = dialog->ask_sections().at(1)->ask_datum_tag();
        EXPECT_EQ(popup_labels(dialog, removed_datum), (std::vector<std::string>{"Remove Section"}));
        dialog->remove_section();
        EXPECT_EQ(dialog->ask_sections().size(), 1u);
    });
    press_field(kOk);
    EXPECT_EQ(edit(), -2);
    EXPECT_EQ(sweep_sections().size(), 1u);
    EXPECT_FALSE(RM_ask_alive_state(removed_datum));
}

// The host holds a picked datum as the context's picked object; removing
// its section lets go of it, so no later read of the pick names a datum
// that is gone.
TEST_F(VsweepDialogTest, RemovingASectionClearsItsPickedDatum) {
    add_sweep_section(100, "40");
    int before = -1, after = -1;
    inspect([&](VSWEEP_ui_parms* dialog) {
        const tag_t datum = dialog->ask_sections().at(1)->ask_datum_tag();
        QJUI_selection_s* context = dialog->ask_selection();
        SEL_add_to_list(context, datum);
        SEL_selected_object_s picked{};
        picked.object = datum;
        GIT_set_picked_object(context, &picked, NULL_TAG, GIT_GESTURE_SELECT);
        GIT_pick_s pick{};
        before = GIT_ask_gesture_data(context, &pick);
        popup_labels(dialog, datum);
        dialog->remove_section();
        after = GIT_ask_gesture_data(context, &pick);
        const std::vector<tag_t> held = hx::selection::held(context);
        EXPECT_EQ(std::find(held.begin(), held.end(), datum), held.end());
    });
    press_field(kOk);
    EXPECT_EQ(edit(), -2);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1) << "the context no longer holds a picked object";
}

// With no section chosen by a popup, Delete Section changes nothing.
TEST_F(VsweepDialogTest, DeleteSectionWithoutAChosenSectionDoesNothing) {
    add_sweep_section(100, "40");
    inspect([&](VSWEEP_ui_parms* dialog) {
        dialog->remove_section();
        EXPECT_EQ(dialog->ask_sections().size(), 2u);
    });
    press_field(kOk);
    edit();
    EXPECT_EQ(sweep_sections().size(), 2u);
}

// The sweep has its feature: another sketch is not taken as a second
// section sketch, and the dialog keeps what it has.
TEST_F(VsweepDialogTest, ASecondSketchIsRefused) {
    const tag_t other = hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
    hx::sketch::declare(other, "OTHER");
    VSWEEP_parms* before = parms();
    hx::pick(other);
    std::size_t sections = 0;
    inspect([&](VSWEEP_ui_parms* dialog) {
        sections = dialog->ask_sections().size();
        EXPECT_EQ(dialog->ask_parms(), before);
        EXPECT_FALSE(dialog->filter(other));
    });
    press_field(kCancel);
    edit();
    EXPECT_EQ(sections, 1u);
}

TEST_F(VsweepDialogTest, CancelRestoresADimensionValueTypedInASection) {
    tag_t dimension = NULL_TAG;
    inspect([&](VSWEEP_ui_parms* dialog) {
        auto* element = dialog->ask_sections().at(0)->ask_dimensions().at(0);
        ASSERT_NE(element, nullptr);
        dimension = element->ask_dimension();
        EXPECT_EQ(element->ask_expression()->set_exp_text("25"), 0);
        EXPECT_EQ(formula_of(width), "25");
    });
    press_field(kCancel);
    edit();
    EXPECT_NE(dimension, NULL_TAG);
    EXPECT_EQ(formula_of(width), "20");
}

// Nothing of the dialog's temporary display stays: the curve and dimension
// copies and the datums of sections other than the default go with it.
TEST_F(VsweepDialogTest, TheDialogsCopiesGoWithIt) {
    add_sweep_section(100, "40");
    std::vector<tag_t> temporary;
    inspect([&](VSWEEP_ui_parms* dialog) {
        for (VSWEEP_ui_section* section : dialog->ask_sections()) {
            for (tag_t copy : section->ask_curves()) temporary.push_back(copy);
            for (auto* element : section->ask_dimensions())
                if (element != nullptr) temporary.push_back(element->ask_dimension());
        }
        temporary.push_back(dialog->ask_sections().at(1)->ask_datum_tag());
    });
    press_field(kOk);
    edit();
    ASSERT_EQ(temporary.size(), 6u);  // 2 curve copies, 3 dimension copies, 1 datum
    for (tag_t t : temporary) EXPECT_FALSE(RM_ask_alive_state(t)) << t;
    EXPECT_TRUE(RM_ask_alive_state(FREC_ask_body_eid_p(parms()->ask_plane_feature())));
}

// Cycle Solutions writes the plane's record into the sketch's datum plane
// feature: it keeps the default section's position, whichever section's
// plane was updated last.
TEST_F(VsweepDialogTest, CycleWritesTheDefaultSectionsPositionIntoThePlaneFeature) {
    add_sweep_section(100, "40");
    press_field(1);  // Cycle Solutions
    press_field(kOk);
    EXPECT_EQ(edit(), -2);
    CONSTR_MNGMT_data_t record{};
    ASSERT_EQ(DATUM_CONSTR_get_constraint_data_ui(FREC_ask_parms_of_frec(parms()->ask_plane_feature()), &record), 0);
    EXPECT_DOUBLE_EQ(record.percentage, 30.0);
    EXPECT_EQ(record.solution, 4);  // a straight path: solution 1 cycles to 4
}

TEST_F(VsweepDialogTest, AFeatureWithoutSweepParametersOpensNothing) {
    const tag_t bare = hx::feature::create_feature(part, {Norvik::VSWEEP_parmsClassId, "VARIATIONAL_SWEEP", {}});
    int response = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(bare), &response), 0);
    EXPECT_EQ(response, -3);
    EXPECT_FALSE(journal().contains_fields("dialog.open", {"Vsweep"}));
}

// Creating a sweep from a sketch on a path: OK makes the feature of the
// parameters, Cancel leaves none, and a feature the host refuses is
// reported with its code.
class VsweepCreateTest : public VsweepDialogTest {
protected:
    Norvik::FEATURE_RECORD* section_sketch() { return hx::feature::record(hx::feature::feature_of_object(sketch)); }

    int create(Norvik::FEATURE_RECORD** made) {
        int response = 0;
        VSWEEP_ui_parms* dialog = Norvik::VSWEEP_ui_parmsFactory::Create(section_sketch(), made, &response);
        OM_delete_object(dialog);
        UPDATE_do_delete_no_update();
        return response;
    }

    int sweep_features() {
        int count = 0;
        Norvik::FEATURE_RECORD** all = nullptr;
        FREC_ask_frecs_of_part(part, &count, &all);
        int sweeps = 0;
        for (int i = 0; i < count; ++i)
            sweeps += OM_check_ptr_class(FREC_ask_parms_of_frec(all[i]), Norvik::VSWEEP_parmsClassId) ? 1 : 0;
        SM_free(all);
        return sweeps;
    }
};

TEST_F(VsweepCreateTest, OkMakesTheSweepFeature) {
    press_field(kOk);
    Norvik::FEATURE_RECORD* made = nullptr;
    EXPECT_EQ(create(&made), -2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(sweep_features(), 2);
    EXPECT_EQ(hx::vsweep::section_count(made->Tag()), 1);
}

TEST_F(VsweepCreateTest, CancelMakesNoFeature) {
    press_field(kCancel);
    Norvik::FEATURE_RECORD* made = nullptr;
    EXPECT_EQ(create(&made), -3);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(sweep_features(), 1);
}

TEST_F(VsweepCreateTest, ARefusedFeatureIsReportedAndAnswersCancel) {
    hx::program("VSWEEP_create_feature").returns(671);
    press_field(kOk);
    Norvik::FEATURE_RECORD* made = nullptr;
    EXPECT_EQ(create(&made), -3);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(sweep_features(), 1);
    EXPECT_TRUE(journal().contains_fields("CMERR_print_error", {"671"}));
}

// Unpicking the section sketch drops the sections, the axis and the
// parameters; the dialog then waits for a sketch again.
TEST_F(VsweepCreateTest, UnpickingTheSketchDropsTheSweep) {
    auto unpick = std::make_unique<hx::PickAction>();
    unpick->object = sketch, unpick->deselect = true;
    hx::user().push(std::move(unpick));
    inspect([](VSWEEP_ui_parms* dialog) {
        EXPECT_TRUE(dialog->ask_sections().empty());
        EXPECT_EQ(dialog->ask_parms(), nullptr);
        EXPECT_EQ(dialog->ask_axis(), nullptr);
    });
    press_field(kCancel);
    Norvik::FEATURE_RECORD* made = nullptr;
    EXPECT_EQ(create(&made), -3);
    EXPECT_EQ(sweep_features(), 1);
}

// Without a sketch the dialog takes only a sketch on a path; picking one
// makes the sweep's parameters and its section.
TEST_F(VsweepCreateTest, PickingASketchOnAPathStartsTheSweep) {
    const tag_t plain = hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
    hx::sketch::declare(plain, "PLAIN");
    hx::feature::create_feature(part, {Norvik::SKETCH_PARMSClassId, "SKETCH", {plain}});
    std::vector<bool> taken;
    inspect([&](VSWEEP_ui_parms* dialog) {
        taken.push_back(dialog->filter(sketch));
        taken.push_back(dialog->filter(plain));
        taken.push_back(dialog->double_click_filter(nullptr, path));
    });
    hx::pick(sketch);
    std::size_t sections = 0;
    inspect([&](VSWEEP_ui_parms* dialog) { sections = dialog->ask_sections().size(); });
    press_field(kOk);
    int response = 0;
    Norvik::FEATURE_RECORD* made = nullptr;
    VSWEEP_ui_parms* dialog = Norvik::VSWEEP_ui_parmsFactory::Create(nullptr, &made, &response);
    OM_delete_object(dialog);
    UPDATE_do_delete_no_update();
    EXPECT_EQ(taken, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(sections, 1u);
    EXPECT_EQ(response, -2);
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(sweep_features(), 2);
}

// A sketch selected before the command starts the sweep as a pick of it
// would; the first sketch feature among the objects selected is taken, and
// a selection without a sketch on a path leaves the dialog waiting.
TEST_F(VsweepCreateTest, ASketchSelectedBeforeTheCommandStartsTheSweep) {
    const tag_t plain = hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
    hx::sketch::declare(plain, "PLAIN");
    hx::feature::create_feature(part, {Norvik::SKETCH_PARMSClassId, "SKETCH", {plain}});
    struct Case {
        const char* name;
        std::vector<tag_t> selected;
        std::size_t sections;
    } cases[] = {
        {"the sketch on the path", {sketch}, 1},
        {"a curve, then the sketch", {profile, sketch}, 1},
        {"a sketch on no path", {plain}, 0},
        {"a curve", {path}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::pscm::set_list(c.selected);
        std::size_t sections = 99;
        std::vector<tag_t> held;
        inspect([&](VSWEEP_ui_parms* dialog) {
            sections = dialog->ask_sections().size();
            held = hx::selection::held(dialog->ask_selection());
        });
        press_field(kCancel);
        int response = 0;
        Norvik::FEATURE_RECORD* made = nullptr;
        OM_delete_object(Norvik::VSWEEP_ui_parmsFactory::Create(nullptr, &made, &response));
        UPDATE_do_delete_no_update();
        EXPECT_EQ(response, -3);
        EXPECT_EQ(sections, c.sections);
        if (c.sections > 0) {
            EXPECT_NE(std::find(held.begin(), held.end(), sketch), held.end());
        }
        EXPECT_EQ(sweep_features(), 1);
    }
}

}  // namespace
