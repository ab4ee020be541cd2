// The edge and face collector classes: one rule of a kind per collector,
// made and reached through the class descriptors, on top of the collector
// rules of sc_collector.cpp.
#include "hxsteps/sc_edge_face.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <string>
#include <unordered_set>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_groups.h"
#include "hxfeature/eref.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/journal.h"

// Translates between two forms of the same selection rules: a kind with one input record, which
// the class methods take and give, and the list of SC_rule_s that hx::collectors works on.
// rules_of_input goes one way and input_of_rules the other; asking, editing and creating run
// through them, while storage, evaluation and cloning stay with hx::collectors. One template
// serves both the edge and the face class, and its functions reach callers through the method
// tables that register_rule_classes installs. The methods check their object against the two ids
// here, so registration has to run before they are used.
Norvik::OM::ClassId SC_EDGE_c = 0;
Norvik::OM::ClassId SC_FACE_c = 0;

namespace {

void empty_input(SC_input_data_s* input) {
    if (input == nullptr) return;
    *input = SC_input_data_s{};
    // The kind decides whether release_input frees `objects`, so an emptied record carries the
    // none kind and a second release has nothing to free.
    input->kind = SC_KIND_NONE;
}

// Whether a record the host filled for the kind holds a host block in `objects`.
bool holds_array(int kind) {
    // The listed kinds keep their seeds in `objects`, or their boundary faces for region and
    // tangent faces. The chain, tangent edge and body kinds keep one seed in `first` and hold no
    // block. A new kind that fills `objects` has to be added here, or its block is never freed.
    return kind == SC_EDGE_KIND_EDGES || kind == SC_EDGE_KIND_FACE_EDGES || kind == SC_FACE_KIND_FACES ||
           kind == SC_FACE_KIND_FEATURE || kind == SC_FACE_KIND_REGION || kind == SC_FACE_KIND_TANGENT;
}

// Frees what the host put into the record and empties it.
void release_input(SC_input_data_s* input) {
    if (input == nullptr) return;
    // The free comes before the emptying, which clears both the kind and the pointer. The block
    // must come from the host allocator: a record that a caller filled with its own array must not
    // be passed here.
    if (holds_array(input->kind)) SM_free(input->objects);
    empty_input(input);
}

// The kinds are tested as ranges, so any constant numbered between the two ends counts as an edge
// kind, and likewise for faces below. New kinds have to be numbered with that in mind.
bool is_edge_kind(int kind) { return kind >= SC_EDGE_KIND_EDGES && kind <= SC_EDGE_KIND_BODY_EDGES; }
bool is_face_kind(int kind) { return kind >= SC_FACE_KIND_FACES && kind <= SC_FACE_KIND_BODY; }

// Rules of kinds that take a list: one rule per object.
int rules_per_object(int type, int count, const tag_t* objects, std::vector<SC_rule_s>* out) {
    // An empty list is refused, so a list kind that succeeds gives at least one rule; create
    // relies on this when it reads the first rule.
    if (count <= 0 || objects == nullptr) return SC_ERR_BAD_SEED;
    // Three faces under the faces kind become three rules, each with its own seed and no end,
    // direction, tolerance or boundary.
    for (int i = 0; i < count; ++i) out->push_back(SC_rule_s{type, objects[i], NULL_TAG, 0, 0, 0, nullptr});
    return 0;
}

int direction_of(bool start_direction) { return start_direction ? 1 : -1; }

// The kind and input a collector's rules stand for (objects into a host
// block); SC_KIND_NONE when they form no single kind.
void input_of_rules(const std::vector<SC_rule_s>& rules, int* kind, SC_input_data_s* input) {
    // The none answer is set first, so every early return below leaves it standing. The kind is
    // filled in only once the data it promises is held.
    empty_input(input);
    *kind = SC_KIND_NONE;
    if (rules.empty()) return;
    const int type = rules.front().type;
    // A record has a single kind, so mixed rules have no record form: two face rules and one body
    // rule together answer none.
    const bool all_same = std::all_of(rules.begin(), rules.end(), [&](const SC_rule_s& r) { return r.type == type; });
    if (!all_same) return;
    const SC_rule_s& one = rules.front();
    // The reverse of rules_per_object. Here `first` is the number of seeds in `objects`, while in
    // `single` below it is the tag of the one seed; the kind tells a reader which of the two it
    // is.
    const auto list_of_seeds = [&](int list_kind) {
        std::vector<tag_t> seeds;
        for (const SC_rule_s& r : rules) seeds.push_back(r.seed);
        input->first = hx::copy_to_block(seeds, &input->objects);
        if (input->first == 0) return;  // no memory: nothing held
        *kind = input->kind = list_kind;
    };
    const auto single = [&](int single_kind) {
        // The record has room for one seed of these kinds, so a collector with two body rules, for
        // example, answers none.
        if (rules.size() != 1) return false;
        *kind = input->kind = single_kind;
        // The tag travels through an int field; rules_of_input casts it back.
        input->first = static_cast<int>(one.seed);
        return true;
    };
    switch (type) {
    case SC_RULE_SINGLE:
        // A single rule may also hold a curve, which has no edge kind and so answers none. Looking
        // at the first seed is enough because a collector's rules are all edges, all faces or all
        // curves.
        if (const auto* e = hx::entity::find(one.seed); e && e->subtype == ENTITY_SUBTYPE_EDGE)
            list_of_seeds(SC_EDGE_KIND_EDGES);
        return;
    case SC_RULE_FACE_EDGES: list_of_seeds(SC_EDGE_KIND_FACE_EDGES); return;
    case SC_RULE_FACES: list_of_seeds(SC_FACE_KIND_FACES); return;
    case SC_RULE_FEATURE_FACES: list_of_seeds(SC_FACE_KIND_FEATURE); return;
    case SC_RULE_BODY_EDGES: single(SC_EDGE_KIND_BODY_EDGES); return;
    case SC_RULE_BODY_FACES: single(SC_FACE_KIND_BODY); return;
    case SC_RULE_CHAIN:
    case SC_RULE_TANGENT:
        if (single(type == SC_RULE_CHAIN ? SC_EDGE_KIND_CHAIN : SC_EDGE_KIND_TANGENT)) {
            input->end_edge = one.end;
            // The record knows two directions where the rule knows three: both 0 (both ways) and 1
            // read as true, and -1 alone reads as false.
            input->start_direction = one.direction != -1;
            input->angle_tolerance = type == SC_RULE_TANGENT ? one.angle_tolerance : 0.0;
        }
        return;
    case SC_RULE_REGION_FACES:
    case SC_RULE_TANGENT_FACES: {
        if (rules.size() != 1) return;
        // The rule's boundary array belongs to vectors that end with ask_rule, so the record gets
        // a block of its own. A negative count is taken as no boundary.
        std::vector<tag_t> boundary(one.boundary, one.boundary + std::max(0, one.n_boundary));
        // No boundary is a valid rule and skips the copy; for a filled boundary, a copy count of 0
        // means no memory, and the answer stays none.
        if (!boundary.empty() && hx::copy_to_block(boundary, &input->objects) == 0) return;
        *kind = input->kind = type == SC_RULE_REGION_FACES ? SC_FACE_KIND_REGION : SC_FACE_KIND_TANGENT;
        input->first = static_cast<int>(one.seed);
        input->n_boundary = static_cast<int>(boundary.size());
        input->angle_tolerance = type == SC_RULE_TANGENT_FACES ? one.angle_tolerance : 0.0;
        return;
    }
    default:
        return;
    }
}

// Host tags to references: edge references for edges, a feature's face
// reference (else a reference object) for faces.
std::vector<tag_t> references_of(const std::vector<tag_t>& members) {
    std::vector<tag_t> out;
    for (tag_t member : members) {
        const hx::entity::Entity* e = hx::entity::find(member);
        if (e == nullptr) continue;
        // Three lookups in order, and the first that finds something wins: the face reference for
        // faces only, then an existing reference of the entity, then entity_reference. A member
        // for which all three fail is left out.
        tag_t reference = e->subtype == ENTITY_SUBTYPE_FACE ? hx::feature::face_reference(member) : NULL_TAG;
        if (reference == NULL_TAG) reference = hx::feature::reference_of_entity(member);
        if (reference == NULL_TAG) reference = hx::feature::entity_reference(member);
        if (reference != NULL_TAG) out.push_back(reference);
    }
    return out;
}

int answer_references(const std::vector<tag_t>& members, int* count, tag_t** references) {
    // The count is that of the references, not of the members: five members of which one has no
    // reference give 4.
    const int n = hx::copy_to_block(references_of(members), references);
    if (count) *count = n;
    return 0;
}

// The collector's tag when it is a live object of the class, else NULL_TAG.
tag_t live_of_class(const void* collector, Norvik::OM::ClassId cls) {
    // The class check comes before the cast, since the pointer arrives untyped and the cast itself
    // tests nothing.
    return OM_check_ptr_class(collector, cls) ? OM_ask_object_tag(static_cast<const Norvik::OM::Object*>(collector))
                                              : NULL_TAG;
}

// The operations both classes share, by the class they serve.
template <typename Object>
struct RuleMethods {
    // The id is read at each call, not fixed in the template, because it is assigned at run time
    // by the registration.
    static Norvik::OM::ClassId cls() { return std::is_same_v<Object, SC_EDGE_s> ? SC_EDGE_c : SC_FACE_c; }
    static bool own_kind(int kind) { return std::is_same_v<Object, SC_EDGE_s> ? is_edge_kind(kind) : is_face_kind(kind); }
    static constexpr bool edges = std::is_same_v<Object, SC_EDGE_s>;

    static int ask_rule(Object* collector, int* kind, SC_input_data_s* input) {
        hx::HostCall call(HX_CALL_SITE(edges ? "SC_EDGE_c::ask_rule" : "SC_FACE_c::ask_rule"), collector, kind, input);
        if (kind) *kind = SC_KIND_NONE;
        // Empties the record without freeing it. A caller that reuses a record from an earlier ask
        // has to release it with SC_free_input_data first.
        empty_input(input);
        if (call.programmed()) return call.result<int>();
        const tag_t tag = live_of_class(collector, cls());
        if (tag == NULL_TAG || kind == nullptr || input == nullptr) return SC_ERR_NOT_A_COLLECTOR;
        std::vector<SC_rule_s> rules;
        // The boundary pointers in `rules` point into these vectors, so both have to live until
        // input_of_rules has copied them.
        std::vector<std::vector<tag_t>> boundaries;
        if (const int status = hx::collectors::rules_with_boundaries(tag, &rules, &boundaries); status != 0) return status;
        input_of_rules(rules, kind, input);
        // Rules that form no kind of this class are no error: the answer is 0 with the none kind.
        // The release is needed because input_of_rules may already have put a block into the
        // record.
        if (!own_kind(*kind)) {
            release_input(input);
            *kind = SC_KIND_NONE;
        }
        return 0;
    }

    static int ask_members(const char* name, bool current, Object* collector, int* count, tag_t** references) {
        hx::HostCall call(HX_CALL_SITE(name), collector, count, references);
        if (count) *count = 0;
        if (references) *references = nullptr;
        if (call.programmed()) return call.result<int>();
        const tag_t tag = live_of_class(collector, cls());
        if (tag == NULL_TAG) return SC_ERR_NOT_A_COLLECTOR;
        std::vector<tag_t> members;
        // The current members are collected from the model as it is now; the stored ones are those
        // kept at the last update and may lag behind it.
        const int status =
            current ? hx::collectors::members(tag, &members) : hx::collectors::stored_members(tag, &members);
        return status != 0 ? status : answer_references(members, count, references);
    }
    static int ask_kept(Object* c, int* n, tag_t** r) {
        return ask_members(edges ? "SC_EDGE_c::ask_edges" : "SC_FACE_c::ask_faces", false, c, n, r);
    }
    static int ask_current(Object* c, int* n, tag_t** r) {
        return ask_members(edges ? "SC_EDGE_c::ask_current_edges" : "SC_FACE_c::ask_current_faces", true, c, n, r);
    }

    // False by itself does not mean failure: rules equal to the present ones also answer false,
    // with error 0. Callers have to read the error to tell the two apart.
    static logical edit_rule(Object* collector, int kind, const SC_input_data_s* input, int* error) {
        hx::HostCall call(HX_CALL_SITE(edges ? "SC_EDGE_c::edit_rule" : "SC_FACE_c::edit_rule"), collector, kind, input, error);
        if (error) *error = 0;
        if (const hx::Answer* answer = call.programmed()) {
            if (answer->injected_failure && error) *error = answer->fault_code;
            return call.result<logical>();
        }
        const tag_t tag = live_of_class(collector, cls());
        // The collector is judged before the kind and the input, and each later step runs only
        // while the status is 0. That is also what keeps a null input from being dereferenced
        // below.
        int status = tag == NULL_TAG ? SC_ERR_NOT_A_COLLECTOR : own_kind(kind) && input ? 0 : SC_ERR_BAD_RULE;
        std::vector<SC_rule_s> rules;
        // A boundary in these rules still points at the caller's array, which therefore has to
        // stay valid until set_rules returns.
        if (status == 0) status = hx::collectors::rules_of_input(kind, *input, &rules);
        logical changed = false;
        if (status == 0) status = hx::collectors::set_rules(tag, static_cast<int>(rules.size()), rules.data(), &changed);
        if (error) *error = status;
        return status == 0 && changed;
    }

    static int update(Object* collector) {
        hx::HostCall call(HX_CALL_SITE(edges ? "SC_EDGE_c::update" : "SC_FACE_c::update"), collector);
        if (call.programmed()) return call.result<int>();
        const tag_t tag = live_of_class(collector, cls());
        return tag == NULL_TAG ? SC_ERR_NOT_A_COLLECTOR : hx::collectors::update(tag);
    }

    static Object* clone(Object* collector) {
        hx::HostCall call(HX_CALL_SITE(edges ? "SC_EDGE_c::clone" : "SC_FACE_c::clone"), collector);
        if (call.programmed()) return nullptr;
        const tag_t tag = live_of_class(collector, cls());
        // The downcast rests on the clone being of the same class as its source, which
        // live_of_class has just checked.
        return tag == NULL_TAG ? nullptr : static_cast<Object*>(hx::collectors::clone(tag));
    }

    // The descriptor's create operation: a collector of the rule's part.
    static Norvik::OM::Object* create(Norvik::OM::ClassId, void* context) {
        // The context comes untyped from the descriptor's create call, so whoever creates through
        // the descriptor has to pass an SC_create_data_s.
        const auto* given = static_cast<const SC_create_data_s*>(context);
        hx::HostCall call(HX_CALL_SITE(edges ? "SC_EDGE_c::create" : "SC_FACE_c::create"), given ? given->kind : SC_KIND_NONE);
        if (call.programmed() || given == nullptr || given->input == nullptr || !own_kind(given->kind)) return nullptr;
        std::vector<SC_rule_s> rules;
        if (hx::collectors::rules_of_input(given->kind, *given->input, &rules) != 0) return nullptr;
        const hx::entity::Entity* first = hx::entity::find(rules.front().seed);
        // The collector goes into the part of its first seed. A seed that gives no part as an
        // entity, as a feature may, is looked up by its feature record instead.
        tag_t part = first ? first->part : NULL_TAG;
        if (part == NULL_TAG) part = hx::feature::part_of(hx::feature::record(rules.front().seed));
        return hx::collectors::make_from_rules(part, static_cast<int>(rules.size()), rules.data());
    }
};

// A failed edit changed nothing: false, its code in the error out-value.
const hx::AnswersOnFailure edge_edit_fails{"SC_EDGE_c::edit_rule", 0};
const hx::AnswersOnFailure face_edit_fails{"SC_FACE_c::edit_rule", 0};

using EdgeMethods = RuleMethods<SC_EDGE_s>;
using FaceMethods = RuleMethods<SC_FACE_s>;

// The order of the entries counts. ask_kept and ask_current have the same signature, so swapping
// them would still compile and give callers stored members where they want current ones.
constexpr SC_EDGE_methods_s kEdgeMethods{&EdgeMethods::ask_rule,  &EdgeMethods::ask_kept, &EdgeMethods::ask_current,
                                         &EdgeMethods::edit_rule, &EdgeMethods::update,   &EdgeMethods::clone};
constexpr SC_FACE_methods_s kFaceMethods{&FaceMethods::ask_rule,  &FaceMethods::ask_kept, &FaceMethods::ask_current,
                                         &FaceMethods::edit_rule, &FaceMethods::update,   &FaceMethods::clone};

}  // namespace

struct RuleCollectorAccess {
    template <typename Object>
    static Norvik::OM::Object* build(void* memory, int memoryType, void* context) {
        // Constructs in memory the caller has already obtained, using the size reported by the
        // function below; null memory gives a null object.
        return memory ? new (memory) Object(memoryType, context) : nullptr;
    }
    template <typename Object>
    static std::uint64_t size(void*) { return sizeof(Object); }

    template <typename Object, typename Table>
    static void register_one(const char* name, Norvik::OM::ClassId* cell, std::uint32_t code, const Table& methods) {
        hx::om::ClassSpec spec;
        spec.name = name;
        spec.id_cell = cell;
        spec.code = code;
        spec.parent = "SC_collector";
        spec.schema = "SC";
        spec.construct = &build<Object>;
        spec.size = &size<Object>;
        const Norvik::OM::ClassId id = hx::om::register_class(std::move(spec));
        // The table is copied as raw bytes into one slot per pointer, so a methods struct may hold
        // nothing but pointers, in the order its callers expect.
        std::vector<void*> pointers(sizeof(Table) / sizeof(void*));
        std::memcpy(pointers.data(), &methods, sizeof(Table));
        hx::om::set_class_methods(id, std::move(pointers));
        // Set last because the descriptor is looked up by the id that register_class has just
        // given.
        OM_ask_class_descriptor(id)->create = &RuleMethods<Object>::create;
    }
};

namespace hx::collectors {

void register_rule_classes() {
    // Makes a second call harmless. Testing the edge id alone is enough, as both classes are
    // registered together.
    if (SC_EDGE_c != 0) return;
    RuleCollectorAccess::register_one<SC_EDGE_s>("SC_EDGE", &SC_EDGE_c, 0x80003411, kEdgeMethods);
    RuleCollectorAccess::register_one<SC_FACE_s>("SC_FACE", &SC_FACE_c, 0x80003412, kFaceMethods);
}

Norvik::OM::ClassId class_of_kind(int collector_kind) {
    // The kinds of sc_collector.cpp: 1 edges, 2 faces, 3 curves.
    return collector_kind == 1 ? SC_EDGE_c : collector_kind == 2 ? SC_FACE_c : SC_collector_c;
}

int rules_of_input(int kind, const SC_input_data_s& input, std::vector<SC_rule_s>* out) {
    // Old rules are dropped, so on success the list holds this input's rules alone. Just the shape
    // of the input is checked here; whether a seed suits its rule is left to the code that takes
    // the rules.
    out->clear();
    // Meaningful for the kinds with one seed; for the list kinds the same field is a count and
    // this value goes unused.
    const tag_t first = static_cast<tag_t>(input.first);
    switch (kind) {
    case SC_EDGE_KIND_EDGES: return rules_per_object(SC_RULE_SINGLE, input.first, input.objects, out);
    case SC_EDGE_KIND_FACE_EDGES: return rules_per_object(SC_RULE_FACE_EDGES, input.first, input.objects, out);
    case SC_FACE_KIND_FACES: return rules_per_object(SC_RULE_FACES, input.first, input.objects, out);
    case SC_FACE_KIND_FEATURE: return rules_per_object(SC_RULE_FEATURE_FACES, input.first, input.objects, out);
    case SC_EDGE_KIND_CHAIN:
    case SC_EDGE_KIND_TANGENT: {
        const bool tangent = kind == SC_EDGE_KIND_TANGENT;
        // A chain always gets tolerance 0, whatever the record holds. The direction becomes 1 or
        // -1, never 0.
        out->push_back(SC_rule_s{tangent ? SC_RULE_TANGENT : SC_RULE_CHAIN, first, input.end_edge,
                                 direction_of(input.start_direction), tangent ? input.angle_tolerance : 0.0, 0, nullptr});
        return 0;
    }
    case SC_EDGE_KIND_BODY_EDGES:
    case SC_FACE_KIND_BODY:
        out->push_back(SC_rule_s{kind == SC_FACE_KIND_BODY ? SC_RULE_BODY_FACES : SC_RULE_BODY_EDGES, first, NULL_TAG, 0,
                                 0, 0, nullptr});
        return 0;
    case SC_FACE_KIND_REGION:
    case SC_FACE_KIND_TANGENT: {
        if (input.n_boundary < 0 || (input.n_boundary > 0 && input.objects == nullptr)) return SC_ERR_BAD_SEED;
        const bool tangent = kind == SC_FACE_KIND_TANGENT;
        // The rule borrows the input's boundary array, so the input has to outlive the rules. With
        // a count of 0 the pointer is dropped, even if the record has one.
        out->push_back(SC_rule_s{tangent ? SC_RULE_TANGENT_FACES : SC_RULE_REGION_FACES, first, NULL_TAG, 0,
                                 tangent ? input.angle_tolerance : 0.0, input.n_boundary,
                                 input.n_boundary > 0 ? input.objects : nullptr});
        return 0;
    }
    default:
        return SC_ERR_BAD_RULE;
    }
}

}  // namespace hx::collectors

void SC_init_input_data(SC_input_data_s* input) {
    hx::HostCall call(HX_CALL_SITE(__func__), input);
    // Meant for a record that holds nothing yet: a block already in it is forgotten, not freed.
    empty_input(input);
}

void SC_free_input_data(SC_input_data_s* input) {
    hx::HostCall call(HX_CALL_SITE(__func__), input);
    release_input(input);
}
// Freeing cannot fail: a fault never lands on it.
const hx::GivesBack free_input_gives_back{"SC_free_input_data"};

int SC_FACE_find_collected_faces_from_qjeids(int kind, const SC_input_data_s* input, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, input, n_faces, faces);
    if (n_faces) *n_faces = 0;
    if (faces) *faces = nullptr;
    if (call.programmed()) return call.result<int>();
    // The `kind` argument decides how the record is read; the kind stored inside the record is not
    // looked at.
    if (!is_face_kind(kind) || input == nullptr) return SC_ERR_BAD_RULE;
    std::vector<SC_rule_s> rules;
    if (const int status = hx::collectors::rules_of_input(kind, *input, &rules); status != 0) return status;
    std::vector<tag_t> found;
    // No filter is passed, so no face is refused, and a face that several rules give appears once.
    const int status = hx::collectors::expand(static_cast<int>(rules.size()), rules.data(), nullptr, nullptr, &found);
    if (status != 0) return status;
    const int n = hx::copy_to_block(found, faces);
    if (n_faces) *n_faces = n;
    return 0;
}

int SC_FACE__find_feature_faces(int n_features, const tag_t* features, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_features, hx::TagsArg{features, n_features}, n_faces, faces);
    if (n_faces) *n_faces = 0;
    if (faces) *faces = nullptr;
    if (call.programmed()) return call.result<int>();
    if (n_features < 0 || (n_features > 0 && features == nullptr)) return SC_ERR_BAD_SEED;
    std::vector<tag_t> found;
    std::unordered_set<tag_t> added;
    for (int i = 0; i < n_features; ++i) {
        const std::vector<tag_t>* group = hx::entity::group_faces(features[i]);
        // A feature without a face group fails the whole call, while an empty group just adds
        // nothing. The block is made after the loop, so a failure leaves the count 0 and the array
        // null.
        if (group == nullptr) return SC_ERR_BAD_SEED;
        for (tag_t face : *group)
            if (added.insert(face).second) found.push_back(face);
    }
    const int n = hx::copy_to_block(found, faces);
    if (n_faces) *n_faces = n;
    return 0;
}
