/*
 * Registers two predicates as classes, so that a class check on a tag runs the code here. The
 * wider predicate starts with the narrower one, which makes every reference a feature model object
 * too.
 */
#include "hxfeature/cm_object.h"

#include "hxcore/tag.h"
#include "hxfeature/bref.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

namespace {

logical is_reference(tag_t tag) {
    if (tag == NULL_TAG) return false;
    // The edge reference class is registered when the first one is made.
    const bool edge_reference =
        Norvik::EDGE_REFERENCEClassId != 0 && OM_check_tag_class(tag, Norvik::EDGE_REFERENCEClassId);
    return edge_reference || hx::feature::reference_target(tag) != NULL_TAG ||
           hx::feature::is_face_reference(tag);
}

logical is_cm_object(tag_t tag) {
    if (tag == NULL_TAG) return false;
    // The body reference class id may still be 0, so it is tested before it is used in a check.
    return is_reference(tag) || (Norvik::BREFClassId != 0 && OM_check_tag_class(tag, Norvik::BREFClassId)) ||
           OM_check_tag_class(tag, Norvik::FEATURE_RECORDClassId) || OM_check_tag_class(tag, SC_collector_c) ||
           OM_check_tag_class(tag, SC_section_c);
}

}  // namespace

namespace Norvik {
// Only the predicate is handed over at load; the class ids it tests are read at each call, so
// classes registered later still count.
OM::ClassId CM_referenceClassId = hx::om::register_service_class(&is_reference);
OM::ClassId CM_objectClassId = hx::om::register_service_class(&is_cm_object);
}  // namespace Norvik
