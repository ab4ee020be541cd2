// The general-surface feature calls of the host refuse a missing record or
// a feature that is no general surface with their codes, and make nothing.
// (What they make of a record is tested with the earlier release's data
// layer, which fills the record.)
#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/freeform_parms.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class GeneralSurfTest : public HostTest {};

TEST_F(GeneralSurfTest, CreateAndEditRefuseWhatIsNoGeneralSurfaceAndMakeNothing) {
    FixturePart part{"surface"};
    int before = 0;
    FEATURE_RECORD_p_t* features = nullptr;
    FREC_ask_frecs_of_part(part.tag(), &before, &features);
    SM_free(features);

    FEATURE_RECORD_p_t made = reinterpret_cast<FEATURE_RECORD_p_t>(0x1);
    EXPECT_EQ(GENERAL_SURF_create_frec(nullptr, true, &made), GENSURF_ERR_NO_STRINGS);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(GENERAL_SURF_edit_frec(nullptr, nullptr), GENSURF_ERR_NOT_GENERAL_SURFACE);

    int after = 0;
    FREC_ask_frecs_of_part(part.tag(), &after, &features);
    SM_free(features);
    EXPECT_EQ(after, before);
}

}  // namespace
