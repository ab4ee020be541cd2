// The host evaluator's record of a studio spline's curve, opened for one
// operation and released when it ends, and the rules for reading its poles.
#pragma once

#include "frame/scope_guards.h"
#include "hxcore/types.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcurve.h"

namespace brevel::stsp {

class CurveRecord {
public:
    explicit CurveRecord(tag_t curve) {
        int form = 0;
        if (curve != NULL_TAG && evcrvu(curve, &form, &evaluator_) != 0) evaluator_ = nullptr;
    }
    // Released by the frame's rule: best-effort while an error leaves the scope.
    ~CurveRecord() noexcept(false) {
        end_.run([this] {
            if (evaluator_ != nullptr) evcrvf(evaluator_);
        });
    }
    CurveRecord(const CurveRecord&) = delete;
    CurveRecord& operator=(const CurveRecord&) = delete;
    // Null when the curve has no B-curve record.
    const BCURVE_DATA* get() const { return evaluator_ ? evcrv_ask_bcurve(evaluator_) : nullptr; }

private:
    void* evaluator_ = nullptr;
    brevel::GuardEnd end_;
};

// Poles a periodic curve repeats at its wrap (0 for an open curve).
inline int duplicated_poles(const BCURVE_DATA& c) { return c.closed ? em0928(c.n_poles, c.order, c.knots) : 0; }
// The poles that become positions: the curve's poles less the repeated ones.
inline int pole_count(const BCURVE_DATA& c) { return c.n_poles - duplicated_poles(c); }

// The admission rules shared by the option changes, the deletions and the
// events: the least degree of a constraint kind, and the positions the
// constraint counts of a spline by poles need.
bool degree_allows(int kind, int degree);
bool positions_allow(int positions, int g1, int g2, int g3, int symmetric);

}  // namespace brevel::stsp
