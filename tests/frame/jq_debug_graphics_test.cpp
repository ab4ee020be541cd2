// Kernel debug graphics: the pause dialog and the log text.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "frame/jq_debug_graphics.h"
#include "hxcore/error.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

using JqDebugGraphicsTest = HostTest;

csf::IDebugGraphics& graphics() { return *csf::IDebugGraphics::inst; }

TEST_F(JqDebugGraphicsTest, PauseShowsTheMessageWithSourceAndLineAndActsOnTheButton) {
    const char* null_format = nullptr;
    struct Case {
        int button;
        const char* action;  // host call the button makes, or null
    } cases[] = {{1, "DSS_TEMP_erase_temp_display"}, {2, "RDEBUG_runtime_debugging"}, {3, nullptr}};
    for (const Case& c : cases) {
        journal().clear();
        hx::user().answer(c.button);
        graphics().pause("step %d of %s", c.button, "blend");
        auto shown = journal().named("message");
        ASSERT_EQ(shown.size(), 1u);
        std::string expected = "step " + std::to_string(c.button) + " of blend ; JqDebugGraphics, line 616";
        EXPECT_THAT(shown[0].fields, ElementsAre("list", "Debug Message", expected));
        EXPECT_EQ(journal().count("DSS_TEMP_erase_temp_display"), c.button == 1 ? 1u : 0u);
        EXPECT_EQ(journal().count("RDEBUG_runtime_debugging"), c.button == 2 ? 1u : 0u);
    }
    hx::user().answer(3);
    graphics().pause(null_format);
    EXPECT_EQ(journal().named("message").back().fields.back(), "NULL message ; JqDebugGraphics, line 619");
}

TEST_F(JqDebugGraphicsTest, PauseTextIsShownAsFormattedEvenWithPercentSignsAndCutWhenLong) {
    hx::user().answer(3).answer(3);
    graphics().pause("%s", "100%d done %s");
    EXPECT_EQ(journal().named("message").back().fields.back(), "100%d done %s ; JqDebugGraphics, line 616");
    std::string huge(5000, 'x');
    graphics().pause("%s", huge.c_str());
    std::string shown = journal().named("message").back().fields.back();
    EXPECT_EQ(shown, std::string(2047, 'x') + " ; JqDebugGraphics, line 616");
}

TEST_F(JqDebugGraphicsTest, PrintGoesToTheLogFileOrTheSystemLog) {
    const char* null_format = nullptr;
    graphics().print("%d%% of %s\n", 50, "%n");
    ASSERT_FALSE(hx::system_log().empty());
    EXPECT_EQ(hx::system_log().back(), "50% of %n\n");

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    graphics().setLogFile(file);
    std::size_t logged = hx::system_log().size();
    graphics().print("u=%g", 0.5);
    graphics().print(null_format);
    std::rewind(file);
    char text[32] = "";
    EXPECT_NE(std::fgets(text, sizeof text, file), nullptr);
    EXPECT_STREQ(text, "u=0.5");
    EXPECT_EQ(hx::system_log().size(), logged);

    graphics().setLogFile(nullptr);
    graphics().print("back");
    EXPECT_EQ(hx::system_log().back(), "back");
    std::fclose(file);
}

}  // namespace
