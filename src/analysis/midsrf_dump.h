// Developer listings of mid-surface features: the target body and every
// face pair, each face and body named by its kernel identifier, so that the
// feature can be set up again at kernel level.
#pragma once

#include "hxfeature/frec.h"

// "( ASSEMBLY )" for the target body, then one line per face pair. 0.
int MIDSRF_dump(Norvik::FEATURE_RECORD* frec);
// "(( FACE... ) ( FACE... ) ASSEMBLY nil)" for one face pair. 0.
int FACEPAIR_dump(Norvik::FEATURE_RECORD* frec);
// A new kernel assembly holding an instance of every kernel body; the
// caller deletes it (KI_delent).
tag_t MIDSRF_create_dump_assembly();
// The one kernel assembly holding the kernel body, NULL_TAG for none (an
// internal error is noted) or for several.
tag_t MIDSRF_ask_body_assembly(tag_t body);
tag_t FACEPAIR_ask_body_assembly(tag_t body);

namespace midsrf_dump {
// The lookup both names share; `source` names the file in the note.
tag_t ask_body_assembly(tag_t body, const char* source);
// The kernel identifier of an entity, 0 when the kernel knows none.
int identifier_of(tag_t entity);
}  // namespace midsrf_dump
