// Edge Blend: "Modify Point" and "Modify Setback" move the one selected
// point, or the one selected setback, along its edge in the host's
// point-on-curve dialog. A setback's distance is kept as a length along the
// edge, measured from the vertex it belongs to.
#include <cstdio>
#include <utility>

#include "blends/blend_ui_internal.h"
#include "frame/scope_guards.h"
#include "hxentity/entity.h"
#include "hxeval/evcrv.h"
#include "hxmodelgeom/kfp.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/ui_util_point.h"

namespace {

constexpr int kNothingChanged = -4;

// An evaluator of the edge (through a temporary curve for an edge of a
// solid, deleted when the evaluator goes) and its parameter range.
class EdgeCurve {
public:
    explicit EdgeCurve(tag_t edge) {
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(edge, &type, &subtype);
        tag_t curve = edge;
        if (type == ENTITY_TYPE_SOLID) {
            if (kfp_edge(edge, &srfc1, &curve) != 0) return;
            temporary_ = curve;
        }
        // A constructor that throws runs no destructor: what it made goes here.
        try {
            int form = 0;
            evcrvu(curve, &form, &evaluator_);
            if (evaluator_ != nullptr) evcrvp(evaluator_, range_);
        } catch (...) {
            end_.cancel();
            try {
                release();
            } catch (...) {
                brevel::log_dropped_host_error();
            }
            throw;
        }
    }
    ~EdgeCurve() noexcept(false) {
        end_.run([this] { release(); });
    }
    EdgeCurve(const EdgeCurve&) = delete;
    EdgeCurve& operator=(const EdgeCurve&) = delete;

    bool ok() const { return evaluator_ != nullptr && range_[1] > range_[0]; }
    double at(double normalised) const { return range_[0] + (range_[1] - range_[0]) * normalised; }
    double normalised(double t) const { return (t - range_[0]) / (range_[1] - range_[0]); }
    double length_to(double t) const { return ev_crv_length(evaluator_, range_[0], t, 0.0); }
    double length() const { return length_to(range_[1]); }

private:
    // The evaluator and the temporary curve both go, whichever fails.
    void release() {
        brevel::end_all(
            [this] {
                if (evaluator_ != nullptr) evcrvf(std::exchange(evaluator_, nullptr));
            },
            [this] {
                if (temporary_ == NULL_TAG) return;
                UPDATE_log_entity_to_delete(std::exchange(temporary_, NULL_TAG));
                UPDATE_do_delete_no_update();
            });
    }

    tag_t temporary_ = NULL_TAG;
    void* evaluator_ = nullptr;
    double range_[2] = {0.0, 0.0};
    brevel::GuardEnd end_;
};

}  // namespace

int UI_BLEND__modify_point(BLEND_dialog_data_s* d) {
    if (d->n_selected_points != 1 || d->selected_points[0] >= d->n_points) return kNothingChanged;
    const int row = d->selected_points[0];
    const tag_t edge = d->points[row].edge;
    double t = 0.0, before = 0.0;
    {
        const EdgeCurve curve(edge);
        if (!curve.ok()) return 0;
        before = t = curve.at(d->points[row].parameter);
        char text[UI_UTIL_POINT_TEXT_SIZE] = "";
        const int response = UI_UTIL_modify_point_dialog(edge, &t, text, true);
        if (response != MT_OK_RESPONSE) return response;
        if (t == before) return kNothingChanged;
        t = curve.normalised(t);
    }
    d->changed = true;
    UI_BLEND__move_point(d, row, t);
    return MT_OK_RESPONSE;
}

int UI_BLEND__modify_setback(BLEND_dialog_data_s* d) {
    if (d->n_selected_setbacks != 1) return kNothingChanged;
    int row = d->selected_setbacks[0], v = 0;
    while (v < d->n_setback_vertices && row >= d->setback_vertices[v].n) row -= d->setback_vertices[v++].n;
    if (v == d->n_setback_vertices) return kNothingChanged;
    UI_BLEND_setback_vertex_t& vertex = d->setback_vertices[v];
    const tag_t edge = static_cast<tag_t>(vertex.edges[row]);
    const bool at_start = vertex.at_start[row] != 0;
    // The distance is an expression of the part ("2*r"), as typed into the
    // field; reading only its leading number would start the point elsewhere.
    double distance = 0.0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), vertex.distances[row], &distance) != 0) distance = 0.0;
    const EdgeCurve curve(edge);
    if (!curve.ok()) return 0;
    const double length = curve.length();
    if (!(length > 0.0)) return 0;
    const double before = curve.at(distance / length);
    double t = before;
    char text[UI_UTIL_POINT_TEXT_SIZE] = "";
    const int response = UI_UTIL_modify_point_dialog(edge, &t, text, at_start);
    if (response != MT_OK_RESPONSE) return response;
    if (t == before) return kNothingChanged;
    d->changed = true;
    double measured = curve.length_to(t);
    if (!at_start) measured = length - measured;
    std::snprintf(vertex.distances[row], UI_BLEND_TEXT_SIZE, "%.5f", measured);
    return MT_OK_RESPONSE;
}
