// The mid-surface dump: a temporary kernel assembly of every body gives
// each body an assembly to be named by; the target body's assembly heads
// the listing, the face pairs follow, and the assembly is deleted on every
// way out.
#include "analysis/midsrf_dump.h"

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxentity/kernel_assembly.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "hxmessages/listing.h"
#include "hxmodel/midsrf.h"
#include "hxmodel/sheet_body_queries.h"

namespace {

void add_instances_of_bodies(tag_t assembly) {
    tag_t list = NULL_TAG;
    KI_idcoen(KI_SESSION_ENTITY, KI_CLASS_BODY, &list);
    // The kernel list is the caller's to delete.
    brevel::ScopeExit delete_list([list] {
        if (list != NULL_TAG) KI_delist(list);
    });
    int count = 0;
    tag_t* bodies = nullptr;
    if (list != NULL_TAG) KI_gttgli(list, &count, &bodies);
    brevel::ScopeExit free_bodies([bodies] { SM_free(bodies); });
    for (int i = 0; i < count; ++i) {
        tag_t instance = NULL_TAG;
        KI_creins(assembly, bodies[i], NULL_TAG, KI_INSTANCE_TYPE_POSITIONED, &instance);
    }
}

}  // namespace

tag_t MIDSRF_create_dump_assembly() {
    tag_t assembly = NULL_TAG;
    KI_creass(KI_ASSEMBLY_TYPE_COLLECTION, &assembly);
    if (assembly == NULL_TAG) return NULL_TAG;
    // The assembly is deleted when its instances cannot all be made.
    brevel::ScopeExit delete_assembly([assembly] { KI_delent(assembly); });
    add_instances_of_bodies(assembly);
    delete_assembly.release();
    return assembly;
}

tag_t MIDSRF_ask_body_assembly(tag_t body) { return midsrf_dump::ask_body_assembly(body, "midsrf_dump"); }

int MIDSRF_dump(Norvik::FEATURE_RECORD* frec) {
    const tag_t assembly = MIDSRF_create_dump_assembly();
    brevel::ScopeExit delete_assembly([assembly] {
        if (assembly != NULL_TAG) KI_delent(assembly);
    });
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms(frec);
    const auto* midsurface = parms != nullptr && OM_check_ptr_class(parms, Norvik::MIDSRF_feature_parmsClassId)
                                 ? static_cast<const Norvik::MIDSRF_feature_parms*>(parms)
                                 : nullptr;
    const tag_t body = midsurface != nullptr ? BREF_ask_keldtag_of_bref(midsurface->target_body) : NULL_TAG;
    listUIprintf("( %d )\n", midsrf_dump::identifier_of(MIDSRF_ask_body_assembly(body)));
    if (midsurface != nullptr)
        for (int i = 0; i < midsurface->n_face_pairs; ++i) FACEPAIR_dump(midsurface->face_pairs[i]);
    delete_assembly.end();
    return 0;
}
