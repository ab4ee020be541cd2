/*
 * Rounds a dragged length to a power-of-ten step chosen from how long the drag direction appears
 * on screen. A record starts without a vector, DMT_RND_set_vector fills it, and each
 * DMT_RND_round_value measures it afresh in the given view, so a new zoom counts without setting
 * the vector again.
 */
#include "hxuihelp/dmt_rnd.h"

#include <cmath>

#include "hxcore/sm.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/geom_vec.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

struct DMT_RND_data_s {
    bool has_vector;
    int pixels;
    double start[3];
    double end[3];
};

int DMT_RND_create_data(DMT_RND_data_s** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    auto* d = static_cast<DMT_RND_data_s*>(SM_alloc(sizeof(DMT_RND_data_s)));
    if (d == nullptr) {
        *data = nullptr;
        return DMT_RND_ERR_NO_MEMORY;
    }
    *d = DMT_RND_data_s{false, 0, {0, 0, 0}, {0, 0, 0}};
    *data = d;
    return 0;
}

int DMT_RND_set_vector(DMT_RND_data_s* data, int pixels, const double start[3], const double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, pixels, start, end);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || pixels <= 0) return 1;
    data->has_vector = true;
    data->pixels = pixels;
    for (int i = 0; i < 3; ++i) data->start[i] = start[i], data->end[i] = end[i];
    return 0;
}

int DMT_RND_round_value(DMT_RND_data_s* data, tag_t view, double value, double* rounded) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, view, value, rounded);
    *rounded = value;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || !data->has_vector) return 1;
    double a[3], b[3];
    if (MAP_model_to_view(view, data->start, a) != 0 || MAP_model_to_view(view, data->end, b) != 0) return 1;
    const double model_length = hx::geom::distance3(data->start, data->end);
    const double screen_length =
        std::hypot(b[0] - a[0], b[1] - a[1]) * DSS_VIEW_ask_scale_with_zoom(view);
    // A direction with no length or no screen image gives no step: the value stays as copied
    // above, the answer is 0, and the division below never meets a zero length.
    if (model_length <= 1e-12 || screen_length <= 1e-9 * model_length) return 0;
    // With 50 pixels, a model length of 100 and a screen length of 200, 25 model units are
    // covered; a tenth is 2.5, so the step is 1 and 37.4 becomes 37.
    const double covered = data->pixels * model_length / screen_length;
    const double step = std::pow(10.0, std::floor(std::log10(covered / 10.0)));
    *rounded = std::round(value / step) * step;
    return 0;
}

// Only frees the rounding record: the host does not fail it.
const hx::GivesBack DMT_RND_free_data_gives_back{"DMT_RND_free_data"};

void DMT_RND_free_data(DMT_RND_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data) SM_free(data);
}
