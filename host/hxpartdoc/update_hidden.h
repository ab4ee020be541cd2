// An update of the model that shows nothing while it runs (no progress, no
// redisplay until it ends): as UPDATE_do_update_no_message in the stand-in.
#pragma once

// 0, or the update's error code.
int UPDATE_do_update_hidden();
