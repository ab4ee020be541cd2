// The facet library's curve projectors as object-manager classes: a vector
// projector (FACET_cp_vector_c) and a normal projector (FACET_cp_normal_c)
// project curves onto one facet body into the caller's per-curve tag sets.
// They are made through the create operation of their class descriptor and
// driven through its method table; FACET_cp_init_schema makes the classes.
// The schemas of the curve-on-mesh results, the quad tree and the
// bounding-box tree are made beside it (their classes are the host's own).
//
// The stand-in projects each curve as the project-curve service does: one
// line through the curve's points per curve (a test sets another count
// with hx::cproj::set_curves_made), added to that curve's set.
#pragma once

#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/types.h"

// The projector classes, known once FACET_cp_init_schema ran (0 before).
extern Norvik::OM::ClassId FACET_cp_vector_c;
extern Norvik::OM::ClassId FACET_cp_normal_c;

// Schema initialisers, each making its schema once per process. 0.
int FACET_com_init_schema();
int FACET_cp_init_schema();
int QUADT_init_schema();
int OBBT_init_schema();

// What the create operation of a projector class is given.
struct FACET_cp_create_s {
    int n_curves;
    const tag_t* curves;
    tag_t body;  // the facet body to project onto
};

// The projector's three parameters, passed as one record.
struct FACET_cp_params_s {
    double first, second, third;
};
static_assert(sizeof(FACET_cp_params_s) == 24);

class FACET_cp_s : public Norvik::OM::MethodicObject {
public:
    void cascade_destroy() override;

protected:
    FACET_cp_s(int memoryType, void* context);
    friend struct FacetCpAccess;
};

// The method table of both projector classes, in the host's order; the
// normal projector answers 1 to the last two.
struct FACET_cp_methods_s {
    int (*set_parameters)(FACET_cp_s*, FACET_cp_params_s parameters);
    // Adds each curve's projections to sets[i]; 0, or 1 for a dead
    // projector, null sets or a vector projector without a direction.
    int (*create_curves)(FACET_cp_s*, Norvik::OM::Set** sets);
    // 0, or 1 for a zero vector.
    int (*set_direction)(FACET_cp_s*, const double vector[3]);
    int (*set_option)(FACET_cp_s*, int option);
};
inline constexpr int FACET_cp_method_count = static_cast<int>(sizeof(FACET_cp_methods_s) / sizeof(void*));
static_assert(FACET_cp_method_count == 4);

namespace hx::facet {
// Whether the named schema ("FACET_com", "FACET_cp", "QUADT", "OBBT") was made.
bool schema_made(const char* name);
}  // namespace hx::facet
