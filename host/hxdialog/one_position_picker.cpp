// The one-position picker on a gesture context of its own.
#include "hxdialog/one_position_picker.h"

#include <set>
#include <string>
#include <vector>

#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// State shared by all pickers: one data record, overwritten by an activation or a pick of
// whichever picker, and the set of pickers constructed but not yet destroyed.
struct PickerState {
    GIT_one_pp_data_s data{};
    std::set<const Norvik::GitUI::OnePositionPicker*> alive;
    std::size_t baseline = 0;
};

PickerState& pickers() {
    static PickerState s;
    return s;
}

// Pickers belong to the command that made them; a reset forgets the data only.
const hx::StateRegistrar reset_pickers{"one-position data", [] { pickers().data = GIT_one_pp_data_s{}; }};

const hx::BalanceRegistrar pickers_balance{{
    "one-position pickers",
    [] {
        std::vector<std::string> problems;
        // Only the surplus over the baseline counts: with 3 alive and a baseline of 1 the message
        // reports 2. The comparison also keeps the unsigned subtraction from wrapping.
        if (pickers().alive.size() > pickers().baseline)
            problems.push_back(std::to_string(pickers().alive.size() - pickers().baseline) +
                               " one-position picker(s) not deleted");
        return problems;
    },
    [] { pickers().baseline = pickers().alive.size(); },
}};

const char* kClass = "Norvik::GitUI::OnePositionPicker::";

std::string member(const char* name) { return std::string(kClass) + name; }

}  // namespace

GIT_one_pp_data_s* GIT_ask_one_pp_data(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    // The selection is only tested for null; whichever one is passed, the answer is the same
    // static record, which the caller must not free.
    return selection ? &pickers().data : nullptr;
}

namespace Norvik::GitUI {

OnePositionPicker::OnePositionPicker() {
    hx::HostCall call(HX_CALL_SITE(member("OnePositionPicker").c_str()));
    pickers().alive.insert(this);
}

OnePositionPicker::~OnePositionPicker() {
    hx::HostCall call(HX_CALL_SITE(member("~OnePositionPicker").c_str()));
    // The gesture side was given the raw pointer, so it has to drop it before the unique_ptr
    // member destroys the selection.
    if (selection_) hx::gesture::forget(selection_.get());
    pickers().alive.erase(this);
}

void OnePositionPicker::RegisterPickedCallback(PickedCallback callback, void* notification) {
    hx::HostCall call(HX_CALL_SITE(member("RegisterPickedCallback").c_str()), notification);
    callback_ = callback;
    notification_ = notification;
}

int OnePositionPicker::Activate(tag_t planar_object, int option1, int option2) {
    hx::HostCall call(HX_CALL_SITE(member("Activate").c_str()), planar_object, option1, option2);
    if (call.programmed()) return call.result<int>();
    // A second activation is refused before the data is touched, so a point already picked
    // survives it.
    if (selection_) return 1;
    // Clears the point and sketch of an earlier placement, so that a tag in `point` means a pick
    // made since this activation.
    pickers().data = GIT_one_pp_data_s{planar_object, NULL_TAG, NULL_TAG};
    selection_ = std::make_unique<QJUI_selection_s>();
    GIT_init_context(selection_.get(), this);
    GIT_register_gesture_cb(selection_.get(), &OnePositionPicker::gesture);
    return 0;
}

int OnePositionPicker::Deactivate() {
    hx::HostCall call(HX_CALL_SITE(member("Deactivate").c_str()));
    if (call.programmed()) return call.result<int>();
    // Only the context goes away; the one-position data stays readable after deactivation.
    if (selection_ == nullptr) return 1;
    hx::gesture::forget(selection_.get());
    selection_.reset();
    return 0;
}

GIT_one_pp_data_s* OnePositionPicker::AskOnePPData() {
    hx::HostCall call(HX_CALL_SITE(member("AskOnePPData").c_str()));
    return &pickers().data;
}

// A click gives the position: the snapped one when the click snapped, else
// the cursor on the view plane. The callback may delete the picker, so
// nothing of it is touched after the call.
int OnePositionPicker::gesture(void* client, QJUI_selection_s* selection) {
    // The client pointer is the `this` that Activate handed to GIT_init_context.
    auto* picker = static_cast<OnePositionPicker*>(client);
    const int kind = SEL_ask_gesture(selection);
    if (kind != GIT_GESTURE_POSITION && kind != GIT_GESTURE_SNAP_POSITION && kind != GIT_GESTURE_SELECT) return 0;
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection, &pick) != 0) return 0;
    double at[3] = {pick.model[0], pick.model[1], pick.model[2]};
    GIT_snap_data_s snap{};
    // Starts from the cursor position, so a snap gesture whose snap data cannot be read still
    // yields a point.
    if (kind == GIT_GESTURE_SNAP_POSITION && GIT_ask_snap_data(selection, &snap) == 0)
        for (int i = 0; i < 3; ++i) at[i] = snap.position[i];
    // Stored before the callback runs, because the callback reads the pick from the shared data.
    // While the picker stays active, a further click creates another point and replaces this tag.
    pickers().data.point = hx::entity::create_point(CONTEXT_ask_work_part(), {at[0], at[1], at[2]});
    if (picker->callback_) picker->callback_(picker, picker->notification_);
    return 0;
}

}  // namespace Norvik::GitUI
