// The host's expression field: the item kind of the dialog component that
// shows and edits an expression. Dialogs whose values are expressions need
// it before they can be shown.
#pragma once

namespace brevel {

// True when the host has the expression field. A host without it gets an
// internal error naming `source` and `line` (the dialog that cannot be
// shown); the caller then ends its command as cancelled, changing nothing.
bool expression_field_available(const char* source, int line);

}  // namespace brevel
