// Positioning of the feature a builder makes: the positioning dimensions
// the builder holds while the user places the feature (started, pending
// with its expression text, created), the constraint status of the feature
// they place, the host's interactive dimension creation, and what applying
// them leaves on the feature (hxmodel/rpo.h). The JA_ and JAX_ calls behave
// the same; every call names a live builder (JA_BUILDER_ERR_NO_BUILDER
// otherwise). All of it is undoable with the rest of the model.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/exp_eval.h"

namespace Norvik {
// The horizontal-distance and vertical-distance constraints' parameters classes.
extern OM::ClassId HORZ_DIST_PARMSClassId, VERT_DIST_PARMSClassId;
// The boss feature's parameters class.
extern OM::ClassId BOSS_PARMSClassId;

// The component of the host's positioning command "UICOMP_position".
class UICOMP_position : public UIFW_Component {
public:
    // The item data of the command's field of `kind` (1: the value of the
    // current expression); null for another kind.
    void* AskItemData(int kind) { return kind == 1 ? &value_field_ : nullptr; }

private:
    int value_field_ = 0;
};

class MeshSurfaceBuilder;  // hxfeaturebuilders/mesh_builder.h

// The builder object as the positioning dialog asks it.
class FeatureBuilder {
public:
    virtual ~FeatureBuilder() = default;
    // The object of a mesh-surface builder as such; null for another kind.
    virtual MeshSurfaceBuilder* AsMeshSurfaceBuilder() = 0;
    // The feature the builder made or edits; null while it has none.
    virtual FEATURE_RECORD* GetFeature() = 0;
    // The newest positioning dimension (pending or created); NULL_TAG for none.
    virtual tag_t GetNewestDimension() = 0;
    // The expression text of the newest dimension ("" for none); the
    // builder's own text, valid until the next call on the builder.
    virtual const char* GetNewestDimensionExpression() = 0;
    // Names the newest dimension's expression; 0, or JA_BUILDER_ERR_BAD_ARGUMENT
    // without a dimension or a name.
    virtual int RenameNewestDimensionExpression(const char* name) = 0;
    // Ends what the builder holds for its dialog (nothing more in the stand-in).
    virtual void Release() = 0;
};
}  // namespace Norvik

// The builder object of a live builder, null for none; owned by the host.
Norvik::FeatureBuilder* JA_BUILDER_ask_object(unsigned builder);

// Constraint status of a placed feature (rpo_ask_constrained).
inline constexpr int RPO_STATUS_FULLY_SPECIFIED = 0;
inline constexpr int RPO_STATUS_OVERSPECIFIED = 670283;
inline constexpr int RPO_STATUS_UNDERSPECIFIED = 670284;
inline constexpr int RPO_STATUS_NOT_POSITIONED = 670339;  // no dimension at all
// A dimension call without a pending dimension, or an expression text that
// is neither a number nor "name=number" (the expression service's own
// answer, passed on: callers show it as an expression error).
inline constexpr int RPO_ERR_NO_PENDING_DIMENSION = 670340;
inline constexpr int RPO_ERR_BAD_EXPRESSION = hx::exp::EXP_ERR_UNKNOWN_NAME;

// The status of the feature's position: a hole, boss or cylindrical pocket
// is fully specified by two degrees (Point onto Point gives two, every other
// dimension one), counting the created dimensions of the builder that makes
// it and the constraints it already has. *error 0, or FREC_ERR_NO_FEATURE.
void rpo_ask_constrained(FEATURE_RECORD_p_t frec, int* status, int* error);
// Moves the work coordinate system for positioning (1 and 2) and back (3); recorded.
void move_positioning_wcs(int code, const double matrix[9], const double origin[3]);

// Starts a positioning dimension of `method` (0 to 8, as the positioning
// dialog numbers them). With an object it is the dimension to that object
// (*result 3). Without one the host asks the user for the target: a pick
// starts it (*result 3), the answers 1 (Back) and 2 (Cancel) start nothing
// (*result the answer). A started dimension sets *started and is pending
// with the expression text "10" until created or undone. 0, or
// JA_BUILDER_ERR_NO_BUILDER / JA_BUILDER_ERR_BAD_ARGUMENT (method).
int RPO_create_dim_for_hole(unsigned builder, int option, int method, int auto_dimension, tag_t object,
                            const double point[3], unsigned* started, int* result);
// The entity the host proposes for the automatic dimension of a hole or
// boss and where its marker goes: NULL_TAG and the origin unless programmed.
int RPO_auto_entity(unsigned builder, tag_t* entity, double point[3]);

// The pending dimension's expression text: a number, or "name=number".
int JA_RPO_BUILDER_set_expression(unsigned builder, const char* text);
int JAX_RPO_BUILDER_set_expression(unsigned builder, const char* text);
// Creates the pending dimension (RPO_ERR_NO_PENDING_DIMENSION without one,
// RPO_ERR_BAD_EXPRESSION for a text that does not evaluate).
int JA_RPO_BUILDER_create_positioning_dimension(unsigned builder);
int JAX_RPO_BUILDER_create_positioning_dimension(unsigned builder);
// Event "rpo.builder.show" / "rpo.builder.hide" {builder}.
int JA_RPO_BUILDER_show_positioning_dimensions(unsigned builder);
int JAX_RPO_BUILDER_show_positioning_dimensions(unsigned builder);
int JA_RPO_BUILDER_hide_positioning_dimensions(unsigned builder);
int JAX_RPO_BUILDER_hide_positioning_dimensions(unsigned builder);
// The created dimensions become constraints of the feature (hx::rpo);
// event "rpo.applied" {feature, count}. JA_BUILDER_ERR_NO_FEATURE when the
// builder has no feature.
int JA_RPO_BUILDER_apply_positioning_dimensions(unsigned builder);
int JAX_RPO_BUILDER_apply_positioning_dimensions(unsigned builder);
// Takes back the pending dimension, else the newest created one;
// RPO_ERR_NO_PENDING_DIMENSION when there is none.
int JA_RPO_BUILDER_undo_last_dimension(unsigned builder);
int JAX_RPO_BUILDER_undo_last_dimension(unsigned builder);
// The horizontal reference of the placement: the object picked for it and
// whether its direction is taken reversed.
int JA_RPO_BUILDER_set_reference_direction(unsigned builder, tag_t object, logical reversed);
int JAX_RPO_BUILDER_set_reference_direction(unsigned builder, tag_t object, logical reversed);

namespace hx::positioning {
struct Dimension {
    int method = 0;
    tag_t object = NULL_TAG;
    tag_t dimension = NULL_TAG;
    std::string name;  // the expression's name, empty until named
    std::string text;  // the expression's text
};
// The builder's created dimensions, in order, and its pending one (method -1 for none).
std::vector<Dimension> created(unsigned builder);
Dimension pending(unsigned builder);
// The feature the builder places (hole builders: the hole once made).
void set_builder_feature(unsigned builder, tag_t feature);
}  // namespace hx::positioning
