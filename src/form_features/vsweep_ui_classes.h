// Persistent classes of the variational-sweep dialog: its expressions,
// planes, axes, dimensions, sections and the on-path and parameters objects.
//
// Declarations only: the members are the persistent attributes in descriptor
// order (the order of the registration table); the behaviour of each class
// arrives with the command that owns it.
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"

namespace Norvik {

// Host classes the attributes refer to.
class EXP_expression;
class VSWEEP_ui_axis;
class VSWEEP_ui_dimension;
class VSWEEP_ui_expression;
class VSWEEP_ui_plane;
class VSWEEP_ui_section;

BREVEL_API extern Norvik::OM::ClassId VSWEEP_uiClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_expressionClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_planeClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_axisClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_dimensionClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_sectionClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_on_pathClassId;
BREVEL_API extern Norvik::OM::ClassId VSWEEP_ui_parmsClassId;

class BREVEL_API VSWEEP_ui : public Norvik::OM::SubObject {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui)
};

class BREVEL_API VSWEEP_ui_expression : public VSWEEP_ui {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_expression)
    BREVEL_DESTROY_CHAIN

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
};

class BREVEL_API VSWEEP_ui_dimension : public VSWEEP_ui {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_dimension)
    BREVEL_DESTROY_CHAIN

public:
    static Norvik::OM::AttributeId expAttId;
    static Norvik::OM::AttributeId update_objectAttId;
    static Norvik::OM::AttributeId dimensionAttId;

protected:
    VSWEEP_ui_expression* exp;
    void* update_object;
    tag_t dimension;
};

class BREVEL_API VSWEEP_ui_section : public VSWEEP_ui {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_section)
    BREVEL_DESTROY_CHAIN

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

class BREVEL_API VSWEEP_ui_parms : public VSWEEP_ui_on_path {
    BREVEL_PERSISTENT_CLASS(VSWEEP_ui_parms)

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
