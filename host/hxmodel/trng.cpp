// The edge-sweep-to-target-body feature's edit: the stand-in keeps what the
// last edit of each feature sent.
#include "hxmodel/trng.h"

#include <map>
#include <optional>

#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, hx::trng::Edit>& edits() {
    static std::map<tag_t, hx::trng::Edit> e;
    return e;
}

const hx::StateRegistrar reset_edits{"edge sweep edits", [] { edits().clear(); }};

}  // namespace

int TRNG_edit_frec(FEATURE_RECORD_p_t frec, int n_edges, const tag_t* edges, const char* distance) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, n_edges, distance);
    if (call.programmed()) return call.result<int>();
    const FEATURE_RECORD_p_t f = hx::feature::live(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    hx::trng::Edit edit;
    // A null array or a count of 0 or less gives an edit without edges, not an error.
    if (edges != nullptr && n_edges > 0) edit.edges.assign(edges, edges + n_edges);
    edit.distance = distance ? distance : "";
    const tag_t tag = f->Tag();
    auto it = edits().find(tag);
    std::optional<hx::trng::Edit> before;
    // Copied before the overwrite. Left empty for a feature's first edit, so that undo erases the
    // entry and last_edit answers null again, rather than an empty edit.
    if (it != edits().end()) before = it->second;
    edits()[tag] = edit;
    // Captures the tag and the old edit by value, because the step runs after this call has
    // returned.
    hx::undo::log_change("edge sweep edit", [tag, before] {
        if (before) edits()[tag] = *before;
        else edits().erase(tag);
    });
    hx::journal().add_event("feature.edited", {hx::feature::name_of(f), std::to_string(edit.edges.size()), edit.distance});
    return 0;
}

namespace hx::trng {
// The pointer goes into the map: a later edit of the feature changes what it shows, and undoing
// the first edit or a reset ends it.
const Edit* last_edit(tag_t feature) {
    auto it = edits().find(feature);
    return it == edits().end() ? nullptr : &it->second;
}
}  // namespace hx::trng
