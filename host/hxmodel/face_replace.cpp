/*
 * Answers the host calls that put an edited surface back into a body. Nearly all of them pass
 * their arguments to hx::recorded and return its answer, some after clearing their outputs.
 * Replacing faces handles its call record itself, because it also journals a success and fills an
 * error argument.
 */
#include "hxmodel/face_replace.h"

#include <string>

#include "standin/host_call.h"

namespace {
// The names match the arguments by position, so they have to follow the order of the signature.
const hx::ParameterNames j4300b_names{"j4300b", {"fref", "mode"}};
const hx::ParameterNames knit_names{"knit_sheets", {"list", "tolerance", "mode", "check", "body", "failed"}};
}  // namespace

int j4300b(const tag_t* fref, int* mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), fref, mode); }

int ui_replace_brep_faces(tag_t face_list, tag_t surface, int keep_sense, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), face_list, surface, keep_sense, error);
    const int code = call.programmed() ? call.result<int>() : 0;
    // A programmed failure leaves no event, so the journal lists the replacements that were
    // answered with 0.
    if (code == 0)
        hx::journal().add_event("faces.replaced",
                                {std::to_string(face_list), std::to_string(surface), std::to_string(keep_sense)});
    if (error != nullptr) *error = code;
    return code;
}

int knit_sheets(tag_t sheet_list, double tolerance, int mode, int check, tag_t* body, int* failed) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), sheet_list, tolerance, mode, check, body, failed);
}
int delete_body_ftrs(tag_t kernel_body) { return hx::recorded<int>(HX_CALL_SITE(__func__), kernel_body); }
int find_corresponding_edge(tag_t old_face, tag_t new_face, int* count, tag_t** old_edges, tag_t** new_edges) {
    // Cleared before the recorded call, not after it, so that outputs the call fills are kept.
    // `count` is left to the call.
    if (old_edges != nullptr) *old_edges = nullptr;
    if (new_edges != nullptr) *new_edges = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), old_face, new_face, count, old_edges, new_edges);
}
int BREP_replace_body_of_frec(FEATURE_RECORD_p_t frec, tag_t new_body, int mode, tag_t old_face, tag_t* new_face,
                              int count, const tag_t* old_edges, const tag_t* new_edges) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, new_body, mode, old_face, new_face, count, old_edges, new_edges);
}
int EREF_set_edge_label_of_edge(tag_t edge, const EREF_edge_label_s* label) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), edge, label);
}
int CM_ATTR_ask_edgr_attribute(tag_t edge, tag_t* attribute) {
    if (attribute != nullptr) *attribute = NULL_TAG;
    return hx::recorded<int>(HX_CALL_SITE(__func__), edge, attribute);
}
