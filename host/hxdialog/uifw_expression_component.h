// Block-style command components that hold the expression handles of their
// dialog's value fields and hand them out in order.
#pragma once

#include "hxdialog/uifw.h"
#include "hxmodelcore/trans.h"  // UIFW_expression_s

namespace Norvik {

template <int N>
class UIFW_ExpressionComponent : public UIFW_Component {
public:
    static constexpr int kHandleCount = N;
    // Fills `handles` with the first `count` handles (at most N).
    virtual void AskExpressionHandles(int count, void** handles) {
        for (int i = 0; i < count && i < N; ++i) handles[i] = &handles_[i];
    }

private:
    UIFW_expression_s handles_[N] = {};
};

}  // namespace Norvik
