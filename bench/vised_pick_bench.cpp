// The visual editor: a click in the picture finds the nearest text linked
// to a chart entry and fills the edit row from it. Pictures of 10^2 to 10^4
// primitives, half texts and half arcs; every text is linked to one of ten
// chart entries. The click's host calls are the edit row's, flat in the
// picture's size; the search is one walk over the text places.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/ui_vised.h"
#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

struct Picture {
    VISED_sheet_s data{};
    UI_VISED__sheet_s sheet{};
    UI_VISED__sheet_list_s list{};
    std::vector<tag_t> chart;

    explicit Picture(int primitives) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("picture");
        hx::part::set_work_part(part);
        for (int i = 0; i < 10; ++i) chart.push_back(hx::exp::create(part, "p" + std::to_string(i), "1"));
        auto* picture = static_cast<VISED_cgm_t*>(SM_alloc(sizeof(VISED_cgm_t)));
        *picture = VISED_cgm_t{0, 1000, 500, 0, nullptr, nullptr, nullptr};
        VISED_cgm_text_s** texts = &picture->texts;
        VISED_cgm_arc_s** arcs = &picture->arcs;
        for (int i = 0; i < primitives; ++i) {
            const double x = (i * 37) % 1000, y = (i * 53) % 500;
            if (i % 2 == 0) {
                auto* t = static_cast<VISED_cgm_text_s*>(SM_alloc(sizeof(VISED_cgm_text_s)));
                *t = VISED_cgm_text_s{x, y, 0, SM_string_copy(("p" + std::to_string(i % 10)).c_str()), nullptr};
                *texts = t;
                texts = &t->next;
                ++picture->text_count;
            } else {
                auto* a = static_cast<VISED_cgm_arc_s*>(SM_alloc(sizeof(VISED_cgm_arc_s)));
                *a = VISED_cgm_arc_s{x, y, 1, 0, 0, 1, 5, nullptr};
                *arcs = a;
                arcs = &a->next;
            }
        }
        data.part = part;
        data.picture = picture;
        data.chart_count = static_cast<int>(chart.size());
        data.chart_expressions = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * chart.size()));
        data.labels = static_cast<char**>(SM_alloc(sizeof(char*) * chart.size()));
        for (std::size_t i = 0; i < chart.size(); ++i) {
            data.chart_expressions[i] = chart[i];
            data.labels[i] = nullptr;
        }
        data.selected_entry = -1;
        sheet = UI_VISED__sheet_s{&data, true, nullptr, 0.5, nullptr};
        list = UI_VISED__sheet_list_s{part, &sheet, 1, 1, &sheet};
        UI_VISED_editor_s& e = UI_VISED__editor();
        e.list = &list;
        e.area_width = 2000;
        e.area_height = 1000;
        UI_VISED__make_dim_locs(&sheet);
    }
    ~Picture() {
        UI_VISED_editor_s& e = UI_VISED__editor();
        e.list = nullptr;
        UI_VISED__free_dim_locs(&sheet);
        UI_VISED__release_chart(&data);
        UI_VISED__free_picture(data.picture);
        hx::reset_host();
    }
};

void BM_VisedPictureClick(benchmark::State& state) {
    Picture picture(static_cast<int>(state.range(0)));
    int click = 0;
    for (auto _ : state) {
        QJUI_value_cb_s value{};
        value.pointer_x = (click * 97) % 2000;
        value.pointer_y = (click * 61) % 1000;
        ++click;
        UI_VISED__pick_cb(nullptr, nullptr, &value);
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_VisedPictureClick)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
