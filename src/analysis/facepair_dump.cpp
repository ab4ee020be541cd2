// The face-pair listing of the mid-surface dump, and the lookup of the
// kernel assembly a body lies in that both listings use.
#include "analysis/midsrf_dump.h"

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/kernel_assembly.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/feature_body_prep.h"
#include "hxmessages/listing.h"
#include "hxmodel/midsrf.h"
#include "hxmodel/varoff.h"

namespace midsrf_dump {

// Asks the kernel for the assemblies the body lies in and returns the tag when there is exactly
// one. None is reported as an error under the caller's source name; two or more give NULL_TAG
// without a report.
tag_t ask_body_assembly(tag_t body, const char* source) {
    tag_t list = NULL_TAG;
    KI_idcoen(body, KI_CLASS_ASSEMBLY, &list);
    brevel::ScopeExit delete_list([list] {
        if (list != NULL_TAG) KI_delist(list);
    });
    int count = 0;
    tag_t* assemblies = nullptr;
    if (list != NULL_TAG) KI_gttgli(list, &count, &assemblies);
    // Guards run in reverse order, so the array goes first and then the kernel list it was read
    // from. Both capture by value, so each has to follow the call that sets its variable.
    brevel::ScopeExit free_assemblies([assemblies] { SM_free(assemblies); });
    if (count == 0) {
        ERROR_internal(source, __LINE__, "KI body %d is not in an assembly", static_cast<int>(body));
        return NULL_TAG;
    }
    return count == 1 ? assemblies[0] : NULL_TAG;
}

int identifier_of(tag_t entity) {
    // The result stays 0 when the call sets nothing.
    int identifier = 0;
    KI_ouiden(entity, &identifier);
    return identifier;
}

}  // namespace midsrf_dump

namespace {

// " ID" for the face each reference stands for in its top target.
void list_side(int count, const tag_t* faces) {
    for (int i = 0; i < count; ++i) {
        const tag_t target = FREF_ask_top_target_of_fref(faces[i]);
        tag_t face = NULL_TAG;
        FREF_ask_face_of_fref_1(faces[i], 1, target, &face);
        listUIprintf(" %d", midsrf_dump::identifier_of(face));
    }
}

}  // namespace

tag_t FACEPAIR_ask_body_assembly(tag_t body) { return midsrf_dump::ask_body_assembly(body, "facepair_dump"); }

int FACEPAIR_dump(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms(frec);
    // The class is checked before the cast; parameters of another class give a null pair and two
    // empty sides, as in "(( ) ( ) 7 nil)". Faces 12 and 15 against face 20 give "(( 12 15 ) ( 20
    // ) 7 nil)", where 7 is the identifier of the assembly.
    const auto* pair = parms != nullptr && OM_check_ptr_class(parms, Norvik::FACEPAIR_DEF_parmsClassId)
                           ? static_cast<const Norvik::FACEPAIR_DEF_parms*>(parms)
                           : nullptr;
    listUIprintf("((");
    if (pair != nullptr) list_side(pair->n_side1, pair->side1);
    listUIprintf(" ) (");
    if (pair != nullptr) list_side(pair->n_side2, pair->side2);
    listUIprintf(" )");
    const tag_t target = FREC_ask_bottom_target_of_frec(frec);
    listUIprintf(" %d nil)\n", midsrf_dump::identifier_of(FACEPAIR_ask_body_assembly(target)));
    return 0;
}
