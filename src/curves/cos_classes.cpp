// Identifiers, construct and size callbacks of the classes declared in
// cos_classes.h, and their attribute access.
#include "curves/cos_classes.h"

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"

namespace Norvik {

BREVEL_DEFINE_PERSISTENT_CLASS(COS_list, Norvik::OM::Object)
Norvik::OM::AttributeId COS_list::view_matAttId = brevel::frame::unresolved_attribute;
// Attribute ids start out unresolved and must be resolved before use: the setters pass them to the
// object manager, and COS_undo_data::list tells attributes apart by them alone.
Norvik::OM::AttributeId COS_list::uvAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::dcAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::positionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::scrn_posAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::list_typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::region_pt_typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::smart_pt_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::handle_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::cos_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::disp_point_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::start_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::start_ptAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::end_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::end_ptAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::segmentAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::degreeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::periodicityAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::cflagsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::ccurvesAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::lockedAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::selectedAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(COS_undo_data, Norvik::OM::Object)
Norvik::OM::AttributeId COS_undo_data::visibleAttId = brevel::frame::unresolved_attribute;
// The five ids of this class must hold distinct values before list is called. While they are all
// equal, its first comparison matches and every request gets the visible list.
Norvik::OM::AttributeId COS_undo_data::hilitedAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_undo_data::region_ptAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_undo_data::cos_splineAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_undo_data::feature_rpAttId = brevel::frame::unresolved_attribute;


namespace {

bool same(const Norvik::OM::AttributeId& a, const Norvik::OM::AttributeId& b) {
    // All three parts have to agree; ids that differ only in index or code name different
    // attributes.
    return a.classId == b.classId && a.index == b.index && a.code == b.code;
}

void check(int status, const char* what) {
    // Any non-zero status becomes a raised error. The file and line reported are those of this
    // helper, so the short word passed by the setter is what tells which kind of write was
    // refused.
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "curve-on-surface list: cannot write %s", what);
}

}  // namespace

// Only the list kind is written here; the caller fills in the other attributes and puts the entry
// into a list.
COS_list* COS_list::create(int list_type) {
    auto* entry = static_cast<COS_list*>(OM_create_object(COS_listClassId));
    try {
        entry->set_int(list_typeAttId, list_type);
    } catch (...) {
        // Nothing else refers to the new object yet, so it is deleted before the error goes on;
        // otherwise a refused write would leave it behind.
        OM_delete_object(entry);
        throw;
    }
    return entry;
}

// The count is the number of doubles read from values and belongs to the attribute: 9 for the view
// matrix, 3 for a position, 2 for a (U,V) pair.
void COS_list::set_reals(const Norvik::OM::AttributeId& att, int count, const double* values) {
    check(OM_set_reals(this, att, count, values), "reals");
}
void COS_list::set_int(const Norvik::OM::AttributeId& att, int value) { check(OM_set_int(this, att, value), "int"); }
void COS_list::set_tag(const Norvik::OM::AttributeId& att, tag_t value) { check(OM_set_tag(this, att, value), "tag"); }
void COS_list::set_logical(const Norvik::OM::AttributeId& att, bool value) {
    check(OM_set_logical(this, att, value), "logical");
}
// The only integer array of the class is cflags, which holds two values.
void COS_list::set_ints(const Norvik::OM::AttributeId& att, int count, const int* values) {
    check(OM_set_ints(this, att, count, values), "ints");
}
// The only tag array is ccurves, with two tags.
void COS_list::set_tags(const Norvik::OM::AttributeId& att, int count, const tag_t* values) {
    check(OM_set_tags(this, att, count, values), "tags");
}

// The case numbers must stay in step with COS_list_attr_type_e: COS_ATTR_START_TAG is 5 and reads
// start_tag, COS_ATTR_SELECTED is 14 and reads selected. Tags, integers and logicals are all
// widened to 64 bits, so a search compares one type. The list kind and the array attributes have
// no number here.
bool COS_list::search_value(int attribute_type, std::int64_t* value) const {
    // Kinds 0 to 12 compare a 32-bit value, 13 and 14 a logical.
    switch (attribute_type) {
    case 0: *value = object; return true;
    case 1: *value = smart_pt_tag; return true;
    case 2: *value = handle_tag; return true;
    case 3: *value = cos_tag; return true;
    case 4: *value = disp_point_tag; return true;
    case 5: *value = start_tag; return true;
    case 6: *value = end_tag; return true;
    // Signed values keep their sign when widened, so a point marked COS_PT_EDGE gives -101.
    case 7: *value = region_pt_type; return true;
    case 8: *value = start_pt; return true;
    case 9: *value = end_pt; return true;
    case 10: *value = segment; return true;
    case 11: *value = degree; return true;
    case 12: *value = periodicity; return true;
    // Logicals come out as exactly 1 or 0, so a search for locked entries has to pass 1.
    case 13: *value = locked ? 1 : 0; return true;
    case 14: *value = selected ? 1 : 0; return true;
    // The output is left untouched here, so the caller must test the result before reading it.
    default: return false;
    }
}

// No attribute is written after creation, so unlike COS_list::create there is no half-made object
// to delete.
COS_undo_data* COS_undo_data::create() { return static_cast<COS_undo_data*>(OM_create_object(COS_undo_dataClassId)); }

// The pointer leads into this object's own member, so it is valid only as long as the object, and
// it gives read access only.
const Norvik::OM::VariableArray* COS_undo_data::list(const Norvik::OM::AttributeId& att) const {
    if (same(att, visibleAttId)) return &visible;
    if (same(att, hilitedAttId)) return &hilited;
    if (same(att, region_ptAttId)) return &region_pt;
    if (same(att, cos_splineAttId)) return &cos_spline;
    if (same(att, feature_rpAttId)) return &feature_rp;
    return nullptr;
}

}  // namespace Norvik
