// The host's kernel interface: entity, body and face enquiries, lists of
// kernel entities, and point-to-surface distance; points and distances in
// kernel units (qxsfac). The stand-in's surfaces
// are the planes through their face's midpoint along its normal, with the
// parameter box [0, 1] x [0, 1] centred on the midpoint.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxentity/ki_face.h"  // KI_idsoff: a face's surface and sense

// The kernel's class of surfaces, for KI_idcoen.
inline constexpr int KI_CLASS_SURFACE = 2003;
// Tokens of KI_ensupa: a periodic direction; a degenerate boundary (one that
// collapses to a point), and one that does not.
inline constexpr int KI_TOKEN_PERIODIC = 13701;
inline constexpr int KI_BOUNDARY_DEGENERATE = 13741;
inline constexpr int KI_BOUNDARY_REGULAR = 13740;

// Kinds of kernel-interface lists: integers (entities among them), reals, tags.
inline constexpr int KI_LIST_TYPE_ENTITIES = 10001;
inline constexpr int KI_LIST_TYPE_INTEGERS = 10001;
inline constexpr int KI_LIST_TYPE_REALS = 10002;
inline constexpr int KI_LIST_TYPE_TAGS = 10003;
// Error codes of the list calls: no such list (or an unknown kind), a
// position or count outside the list, a call for another kind of list.
inline constexpr int KI_ERR_BAD_LIST = 1071002;
inline constexpr int KI_ERR_BAD_INDEX = 1071003;
inline constexpr int KI_ERR_WRONG_LIST_TYPE = 1071004;

// The kernel entity type of an entity (surfaces: JQ_SURF_*, bodies 5000...).
int KI_enenty(tag_t entity, int* type);
// The kernel body type (JQ_BODY_TYPE_*).
int KI_enbyty(tag_t body, int* type);
// The parameter box of a face (its B-surface's box, or the box its trim was
// given, else [0, 1] x [0, 1]): u range and v range, and whether the face is
// rectangularly parameterised (its boundary runs along iso-parameter lines).
int KI_enfapr(tag_t face, double u_range[2], double v_range[2], logical* rectangular);
// Properties of a face's surface (a surface tag of KI_idcoen): per direction
// a new integer list of property tokens (KI_TOKEN_PERIODIC for a periodic
// direction; the caller deletes both lists) and the codes of its two
// boundaries (low and high parameter), KI_BOUNDARY_DEGENERATE for one whose
// poles all coincide. A surface without a B-surface has none of either.
int KI_ensupa(tag_t surface, tag_t* u_properties, tag_t* v_properties, int u_boundaries[2], int v_boundaries[2]);
// Appends the curves lying on the face's surface (its trimming curves in
// parameter space) to the tag list. None unless a test's fixture gave some.
int bsrf_ftn_ask_spcurves_of_face(tag_t face, tag_t list);
// The kind of a surface (JQ_SURF_*).
int KI_outsur(tag_t surface, int* type);
// A new list (deleted with KI_delist) of the entities of `kernel_class`
// that `entity` holds: JQ_CLASS_FACE gives a body's faces in order,
// KI_CLASS_SURFACE a face's surface.
int KI_idcoen(tag_t entity, int kernel_class, tag_t* list);
// The same entities as an array from the host allocator (SM_free; null
// with a count of 0) instead of a list.
int KI_idcoen_sm(tag_t entity, int kernel_class, int* count, tag_t** entities);
// The entries of a list, an array from the host allocator (SM_free; null
// for an empty list).
int KI_gttgli(tag_t list, int* count, tag_t** items);
namespace hx::kernel {
// The curves a face's surface carries (bsrf_ftn_ask_spcurves_of_face), by
// host face: a test's fixture.
void set_surface_curves(tag_t face, std::vector<tag_t> curves);
}  // namespace hx::kernel

// The point of a surface at (u, v).
int JQ_SURF_eval(tag_t surface, double u, double v, double point[3]);

// Lists of the kernel interface: created, written, read and deleted (with
// KI_delist, or KI_delent like any kernel entity). Each list created must be
// deleted (balance check "kernel lists"). A bad list, position or count
// answers an error code and changes nothing.
int KI_crlist(int type, tag_t* list);
// Appends one entry to an integer or tag list.
int KI_ptinli(tag_t list, tag_t item);
int KI_colist(tag_t list, int* count);
// The entry at `index`, counted from 1 like every position of a list.
int KI_gtinli(tag_t list, int index, tag_t* item);
int KI_delist(tag_t list);
// A kernel body given to KI_delent is deleted with its host body.
int KI_delent(tag_t entity);
// Hands the first `count` entries of the list, in order, to `procedure`
// (gt600 unhighlights each); *error 0, or the list's error with nothing
// handed on. Answers *error.
int qxprc1(tag_t list, int count, int (*procedure)(tag_t), int* error);
// Puts `count` values into the list from `position` on (counted from 1),
// over the entries there and past the end: position count + 1 appends.
int KI_ptinli(tag_t list, int position, int count, const int* values);
int KI_pttgli(tag_t list, int position, int count, const tag_t* values);
int KI_ptrlli(tag_t list, int position, int count, const double* values);
// Reads `count` entries from `position` on (counted from 1).
int KI_gtrlli(tag_t list, int position, int count, double* values);
// The position (from 1) of the first entry equal to the value, -1 when absent.
int KI_srchil(tag_t list, int value, int* position);
int KI_srchtg(tag_t list, tag_t value, int* position);
// Removes `count` entries from `position` on (counted from 1).
int KI_delivl(tag_t list, int position, int count);

// A kernel line through `point` along `direction`, bounded from `start` to
// `end` along it (deleted with KI_delent). 0, or 1 for a null argument.
int KI_crlicu(const double point[3], const double direction[3], double start, double end, tag_t* line);
// The points where a line meets a surface (a face) inside the box (low
// corner, then high corner): *count and a new array of 3 * count doubles
// (SM_free; null with a count of 0). The stand-in answers the hits queued
// by hx::kernel::queue_line_surface_hits, else none.
int KI_incusu(tag_t line, tag_t surface, const double box[6], int* count, double** points);
// Declares the kernel error codes the next calls expect (recorded).
int KI_error_set_hit_list(int count, const int* codes);

namespace hx::kernel {
// The kind of a live list, 0 for none.
int list_type(tag_t list);
// A live integer or tag list's entries (empty for none), and a list put back
// as it was (made again with the same tag when it was deleted; type 0
// deletes it): how a service that keeps its state in lists undoes a change.
std::vector<tag_t> list_words(tag_t list);
// The hits the next KI_incusu answers (x, y, z each).
void queue_line_surface_hits(std::vector<double> points);
void restore_list(tag_t list, int type, std::vector<tag_t> words);
}  // namespace hx::kernel
// The smallest distance from `point` to the surfaces of the list.
int KI_clpten(tag_t list, const double point[3], double* distance);
