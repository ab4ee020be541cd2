// Persistent classes of the curve-on-surface command: the list of points and
// curves it edits and the undo record of its selections.
//
// The members are the persistent attributes in descriptor order (the order
// of the registration table). They are read directly and written through the
// object manager, so that undo brings every working list back.
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"

namespace Norvik {

class COS_list;

BREVEL_API extern Norvik::OM::ClassId COS_listClassId;
BREVEL_API extern Norvik::OM::ClassId COS_undo_dataClassId;

class BREVEL_API COS_list : public Norvik::OM::Object {
    BREVEL_PERSISTENT_CLASS(COS_list)

public:
    static Norvik::OM::AttributeId view_matAttId;
    static Norvik::OM::AttributeId uvAttId;
    static Norvik::OM::AttributeId dcAttId;
    static Norvik::OM::AttributeId positionAttId;
    static Norvik::OM::AttributeId scrn_posAttId;
    static Norvik::OM::AttributeId list_typeAttId;
    static Norvik::OM::AttributeId objectAttId;
    static Norvik::OM::AttributeId region_pt_typeAttId;
    static Norvik::OM::AttributeId smart_pt_tagAttId;
    static Norvik::OM::AttributeId handle_tagAttId;
    static Norvik::OM::AttributeId cos_tagAttId;
    static Norvik::OM::AttributeId disp_point_tagAttId;
    static Norvik::OM::AttributeId start_tagAttId;
    static Norvik::OM::AttributeId start_ptAttId;
    static Norvik::OM::AttributeId end_tagAttId;
    static Norvik::OM::AttributeId end_ptAttId;
    static Norvik::OM::AttributeId segmentAttId;
    static Norvik::OM::AttributeId degreeAttId;
    static Norvik::OM::AttributeId periodicityAttId;
    static Norvik::OM::AttributeId cflagsAttId;
    static Norvik::OM::AttributeId ccurvesAttId;
    static Norvik::OM::AttributeId lockedAttId;
    static Norvik::OM::AttributeId selectedAttId;

    // A new entry made for a list of kind `list_type` (COS_list_type_e).
    static COS_list* create(int list_type);

    const double* ask_view_mat() const { return view_mat; }
    const double* ask_uv() const { return uv; }
    const double* ask_dc() const { return dc; }
    const double* ask_position() const { return position; }
    const double* ask_scrn_pos() const { return scrn_pos; }
    int ask_list_type() const { return list_type; }
    tag_t ask_object() const { return object; }
    int ask_region_pt_type() const { return region_pt_type; }
    tag_t ask_smart_pt_tag() const { return smart_pt_tag; }
    tag_t ask_handle_tag() const { return handle_tag; }
    tag_t ask_cos_tag() const { return cos_tag; }
    tag_t ask_disp_point_tag() const { return disp_point_tag; }
    tag_t ask_start_tag() const { return start_tag; }
    int ask_start_pt() const { return start_pt; }
    tag_t ask_end_tag() const { return end_tag; }
    int ask_end_pt() const { return end_pt; }
    int ask_segment() const { return segment; }
    int ask_degree() const { return degree; }
    int ask_periodicity() const { return periodicity; }
    const int* ask_cflags() const { return cflags; }
    const tag_t* ask_ccurves() const { return ccurves; }
    bool ask_locked() const { return locked; }
    bool ask_selected() const { return selected; }

    // Each write is logged for undo; a write the object manager refuses raises.
    void set_reals(const Norvik::OM::AttributeId& att, int count, const double* values);
    void set_int(const Norvik::OM::AttributeId& att, int value);
    void set_tag(const Norvik::OM::AttributeId& att, tag_t value);
    void set_logical(const Norvik::OM::AttributeId& att, bool value);
    void set_ints(const Norvik::OM::AttributeId& att, int count, const int* values);
    void set_tags(const Norvik::OM::AttributeId& att, int count, const tag_t* values);
    // The value compared by a search on attribute kind `attribute_type`
    // (COS_list_attr_type_e); false for a kind no entry can match.
    bool search_value(int attribute_type, std::int64_t* value) const;

protected:
    double view_mat[9];
    double uv[2];
    double dc[2];
    double position[3];
    double scrn_pos[3];
    std::int32_t list_type;
    tag_t object;
    std::int32_t region_pt_type;
    tag_t smart_pt_tag;
    tag_t handle_tag;
    tag_t cos_tag;
    tag_t disp_point_tag;
    tag_t start_tag;
    std::int32_t start_pt;
    tag_t end_tag;
    std::int32_t end_pt;
    std::int32_t segment;
    std::int32_t degree;
    std::int32_t periodicity;
    std::int32_t cflags[2];
    tag_t ccurves[2];
    bool locked;
    bool selected;
};

class BREVEL_API COS_undo_data : public Norvik::OM::Object {
    BREVEL_PERSISTENT_CLASS(COS_undo_data)

public:
    static Norvik::OM::AttributeId visibleAttId;
    static Norvik::OM::AttributeId hilitedAttId;
    static Norvik::OM::AttributeId region_ptAttId;
    static Norvik::OM::AttributeId cos_splineAttId;
    static Norvik::OM::AttributeId feature_rpAttId;

    static COS_undo_data* create();
    // The entries of a list attribute (null for an unknown attribute).
    const Norvik::OM::VariableArray* list(const Norvik::OM::AttributeId& att) const;

protected:
    Norvik::OM::VariableArray visible;
    Norvik::OM::VariableArray hilited;
    Norvik::OM::VariableArray region_pt;
    Norvik::OM::VariableArray cos_spline;
    Norvik::OM::VariableArray feature_rp;
};

}  // namespace Norvik
