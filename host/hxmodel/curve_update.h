// What a command that changes a curve in place tells the rest of the model:
// its dimensions, the spreadsheet bridge, the update list,
// and removing the parameters of a curve feature. Recorded calls.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Deletes the dimensions of a curve. 0, or an error code.
int df_delete_dims(tag_t curve);
// The host's update method: 0 and 1 keep the spreadsheet bridge up to date.
int INFO_CAC_ask_update_method();
// Tells the spreadsheet bridge the curve changed. 0, or an error code.
int XS_update_crv(tag_t curve, int mode, void* data);
// Logs the entity for the next update. 0, or an error code.
int UPDATE_log_entity_to_update(tag_t entity);
// Removes the parameters of the features (their curves become plain). 0, or
// an error code with nothing removed.
int ECP_remove_parms(int count, FEATURE_RECORD_p_t* features);
// Asks the user whether a changed curve's parameters may be removed (the two
// values are the host's, as the caller passes them). True unless the user
// refuses (a programmed answer of 0).
logical ECP_ask_continue_remove_parm(int option, int mode);
