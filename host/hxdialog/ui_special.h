// The UI's special mode: while a command runs a sub-dialog from inside a
// gesture (a point dialog from the snap toolbar, say), the host holds its
// other dialogs back. Begin and end are paired; they nest.
#pragma once

int qjUIbeginSpecial();
// 1 when no special mode was begun.
int qjUIendSpecial();
// The extra-special mode of a command that measures across the windows:
// the same pairing, counted apart. The end answers 1 when none was begun.
int QJUI_begin_extra_special();
int QJUI_end_extra_special();

namespace hx::dialog {
int special_depth();
}  // namespace hx::dialog
