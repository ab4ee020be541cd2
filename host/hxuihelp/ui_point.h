// The point sub-dialog: the user constructs a point (typed coordinates, an
// inferred or snapped position), which the host makes as a point entity of
// the work part. With the repeat flag the dialog stays up and hands out one
// point after another until the user stops.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hxcore/types.h"

struct UIPOS_position_s;

// Point-construction options, in the host's member order.
struct UI_POINT_options_s {
    std::uint8_t inference;    // offer inferred points
    std::uint8_t associative;  // keep the point associative to what it was made from
    std::uint8_t show_offset;  // offer an offset
    std::uint8_t repeat;       // construct points one after another
    std::int32_t method;       // how a point is found: 0 inferred
    std::int32_t create;       // 1 makes a point entity of every point
    std::int32_t offset_kind;
    double offset[3];
    // Objects the constructor may build from: the filter answers non-zero to
    // accept one (null accepts everything), given `filter_data`.
    int (*filter)(tag_t object, void* filter_data);
    void* filter_data;
    // The part the point is made in (NULL_TAG: the work part), the
    // dialog's mode, and the position it offers first: Enter accepts it.
    tag_t part;
    std::int32_t mode;
    std::uint8_t has_default;
    double default_position[3];
    // The command's record, and what it draws while the cursor moves over a
    // view in a step that takes points (null: nothing).
    void* client_data;
    int (*rubber_band)(UIPOS_position_s* position);
};
static_assert(offsetof(UI_POINT_options_s, repeat) == 3);
static_assert(offsetof(UI_POINT_options_s, method) == 4);
static_assert(offsetof(UI_POINT_options_s, create) == 8);

// Answers of UI_POINT_construct.
inline constexpr int UI_POINT_MORE = -2;  // a point was made, the dialog goes on
inline constexpr int UI_POINT_BACK = 1;
inline constexpr int UI_POINT_CANCEL = 2;
inline constexpr int UI_POINT_OK = 3;

// The options a point dialog starts from.
int UI_POINT_init_options(UI_POINT_options_s* options);
// Whether the point subfunction leaves points unmapped by the view (1) or
// not (0), set around a command's point picks (recorded).
int UI_POINT_set_point_no_view_map(int on);
// Waits for the user: typed coordinates make a point entity (a smart point
// of its own coordinates with the associative flag), in `*point`
// (answer UI_POINT_MORE with the repeat flag, else UI_POINT_OK); with a
// default position, Enter makes the point there the same way; Back,
// Cancel and OK end the dialog with `*point` NULL_TAG.
int UI_POINT_construct(const char* title, UI_POINT_options_s* options, tag_t* point);
