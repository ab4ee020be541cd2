// The skin creation routines every builder-based skin command of the
// earlier release shares: its section profiles and the host's mesh-surface
// feature builder kept in step, the alignment points journaled into the
// builder, the spine, direction, axis and template questions, and the
// surfaces-from-curves dialogs those commands ask (swept parameters, the
// boundary constraint faces of through-curve and curve-mesh skins).
//
// Feature types: 2 through curve mesh, 3 through curves, 4 ruled. Builder
// slots, in the order the command makes its profiles: through curves 0
// sections, 1 spine, 2 template; ruled 0 sections, 1 spine; through curve
// mesh 0 primary, 1 cross, 2 primary template, 3 spine, 4 cross template.
// Responses are the classic ones: 1 Back, 2 Cancel, 3 OK; an item or
// selection dialog's result + 5 gives them.
#pragma once

#include "brevel_release.h"

#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"
#include "surfaces_from_curves/skin_edit.h"  // the two builder synchronisers

// The feature types of the section-builder skins.
inline constexpr int SKIN_TYPE_THRU_CURVE_MESH = 2;
inline constexpr int SKIN_TYPE_THRU_CURVES = 3;
inline constexpr int SKIN_TYPE_RULED = 4;
constexpr bool SKIN_is_builder_type(int type) { return type >= SKIN_TYPE_THRU_CURVE_MESH && type <= SKIN_TYPE_RULED; }

// A string that could not be built through the feature builder.
inline constexpr int SKIN_ERR_STRING_NOT_BUILT = 670952;

// Shows the faces of a new ruled skin with the temporary grid counts u and
// v (B-surface faces only), the host's default grid counts kept as they
// were; the number of faces shown.
int SKIN_show_temporary_grid(FEATURE_RECORD_p_t feature, int u, int v);

// Writes the alignment points of every string of the profile into the
// builder (`primary` picks the JA_ form, else the JAX_ one). A string with
// an empty alignment entry is sent with no point; a profile without
// alignment lists sends nothing. A null profile or builder 0 sends nothing
// and answers JA_BUILDER_ERR_BAD_ARGUMENT; a refused string stops the
// journal with the builder's code. Otherwise 0.
int SKIN_journalx_point_alignment_checked(unsigned builder, const CMP_profile_s* profile, bool primary);
// The same, each error reported to the user.
void SKIN_journalx_point_alignment(unsigned builder, CMP_profile_s* profile, bool primary);
void SKIN_journal_point_alignment(unsigned builder, CMP_profile_s* profile);

// The spine or template string picked for a skin into `out` (reset first).
// Feature types 2 to 4 pick sections of the host's section-builder dialog
// and build them through the current skin feature builder as a spine
// string; other types use the classic profile selection. Mode 3 is a
// spine; any other mode turns the picked string toward the first string of
// `first`. A string the builder cannot build is reported (670952) and
// asked again; nothing the failed try changed stays.
void SKIN_select_skin_spine_ja(int type, const char* prompt, C_MSG_PTR title, int mode, const CMP_profile_s* first,
                               const CMP_profile_s* second, const double tolerances[2], CMP_profile_s* out,
                               int* response);
// The collector settings every spine selection through section builders
// picks with (SKIN_select_skin_spine_ja and SKIN_select_skin_spine of
// skin_cre_swept.h): one record for the host process, initialised once.
UI_SC_data_s& SKIN_spine_collector();

// What the alignment method needs: 3 Distance a direction (geometry 0..2),
// 4 Angles an axis line (two points), 5 Spine Curve a spine string into
// `spine`; any other method asks nothing and answers OK unless the caller
// is stepping back (Back stays Back). The geometry is zero otherwise.
void SKIN_select_thru_spine(int type, int method, C_MSG_PTR title, const CMP_profile_s* section,
                            const double tolerances[2], CMP_profile_s* spine, double geometry[6], int* response);
// A template string: kind 0 of through curves, 1 primary and 2 cross
// template of a curve mesh; another kind asks nothing (as above).
void SKIN_select_template(int type, int kind, const CMP_profile_s* strings, const double tolerances[2],
                          CMP_profile_s* template_profile, int* response);

// The swept skin's parameters: the alignment method among the `count`
// allowed codes (*option its index in and out), the fit (1 keeps the shape
// when Preserve Shape is on and the method is 1, 6 or 7, else 2), the
// fitting tolerance (tolerances[0], texts[0] a SKIN_TEXT_SIZE buffer) and,
// with one section string (*location 1 on entry), where the section lies:
// 0 at the ends of the guides, 1 anywhere along them.
void SKIN_ask_swept_data(int count, const int* codes, int* option, int* fit, double tolerances[3], char* const texts[3],
                         int* location, int* response);

// The Patch Type option's callback of the through-curves parameter dialog:
// Multiple gives a V degree of 0 the value 3 and makes Closed in V and V
// Degree sensitive; the other types make them insensitive.
struct SKIN_thru_patch_items {
    int* v_degree;        // the dialog's bound V degree
    int multiple_choice;  // the Patch Type choice that means Multiple
    int closed_item;      // item indices in the dialog
    int v_degree_item;
};
int SKIN_thru_patch_type_cb(DLG_cb_data_s* dialog, void* items, QJUI_value_cb_s* value);

// The faces the constrained ends of a skin meet: one face collector per
// constrained end, asked in end order (Back from a later end asks the
// earlier one again, Back from the first answers Back). *collectors is an
// array from the host allocator the caller frees (null for none); counts[i]
// the collectors of end i. Through curves: ends are the first and the last
// section string (a surface closed in V takes none: Back); a curve mesh:
// first and last primary, first and last cross string.
void SKIN_ask_thru_curve_boundary(int closed_in_v, const int constrained[2], tag_t** collectors, int counts[2],
                                  int* response);
void SKIN_ask_curve_mesh_boundary(const int constrained[4], tag_t** collectors, int counts[4], int* response);
