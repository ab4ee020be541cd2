// File-new template hooks: the handlers get the change-application function,
// and a part made from a template switches to its application once the
// event loop is back at its top level.
#include <gmock/gmock.h>

#include <string>

#include "frame/templates_ui.h"
#include "hxcore/error.h"
#include "hxdialog/evt.h"
#include "hxdialog/file_new.h"
#include "hxdialog/mb.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Hook {
    const char* name;
    void (*install)();
    int application;
    const char* function_name;
    const char* button;
    const char* missing_note;
};
const Hook kHooks[] = {
    {"modeling", Modl_ModelingTemplateRegisterChangeApplicationFn, hx::file_new::kModeling,
     "ModelingTemplateHandler_SetApplication", "12289", "Modeling file new template handler not registered correctly"},
    {"studio", Modl_StudioTemplateRegisterChangeApplicationFn, hx::file_new::kStudio,
     "StudioTemplateHandler_SetApplication", "12313", "Vellmar file new template handler not registered correctly"},
};

class TemplatesTest : public HostTest {
protected:
    std::vector<std::string> activated() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("button.activated")) out.push_back(e.args());
        return out;
    }
    const Norvik::Gateway::FileNewTemplateHandler* handler(int application) {
        return Norvik::Gateway::FileNewManager::GetInstance()->GetHandler(application);
    }
};

TEST_F(TemplatesTest, HookInstallsTheChangeApplicationFunction) {
    for (const Hook& h : kHooks) {
        SCOPED_TRACE(h.name);
        hx::reset_host();
        h.install();
        ASSERT_NE(handler(h.application)->GetChangeApplicationFn(), nullptr);
        EXPECT_STREQ(handler(h.application)->GetChangeApplicationName(), h.function_name);
        // The handler is logged for undo before it changes.
        EXPECT_TRUE(journal().has_subsequence({"Norvik::Gateway::FileNewManager::GetHandler", "Norvik::OM::OM__log"}));
    }
}

// A handler already logged in this undo step is not logged again.
TEST_F(TemplatesTest, LoggedHandlerIsNotLoggedAgain) {
    hx::file_new::set_object_flags(hx::file_new::kModeling, Norvik::Gateway::OM_OBJECT_LOGGED);
    Modl_ModelingTemplateRegisterChangeApplicationFn();
    EXPECT_FALSE(journal().contains("Norvik::OM::OM__log"));
    EXPECT_NE(handler(hx::file_new::kModeling)->GetChangeApplicationFn(), nullptr);
}

TEST_F(TemplatesTest, NewPartSwitchesApplicationAtTopLevel) {
    for (const Hook& h : kHooks) {
        SCOPED_TRACE(h.name);
        hx::reset_host();
        FixturePart part{"from_template"};
        h.install();
        hx::evt::set_loop_context(3);  // still inside the file-new dialog
        ASSERT_TRUE(hx::file_new::part_created_from_template(h.application));
        hx::evt::idle();
        EXPECT_EQ(hx::evt::registered_count(), 1u);
        EXPECT_TRUE(activated().empty());

        hx::evt::set_loop_context(1);
        hx::evt::idle();
        EXPECT_THAT(activated(), ElementsAre(h.button));
        EXPECT_EQ(hx::evt::registered_count(), 0u);
        hx::evt::idle();  // removed: nothing more happens
        EXPECT_EQ(activated().size(), 1u);
    }
}

// Only one switch is pending: a second template change before the loop is
// idle neither registers again nor changes the application.
TEST_F(TemplatesTest, OneSwitchPendingAtATime) {
    FixturePart part{"from_template"};
    Modl_ModelingTemplateRegisterChangeApplicationFn();
    Modl_StudioTemplateRegisterChangeApplicationFn();
    hx::file_new::part_created_from_template(hx::file_new::kModeling);
    hx::file_new::part_created_from_template(hx::file_new::kStudio);
    EXPECT_EQ(hx::evt::registered_count(), 1u);
    hx::evt::idle();
    EXPECT_THAT(activated(), ElementsAre("12289"));

    // Once done, the next change registers anew.
    hx::file_new::part_created_from_template(hx::file_new::kStudio);
    hx::evt::idle();
    EXPECT_THAT(activated(), ElementsAre("12289", "12313"));
}

TEST_F(TemplatesTest, NoPartOpenRemovesCallbackWithoutSwitching) {
    Modl_StudioTemplateRegisterChangeApplicationFn();
    hx::file_new::part_created_from_template(hx::file_new::kStudio);
    EXPECT_EQ(hx::evt::registered_count(), 1u);
    hx::evt::idle();
    EXPECT_EQ(hx::evt::registered_count(), 0u);
    EXPECT_TRUE(activated().empty());
    EXPECT_TRUE(journal().contains("EVT_remove_update_ui"));
}

TEST_F(TemplatesTest, MissingHandlerIsLoggedAndNotInstalled) {
    for (const Hook& h : kHooks) {
        SCOPED_TRACE(h.name);
        hx::reset_host();
        hx::file_new::remove_handler(h.application);
        h.install();
        EXPECT_THAT(hx::system_log(), ElementsAre(AllOf(HasSubstr(h.missing_note), HasSubstr("Modl_TemplatesUI"))));
        EXPECT_FALSE(journal().contains("Norvik::OM::OM__log"));

        // With checking on the host's assertion is reported first, then the note.
        MACH__checking_level = 1;
        h.install();
        MACH__checking_level = 0;
        EXPECT_THAT(hx::internal_errors(), ElementsAre(HasSubstr("handler != NULL")));
        EXPECT_THAT(hx::system_log(), Contains(HasSubstr(h.missing_note)).Times(2));
        EXPECT_TRUE(journal().has_subsequence({"error.internal", "syslog"}));
        EXPECT_FALSE(journal().contains("Norvik::OM::OM__log"));
    }
}

}  // namespace
