// What every B-surface drag loop shares: the preview bracket that runs for
// the whole dialog (Undo locked, edited entity hidden, preview animated,
// menubar buttons unavailable), applying a parameter record through the
// client, the two Reset styles, and small dialog helpers.
#pragma once

#include <initializer_list>
#include <optional>

#include "frame/scope_guards.h"
#include "handles/bs_drag.h"
#include "hxdialog/mt.h"

namespace brevel::bsdrag {

// The menubar buttons a loop makes unavailable.
inline constexpr std::initializer_list<int> kThreeButtons = {7173, 7170, 7174};
inline constexpr std::initializer_list<int> kSevenButtons = {7173, 7170, 7174, 7171, 6146, 16390, 16391};

// How a loop hides what it reshapes.
enum class HideRule {
    IfUsable,     // the edited entity, only when es7034 calls it usable
    Always,       // the edited entity whatever es7034 says
    ParentBody,   // the parent body of the edited face
};

// The host's single-face dialog context and analysis dialog on a face, open
// for the scope.
class AnalysisDialog {
public:
    explicit AnalysisDialog(tag_t face);
    AnalysisDialog(const AnalysisDialog&) = delete;
    AnalysisDialog& operator=(const AnalysisDialog&) = delete;
    ~AnalysisDialog() noexcept(false) { end(); }
    void end();

private:
    brevel::GuardEnd end_;
};

// Surface-analysis display of the edited entity for the scope (loops whose
// edit flag is 0): switched on at entry, its inherited setting put back at exit.
class AnalysisDisplay {
public:
    AnalysisDisplay(const BS_DRAG_client_s* client, int edit_flag);
    AnalysisDisplay(const AnalysisDisplay&) = delete;
    AnalysisDisplay& operator=(const AnalysisDisplay&) = delete;
    ~AnalysisDisplay() noexcept(false) { end(); }
    void end();

private:
    brevel::GuardEnd end_;
    bool active_ = false;
    tag_t second_ = NULL_TAG;
    int remembered_ = 0;
};

// Steps 3 to 8 of a loop's entry, undone in reverse order however the loop
// ends (response, failing client, host exception). `analysis_edit_flag` is
// the edit flag of a loop that shows surface analysis (step 5), none for
// the loops that do not.
class Bracket {
public:
    Bracket(BS_DRAG_animate_s* animate, HideRule hide, std::initializer_list<int> buttons, bool analysis_dialog,
            std::optional<int> analysis_edit_flag = std::nullopt);
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;
    ~Bracket() noexcept(false);

private:
    struct Animation {
        Animation(tag_t entity, int u_lines, int v_lines);
        Animation(const Animation&) = delete;
        Animation& operator=(const Animation&) = delete;
        ~Animation() noexcept(false) { end(); }
        void end();
        tag_t entity;
        brevel::GuardEnd end_;
    };
    UndoButtonLock undo_;
    HiddenEntity hidden_;
    LaterGuard<AnalysisDisplay> analysis_display_;
    LaterGuard<AnalysisDialog> analysis_;
    LaterGuard<Animation> animation_;
    LaterGuard<MenubarButtonsUnavailable> menubar_;
};

// Step 1 of every entry: save the client values, set start pending and modified.
void begin_client(BS_DRAG_client_s* client);

// The entity a loop hides under `rule`.
tag_t entity_to_hide(const BS_DRAG_client_s* client, HideRule rule);

// Rebuilds through the client with `parameters`; redraws the preview on
// success. `status` in is what the loop passes in (pair or single int).
// Returns true when the client reported success.
bool apply(BS_DRAG_animate_s* animate, double* parameters, int* status);

// Copies the loaded poles (keeping the live weights) into the live surface,
// resets its cached evaluations, redraws and restores the client values.
void pole_restore(BS_DRAG_animate_s* animate);

// Replaces the live surface by a full-range copy of the loaded one (after the
// host's soft pre-scale when `pre_scale`), resets its cache, redraws and
// restores the client values. The live surface stays when no copy can be made.
void surface_copy_reset(BS_DRAG_animate_s* animate, bool pre_scale);
// The same without the redraw, for a loop that shows its preview itself;
// false when no copy could be made.
bool copy_loaded_surface(BS_DRAG_animate_s* animate, bool pre_scale);

// The live surface.
BSURF_DATA* live_surface(BS_DRAG_animate_s* animate);
void redraw(BS_DRAG_animate_s* animate);
void restore_client_values(BS_DRAG_client_s* client);
void send_option(BS_DRAG_animate_s* animate, double first, double second, double third);

// Tells the designer that the client could not rebuild the surface.
void report_build_failure();

// Slider and callback helpers of the loops' item dialogs.
// The loops' 0 to 100 sliders, with one or two decimals; the deform loop's
// sliders do not show their value.
const MT_scale_options_s* percent_scale(int decimals, bool show_value = true);
void add_callback(MT_item_s& item, int reason, MT_callback_t callback, void* data);
void show_scale(DLG_cb_data_s* dialog, int item, double value);
void show_choice(DLG_cb_data_s* dialog, int item, int choice);
void set_sensitive(MT_item_s* items, DLG_cb_data_s* dialog, int item, bool sensitive);

}  // namespace brevel::bsdrag
