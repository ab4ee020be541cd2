// The edit dispatch of section surfaces over every creation method and a
// number on each side: the host command of methods 1 to 22, the classic
// loop for 23 (the swoop drag, which refuses a feature that is no swoop)
// and 24 (the Edit Section dialog), the law extension edit for 25, nothing
// else. The earlier release has no host commands and sends 1 to 25 to the
// loop.
#include <gmock/gmock.h>

#include "brevel_release.h"

#include <string>

#include "hxcore/om_attribute.h"
#include "hxfeature/fmi.h"
#include "hxfeature/secsrf_parms.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_edit.h"
#include "surfaces_from_curves/secsrf_fixture.h"

namespace {

[[maybe_unused]] const char* const host_commands[] = {
    nullptr,
    "Norvik::ModlSurfaceUI::SectionSurfaceConicFp",    "Norvik::ModlSurfaceUI::SectionSurfaceConicFps",
    "Norvik::ModlSurfaceUI::SectionSurfaceConicEss",   "Norvik::ModlSurfaceUI::SectionSurfaceConicEas",
    "Norvik::ModlSurfaceUI::SectionSurfaceConicEar",   "Norvik::ModlSurfaceUI::SectionSurfaceConicEsr",
    "Norvik::ModlSurfaceUI::SectionSurfaceCircleEsa",  "Norvik::ModlSurfaceUI::SectionSurfaceCircleTpa",
    "Norvik::ModlSurfaceUI::SectionSurfaceConicFs",    "Norvik::ModlSurfaceUI::SectionSurfaceConicFr",
    "Norvik::ModlSurfaceUI::SectionSurfaceConicEsh",   "Norvik::ModlSurfaceUI::SectionSurfaceConicEah",
    "Norvik::ModlSurfaceUI::SectionSurfaceConicFh",    "Norvik::ModlSurfaceUI::SectionSurfaceCircleTpr",
    "Norvik::ModlSurfaceUI::SectionSurfaceFilletEsc",  "Norvik::ModlSurfaceUI::SectionSurfaceFilletFb",
    "Norvik::ModlSurfaceUI::SectionSurfaceCirclePraa", "Norvik::ModlSurfaceUI::SectionSurfaceLinearLt",
    "Norvik::ModlSurfaceUI::SectionSurfaceCircleCt",   "Norvik::ModlSurfaceUI::SectionSurfaceCircleCir",
    "Norvik::ModlSurfaceUI::SectionSurfaceFilletFb",   "Norvik::ModlSurfaceUI::SectionSurfaceFilletFb",
};

class SecsrfEditTest : public SecsrfTest {};

TEST_F(SecsrfEditTest, EachCreationMethodGoesToItsEdit) {
    SECSRF_init_ui_method();
    const tag_t feature = hx::feature::create_feature(part, {Norvik::SECSRF_feature_parmsClassId, "Section", {}});
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
    auto* parms = hx::secsrf::parms_of(feature);
    ASSERT_NE(parms, nullptr);
    for (int method = 0; method <= 26; ++method) {
        SCOPED_TRACE("method " + std::to_string(method));
        journal().clear();
        ASSERT_EQ(OM_set_int(parms, Norvik::SECSRF_feature_parms::creation_methodAttId, method), 0);
#ifdef BREVEL_EARLIER_RELEASE
        const char* command = nullptr;
#else
        const char* command = method >= 1 && method <= 22 ? host_commands[method] : nullptr;
#endif
        const bool known = method >= 1 && method <= 25;
        // A law extension and the Edit Section dialog open, left with Cancel.
        const bool dialog = known && !command && method != 23;
        if (dialog) hx::user().press("Cancel");
        int response = 99;
        const int status = FMI_invoke_do_edit_dialog(frec, &response);
        EXPECT_EQ(status, 0);
        if (command) {
            EXPECT_TRUE(journal().contains("UIFW_edit_command", std::string("\"") + command + "\""));
            EXPECT_EQ(response, -2);  // an unscripted host command answers OK
        } else {
            EXPECT_FALSE(journal().contains("UIFW_edit_command"));
            EXPECT_EQ(response, known ? -3 : 99);
        }
    }
}

}  // namespace
