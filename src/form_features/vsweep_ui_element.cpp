// The element base of the variational-sweep dialogs: an element that does
// not handle a pick, a filter question or a typed value answers "no", and
// passes a change on to the element that owns it.
#include "feature_editing/ui_util_do_nothing.h"
#include "form_features/ui_util_return_false.h"
#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_internal.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxdialog/gwif.h"

namespace Norvik {

bool VSWEEP_ui::gesture(QJUI_selection_s*) { return UI_UTIL_return_false(nullptr, nullptr, nullptr) != 0; }

bool VSWEEP_ui::filter(tag_t) { return UI_UTIL_return_false(nullptr, nullptr, nullptr) != 0; }

void VSWEEP_ui::apply() { UI_UTIL_do_nothing(nullptr, nullptr); }

void VSWEEP_ui::cancel() { UI_UTIL_do_nothing(nullptr, nullptr); }

bool VSWEEP_ui::check_value(double*) { return UI_UTIL_return_false(nullptr, nullptr, nullptr) != 0; }

void VSWEEP_ui::on_change() {
    Norvik::OM::Object* owner = askOwner();
    if (owner != nullptr && OM_check_ptr_class(owner, VSWEEP_uiClassId)) static_cast<VSWEEP_ui*>(owner)->on_change();
}

int VSWEEP_ui::update() { return 0; }

void VSWEEP_ui::on_undo_allocate() {}

}  // namespace Norvik

namespace brevel::vsweep {

int update_object(Norvik::OM::Object* object) {
    if (object != nullptr && OM_check_ptr_class(object, Norvik::VSWEEP_uiClassId))
        return static_cast<Norvik::VSWEEP_ui*>(object)->update();
    if (object != nullptr && OM_check_ptr_class(object, Norvik::VSWEEP_ui_on_pathClassId))
        return static_cast<Norvik::VSWEEP_ui_on_path*>(object)->update();
    return 0;
}

}  // namespace brevel::vsweep
