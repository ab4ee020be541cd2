// Selection intent: collectors gather edges, faces or curves by rules (the
// picked edge alone, its tangent chain, the edges of a face, the faces of a
// region, ...) instead of by single picks. A collector is an object of the
// part; its members follow its rules when the model changes, and creating,
// editing or deleting it is undone by one mark. A dialog hands its settings
// (UI_SC_data_s) to the host while the user picks: the settings' filter is
// asked once per member a rule brings in, and a refused member is dropped
// without a message.
#pragma once

#include <cstddef>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"

// Rule types.
inline constexpr int SC_RULE_SINGLE = 1;         // the seed: an edge or a curve
inline constexpr int SC_RULE_CHAIN = 2;          // the edges from the seed edge to the end edge (or while unbranched)
inline constexpr int SC_RULE_TANGENT = 4;        // the seed edge and the edges tangent-continuous with it
inline constexpr int SC_RULE_FACE_EDGES = 5;     // the edges of the seed face
// The member rules of the seed, an edge collector made for them: several
// seeds' tangent chains joined into one rule (a tangent rule without an end
// edge holds one seed). Its members hold no rule of this type.
inline constexpr int SC_RULE_JOINED = 11;
inline constexpr int SC_RULE_BODY_EDGES = 6;     // the edges of the seed body
inline constexpr int SC_RULE_FACES = 13;         // the seed face
inline constexpr int SC_RULE_REGION_FACES = 14;  // the faces reached from the seed face without crossing the boundary faces
inline constexpr int SC_RULE_TANGENT_FACES = 15; // the faces reached across tangent edges, up to the boundary faces
inline constexpr int SC_RULE_FEATURE_FACES = 16; // the faces of the seed feature's bodies
inline constexpr int SC_RULE_BODY_FACES = 17;    // the faces of the seed body

inline constexpr int SC_ERR_BAD_RULE = 1610001;       // a rule type the host does not know
inline constexpr int SC_ERR_BAD_SEED = 1610002;       // a seed (or end or boundary entity) the rule cannot use
inline constexpr int SC_ERR_NOT_A_COLLECTOR = 1610003;
inline constexpr int SC_ERR_BAD_LIST = 1610004;

// One rule. The boundary array is the caller's in rules it gives; in rules
// the host hands out it lies in the same block as the rules (one SM_free).
struct SC_rule_s {
    int type;                // SC_RULE_*
    tag_t seed;              // edge, curve, face, body or feature
    tag_t end;               // chain, tangent: the edge the walk ends at (NULL_TAG: none)
    int direction;           // chain, tangent: 0 both ways, 1 forward, -1 backward (recorded)
    double angle_tolerance;  // tangent rules, degrees
    int n_boundary;
    tag_t* boundary;         // region, tangent faces: the boundary faces
};
static_assert(sizeof(SC_rule_s) == 40 && offsetof(SC_rule_s, angle_tolerance) == 16 &&
                  offsetof(SC_rule_s, boundary) == 32,
              "the host's rule record");

// Answers 1 to accept a member, 0 to refuse it (the two middle arguments are null).
using UI_SC_filter_fn_t = int (*)(tag_t object, void* reserved1, void* reserved2, void* client_data);
// Told when the user chooses another rule on the selection toolbar while the
// settings are enabled; the dialog asks the rule (UI_SC_ask_toolbar_method).
using UI_SC_rule_fn_t = void (*)(void* client_data);

// A dialog's collector settings. Fields the host reads are named; the
// others are the dialog's.
struct UI_SC_data_s {
    int face_rule;                // 0: rule type of face picks
    int face_rule_mask;           // 4: the face rules offered
    int reserved_8;
    int curve_rule;               // 12: rule type of edge and curve picks
    int curve_rule_mask;          // 16: the edge and curve rules offered
    int reserved_20[4];
    int option;                   // 36: the collector kind setting
    QJUI_selection_s* selection;  // 40: the dialog's selection
    void* preset;                 // 48
    double distance_tolerance;    // 56
    double chaining_tolerance;    // 64
    double angle_tolerance;       // 72: degrees
    UI_SC_filter_fn_t filter;     // 80
    void* filter_data;            // 88
    UI_SC_rule_fn_t rule_callback;  // 96: the selection-rule callback
    void* rule_data;               // 104: its client data
    FEATURE_RECORD_p_t feature;   // 112: the feature being edited (time stamps)
    int flags;                    // 120
    int reserved_124[7];
    int reported_face_rule;       // 152: the rules the user chose last, reported back
    int reported_curve_rule;      // 156
    double reported_angle;        // 160
    int reserved_168[8];
    int* reported_rules;          // 200: where the host reports them (&reported_face_rule)
};
static_assert(offsetof(UI_SC_data_s, option) == 36 && offsetof(UI_SC_data_s, selection) == 40 &&
                  offsetof(UI_SC_data_s, distance_tolerance) == 56 && offsetof(UI_SC_data_s, filter) == 80 &&
                  offsetof(UI_SC_data_s, rule_callback) == 96 &&
                  offsetof(UI_SC_data_s, feature) == 112 && offsetof(UI_SC_data_s, reported_face_rule) == 152 &&
                  offsetof(UI_SC_data_s, reported_rules) == 200 && sizeof(UI_SC_data_s) == 208,
              "the host's collector settings layout");

// Sections: a string of curves or edges collected by rules, one rule per
// pick, kept in chain order (see hxsteps/sc_section.cpp).
class SC_section;
// Told when a pick adds (added true) or removes objects; answers 0.
using UI_SC_section_changed_cb_t = int (*)(SC_section* section, void* reserved, logical added, void* client_data);
// Told when the user completes the section.
using UI_SC_section_complete_cb_t = int (*)(void* reserved, void* client_data);

// A dialog's section settings: the section object and the callbacks the
// section calls when its curves change and when it is complete.
struct UI_SC_section_data_s {
    SC_section* section;                      // 0
    void* reserved_8;                         // 8
    int flags;                                // 16
    FEATURE_RECORD_p_t feature;               // 24: the feature being edited
    UI_SC_section_changed_cb_t changed_cb;    // 32
    UI_SC_section_complete_cb_t complete_cb;  // 40
    void* client_data;                        // 48
};
static_assert(offsetof(UI_SC_section_data_s, feature) == 24 && offsetof(UI_SC_section_data_s, client_data) == 48 &&
                  sizeof(UI_SC_section_data_s) == 56,
              "the host's section settings layout");

// The selection toolbar's current rule: its method (edge and curve rule),
// its face rule and six words of method data.
struct UI_SC_toolbar_method_data_s {
    int method;
    int flags;
    int data[6];
};

// The collector object and its makers. A collector's rules are of one kind:
// edges, faces or curves.
class SC_collector : public Norvik::OM::TaggedObject {
public:
    void cascade_destroy() override;
    // The collector's own answer while it is edited as a reference: 1 lets
    // candidates outside the work part be picked into it, 0 (a new
    // collector's) refuses them. A clone keeps it.
    unsigned char outside_work_part = 0;

protected:
    SC_collector(int memoryType, void* context);

private:
    friend struct CollectorAccess;
};
extern Norvik::OM::ClassId SC_collector_c;

struct SC_collectorFactory {
    // A collector of the part (or of the part of the entity given) with
    // these rules; null (nothing made) for a bad rule or no rule.
    static SC_collector* from_rules(tag_t part, int n_rules, const SC_rule_s* rules);
};
// Empty collectors of one kind.
struct SC_EDGEFactory {
    static SC_collector* sc_edge(tag_t part);
    // The same, made while no model update runs: the collector is not
    // logged for the next update (event `collector.created` as above).
    static SC_collector* sc_edge_wo_update(tag_t part);
};
struct SC_FACEFactory {
    static SC_collector* sc_face(tag_t part);
};
struct SC_CURVEFactory {
    static SC_collector* sc_curve(tag_t part);
};

// The collector's rules, one block (SM_free).
int SC_collector_ask_rules(tag_t collector, int* n_rules, SC_rule_s** rules);
// New rules: *changed is true only when a rule differs. A bad rule answers
// its error and leaves the collector as it was.
int SC_collector_set_rules(tag_t collector, int n_rules, const SC_rule_s* rules, logical* changed);
// The members (host tags) the rules give on the model as it is now, each
// once, in rule order (SM_free).
int SC_collector_ask_members(tag_t collector, int* n_members, tag_t** members);
// The collector's class bits: SC_CLASS_CURVES 1, SC_CLASS_EDGES 2,
// SC_CLASS_FACES 4 by the kind of its rules; 0 for no collector.
inline constexpr int SC_CLASS_CURVES = 1;
inline constexpr int SC_CLASS_EDGES = 2;
inline constexpr int SC_CLASS_FACES = 4;
int SC_ask_sc_class(tag_t collector);
// True when both rules give the same edges.
logical SC_EDGE__is_data_same(const SC_rule_s* first, const SC_rule_s* second);

// The finders the rules use, on kernel tags (results SM_free).
int SC_EDGE__find_chain_edges(tag_t start, int direction, tag_t end, int* n_edges, tag_t** edges);
int SC_EDGE__find_tangent_edges(tag_t start, int direction, tag_t end, double angle_tolerance, int option1,
                                int option2, int* n_edges, tag_t** edges);
int SC_EDGE__find_face_edges(int n_faces, const tag_t* faces, int* n_edges, tag_t** edges);
int SC_EDGE__find_body_edges(tag_t body, int* n_edges, tag_t** edges);
int SC_FACE__find_region_faces(tag_t seed, int n_boundary, const tag_t* boundary, int* n_faces, tag_t** faces);
int SC_FACE__find_tangent_faces(tag_t seed, int n_boundary, const tag_t* boundary, double angle_tolerance,
                                int* n_faces, tag_t** faces);
int SC_FACE__find_body_faces(tag_t body, int* n_faces, tag_t** faces);

// The collectors' allocator: blocks for the rule data that entries of a
// selection list carry (SEL_selected_object_s::rule). A block is freed with
// SM_free by its owner: a dialog's selection that took an entry with it
// (SEL_add_to_list on the selection) frees it when the entry leaves. Null
// when no memory is left; calloc zeroes the block.
void* UI_SC_calloc(std::size_t count, std::size_t size);
void* UI_SC_alloc(std::size_t size);

// Settings and the picks of a dialog.
void UI_SC_init_sc_data(UI_SC_data_s* data);
// The settings take effect (their filter asked) until disabled; enabling
// other settings replaces them.
int UI_SC_enable_collectors(UI_SC_data_s* data);
// Ends the settings of the selection (null: whatever settings are enabled).
int UI_SC_disable_collectors(QJUI_selection_s* selection);
// The toolbar's current rule; the enabled settings' rules when the user
// has not chosen one.
int UI_SC_ask_toolbar_method(UI_SC_toolbar_method_data_s* method);
// The rule type the collector suggests for a new pick (its first rule's; 1
// when it has none).
int UI_SC_collector_ask_suggested_type(tag_t collector, int* type, void* reserved);
// Adds the rules' members to the list (each once, filtered), and remembers
// the rules with it.
int UI_SC_ask_selection_list_from_rules(int n_rules, const SC_rule_s* rules, SEL_list_p list);
// The rules of a list: those it was filled from where they still give its
// objects, then the rules its entries carry (each once; a rule some of whose
// members left the list is not kept), a single rule for every other object
// (one block, SM_free).
int UI_SC_ask_rules_from_selection_list(SEL_list_p list, int* n_rules, SC_rule_s** rules);
int UI_SC_ask_rules_from_selection_list_1(SEL_list_p list, logical single_rules, int* n_rules, SC_rule_s** rules);
int UI_SC_replace_rules_from_selection_list(SEL_list_p list, tag_t collector, int option1, int option2, int option3);
// A new collector of the part with the list's rules; NULL_TAG for an empty list.
tag_t UI_SC_create_collector_from_selection_list(SEL_list_p list, tag_t part, int option1, int option2, int option3);
// The seed of the newest rule a list was filled from, and a point on it (a
// face's midpoint; else the help point).
int UI_SC_ask_seed_entity(tag_t* entity, const double help_point[3], double point[3]);
// New tolerances for the settings (a negative angle leaves it); the
// collectors and sections given keep their rules.
int UI_SC_process_tol_change(UI_SC_data_s* data, int n_objects, const tag_t* objects, int option,
                             void* reserved, double distance1, double distance2, double angle);

class SC_section : public Norvik::OM::TaggedObject {
public:
    void cascade_destroy() override;
    // Whether the curve or edge is one of the section's curves now; with it
    // the first rule that gives it (-1 for none) and its sense in the chain
    // (1 as it runs, -1 reversed; 0 when it is no member). False for a
    // section no longer live.
    logical AskCurveMembership(tag_t curve, int* rule, int* sense) const;

protected:
    SC_section(int memoryType, void* context);

private:
    friend struct SectionAccess;
};
extern Norvik::OM::ClassId SC_section_c;

struct SC_sectionFactory {
    // An empty section of the part with its tolerances (chaining: how near
    // two curve ends must be to join).
    static SC_section* object(tag_t part, double distance_tolerance, double chaining_tolerance, double angle_tolerance);
    static Norvik::OM::ClassId section_class();
    // A new section with the same rules and direction.
    static SC_section* clone(const SC_section* section);
};
namespace Norvik {
class CMCP_closure;
class OM_tag_map;
}
// A selection intent copies itself through a copy closure: a section or
// collector of `part` whose rules name, in place of each object the
// closure's map pairs (a seed, an end, a boundary face), its partner;
// objects the map lacks stay as they are. The intent joins the closure's
// sources and the copy its copies. NULL_TAG for anything but a live section
// or collector, a closure without map or no live part.
tag_t SC_copy_through_closure(tag_t intent, Norvik::CMCP_closure* closure, tag_t part);
// The intent mapped through a reference map: a section or collector of the
// work part whose rule seeds, ends and boundary faces are their partners in
// the map (objects the map lacks stay). 0 with *mapped; SC_ERR_NOT_A_COLLECTOR
// for no live section or collector, no map or no work part (*mapped NULL_TAG).
int SC_map_sc(tag_t intent, Norvik::OM_tag_map* map, tag_t* mapped);
// The section a selection collects into while an intent is edited (0 answered;
// recorded: the picks still reach the dialog's selection).
int UI_SC_collector_enable_section(QJUI_selection_s* selection, SC_section* section);
// Whether a section may take the candidate: curves, edges and points (true
// unless programmed); the tolerance is the section's distance tolerance.
logical UI_SC_section_filter_candidate(tag_t candidate, double distance_tolerance);
namespace Norvik::SI {
// Whether the collector leaves out (negates) the same entities the list
// does; the stand-in's collectors negate none: true unless programmed.
logical AreNegatedEntitiesSame(tag_t collector, SEL_list_p list);
}  // namespace Norvik::SI
// A section of the work part (the same as SC_sectionFactory::object); NULL_TAG for no work part.
tag_t JA_SECTION_COLLECTION_create_section(tag_t part, double distance_tolerance, double chaining_tolerance,
                                           double angle_tolerance);
tag_t JAX_SECTION_COLLECTION_create_section(tag_t part, double distance_tolerance, double chaining_tolerance,
                                            double angle_tolerance);
// A section's curves and where it starts: *start its first curve, *direction
// 1 (the section runs as collected), *count and *curves its curves in order
// (an array from the host allocator the caller frees with SM_free; null
// with 0 curves). `option`, the tolerances and the null arguments are the
// host's own. 0; SC_ERR_NOT_A_COLLECTOR for no live section or a null
// out-value (nothing written).
int CMP_get_cvrs_and_direction_from_section_builder(tag_t section, int option, double distance_tolerance,
                                                    double angle_tolerance, void* reserved_1, tag_t* start,
                                                    int* direction, void* reserved_2, void* reserved_3, int* count,
                                                    tag_t** curves, void* reserved_4, void* reserved_5,
                                                    void* reserved_6);
void UI_SC_init_section_data(UI_SC_section_data_s* data);
// The user collects into the section: each pick (select) adds a rule for
// the picked curve or edge, under the enabled settings' curve rule (chain
// and tangent take every curve joined end to end with it, all other rules
// the curve alone); a deselect removes the rule that brought the object in.
// `changed` hears of each change; the user completes the section with
// answer 3 (`complete` hears of it, answer 0), goes back with 1 (answer 1)
// or cancels with 2 (answer 2). Inside an item dialog the call only starts
// the collection and answers 0: the dialog's event loop hands it the picks
// and answers (`hx::section_collection::take`) until it is completed, left, replaced
// by another call, or its section disabled. Outside a dialog the call
// collects at once and answers as above.
int UI_SC_complete_section(QJUI_selection_s* selection, SC_section* section, UI_SC_section_changed_cb_t changed,
                           int flag, UI_SC_section_complete_cb_t complete, void* client_data);
int UI_SC_section_show(SC_section* section, logical with_direction);
int UI_SC_section_hide(SC_section* section, logical erase);
int UI_SC_disable_section(SC_section* section);
// The rule type of the section's first rule (1 for none); the flags tell
// whether it stops at intersections and follows tangents (0, 0 here).
int UI_SC_section_ask_suggested_type(SC_section* section, int* type, int* flag1, int* flag2, void* reserved1,
                                     void* reserved2);
// The section's curves and edges in chain order, with their senses (1 as
// the curve runs, -1 reversed); blocks SM_free.
int SC_section_ask_entities(SC_section* section, int* n_entities, tag_t** entities, int** senses);
// Turns the section round: the last curve first, every sense flipped.
int SC_section_reverse(SC_section* section);

namespace hx::collectors {
// The section's curves in order, without journaling; SC_ERR_NOT_A_COLLECTOR
// for no live section.
int section_entities(tag_t section, std::vector<tag_t>* out);
// A new section of the part holding the objects, a single rule each,
// without journaling (what a section-builder dialog makes of a pick); the
// first object is the seed, and a reversed section runs against it.
SC_section* new_section(tag_t part, const double tolerances[3], const std::vector<tag_t>& objects,
                        bool reversed = false);
// The settings enabled now (UI_SC_enable_collectors), null for none.
const UI_SC_data_s* enabled_settings();
// What the selection toolbar's rule shows now (UI_SC_ask_toolbar_method),
// without journaling: the rule the user chose, else the enabled settings'
// edge and curve rule (method) and face rule (flags), 0 without settings.
UI_SC_toolbar_method_data_s toolbar_shows();
// The rule type the collector suggests (UI_SC_collector_ask_suggested_type),
// without journaling; SC_ERR_NOT_A_COLLECTOR for no live collector.
int suggested_type(tag_t collector, int* type);
// The user chooses a rule on the selection toolbar (0: none chosen); the
// enabled settings' selection-rule callback hears of it.
void set_toolbar_rule(int rule);
// The members a pick brings in under the settings' rule (see
// UI_STEPS_set_collector_data), filtered; the object alone when the rule
// needs more than a seed.
std::vector<tag_t> pick_members(const UI_SC_data_s& settings, tag_t object);
// Expands rules into members (host tags), each once, asking `filter`;
// 0 or the first bad rule's error (no members then).
int expand(int n_rules, const SC_rule_s* rules, UI_SC_filter_fn_t filter, void* filter_data, std::vector<tag_t>* out);
// The members of a joined rule's collector (SC_RULE_JOINED), unfiltered:
// 0, SC_ERR_NOT_A_COLLECTOR, or SC_ERR_BAD_RULE for a member rule that is
// itself joined or bad.
int joined_members(tag_t collector, std::vector<tag_t>* out);
// The collector's rules (their boundary arrays left out), without
// journaling; SC_ERR_NOT_A_COLLECTOR for no live collector.
int rules(tag_t collector, std::vector<SC_rule_s>* out);
// What SC_collector_ask_members answers, without journaling (for sessions
// and tests); SC_ERR_NOT_A_COLLECTOR for no live collector.
int members(tag_t collector, std::vector<tag_t>* out);
// Without journaling, for the stand-in's own services: what
// SC_collector_set_rules does; a collector made from rules (null for no
// rule or a bad one); the members kept at the last update (the tag set);
// collecting again as SC_collector_ask_members does; the collector's part.
int set_rules(tag_t collector, int n_rules, const SC_rule_s* rules, logical* changed);
SC_collector* make_from_rules(tag_t part, int n_rules, const SC_rule_s* rules);
int stored_members(tag_t collector, std::vector<tag_t>* out);
int update(tag_t collector);
tag_t part_of(tag_t collector);
// The rules whole: each record's boundary points into `boundaries`.
int rules_with_boundaries(tag_t collector, std::vector<SC_rule_s>* out, std::vector<std::vector<tag_t>>* boundaries);
// A new collector of the same part, class and rules; null for no live
// collector or one without rules.
SC_collector* clone(tag_t collector);
// Sets the collector's answer for candidates outside the work part (as the
// host's collectors of other parts carry it); false for no live collector.
bool set_outside_work_part(tag_t collector, bool accepted);
}  // namespace hx::collectors
