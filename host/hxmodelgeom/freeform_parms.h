// Parameters of two free-form surface features whose edits are host
// commands: the general (studio) surface keeps a list of parameter sets
// (`parm_list`, tags; the host's edit reads its first element), and the
// styled corner keeps an integer array (`idata`; element 9 is the corner's
// attachment, 3 and 4 attached).
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

struct CMP_profile_s;
struct REBUILD_data_s;

// The builder record of a general surface (GENSURF_data_init gives an empty
// one): the section and guide profiles (made by the caller), per side (0
// start section, 1 end section, 2 start guide, 3 end guide) its constraint
// faces and bodies (the caller's arrays) and continuity type, the three
// tolerance texts and eight range texts (the caller's), the simple and lead
// pair, the preview's U and V grid-line counts and the rebuild options.
struct GENSURF_data_t {
    CMP_profile_s* section_profile;
    CMP_profile_s* guide_profile;
    int n_faces[4];
    tag_t* faces[4];
    int n_bodies[4];
    tag_t* bodies[4];
    int continuity[4];
    char** tolerances;
    int simple_lead[2];
    char** ranges;
    int grid_counts[2];
    REBUILD_data_s* rebuild;
};

void GENSURF_data_init(GENSURF_data_t* data);

// Creating a general-surface feature from a builder record (`flag` as the
// caller hands it; *feature the new feature) and editing one: a one-face
// sheet feature of GENERAL_SURF_parms whose parameters keep, undoably, the
// record's strings (as references), side constraints (as face and body
// references), continuity types, tolerance and range values, the simple
// and lead pair, and the record's rebuild options as refit data (an edit
// without them keeps the feature's). 0, or GENSURF_ERR_NO_STRINGS (no
// section string), GENSURF_ERR_BAD_TEXT (a tolerance or range text that is no number) or
// GENSURF_ERR_NOT_GENERAL_SURFACE (an edit of another feature), nothing made
// or changed; programmable (hx::program).
inline constexpr int GENSURF_ERR_NO_STRINGS = 671070;  // no section string
inline constexpr int GENSURF_ERR_BAD_TEXT = 671071;  // a tolerance or range text that is no number
inline constexpr int GENSURF_ERR_NOT_GENERAL_SURFACE = 671072;  // not a general-surface feature
int GENERAL_SURF_create_frec(GENSURF_data_t* data, logical flag, FEATURE_RECORD_p_t* feature);
int GENERAL_SURF_edit_frec(FEATURE_RECORD_p_t feature, GENSURF_data_t* data);

namespace Norvik {

struct MODL_refit_data_s;

class GENERAL_SURF_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    MODL_refit_data_s* GetRefitData() const { return do_refit; }

    OM::VariableArray parm_list;
    static OM::AttributeId parm_listAttId;

    // The parameters as the builder record gave them: tolerance values (3),
    // range values (8), continuity types (4), simple and lead (2); per
    // profile of the sections and of the guides its number of references,
    // its direction (1 or -1) and its section object (0 for none), and the
    // references one after another; per side its number of face and of body
    // references and the references one after another.
    OM::VariableArray tolerances, ranges, ctypes, simple_lead;
    OM::VariableArray section_counts, section_directions, section_objects, section_refs;
    OM::VariableArray guide_counts, guide_directions, guide_refs;
    OM::VariableArray side_face_counts, side_face_refs, side_body_counts, side_body_refs;
    static OM::AttributeId tolerancesAttId, rangesAttId, ctypesAttId, simple_leadAttId;
    static OM::AttributeId section_countsAttId, section_directionsAttId, section_objectsAttId, section_refsAttId;
    static OM::AttributeId guide_countsAttId, guide_directionsAttId, guide_refsAttId;
    static OM::AttributeId side_face_countsAttId, side_face_refsAttId, side_body_countsAttId, side_body_refsAttId;
    // What a mesh-surface builder of feature type 8 commits besides: per
    // side its face collector (NULL_TAG for none), and the stored alignment
    // code, the constraint direction and the stored transition code; and
    // the section object of each guide profile (0 for none).
    OM::VariableArray constraint_collectors, options, guide_objects;
    static OM::AttributeId constraint_collectorsAttId, optionsAttId, guide_objectsAttId;
    // The refit data of the rebuild options the feature was made or last
    // edited with (sub-object, null for none): what GENERAL_SURF_create_frec
    // and GENERAL_SURF_edit_frec take from the record's rebuild options and
    // a commit of the mesh-surface builder from its journaled ones, undoably.
    MODL_refit_data_s* do_refit;
    static OM::AttributeId do_refitAttId;
    // The stored profile (CM_profile*, kept by the feature) of each section
    // string a mesh-surface builder committed, with the alignment points the
    // builder's section profile held: per point set the curve of the string
    // it lies on and its fraction along that curve (none without sets).
    OM::VariableArray section_profiles;
    static OM::AttributeId section_profilesAttId;

protected:
    GENERAL_SURF_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

class STYCORNER_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    OM::VariableArray idata;
    static OM::AttributeId idataAttId;

protected:
    STYCORNER_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik
