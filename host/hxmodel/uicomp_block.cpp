#include "hxmodel/uicomp_block.h"

void UICOMP_block_s::AskLengthBindings(void* bindings[3]) {
    for (int i = 0; i < 3; ++i) bindings[i] = &fields_[i];
}
