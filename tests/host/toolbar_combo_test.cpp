// Toolbar combo boxes: declared at start-up, registered with callbacks,
// filled and selected by the application, chosen by the user.
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "hxdialog/mt_toolbar.h"
#include "support/host_fixture.h"

namespace {

using ::testing::HasSubstr;

// What the callback was told, in order. It reaches the callback through the client pointer, so a
// test can check both the calls and their absence.
struct Heard {
    std::vector<std::pair<int, int>> calls;  // reason, value
};

void combo_cb(MT_toolbar_combobox_t, void* client, MT_toolbar_combobox_cb_data_s* data) {
    static_cast<Heard*>(client)->calls.emplace_back(data->reason, data->value);
}

const char* const resolutions[] = {"Coarse", "Standard", "Fine"};

class ToolbarComboTest : public HostTest {
protected:
    // Registered combos hold its address as client data, so it must outlive their last callback.
    Heard heard;
    MT_toolbar_combobox_t register_combo(const char* id) {
        MT_toolbar_combobox_data_s data;
        // One function serves all three callbacks, so a call through any of them is recorded. The
        // client pointer is set after this, since the call initialises the structure.
        MT_init_toolbar_combobox_data(&data, combo_cb, combo_cb, combo_cb);
        data.client_data = &heard;
        return MT_register_toolbar_combobox(id, &data);
    }
};

TEST_F(ToolbarComboTest, RegisteredTwiceIsThereOnceAndAChoiceReachesTheCallback) {
    MT_toolbar_combobox_attributes_s attributes;
    MT_init_toolbar_combobox_attributes(&attributes, "QJ_PREVIEW", "Preview Resolution", "The preview grid.");
    ASSERT_EQ(MT_init_toolbar_combobox(&attributes), 0);
    MT_toolbar_combobox_t first = register_combo("QJ_PREVIEW");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(MT_set_toolbar_combobox_items(first, 3, resolutions), 0);
    // Registering the same id again returns the first handle, and the declaration's label is still
    // on the single combo.
    MT_toolbar_combobox_t second = register_combo("QJ_PREVIEW");
    EXPECT_EQ(second, first);
    ASSERT_EQ(hx::toolbar::combos().size(), 1u);
    EXPECT_EQ(hx::toolbar::combos()[0].label, "Preview Resolution");
    // Entries count from 0, so 1 is "Standard".
    EXPECT_EQ(MT_select_toolbar_combobox_value(first, 1), 0);
    EXPECT_EQ(hx::toolbar::combos()[0].selected, 1);
    EXPECT_TRUE(heard.calls.empty()) << "the application's own selection calls nothing back";

    // A choice is given by its text or as "@" and an index: "Fine" arrives as 2 and "@0" as 0, the
    // entry "Coarse".
    hx::toolbar::choose("QJ_PREVIEW", "Fine");
    hx::toolbar::choose("QJ_PREVIEW", "@0");
    EXPECT_EQ(heard.calls, (std::vector<std::pair<int, int>>{{MT_COMBO_REASON_CHOSEN, 2}, {MT_COMBO_REASON_CHOSEN, 0}}));
    EXPECT_EQ(hx::toolbar::combos()[0].selected, 0);

    ASSERT_EQ(MT_unregister_toolbar_combobox(first), 0);
    EXPECT_TRUE(hx::toolbar::combos().empty());
    // A handle that is no longer registered is answered with 1 by this call and by the one that
    // sets items.
    EXPECT_EQ(MT_unregister_toolbar_combobox(first), 1);
    EXPECT_EQ(MT_set_toolbar_combobox_items(first, 3, resolutions), 1) << "an unregistered combo";
}

// A choice the toolbar cannot take names the id or the entry and calls nothing.
TEST_F(ToolbarComboTest, RefusedChoicesCallNothing) {
    // Nothing declares the combo in this test; registering is enough to make it.
    MT_toolbar_combobox_t combo = register_combo("QJ_PREVIEW");
    ASSERT_EQ(MT_set_toolbar_combobox_items(combo, 3, resolutions), 0);
    // An unknown id, a text that merely begins like "Fine", an index one past the last entry 2,
    // and "@" with no number.
    const std::pair<std::string, std::string> refused[] = {
        {"QJ_OTHER", "Fine"}, {"QJ_PREVIEW", "Finest"}, {"QJ_PREVIEW", "@3"}, {"QJ_PREVIEW", "@"}};
    for (const auto& [id, value] : refused) {
        SCOPED_TRACE(id + " " + value);
        try {
            hx::toolbar::choose(id, value);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // The message quotes the id when the id is unknown, otherwise the entry that was asked
            // for.
            EXPECT_THAT(e.what(), HasSubstr(id == "QJ_OTHER" ? "\"QJ_OTHER\"" : "\"" + value + "\""));
        }
    }
    EXPECT_TRUE(heard.calls.empty());
    // No selection is -1, and the refused choices left it so.
    EXPECT_EQ(hx::toolbar::combos()[0].selected, -1);
    // The application's own selection has the same limit but answers 1 instead of throwing.
    EXPECT_EQ(MT_select_toolbar_combobox_value(combo, 3), 1);
    // The combo still points at this test's record, which goes away with the test object.
    MT_unregister_toolbar_combobox(combo);
}

}  // namespace
