// The general-surface and styled-corner parameters classes, declared at
// load with their attributes.
#include "hxmodelgeom/freeform_parms.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Registers two feature parameter classes with their attributes while the program loads, and
// creates and edits general-surface features from a caller's record. Both operations pass the
// record through keep_record, which converts it to plain vectors and may refuse it, and then
// through write_record, which stores the vectors under the attribute ids. The ids are globals
// shared by registration and writing, so registration has to come first. The styled-corner class
// is only registered here; its features are not created or edited by this code.
OM::ClassId GENERAL_SURF_parmsClassId = 0;
OM::ClassId STYCORNER_feature_parmsClassId = 0;
// The attribute tables below hold the addresses of these ids, so an id has to keep static storage
// and stay paired with the entry of its own name.
OM::AttributeId GENERAL_SURF_parms::parm_listAttId{0, -1, -1};
OM::AttributeId STYCORNER_feature_parms::idataAttId{0, -1, -1};
OM::AttributeId GENERAL_SURF_parms::tolerancesAttId{0, -1, -1}, GENERAL_SURF_parms::rangesAttId{0, -1, -1},
    GENERAL_SURF_parms::ctypesAttId{0, -1, -1}, GENERAL_SURF_parms::simple_leadAttId{0, -1, -1},
    GENERAL_SURF_parms::section_countsAttId{0, -1, -1}, GENERAL_SURF_parms::section_directionsAttId{0, -1, -1},
    GENERAL_SURF_parms::section_objectsAttId{0, -1, -1}, GENERAL_SURF_parms::section_refsAttId{0, -1, -1},
    GENERAL_SURF_parms::guide_countsAttId{0, -1, -1}, GENERAL_SURF_parms::guide_directionsAttId{0, -1, -1},
    GENERAL_SURF_parms::guide_refsAttId{0, -1, -1}, GENERAL_SURF_parms::side_face_countsAttId{0, -1, -1},
    GENERAL_SURF_parms::side_face_refsAttId{0, -1, -1}, GENERAL_SURF_parms::side_body_countsAttId{0, -1, -1},
    GENERAL_SURF_parms::side_body_refsAttId{0, -1, -1}, GENERAL_SURF_parms::constraint_collectorsAttId{0, -1, -1},
    GENERAL_SURF_parms::optionsAttId{0, -1, -1}, GENERAL_SURF_parms::guide_objectsAttId{0, -1, -1},
    GENERAL_SURF_parms::do_refitAttId{0, -1, -1}, GENERAL_SURF_parms::section_profilesAttId{0, -1, -1};

// Constructs the object in memory the caller supplies, so nothing is allocated here and a null
// block gives null. The block must be at least as large as the size callback in the class's row
// reports.
OM::Object* GENERAL_SURF_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) GENERAL_SURF_parms(memoryType, context) : nullptr;
}
OM::Object* STYCORNER_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) STYCORNER_feature_parms(memoryType, context) : nullptr;
}

namespace {

using namespace OM;

// Attribute codes of this schema: 0x80005501 on.
const ClassAttributeStruct general_surf_attributes[] = {
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::parm_listAttId, "parm_list", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005501, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, parm_list)),
     OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::tolerancesAttId, "tolerances", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005503, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, tolerances)),
     OM_ATT_VARIABLE, OM_TYPE_REAL, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::rangesAttId, "ranges", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005504, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, ranges)),
     OM_ATT_VARIABLE, OM_TYPE_REAL, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::ctypesAttId, "ctypes", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005505, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, ctypes)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::simple_leadAttId, "simple_lead", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005506, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, simple_lead)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::section_countsAttId, "section_counts", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005507, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, section_counts)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::section_directionsAttId, "section_directions", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005508, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, section_directions)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::section_objectsAttId, "section_objects", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005509, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, section_objects)),
     OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::section_refsAttId, "section_refs", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x8000550A, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, section_refs)),
     OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::guide_countsAttId, "guide_counts", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x8000550B, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, guide_counts)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::guide_directionsAttId, "guide_directions", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x8000550C, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, guide_directions)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::guide_refsAttId, "guide_refs", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x8000550D, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, guide_refs)),
     OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::side_face_countsAttId, "side_face_counts", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x8000550E, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, side_face_counts)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::side_face_refsAttId, "side_face_refs", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x8000550F, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, side_face_refs)),
     OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::side_body_countsAttId, "side_body_counts", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005510, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, side_body_counts)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::side_body_refsAttId, "side_body_refs", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005511, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, side_body_refs)),
     OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::constraint_collectorsAttId, "constraint_collectors", nullptr,
     nullptr, nullptr, {}, {0, -1, -1}, 0x80005512, 0,
     static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, constraint_collectors)), OM_ATT_VARIABLE, OM_TYPE_TAG,
     OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::optionsAttId, "options", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005513, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, options)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::guide_objectsAttId, "guide_objects", nullptr, nullptr, nullptr,
     {}, {0, -1, -1}, 0x80005514, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, guide_objects)),
     OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::do_refitAttId, "do_refit", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005515, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, do_refit)), OM_ATT_PLAIN,
     OM_TYPE_POINTER, 0, 0, 0, 0, {}},
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::section_profilesAttId, "section_profiles", nullptr, nullptr,
     nullptr, {}, {0, -1, -1}, 0x80005516, 0,
     static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, section_profiles)), OM_ATT_VARIABLE, OM_TYPE_POINTER,
     OM_ARRAY_VARIABLE, 0, 0, 0, {}},
};
// Code 0x80005502 fills the gap between 0x80005501 and 0x80005503 in the general-surface table.
// The two tables share one run of codes, so a new attribute needs a code that neither uses; the
// highest taken is 0x80005516.
const ClassAttributeStruct stycorner_attributes[] = {
    {&STYCORNER_feature_parmsClassId, &STYCORNER_feature_parms::idataAttId, "idata", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005502, 0, static_cast<std::int32_t>(offsetof(STYCORNER_feature_parms, idata)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
};

// Each row joins a class name and the address of its id with a create callback and a size
// callback. Both callbacks must name the same class: a size taken from a smaller one would let the
// placement new write past the block.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::GENERAL_SURF_parms", &GENERAL_SURF_parmsClassId, nullptr,
     {&GENERAL_SURF_parms::CreateCallback, [](void*) -> std::uint64_t { return sizeof(GENERAL_SURF_parms); }}},
    {"Norvik::STYCORNER_feature_parms", &STYCORNER_feature_parmsClassId, nullptr,
     {&STYCORNER_feature_parms::CreateCallback,
      [](void*) -> std::uint64_t { return sizeof(STYCORNER_feature_parms); }}},
};

// N is deduced from the array, so an entry added to a table is picked up without a count to
// maintain. Entries are matched by name alone: one whose name the class already has is skipped,
// even if its code or type differs.
template <std::size_t N>
void append_missing(ClassId cls, const ClassAttributeStruct (&attributes)[N]) {
    for (const auto& d : attributes)
        if (hx::om::find_attribute(cls, d.name) == nullptr) hx::om::append_attribute(cls, &d);
}

// Registration happens in the constructor of this static object. It stands below the tables
// because objects in one source file are initialised in order of definition, so the tables are
// ready when it runs.
const struct AtLoad {
    AtLoad() {
        // The class rows go first: the two calls below pass the class ids by value, and these are
        // still 0 until the classes are registered.
        const hx::feature::ParmsClassTable table{rows};
        append_missing(GENERAL_SURF_parmsClassId, general_surf_attributes);
        append_missing(STYCORNER_feature_parmsClassId, stycorner_attributes);
    }
} at_load;

}  // namespace
}  // namespace Norvik

namespace {

using Parms = Norvik::GENERAL_SURF_parms;

// The tag an edge is kept by (its reference), anything else by itself.
tag_t reference_of(tag_t object) {
    // A tag that resolves to no entity is returned unchanged, just like a curve's, so this step
    // does not detect a bad tag.
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_EDGE)
        return CMP_ask_eref_of_edge(object);
    return object;
}

// Reads the number at the start of the text. An empty text or one like "abc" leaves end at the
// start and is refused; "inf", "nan" and an overflowing "1e999" are refused as not finite. The
// value is written even when the answer is false, so callers must look at the result first.
bool number_of(const char* text, double* value) {
    if (text == nullptr) return false;
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return end != text && std::isfinite(*value);
}

// A null array is accepted and means all zeros, but a null or unreadable text inside a given array
// fails the whole read. The array must hold at least `count` entries; the callers here ask for 3
// and 8.
bool numbers_of(char** texts, int count, std::vector<double>* values) {
    values->assign(static_cast<std::size_t>(count), 0.0);
    if (texts == nullptr) return true;  // no texts: zeros
    for (int i = 0; i < count; ++i)
        if (!number_of(texts[i], &(*values)[static_cast<std::size_t>(i)])) return false;
    return true;
}

// The record as the parameters keep it, worked out before anything is
// written so that a bad record changes nothing.
struct Kept {
    std::vector<double> tolerances, ranges;
    std::vector<int> ctypes, simple_lead;
    // The counts hold the length of each string, and the matching refs hold all strings end to
    // end. Two strings of 2 and 3 objects give counts 2, 3 and five refs, the second string
    // starting at index 2.
    std::vector<int> section_counts, section_directions, guide_counts, guide_directions;
    // section_objects has one entry for each section string, whereas section_refs has one for each
    // object in the strings.
    std::vector<tag_t> section_objects, section_refs, guide_refs;
    // Four entries each, one for every side, with the refs again laid end to end in side order.
    std::vector<int> face_counts, body_counts;
    std::vector<tag_t> face_refs, body_refs;
};

// Appends to the vectors without clearing them, so they must come in empty. Counts and directions
// grow together, one entry for each string, which keeps their indexes matched.
void keep_strings(const CMP_profile_s* profile, std::vector<int>* counts, std::vector<int>* directions,
                  std::vector<tag_t>* refs) {
    for (const std::vector<tag_t>& string : hx::profile::strings_of(profile)) {
        counts->push_back(static_cast<int>(string.size()));
        // Every string is kept with direction 1; the profile is not asked for one.
        directions->push_back(1);
        for (tag_t object : string) refs->push_back(reference_of(object));
    }
}

// Returns 0 or an error code. After an error `kept` may be partly filled, which does no harm
// because both callers then drop it.
int keep_record(const GENSURF_data_t* data, Kept* kept) {
    keep_strings(data->section_profile, &kept->section_counts, &kept->section_directions, &kept->section_refs);
    // At least one section string is required. The guide strings get no such check, so a surface
    // without guides is accepted.
    if (kept->section_counts.empty()) return GENSURF_ERR_NO_STRINGS;
    keep_strings(data->guide_profile, &kept->guide_counts, &kept->guide_directions, &kept->guide_refs);
    // One NULL_TAG for each section string keeps this list as long as section_counts.
    kept->section_objects.assign(kept->section_counts.size(), NULL_TAG);
    if (!numbers_of(data->tolerances, 3, &kept->tolerances) || !numbers_of(data->ranges, 8, &kept->ranges))
        return GENSURF_ERR_BAD_TEXT;
    kept->ctypes.assign(data->continuity, data->continuity + 4);
    kept->simple_lead.assign(data->simple_lead, data->simple_lead + 2);
    for (int side = 0; side < 4; ++side) {
        // A null list counts as empty whatever its stated number, so the loops below do not read
        // through a null pointer.
        const int faces = data->faces[side] ? data->n_faces[side] : 0;
        const int bodies = data->bodies[side] ? data->n_bodies[side] : 0;
        // A count is stored for an empty side too, because a side's refs are found by adding up
        // the counts before it. With face counts 2, 0, 1, 0 the only face of side 2 is at index 2;
        // leaving out the zero would shift it to side 1.
        kept->face_counts.push_back(faces);
        kept->body_counts.push_back(bodies);
        // Faces are kept through their entity reference, while bodies on the next line are kept by
        // their own tag.
        for (int i = 0; i < faces; ++i) kept->face_refs.push_back(hx::feature::entity_reference(data->faces[side][i]));
        for (int i = 0; i < bodies; ++i) kept->body_refs.push_back(data->bodies[side][i]);
    }
    return 0;
}

template <typename T>
const T* first(const std::vector<T>& v) {
    // For an empty vector data() may or may not be null; this makes an empty list reach the
    // setters as count 0 with a null pointer in every case.
    return v.empty() ? nullptr : v.data();
}

// The refit data of the record's rebuild options.
Norvik::MODL_refit_data_s refit_of(const REBUILD_data_s& r) {
    // The braces clear the whole structure, so a member that the loops below do not fill is zero
    // or its default and not left undefined.
    Norvik::MODL_refit_data_s refit{};
    for (int d = 0; d < 2; ++d) {
        refit.rebuild_type[d] = r.rebuild_type[d];
        refit.degree[d] = r.degree[d];
        refit.max_degree[d] = r.max_degree[d];
        refit.max_segments[d] = r.max_segments[d];
    }
    // REBUILD_tolerance_count bounds both tolerance arrays, so the two structures must agree on
    // that size.
    for (int t = 0; t < REBUILD_tolerance_count; ++t) refit.tolerance[t] = r.tolerance[t];
    return refit;
}

// There is no result to report a failure with, so a record has to be refused earlier, in
// keep_record. The parameters must be of the general-surface class, as the cast below does not
// check it: create makes them so and edit tests the class beforehand.
void write_record(Norvik::FEATURE_RECORD* record, const Kept& k, const REBUILD_data_s* rebuild) {
    // The stand-in's own look-up: no host call of the library's that a fault
    // could fail half-way through the write.
    Norvik::FEATURE_PARMS* p = hx::feature::parms_of(record->Tag());
    if (p == nullptr) return;
    // Without rebuild options the refit data already held stays as it is, so an edit that passes
    // none does not remove it.
    if (rebuild != nullptr) {
        auto* own = static_cast<Parms*>(p);
        // do_refit is a single pointer and not a list, hence the separate setter. The refit data
        // held now is passed to keep_refit along with the new values.
        OM_set_pointer(p, Parms::do_refitAttId, hx::skin::keep_refit(refit_of(*rebuild), own->GetRefitData()));
    }
    const auto n = [](const auto& v) { return static_cast<int>(v.size()); };
    // Empty lists are written as well. Skipping them would leave the previous record's entries in
    // place on an edit, for example old guides next to a record that has none.
    OM_set_reals(p, Parms::tolerancesAttId, n(k.tolerances), first(k.tolerances));
    OM_set_reals(p, Parms::rangesAttId, n(k.ranges), first(k.ranges));
    OM_set_ints(p, Parms::ctypesAttId, n(k.ctypes), first(k.ctypes));
    OM_set_ints(p, Parms::simple_leadAttId, n(k.simple_lead), first(k.simple_lead));
    OM_set_ints(p, Parms::section_countsAttId, n(k.section_counts), first(k.section_counts));
    OM_set_ints(p, Parms::section_directionsAttId, n(k.section_directions), first(k.section_directions));
    // Attributes declared as OM_TYPE_TAG go through OM_replace_tag_elems, and numbers through the
    // setter of their type. Counts and refs are written from the same Kept, so they agree once all
    // the calls are done.
    OM_replace_tag_elems(p, Parms::section_objectsAttId, n(k.section_objects), first(k.section_objects));
    OM_replace_tag_elems(p, Parms::section_refsAttId, n(k.section_refs), first(k.section_refs));
    OM_set_ints(p, Parms::guide_countsAttId, n(k.guide_counts), first(k.guide_counts));
    OM_set_ints(p, Parms::guide_directionsAttId, n(k.guide_directions), first(k.guide_directions));
    OM_replace_tag_elems(p, Parms::guide_refsAttId, n(k.guide_refs), first(k.guide_refs));
    OM_set_ints(p, Parms::side_face_countsAttId, n(k.face_counts), first(k.face_counts));
    OM_replace_tag_elems(p, Parms::side_face_refsAttId, n(k.face_refs), first(k.face_refs));
    OM_set_ints(p, Parms::side_body_countsAttId, n(k.body_counts), first(k.body_counts));
    // parm_list, constraint_collectors, options, guide_objects and section_profiles are not set by
    // this function, so an edit does not carry them over from the record.
    OM_replace_tag_elems(p, Parms::side_body_refsAttId, n(k.body_refs), first(k.body_refs));
}

}  // namespace

// The call is recorded, but a programmed answer is not consulted: any record that is not null is
// reset to its defaults.
void GENSURF_data_init(GENSURF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data != nullptr) *data = GENSURF_data_t{};
}

int GENERAL_SURF_create_frec(GENSURF_data_t* data, logical flag, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, flag, feature);
    // Cleared before anything can return, so the caller finds null after an error and also after a
    // programmed answer.
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    // A missing record or output pointer is reported with the same code as a record without
    // section strings.
    if (data == nullptr || feature == nullptr) return GENSURF_ERR_NO_STRINGS;
    Kept kept;
    // The record is checked before the body and the feature are made, so a refused one leaves
    // neither behind in the part.
    if (const int error = keep_record(data, &kept); error != 0) return error;
    const tag_t part = CONTEXT_ask_work_part();
    // The body has a single B-surface face at the origin with its normal along +Z. It is the same
    // for every record: the sections and guides go into the parameters and do not shape it.
    const tag_t body =
        hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {0, 0, 0}, {0, 0, 1}}});
    const tag_t created =
        hx::feature::create_feature(part, {Norvik::GENERAL_SURF_parmsClassId, "Studio Surface", {body}});
    if (created == NULL_TAG) return GENSURF_ERR_NO_STRINGS;
    Norvik::FEATURE_RECORD* record = hx::feature::record(created);
    // The rebuild options are taken straight from the caller's record, since Kept does not carry
    // them.
    write_record(record, kept, data->rebuild);
    *feature = record;
    return 0;
}

// Replaces the parameters of an existing feature and leaves its body alone. The feature is checked
// before the record, so a wrong feature is reported as such even when the record is null too.
int GENERAL_SURF_edit_frec(FEATURE_RECORD_p_t feature, GENSURF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* record = hx::feature::live(feature);
    Norvik::FEATURE_PARMS* parms = record ? FREC_ask_parms_of_frec(record) : nullptr;
    // This class test is what makes the unchecked cast in write_record valid; parameters of
    // another class must not get past it.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::GENERAL_SURF_parmsClassId))
        return GENSURF_ERR_NOT_GENERAL_SURFACE;
    if (data == nullptr) return GENSURF_ERR_NO_STRINGS;
    Kept kept;
    if (const int error = keep_record(data, &kept); error != 0) return error;
    // Reached only with a fully converted record, so a text that is not a number or a lack of
    // sections leaves the feature's former parameters in place.
    write_record(record, kept, data->rebuild);
    return 0;
}
