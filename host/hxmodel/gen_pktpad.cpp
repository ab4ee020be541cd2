// General pocket and pad: the parameters classes, the block components, and
// the record services over what the stand-in keeps of each stored feature.
#include "hxmodel/gen_pktpad.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/parms_of_class.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/law.h"
#include "hxsteps/sc_collector.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

// The attribute table gives member positions in the object, as the object
// manager lays such objects out.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {
// Declares the parameters classes of general pockets and pads and serves the records kept for such
// features. At load the common class gets its four attributes before its two subclasses are
// declared. Later, keep attaches an outline profile or a collector to a feature's parameters and
// copies the same facts into a Stored entry, which store files under the feature's tag.
// GEN_PKTPAD__get_frec_parms turns that entry into a caller's record with heap arrays of its own,
// and GEN_PKTPAD_free_data gives those back. Whether a feature belongs here is decided by the
// class of its parameters, not by its having an entry.
OM::ClassId GEN_PKTPAD_PARMSClassId = 0;
OM::ClassId GEN_PKT_PARMSClassId = 0;
OM::ClassId GEN_PAD_PARMSClassId = 0;
// These start with placeholder values; the attribute table below passes on their addresses, and
// keep uses them to name the member it sets.
OM::AttributeId GEN_PKTPAD_PARMS::top_surf_collectorAttId{0, -1, -1},
    GEN_PKTPAD_PARMS::btm_surf_collectorAttId{0, -1, -1}, GEN_PKTPAD_PARMS::top_outlineAttId{0, -1, -1},
    GEN_PKTPAD_PARMS::btm_outlineAttId{0, -1, -1};

// Builds the object in memory the caller supplies and allocates none itself; null memory gives
// null. The three class rows share this callback, so pocket and pad parameters are one C++ type
// told apart by class id.
OM::Object* GEN_PKTPAD_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) GEN_PKTPAD_PARMS(memoryType, context) : nullptr;
}

int UICOMP_gen_pktpad_base::AskSubComponents(int count, UIFW_Component** blocks) {
    int filled = 0;
    // Stops at the smaller of count and 6: a count of 4 fills 4, a count of 8 fills 6, and a null
    // array fills none. The pointers lead into this component, which keeps its blocks.
    for (; blocks != nullptr && filled < count && filled < 6; ++filled) blocks[filled] = &blocks_[filled];
    return filled;
}
}  // namespace Norvik

namespace {

using P = Norvik::GEN_PKTPAD_PARMS;
using namespace Norvik::OM;

// Builds one table row for a member of the common class. n keeps the rows' numbers apart: 1 gives
// 0x80004201, 4 gives 0x80004204.
constexpr ClassAttributeStruct attribute(AttributeId* id, const char* name, std::uint32_t n, std::size_t offset,
                                         std::uint16_t type) {
    return {&Norvik::GEN_PKTPAD_PARMSClassId, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80004200 + n, 0,
            static_cast<std::int32_t>(offset), OM_ATT_PLAIN, type, 0, 0, 0, 0, {}};
}

// Collectors are held as tags and outlines as pointers. The type given here has to agree with the
// member and with the setter keep uses, OM_set_tag or OM_set_pointer.
const ClassAttributeStruct attributes[] = {
    attribute(&P::top_surf_collectorAttId, "top_surf_collector", 1, offsetof(P, top_surf_collector), OM_TYPE_TAG),
    attribute(&P::btm_surf_collectorAttId, "btm_surf_collector", 2, offsetof(P, btm_surf_collector), OM_TYPE_TAG),
    attribute(&P::top_outlineAttId, "top_outline", 3, offsetof(P, top_outline), OM_TYPE_POINTER),
    attribute(&P::btm_outlineAttId, "btm_outline", 4, offsetof(P, btm_outline), OM_TYPE_POINTER),
};

std::uint64_t parms_size(void*) { return sizeof(P); }
constexpr hx::feature::ParmsLayout layout{&P::CreateCallback, &parms_size};

const hx::feature::ParmsClassRow base_rows[] = {
    {"Norvik::GEN_PKTPAD_PARMS", &Norvik::GEN_PKTPAD_PARMSClassId, nullptr, layout},
};
const hx::feature::ParmsClassRow kind_rows[] = {
    {"Norvik::GEN_PKT_PARMS", &Norvik::GEN_PKT_PARMSClassId, "Norvik::GEN_PKTPAD_PARMS", layout},
    {"Norvik::GEN_PAD_PARMS", &Norvik::GEN_PAD_PARMSClassId, "Norvik::GEN_PKTPAD_PARMS", layout},
};

// A class takes attributes only before it has subclasses: the common class
// gets them, then the pocket and pad classes are declared.
const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable base{base_rows};
        // An attribute the class already has is not appended a second time. The rows are passed by
        // address, and the table has static storage, so those addresses stay valid.
        for (const auto& d : attributes)
            if (hx::om::find_attribute(Norvik::GEN_PKTPAD_PARMSClassId, d.name) == nullptr)
                hx::om::append_attribute(Norvik::GEN_PKTPAD_PARMSClassId, &d);
        const hx::feature::ParmsClassTable kinds{kind_rows};
    }
} at_load;

// A pocket or pad without an entry here is still a proper one; it reads as a default Stored.
hx::model::LoggedTable<hx::gen_pktpad::Stored>& stored_features() {
    static hx::model::LoggedTable<hx::gen_pktpad::Stored> table;
    return table;
}
const hx::StateRegistrar reset_stored{"general pockets and pads", [] { stored_features().clear(); }};

// The kind of a feature by the class of its parameters; 0 for neither.
int kind_of(Norvik::FEATURE_RECORD* feature) {
    // The record is checked for being live before its tag is used to find the parameters.
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    if (live == nullptr) return 0;
    const Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(live->Tag());
    if (OM_check_ptr_class(parms, Norvik::GEN_PKT_PARMSClassId)) return GEN_PKTPAD_POCKET;
    if (OM_check_ptr_class(parms, Norvik::GEN_PAD_PARMSClassId)) return GEN_PKTPAD_PAD;
    return 0;
}

// Text that is too long is cut to GEN_PKTPAD_TEXT_LENGTH - 1 characters. strncpy writes no
// terminator in that case, so the last byte is set by hand.
void copy_text(char (&to)[GEN_PKTPAD_TEXT_LENGTH], const char* text) {
    std::strncpy(to, text, GEN_PKTPAD_TEXT_LENGTH - 1);
    to[GEN_PKTPAD_TEXT_LENGTH - 1] = '\0';
}

// A heap copy of the values; false when the memory is refused (nothing made).
template <typename T>
bool heap_copy(const std::vector<T>& values, T** out) {
    *out = nullptr;
    // An empty list is a success with a null pointer, which keeps it apart from refused memory,
    // where the answer is false.
    if (values.empty()) return true;
    *out = static_cast<T*>(SM_alloc(values.size() * sizeof(T)));
    if (*out == nullptr) return false;
    std::copy(values.begin(), values.end(), *out);
    return true;
}

// A constant law record standing for a stored radius law.
MODL_law_t_data* stored_law() {
    // Only the presence of a law is carried over, not its values: each read gets a new constant
    // law with factor 1 and the other fields zeroed. The answer is null when the memory is
    // refused.
    auto* law = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
    if (law) {
        law->law_type = MODL_LAW_TYPE_CONSTANT;
        law->factor = 1.0;
    }
    return law;
}

}  // namespace

// Overwrites the whole record, pointers included, without freeing anything, so a record that still
// owns arrays goes through GEN_PKTPAD_free_data first. A null record or an unknown kind is refused
// before anything is written.
int GEN_PKTPAD_initialize_data(int kind, GEN_PKTPAD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (kind != GEN_PKTPAD_POCKET && kind != GEN_PKTPAD_PAD)) return GEN_PKTPAD_ERR_BAD_KIND;
    *data = GEN_PKTPAD_data_s{};
    data->kind = kind;
    copy_text(data->taper_angle, "0");
    copy_text(data->offset_from_placement, "10");
    copy_text(data->offset_of_floor, "0");
    copy_text(data->placement_radius, "0");
    copy_text(data->floor_radius, "0");
    copy_text(data->corner_radius, "0");
    // Copied at this moment; a later change of the global tolerance does not reach the record.
    data->distance_tolerance = srfc1.distance_tolerance;
    // A new record starts with attach 1, while one read from an existing feature gets 0.
    data->attach = 1;
    return 0;
}

// Only frees the record's arrays and laws: the host does not fail it.
const hx::GivesBack GEN_PKTPAD_free_data_gives_back{"GEN_PKTPAD_free_data"};

// Afterwards the owned pointers are null and the counts 0, so the record can be filled again.
// Kind, texts and the other settings stay.
void GEN_PKTPAD_free_data(GEN_PKTPAD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed() || data == nullptr) return;
    // The loop runs over the addresses of the members, so that it clears the record's own pointers
    // and not copies of them.
    for (tag_t** block : {&data->placement_outline, &data->floor_outline, &data->placement_faces, &data->floor_faces,
                          &data->alignment_placement_curves, &data->alignment_floor_curves}) {
        SM_free(*block);
        *block = nullptr;
    }
    for (double** block : {&data->alignment_placement_parameters, &data->alignment_floor_parameters}) {
        SM_free(*block);
        *block = nullptr;
    }
    data->n_placement_outline = data->n_floor_outline = data->n_placement_faces = data->n_floor_faces = 0;
    data->n_alignment_pairs = 0;
    if (data->outline_laws) {
        // The record has no count for these laws, so it comes from the size of the block: 24 bytes
        // with 8-byte pointers means 3 laws. The array must therefore be an SM block of exactly
        // the needed length.
        const std::size_t n = SM_length(data->outline_laws) / sizeof(MODL_law_t_data*);
        // The laws go before the array, which holds the only pointers to them used here.
        for (std::size_t i = 0; i < n; ++i) MODL_law_td_free(data->outline_laws[i]);
        SM_free(data->outline_laws);
        data->outline_laws = nullptr;
    }
    for (MODL_law_t_data** law : {&data->taper_law, &data->placement_radius_law, &data->floor_radius_law}) {
        MODL_law_td_free(*law);
        *law = nullptr;
    }
}

// Works on a copy and assigns it to the caller's record at the very end, so an error leaves that
// record unchanged. On success the arrays and radius laws are new and belong to the caller. Old
// pointers in those members are replaced, not freed, so the record should hold none.
int GEN_PKTPAD__get_frec_parms(logical for_update, Norvik::FEATURE_RECORD* feature, GEN_PKTPAD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), for_update, feature, data);
    if (call.programmed()) return call.result<int>();
    const int kind = kind_of(feature);
    if (kind == 0 || data == nullptr) return GEN_PKTPAD_ERR_NOT_GENERAL;
    // Stands in for a feature without an entry, so that the code below needs no second path.
    static const hx::gen_pktpad::Stored none;
    const hx::gen_pktpad::Stored* found = stored_features().find(feature->Tag());
    const hx::gen_pktpad::Stored& s = found ? *found : none;
    // Members not set below, such as taper_law, outline_laws and the tolerance, keep the caller's
    // values.
    GEN_PKTPAD_data_s read = *data;
    read.feature = feature;
    read.kind = kind;
    // What this read makes starts empty, so that a refused block frees only that.
    read.placement_radius_law = read.floor_radius_law = nullptr;
    read.placement_outline = read.floor_outline = read.placement_faces = read.floor_faces = nullptr;
    read.alignment_placement_curves = read.alignment_floor_curves = nullptr;
    read.alignment_placement_parameters = read.alignment_floor_parameters = nullptr;
    // The chain stops at the first refused block; the pointers after it are still null from the
    // lines above.
    bool ok = heap_copy(s.placement_outline, &read.placement_outline) && heap_copy(s.floor_outline, &read.floor_outline) &&
              heap_copy(s.placement_faces, &read.placement_faces) && heap_copy(s.floor_faces, &read.floor_faces) &&
              heap_copy(s.alignment_placement_curves, &read.alignment_placement_curves) &&
              heap_copy(s.alignment_floor_curves, &read.alignment_floor_curves) &&
              heap_copy(s.alignment_placement_parameters, &read.alignment_placement_parameters) &&
              heap_copy(s.alignment_floor_parameters, &read.alignment_floor_parameters);
    if (ok && s.placement_radius_law) ok = (read.placement_radius_law = stored_law()) != nullptr;
    if (ok && s.floor_radius_law) ok = (read.floor_radius_law = stored_law()) != nullptr;
    if (!ok) {
        // Nothing half read: the caller's record stays as it was.
        GEN_PKTPAD_data_s partial{};
        // Only what this read made is moved over. Freeing read itself would also free the caller's
        // taper_law and outline_laws, which it shares through the copy.
        partial.placement_outline = read.placement_outline;
        partial.floor_outline = read.floor_outline;
        partial.placement_faces = read.placement_faces;
        partial.floor_faces = read.floor_faces;
        partial.alignment_placement_curves = read.alignment_placement_curves;
        partial.alignment_floor_curves = read.alignment_floor_curves;
        partial.alignment_placement_parameters = read.alignment_placement_parameters;
        partial.alignment_floor_parameters = read.alignment_floor_parameters;
        partial.placement_radius_law = read.placement_radius_law;
        partial.floor_radius_law = read.floor_radius_law;
        GEN_PKTPAD_free_data(&partial);
        return GEN_PKTPAD_ERR_NO_MEMORY;
    }
    read.n_placement_outline = static_cast<int>(s.placement_outline.size());
    read.n_floor_outline = static_cast<int>(s.floor_outline.size());
    read.n_placement_faces = static_cast<int>(s.placement_faces.size());
    read.n_floor_faces = static_cast<int>(s.floor_faces.size());
    // One count serves four arrays, so the floor curves and both parameter lists are expected to
    // be as long as the placement curves.
    read.n_alignment_pairs = static_cast<int>(s.alignment_placement_curves.size());
    read.placement_kind = s.placement_kind;
    read.floor_kind = s.floor_kind;
    read.placement_plane = s.placement_plane;
    read.floor_plane = s.floor_plane;
    read.placement_projection = s.placement_projection;
    read.floor_projection = s.floor_projection;
    std::copy(s.placement_projection_vector, s.placement_projection_vector + 3, read.placement_projection_vector);
    std::copy(s.floor_projection_vector, s.floor_projection_vector + 3, read.floor_projection_vector);
    read.placement_projection_axis = s.placement_projection_axis;
    read.floor_projection_axis = s.floor_projection_axis;
    read.taper_type = s.taper_type;
    read.taper_direction = s.taper_direction;
    read.taper_axis = s.taper_axis;
    std::copy(s.taper_vector, s.taper_vector + 3, read.taper_vector);
    read.floor_mode = s.floor_mode;
    read.translation_axis = s.translation_axis;
    std::copy(s.translation_vector, s.translation_vector + 3, read.translation_vector);
    read.alignment_method = s.alignment_method;
    read.region_side = s.region_side;
    // Sections and collectors are passed on as tags; the objects themselves are not duplicated,
    // and GEN_PKTPAD_free_data does not touch them.
    read.placement_section = s.placement_section;
    read.floor_section = s.floor_section;
    read.placement_face_collector = s.placement_face_collector;
    read.floor_face_collector = s.floor_face_collector;
    // The taper angle is the one text taken from the stored entry; the other texts stay as the
    // caller had them.
    copy_text(read.taper_angle, s.taper_angle.c_str());
    read.attach = 0;
    *data = read;
    return 0;
}

namespace hx::gen_pktpad {
// Points into the table, or is null without an entry. keep takes a copy before it stores, so it
// does not write through this pointer.
const Stored* stored(tag_t feature) { return stored_features().find(feature); }

Norvik::GEN_PKTPAD_PARMS* parms_of(tag_t feature) {
    return hx::feature::parms_of_class<Norvik::GEN_PKTPAD_PARMS>(feature, Norvik::GEN_PKTPAD_PARMSClassId);
}

// Either tag may be NULL_TAG, which leaves that part alone. The section is dealt with first, so
// when it fails neither the collector nor the stored entry has changed.
int keep(tag_t feature, Side side, tag_t collector, tag_t section) {
    P* parms = parms_of(feature);
    if (parms == nullptr) return GEN_PKTPAD_ERR_NOT_GENERAL;
    const bool top = side == Side::placement;
    CM_profile* profile = nullptr;
    std::vector<tag_t> curves;
    if (section != NULL_TAG) {
        // An outline profile is made once with its feature.
        if ((top ? parms->top_outline : parms->btm_outline) != nullptr) return CMP_ERR_BAD_SELECTION;
        // Reads the curves before a profile is made, so a bad section returns its code with
        // nothing to undo.
        if (const int code = hx::collectors::section_entities(section, &curves); code != 0) return code;
        profile = hx::profile::new_stored(curves);
        if (profile == nullptr) return CMP_ERR_NO_MEMORY;
        // The profile is tied to its feature and given its section before the parameters point to
        // it.
        hx::profile::link(profile, hx::feature::record(feature));
        hx::profile::set_collectors(profile, {section}, "outline profile holds its section");
        OM_set_pointer(parms, top ? P::top_outlineAttId : P::btm_outlineAttId, profile);
    }
    if (collector != NULL_TAG) OM_set_tag(parms, top ? P::top_surf_collectorAttId : P::btm_surf_collectorAttId, collector);
    const Stored* found = stored(feature);
    // Starts from the existing entry so that the other side survives: keeping a floor collector
    // leaves the placement's faces and section in place.
    Stored s = found ? *found : Stored{};
    if (collector != NULL_TAG) (top ? s.placement_face_collector : s.floor_face_collector) = collector;
    if (section != NULL_TAG) {
        (top ? s.placement_section : s.floor_section) = section;
        (top ? s.placement_outline : s.floor_outline) = curves;
    }
    store(feature, s);
    return 0;
}

bool store(tag_t feature, const Stored& stored) {
    // Refuses a tag whose feature is neither pocket nor pad, so the table gains no entry that
    // kind_of would not recognise at that time.
    if (kind_of(hx::feature::record(feature)) == 0) return false;
    stored_features().put(feature, stored, "general pocket or pad stored");
    return true;
}
}  // namespace hx::gen_pktpad
