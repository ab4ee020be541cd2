// The scripted user's popup over whatever handle lies under a position of
// the work view (`popup - at X Y "PATH"`): for handles a command makes while
// it runs, which a session cannot name beforehand.
#pragma once

#include "hxdialog/git.h"

namespace hx {

struct PopupAtAction : PopupAction {
    GesturePoint at;
};

}  // namespace hx
