// Smart edge and face collectors as classes: a collector that holds one
// collection rule of a kind (edges, chain, tangent, face or body edges;
// faces, region, tangent, feature or body faces) and yields what the rule
// finds. Item dialogs reach them through the class descriptors of SC_EDGE_c
// and SC_FACE_c: the descriptor's create operation makes a collector from
// a kind and a rule input record, and its method table asks and edits the
// rule, asks the collected edges or faces, updates and clones. Both classes
// derive from SC_collector, so every collector call (SC_collector_ask_rules,
// UI_SC_*) takes their objects too; the edge and face collectors the
// factories make (SC_EDGEFactory, SC_FACEFactory) are of these classes.
#pragma once

#include <cstddef>

#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxsteps/sc_collector.h"

// Rule kinds of edge collectors (the numbers of the edge method item).
inline constexpr int SC_EDGE_KIND_EDGES = 0;
inline constexpr int SC_EDGE_KIND_CHAIN = 1;
inline constexpr int SC_EDGE_KIND_TANGENT = 2;
inline constexpr int SC_EDGE_KIND_FACE_EDGES = 3;
inline constexpr int SC_EDGE_KIND_BODY_EDGES = 4;
// Rule kinds of face collectors: the face method plus 13.
inline constexpr int SC_FACE_KIND_FACES = 13;
inline constexpr int SC_FACE_KIND_REGION = 14;
inline constexpr int SC_FACE_KIND_TANGENT = 15;
inline constexpr int SC_FACE_KIND_FEATURE = 16;
inline constexpr int SC_FACE_KIND_BODY = 17;
// What ask_rule answers for a collector whose rules form no single kind
// (rules put together by a selection list, say).
inline constexpr int SC_KIND_NONE = -1;

// The rule input record of the create and edit operations. The first word
// is the count (edges, face edges, faces, feature faces), the start edge
// (chain, tangent), the seed face (region and tangent faces) or the body
// (body edges and faces); the second the objects (edges, faces, features;
// the boundary faces of region and tangent faces) or the end edge (chain,
// tangent; NULL_TAG for none). A caller's arrays stay the caller's; a
// record the host filled (ask_rule) holds a host block that
// SC_free_input_data frees.
struct SC_input_data_s {
    int first;               // 0: count, start edge, seed face or body
    union {
        tag_t* objects;      // 8: the objects (host tags)
        tag_t end_edge;      // 8: chain and tangent edges
    };
    bool start_direction;    // 16: chain and tangent edges: true walks from the start along its start tangent
    double angle_tolerance;  // 24: tangent edges and faces, degrees
    int option;              // 32: tangent edges: 0
    int n_boundary;          // 36: region and tangent faces: the boundary faces in `objects`
    int kind;                // 40: the kind the host filled it for (SC_KIND_NONE: nothing held)
};
static_assert(offsetof(SC_input_data_s, objects) == 8 && offsetof(SC_input_data_s, start_direction) == 16 &&
                  offsetof(SC_input_data_s, angle_tolerance) == 24 && offsetof(SC_input_data_s, option) == 32 &&
                  offsetof(SC_input_data_s, n_boundary) == 36 && sizeof(SC_input_data_s) == 48,
              "the host's collector rule input");

// An empty record (kind SC_KIND_NONE); a null record is ignored.
void SC_init_input_data(SC_input_data_s* input);
// Frees what the host put into a record it filled and empties it.
void SC_free_input_data(SC_input_data_s* input);

class SC_EDGE_s : public SC_collector {
protected:
    SC_EDGE_s(int memoryType, void* context) : SC_collector(memoryType, context) {}
    friend struct RuleCollectorAccess;
};
class SC_FACE_s : public SC_collector {
protected:
    SC_FACE_s(int memoryType, void* context) : SC_collector(memoryType, context) {}
    friend struct RuleCollectorAccess;
};
extern Norvik::OM::ClassId SC_EDGE_c;
extern Norvik::OM::ClassId SC_FACE_c;

// What the classes' create operation takes as its context: the kind and the
// rule input. The collector belongs to the part of the rule's first object.
// The operation answers null (nothing made) for a kind of the other class,
// a bad rule or no context.
struct SC_create_data_s {
    int kind;
    const SC_input_data_s* input;
};

// The method table of SC_EDGE_c, in the host's order (the descriptor's
// `methods` array). Status results: 0, SC_ERR_NOT_A_COLLECTOR for an object
// that is no live collector of the class, SC_ERR_BAD_RULE for a kind of the
// other class, SC_ERR_BAD_SEED for a rule that cannot find anything.
struct SC_EDGE_methods_s {
    // The rule: its kind and input (a host block in input->objects, freed
    // by SC_free_input_data).
    int (*ask_rule)(SC_EDGE_s* collector, int* kind, SC_input_data_s* input);
    // The edges collected at the last update, as edge references (SM_free).
    int (*ask_edges)(SC_EDGE_s* collector, int* count, tag_t** erefs);
    // The edges the rule finds on the model as it is now, as edge
    // references (SM_free); the collector is not updated.
    int (*ask_current_edges)(SC_EDGE_s* collector, int* count, tag_t** erefs);
    // A new rule; true when it differs from the one held. A bad rule leaves
    // the collector as it was and gives its code in *error (0 otherwise).
    logical (*edit_rule)(SC_EDGE_s* collector, int kind, const SC_input_data_s* input, int* error);
    // Collects again on the model as it is now.
    int (*update)(SC_EDGE_s* collector);
    // A new collector of the same part with the same rule; null for a dead one.
    SC_EDGE_s* (*clone)(SC_EDGE_s* collector);
};
inline constexpr int SC_EDGE_method_count = static_cast<int>(sizeof(SC_EDGE_methods_s) / sizeof(void*));
static_assert(SC_EDGE_method_count == 6);

// The face twin: faces for edges, face references for edge references.
struct SC_FACE_methods_s {
    int (*ask_rule)(SC_FACE_s* collector, int* kind, SC_input_data_s* input);
    int (*ask_faces)(SC_FACE_s* collector, int* count, tag_t** frefs);
    int (*ask_current_faces)(SC_FACE_s* collector, int* count, tag_t** frefs);
    logical (*edit_rule)(SC_FACE_s* collector, int kind, const SC_input_data_s* input, int* error);
    int (*update)(SC_FACE_s* collector);
    SC_FACE_s* (*clone)(SC_FACE_s* collector);
};
inline constexpr int SC_FACE_method_count = static_cast<int>(sizeof(SC_FACE_methods_s) / sizeof(void*));
static_assert(SC_FACE_method_count == 6);

// The faces (host tags) a face rule of the kind finds, each once (SM_free):
// for kind 16 the faces of the features the input names. 0,
// SC_ERR_BAD_RULE for a kind that is no face kind or a null input,
// SC_ERR_BAD_SEED for an object the rule cannot use (nothing answered).
int SC_FACE_find_collected_faces_from_qjeids(int kind, const SC_input_data_s* input, int* n_faces, tag_t** faces);
// The kernel faces of kernel feature entities (a feature's face group, see
// FREC_ask_top_feat_of_frec), each once (SM_free). 0, or SC_ERR_BAD_SEED
// for an entity that is no feature entity (nothing answered).
int SC_FACE__find_feature_faces(int n_features, const tag_t* features, int* n_faces, tag_t** faces);

namespace hx::collectors {
// Registers SC_EDGE_c and SC_FACE_c under SC_collector and installs their
// create operations and method tables (once, at load).
void register_rule_classes();
// The class a collector of rules of this kind is of (edges, faces, curves).
Norvik::OM::ClassId class_of_kind(int collector_kind);
// The SC_rule_s records of a kind and input; SC_ERR_BAD_RULE for a kind
// outside both classes, SC_ERR_BAD_SEED for a malformed input.
int rules_of_input(int kind, const SC_input_data_s& input, std::vector<SC_rule_s>* out);
}  // namespace hx::collectors
