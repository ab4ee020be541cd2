// Instance arrays of the part model: one undoable table of arrays by their
// set feature and one of clock expressions by instance.
#include "hxmodel/iset.h"
#include "hxmodel/iset_ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/iset_frame.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {
// The ids start at 0, and their addresses go into iset_rows for registration by at_load. Code that
// creates or compares these classes has to run after that.
OM::ClassId ISET_parmsClassId = 0;
OM::ClassId LINEAR_ISET_PARMSClassId = 0;
OM::ClassId CIRCULAR_ISET_PARMSClassId = 0;
OM::AttributeId CIRCULAR_ISET_PARMS::reference_idAttId{0, -1, -1};
OM::AttributeId CIRCULAR_ISET_PARMS::has_reference_pointAttId{0, -1, -1};
OM::AttributeId CIRCULAR_ISET_PARMS::reference_pointAttId{0, -1, -1};
OM::AttributeId CIRCULAR_ISET_PARMS::point_expsAttId{0, -1, -1};

// Constructs in place in memory the caller provides, which must hold at least circular_size bytes;
// null memory gives null and constructs nothing.
OM::Object* CIRCULAR_ISET_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) CIRCULAR_ISET_PARMS(memoryType, context) : nullptr;
}

namespace ModlFeature {
OM::ClassId InstanceParmsClassId = 0;
OM::Object* InstanceParms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) InstanceParms(memoryType, context) : nullptr;
}
}  // namespace ModlFeature
}

namespace hx::iset {
namespace {

// Paired with the create callback in iset_rows: it tells how much memory the placement new needs,
// so it must name the same class as that callback.
std::uint64_t circular_size(void*) { return sizeof(Norvik::CIRCULAR_ISET_PARMS); }
std::uint64_t instance_parms_size(void*) { return sizeof(Norvik::ModlFeature::InstanceParms); }

// The linear and circular rows name ISET_parms as their parent, which is what lets
// is_array_feature recognise all array classes with one subclass test. The parent's row stands
// before theirs.
const hx::feature::ParmsClassRow iset_rows[] = {
    {"Norvik::ISET_parms", &Norvik::ISET_parmsClassId, nullptr},
    {"Norvik::LINEAR_ISET_PARMS", &Norvik::LINEAR_ISET_PARMSClassId, "Norvik::ISET_parms"},
    {"Norvik::CIRCULAR_ISET_PARMS", &Norvik::CIRCULAR_ISET_PARMSClassId, "Norvik::ISET_parms",
     {&Norvik::CIRCULAR_ISET_PARMS::CreateCallback, &circular_size}},
    {"Norvik::ModlFeature::InstanceParms", &Norvik::ModlFeature::InstanceParmsClassId, nullptr,
     {&Norvik::ModlFeature::InstanceParms::CreateCallback, &instance_parms_size}},
};

// The rotation axis member, an attribute past those of the hollow parameters.
const ClassAttributeStruct reference_id_attribute{
    &Norvik::CIRCULAR_ISET_PARMSClassId, &Norvik::CIRCULAR_ISET_PARMS::reference_idAttId, "reference_id", nullptr,
    nullptr, nullptr, {}, {0, -1, -1}, 0x80000B11, 0,
    static_cast<std::int32_t>(offsetof(Norvik::CIRCULAR_ISET_PARMS, reference_id)), Norvik::OM::OM_ATT_PLAIN, Norvik::OM::OM_TYPE_TAG, 0, 0, 0, 0,
    {}};
// The reference point and the three expressions after it.
const ClassAttributeStruct reference_point_attributes[] = {
    {&Norvik::CIRCULAR_ISET_PARMSClassId, &Norvik::CIRCULAR_ISET_PARMS::has_reference_pointAttId,
     "has_reference_point", nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000B12, 0,
     static_cast<std::int32_t>(offsetof(Norvik::CIRCULAR_ISET_PARMS, has_reference_point)), Norvik::OM::OM_ATT_PLAIN,
     Norvik::OM::OM_TYPE_INT, 0, 0, 0, 0, {}},
    {&Norvik::CIRCULAR_ISET_PARMSClassId, &Norvik::CIRCULAR_ISET_PARMS::reference_pointAttId, "reference_point",
     nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000B13, 0,
     static_cast<std::int32_t>(offsetof(Norvik::CIRCULAR_ISET_PARMS, reference_point)), Norvik::OM::OM_ATT_PLAIN,
     Norvik::OM::OM_TYPE_REAL, 3, 0, 0, 0, {}},
    {&Norvik::CIRCULAR_ISET_PARMSClassId, &Norvik::CIRCULAR_ISET_PARMS::point_expsAttId, "point_exps", nullptr,
     nullptr, nullptr, {}, {0, -1, -1}, 0x80000B14, 0,
     static_cast<std::int32_t>(offsetof(Norvik::CIRCULAR_ISET_PARMS, point_exps)), Norvik::OM::OM_ATT_PLAIN,
     Norvik::OM::OM_TYPE_TAG, 3, 0, 0, 0, {}},
};

// The parameters class of an array of the kind; transform arrays keep the base class.
Norvik::OM::ClassId parms_class_of_kind(int kind) {
    // Kinds other than linear and circular fall through to the base class; create_array has
    // refused values out of range before it asks.
    if (kind == ISET_KIND_LINEAR) return Norvik::LINEAR_ISET_PARMSClassId;
    if (kind == ISET_KIND_CIRCULAR) return Norvik::CIRCULAR_ISET_PARMSClassId;
    return Norvik::ISET_parmsClassId;
}
// Registers the classes and attributes during static initialisation. It must stay below the rows
// and attribute descriptors, because objects of one source file are initialised in the order they
// are defined.
const struct AtLoad {
    AtLoad() {
        // Classes come first, since the attributes below are attached by class id.
        const hx::feature::ParmsClassTable iset_classes{iset_rows};
        // Looked up by name before appending, so an attribute the class already has is not added
        // twice. The descriptor is passed by address and therefore has static storage.
        if (hx::om::find_attribute(Norvik::CIRCULAR_ISET_PARMSClassId, reference_id_attribute.name) == nullptr)
            hx::om::append_attribute(Norvik::CIRCULAR_ISET_PARMSClassId, &reference_id_attribute);
        for (const ClassAttributeStruct& a : reference_point_attributes)
            if (hx::om::find_attribute(Norvik::CIRCULAR_ISET_PARMSClassId, a.name) == nullptr)
                hx::om::append_attribute(Norvik::CIRCULAR_ISET_PARMSClassId, &a);
    }
} at_load;

using Clock = std::array<tag_t, 2>;

// Arrays are keyed by the set's tag, clocks by the instance's and slaves by the feature's. Changes
// to the logged tables carry an undo label; parameter_edits is a plain map, so undo does not lower
// its counts.
struct IsetState {
    hx::model::LoggedTable<Array> arrays;
    hx::model::LoggedTable<Clock> clocks;
    hx::model::LoggedTable<std::vector<Slave>> slaves;
    std::map<tag_t, int> parameter_edits;
};

IsetState& iset_state() {
    static IsetState s;
    return s;
}

const hx::StateRegistrar reset_isets{"instance sets", [] { iset_state() = IsetState{}; }};

using hx::feature::live_tag;

// A dead or null record becomes NULL_TAG in live_tag and so finds no array.
const Array* array_of_frec(FEATURE_RECORD_p_t frec) { return find_array(live_tag(frec)); }

bool is_kind(FEATURE_RECORD_p_t frec, int kind) {
    const Array* a = array_of_frec(frec);
    return a && a->kind == kind;
}

// An array's row keeps the tags of instances that were deleted since, so lists are filtered when
// read. The order of the remaining tags is kept.
std::vector<tag_t> live_only(const std::vector<tag_t>& tags) {
    std::vector<tag_t> out;
    for (tag_t t : tags)
        if (hx::feature::record(t)) out.push_back(t);
    return out;
}

// Common end of the list queries: it filters out dead features and hands the rest over as an array
// from SM_alloc. Four tags with one deleted give a count of 3. The outputs are emptied first and
// the count is written last, so a count above 0 comes with a filled array.
int answer(const std::vector<tag_t>& tags, int* count, FEATURE_RECORD_p_t** list) {
    if (count == nullptr || list == nullptr) return FREC_ERR_NO_FEATURE;
    *count = 0;
    *list = nullptr;
    std::vector<tag_t> live = live_only(tags);
    if (live.empty()) return 0;
    *list = static_cast<FEATURE_RECORD_p_t*>(SM_alloc(live.size() * sizeof(FEATURE_RECORD_p_t)));
    if (*list == nullptr) return 0;
    for (std::size_t i = 0; i < live.size(); ++i) (*list)[i] = hx::feature::record(live[i]);
    *count = static_cast<int>(live.size());
    return 0;
}

// Goes by membership in a live array. The master is not among the instances create_array lists, so
// being the master does not make a feature clockable, and neither does being an instance of a
// transform array.
bool clockable(tag_t instance) {
    const Array* a = find_array(array_of(instance));
    return a && (a->kind == ISET_KIND_LINEAR || a->kind == ISET_KIND_CIRCULAR);
}

// One of the two expressions is enough; a row holding NULL_TAG twice counts as not clocked.
bool clocked(tag_t instance) {
    const Clock* c = iset_state().clocks.find(instance);
    return c && ((*c)[0] != NULL_TAG || (*c)[1] != NULL_TAG);
}

// Asks first, so an instance without a clock leaves the table untouched and no change is labelled
// for it.
void take_clock_off(tag_t instance) {
    if (iset_state().clocks.has(instance)) iset_state().clocks.erase(instance, "instance unclocked");
}

}  // namespace

// Builds the set feature, its instances and the table row that ties them together. The count
// includes the master: a count of 4 runs the loop for i = 1, 2 and 3 and makes three instances.
// Bad input gives NULL_TAG before anything is made.
tag_t create_array(tag_t master, int kind, int count, const std::string& name, tag_t daxis) {
    Norvik::FEATURE_RECORD* m = hx::feature::record(master);
    // A count of 1 would be the master alone, with no instance to make. The range test on the kind
    // relies on linear being the lowest value and transform the highest.
    if (m == nullptr || count < 2 || kind < ISET_KIND_LINEAR || kind > ISET_KIND_TRANSFORM) return NULL_TAG;
    const tag_t part = hx::feature::part_of(m);
    // Instances get the same parameters class as their master, or the plain FEATURE_PARMS class
    // when the master has no parameters.
    const Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(master);
    // The set lives on its master's bodies, as its instances do.
    const tag_t iset =
        hx::feature::create_feature(part, {parms_class_of_kind(kind), name, hx::feature::bodies_of(master)});
    if (iset == NULL_TAG) return NULL_TAG;
    // The set depends on the master and, further down, each instance on the set, giving the chain
    // master, set, instance.
    hx::feature::set_parents(iset, {master});
    if (kind == ISET_KIND_CIRCULAR) {
        // The axis is kept in the feature's parameters and not in the array row;
        // ISET_circular_ask_daxis reads it back from there.
        OM_set_tag(hx::feature::parms_of(iset), Norvik::CIRCULAR_ISET_PARMS::reference_idAttId, daxis);
        // The host's own type name of a circular array.
        hx::feature::Flags flags = hx::feature::flags(iset);
        // The flags are read, changed and written back as a whole, so the others stay as
        // create_feature left them.
        flags.type = "CIRCULAR_ISET";
        hx::feature::set_flags(iset, std::move(flags));
    }
    Array a{kind, master, {}};
    for (int i = 1; i < count; ++i) {
        const tag_t instance = hx::feature::create_feature(
            part, {parms ? parms->ClassId() : Norvik::FEATURE_PARMSClassId, hx::feature::name_of(m),
                   hx::feature::bodies_of(master)});
        hx::feature::set_parents(instance, {iset});
        a.instances.push_back(instance);
    }
    // Stored last, with the instance list complete, so the lookups by set or by instance do not
    // find a half-built array and the row goes in as one change.
    iset_state().arrays.put(iset, std::move(a), "instance array");
    return iset;
}

namespace {
// Works on a copy of the row and puts it back, so the change passes through the logged table
// instead of altering the stored row in place. A set that is dead or of another kind gives false
// and no change. Null offsets leave the stored ones alone, and the angle is used for circular
// arrays only.
bool set_spacing(tag_t iset, int kind, const tag_t* offsets, tag_t angle) {
    const Array* now = find_array(iset);
    if (now == nullptr || now->kind != kind) return false;
    Array a = *now;
    if (offsets != nullptr) a.offsets[0] = offsets[0], a.offsets[1] = offsets[1];
    if (kind == ISET_KIND_CIRCULAR) a.angle = angle;
    iset_state().arrays.put(iset, std::move(a), "array spacing");
    return true;
}
}  // namespace

bool set_offsets(tag_t iset, tag_t xc, tag_t yc) {
    const tag_t offsets[2] = {xc, yc};
    return set_spacing(iset, ISET_KIND_LINEAR, offsets, NULL_TAG);
}

bool set_angle(tag_t iset, tag_t angle) { return set_spacing(iset, ISET_KIND_CIRCULAR, nullptr, angle); }

// Scans the whole table, as one master can have several arrays. Sets that were deleted but still
// have a row are skipped.
std::vector<tag_t> arrays_of_master(tag_t master) {
    std::vector<tag_t> found;
    for (const auto& [iset, a] : iset_state().arrays.rows())
        if (a.master == master && hx::feature::record(iset)) found.push_back(iset);
    return found;
}

// The gate that hides the rows of deleted sets. The pointer leads into the table and is read-only;
// a change goes through a copy and a put, as in set_spacing.
const Array* find_array(tag_t iset) { return hx::feature::record(iset) ? iset_state().arrays.find(iset) : nullptr; }

// Searches the instance lists of all rows and answers the first live set that has the instance.
// The instance must be live itself, since rows go on listing deleted ones.
tag_t array_of(tag_t instance) {
    if (hx::feature::record(instance) == nullptr) return NULL_TAG;
    for (const auto& [iset, a] : iset_state().arrays.rows())
        if (hx::feature::record(iset) && std::count(a.instances.begin(), a.instances.end(), instance)) return iset;
    return NULL_TAG;
}

// Decides by the parameters class and not by the table, so it also holds for an array feature that
// has no row. Transform arrays pass too, as they carry the base class itself.
bool is_array_feature(FEATURE_RECORD_p_t frec) {
    const Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    return parms != nullptr && Norvik::OM::IsSubClass(parms->ClassId(), Norvik::ISET_parmsClassId);
}

namespace {
bool is_new_style_instance(tag_t feature) {
    const Norvik::FEATURE_PARMS* parms = hx::feature::record(feature) ? hx::feature::parms_of(feature) : nullptr;
    return parms != nullptr && Norvik::OM::IsSubClass(parms->ClassId(), Norvik::ModlFeature::InstanceParmsClassId);
}

// The feature whose parameters these are, NULL_TAG for none.
tag_t feature_of_parms(const Norvik::FEATURE_PARMS* parms) {
    // Parameters know their owner, and the owner's tag is the key under which slaves and edit
    // counts are kept. Parameters without an owner give NULL_TAG.
    const Norvik::OM::Object* owner = parms ? parms->askOwner() : nullptr;
    return owner ? owner->askTag() : NULL_TAG;
}
}  // namespace

// Replaces the whole list; nothing is merged with an earlier one. A feature whose parameters are
// not InstanceParms is refused.
bool set_slaves(tag_t feature, std::vector<Slave> slaves) {
    if (!is_new_style_instance(feature)) return false;
    iset_state().slaves.put(feature, std::move(slaves), "instance slaves");
    return true;
}

// Uses find and not the index operator, so asking about a feature does not add a row for it.
int parameter_edits(tag_t feature) {
    const auto it = iset_state().parameter_edits.find(feature);
    return it == iset_state().parameter_edits.end() ? 0 : it->second;
}

// Both expressions are checked before the put, so a bad second one leaves an earlier clock as it
// was. A new clock replaces the old pair as a whole.
int clock(tag_t instance, tag_t first, tag_t second) {
    if (!clockable(instance)) return ISET_ERR_NOT_CLOCKABLE;
    const tag_t part = hx::feature::part_of(hx::feature::record(instance));
    for (tag_t exp : {first, second}) {
        // Only whether the expression evaluates matters; the value itself is dropped.
        double value = 0;
        if (PART_ask_part_of_object(exp) != part || EXP_ask_value_of_exp(exp, &value) != 0) return ISET_ERR_BAD_CLOCK;
    }
    iset_state().clocks.put(instance, Clock{first, second}, "instance clock");
    return 0;
}

}  // namespace hx::iset

// The older fixture data of instances: `instance` joins the set `set`.
namespace hx::feature {
void make_instance(tag_t instance, tag_t set, tag_t master) {
    // Reads the table directly without asking whether the set is live. A set with no row starts
    // from a default Array, while an existing row keeps its kind and spacing.
    const hx::iset::Array* now = hx::iset::iset_state().arrays.find(set);
    hx::iset::Array a = now ? *now : hx::iset::Array{};
    a.master = master;
    // Joining twice leaves a single entry, so the instance is not counted double in the lists.
    if (!std::count(a.instances.begin(), a.instances.end(), instance)) a.instances.push_back(instance);
    hx::iset::iset_state().arrays.put(set, std::move(a), "instance set");
}
}  // namespace hx::feature

using hx::feature::live_tag;
using hx::iset::is_kind;

// The call is recorded first, and a programmed answer returns before the table is read. The other
// queries below that test call.programmed() follow the same order.
logical ISET_is_a_linear_iset_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return is_kind(frec, ISET_KIND_LINEAR);
}

logical ISET_is_a_circular_iset_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return is_kind(frec, ISET_KIND_CIRCULAR);
}

// Needs the array's row: the parameters class of a transform array is the base class and does not
// tell the kind.
logical ISET_is_a_transform_iset_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return is_kind(frec, ISET_KIND_TRANSFORM);
}

logical ISET_is_a_master_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Without the NULL_TAG test, a dead record would be matched as NULL_TAG against the masters in
    // the rows.
    const tag_t t = live_tag(frec);
    return t != NULL_TAG && !hx::iset::arrays_of_master(t).empty();
}

FEATURE_RECORD_p_t ISET_ask_iset_of_instance(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    // A programmed answer is given as a tag and turned into a record here, so tests need not hold
    // record pointers.
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    return hx::feature::record(hx::iset::array_of(live_tag(instance)));
}

logical ISET_is_instance_with_iset(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return hx::iset::array_of(live_tag(frec)) != NULL_TAG;
}

FEATURE_RECORD_p_t ISET_ask_set_of_instance(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    return hx::feature::record(hx::iset::array_of(live_tag(frec)));
}

FEATURE_RECORD_p_t ISET_ask_master_feature(FEATURE_RECORD_p_t set) {
    hx::HostCall call(HX_CALL_SITE(__func__), set);
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    const hx::iset::Array* a = hx::iset::array_of_frec(set);
    return a ? hx::feature::record(a->master) : nullptr;
}

// Joins the instances of all live arrays of the master and orders them as features. Arrays with
// counts of 4 and 3 give 3 + 2 = 5 instances, as the master is not listed.
int ISET_ask_instances_of_master(FEATURE_RECORD_p_t master, int* count, FEATURE_RECORD_p_t** instances) {
    hx::HostCall call(HX_CALL_SITE(__func__), master, count, instances);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> all;
    for (tag_t iset : hx::iset::arrays_of_master(live_tag(master))) {
        // The pointer needs no null test: arrays_of_master answers only live sets that have a row.
        const auto& more = hx::iset::find_array(iset)->instances;
        all.insert(all.end(), more.begin(), more.end());
    }
    // FREC_sort_frecs gives a three-way result; comparing it with 0 makes the strict less-than
    // that std::sort requires.
    std::sort(all.begin(), all.end(), [](tag_t a, tag_t b) {
        return FREC_sort_frecs(hx::feature::record(a), hx::feature::record(b)) < 0;
    });
    return hx::iset::answer(all, count, instances);
}

int ISET_ask_isets_of_master(FEATURE_RECORD_p_t master, int* count, FEATURE_RECORD_p_t** isets) {
    hx::HostCall call(HX_CALL_SITE(__func__), master, count, isets);
    if (call.programmed()) return call.result<int>();
    return hx::iset::answer(hx::iset::arrays_of_master(live_tag(master)), count, isets);
}

int ISET_ask_instances_of_iset(FEATURE_RECORD_p_t iset, int* count, FEATURE_RECORD_p_t** instances) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset, count, instances);
    if (call.programmed()) return call.result<int>();
    const hx::iset::Array* a = hx::iset::array_of_frec(iset);
    // No array is an error, unlike an array whose instances are all deleted, which gives 0 and an
    // empty list. The outputs are emptied here because answer is not reached.
    if (a == nullptr) {
        if (count) *count = 0;
        if (instances) *instances = nullptr;
        return ISET_ERR_NOT_AN_ARRAY;
    }
    return hx::iset::answer(a->instances, count, instances);
}

int ISET_circular_ask_daxis(FEATURE_RECORD_p_t iset, tag_t* daxis) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset, daxis);
    if (call.programmed()) return call.result<int>();
    if (daxis) *daxis = NULL_TAG;
    const hx::iset::Array* a = hx::iset::array_of_frec(iset);
    if (a == nullptr || a->kind != ISET_KIND_CIRCULAR) return ISET_ERR_NOT_AN_ARRAY;
    // The cast relies on create_array giving the circular kind and the CIRCULAR_ISET_PARMS class
    // together; a new way of making circular arrays has to keep that pairing.
    auto* parms = static_cast<Norvik::CIRCULAR_ISET_PARMS*>(hx::feature::parms_of(live_tag(iset)));
    if (daxis && parms) *daxis = parms->reference_id;
    return 0;
}

int ISET_linear_ask_offset_exps(FEATURE_RECORD_p_t iset, tag_t offsets[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset, offsets);
    if (call.programmed()) return call.result<int>();
    if (offsets == nullptr) return ISET_ERR_NO_FRAME;
    // Cleared before the kind is checked, so a caller that ignores the error reads NULL_TAG and
    // not old values.
    offsets[0] = offsets[1] = NULL_TAG;
    const hx::iset::Array* a = hx::iset::array_of_frec(iset);
    if (a == nullptr || a->kind != ISET_KIND_LINEAR) return ISET_ERR_NOT_AN_ARRAY;
    offsets[0] = a->offsets[0];
    offsets[1] = a->offsets[1];
    return 0;
}

int ISET_circular_ask_angle_exp(FEATURE_RECORD_p_t iset, tag_t* angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset, angle);
    if (call.programmed()) return call.result<int>();
    if (angle == nullptr) return ISET_ERR_NO_FRAME;
    *angle = NULL_TAG;
    const hx::iset::Array* a = hx::iset::array_of_frec(iset);
    if (a == nullptr || a->kind != ISET_KIND_CIRCULAR) return ISET_ERR_NOT_AN_ARRAY;
    *angle = a->angle;
    return 0;
}

// An instance that could be clocked but is not gives 0 with both expressions NULL_TAG; only one
// that cannot be clocked is an error. With a null array the call just tests for that.
int ISET_ask_clock_exp_of_instance(FEATURE_RECORD_p_t instance, tag_t exps[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, exps);
    if (call.programmed()) return call.result<int>();
    if (exps) exps[0] = exps[1] = NULL_TAG;
    const tag_t t = live_tag(instance);
    if (!hx::iset::clockable(t)) return ISET_ERR_NOT_CLOCKABLE;
    if (const auto* c = hx::iset::iset_state().clocks.find(t); c && exps) {
        exps[0] = (*c)[0];
        exps[1] = (*c)[1];
    }
    return 0;
}

logical ISET_is_instance_clockable(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<logical>();
    return hx::iset::clockable(live_tag(instance));
}

logical ISET_is_instance_clocked(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<logical>();
    return hx::iset::clocked(live_tag(instance));
}

logical ISET_is_iset_clocked(FEATURE_RECORD_p_t iset) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset);
    if (call.programmed()) return call.result<logical>();
    const hx::iset::Array* a = hx::iset::array_of_frec(iset);
    // A single clocked instance makes the whole array count as clocked.
    return a && std::any_of(a->instances.begin(), a->instances.end(), hx::iset::clocked);
}

logical ISET_is_iset_deleted(FEATURE_RECORD_p_t iset) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset);
    if (call.programmed()) return call.result<logical>();
    // A null record counts as deleted as well, because live_tag gives NULL_TAG for it. Any live
    // feature answers false, whether or not it is an array.
    return live_tag(iset) == NULL_TAG;
}

int unclock_instance(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<int>();
    const tag_t t = live_tag(instance);
    if (!hx::iset::clockable(t)) return ISET_ERR_NOT_CLOCKABLE;
    // Succeeds for an instance that has no clock, too; the call then changes nothing.
    hx::iset::take_clock_off(t);
    return 0;
}

// Takes one instance, not the set, and unclocks all instances of the array it belongs to.
int unclock_iset(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<int>();
    const tag_t t = live_tag(instance);
    if (!hx::iset::clockable(t)) return ISET_ERR_NOT_CLOCKABLE;
    // clockable has just found this array live, so find_array cannot give null here. The loop
    // changes the clocks table only, which leaves the list it walks intact.
    for (tag_t each : hx::iset::find_array(hx::iset::array_of(t))->instances) hx::iset::take_clock_off(each);
    return 0;
}

// Answers through the recorder alone. The clock table is not written, so ISET_is_instance_clocked
// does not change after this call; hx::iset::clock is what stores a clock.
int clock_instance(FEATURE_RECORD_p_t instance, const char* first, const char* second) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), instance, first, second);
}

// Goes up one array, from the instance to the master of its set. A feature that is no instance
// gives null.
FEATURE_RECORD_p_t get_initial_master(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    const hx::iset::Array* a = hx::iset::find_array(hx::iset::array_of(live_tag(frec)));
    return a ? hx::feature::record(a->master) : nullptr;
}

int Norvik::UICOMP_iset::AskItemData(int kind, void* entries[kValueItemCount]) {
    hx::HostCall call(HX_CALL_SITE("UICOMP_iset::AskItemData"), kind);
    if (kind != kValueItemData || !entries) return 0;
    // The entries point into the component itself, so they are valid only as long as it lives.
    for (int i = 0; i < kValueItemCount; ++i) entries[i] = &fields_[i];
    return kValueItemCount;
}

namespace {
// The whole number a text gives in the work part, 0 when it gives none.
int whole_number(const char* text) {
    // Rounds to the nearest whole number and accepts it only within 1e-9 of the value:
    // 2.9999999999 gives 3, but 2.5 rounds to 3 with a difference of 0.5 and gives 0. Accepted
    // numbers run from 1 to 99999, so 0 is free to mean no number.
    double value = 0;
    if (!text || EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value) != 0) return 0;
    const double rounded = std::floor(value + 0.5);
    return std::fabs(value - rounded) < 1e-9 && rounded >= 1 && rounded < 100000 ? static_cast<int>(rounded) : 0;
}

// The master of a list of features to copy: its first entry.
tag_t master_of_list(tag_t list) {
    tag_t master = NULL_TAG;
    int count = 0;
    // The entries of the list are numbered from 1. Further entries are ignored, and an empty or
    // unreadable list gives NULL_TAG.
    if (KI_colist(list, &count) != 0 || count < 1 || KI_gtinli(list, 1, &master) != 0) return NULL_TAG;
    return master;
}

// A spacing text as a system expression of the work part, NULL_TAG for a
// text the part refuses.
tag_t spacing_exp(const char* text) {
    // An empty or null text makes no expression, which leaves that spacing at NULL_TAG.
    return text != nullptr && text[0] != '\0' ? hx::exp::create_system(CONTEXT_ask_work_part(), text) : NULL_TAG;
}

// The array made, NULL_TAG (with *error set) for none.
tag_t make_array(tag_t list, int kind, int copies, tag_t daxis, int* error) {
    // The number is judged before the master, so a call wrong in both reports ISET_ERR_BAD_NUMBER.
    // The error pointer is written on every path and must not be null.
    const tag_t master = master_of_list(list);
    if (copies < 2) return *error = ISET_ERR_BAD_NUMBER, NULL_TAG;
    if (master == NULL_TAG) return *error = ISET_ERR_NOT_AN_ARRAY, NULL_TAG;
    const char* name = kind == ISET_KIND_LINEAR ? "Rectangular Array" : "Circular Array";
    const tag_t iset = hx::iset::create_array(master, kind, copies, name, daxis);
    *error = iset != NULL_TAG ? 0 : ISET_ERR_NOT_AN_ARRAY;
    return iset;
}
}  // namespace

// The names stand in the order of the arguments recorded by the HostCall in ui_create_linear_iset;
// a change to one list needs the same change in the other.
const hx::ParameterNames ui_create_linear_iset_names{
    "ui_create_linear_iset", {"list", "number_x", "offset_x", "number_y", "offset_y", "method", "error"}};
// The direction has no name here because the call does not record it.
const hx::ParameterNames ui_create_circular_iset_names{
    "ui_create_circular_iset",
    {"list", "point_x", "point_y", "point_z", "daxis", "number", "angle", "method", "error"}};

int ui_create_linear_iset(tag_t* list, char* number_x, char* offset_x, char* number_y, char* offset_y, int method,
                          int* error) {
    using text = const char*;
    // The list is dereferenced for the recording, so it must not be null even when the answer is
    // programmed.
    hx::HostCall call(HX_CALL_SITE(__func__), *list, text(number_x), text(offset_x), text(number_y), text(offset_y), method, error);
    if (call.programmed()) return call.result<int>();
    // The row keeps the total only: 3 by 4 gives 12 copies, the master and 11 instances. A number
    // that is not usable gives 0, which makes the product 0 and is refused as a bad number.
    const tag_t iset =
        make_array(*list, ISET_KIND_LINEAR, whole_number(number_x) * whole_number(number_y), NULL_TAG, error);
    // The expressions are made only once the array exists, so a refused array leaves none behind
    // in the part. The refusal is told through the error argument, as the return value is 0 either
    // way.
    if (iset != NULL_TAG) hx::iset::set_offsets(iset, spacing_exp(offset_x), spacing_exp(offset_y));
    return 0;
}

int ui_create_circular_iset(tag_t* list, char* point_x, char* point_y, char* point_z, double direction[3],
                            tag_t daxis, char* number, char* angle, int method, int* error) {
    using text = const char*;
    hx::HostCall call(HX_CALL_SITE(__func__), *list, text(point_x), text(point_y), text(point_z), daxis, text(number), text(angle),
                      method, error);
    if (call.programmed()) return call.result<int>();
    (void)direction;
    // The axis comes from daxis; the point texts are recorded but do not enter the array.
    const tag_t iset = make_array(*list, ISET_KIND_CIRCULAR, whole_number(number), daxis, error);
    if (iset != NULL_TAG) hx::iset::set_angle(iset, spacing_exp(angle));
    return 0;
}

logical FMA_can_be_instanced(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Instances may be instanced again; only array features, known by their class, and null are
    // turned down.
    return frec != nullptr && !hx::iset::is_array_feature(frec);
}

logical Norvik::ModlFeature::IsFeatureJZ75Instance(FEATURE_RECORD* feature) {
    hx::HostCall call(HX_CALL_SITE("ModlFeature::IsFeatureJZ75Instance"), feature);
    if (call.programmed()) return call.result<logical>();
    return hx::iset::is_new_style_instance(live_tag(feature));
}

int Norvik::ModlFeature::InstanceParms::GetExpsOfSlaves(int* count, tag_t** exps, TEXT_p_t** names) {
    hx::HostCall call(HX_CALL_SITE("ModlFeature::InstanceParms::GetExpsOfSlaves"), this, count, exps, names);
    // Null outputs are refused even when an answer is programmed, because the lines below clear
    // all three before that answer is returned.
    if (count == nullptr || exps == nullptr || names == nullptr) return 1;
    *count = 0;
    *exps = nullptr;
    *names = nullptr;
    if (call.programmed()) return call.result<int>();
    const std::vector<hx::iset::Slave>* slaves = hx::iset::iset_state().slaves.find(hx::iset::feature_of_parms(this));
    if (slaves == nullptr || slaves->empty()) return 0;
    const std::size_t n = slaves->size();
    *exps = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
    *names = static_cast<TEXT_p_t*>(SM_alloc(n * sizeof(TEXT_p_t)));
    // If either allocation fails, both are released and cleared, so the caller does not get one
    // array without the other.
    if (*exps == nullptr || *names == nullptr) {
        SM_free(*exps);
        SM_free(*names);
        *exps = nullptr;
        *names = nullptr;
        return 0;
    }
    // The two arrays run in parallel: entry i of each belongs to slave i. Each name is a new text
    // made from the stored one, not a pointer into the table.
    for (std::size_t i = 0; i < n; ++i) {
        (*exps)[i] = (*slaves)[i].exp;
        (*names)[i] = TEXT_create_string((*slaves)[i].name.c_str());
    }
    *count = static_cast<int>(n);
    return 0;
}

void Norvik::ModlFeature::InstanceParms::EditFeatureParameters() {
    hx::HostCall call(HX_CALL_SITE("ModlFeature::InstanceParms::EditFeatureParameters"), this);
    if (call.programmed()) return;
    // The index operator starts a missing count at 0, so the first edit gives 1. Programmed calls
    // return earlier and are not counted.
    ++hx::iset::iset_state().parameter_edits[hx::iset::feature_of_parms(this)];
}
