// Hollow (shell) features: a solid emptied to a wall of a default
// thickness, opened at pierced faces (Face type), at a region of seed faces
// bounded by boundary faces (Region type) or closed (Body type), with
// alternate thicknesses for chosen offset faces. The host's face lists, its
// create and edit calls, its thickness check, the faces the last hollow
// deleted, and the command's component "UICOMP_shell".
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

inline constexpr int HOLLOW_TEXT_SIZE = 1024;

// Hollow types.
inline constexpr int HOLLOW_TYPE_FACE = 1;
inline constexpr int HOLLOW_TYPE_REGION = 2;
inline constexpr int HOLLOW_TYPE_BODY = 3;

// Answers of HOLLOW_is_valid_thickness, and the other hollow errors.
inline constexpr int HOLLOW_ERR_BAD_THICKNESS = 680006;        // the text does not evaluate
inline constexpr int HOLLOW_ERR_BELOW_TOLERANCE = 680008;      // smaller than the distance tolerance
inline constexpr int HOLLOW_ERR_ZERO_THICKNESS = 680010;
inline constexpr int HOLLOW_ERR_NO_FACES = 670079;             // a list the type needs is empty
inline constexpr int HOLLOW_ERR_NO_FACE_REFERENCE = 670269;    // a face the model keeps no reference of

// A face list of the host: the face references and, for an offset list,
// one thickness text per face. Made by HOLLOW_get_list (or by a caller from
// the host allocator), freed with HOLLOW_free_list.
struct HOLLOW_list_s {
    int count;
    tag_t* frefs;                          // count face references
    char (*thicknesses)[HOLLOW_TEXT_SIZE];  // count texts; null for a list of faces only
};
// The command copies and compares the thickness texts as 1024-character buffers.
static_assert(sizeof(*HOLLOW_list_s::thicknesses) == 1024, "a hollow list's thickness texts are 1024 characters");

// 0 when `text` is a thickness for a hollow of this tolerance (user units):
// HOLLOW_ERR_BAD_THICKNESS for a text that does not evaluate in the work
// part (or none), HOLLOW_ERR_ZERO_THICKNESS for 0, HOLLOW_ERR_BELOW_TOLERANCE
// for a size below the tolerance.
int HOLLOW_is_valid_thickness(double tolerance, const char* text);

// A new list of the faces (host or kernel tags; all faces of `body`, a live
// body of the work part) each with the thickness *text, into *list (null
// for no face). `feature` is the hollow being edited (or null) and `kind`
// the caller's list kind, both as given. 0, the thickness check's code,
// SOLID_ERR_BAD_INPUT (null arguments, a tag that is no face),
// SOLID_ERR_FOREIGN_OBJECT (a face of another body or part) or
// HOLLOW_ERR_NO_FACE_REFERENCE; nothing made on an error.
int HOLLOW_get_list(FEATURE_RECORD_s* feature, int kind, double tolerance, tag_t body, int count, const tag_t* faces,
                    char** text, HOLLOW_list_s** list);
// Frees a list of HOLLOW_get_list or of the host allocator (null: nothing).
void HOLLOW_free_list(HOLLOW_list_s* list);

// Creates the hollow of `type` on `body` (kernel or host tag): `first` the
// pierced faces (Face) or the seed faces (Region), `boundary` the
// boundary faces (Region), `offset` the faces of other thicknesses (any
// type, may be null). The tolerance is in user units (kept in kernel
// units, qxsfac), the texts become expressions of the work part. On success
// *feature is the new feature of HOLLOW_PARMS (undoably) and the faces it
// deleted are the pierced ones (HOLLOW_ask_deleted_faces). 0,
// SOLID_ERR_UNKNOWN_SUBTYPE, HOLLOW_ERR_NO_FACES, a thickness code,
// SOLID_ERR_BAD_INPUT or SOLID_ERR_FOREIGN_OBJECT (a face not of the body);
// nothing made on an error. A programmed answer makes nothing.
int HOLLOW_create_frec(int type, double tolerance, const char* thickness, tag_t body, const HOLLOW_list_s* first,
                       const HOLLOW_list_s* boundary, const HOLLOW_list_s* offset, FEATURE_RECORD_s** feature);
// Gives the hollow feature these parameters, undoably, with the checks of
// the create; SOLID_ERR_BAD_INPUT for no live hollow feature.
int HOLLOW_edit_frec(int type, double tolerance, const char* thickness, const HOLLOW_list_s* first,
                     const HOLLOW_list_s* boundary, const HOLLOW_list_s* offset, FEATURE_RECORD_s* feature);

// The faces the last hollow deleted (host faces, an array of the host
// allocator, null with a count of 0). 0.
int HOLLOW_ask_deleted_faces(int* count, tag_t** faces);
// Sets the faces shown as deleted to those of the list; null clears them.
void HOLLOW_set_deleted_faces(const HOLLOW_list_s* faces);

namespace Norvik {

// The hollow feature's parameters. What they hold is read with Ask(), in
// the units the host keeps them: the tolerance in kernel units, the
// thicknesses as expressions of the part, the faces as face references.
// The tolerance is the record's own member "tolerance" (kernel units): an
// edit writes it with OM_set_real, or logs the record (OM_log) and writes
// it; undo gives the old value back, and Ask() reads it.
class HOLLOW_PARMS : public FEATURE_PARMS {
public:
    double tolerance = 0.0;
    static OM::AttributeId toleranceAttId;

    struct Data {
        int type = 0;
        double tolerance = 0;
        tag_t thickness = NULL_TAG;
        std::vector<tag_t> pierced, seeds, boundary, offset;
        std::vector<tag_t> offset_thicknesses;  // one expression per offset face
    };
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    Data Ask() const;

protected:
    HOLLOW_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};
extern OM::ClassId HOLLOW_PARMSClassId;

}  // namespace Norvik

// The Hollow command's component ("UICOMP_shell"): the feature it edits
// (AskFeature, null when creating) and the data of its two thickness fields.
class UICOMP_hollow_s : public Norvik::UIFW_Component {
public:
    // bindings[0] the default thickness field's, bindings[1] the alternate
    // one's. Answers how many it wrote: 2, or 0 when given no array
    // (nothing written). Recorded and programmable (a programmed answer
    // writes nothing).
    int AskThicknessBindings(void* bindings[2]);

private:
    int fields_[2] = {1, 2};
};
