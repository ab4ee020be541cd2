// Inter-part links of features: a feature whose linked source changed is
// logged so that the next update rebuilds it and whatever follows it.
#pragma once

#include "hxfeature/frec.h"

// Logs the feature for update as changed (event "update.logged"). 0, or
// FREC_ERR_NO_FEATURE for no feature.
int IP_log_for_change(FEATURE_RECORD_p_t frec);
