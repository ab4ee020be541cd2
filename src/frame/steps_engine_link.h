// The application data a command hands the host's selection-steps engine.
// The engine gives it to the command's free callback when a run that started
// ends. When a host error leaves between the engine's set-up and its run, the
// host frees the engine at its command boundary instead, after the command
// (and a record on its stack) is gone: the link the engine holds then
// outlives the command, detached from the record, and that late free
// callback deletes it.
#pragma once

#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

#include "frame/scope_guards.h"
#include "hxsteps/ui_steps.h"

namespace brevel {

template <typename Record>
class StepsEngineLink {
public:
    explicit StepsEngineLink(Record& record) : link_(new Link{&record}) {}
    StepsEngineLink(const StepsEngineLink&) = delete;
    StepsEngineLink& operator=(const StepsEngineLink&) = delete;
    ~StepsEngineLink() {
        if (std::uncaught_exceptions() > errors_at_start_ && engine_holds_ && !link_->freed)
            link_->record = nullptr;  // the engine's free callback, still to come, deletes it
        else
            delete link_;
    }

    // What to hand UI_STEPS_init_ui_data as the application data.
    void* data() const { return link_; }
    // The set-up gave an engine: it holds the link from now on.
    void held_by_engine() { engine_holds_ = true; }
    // The engine was given back unrun (StepsSetup): it holds the link no
    // more, whether its end called the free callback or not.
    void given_back() { engine_holds_ = false; }

    // The record of the application data the engine answers.
    static Record& record(void* data) { return *static_cast<Link*>(data)->record; }
    // For the free callback: the record to release, or null when the command
    // is gone (the link is then deleted here, and the command released it).
    static Record* freeing(void* data) {
        auto* link = static_cast<Link*>(data);
        if (link->record == nullptr) {
            delete link;
            return nullptr;
        }
        link->freed = true;
        return link->record;
    }

private:
    struct Link {
        Record* record;
        bool freed = false;
    };
    Link* link_;
    bool engine_holds_ = false;
    int errors_at_start_ = std::uncaught_exceptions();
};

// The engine gives a record back only at the end of a run, its free callback
// included. A record whose set-up failed after the engine made it is run all
// the same for that, its answer dropped: a record without steps ends at once.
inline void give_back_unrun(UI_STEPS_data_p engine) {
    if (engine != nullptr) UI_STEPS_run_application(engine);
}

// A selection-steps set-up from before the engine is made until its run:
// whatever stops it (an error answered, by return, or thrown) gives the
// command's data back, through the engine's free callback once the engine
// holds it (give_back_unrun), else by `release`. The run takes over.
// `given_back` runs once an engine was given back: a StepsEngineLink the
// engine held hears of it there.
//
//   StepsSetup setup([] { release(nullptr); });
//   int status = UI_STEPS_init_ui_data(..., &setup.engine);
//   if (status != 0) return;
//   return UI_STEPS_run_application(setup.run());
//
//   StepsEngineLink link(record);
//   StepsSetup setup([] {}, [&link] { link.given_back(); });
//
// An engine whose steps are set would show its dialog when given back, so a
// command with set-up calls after its steps hands over there (`run()` right
// after setting the steps): a later host error leaves the engine to the
// host's command boundary, which frees it through the free callback. The
// data must then outlive the command: the module's own, or a StepsEngineLink.
template <typename Release, typename GivenBack = std::nullptr_t>
class StepsSetup {
public:
    explicit StepsSetup(Release release, GivenBack given_back = nullptr)
        : release_(std::move(release)), given_back_(std::move(given_back)) {}
    StepsSetup(const StepsSetup&) = delete;
    StepsSetup& operator=(const StepsSetup&) = delete;
    ~StepsSetup() noexcept(false) {
        end_.run([this] {
            if (engine != nullptr) {
                give_back_unrun(engine);
                if constexpr (!std::is_null_pointer_v<GivenBack>) given_back_();
            } else {
                release_();
            }
        });
    }
    // The engine the run is handed; nothing is given back here any more.
    UI_STEPS_data_p run() {
        end_.cancel();
        return engine;
    }

    UI_STEPS_data_p engine = nullptr;

private:
    Release release_;
    GivenBack given_back_;
    GuardEnd end_;
};

}  // namespace brevel
