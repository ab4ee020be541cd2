// The library's persistent-class table and its registration. The attribute
// rows are data: name, code number n (code 0x80000000 + n, numbered through
// the schema), type code, array length and flag word, with the member
// position taken from the class layout.
#include "frame/class_registration.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "brevel_release.h"

#include "curves/cos_classes.h"
#include "feature_editing/sc_tree_classes.h"
#include "feature_editing/trex_preview_classes.h"
#include "feature_editing/ui_pem_classes.h"
#include "form_features/vsweep_ui_classes.h"
#include "frame/ui_util_mapping_classes.h"
#include "handles/handle_classes.h"
#include "studio_curves/stsp_classes.h"

// Member positions of classes with virtual functions: single inheritance,
// laid out predictably by the compiler, which is what the object manager
// relies on.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace brevel::frame {
namespace {

using namespace Norvik::OM;

// Goes in the length column of a row whose array has no fixed size; 0 there means a single value
// and any other number a fixed count. Rows with VAR carry the flag word OM_ATT_VARIABLE,
// OM_ATT_SUBOBJECT_ARRAY or OM_ATT_HOST_ARRAY, never OM_ATT_PLAIN, so length and flags have to be
// changed together. The curves of VSWEEP_ui_section are one such row: OM_set_tags gives the array
// its length at run time, and ask_curves asks for that length before it reads.
constexpr std::uint16_t VAR = OM_ARRAY_VARIABLE;

// Cells naming the classes that references point to.
const char* const ref_COS_list = "Norvik::COS_list";
// REFERENCE stores the address of one of these cells, not the text itself, so each has to stay a
// named pointer with static storage. A string literal or a macro in its place would give the
// address of a character array, which is another type. This one is named by the back reference of
// DYNCS_gwifs, by the cnstr_tool of STSP_cnstr and by two rows of STSP, of which
// specify_cnstr_tool is a fixed array of three.
const char* const ref_DYNCS = "Norvik::DYNCS";
// DYNCS points to this class four times, and DYNCS_gwifs points back through its dyncs row. Two
// classes can refer to each other like this because a row gives its target by name: DYNCS_gwifs
// comes first in the class table and names DYNCS before that class has been registered.
const char* const ref_DYNCS_gwifs = "Norvik::DYNCS_gwifs";
const char* const ref_DYNFRAME = "Norvik::DYNFRAME";
// The same two-way pairing as for DYNCS, but with a single row on each side: gwifs in DYNFRAME and
// dynframe in DYNFRAME_gwifs.
const char* const ref_DYNFRAME_gwifs = "Norvik::DYNFRAME_gwifs";
// Named by the dynuv back reference of DYNUV_gwifs and by the uv_tool of STSP, so renaming the
// class touches the rows of two other classes through this one cell.
const char* const ref_DYNUV = "Norvik::DYNUV";
const char* const ref_DYNUV_gwifs = "Norvik::DYNUV_gwifs";
// A one-way reference: GLS names DYNVEC twice, for dynamic_vector and m_dynamicVector2, while
// DYNVEC has no reference rows and knows its user only through the untyped client_data pointer.
const char* const ref_DYNVEC = "Norvik::DYNVEC";
// This class has no row in the class table below, and both rows that name it, the exp of
// VSWEEP_ui_expression and the exp of VSWEEP_ui_on_path, carry OM_ATT_HOST. The exp of
// VSWEEP_ui_dimension is a different thing despite its name: it points to a VSWEEP_ui_expression
// and is flagged as a subobject.
const char* const ref_EXP_expression = "Norvik::EXP_expression";
const char* const ref_FEATURE_RECORD = "Norvik::FEATURE_RECORD";
// GLS_manager names this class for its start, end and current entries. Its gls_systems row names
// the set class instead, so the class of what that set holds is not recorded in the table.
const char* const ref_GLS = "Norvik::GLS";
// The cell name flattens the nested namespace, while the text keeps it as Norvik::OM::Set. Rows
// with this cell are flagged OM_ATT_PLAIN for one set or OM_ATT_VARIABLE for an array of sets, and
// not OM_ATT_HOST, although the class is not registered here either. The table says nothing about
// the elements of such a set; only the code that fills and reads it knows their class.
const char* const ref_OM_Set = "Norvik::OM::Set";
// Used by the pem row of UI_PEM_pem_node, which carries OM_ATT_HOST like the frec row of
// UI_PEM_frec_node; neither target class is registered by this table.
const char* const ref_PEM = "Norvik::PEM";
// STSP_cnstr and STSP_manager both name this class and both stand before it in the class table,
// which works for the same reason as with DYNCS: the link is a name and not an address.
const char* const ref_STSP = "Norvik::STSP";
// The one target of a subobject array outside the VSWEEP classes. Its class row has the SUB_OBJECT
// flag and the parent Norvik::OM::SubObject to match the OM_ATT_SUBOBJECT_ARRAY flag of
// preview_targets.
const char* const ref_TREX_PREVIEW_target = "Norvik::TREX_PREVIEW_target";
const char* const ref_VSWEEP_ui_axis = "Norvik::VSWEEP_ui_axis";
// Target of the dimensions list of VSWEEP_ui_section. An entry of that list can be null:
// InitCreate keeps one slot per sketch dimension and leaves the slot empty when the section has no
// expression of its own for it. Position in the list therefore equals position among the sketch's
// dimensions, and update_sketch relies on that when it hands out the new copies.
const char* const ref_VSWEEP_ui_dimension = "Norvik::VSWEEP_ui_dimension";
// Shared by VSWEEP_ui_plane, as its param, and by VSWEEP_ui_dimension, as its exp. Both rows are
// flagged OM_ATT_SUBOBJECT.
const char* const ref_VSWEEP_ui_expression = "Norvik::VSWEEP_ui_expression";
// Named by the datum of VSWEEP_ui_section and by the plane of VSWEEP_ui_on_path. VSWEEP_ui_axis
// has VSWEEP_ui_plane as its parent, but the axis row of VSWEEP_ui_on_path names the derived class
// through its own cell.
const char* const ref_VSWEEP_ui_plane = "Norvik::VSWEEP_ui_plane";
// Only the sections list of VSWEEP_ui_parms names this class. The selected_section row next to it
// is a plain OM_TYPE_POINTER, so the table does not show that row as a reference to a section.
const char* const ref_VSWEEP_ui_section = "Norvik::VSWEEP_ui_section";

// Schema-name lists, two names each, in the order the host expects.
const char* const schema_cos_ui[] = {"COS_UI", "Norvik::COS_UI"};
// A class row holds a pointer to one of these lists next to a separate schema column, and that
// column has the qualified spelling whichever name comes first in the list. The registration
// passes the fixed count 2 along with the list, so a list with one or three names would not match
// it.
const char* const schema_dyncs_gwifs[] = {"DYNCS_gwifs", "Norvik::DYNCS_gwifs"};
const char* const schema_dyncs[] = {"DYNCS", "Norvik::DYNCS"};
const char* const schema_dynframe_gwifs[] = {"DYNFRAME_gwifs", "Norvik::DYNFRAME_gwifs"};
const char* const schema_dynframe[] = {"DYNFRAME", "Norvik::DYNFRAME"};
const char* const schema_dynuv_gwifs[] = {"DYNUV_gwifs", "Norvik::DYNUV_gwifs"};
const char* const schema_dynuv[] = {"DYNUV", "Norvik::DYNUV"};
const char* const schema_dynvec[] = {"DYNVEC", "Norvik::DYNVEC"};
// Shared by GLS and GLS_manager. Their codes run through one series: GLS has the attributes 0 to
// 8, GLS_manager 9 to 19, and the two classes themselves take 20 and 21, written 0x80000014 and
// 0x80000015.
const char* const schema_gls[] = {"GLS", "Norvik::GLS"};
// Five classes belong to this schema but only three of them have an attribute, one each. The
// attributes take 0 to 2, so the class codes start at 0x80000003 and end at 0x80000007.
const char* const schema_sc_tree[] = {"SC_TREE", "Norvik::SC_TREE"};
// STSP_cnstr, STSP_manager and STSP refer to one another but have a schema each, so each of them
// counts its attributes from 0 again. The same code can therefore occur in all three, and a code
// identifies a row only together with its schema.
const char* const schema_stsp_cnstr[] = {"STSP_cnstr", "Norvik::STSP_cnstr"};
const char* const schema_stsp_manager[] = {"STSP_manager", "Norvik::STSP_manager"};
const char* const schema_stsp[] = {"STSP", "Norvik::STSP"};
// TREX_PREVIEW_target shares this schema with TREX_PREVIEW and has no list of its own; its
// attributes take 0 to 4 and those of TREX_PREVIEW go on with 5 to 10.
const char* const schema_trex_preview[] = {"TREX_PREVIEW", "Norvik::TREX_PREVIEW"};
// From here on the qualified name comes first, the reverse of the lists above. The order is part
// of the data, so these three should not be rearranged to look like the others.
const char* const schema_ui_pem[] = {"Norvik::UI_PEM", "UI_PEM"};
const char* const schema_ui_util_mapping[] = {"Norvik::UI_UTIL_MAPPING", "UI_UTIL_MAPPING"};
// The largest group: eight classes share this schema, with the attributes 0 to 44 and the class
// codes 0x8000002d to 0x80000034, that is 45 to 52. VSWEEP_ui and VSWEEP_ui_axis add no attributes
// but still have a class code each.
const char* const schema_vsweep_ui[] = {"Norvik::VSWEEP_UI", "VSWEEP_UI"};

// The only attributes with a default: a law-handle manager stored before its
// spine parameters existed loads with the whole spine, 0 to 1.
const double default_m_spineStartParameter = 0.0;
// The attribute row keeps the address of this constant and not its value. It must therefore have
// static storage and be a double, to agree with the OM_TYPE_REAL of the row; nothing in the macro
// would notice an int here.
const double default_m_spineEndParameter = 1.0;

}  // namespace

// Fills one row by position, so the order of the values has to follow the fields of
// ClassAttributeStruct. The member name is used three ways: pasted into the name of the id cell,
// turned into the name text, and measured with offsetof. For VSWEEP_ui_section and curves with
// number 23 this gives the cell VSWEEP_ui_section::curvesAttId, the name "curves" and the code
// 0x80000017. Renaming a member in its class thus also changes the name given to the object
// manager.
#define DESCRIPTOR(Class, member, n, type, length, flags, defaultValue, hasDefault, refCell, isRef)              \
    {&Norvik::Class##ClassId, &Norvik::Class::member##AttId, #member, nullptr, defaultValue, refCell, {},      \
     unresolved_attribute, 0x80000000u + (n), 0, static_cast<std::int32_t>(offsetof(Norvik::Class, member)),   \
     flags, type, length, hasDefault, 0, isRef, {}}
// For values without a default and without a named target class. A member that is a raw pointer,
// such as the vsweep_parms of VSWEEP_ui_section, also comes here with OM_TYPE_POINTER; the row
// then records where the pointer is but not what it points to.
#define ATTRIBUTE(Class, member, n, type, length, flags) \
    DESCRIPTOR(Class, member, n, type, length, flags, nullptr, 0, nullptr, 0)
// The last argument has to be a named constant, because the macro takes its address. The 1 after
// it marks the default as present; the other macros pass a null address and 0.
#define WITH_DEFAULT(Class, member, n, type, length, flags, value) \
    DESCRIPTOR(Class, member, n, type, length, flags, &value, 1, nullptr, 0)
// Has no type argument because it sets OM_TYPE_REFERENCE itself. The flag word tells the kinds of
// reference apart: OM_ATT_PLAIN, OM_ATT_HOST, OM_ATT_SUBOBJECT, and the forms for arrays. Length
// works as in the other rows, so specify_cnstr_tool with 3 is a fixed array of three references.
#define REFERENCE(Class, member, n, length, flags, refCell) \
    DESCRIPTOR(Class, member, n, OM_TYPE_REFERENCE, length, flags, nullptr, 0, &refCell, 1)

// Friend of every persistent class: the one reader of their members and
// private callbacks.
struct ClassTable {
    // The tables are static members rather than plain namespace variables because the initializer
    // of a static member is looked up in the scope of its class. That gives offsetof and the
    // callback addresses the access that the friendship grants, and it lets the class rows write
    // attributes[0] without a qualifier. The size is left open here and comes from the
    // initializer.
    static const ClassAttributeStruct attributes[];
    // Where a class and its parent are both in this table, the parent stands first: UI_PEM_node
    // before its three node classes, VSWEEP_ui_plane before VSWEEP_ui_axis, VSWEEP_ui_on_path
    // before VSWEEP_ui_parms. Registration walks the table from the front, so a new class should
    // be placed after its parent to keep this order.
    static const PersistentClass classes[];
    // Cannot get its value here, because the array above has no known size until its definition
    // further down.
    static const std::size_t class_count;
};

// The class rows refer to this table by position. Every class owns a block of consecutive rows,
// and the blocks follow one another without gaps: COS_list has rows 0 to 22, COS_undo_data starts
// at 23 with 5 rows, DYNCS_gwifs at 28. The last block starts at 432 with 4 rows, which makes 436
// in all. Adding or removing a row means changing the count of its class and the first-row index
// of every class after it. Inside a block the rows are not in code order; COS_list begins with 2,
// 3, 4, 5 and 22.
const ClassAttributeStruct ClassTable::attributes[] = {
    // Norvik::COS_list
    ATTRIBUTE(COS_list, view_mat, 2, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, uv, 3, OM_TYPE_REAL, 2, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, dc, 4, OM_TYPE_REAL, 2, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, position, 5, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, scrn_pos, 22, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, list_type, 0, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, object, 1, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, region_pt_type, 6, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, smart_pt_tag, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, handle_tag, 8, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, cos_tag, 9, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, disp_point_tag, 10, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, start_tag, 11, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, start_pt, 12, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, end_tag, 13, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, end_pt, 14, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, segment, 15, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, degree, 16, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, periodicity, 17, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, cflags, 18, OM_TYPE_INT, 2, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, ccurves, 19, OM_TYPE_TAG, 2, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, locked, 20, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(COS_list, selected, 21, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::COS_undo_data
    REFERENCE(COS_undo_data, visible, 23, VAR, OM_ATT_VARIABLE, ref_COS_list),
    REFERENCE(COS_undo_data, hilited, 24, VAR, OM_ATT_VARIABLE, ref_COS_list),
    REFERENCE(COS_undo_data, region_pt, 25, VAR, OM_ATT_VARIABLE, ref_COS_list),
    REFERENCE(COS_undo_data, cos_spline, 26, VAR, OM_ATT_VARIABLE, ref_COS_list),
    REFERENCE(COS_undo_data, feature_rp, 27, VAR, OM_ATT_VARIABLE, ref_COS_list),
    // Norvik::DYNCS_gwifs
    ATTRIBUTE(DYNCS_gwifs, distance, 2, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, angle, 3, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, distance_snap, 4, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, angle_snap, 5, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, m_microPosScale, 6, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, ref_origin, 11, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, ref_csys, 12, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, prev_angle, 13, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, focus_handle_pos, 14, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, accumulate_value, 15, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, dialog_data, 1, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(DYNCS_gwifs, dyncs, 16, 0, OM_ATT_PLAIN, ref_DYNCS),
    ATTRIBUTE(DYNCS_gwifs, type, 0, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, focus_handle, 10, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, item1_value_string, 7, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, item2_value_string, 8, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS_gwifs, item3_value_string, 9, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    // Norvik::DYNCS
    ATTRIBUTE(DYNCS, origin_handle_data, 19, OM_TYPE_REAL, 12, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, origin_sp_handle_data, 20, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, x_translate_handle_data, 21, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, y_translate_handle_data, 22, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, z_translate_handle_data, 23, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_handle_data, 24, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_bar_data, 25, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_xy_handle_data, 26, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_yz_handle_data, 27, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_zx_handle_data, 28, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, x_length_bar_data, 29, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, y_length_bar_data, 30, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, z_length_bar_data, 31, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, angle_xy_arc_data, 32, OM_TYPE_REAL, 16, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, angle_yz_arc_data, 33, OM_TYPE_REAL, 16, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, angle_zx_arc_data, 34, OM_TYPE_REAL, 16, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, csys_geom_origin_data, 36, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, csys_geom_csys_data, 37, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, csys, 38, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, origin, 39, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, x_length, 40, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, y_length, 41, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, z_length, 42, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, angle_arc_radius, 43, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, angle_arc_span, 44, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_handle_angle, 45, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, m_beginDragPoint, 55, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, csys_geom, 35, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(DYNCS, origin_gwif, 58, 0, OM_ATT_PLAIN, ref_DYNCS_gwifs),
    REFERENCE(DYNCS, translate_gwif, 59, 0, OM_ATT_PLAIN, ref_DYNCS_gwifs),
    REFERENCE(DYNCS, rotate_gwif, 60, 0, OM_ATT_PLAIN, ref_DYNCS_gwifs),
    REFERENCE(DYNCS, current_gwif, 61, 0, OM_ATT_PLAIN, ref_DYNCS_gwifs),
    ATTRIBUTE(DYNCS, client_data, 64, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, root, 0, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, object_mask, 1, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, origin_handle, 2, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, origin_sp_handle, 3, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, x_translate_handle, 4, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, y_translate_handle, 5, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, z_translate_handle, 6, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_handle, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_bar, 8, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_xy_handle, 9, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_yz_handle, 10, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, rotate_zx_handle, 11, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, x_length_bar, 12, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, y_length_bar, 13, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, z_length_bar, 14, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, angle_xy_arc, 15, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, angle_yz_arc, 16, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, angle_zx_arc, 17, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, csys_object, 18, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, m_dragPositionModifier, 63, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, extra_characters, 49, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, x_axis_label, 50, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, y_axis_label, 51, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, z_axis_label, 52, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, unlock_origin, 46, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, use_wcs_like_colors, 47, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, allow_min_len_change, 48, OM_TYPE_LOGICAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, prevent_view_scaling, 53, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, view_scalable_rotate_obj, 54, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, m_beginDragPointSet, 56, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, enable_gwifs, 57, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNCS, automate_gwif_val_change, 62, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::DYNFRAME_gwifs
    ATTRIBUTE(DYNFRAME_gwifs, dialog_data, 0, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(DYNFRAME_gwifs, dynframe, 6, 0, OM_ATT_PLAIN, ref_DYNFRAME),
    ATTRIBUTE(DYNFRAME_gwifs, focus_handle, 5, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME_gwifs, item1_value_string, 1, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME_gwifs, item2_value_string, 2, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME_gwifs, item3_value_string, 3, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME_gwifs, item4_value_string, 4, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    // Norvik::DYNFRAME
    ATTRIBUTE(DYNFRAME, corner_1_data, 18, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, corner_2_data, 19, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, corner_3_data, 20, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, corner_4_data, 21, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, side_12_data, 22, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, side_23_data, 23, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, side_34_data, 24, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, side_41_data, 25, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, mid_12_data, 26, OM_TYPE_REAL, 12, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, mid_23_data, 27, OM_TYPE_REAL, 12, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, mid_34_data, 28, OM_TYPE_REAL, 12, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, mid_41_data, 29, OM_TYPE_REAL, 12, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear1_12_data, 30, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear2_12_data, 31, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear3_34_data, 32, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear4_34_data, 33, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, csys, 34, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, ref_origin, 35, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, anchor, 36, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, length, 38, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, height, 39, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear_angle, 40, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, original_aspect_ratio, 41, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, c1_pos, 44, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, c2_pos, 45, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, c3_pos, 46, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, c4_pos, 47, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, client_data, 43, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(DYNFRAME, gwifs, 49, 0, OM_ATT_PLAIN, ref_DYNFRAME_gwifs),
    ATTRIBUTE(DYNFRAME, root, 0, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, object_mask, 1, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, corner_1, 2, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, corner_2, 3, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, corner_3, 4, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, corner_4, 5, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, side_12, 6, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, side_23, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, side_34, 8, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, side_41, 9, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, mid_12, 10, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, mid_23, 11, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, mid_34, 12, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, mid_41, 13, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear1_12, 14, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear2_12, 15, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear3_34, 16, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, shear4_34, 17, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, anchor_location, 37, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, drag_pos_modifier, 42, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, enable_gwifs, 48, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNFRAME, automate_gwif_val_change, 50, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::DYNUV_gwifs
    ATTRIBUTE(DYNUV_gwifs, dialog_data, 1, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(DYNUV_gwifs, dynuv, 6, 0, OM_ATT_PLAIN, ref_DYNUV),
    ATTRIBUTE(DYNUV_gwifs, m_type, 0, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV_gwifs, focus_handle, 4, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV_gwifs, focus_type, 5, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV_gwifs, m_item1ValueString, 2, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV_gwifs, m_item2ValueString, 3, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    // Norvik::DYNUV
    ATTRIBUTE(DYNUV, origin_handle_data, 18, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, u_plus_handle_data, 19, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, u_minus_handle_data, 20, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, v_plus_handle_data, 21, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, v_minus_handle_data, 22, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_nPlusHandleData, 23, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_nMinusHandleData, 24, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, u_plus_bar_data, 25, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, u_minus_bar_data, 26, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, v_plus_bar_data, 27, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, v_minus_bar_data, 28, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_nPlusBarData, 29, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_nMinusBarData, 30, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_rotationHandleData, 31, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_rotationArcData, 32, OM_TYPE_REAL, 16, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_rotationBarData, 33, OM_TYPE_REAL, 7, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, csys, 34, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, origin, 35, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_csysWithAngle, 37, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, uv_origin, 38, OM_TYPE_REAL, 2, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, length, 39, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_beginDragPoint, 42, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    REFERENCE(DYNUV, parameter_gwif, 45, 0, OM_ATT_PLAIN, ref_DYNUV_gwifs),
    REFERENCE(DYNUV, m_rotationGwif, 46, 0, OM_ATT_PLAIN, ref_DYNUV_gwifs),
    REFERENCE(DYNUV, current_gwif, 47, 0, OM_ATT_PLAIN, ref_DYNUV_gwifs),
    ATTRIBUTE(DYNUV, client_data, 49, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, root, 0, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, object_mask, 1, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, origin_handle, 2, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, u_plus_handle, 3, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, u_minus_handle, 4, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, v_plus_handle, 5, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, v_minus_handle, 6, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_nPlusHandle, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_nMinusHandle, 8, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, u_plus_bar, 9, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, u_minus_bar, 10, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, v_plus_bar, 11, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, v_minus_bar, 12, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_nPlusBar, 13, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_nMinusBar, 14, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_rotationHandle, 15, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_rotationArc, 16, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_rotationBar, 17, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_dragPositionModifier, 48, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_angle, 40, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_reverseSense, 36, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, prevent_view_scaling, 41, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, m_beginDragPointSet, 43, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNUV, enable_gwifs, 44, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::DYNVEC
    ATTRIBUTE(DYNVEC, origin_handle_data, 9, OM_TYPE_REAL, 12, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, translate_handle_data, 10, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, rotate_handle_data, 11, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, length_bar_data, 12, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, angle_arc_data, 13, OM_TYPE_REAL, 16, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, ref_bar_data, 14, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, zero_bar_data, 15, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, original_csys, 16, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, origin, 17, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, length, 18, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, angle, 20, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, ranges, 23, OM_TYPE_REAL, 4, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, csys_with_angle, 24, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, angle_arc_radius, 25, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, angle_handle_position, 26, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, length_bar_offset, 27, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, client_data, 30, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, root, 0, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, object_mask, 1, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, origin_handle, 2, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, translate_handle, 3, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, rotate_handle, 4, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, length_bar, 5, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, angle_arc, 6, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, ref_bar, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, zero_bar, 8, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, drag_pos_modifier, 29, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, length_exp, 19, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, angle_exp, 21, OM_TYPE_CHARS, 133, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, check_range, 22, OM_TYPE_LOGICAL, 2, OM_ATT_PLAIN),
    ATTRIBUTE(DYNVEC, unlock_origin, 28, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::GLS
    ATTRIBUTE(GLS, origin_parm, 2, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS, m_key, 3, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    REFERENCE(GLS, dynamic_vector, 0, 0, OM_ATT_PLAIN, ref_DYNVEC),
    REFERENCE(GLS, m_dynamicVector2, 1, 0, OM_ATT_PLAIN, ref_DYNVEC),
    ATTRIBUTE(GLS, length_transition_type, 4, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS, angle_transition_type, 5, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS, m_length2TransitionType, 6, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS, allow_length_def_by_arc, 7, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS, m_length2Focused, 8, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::GLS_manager
    WITH_DEFAULT(GLS_manager, m_spineStartParameter, 16, OM_TYPE_REAL, 0, OM_ATT_PLAIN, default_m_spineStartParameter),
    WITH_DEFAULT(GLS_manager, m_spineEndParameter, 17, OM_TYPE_REAL, 0, OM_ATT_PLAIN, default_m_spineEndParameter),
    REFERENCE(GLS_manager, gls_systems, 9, 0, OM_ATT_PLAIN, ref_OM_Set),
    REFERENCE(GLS_manager, start_gls, 10, 0, OM_ATT_PLAIN, ref_GLS),
    REFERENCE(GLS_manager, end_gls, 11, 0, OM_ATT_PLAIN, ref_GLS),
    REFERENCE(GLS_manager, current_gls, 12, 0, OM_ATT_PLAIN, ref_GLS),
    ATTRIBUTE(GLS_manager, ascending, 19, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS_manager, m_supportTwoLengthLaws, 13, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS_manager, m_length2LawEnabled, 14, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS_manager, m_lockEndLaws, 15, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(GLS_manager, m_spineColsed, 18, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::SC_TREE_app
    // Norvik::SC_TREE_root_node
    ATTRIBUTE(SC_TREE_root_node, sc_tree_root_data, 0, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    // Norvik::SC_TREE_collector_node
    ATTRIBUTE(SC_TREE_collector_node, sc_tree_collector_data, 1, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    // Norvik::SC_TREE_ref_node
    ATTRIBUTE(SC_TREE_ref_node, sc_tree_ref_data, 2, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    // Norvik::SC_TREE_macro_handler
    // Norvik::STSP_cnstr
    ATTRIBUTE(STSP_cnstr, point_pole_geometry, 10, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, key, 11, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, move_dir_info, 15, OM_TYPE_REAL, 6, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, m_beginDragPosition, 16, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    REFERENCE(STSP_cnstr, spline_object, 0, 0, OM_ATT_PLAIN, ref_STSP),
    REFERENCE(STSP_cnstr, cnstr_tool, 12, 0, OM_ATT_PLAIN, ref_DYNCS),
    ATTRIBUTE(STSP_cnstr, pos_tag, 1, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, slope_dir_tag, 2, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, slope_mag_tag, 3, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, curvature_tag, 4, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, m_dCurvatureTag, 5, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, symmetric, 6, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, point_pole, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, g_symbol, 8, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, point_pole_root, 9, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, cnstr_method, 13, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, is_c1_condition, 17, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, m_g1DirectionType, 18, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, need_cnstr_tool_update, 14, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, m_autoConstraint, 19, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_cnstr, m_canJournalDeletion, 20, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::STSP_manager
    ATTRIBUTE(STSP_manager, drag_plane, 4, OM_TYPE_REAL, 9, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_manager, drag_plane_origin, 5, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    REFERENCE(STSP_manager, spline_objects, 0, 0, OM_ATT_PLAIN, ref_OM_Set),
    REFERENCE(STSP_manager, current_spline_object, 1, 0, OM_ATT_PLAIN, ref_STSP),
    REFERENCE(STSP_manager, edit_set, 2, 0, OM_ATT_PLAIN, ref_OM_Set),
    ATTRIBUTE(STSP_manager, client_data, 6, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_manager, orig_spline_ca_rec, 8, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_manager, orig_spline_views, 9, OM_TYPE_TAG, VAR, OM_ATT_VARIABLE),
    ATTRIBUTE(STSP_manager, infer_gwifs, 10, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_manager, dd_data, 11, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_manager, detached_drag_object, 3, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_manager, orig_spline, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP_manager, focus, 12, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    // Norvik::STSP
    ATTRIBUTE(STSP, end_cnstr_key, 11, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, knots, 7, OM_TYPE_REAL, VAR, OM_ATT_VARIABLE),
    ATTRIBUTE(STSP, parameters, 8, OM_TYPE_REAL, VAR, OM_ATT_VARIABLE),
    REFERENCE(STSP, constraints, 9, 0, OM_ATT_PLAIN, ref_OM_Set),
    REFERENCE(STSP, influenced_poles, 10, 0, OM_ATT_PLAIN, ref_OM_Set),
    ATTRIBUTE(STSP, client_data, 12, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(STSP, edit_set, 13, 0, OM_ATT_PLAIN, ref_OM_Set),
    ATTRIBUTE(STSP, drag_data, 17, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, cached_data, 18, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(STSP, specify_cnstr_tool, 19, 3, OM_ATT_PLAIN, ref_DYNCS),
    REFERENCE(STSP, xyz_tool, 20, 0, OM_ATT_PLAIN, ref_DYNCS),
    REFERENCE(STSP, uv_tool, 22, 0, OM_ATT_PLAIN, ref_DYNUV),
    ATTRIBUTE(STSP, guide_curve, 28, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, gwifs_dlg_data, 30, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, m_sketchSnapData, 33, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, spline_tag, 0, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, orig_spline_tag, 1, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, m_builder, 2, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, type, 3, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, degree, 4, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, constr_appln_status, 15, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, deferred_gesture, 16, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, xyz_handle, 21, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, uv_handle, 23, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, original_uv_handle, 24, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, m_cachedUVHandleType, 25, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, guide_object, 29, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, gwif_handle, 31, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, ascending, 34, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, periodic, 5, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, match_knots, 6, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, first_drag_pos_recd, 14, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, is_xyz_translation_handle, 26, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, xyz_uv_tool_moved, 27, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(STSP, suppress_so_error, 32, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::TREX_PREVIEW_target
    ATTRIBUTE(TREX_PREVIEW_target, faces, 3, OM_TYPE_TAG, VAR, OM_ATT_VARIABLE),
    ATTRIBUTE(TREX_PREVIEW_target, faces_original_translucency, 4, OM_TYPE_INT, VAR, OM_ATT_VARIABLE),
    ATTRIBUTE(TREX_PREVIEW_target, target, 0, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(TREX_PREVIEW_target, translucency, 1, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(TREX_PREVIEW_target, original_translucency, 2, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    // Norvik::TREX_PREVIEW
    ATTRIBUTE(TREX_PREVIEW, ui_data, 5, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(TREX_PREVIEW, preview_targets, 8, VAR, OM_ATT_SUBOBJECT_ARRAY, ref_TREX_PREVIEW_target),
    ATTRIBUTE(TREX_PREVIEW, preview_body_jq, 6, OM_TYPE_KERNEL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(TREX_PREVIEW, preview_body, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(TREX_PREVIEW, translucency, 9, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(TREX_PREVIEW, reverse_translucency, 10, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::UI_PEM_node
    // Norvik::UI_PEM_pem_node
    REFERENCE(UI_PEM_pem_node, pem, 0, 0, OM_ATT_HOST, ref_PEM),
    ATTRIBUTE(UI_PEM_pem_node, node_object_type, 1, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_PEM_pem_node, node_object_subtype, 2, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    // Norvik::UI_PEM_frec_node
    REFERENCE(UI_PEM_frec_node, frec, 3, 0, OM_ATT_HOST, ref_FEATURE_RECORD),
    // Norvik::UI_PEM_ref_node
    // Norvik::UI_UTIL_MAPPING_node
    ATTRIBUTE(UI_UTIL_MAPPING_node, direction, 4, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_node, pick_point, 6, OM_TYPE_REAL, 3, OM_ATT_PLAIN),
    REFERENCE(UI_UTIL_MAPPING_node, left_set, 0, 0, OM_ATT_PLAIN, ref_OM_Set),
    REFERENCE(UI_UTIL_MAPPING_node, right_set, 1, 0, OM_ATT_PLAIN, ref_OM_Set),
    ATTRIBUTE(UI_UTIL_MAPPING_node, left_object, 2, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_node, right_object, 3, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_node, flip_flag, 5, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::UI_UTIL_MAPPING_mapper
    REFERENCE(UI_UTIL_MAPPING_mapper, left_sets, 9, VAR, OM_ATT_VARIABLE, ref_OM_Set),
    REFERENCE(UI_UTIL_MAPPING_mapper, right_sets, 10, VAR, OM_ATT_VARIABLE, ref_OM_Set),
    REFERENCE(UI_UTIL_MAPPING_mapper, required_set, 11, 0, OM_ATT_PLAIN, ref_OM_Set),
    REFERENCE(UI_UTIL_MAPPING_mapper, set_to_map, 12, VAR, OM_ATT_VARIABLE, ref_OM_Set),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, tree_app, 17, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, dialog_data, 19, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, ext_functions, 20, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, ext_appl_data, 21, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, ext_filter_cb_fn, 22, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, ext_filter_appl_data, 23, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, display_data, 24, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, results, 25, OM_TYPE_POINTER, VAR, OM_ATT_VARIABLE),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, initial_mapping, 27, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, left_part, 7, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, right_part, 8, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, auto_mapping_option, 16, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, last_node, 18, OM_TYPE_TAG, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, num_initial_mappings, 26, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, scope_option_by_usage, 13, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, scope_option_by_users, 14, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    ATTRIBUTE(UI_UTIL_MAPPING_mapper, scope_option_required_set, 15, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::VSWEEP_ui
    // Norvik::VSWEEP_ui_expression
    ATTRIBUTE(VSWEEP_ui_expression, value, 3, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    REFERENCE(VSWEEP_ui_expression, exp, 0, 0, OM_ATT_HOST, ref_EXP_expression),
    ATTRIBUTE(VSWEEP_ui_expression, exp_text, 1, OM_TYPE_STRING, 0, OM_ATT_VARIABLE),
    ATTRIBUTE(VSWEEP_ui_expression, original_exp_text, 2, OM_TYPE_STRING, 0, OM_ATT_VARIABLE),
    ATTRIBUTE(VSWEEP_ui_expression, gwif, 4, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_expression, parent, 5, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_expression, exp_name, 6, OM_TYPE_STRING, 0, OM_ATT_VARIABLE),
    ATTRIBUTE(VSWEEP_ui_expression, original_exp_name, 7, OM_TYPE_STRING, 0, OM_ATT_VARIABLE),
    // Norvik::VSWEEP_ui_plane
    REFERENCE(VSWEEP_ui_plane, param, 9, 0, OM_ATT_SUBOBJECT, ref_VSWEEP_ui_expression),
    ATTRIBUTE(VSWEEP_ui_plane, static_gwif, 14, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_plane, point, 15, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_plane, constr_data, 16, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_plane, update_object, 17, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_plane, datum, 8, OM_TYPE_TAG, 0, OM_ATT_HOST),
    ATTRIBUTE(VSWEEP_ui_plane, disp_object, 10, OM_TYPE_TAG, 0, OM_ATT_HOST),
    ATTRIBUTE(VSWEEP_ui_plane, root_object, 11, OM_TYPE_TAG, 0, OM_ATT_HOST),
    ATTRIBUTE(VSWEEP_ui_plane, path, 12, OM_TYPE_TAG, 0, OM_ATT_HOST),
    ATTRIBUTE(VSWEEP_ui_plane, display_label, 13, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_plane, share_constr, 18, OM_TYPE_LOGICAL, 0, OM_ATT_PLAIN),
    // Norvik::VSWEEP_ui_axis
    // Norvik::VSWEEP_ui_dimension
    REFERENCE(VSWEEP_ui_dimension, exp, 20, 0, OM_ATT_SUBOBJECT, ref_VSWEEP_ui_expression),
    ATTRIBUTE(VSWEEP_ui_dimension, update_object, 21, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_dimension, dimension, 19, OM_TYPE_TAG, 0, OM_ATT_HOST),
    // Norvik::VSWEEP_ui_section
    ATTRIBUTE(VSWEEP_ui_section, default_value, 27, OM_TYPE_REAL, 0, OM_ATT_PLAIN),
    REFERENCE(VSWEEP_ui_section, datum, 22, 0, OM_ATT_SUBOBJECT, ref_VSWEEP_ui_plane),
    ATTRIBUTE(VSWEEP_ui_section, curves, 23, OM_TYPE_TAG, VAR, OM_ATT_HOST_ARRAY),
    REFERENCE(VSWEEP_ui_section, dimensions, 24, VAR, OM_ATT_SUBOBJECT_ARRAY, ref_VSWEEP_ui_dimension),
    ATTRIBUTE(VSWEEP_ui_section, vsweep_parms, 26, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_section, index, 25, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    // Norvik::VSWEEP_ui_on_path
    ATTRIBUTE(VSWEEP_ui_on_path, plane_constr_data, 28, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_on_path, axis_constr_data, 29, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_on_path, dialog_data, 31, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_on_path, gwif, 32, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(VSWEEP_ui_on_path, axis, 33, 0, OM_ATT_SUBOBJECT, ref_VSWEEP_ui_axis),
    REFERENCE(VSWEEP_ui_on_path, plane, 34, 0, OM_ATT_SUBOBJECT, ref_VSWEEP_ui_plane),
    ATTRIBUTE(VSWEEP_ui_on_path, selection, 35, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    REFERENCE(VSWEEP_ui_on_path, exp, 37, 0, OM_ATT_HOST, ref_EXP_expression),
    ATTRIBUTE(VSWEEP_ui_on_path, menu_option, 30, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_on_path, dialog_item, 36, OM_TYPE_INT, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_on_path, path, 38, OM_TYPE_TAG, 0, OM_ATT_HOST),
    ATTRIBUTE(VSWEEP_ui_on_path, plane_tag, 39, OM_TYPE_TAG, 0, OM_ATT_HOST),
    ATTRIBUTE(VSWEEP_ui_on_path, axis_tag, 40, OM_TYPE_TAG, 0, OM_ATT_HOST),
    // Norvik::VSWEEP_ui_parms
    REFERENCE(VSWEEP_ui_parms, sections, 41, VAR, OM_ATT_SUBOBJECT_ARRAY, ref_VSWEEP_ui_section),
    ATTRIBUTE(VSWEEP_ui_parms, vsweep_parms, 42, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_parms, selected_section, 44, OM_TYPE_POINTER, 0, OM_ATT_PLAIN),
    ATTRIBUTE(VSWEEP_ui_parms, index, 43, OM_TYPE_INT, 0, OM_ATT_PLAIN),
};

#undef REFERENCE
#undef WITH_DEFAULT
#undef ATTRIBUTE
#undef DESCRIPTOR

// Expands to two values separated by a comma and so fills the last two columns of a class row,
// construct and size. For GLS they are the addresses of GLS::CreateGLSCallback and
// GLS::SizeGLSCallback, so a class can be listed only if it declares both under exactly these
// names.
#define CALLBACKS(Class) &Norvik::Class::Create##Class##Callback, &Norvik::Class::Size##Class##Callback
// Class flags, not to be confused with OM_ATT_PLAIN, which belongs to the attribute rows.
constexpr std::uint32_t PLAIN = class_flags_plain;
// Set for the seven classes that descend from Norvik::OM::SubObject, directly or through
// VSWEEP_ui. Every reference flagged OM_ATT_SUBOBJECT or OM_ATT_SUBOBJECT_ARRAY points to one of
// them, so the two flags have to agree when a class changes its base. VSWEEP_ui_on_path and
// VSWEEP_ui_parms share the schema but derive from MethodicObject and stay PLAIN.
constexpr std::uint32_t SUB_OBJECT = class_flags_sub_object;

// The classes in registration order; the attribute column gives the first
// row of the class in the attribute table and the class's row count.
const PersistentClass ClassTable::classes[] = {
    {"Norvik::COS_list", "COS_list", &Norvik::COS_listClassId, 0x8000001c, PLAIN, &attributes[0], 23, "Norvik::OM::Object", "Norvik::COS_UI", schema_cos_ui, CALLBACKS(COS_list)},
    {"Norvik::COS_undo_data", "COS_undo_data", &Norvik::COS_undo_dataClassId, 0x8000001d, PLAIN, &attributes[23], 5, "Norvik::OM::Object", "Norvik::COS_UI", schema_cos_ui, CALLBACKS(COS_undo_data)},
    {"Norvik::DYNCS_gwifs", "DYNCS_gwifs", &Norvik::DYNCS_gwifsClassId, 0x80000011, PLAIN, &attributes[28], 17, "Norvik::OM::MethodicObject", "Norvik::DYNCS_gwifs", schema_dyncs_gwifs, CALLBACKS(DYNCS_gwifs)},
    {"Norvik::DYNCS", "DYNCS", &Norvik::DYNCSClassId, 0x80000041, PLAIN, &attributes[45], 65, "Norvik::OM::MethodicObject", "Norvik::DYNCS", schema_dyncs, CALLBACKS(DYNCS)},
    {"Norvik::DYNFRAME_gwifs", "DYNFRAME_gwifs", &Norvik::DYNFRAME_gwifsClassId, 0x80000007, PLAIN, &attributes[110], 7, "Norvik::OM::MethodicObject", "Norvik::DYNFRAME_gwifs", schema_dynframe_gwifs, CALLBACKS(DYNFRAME_gwifs)},
    {"Norvik::DYNFRAME", "DYNFRAME", &Norvik::DYNFRAMEClassId, 0x80000033, PLAIN, &attributes[117], 51, "Norvik::OM::MethodicObject", "Norvik::DYNFRAME", schema_dynframe, CALLBACKS(DYNFRAME)},
    {"Norvik::DYNUV_gwifs", "DYNUV_gwifs", &Norvik::DYNUV_gwifsClassId, 0x80000007, PLAIN, &attributes[168], 7, "Norvik::OM::MethodicObject", "Norvik::DYNUV_gwifs", schema_dynuv_gwifs, CALLBACKS(DYNUV_gwifs)},
    {"Norvik::DYNUV", "DYNUV", &Norvik::DYNUVClassId, 0x80000032, PLAIN, &attributes[175], 50, "Norvik::OM::MethodicObject", "Norvik::DYNUV", schema_dynuv, CALLBACKS(DYNUV)},
    {"Norvik::DYNVEC", "DYNVEC", &Norvik::DYNVECClassId, 0x8000001f, PLAIN, &attributes[225], 31, "Norvik::OM::MethodicObject", "Norvik::DYNVEC", schema_dynvec, CALLBACKS(DYNVEC)},
    {"Norvik::GLS", "GLS", &Norvik::GLSClassId, 0x80000014, PLAIN, &attributes[256], 9, "Norvik::OM::MethodicObject", "Norvik::GLS", schema_gls, CALLBACKS(GLS)},
    {"Norvik::GLS_manager", "GLS_manager", &Norvik::GLS_managerClassId, 0x80000015, PLAIN, &attributes[265], 11, "Norvik::OM::MethodicObject", "Norvik::GLS", schema_gls, CALLBACKS(GLS_manager)},
    {"Norvik::SC_TREE_app", "SC_TREE_app", &Norvik::SC_TREE_appClassId, 0x80000003, PLAIN, &attributes[276], 0, "Norvik::QJTL_tree_list_application", "Norvik::SC_TREE", schema_sc_tree, CALLBACKS(SC_TREE_app)},
    {"Norvik::SC_TREE_root_node", "SC_TREE_root_node", &Norvik::SC_TREE_root_nodeClassId, 0x80000004, PLAIN, &attributes[276], 1, "Norvik::QJTL_node", "Norvik::SC_TREE", schema_sc_tree, CALLBACKS(SC_TREE_root_node)},
    {"Norvik::SC_TREE_collector_node", "SC_TREE_collector_node", &Norvik::SC_TREE_collector_nodeClassId, 0x80000005, PLAIN, &attributes[277], 1, "Norvik::QJTL_node", "Norvik::SC_TREE", schema_sc_tree, CALLBACKS(SC_TREE_collector_node)},
    {"Norvik::SC_TREE_ref_node", "SC_TREE_ref_node", &Norvik::SC_TREE_ref_nodeClassId, 0x80000006, PLAIN, &attributes[278], 1, "Norvik::QJTL_node", "Norvik::SC_TREE", schema_sc_tree, CALLBACKS(SC_TREE_ref_node)},
    {"Norvik::SC_TREE_macro_handler", "SC_TREE_macro_handler", &Norvik::SC_TREE_macro_handlerClassId, 0x80000007, PLAIN, &attributes[279], 0, "Norvik::QJTL_macro_handler", "Norvik::SC_TREE", schema_sc_tree, CALLBACKS(SC_TREE_macro_handler)},
    {"Norvik::STSP_cnstr", "STSP_cnstr", &Norvik::STSP_cnstrClassId, 0x80000015, PLAIN, &attributes[279], 21, "Norvik::OM::MethodicObject", "Norvik::STSP_cnstr", schema_stsp_cnstr, CALLBACKS(STSP_cnstr)},
    {"Norvik::STSP_manager", "STSP_manager", &Norvik::STSP_managerClassId, 0x8000000d, PLAIN, &attributes[300], 13, "Norvik::OM::MethodicObject", "Norvik::STSP_manager", schema_stsp_manager, CALLBACKS(STSP_manager)},
    {"Norvik::STSP", "STSP", &Norvik::STSPClassId, 0x80000023, PLAIN, &attributes[313], 35, "Norvik::OM::MethodicObject", "Norvik::STSP", schema_stsp, CALLBACKS(STSP)},
    {"Norvik::TREX_PREVIEW_target", "TREX_PREVIEW_target", &Norvik::TREX_PREVIEW_targetClassId, 0x8000000b, SUB_OBJECT, &attributes[348], 5, "Norvik::OM::SubObject", "Norvik::TREX_PREVIEW", schema_trex_preview, CALLBACKS(TREX_PREVIEW_target)},
    {"Norvik::TREX_PREVIEW", "TREX_PREVIEW", &Norvik::TREX_PREVIEWClassId, 0x8000000c, PLAIN, &attributes[353], 6, "Norvik::OM::TaggedObject", "Norvik::TREX_PREVIEW", schema_trex_preview, CALLBACKS(TREX_PREVIEW)},
    {"Norvik::UI_PEM_node", "UI_PEM_node", &Norvik::UI_PEM_nodeClassId, 0x80000004, PLAIN, &attributes[359], 0, "Norvik::OM::TaggedObject", "Norvik::UI_PEM", schema_ui_pem, CALLBACKS(UI_PEM_node)},
    {"Norvik::UI_PEM_pem_node", "UI_PEM_pem_node", &Norvik::UI_PEM_pem_nodeClassId, 0x80000005, PLAIN, &attributes[359], 3, "Norvik::UI_PEM_node", "Norvik::UI_PEM", schema_ui_pem, CALLBACKS(UI_PEM_pem_node)},
    {"Norvik::UI_PEM_frec_node", "UI_PEM_frec_node", &Norvik::UI_PEM_frec_nodeClassId, 0x80000006, PLAIN, &attributes[362], 1, "Norvik::UI_PEM_node", "Norvik::UI_PEM", schema_ui_pem, CALLBACKS(UI_PEM_frec_node)},
    {"Norvik::UI_PEM_ref_node", "UI_PEM_ref_node", &Norvik::UI_PEM_ref_nodeClassId, 0x80000007, PLAIN, &attributes[363], 0, "Norvik::UI_PEM_node", "Norvik::UI_PEM", schema_ui_pem, CALLBACKS(UI_PEM_ref_node)},
    {"Norvik::UI_UTIL_MAPPING_node", "UI_UTIL_MAPPING_node", &Norvik::UI_UTIL_MAPPING_nodeClassId, 0x8000001c, PLAIN, &attributes[363], 7, "Norvik::OM::TaggedObject", "Norvik::UI_UTIL_MAPPING", schema_ui_util_mapping, CALLBACKS(UI_UTIL_MAPPING_node)},
    {"Norvik::UI_UTIL_MAPPING_mapper", "UI_UTIL_MAPPING_mapper", &Norvik::UI_UTIL_MAPPING_mapperClassId, 0x8000001d, PLAIN, &attributes[370], 21, "Norvik::OM::TaggedObject", "Norvik::UI_UTIL_MAPPING", schema_ui_util_mapping, CALLBACKS(UI_UTIL_MAPPING_mapper)},
    {"Norvik::VSWEEP_ui", "VSWEEP_ui", &Norvik::VSWEEP_uiClassId, 0x8000002d, SUB_OBJECT, &attributes[391], 0, "Norvik::OM::SubObject", "Norvik::VSWEEP_UI", schema_vsweep_ui, CALLBACKS(VSWEEP_ui)},
    {"Norvik::VSWEEP_ui_expression", "VSWEEP_ui_expression", &Norvik::VSWEEP_ui_expressionClassId, 0x8000002e, SUB_OBJECT, &attributes[391], 8, "Norvik::VSWEEP_ui", "Norvik::VSWEEP_UI", schema_vsweep_ui, CALLBACKS(VSWEEP_ui_expression)},
    {"Norvik::VSWEEP_ui_plane", "VSWEEP_ui_plane", &Norvik::VSWEEP_ui_planeClassId, 0x8000002f, SUB_OBJECT, &attributes[399], 11, "Norvik::VSWEEP_ui", "Norvik::VSWEEP_UI", schema_vsweep_ui, CALLBACKS(VSWEEP_ui_plane)},
    {"Norvik::VSWEEP_ui_axis", "VSWEEP_ui_axis", &Norvik::VSWEEP_ui_axisClassId, 0x80000030, SUB_OBJECT, &attributes[410], 0, "Norvik::VSWEEP_ui_plane", "Norvik::VSWEEP_UI", schema_vsweep_ui, CALLBACKS(VSWEEP_ui_axis)},
    {"Norvik::VSWEEP_ui_dimension", "VSWEEP_ui_dimension", &Norvik::VSWEEP_ui_dimensionClassId, 0x80000031, SUB_OBJECT, &attributes[410], 3, "Norvik::VSWEEP_ui", "Norvik::VSWEEP_UI", schema_vsweep_ui, CALLBACKS(VSWEEP_ui_dimension)},
    {"Norvik::VSWEEP_ui_section", "VSWEEP_ui_section", &Norvik::VSWEEP_ui_sectionClassId, 0x80000032, SUB_OBJECT, &attributes[413], 6, "Norvik::VSWEEP_ui", "Norvik::VSWEEP_UI", schema_vsweep_ui, CALLBACKS(VSWEEP_ui_section)},
    {"Norvik::VSWEEP_ui_on_path", "VSWEEP_ui_on_path", &Norvik::VSWEEP_ui_on_pathClassId, 0x80000033, PLAIN, &attributes[419], 13, "Norvik::OM::MethodicObject", "Norvik::VSWEEP_UI", schema_vsweep_ui, CALLBACKS(VSWEEP_ui_on_path)},
    {"Norvik::VSWEEP_ui_parms", "VSWEEP_ui_parms", &Norvik::VSWEEP_ui_parmsClassId, 0x80000034, PLAIN, &attributes[432], 4, "Norvik::VSWEEP_ui_on_path", "Norvik::VSWEEP_UI", schema_vsweep_ui, CALLBACKS(VSWEEP_ui_parms)},
};
#undef CALLBACKS

// Has to come after the definition of the table, where the array type is complete. The value is a
// constant expression, so it is in place before any dynamic initialization runs, even that of
// another source file.
const std::size_t ClassTable::class_count = std::size(ClassTable::classes);
// Stops the build when a class is added or dropped without changing persistent_class_count; the
// table has 35 rows now. It guards the number of classes only. The first-row index and the row
// count in each class row have to be kept right by hand.
static_assert(std::size(ClassTable::classes) == persistent_class_count);

// Gives a view of the static table without copying it, so the span and the rows stay valid for as
// long as the library is loaded. The result has the form register_persistent_classes takes, and
// its size tells how many holder slots that call needs.
std::span<const PersistentClass> persistent_classes() { return {ClassTable::classes, ClassTable::class_count}; }

namespace {

// The earlier release makes the replacement assistant's row classes at run
// time, as its schema "UI_PEM" (earlier_release/solids/ui_pem_schema.h), so
// they are not registered at load there.
bool registered_at_load(const PersistentClass& c) {
#ifdef BREVEL_EARLIER_RELEASE
    // Compares the text of the schema column, which has the qualified name, so "UI_PEM" alone
    // would match nothing. Four rows carry this schema: UI_PEM_node, UI_PEM_pem_node,
    // UI_PEM_frec_node and UI_PEM_ref_node. In this build 31 of the 35 classes are therefore
    // registered at load.
    return std::strcmp(c.schema, "Norvik::UI_PEM") != 0;
#else
    (void)c;
    // Without the earlier release's schema at run time, the four UI_PEM rows go through the same
    // registration as the other classes. The parameter is not needed for that answer, and the cast
    // to void keeps the compiler from warning about it.
    return true;
#endif
}

}  // namespace

// Makes one ClassRegistrant per class row and puts it in the holder slot with the same index. The
// caller provides at least classes.size() slots. Afterwards a null slot means that the class was
// left out for this release or that there was no memory for it. If a constructor throws, the
// exception reaches the caller with the work half done: with three classes and a failure at the
// second, slot 0 holds a live registrant, slot 1 is null and slot 2 still has whatever the caller
// put there.
void register_persistent_classes(std::span<const PersistentClass> classes, ClassRegistrant** holders) {
    // Goes strictly in table order, which is what makes the placing of parents before their
    // derived classes count.
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const PersistentClass& c = classes[i];
        // Cleared first, so that each way out of this round, whether skipped, out of memory or by
        // exception, leaves a null and not an old value in the slot.
        holders[i] = nullptr;
        // Comes before the ids are reset, so the id cells of a class that is not registered at
        // load are not touched here.
        if (!registered_at_load(c)) continue;
        // Puts the id cell of every attribute of the class back to the unresolved mark. These are
        // the cells that other code passes to the object manager, such as the curvesAttId and
        // dimensionsAttId of the section element. The reset comes before the registrant is built,
        // so an id written during or after construction is not overwritten. A class without
        // attributes skips the loop, and its count of 0 matters: VSWEEP_ui points to row 391,
        // which is already the first row of VSWEEP_ui_expression.
        for (int a = 0; a < c.attributeCount; ++a) *c.attributes[a].attId = unresolved_attribute;
        // Memory and construction are separate steps, so that a failed allocation can be told from
        // a failed constructor: the first shows as a null pointer and is passed over, the second
        // as an exception that goes on to the caller.
        void* memory = Norvik::Memory::CppMemory::allocate(sizeof(ClassRegistrant));
        // The loop goes on with the next class. The slot is null by now and the attribute ids of
        // this class stay at the unresolved mark.
        if (memory == nullptr) continue;  // this class stays unregistered, silently
        // The constructor takes a list of aliases, so the single alias is wrapped in an array of
        // one, matching the count 1 passed before it. The array ends with this round of the loop;
        // the text it points to is a literal from the class table and lasts.
        const char* const aliases[] = {c.alias};
        // Guards the raw memory: until the constructor has finished, no holder slot points to it,
        // and this function is the only one that can give it back.
        try {
            // The two fixed counts belong to the lists beside them, 1 to the alias array and 2 to
            // the schema names. For VSWEEP_ui_section the call passes the code 0x80000032, the
            // sub-object flag, 6 attributes starting at row 413, the parent Norvik::VSWEEP_ui and
            // the schema Norvik::VSWEEP_UI. The slot is assigned only after the constructor has
            // returned, so it never holds a half-built registrant.
            holders[i] = new (memory) ClassRegistrant(c.name, 1, aliases, c.classId, c.code, c.flags, c.attributeCount,
                                                      c.attributes, c.parent, c.schema, 2, c.schemaNames, 0,
                                                      c.construct, c.size, nullptr, nullptr);
        } catch (...) {
            // Releases the memory only. No destructor may run, since the object was never
            // completed. The class's own operator delete is named explicitly, because the memory
            // came from the host's allocator and not from the global operator new.
            ClassRegistrant::operator delete(memory);
            // Passes the same exception on and ends the loop, unlike a failed allocation, which
            // costs one class only. The registrants made in earlier rounds are not undone here;
            // they stay in their slots for the caller to deal with.
            throw;
        }
    }
}

}  // namespace brevel::frame
