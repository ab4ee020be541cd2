// The meta and boolean parameters classes, declared at load, and what the
// host answers of a boolean's operation and of a user-defined-feature meta
// feature.
#include "hxmodel/boolean.h"

#include <algorithm>
#include <cstddef>
#include <vector>
#include <map>
#include <new>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxentity/entity.h"
#include "hxfeature/face_history.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_refs.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "hxundo/undo_log.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Keeps what a boolean or meta feature holds in two places: a map from feature tag to its record,
// and the feature's own parameters object. The free queries answer from the map and
// GetOperationType from the parameters, so hx::boolean::set writes the operation to both. A
// programmed answer of the host call comes before either. The class ids start at 0 and are handed
// by address to the tables that at_load declares during static initialization.
OM::ClassId META_PARMSClassId = 0, KNIT_META_PARMSClassId = 0, BOOLEAN_COPY_BODIES_parmsClassId = 0;
OM::AttributeId META_PARMS::meta_typeAttId{0, -1, -1}, META_PARMS::sew_tolAttId{0, -1, -1};
namespace ModlFeature {
OM::ClassId BooleanParametersClassId = 0;
}

// Builds the object in memory the caller supplies, so nothing is allocated here and null memory
// gives null. The constructor is protected, which leaves this callback as the way in for outside
// code.
OM::Object* META_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) META_PARMS(memoryType, context) : nullptr;
}
OM::Object* ModlFeature::BooleanParameters::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BooleanParameters(memoryType, context) : nullptr;
}

// Reads the field of this object, not the map; the two agree after hx::boolean::set has copied the
// operation here.
int ModlFeature::BooleanParameters::GetOperationType() {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlFeature::BooleanParameters::GetOperationType"), OM_ask_object_tag(this));
    if (call.programmed()) return call.result<int>();
    return operation;
}

namespace {

using namespace OM;

// Attribute codes of the meta parameters: 0x80009901 on.
constexpr ClassAttributeStruct attribute(AttributeId* id, const char* name, std::uint32_t n, std::size_t offset,
                                         std::uint16_t type) {
    // The row holds the address of the class id because its value is still 0 when the row is
    // built. The code is the base plus n: meta_type with n = 1 gets 0x80009901, sew_tol with n = 2
    // gets 0x80009902.
    return {&META_PARMSClassId, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80009900 + n, 0,
            static_cast<std::int32_t>(offset), OM_ATT_PLAIN, type, 0, 0, 0, 0, {}};
}

const ClassAttributeStruct meta_attributes[] = {
    attribute(&META_PARMS::meta_typeAttId, "meta_type", 1, offsetof(META_PARMS, meta_type), OM_TYPE_INT),
    attribute(&META_PARMS::sew_tolAttId, "sew_tol", 2, offsetof(META_PARMS, sew_tol), OM_TYPE_REAL),
};

// Shared with the knit class, whose objects are therefore plain META_PARMS in memory; the cast in
// set_meta relies on that.
constexpr hx::feature::ParmsLayout kMetaLayout{&META_PARMS::CreateCallback, &META_PARMS::Size};

const hx::feature::ParmsClassRow meta_row[] = {
    {"Norvik::META_PARMS", &META_PARMSClassId, nullptr, kMetaLayout},
};
// Declared once META_PARMS has its attributes: a class with subclasses takes
// no new ones.
const hx::feature::ParmsClassRow other_rows[] = {
    {"Norvik::KNIT_META_PARMS", &KNIT_META_PARMSClassId, "Norvik::META_PARMS", kMetaLayout},
    {"Norvik::BOOLEAN_COPY_BODIES_parms", &BOOLEAN_COPY_BODIES_parmsClassId, nullptr},
    {"Norvik::ModlFeature::BooleanParameters", &ModlFeature::BooleanParametersClassId, nullptr,
     {&ModlFeature::BooleanParameters::CreateCallback, &ModlFeature::BooleanParameters::Size}},
};

const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable meta{meta_row};
        // An attribute the class already has is skipped, so it is not appended twice. The rows are
        // passed by address and have static storage.
        for (const auto& d : meta_attributes)
            if (hx::om::find_attribute(META_PARMSClassId, d.name) == nullptr)
                hx::om::append_attribute(META_PARMSClassId, &d);
        const hx::feature::ParmsClassTable others{other_rows};
    }
} at_load;

}  // namespace
}  // namespace Norvik

namespace {

// A function-local static is built on first use, so code running during static initialization can
// reach the map safely in any order.
std::map<tag_t, hx::boolean::Stored>& stored() {
    static std::map<tag_t, hx::boolean::Stored> s;
    return s;
}
const hx::StateRegistrar reset_booleans{"booleans", [] { stored().clear(); }};

// Liveness is tested before the tag is read. The pointer leads into the map entry itself, so a
// later set on the same feature changes what it shows.
const hx::boolean::Stored* stored_of(FEATURE_RECORD_p_t frec) {
    if (hx::feature::live(frec) == nullptr) return nullptr;
    auto it = stored().find(frec->Tag());
    return it == stored().end() ? nullptr : &it->second;
}

}  // namespace

int BOOLEAN_ask_method(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    const hx::boolean::Stored* s = stored_of(frec);
    return s ? s->operation : 0;
}

int FREC_ask_sign(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    const hx::boolean::Stored* s = stored_of(frec);
    return s ? s->operation : 0;
}

logical UDF_is_a_udf_meta_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const hx::boolean::Stored* s = stored_of(frec);
    return s != nullptr && s->udf;
}

int FREC_set_sign(FEATURE_RECORD_p_t frec, int sign) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, sign);
    if (call.programmed()) return call.result<int>();
    const hx::boolean::Stored* s = stored_of(frec);
    if (s == nullptr) return FREC_ERR_NO_FEATURE;
    // Tested after the lookup, so a feature without an entry answers FREC_ERR_NO_FEATURE even when
    // the sign is bad too.
    if (sign != 1 && sign != 2 && sign != 3 && sign != 8 && sign != 9) return BOOLEAN_ERR_BAD_SIGN;
    const tag_t feature = frec->Tag();
    // A copy, since s points at the entry that set overwrites. Going from 1 to 2, before keeps 1
    // for the undo; after starts from the same copy so that udf survives.
    const hx::boolean::Stored before = *s;
    hx::boolean::Stored after = before;
    after.operation = sign;
    hx::boolean::set(feature, after);
    // Captures the tag and the old values, not the record pointer. Undoing through set restores
    // the map and the parameters together, and set logs no change of its own.
    hx::undo::log_change("feature sign", [feature, before] { hx::boolean::set(feature, before); });
    return 0;
}

namespace hx::boolean {

bool set(tag_t feature, const Stored& s) {
    if (hx::feature::record(feature) == nullptr) return false;
    stored()[feature] = s;
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    // The class check guards the cast; a feature with other parameters has its operation in the
    // map alone.
    if (parms != nullptr && OM_check_ptr_class(parms, Norvik::ModlFeature::BooleanParametersClassId))
        static_cast<Norvik::ModlFeature::BooleanParameters*>(parms)->operation = s.operation;
    return true;
}

bool consume_tool(tag_t feature, tag_t tool) {
    const hx::entity::Entity* e = hx::entity::find(tool);
    if (hx::feature::record(feature) == nullptr || e == nullptr || e->type != ENTITY_TYPE_SOLID ||
        e->subtype != ENTITY_SUBTYPE_BODY || e->sheet || e->kernel == NULL_TAG)
        return false;
    // Everything is checked before the first change, so a refusal leaves both features as they
    // were. A tool the feature already lives on is refused, as its reference would lead back to
    // itself.
    const tag_t bref = hx::feature::body_reference_of(tool);
    const std::vector<tag_t> on = hx::feature::bodies_of(feature);
    if (bref == NULL_TAG || std::find(on.begin(), on.end(), tool) != on.end()) return false;
    hx::feature::set_meta_frec(bref, feature);
    hx::entity::drop_kernel_body(tool);
    return true;
}

bool set_meta(tag_t feature, int meta_type, double sew_tol) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    // Subclasses pass this check as well, so a knit feature takes its kind and tolerance here. The
    // map is not touched.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::META_PARMSClassId)) return false;
    auto* meta = static_cast<Norvik::META_PARMS*>(parms);
    meta->meta_type = meta_type;
    meta->sew_tol = sew_tol;
    hx::feature::set_meta(feature, true);
    return true;
}

}  // namespace hx::boolean
