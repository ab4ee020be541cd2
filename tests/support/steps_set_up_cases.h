// Commands whose selection steps cannot be set up: the host's error comes
// after the engine took the command's data and before its run. The error
// passes on (thrown) or ends the command (answered), and the engine has been
// given back through a run while the command's data was alive: nothing stays
// set up and not run, and nothing else the command began is left.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

struct StepsSetUpCase {
    const char* name;
    std::function<void()> start;   // starts the command
    const char* failing = "UI_STEPS_setup_steps";  // a set-up call after the engine is made
    int answered = 0;              // 0: the call throws; else it answers this code
};

inline void expect_each_gives_the_engine_back(const std::vector<StepsSetUpCase>& cases) {
    constexpr int kHostError = 81;
    for (const StepsSetUpCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.answered ? ", answered" : ", thrown"));
        const std::size_t engines = hx::journal().count("UI_STEPS_init_ui_data");
        const std::vector<std::string> left_before = hx::check_balance();
        if (c.answered)
            hx::program_next(c.failing).returns(c.answered);
        else
            hx::program_next(c.failing).throws(kHostError);
        int thrown = 0;
        try {
            c.start();
        } catch (const Norvik::Error::Exception& e) {
            thrown = e.askCode();
        }
        EXPECT_EQ(thrown, c.answered ? 0 : kHostError);
        EXPECT_GT(hx::journal().count("UI_STEPS_init_ui_data"), engines) << "an engine was made";
        EXPECT_EQ(hx::check_balance(), left_before);
    }
}
