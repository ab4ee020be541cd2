// Studio-surface parameter records, kept per feature in an undoable table.
#include "hxmodel/ss_parms.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxcore/wf.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/ssextend.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {
OM::AttributeId SS_PARMS::ss2refAttId{0, -1, -1}, SS_PARMS::versionAttId{0, -1, -1};

// Constructs the record in storage the caller supplies, which must hold at least the bytes
// ss_parms_size reports. Null storage gives null.
OM::Object* SS_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SS_PARMS(memoryType, context) : nullptr;
}
}  // namespace Norvik

namespace {

using hx::studio::Surface;

// The record's members, attributes past those of the circular array's.
constexpr ClassAttributeStruct ss_attribute(Norvik::OM::AttributeId* id, const char* name, std::uint32_t n,
                                                         std::size_t offset, std::uint16_t type, bool variable) {
    // The fields are positional, so their order must follow ClassAttributeStruct. `n` sets the
    // attribute's number (1 gives 0x80000B21) and must differ between attributes. `variable` sets
    // both the storage kind and the array flag, so the two cannot disagree.
    return {&Norvik::SS_PARMSClassId, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000B20 + n, 0,
            static_cast<std::int32_t>(offset), variable ? Norvik::OM::OM_ATT_VARIABLE : Norvik::OM::OM_ATT_PLAIN, type,
            static_cast<std::uint16_t>(variable ? Norvik::OM::OM_ARRAY_VARIABLE : 0), 0, 0, 0, {}};
}

// The offsets are taken from SS_PARMS itself, so moving a member needs no edit here, but a changed
// member type does.
const ClassAttributeStruct ss_attributes[] = {
    ss_attribute(&Norvik::SS_PARMS::ss2refAttId, "ss2ref", 1, offsetof(Norvik::SS_PARMS, ss2ref), Norvik::OM::OM_TYPE_TAG, true),
    ss_attribute(&Norvik::SS_PARMS::versionAttId, "version", 2, offsetof(Norvik::SS_PARMS, version), Norvik::OM::OM_TYPE_INT, false),
};

// Must report the size of the same type that CreateCallback constructs.
std::uint64_t ss_parms_size(void*) { return sizeof(Norvik::SS_PARMS); }

const hx::feature::ParmsClassRow ss_rows[] = {
    {"Norvik::SS_PARMS", &Norvik::SS_PARMSClassId, nullptr, {&Norvik::SS_PARMS::CreateCallback, &ss_parms_size}},
};

// Runs during static initialisation. ss_attributes and ss_rows have to stay above it, since
// objects of one source file are initialised in the order they are defined.
const struct AtLoad {
    AtLoad() {
        // The class row goes in before the attributes that are attached to its class id.
        const hx::feature::ParmsClassTable classes{ss_rows};
        // Looking the name up first keeps an attribute from being appended twice to the class.
        for (const auto& d : ss_attributes)
            if (hx::om::find_attribute(Norvik::SS_PARMSClassId, d.name) == nullptr)
                hx::om::append_attribute(Norvik::SS_PARMSClassId, &d);
    }
} at_load;

// A static inside a function is built on first use, so the table is ready even when another static
// initialiser reaches it first.
hx::model::LoggedTable<Surface>& surfaces() {
    static hx::model::LoggedTable<Surface> table;
    return table;
}

// Empties the table when the host state is reset, so no record outlives the feature tags it is
// keyed by.
const hx::StateRegistrar reset_surfaces{"studio surfaces", [] { surfaces().clear(); }};

// Goes from a parameter object to the tag of the feature that owns it, which is the key of the
// table. Null and parameters of another class give NULL_TAG, so the calls below answer them like a
// feature without a record.
tag_t feature_of(const Norvik::FEATURE_PARMS* parms) {
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SS_PARMSClassId)) return NULL_TAG;
    return OM_ask_object_tag(parms->askOwner());
}

const Surface* find(const Norvik::FEATURE_PARMS* parms) { return surfaces().find(feature_of(parms)); }

// A count of 0 is valid with null arrays, which is how a list is emptied. Two curves with null
// directions pass for a mesh, where `need_dirs` is false, and fail for a sweep.
bool valid_list(int count, const tag_t* curves, const int* dirs, bool need_dirs) {
    return count >= 0 && (count == 0 || (curves != nullptr && (!need_dirs || dirs != nullptr)));
}

// Call valid_list first: the count is used as a range length and must not be negative. Without
// directions each curve gets 1, so three curves give 1, 1, 1 and both vectors keep the same
// length.
hx::studio::Curves make_list(int count, const tag_t* curves, const int* dirs) {
    hx::studio::Curves list;
    list.curves.assign(curves, curves + count);
    if (dirs)
        list.directions.assign(dirs, dirs + count);
    else
        list.directions.assign(static_cast<std::size_t>(count), 1);
    return list;
}

// Copies a list out; with a null array only the count.
void copy_out(const hx::studio::Curves& list, int* count, tag_t* curves, int* dirs) {
    // No capacity is passed in, so the arrays must already have room for the whole list. A first
    // call with null arrays gives the size to allocate.
    if (count) *count = static_cast<int>(list.curves.size());
    if (curves) std::copy(list.curves.begin(), list.curves.end(), curves);
    if (dirs) std::copy(list.directions.begin(), list.directions.end(), dirs);
}

}  // namespace

int SS_ask_surface_type(const Norvik::FEATURE_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<int>();
    const Surface* s = find(parms);
    if (s != nullptr) return s->type;
    // Extensions keep their records in ssextend, not in this table, so they are looked up second.
    // A feature in neither gives 0.
    return hx::ssextend::record_of(feature_of(parms)) != nullptr ? SS_TYPE_EXTENSION : 0;
}

int SS_ask_curves(const Norvik::FEATURE_PARMS* parms, int which, int* count, tag_t* curves, int* directions) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, which, count, curves, directions);
    if (call.programmed()) return call.result<int>();
    const Surface* s = find(parms);
    if (s == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    // A surface has exactly two lists, 0 and 1. The record is tested before this, so a bad `which`
    // on another kind of feature still answers SS_ERR_NOT_STUDIO_SURFACE.
    if (which < 0 || which > 1) return SS_ERR_BAD_LIST;
    copy_out(s->lists[which], count, curves, directions);
    return 0;
}

int SS_ask_cfit_values(const Norvik::FEATURE_PARMS* parms, int* first, int* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, first, second);
    if (call.programmed()) return call.result<int>();
    const Surface* s = find(parms);
    // The type is not tested: a studio surface of another type answers with whatever fit values
    // its record holds. Both outs must be non-null.
    if (s == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    *first = s->fit_values[0];
    *second = s->fit_values[1];
    return 0;
}

int get_ssmesh_curves(const Norvik::FEATURE_PARMS* parms, int* n_primary, tag_t* primary, int* n_cross, tag_t* cross) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, n_primary, primary, n_cross, cross);
    if (call.programmed()) return call.result<int>();
    const Surface* s = find(parms);
    if (s == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    // List 0 holds the primary curves and list 1 the cross curves. The directions are left out;
    // SS_ask_curves gives them.
    copy_out(s->lists[0], n_primary, primary, nullptr);
    copy_out(s->lists[1], n_cross, cross, nullptr);
    return 0;
}

int set_ssmesh_curves(Norvik::FEATURE_PARMS* parms, int n_primary, const tag_t* primary, int n_cross,
                      const tag_t* cross) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, n_primary, primary, n_cross, cross);
    if (call.programmed()) return call.result<int>();
    tag_t feature = feature_of(parms);
    // Only an existing record is edited here; set_surface and create_surface are what add one.
    if (!surfaces().has(feature)) return SS_ERR_NOT_STUDIO_SURFACE;
    // Both lists are checked before the change, so a bad cross list leaves the primary one as it
    // was.
    if (!valid_list(n_primary, primary, nullptr, false) || !valid_list(n_cross, cross, nullptr, false))
        return SS_ERR_BAD_LIST;
    surfaces().change(
        feature,
        [&](Surface& s) {
            // Null directions make make_list store 1 for each curve, so directions held before are
            // replaced too.
            s.lists[0] = make_list(n_primary, primary, nullptr);
            s.lists[1] = make_list(n_cross, cross, nullptr);
        },
        "studio mesh curves");
    return 0;
}

int get_sssweep_curves(const Norvik::FEATURE_PARMS* parms, int* n_first, tag_t* first, int* first_dirs,
                       int* n_second, tag_t* second, int* second_dirs, int* alignment, int* orientation,
                       int* scaling, tag_t* spine, double* distance_tolerance, double* angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, n_first, first, first_dirs, n_second, second, second_dirs, alignment,
                      orientation, scaling, spine, distance_tolerance, angle_tolerance);
    if (call.programmed()) return call.result<int>();
    const Surface* s = find(parms);
    if (s == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    // The arrays and counts of the two lists may be null, but the six single values after them are
    // written unconditionally and need real pointers.
    copy_out(s->lists[0], n_first, first, first_dirs);
    copy_out(s->lists[1], n_second, second, second_dirs);
    *alignment = s->alignment;
    *orientation = s->orientation;
    *scaling = s->scaling;
    *spine = s->spine;
    *distance_tolerance = s->distance_tolerance;
    *angle_tolerance = s->angle_tolerance;
    return 0;
}

int set_sssweep_curves(Norvik::FEATURE_PARMS* parms, int n_first, const tag_t* first, const int* first_dirs,
                       int n_second, const tag_t* second, const int* second_dirs, int alignment, int orientation,
                       int scaling, tag_t spine, double distance_tolerance, double angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, n_first, first, first_dirs, n_second, second, second_dirs, alignment,
                      orientation, scaling, spine, distance_tolerance, angle_tolerance);
    if (call.programmed()) return call.result<int>();
    tag_t feature = feature_of(parms);
    if (!surfaces().has(feature)) return SS_ERR_NOT_STUDIO_SURFACE;
    // Unlike a mesh, a sweep must give directions for each list that is not empty.
    if (!valid_list(n_first, first, first_dirs, true) || !valid_list(n_second, second, second_dirs, true))
        return SS_ERR_BAD_LIST;
    surfaces().change(
        feature,
        [&](Surface& s) {
            // Lists and settings are replaced in one change, so they carry one undo label and
            // cannot be half updated. The settings are stored as given.
            s.lists[0] = make_list(n_first, first, first_dirs);
            s.lists[1] = make_list(n_second, second, second_dirs);
            s.alignment = alignment;
            s.orientation = orientation;
            s.scaling = scaling;
            // find_ss_from_ugcurve matches the spine as well as the two lists.
            s.spine = spine;
            s.distance_tolerance = distance_tolerance;
            s.angle_tolerance = angle_tolerance;
        },
        "studio sweep curves");
    return 0;
}

// The curves come from the work list `rows`, one row per curve: the curve's tag first, then its
// direction. `count` is only read, as a cross-check on the number of rows.
int set_sscfit_curves(Norvik::FEATURE_PARMS* parms, int* count, int rows, int first, int second) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, count, rows, first, second);
    if (call.programmed()) return call.result<int>();
    tag_t feature = feature_of(parms);
    if (!surfaces().has(feature)) return SS_ERR_NOT_STUDIO_SURFACE;
    auto table = hx::worklist::rows(rows);
    // With three rows in the work list *count must be 3; a mismatch is refused before a row is
    // read.
    if (count == nullptr || *count != static_cast<int>(table.size())) return SS_ERR_BAD_LIST;
    hx::studio::Curves list;
    for (const auto& row : table) {
        // The list is built aside first, so a short row near the end still leaves the stored
        // record unchanged. Cells past the second are ignored.
        if (row.size() < 2) return SS_ERR_BAD_LIST;
        list.curves.push_back(static_cast<tag_t>(row[0]));
        list.directions.push_back(row[1]);
    }
    surfaces().change(
        feature,
        [&](Surface& s) {
            // The built list is moved into the record and must not be used after this. List 1
            // keeps its content.
            s.lists[0] = std::move(list);
            s.fit_values[0] = first;
            s.fit_values[1] = second;
        },
        "studio curve-fit curves");
    return 0;
}

namespace {
// The creation expressions of a record of one of `types`.
const Surface* of_types(const Norvik::FEATURE_PARMS* parms, std::initializer_list<int> types) {
    // No record and a record of the wrong type both give null, so the getters below answer one
    // code for either.
    const Surface* s = find(parms);
    if (s == nullptr || std::find(types.begin(), types.end(), s->type) == types.end()) return nullptr;
    return s;
}
}  // namespace

int get_ssmesh_parms(const Norvik::FEATURE_PARMS* parms, tag_t expressions[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, expressions);
    if (call.programmed()) return call.result<int>();
    const Surface* s = of_types(parms, {SS_TYPE_MESH});
    if (s == nullptr || expressions == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    // The meaning of the `tolerances` slots depends on the surface type: a mesh uses three, a
    // curve fit and a sweep two, a converted or extracted surface the first only, and an offset
    // keeps its distance in slot 0 and its tolerance in slot 1.
    std::copy(s->tolerances, s->tolerances + 3, expressions);
    return 0;
}

int get_sscfit_parms(const Norvik::FEATURE_PARMS* parms, tag_t expressions[2], int* degree) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, expressions, degree);
    if (call.programmed()) return call.result<int>();
    const Surface* s = of_types(parms, {SS_TYPE_CURVE_FIT});
    // A null out answers the same code as a wrong type, and nothing is written in either case.
    if (s == nullptr || expressions == nullptr || degree == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    std::copy(s->tolerances, s->tolerances + 2, expressions);
    *degree = s->degree;
    return 0;
}

int get_ssaprx_data(const Norvik::FEATURE_PARMS* parms, tag_t* distance_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, distance_tolerance);
    if (call.programmed()) return call.result<int>();
    const Surface* s = of_types(parms, {SS_TYPE_CONVERTED});
    if (s == nullptr || distance_tolerance == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    *distance_tolerance = s->tolerances[0];
    return 0;
}

int get_ssextract_data(const Norvik::FEATURE_PARMS* parms, tag_t* distance_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, distance_tolerance);
    if (call.programmed()) return call.result<int>();
    const Surface* s = of_types(parms, {SS_TYPE_EXTRACT});
    if (s == nullptr || distance_tolerance == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    *distance_tolerance = s->tolerances[0];
    return 0;
}

int get_sssweep_parms(const Norvik::FEATURE_PARMS* parms, tag_t expressions[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, expressions);
    if (call.programmed()) return call.result<int>();
    const Surface* s = of_types(parms, {SS_TYPE_SWEEP});
    if (s == nullptr || expressions == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    expressions[0] = s->tolerances[0];
    expressions[1] = s->tolerances[1];
    return 0;
}

int get_ssoffset_data(const Norvik::FEATURE_PARMS* parms, tag_t* face_ref, tag_t* offset, tag_t* tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, face_ref, offset, tolerance);
    if (call.programmed()) return call.result<int>();
    const Surface* s = of_types(parms, {SS_TYPE_OFFSET});
    // All three outs are required, and they are tested together so that none is filled when
    // another is null.
    if (s == nullptr || face_ref == nullptr || offset == nullptr || tolerance == nullptr)
        return SS_ERR_NOT_STUDIO_SURFACE;
    *face_ref = s->face_ref;
    *offset = s->tolerances[0];
    *tolerance = s->tolerances[1];
    return 0;
}

int SS_edt_ssoffset_replace_fref(FEATURE_RECORD_p_t frec, tag_t old_ref, tag_t new_ref) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, old_ref, new_ref);
    if (call.programmed()) return call.result<int>();
    // The null test has to come first, because the record is asked for its parameters in the same
    // expression.
    const Surface* s = frec != nullptr ? of_types(FREC_ask_parms_of_frec(frec), {SS_TYPE_OFFSET}) : nullptr;
    if (s == nullptr) return SS_ERR_NOT_STUDIO_SURFACE;
    // The caller must name the reference now in use, so a replacement based on an outdated one is
    // refused. The new reference must also resolve to a face.
    if (s->face_ref != old_ref || FREF_ask_face_of_fref(new_ref) == NULL_TAG) return SS_ERR_BAD_REFERENCE;
    // Only the base face changes; the offset and tolerance expressions stay.
    surfaces().change(frec->Tag(), [new_ref](Surface& changed) { changed.face_ref = new_ref; }, "offset base face");
    return 0;
}

Norvik::FEATURE_RECORD** find_ss_from_ugcurve(tag_t curve, int mode, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, mode, count);
    // Zeroed before the first return, so a caller that passed `count` can read it on each path.
    if (count) *count = 0;
    if (call.programmed()) return call.result<Norvik::FEATURE_RECORD**>();
    // Without a count the length of the block could not be told, so none is made.
    if (count == nullptr) return nullptr;
    std::vector<Norvik::FEATURE_RECORD*> found;
    for (tag_t feature : surfaces().keys()) {
        const Surface* s = surfaces().find(feature);
        Norvik::FEATURE_RECORD* record = hx::feature::record(feature);
        // A table key whose feature has no record at present is passed over.
        if (s == nullptr || record == nullptr) continue;
        const auto holds = [curve](const hx::studio::Curves& list) {
            return std::find(list.curves.begin(), list.curves.end(), curve) != list.curves.end();
        };
        // One test covers all three places, so a feature using the curve in both lists is still
        // reported once.
        if (holds(s->lists[0]) || holds(s->lists[1]) || s->spine == curve) found.push_back(record);
    }
    Norvik::FEATURE_RECORD** block = nullptr;
    *count = hx::copy_to_block(found, &block);
    // The block is the caller's, but its entries point at the feature records themselves, not at
    // copies.
    return block;
}

namespace hx::studio {

bool set_surface(tag_t feature, const Surface& surface) {
    Norvik::FEATURE_RECORD* record = hx::feature::record(feature);
    // Only features with SS_PARMS parameters may have a record, since feature_of finds no other
    // class and the getters could never reach it.
    if (record == nullptr || !OM_check_ptr_class(FREC_ask_parms_of_frec(record), Norvik::SS_PARMSClassId)) return false;
    // `change` edits an entry that exists and `put` adds one; both carry the same undo label.
    if (surfaces().has(feature))
        surfaces().change(feature, [&](Surface& s) { s = surface; }, "studio surface");
    else
        surfaces().put(feature, surface, "studio surface");
    return true;
}

tag_t create_surface(tag_t part, const Surface& surface) {
    tag_t feature = hx::feature::create_feature(part, {Norvik::SS_PARMSClassId, "Studio Surface", {}});
    // The feature is made first because its tag is the key. If that fails, nothing is stored and
    // NULL_TAG is answered.
    if (feature != NULL_TAG) surfaces().put(feature, surface, "studio surface");
    return feature;
}

// Looks up by feature tag directly, without the class test that feature_of makes; null when there
// is no record.
const Surface* surface_of(tag_t feature) { return surfaces().find(feature); }

}  // namespace hx::studio
