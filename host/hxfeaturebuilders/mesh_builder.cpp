// Mesh-surface builders: their state in an undoable table, their profiles
// in a pool the host owns, and the skin records their commits keep.
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/skin_create.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/exp_eval.h"
#include "hxsteps/sc_collector.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using hx::builders::Kind;
using hx::builders::SkinRecord;
using Strings = std::vector<std::vector<tag_t>>;

constexpr int kSlots = JA_MESH_SURFACE_BUILDER_SLOTS;
// Both markers are negative, so a test for slot >= 0 is enough to tell a real slot index from
// them.
constexpr int kExtra = -1;  // made when all slots were taken
constexpr int kCopy = -2;   // a copy handed out by get_profile

// The undoable state of one mesh builder. It holds profiles as plain pointers into the pool of
// records, which outlives the row, so a row brought back by undo still points at existing records.
struct MeshRow {
    int feature_type = 0;
    std::array<CMP_profile_s*, kSlots> slots{};
    // Slots holding what the edited feature kept, and whether the command
    // has built a kind's profile anew since (then they stand for nothing).
    std::array<bool, kSlots> inherited{};
    // Set by the first kind profile built from sections. From then on the inherited profiles stand
    // for no slot, not even for slots the command did not build.
    bool rebuilt = false;
    // The order matters: insert_profile_string takes its new strings from the last entry.
    std::vector<CMP_profile_s*> extras;  // in the order made
    // Keyed by string number from 1; each entry is a curve index and a position from 0 to 1 along
    // that curve. The second map holds what remove_points_alignment set aside for a later restore.
    std::map<int, std::vector<std::pair<int, double>>> points, points_aside;
    std::optional<std::array<double, 3>> distance_vector;
    std::optional<std::array<double, 6>> angle_points;
    bool spine_alignment = true;
    std::array<int, 10> parameters{};
    // Entry i of the texts and entry i of the values belong to the same tolerance;
    // set_tolerance_texts writes both in one change.
    std::array<std::string, 3> texts{"0.001", "0.5", "0.02"};
    std::array<double, 3> values{0.001, 0.5, 0.02};
    // One count per boundary, telling how many of the collectors are its own; the collectors lie
    // flat in boundary order. Flags 2, 0, 1 with collectors A, B, C give A and B to the first
    // boundary, none to the second and C to the third.
    std::vector<int> flags;
    std::vector<tag_t> collectors;
    std::vector<int> types;
    int direction = 0;
    // Empty means that no options were journaled, and a commit then leaves the feature's refit
    // data alone.
    std::optional<Norvik::MODL_refit_data_s> rebuild;  // the journaled rebuild options
    bool rebuild_primary = false;
    int alignment = 0;
    int transition = 0;
    int edit_mode = 0;
};

// What a profile is to its builder: where it was put when made, and what it was last built as. The
// slot stays what it was at creation, while the kind can send the profile to another slot when
// slot_profile looks for it.
struct ProfileRow {
    unsigned builder = 0;
    int slot = kExtra;
    int kind = 0;
    int point_code = 0;
    bool kind_profile = false;  // built as the builder's profile of its kind
    // Taken from a counter whose first value is 1, so 0 means never built from sections.
    unsigned long built = 0;    // when, so the newest of a kind stands
    // Strings that came into the profile by another way have no entry here, so this list can be
    // shorter than the list of strings.
    std::vector<tag_t> sections;  // the sections it was built from, in order
};

// All state of the mesh builders. The three logged tables follow undo and redo; the records, the
// pointer map, the current builder and the build counter are plain members and do not.
struct MeshState {
    hx::model::LoggedTable<MeshRow> builders;
    hx::model::LoggedTable<ProfileRow> profiles;  // profile id -> what it is
    hx::model::LoggedTable<SkinRecord> skins;     // feature -> what it keeps
    // Profile records stay allocated until the reset, so an undo that brings
    // a profile back finds its record.
    std::vector<std::unique_ptr<CMP_profile_s>> records;
    // An entry stays after its profile is disposed. It is the profile's row that says whether it
    // is live, so when undo restores the row, the pointer resolves again without touching this
    // map.
    std::map<const CMP_profile_s*, tag_t> id_of;
    unsigned current = 0;  // SKIN_set_feature_builder
    unsigned long builds = 0;
};

MeshState& mesh() {
    static MeshState s;
    return s;
}

// Assigning a fresh state also frees the pooled records, so profile pointers obtained before a
// reset must not be used after it.
const hx::StateRegistrar reset_mesh{"mesh builders", [] { mesh() = MeshState{}; }};

// Null unless the number names a live builder of the mesh kind. Callers read through the pointer;
// changes go through edit, because a direct write would not be logged and undo would miss it.
MeshRow* row_of(unsigned builder) {
    if (hx::builders::find(builder, Kind::mesh_surface) == nullptr) return nullptr;
    return const_cast<MeshRow*>(mesh().builders.find(static_cast<tag_t>(builder)));
}

// The one way a builder's row is changed once it exists. The text labels the logged change, and
// the answer is false when there is no such row.
bool edit(unsigned builder, const std::function<void(MeshRow&)>& change, const char* what) {
    return mesh().builders.change(static_cast<tag_t>(builder), change, what);
}

// Checks the row as well as the map, because the map still knows disposed profiles. A null,
// foreign or disposed pointer gives NULL_TAG, which callers take as no profile.
tag_t id_of(const CMP_profile_s* profile) {
    auto it = mesh().id_of.find(profile);
    return it != mesh().id_of.end() && mesh().profiles.has(it->second) ? it->second : NULL_TAG;
}

// Puts a record in the pool, fills it, and only then registers it under a new tag, so a profile
// whose filling throws is never visible to a lookup. The caller must still enter the pointer in
// the builder's slots or extras.
CMP_profile_s* new_profile(unsigned builder, int slot, const Strings& strings) {
    mesh().records.push_back(std::make_unique<CMP_profile_s>());
    CMP_profile_s* p = mesh().records.back().get();
    try {
        hx::profile::append_strings(p, strings, "builder profile made");
    } catch (...) {
        mesh().records.pop_back();  // the profile took its lists back
        throw;
    }
    const tag_t id = hx::model::new_tag();
    mesh().id_of[p] = id;
    mesh().profiles.put(id, ProfileRow{builder, slot, 0, 0, false, 0, {}}, "builder profile made");
    return p;
}

// Frees the contents and removes the row, but keeps the record and its map entry for undo. The
// early return makes a second call for the same profile do nothing.
void end_profile(CMP_profile_s* profile) {
    const tag_t id = id_of(profile);
    if (id == NULL_TAG) return;
    CMP_free_cmp_profile(profile);
    mesh().profiles.erase(id, "builder profile disposed");
}

// The slot a string kind fills for a feature type: the order the commands
// make their profiles in; -1 for a kind the type has no slot for.
int slot_of_kind(int feature_type, int kind) {
    struct TypeSlots {
        int feature_type;
        std::array<int, 5> slot_of_kind;  // kinds 1 to 5
    };
    // The entries are indexed by kind, while the notes at the side name the slots in order. For
    // type 2, kind 4 goes to slot 4, the cross template, and kind 5 to slot 3, the spine; for type
    // 3, kind 5 goes to slot 1.
    static constexpr TypeSlots table[] = {
        {2, {0, 1, 2, 4, 3}},       // primary, cross, primary template, spine, cross template
        {3, {0, -1, 2, -1, 1}},     // sections, spine, template
        {4, {0, -1, -1, -1, 1}},    // sections, spine
    };
    if (!JA_MESH_PROFILE_STRING_TYPE_is_valid(kind)) return -1;
    for (const TypeSlots& row : table)
        if (row.feature_type == feature_type) return row.slot_of_kind[static_cast<std::size_t>(kind - 1)];
    // A type without a row in the table uses its kinds in order, so kind 3 fills slot 2.
    return kind - 1;
}

// The profile that stands for the slot (see mesh_builder.h), null for none.
CMP_profile_s* slot_profile(unsigned builder, const MeshRow& row, int slot) {
    // Two steps: the newest profile built as a kind that belongs to this slot wins; failing that,
    // the profile made in the slot stands, unless one of the conditions below rules it out.
    CMP_profile_s* newest = nullptr;
    unsigned long newest_at = 0;
    // The kind is turned into a slot with the present feature type, so a change of type moves
    // profiles: one built as kind 5 stands for slot 3 under type 2 and for slot 1 under type 3.
    // Copies are passed over.
    for (const auto& [p, id] : mesh().id_of) {
        const ProfileRow* r = mesh().profiles.find(id);
        if (r && r->builder == builder && r->slot != kCopy && r->kind_profile && r->built > newest_at &&
            slot_of_kind(row.feature_type, r->kind) == slot) {
            newest = const_cast<CMP_profile_s*>(p);
            newest_at = r->built;
        }
    }
    if (newest) return newest;
    CMP_profile_s* made = row.slots[static_cast<std::size_t>(slot)];
    const ProfileRow* r = mesh().profiles.find(id_of(made));
    if (r == nullptr) return nullptr;
    // Suppose a type 3 builder has a profile in slot 2 built as kind 5. It stands for slot 1,
    // found by the loop above, and must not answer for slot 2 as well.
    if (r->kind_profile) return nullptr;  // it stands for its kind's slot, or for none
    // Once the command has built strings anew, what the feature had before must not mix with them,
    // so an inherited slot reads as empty.
    if (row.rebuilt && row.inherited[static_cast<std::size_t>(slot)]) return nullptr;
    return made;
}

// Feature type 8 is the general (studio) surface; through curves and
// through curve mesh keep their boundary constraints, as does any skin
// given constraint faces.
constexpr int kGeneralSurfaceType = 8;

// The hook that names the parameter class for the builder's feature. The general surface is tested
// first, since it has its own class even when it holds collectors. The writers below check for the
// same classes before they store anything.
const char* feature_class(unsigned builder) {
    const MeshRow* row = row_of(builder);
    if (row && row->feature_type == kGeneralSurfaceType) return "Norvik::GENERAL_SURF_parms";
    const bool constrained = row && (row->feature_type == 2 || row->feature_type == 3 || !row->collectors.empty());
    return constrained ? "Norvik::SKIN_CONSTR_feature_parms" : "Norvik::SKIN_PARMS";
}

// Null for a feature whose parameters are of another class. The class test has to come before the
// cast, which checks nothing itself.
Norvik::SKIN_CONSTR_feature_parms* constraint_parms_of(tag_t feature) {
    Norvik::SKIN_PARMS* parms = hx::skin::parms_of(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SKIN_CONSTR_feature_parms_c)) return nullptr;
    return static_cast<Norvik::SKIN_CONSTR_feature_parms*>(parms);
}

// Goes from the feature to its record and then to its parameters, giving null as soon as one is
// absent or the class differs, so callers can pass NULL_TAG for a new feature.
const Norvik::GENERAL_SURF_parms* general_surface_parms_of(tag_t feature) {
    Norvik::FEATURE_RECORD* frec = feature != NULL_TAG ? hx::feature::record(feature) : nullptr;
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::GENERAL_SURF_parmsClassId)) return nullptr;
    return static_cast<const Norvik::GENERAL_SURF_parms*>(parms);
}

// The face collector of each boundary, as the feature keeps them: the first
// of the boundary's collectors, NULL_TAG for a boundary without one.
std::vector<int> collector_per_boundary(const MeshRow& row) {
    // Flags 2, 0, 1 with collectors A, B, C give A, NULL_TAG, C: the index moves on by the full
    // count, so B is skipped and does not slide to the next boundary.
    std::vector<int> out;
    std::size_t next = 0;
    for (int count : row.flags) {
        const tag_t collector = count > 0 && next < row.collectors.size() ? row.collectors[next] : NULL_TAG;
        out.push_back(static_cast<int>(collector));
        // A negative count moves by nothing; cast straight to an unsigned size it would become a
        // huge step.
        next += static_cast<std::size_t>(std::max(count, 0));
    }
    return out;
}

// The constraint attributes of a through-curves or mesh skin: written only
// when the builder holds constraints (an edit that sets none keeps the
// feature's), and the refit data when rebuild options were journaled.
void write_constraint_attributes(const MeshRow& row, tag_t feature) {
    Norvik::SKIN_CONSTR_feature_parms* parms = constraint_parms_of(feature);
    // A plain skin has no constraint attributes, so there is nothing to write for it.
    if (parms == nullptr) return;
    using C = Norvik::SKIN_CONSTR_feature_parms;
    // If either list is set, all three attributes are written together, so the types, counts and
    // collectors on the feature come from the same builder state.
    if (!row.types.empty() || !row.flags.empty()) {
        const std::vector<int> collectors = collector_per_boundary(row);
        OM_set_ints(parms, ATT_ctype__SURFACES7221, static_cast<int>(row.types.size()), row.types.data());
        OM_set_ints(parms, C::numfAttId, static_cast<int>(row.flags.size()), row.flags.data());
        OM_set_ints(parms, ATT_constraint_col__SURFACES412, static_cast<int>(collectors.size()), collectors.data());
    }
    // Written even without constraints. On an edit this is harmless, because create took the
    // starting direction from the feature itself.
    OM_set_int(parms, C::directionAttId, row.direction);
    if (row.rebuild)
        OM_set_pointer(parms, ATT_do_refit__SURFACES4422, hx::skin::keep_refit(*row.rebuild, parms->GetRefitData()));
}

// The skin feature's own parameters hold what the builder committed, as a
// classic edit of the feature reads them: its type, its words and its
// tolerances as expressions of the builder's texts (the feature's own
// expressions edited, new ones where it has none).
void write_skin_parameters(unsigned builder, const MeshRow& row, tag_t feature) {
    Norvik::SKIN_PARMS* parms = hx::skin::parms_of(feature);
    if (parms == nullptr) return;
    // For types 6 and 7 the type attribute stays as the feature has it, while the words and
    // tolerances below are still written.
    if (row.feature_type >= 1 && row.feature_type <= 5) OM_set_int(parms, Norvik::SKIN_PARMS::typeAttId, row.feature_type);
    OM_set_ints(parms, Norvik::SKIN_PARMS::paramsAttId, static_cast<int>(row.parameters.size()), row.parameters.data());
    // The element pointer may be null for a feature without expressions; the length is then taken
    // as 0, so the vector starts empty.
    const auto* kept = static_cast<const tag_t*>(parms->tol_exps.elements);
    std::vector<tag_t> expressions(kept, kept + (kept ? parms->tol_exps.length : 0));
    // One place per tolerance text: missing ones become NULL_TAG and get a new expression below,
    // surplus ones are dropped from the list.
    expressions.resize(row.texts.size(), NULL_TAG);
    const tag_t part = hx::builders::find(builder, Kind::mesh_surface)->part;
    // An existing expression is edited in place and so keeps its tag. A new one is made only where
    // there is none or where the edit is refused.
    for (std::size_t i = 0; i < row.texts.size(); ++i)
        if (expressions[i] == NULL_TAG || hx::exp::edit(expressions[i], row.texts[i].c_str()) != 0)
            expressions[i] = hx::exp::create_system(part, row.texts[i]);
    OM_set_tags(parms, Norvik::SKIN_PARMS::tol_expsAttId, static_cast<int>(expressions.size()), expressions.data());
    write_constraint_attributes(row, feature);
}

// The sections the slot's standing profile was built from (none for a
// profile made in the slot or a free slot).
std::vector<tag_t> slot_sections(unsigned builder, const MeshRow& row, int slot) {
    // Goes through the standing profile, so after a change of kind or type the sections follow the
    // same choice as the strings.
    const ProfileRow* r = mesh().profiles.find(id_of(slot_profile(builder, row, slot)));
    return r ? r->sections : std::vector<tag_t>{};
}

// The host's point code of an alignment pair as a fraction along its curve.
double alignment_fraction(tag_t code) {
    // Codes 0 and 1 mean the two ends of the curve, and other codes count ten-thousandths: 2500
    // gives 0.25 and 10000 gives 1.0. This reads back the codes that get_profile writes.
    const int value = static_cast<int>(code);
    return value == 0 ? 0.0 : value == 1 ? 1.0 : value * 0.0001;
}

// The stored profiles of the section strings, each with the alignment
// points of its string; the feature keeps them in place of those it had
// (given back, undoably).
void write_section_profiles(Norvik::GENERAL_SURF_parms* parms, FEATURE_RECORD_p_t frec, const CMP_profile_s* profile) {
    using P = Norvik::GENERAL_SURF_parms;
    // Strings and alignments are matched by position; a string beyond the end of the alignment
    // list gets no points.
    const std::vector<std::vector<tag_t>> strings = hx::profile::strings_of(profile);
    const std::vector<std::vector<tag_t>> alignments = hx::profile::alignments_of(profile);
    std::vector<void*> stored;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        CM_profile* p = hx::profile::new_stored(strings[i]);
        if (p == nullptr) break;
        std::vector<std::pair<int, double>> points;
        const std::vector<tag_t>& pairs = i < alignments.size() ? alignments[i] : std::vector<tag_t>{};
        // Each pair is a curve number from 1 and a position code, stored as an index from 0 and a
        // fraction: the pair 2, 2500 becomes 1 and 0.25. The bound leaves out a last number
        // without a partner.
        for (std::size_t k = 0; k + 1 < pairs.size(); k += 2)
            points.emplace_back(std::max(static_cast<int>(pairs[k]) - 1, 0), alignment_fraction(pairs[k + 1]));
        hx::profile::set_alignment_points(p, points);
        hx::profile::link(p, frec);
        stored.push_back(p);
    }
    const auto* old = static_cast<CM_profile* const*>(parms->section_profiles.elements);
    // The old pointers are copied before the attribute is set, because setting it replaces the
    // array they are read from.
    const std::vector<CM_profile*> before(old, old + (old ? parms->section_profiles.length : 0));
    OM_set_pointers(parms, P::section_profilesAttId, static_cast<int>(stored.size()), stored.data());
    // The old profiles are deleted only after the feature points at the new ones, so it does not
    // refer to a deleted profile in between.
    for (CM_profile* p : before) hx::profile::delete_stored(p);
}

// A general surface keeps its strings as the sections they were built from
// (each string its curves as references, section object the section), its
// boundary constraints, tolerances and options.
void write_general_surface(unsigned builder, const MeshRow& row, tag_t feature) {
    // Does nothing for a feature that is gone or whose parameters are not of the general surface
    // class.
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::GENERAL_SURF_parmsClassId)) return;
    using P = Norvik::GENERAL_SURF_parms;
    // Flattens a slot's sections into parallel arrays: sections of 2 and 3 curves give counts 2,
    // 3, directions 1, 1 and five references in a row. A reader needs the counts to find where
    // each string begins, so these arrays must be written together.
    const auto strings = [&](int slot, const Norvik::OM::AttributeId& counts_att,
                             const Norvik::OM::AttributeId& directions_att, const Norvik::OM::AttributeId* objects_att,
                             const Norvik::OM::AttributeId& refs_att) {
        // A slot without sections gives empty vectors, so the attributes are cleared and do not
        // keep strings from an earlier commit.
        const std::vector<tag_t> sections = slot_sections(builder, row, slot);
        std::vector<int> counts, directions;
        std::vector<tag_t> refs;
        for (tag_t section : sections) {
            std::vector<tag_t> curves;
            hx::collectors::section_entities(section, &curves);
            counts.push_back(static_cast<int>(curves.size()));
            directions.push_back(1);
            refs.insert(refs.end(), curves.begin(), curves.end());
        }
        OM_set_ints(parms, counts_att, static_cast<int>(counts.size()), counts.data());
        OM_set_ints(parms, directions_att, static_cast<int>(directions.size()), directions.data());
        if (objects_att) OM_set_tags(parms, *objects_att, static_cast<int>(sections.size()), sections.data());
        OM_set_tags(parms, refs_att, static_cast<int>(refs.size()), refs.data());
    };
    // For this surface slot 0 supplies the sections and slot 1 the guides.
    strings(0, P::section_countsAttId, P::section_directionsAttId, &P::section_objectsAttId, P::section_refsAttId);
    strings(1, P::guide_countsAttId, P::guide_directionsAttId, &P::guide_objectsAttId, P::guide_refsAttId);
    std::vector<int> types = row.types;
    // The attribute is written with a fixed length of 4, so the vector must hold exactly that
    // many: two types are padded with 0, and further ones are cut.
    types.resize(4, 0);
    OM_set_ints(parms, P::ctypesAttId, 4, types.data());
    std::vector<tag_t> collectors;
    for (int c : collector_per_boundary(row)) collectors.push_back(static_cast<tag_t>(c));
    // One collector for each of the same four boundaries, NULL_TAG where there is none, so that it
    // lines up with the types above.
    collectors.resize(4, NULL_TAG);
    OM_set_tags(parms, P::constraint_collectorsAttId, 4, collectors.data());
    OM_set_reals(parms, P::tolerancesAttId, 3, row.values.data());
    // The order is fixed by position: alignment, direction, transition. A reader of the attribute
    // depends on it.
    const int options[3] = {row.alignment, row.direction, row.transition};
    OM_set_ints(parms, P::optionsAttId, 3, options);
    auto* own = static_cast<P*>(parms);
    // The journaled rebuild options become the feature's refit data; a
    // commit without them keeps what the feature has.
    if (row.rebuild)
        OM_set_pointer(parms, P::do_refitAttId, hx::skin::keep_refit(*row.rebuild, own->GetRefitData()));
    // Besides the flat arrays the feature keeps stored profiles of slot 0, which also carry the
    // alignment points of the strings.
    write_section_profiles(own, frec, slot_profile(builder, row, 0));
}

// The commit hook. It first takes a SkinRecord of the builder's state, from which a later edit
// starts, and then writes the same state into the feature's own parameters by the path its class
// needs.
void committed(unsigned builder, tag_t feature) {
    const MeshRow* row = row_of(builder);
    SkinRecord record;
    record.feature_type = row->feature_type;
    for (int s = 0; s < kSlots; ++s) {
        // Strings are read through the standing profile, so the record holds what the builder
        // meant by each slot and not merely what was made in it.
        record.slots[s] = hx::profile::strings_of(slot_profile(builder, *row, s));
        std::vector<tag_t> sections = slot_sections(builder, *row, s);
        // Keeps one section entry per string. With three strings and two sections the third entry
        // is NULL_TAG, as for a string that did not come from a section.
        sections.resize(record.slots[s].size(), NULL_TAG);
        record.slot_sections[s] = std::move(sections);
    }
    record.parameters = row->parameters;
    record.tolerance_texts = row->texts;
    record.constraint_collectors = row->collectors;
    record.constraint_flags = row->flags;
    record.constraint_types = row->types;
    record.constraint_direction = row->direction;
    record.alignment_method = row->alignment;
    record.transition_control = row->transition;
    mesh().skins.put(feature, record, "skin feature committed");
    // A builder without a feature is creating one, so the new feature is noted; a builder that
    // edits an existing feature skips this.
    if (const hx::builders::Builder* made = hx::builders::find_any(builder); made && made->feature == NULL_TAG)
        hx::skin::note_created_frec(feature);
    hx::feature::give_skin_faces(feature);
    // The general surface has a parameter class of its own, so the skin parameters below do not
    // apply to it.
    if (row->feature_type == kGeneralSurfaceType) {
        write_general_surface(builder, *row, feature);
        return;
    }
    write_skin_parameters(builder, *row, feature);
}

// The destruction hook. It ends each live profile whose row names the builder, including extras
// and copies handed out by get_profile, so a caller must not use a copy after the builder is gone.
void destroyed(unsigned builder) {
    std::vector<CMP_profile_s*> owned;
    for (const auto& [p, id] : mesh().id_of) {
        const ProfileRow* row = mesh().profiles.find(id);
        if (row && row->builder == builder) owned.push_back(const_cast<CMP_profile_s*>(p));
    }
    for (CMP_profile_s* p : owned) end_profile(p);
    mesh().builders.erase(static_cast<tag_t>(builder), "mesh builder destroyed");
    // Otherwise SKIN_get_feature_builder would go on answering the number of a builder that no
    // longer exists.
    if (mesh().current == builder) mesh().current = 0;
}

// Registered during static initialization; the comma expression only gives the constant a value.
const bool hooks_set = (hx::builders::set_hooks(Kind::mesh_surface, {&feature_class, &committed, &destroyed}), true);

// ---- operations shared by the JA_ and JAX_ calls -------------------------

int create(const char* function, tag_t part, tag_t feature, unsigned* builder) {
    hx::HostCall call(HX_CALL_SITE(function), part, feature, builder);
    if (call.programmed()) return call.result<int>();
    // The general builder is made first because the row and the profiles below are filed under its
    // number. If that fails, its status is returned and no row is stored.
    if (int status = hx::builders::create(Kind::mesh_surface, part, feature, builder); status != 0) return status;
    MeshRow row;
    // Only an edit can find a record here. A feature without one starts from the row's defaults
    // and, further down, from empty profiles.
    const SkinRecord* kept = feature != NULL_TAG ? mesh().skins.find(feature) : nullptr;
    if (kept) {
        row.feature_type = kept->feature_type;
        row.parameters = kept->parameters;
        row.texts = kept->tolerance_texts;
        row.collectors = kept->constraint_collectors;
        row.flags = kept->constraint_flags;
        row.types = kept->constraint_types;
        row.direction = kept->constraint_direction;
        row.alignment = kept->alignment_method;
        row.transition = kept->transition_control;
    }
    // The feature's own constraint direction and refit data are where an edit starts.
    if (const Norvik::SKIN_CONSTR_feature_parms* parms = constraint_parms_of(feature)) {
        // Overrides the direction just taken from the record, since the feature's parameters are
        // what the edit has to continue from.
        row.direction = parms->direction;
        if (parms->GetRefitData()) row.rebuild = *parms->GetRefitData();
    }
    if (const Norvik::GENERAL_SURF_parms* parms = general_surface_parms_of(feature); parms && parms->GetRefitData())
        row.rebuild = *parms->GetRefitData();
    if (feature != NULL_TAG) {
        row.edit_mode = 1;
        // Each slot of an edited feature gets a profile, empty where nothing was kept. As no slot
        // is then free, the first profile the command makes becomes an extra, which is what
        // inserting a string relies on.
        row.inherited.fill(true);
        for (int s = 0; s < kSlots; ++s) row.slots[s] = new_profile(*builder, s, kept ? kept->slots[s] : Strings{});
    }
    // Stored last, once the slots are filled, so the row enters the table complete in a single
    // logged change.
    mesh().builders.put(static_cast<tag_t>(*builder), row, "mesh builder created");
    return 0;
}

int set_feature_type(const char* function, unsigned builder, int type) {
    hx::HostCall call(HX_CALL_SITE(function), builder, type);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (type < 1 || type > 8) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // The profiles stay as they are, but a new type can change which of them stands for a slot,
    // because slot_profile maps kinds by the type at the time it is asked.
    edit(builder, [&](MeshRow& r) { r.feature_type = type; }, "builder feature type");
    return 0;
}

int make_profile(const char* function, unsigned builder, CMP_profile_s** profile) {
    hx::HostCall call(HX_CALL_SITE(function), builder, profile);
    if (call.programmed()) return call.result<int>();
    MeshRow* row = row_of(builder);
    if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (profile == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // Slots fill from the lowest free one, so a slot emptied by dispose is used again before an
    // extra is made. In a new builder the first profile gets slot 0.
    const auto free_slot = std::find(row->slots.begin(), row->slots.end(), nullptr);
    const int slot = free_slot == row->slots.end() ? kExtra : static_cast<int>(free_slot - row->slots.begin());
    // Made before the change is logged, so that the row receives a pointer that is already
    // registered. The profile starts without strings; build_from_sections or another call fills
    // it.
    CMP_profile_s* made = new_profile(builder, slot, {});
    edit(builder, [&](MeshRow& r) {
        if (slot == kExtra) r.extras.push_back(made);
        else r.slots[static_cast<std::size_t>(slot)] = made;
    }, "builder profile made");
    *profile = made;
    return 0;
}

int get_profile(const char* function, unsigned builder, int slot, CMP_profile_s** profile) {
    hx::HostCall call(HX_CALL_SITE(function), builder, slot, profile);
    if (call.programmed()) return call.result<int>();
    const MeshRow* row = row_of(builder);
    if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // The range is tested before slot_profile, which uses the slot as an array index without
    // checking it.
    CMP_profile_s* standing = slot < 0 || slot >= kSlots ? nullptr : slot_profile(builder, *row, slot);
    if (standing == nullptr) return JA_BUILDER_ERR_NO_SLOT;
    if (profile == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // The caller gets its own profile, so altering it does not change the builder's strings. It is
    // registered to the builder as a copy, which build_from_sections refuses and slot_profile
    // passes over.
    CMP_profile_s* copy = new_profile(builder, kCopy, hx::profile::strings_of(standing));
    // The section strings carry the point alignment as the profile keeps it.
    if (slot == 0)
        for (const auto& [string, points] : row->points) {
            // Positions become whole-number codes: 0 and 1 for the ends of the curve,
            // ten-thousandths between them. For curve 2 at 0.25 the pair is 2, 2500.
            std::vector<tag_t> pairs;
            for (const auto& [curve, position] : points) {
                pairs.push_back(static_cast<tag_t>(curve));
                pairs.push_back(static_cast<tag_t>(position <= 0   ? 0
                                                   : position >= 1 ? 1
                                                                   : static_cast<int>(std::lround(position * 10000))));
            }
            // The builder numbers strings from 1, set_alignment from 0.
            hx::profile::set_alignment(copy, string - 1, pairs, "builder profile copied");
        }
    *profile = copy;
    return 0;
}

int build_from_sections(const char* function, unsigned builder, logical option1, int kind, int feature_type,
                        int point_code, int count, const tag_t* sections, logical insertion, CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(function), builder, option1, kind, feature_type, point_code, count, sections, insertion, profile);
    if (call.programmed()) return call.result<int>();
    const MeshRow* row = row_of(builder);
    if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (!JA_MESH_PROFILE_STRING_TYPE_is_valid(kind) || count <= 0 || sections == nullptr)
        return JA_BUILDER_ERR_BAD_ARGUMENT;
    // A null, foreign or disposed profile gives NULL_TAG and so no row, which the next test
    // refuses together with copies and profiles of another builder.
    const tag_t id = id_of(profile);
    const ProfileRow* owner = mesh().profiles.find(id);
    if (owner == nullptr || owner->builder != builder || owner->slot == kCopy) return JA_BUILDER_ERR_NO_SLOT;
    // The curves of all sections are read before the profile is touched, so an empty or unreadable
    // section leaves the profile as it was.
    Strings strings;
    for (int i = 0; i < count; ++i) {
        std::vector<tag_t> curves;
        if (hx::collectors::section_entities(sections[i], &curves) != 0 || curves.empty()) return CMP_ERR_BAD_STRINGS;
        strings.push_back(std::move(curves));
    }
    // Adds to the strings the profile already has; a refusal returns before the profile's row is
    // changed.
    if (int status = hx::profile::append_strings(profile, strings, "builder profile built"); status != 0) return status;
    // A profile built for insertion must not become the standing one of its kind, or it would
    // displace the strings it is to be inserted into. A kind the feature type has no slot for does
    // not count either.
    const bool kind_profile = !insertion && slot_of_kind(row->feature_type, kind) >= 0;
    // Raised before use, so the first build gets 1 and beats the 0 from which slot_profile starts
    // comparing. It is not logged, so the number goes on rising after an undo.
    const unsigned long built = ++mesh().builds;
    mesh().profiles.change(id, [&](ProfileRow& r) {
        r.kind = kind;
        r.point_code = point_code;
        r.kind_profile = kind_profile;
        r.built = built;
        // Appended in step with the strings added above, one section for each string.
        r.sections.insert(r.sections.end(), sections, sections + count);
    }, "builder profile built");
    // From here on inherited profiles stand for nothing. The flag is changed once only, which
    // spares later builds a logged change with no effect.
    if (kind_profile && !row->rebuilt) edit(builder, [](MeshRow& r) { r.rebuilt = true; }, "builder strings built anew");
    return 0;
}

int dispose(const char* function, CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(function), profile);
    if (call.programmed()) return call.result<int>();
    const ProfileRow* row = mesh().profiles.find(id_of(profile));
    if (row == nullptr) return JA_BUILDER_ERR_NO_SLOT;
    // Both values are copied now because end_profile erases the row they are read from.
    const unsigned builder = row->builder;
    const int slot = row->slot;
    end_profile(profile);
    if (row_of(builder))
        edit(builder, [&](MeshRow& r) {
            if (slot >= 0) {
                r.slots[static_cast<std::size_t>(slot)] = nullptr;
                // The slot may be given to a new profile, which must not be taken for one the
                // feature kept and ignored once strings are rebuilt.
                r.inherited[static_cast<std::size_t>(slot)] = false;
            }
            // Takes the pointer out of the extras if it is there; for a profile from a slot, or a
            // copy, this finds nothing and changes nothing.
            r.extras.erase(std::remove(r.extras.begin(), r.extras.end(), profile), r.extras.end());
        }, "builder profile disposed");
    return 0;
}

int set_point_alignment(const char* function, unsigned builder, int string, int count, const int* curve_indices,
                        const double* positions) {
    hx::HostCall call(HX_CALL_SITE(function), builder, string, count, curve_indices, positions);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // Strings count from 1. The arrays may be null when the count is 0, which stores an empty list
    // of points for that string.
    if (string < 1 || count < 0 || (count > 0 && (curve_indices == nullptr || positions == nullptr)))
        return JA_BUILDER_ERR_BAD_ARGUMENT;
    std::vector<std::pair<int, double>> points;
    for (int i = 0; i < count; ++i) {
        // Both ends, 0 and 1, are allowed. A bad position returns before the edit, so the string
        // keeps its earlier points.
        if (positions[i] < 0 || positions[i] > 1) return JA_BUILDER_ERR_BAD_ARGUMENT;
        points.emplace_back(curve_indices[i], positions[i]);
    }
    // Replaces the points of this one string and leaves those of the others.
    edit(builder, [&](MeshRow& r) { r.points[string] = points; }, "builder point alignment");
    return 0;
}

// Tolerance texts: all of them evaluate, or none is taken.
int set_tolerance_texts(const char* function, unsigned builder, int count, const char* const* texts) {
    hx::HostCall call(HX_CALL_SITE(function), builder, count, texts);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (count < 1 || count > 3 || texts == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    std::array<double, 3> values{};
    // This lookup refuses each name it is asked for, so a tolerance text has to evaluate without
    // referring to named expressions.
    const auto no_names = [](const std::string&, double*) { return hx::exp::EXP_ERR_UNKNOWN_NAME; };
    // Results go into a local array until all of them have proved positive; if the second of three
    // fails, the first is not taken either.
    for (int i = 0; i < count; ++i)
        if (texts[i] == nullptr || hx::exp::evaluate(texts[i], no_names, &values[static_cast<std::size_t>(i)]) != 0 ||
            values[static_cast<std::size_t>(i)] <= 0)
            return EXP_ERR_BAD_TOLERANCE;
    edit(builder, [&](MeshRow& r) {
        // Only the first count entries change: two texts leave the third tolerance as it was.
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            r.texts[i] = texts[i];
            r.values[i] = values[i];
        }
    }, "builder tolerances");
    return 0;
}

// True for an empty list, whose pointer is then never read and may be null.
bool all_constraint_types(int n_types, const int* types) {
    for (int i = 0; i < n_types; ++i)
        if (!JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_is_valid(types[i])) return false;
    return true;
}

int set_constraints(const char* function, unsigned builder, int n_flags, const int* flags, int n_collectors,
                    const tag_t* collectors, int n_types, const int* types) {
    hx::HostCall call(HX_CALL_SITE(function), builder, n_flags, flags, n_collectors, collectors, n_types, types);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (n_flags < 0 || n_collectors < 0 || n_types < 0 || (n_flags && !flags) || (n_collectors && !collectors) ||
        (n_types && !types))
        return JA_BUILDER_ERR_BAD_ARGUMENT;
    if (!all_constraint_types(n_types, types)) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // The sum decides how the collectors are read. Flags 2, 0, 1 with three collectors are counts.
    // Flags 1, 0, 1, 0 with A, null, B, null add up to 2, not 4, so the collectors are taken as
    // one place per boundary.
    int flagged = 0;
    for (int i = 0; i < n_flags; ++i) flagged += flags[i];
    // The flags count each boundary's collectors, which follow one another;
    // or, a collector slot per boundary (flags 0 or 1, NULL_TAG where the
    // flag is 0), as a command with one collector per side hands them.
    std::vector<tag_t> kept(collectors, collectors + n_collectors);
    if (flagged != n_collectors) {
        if (n_collectors != n_flags) return JA_BUILDER_ERR_BAD_ARGUMENT;
        // Only the places with flag 1 are kept, so the example ends as A, B. Both forms are stored
        // alike, and collector_per_boundary needs to know only one.
        kept.clear();
        for (int i = 0; i < n_flags; ++i) {
            if (flags[i] != 0 && flags[i] != 1) return JA_BUILDER_ERR_BAD_ARGUMENT;
            if (flags[i] == 1) kept.push_back(collectors[i]);
            else if (collectors[i] != NULL_TAG) return JA_BUILDER_ERR_BAD_ARGUMENT;
        }
    }
    // All three lists change in one step, so undo cannot leave flags from one call beside
    // collectors from another.
    edit(builder, [&](MeshRow& r) {
        r.flags.assign(flags, flags + n_flags);
        r.collectors = kept;
        r.types.assign(types, types + n_types);
    }, "builder face constraints");
    return 0;
}

int set_direction(const char* function, unsigned builder, int direction) {
    hx::HostCall call(HX_CALL_SITE(function), builder, direction);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    edit(builder, [&](MeshRow& r) { r.direction = direction; }, "builder constraint direction");
    return 0;
}

// A state change of a builder with no arguments to check.
int change_state(const char* function, unsigned builder, const std::function<void(MeshRow&)>& change) {
    hx::HostCall call(HX_CALL_SITE(function), builder);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // The entry point's name serves as the label of the logged change.
    edit(builder, change, function);
    return 0;
}

// The block comes from the host's allocator because the caller gives it back through SM_free. Null
// when there is no memory, which the caller has to check.
SKIN_PARAMETERS_s* new_block(const std::array<int, 10>& words) {
    auto* block = static_cast<SKIN_PARAMETERS_s*>(SM_alloc(sizeof(SKIN_PARAMETERS_s)));
    if (block) std::copy(words.begin(), words.end(), block->words);
    return block;
}

}  // namespace

namespace hx::builders {
// Null for a feature that no mesh builder committed and put_skin did not write.
const SkinRecord* skin_of(tag_t feature) { return mesh().skins.find(feature); }

// Files a record without a builder. A later edit of the feature starts from it just as from a
// committed one, and an existing record of the feature is replaced.
void put_skin(tag_t feature, const SkinRecord& record) { mesh().skins.put(feature, record, "skin feature written"); }

// Gives the strings a commit would record for the slot at this moment. An unknown builder or a
// slot out of range gives an empty list and no error.
Strings slot_strings(unsigned builder, int slot) {
    const MeshRow* row = row_of(builder);
    if (row == nullptr || slot < 0 || slot >= kSlots) return {};
    return hx::profile::strings_of(slot_profile(builder, *row, slot));
}

// Counts rows and not pooled records, since records remain after their profiles are disposed.
// Copies from get_profile count until they are disposed or their builder ends.
std::size_t live_profiles() { return mesh().profiles.rows().size(); }

// Returns a copy, so the caller can keep it while the builder changes. An unknown builder gives an
// empty map, the same as one without points.
std::map<int, std::vector<std::pair<int, double>>> point_alignment(unsigned builder) {
    const MeshRow* row = row_of(builder);
    return row ? row->points : std::map<int, std::vector<std::pair<int, double>>>{};
}
}  // namespace hx::builders

// The JA_ and JAX_ forms share one implementation and pass their own names, so a call is recorded,
// and can be programmed, under the entry point that was used.
int JA_FEATURE_create_mesh_surface_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, part, feature, builder);
}
int JAX_FEATURE_create_mesh_surface_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, part, feature, builder);
}
int JA_MESH_SURFACE_BUILDER_set_feature_type(unsigned builder, int type) {
    return set_feature_type(__func__, builder, type);
}
int JAX_MESH_SURFACE_BUILDER_set_feature_type(unsigned builder, int type) {
    return set_feature_type(__func__, builder, type);
}
int JA_MESH_SURFACE_BUILDER_new_profile(unsigned builder, CMP_profile_s** profile) {
    return make_profile(__func__, builder, profile);
}
int JAX_MESH_SURFACE_BUILDER_new_profile(unsigned builder, CMP_profile_s** profile) {
    return make_profile(__func__, builder, profile);
}
int JA_MESH_SURFACE_BUILDER_get_profile(unsigned builder, int slot, CMP_profile_s** profile) {
    return get_profile(__func__, builder, slot, profile);
}
int JAX_MESH_SURFACE_BUILDER_get_profile(unsigned builder, int slot, CMP_profile_s** profile) {
    return get_profile(__func__, builder, slot, profile);
}
int JA_MESH_SURFACE_BUILDER_build_profile_from_sections(unsigned builder, logical option1, int kind, int feature_type,
                                                        int point_code, int count, const tag_t* sections,
                                                        logical insertion, CMP_profile_s* profile) {
    return build_from_sections(__func__, builder, option1, kind, feature_type, point_code, count, sections, insertion,
                               profile);
}
int JAX_MESH_SURFACE_BUILDER_build_profile_from_sections(unsigned builder, logical option1, int kind, int feature_type,
                                                         int point_code, int count, const tag_t* sections,
                                                         logical insertion, CMP_profile_s* profile) {
    return build_from_sections(__func__, builder, option1, kind, feature_type, point_code, count, sections, insertion,
                               profile);
}
int JA_MESH_PROFILE_STRING_dispose(CMP_profile_s* profile) { return dispose(__func__, profile); }
int JAX_MESH_PROFILE_STRING_dispose(CMP_profile_s* profile) { return dispose(__func__, profile); }

int JA_MESH_SURFACE_BUILDER_adopt_profile(unsigned builder, int kind, CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, kind, profile);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (!JA_MESH_PROFILE_STRING_TYPE_is_valid(kind)) return JA_BUILDER_ERR_BAD_ARGUMENT;
    const tag_t id = id_of(profile);
    const ProfileRow* owner = mesh().profiles.find(id);
    if (owner == nullptr || owner->builder != builder) return JA_BUILDER_ERR_NO_SLOT;
    // A profile without strings has nothing to stand for a kind, so it is refused before its row
    // changes.
    if (hx::profile::strings_of(profile).empty()) return CMP_ERR_BAD_STRINGS;
    // Only the kind changes. If the profile was built as the profile of its kind, slot_profile
    // will now look for it under the slot of the new kind.
    mesh().profiles.change(id, [&](ProfileRow& r) { r.kind = kind; }, "builder profile adopted");
    return 0;
}

namespace {
// The standing profile of a slot, null for none (or no builder).
CMP_profile_s* standing(unsigned builder, int slot) {
    // The slot is checked here because slot_profile indexes with it directly.
    const MeshRow* row = row_of(builder);
    return row && slot >= 0 && slot < kSlots ? slot_profile(builder, *row, slot) : nullptr;
}

// The profile holds `strings` from now on; when the host refuses them it
// keeps what it held.
int replace_strings(CMP_profile_s* target, const Strings& strings, const char* what) {
    // Saved because the reset empties the profile; if the new strings are refused, these are put
    // back. The pointer stays the same, so the builder's slots need no change.
    const Strings before = hx::profile::strings_of(target);
    CMP_reset_cmp_profile(target);
    // An empty list is valid and leaves the profile empty, as when its last string is removed.
    const int status = strings.empty() ? 0 : hx::profile::append_strings(target, strings, what);
    if (status != 0) {
        CMP_reset_cmp_profile(target);
        hx::profile::append_strings(target, before, what);
    }
    return status;
}
}  // namespace

int JA_MESH_SURFACE_BUILDER_insert_profile_string(unsigned builder, int slot, int order, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, slot, order, position);
    if (call.programmed()) return call.result<int>();
    const MeshRow* row = row_of(builder);
    if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    CMP_profile_s* target = standing(builder, slot);
    // Two profiles take part: the standing one of the slot, which receives, and the last extra
    // made, which gives. Without an extra there is nothing to insert.
    if (target == nullptr || row->extras.empty()) return JA_BUILDER_ERR_NO_SLOT;
    const Strings fresh = hx::profile::strings_of(row->extras.back());
    Strings strings = hx::profile::strings_of(target);
    // Positions count strings from 1. Before 2 inserts at index 1 and after 2 at index 2. After 0
    // puts the strings at the front, while before 0 is refused; after the last position appends.
    const bool before = order == JA_MESH_PROFILE_STRING_ORDER_BEFORE;
    if ((order != JA_MESH_PROFILE_STRING_ORDER_AFTER && !before) || position < (before ? 1 : 0) ||
        position > static_cast<int>(strings.size()))
        return JA_BUILDER_ERR_BAD_ARGUMENT;
    if (fresh.empty()) return CMP_ERR_BAD_STRINGS;
    // The extra may hold several strings; all go in at this place in their own order. The extra
    // itself keeps them and is not disposed here.
    strings.insert(strings.begin() + (before ? position - 1 : position), fresh.begin(), fresh.end());
    return replace_strings(target, strings, "builder string inserted");
}

int JA_MESH_SURFACE_BUILDER_remove_profile_string(unsigned builder, int slot, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, slot, position);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    CMP_profile_s* target = standing(builder, slot);
    if (target == nullptr) return JA_BUILDER_ERR_NO_SLOT;
    Strings strings = hx::profile::strings_of(target);
    if (position < 1 || position > static_cast<int>(strings.size())) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // Position 1 is index 0. The edited list then replaces the profile's strings as a whole.
    strings.erase(strings.begin() + (position - 1));
    return replace_strings(target, strings, "builder string removed");
}

int JA_MESH_SURFACE_BUILDER_reorder_profile_string_curves(unsigned builder, int position, tag_t curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, position, curve);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    CMP_profile_s* target = standing(builder, 0);
    if (target == nullptr) return JA_BUILDER_ERR_NO_SLOT;
    Strings strings = hx::profile::strings_of(target);
    if (position < 1 || position > static_cast<int>(strings.size())) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // A reference into the local list, so the rotation below changes what is handed to
    // replace_strings.
    std::vector<tag_t>& string = strings[static_cast<std::size_t>(position - 1)];
    const auto start = std::find(string.begin(), string.end(), curve);
    if (start == string.end()) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // Makes the curve the start of its string and keeps the cyclic order: A, B, C, D with C chosen
    // becomes C, D, A, B. If the curve is already first, the order stays the same.
    std::rotate(string.begin(), start, string.end());
    return replace_strings(target, strings, "builder string reordered");
}

int JA_MESH_SURFACE_BUILDER_set_profile_point_alignment(unsigned builder, int string, int count,
                                                        const int* curve_indices, const double* positions) {
    return set_point_alignment(__func__, builder, string, count, curve_indices, positions);
}
int JAX_MESH_SURFACE_BUILDER_set_profile_point_alignment(unsigned builder, int string, int count,
                                                         const int* curve_indices, const double* positions) {
    return set_point_alignment(__func__, builder, string, count, curve_indices, positions);
}
int JA_MESH_SURFACE_BUILDER_remove_points_alignment(unsigned builder) {
    return change_state(__func__, builder, [](MeshRow& r) {
        // The points are copied aside before they are cleared, in one logged change, so both
        // restore and undo can bring them back.
        r.points_aside = r.points;
        r.points.clear();
    });
}
int JA_MESH_SURFACE_BUILDER_restore_points_alignment(unsigned builder) {
    // Replaces points that were set after the removal. The set-aside copy remains, so restoring
    // twice gives the same result.
    return change_state(__func__, builder, [](MeshRow& r) { r.points = r.points_aside; });
}
int JA_MESH_SURFACE_BUILDER_set_distance_alignment_vector(unsigned builder, const VEC3_s* vector) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, vector);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // A zero vector has no direction to align along.
    if (vector == nullptr || (vector->x == 0 && vector->y == 0 && vector->z == 0)) return JA_BUILDER_ERR_BAD_ARGUMENT;
    edit(builder, [&](MeshRow& r) { r.distance_vector = std::array<double, 3>{vector->x, vector->y, vector->z}; },
         "builder distance alignment");
    return 0;
}
int JA_MESH_SURFACE_BUILDER_set_angle_alignment_points(unsigned builder, const PNT3_s* first, const PNT3_s* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, first, second);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (first == nullptr || second == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    edit(builder, [&](MeshRow& r) {
        // Stored flat: the first point in entries 0 to 2, the second in 3 to 5.
        r.angle_points = std::array<double, 6>{first->x, first->y, first->z, second->x, second->y, second->z};
    }, "builder angle alignment");
    return 0;
}
int JA_MESH_SURFACE_BUILDER_remove_spine_alignment(unsigned builder) {
    return change_state(__func__, builder, [](MeshRow& r) { r.spine_alignment = false; });
}

namespace {
// A copy of the builder's parameters in a new host block, the caller's to free.
int copy_parameters(const char* function, unsigned builder, SKIN_PARAMETERS_s** data) {
    hx::HostCall call(HX_CALL_SITE(function), builder, data);
    if (call.programmed()) return call.result<int>();
    // The caller gets a block of its own, so changes to it reach the builder only when they are
    // handed back through SKIN_journal_feature_parameters.
    const MeshRow* row = row_of(builder);
    if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (data == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    *data = new_block(row->parameters);
    return *data ? 0 : CMP_ERR_NO_MEMORY;
}
}  // namespace

int JA_MESH_SURFACE_BUILDER_new_parameters_data(unsigned builder, SKIN_PARAMETERS_s** data) {
    return copy_parameters(__func__, builder, data);
}
int JA_MESH_SURFACE_BUILDER_get_parameters_data(unsigned builder, SKIN_PARAMETERS_s** data) {
    return copy_parameters(__func__, builder, data);
}
int JA_MESH_PARAMETER_DATA_dispose(SKIN_PARAMETERS_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    // The counterpart of SM_alloc in new_block; another deallocator must not be used on the block.
    SM_free(data);
    return 0;
}
// Disposing of a parameters block only gives it back: no fault point.
const hx::GivesBack JA_MESH_PARAMETER_DATA_dispose_gives_back{"JA_MESH_PARAMETER_DATA_dispose"};
int SKIN_journal_feature_parameters(unsigned builder, SKIN_PARAMETERS_s* data, int feature_type, const int* words) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, data, feature_type, words);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // The words argument takes precedence, then the caller's block; with neither, the parameters
    // become ten zeros. Both sources must hold ten entries.
    std::array<int, 10> taken{};
    if (words) std::copy(words, words + 10, taken.begin());
    else if (data) std::copy(data->words, data->words + 10, taken.begin());
    // Leaves the caller's block equal to what the builder took, which matters when the separate
    // words were used.
    if (data) std::copy(taken.begin(), taken.end(), data->words);
    edit(builder, [&](MeshRow& r) {
        r.parameters = taken;
        r.feature_type = feature_type;
    }, "builder parameters journaled");
    return 0;
}
namespace {
template <typename... Switch>
int journal_rebuild(const char* function, unsigned builder, const REBUILD_data_s* rebuild, Switch... primary) {
    // The types are passed on for the record before the null check below, so a null pointer is
    // shown as -1 and is not followed.
    hx::HostCall call(HX_CALL_SITE(function), builder, rebuild ? rebuild->rebuild_type[0] : -1,
                      rebuild ? rebuild->rebuild_type[1] : -1, primary...);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (rebuild == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    Norvik::MODL_refit_data_s kept{};
    // Copied field by field for the two directions, because the caller's record and the one kept
    // for the feature are different types.
    for (int d = 0; d < 2; ++d) {
        kept.rebuild_type[d] = rebuild->rebuild_type[d];
        kept.degree[d] = rebuild->degree[d];
        kept.max_degree[d] = rebuild->max_degree[d];
        kept.max_segments[d] = rebuild->max_segments[d];
    }
    std::copy(rebuild->tolerance, rebuild->tolerance + REBUILD_tolerance_count, kept.tolerance);
    // Without a primary argument the pack is empty and this fold gives false, so the shorter call
    // also clears a switch set earlier.
    const bool switched = (static_cast<bool>(primary) || ...);
    edit(builder, [&](MeshRow& r) {
        r.rebuild = kept;
        r.rebuild_primary = switched;
    }, "builder rebuild options journaled");
    return 0;
}

// What the builder keeps of the rebuild options, into the caller's record.
template <typename... Switch>
int ask_rebuild(const char* function, unsigned builder, REBUILD_data_s* rebuild, Switch... primary) {
    hx::HostCall call(HX_CALL_SITE(function), builder, rebuild, primary...);
    if (call.programmed()) return call.result<int>();
    const MeshRow* row = row_of(builder);
    if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // The fold tests the primary pointer only in the form that has one; with an empty pack it
    // gives false and the rebuild pointer alone decides.
    if (rebuild == nullptr || ((primary == nullptr) || ...)) return JA_BUILDER_ERR_BAD_ARGUMENT;
    ((*primary = row->rebuild_primary), ...);
    // With nothing journaled only the two types are set, to REBUILD_NONE. The degrees, segments
    // and tolerances in the caller's record keep what they held, so the types must be looked at
    // first.
    if (!row->rebuild) {
        rebuild->rebuild_type[0] = rebuild->rebuild_type[1] = REBUILD_NONE;
        return 0;
    }
    const Norvik::MODL_refit_data_s& kept = *row->rebuild;
    for (int d = 0; d < 2; ++d) {
        rebuild->rebuild_type[d] = kept.rebuild_type[d];
        rebuild->degree[d] = kept.degree[d];
        rebuild->max_degree[d] = kept.max_degree[d];
        rebuild->max_segments[d] = kept.max_segments[d];
    }
    std::copy(kept.tolerance, kept.tolerance + REBUILD_tolerance_count, rebuild->tolerance);
    return 0;
}
}  // namespace

int SKIN_journal_surface_rebuilder_data(unsigned builder, const REBUILD_data_s* rebuild) {
    return journal_rebuild(__func__, builder, rebuild);
}
int SKIN_journalx_surface_rebuilder_data(unsigned builder, const REBUILD_data_s* rebuild, logical primary) {
    return journal_rebuild(__func__, builder, rebuild, primary);
}
int SKIN_ask_surface_rebuilder_data(unsigned builder, REBUILD_data_s* rebuild) {
    return ask_rebuild(__func__, builder, rebuild);
}
int SKIN_askx_surface_rebuilder_data(unsigned builder, REBUILD_data_s* rebuild, logical* primary) {
    return ask_rebuild(__func__, builder, rebuild, primary);
}
int JA_MESH_SURFACE_BUILDER_validate_feature_parameters(unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder);
    if (call.programmed()) return call.result<int>();
    // Checks that the builder exists and does not look at the parameter values.
    return row_of(builder) ? 0 : JA_BUILDER_ERR_NO_BUILDER;
}

int JA_MESH_SURFACE_BUILDER_set_tolerance_string(unsigned builder, int count, const char* const* texts) {
    return set_tolerance_texts(__func__, builder, count, texts);
}
int JAX_MESH_SURFACE_BUILDER_set_tolerance_string(unsigned builder, int count, const char* const* texts) {
    return set_tolerance_texts(__func__, builder, count, texts);
}
int JA_MESH_SURFACE_BUILDER_get_tolerance_string(unsigned builder, int count, char*** texts) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, count, texts);
    if (call.programmed()) return call.result<int>();
    const MeshRow* row = row_of(builder);
    if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (count < 1 || count > 3 || texts == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // The pointers and the characters share one block, so a single free returns everything. For
    // the texts "0.001" and "0.5" it holds two pointers followed by 6 and 4 bytes, terminators
    // included.
    std::size_t size = sizeof(char*) * static_cast<std::size_t>(count);
    for (int i = 0; i < count; ++i) size += row->texts[static_cast<std::size_t>(i)].size() + 1;
    auto* block = static_cast<char**>(SM_alloc(size));
    if (block == nullptr) return CMP_ERR_NO_MEMORY;
    // The characters begin right after the pointer array, at its end as counted in pointers.
    char* at = reinterpret_cast<char*>(block + count);
    for (int i = 0; i < count; ++i) {
        const std::string& text = row->texts[static_cast<std::size_t>(i)];
        std::memcpy(at, text.c_str(), text.size() + 1);
        block[i] = at;
        // Moves past the text and its terminator, matching the size added up above.
        at += text.size() + 1;
    }
    *texts = block;
    return 0;
}
int JA_MESH_SURFACE_BUILDER_get_tolerances(unsigned builder, int count, double** values) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, count, values);
    if (call.programmed()) return call.result<int>();
    const MeshRow* row = row_of(builder);
    if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (count < 1 || count > 3 || values == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    *values = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(count)));
    if (*values == nullptr) return CMP_ERR_NO_MEMORY;
    // Copies the first count values into the caller's block, in the same order as the texts.
    std::copy(row->values.begin(), row->values.begin() + count, *values);
    return 0;
}

int JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(unsigned builder, int n_flags, const int* flags,
                                                           int n_collectors, const tag_t* collectors, int n_types,
                                                           const int* types) {
    return set_constraints(__func__, builder, n_flags, flags, n_collectors, collectors, n_types, types);
}
int JAX_MESH_SURFACE_BUILDER_set_face_constraint_collectors(unsigned builder, int n_flags, const int* flags,
                                                            int n_collectors, const tag_t* collectors, int n_types,
                                                            const int* types) {
    return set_constraints(__func__, builder, n_flags, flags, n_collectors, collectors, n_types, types);
}
int JA_MESH_SURFACE_BUILDER_set_face_constraint_types(unsigned builder, int n_types, const int* types) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, n_types, types);
    if (call.programmed()) return call.result<int>();
    if (row_of(builder) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (n_types < 0 || (n_types && !types) || !all_constraint_types(n_types, types)) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // Changes the types alone; the flags and collectors of an earlier call stay.
    edit(builder, [&](MeshRow& r) { r.types.assign(types, types + n_types); }, "builder constraint types");
    return 0;
}
int JA_MESH_SURFACE_BUILDER_set_face_constraint_direction(unsigned builder, int direction) {
    return set_direction(__func__, builder, direction);
}
int JAX_MESH_SURFACE_BUILDER_set_face_constraint_direction(unsigned builder, int direction) {
    return set_direction(__func__, builder, direction);
}

int SKIN_ask_slot_sections(tag_t feature, int slot, int* count, tag_t** sections) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, slot, count, sections);
    if (call.programmed()) return call.result<int>();
    if (slot < 0 || slot >= kSlots || count == nullptr || sections == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    const SkinRecord* record = mesh().skins.find(feature);
    if (record == nullptr) return JA_BUILDER_ERR_NO_FEATURE;
    const std::vector<tag_t>& kept = record->slot_sections[static_cast<std::size_t>(slot)];
    // A slot without sections answers 0 with a null block, so the caller has nothing to free. On
    // an error neither output is written.
    tag_t* block = nullptr;
    if (!kept.empty()) {
        block = static_cast<tag_t*>(SM_alloc(kept.size() * sizeof(tag_t)));
        if (block == nullptr) return OM_ERR_NO_MEMORY;
        std::copy(kept.begin(), kept.end(), block);
    }
    *count = static_cast<int>(kept.size());
    *sections = block;
    return 0;
}

void SKIN_set_feature_builder(unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder);
    // The number is stored without a check; SKIN_delete_feature_builder looks it up before it acts
    // on it.
    mesh().current = builder;
}
unsigned SKIN_get_feature_builder() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<unsigned>();
    return mesh().current;
}
// It ends the current builder, as JA_BUILDER_destroy does.
const hx::GivesBack SKIN_delete_feature_builder_gives_back{"SKIN_delete_feature_builder"};

void SKIN_delete_feature_builder() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    // The number is taken out and the current builder cleared before the destruction, so code that
    // runs during it already sees no current builder.
    const unsigned builder = mesh().current;
    mesh().current = 0;
    // With no current builder, or one that was already destroyed, the lookup gives null and the
    // call does nothing.
    if (row_of(builder)) JA_BUILDER_destroy(builder);
}

namespace {

// The mesh builder object: its settings go into the builder's undoable row.
class MeshBuilderObject final : public Norvik::MeshSurfaceBuilder {
public:
    // The object keeps only the number and looks the builder up on each call, so after the builder
    // is gone its setters answer JA_BUILDER_ERR_NO_BUILDER.
    explicit MeshBuilderObject(unsigned builder) : builder_(builder) {}
    int SetFeatureType(int type) override {
        return set_feature_type("Norvik::MeshSurfaceBuilder::SetFeatureType", builder_, type);
    }
    int SetAlignmentMethod(int code) override {
        return setting("Norvik::MeshSurfaceBuilder::SetAlignmentMethod", code, 1, 8, &MeshRow::alignment);
    }
    int SetTransitionControl(int code) override {
        return setting("Norvik::MeshSurfaceBuilder::SetTransitionControl", code, 0, 3, &MeshRow::transition);
    }
    int SetEditMode(int mode) override {
        hx::HostCall call(HX_CALL_SITE("Norvik::MeshSurfaceBuilder::SetEditMode"), builder_, mode);
        if (call.programmed()) return call.result<int>();
        if (row_of(builder_) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
        if (mode != 0 && mode != 1) return JA_BUILDER_ERR_BAD_ARGUMENT;
        // Mode 0 means creating, so the builder is detached from its feature. The commit hook
        // takes a builder without a feature as making a new one.
        if (mode == 0) hx::builders::set_feature(builder_, NULL_TAG);
        edit(builder_, [&](MeshRow& r) { r.edit_mode = mode; }, "builder edit mode");
        return 0;
    }
    int SetFeature(tag_t feature) override {
        hx::HostCall call(HX_CALL_SITE("Norvik::MeshSurfaceBuilder::SetFeature"), builder_, feature);
        if (call.programmed()) return call.result<int>();
        const MeshRow* row = row_of(builder_);
        if (row == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
        // A feature can be set only in edit mode, which a builder made for a feature already has;
        // one made without a feature needs SetEditMode(1) first.
        if (row->edit_mode != 1) return JA_BUILDER_ERR_BAD_ARGUMENT;
        if (hx::feature::record(feature) == nullptr) return JA_BUILDER_ERR_NO_FEATURE;
        // Only the feature the builder points at changes. The row keeps its profiles and settings,
        // which are not read again from the new feature.
        hx::builders::set_feature(builder_, feature);
        return 0;
    }

private:
    // Shared by the coded settings: the member pointer picks the field, both limits are allowed
    // values, and a code outside them leaves the row unchanged.
    int setting(const char* function, int code, int lowest, int highest, int MeshRow::*field) {
        hx::HostCall call(HX_CALL_SITE(function), builder_, code);
        if (call.programmed()) return call.result<int>();
        if (row_of(builder_) == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
        if (code < lowest || code > highest) return JA_BUILDER_ERR_BAD_ARGUMENT;
        edit(builder_, [&](MeshRow& r) { r.*field = code; }, function);
        return 0;
    }
    unsigned builder_;
};

}  // namespace

// The caller owns the object, and deleting it does not end the builder, which lives on in the
// tables under its number.
std::unique_ptr<Norvik::MeshSurfaceBuilder> hx::builders::new_mesh_object(unsigned builder) {
    return std::make_unique<MeshBuilderObject>(builder);
}
