// Instance arrays: an instance-set feature copies its master feature along
// a line, around an axis or by a transform. Its instances are features of
// their own, each after the set in the part's order; an instance of a
// linear or circular array may be clocked by two expressions. The arrays
// are part of the part model (undoable). The older instance queries
// (ISET_is_an_instance_frec, ISET_ask_set_of_instance, ...) answer from the
// arrays first (hxmodel/modl_query.h, hxmodel/hole_edit.h,
// hxfeature/frec_display.h).
#pragma once

#include <string>
#include <vector>

#include "hxcore/text.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

inline constexpr int ISET_ERR_NOT_AN_ARRAY = 1080040;
inline constexpr int ISET_ERR_NOT_CLOCKABLE = 1080041;  // not an instance of a linear or circular array
inline constexpr int ISET_ERR_BAD_CLOCK = 1080042;      // a clock expression that is not of the part or does not evaluate

namespace Norvik {
extern OM::ClassId ISET_parmsClassId;  // the parameters class of instance-set features
// Its subclasses of the linear and circular arrays (transform arrays keep the base class).
extern OM::ClassId LINEAR_ISET_PARMSClassId;
extern OM::ClassId CIRCULAR_ISET_PARMSClassId;

// A circular array's parameters: its rotation axis is the member
// "reference_id", the tag of a datum axis or an edge reference
// (ISET_circular_ask_daxis reads it; an edit writes it with OM_set_tag,
// undoably). An array about a reference point holds the point
// ("has_reference_point" 1, "reference_point") and after it the three
// expressions of its parameter dialog ("point_exps"); NULL_TAG each and no
// point for an array about an axis.
class CIRCULAR_ISET_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    tag_t reference_id = NULL_TAG;
    static OM::AttributeId reference_idAttId;
    int has_reference_point = 0;
    double reference_point[3] = {};
    tag_t point_exps[3] = {};
    static OM::AttributeId has_reference_pointAttId, reference_pointAttId, point_expsAttId;

protected:
    CIRCULAR_ISET_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// The host's instance component ("UICOMP_iset"): the array it edits (null
// when creating) and the item data of the array dialog's value fields.
class UICOMP_iset : public UIFW_Component {
public:
    static constexpr int kValueItemData = 13;
    static constexpr int kValueItemCount = 7;
    // Writes the item data of the seven value fields into `entries` (the
    // four rectangular fields, then number, angle and radius) and answers
    // 7; any other kind answers 0 and writes nothing.
    virtual int AskItemData(int kind, void* entries[kValueItemCount]);

private:
    int fields_[kValueItemCount] = {};
};
}

namespace Norvik::ModlFeature {
extern OM::ClassId InstanceParmsClassId;

// The parameters of a new-style instance: the instance drives slave
// features, each through an expression shown under a name of its own (the
// stand-in keeps the list per feature, undoably: hx::iset::set_slaves).
class InstanceParms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    // The slaves' expressions and their names, in order: two allocated
    // arrays of `count` entries (SM_free both arrays, TEXT_free each name;
    // null with a count of 0). 0, or 1 for a null pointer.
    int GetExpsOfSlaves(int* count, tag_t** exps, TEXT_p_t** names);
    // Hands the instance's edited parameters on to its slaves (the stand-in
    // counts the calls per feature: hx::iset::parameter_edits).
    void EditFeatureParameters();

protected:
    InstanceParms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// Whether the feature's parameters are of the new-style instance class.
logical IsFeatureJZ75Instance(FEATURE_RECORD* feature);
}  // namespace Norvik::ModlFeature

enum ISET_kind_t { ISET_KIND_LINEAR = 1, ISET_KIND_CIRCULAR = 2, ISET_KIND_TRANSFORM = 3 };

logical ISET_is_a_linear_iset_frec(FEATURE_RECORD_p_t frec);
logical ISET_is_a_circular_iset_frec(FEATURE_RECORD_p_t frec);
logical ISET_is_a_transform_iset_frec(FEATURE_RECORD_p_t frec);
// The feature is the master of at least one array.
logical ISET_is_a_master_frec(FEATURE_RECORD_p_t frec);
// The array an instance belongs to, null for none.
FEATURE_RECORD_p_t ISET_ask_iset_of_instance(FEATURE_RECORD_p_t instance);
// Whether the feature is an instance of an instance array.
logical ISET_is_instance_with_iset(FEATURE_RECORD_p_t frec);
// Allocated arrays (SM_free; null with a count of 0): the instances of every
// array of the master, in feature order; the arrays of the master; the
// instances of one array. 0, or ISET_ERR_NOT_AN_ARRAY for an array query on
// another feature (FREC_ERR_NO_FEATURE for no feature).
int ISET_ask_instances_of_master(FEATURE_RECORD_p_t master, int* count, FEATURE_RECORD_p_t** instances);
int ISET_ask_isets_of_master(FEATURE_RECORD_p_t master, int* count, FEATURE_RECORD_p_t** isets);
int ISET_ask_instances_of_iset(FEATURE_RECORD_p_t iset, int* count, FEATURE_RECORD_p_t** instances);
// A circular array's rotation axis (a datum axis or an edge reference).
// 0, or ISET_ERR_NOT_AN_ARRAY for any other feature.
int ISET_circular_ask_daxis(FEATURE_RECORD_p_t iset, tag_t* daxis);
// The expressions an array is spaced by: a linear array's offsets along XC
// and YC (offsets[0], offsets[1]), a circular array's angle between copies.
// NULL_TAG each for an array made without one. 0, ISET_ERR_NOT_AN_ARRAY for
// any other feature, or ISET_ERR_NO_FRAME (hxmodel/iset_frame.h) for a null
// out argument (nothing written).
int ISET_linear_ask_offset_exps(FEATURE_RECORD_p_t iset, tag_t offsets[2]);
int ISET_circular_ask_angle_exp(FEATURE_RECORD_p_t iset, tag_t* angle);
// The two clock expressions of an instance (NULL_TAG each when unclocked).
// 0, or ISET_ERR_NOT_CLOCKABLE.
int ISET_ask_clock_exp_of_instance(FEATURE_RECORD_p_t instance, tag_t exps[2]);
logical ISET_is_instance_clockable(FEATURE_RECORD_p_t instance);
logical ISET_is_instance_clocked(FEATURE_RECORD_p_t instance);
// Some instance of the array is clocked.
logical ISET_is_iset_clocked(FEATURE_RECORD_p_t iset);
// The array feature no longer exists (its record is not live).
logical ISET_is_iset_deleted(FEATURE_RECORD_p_t iset);
// The host's create functions of the classic array menus. *list is a tag
// list (KI_crlist 10001) of the features to copy, the first of them the
// master; the host may hand back another list in its place. The number
// texts must evaluate in the work part to whole numbers of at least 1 and
// give at least two copies in all (else *error ISET_ERR_BAD_NUMBER); the
// offset and angle texts become the array's spacing expressions (system
// expressions of the work part; a text the part refuses leaves none), the
// other texts are kept as given. On success one array feature is made,
// undoably, and *error is 0. Answers 0; a programmed answer makes nothing.
inline constexpr int ISET_ERR_BAD_NUMBER = 1080043;
int ui_create_linear_iset(tag_t* list, char* number_x, char* offset_x, char* number_y, char* offset_y, int method,
                          int* error);
int ui_create_circular_iset(tag_t* list, char* point_x, char* point_y, char* point_z, double direction[3],
                            tag_t daxis, char* number, char* angle, int method, int* error);
// Whether the feature may be copied into an array: false for blends,
// chamfers, tapers, offsets, hollows, datums, trims, arrays and free-form
// features (the stand-in refuses arrays; tests program the others).
logical FMA_can_be_instanced(FEATURE_RECORD_p_t frec);

// The host's clocking of an instance by two typed values (recorded: the
// library's clock dialog calls it; hx::iset::clock sets the state).
int clock_instance(FEATURE_RECORD_p_t instance, const char* first, const char* second);

namespace hx::iset {

struct Array {
    int kind = 0;  // ISET_kind_t, 0 for a set made by make_instance
    tag_t master = NULL_TAG;
    std::vector<tag_t> instances;  // in the order made
    tag_t offsets[2] = {NULL_TAG, NULL_TAG};  // a linear array's XC and YC offsets
    tag_t angle = NULL_TAG;                   // a circular array's angle
};

// Makes an array of `count` copies of the master (the master counts as the
// first): an instance-set feature named `name` after the master's features,
// then count - 1 instance features of the master's parameters class named
// as the master. The set's parent is the master, each instance's the set.
// Undoable. The set's tag, NULL_TAG for no master, a count below 2 or an
// unknown kind.
tag_t create_array(tag_t master, int kind, int count, const std::string& name, tag_t daxis = NULL_TAG);
const Array* find_array(tag_t iset);
// The array an instance belongs to, NULL_TAG for none.
tag_t array_of(tag_t instance);
// The spacing expressions of a linear array (XC and YC offsets) or of a
// circular array (its angle), as ISET_linear_ask_offset_exps and
// ISET_circular_ask_angle_exp answer them. Undoable. False for no array of
// that kind.
bool set_offsets(tag_t iset, tag_t xc, tag_t yc);
bool set_angle(tag_t iset, tag_t angle);
// The live arrays whose master is `master`, in the order made.
std::vector<tag_t> arrays_of_master(tag_t master);
// Whether the feature's parameters are of the instance-set class.
bool is_array_feature(FEATURE_RECORD_p_t frec);
// A new-style instance's slaves: each an expression and the name it is
// shown under. Undoable. False for a feature not of InstanceParms.
struct Slave {
    tag_t exp = NULL_TAG;
    std::string name;
};
bool set_slaves(tag_t feature, std::vector<Slave> slaves);
// How often EditFeatureParameters ran on the feature's parameters (session
// state, not undone).
int parameter_edits(tag_t feature);
// Clocks an instance by two expressions of its part. 0,
// ISET_ERR_NOT_CLOCKABLE or ISET_ERR_BAD_CLOCK (nothing changed).
int clock(tag_t instance, tag_t first, tag_t second);

}  // namespace hx::iset
