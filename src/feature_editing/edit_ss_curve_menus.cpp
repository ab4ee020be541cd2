// The defining-curve menus of the older free-form edit and the list of
// replacements waiting for the other features.
#include "feature_editing/edit_ss_curve_menus.h"

#include <algorithm>
#include <vector>

#include "feature_editing/ss_reversed_curves.h"
#include "frame/scope_guards.h"
#include "frame/scratch_lists.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/direction_arrows.h"
#include "hxdisplay/highlight.h"
#include "hxentity/ki_edge.h"
#include "hxmessages/messages.h"
#include "hxmodel/ss_parms.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/ss_curve_lists.h"

namespace brevel::ss_edit {
namespace {

// Lets the user change the curves that define a free-form feature and writes them back to its
// parameters. Each of the three edits reads the curves into local vectors, loops on a menu whose
// host routines change those vectors, and stores them only when the user ends with OK or Back
// after a change; Cancel drops everything. A replacement can also be queued for other features
// that use the old curve. The queue outlives a stored edit so that apply_pending can work through
// it afterwards, while a cancelled edit empties it.
constexpr int kBack = 1, kCancel = 2, kOk = 3, kPicked = 5;
// Menu entries as the host's choice menu answers them.
constexpr int kFirstEntry = 5;
constexpr int kCurveEntity = 9;

// The list lives from a confirmed replacement until the edit applies it.
struct PendingList {
    // Each entry owns its features array, which clear_pending hands to SM_free. Copying the vector
    // copies only the pointers, so a copy must not free them as well.
    std::vector<PendingReplacement> entries;
    // Points into the copy that apply_pending walks and is null at other times.
    const PendingReplacement* current = nullptr;
};
PendingList& pending() {
    // Built on first use and shared by the three edits, so entries from one menu are visible to
    // whoever applies them later.
    static PendingList list;
    return list;
}

// The menus' remembered choices, kept until the host process ends.
int mesh_choice = 0;
int through_choice = 0;
int swept_choice = 0;
int menu_flags = 4;

int menu(const char* title, const char* options, int* remembered) {
    const C_MSG_s t = C_MSG_title(title);
    const C_MSG_s o = C_MSG_entries(options);
    // Preset to Cancel, so that the edit ends without changes if gt101 leaves the answer alone.
    int answer = kCancel;
    gt101(&t, &o, remembered, &menu_flags, &answer);
    return answer;
}

// The direction of every curve of a list, shown while a routine picks in
// it; the arrows taken back are those shown, whatever the routine changed.
class Directions {
public:
    // Shows arrows for the first count curves only, because the vectors can be longer:
    // edit_through_curves keeps spare room in them. An arrow is recorded after its drawing call
    // has returned, so if the third of five calls throws, exactly two arrows are taken back.
    Directions(const std::vector<tag_t>& curves, const std::vector<int>& senses, int count) {
        try {
            for (int i = 0; i < count; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                b601c(curves[k], senses[k], 1);
                shown_.push_back({curves[k], senses[k]});
            }
        } catch (...) {
            end_.run([this] { hide(); });  // no destructor runs for a constructor that throws
            throw;
        }
    }
    // A copy would take the same arrows back a second time.
    Directions(const Directions&) = delete;
    Directions& operator=(const Directions&) = delete;
    // Taking the arrows back calls the host, and noexcept(false) lets an error from there leave
    // the destructor instead of ending the process.
    ~Directions() noexcept(false) {
        end_.run([this] { hide(); });
    }

private:
    struct Shown {
        tag_t curve;
        int sense;
    };
    void hide() {
        // The call with -1 takes back what the call with 1 has shown, so it needs the same curve
        // and sense.
        end_each(shown_, [](const Shown& a) { b601c(a.curve, a.sense, -1); });
    }
    std::vector<Shown> shown_;
    GuardEnd end_;
};

}  // namespace

void show_message(const char* text) {
    const C_MSG_s cue = C_MSG_title(text);
    gt112(&cue);
}

// Asks for one curve and derives its sense from the end nearest to the pick. *curve and *sense are
// written only when a curve was picked; otherwise the caller's initial values stand.
int pick_new_curve(tag_t* curve, int* sense) {
    b120();
    b124();
    b123(kCurveEntity);
    const C_MSG_s title = C_MSG_title("Edit Parameters*Select new curve");
    tag_t picked = NULL_TAG;
    double point[3] = {0, 0, 0};
    int answer = kCancel;
    b109(&title, 0, &answer, &picked, point);
    if (answer != kPicked || picked == NULL_TAG) return answer;
    // The point is given in the displayed part's coordinates and is converted in place to those of
    // the work part. Without this the comparison with the curve's ends could choose the wrong one.
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, point, CONTEXT_WORK_PART, point);
    int end = 1;
    double nearest[3];
    // A pick nearest to end 2 makes the curve run backwards, sense -1; any other value of end
    // gives 1.
    em21(&picked, point, &end, nearest);
    // Takes off the highlight of the picked curve; an edit that wants a curve to stay lit sets a
    // LitCurve.
    gt310(picked);
    *curve = picked;
    *sense = end == 2 ? -1 : 1;
    return answer;
}

LitCurve::~LitCurve() noexcept(false) {
    end_.run([this] { clear(); });
}

void LitCurve::set(tag_t curve) {
    // The previous curve is put out first, so one object keeps at most one curve lit.
    clear();
    gt311(curve);
    curve_ = curve;
}

void LitCurve::clear() {
    if (curve_ == NULL_TAG) return;
    const tag_t curve = curve_;
    // Reset before the host call, so that if gt310 throws, a later clear or the destructor does
    // not repeat it for the same curve.
    curve_ = NULL_TAG;
    gt310(curve);
}

bool pending_empty() { return pending().entries.empty(); }
int pending_count() { return static_cast<int>(pending().entries.size()); }

void clear_pending() {
    std::vector<PendingReplacement> entries;
    // The shared list is emptied before anything is freed, so it never holds an entry whose array
    // is already gone.
    entries.swap(pending().entries);
    for (PendingReplacement& e : entries) SM_free(e.features);
}

// Calls apply once for each feature of each entry, in the order they were queued, with
// current_replacement giving the entry in work. Entries of two and three features make five calls.
// The list is emptied at the end even when apply throws.
void apply_pending(const std::function<void(Norvik::FEATURE_RECORD*)>& apply) {
    ScopeExit cleared([] {
        pending().current = nullptr;
        clear_pending();
    });
    // Applying may not add entries: a copy of the list is walked.
    const std::vector<PendingReplacement> entries = pending().entries;
    // The walked copy shares its feature arrays with the list, so apply must not call
    // clear_pending: that would free an array still being read.
    for (const PendingReplacement& e : entries) {
        pending().current = &e;
        for (int i = 0; i < e.n_features; ++i) apply(e.features[i]);
    }
}

const PendingReplacement* current_replacement() { return pending().current; }

void offer_to_other_features(tag_t replaced, tag_t new_curve, int sense) {
    int count = 0;
    Norvik::FEATURE_RECORD** features = find_ss_from_ugcurve(replaced, 1, &count);
    ScopeExit free_features([&features] { SM_free(features); });
    // When the search finds no feature using the replaced curve, the user is not asked.
    if (count == 0) return;
    const char* line = "Apply replacement to other features ?";
    const MT_BUTTONS_t buttons{{{true, "Yes"}, {false, nullptr}, {true, "No"}}, {0, 0, 0}};
    // -2 stands for the first button, "Yes" here. Any other answer drops the offer, and the guard
    // frees the array.
    if (mtWarningDialog("Confirmation", &line, 1, false, &buttons) != -2) return;
    // At the limit only the queueing is refused; the replacement in the feature being edited
    // stands.
    if (pending_count() >= kMaxPendingReplacements) {
        show_message("Not enough allocation memory");
        return;
    }
    pending().entries.push_back({count, sense, new_curve, replaced, features});
    // The guard lets go only after push_back has succeeded. Had that thrown, the array would still
    // be freed here.
    free_features.release();  // the entry's now
}

bool edit_mesh_curves(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    int n_primary = 0, n_cross = 0;
    // Null arrays make this call deliver the counts alone, which size the vectors for the second
    // call.
    get_ssmesh_curves(parms, &n_primary, nullptr, &n_cross, nullptr);
    // The routines get the arrays' room: an add beyond it is refused.
    const int primary_room = std::max(kMeshCurveCapacity, n_primary);
    const int cross_room = std::max(kMeshCurveCapacity, n_cross);
    std::vector<tag_t> primary(static_cast<std::size_t>(primary_room)), cross(static_cast<std::size_t>(cross_room));
    get_ssmesh_curves(parms, &n_primary, primary.data(), &n_cross, cross.data());
    ScratchLists lists{"PRIMEC", "CROSSC", "SCRATC"};
    int l1 = lists[0], l2 = lists[1], l3 = lists[2];
    int build = 1;
    bool changed = false;
    LitCurve lit;
    for (;;) {
        lit.clear();
        const int choice = menu("Edit feature defining curves", "Add Curve*Remove Curve*Replace Curve*", &mesh_choice);
        if (choice == kCancel) break;
        // Back is taken like OK, so it stores the changes made so far. Without a change the
        // parameters stay unwritten, and false tells the caller so.
        if (choice == kOk || choice == kBack) {
            if (!changed) {
                clear_pending();
                return false;
            }
            set_ssmesh_curves(parms, n_primary, primary.data(), n_cross, cross.data());
            // The queue is left filled on this path, for apply_pending to work through after the
            // edit.
            return true;
        }
        int now = 0, answer = kCancel;
        tag_t pair[2] = {NULL_TAG, NULL_TAG};
        if (choice == kFirstEntry)
            j4380a(&n_primary, primary.data(), &n_cross, cross.data(), &l1, &l2, &l3, &build, &now, &answer,
                   &primary_room, &cross_room);
        else if (choice == kFirstEntry + 1)
            j4380b(&n_primary, primary.data(), &n_cross, cross.data(), &l1, &l2, &l3, &build, &now, &answer);
        else if (choice == kFirstEntry + 2)
            j4380c(&n_primary, primary.data(), &n_cross, cross.data(), &l1, &l2, &l3, &build, &now, &answer, pair);
        else
            continue;
        // Cancel inside a routine gives up the whole edit, earlier steps included, not just the
        // current step.
        if (answer == kCancel) break;
        // now speaks for one step, while changed remembers whether any step so far altered the
        // curves.
        changed = changed || now != 0;
        // pair holds the new curve first and the replaced one second, the reverse of the argument
        // order below. This menu keeps no senses for mesh curves, so 1 is passed.
        if (choice == kFirstEntry + 2 && now != 0 && pair[0] != NULL_TAG) {
            lit.set(pair[0]);
            offer_to_other_features(pair[1], pair[0], 1);
        }
    }
    // Cancel: nothing is stored, no replacement waits.
    clear_pending();
    return false;
}

bool edit_through_curves(Norvik::FEATURE_RECORD* feature, int degree) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    int count = 0;
    SS_ask_curves(parms, 0, &count, nullptr, nullptr);
    // Leaves room for five times the present curves. Four curves give 20, so sixteen can be added
    // before the loop ends by itself. Without any curves the room is 0, and the edit ends at once
    // with nothing changed.
    const int room = 5 * count;
    std::vector<tag_t> curves(static_cast<std::size_t>(room)), reversed(static_cast<std::size_t>(room) + 1);
    std::vector<int> senses(static_cast<std::size_t>(room));
    SS_ask_curves(parms, 0, &count, curves.data(), senses.data());
    int n_reversed = 0;
    // The reversed list is filled from all curves and then follows each add, remove and replace,
    // because the senses stored at the end come from it through ss_crv_dir and not from the senses
    // vector.
    for (int i = 0; i < count; ++i) {
        const SS_reversed_entry_s entry{curves[static_cast<std::size_t>(i)], senses[static_cast<std::size_t>(i)], NULL_TAG};
        ss_reversed_crv(SS_REVERSED_ADD, &n_reversed, reversed.data(), &entry);
    }
    // A spine of 0 means the feature was made without one, and the menu's last entry is then
    // refused.
    int spine = 0, spine_sense = 1;
    SS_ask_cfit_values(parms, &spine, &spine_sense);
    ScratchLists lists{"PRIMEC", "SCRATC"};
    int list = lists[0], scratch = lists[1];
    int build = 1;
    bool changed = false;
    LitCurve lit;
    bool accepted = false;
    for (;;) {
        lit.clear();
        if (count >= room) {  // full: taken as OK
            accepted = true;
            break;
        }
        const int choice = menu("Edit curves*Edit feature defining curves",
                                "Add Curve*Remove Curve*Replace Curve*Replace Spine*", &through_choice);
        if (choice == kCancel) break;
        if (choice == kOk || choice == kBack) {
            accepted = true;
            break;
        }
        int now = 0, answer = 0;
        if (choice == kFirstEntry) {
            SS_curve_pick_s added{NULL_TAG, 1};
            {
                // The inner block ends the arrows before the result is dealt with. They have their
                // own copies of the curves and senses, so j43ssa is free to change the vectors.
                Directions shown(curves, senses, count);
                j43ssa(&count, curves.data(), senses.data(), &list, &scratch, &build, &now, &added, &answer, &room);
            }
            if (now != 0) {
                const SS_reversed_entry_s entry{added.curve, added.direction, NULL_TAG};
                ss_reversed_crv(SS_REVERSED_ADD, &n_reversed, reversed.data(), &entry);
            }
        } else if (choice == kFirstEntry + 1) {
            // Removal must leave at least degree + 1 curves. With degree 3, five curves may go
            // down to four, but with four the request is refused.
            if (count < degree + 2) {
                show_message("Number of curves must be greater than the degree");
                continue;
            }
            tag_t removed = NULL_TAG;
            j43ssd(&count, curves.data(), senses.data(), &list, &scratch, &build, &now, &removed, &answer);
            if (now != 0) {
                const SS_reversed_entry_s entry{removed, 1, NULL_TAG};
                ss_reversed_crv(SS_REVERSED_REMOVE, &n_reversed, reversed.data(), &entry);
            }
        } else if (choice == kFirstEntry + 2) {
            SS_curve_swap_s swap{NULL_TAG, 1, NULL_TAG};
            {
                Directions shown(curves, senses, count);
                j43ssr(&count, curves.data(), senses.data(), &list, &scratch, &build, &now, &swap, &answer);
            }
            if (now != 0) {
                const SS_reversed_entry_s entry{swap.curve, swap.direction, swap.replaced};
                ss_reversed_crv(SS_REVERSED_REPLACE, &n_reversed, reversed.data(), &entry);
                // The new curve stays lit while the user is asked about other features and in the
                // next step puts it out at the top of the loop.
                lit.set(swap.curve);
                offer_to_other_features(swap.replaced, swap.curve, swap.direction);
            }
        } else if (choice == kFirstEntry + 3) {
            if (spine == 0) {
                show_message("No spine curve used in creation");
                continue;
            }
            tag_t curve = NULL_TAG;
            int sense = 1;
            answer = pick_new_curve(&curve, &sense);
            if (answer == kPicked) {
                // The parameter calls take the spine as an int, so the tag is converted here.
                spine = static_cast<int>(curve);
                spine_sense = sense;
                now = 1;
            }
        } else {
            continue;
        }
        if (answer == kCancel) break;
        changed = changed || now != 0;
    }
    if (!accepted) {
        clear_pending();
        return false;
    }
    // Nothing has to be cleared on this path: this menu queues an entry only after a replacement,
    // and a replacement sets changed.
    if (!changed) return false;
    // set_sscfit_curves takes the curves from a scratch list instead of arrays, one row of tag and
    // sense per curve, in curve order.
    ScratchLists file{"FILE1"};
    for (int i = 0; i < count; ++i) {
        const tag_t curve = curves[static_cast<std::size_t>(i)];
        const int row[2] = {static_cast<int>(curve), ss_crv_dir(n_reversed, reversed.data(), curve)};
        wf228(file[0], row);
    }
    set_sscfit_curves(parms, &count, file[0], spine, spine_sense);
    return true;
}

namespace {

// What a swept feature is made of, as the menu edits it: the guide and
// generator curves with their senses, and the three single curves (0 for
// none; the host keeps the orientation and scaling curves in its integer
// words, and no sense for the single curves).
struct SweptCurves {
    std::vector<tag_t> guides, generators;
    // These run parallel to the curve vectors: the same index means the same curve, so both must
    // keep equal lengths.
    std::vector<int> guide_senses, generator_senses;
    int alignment = 0, orientation = 0, scaling = 0;
    tag_t spine = NULL_TAG;
    double distance_tolerance = 0, angle_tolerance = 0;
};

SweptCurves read_swept(Norvik::FEATURE_PARMS* parms) {
    SweptCurves c;
    int n_guides = 0, n_generators = 0;
    // The first call has null arrays and serves for the counts; the vectors are then sized, and
    // the second call fills them along with the single values.
    get_sssweep_curves(parms, &n_guides, nullptr, nullptr, &n_generators, nullptr, nullptr, &c.alignment,
                       &c.orientation, &c.scaling, &c.spine, &c.distance_tolerance, &c.angle_tolerance);
    c.guides.resize(static_cast<std::size_t>(n_guides));
    c.guide_senses.resize(c.guides.size());
    c.generators.resize(static_cast<std::size_t>(n_generators));
    c.generator_senses.resize(c.generators.size());
    get_sssweep_curves(parms, &n_guides, c.guides.data(), c.guide_senses.data(), &n_generators, c.generators.data(),
                       c.generator_senses.data(), &c.alignment, &c.orientation, &c.scaling, &c.spine,
                       &c.distance_tolerance, &c.angle_tolerance);
    return c;
}

// The single curves of the menu's last three entries and their messages.
struct SingleCurve {
    const char* missing;
};
// The order has to match that of single_curve and set_single_curve: 0 spine, 1 orientation, 2
// scaling.
constexpr SingleCurve kSingleCurves[] = {
    {"No spine curve used in creation"},
    {"No orientation curve used in creation"},
    {"No scale curve used in creation"},
};

tag_t single_curve(const SweptCurves& c, int which) {
    if (which == 0) return c.spine;
    return static_cast<tag_t>(which == 1 ? c.orientation : c.scaling);
}

void set_single_curve(SweptCurves& c, int which, tag_t curve) {
    if (which == 0) c.spine = curve;
    else if (which == 1) c.orientation = static_cast<int>(curve);
    else c.scaling = static_cast<int>(curve);
}

}  // namespace

bool edit_swept_curves(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    SweptCurves c = read_swept(parms);
    // With neither guides nor generators there is no menu, and the feature counts as unchanged.
    if (c.guides.empty() && c.generators.empty()) return false;
    std::vector<tag_t> reversed(2 * (c.guides.size() + c.generators.size()) + 1);
    int n_reversed = 0;
    const auto add_reversed = [&](const std::vector<tag_t>& curves, const std::vector<int>& senses) {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const SS_reversed_entry_s entry{curves[i], senses[i], NULL_TAG};
            ss_reversed_crv(SS_REVERSED_ADD, &n_reversed, reversed.data(), &entry);
        }
    };
    add_reversed(c.guides, c.guide_senses);
    add_reversed(c.generators, c.generator_senses);
    ScratchLists lists{"PRIMEC", "SCRATC"};
    int list = lists[0], scratch = lists[1];
    int build = 1;
    bool changed = false;
    LitCurve lit;
    for (;;) {
        lit.clear();
        const int choice = menu("Replace feature defining curves",
                                "Replace Guide Curve*Replace Generator Curve*Replace Spine*"
                                "Replace Orientation Curve*Replace Scaling Curve*",
                                &swept_choice);
        // Either answer keeps the steps made so far; whether anything is written is decided after
        // the loop.
        if (choice == kOk || choice == kBack) break;
        if (choice == kCancel) {
            clear_pending();
            return false;
        }
        // Numbers the menu's rows from 0. An answer of 8 gives entry 3, hence which = 1 further
        // down, the orientation curve.
        const int entry = choice - kFirstEntry;
        int now = 0, answer = 0;
        if (entry == 0 || entry == 1) {
            // Bound by reference, so that j43ssr writes the new curve straight into c, where it is
            // later stored from.
            std::vector<tag_t>& curves = entry == 0 ? c.guides : c.generators;
            std::vector<int>& senses = entry == 0 ? c.guide_senses : c.generator_senses;
            int count = static_cast<int>(curves.size());
            // A feature can have one kind of curve without the other; choosing the absent kind
            // just brings the menu back.
            if (count == 0) continue;
            SS_curve_swap_s swap{NULL_TAG, 1, NULL_TAG};
            {
                Directions shown(curves, senses, count);
                j43ssr(&count, curves.data(), senses.data(), &list, &scratch, &build, &now, &swap, &answer);
            }
            if (now != 0) {
                const SS_reversed_entry_s replaced{swap.curve, swap.direction, swap.replaced};
                ss_reversed_crv(SS_REVERSED_REPLACE, &n_reversed, reversed.data(), &replaced);
                lit.set(swap.curve);
                offer_to_other_features(swap.replaced, swap.curve, swap.direction);
            }
        } else if (entry >= 2 && entry <= 4) {
            const int which = entry - 2;
            const tag_t current = single_curve(c, which);
            if (current == NULL_TAG) {
                show_message(kSingleCurves[which].missing);
                continue;
            }
            tag_t curve = NULL_TAG;
            int sense = 1;
            {
                // Temporary vectors are enough because Directions keeps its own copies. The sense
                // is 1 since none is stored for a single curve.
                Directions shown({current}, {1}, 1);
                answer = pick_new_curve(&curve, &sense);
            }
            if (answer == kPicked) {
                set_single_curve(c, which, curve);
                now = 1;
            }
        } else {
            continue;
        }
        if (answer == kCancel) {
            // Returning is enough to drop the earlier steps, since they exist only in the local c;
            // the queue is shared and has to be emptied explicitly.
            clear_pending();
            return false;
        }
        changed = changed || now != 0;
    }
    if (!changed) return false;
    // The senses from read_swept may no longer fit after a replacement, so they are all taken anew
    // from the reversed list before the write.
    for (std::size_t i = 0; i < c.guides.size(); ++i) c.guide_senses[i] = ss_crv_dir(n_reversed, reversed.data(), c.guides[i]);
    for (std::size_t i = 0; i < c.generators.size(); ++i)
        c.generator_senses[i] = ss_crv_dir(n_reversed, reversed.data(), c.generators[i]);
    // Everything goes back in one call, so the alignment and tolerances, which this menu does not
    // change, are passed on as they were read.
    set_sssweep_curves(parms, static_cast<int>(c.guides.size()), c.guides.data(), c.guide_senses.data(),
                       static_cast<int>(c.generators.size()), c.generators.data(), c.generator_senses.data(),
                       c.alignment, c.orientation, c.scaling, c.spine, c.distance_tolerance, c.angle_tolerance);
    return true;
}

}  // namespace brevel::ss_edit
