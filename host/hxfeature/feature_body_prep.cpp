/*
 * Answers which bodies, faces and types belong to a feature, and converts features to the BREP
 * type. Most queries first check that the record is live and then take the first body that
 * bodies_of lists, or follow a face reference to the body its face lies on now. Tool bodies are
 * the one thing stored here, in a table by feature tag whose changes are logged for undo. Several
 * calls are only recorded and have no effect on the model.
 */
#include "hxfeature/feature_body_prep.h"

#include <cstdio>
#include <map>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/bref_frecs.h"
#include "hxfeature/feature_names.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/topology_labels.h"
#include "hxmodel/iset_ui.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Feature tag -> tool body tag. A feature without a row has no tool body.
std::map<tag_t, tag_t>& tool_bodies() {
    static std::map<tag_t, tag_t> bodies;
    return bodies;
}
const hx::StateRegistrar reset_tool_bodies{"feature tool bodies", [] { tool_bodies().clear(); }};

}  // namespace

logical FREC_can_optimize_pristine_body(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
int FREC_delete_all_body_tracking_data(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }

tag_t FREC_ask_tool_body(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    // Liveness is checked before the tag is read from the record, so a deleted or null record
    // never reaches the table.
    if (hx::feature::live(frec) == nullptr) return NULL_TAG;
    auto it = tool_bodies().find(frec->Tag());
    return it == tool_bodies().end() ? NULL_TAG : it->second;
}

int FREC_set_tool_body(FEATURE_RECORD_p_t frec, tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, body);
    if (call.programmed()) return call.result<int>();
    if (hx::feature::live(frec) == nullptr) return 1;
    const tag_t feature = frec->Tag();
    auto it = tool_bodies().find(feature);
    // NULL_TAG stands both for no row and for a row that holds NULL_TAG. Undo erases the row in
    // either case, and FREC_ask_tool_body answers the same for both.
    const tag_t before = it == tool_bodies().end() ? NULL_TAG : it->second;
    tool_bodies()[feature] = body;
    // Nothing is logged while an undo is being carried out, or restoring would itself create new
    // changes to undo. The closure keeps the tag and not the record pointer, which may no longer
    // be valid by then.
    if (!hx::undo::restoring())
        hx::undo::log_change("feature tool body", [feature, before] {
            if (before == NULL_TAG) tool_bodies().erase(feature);
            else tool_bodies()[feature] = before;
        });
    return 0;
}

logical FMA_can_be_converted(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return hx::feature::live(frec) != nullptr;
}

int FMI_invoke_create_body(FEATURE_RECORD_p_t frec, int mode, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, mode, body);
    if (call.programmed()) return call.result<int>();
    if (hx::feature::live(frec) == nullptr || body == nullptr) return 1;
    // No body is made: the feature's first existing one is answered, and a feature without bodies
    // is a failure. The mode has no influence on the result.
    const std::vector<tag_t> bodies = hx::feature::bodies_of(frec->Tag());
    if (bodies.empty()) return 1;
    *body = bodies.front();
    return 0;
}

FEATURE_RECORD_p_t BREF_ask_root_frec_of_bref(tag_t bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref);
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    if (BREF_ask_all_frecs_of_bref(bref, &count, &frecs) != 0) return nullptr;
    // The first feature in the list counts as the root. Its pointer is read before the array is
    // freed; freeing the array does not touch the records.
    FEATURE_RECORD_p_t root = count > 0 ? frecs[0] : nullptr;
    SM_free(frecs);
    return root;
}

namespace {
// The body the referenced face lies on now.
tag_t body_of_referenced_face(tag_t fref) {
    // Looked up at each call, so the answer follows the face if it moves to another body.
    const hx::entity::Entity* face = hx::entity::find(FREF_ask_face_of_fref(fref));
    return face != nullptr ? face->body : NULL_TAG;
}
}  // namespace

tag_t FREF_ask_top_target(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<tag_t>();
    return body_of_referenced_face(fref);
}

tag_t FREF_ask_top_target_of_fref(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<tag_t>();
    return body_of_referenced_face(fref);
}

tag_t FREC_ask_bottom_target_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    if (hx::feature::live(frec) == nullptr) return NULL_TAG;
    const std::vector<tag_t> bodies = hx::feature::bodies_of(frec->Tag());
    // The same choice as in FMI_invoke_create_body, but a missing body is NULL_TAG here, not an
    // error code.
    return bodies.empty() ? NULL_TAG : bodies.front();
}

int FREF_ask_faces_of_fref_1(tag_t fref, int which, tag_t target, int* count, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref, which, target, count, faces);
    // Cleared before any return, so that a failing or programmed call leaves no stale values
    // behind.
    if (count) *count = 0;
    if (faces) *faces = nullptr;
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || faces == nullptr) return EREF_ERR_NO_REFERENCE;
    const hx::entity::Entity* face = hx::entity::find(FREF_ask_face_of_fref(fref));
    if (face == nullptr) return EREF_ERR_NO_REFERENCE;
    std::vector<tag_t> found;
    // A face on another body is no error: with the face on body 12 and target 15, the call answers
    // 0 with a count of 0. Otherwise the list holds exactly one face.
    if (face->body == target) found.push_back(face->tag);
    *count = hx::copy_to_block(found, faces);
    return 0;
}

int convert_to_brep_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    if (hx::feature::live(frec) == nullptr) return 1;
    // The flags are read, changed and written back whole, so that the feature's other flags
    // survive the new type.
    hx::feature::Flags flags = hx::feature::flags(frec->Tag());
    flags.type = "BREP";
    hx::feature::set_flags(frec->Tag(), flags);
    return 0;
}

int ui_get_master_type(FEATURE_RECORD_p_t frec, char type[UI_FEATURE_TYPE_SIZE]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, type);
    // Ends the text at once, so the caller's buffer is a valid empty string on the error and
    // programmed paths too.
    if (type) type[0] = '\0';
    if (call.programmed()) return call.result<int>();
    if (type == nullptr || hx::feature::live(frec) == nullptr) return 1;
    // Starts as the feature itself, so its own type is used if no other master is filled in.
    FEATURE_RECORD_p_t master = frec;
    ui_get_master_feature(frec, &master);
    char* text = FREC_ask_type_text(master);
    // Cuts a longer type off at the buffer size and still terminates it; a null text becomes an
    // empty string.
    std::snprintf(type, UI_FEATURE_TYPE_SIZE, "%s", text ? text : "");
    SM_free(text);
    return 0;
}

int ui_convert_to_brep_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    // The sense of the answer turns round here: convert_to_brep_feature answers 0 for success,
    // this function 1. A feature that was converted but has no body also gives 0, and its type
    // stays BREP.
    if (convert_to_brep_feature(frec) != 0) return 0;
    return FREC_ask_body_eid_p(frec) != NULL_TAG ? 1 : 0;
}

void PN_refresh_part_navigator() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
