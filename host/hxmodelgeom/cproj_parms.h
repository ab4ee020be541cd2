// The projected-curve feature's parameters objects: the parameters class
// with one subclass per direction method, their persistent attributes, the
// lookup table that ties each input curve and target to its output curves,
// the output data a parameters object owns (its output curves and gaps), and
// the queries an edit of the feature reads its inputs and targets with.
//
// The stand-in lays every subclass's members out in the one parameters
// object (the host's own layout is the host's); each attribute belongs to the
// class that declares it, so an attribute of another subclass is refused.
#pragma once

#include <vector>

#include "hxcore/cm_object.h"
#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

namespace Norvik {

class CPROJ_output_data;  // what a parameters object owns of its results

class CPROJ_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    void cascade_destroy() override;

    // The section the inputs were collected in, null for none.
    SC_section* GetSection();
    // The output data this object owns (null for none), and the taking of
    // it: the pair an edit hands the results of the old object to the new
    // one with. SetOutputData(null) clears it; undoable.
    CPROJ_output_data* AskOutputData();
    void SetOutputData(CPROJ_output_data* data);

    static OM::AttributeId tolAttId, join_typeAttId, out_quintic_typeAttId, algorithm_versionAttId, directionsAttId,
        sectionAttId, curvesAttId, facesAttId, face_collectorAttId, lookup_tableAttId;

    // Members of every subclass (see the file comment).
    double tol;
    std::int32_t join_type, out_quintic_type, algorithm_version, directions;
    tag_t section;
    OM::VariableArray curves, faces;  // tags
    tag_t face_collector;
    OM::VariableArray lookup_table;   // tags of CPROJ_lookup_table objects
    tag_t proj_pnt, proj_line, proj_vector, angle_exp, x_vector;
    double proj_vec[3], xvec[3];
    std::int32_t arcl_opt;

protected:
    CPROJ_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

class CPROJ_normal_feature_parms : public CPROJ_feature_parms {};
class CPROJ_point_feature_parms : public CPROJ_feature_parms {
public:
    static OM::AttributeId proj_pntAttId;
};
class CPROJ_line_feature_parms : public CPROJ_feature_parms {
public:
    static OM::AttributeId proj_lineAttId;
};
class CPROJ_vector_feature_parms : public CPROJ_feature_parms {
public:
    static OM::AttributeId proj_vectorAttId, proj_vecAttId;
};
class CPROJ_angvec_feature_parms : public CPROJ_feature_parms {
public:
    static OM::AttributeId proj_vectorAttId, proj_vecAttId, angle_expAttId;
};
class CPROJ_arclen_feature_parms : public CPROJ_feature_parms {
public:
    static OM::AttributeId proj_pntAttId, proj_vectorAttId, proj_vecAttId, x_vectorAttId, xvecAttId, arcl_optAttId;
};

// One entry of a parameters object's lookup table: an input curve, the
// target it was projected onto and the output curves it gave.
class CPROJ_lookup_table : public OM::Object {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId input_curveAttId, faceAttId, output_curvesAttId;

    tag_t input_curve;
    tag_t face;
    OM::VariableArray output_curves;  // tags

protected:
    CPROJ_lookup_table(int memoryType, void* context) : Object(memoryType, context) {}
};

extern OM::ClassId CPROJ_lookup_tableClassId;

}  // namespace Norvik

// The input curves of a projected curve (the section's curves when it has a
// section, else its curve list) and its targets (object-manager tags), in
// blocks of the host allocator (SM_free). 0, or CPROJ_ERR_NO_PARMS for
// parameters of another class.
int CPROJ_ask_curve_refs(Norvik::FEATURE_PARMS* parms, int* n_curves, tag_t** curves);
int CPROJ_ask_face_parents(Norvik::FEATURE_PARMS* parms, int* n_targets, tag_t** targets);
// The face a target stands for: the target itself when it is a face, else
// NULL_TAG (planes, datum planes, bodies).
tag_t CPROJ_ask_face_of_parent(tag_t parent);
// The object-manager tag of a selected entity (the stand-in's entities are
// objects already: the same tag).
tag_t CPROJ_entity_ask_om_tag(tag_t entity);
// The kernel entity of an object-manager tag: 0 and its kernel tag (NULL_TAG
// for an object without one, such as a plane) and host entity.
int INTSEC_om_tag_ask_keldtag_and_qjeid(tag_t om_tag, tag_t* kernel, tag_t* entity);
// The rebuild limits of an Advanced fit kept with the parameters of a
// projected curve or a section curve (undoable).
int bc_rebuild_ask_parm(Norvik::FEATURE_PARMS* parms, int* max_degree, int* max_segments);
int bc_rebuild_set_parm(Norvik::FEATURE_PARMS* parms, int max_degree, int max_segments);

// The unit-scale record: a stored length is the model length times
// factor[0]; a stored length times factor[1] is the model length again.
struct pxsfac_s {
    double factor[2];
};
extern pxsfac_s pxsfac;

namespace hx::cproj {
// The entries of the parameters' lookup table, without journaling.
struct LookupEntry {
    tag_t input_curve = NULL_TAG, face = NULL_TAG;
    std::vector<tag_t> output_curves;
};
std::vector<LookupEntry> lookup_entries(const Norvik::FEATURE_PARMS* parms);
// Adds one entry to the table (undoable); false for parameters of another class.
bool add_lookup_entry(Norvik::FEATURE_PARMS* parms, const LookupEntry& entry);
// The parameters object's tag list attribute `name` ("curves", "faces").
std::vector<tag_t> tags_of(const Norvik::FEATURE_PARMS* parms, const char* name);
}  // namespace hx::cproj
