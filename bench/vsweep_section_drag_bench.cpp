// One drag event of a section plane in the variational-sweep dialog: a sweep
// of 20 sections whose sketch has 10, 100 or 400 profile curves and half as
// many dimensions. The event moves one section's plane a little; the section
// evaluates the sweep there, replaces its curve copies and dimension copies,
// and puts the model back at the default position.
// Goal: an interactive update, well under a frame once the host's own share
// is taken out; host calls linear in the sketch (the copies are replaced at
// every update), flat in nothing else.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "form_features/vsweep_ui_classes.h"
#include "hxcore/object_class.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodelcore/vsweep.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "standin/host_state.h"
#include "bench_support.h"

namespace {

constexpr int kSections = 20;

class SweepOfSections {
public:
    explicit SweepOfSections(int curves_in_sketch)
        : curve_count(curves_in_sketch), dimension_count(curves_in_sketch / 2) {
        hx::reset_host();
        part = hx::part::create_part("vsweep.prt");
        hx::part::set_work_part(part);
        const tag_t path = line(0, 0, 1000, 0);
        const tag_t sketch = hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        hx::sketch::declare(sketch, "PROFILE");
        std::vector<tag_t> curves;
        for (int i = 0; i < curve_count; ++i) curves.push_back(line(0, i, 0, i + 1));
        hx::sketch::set_members(sketch, curves);
        std::vector<tag_t> sketch_exps;
        for (int j = 0; j < dimension_count; ++j) {
            sketch_exps.push_back(hx::exp::create(part, "d" + std::to_string(j), std::to_string(10 + j)));
            hx::sketch::add_dimension(sketch, hx::entity::create_object(part, ENTITY_TYPE_DIMENSION, 0),
                                      sketch_exps.back());
        }
        const tag_t feature = hx::feature::create_feature(part, {Norvik::VSWEEP_parmsClassId, "SWEEP", {}});
        hx::vsweep::make_sweep(feature, path, 5, sketch);
        parms = static_cast<Norvik::VSWEEP_parms*>(hx::feature::parms_of(feature));
        for (int s = 1; s < kSections; ++s) {
            const double percent = 5.0 * (s + 1);
            std::vector<tag_t> own;
            for (int j = 0; j < dimension_count; ++j)
                own.push_back(hx::exp::create(part, "s" + std::to_string(s) + "_" + std::to_string(j),
                                              std::to_string(10 + j + s)));
            const tag_t position = hx::exp::create(part, "p" + std::to_string(s), std::to_string(percent), EXP_UNITLESS);
            parms->add_section(Norvik::VSWEEP_sectionFactory::Create(sketch_exps.data(), own.data(), dimension_count,
                                                                     EXP_ask_object_of_exp(position)),
                               1);
        }
        Norvik::VSWEEP_section** all = nullptr;
        int count = 0;
        parms->ask_sections(&all, &count);
        for (int i = 0; i < count; ++i) {
            Norvik::EXP_expression* position = nullptr;
            all[i]->ask_position_exp(&position);
            elements.push_back(Norvik::VSWEEP_ui_sectionFactory::Create(position, i, parms, nullptr));
        }
        SM_free(all);
        UPDATE_do_delete_no_update();
    }

    ~SweepOfSections() {
        for (auto* element : elements) OM_delete_object(element);
        UPDATE_do_delete_no_update();
        hx::reset_host();
    }

    tag_t line(double x0, double y0, double x1, double y1) {
        const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {{x0, y0, 0}, {x1, y1, 0}});
        return curve;
    }

    const int curve_count;
    const int dimension_count;
    tag_t part = NULL_TAG;
    Norvik::VSWEEP_parms* parms = nullptr;
    std::vector<Norvik::VSWEEP_ui_section*> elements;
};

void BM_VsweepSectionPlaneDrag(benchmark::State& state) {
    SweepOfSections sweep(static_cast<int>(state.range(0)));
    Norvik::VSWEEP_ui_plane* plane = sweep.elements.at(kSections / 2)->ask_datum();
    double position = 50;
    brevel::bench::empty_journal();  // the set-up's calls are no part of an event
    for (auto _ : state) {
        position = position > 54 ? 50 : position + 0.37;
        plane->set_exp_value(position);
        state.PauseTiming();
        UPDATE_do_delete_no_update();  // what the dialog's end would delete
        state.ResumeTiming();
        brevel::bench::report_host_calls(state);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VsweepSectionPlaneDrag)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
