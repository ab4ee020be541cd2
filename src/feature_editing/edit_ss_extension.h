// The classic edit of an extension sheet: its values and tolerance in the
// parameter dialog of its kind, checked before they are kept, and the
// defining curve of the normal and angled kinds picked anew. The enlarge
// kind is edited by the host's Enlarge command instead.
#pragma once

#include "hxfeature/frec.h"

namespace brevel::ss_edit {

// *response the dialog's last answer (Enlarge's result + 5); *status the
// parameter dialog's, -1 for a kind the edit does not know.
void edit_extension(Norvik::FEATURE_RECORD* feature, int* response, int* status);

}  // namespace brevel::ss_edit
