// Geometric expression features of the part model: the feature, its
// measuring scalar and its expression are made and changed together, each
// undoably, so an undo to a mark before them takes all three back.
#include "hxmodel/gexp.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_scalar.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {
// Makes, edits and queries features that measure a length, distance or angle and show the value
// through an expression. The public functions pack their arguments into a Measure and pass it to
// the shared create or edit, which measure first and change the model afterwards. A feature
// reaches its scalar through its parameters and its expression through a logged table keyed by
// feature tag. The kind queries go from feature record to scalar to Measure, and the lookups by
// expression search the table backwards. The parameter class and its attribute are registered
// during static initialization.
OM::ClassId GEXP_parmsClassId = 0;
OM::AttributeId GEXP_parms::scalar_soAttId{0, -1, -1};

// Constructs in storage the caller supplies, which must hold at least the size gexp_size reports;
// null storage gives null.
OM::Object* GEXP_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) GEXP_parms(memoryType, context) : nullptr;
}
}  // namespace Norvik

namespace hx::gexp {
namespace {

using hx::smart::Measure;
using hx::smart::MeasureKind;

std::uint64_t gexp_size(void*) { return sizeof(Norvik::GEXP_parms); }

const hx::feature::ParmsClassRow gexp_rows[] = {
    {"Norvik::GEXP_parms", &Norvik::GEXP_parmsClassId, nullptr, {&Norvik::GEXP_parms::CreateCallback, &gexp_size}},
};

// Describes scalar_so by its byte offset in GEXP_parms and as a tag, so the type and place of the
// member must stay in step with this row.
const ClassAttributeStruct scalar_so_attribute{
    &Norvik::GEXP_parmsClassId, &Norvik::GEXP_parms::scalar_soAttId, "scalar_so", nullptr,
    nullptr, nullptr, {}, {0, -1, -1}, 0x80000C01, 0,
    static_cast<std::int32_t>(offsetof(Norvik::GEXP_parms, scalar_so)), Norvik::OM::OM_ATT_PLAIN,
    Norvik::OM::OM_TYPE_TAG, 0, 0, 0, 0, {}};

// The class goes in before its attribute, because the attribute is looked up and appended under
// the class id. This object must stay below gexp_rows and scalar_so_attribute, since statics in
// one source file are initialized from top to bottom.
const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable classes{gexp_rows};
        // Appending just when the name is not found keeps the attribute from being listed twice.
        if (hx::om::find_attribute(Norvik::GEXP_parmsClassId, scalar_so_attribute.name) == nullptr)
            hx::om::append_attribute(Norvik::GEXP_parmsClassId, &scalar_so_attribute);
    }
} at_load;

// The expression of each feature, by feature tag.
hx::model::LoggedTable<tag_t>& expressions() {
    // A function-local static is built on first use, so the table is ready whichever static
    // initializer asks for it first.
    static hx::model::LoggedTable<tag_t> table;
    return table;
}
const hx::StateRegistrar reset_gexps{"geometric expressions", [] { expressions() = {}; }};

const char* feature_name(MeasureKind kind) {
    switch (kind) {
    case MeasureKind::distance: return "Distance";
    case MeasureKind::length: return "Length";
    case MeasureKind::angle: return "Angle";
    }
    // Reached just for a value outside the three enumerators.
    return "Distance";
}

std::string value_text(double value) {
    char text[40];
    EXP_format_value(value, text);
    return text;
}

// The cast yields null for a feature whose parameters are of another class, so such a feature
// gives NULL_TAG instead of a misread member.
tag_t scalar_of(tag_t feature) {
    auto* parms = dynamic_cast<Norvik::GEXP_parms*>(hx::feature::parms_of(feature));
    return parms ? parms->scalar_so : NULL_TAG;
}

// Null when the record has no live feature or its scalar carries no measure; edit and is_kind rely
// on this to turn away other features.
const Measure* measure_of_frec(FEATURE_RECORD_p_t frec) {
    const tag_t feature = hx::feature::live_tag(frec);
    return feature == NULL_TAG ? nullptr : hx::smart::measure_of(scalar_of(feature));
}

int create(const hx::HostCall& call, tag_t part, const Measure& measure, tag_t* feature) {
    // The public function builds the call record, so it carries that function's name and
    // arguments. A programmed result returns here, before the output or the model is touched.
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr) return GEXP_ERR_BAD_REFERENCE;
    *feature = NULL_TAG;
    if (part == NULL_TAG) part = CONTEXT_ask_work_part();
    double value = 0;
    // Measured before anything is made, so references that give no value leave the part as it was;
    // *feature is already NULL_TAG by then.
    if (hx::smart::measure(measure, &value) != 0) return GEXP_ERR_BAD_REFERENCE;
    const tag_t made = hx::feature::create_feature(part, {Norvik::GEXP_parmsClassId, feature_name(measure.kind), {}});
    // Each step runs only if the one before gave a tag. If the scalar fails, exp is NULL_TAG too,
    // and the single test below covers a failure at any of the three steps.
    const tag_t scalar = made == NULL_TAG ? NULL_TAG : SCALAR_create_double(part, 3, value, 0);
    const tag_t exp = scalar == NULL_TAG ? NULL_TAG : hx::exp::create_system(part, value_text(value));
    if (exp == NULL_TAG) {
        if (made != NULL_TAG) hx::feature::delete_feature(made);  // nothing is left half made
        return GEXP_ERR_BAD_REFERENCE;
    }
    // The scalar must be linked to the parameters, since scalar_of finds it there, and must carry
    // the measure, since the kind queries and edit read it back.
    OM_set_tag(hx::feature::parms_of(made), Norvik::GEXP_parms::scalar_soAttId, scalar);
    hx::smart::set_measure(scalar, measure);
    hx::exp::Flags flags;
    flags.geometric = true;
    hx::exp::set_flags(exp, flags);
    // This row is the link from feature to expression that edit and both reverse lookups depend
    // on.
    expressions().put(made, exp, "geometric expression");
    *feature = made;
    return 0;
}

int edit(const hx::HostCall& call, FEATURE_RECORD_p_t frec, Measure measure) {
    if (call.programmed()) return call.result<int>();
    const Measure* old = measure_of_frec(frec);
    // An edit may change the references but not the kind: a distance edit on a length feature
    // returns GEXP_ERR_NOT_GEXP.
    if (old == nullptr || old->kind != measure.kind) return GEXP_ERR_NOT_GEXP;
    double value = 0;
    // Evaluated ahead of the first write, so bad references leave the old measure, scalar value
    // and expression in place.
    if (hx::smart::measure(measure, &value) != 0) return GEXP_ERR_BAD_REFERENCE;
    const tag_t feature = hx::feature::live_tag(frec);
    const tag_t scalar = scalar_of(feature);
    hx::smart::set_measure(scalar, measure);
    // The scalar and the expression each hold the value, so both are updated; changing one alone
    // would let them disagree.
    hx::smart::set_own(scalar, nullptr, nullptr, &value);
    if (const tag_t* exp = expressions().find(feature)) hx::exp::edit(*exp, value_text(value).c_str());
    return 0;
}

// Qualifiers keep their Measure defaults here; the angle functions set them afterwards.
Measure pair(MeasureKind kind, tag_t first, tag_t second, tag_t first_xform, tag_t second_xform) {
    Measure m;
    m.kind = kind;
    m.objects[0] = first;
    m.objects[1] = second;
    m.xforms[0] = first_xform;
    m.xforms[1] = second_xform;
    return m;
}

bool is_kind(FEATURE_RECORD_p_t frec, MeasureKind kind) {
    const Measure* m = measure_of_frec(frec);
    return m && m->kind == kind;
}

}  // namespace

tag_t feature_of_expression(tag_t exp) {
    // The table is keyed by feature, so finding an expression means walking the rows. NULL_TAG
    // matches no row.
    for (const auto& [feature, held] : expressions().rows())
        if (held == exp && exp != NULL_TAG) return feature;
    return NULL_TAG;
}
}  // namespace hx::gexp

using hx::smart::Measure;
using hx::smart::MeasureKind;
namespace gexp = hx::gexp;

int GEXP_create_length_feature(tag_t part, tag_t object, tag_t xform, tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, object, xform, feature);
    // A length uses the first object and transform slots; the second ones stay NULL_TAG.
    return gexp::create(call, part, gexp::pair(MeasureKind::length, object, NULL_TAG, xform, NULL_TAG), feature);
}

int GEXP_create_distance_feature(tag_t part, tag_t first, tag_t second, tag_t first_xform, tag_t second_xform,
                                 tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, first, second, first_xform, second_xform, feature);
    return gexp::create(call, part, gexp::pair(MeasureKind::distance, first, second, first_xform, second_xform), feature);
}

int GEXP_create_angle_feature(tag_t part, tag_t first, tag_t second, int first_qualifier, int second_qualifier,
                              tag_t first_xform, tag_t second_xform, tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, first, second, first_qualifier, second_qualifier, first_xform,
                      second_xform, feature);
    Measure m = gexp::pair(MeasureKind::angle, first, second, first_xform, second_xform);
    // The qualifiers must be in place before create, which measures the value from m straight
    // away.
    m.qualifiers[0] = first_qualifier;
    m.qualifiers[1] = second_qualifier;
    return gexp::create(call, part, m, feature);
}

int GEXP_edit_length_feature(FEATURE_RECORD_p_t frec, tag_t object, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, object, xform);
    return gexp::edit(call, frec, gexp::pair(MeasureKind::length, object, NULL_TAG, xform, NULL_TAG));
}

int GEXP_edit_distance_feature(FEATURE_RECORD_p_t frec, tag_t first, tag_t second, tag_t first_xform,
                               tag_t second_xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, first, second, first_xform, second_xform);
    return gexp::edit(call, frec, gexp::pair(MeasureKind::distance, first, second, first_xform, second_xform));
}

int GEXP_edit_angle_feature(FEATURE_RECORD_p_t frec, tag_t first, tag_t second, int first_qualifier,
                            int second_qualifier, tag_t first_xform, tag_t second_xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, first, second, first_qualifier, second_qualifier, first_xform,
                      second_xform);
    Measure m = gexp::pair(MeasureKind::angle, first, second, first_xform, second_xform);
    m.qualifiers[0] = first_qualifier;
    m.qualifiers[1] = second_qualifier;
    return gexp::edit(call, frec, m);
}

logical GEXP_is_length_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return gexp::is_kind(frec, MeasureKind::length);
}
logical GEXP_is_distance_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return gexp::is_kind(frec, MeasureKind::distance);
}
logical GEXP_is_angle_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return gexp::is_kind(frec, MeasureKind::angle);
}

logical GEXP_validate_angle_ref(tag_t object, int flag, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, flag, type);
    if (call.programmed()) return call.result<logical>();
    int entity_type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &entity_type, &subtype) != 0) return false;
    // The type is reported even when the answer is false, but *type is left alone if the entity
    // query fails. A caller that does not need it may pass null.
    if (type) *type = entity_type;
    return entity_type == 3 || entity_type == 70 || entity_type == 196 || entity_type == 197;
}

logical GEXP_feature_timestamp_check(FEATURE_RECORD_p_t frec, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, object);
    if (call.programmed()) return call.result<logical>();
    // For a feature with tag 120, object 95 passes while 130 fails, and so does 120 itself,
    // because the comparison is strict.
    const tag_t feature = hx::feature::live_tag(frec);
    // Tags are handed out in creation order.
    return feature != NULL_TAG && object != NULL_TAG && object < feature;
}

FEATURE_RECORD_p_t GEXP_ask_frec_of_gexp(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (call.programmed()) return call.result<FEATURE_RECORD_p_t>();
    // Searches the rows as feature_of_expression does, but returns the feature's record instead of
    // its tag.
    for (const auto& [feature, held] : gexp::expressions().rows())
        if (held == exp) return hx::feature::record(feature);
    return nullptr;
}
