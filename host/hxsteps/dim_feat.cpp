// The feature dimensions on screen: the form features' preview dimensions,
// their highlight, and clearing them all.
#include <algorithm>
#include <string>

#include "hxsteps/feat_dialogs.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

struct Dimensions {
    std::vector<tag_t> shown;
    tag_t highlighted = NULL_TAG;
    std::size_t baseline = 0;
};
Dimensions& dims() {
    static Dimensions d;
    return d;
}
const hx::StateRegistrar reset_dims{"preview dimensions", [] { dims() = Dimensions{}; }};
const hx::BalanceRegistrar dims_balance{{
    "preview dimensions",
    [] {
        std::vector<std::string> problems;
        if (dims().shown.size() > dims().baseline)
            problems.push_back(std::to_string(dims().shown.size() - dims().baseline) +
                               " preview dimension(s) left on screen (DIM_FEAT_delete_all)");
        return problems;
    },
    [] { dims().baseline = dims().shown.size(); },
}};

const hx::ParameterNames boss_names{"DIM_FEAT_boss", {"point", "direction", "table", "dimensions"}};

}  // namespace

// Taking the preview dimensions off the screen only takes back what the
// previews showed; nothing of the model or its undo history changes.
const hx::GivesBack DIM_FEAT_delete_all_gives_back{"DIM_FEAT_delete_all"};
void DIM_FEAT_delete_all() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    dims().shown.clear();
    dims().highlighted = NULL_TAG;
}

int DIM_FEAT_boss(const double point[3], const double direction[3], const DIM_FEAT_value_s table[3],
                  tag_t dimensions[3]) {
    if (dimensions) std::fill(dimensions, dimensions + 3, NULL_TAG);
    hx::HostCall call(HX_CALL_SITE(__func__), point, direction, table, dimensions);
    if (call.programmed()) return call.result<int>();
    if (!point || !direction || !table || !dimensions) return 1;
    for (int i = 0; i < 3; ++i) {
        dimensions[i] = hx::model::new_tag();
        dims().shown.push_back(dimensions[i]);
    }
    hx::journal().add_event("dimensions.shown", {std::to_string(table[0].value), std::to_string(table[1].value),
                                                 std::to_string(table[2].value)});
    return 0;
}

int DIM_FEAT_highlight(tag_t dimension) {
    hx::HostCall call(HX_CALL_SITE(__func__), dimension);
    if (call.programmed()) return call.result<int>();
    const auto& shown = dims().shown;
    if (std::find(shown.begin(), shown.end(), dimension) == shown.end()) return DIM_FEAT_ERR_NO_DIMENSION;
    dims().highlighted = dimension;
    return 0;
}

int DIM_FEAT_display_default(int count, const tag_t* dimensions) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, dimensions);
    if (call.programmed()) return call.result<int>();
    dims().highlighted = NULL_TAG;
    return 0;
}

namespace hx::dim_feat {
const std::vector<tag_t>& shown() { return dims().shown; }
tag_t highlighted() { return dims().highlighted; }
}  // namespace hx::dim_feat
