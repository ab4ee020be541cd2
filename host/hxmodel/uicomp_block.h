// The Block command's component ("UICOMP_block"): the host starts the
// command with it and the dialog binds its three length fields to it.
#pragma once

#include "hxdialog/uifw.h"

class UICOMP_block_s : public Norvik::UIFW_Component {
public:
    // bindings[0..2]: the Length (XC), Width (YC) and Height (ZC) fields'.
    // Answers how many it wrote: 3, or 0 when given no array (nothing
    // written). Recorded and programmable (a programmed answer writes
    // nothing).
    int AskLengthBindings(void* bindings[3]);

private:
    int fields_[3] = {1, 2, 3};
};
