// Linked- and extracted-geometry services of the host's extract dialogs.
#include "hxuihelp/ui_extract.h"

#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "standin/host_call.h"

// Finds the feature that made an object, and answers the link-break question and the placement
// transformation. The feature lookup goes from object (an occurrence gives its prototype) to body,
// to bref, to feature records, and ends with null as soon as a step finds nothing. A programmed
// call skips the lookup.
FEATURE_RECORD_p_t UI_EXTRACT_ask_parent_frec(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return nullptr;
    const tag_t prototype = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    // A face or edge is held by its body; a body holds itself.
    tag_t body = QX_face_ask_body_sm(prototype);
    if (body == NULL_TAG) body = ES_solid_ask_parent_body(prototype);
    const tag_t bref = body != NULL_TAG ? BREF_ask_bref_of_eidbody(body) : NULL_TAG;
    if (bref == NULL_TAG) return nullptr;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    BREF_ask_frecs_of_bref(bref, &count, &frecs);
    FEATURE_RECORD_p_t maker = count > 0 ? frecs[0] : nullptr;
    // The first record is read before its array goes; the record itself is not freed here.
    SM_free(frecs);
    return maker;
}

logical UI_EXTRACT_prompt_if_break_link(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
    if (call.programmed()) return call.result<logical>();
    return true;
}

tag_t UI_EXTRACT_create_xform(tag_t object, int update_option, tag_t* source, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, update_option, flag);
    // Filled before the programmed check, so a programmed transformation also comes with its
    // source object.
    if (source) *source = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    if (call.programmed()) return call.result<tag_t>();
    return NULL_TAG;
}
