// A part with a sheet feature whose faces are of the given kinds, the
// B-surface face carrying a small grid surface: what the swoop and crown
// drags find, load and reshape.
#pragma once

#include <string>
#include <vector>

#include "hxeval/bsurf.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

// A flat grid of n_u × n_v poles with the given orders, lifted to height z.
BSURF_DATA* drag_grid(int n_u, int n_v, int order_u, int order_v, double z = 0);

class DragFeatureTest : public HostTest {
protected:
    void TearDown() override;

    // A sheet of faces of these kinds (JQ_SURF_*); the first B-surface face
    // gets `surface` (a 4 × 4 cubic grid when null; the fixture frees it).
    tag_t sheet(std::vector<int> kinds, BSURF_DATA* surface = nullptr);
    // The faces of the last sheet.
    const std::vector<tag_t>& faces() const { return faces_; }
    // Whether the journal shows the message box with this text.
    bool told(const std::string& text) const;

    FixturePart part{"drag"};

private:
    std::vector<tag_t> faces_;
    std::vector<tag_t> bound_;
};
