// The item-value store: a toggle's client int follows the user's change at
// once, while the dialog is still open.
#include <gtest/gtest.h>

#include "form_features/ui_util_store_item_value.h"
#include "hxdialog/mt.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

class StoreItemValueTest : public HostTest {};

TEST_F(StoreItemValueTest, ToggleChangeIsStoredBeforeTheDialogEnds) {
    int shown = 0;   // the toggle's own bound value
    int stored = 7;  // the client's stored-value int
    int stored_while_open = -1;
    MT_item_s items[1];
    mtVaAddItems(MT_TOGGLE_ITEM, &items[0], &shown, "Apply to Work Part", 0);
    mtVaAddExtendedAttributes(-2, 1, &items[0], 5, MT_REASON_VALUE_CHANGED, UI_UTIL_store_item_value, &stored, 0, 0,
                              0);
    hx::user().set("Apply to Work Part", "1").inspect([&] { stored_while_open = stored; }).press("Cancel");
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    mtDialogExtended("", "Properties", 1, items, &attributes);
    EXPECT_EQ(stored_while_open, 1);
}

}  // namespace
