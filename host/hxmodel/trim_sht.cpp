// The older trim-body feature's parameters object and the host's queries of
// its edit.
#include "hxmodel/trim_sht.h"

#include <algorithm>
#include <map>
#include <new>

#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/parms_of_class.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {

OM::ClassId TRIM_SHT_PARMSClassId = 0;

// The counts start at 0 with the arrays zeroed, so a new object reads as having no tools.
TRIM_SHT_PARMS::TRIM_SHT_PARMS(int memoryType, void* context)
    : FEATURE_PARMS(memoryType, context), reversed(0), n_eids(0), eids{}, n_frefs(0), frefs{}, old_face_normal{} {}

// Constructs in memory the caller supplies and allocates nothing itself; null memory gives null.
OM::Object* TRIM_SHT_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) TRIM_SHT_PARMS(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace {

const hx::feature::ParmsClassRow trim_rows[] = {
    {"Norvik::TRIM_SHT_PARMS", &Norvik::TRIM_SHT_PARMSClassId, nullptr,
     {&Norvik::TRIM_SHT_PARMS::CreateCallback, &Norvik::TRIM_SHT_PARMS::Size}},
};
const hx::feature::ParmsClassTable trim_classes{trim_rows};

// How a fixture's feature answers the edit's queries (not part of the model).
struct Queries {
    // These defaults are also the answer for a feature that was never stored: not dependent, and
    // migration answers 0.
    bool dependent = false;
    int migrate_answer = 0;
};
std::map<tag_t, Queries>& queries() {
    static std::map<tag_t, Queries> held;
    return held;
}
const hx::StateRegistrar reset_queries{"trim feature queries", [] { queries().clear(); }};

// Null for a null record, a record that is not live, or a feature of another class. The entry
// points read that single null as "no trim feature".
Norvik::TRIM_SHT_PARMS* trim_parms(FEATURE_RECORD_p_t frec) {
    return frec != nullptr && hx::feature::live(frec) != nullptr ? hx::trim::parms_of(frec->Tag()) : nullptr;
}

// Looks up with find, so a query adds no entry. It dereferences the record, so callers must have
// had a non-null trim_parms first.
Queries queries_of(FEATURE_RECORD_p_t frec) {
    auto it = queries().find(frec->Tag());
    return it == queries().end() ? Queries{} : it->second;
}

}  // namespace

int TRIM_migrate_trim_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    if (trim_parms(frec) == nullptr) return TRIM_ERR_NOT_A_TRIM;
    return queries_of(frec).migrate_answer;
}

logical TRIM_is_dependent(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The order matters: trim_parms rules out a null record before queries_of uses it.
    return trim_parms(frec) != nullptr && queries_of(frec).dependent;
}

int TRIM_create_trim_fref_vla(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    Norvik::TRIM_SHT_PARMS* parms = trim_parms(frec);
    if (parms == nullptr) return TRIM_ERR_NOT_A_TRIM;
    // Has to precede the reset of n_frefs, or undo would bring back the emptied count.
    OM_log(parms);
    parms->n_frefs = 0;
    // Each tool adds at most one reference and both arrays hold max_tools, so n_frefs cannot pass
    // the end. Skipped tools leave no hole: for a face, a datum plane and another face, n_frefs is
    // 2 and frefs[1] belongs to eids[2].
    for (int i = 0; i < parms->n_eids; ++i) {
        const hx::entity::Entity* face = hx::entity::find(parms->eids[i]);
        if (face == nullptr || face->type != ENTITY_TYPE_SOLID || face->subtype != ENTITY_SUBTYPE_FACE) continue;
        const tag_t fref = FREF_ask_fref_of_face(face->kernel);
        if (fref != NULL_TAG) parms->frefs[parms->n_frefs++] = fref;
    }
    return 0;
}

namespace hx::trim {

Norvik::TRIM_SHT_PARMS* parms_of(tag_t feature) {
    return hx::feature::parms_of_class<Norvik::TRIM_SHT_PARMS>(feature, Norvik::TRIM_SHT_PARMSClassId);
}

bool store(tag_t feature, const Stored& stored) {
    Norvik::TRIM_SHT_PARMS* parms = parms_of(feature);
    // Checked before the first write: 64 tools fit, while 65 answer false and leave the object as
    // it was.
    if (parms == nullptr || stored.tools.size() > static_cast<std::size_t>(Norvik::TRIM_SHT_PARMS::max_tools))
        return false;
    const hx::FaultsSuspended suspended;
    parms->reversed = stored.reversed ? 1 : 0;
    parms->n_eids = static_cast<int>(stored.tools.size());
    std::copy(stored.tools.begin(), stored.tools.end(), parms->eids);
    // Selects faces by the same tests as TRIM_create_trim_fref_vla. Keep the two alike, or a
    // rebuild would change the references stored here.
    parms->n_frefs = 0;
    for (tag_t tool : stored.tools) {
        const hx::entity::Entity* face = hx::entity::find(tool);
        if (face == nullptr || face->subtype != ENTITY_SUBTYPE_FACE || face->type != ENTITY_TYPE_SOLID) continue;
        if (const tag_t fref = FREF_ask_fref_of_face(face->kernel); fref != NULL_TAG)
            parms->frefs[parms->n_frefs++] = fref;
    }
    queries()[feature] = Queries{stored.dependent, stored.migrate_answer};
    FREC_set_tool_body(hx::feature::record(feature), stored.tool_body);
    return true;
}

}  // namespace hx::trim
