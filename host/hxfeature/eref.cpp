#include "hxfeature/eref.h"

#include "standin/host_call.h"

tag_t EREF_ask_qj_eid_of_eref(tag_t eref) { return hx::recorded<tag_t>(__func__, eref); }
