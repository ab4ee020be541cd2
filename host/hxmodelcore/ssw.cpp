// The analysing thicken service.
#include "hxmodelcore/ssw.h"

#include <deque>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// One lined-up failure: the code the attempt answers and the analysis records that go with it.
struct Failure {
    int code = 0;
    std::vector<hx::ssw::Result> results;
};

// The queue is served front first, one entry for each unprogrammed attempt with good arguments;
// last holds only the latest such attempt's options.
struct State {
    std::deque<Failure> next;
    hx::ssw::LastOptions last;
};

State& ssw_state() {
    static State s;
    return s;
}

const hx::StateRegistrar reset_ssw{"sheets to solid", [] { ssw_state() = State{}; }};

// The records in host blocks; on a block that cannot be had, fewer records.
void hand_out(const std::vector<hx::ssw::Result>& results, QF_MODL_thicken_return_s* out) {
    if (results.empty()) return;
    auto* records = static_cast<QF_MODL_thicken_result_s*>(SM_calloc(results.size(), sizeof(QF_MODL_thicken_result_s)));
    if (records == nullptr) return;
    out->results = records;
    for (const hx::ssw::Result& r : results) {
        // n_results serves as both write index and count, so it must be 0 on entry;
        // SSW_thicken_sheet_expert clears it first.
        QF_MODL_thicken_result_s& rec = records[out->n_results++];
        rec.type = r.type;
        std::vector<tag_t> kernel;
        for (tag_t t : r.entities) kernel.push_back(ES_solid_ask_keldon_tag(t));
        rec.n_entities = hx::copy_to_block(kernel, &rec.entities);
        for (int i = 0; i < 3; ++i) rec.point[i] = r.point[i];
    }
}

}  // namespace

int SSW_thicken_sheet_expert(tag_t target, int n_tools, const tag_t* tools, double first_offset, double second_offset,
                             double sew_tolerance, const QF_MODL_thicken_opts_s* options, tag_t* solid, int* n_used,
                             tag_t** used, QF_MODL_thicken_return_s* results) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, n_tools, tools, first_offset, second_offset, sew_tolerance, options, solid,
                      n_used, used, results);
    if (solid) *solid = NULL_TAG;
    if (n_used) *n_used = 0;
    if (used) *used = nullptr;
    if (results) *results = {0, nullptr};
    if (call.programmed()) return call.result<int>();
    if (target == NULL_TAG || n_tools < 0 || (n_tools > 0 && tools == nullptr) || solid == nullptr ||
        n_used == nullptr || used == nullptr || results == nullptr)
        return 1;
    State& s = ssw_state();
    // Starts afresh so that remedies of an earlier attempt do not linger; a call turned away for
    // bad arguments leaves the earlier options readable.
    s.last = {};
    if (options) {
        // A null array ends the loop at once, whatever its count says.
        for (int i = 0; i < options->n_remedies && options->remedies; ++i) s.last.remedies.push_back(options->remedies[i]);
        for (int i = 0; i < options->n_boundary_options && options->boundary_options; ++i)
            s.last.boundary_options.push_back(options->boundary_options[i]);
    }
    const tag_t part = CONTEXT_ask_work_part();
    std::vector<tag_t> sheets{target};
    // With no tools the range is empty, so a null tools pointer is fine here, and the target stays
    // first in the list.
    sheets.insert(sheets.end(), tools, tools + n_tools);
    if (!s.next.empty()) {
        Failure f = std::move(s.next.front());
        // Taken off before the records are handed out, so the next attempt meets the next entry or
        // succeeds.
        s.next.pop_front();
        // What the attempt got to: the sheets sewn into one, not thickened.
        hx::entity::create_body(part, true, 1);
        hand_out(f.results, results);
        return f.code;
    }
    int faces = 0;
    for (tag_t sheet : sheets) {
        const hx::entity::Entity* e = hx::entity::find(sheet);
        // Sheets of 2 and 3 faces make a solid of 5; a tag not found adds 0, and a total of 0
        // becomes 1 below.
        faces += e ? static_cast<int>(e->faces.size()) : 0;
    }
    *solid = hx::entity::create_body(part, false, faces > 0 ? faces : 1);
    // Deleting waits until the faces are counted, as the count looks each sheet up.
    for (tag_t sheet : sheets) hx::entity::delete_body(sheet);
    *n_used = hx::copy_to_block(sheets, used);
    return 0;
}

namespace hx::ssw {
void fail_next(int code, std::vector<Result> results) { ssw_state().next.push_back(Failure{code, std::move(results)}); }
const LastOptions& last_options() { return ssw_state().last; }
}  // namespace hx::ssw
