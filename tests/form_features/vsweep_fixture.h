// A variational sweep to drive the sweep dialog and its sections with: a
// straight path, a sketch with one profile curve and the dimensions width 20
// and height 5, and the sweep's feature with its default section at 30 %.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_parms.h"
#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxdialog/gwif.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxmodelcore/vsweep.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace vsweep_test {

using Norvik::VSWEEP_parms;
using Norvik::VSWEEP_section;
using Norvik::VSWEEP_ui_parms;

// Gives null while no box with this id is up. The cast from the client data is unchecked, so call
// it only while the sweep dialog is the one holding the id.
inline VSWEEP_ui_parms* running_dialog() {
    auto box = hx::gwif::find(Norvik::VSWEEP_ui_on_path::kWidgetId);
    return box ? static_cast<VSWEEP_ui_parms*>(const_cast<void*>(box->client_data)) : nullptr;
}

// SetUp builds the model from the curves up to the sweep, and tests then queue user actions and
// inspections before edit() runs the dialog on it.
class VsweepDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("vs");
        hx::part::set_work_part(part);
        path = curve({{0, 0, 0}, {100, 0, 0}});
        profile = curve({{0, 0, 0}, {0, 10, 0}});
        width = hx::exp::create(part, "width", "20");
        height = hx::exp::create(part, "height", "5");
        sketch = hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        hx::sketch::declare(sketch, "SK");
        hx::sketch::set_members(sketch, {profile});
        // The two expressions exist either way; without this step they are merely not tied to the
        // sketch as dimensions.
        if (dimensioned)
            for (tag_t exp : {width, height})
                hx::sketch::add_dimension(sketch, hx::entity::create_object(part, ENTITY_TYPE_DIMENSION, 0), exp);
        sweep = hx::feature::create_feature(part, {Norvik::VSWEEP_parmsClassId, "VARIATIONAL_SWEEP", {}});
        default_exp = hx::vsweep::make_sweep(sweep, path, 30, sketch);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // half-built sweep.
        ASSERT_NE(default_exp, NULL_TAG);
        VSWEEP_init_ui_method();
    }

    tag_t curve(std::vector<std::array<double, 3>> points) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, std::move(points));
        return c;
    }

    VSWEEP_parms* parms() { return static_cast<VSWEEP_parms*>(hx::feature::parms_of(sweep)); }

    // SM_free releases only the array that ask_sections handed out; the section pointers copied
    // from it are not freed here.
    std::vector<VSWEEP_section*> sweep_sections() {
        VSWEEP_section** all = nullptr;
        int count = 0;
        parms()->ask_sections(&all, &count);
        std::vector<VSWEEP_section*> out(all, all + count);
        SM_free(all);
        return out;
    }

    // A section of the sweep at `percent` whose own width is `own_width`.
    void add_sweep_section(double percent, const char* own_width) {
        // The percentage is cut to a whole number for the names: 45 gives s45 and w45, but 45.2
        // and 45.7 would both give s45. Use percentages that differ in their whole part.
        const tag_t position = hx::exp::create(part, "s" + std::to_string(static_cast<int>(percent)),
                                               std::to_string(percent), EXP_UNITLESS);
        const tag_t own = hx::exp::create(part, "w" + std::to_string(static_cast<int>(percent)), own_width);
        // The two addresses act as arrays of length 1, pairing the sketch's width with this
        // section's own expression.
        parms()->add_section(Norvik::VSWEEP_sectionFactory::Create(&width, &own, 1, EXP_ask_object_of_exp(position)),
                             1);
    }

    // The returned number is the user's response; the call's own error code is checked here and
    // not passed on.
    int edit() {
        int response = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(sweep), &response), 0);
        return response;
    }

    // This only queues the look, which runs once the dialog reaches that step. Whatever it
    // captures by reference must therefore live until edit() returns. If no dialog is found, the
    // assertion leaves just the lambda and look is not called.
    void inspect(std::function<void(VSWEEP_ui_parms*)> look) {
        hx::user().inspect([look] {
            VSWEEP_ui_parms* dialog = running_dialog();
            ASSERT_NE(dialog, nullptr);
            look(dialog);
        });
    }

    // False: the sketch has no dimensions (set before SetUp runs).
    bool dimensioned = true;
    tag_t part = NULL_TAG, path = NULL_TAG, profile = NULL_TAG, sketch = NULL_TAG;
    tag_t width = NULL_TAG, height = NULL_TAG, sweep = NULL_TAG, default_exp = NULL_TAG;
};

}  // namespace vsweep_test
