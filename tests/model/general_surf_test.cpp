// The general-surface feature calls of the host: the stand-in has no
// general-surface builder, so both answer the host's "no method" as a host
// exception, the way their callers take a failure, and make nothing.
#include "hxcore/sm.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/freeform_parms.h"
#include "support/host_fixture.h"
#include "support/thrown_code.h"
#include "support/model_builder.h"

namespace {

class GeneralSurfTest : public HostTest {};

TEST_F(GeneralSurfTest, CreateAndEditAnswerNoMethodAndMakeNothing) {
    FixturePart part{"surface"};
    int before = 0;
    FEATURE_RECORD_p_t* features = nullptr;
    FREC_ask_frecs_of_part(part.tag(), &before, &features);
    SM_free(features);

    FEATURE_RECORD_p_t made = reinterpret_cast<FEATURE_RECORD_p_t>(0x1);
    EXPECT_EQ(thrown_code([&] { GENERAL_SURF_create_frec(nullptr, true, &made); }), FMI_ERR_NO_METHOD);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(thrown_code([&] { GENERAL_SURF_edit_frec(nullptr, nullptr); }), FMI_ERR_NO_METHOD);

    int after = 0;
    FREC_ask_frecs_of_part(part.tag(), &after, &features);
    SM_free(features);
    EXPECT_EQ(after, before);
}

}  // namespace
