// Persistent classes of the studio spline: the spline object, its point and
// pole constraints and the manager of the splines one command edits.
//
// The members are the persistent attributes in descriptor order (the order
// of the registration table). The spline's behaviour is in stsp_definitions,
// the manager's in stsp_manager_definitions, the position's in
// stsp_cnstr_definitions.
#pragma once

#include <cstdint>

#include "hxfeature/frec.h"
#include "hxmath/point3.h"

#include "frame/persistent_class.h"
#include "hxcore/om_set.h"
#include "handles/handle_records.h"

namespace Norvik {

// STSP and STSP_cnstr refer to each other, so at least one must be declared before it is defined.
// Pointers are all that is needed here; a source file that reaches into one of these objects needs
// its full definition.
class DYNCS;
class DYNUV;
class STSP;
class STSP_cnstr;
class STSP_manager;
}  // namespace Norvik

// These belong to the global namespace. Declared inside Norvik they would be new, unrelated types,
// and the signatures below would no longer match the definitions.
struct STSP_UI_data_t;
struct STSP_UI_drag_data_t;
struct STSP_UI_sel_data_t;
struct BCURVE_GENERAL_data_s;
struct BCURVE_DATA;
struct STSP_sketch_snap_s;
struct DLG_cb_data_s;
struct QJUI_value_cb_s;
namespace brevel::stsp {
// Passed by reference in STSP's private event steps, so a declaration is enough and the steps work
// on the caller's mark, not on a copy.
class OperationMark;
}

namespace Norvik {

BREVEL_API extern Norvik::OM::ClassId STSP_cnstrClassId;
BREVEL_API extern Norvik::OM::ClassId STSP_managerClassId;
BREVEL_API extern Norvik::OM::ClassId STSPClassId;

// The parameters are those of STSP::init_create. The three factories take different starting
// points: a spline and a manager start from the dialog's record, a constraint from the spline it
// belongs to.
class BREVEL_API STSPFactory {
public:
    static STSP* create(STSP_UI_data_t* record, int ascending);
};
class BREVEL_API STSP_cnstrFactory {
public:
    static STSP_cnstr* create(STSP* spline);
};
class BREVEL_API STSP_managerFactory {
public:
    static STSP_manager* create(STSP_UI_data_t* record);
};

// One position of a spline with the objects that constrain it: separate tags hold the point, the
// G1 direction and magnitude, and the G2 and G3 conditions. It also keeps the marker, the symbol
// and the tool shown for it, plus a pointer back to its spline. Since the virtual operations
// follow the operation table, inserting, removing or moving one shifts the slots behind it, and
// code compiled against the old order would call the wrong operation.
class BREVEL_API STSP_cnstr : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(STSP_cnstr)
    BREVEL_DESTROY_CHAIN

public:
    // Virtual operations in the order of the class's operation table. Kinds
    // are STSP_UI_cnstr_type_t, methods STSP_UI_cnstr_method_t, direction
    // types STSP_UI_parm_dir_t (stsp_ui_geometry.h).
    virtual tag_t get_constraint(int kind);
    // The kind selects which of the constraint tags is meant. Both kind and method are plain ints,
    // so the compiler does not notice when one is passed for the other.
    virtual void set_constraint(int kind, tag_t tag);
    virtual int get_symmetric();
    virtual double get_key();
    virtual void set_key(double value);
    virtual tag_t get_point_pole_handle();
    virtual bool is_point_pole_type(tag_t handle);
    virtual int get_spec_tool_handle_type(tag_t handle);
    virtual tag_t get_spec_tool_handle(int part);
    virtual int get_constr_type(tag_t handle);
    // The size in an array parameter is only a note to the reader: the function receives a
    // pointer, and the caller must provide room for three doubles. This holds for the other array
    // parameters in these classes too.
    virtual bool get_constr_handle_pos(int kind, double position[3]);
    // Count of the G0 point, G1 direction, G2 and G3 tags that are set (the
    // G1 magnitude is not counted).
    virtual int get_num_constraints();
    virtual int get_cnstr_method();
    virtual void set_cnstr_method(int method);
    virtual DYNCS* get_cnstr_tool();
    virtual void set_cnstr_tool(DYNCS* tool);
    virtual bool get_cnstr_tool_update_flag();
    virtual void set_cnstr_tool_update_flag(bool value);
    // The setter takes six doubles and the getter gives back three. A caller that wants to save
    // and restore the whole record cannot do so with this pair alone.
    virtual void get_move_dir_info(double origin[3], int* condition);
    virtual void set_move_dir_info(const double line[6], int condition);
    // The position is stored as three plain doubles in m_beginDragPosition but handed out as a
    // Point3. The setter has no argument, so the value cannot be chosen by the caller.
    virtual void GetBeginDragPosition(Norvik::Math::Point3* position);
    virtual void SetBeginDragPosition();
    virtual int GetG1DirectionType();
    virtual void SetG1DirectionType(int type);
    virtual bool GetAutoConstraint();
    virtual void SetAutoConstraint(bool value);
    virtual bool GetAutoCnstrTypeDirection(int* ctype, int* g1_dir_type);
    // The general entry for changing a constraint, and the only one here that takes both a drag
    // record and a snap flag. The private update_ methods are its kind of steps: some of them pass
    // the results on in arrays of four tags, which write_back takes as well.
    virtual int update_constraint(int kind, tag_t tag, STSP_UI_drag_data_t* drag, bool snap);
    virtual int adopt_g1_direction(int uv_part);
    virtual void calculate_help_dir(double vector[3]);
    virtual bool get_constraint_info(double direction[3], double* magnitude, double curvature[3],
                                     double derivative[3]);
    virtual void sync_so_with_g0_handle();
    virtual void LogAllObjectsToDelete();
    virtual void delete_constraint(int kind);
    virtual void make_g0_dumb();
    virtual void AskCnstrMethodAndG1DirType(int* method, int* type);
    virtual void LoadConstrMethod(int ctype, int g1_dir_type);
    virtual void SwitchG1DirectionType();
    virtual void ChangeAutoProperty(bool on);
    // Answers through the bool whether the vector was filled, so the array should not be read
    // after false. The same pattern is used by the other queries here that return bool next to an
    // output array.
    virtual bool get_g0_or_g1_value(int kind, double vector[3]);
    virtual bool is_constraint_so(int kind);
    virtual bool is_g0_on_object(bool* on_object);
    virtual bool IsG0OnSurface();
    virtual bool is_g1_on_object();
    virtual bool get_uv_direction(double position[3], double uv[2], double tangent[3], double second[3],
                                  bool* reversed);
    virtual double GetG1SectionAngle();
    virtual bool get_on_object_g1_info(tag_t* parent, int* type, int* code);
    virtual void get_constraint_parent(int kind, Norvik::OM::Set* parents);
    // The two parameters of the point on its parent come back as tags, not as numbers; a caller
    // that wants values has to evaluate them.
    virtual bool get_infer_point_info(tag_t* parent, tag_t parameters[2], double position[3]);
    virtual bool GetInferDirectionInfo(tag_t* parent, tag_t parameters[2]);
    virtual int get_assigned_constr_type();
    virtual void assign_key(bool append);
    virtual void update_constr_tool(DYNCS_update_data_t* update);
    virtual void update_constr_tool_size(double size);
    virtual void blank_point_pole(bool hide);
    virtual void create_point_pole();
    virtual void delete_point_pole();
    virtual void update_point_pole_geometry();
    virtual void update_constr_symbols_display();
    virtual void SetPointPoleUVGeometry(const double uv[2]);
    // The plane comes before the origin here, while STSP::calculate_drag_plane and
    // get_xyz_uv_tool_drag_plane take the origin first. Both are plain double pointers to the
    // compiler, so swapped arguments compile, and nine values would then be written into room for
    // three.
    virtual void get_drag_plane(tag_t handle, double plane[9], double origin[3]);
    virtual void print();

    // Not virtual, and it has the same parameter as STSP_cnstrFactory::create. The spline given
    // here is the one the constraint belongs to.
    void init_create(STSP* spline);
    void SetCanJournalDeletion(bool value);
    void Activate(bool on);
    bool GetCanJournalDeletion() const { return m_canJournalDeletion; }
    tag_t get_pos_tag() const { return pos_tag; }
    // Reads the stored member directly, without the virtual call that get_cnstr_method makes.
    int cnstr_method_value() const { return cnstr_method; }
    // A plain pointer to the owning spline; holding it does not keep the spline alive.
    STSP* get_spline() const { return spline_object; }

private:
    // The private part splits the work of the public operations. The int results are status values
    // for the calling step, so a new caller has to pass them on and not drop them.
    void set_symmetric_direction(tag_t tag);
    // A replaced or removed object of the kind goes: journalled, or logged
    // for deletion after the G1 direction was removed.
    void delete_replaced(int kind, tag_t object);
    void require_tool() const;
    // The curve and face variants share their outputs, but only the face variant reports a
    // reversed direction. Code that handles both has to give the flag a value itself in the curve
    // case.
    bool curve_uv_direction(tag_t curve, double uv[2], double tangent[3], double second[3]);
    bool face_uv_direction(tag_t face, double uv[2], double tangent[3], double second[3], bool* reversed);
    void set_marker_geometry();
    void redraw_marker_and_symbol();
    // The updating operations' steps (stsp_cnstr_updates).
    int update_g0(tag_t tag, const STSP_UI_drag_data_t* drag);
    int update_magnitude(const STSP_UI_drag_data_t* drag);
    int update_symmetric();
    int update_inferred(tag_t tag, bool snap, tag_t inferred[3], bool* made);
    int infer_again(int direction_type, int request_kind, tag_t parent, const tag_t parameters[2], bool was_auto);
    int update_free(int kind, const STSP_UI_drag_data_t* drag, tag_t tags[4]);
    // Takes all four tags together, so a step that changes one of them must still fill in the
    // other three with the values that are to stay.
    void write_back(const tag_t tags[4]);

public:
    static Norvik::OM::AttributeId point_pole_geometryAttId;
    static Norvik::OM::AttributeId keyAttId;
    static Norvik::OM::AttributeId move_dir_infoAttId;
    static Norvik::OM::AttributeId m_beginDragPositionAttId;
    static Norvik::OM::AttributeId spline_objectAttId;
    static Norvik::OM::AttributeId cnstr_toolAttId;
    static Norvik::OM::AttributeId pos_tagAttId;
    static Norvik::OM::AttributeId slope_dir_tagAttId;
    static Norvik::OM::AttributeId slope_mag_tagAttId;
    static Norvik::OM::AttributeId curvature_tagAttId;
    static Norvik::OM::AttributeId m_dCurvatureTagAttId;
    static Norvik::OM::AttributeId symmetricAttId;
    static Norvik::OM::AttributeId point_poleAttId;
    static Norvik::OM::AttributeId g_symbolAttId;
    static Norvik::OM::AttributeId point_pole_rootAttId;
    static Norvik::OM::AttributeId cnstr_methodAttId;
    static Norvik::OM::AttributeId is_c1_conditionAttId;
    static Norvik::OM::AttributeId m_g1DirectionTypeAttId;
    static Norvik::OM::AttributeId need_cnstr_tool_updateAttId;
    static Norvik::OM::AttributeId m_autoConstraintAttId;
    static Norvik::OM::AttributeId m_canJournalDeletionAttId;

protected:
    // The members are ordered by size: doubles, pointers, 32-bit values, then single bytes. This
    // avoids gaps between the groups: the first four members are 3 + 1 + 6 + 3 = 13 doubles, 104
    // bytes, and the pointers follow directly. A new member belongs in its size group, with its id
    // at the same place in the list above.
    double point_pole_geometry[3];
    double key;
    double move_dir_info[6];
    double m_beginDragPosition[3];
    // A position works on its spline through this pointer, and the spline reaches its positions
    // through its constraints set, so the link has to be kept right on both sides.
    STSP* spline_object;
    DYNCS* cnstr_tool;
    // This tag and the four after it are the constraint objects themselves. The point pole, symbol
    // and root further down are display objects, so replacing a marker does not by itself change a
    // constraint.
    tag_t pos_tag;
    tag_t slope_dir_tag;
    tag_t slope_mag_tag;
    tag_t curvature_tag;
    tag_t m_dCurvatureTag;
    // A 32-bit integer, and get_symmetric returns it as int, so it can carry more than yes or no.
    // The same goes for is_c1_condition despite its name.
    std::int32_t symmetric;
    tag_t point_pole;
    tag_t g_symbol;
    tag_t point_pole_root;
    std::int32_t cnstr_method;
    std::int32_t is_c1_condition;
    std::int32_t m_g1DirectionType;
    // A request flag: the tool is brought up to date later by the code that tests it, so a change
    // that affects the tool has to set it.
    bool need_cnstr_tool_update;
    bool m_autoConstraint;
    bool m_canJournalDeletion;
};

// Holds the splines that one command edits and routes dialog events and handle queries to the
// current one. Beside the set of splines it keeps the state that outlives a single spline: the
// dialog's record, the original curve with its saved display data, the drag plane and the focus.
// Its operations follow a table too, so their order has to be kept.
class BREVEL_API STSP_manager : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(STSP_manager)
    BREVEL_DESTROY_CHAIN

public:
    void init_create(STSP_UI_data_t* record);
    // Virtual operations in the order of the class's operation table. Most
    // forward to the current spline and answer a default without one.
    virtual int get_size();
    virtual int init_spline();
    virtual void refresh();
    // The single entry for events, where the object is the handle concerned and client an untyped
    // pointer. The caller must pass the type that the event expects, as the compiler cannot check
    // it.
    virtual int manage_event(int event, tag_t object, void* client);
    virtual int load_frec(FEATURE_RECORD_p_t frec);
    virtual void update_ui_data(bool into_object);
    virtual void end_dbclick();
    virtual tag_t get_current_spline();
    virtual int get_current_spline_degree();
    virtual int get_current_spline_size();
    virtual bool is_point_pole_type(tag_t handle);
    // Whether the handle is a position marker, and the part of the xyz
    // tool, of the specify-constraint tool and of the uv tool it is (-1: none).
    virtual void get_object_type(tag_t handle, bool* marker, int* xyz_part, int* specify_part, int* uv_part);
    virtual int get_cnstr_method(tag_t handle);
    virtual int set_cnstr_method(tag_t handle, int method);
    virtual void reset_infer_cnstr_method();
    virtual void get_tool_g0_handles(tag_t* xyz, tag_t* uv);
    // The caller provides six flags, one for each method. STSP::GetPossibleConstraintMethods fills
    // an array of the same size, so both have to grow together if a method is added.
    virtual void GetPossibleConstraintMethods(tag_t handle, bool flags[6]);
    virtual bool can_infer_constraint(tag_t handle, bool* extracted);
    virtual void can_insert_pole(tag_t handle, bool* previous, bool* next);
    virtual int get_delete_event(tag_t handle, bool* has_magnitude);
    virtual bool is_end_constraint(tag_t handle);
    virtual bool is_periodic();
    virtual bool is_uv_translation_type(tag_t handle);
    virtual void blank_tool(tag_t handle);
    virtual int AssignSectionalDirection(tag_t direction);
    virtual bool GetSwitchG1DirPopupLabel(tag_t handle, const char** label);
    virtual void SwitchG1DirectionOnSurface(tag_t handle);
    virtual void remove_dbclick();
    virtual bool get_cursor_tip_and_msg(tag_t handle, int* cursor, const char** message);
    virtual tag_t get_focus();
    virtual void set_focus(tag_t handle);
    virtual void manage_dialog_focus(bool in);
    virtual int insert_pole(tag_t handle, bool next);
    virtual void ChangeAutoProperty(bool automatic);
    virtual void print();
    // Gives back an array of spline pointers and its length through the arguments. The count has
    // to be used as the limit, since nothing in the signature promises a closing null entry.
    virtual void query_all(STSP*** splines, int* count);
    virtual STSP* get_spline(tag_t handle);
    virtual void setup_drag_plane(tag_t handle, bool detached);

    // Two names for the same member. Either can return null when there is no current spline, so
    // callers must test the result before they use it.
    STSP* GetCurrentSplineObject() const { return current_spline_object; }
    STSP* get_current_spline_object() const { return current_spline_object; }
    tag_t GetOriginalSpline() const { return orig_spline; }
    // The cast from void* is unchecked. It is right only as long as client_data is set from an
    // STSP_UI_data_t pointer, as init_create receives; a null pointer stays null.
    STSP_UI_data_t* get_client_data() const { return static_cast<STSP_UI_data_t*>(client_data); }

private:
    // Edit sets and selection bookkeeping (stsp_manager_events).
    void STSP_manager__log_to_edit(tag_t handle, bool add, bool current);
    // These steps keep two records in line, the edit set and the host's selection, so a new path
    // that selects or deselects a handle should go through them and not change the set directly.
    void STSP_manager__clear_edit_sets();
    void STSP_manager__remove_duplicate_selection(bool deferred);
    int STSP_manager__gesture_step(int gesture);
    int STSP_manager__select_handle(bool deferred);
    void STSP_manager__deselect_handle();
    void STSP_manager__select_handles();
    void STSP_manager__deselect_handles();
    void STSP_manager__prepare_position_event(int gesture, bool deferred);
    // A drag runs through three steps: begin, any number of drag steps, then end. The translation
    // is worked out for each step from the handle and the gesture, and the end step closes what
    // the begin step set up.
    int STSP_manager__begin_drag();
    int STSP_manager__drag_step(int gesture);
    void STSP_manager__compute_drag_translation(tag_t handle, int gesture);
    void STSP_manager__end_drag();
    bool drag_position(tag_t handle, int gesture, double position[3]);
    int STSP_manager__double_click();
    void STSP_manager__replay_deferred_gesture();
    int to_splines(int event, tag_t object);
    // Loading, the original spline and its dependents (stsp_manager_load).
    int STSP_manager__load_spline(tag_t curve);
    int STSP_manager__load_selected_spline();
    // Setting and clearing the original spline are a pair. The hide flag changes what the user
    // sees, so a path that leaves the command early has to clear as well.
    void STSP_manager__set_original_spline(tag_t curve, bool hide);
    void STSP_manager__clear_original_spline();
    void STSP_manager__copy_analysis_record(bool to_original, bool force);
    void STSP_manager__set_analysis_flag(bool on);
    void STSP_manager__load_display_data();
    void STSP_manager__update_dependents();
    // Returns whether to go on and reports the coming deletion separately, so both answers must be
    // looked at: a caller can be allowed to continue without a deletion taking place.
    bool STSP_manager__confirm_defining_data_deletion(tag_t curve, bool loading, bool* will_delete);
    void STSP_manager__drop_defining_data();
    bool STSP_manager__remove_sketch_dimensions(tag_t curve);
    int STSP_manager__change_method();
    int STSP_manager__change_match_knots();
    int STSP_manager__finish_spline();
    void STSP_manager__add_spline_to_sketch();
    // Host undo callbacks (stsp_manager_definitions).
    static int STSP_manager__post_undo_cb(int mark, void* manager);
    static int STSP_manager__sketch_undo_cb(int mark, void* manager);
    void STSP_manager__sync_after_undo();
    // The undo callbacks are static and get the manager back as an untyped pointer. They have to
    // be unregistered before the manager goes away, or the host would call them with a pointer to
    // an object that no longer exists.
    void register_undo_callbacks();
    void unregister_undo_callbacks();

public:
    static Norvik::OM::AttributeId drag_planeAttId;
    static Norvik::OM::AttributeId drag_plane_originAttId;
    static Norvik::OM::AttributeId spline_objectsAttId;
    static Norvik::OM::AttributeId current_spline_objectAttId;
    static Norvik::OM::AttributeId edit_setAttId;
    static Norvik::OM::AttributeId client_dataAttId;
    static Norvik::OM::AttributeId orig_spline_ca_recAttId;
    static Norvik::OM::AttributeId orig_spline_viewsAttId;
    static Norvik::OM::AttributeId infer_gwifsAttId;
    static Norvik::OM::AttributeId dd_dataAttId;
    static Norvik::OM::AttributeId detached_drag_objectAttId;
    static Norvik::OM::AttributeId orig_splineAttId;
    static Norvik::OM::AttributeId focusAttId;

protected:
    // The plane and its origin form one value in two members. Anyone who writes one must write the
    // other in the same step, otherwise a drag is projected onto a mixture of two planes.
    double drag_plane[9];
    double drag_plane_origin[3];
    Norvik::OM::Set* spline_objects;
    // One of the members of spline_objects, held a second time for quick access. When a spline
    // leaves the set, this pointer must be changed as well if it points to that spline.
    STSP* current_spline_object;
    Norvik::OM::Set* edit_set;
    // Kept as void*, so every reader depends on the cast in get_client_data.
    void* client_data;
    void* orig_spline_ca_rec;
    // An array object held by value, unlike the sets above, which are pointers and can be null.
    Norvik::OM::VariableArray orig_spline_views;
    void* infer_gwifs;
    void* dd_data;
    tag_t detached_drag_object;
    tag_t orig_spline;
    tag_t focus;
};

// The spline being edited: its ordered positions, the degree, type and knots it is built with, and
// the curve object that results. Positions are added, moved or constrained first, then update_so
// builds the curve from them, and the tools are refreshed to match. Edits by dialog and by gesture
// share the same members, and the status and gesture fields carry a result from one event to the
// next. The order of the virtual operations is fixed by the operation table.
class BREVEL_API STSP : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(STSP)
    BREVEL_DESTROY_CHAIN

public:
    // Virtual operations in the order of the class's operation table.
    virtual void CreateBuilder();
    virtual void create_xyz_uv_tools();
    virtual void create_specify_constraint_tools();
    virtual tag_t get_spline_tag();
    // The current curve and the original have separate setters with the same signature. Only the
    // original has an inline getter, GetOrigSplineTag; the current one is read through the virtual
    // get_spline_tag.
    virtual void set_spline_tag(tag_t tag);
    virtual void set_orig_spline_tag(tag_t tag);
    virtual tag_t GetBuilder();
    virtual int get_degree();
    virtual void set_degree(int value);
    virtual int get_type();
    virtual void set_type(int value);
    virtual bool get_periodic();
    virtual void set_periodic(bool value);
    virtual bool get_match_knots();
    virtual void set_match_knots(bool value);
    virtual Norvik::OM::Set* get_constraints_set();
    virtual STSP_UI_data_t* get_client_data();
    virtual int get_cnstr_method(tag_t handle);
    virtual bool get_first_drag_pos_flag();
    virtual void set_first_drag_pos_flag(bool value);
    // The status of the last constraint application is kept in the object, so a step that is
    // called later can still read it. It has to be reset before it is used to judge a new attempt.
    virtual int get_constr_appln_status();
    virtual void set_constr_appln_status(int value);
    virtual int get_deferred_gesture();
    virtual void set_deferred_gesture(int value);
    virtual STSP_UI_drag_data_t* get_drag_data();
    virtual void SetBeginDragPositions();
    // The cached selection data is handed out as a plain pointer; free_cached_data ends its life,
    // so a pointer taken earlier must not be used after that call.
    virtual STSP_UI_sel_data_t* get_cached_data();
    virtual void set_cached_data(STSP_UI_sel_data_t* data);
    virtual tag_t get_guide_object();
    virtual tag_t get_original_uv_handle();
    virtual void set_original_uv_handle(tag_t handle);
    virtual int GetCachedUVHandleType();
    virtual void SetCachedUVHandleType(int type);
    virtual bool get_is_xyz_translation_handle();
    virtual void set_is_xyz_translation_handle(bool value);
    virtual bool get_xyz_uv_tool_moved();
    // The append flag decides the end at which the position is added, and the same flag runs on
    // through add_position and STSP_cnstr::assign_key, so the key and the place in the curve
    // agree.
    virtual int create_g0_constraint(tag_t point, bool append);
    virtual bool insert_constraint(STSP_cnstr* constraint);
    virtual int get_size();
    virtual int get_constr_index(STSP_cnstr* constraint);
    virtual bool is_member(STSP_cnstr* constraint);
    virtual bool is_end_constraint(tag_t handle);
    virtual STSP_cnstr* get_constraint(tag_t handle);
    virtual bool get_constraint_info(tag_t handle, double direction[3], double* magnitude, double curvature[3],
                                     double derivative[3]);
    // Five counts come back together, one argument for each kind. All are int pointers, so the
    // order of the arguments is the only thing that tells them apart.
    virtual int get_total_num_of_constrs(int* positions, int* g1, int* g2, int* g3, int* symmetric);
    virtual bool IsG0OnSurface(tag_t handle);
    // Both ends are answered through the arguments; a spline without positions has no ends, so the
    // pointers need a test before use.
    virtual void get_end_constraints(STSP_cnstr** first, STSP_cnstr** last);
    // The direction a new constraint at the position leans to (zero with
    // fewer than two positions).
    virtual void get_help_dir(STSP_cnstr* position, double vector[3]);
    // The curve of the spline: its build, keys, loading and journalling.
    virtual void reassign_keys();
    virtual int update_so();
    virtual void SyncAutoConstraints();
    virtual void JournalParameters();
    virtual void DeleteSO();
    // Loading and adopting take the same argument and differ only in name, so check at the call
    // which is meant: whether an existing curve is read, or becomes the object's own curve.
    virtual int load_so(tag_t curve);
    virtual int adopt_as_so(tag_t curve);
    virtual void reset_knots_or_parameters(bool knots, bool parameters);
    virtual int get_tool_type(tag_t handle);
    virtual bool is_uv_translation_type(tag_t handle);
    virtual void create_gwifs();
    virtual void unmanage_gwifs();
    virtual void manage_gwifs(STSP_cnstr* position);
    virtual void set_suppress_so_error(bool value);
    virtual void print();
    virtual void refresh();
    virtual void query_all(STSP_cnstr*** constraints, int* count);

    // Has the same parameters as STSPFactory::create. The second is an int that sets the direction
    // of the keys for the life of the spline.
    void init_create(STSP_UI_data_t* record, int ascending_keys);
    double GetParameter(int index) const;
    int GetNumberOfParameters() const;
    // The method is const, but the pointer it returns is not, so the snap data can be changed
    // through a const spline.
    void* GetSketchSnapData() const { return m_sketchSnapData; }
    void SetSketchSnapData(void* data);
    tag_t GetOrigSplineTag() const { return orig_spline_tag; }
    // Static, so it can be asked without a spline. The mask 0x18D8 has bits 3, 4, 6, 7, 11 and 12
    // set; a caller should test with a bitwise and, not compare for equality.
    static int GetSpecifyConstraintToolMask() { return 0x18D8; }
    void Activate(bool on);
    // The settings of the dialog copied into the spline (true) or back.
    virtual void UpdateUIData(bool into_object);

    // Positions: adding, deleting and inserting (stsp_positions). Events
    // 10001 to 10007 delete; the gestures go to the event operations.
    int manage_constraint(int event, tag_t handle);
    // The new position's handle comes back through the argument, so the drag can go on with it as
    // if it had been picked.
    int create_g0_for_detached_drag(tag_t* handle);
    int delete_constraint(int event, tag_t handle);
    void delete_g0_constraint(STSP_cnstr* constraint, int event, bool reset);
    // Takes the same event number as delete_constraint, because whether a position may go depends
    // on the kind of deletion as well as on the handle. Ask before deleting.
    bool is_cnstr_deletion_allowed(int event, tag_t handle);
    int get_delete_event(tag_t handle, bool* has_magnitude);
    void can_insert_pole(tag_t handle, bool* before, bool* after);
    // With after set, the pole goes behind the given handle, otherwise before it. can_insert_pole
    // answers both sides separately and should be asked first with the same handle.
    int insert_pole(tag_t handle, bool after);
    int insert_knot(const double position[3]);

    // The dialog's options and constraint admission (stsp_options).
    int change_method();
    int change_degree();
    int change_periodicity();
    int change_segmentation();
    int change_match_knots();
    // The report flag decides whether the user is told, so a query that only prepares a menu
    // should pass false. The reason for a refusal comes back in status.
    bool is_cnstr_application_allowed(tag_t handle, STSP_cnstr* position, int kind, bool report, int* status);
    void GetPossibleConstraintMethods(tag_t handle, STSP_cnstr* position, bool flags[6]);
    bool can_enable_datums(tag_t handle, int* status);
    void config_sel_for_datums(bool datums);

    // Constraint methods, directions on faces and the inference fields
    // (stsp_methods).
    int set_cnstr_method(tag_t handle, int method);
    void reset_infer_cnstr_method();
    bool can_infer_constraint(STSP_cnstr* position, bool* extracted);
    bool can_infer_constraint_at_obj(tag_t handle, bool* extracted);
    void ChangeAutoProperty(bool automatic);
    int adopt_g1_direction(tag_t handle);
    int AssignSectionalDirection(tag_t object);
    bool GetSwitchG1DirPopupLabel(tag_t handle, const char** label);
    void SwitchG1DirectionOnSurface(tag_t handle);
    void highlight_parents();
    // The handle and the data of the inference fields are two members with separate getters;
    // having one does not prove that the other is set.
    tag_t get_gwif_handle() const { return gwif_handle; }
    void* get_gwifs() const { return gwifs_dlg_data; }

    // The translation tools (stsp_tools).
    int GetUIHandleType(tag_t handle);
    bool is_xyz_translation_type(tag_t handle);
    bool IsSectionHandleInFocus();
    void get_tool_g0_handles(tag_t* xyz, tag_t* uv);
    void get_xyz_uv_tools(DYNCS** xyz, DYNUV** uv);
    bool can_display_uv_tool(STSP_cnstr* position);
    void display_xyz_uv_tool(tag_t handle, bool hide, bool log);
    void update_xyz_uv_tool(int tool, tag_t handle);
    // The first argument of the focus and tool methods is a plain number that selects the xyz or
    // the uv tool, so the same value must be used to set and to ask the focus.
    void set_focus(int tool, tag_t part, int item, bool highlight);
    tag_t get_focus(int tool);
    void process_xyz_uv_deselect(int tool, tag_t handle);
    // The begin, position and end methods of a tool drag belong together and are to be called in
    // this order, as for the manager's own drag steps.
    int process_xyz_uv_begin_drag(tag_t handle);
    int process_xyz_uv_drag_position(tag_t handle, const double cursor[3]);
    void process_xyz_uv_end_drag();
    void get_xyz_uv_tool_drag_plane(tag_t handle, double origin[3], double plane[9]);
    void get_xyz_uv_tool_handle_pos(tag_t handle, double position[3]);
    void* get_guide_curve() const { return guide_curve; }

    // The specify-constraint tools, handle queries, the edit set and the
    // held-back gesture (stsp_cnstr_tools).
    void update_all_tools(bool all, bool assign, STSP_cnstr* except);
    // The position given as except is left out, so a tool that is being dragged is not moved by
    // the update it causes itself.
    void update_constr_tools(bool all, STSP_cnstr* except);
    void update_constr_tool_arcs(tag_t handle, const double position[3]);
    void release_cnstr_tool(STSP_cnstr* position);
    void get_position(tag_t handle, double position[3]);
    void get_nth_position(int index, double position[3]);
    void get_end_position(double position[3]);
    bool calculate_drag_plane(tag_t handle, double origin[3], double plane[9]);
    bool calculate_detached_drag_plane(double origin[3], double plane[9]);
    // The order of the outputs differs from STSP_manager::get_object_type: here the
    // specify-constraint part comes before the xyz part, there after it. Both are int pointers, so
    // arguments copied from one call to the other compile and silently exchange the two answers.
    void get_object_type(tag_t handle, bool* marker, int* specify_part, int* xyz_part, int* uv_part);
    int get_edit_set_size();
    // Walks the edit set by handle, not by index: the handle returned by one call is the argument
    // of the next.
    tag_t get_next_in_edit_set(tag_t after);
    bool is_member_of_edit_set(tag_t handle);
    void log_to_edit(tag_t handle, bool add, bool unhighlight);
    void refresh_edit_set();
    void deselect_edit_set();
    void cache_selection_data(int gesture);
    void free_cached_data();
    bool get_cursor_tip_and_msg(tag_t handle, int* cursor, const char** text);

    // Poles tied to constrained ends (stsp_pole_ties).
    void set_move_dir_info_for_poles(bool reset_all);
    void sync_so_with_g0_handle_for_poles();
    void set_tool_update_flags_at_ends(bool only_edited);
    void reset_tool_update_flags_for_all();
    void load_influenced_pole_set();
    void refresh_influenced_pole_set();
    bool is_influenced_pole(STSP_cnstr* constraint);

    // The event operations (stsp_definitions_internal).
    int STSP__single_or_snap_position(int gesture);
    int STSP__drag_or_snap_drag_position();
    int STSP__begin_drag();
    int STSP__end_drag();
    int STSP__single_selection();
    int STSP__assign_symmetric_constraint();
    int STSP__infer_constraint_at_first_position();
    int STSP__infer_constraint_at_any_position(int method, tag_t handle);
    int STSP__apply_section_angle(const char* angle);
    void STSP__remove_inferred_constraints(STSP_cnstr* position);
    int STSP__create_so_point(tag_t* point);
    tag_t STSP__create_point_in_drawing_plane(tag_t view, const double screen[2]);
    bool STSP__same_as_last_point(tag_t point);
    // Takes a translation as well as a point, so a move can be tested against the neighbouring
    // positions before it is carried out.
    bool STSP__same_as_neighbor(STSP_cnstr* constraint, tag_t point, const double translation[3]);
    bool STSP__start_and_end_coincide();
    bool STSP__can_move_member(int size, STSP_cnstr* constraint, bool dragged);
    bool STSP__is_snap_on_own_spline();
    void STSP__give_constr_appl_status_message(int status);

    // A spline drawn in a sketch (stsp_sketch).
    void map_spline_for_drafting_sketch(tag_t old_curve, tag_t new_curve, bool keep_depth);
    void assign_sketch_constraints(tag_t sketch);
    void SaveSketchSnapData();
    void STSP__add_sketch_constraints(tag_t sketch);
    void STSP__build_sketch_snap_data();
    void STSP__classify_sketch_snap_point(tag_t point, STSP_sketch_snap_s* record);

private:
    // Direct writes of pointer attributes: logged first, so undo restores them.
    void write_pointer(void*& field, void* value);
    // The drag's guide evaluator: held without a log entry (see its definition).
    void hold_guide_curve(void* guide);
    // The curve refresh after a build: evaluated first when asked.
    int refresh_curve(bool evaluate);
    // Gets the curve data by const reference and returns a status; the data stays the caller's to
    // release.
    int build_curve(const BCURVE_GENERAL_data_s& data);
    // Replaces an array attribute's values (logged through the setters).
    void set_doubles(Norvik::OM::AttributeId att, int count, const double* values);
    // A template is needed because a DYNCS* or DYNUV* member cannot bind to the void*& of
    // write_pointer. Tool is deduced from both arguments, so they must have the same type, and a
    // bare nullptr does not compile: pass a typed null pointer.
    template <typename Tool>
    void own_tool(Tool*& field, Tool* tool);
    int add_position(tag_t point, bool append);
    int add_port_positions(tag_t point, tag_t port);
    bool replace_positions_by_poles(const BCURVE_DATA& curve, bool reset_on_delete);
    void capture_knots(const BCURVE_DATA& curve);
    bool in_sketch_case();
    void update_sketch_vertices(const int* indices, int count, bool add, bool toggle_closed);
    int STSP__current_gesture();
    int STSP__cache_gesture();
    void STSP__free_cached_gesture();
    // The typed values of the translation tools and the inference toggles.
    static void xyz_value_changed(DYNCS_gwif_type_t kind, DYNCS_gwif_item_t item, unsigned int handle, void* spline,
                                  DLG_cb_data_s* dialog, QJUI_value_cb_s* value);
    // Static like the xyz variant, because the host calls it without an object; the spline arrives
    // as void* and must be the pointer that was registered with the tool.
    static void uv_value_changed(DYNUV_gwif_type_t kind, DYNUV_gwif_item_t item, unsigned int handle, void* spline,
                                 DLG_cb_data_s* dialog, QJUI_value_cb_s* value);
    tag_t STSP__ask_dragged_position_handle();
    int move_edited_positions(tag_t dragged, int gesture, bool* moved);
    int drag_constraint_tool(tag_t handle, bool* moved, bool* move_dirs);
    static int infer_toggled(DLG_cb_data_s* dialog, void* spline, QJUI_value_cb_s* value);
    void show_tool_at(int tool, tag_t handle, bool log);
    void take_tool_off(tag_t handle, bool log);
    // The shared ending of the event operations. The status and the moved flag of the operation go
    // in, so each operation should leave through here and not return early once its mark exists.
    int STSP__common_end(brevel::stsp::OperationMark& mark, int status, bool moved, bool undo_on_101, int end_flags,
                         bool move_dirs);
    int STSP__edit_selected_position(brevel::stsp::OperationMark& mark, int gesture);
    int STSP__ask_g0_object_type(STSP_cnstr* c);
    void STSP__refresh_translation_tool(tag_t handle, int before, int after);
    static Norvik::OM::AttributeId end_cnstr_keyAttId;
    static Norvik::OM::AttributeId knotsAttId;
    static Norvik::OM::AttributeId parametersAttId;
    static Norvik::OM::AttributeId constraintsAttId;
    static Norvik::OM::AttributeId influenced_polesAttId;
    static Norvik::OM::AttributeId client_dataAttId;
    static Norvik::OM::AttributeId edit_setAttId;
    static Norvik::OM::AttributeId drag_dataAttId;
    static Norvik::OM::AttributeId cached_dataAttId;
    static Norvik::OM::AttributeId specify_cnstr_toolAttId;
    static Norvik::OM::AttributeId xyz_toolAttId;
    static Norvik::OM::AttributeId uv_toolAttId;
    static Norvik::OM::AttributeId guide_curveAttId;
    static Norvik::OM::AttributeId gwifs_dlg_dataAttId;
    static Norvik::OM::AttributeId m_sketchSnapDataAttId;
    static Norvik::OM::AttributeId spline_tagAttId;
    static Norvik::OM::AttributeId orig_spline_tagAttId;
    static Norvik::OM::AttributeId m_builderAttId;
    static Norvik::OM::AttributeId typeAttId;
    static Norvik::OM::AttributeId degreeAttId;
    static Norvik::OM::AttributeId constr_appln_statusAttId;
    static Norvik::OM::AttributeId deferred_gestureAttId;
    static Norvik::OM::AttributeId xyz_handleAttId;
    static Norvik::OM::AttributeId uv_handleAttId;
    static Norvik::OM::AttributeId original_uv_handleAttId;
    static Norvik::OM::AttributeId m_cachedUVHandleTypeAttId;
    static Norvik::OM::AttributeId guide_objectAttId;
    static Norvik::OM::AttributeId gwif_handleAttId;
    static Norvik::OM::AttributeId ascendingAttId;
    static Norvik::OM::AttributeId periodicAttId;
    static Norvik::OM::AttributeId match_knotsAttId;
    static Norvik::OM::AttributeId first_drag_pos_recdAttId;
    static Norvik::OM::AttributeId is_xyz_translation_handleAttId;
    static Norvik::OM::AttributeId xyz_uv_tool_movedAttId;
    static Norvik::OM::AttributeId suppress_so_errorAttId;

protected:
    double end_cnstr_key;
    // The knots and parameters are arrays held by value. set_doubles replaces the contents through
    // the logged setters; writing into them directly would bypass the log that undo relies on.
    Norvik::OM::VariableArray knots;
    Norvik::OM::VariableArray parameters;
    // The positions of the spline. The influenced poles are a second set of the same kind of
    // objects, so a deleted position must disappear from both.
    Norvik::OM::Set* constraints;
    Norvik::OM::Set* influenced_poles;
    void* client_data;
    Norvik::OM::Set* edit_set;  // a tag set: the handles are display objects
    void* drag_data;
    void* cached_data;
    DYNCS* specify_cnstr_tool[3];
    DYNCS* xyz_tool;
    DYNUV* uv_tool;
    // Held through hold_guide_curve without a log entry, so undo does not bring back an earlier
    // value. It should be treated as valid for the running drag only.
    void* guide_curve;
    void* gwifs_dlg_data;
    void* m_sketchSnapData;
    // The curve built from the positions, kept apart from the original it came from, so one can be
    // replaced without losing the other.
    tag_t spline_tag;
    tag_t orig_spline_tag;
    tag_t m_builder;
    std::int32_t type;
    std::int32_t degree;
    std::int32_t constr_appln_status;
    std::int32_t deferred_gesture;
    tag_t xyz_handle;
    tag_t uv_handle;
    tag_t original_uv_handle;
    std::int32_t m_cachedUVHandleType;
    tag_t guide_object;
    tag_t gwif_handle;
    std::int32_t ascending;
    // The flags close the layout as the smallest members. A new flag goes here, with its id at the
    // same place in the id list and its definition in the source file.
    bool periodic;
    bool match_knots;
    bool first_drag_pos_recd;
    bool is_xyz_translation_handle;
    bool xyz_uv_tool_moved;
    bool suppress_so_error;
};

}  // namespace Norvik
