// Temporary direction arrows, kept so that an arrow a command leaves on the
// screen is seen: an erase takes the arrow drawn with the same point and
// vector; an erase of an arrow not shown changes nothing (the host only
// redraws the background there).
#include "hxdisplay/direction_arrows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Arrow {
    std::array<double, 6> point_and_vector;
    bool erased = false;
};

// The arrows in the order drawn. An erased arrow keeps its slot until the
// slots are packed, so that erasing thousands of arrows in the order they
// were drawn (the end of a pick that showed one per face) moves none of the
// others: the front of the shown ones is kept, and the slots are packed
// once half of them are erased.
struct ArrowState {
    std::vector<Arrow> drawn;
    std::size_t first_shown = 0;  // no shown arrow before this slot
    std::size_t shown = 0;
    std::vector<tag_t> curves;  // curves whose own arrow b601c shows

    void pack() {
        drawn.erase(std::remove_if(drawn.begin(), drawn.end(), [](const Arrow& a) { return a.erased; }), drawn.end());
        first_shown = 0;
    }
    void erase_at(std::size_t at) {
        drawn[at].erased = true;
        --shown;
        while (first_shown < drawn.size() && drawn[first_shown].erased) ++first_shown;
        if (drawn.size() - shown > shown + 64) pack();
    }
};

struct ArrowSettings {
    bool check_leftovers = false;
};

ArrowSettings& settings() {
    static ArrowSettings s;
    return s;
}

ArrowState& arrow_state() {
    static ArrowState s;
    return s;
}

const hx::StateRegistrar reset_arrows{"direction arrows", [] {
    arrow_state() = {};
    settings() = {};
}};

std::string text_of(const double v[3]) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6g %.6g %.6g", v[0], v[1], v[2]);
    return text;
}

std::vector<std::string> leftovers() {
    std::vector<std::string> problems;
    if (!settings().check_leftovers) return problems;
    for (const Arrow& a : arrow_state().drawn)
        if (!a.erased)
            problems.push_back("direction arrow at " + text_of(a.point_and_vector.data()) + " along " +
                               text_of(a.point_and_vector.data() + 3) + " still shown");
    for (tag_t curve : arrow_state().curves)
        problems.push_back("direction arrow of curve " + std::to_string(curve) + " still shown");
    return problems;
}

const hx::BalanceRegistrar balance_arrows{{"attention", leftovers, nullptr}};

bool same(const Arrow& a, const double point[3], const double vector[3]) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a.point_and_vector[k] - point[k]) > 1e-9 || std::fabs(a.point_and_vector[k + 3] - vector[k]) > 1e-9)
            return false;
    return true;
}

int erase(const char* name, const double point[3], const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(name), point, vector);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || vector == nullptr) return 1;
    // The first arrow drawn with them goes.
    ArrowState& state = arrow_state();
    for (std::size_t i = state.first_shown; i < state.drawn.size(); ++i)
        if (!state.drawn[i].erased && same(state.drawn[i], point, vector)) {
            state.erase_at(i);
            break;
        }
    return 0;
}

}  // namespace

namespace hx::arrows {
std::size_t shown_count() { return arrow_state().shown + arrow_state().curves.size(); }
void clear_all() { arrow_state() = {}; }
void check_leftovers(bool on) { settings().check_leftovers = on; }
}  // namespace hx::arrows

int b601(const double point[3], const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, vector);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || vector == nullptr) return 1;
    Arrow a{};
    std::copy(point, point + 3, a.point_and_vector.begin());
    std::copy(vector, vector + 3, a.point_and_vector.begin() + 3);
    arrow_state().drawn.push_back(a);
    ++arrow_state().shown;
    return 0;
}

int b609(const double point[3], const double vector[3]) { return erase(__func__, point, vector); }
int b601i(const double point[3], const double vector[3]) { return erase(__func__, point, vector); }

int b601c(tag_t curve, int direction, int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, direction, code);
    if (call.programmed()) return call.result<int>();
    auto& curves = arrow_state().curves;
    curves.erase(std::remove(curves.begin(), curves.end(), curve), curves.end());
    if (code == 1) curves.push_back(curve);
    return 0;
}
