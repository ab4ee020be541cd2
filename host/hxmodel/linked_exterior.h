// The linked exterior feature: the faces of candidate bodies that can be
// seen from outside, copied into the work part as linked region features.
// The visibility information lists per candidate body (a row) its faces
// with a selected flag; the exterior-face searches call back for each face
// they find. The stand-in keeps the rows for real (the faces of each body),
// and its searches find the faces a test or session declared visible
// (hx::linked_exterior::set_visible_faces, session line `visible-faces`);
// the region and feature services make one region per row with a selected
// face and are journaled.
#pragma once

#include "hxcore/types.h"
#include "hxentity/masspr.h"
#include "hxfeature/frec.h"

#include <vector>

// One row: a candidate body's faces (kernel tags), their selected flags and
// their host tags.
struct XX_vis_row_s {
    int face_count;
    tag_t* kernel_faces;
    logical* selected;
    tag_t* faces;
};

// Rows, with the body and transformation of each (NULL_TAG: none).
struct XX_vis_info_s {
    int row_count;
    tag_t* bodies;
    tag_t* xforms;
    XX_vis_row_s* rows;
};

// The data of a linked exterior feature, as it is created or edited.
struct QF_MODL_linked_ext_s {
    int body_count;
    tag_t* bodies;
    tag_t* xforms;
    int face_count;
    tag_t* faces;
    int* face_rows;  // the row (body) of each face
    int group_type;  // 0 none, 1 one group, 2 by component
    bool mass_props;
    bool delete_openings;
    bool at_timestamp;
};
static_assert(sizeof(QF_MODL_linked_ext_s) == 56, "the host's linked exterior record");

// Called by a search for each exterior face it finds: the row and the face's
// index in it.
typedef void (*XX_face_cb_t)(int row, int face);

// Fills the information with a row per body (its faces, none selected).
// 0, or 1 for a null record (nothing filled).
int XX_init_vis_info_data(int count, const tag_t* bodies, const tag_t* xforms, XX_vis_info_s* info);
// Appends a row per body. 0 or 1.
int XX_add_bodies(XX_vis_info_s* info, int count, const tag_t* bodies, const tag_t* xforms);
// Removes a row; `feature_body` tells whether the body is one of the edited
// feature's. 0, or 1 for no such row.
int XX_remove_body(XX_vis_info_s* info, int row, logical feature_body);
// Frees the rows (the record is left empty).
void XX_free_vis_info_data(XX_vis_info_s* info);
// The index of the face with the kernel tag in the row, -1 for none.
int XX_find_face(const XX_vis_info_s* info, int row, tag_t kernel_face);

// The searches: by hidden lines from `direction_count` directions (rows of
// three), or by rays (`origin`, `rays` 0 along face normals, 1 above them,
// 2 from the origin). Each calls `face_cb` per face found and answers the
// number found; the z-buffer keeps its facets in *facet_cache until
// XX_zbuff_free_facets.
int XX_identify_exterior_using_zbuff(XX_vis_info_s* info, int direction_count, const double (*directions)[3],
                                     double tolerance, int resolution, XX_face_cb_t face_cb, void** facet_cache);
int XX_identify_exterior_using_rays(XX_vis_info_s* info, const double origin[3], double tolerance, int rays,
                                    XX_face_cb_t face_cb);
void XX_zbuff_free_facets(void** facet_cache);

// Whether the object may be referenced by the feature (it is not newer);
// true unless programmed.
logical XX_is_valid_time_stamp(tag_t object, FEATURE_RECORD_p_t frec);
// The data of the feature into the record (arrays of the host allocator:
// SM_free). The stand-in answers the feature's bodies, no faces. 0 or the host's code.
int XX_ask_feature_data(FEATURE_RECORD_p_t frec, QF_MODL_linked_ext_s* data);
// Loads whatever the feature's links need. 0 or the host's code.
int XX_ensure_all_cmod_data_loaded(FEATURE_RECORD_p_t frec);

// The regions of the selected faces: new region objects (host allocator,
// SM_free), and for an edit the new region features to reorder before the
// feature and the objects to delete (host allocator), and the count of
// regions that failed. 0 or the host's code.
int XX_create_extract_regions(XX_vis_info_s* info, logical delete_openings, logical at_timestamp, int* region_count,
                              tag_t** regions, int* failed);
int XX_recreate_extract_regions(FEATURE_RECORD_p_t frec, XX_vis_info_s* info, logical delete_openings,
                                logical at_timestamp, int* region_count, tag_t** regions, int* new_count,
                                FEATURE_RECORD_p_t** new_features, int* delete_count, tag_t** to_delete, int* failed);
// Creates the feature on the data's bodies in their part, undoably (*frec
// the new record), or gives the edited one its new data (recorded). 0, or 1
// for data without bodies or regions (nothing made).
int XX_create_feature(const QF_MODL_linked_ext_s* data, int region_count, const tag_t* regions,
                      FEATURE_RECORD_p_t* frec);
int XX_edit_feature(FEATURE_RECORD_p_t frec, const QF_MODL_linked_ext_s* data, int region_count, const tag_t* regions);

// The links of the feature: 0 when every inter-part source is reachable,
// else why not (1875005 a body not loaded, 1875006 a body missing, ...);
// whether it has inter-part links; whether a region has a broken one.
inline constexpr int XX_ERR_BODY_NOT_LOADED = 1875005;
inline constexpr int XX_ERR_BODY_MISSING = 1875006;
int XX_ask_all_interpart_data_reachable(FEATURE_RECORD_p_t frec);
logical XX_has_interprt_links(FEATURE_RECORD_p_t frec);
logical XX_subfeat_has_broken_interprt_links(FEATURE_RECORD_p_t frec);

// What the inquiry lists of the feature's parameters: the candidate bodies
// (entries may be NULL_TAG; host allocator), the region features' count,
// the switches, the group type and count, and the stored mass properties.
inline constexpr int XX_MASS_PROPS_SIZE = 32;
struct XX_inquire_data_s {
    int candidate_count;
    tag_t* candidate_bodies;
    int feature_count;
    logical delete_openings;
    logical at_timestamp;
    int group_type;
    int group_count;
    logical calc_mass_props;
    double mass_props[XX_MASS_PROPS_SIZE];
};
int XX_ask_inquire_data(FEATURE_RECORD_p_t frec, XX_inquire_data_s* data);
// Mass properties from the stored reals. 0 or the host's code.
int XX_array_to_mass_props(const double* reals, MASSPR_props_s* props);

namespace hx::linked_exterior {
// The faces the searches find from now on (host tags).
void set_visible_faces(const std::vector<tag_t>& faces);
// The information records alive now (filled and not freed).
int live_vis_infos();
}  // namespace hx::linked_exterior
