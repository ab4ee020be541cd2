// The stand-in's body-face edits: they check what they are handed, take over
// the geometry and answer; the faces themselves stay as they are. Tests and
// sessions see the calls in the journal and program their errors (`out error`).
#include "hxmodel/brep_face_edit.h"

#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "standin/host_call.h"

namespace {

using hx::brep_edit::kBadInput;

const hx::ParameterNames move_names{"ui_move_brep_faces", {"face_list", "transform", "error"}};
const hx::ParameterNames replace_names{"ui_replace_brep_face", {"face_list", "surface", "sense", "error"}};
const hx::ParameterNames delete_names{"ui_delete_brep_faces", {"face_list", "option", "error"}};
const hx::ParameterNames resize_names{"ui_resize_brep_faces", {"face_list", "surface", "error"}};
const hx::ParameterNames face_names{"get_face_from_fref_list", {"face_list", "position", "face"}};

bool has_faces(tag_t face_list) {
    return hx::kernel::list_type(face_list) != 0 && !hx::kernel::list_words(face_list).empty();
}

// The answer of a programmed or failed call: the programmed out-value stays;
// an injected failure is the host's internal error.
void programmed_error(const hx::HostCall& call, int* error) {
    if (error && call.programmed()->injected_failure && *error == 0) *error = 1;
}

// One edit: the geometry becomes the host's, then the input is checked.
template <typename Check>
void edit(const hx::HostCall& call, tag_t geometry, int* error, Check valid) {
    if (geometry != NULL_TAG) hx::kernel::keep(geometry);
    if (error == nullptr) return;
    if (call.programmed()) return programmed_error(call, error);
    *error = valid() ? 0 : kBadInput;
}

}  // namespace

void ui_move_brep_faces(tag_t face_list, tag_t transform, int* error) {
    if (error) *error = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), face_list, transform, error);
    edit(call, transform, error, [&] {
        return has_faces(face_list) && hx::kernel::geometry_class(transform) == JQ_CLASS_TRANSFORM;
    });
}

void ui_replace_brep_face(tag_t face_list, tag_t surface, int sense, int* error) {
    if (error) *error = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), face_list, surface, sense, error);
    edit(call, surface, error, [&] { return has_faces(face_list) && hx::kernel::geometry_class(surface) != 0; });
}

void ui_delete_brep_faces(tag_t face_list, int option, int* error) {
    if (error) *error = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), face_list, option, error);
    edit(call, NULL_TAG, error, [&] {
        return has_faces(face_list) && (option == hx::brep_edit::kNewFaces || option == hx::brep_edit::kTrimFaces);
    });
}

void ui_resize_brep_faces(tag_t face_list, tag_t surface, int* error) {
    if (error) *error = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), face_list, surface, error);
    edit(call, surface, error, [&] { return has_faces(face_list) && hx::kernel::geometry_class(surface) != 0; });
}

int get_face_from_fref_list(tag_t face_list, int position, tag_t* face) {
    if (face) *face = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), face_list, position, face);
    if (call.programmed()) return call.result<int>();
    const std::vector<tag_t> frefs = hx::kernel::list_words(face_list);
    if (face == nullptr || position < 1 || position > static_cast<int>(frefs.size())) return 1;
    const hx::entity::Entity* host_face = hx::entity::find(FREF_ask_face_of_fref(frefs[position - 1]));
    if (host_face == nullptr) return 1;
    *face = host_face->kernel;
    return 0;
}
