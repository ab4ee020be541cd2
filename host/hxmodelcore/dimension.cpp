// Dimensions of the stand-in host.
#include "hxmodelcore/dimension.h"

#include <memory>

#include "hxcore/object_class.h"
#include "hxcore/om_reference.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace Norvik::ModlDirectDB {
// The class rows below hold the addresses of these two ids. create() reads
// LinearDimensionParmsClassId when it is called, so an id set after start-up is the one used.
OM::ClassId DimensionParmsClassId = 0;
OM::ClassId LinearDimensionParmsClassId = 0;
}  // namespace Norvik::ModlDirectDB

namespace {

// Built on the first call, so other start-up code can reach the table whatever order the static
// objects are built in.
hx::model::LoggedTable<hx::dimension::Dimension>& table() {
    static hx::model::LoggedTable<hx::dimension::Dimension> t;
    return t;
}

// The third column names the parent class: the base row has none, and the linear row repeats the
// base row's name exactly.
const hx::feature::ParmsClassRow dimension_parms_rows[] = {
    {"Norvik::ModlDirectDB::DimensionParms", &Norvik::ModlDirectDB::DimensionParmsClassId, nullptr},
    {"Norvik::ModlDirectDB::LinearDimensionParms", &Norvik::ModlDirectDB::LinearDimensionParmsClassId,
     "Norvik::ModlDirectDB::DimensionParms"},
};
const hx::feature::ParmsClassTable dimension_parms_classes{dimension_parms_rows};

// The dimension whose feature owns the parameters object.
tag_t dimension_of_parms(const Norvik::FEATURE_PARMS* parms) {
    // Without this test a null argument would match the first dimension whose feature yields null
    // parameters.
    if (parms == nullptr) return NULL_TAG;
    // Parameters carry no link back that is used here, so every row is tried and the parameters
    // are compared by address. Plain dimensions have NULL_TAG as feature and are passed over.
    for (const auto& [tag, d] : table().rows())
        if (d.feature != NULL_TAG && hx::feature::parms_of(d.feature) == parms) return tag;
    return NULL_TAG;
}

const hx::StateRegistrar reset_dimensions{"dimensions", [] { table().clear(); }};

// Writes *feature on failure too: an unknown object or a dimension without a feature record leaves
// null there, not the caller's old value.
bool has_feature(tag_t object, Norvik::FEATURE_RECORD** feature) {
    const auto* d = table().find(object);
    Norvik::FEATURE_RECORD* frec = d ? hx::feature::record(d->feature) : nullptr;
    if (feature) *feature = frec;
    return frec != nullptr;
}

}  // namespace

namespace Norvik::ModlDirectDB {

tag_t DimensionParms::GetDimension(const FEATURE_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlDirectDB::DimensionParms::GetDimension"), parms);
    if (call.programmed()) return call.result<tag_t>();
    return dimension_of_parms(parms);
}

tag_t DimensionParms::AskDimensionOfFeature(FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlDirectDB::DimensionParms::AskDimensionOfFeature"), frec);
    if (call.programmed()) return call.result<tag_t>();
    return frec ? dimension_of_parms(hx::feature::parms_of(frec->Tag())) : NULL_TAG;
}

FEATURE_RECORD* DimensionParms::AskFeatureOfDimension(tag_t dimension) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlDirectDB::DimensionParms::AskFeatureOfDimension"), dimension);
    Norvik::FEATURE_RECORD* frec = nullptr;
    // The yes or no can be dropped, since frec stays null exactly when the answer is no.
    has_feature(dimension, &frec);
    return frec;
}

}  // namespace Norvik::ModlDirectDB

namespace Norvik::ModlDirect {

logical IsPrototypeHistoryMode(tag_t object) {
    return hx::recorded<logical>(HX_CALL_SITE("Norvik::ModlDirect::IsPrototypeHistoryMode"), object);
}

logical IsDimensionFeature(tag_t object, FEATURE_RECORD** feature) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlDirect::IsDimensionFeature"), object, feature);
    if (call.programmed()) return call.result<logical>();
    return has_feature(object, feature);
}

logical GetConstraintType(FEATURE_RECORD* frec, tag_t dimension, int* type) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlDirect::GetConstraintType"), frec, dimension, type);
    if (call.programmed()) return call.result<logical>();
    const auto* d = table().find(dimension);
    // Type and answer are separate. An unlocked dimension asked about with its own feature gives
    // type 1 and false; a foreign feature gives type 0 and false. Callers need the type to tell
    // the two apart.
    bool own = d != nullptr && frec != nullptr && frec->Tag() == d->feature;
    if (type) *type = own ? 1 : 0;
    return own && d->locked;
}

int ChangeDimensionFrecPersistentStatus(FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlDirect::ChangeDimensionFrecPersistentStatus"), frec);
    if (call.programmed()) return call.result<int>();
    // This is a host call of its own, so it is recorded as well, and an answer programmed for it
    // decides which dimension is turned over.
    tag_t dimension = frec ? ModlDirectDB::DimensionParms::AskDimensionOfFeature(frec) : NULL_TAG;
    // A null feature or one without a dimension arrives here as NULL_TAG; the change finds no row
    // and the answer is 1, with no journal entry.
    if (!table().change(dimension, [](hx::dimension::Dimension& d) { d.locked = !d.locked; }, "dimension lock"))
        return 1;
    // Looked up again after the change, so the journal shows the new state. The row must exist
    // because the change just succeeded.
    hx::journal().add_event("dimension.lock", std::to_string(dimension) + " " +
                                                  (table().find(dimension)->locked ? "locked" : "unlocked"));
    return 0;
}

int SetDimensionPresentation(tag_t dimension, logical locked) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlDirect::SetDimensionPresentation"), dimension, locked);
    if (call.programmed()) return call.result<int>();
    if (table().find(dimension) == nullptr) return 1;
    // The presentation goes to the journal only; the row's locked flag, which GetConstraintType
    // answers from, keeps its value.
    hx::journal().add_event("dimension.presentation", std::to_string(dimension) + (locked ? " locked" : " unlocked"));
    return 0;
}

logical IsDimensionReadOnly(tag_t dimension) {
    return hx::recorded<logical>(HX_CALL_SITE("Norvik::ModlDirect::IsDimensionReadOnly"), dimension);
}

}  // namespace Norvik::ModlDirect

logical PMI_is_pmi(tag_t dimension) {
    hx::HostCall call(HX_CALL_SITE(__func__), dimension);
    if (call.programmed()) return call.result<logical>();
    const auto* d = table().find(dimension);
    return d && d->pmi;
}

namespace hx::dimension {

tag_t create(tag_t part, Spec spec) {
    Dimension d;
    // The order matters: the object comes first because the feature's parameters and the reference
    // both need its tag, and the row is stored last, when it holds both tags.
    d.tag = hx::entity::create_object(part, ENTITY_TYPE_DIMENSION, 0);
    d.pmi = spec.pmi;
    d.locked = spec.locked;
    if (spec.feature) {
        d.feature = hx::feature::create_feature(
            part, {Norvik::ModlDirectDB::LinearDimensionParmsClassId, "Linear Dimension", {d.tag}});
        hx::references::add(d.feature, d.tag);
    }
    table().put(d.tag, d, "dimension created");
    return d.tag;
}

const Dimension* find(tag_t dimension) { return table().find(dimension); }

}  // namespace hx::dimension
