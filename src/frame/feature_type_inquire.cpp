/*
 * Prints one line naming the feature and answers 0 even when no name comes back.
 */
#include "frame/feature_type_inquire.h"

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/listing.h"

namespace brevel::frame {

int feature_type_inquire(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int* result) {
    if (result) *result = 0;
    char* name = get_proper_feature_name(frec);
    // Declared before the print, so the name outlives its use there and is freed on leaving.
    brevel::ScopeExit free_name([name] { SM_free(name); });
    base_ListWin_OutputPrintf("Feature Type - %s", name ? name : "");
    return 0;
}

}  // namespace brevel::frame
