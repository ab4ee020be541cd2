// The law surface record of the global-shaping feature: the host declares
// it and fills the feature's parameters from it (LAW_SURF_populate_parms);
// the caller allocates it, the law surface dialog reads and writes it. Also
// the facet services of its preview.
#pragma once

#include <cstddef>

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/law.h"
#include "hxsteps/cmp_rt.h"
#include "hxsteps/sc_collector.h"

class UICOMP_overcrown;

inline constexpr int LAW_SURF_TEXT_SIZE = 133;  // the height (or expansion factor) text, terminator included
inline constexpr int LAW_SURF_VERSION = 5;      // the version of new records

// Pages, shaping types and transitions.
enum LAW_SURF_page_t : int { LAW_SURF_BY_FUNCTION = 0, LAW_SURF_BY_SURFACE = 1, LAW_SURF_EXPANSION = 2 };
enum LAW_SURF_type_t : int { LAW_SURF_OVERCROWN = 0, LAW_SURF_STRETCH = 1, LAW_SURF_VARIABLE_OFFSET = 2 };
enum LAW_SURF_transition_t : int { LAW_SURF_CURVE_1 = 0, LAW_SURF_CURVE_2 = 1, LAW_SURF_LAW = 2 };

struct LAW_SURF_s {
    FEATURE_RECORD_p_t frec;          // the feature being edited, null when creating
    int created;                      // the creation marker
    int page;                         // LAW_SURF_page_t
    CMP_RT_s region;                  // the region strings: count, strings, tolerances
    CMP_RT_string_s region_strings[1];  // the storage `region.strings` points at
    tag_t point;                      // point (or curve) in the region
    tag_t direction;                  // direction of deformation
    tag_t stretch_direction;
    char height_text[LAW_SURF_TEXT_SIZE];  // the height; the expansion factor on the membrane page
    double height;
    double shape_control;
    int shaping_type;                 // LAW_SURF_type_t; the material index on the membrane page
    int transition;                   // LAW_SURF_transition_t
    int facet_display;
    int enable_preview;
    MODL_law_t_data* height_law;      // owned by the record
    tag_t base_copy, control_copy;    // modified copies of base and control
    tag_t base, control;
    void* drag_geometry;              // the geometry of a pole drag in progress
    char control_is_temporary;
    int n_topology;                   // facets of the faces to shape (LAW_SURF_create_facets)
    tag_t* topology;
    int n_facet_bodies;               // the shaped facet copies (LAW_SURF_copy_topol)
    tag_t* facet_bodies;
    int version;
    int n_faces;                      // faces to be shaped, as the caller gave them
    tag_t* faces;
    int n_private_faces;              // the caller's own copy
    tag_t* private_faces;
    tag_t section_tag;                // the section object (version 3 and later)
    SC_section* section;
    UI_SC_data_s collector;
    UI_SC_section_data_s section_data;
    int n_face_groups;                // face groups of the normal display
    tag_t** face_groups;              // each a one-face array
    int reverse_normal;
    UICOMP_overcrown* component;      // the global-shaping component, the caller's
    int output;                       // 0 sheet, 1 solid: what the global-shaping feature makes
    void* law_parms;                  // the feature's law-surface parameters, cached by the caller
};

// Sessions hand the dialog a record whose page they write at this offset.
static_assert(offsetof(LAW_SURF_s, page) == 12, "the page follows the feature pointer and the creation marker");

// Fills the feature's parameters from the record: 0 or an error code.
int LAW_SURF_populate_parms(LAW_SURF_s* record);
// Facets of the record's faces to shape, one facet body each, into its
// topology members (host blocks, SM_free); undoable. 0, or FACET_ERR_* with
// nothing made.
int LAW_SURF_create_facets(LAW_SURF_s* record, double distance_tolerance);
// New facet bodies copied from the record's topology into its facet-body
// members (the old array is the caller's to clear first). 0 or FACET_ERR_*.
int LAW_SURF_copy_topol(LAW_SURF_s* record);
