// Replace Features in the current release starts the host's replace
// command on the feature (the earlier release runs its own dialog,
// tests/earlier_release/modl_redef_ui_test.cpp).
#include "brevel_release.h"

#ifndef BREVEL_EARLIER_RELEASE
#include <gmock/gmock.h>

#include "frame/feature_launch_ui.h"
#include "hxdialog/uifw.h"
#include "hxfeature/parms_classes.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using FeatureLaunchReplaceTest = HostTest;

TEST_F(FeatureLaunchReplaceTest, ReplaceFeatureStartsACreateCommandOnTheFeature) {
    FixturePart part("stub");
    Norvik::FEATURE_RECORD* stub = hx::feature::record(part.feature(Norvik::CM_STUB_PARMSClassId, "Stub"));
    hx::script_command("Norvik::ModlFeatureUI::ReplaceFeature", -3);
    MODL_REDEF_replace_frecs_ui(stub);
    EXPECT_TRUE(journal().contains_fields("command.create", {"Norvik::ModlFeatureUI::ReplaceFeature"}));
    EXPECT_EQ(hx::last_command_object(), stub);
}

}  // namespace
#endif
