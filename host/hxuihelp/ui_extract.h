// The host's services of its linked- and extracted-geometry dialogs that
// the library's own extract dialogs share: the feature that made an
// object, the question before a link is broken, and the transformation
// that places an object of another part (or an occurrence) in the work part.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The feature whose body holds the object (an occurrence: its prototype's),
// null for an object no feature made.
FEATURE_RECORD_p_t UI_EXTRACT_ask_parent_frec(tag_t object);
// Asks the user whether to break the link of the feature; true to break it
// (recorded: true unless programmed).
logical UI_EXTRACT_prompt_if_break_link(FEATURE_RECORD_p_t frec);
// The transformation that places `object` in the work part with the update
// option, and through *source the object to reference (the prototype of an
// occurrence, else the object). The stand-in answers NULL_TAG (no
// transformation) unless programmed.
tag_t UI_EXTRACT_create_xform(tag_t object, int update_option, tag_t* source, logical flag);
