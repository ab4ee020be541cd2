// The host's module editor without the library's module entries: its
// button and its post actions answer that no method serves them, and no
// dialog opens.
#include <gtest/gtest.h>

#include "hxdialog/mb.h"
#include "hxfeature/fmi.h"
#include "hxmodel/udfcm_editor.h"
#include "hxsystem/ldr.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

class ModuleEditorTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        hx::loader::set_library_exports([](const char*) -> void* { return nullptr; });
    }
    void TearDown() override {
        hx::loader::set_library_exports({});
        HostTest::TearDown();
    }
};

TEST_F(ModuleEditorTest, WithoutTheLibrarysEntriesNoMethodServesIt) {
    int answer = 0;
    ASSERT_TRUE(hx::menubar::press(MB_MODULE_EDITOR_BUTTON, &answer));
    EXPECT_EQ(answer, FMI_ERR_NO_METHOD);
    EXPECT_TRUE(journal().contains_fields("module-editor.no-method", {"create"}));
    EXPECT_TRUE(MB_run_post_actions(MB_ask_main_menubar(), MB_MODULE_EDIT_POST_ACTIONS))
        << "the post actions are offered after the host's reset";
    EXPECT_TRUE(journal().contains_fields("module-editor.no-method", {"edit"}));
    EXPECT_FALSE(journal().contains("dialog.open"));
}

}  // namespace
