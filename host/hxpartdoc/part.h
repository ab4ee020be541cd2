// Parts and the work context: the work part, the displayed part and, in an
// assembly, the occurrence through which the work part is shown (with its
// transform). When the work part is shown inside another part, points,
// directions and matrices convert between work-part coordinates (context
// code 4) and displayed-part coordinates (code 3); otherwise the conversion
// is the identity.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/types.h"
#include "hxgeom/smart_object.h"  // SO_is_so and the other smart-object calls

// Context codes of the CONTEXT_adjust_* functions.
inline constexpr int CONTEXT_DISPLAYED_PART = 3;
inline constexpr int CONTEXT_WORK_PART = 4;
inline constexpr int CONTEXT_ERR_BAD_CODE = 1060001;
inline constexpr int PART_ERR_NO_PART = 1060002;

// Units of a part.
inline constexpr int PART_UNITS_MM = 0;
inline constexpr int PART_UNITS_INCH = 1;

tag_t CONTEXT_ask_work_part();
// The preview images the part asks for when a definition of it is saved
// (flag bits of the host; 0 none). Recorded: 0 unless programmed.
int PART_ask_preview_flags(tag_t part);
tag_t CONTEXT_ask_root_part();  // the displayed part
// The drawing root of a part, NULL_TAG when the part has no drawings (recorded).
tag_t PART_ask_dss_root_of_part(tag_t part);
tag_t CONTEXT_ask_work_occ();   // NULL_TAG when the work part is not shown in context
logical CONTEXT_ask_in_context();
// Each converts from the context `from` to the context `to`; `in` and `out`
// may be the same array. Returns 0 or CONTEXT_ERR_BAD_CODE (out untouched).
int CONTEXT_adjust_point(int from, const double in[3], int to, double out[3]);
int CONTEXT_adjust_direction(int from, const double in[3], int to, double out[3]);
int CONTEXT_adjust_vector(int from, const double in[3], int to, double out[3]);
// A matrix is nine doubles, row-major, whose rows are the axes of a
// coordinate system; each row converts like a direction.
int CONTEXT_adjust_matrix(int from, const double in[9], int to, double out[9]);
// A point given by its coordinates in a frame whose columns are the axes
// (`frame` row-major: P.x Q.x N.x, P.y Q.y N.y, P.z Q.z N.z), converted with
// the frame to the other context and given again in the converted frame.
int CONTEXT_adjust_csys_point(int from, const double frame[9], const double in[3], int to, double out[3]);
// A length converted between the contexts (occurrence transforms are rigid).
int CONTEXT_adjust_length(int from, double in, int to, double* out);
int CONTEXT_set_work_part_quiet(tag_t part);
// Makes the part the work part, shown in context through the part
// occurrence (journaled; the stand-in's work occurrence follows the
// displayed tree, so the occurrence is not kept). 0 or PART_ERR_NO_PART.
int CONTEXT_set_work_part_and_occ(tag_t part, tag_t occurrence);
// Makes the part the root (displayed) part without telling the
// application windows; the work part stays. 0 or PART_ERR_NO_PART.
int CONTEXT_set_root_part_quiet(tag_t part);
// Makes the part the displayed part (the work part stays). 0 or PART_ERR_NO_PART.
int PART_set_display_part(tag_t part);

// The part's units (PART_UNITS_MM or PART_UNITS_INCH), or -1 for no part.
int PART_ask_units(tag_t part);
// Whether the part makes new objects go into piece parts (false at the
// start), and the switch on and off (undoable). Ask
// answers false for no part; set and clear answer 0, or PART_ERR_NO_PART.
logical PART_ask_enforce_piece_part(tag_t part);
int PART_set_enforce_piece_part(tag_t part);
int PART_clear_enforce_piece_part(tag_t part);
// Copies the custom units of `from` into `to` (recorded: the stand-in's
// parts have no custom units). 0 or an error code.
int UNIT_copy_custom_units_from_part(tag_t to, tag_t from);
// The occurrence part through which the part is used in assemblies (the
// stand-in's is the part itself; NULL_TAG for no part).
tag_t PART_ask_occ_part_of_part(tag_t part);
// The part an object belongs to (a part is its own part); NULL_TAG when none.
tag_t PART_ask_part_of_object(tag_t object);
// Whether the tagged object is loaded: it belongs to a part that is loaded
// (fully or partly); false for a tag of no part's object.
logical TAG_ask_tag_loaded(tag_t tag);
// True for a part the host marked as a problem part (its objects are not
// offered for export); recorded: tests program the answer.
logical PART_is_problem(tag_t part);
// The feature-model record of the part, which carries the no-history flag.
tag_t PART_ask_cm_part_of_part(tag_t part);
// The no-history flag of a feature-model record: true while its part is
// modelled without history; false for no record.
logical CM_part_ask_no_history(tag_t cm_part);
// Whether the part is of the application type (1: the type that has no
// classic modelling buttons).
logical AP_is_type(tag_t part, int type);

namespace hx::part {

// How much of a part is in memory: a part whose file could not be read stays
// as an unloaded record, so the occurrences that show it keep their place.
enum class LoadState { unloaded, partial, full };

struct PartRecord {
    tag_t tag = NULL_TAG;
    std::string name;  // the part's file path, as the user named it
    int units = PART_UNITS_MM;
    bool no_history = false;
    tag_t cm_part = NULL_TAG;  // the feature-model record's tag
    std::vector<tag_t> features;  // in feature order (time stamps ascending)
    tag_t current_feature = NULL_TAG;
    // Where new features go while the replace service inserts at an older
    // feature (FEATURE_REPLACE_make_feat_current): right after this one,
    // which each new feature then takes over; NULL_TAG (the normal case,
    // set again by FREC_make_current_feature): at the end.
    tag_t insert_after = NULL_TAG;
    int next_time_stamp = 1;
    LoadState load_state = LoadState::full;
    bool modified = true;  // changed since it was last saved or loaded
    std::vector<std::pair<tag_t, std::string>> reference_sets;  // tag and name
    std::vector<std::string> folders;  // folders of its file ("images/preview")
    bool enforce_piece_part = false;  // new objects must go into piece parts
};

// A component: one use of the child part in the parent part. Every occurrence
// of the parent part shows it through a part occurrence of its own.
struct Instance {
    tag_t tag = NULL_TAG;
    tag_t parent = NULL_TAG;  // the assembly part that holds the component
    tag_t child = NULL_TAG;   // the component part
    std::string name;         // the component name
    std::string reference_set;  // empty: the whole part
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // child to parent
    double translation[3] = {0, 0, 0};
};

// A part occurrence in the occurrence tree of an assembly part. The tree of
// part P has one root occurrence (`child` == `parent` == P, `root` set); its
// other occurrences follow P's components and, below them, their components.
struct Occurrence {
    tag_t tag = NULL_TAG;
    tag_t parent = NULL_TAG;  // the assembly part whose tree holds the occurrence
    tag_t child = NULL_TAG;   // the part it shows (its prototype part)
    // Child-to-parent transform (into the tree's assembly part): rows of the
    // rotation, then the translation.
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double translation[3] = {0, 0, 0};
    tag_t parent_occ = NULL_TAG;  // the part occurrence above it; NULL_TAG directly below the root
    tag_t instance = NULL_TAG;    // the component it follows; NULL_TAG for the root
    bool root = false;
    bool out_of_date = false;     // its part changed on disk since the assembly was saved
};

// Creation is undoable like every other model change. A new part becomes
// the work and displayed part when there is none yet.
tag_t create_part(const std::string& name, int units = PART_UNITS_MM);
const PartRecord* find_part(tag_t part);
// The work part, read from the stand-in's state without a host call (what the
// host's own gestures look at).
tag_t work_part();
std::vector<tag_t> all_parts();
tag_t find_part_by_name(const std::string& name);
// Edits one part's record (undoable); false when there is no such part.
bool change_part(tag_t part, const std::function<void(PartRecord&)>& edit, const std::string& what);
// Grows with every change of any part record (undo included).
std::uint64_t parts_revision();
void set_no_history(tag_t part, bool no_history);

// Adds `child` as a component of `parent` (an instance, undoable) and answers
// its part occurrence directly below the root of parent's tree.
tag_t create_occurrence(tag_t parent, tag_t child, const double rotation[9], const double translation[3]);
const Occurrence* find_occurrence(tag_t occurrence);
std::vector<Occurrence> occurrences_of(tag_t child);  // the non-root occurrences of a component part
// Makes `part` the work part and, with an occurrence, shows it in the
// context of the occurrence's parent (which becomes the displayed part).
void set_work_part(tag_t part, tag_t occurrence = NULL_TAG);
void set_displayed_part(tag_t part);

// The owner part of model objects other than parts (entities, features,
// expressions): each store registers how it answers. A store marked
// `indexed` tells the owner index of each change of its rows instead
// (note_owner), so that asking for an owner is one lookup for its objects,
// not a question to every store; the others are asked in turn. Tags come
// from one sequence, so no two stores answer for the same object.
enum class OwnerIndexed { no, yes };
struct OwnerRegistrar {
    explicit OwnerRegistrar(std::function<tag_t(tag_t)> query, OwnerIndexed indexed = OwnerIndexed::no);
};
// The owner index: `part` owns `object` from now on (NULL_TAG: none does).
void note_owner(tag_t object, tag_t part);
// The owner of a model object: the part itself for a part, else the first
// store's answer.
tag_t owner_of(tag_t object);
// The same, asking every store in turn, the indexed ones too: what the
// index must agree with.
tag_t owner_by_queries(tag_t object);

}  // namespace hx::part

// Whether the part's feature model is loaded (parts loaded partially lack it).
logical PART_is_cmod_data_loaded(tag_t part);
// Whether the tag names a live host object of any kind.
logical RM_is_object(tag_t tag);

// The feature-model record of a part as the linked exterior reads it: the
// byte flag that forces non-associative links in the part.
struct PART_cm_part_s {
    unsigned char work_part_flag;
};
// The part's feature-model record (host-owned), null for no part. The
// stand-in's flag is clear unless programmed: it answers null then.
PART_cm_part_s* PART_ask_cm_part_of_part_p(tag_t part);
