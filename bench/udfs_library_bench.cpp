// The user-defined-feature library with 10^4 entries: building its palette
// document, which numbers the palette's entries once and each new entry as
// it joins (numbering them all again per entry made it quadratic) and must
// grow linearly with the entries (its host calls per entry are reported);
// and one page change of the library
// browser, which must stay within a frame (16 ms). Only the build and the
// page changes are timed; the library is set up outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "bench_support.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxcore/qjxml.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfs_library.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"
#include "support/model_builder.h"
#include "udf/udfs_browser.h"
#include "udf/udfs_palette.h"

namespace {

constexpr int kPageChanges = 10;

// A fresh host with the configured library "parts": the definition
// "BRACKET" and `entries` - 1 more entries on its part file. False when the
// host refused a step.
bool library_of(int entries) {
    hx::reset_host();
    std::string path;
    if (hx::files::resolve("lib/udf.def", &path) != 0 || !hx::files::write_lines(path, {"library parts lib/parts"}))
        return false;
    hx::set_environment("QJOV_UDF_DEFINITION_FILE", "lib/udf.def");
    if (UDFS_lib_load_configuration() != 0) return false;
    FixturePart part("work");
    const tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {part.solid(6)});
    FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket)};
    if (UDFS_create_def(features, 1, nullptr, 0, nullptr, nullptr, 0, "BRACKET", 1) == nullptr) return false;
    if (UDFS_save_udfs_in_library(0, "BRACKET", "parts", "", "", "bracket.prt", "bracket.prt", "") != 0) return false;
    std::vector<hx::udf::LibraryEntry> more;
    for (int i = 1; i < entries; ++i) more.push_back({"E" + std::to_string(i), "lib/parts/bracket.prt", "", ""});
    if (!hx::udf::add_entries("parts", more)) return false;
    // A library is written long before its palette is built: its files'
    // times an hour back, so that the host may keep what it read of them.
    std::error_code ec;
    namespace fs = std::filesystem;
    for (fs::recursive_directory_iterator it(fs::path(hx::files::root()) / "lib", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec)) fs::last_write_time(it->path(), fs::file_time_type::clock::now() - std::chrono::hours(1), ec);
    if (ec) return false;
    brevel::bench::empty_journal();
    return true;
}

// The id of the palette's last entry ("" for none).
std::string last_id(XERCES_DOM_ctx* context) {
    QJXML_node_t palette = pvtbl_qjxml->document_element(pvtbl_qjxml->document_of_context(context));
    const char* id = nullptr;
    for (QJXML_node_t e = pvtbl_qjxml->first_child_element(palette); e; e = pvtbl_qjxml->next_sibling(e))
        id = hx::xml::attribute(e, "id");
    return id ? id : "";
}

void BM_UdfPaletteBuild(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    if (!library_of(entries)) {
        state.SkipWithError("the library could not be set up");
        return;
    }
    double calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        XERCES_DOM_ctx* context = hx::xml::new_context();
        brevel::bench::empty_journal();
        state.ResumeTiming();
        const int built = UDFS__build_palette_cb(context, "parts", nullptr);
        state.PauseTiming();
        calls += brevel::bench::host_calls();
        // The ids are those numbering every entry in document order gives.
        if (built != 0 || last_id(context) != "id" + std::to_string(entries - 1))
            state.SkipWithError("the palette's entries are not id0 ... in order");
        hx::xml::delete_context(context);
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    state.SetComplexityN(entries);
    // The library's own work per entry: the same at every size when the
    // build is linear (the stand-in's journal of a long event grows
    // beyond its memory and is spilled, which the time includes).
    state.counters["host_calls_per_entry"] = calls / static_cast<double>(state.iterations()) / entries;
    hx::reset_host();
}
BENCHMARK(BM_UdfPaletteBuild)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(3)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// One press of "Next page": the page's sixteen thumbnails, their names and
// the paging buttons redrawn. The time reported is that of one change.
void BM_UdfBrowserPageChange(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    if (!library_of(entries)) {
        state.SkipWithError("the library could not be set up");
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Clock::time_point start;
        Clock::duration changes{};
        for (int i = 0; i < kPageChanges; ++i)
            hx::user()
                .inspect([&] { start = Clock::now(); })
                .press("Next page")
                .inspect([&] { changes += Clock::now() - start; });
        hx::user().press("Cancel");
        UDFS_ui_sel_frec_from_library(UDFS_BROWSER_INSERT);
        brevel::bench::empty_journal();
        state.SetIterationTime(std::chrono::duration<double>(changes).count() / kPageChanges);
    }
    hx::reset_host();
}
BENCHMARK(BM_UdfBrowserPageChange)->Arg(10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
