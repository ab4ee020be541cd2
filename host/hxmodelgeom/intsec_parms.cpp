// Section-curve parameters classes, declared at load.
#include "hxmodelgeom/intsec_parms.h"

#include "hxfeature/frec.h"
#include "standin/host_call.h"

namespace Norvik {
OM::ClassId INTSEC_parmsClassId = 0;
OM::ClassId INTSEC_selected_parmsClassId = 0;
OM::ClassId INTSEC_parallel_parmsClassId = 0;
OM::ClassId INTSEC_radial_parmsClassId = 0;
OM::ClassId INTSEC_perpcrv_parmsClassId = 0;
}  // namespace Norvik

namespace {
const hx::feature::ParmsClassRow intsec_rows[] = {
    {"Norvik::INTSEC_parms", &Norvik::INTSEC_parmsClassId, nullptr},
    {"Norvik::INTSEC_selected_parms", &Norvik::INTSEC_selected_parmsClassId, "Norvik::INTSEC_parms"},
    {"Norvik::INTSEC_parallel_parms", &Norvik::INTSEC_parallel_parmsClassId, "Norvik::INTSEC_parms"},
    {"Norvik::INTSEC_radial_parms", &Norvik::INTSEC_radial_parmsClassId, "Norvik::INTSEC_parms"},
    {"Norvik::INTSEC_perpcrv_parms", &Norvik::INTSEC_perpcrv_parmsClassId, "Norvik::INTSEC_parms"},
};
const hx::feature::ParmsClassTable intsec_classes{intsec_rows};
}  // namespace

tag_t INTSEC_entity_ask_om_tag(tag_t entity) {
    hx::HostCall call(__func__, entity);
    if (call.programmed()) return call.result<tag_t>();
    return entity;
}
