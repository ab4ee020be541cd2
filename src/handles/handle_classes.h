// Persistent classes of the drag handles and the law handles: the
// coordinate-system, frame, UV and vector handles with their on-screen input
// fields, and the law handles along a spine with their manager.
//
// Declarations only: the members are the persistent attributes in descriptor
// order (the order of the registration table); the behaviour of each class
// arrives with the command that owns it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/persistent_class.h"
#include "frame/prefetch.h"
#include "handles/gls.h"
#include "handles/handle_records.h"
#include "hxcore/om_set.h"
#include "hxdisplay/disp_obj.h"

namespace Norvik {

// A handle and its field set point at each other (DYNCS holds DYNCS_gwifs pointers, DYNCS_gwifs
// holds a DYNCS pointer), so no order of the full definitions could satisfy both on its own. The
// factories also name these types first. A pointer to an incomplete type is enough for a
// declaration; calling a member needs the definition further down.
class DYNCS;
class DYNCS_gwifs;
class DYNFRAME;
class DYNFRAME_gwifs;
class DYNUV;
class DYNUV_gwifs;
class DYNVEC;
class GLS;

// Each factory's static create has the same parameter list as the init_create of the class it
// returns, so a change to one signature has to be carried over to the other. The result is a plain
// pointer: its type says nothing about who destroys the object.
class BREVEL_API DYNCSFactory {
public:
    static DYNCS* create(DYNCS_create_data_t* data, void* client_data);
};
class BREVEL_API DYNCS_gwifsFactory {
public:
    static DYNCS_gwifs* create(DYNCS_gwif_type_t type, int field_id, DYNCS* handle);
};
class BREVEL_API DYNFRAMEFactory {
public:
    static DYNFRAME* create(DYNFRAME_create_data_t* data, void* client_data);
};
// No type argument here, unlike the DYNCS and DYNUV sets: a frame has a single field set that
// shows its four values together, so there is no kind to choose.
class BREVEL_API DYNFRAME_gwifsFactory {
public:
    static DYNFRAME_gwifs* create(int field_id, DYNFRAME* handle);
};
class BREVEL_API DYNUVFactory {
public:
    static DYNUV* create(DYNUV_create_data_t* data, void* client_data);
};
class BREVEL_API DYNUV_gwifsFactory {
public:
    static DYNUV_gwifs* create(DYNUV_gwif_type_t type, int field_id, DYNUV* handle);
};
// The vector is created and updated with the same record type, DYNVEC_data_t, whereas the other
// handles have separate create and update records. A change to that record therefore touches
// DYNVEC, GLS and GLS_manager, which pass it along.
class BREVEL_API DYNVECFactory {
public:
    static DYNVEC* create(DYNVEC_data_t* data, void* client_data);
};
class GLS_manager;
// A station is placed by two numbers, its key and its origin parameter, and built from a single
// vector record even when two_vectors asks for a second vector.
class BREVEL_API GLSFactory {
public:
    static GLS* create(double key, double origin_param, DYNVEC_data_t* data, bool two_vectors);
};
class BREVEL_API GLS_managerFactory {
public:
    static GLS_manager* create(int ascending, bool two_length_laws);
};

// Extern declarations reserve no storage: each id needs exactly one definition in a source file,
// and the modules that include this header then read that same variable.
BREVEL_API extern Norvik::OM::ClassId DYNCS_gwifsClassId;
BREVEL_API extern Norvik::OM::ClassId DYNCSClassId;
BREVEL_API extern Norvik::OM::ClassId DYNFRAME_gwifsClassId;
BREVEL_API extern Norvik::OM::ClassId DYNFRAMEClassId;
BREVEL_API extern Norvik::OM::ClassId DYNUV_gwifsClassId;
BREVEL_API extern Norvik::OM::ClassId DYNUVClassId;
BREVEL_API extern Norvik::OM::ClassId DYNVECClassId;
BREVEL_API extern Norvik::OM::ClassId GLSClassId;
BREVEL_API extern Norvik::OM::ClassId GLS_managerClassId;

// One on-screen field box of a coordinate-system handle. DYNCS keeps three of these, for origin,
// translation and rotation, and each set points back to its handle through dyncs. The set also
// carries the snap steps and the reference frame, so that a drag can be snapped without the handle
// holding that state.
class BREVEL_API DYNCS_gwifs : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(DYNCS_gwifs)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(DYNCS_gwif_type_t type, int field_id, DYNCS* handle);
    // Not virtual, so it takes no slot in the virtual table. The virtual functions of this class
    // keep their declaration order; inserting one between them would shift the slots of those
    // after it.
    void SetMicroPosScale(double scale);
    virtual void unmanage();
    virtual void update_gwif();
    virtual void register_gwif_value_ch_cb(DYNCS_gwif_value_ch_cb_t callback);
    virtual tag_t get_focus();
    virtual void set_focus(tag_t tag);
    // The array parameter is really a pointer to three doubles and is not const, so the method can
    // move the caller's point in place. Pass a copy when the unsnapped position is still needed;
    // the result flag is the place to learn how the call went.
    virtual bool snap_to_distance(double point[3]);
    virtual bool snap_to_angle(double point[3], double* angle);
    virtual void reset_snap_data();
    // Fills two caller buffers, three doubles for the origin and nine for the frame. The bounds in
    // the brackets are not checked by the compiler, so a shorter buffer is overrun silently.
    virtual void get_origin_and_csys_at_focus(double origin[3], double csys[9]);
    // from_fields selects the source of the numbers: the texts in the box, or the state behind
    // them. The two can differ while a typed value has not yet been applied, so a caller has to
    // know which one it wants.
    virtual void get_gwif_values(DYNCS_gwif_type_t type, bool from_fields, double out[3]);
    virtual void manage();
    // The value-changed callback of the box's items (client data: the set).
    static int value_changed(DLG_cb_data_s* dialog, void* set, QJUI_value_cb_s* value);
    // None of the members declared in this class is reserved for the id that init_create receives,
    // so do not look for a persistent attribute holding it.
    int field_id() const;

    // One id per persistent data member, named after the member with AttId added and listed in the
    // same order as the members below. An array counts as one attribute: ref_csys has nine doubles
    // but a single id. Adding a member means adding its id at the matching place here and in the
    // registration table.
    static Norvik::OM::AttributeId distanceAttId;
    static Norvik::OM::AttributeId angleAttId;
    static Norvik::OM::AttributeId distance_snapAttId;
    static Norvik::OM::AttributeId angle_snapAttId;
    static Norvik::OM::AttributeId m_microPosScaleAttId;
    static Norvik::OM::AttributeId ref_originAttId;
    static Norvik::OM::AttributeId ref_csysAttId;
    static Norvik::OM::AttributeId prev_angleAttId;
    static Norvik::OM::AttributeId focus_handle_posAttId;
    static Norvik::OM::AttributeId accumulate_valueAttId;
    static Norvik::OM::AttributeId dialog_dataAttId;
    static Norvik::OM::AttributeId dyncsAttId;
    static Norvik::OM::AttributeId typeAttId;
    static Norvik::OM::AttributeId focus_handleAttId;
    static Norvik::OM::AttributeId item1_value_stringAttId;
    static Norvik::OM::AttributeId item2_value_stringAttId;
    static Norvik::OM::AttributeId item3_value_stringAttId;

protected:
    // Members are grouped by falling alignment: doubles, then pointers, then 32-bit values and
    // tags, then character arrays. This keeps padding out of the middle of the object, and moving
    // a member also changes the descriptor order described at the top of the file.
    double distance;
    double angle;
    double distance_snap;
    double angle_snap;
    double m_microPosScale;
    // The frame that distances and angles are measured against: a point of three doubles and a 3x3
    // matrix of nine. It is separate from the origin and csys of DYNCS, so the handle can move
    // while the reference stays put.
    double ref_origin[3];
    double ref_csys[9];
    double prev_angle;
    double focus_handle_pos[3];
    double accumulate_value;
    void* dialog_data;
    // Back pointer to the handle, which in turn keeps pointers to its sets. Neither pointer type
    // tracks lifetime, so when one of the two objects goes away, the pointer in the other has to
    // be dropped before anything follows it.
    DYNCS* dyncs;
    // Holds a DYNCS_gwif_type_t as a fixed 32-bit integer, so the stored width does not depend on
    // the enum's underlying type. Convert it back when passing it to a function that takes the
    // enum.
    std::int32_t type;
    tag_t focus_handle;
    // Three texts of 133 characters, 399 bytes in total, one for each item of the box. The size
    // matches DYNVEC::kTextField; a longer text has to be cut before it is stored.
    char item1_value_string[133];
    char item2_value_string[133];
    char item3_value_string[133];
};

// A draggable coordinate system made of sixteen display parts: two origin handles, three translate
// handles, a rotate handle with its bar, three plane rotate handles, three length bars and three
// angle arcs. The frame (csys, origin, lengths, arc values) is the source; the *_data arrays hold
// the geometry derived from it for each part, and the tags name the display objects. A change to
// the frame therefore has to be followed by a recompute of the parts.
class BREVEL_API DYNCS : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(DYNCS)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(DYNCS_create_data_t* data, void* client_data);
    // Not in the host's slot table. Requests for the memory placing the
    // handle reads first (its class, frame, part tags and switches; see
    // frame/prefetch.h), for callers that place many handles per event and
    // can ask a handle ahead.
    void prefetch_placement() const {
        // The start of the object is asked for by itself because the per-part arrays lie between
        // it and csys: 12 + 3 + 11*7 + 3*16 + 3 + 9 = 152 doubles, or 1216 bytes. One request over
        // the whole stretch would fetch geometry that placing does not need first.
        brevel::prefetch_bytes(this, brevel::kCacheLine);
        // The length is the distance between two members, so it follows the layout: csys (9),
        // origin (3), the three lengths, and the arc radius, arc span and handle angle make 18
        // doubles, 144 bytes. m_beginDragPoint itself is left out. It has to stay declared after
        // csys, or the difference turns negative.
        brevel::prefetch_bytes(csys, reinterpret_cast<const char*>(&m_beginDragPoint) - reinterpret_cast<const char*>(csys));
        // Runs from csys_geom up to, but not including, m_dragPositionModifier: six pointers, then
        // root, object_mask, the sixteen part tags and csys_object. Inserting a large member in
        // this stretch makes the request longer without any sign at this call.
        brevel::prefetch_bytes(&csys_geom, reinterpret_cast<const char*>(&m_dragPositionModifier) -
                                               reinterpret_cast<const char*>(&csys_geom));
        // Four text arrays of 133 characters, 532 bytes, separate the flags from the tags, so the
        // flags need a request of their own. One byte is enough to bring in the whole cache line
        // around unlock_origin, which usually covers the nine flag bytes that follow it.
        brevel::prefetch_bytes(&unlock_origin, 1);
    }
    // The picked object comes as a separate tag, as in DYNVEC::update_system, while DYNFRAME and
    // DYNUV take just their record. Nothing is returned, so a caller that needs the outcome reads
    // it back through the getters.
    virtual void update_system(tag_t tag, DYNCS_update_data_t* data);
    // The buffer length is not passed, and the parts differ: the arrays below run from 3 doubles
    // for origin_sp_handle_data to 16 for an arc. A buffer of 16 doubles is large enough for the
    // longest of them.
    virtual void get_obj_geometry_data(DYNCS_disp_obj_type_t part, double* out);
    virtual void get_csys(double csys[9]);
    virtual void get_origin(double origin[3]);
    // Together with get_object this is a two-way map between part codes and display tags: here a
    // picked tag gives the part, there a part gives its tag. A part left out by the object mask
    // has no display object, so callers should expect an empty answer as well.
    virtual DYNCS_disp_obj_type_t get_object_type(tag_t tag);
    virtual tag_t get_object(DYNCS_disp_obj_type_t part);
    virtual void get_lengths(double* x, double* y, double* z);
    virtual double get_angle_arc_radius();
    virtual int GetDragPositionModifier();
    virtual void set_angle_arc_radius(double radius);
    virtual int get_object_mask();
    virtual void* get_client_data();
    virtual void set_client_data(void* client_data);
    // mask chooses the parts and hide the direction, so one call can hide or show several parts.
    // The same kind of mask selects parts in change_attributes.
    virtual void blank(int mask, bool hide);
    virtual void change_attributes(int mask, DISP_OBJ_object_attr_s* attributes);
    virtual double get_translation_distance(DYNCS_update_data_t* data);
    virtual void get_translated_origin(DYNCS_update_data_t* data, double out[3]);
    // Sets the starting point of a drag, kept in m_beginDragPoint. Register it before the updates
    // of the drag that measure from it; m_beginDragPointSet tells whether such a point exists.
    virtual void RegisterBeginDragPosition(DYNCS_disp_obj_type_t part);
    virtual void create_gwifs();
    virtual void blank_gwifs();
    virtual void get_origin_and_csys_at_focus(double origin[3], double csys[9]);
    virtual void get_gwif_values(DYNCS_gwif_type_t type, bool from_fields, double out[3]);
    virtual void update_gwifs(DYNCS_update_type_t type);
    virtual void register_gwif_value_ch_cb(DYNCS_gwif_value_ch_cb_t callback);
    virtual bool is_gwif_value_ch_automated();
    virtual tag_t get_focus();
    virtual void set_focus(tag_t tag, DYNCS_disp_obj_type_t part);
    // Wider than the method of the same name in DYNCS_gwifs, which receives just the point: the
    // handle's version also takes the update type and a scale. The point is writable here too.
    virtual bool snap_to_distance(DYNCS_update_type_t type, double scale, double point[3]);
    // The scale comes after the point here but before it in snap_to_distance. The angle and the
    // changed flag are separate outputs, because a snap can leave the angle as it was while the
    // call itself still gives a result.
    virtual bool snap_to_angle(DYNCS_update_type_t type, double point[3], double scale, double* angle, bool* changed);
    virtual void print();

    // Not in the host's slot table: what the field sets read of their handle.
    bool is_unlocked() const { return unlock_origin; }
    // Const on the handle but returns a pointer to a mutable set: a const DYNCS does not protect
    // its field sets from change.
    DYNCS_gwifs* gwif(DYNCS_gwif_type_t type) const;

private:
    double axis_factor() const;
    double rotate_factor() const;
    // Const, and the value goes in and comes back by copy: rounding alone leaves the handle as it
    // was. The caller has to use the returned number; the record supplies the settings of the
    // rounding and axis tells which direction is meant.
    double round_translation(const DYNCS_update_data_t* data, int axis, double value) const;
    double round_rotation(const DYNCS_update_data_t* data, double value) const;
    // Writes the geometry of one part to out, whose needed size depends on the part. It is not
    // const, unlike the compute_part of DYNFRAME and DYNUV, so it cannot be called from a const
    // method.
    void compute_part(int part, double* out);
    // The base attributes come by const reference, so one record can serve a whole series of
    // parts: a part that needs its own colour or style has to work on a copy.
    void create_part(int part, const DISP_OBJ_object_attr_s& base);
    void recompute();
    void origin_routine(DYNCS_update_data_t* data);
    void translate_routine(DYNCS_update_data_t* data, int axis);
    void rotation_routine(DYNCS_update_data_t* data);
    void arc_routine(DYNCS_update_data_t* data);
    // Two changes in one step: the arc radius, and with scale_lengths also the axis lengths.
    // ratio_radius is the radius the proportion is taken from, so the caller has to fetch it
    // before the old radius is overwritten.
    void set_radius(double radius, bool scale_lengths, double ratio_radius);
    double screen_distance(const DYNCS_update_data_t* data, int axis) const;
    void turn(int axis, double degrees);
    // Returns a reference to the tag member, so the same lookup by part number serves creation
    // (writing the tag) and later use (reading it). Being non-const, it is out of reach for const
    // methods. A new part needs its case here, its tag member and its data array.
    tag_t& part_tag(int part);

public:
    static Norvik::OM::AttributeId origin_handle_dataAttId;
    static Norvik::OM::AttributeId origin_sp_handle_dataAttId;
    static Norvik::OM::AttributeId x_translate_handle_dataAttId;
    static Norvik::OM::AttributeId y_translate_handle_dataAttId;
    static Norvik::OM::AttributeId z_translate_handle_dataAttId;
    static Norvik::OM::AttributeId rotate_handle_dataAttId;
    static Norvik::OM::AttributeId rotate_bar_dataAttId;
    static Norvik::OM::AttributeId rotate_xy_handle_dataAttId;
    static Norvik::OM::AttributeId rotate_yz_handle_dataAttId;
    static Norvik::OM::AttributeId rotate_zx_handle_dataAttId;
    static Norvik::OM::AttributeId x_length_bar_dataAttId;
    static Norvik::OM::AttributeId y_length_bar_dataAttId;
    static Norvik::OM::AttributeId z_length_bar_dataAttId;
    static Norvik::OM::AttributeId angle_xy_arc_dataAttId;
    static Norvik::OM::AttributeId angle_yz_arc_dataAttId;
    static Norvik::OM::AttributeId angle_zx_arc_dataAttId;
    static Norvik::OM::AttributeId csys_geom_origin_dataAttId;
    static Norvik::OM::AttributeId csys_geom_csys_dataAttId;
    static Norvik::OM::AttributeId csysAttId;
    static Norvik::OM::AttributeId originAttId;
    static Norvik::OM::AttributeId x_lengthAttId;
    static Norvik::OM::AttributeId y_lengthAttId;
    static Norvik::OM::AttributeId z_lengthAttId;
    static Norvik::OM::AttributeId angle_arc_radiusAttId;
    static Norvik::OM::AttributeId angle_arc_spanAttId;
    static Norvik::OM::AttributeId rotate_handle_angleAttId;
    static Norvik::OM::AttributeId m_beginDragPointAttId;
    static Norvik::OM::AttributeId csys_geomAttId;
    static Norvik::OM::AttributeId origin_gwifAttId;
    static Norvik::OM::AttributeId translate_gwifAttId;
    static Norvik::OM::AttributeId rotate_gwifAttId;
    static Norvik::OM::AttributeId current_gwifAttId;
    static Norvik::OM::AttributeId client_dataAttId;
    static Norvik::OM::AttributeId rootAttId;
    static Norvik::OM::AttributeId object_maskAttId;
    static Norvik::OM::AttributeId origin_handleAttId;
    static Norvik::OM::AttributeId origin_sp_handleAttId;
    static Norvik::OM::AttributeId x_translate_handleAttId;
    static Norvik::OM::AttributeId y_translate_handleAttId;
    static Norvik::OM::AttributeId z_translate_handleAttId;
    static Norvik::OM::AttributeId rotate_handleAttId;
    static Norvik::OM::AttributeId rotate_barAttId;
    static Norvik::OM::AttributeId rotate_xy_handleAttId;
    static Norvik::OM::AttributeId rotate_yz_handleAttId;
    static Norvik::OM::AttributeId rotate_zx_handleAttId;
    static Norvik::OM::AttributeId x_length_barAttId;
    static Norvik::OM::AttributeId y_length_barAttId;
    static Norvik::OM::AttributeId z_length_barAttId;
    static Norvik::OM::AttributeId angle_xy_arcAttId;
    static Norvik::OM::AttributeId angle_yz_arcAttId;
    static Norvik::OM::AttributeId angle_zx_arcAttId;
    static Norvik::OM::AttributeId csys_objectAttId;
    static Norvik::OM::AttributeId m_dragPositionModifierAttId;
    static Norvik::OM::AttributeId extra_charactersAttId;
    static Norvik::OM::AttributeId x_axis_labelAttId;
    static Norvik::OM::AttributeId y_axis_labelAttId;
    static Norvik::OM::AttributeId z_axis_labelAttId;
    static Norvik::OM::AttributeId unlock_originAttId;
    static Norvik::OM::AttributeId use_wcs_like_colorsAttId;
    static Norvik::OM::AttributeId allow_min_len_changeAttId;
    static Norvik::OM::AttributeId prevent_view_scalingAttId;
    static Norvik::OM::AttributeId view_scalable_rotate_objAttId;
    static Norvik::OM::AttributeId m_beginDragPointSetAttId;
    static Norvik::OM::AttributeId enable_gwifsAttId;
    static Norvik::OM::AttributeId automate_gwif_val_changeAttId;

protected:
    // Derived geometry, one array per display part, in the same order as the part tags further
    // down. Lengths differ between kinds of part, so an array cannot be copied into another part's
    // array without checking both sizes.
    double origin_handle_data[12];
    double origin_sp_handle_data[3];
    double x_translate_handle_data[7];
    double y_translate_handle_data[7];
    double z_translate_handle_data[7];
    double rotate_handle_data[7];
    double rotate_bar_data[7];
    double rotate_xy_handle_data[7];
    double rotate_yz_handle_data[7];
    double rotate_zx_handle_data[7];
    double x_length_bar_data[7];
    double y_length_bar_data[7];
    double z_length_bar_data[7];
    double angle_xy_arc_data[16];
    double angle_yz_arc_data[16];
    double angle_zx_arc_data[16];
    double csys_geom_origin_data[3];
    double csys_geom_csys_data[9];
    // The state the parts are computed from. prefetch_placement reads the stretch from csys up to
    // m_beginDragPoint as one block, so members that placing needs belong inside it and others do
    // not.
    double csys[9];
    double origin[3];
    double x_length;
    double y_length;
    double z_length;
    double angle_arc_radius;
    double angle_arc_span;
    double rotate_handle_angle;
    // Has a meaning only while m_beginDragPointSet is true. A separate flag is needed because
    // every coordinate triple, (0, 0, 0) included, is a possible start point and none can stand
    // for "not set".
    double m_beginDragPoint[3];
    void* csys_geom;
    // The three field sets by kind, followed by the one in use. When current_gwif refers to one of
    // the first three it is a second pointer to the same object, so cleanup must not destroy
    // through both, and removing a set must reset current_gwif as well.
    DYNCS_gwifs* origin_gwif;
    DYNCS_gwifs* translate_gwif;
    DYNCS_gwifs* rotate_gwif;
    DYNCS_gwifs* current_gwif;
    // An untyped pointer supplied by the caller and handed back by get_client_data. The caller has
    // to know the real type, and the pointed-to data has to outlive its use.
    void* client_data;
    tag_t root;
    std::int32_t object_mask;
    tag_t origin_handle;
    tag_t origin_sp_handle;
    tag_t x_translate_handle;
    tag_t y_translate_handle;
    tag_t z_translate_handle;
    tag_t rotate_handle;
    tag_t rotate_bar;
    tag_t rotate_xy_handle;
    tag_t rotate_yz_handle;
    tag_t rotate_zx_handle;
    tag_t x_length_bar;
    tag_t y_length_bar;
    tag_t z_length_bar;
    tag_t angle_xy_arc;
    tag_t angle_yz_arc;
    tag_t angle_zx_arc;
    tag_t csys_object;
    std::int32_t m_dragPositionModifier;
    char extra_characters[133];
    char x_axis_label[133];
    char y_axis_label[133];
    char z_axis_label[133];
    bool unlock_origin;
    bool use_wcs_like_colors;
    // Three flags, one per axis, stored as a single attribute: the id refers to the whole array
    // and not to one axis.
    bool allow_min_len_change[3];
    bool prevent_view_scaling;
    bool view_scalable_rotate_obj;
    bool m_beginDragPointSet;
    bool enable_gwifs;
    bool automate_gwif_val_change;
};

// The field box of a frame handle, with four items in the order length, height, shear angle in
// degrees and width scale in percent. It keeps no numbers, just the texts and the focused tag; the
// values themselves live in the DYNFRAME it points to.
class BREVEL_API DYNFRAME_gwifs : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(DYNFRAME_gwifs)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(int field_id, DYNFRAME* handle);
    virtual void unmanage();
    virtual void update_gwif();
    virtual void register_gwif_value_ch_cb(DYNFRAME_gwif_value_ch_cb_t callback);
    virtual tag_t get_focus();
    virtual void set_focus(tag_t tag);
    // Four doubles, one more than the coordinate-system sets deliver. The order is that of
    // DYNFRAME::get_gwif_values, with the shear angle in degrees and the scale in percent, so 100
    // and not 1 means unchanged width.
    virtual void get_gwif_values(bool from_fields, double out[4]);
    virtual void manage();
    // The value-changed callback of the box's items (client data: the set).
    static int value_changed(DLG_cb_data_s* dialog, void* set, QJUI_value_cb_s* value);

private:
    // show_value puts a given number into an item, whereas show_current takes no number and so has
    // to find it from the set's own state. Both address the box by item, so the item order has to
    // agree with get_gwif_values.
    void show_value(int item, double value);
    void show_current(int item);

public:
    static Norvik::OM::AttributeId dialog_dataAttId;
    static Norvik::OM::AttributeId dynframeAttId;
    static Norvik::OM::AttributeId focus_handleAttId;
    static Norvik::OM::AttributeId item1_value_stringAttId;
    static Norvik::OM::AttributeId item2_value_stringAttId;
    static Norvik::OM::AttributeId item3_value_stringAttId;
    static Norvik::OM::AttributeId item4_value_stringAttId;

protected:
    void* dialog_data;
    DYNFRAME* dynframe;
    tag_t focus_handle;
    char item1_value_string[133];
    char item2_value_string[133];
    char item3_value_string[133];
    char item4_value_string[133];
};

// A frame with length, height and shear, drawn with sixteen parts: four corners, four sides, four
// mid points and four shear handles. Corner, mid-point and shear drags have separate routines,
// which change the size, the angle or the anchor-related position; the corner points and part
// geometry then follow from those values. The anchor is the point the frame is held by, so its
// location matters to how a resize moves the other corners.
class BREVEL_API DYNFRAME : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(DYNFRAME)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(DYNFRAME_create_data_t* data, void* client_data);
    virtual void update_system(DYNFRAME_update_data_t* data);
    virtual void get_obj_geometry_data(DYNFRAME_disp_obj_type_t part, double* out);
    virtual void get_csys(double csys[9]);
    virtual void get_side_vectors(double a[3], double b[3]);
    virtual void get_reference_origin(double out[3]);
    virtual void get_anchor(double out[3]);
    // The answer can be -1 when the anchor sits on no part, so test for that before using it as a
    // part code or an index.
    virtual DYNFRAME_disp_obj_type_t get_anchor_location();
    // Moves the anchor onto a corner or mid point (or none, -1). False, and
    // nothing changes, for any other part or a part that was not created.
    virtual bool set_anchor_location(DYNFRAME_disp_obj_type_t part);
    virtual DYNFRAME_disp_obj_type_t get_object_type(tag_t tag);
    virtual tag_t get_object(DYNFRAME_disp_obj_type_t part);
    virtual void get_length_and_height(double* length, double* height);
    virtual double get_original_aspect_ratio();
    // Takes no argument, so the new reference ratio can come just from the frame's own state, its
    // length and height at the time of the call. Calling it in the middle of a resize makes the
    // half-finished shape the reference for the percentage.
    virtual void set_original_aspect_ratio();
    virtual double get_aspect_ratio_percentage();
    // Each argument needs room for three doubles. The four points have their own members, c1_pos
    // to c4_pos, apart from the display geometry in corner_1_data to corner_4_data.
    virtual void get_corners(double c1[3], double c2[3], double c3[3], double c4[3]);
    virtual double get_shear_angle();
    virtual int get_drag_pos_modifier();
    virtual int get_object_mask();
    virtual void* get_client_data();
    virtual void set_client_data(void* client_data);
    virtual void blank(int mask, bool hide);
    virtual void update_anchor_display();
    virtual void change_attributes(int mask, DISP_OBJ_object_attr_s* attributes);
    virtual void create_gwifs();
    virtual void blank_gwifs();
    // Length, height, shear angle (degrees) and width scale (percent).
    virtual void get_gwif_values(bool from_fields, double out[4]);
    virtual void update_gwifs();
    virtual void register_gwif_value_ch_cb(DYNFRAME_gwif_value_ch_cb_t callback);
    virtual bool is_gwif_value_ch_automated();
    virtual tag_t get_focus();
    virtual void set_focus(tag_t tag, DYNFRAME_disp_obj_type_t part);

private:
    tag_t& part_tag(int part);
    // Const helpers that read the frame and report a direction or a length.
    // derive_reference_origin below is different: it has no output argument and is not const, so
    // its result goes into the object.
    void side_direction(double out[3]) const;
    double slant_height() const;
    void derive_reference_origin();
    void compute_part(int part, double* out) const;
    void recompute();
    // Needs no more than the dragged position, while the mid-point and shear drags receive the
    // whole update record because they depend on further settings in it.
    void corner_drag(int corner, const double point[3]);
    void mid_drag(int mid, const DYNFRAME_update_data_t* data);
    void shear_drag(int part, const DYNFRAME_update_data_t* data);
    // Answers whether the angle can be taken, so callers have to test the result before they go on
    // to recompute: a refused angle leaves nothing new to draw.
    bool accept_shear(double degrees);
    // The attribute id chooses which double is written, so a single routine serves length and
    // height. Writing through the id rather than assigning the member keeps the change visible to
    // the object model, which has to know about it for undo.
    void store_length(const Norvik::OM::AttributeId& att, double value);

public:
    static Norvik::OM::AttributeId corner_1_dataAttId;
    static Norvik::OM::AttributeId corner_2_dataAttId;
    static Norvik::OM::AttributeId corner_3_dataAttId;
    static Norvik::OM::AttributeId corner_4_dataAttId;
    static Norvik::OM::AttributeId side_12_dataAttId;
    static Norvik::OM::AttributeId side_23_dataAttId;
    static Norvik::OM::AttributeId side_34_dataAttId;
    static Norvik::OM::AttributeId side_41_dataAttId;
    static Norvik::OM::AttributeId mid_12_dataAttId;
    static Norvik::OM::AttributeId mid_23_dataAttId;
    static Norvik::OM::AttributeId mid_34_dataAttId;
    static Norvik::OM::AttributeId mid_41_dataAttId;
    static Norvik::OM::AttributeId shear1_12_dataAttId;
    static Norvik::OM::AttributeId shear2_12_dataAttId;
    static Norvik::OM::AttributeId shear3_34_dataAttId;
    static Norvik::OM::AttributeId shear4_34_dataAttId;
    static Norvik::OM::AttributeId csysAttId;
    static Norvik::OM::AttributeId ref_originAttId;
    static Norvik::OM::AttributeId anchorAttId;
    static Norvik::OM::AttributeId lengthAttId;
    static Norvik::OM::AttributeId heightAttId;
    static Norvik::OM::AttributeId shear_angleAttId;
    static Norvik::OM::AttributeId original_aspect_ratioAttId;
    static Norvik::OM::AttributeId c1_posAttId;
    static Norvik::OM::AttributeId c2_posAttId;
    static Norvik::OM::AttributeId c3_posAttId;
    static Norvik::OM::AttributeId c4_posAttId;
    static Norvik::OM::AttributeId client_dataAttId;
    static Norvik::OM::AttributeId gwifsAttId;
    static Norvik::OM::AttributeId rootAttId;
    static Norvik::OM::AttributeId object_maskAttId;
    static Norvik::OM::AttributeId corner_1AttId;
    static Norvik::OM::AttributeId corner_2AttId;
    static Norvik::OM::AttributeId corner_3AttId;
    static Norvik::OM::AttributeId corner_4AttId;
    static Norvik::OM::AttributeId side_12AttId;
    static Norvik::OM::AttributeId side_23AttId;
    static Norvik::OM::AttributeId side_34AttId;
    static Norvik::OM::AttributeId side_41AttId;
    static Norvik::OM::AttributeId mid_12AttId;
    static Norvik::OM::AttributeId mid_23AttId;
    static Norvik::OM::AttributeId mid_34AttId;
    static Norvik::OM::AttributeId mid_41AttId;
    static Norvik::OM::AttributeId shear1_12AttId;
    static Norvik::OM::AttributeId shear2_12AttId;
    static Norvik::OM::AttributeId shear3_34AttId;
    static Norvik::OM::AttributeId shear4_34AttId;
    static Norvik::OM::AttributeId anchor_locationAttId;
    static Norvik::OM::AttributeId drag_pos_modifierAttId;
    static Norvik::OM::AttributeId enable_gwifsAttId;
    static Norvik::OM::AttributeId automate_gwif_val_changeAttId;

protected:
    double corner_1_data[3];
    double corner_2_data[3];
    double corner_3_data[3];
    double corner_4_data[3];
    double side_12_data[6];
    double side_23_data[6];
    double side_34_data[6];
    double side_41_data[6];
    double mid_12_data[12];
    double mid_23_data[12];
    double mid_34_data[12];
    double mid_41_data[12];
    double shear1_12_data[7];
    double shear2_12_data[7];
    double shear3_34_data[7];
    double shear4_34_data[7];
    double csys[9];
    double ref_origin[3];
    double anchor[3];
    double length;
    double height;
    double shear_angle;
    // The reference for the width scale. It is stored instead of recomputed because length and
    // height change during a resize, and a ratio taken from them afterwards would have lost the
    // starting shape.
    double original_aspect_ratio;
    double c1_pos[3];
    double c2_pos[3];
    double c3_pos[3];
    double c4_pos[3];
    void* client_data;
    DYNFRAME_gwifs* gwifs;
    tag_t root;
    std::int32_t object_mask;
    tag_t corner_1;
    tag_t corner_2;
    tag_t corner_3;
    tag_t corner_4;
    tag_t side_12;
    tag_t side_23;
    tag_t side_34;
    tag_t side_41;
    tag_t mid_12;
    tag_t mid_23;
    tag_t mid_34;
    tag_t mid_41;
    tag_t shear1_12;
    tag_t shear2_12;
    tag_t shear3_34;
    tag_t shear4_34;
    // Stores a part code as a 32-bit integer, or -1 for no part. Zero is not the empty value here,
    // so clearing this member with zeros does not mean "no anchor".
    std::int32_t anchor_location;
    std::int32_t drag_pos_modifier;
    bool enable_gwifs;
    bool automate_gwif_val_change;
};

// A field box for a UV handle, with up to two items. DYNUV keeps one set for the parameters and
// one for the rotation; m_type says which kind a set is, and focus_type is kept next to
// focus_handle so that the focused part is known without a lookup by tag.
class BREVEL_API DYNUV_gwifs : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(DYNUV_gwifs)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(DYNUV_gwif_type_t type, int field_id, DYNUV* handle);
    virtual void unmanage();
    virtual void update_gwif();
    virtual void register_gwif_value_ch_cb(DYNUV_gwif_value_ch_cb_t callback);
    virtual tag_t get_focus();
    virtual void set_focus(tag_t tag);
    // Two doubles are reserved whatever the kind. A rotation is a single angle, so check which
    // elements the requested type fills before reading the second one.
    virtual void get_gwif_values(DYNUV_gwif_type_t type, bool from_fields, double out[2]);
    virtual void manage();
    static int value_changed(DLG_cb_data_s* dialog, void* set, QJUI_value_cb_s* value);

private:
    void place();

public:
    static Norvik::OM::AttributeId dialog_dataAttId;
    static Norvik::OM::AttributeId dynuvAttId;
    static Norvik::OM::AttributeId m_typeAttId;
    static Norvik::OM::AttributeId focus_handleAttId;
    static Norvik::OM::AttributeId focus_typeAttId;
    static Norvik::OM::AttributeId m_item1ValueStringAttId;
    static Norvik::OM::AttributeId m_item2ValueStringAttId;

protected:
    void* dialog_data;
    DYNUV* dynuv;
    std::int32_t m_type;
    tag_t focus_handle;
    std::int32_t focus_type;
    char m_item1ValueString[133];
    char m_item2ValueString[133];
};

// A handle on a surface point with plus and minus arrows along u, v and the normal, plus a
// rotation handle, arc and bar: sixteen parts in all. csys holds the two tangent directions, and
// m_csysWithAngle is the full 3x3 frame that includes the rotation. Changes to the origin, the
// angle or the sense first affect that frame and then the parts, so the frame has to be current
// before parts are computed.
class BREVEL_API DYNUV : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(DYNUV)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(DYNUV_create_data_t* data, void* client_data);
    virtual void update_system(DYNUV_update_data_t* data);
    virtual void get_obj_geometry_data(DYNUV_disp_obj_type_t part, double* out);
    // Six doubles, two direction vectors, unlike the nine of the other handles. Code that needs a
    // third axis should call Get3x3Csys instead of reading past the sixth element.
    virtual void get_csys(double csys[6]);
    virtual void get_origin(double out[3]);
    virtual void get_uv_origin(double out[2]);
    // Gives the angle as text, into a buffer that must hold 133 characters; the bound in the
    // parameter is not enforced. Use angle_degrees() for the number.
    virtual void GetAngle(char text[133]);
    virtual void Get3x3Csys(double out[9]);
    virtual DYNUV_disp_obj_type_t get_object_type(tag_t tag);
    virtual tag_t get_object(DYNUV_disp_obj_type_t part);
    virtual int get_object_mask();
    virtual int GetDragPositionModifier();
    virtual void* get_client_data();
    virtual void set_client_data(void* client_data);
    virtual void blank(int mask, bool hide);
    virtual void change_color(int mask, int color);
    virtual void change_attributes(int mask, DISP_OBJ_object_attr_s* attributes);
    // Writes the moved origin to out and returns nothing, so the handle's own origin is a separate
    // matter: the caller applies the point if it wants the handle there.
    virtual void get_translated_origin(tag_t tag, DYNUV_update_data_t* data, double out[3]);
    virtual void RegisterBeginDragPosition(DYNUV_disp_obj_type_t part);
    virtual void create_gwifs();
    virtual void blank_gwifs();
    virtual void get_gwif_values(DYNUV_gwif_type_t type, bool from_fields, double out[2]);
    virtual void update_gwifs();
    virtual void register_gwif_value_ch_cb(DYNUV_gwif_value_ch_cb_t callback);
    virtual tag_t get_focus();
    virtual void set_focus(tag_t tag, DYNUV_disp_obj_type_t part);
    virtual void print();
    bool GetReverseSense() const { return m_reverseSense; }
    void SetReverseSense(bool reverse);

    // Not in the host's slot table: what the field sets read of their handle.
    double angle_degrees() const;
    // Cannot be const as long as it goes through part_tag, which returns a mutable reference.
    // Callers therefore need a non-const handle even though they merely ask a question.
    bool part_shown(int part);
    bool views_scaled() const { return prevent_view_scaling; }
    // Points into storage of the handle and copies nothing. The pointer is good while the handle
    // exists, and the numbers behind it change with the next recompute; copy them to compare the
    // state before and after an update.
    const double* part_data(int part) const;

private:
    tag_t& part_tag(int part);
    // Takes no arguments and is not const: it works from the stored directions and angle and
    // leaves its result in the object. Run it ahead of compute_part, which is const and so cannot
    // bring an outdated frame up to date itself.
    void compute_frame();
    void compute_part(int part, double* out) const;
    // The part mask and a const attribute record, a form that serves both public entries:
    // change_attributes passes a record, and change_color can be expressed as a record with just
    // the colour set.
    void apply_attributes(int mask, const DISP_OBJ_object_attr_s& attributes);
    void recompute();
    double rotation_drag_angle(const DYNUV_update_data_t* data) const;

public:
    static Norvik::OM::AttributeId origin_handle_dataAttId;
    static Norvik::OM::AttributeId u_plus_handle_dataAttId;
    static Norvik::OM::AttributeId u_minus_handle_dataAttId;
    static Norvik::OM::AttributeId v_plus_handle_dataAttId;
    static Norvik::OM::AttributeId v_minus_handle_dataAttId;
    static Norvik::OM::AttributeId m_nPlusHandleDataAttId;
    static Norvik::OM::AttributeId m_nMinusHandleDataAttId;
    static Norvik::OM::AttributeId u_plus_bar_dataAttId;
    static Norvik::OM::AttributeId u_minus_bar_dataAttId;
    static Norvik::OM::AttributeId v_plus_bar_dataAttId;
    static Norvik::OM::AttributeId v_minus_bar_dataAttId;
    static Norvik::OM::AttributeId m_nPlusBarDataAttId;
    static Norvik::OM::AttributeId m_nMinusBarDataAttId;
    static Norvik::OM::AttributeId m_rotationHandleDataAttId;
    static Norvik::OM::AttributeId m_rotationArcDataAttId;
    static Norvik::OM::AttributeId m_rotationBarDataAttId;
    static Norvik::OM::AttributeId csysAttId;
    static Norvik::OM::AttributeId originAttId;
    static Norvik::OM::AttributeId m_csysWithAngleAttId;
    static Norvik::OM::AttributeId uv_originAttId;
    static Norvik::OM::AttributeId lengthAttId;
    static Norvik::OM::AttributeId m_beginDragPointAttId;
    static Norvik::OM::AttributeId parameter_gwifAttId;
    static Norvik::OM::AttributeId m_rotationGwifAttId;
    static Norvik::OM::AttributeId current_gwifAttId;
    static Norvik::OM::AttributeId client_dataAttId;
    static Norvik::OM::AttributeId rootAttId;
    static Norvik::OM::AttributeId object_maskAttId;
    static Norvik::OM::AttributeId origin_handleAttId;
    static Norvik::OM::AttributeId u_plus_handleAttId;
    static Norvik::OM::AttributeId u_minus_handleAttId;
    static Norvik::OM::AttributeId v_plus_handleAttId;
    static Norvik::OM::AttributeId v_minus_handleAttId;
    static Norvik::OM::AttributeId m_nPlusHandleAttId;
    static Norvik::OM::AttributeId m_nMinusHandleAttId;
    static Norvik::OM::AttributeId u_plus_barAttId;
    static Norvik::OM::AttributeId u_minus_barAttId;
    static Norvik::OM::AttributeId v_plus_barAttId;
    static Norvik::OM::AttributeId v_minus_barAttId;
    static Norvik::OM::AttributeId m_nPlusBarAttId;
    static Norvik::OM::AttributeId m_nMinusBarAttId;
    static Norvik::OM::AttributeId m_rotationHandleAttId;
    static Norvik::OM::AttributeId m_rotationArcAttId;
    static Norvik::OM::AttributeId m_rotationBarAttId;
    static Norvik::OM::AttributeId m_dragPositionModifierAttId;
    static Norvik::OM::AttributeId m_angleAttId;
    static Norvik::OM::AttributeId m_reverseSenseAttId;
    static Norvik::OM::AttributeId prevent_view_scalingAttId;
    static Norvik::OM::AttributeId m_beginDragPointSetAttId;
    static Norvik::OM::AttributeId enable_gwifsAttId;

protected:
    double origin_handle_data[3];
    double u_plus_handle_data[7];
    double u_minus_handle_data[7];
    double v_plus_handle_data[7];
    double v_minus_handle_data[7];
    double m_nPlusHandleData[7];
    double m_nMinusHandleData[7];
    double u_plus_bar_data[7];
    double u_minus_bar_data[7];
    double v_plus_bar_data[7];
    double v_minus_bar_data[7];
    double m_nPlusBarData[7];
    double m_nMinusBarData[7];
    double m_rotationHandleData[7];
    double m_rotationArcData[16];
    double m_rotationBarData[7];
    double csys[6];
    double origin[3];
    // The frame with the rotation included, stored apart from csys so that a new angle can be
    // applied to the unrotated directions. Turning the already turned frame instead would add up:
    // 30 degrees followed by 45 would give 75, not 45.
    double m_csysWithAngle[9];
    double uv_origin[2];
    double length;
    double m_beginDragPoint[3];
    DYNUV_gwifs* parameter_gwif;
    DYNUV_gwifs* m_rotationGwif;
    DYNUV_gwifs* current_gwif;
    void* client_data;
    tag_t root;
    std::int32_t object_mask;
    tag_t origin_handle;
    tag_t u_plus_handle;
    tag_t u_minus_handle;
    tag_t v_plus_handle;
    tag_t v_minus_handle;
    tag_t m_nPlusHandle;
    tag_t m_nMinusHandle;
    tag_t u_plus_bar;
    tag_t u_minus_bar;
    tag_t v_plus_bar;
    tag_t v_minus_bar;
    tag_t m_nPlusBar;
    tag_t m_nMinusBar;
    tag_t m_rotationHandle;
    tag_t m_rotationArc;
    tag_t m_rotationBar;
    std::int32_t m_dragPositionModifier;
    // The angle is kept as text and there is no numeric copy among the members, so angle_degrees()
    // has to evaluate it when asked. An angle typed as an expression thus survives as it was
    // entered.
    char m_angle[133];
    bool m_reverseSense;
    bool prevent_view_scaling;
    bool m_beginDragPointSet;
    bool enable_gwifs;
};

// A vector handle with a length and an angle, drawn with seven parts. Both values exist twice, as
// a number (length, angle) and as the text they came from (length_exp, angle_exp), and the two
// have to change together. An update goes through one of the length, angle or radius routines;
// length and angle report a status, since a value can be refused by its range, while the radius
// routine reports none. The parts are recomputed from the original frame, the turned frame and the
// length.
class BREVEL_API DYNVEC : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(DYNVEC)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(DYNVEC_data_t* data, void* client_data);
    // Returns a status, 0 for an accepted update. With a refusal the handle has not taken the
    // requested length, so callers that keep their own copy must not store the new value before
    // checking.
    virtual int update_system(tag_t tag, DYNVEC_data_t* data);
    virtual void get_origin_obj_position(double out[3]);
    virtual void get_translate_obj_position(double out[3]);
    virtual void get_rotate_obj_position(double out[3]);
    virtual void get_csys(double csys[9]);
    virtual void get_origin(double origin[3]);
    virtual DYNVEC_disp_obj_type_t get_object_type(tag_t tag);
    virtual tag_t get_object(DYNVEC_disp_obj_type_t part);
    // Copies out two texts. Provide 133 characters for each, since no buffer size is passed;
    // readers that need no copy have length_text() and angle_text() below.
    virtual void get_length_and_angle(char* length_text, char* angle_text);
    virtual double get_angle_arc_radius();
    // no_redisplay postpones the drawing, which helps when several settings change in a row: pass
    // true for the earlier ones and false for the last, and the parts are redrawn once.
    virtual void set_angle_arc_radius(double radius, bool no_redisplay);
    virtual double get_length_bar_offset();
    virtual void set_length_bar_offset(double offset, bool no_redisplay);
    virtual double get_angle_handle_position();
    virtual void set_angle_handle_position(double degrees, bool no_redisplay);
    virtual void get_range_info(bool check[2], double length_range[2], double angle_range[2]);
    // The limits come as two pairs, one for the length and one for the angle, with a flag for each
    // pair; a pair counts only while its flag is set. They are stored together in ranges[4] and
    // check_range[2].
    virtual void set_range_info(const bool check[2], const double length_range[2], const double angle_range[2]);
    virtual int get_object_mask();
    virtual int get_drag_pos_modifier();
    virtual void* get_client_data();
    virtual void set_client_data(void* client_data);
    virtual void blank(int mask, bool hide);
    virtual void print();

    // Not in the host's slot table.
    double get_length() const { return length; }
    double get_angle() const { return angle; }
    // The length and angle texts where they are kept, for readers that look
    // at many vectors per event and need no copy (a full field has no
    // terminator).
    static constexpr std::size_t kTextField = 133;
    // Returns a reference to the whole array, so its size stays part of the type: sizeof gives
    // 133. Read it with a bounded function such as strnlen, because strlen would run past a full
    // field. The reference shows the current text and changes with the next write.
    const char (&length_text() const)[kTextField] { return length_exp; }
    const char (&angle_text() const)[kTextField] { return angle_exp; }
    // The effect of update_system with a fresh length-text record (no
    // object, no drag modifier, no rounding, not deferred): 0 or
    // DYNVEC_LENGTH_REFUSED. `text` fits the record's field.
    int set_length_text(const char* text);

private:
    // Derives csys_with_angle from original_csys and the angle. The untouched original is the
    // starting point for every new angle, so repeated turns do not build up rounding errors.
    void compute_turned_frame();
    void compute_part(int part, double* out);
    void recompute();
    tag_t& part_tag(int part);
    // Const and by value: the stored length stays as it is, and the caller goes on with the
    // returned number. The record carries the rounding settings, so the same value can come out
    // differently for two updates.
    double round_length(const DYNVEC_data_t* data, double value) const;
    int length_routine(DYNVEC_data_t* data);
    // A typed length, and a new length applied (range, origin or length,
    // redraw); `data` null stands for a fresh record.
    int typed_length(const DYNVEC_data_t* data, const char* text);
    // Shares the status codes of update_system. kept_text lets the typed text be stored as it is
    // instead of one made from the number, move carries a shift of the origin for drags that
    // change the base, and redraw lets a caller that draws later skip the display work.
    int apply_length(const DYNVEC_data_t* data, double new_length, const char* kept_text, double move, bool redraw);
    int angle_routine(DYNVEC_data_t* data);
    void radius_routine(DYNVEC_data_t* data);
    // Takes the number and its text in one call so that length and length_exp cannot drift apart.
    // Writing just one of them would let GLS read a law text that no longer matches the drawn
    // vector.
    void write_length(double value, const char* text);

public:
    static Norvik::OM::AttributeId origin_handle_dataAttId;
    static Norvik::OM::AttributeId translate_handle_dataAttId;
    static Norvik::OM::AttributeId rotate_handle_dataAttId;
    static Norvik::OM::AttributeId length_bar_dataAttId;
    static Norvik::OM::AttributeId angle_arc_dataAttId;
    static Norvik::OM::AttributeId ref_bar_dataAttId;
    static Norvik::OM::AttributeId zero_bar_dataAttId;
    static Norvik::OM::AttributeId original_csysAttId;
    static Norvik::OM::AttributeId originAttId;
    static Norvik::OM::AttributeId lengthAttId;
    static Norvik::OM::AttributeId angleAttId;
    static Norvik::OM::AttributeId rangesAttId;
    static Norvik::OM::AttributeId csys_with_angleAttId;
    static Norvik::OM::AttributeId angle_arc_radiusAttId;
    static Norvik::OM::AttributeId angle_handle_positionAttId;
    static Norvik::OM::AttributeId length_bar_offsetAttId;
    static Norvik::OM::AttributeId client_dataAttId;
    static Norvik::OM::AttributeId rootAttId;
    static Norvik::OM::AttributeId object_maskAttId;
    static Norvik::OM::AttributeId origin_handleAttId;
    static Norvik::OM::AttributeId translate_handleAttId;
    static Norvik::OM::AttributeId rotate_handleAttId;
    static Norvik::OM::AttributeId length_barAttId;
    static Norvik::OM::AttributeId angle_arcAttId;
    static Norvik::OM::AttributeId ref_barAttId;
    static Norvik::OM::AttributeId zero_barAttId;
    static Norvik::OM::AttributeId drag_pos_modifierAttId;
    static Norvik::OM::AttributeId length_expAttId;
    static Norvik::OM::AttributeId angle_expAttId;
    static Norvik::OM::AttributeId check_rangeAttId;
    static Norvik::OM::AttributeId unlock_originAttId;

protected:
    double origin_handle_data[12];
    double translate_handle_data[6];
    double rotate_handle_data[3];
    double length_bar_data[6];
    double angle_arc_data[16];
    double ref_bar_data[6];
    double zero_bar_data[6];
    double original_csys[9];
    double origin[3];
    double length;
    double angle;
    // Two pairs of limits in one array, for length and angle, so it counts as one attribute. The
    // matching flags are in check_range.
    double ranges[4];
    double csys_with_angle[9];
    double angle_arc_radius;
    double angle_handle_position;
    double length_bar_offset;
    void* client_data;
    tag_t root;
    std::int32_t object_mask;
    tag_t origin_handle;
    tag_t translate_handle;
    tag_t rotate_handle;
    tag_t length_bar;
    tag_t angle_arc;
    tag_t ref_bar;
    tag_t zero_bar;
    std::int32_t drag_pos_modifier;
    char length_exp[133];
    char angle_exp[133];
    bool check_range[2];
    bool unlock_origin;
};

// One station on the spine. It has a key, an origin parameter, one vector for the first length and
// the angle, and optionally a second vector for another length. Laws are numbered 1 for length, 2
// for angle and 3 for second length, and this number also selects transition codes, texts and the
// two caches. Calls about laws 1 and 2 go to the first vector, those about law 3 to the second,
// which may be absent.
class BREVEL_API GLS : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(GLS)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(double key, double origin_param, DYNVEC_data_t* data, bool two_vectors);
    // Returns the station's own pointer and not a copy, so changes made through it act on the
    // station directly. The second getter can give null for a station built with one vector; test
    // it before use.
    DYNVEC* GetDynamicVector() const { return dynamic_vector; }
    void SetDynamicVector(DYNVEC* vector);
    DYNVEC* GetDynamicVector2() const { return m_dynamicVector2; }
    void SetDynamicVector2(DYNVEC* vector);
    // The common path of the two vector setters: the attribute id tells whether dynamic_vector or
    // m_dynamicVector2 receives the pointer, so both are recorded in the same way.
    void keep_vector(const Norvik::OM::AttributeId& att, DYNVEC* vector);
    double GetKey() const { return m_key; }
    void SetKey(double key);
    double GetOriginParameter() const { return origin_parm; }
    void SetOriginParameter(double param);
    int GetLengthTransitionType() const { return length_transition_type; }
    void SetLengthTransitionType(int code);
    int GetAngleTransitionType() const { return angle_transition_type; }
    void SetAngleTransitionType(int code);
    int GetLength2TransitionType() const { return m_length2TransitionType; }
    void SetLength2TransitionType(int code);
    bool GetLength2Focused() const { return m_length2Focused; }
    void SetLength2Focused(bool focused);

    virtual int update_system(tag_t object, double param, DYNVEC_data_t* data);
    // Nine doubles, room for three points. DYNVEC offers the same number of positions through its
    // origin, translate and rotate getters, each with three doubles.
    virtual void get_handle_positions(double out[9]);
    virtual void get_csys(double* out);
    virtual double get_origin_param();
    virtual void set_origin_param(double param);
    virtual int get_transition_type(int handle_type);
    virtual void set_transition_type(int handle_type, int code);
    virtual DYNVEC_disp_obj_type_t get_object_type(tag_t object);
    virtual tag_t get_object(DYNVEC_disp_obj_type_t type);
    // One output more than the method of this name in DYNVEC, for the second length. A station
    // without a second vector has an empty text for that law.
    virtual void get_length_and_angle(char* length, char* angle, char* length2);
    virtual void set_length(const char* text);
    virtual void set_angle(const char* text);
    virtual void SetLength2(const char* text);
    virtual double get_angle_arc_radius();
    virtual void set_angle_arc_radius(double radius);
    virtual double get_length_bar_offset();
    virtual void set_length_bar_offset(double offset);
    virtual double get_angle_handle_position();
    virtual void set_angle_handle_position(double degrees);
    virtual void get_range_info(bool check[2], double length_range[2], double angle_range[2]);
    virtual void set_range_info(const bool check[2], const double length_range[2], const double angle_range[2]);
    virtual bool get_allow_length_def_by_arc();
    virtual void set_allow_length_def_by_arc(bool allow);
    // The flag gives the direction: true takes the length as the source and adjusts the arc, false
    // the reverse. Choosing the wrong one overwrites the value the user has just changed.
    virtual void sync_length_and_arc(bool from_length);
    virtual int get_object_mask();
    virtual void blank(bool hide);
    virtual void print();
    virtual void UpdateDynamicVector2(DYNVEC_update_type_t type);
    virtual void SetLengthHandleFocus(tag_t object);
    virtual void BlankDynamicVector2(bool hide);
    virtual void SetSymmetricLength2();
    virtual void UpdateKey(double key);

    // Not in the host's slot table. The text field of a law at this station
    // (1: length, 2: angle, 3: second length; empty without a second
    // vector), where the vector keeps it: a full field has no terminator.
    const char* law_text_field(int handle_type) const;
    // The view covers the characters up to the terminator, or the whole field if there is none:
    // "12.5" gives 4, a completely filled field gives 133. Nothing is copied, so the view must not
    // be kept across a change of the text or the end of the vector.
    std::string_view law_text(int handle_type) const {
        const char* field = law_text_field(handle_type);
        return {field, strnlen(field, DYNVEC::kTextField)};
    }
    // Not in the host's slot table. Requests for the memory the law rules
    // touch at a station, made a few stations ahead of the walk (see
    // frame/prefetch.h): what reading a law reads of the station itself
    // (its parameter, codes and remembered number text), the law's text in
    // its vector (this reads the station's pointer to the vector: ask it
    // once the station's own request had time to arrive), and what writing
    // a law value to the station touches: the value it was given and the
    // vector the value redraws (this reads the pointers too).
    void prefetch_law_reading(int handle_type) const {
        brevel::prefetch_bytes(&origin_parm, sizeof(double));
        // Takes three codes in one request, 3 * 4 = 12 bytes from length_transition_type on. This
        // relies on the three 32-bit members staying next to each other in their present order.
        brevel::prefetch_bytes(&length_transition_type, 3 * sizeof(std::int32_t));
        // Law numbers start at 1 and the array at 0, so law 3 uses element 2. Other numbers skip
        // the request, which keeps the index within the three elements; the station itself has
        // been requested by then.
        if (handle_type >= 1 && handle_type <= 3) brevel::prefetch_object(&m_numberTextValues[handle_type - 1]);
    }
    // The address comes from the vector, so it has to be read before the request can be made. The
    // full 133 bytes are requested because the text length is unknown at this point; with 64-byte
    // cache lines that is three or four lines.
    void prefetch_law_text(int handle_type) const { brevel::prefetch_bytes(law_text_field(handle_type), DYNVEC::kTextField); }
    void prefetch_law_writing(int handle_type) const {
        // Checked first because the number is used as an index right after. Laws 1 and 2 share the
        // first vector and law 3 belongs to the second, so the choice below needs a valid number
        // too.
        if (handle_type < 1 || handle_type > 3) return;
        brevel::prefetch_object(&m_givenValues[handle_type - 1]);
        brevel::prefetch_object(handle_type == 3 ? m_dynamicVector2 : dynamic_vector);
    }
    // The value the host gave a plain number text of this station, per law:
    // the law rules read every station at every event, and a number text
    // keeps its value within a part, so the host is asked once per text.
    struct NumberTextValue {
        // An entry counts only while known is true, and then just for the same text in the same
        // part. length fits in 8 bits because text holds at most 32 characters. A field text can
        // be up to 133 characters long, so a longer one cannot be remembered here and has to be
        // evaluated again.
        bool known = false;
        std::uint8_t length = 0;
        tag_t part = NULL_TAG;
        char text[32] = "";
        double value = 0.0;
    };
    // No range check, in contrast to the prefetch methods: the caller has to pass 1, 2 or 3. Zero
    // would address the element before the array. The reference is mutable, so the caller fills
    // the entry after asking the host.
    NumberTextValue& number_text_value(int handle_type) { return m_numberTextValues[handle_type - 1]; }
    // The last value the law rules gave this station while it is no key, per
    // law, and its text: a value is written as text once, not at every event.
    struct GivenValue {
        // While known is true, an equal value can reuse text and skip the conversion. The buffer
        // has the full field size, so whatever fits the vector's text field also fits here. A
        // changed value needs both members renewed together.
        bool known = false;
        double value = 0.0;
        char text[DYNVEC::kTextField] = "";
    };
    // Same precondition as number_text_value: the law number must be 1 to 3, since it is used as
    // an index without a test.
    GivenValue& given_value(int handle_type) { return m_givenValues[handle_type - 1]; }

    // Nine ids for the nine protected members. The two private cache arrays have none, so the
    // object model neither stores nor restores them.
    static Norvik::OM::AttributeId origin_parmAttId;
    static Norvik::OM::AttributeId m_keyAttId;
    static Norvik::OM::AttributeId dynamic_vectorAttId;
    static Norvik::OM::AttributeId m_dynamicVector2AttId;
    static Norvik::OM::AttributeId length_transition_typeAttId;
    static Norvik::OM::AttributeId angle_transition_typeAttId;
    static Norvik::OM::AttributeId m_length2TransitionTypeAttId;
    static Norvik::OM::AttributeId allow_length_def_by_arcAttId;
    static Norvik::OM::AttributeId m_length2FocusedAttId;

protected:
    double origin_parm;
    double m_key;
    DYNVEC* dynamic_vector;
    DYNVEC* m_dynamicVector2;
    // prefetch_law_reading addresses the three codes as one block starting here. Keep them
    // adjacent, and change the count there if a law is added.
    std::int32_t length_transition_type;
    std::int32_t angle_transition_type;
    std::int32_t m_length2TransitionType;
    bool allow_length_def_by_arc;
    bool m_length2Focused;

private:
    // Not persistent: each value goes with the text it was asked for, so it
    // stays right whatever the station's texts become (undo included).
    NumberTextValue m_numberTextValues[3];
    GivenValue m_givenValues[3];
};

// Holds the stations of one spine in a set, with separate pointers to the start, end and current
// station. Requests arrive with a display tag, a key or no station at all: a tag is first traced
// to its station, the "current" calls use current_gls, and the "all" calls walk the set. The work
// is then done by the station and its vectors, so this class mainly decides which stations are
// affected.
class BREVEL_API GLS_manager : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(GLS_manager)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(int ascending, bool two_length_laws);
    GLS* GetCurrentGLS() const { return current_gls; }
    // Selects the station by pointer, while set_current_system does so by the tag of a display
    // object. Calls that work on the current station depend on this choice, so make it before
    // them.
    void SetCurrentGLS(GLS* station);
    bool GetSupportTwoLengthLaws() const { return m_supportTwoLengthLaws; }
    void SetSupportTwoLengthLaws(bool on);
    bool GetLength2LawEnabled() const { return m_length2LawEnabled; }
    void SetLength2LawEnabled(bool on);
    bool GetLockEndLaws() const { return m_lockEndLaws; }
    void SetLockEndLaws(bool on);
    double GetSpineStartParameter() const { return m_spineStartParameter; }
    void SetSpineStartParameter(double param);
    double GetSpineEndParameter() const { return m_spineEndParameter; }
    void SetSpineEndParameter(double param);
    bool IsSpineClosed() const { return m_spineColsed; }
    void SetSpineClosed(bool closed);
    // An int and not a bool, matching the 32-bit member and the argument of init_create. The
    // direction concerns the order of the stations, so it matters to a walk from the start to the
    // end station.
    void SetAscending(int on);

    virtual int size_of();
    // Sets the caller's pointer to an array of station pointers and writes the number of elements
    // to count. The stations are the live ones and not copies; a station deleted afterwards leaves
    // its entry in that array unusable.
    virtual void query_all_gls_systems(GLS*** out, int* count);
    // Test the result before reading the two limits; on false they cannot be relied on.
    virtual bool query_par_limits(tag_t object, double out[2]);
    virtual void refresh();
    virtual void reverse();
    virtual void print();
    virtual GLS* create_system(double key, double origin_param, DYNVEC_data_t* data, bool is_end);
    virtual void set_current_system(tag_t object);
    virtual GLS* get_current_system();
    virtual void get_end_systems(GLS** start, GLS** end);
    virtual tag_t make_next_system_current(tag_t object);
    virtual void get_curr_sys_handle_positions(double pos[9], double* param);
    virtual void get_current_system_csys(double* out);
    // Same arguments and int result as GLS::update_system, applied to the current station, so a
    // refusal from the vector can reach the caller.
    virtual int update_current_system(tag_t object, double param, DYNVEC_data_t* data);
    virtual void SetLength2InCurrentSystem(const char* text);
    virtual void update_angle_arcs(DYNVEC_data_t* data);
    virtual void update_length_bar_offsets(double offset);
    virtual void update_angle_handle_positions(double degrees);
    // Afterwards start_gls, end_gls and current_gls must not refer to the removed station. Fetch
    // pointers obtained earlier from the getters again instead of reusing them.
    virtual bool delete_system(tag_t object);
    // Three answers at once: whether the object belongs to an end station, which part it is, and
    // at which end. The two outputs have a meaning just when the result is true.
    virtual bool is_disp_obj_of_ends(tag_t object, DYNVEC_disp_obj_type_t* type, GLS_sys_position_t* position);
    virtual void blank_all(bool hide);
    virtual GLS* get_gls_by_object(tag_t object);
    // The tag limits the change to one station. set_transition_for_all takes the same law number
    // and code without a tag and reaches the whole set.
    virtual void set_transition_type(int handle_type, int code, tag_t object);
    virtual void set_transition_for_all(int handle_type, int code);
    virtual int get_transition_type(int handle_type, tag_t object);
    virtual void set_range_info_for_all(const bool check[2], const double length_range[2], const double angle_range[2]);
    virtual DYNVEC_disp_obj_type_t get_object_type(tag_t object);
    virtual void get_curr_sys_len_and_ang(char* length, char* angle);
    virtual int GetCurrentLengthHandleType();
    virtual void sync_current_length_and_arc(bool from_length);
    virtual void set_allow_length_def_by_arc(bool allow);
    virtual GLS* query_system(double key);
    virtual bool insert_system(GLS* station);
    // The parameter is declared as hide, like that of GLS::BlankDynamicVector2, whereas
    // SetLength2LawEnabled takes on. Do not pass the same flag to both without checking its sense.
    virtual void EnableLength2Law(bool hide);
    virtual void SetSymmetricLength2All();
    // Turns a spine parameter into a key for a new station between others. The key and the
    // parameter are two different numbers, as the separate arguments of create_system show, so one
    // must not be passed for the other.
    virtual double FindKeyForMiddleSystem(double param);
    virtual void UpdateKeys();

private:
    void create_ordered_set();
    // Just the declaration of the template is here: a source file that calls it needs its body in
    // sight. The callable is taken by forwarding reference, so lambdas with captured state work
    // without a copy. Changing the set from within the callable would disturb the walk.
    template <class F> void for_all(F&& f);

public:
    static Norvik::OM::AttributeId m_spineStartParameterAttId;
    static Norvik::OM::AttributeId m_spineEndParameterAttId;
    static Norvik::OM::AttributeId gls_systemsAttId;
    static Norvik::OM::AttributeId start_glsAttId;
    static Norvik::OM::AttributeId end_glsAttId;
    static Norvik::OM::AttributeId current_glsAttId;
    static Norvik::OM::AttributeId ascendingAttId;
    static Norvik::OM::AttributeId m_supportTwoLengthLawsAttId;
    static Norvik::OM::AttributeId m_length2LawEnabledAttId;
    static Norvik::OM::AttributeId m_lockEndLawsAttId;
    static Norvik::OM::AttributeId m_spineColsedAttId;

protected:
    double m_spineStartParameter;
    double m_spineEndParameter;
    // The set is reached by pointer and has to be created by create_ordered_set before a station
    // can be added.
    Norvik::OM::Set* gls_systems;
    // These three refer to stations that are also reached through the set, so they are additional
    // pointers and not additional stations. Cleanup through the set and through these pointers as
    // well would handle a station twice.
    GLS* start_gls;
    GLS* end_gls;
    GLS* current_gls;
    std::int32_t ascending;
    bool m_supportTwoLengthLaws;
    bool m_length2LawEnabled;
    bool m_lockEndLaws;
    // The field behind IsSpineClosed and SetSpineClosed. Its attribute id has the same spelling;
    // keep the two names in step.
    bool m_spineColsed;
};

}  // namespace Norvik

// The update type that a pick (is_drag false) or a drag of the handle's part
// `tag` asks for; DYNCS_UPDATE_NONE for bars and tags of no part.
BREVEL_API DYNCS_update_type_t DYNCS_get_update_type(Norvik::DYNCS* handle, tag_t tag, bool is_drag);
