// Fit Spline: what goes into the host's curve fitting and in which order.
// The fit data is rebuilt from the gathered points (keeping the end
// conditions), the parameters of the fit method applied, validated, and the
// result spline created once and refitted in place; a spline picked for
// editing is read back, and curves and auxiliary splines are sampled.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxeval/bcev.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxmessages/messages.h"
#include "hxmodel/curve_update.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxsketch/skutil.h"
#include "hxsteps/edited_list.h"
#include "studio_curves/ftsp_ui_int.h"

namespace {

constexpr const char* kSource = "ftsp_ui_update";
// The least number of samples asked for; curves with more poles, or auxiliary splines with more
// points, ask for as many as those.
constexpr int kMinSamples = 100;
// A squared distance, so points closer than 1e-10 are taken as one.
constexpr double kDuplicate2 = 1e-20;  // squared distance of points taken as one

// The copy comes from SM_alloc and must be released with SM_free. Null comes back for null or
// empty input and for a failed allocation, so callers set a count only after checking the pointer.
// The bytes are copied raw, so T must be a plain type.
template <typename T>
T* host_copy(const T* values, int n) {
    if (values == nullptr || n <= 0) return nullptr;
    auto* block = static_cast<T*>(SM_alloc(static_cast<std::size_t>(n) * sizeof(T)));
    if (block != nullptr) std::memcpy(block, values, static_cast<std::size_t>(n) * sizeof(T));
    return block;
}

double distance2(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Takes the pointer by reference and nulls it, so a second call does nothing. The scope guards
// below depend on that: nulling the local pointer is how an evaluator is handed over to the
// record.
void free_evaluator(void*& evaluator) {
    if (evaluator != nullptr) evcrvf(evaluator);
    evaluator = nullptr;
}

// The caller owns the evaluator it gets and releases it with free_evaluator; a nonzero status
// gives null.
void* evaluator_of(tag_t curve) {
    int form = 0;
    void* evaluator = nullptr;
    if (evcrvu(curve, &form, &evaluator) != 0) return nullptr;
    return evaluator;
}

// A spline that cannot be fitted is put to sleep rather than deleted, so its tag stays valid and
// ftsp_ui_edit_fitted_spline can wake it later. One that already sleeps is left alone, which
// avoids asking for another layout.
void sleep_spline(FTSP_UI_DATA_s* data) {
    if (RM_ask_sleep_state(data->spline)) return;
    gt316(data->spline);
    RM_set_sleep_state(data->spline, true);
    data->flags |= FTSP_REQ_LAYOUT;
}

// The flag records whether the template knots are attached to the present fit data. It must drop
// to 0 whenever that data is freed or detached, or the next attach would be skipped.
void detach_template_knots(FTSP_UI_DATA_s* data) {
    if (data->knots_attached == 0 || data->fit_bcdf == nullptr) return;
    BCDF_detach_knot_sequence(data->fit_bcdf);
    data->knots_attached = 0;
}

// Samples of an evaluator at n (or more) parameters: points, and the
// parameters when asked. False when nothing could be sampled.
bool sample_evaluator(void* evaluator, int n, bool reversed, std::vector<double>& points, std::vector<double>* params) {
    double* parameters = nullptr;
    brevel::ScopeExit free_parameters([&parameters] { SM_free(parameters); });
    // The count is passed by address and may come back changed, so the arrays are sized from n
    // only after this call.
    if (BCEV_sample_parameters(evaluator, 2, &n, &parameters) != 0 || parameters == nullptr || n < 2) return false;
    points.assign(static_cast<std::size_t>(n) * 3, 0.0);
    if (params) params->assign(parameters, parameters + n);
    for (int i = 0; i < n; ++i) {
        // With n = 100 and reversed set, sample 0 is taken at parameter 99, so the points run from
        // the curve's end to its start; the parameters are then rewritten in the same order.
        const int k = reversed ? n - 1 - i : i;
        double out[9]{};
        evcrve(evaluator, parameters[k], 0, out);
        std::memcpy(&points[static_cast<std::size_t>(i) * 3], out, 3 * sizeof(double));
        if (params && reversed) (*params)[static_cast<std::size_t>(i)] = parameters[k];
    }
    return true;
}

// Hands sampled points (and parameters and types) to the record as host blocks.
void adopt_samples(FTSP_UI_DATA_s* data, const std::vector<double>& points, const std::vector<double>* params,
                   const std::vector<int>* types) {
    // The old blocks go first and the count is set only once the new points exist, so a failed
    // allocation leaves an empty record rather than a count without points.
    ftsp_ui_free_points(data);
    const int n = static_cast<int>(points.size() / 3);
    if (n == 0) return;
    data->points = host_copy(points.data(), n * 3);
    if (data->points == nullptr) return;
    data->point_count = n;
    if (params) data->params = host_copy(params->data(), n);
    if (types) data->point_types = host_copy(types->data(), n);
}

// ---------------------------------------------------------------- end conditions

void save_end_conditions(FTSP_UI_DATA_s* data, const BCDF_s* fit) {
    // The levels are 0 for nothing, 1 for a tangent and 2 for a tangent with curvature. Slots are
    // packed, not fixed per end: if only the last point has a tangent, it goes into slot 0.
    // restore_end_conditions walks the ends in the same order and must keep doing so.
    data->start_level = data->end_level = 0;
    const int last = BCDF_return_num_of_points(fit) - 1;
    int slot = 0;
    for (int end = 0; end < 2; ++end) {
        const int index = end == 0 ? 0 : last;
        int& level = end == 0 ? data->start_level : data->end_level;
        if (index < 0 || BCDF_slope_at_point(fit, index) != 1) continue;
        int tangent_type = 0;  // the tangent type is not kept
        BCDF_copy_single_3d_slope(fit, index, data->end_slopes[slot], &tangent_type);
        level = 1;
        if (BCDF_curvature_at_slope(fit, index) == 1) {
            BCDF_copy_single_3d_crvatr(fit, index, data->end_curvatures[slot], &data->end_curvature_types[slot]);
            level = 2;
        }
        ++slot;
    }
}

// Puts the saved tangents and curvatures into new fit data, at its first and
// last parameters (the record's members, set directly).
void restore_end_conditions(FTSP_UI_DATA_s* data, BCDF_s* fit) {
    if (data->start_level == 0 && data->end_level == 0) return;
    const double* params = BCDF_return_param_array(fit);
    const int n = BCDF_return_num_of_points(fit);
    if (params == nullptr || n < 2) return;
    std::vector<double> slopes, slope_params, curvatures, curvature_params;
    std::vector<int> slope_types, curvature_types;
    int slot = 0;
    for (int end = 0; end < 2; ++end) {
        const int level = end == 0 ? data->start_level : data->end_level;
        if (level == 0) continue;
        // The parameter is taken from the new fit data, because the number of points and their
        // parameters may differ from those the conditions were saved from.
        const double t = params[end == 0 ? 0 : n - 1];
        slopes.insert(slopes.end(), data->end_slopes[slot], data->end_slopes[slot] + 3);
        slope_params.push_back(t);
        // The type is fixed at 2 because save_end_conditions drops the original one.
        slope_types.push_back(2);
        if (level == 2) {
            curvatures.insert(curvatures.end(), data->end_curvatures[slot], data->end_curvatures[slot] + 3);
            curvature_params.push_back(t);
            curvature_types.push_back(data->end_curvature_types[slot]);
        }
        ++slot;
    }
    // At least one level is nonzero here, so there is at least one slope; curvatures may be
    // absent, and their members are then left untouched.
    const int n_slopes = static_cast<int>(slope_params.size());
    fit->slopes = PNTLST_create_from_list_of_pts(n_slopes, 3, slopes.data());
    fit->slope_params = PNTLST_create_from_list_of_pts(n_slopes, 1, slope_params.data());
    fit->slope_types = host_copy(slope_types.data(), n_slopes);
    const int n_curvatures = static_cast<int>(curvature_params.size());
    if (n_curvatures > 0) {
        fit->curvatures = PNTLST_create_from_list_of_pts(n_curvatures, 3, curvatures.data());
        fit->curvature_params = PNTLST_create_from_list_of_pts(n_curvatures, 1, curvature_params.data());
        fit->curvature_types = host_copy(curvature_types.data(), n_curvatures);
    }
    // The saved conditions are used once; a later rebuild has to save them again from its source.
    data->start_level = data->end_level = 0;
}

// ---------------------------------------------------------------- parameters

int ask_fit_method(const BCDF_s* fit) {
    // A positive segment count wins even if a tolerance is stored too; data with neither is taken
    // as fitted to a template's knots.
    if (BCDF_return_ls_num_of_segments(fit) > 0) return FTSP_FIT_SEGMENTS;
    if (BCDF_return_ls_tolerance(fit) >= BCDF_NO_TOLERANCE) return FTSP_FIT_TOLERANCE;
    return FTSP_FIT_TEMPLATE;
}

void apply_fit_parameters(FTSP_UI_DATA_s* data) {
    BCDF_s* fit = data->fit_bcdf;
    // The order is the degree plus one, so degree 3 gives order 4. For the template method the
    // template's own degree replaces the user's, since its knot sequence belongs to that degree,
    // but only once knots have been read.
    int order = data->degree + 1;
    switch (data->fit_method) {
    case FTSP_FIT_SEGMENTS:
        BCDF_change_number_of_segments(fit, data->segments);
        BCDF_set_ls_uniform_segments(fit, data->uniform_segments);
        break;
    case FTSP_FIT_TOLERANCE:
        BCDF_change_tolerance(fit, data->tolerance);
        BCDF_set_ls_uniform_segments(fit, false);
        break;
    default:
        if (data->template_knots != nullptr) order = data->template_degree + 1;
        BCDF_change_number_of_segments(fit, 0);
        BCDF_set_ls_uniform_segments(fit, false);
        break;
    }
    BCDF_change_order(fit, order);
}

void reread_template(FTSP_UI_DATA_s* data) {
    // With no template curve the knots already in the record stay. That matters after a template
    // fit is read for editing, where the knots come from the spline itself.
    if (data->template_curve == NULL_TAG) return;
    void* evaluator = evaluator_of(data->template_curve);
    brevel::ScopeExit free_template_evaluator([&evaluator] { free_evaluator(evaluator); });
    ftsp_ui_read_template(data, evaluator);
}

// ---------------------------------------------------------------- sampling

void sample_target_curve(FTSP_UI_DATA_s* data) {
    // Finds where the first and last auxiliary points fall on the target, limits the evaluator to
    // the stretch between them and samples it from the first point towards the last. Fewer than
    // two auxiliary points leave the record without samples.
    const BCDF_s* aux = data->aux_bcdf;
    if (aux == nullptr || BCDF_return_num_of_points(aux) < 2) return;
    void* evaluator = evaluator_of(data->target);
    if (evaluator == nullptr) return;
    brevel::ScopeExit free_target_evaluator([&evaluator] { free_evaluator(evaluator); });
    const BCURVE_DATA* curve = evcrv_ask_bcurve(evaluator);
    double range[2]{};
    evcrvp(evaluator, range);
    double first[3], last[3];
    BCDF_copy_single_3d_point(aux, 0, first);
    BCDF_copy_single_3d_point(aux, BCDF_return_num_of_points(aux) - 1, last);
    double u[2] = {range[0], range[1]};
    if (curve != nullptr) {
        // A spline's usable range runs from knots[order - 1] to knots[n_poles]: with order 4 and 7
        // poles, from knots[3] to knots[7]. The fraction t is clamped to 0..1 and scaled into it,
        // so t = 0.25 on a range of 0 to 4 gives 1.
        const double k0 = curve->knots[curve->order - 1], k1 = curve->knots[curve->n_poles];
        for (int i = 0; i < 2; ++i) {
            double t = -1, foot[3];
            em015a(curve, i == 0 ? first : last, &t, foot);
            u[i] = k0 + std::clamp(t, 0.0, 1.0) * (k1 - k0);
        }
    }
    bool reversed = false;
    // The points may have been picked against the curve's direction. Feet at 3 and 1 become the
    // range 1 to 3, and sampling backwards keeps the samples in the order the points were placed.
    if (u[0] > u[1]) {
        std::swap(u[0], u[1]);
        reversed = true;
    }
    // Both ends falling on the same spot would leave no stretch to sample, so the whole curve is
    // used; otherwise the stretch is kept inside the evaluator's own range.
    if (u[1] - u[0] < 1e-10) {
        u[0] = range[0];
        u[1] = range[1];
    } else {
        u[0] = std::max(u[0], range[0]);
        u[1] = std::min(u[1], range[1]);
    }
    ev_crv_set_p(evaluator, u);
    std::vector<double> points;
    if (sample_evaluator(evaluator, kMinSamples, reversed, points, nullptr)) adopt_samples(data, points, nullptr, nullptr);
}

bool create_aux_spline(FTSP_UI_DATA_s* data) {
    if (data->error_code != FTSP_ERR_NONE || data->aux_bcdf == nullptr || BCDF_return_num_of_points(data->aux_bcdf) < 2)
        return false;
    // The evaluator belongs to the guard until the spline exists. Only then do spline and
    // evaluator enter the record together, so a failure leaves the record as it was.
    void* exact = BCEV_create_exact(data->aux_bcdf);
    if (exact == nullptr) return false;
    brevel::ScopeExit free_exact([&exact] { free_evaluator(exact); });
    const tag_t spline = BC_generate_eid(data->aux_bcdf, exact, 1);
    if (spline == NULL_TAG) return false;
    data->aux_spline = spline;
    data->aux_curve = exact;
    exact = nullptr;
    ES_write_font(spline, 2);  // dashed
    return true;
}

// Works with either part absent, and leaves both the evaluator pointer and the tag null. The
// entity is deleted without a model update.
void delete_aux_spline(FTSP_UI_DATA_s* data) {
    free_evaluator(data->aux_curve);
    if (data->aux_spline != NULL_TAG) {
        UPDATE_log_entity_to_delete(data->aux_spline);
        UPDATE_do_delete_no_update();
    }
    data->aux_spline = NULL_TAG;
}

bool update_aux_spline(FTSP_UI_DATA_s* data) {
    if (data->aux_bcdf == nullptr || BCDF_return_num_of_points(data->aux_bcdf) < 2) {
        delete_aux_spline(data);
        return false;
    }
    // The order has to be set before the evaluator is rebuilt, because the new curve is made from
    // this data.
    BCDF_change_order(data->aux_bcdf, ftsp_ui_suggest_order_for_aux_bcdf(data));
    void* evaluator = BCEV_edit_exact(data->aux_bcdf, data->aux_curve, 1);
    // The old evaluator is freed only once a new one exists, so a failed edit leaves the previous
    // curve in the record.
    if (evaluator == nullptr) return false;
    free_evaluator(data->aux_curve);
    data->aux_curve = evaluator;
    BC_update_curve(data->aux_spline, data->aux_bcdf, evaluator);
    DSS_REGEN_regen_object(data->aux_spline);
    return true;
}

void sample_aux_spline(FTSP_UI_DATA_s* data) {
    const BCDF_s* aux = data->aux_bcdf;
    if (aux == nullptr || data->aux_spline == NULL_TAG || data->aux_curve == nullptr) return;
    const int n_aux = BCDF_return_num_of_points(aux);
    if (n_aux < 2) return;
    // 30 auxiliary points give a request for 100 samples, 150 points one for 150, so there are not
    // fewer samples asked for than points to match to them.
    std::vector<double> points, params;
    if (!sample_evaluator(data->aux_curve, std::max(kMinSamples, n_aux), false, points, &params)) return;
    const int n = static_cast<int>(params.size());
    std::vector<int> types(static_cast<std::size_t>(n), 0);
    // Types are transferred before the samples are adopted because the transfer also moves samples
    // onto constrained points. The parameters serve only this matching and are not handed to the
    // record.
    ftsp_ui_transfer_point_types(aux, n, points.data(), params.data(), types.data());
    adopt_samples(data, points, nullptr, &types);
    ftsp_ui_project_points(data);
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

void ftsp_ui_free_points(FTSP_UI_DATA_s* data) {
    double* points = data->points;
    double* params = data->params;
    int* types = data->point_types;
    // The fields are cleared before anything is freed, so the record never points at released
    // blocks.
    data->points = data->params = nullptr;
    data->point_types = nullptr;
    data->point_count = 0;
    brevel::end_all([points] { SM_free(points); }, [params] { SM_free(params); }, [types] { SM_free(types); });
}

void ftsp_ui_free_template_knots(FTSP_UI_DATA_s* data) {
    double* knots = data->template_knots;
    data->template_knots = nullptr;
    data->template_knot_count = 0;
    SM_free(knots);
}

bool ftsp_ui_has_duplicate_points(const BCDF_s* data) {
    if (data == nullptr || data->points == nullptr) return false;
    // Only neighbours in the list are compared. A closed shape whose last point repeats its first
    // is therefore not a duplicate, as long as it has points between them.
    for (int i = 1; i < data->n_points; ++i)
        if (distance2(data->points + 3 * (i - 1), data->points + 3 * i) < kDuplicate2) return true;
    return false;
}

// Counts one for each auxiliary point, one for each end tangent and one for each end curvature,
// then clamps to orders 2 to 4. Two points with a tangent at both ends give 4, a cubic; three
// plain points give 3; ten points give 4. Without auxiliary data the user's degree decides, under
// the same clamp.
int ftsp_ui_suggest_order_for_aux_bcdf(const FTSP_UI_DATA_s* data) {
    int order = data->degree + 1;
    if (const BCDF_s* aux = data->aux_bcdf) {
        const int n = BCDF_return_num_of_points(aux);
        order = n;
        for (int index : {0, n - 1}) {
            if (BCDF_slope_at_point(aux, index) != 1) continue;
            ++order;
            if (BCDF_curvature_at_slope(aux, index) == 1) ++order;
        }
    }
    return std::clamp(order, 2, 4);
}

// Marks with type 1 the samples that stand for constrained auxiliary points and moves each onto
// the exact point. Ends go to ends; interior points are matched by parameter when the samples have
// parameters, otherwise by distance. All types are reset first.
void ftsp_ui_transfer_point_types(const BCDF_s* aux, int n, double* samples, const double* sample_params, int* types) {
    if (n <= 0) return;
    std::fill(types, types + n, 0);
    const int* aux_types = aux != nullptr ? aux->constraint_types : nullptr;
    const double* aux_params = aux != nullptr ? aux->params : nullptr;
    // With nothing to match against, only the two end samples are constrained, and the samples
    // keep their positions.
    if (aux_types == nullptr || aux_params == nullptr) {
        types[0] = types[n - 1] = 1;
        return;
    }
    const int m = aux->n_points;
    const auto take = [&](int aux_index, int sample) {
        std::memcpy(samples + 3 * sample, aux->points + 3 * aux_index, 3 * sizeof(double));
        types[sample] = 1;
    };
    if (aux_types[0] == 1) take(0, 0);
    if (aux_types[m - 1] == 1) take(m - 1, n - 1);
    if (n < 3) return;
    if (sample_params != nullptr) {
        const double a0 = aux_params[0], a1 = aux_params[m - 1];
        const double s0 = sample_params[0], s1 = sample_params[n - 1];
        // The cursor only moves on past samples below the mapped parameter, which relies on both
        // parameter lists ascending. It stays within 1 to n - 2, so an interior point never
        // replaces an end sample.
        int cursor = 1;
        for (int j = 1; j < m - 1; ++j) {
            if (aux_types[j] != 1) continue;
            // Scales the auxiliary parameter into the samples' range. With auxiliary parameters 0
            // to 1 and samples at 0, 1, ... 10, a point at 0.34 maps to 3.4; the cursor stops at
            // sample 4 and steps back to 3, which is nearer. Equal end parameters would divide by
            // zero, so they map to the first sample.
            const double mapped = a1 != a0 ? s0 + (aux_params[j] - a0) / (a1 - a0) * (s1 - s0) : s0;
            while (cursor < n - 2 && mapped > sample_params[cursor]) ++cursor;
            if (cursor > 1 && std::fabs(mapped - sample_params[cursor - 1]) < std::fabs(mapped - sample_params[cursor]))
                --cursor;
            take(j, cursor);
        }
        return;
    }
    // Without sample parameters each interior constrained point takes the nearest interior sample
    // that is still free. A sample already of type 1 is skipped, so no two points share one, and
    // points left over when none is free are dropped.
    for (int j = 1; j < m - 1; ++j) {
        if (aux_types[j] != 1) continue;
        int best = -1;
        double best_d = 0;
        for (int i = 1; i <= n - 2; ++i) {
            if (types[i] == 1) continue;
            const double d = distance2(aux->points + 3 * j, samples + 3 * i);
            if (best < 0 || d < best_d) best = i, best_d = d;
        }
        if (best >= 0) take(j, best);
    }
}

void ftsp_ui_read_template(FTSP_UI_DATA_s* data, void* evaluator) {
    const BCURVE_DATA* curve = evaluator != nullptr ? evcrv_ask_bcurve(evaluator) : nullptr;
    if (curve == nullptr) {
        ERROR_internal(kSource, __LINE__, "Curve pointer is NULL or curve is not a spline.");
        return;
    }
    data->template_degree = curve->order - 1;
    ftsp_ui_free_template_knots(data);
    // A spline has as many knots as poles plus order: 7 poles of order 4 give 11. The count is
    // stored only if the copy succeeded, so it never describes missing knots.
    const int count = curve->n_poles + curve->order;
    if (count <= 0) return;
    data->template_knots = host_copy(curve->knots, count);
    if (data->template_knots != nullptr) data->template_knot_count = count;
}

// ---------------------------------------------------------------- update steps

void ftsp_ui_read_spline_for_edit(FTSP_UI_DATA_s* data) {
    // A least-squares spline hands its stored data over as the fit data. For any other spline only
    // the end conditions are saved and the curve is sampled, leaving the fit data null for
    // ftsp_ui_update_fit_data to build.
    BCDF_free_structure(data->fit_bcdf);
    data->fit_bcdf = nullptr;
    data->knots_attached = 0;
    if (data->spline == NULL_TAG) {
        ERROR_internal(kSource, __LINE__, "No spline for editing.");
        return;
    }
    BCDF_s* stored = nullptr;
    brevel::ScopeExit free_stored([&stored] { BCDF_free_structure(stored); });
    BC_read_df_data_internal(data->spline, &stored);
    if (stored != nullptr && BCDF_is_least_squares(stored) == 1) {
        // The stored version is read before it is overwritten, because the default constraint
        // types below depend on it.
        const int version = BCDF_ask_algorithm_version(stored);
        BCDF_set_algorithm_version(stored, 1);
        data->degree = BCDF_return_order(stored) - 1;
        data->fit_method = ask_fit_method(stored);
        data->uniform_segments = false;
        if (data->fit_method == FTSP_FIT_SEGMENTS) {
            data->segments = BCDF_return_ls_num_of_segments(stored);
            data->uniform_segments = BCDF_ask_ls_uniform_segments(stored);
        } else if (data->fit_method == FTSP_FIT_TOLERANCE) {
            data->tolerance = BCDF_return_ls_tolerance(stored);
        } else {
            // The spline's own knots become the template. The template curve is cleared to match,
            // which keeps the update from rereading another curve over them.
            if (data->spline_curve == nullptr) data->spline_curve = evaluator_of(data->spline);
            ftsp_ui_read_template(data, data->spline_curve);
            data->flags |= FTSP_REQ_HIGHLIGHT | FTSP_REQ_KEEP_TEMPLATE;
            data->template_curve = NULL_TAG;
            data->keep_template = false;
        }
        if (BCDF_return_constraint_type_array(stored) == nullptr) {
            const int n = stored->n_points;  // the host copies that many types
            std::vector<int> types(static_cast<std::size_t>(n), 0);
            // Old data passed through its ends.
            if (version == 0 && n > 0) types.front() = types.back() = 1;
            BCDF_add_constraint_type_array(stored, types.data());
        }
        // Ownership moves to the record; nulling the local keeps the guard from freeing it.
        data->fit_bcdf = stored;
        stored = nullptr;
        return;
    }
    if (stored != nullptr) save_end_conditions(data, stored);
    free_stored.end();
    if (data->spline_curve == nullptr) data->spline_curve = evaluator_of(data->spline);
    const BCURVE_DATA* curve = data->spline_curve != nullptr ? evcrv_ask_bcurve(data->spline_curve) : nullptr;
    if (curve == nullptr || RM_ask_entity_type(data->spline) != ENTITY_TYPE_SPLINE) {
        ERROR_internal(kSource, __LINE__, "No curve for eid or curve is not a spline.");
        return;
    }
    data->degree = curve->order - 1;
    std::vector<double> points, params;
    // The parameters are kept along with the points so that the rebuilt fit starts from the
    // spline's own parametrization.
    if (sample_evaluator(data->spline_curve, std::max(kMinSamples, curve->n_poles), false, points, &params))
        adopt_samples(data, points, &params, nullptr);
    // This request makes the update build fit data from the samples; the tolerance method is
    // chosen without changing the tolerance value.
    data->flags |= FTSP_REQ_POINTS;
    data->fit_method = FTSP_FIT_TOLERANCE;
}

void ftsp_ui_resample(FTSP_UI_DATA_s* data) {
    // The record starts empty, so any branch that samples nothing leaves no points. With the
    // points request raised at the end, the next update then drops the fit data instead of keeping
    // an outdated one.
    ftsp_ui_free_points(data);
    if (ftsp_ui_has_duplicate_points(data->aux_bcdf)) {
        delete_aux_spline(data);
        data->error_code = FTSP_ERR_DUPLICATE_POINTS;
        data->flags |= FTSP_REQ_SHOW_ERROR;
    } else if (ftsp_ui_use_auxiliary_spline(data)) {
        // An existing auxiliary spline is refitted in place and a missing one created. Sampling
        // follows in either case and gives nothing when there is no auxiliary spline or curve.
        if (data->aux_spline != NULL_TAG)
            update_aux_spline(data);
        else if (create_aux_spline(data))
            data->flags |= FTSP_REQ_LAYOUT;
        sample_aux_spline(data);
    } else if (data->aux_bcdf != nullptr) {
        BCDF_change_order(data->aux_bcdf, data->degree + 1);
        // Only a curve target supplies samples here; for any other target the points stay empty.
        if (ftsp_ui_target_is_curve(data)) sample_target_curve(data);
    }
    // A first placed point is kept and waits for the next: the status line
    // says why no fit shows yet.
    if (data->aux_bcdf != nullptr && BCDF_return_num_of_points(data->aux_bcdf) < 2)
        mtStatusArea(ftsp_ui_error_text(FTSP_ERR_POINTS_FOR_DEGREE));
    data->flags |= FTSP_REQ_POINTS;
}

void ftsp_ui_update_fit_data(FTSP_UI_DATA_s* data) {
    // A snapshot of the requests as they came in. The steps below raise further flags in the
    // record, and the tests that must see those read data->flags instead.
    const std::uint32_t f = data->flags;
    const bool rebuild = (f & (FTSP_REQ_RESAMPLE | FTSP_REQ_POINTS)) || data->fit_bcdf == nullptr;
    bool apply = f & (FTSP_REQ_DEGREE | FTSP_REQ_SEGMENTS | FTSP_REQ_UNIFORM | FTSP_REQ_TOLERANCE);
    bool read_template = false;
    // A change of method reapplies its parameters and, for the template method, reads the knots
    // again; without it, a template request alone triggers the reading.
    if (f & FTSP_REQ_FIT_METHOD) {
        data->flags |= FTSP_REQ_FIT;
        apply = true;
        read_template = data->fit_method == FTSP_FIT_TEMPLATE;
    } else {
        read_template = f & FTSP_REQ_TEMPLATE;
    }
    bool attach = false;
    if (rebuild) {
        if (data->point_count > 0 && data->points != nullptr) {
            // End conditions come from the auxiliary data when resampling, else from the old fit
            // data, and must be saved before that is freed. With neither source, as after reading
            // an ordinary spline for editing, the conditions saved by that reading remain and are
            // restored below.
            const BCDF_s* source = ftsp_ui_use_resampling(data) && data->aux_bcdf ? data->aux_bcdf : data->fit_bcdf;
            if (source != nullptr) save_end_conditions(data, source);
            const int version = data->fit_bcdf != nullptr ? BCDF_ask_algorithm_version(data->fit_bcdf) : 1;
            BCDF_free_structure(data->fit_bcdf);
            data->fit_bcdf = nullptr;
            data->knots_attached = 0;
            BCDF_s* fit = BCDF_create_df_from_pts(data->points, data->point_count, 3, 1);
            if (fit == nullptr) {
                // The points stay the record's: the next update tries again
                // with them, and no point the user placed is lost.
                ERROR_internal(kSource, __LINE__, "Cannot create fit_bcdf data for spline fitting from points.");
            } else {
                data->points = nullptr;  // the fit data holds them now
                data->fit_bcdf = fit;
                BCDF_set_algorithm_version(fit, version);
                if (data->params != nullptr) std::memcpy(BCDF_return_param_array(fit), data->params,
                                                         static_cast<std::size_t>(data->point_count) * sizeof(double));
                // Comes after the parameters are copied in, because the end conditions are placed
                // at the first and last parameter of the new data.
                restore_end_conditions(data, fit);
                BCDF_convert_to_least_squares(fit);
                std::vector<int> types(static_cast<std::size_t>(data->point_count), 0);
                // Types worked out with the auxiliary samples are used as they are. Otherwise they
                // are derived here without parameters, so interior points are matched by distance
                // and the fit data's own points are moved.
                if (data->point_types != nullptr)
                    std::copy(data->point_types, data->point_types + data->point_count, types.begin());
                else
                    ftsp_ui_transfer_point_types(data->aux_bcdf, data->point_count, BCDF_return_df_point_array(fit),
                                                 nullptr, types.data());
                BCDF_add_constraint_type_array(fit, types.data());
                apply = true;
                attach = data->fit_method == FTSP_FIT_TEMPLATE;
                // The points pointer is already null, so this releases only the parameters and
                // types. It also sets the count to 0, so it has to follow the steps that use it.
                ftsp_ui_free_points(data);
            }
        } else {
            BCDF_free_structure(data->fit_bcdf);
            data->fit_bcdf = nullptr;
            data->knots_attached = 0;
        }
        data->flags |= FTSP_REQ_FIT;
    }
    if (read_template && data->template_curve != NULL_TAG) {
        reread_template(data);
        data->flags |= FTSP_REQ_FIT;
        apply = attach = true;
    }
    if (data->fit_bcdf == nullptr) return;
    // The flag keeps the knots from being attached twice to the same fit data; a rebuild resets it
    // because the new data has none.
    if (attach && data->template_knots != nullptr && data->knots_attached == 0) {
        BCDF_attach_knot_sequence(data->fit_bcdf, data->template_knot_count, data->template_knots);
        data->knots_attached = 1;
    }
    if (apply) {
        apply_fit_parameters(data);
        data->flags |= FTSP_REQ_FIT;
    }
    if (data->flags & (FTSP_REQ_FIT_DATA_EDITED | FTSP_REQ_TOGGLES | FTSP_REQ_HANDLES)) data->flags |= FTSP_REQ_FIT;
    // The check comes last because it reads the order and segment count that the steps above may
    // have changed.
    if (data->flags & FTSP_REQ_FIT) ftsp_ui_check_fit_data(data);
}

void ftsp_ui_check_fit_data(FTSP_UI_DATA_s* data) {
    const BCDF_s* fit = data->fit_bcdf;
    if (fit == nullptr) return;
    const int k = BCDF_return_order(fit), d = k - 1, n = BCDF_return_num_of_points(fit);
    // A failure stores its code and asks for the message to be shown. The code also blocks
    // ftsp_ui_create_fitted_spline and ftsp_ui_edit_fitted_spline until a later check resets it.
    const auto fail = [data](int code) {
        data->error_code = code;
        data->flags |= FTSP_REQ_SHOW_ERROR;
    };
    if (d > FTSP_MAX_DEGREE) return fail(FTSP_ERR_DEGREE_HIGH);
    if (k < 2) return fail(FTSP_ERR_DEGREE_LOW);
    // A curve of degree d needs at least d + 1 points, so degree 3 with 3 points fails and with 4
    // passes.
    if (d >= n) return fail(FTSP_ERR_POINTS_FOR_DEGREE);
    switch (data->fit_method) {
    case FTSP_FIT_TOLERANCE:
        data->error_code = FTSP_ERR_NONE;
        return;
    case FTSP_FIT_TEMPLATE:
        if (data->template_knots == nullptr) {
            data->error_code = FTSP_ERR_NO_TEMPLATE;  // told when the template step is entered
            return;
        }
        // The template's pole count is its knots less the degree less one: 11 knots at degree 3
        // make 7 poles. The points must allow at least that many.
        if (BCDF_ask_max_npoles_for_fit(fit) >= data->template_knot_count - d - 1)
            data->error_code = FTSP_ERR_NONE;
        else
            fail(FTSP_ERR_POINTS_FOR_TEMPLATE);
        return;
    default: {
        const int s = BCDF_return_ls_num_of_segments(fit);
        // A fit with s segments has s + d poles, so if the points allow 10 poles at degree 3, up
        // to 7 segments pass. A count of 0 or less gets its own error.
        if (s > 0 && BCDF_ask_max_npoles_for_fit(fit) - d >= s)
            data->error_code = FTSP_ERR_NONE;
        else
            fail(s > 0 ? FTSP_ERR_POINTS_FOR_SEGMENTS : FTSP_ERR_SEGMENTS);
    }
    }
}

namespace {
// Does nothing outside an active sketch. A failure is reported, but the spline stays.
void add_to_sketch(tag_t spline) {
    const tag_t sketch = SKET_ask_active_sketch();
    if (sketch == NULL_TAG) return;
    if (SKET_add_new_curve(sketch, spline) != 0 || SKUTIL_update_sketch(sketch, 1) != 0)
        ERROR_internal(kSource, __LINE__, "Failed to add fitted spline to sketch.");
}
}  // namespace

// Answers 1 when the curve interpolates the points, 0 when it only approximates them and 2 when no
// spline was made. Nothing in the record changes until the entity exists.
int ftsp_ui_create_fitted_spline(FTSP_UI_DATA_s* data) {
    BCDF_s* fit = data->fit_bcdf;
    if (data->error_code != FTSP_ERR_NONE || fit == nullptr || BCDF_return_num_of_points(fit) < 2) return 2;
    double errors[2]{};
    logical interpolated = false;
    void* curve = BCEV_create_fitted(fit, 0, errors, &interpolated);
    if (curve == nullptr) return 2;
    brevel::ScopeExit free_curve([&curve] { free_evaluator(curve); });
    const tag_t spline = BC_generate_eid(fit, curve, 1);
    if (spline == NULL_TAG) return 2;
    data->spline = spline;
    data->spline_curve = curve;
    // The record now owns the evaluator, so the guard must find null.
    curve = nullptr;
    data->max_error = errors[0];
    data->avg_error = errors[1];
    data->interpolated = interpolated ? 1 : 0;
    detach_template_knots(data);
    EDITED_LIST_add_to_list(0, spline);
    add_to_sketch(spline);
    DSS_REGEN_regen_object(spline);
    data->edit_offered = false;
    return interpolated ? 1 : 0;
}

// Refits the same entity, keeping its tag, and answers with the same codes as
// ftsp_ui_create_fitted_spline. When no fit is possible the spline is put to sleep.
int ftsp_ui_edit_fitted_spline(FTSP_UI_DATA_s* data) {
    BCDF_s* fit = data->fit_bcdf;
    int result = 2;
    const bool can_fit = data->error_code == FTSP_ERR_NONE && fit != nullptr && BCDF_return_num_of_points(fit) >= 2;
    if (can_fit) {
        // Undoes sleep_spline, so a spline put away after an earlier failure shows again once its
        // data can be fitted.
        if (RM_ask_sleep_state(data->spline)) {
            RM_set_sleep_state(data->spline, false);
            gt315s(data->spline);
            data->flags |= FTSP_REQ_LAYOUT;
        }
        if (data->spline_curve == nullptr) data->spline_curve = evaluator_of(data->spline);
        double errors[2]{};
        logical interpolated = false;
        try {
            BCEV_edit_ev(fit, data->spline_curve, 1, 1, errors, &interpolated);
            result = interpolated ? 1 : 0;
            data->max_error = errors[0];
            data->avg_error = errors[1];
            data->interpolated = interpolated ? 1 : 0;
        } catch (const Norvik::Error::Exception& e) {
            // Only the failed fit is an expected outcome; any other error goes on to the caller,
            // skipping the steps below.
            if (e.askCode() != BCEV_ERR_FIT_FAILED) throw;
            result = 2;  // a fit the host cannot make
        }
        detach_template_knots(data);
        // The entity takes over the new curve only after a successful fit.
        if (result != 2)
            BC_update_curve(data->spline, fit, data->spline_curve);
        else
            sleep_spline(data);
    } else {
        sleep_spline(data);
    }
    AO_replace_reference(data->spline, data->spline);
    DSS_REGEN_regen_object(data->spline);
    // Also runs when the fit was tried and failed, since it depends on the data being fit to try
    // and not on the result. The spline is logged for update under every update method;
    // XS_update_crv is called only for methods 0 and 1.
    if (can_fit) {
        df_delete_dims(data->spline);
        const int method = INFO_CAC_ask_update_method();
        if (method == 0 || method == 1) XS_update_crv(data->spline, 0, nullptr);
        UPDATE_log_entity_to_update(data->spline);
    }
    return result;
}
