// The global-shaping (overcrown) feature: its parameters class with the
// law-surface parameters it keeps, the record the global-shaping command
// builds (OVERCROWN_s, with the law-surface record inside), and the host's
// services that read, group and make the features.
#pragma once

#include <cstdint>
#include <vector>

#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/law_surf.h"

class UICOMP_overcrown : public Norvik::UIFW_Component {};

namespace Norvik {
using ::UICOMP_overcrown;
}  // namespace Norvik

// A record without faces to shape, or a feature that is no global shaping.
inline constexpr int OVERCROWN_ERR_NO_FACES = 671101;

struct OVERCROWN_s {
    FEATURE_RECORD_p_t frec;  // null when creating
    int n_faces;
    tag_t* faces;             // host block
    int control_by;           // 0 function, 1 surface
    int type;                 // LAW_SURF_type_t
    int output;               // 0 sheet, 1 solid
    LAW_SURF_s law;
    UICOMP_overcrown* component;
};

// What a global-shaping feature keeps of its law surface (its "law_surf"
// attribute points at it; host-owned).
struct OVERCROWN_law_parms_s {
    int version;
    int control_by;
    int type;
    int output;
    char height_text[LAW_SURF_TEXT_SIZE];
};

// Reads the feature into the record (faces as a host block; the law record
// gets version, method, type and output). 0 or an error code.
int OVERCROWN_read_frec(FEATURE_RECORD_p_t frec, OVERCROWN_s* record, logical flag);
// The faces of the objects: faces as they are, bodies as their faces
// (*faces a host block). 0, or 1 for no objects.
int OVERCROWN_ask_faces(int n_objects, const tag_t* objects, int* n_faces, tag_t** faces);
// The objects split into faces and bodies (two host blocks, null when none).
int OVERCROWN_separate_faces(int n_objects, const tag_t* objects, int* n_faces, tag_t** faces, int* n_bodies,
                             tag_t** bodies);
// Bodies in groups, as OVERCROWN_group_faces groups faces: one body a group.
int OVERCROWN_group_bodies(int n_bodies, const tag_t* bodies, double distance_tolerance, int* n_groups, int** sizes,
                           tag_t*** groups);
// Makes a global-shaping feature of the record's faces and law surface;
// the record's feature becomes it. 0 or an error code (nothing made).
int OVERCROWN_create_frec(OVERCROWN_s* record);
// Writes the record into its feature (mode 2 as the command passes). 0 or an error code.
int OVERCROWN_populate_parms(int mode, OVERCROWN_s* record);
// The builder path: a builder for no feature makes one (the record's
// feature becomes it), a builder for a feature changes it from the record.
int JAUTL_OVERCROWN_edit_overcrown_feature(unsigned builder, OVERCROWN_s* record);
// Reads the feature's law-surface parameters into the law record.
int LAW_SURF_read_parms(logical flag, FEATURE_RECORD_p_t frec, void* law_parms, LAW_SURF_s* law);
// Frees what the host keeps in the law record: its region strings, face
// groups, private faces, topology and facet arrays. 0.
int LAW_SURF_free_data(LAW_SURF_s* law);
// Frees the law record's topology and facet arrays. 0.
int LAW_SURF_free_topol_data(LAW_SURF_s* law);

namespace Norvik {
class OVERCROWN_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId law_surfAttId;
    OVERCROWN_law_parms_s* law_surf;
    std::vector<tag_t>* faces;  // host-owned, the faces shaped

protected:
    OVERCROWN_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};
}  // namespace Norvik

namespace hx::overcrown {
// The faces and law parameters of a global-shaping feature, or null.
const std::vector<tag_t>* faces_of(tag_t feature);
const OVERCROWN_law_parms_s* law_of(tag_t feature);
}  // namespace hx::overcrown
