// Persistent classes of the variational-sweep dialog: its expressions,
// planes, axes, dimensions, sections and the on-path and parameters objects.
//
// The members are the persistent attributes in descriptor order (the order
// of the registration table). The element base is in vsweep_ui_element, the
// expression element in vsweep_ui_expression.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/persistent_class.h"
#include "hxmath/point3.h"

struct CONSTR_MNGMT_data_t;
struct DLG_cb_data_s;
struct DYN_POP_manager_list_s;
struct GIT_popup_event_s;
struct GIT_pick_s;
struct MT_item_s;
struct QJUI_selection_s;
struct QJUI_value_cb_s;

namespace Norvik {

// Host classes the attributes refer to.
class EXP_expression;
class FEATURE_RECORD;
class VSWEEP_ui_axis;
class VSWEEP_ui_on_path;
class VSWEEP_ui_dimension;
class VSWEEP_ui_expression;
class VSWEEP_ui_plane;
class VSWEEP_ui_section;
class VSWEEP_ui_parms;
class VSWEEP_parms;

BREVEL_API extern Norvik::OM::ClassId VSWEEP_uiClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_expressionClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_planeClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_axisClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_dimensionClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_sectionClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_on_pathClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_parmsClassId;

class BREVEL_API VSWEEP_ui_planeFactory {
public:
    // A plane element on `path` (0: none yet) at the position `expression`
    // gives, on `datum` (0: a temporary datum plane of its own), updating
    // `update_object` after a change. A null record makes the element one of
    // its own.
    static VSWEEP_ui_plane* Create(tag_t datum, EXP_expression* expression, tag_t path, int index,
                                   Norvik::OM::Object* update_object, CONSTR_MNGMT_data_t* record);
};

class BREVEL_API VSWEEP_ui_axisFactory {
public:
    // As the plane; a shared parameter gives the axis no widget of its own.
    static VSWEEP_ui_axis* Create(tag_t datum, EXP_expression* expression, tag_t path, int index,
                                  Norvik::OM::Object* update_object, CONSTR_MNGMT_data_t* record,
                                  bool shared_parameter);
};

class BREVEL_API VSWEEP_ui_on_pathFactory {
public:
    // Runs the on-path dialog to its end; on OK the datum plane and axis
    // features come out. The caller deletes the object (OM_delete_object).
    static VSWEEP_ui_on_path* Create(FEATURE_RECORD** plane, FEATURE_RECORD** axis, int* response);
    // Runs the dialog on existing datums; a missing record is read from its feature.
    static VSWEEP_ui_on_path* Edit(CONSTR_MNGMT_data_t* plane_record, CONSTR_MNGMT_data_t* axis_record,
                                   FEATURE_RECORD* plane, FEATURE_RECORD* axis, int* response);
};

class BREVEL_API VSWEEP_ui_expressionFactory {
public:
    // A new expression element bound to `expression` (or unbound), with an
    // on-screen widget when `with_widget` is set.
    static VSWEEP_ui_expression* Create(EXP_expression* expression, int index, char* unit_label,
                                        Norvik::OM::Object* parent, bool with_widget);
};

// The element base: what every element of the variational-sweep dialogs
// answers when it does not handle a thing itself.
class BREVEL_API VSWEEP_ui : public Norvik::OM::SubObject {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui)

public:
    // True when the element took the pick.
    virtual bool gesture(QJUI_selection_s* selection);
    // True when the displayed object belongs to the element.
    virtual bool filter(tag_t object);
    virtual void apply();
    virtual void cancel();
    // May change *value; true when it did (the widget then shows the new value).
    virtual bool check_value(double* value);
    // Passes a change on to the owning element.
    virtual void on_change();

    // The host's update and undo-of-allocation operations of its methodic
    // objects (the stand-in's base class does not carry them, so the
    // element base declares them): update answers the host's success 0.
    virtual int update();
    virtual void on_undo_allocate();
};

class BREVEL_API VSWEEP_ui_expression : public VSWEEP_ui {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_expression)
    BREVEL_DESTROY_CHAIN
    friend class VSWEEP_ui_expressionFactory;

public:
    virtual EXP_expression* ask_exp();
    virtual void set_exp(EXP_expression* expression);
    virtual void set_exp_value(double value);
    virtual double ask_exp_value();
    // 0, or the host's evaluation code (nothing stored then).
    virtual int set_exp_text(const char* text);
    virtual const char* ask_exp_text();
    virtual void reset();
    virtual void hide_gwif();
    virtual void show_gwif();
    virtual void focus();
    virtual void absolute_position(double* point, int* offset);
    virtual void cursor_position(int* position);
    virtual const char* ask_name();

    void apply() override;
    void cancel() override;
    void on_change() override;
    void on_undo_allocate() override;

    // The widget's callbacks (client data: the element).
    static int exp_value_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
    static int exp_name_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);

    // The widget's identifier for an element of index `index`.
    static constexpr int kWidgetIdBase = 125011;

protected:
    void InitCreate(EXP_expression* expression, int index, char* unit_label, Norvik::OM::Object* parent,
                    bool with_widget);

private:
    void create_gwif(int index, const char* unit_label);
    void notify_change();
    void edit_expression(const char* text);
    void set_string(const Norvik::OM::AttributeId& att, const char* text);
    const char* ask_string(const Norvik::OM::AttributeId& att);
    void delete_gwif();

public:
    static Norvik::OM::AttributeId valueAttId;
    static Norvik::OM::AttributeId expAttId;
    static Norvik::OM::AttributeId exp_textAttId;
    static Norvik::OM::AttributeId original_exp_textAttId;
    static Norvik::OM::AttributeId gwifAttId;
    static Norvik::OM::AttributeId parentAttId;
    static Norvik::OM::AttributeId exp_nameAttId;
    static Norvik::OM::AttributeId original_exp_nameAttId;

protected:
    double value;
    EXP_expression* exp;
    Norvik::OM::VariableArray exp_text;
    Norvik::OM::VariableArray original_exp_text;
    void* gwif;
    void* parent;
    Norvik::OM::VariableArray exp_name;
    Norvik::OM::VariableArray original_exp_name;
};

class BREVEL_API VSWEEP_ui_plane : public VSWEEP_ui {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_plane)
    BREVEL_DESTROY_CHAIN

public:
    virtual tag_t ask_datum_tag();
    virtual tag_t ask_display_obj();
    // Puts the element on a path (picked through `selection`) or, with 0,
    // takes it off.
    virtual void set_path(tag_t path, QJUI_selection_s* selection);
    virtual double ask_exp_value();
    virtual void set_exp_value(double value);
    virtual EXP_expression* ask_exp();
    virtual void set_exp(EXP_expression* expression);
    // The datum feature made from the constraint record; null on failure.
    virtual FEATURE_RECORD* create_frec();
    virtual Norvik::Math::Vector3 ask_direction();

    bool gesture(QJUI_selection_s* selection) override;
    bool filter(tag_t object) override;
    void apply() override;
    void cancel() override;
    // A value at or beyond the ends of the path becomes the end (0 or 100).
    bool check_value(double* value) override;
    void on_change() override;
    int update() override;
    void on_undo_allocate() override;

    // The owner id of the element's display objects (its handle and root).
    static constexpr int kDisplayOwner = 13;

protected:
    friend class VSWEEP_ui_planeFactory;
    friend class VSWEEP_ui_axisFactory;
    void InitCreate(tag_t datum, EXP_expression* expression, tag_t path, int index, Norvik::OM::Object* update_object,
                    CONSTR_MNGMT_data_t* record);
    CONSTR_MNGMT_data_t* record() const { return static_cast<CONSTR_MNGMT_data_t*>(constr_data); }
    // The record's curve while the path is evaluated: a curve snapshot of an
    // edge of a solid body, else the path; the snapshot or 0.
    tag_t take_curve_snapshot();
    void drop_curve_snapshot(tag_t snapshot);
    FEATURE_RECORD* create_datum_feature(FEATURE_RECORD* (*create)(CONSTR_MNGMT_data_t*, tag_t), bool rename_unnamed);
    void place_widget();
    void erase_arrow();
    void free_owned_records();
    // Keeps the constraint record: the caller's, or a new one of the
    // element's own with the given solution option.
    void keep_record(CONSTR_MNGMT_data_t* given, int solution);
    // Keeps the position element made for the element.
    void keep_param(VSWEEP_ui_expression* made);

private:
    void show_handle(bool show);
    void draw_arrow(const double normal[3]);
    void drag_to(QJUI_selection_s* selection);

public:
    static Norvik::OM::AttributeId paramAttId;
    static Norvik::OM::AttributeId static_gwifAttId;
    static Norvik::OM::AttributeId pointAttId;
    static Norvik::OM::AttributeId constr_dataAttId;
    static Norvik::OM::AttributeId update_objectAttId;
    static Norvik::OM::AttributeId datumAttId;
    static Norvik::OM::AttributeId disp_objectAttId;
    static Norvik::OM::AttributeId root_objectAttId;
    static Norvik::OM::AttributeId pathAttId;
    static Norvik::OM::AttributeId display_labelAttId;
    static Norvik::OM::AttributeId share_constrAttId;

protected:
    VSWEEP_ui_expression* param;
    void* static_gwif;
    void* point;
    void* constr_data;
    void* update_object;
    tag_t datum;
    tag_t disp_object;
    tag_t root_object;
    tag_t path;
    std::int32_t display_label;
    bool share_constr;
};

class BREVEL_API VSWEEP_ui_axis : public VSWEEP_ui_plane {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_axis)
    friend class VSWEEP_ui_axisFactory;

public:
    int update() override;
    FEATURE_RECORD* create_frec() override;
    Norvik::Math::Vector3 ask_direction() override;

protected:
    void InitCreate(tag_t datum, EXP_expression* expression, tag_t path, int index, Norvik::OM::Object* update_object,
                    CONSTR_MNGMT_data_t* record, bool shared_parameter);
};

class BREVEL_API VSWEEP_ui_dimensionFactory {
public:
    // A dimension element on the temporary copy `dimension` of a sketch
    // dimension (0: an element with nothing to show), showing and editing
    // `expression` in a widget of index `index`; a change updates
    // `update_object` (its section).
    static VSWEEP_ui_dimension* Create(tag_t dimension, EXP_expression* expression, int index,
                                       Norvik::OM::Object* update_object);
};

// One driving dimension of a section: a temporary copy of the sketch
// dimension that shows the section's own expression, edited in a widget.
class BREVEL_API VSWEEP_ui_dimension : public VSWEEP_ui {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_dimension)
    BREVEL_DESTROY_CHAIN
    friend class VSWEEP_ui_dimensionFactory;

public:
    // Replaces the shown copy by `new_dimension` (a fresh copy after the
    // section was evaluated again); nothing for an element without one.
    virtual void update_dimension(tag_t new_dimension);

    bool gesture(QJUI_selection_s* selection) override;
    bool filter(tag_t object) override;
    void apply() override;
    void cancel() override;
    void on_change() override;

    tag_t ask_dimension() const { return dimension; }
    VSWEEP_ui_expression* ask_expression() const { return exp; }

protected:
    void InitCreate(tag_t dimension, EXP_expression* expression, int index, Norvik::OM::Object* update_object);

private:
    void show_expression();

public:
    static Norvik::OM::AttributeId expAttId;
    static Norvik::OM::AttributeId update_objectAttId;
    static Norvik::OM::AttributeId dimensionAttId;

protected:
    VSWEEP_ui_expression* exp;
    void* update_object;
    tag_t dimension;
};

class BREVEL_API VSWEEP_ui_sectionFactory {
public:
    // The element of the sweep's section at the position `expression`, with
    // widget indexes derived from `index`; its plane shares the record.
    static VSWEEP_ui_section* Create(EXP_expression* expression, int index, VSWEEP_parms* parms,
                                     CONSTR_MNGMT_data_t* record);
    // A new section of the sweep at the pick position of `selection` on the
    // path, added to the parameters, and its element.
    static VSWEEP_ui_section* add_new_sketch(VSWEEP_parms* parms, tag_t path, QJUI_selection_s* selection, int index,
                                             CONSTR_MNGMT_data_t* record);
};

// One section of the sweep in the dialog: its plane on the path, temporary
// copies of the profile curves evaluated there, and one dimension element
// per driving dimension of the section sketch.
class BREVEL_API VSWEEP_ui_section : public VSWEEP_ui {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_section)
    BREVEL_DESTROY_CHAIN
    friend class VSWEEP_ui_sectionFactory;

public:
    // True for the section on the sketch's own datum plane.
    virtual bool is_default_section();
    virtual tag_t ask_datum_tag();
    // The section's position expression.
    virtual EXP_expression* ask_plane_exp();
    // Evaluates the sweep at the section again and replaces the copies; with
    // `restore` the model goes back to the default position afterwards.
    virtual void update_sketch(bool restore);

    bool gesture(QJUI_selection_s* selection) override;
    bool filter(tag_t object) override;
    void apply() override;
    void cancel() override;
    int update() override;

    VSWEEP_ui_plane* ask_datum() const { return datum; }
    // The section's datum as the user points at it: the datum plane or its
    // handle on the path (a drag or a popup is reported on the handle).
    bool is_own_datum(tag_t object);
    // The curve copies (0 for a curve that could not be copied) and the
    // dimension elements (null where the sketch dimension has none).
    std::vector<tag_t> ask_curves();
    std::vector<VSWEEP_ui_dimension*> ask_dimensions();

protected:
    void InitCreate(EXP_expression* expression, int index, VSWEEP_parms* parms, CONSTR_MNGMT_data_t* record);
    void init_add_new_sketch(VSWEEP_parms* parms, tag_t path, QJUI_selection_s* selection, int index,
                             CONSTR_MNGMT_data_t* record);

private:
    VSWEEP_parms* parms() const { return static_cast<VSWEEP_parms*>(vsweep_parms); }
    void evaluate_into_curves(double position, bool moved);
    void discard_curves();

public:
    static Norvik::OM::AttributeId default_valueAttId;
    static Norvik::OM::AttributeId datumAttId;
    static Norvik::OM::AttributeId curvesAttId;
    static Norvik::OM::AttributeId dimensionsAttId;
    static Norvik::OM::AttributeId vsweep_parmsAttId;
    static Norvik::OM::AttributeId indexAttId;

protected:
    double default_value;
    VSWEEP_ui_plane* datum;
    Norvik::OM::VariableArray curves;
    Norvik::OM::VariableArray dimensions;
    void* vsweep_parms;
    std::int32_t index;
};

class BREVEL_API VSWEEP_ui_on_path : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_on_path)
    BREVEL_DESTROY_CHAIN
    friend class VSWEEP_ui_on_pathFactory;

public:
    virtual bool gesture(QJUI_selection_s* selection);
    virtual bool filter(tag_t object);
    virtual DLG_cb_data_s* create_static_gwif();
    virtual void post_constructor(DLG_cb_data_s* dialog);
    virtual bool drag_filter(const GIT_pick_s* pick, QJUI_selection_s* selection, void* hint);
    virtual bool double_click_filter(QJUI_selection_s* selection, tag_t object);
    virtual void popup_menu(QJUI_selection_s* selection, GIT_popup_event_s* event, DYN_POP_manager_list_s** list);
    virtual void sel_filter(QJUI_selection_s* selection);
    virtual int ask_dialog_items(int first_index, MT_item_s** items);
    virtual void gwif_nav(DLG_cb_data_s* widget, QJUI_value_cb_s* value);
    virtual void tool_option(DLG_cb_data_s* widget, QJUI_value_cb_s* value);
    virtual void cycle(DLG_cb_data_s* widget, QJUI_value_cb_s* value, tag_t axis_datum, tag_t plane_datum);
    virtual VSWEEP_ui_plane* ask_plane();
    virtual VSWEEP_ui_axis* ask_axis();
    virtual int do_edit();
    virtual void set_gwif_sensitivity(bool sensitive);
    virtual void apply();
    virtual void cancel();
    // The host's update and undo-of-allocation operations (see VSWEEP_ui).
    virtual int update();
    virtual void on_undo_allocate();

    // The dialog's selection context (null before its items are built).
    QJUI_selection_s* ask_selection() const { return static_cast<QJUI_selection_s*>(selection); }

    // The identifier of the static widget.
    static constexpr int kWidgetId = 125001;

protected:
    void InitCreate(FEATURE_RECORD** plane_feature, FEATURE_RECORD** axis_feature, int* response);
    void InitEdit(CONSTR_MNGMT_data_t* plane_record, CONSTR_MNGMT_data_t* axis_record, FEATURE_RECORD* plane_feature,
                  FEATURE_RECORD* axis_feature, int* response);
    CONSTR_MNGMT_data_t* active_record();
    // A pick (or unpick) of an edge or face that the active record then goes
    // through (or no longer); false when the object is neither.
    bool constrain_through(tag_t object, bool pick);
    bool is_straight_path();
    void release_records();

public:
    static Norvik::OM::AttributeId plane_constr_dataAttId;
    static Norvik::OM::AttributeId axis_constr_dataAttId;
    static Norvik::OM::AttributeId dialog_dataAttId;
    static Norvik::OM::AttributeId gwifAttId;
    static Norvik::OM::AttributeId axisAttId;
    static Norvik::OM::AttributeId planeAttId;
    static Norvik::OM::AttributeId selectionAttId;
    static Norvik::OM::AttributeId expAttId;
    static Norvik::OM::AttributeId menu_optionAttId;
    static Norvik::OM::AttributeId dialog_itemAttId;
    static Norvik::OM::AttributeId pathAttId;
    static Norvik::OM::AttributeId plane_tagAttId;
    static Norvik::OM::AttributeId axis_tagAttId;

protected:
    void* plane_constr_data;
    void* axis_constr_data;
    void* dialog_data;
    void* gwif;
    VSWEEP_ui_axis* axis;
    VSWEEP_ui_plane* plane;
    void* selection;
    EXP_expression* exp;
    std::int32_t menu_option;
    std::int32_t dialog_item;
    tag_t path;
    tag_t plane_tag;
    tag_t axis_tag;
};

class BREVEL_API VSWEEP_ui_parmsFactory {
public:
    // Runs the sweep dialog to create a sweep from the section sketch (null:
    // the user picks one); the created feature comes out on OK.
    static VSWEEP_ui_parms* Create(FEATURE_RECORD* section_sketch, FEATURE_RECORD** feature, int* response);
    // Runs the sweep dialog on the feature's parameters. The caller deletes it.
    static VSWEEP_ui_parms* Edit(VSWEEP_parms* parms, int* response);
};

// The variational-sweep dialog: the on-path dialog's machinery with one
// section element per section of the sweep.
class BREVEL_API VSWEEP_ui_parms : public VSWEEP_ui_on_path {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_parms)
    friend class VSWEEP_ui_parmsFactory;

public:
    bool gesture(QJUI_selection_s* selection) override;
    bool filter(tag_t object) override;
    void post_constructor(DLG_cb_data_s* dialog) override;
    bool double_click_filter(QJUI_selection_s* selection, tag_t object) override;
    void popup_menu(QJUI_selection_s* selection, GIT_popup_event_s* event, DYN_POP_manager_list_s** list) override;
    void sel_filter(QJUI_selection_s* selection) override;
    int ask_dialog_items(int first_index, MT_item_s** items) override;
    void cycle(DLG_cb_data_s* widget, QJUI_value_cb_s* value, tag_t axis_datum, tag_t plane_datum) override;
    int do_edit() override;
    void apply() override;
    void cancel() override;
    int update() override;

    virtual void evaluate_display();
    virtual void evaluate_handle();
    virtual void update_preview();
    virtual void validate_input_value();
    virtual void remove_section();

    // The "Add Section" button: a section at the dialog's pick position.
    void add_section_at_pick();
    VSWEEP_parms* ask_parms() const { return static_cast<VSWEEP_parms*>(vsweep_parms); }
    std::vector<VSWEEP_ui_section*> ask_sections();

protected:
    void InitCreate(FEATURE_RECORD* section_sketch, FEATURE_RECORD** feature, int* response);
    void InitEdit(VSWEEP_parms* parms, int* response);

private:
    bool parms_of_feature() const;
    void append_section(VSWEEP_ui_section* section);
    // Drops the sections, the axis, the plane and the parameters.
    void drop_sweep();
    // Writes the active constraint record into the datum feature it places.
    void write_active_record();

public:
    static Norvik::OM::AttributeId sectionsAttId;
    static Norvik::OM::AttributeId vsweep_parmsAttId;
    static Norvik::OM::AttributeId selected_sectionAttId;
    static Norvik::OM::AttributeId indexAttId;

protected:
    Norvik::OM::VariableArray sections;
    void* vsweep_parms;
    void* selected_section;
    std::int32_t index;
};

}  // namespace Norvik
