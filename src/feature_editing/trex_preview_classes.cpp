// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in trex_preview_classes.h.
#include "feature_editing/trex_preview_classes.h"

namespace Norvik {

BREVEL_DEFINE_PERSISTENT_CLASS(TREX_PREVIEW_target, Norvik::OM::SubObject)
Norvik::OM::AttributeId TREX_PREVIEW_target::facesAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW_target::faces_original_translucencyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW_target::targetAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW_target::translucencyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW_target::original_translucencyAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(TREX_PREVIEW, Norvik::OM::TaggedObject)
Norvik::OM::AttributeId TREX_PREVIEW::ui_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::preview_targetsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::preview_body_jqAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::preview_bodyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::translucencyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::reverse_translucencyAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_DESTROY_CHAIN(TREX_PREVIEW, Norvik::OM::TaggedObject)

void TREX_PREVIEW::implement_destroy() {
    // Owned by the command that owns the class; nothing is certain to release yet.
}

}  // namespace Norvik
