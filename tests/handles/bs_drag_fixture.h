// A face with a small B-surface loaded as a drag client would load it, and a
// recording client whose update callback moves the poles.
#pragma once

#include <array>
#include <vector>

#include "handles/bs_drag.h"
#include "support/host_fixture.h"

// The client's own record: the loops' part first, the test's after it.
struct RecordingClient {
    BS_DRAG_client_s base{};
    std::vector<std::vector<double>> updates;  // parameters of every update
    std::vector<int> second_status;            // second int of the status pair
    std::vector<std::array<double, 3>> options;
    std::vector<std::array<double, 3>> starts;  // model points of drag starts
    int parameter_count = 9;
    bool status_pair = true;  // the loop passes two ints (loops 4 and 5)
    bool fail = false;
};

class BsDragTest : public HostTest {
protected:
    static constexpr tag_t kFace = 9001;

    void SetUp() override;
    void TearDown() override;

    // Loads the face (a grid of n_u × n_v poles at z 0, orders as given).
    void load(int n_u = 4, int n_v = 4, int order_u = 4, int order_v = 4);
    BSURF_DATA* live() { return surface.surface->bsurf; }
    std::vector<double> loaded_poles() const;
    std::vector<double> live_poles() const;

    BS_DRAG_definition_s definition{};
    BS_DRAG_surface_s surface{};
    RecordingClient client;
    BS_DRAG_animate_s animate{};
};
