// Adding callbacks to a dialog item: they go in the order given, and a full
// list takes no more (what follows the list in the item stays as it was).
#include <gtest/gtest.h>

#include <vector>

#include "frame/item_builders.h"

namespace {

int first_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }
int second_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 0; }

int client = 0;

// An item holding `count` callbacks already, each of reason 100 + its place,
// with an attachment after the list to show a write past its end.
MT_item_s item_holding(int count) {
    MT_item_s item;
    MT_initialize_item(&item);
    item.kind = MT_BUTTON_ITEM;
    for (int i = 0; i < count; ++i) item.callbacks[i] = {100 + i, &first_cb, nullptr};
    item.callback_count = count;
    item.attachment_count = 1;
    item.attachments[0][0] = 7;
    return item;
}

std::vector<int> reasons_of(const MT_item_s& item) {
    std::vector<int> reasons;
    for (int i = 0; i < item.callback_count; ++i) reasons.push_back(item.callbacks[i].reason);
    return reasons;
}

TEST(AddItemCallback, AddsInOrderWhileTheListHasRoom) {
    struct Case {
        const char* what;
        int held;
        std::vector<int> added;
        std::vector<int> expected;
        MT_callback_t last;  // the callback of the list's last entry
    };
    const Case cases[] = {
        {"a cleared item", 0, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT},
         &second_cb},
        {"the last place", MT_max_item_callbacks - 1, {MT_REASON_ACTIVATE},
         {100, 101, 102, 103, 104, 105, 106, MT_REASON_ACTIVATE}, &second_cb},
        {"a full list", MT_max_item_callbacks, {MT_REASON_ACTIVATE}, {100, 101, 102, 103, 104, 105, 106, 107},
         &first_cb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MT_item_s item = item_holding(c.held);
        for (int reason : c.added) brevel::add_item_callback(item, reason, &second_cb, &client);
        EXPECT_EQ(reasons_of(item), c.expected);
        EXPECT_EQ(item.callbacks[item.callback_count - 1].callback, c.last);
        EXPECT_EQ(item.attachment_count, 1);
        EXPECT_EQ(item.attachments[0][0], 7);
    }
}

TEST(AddItemCallback, ReasonsGoInOrderUntilTheListIsFull) {
    MT_item_s cleared = item_holding(0);
    brevel::add_item_callback(cleared, {MT_REASON_VALUE_CHANGED, MT_REASON_DRAGGED}, &second_cb, &client);
    EXPECT_EQ(reasons_of(cleared), (std::vector<int>{MT_REASON_VALUE_CHANGED, MT_REASON_DRAGGED}));
    EXPECT_EQ(cleared.callbacks[1].client_data, &client);

    MT_item_s nearly_full = item_holding(MT_max_item_callbacks - 1);
    brevel::add_item_callback(nearly_full, {MT_REASON_ACTIVATE, MT_REASON_VALUE_CHANGED}, &second_cb, &client);
    EXPECT_EQ(reasons_of(nearly_full), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, MT_REASON_ACTIVATE}));
    EXPECT_EQ(nearly_full.attachment_count, 1);
}

TEST(CallbackItem, ClearsWhatTheItemHeldBefore) {
    MT_item_s item = item_holding(3);
    item.label = "left over";
    brevel::callback_item(item, MT_OPEN_CB_ITEM, &first_cb, &client);
    EXPECT_EQ(item.kind, MT_OPEN_CB_ITEM);
    EXPECT_EQ(item.callback, &first_cb);
    EXPECT_EQ(item.client_data, &client);
    EXPECT_EQ(item.callback_count, 0);
    EXPECT_EQ(item.label, nullptr);
    EXPECT_EQ(item.attachment_count, 0);
}

}  // namespace
