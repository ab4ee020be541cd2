// The host's curve-analysis objects: the display of a curve's analysis
// (comb, poles, inflections) that follows the curve. A command that shows a
// temporary curve makes one for it and deletes it with the curve; every one
// made must be deleted (balance check "curve analysis objects").
#pragma once

#include "hxcore/types.h"

namespace Norvik {

class BCA {
public:
    explicit BCA(tag_t curve) : curve_(curve) {}
    tag_t Curve() const { return curve_; }
    // Reads the curve's analysis settings again (event `bca.update` {curve}).
    void UpdateAnalysisData();
    // Redraws the analysis display from them (event `bca.redisplay` {curve}).
    void Redisplay();

private:
    tag_t curve_;
};

class BCAFactory {
public:
    // The analysis object of a curve (its entity id), or null for a tag that
    // is no curve.
    static BCA* from_eid(tag_t curve);
    static void destroy(BCA* analysis);
};

}  // namespace Norvik

namespace hx::bca {
int live_count();
}
