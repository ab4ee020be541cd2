// How the section strings of a skin correspond: a new starting object for
// strings, the alignment method, and alignment points picked on each
// string, one set after another, when the method is "By Points". Each
// dialog serves the edit of the working profile and, through its _ja
// twin, the edit on the host's skin feature builder, which then takes the
// new starts and points.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/bs_drag.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_ftn.h"
#include "hxdialog/ui_modl_sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_display.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_alignment.h"
#include "hxmodel/skin_edit.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

// These are bits of a string's word in the profile's flags list and can be combined: 0x06 is a
// reversed open string.
constexpr int kReversed = 0x02;
constexpr int kOpen = 0x04;
// A string with this bit gets no new start: pick_new_starts passes over a pick on it.
constexpr int kLeftAlone = 0x20;
constexpr int kSortModeOne = 0x40;
constexpr int kByPoints = 6;
constexpr int kMaxSets = 100;
// Added to a dialog result to get a response: -2 becomes 3 (OK), -3 becomes 2 (Cancel) and -4
// becomes 1 (Back).
constexpr int kDialogOffset = 5;

// Names of the alignment codes, held in the order of the code list below.
constexpr int kNameOrder[] = {1, 2, 6, 3, 4, 5, 7, 8};
const char* const kMethodNames[] = {"Parameter", "Arclength", "By Points", "Distance",
                                    "Angles",    "Spine Curve", "Spline Points", "By Segments"};

// Looks the code up by position: code 6 stands third in kNameOrder and so gives the third name,
// "By Points". An unknown code gives an empty text.
const char* method_name(int code) {
    for (int i = 0; i < 8; ++i)
        if (kNameOrder[i] == code) return kMethodNames[i];
    return "";
}

void status(const char* text) { mtStatusArea(nat110(text)); }

bool is_edge(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_EDGE;
}

// The curve standing for a picked object: an edge's curve snapshot.
tag_t curve_of_pick(Norvik::FEATURE_RECORD* frec, tag_t picked, int* error) {
    *error = 0;
    // Anything but an edge stands for itself, with error 0. For an edge the error comes from the
    // snapshot call, so callers test both the error and the tag.
    if (!is_edge(picked)) return picked;
    const tag_t eref = CM_ask_eid_of_object(CMP_ask_eref_of_edge(picked));
    return CMP_ask_curve_snapshot(eref, frec, 0, 0, error);
}

}  // namespace

// ---- starting object ----------------------------------------------------------------

namespace {

struct StartChange {
    int index;    // of the string in profile 0, from 0
    tag_t start;  // its new starting object
};

void show_cone(tag_t curve, bool reversed, int mode) { CMP_display_cone_direction(mode, curve, reversed ? -1 : 1); }

// Rebuilds string `index` of profile 0 from its new start.
int rebuild_from_start(Norvik::FEATURE_RECORD* frec, int type, const double tolerances[3], CMP_profile_s* first,
                       const StartChange& change, int flags) {
    // The index must be valid for the list as it is now; it is not checked here.
    const std::vector<tag_t> strings = SKIN_list_entries(first->strings);
    const std::vector<tag_t> objects = SKIN_list_entries(strings[change.index]);
    CMP_profile_s one{}, rebuilt{};
    tag_t* sorted = nullptr;
    // The sorted array and both temporary profiles are released on every return, early errors
    // included. They are initialised above so that the guard may run at any point.
    brevel::ScopeExit release{[&] {
        SM_free(sorted);
        CMP_free_cmp_profile(&one);
        CMP_free_cmp_profile(&rebuilt);
    }};
    if (const int status = CMP_set_cmp_from_tags(1, 1, static_cast<int>(objects.size()), objects.data(), nullptr, &one))
        return status;
    // The same sort mode goes to the sorting and to the list creation, so the two must be changed
    // together.
    const int sort_mode = flags & kSortModeOne ? 1 : 2;
    int count = 0;
    if (const int status =
            CMP_sort_profile_curves(false, sort_mode, type, &one, frec, tolerances, change.start, &count, &sorted))
        return status;
    const int sense = flags & kReversed ? -1 : 1;
    if (const int status = CMP_create_profile_lists(2, sort_mode, type, change.start, sense, frec, count, sorted,
                                                    tolerances, flags & kLeftAlone, 0, 0, &rebuilt))
        return status;
    // The profile calls count strings from 1. For index 2, string 3 is deleted and the rebuilt one
    // is inserted with position 2, so the other strings keep their indexes and later changes stay
    // valid.
    const int position = change.index + 1;
    if (const int status = CMP_delete_cmp_profile(first, position)) return status;
    return CMP_insert_cmp_profile(first, false, position - 1, &rebuilt);
}

// Called once with mark true and once with false over the same strings. With section builders the
// strings are shown by number, otherwise by their tag.
void mark_strings(Norvik::FEATURE_RECORD* frec, const CMP_profile_s* first, bool builders, bool mark) {
    const std::vector<tag_t> strings = SKIN_list_entries(first->strings);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (builders)
            CMP_show_output_cmp_profile(mark, false, first, static_cast<int>(i) + 1);
        else
            CMP_display_string(mark ? 1 : 8, -999, frec, strings[i]);
    }
}

// Gives the first place from 0, or -1 when the value is not in the list.
int index_of(const std::vector<tag_t>& list, tag_t value) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return static_cast<int>(i);
    return -1;
}

// The new starts the user picks, one per string (a second pick on a string
// replaces its first); none after Cancel.
std::vector<StartChange> pick_new_starts(Norvik::FEATURE_RECORD* frec, const double tolerances[3],
                                         CMP_profile_s* first, int* response) {
    int shown = 0;
    SKIN_display_starting_direction(frec, first, &shown);
    // With no start shown there is nothing to replace, so the user is told and the empty result
    // makes the caller stop without an error.
    if (shown == 0) {
        const char* lines[] = {nat110("No starting object exists")};
        mtMessage(MT_MESSAGE_ERROR, lines, 1);
        *response = 3;
        return {};
    }
    const std::vector<tag_t> strings = SKIN_list_entries(first->strings);
    const std::vector<tag_t> flags = SKIN_list_entries(first->flags);
    // The flags list may be shorter than the list of strings; a string without a word counts as
    // having no flags.
    auto flags_of = [&](int index) { return index < static_cast<int>(flags.size()) ? static_cast<int>(flags[index]) : 0; };
    const bool builders = SKIN_has_section_builders(frec);
    mark_strings(frec, first, builders, true);
    std::vector<StartChange> changes;
    {
        // The guard takes off the selection filter and the marks however the loop ends, before the
        // changes are returned.
        brevel::ScopeExit unmark{[&] {
            gt1052x_register_filter(nullptr, nullptr);
            mark_strings(frec, first, builders, false);
        }};
        static const int types[] = {21, 31, 32, 33, 35, 16, 17, 18, 19, 20};
        const C_MSG_s cue = C_MSG_title(nat110("Edit Parameters*Select new starting object"));
        const C_MSG_s second = C_MSG_title("");
        for (;;) {
            tag_t picked = NULL_TAG;
            UI_MODL_ref_sel(&cue, &second, 4, 10, types, response, &picked);
            // Responses 2 (Cancel) and 3 (OK) end the picking. Cancel empties the changes after
            // the loop, OK keeps them.
            if (*response == 2 || *response == 3) break;
            if (*response == 1) {
                // Back takes away the latest change and shows the string's present start again.
                // With no change left, Back leaves the dialog.
                if (changes.empty()) break;
                const StartChange last = changes.back();
                changes.pop_back();
                const std::vector<tag_t> objects = SKIN_list_entries(strings[last.index]);
                show_cone(last.start, false, -1);
                if (!objects.empty()) show_cone(objects[0], flags_of(last.index) & kReversed, 1);
                continue;
            }
            if (*response != 5) continue;
            if (DSS_HILT_is_highlighted(picked)) DSS_HILT_unhighlight_object(picked);
            int error = 0;
            tag_t start = curve_of_pick(frec, picked, &error);
            if (error != 0 || start == NULL_TAG) {
                CMERR_print_error(error);
                continue;
            }
            int index = -1;
            // The string may list the picked object itself or the curve that stands for it, so
            // both are looked for; the first string that has either one wins.
            for (std::size_t i = 0; i < strings.size() && index < 0; ++i)
                if (index_of(SKIN_list_entries(strings[i]), picked) >= 0 || index_of(SKIN_list_entries(strings[i]), start) >= 0)
                    index = static_cast<int>(i);
            // A pick outside the section strings, or on a string that is to be left alone, is
            // passed over without a message.
            if (index < 0 || flags_of(index) & kLeftAlone) continue;
            const std::vector<tag_t> objects = SKIN_list_entries(strings[index]);
            // The curve is remembered as picked, before the call for an open string can put
            // another one in its place.
            CMP_remember_starting_curve(strings[index], start, frec);
            // An open string cannot begin at just any of its curves, so the host may replace start
            // with the curve that has to come first.
            if (flags_of(index) & kOpen)
                CMP_ask_1st_for_open_profile(static_cast<int>(objects.size()), objects.data(), tolerances[0], &start);
            // A second pick on a string replaces its earlier change.
            std::erase_if(changes, [&](const StartChange& c) { return c.index == index; });
            changes.push_back({index, start});
            // The cone at the string's present start is called with -1 and the one at the new
            // start with 1; Back calls them the other way round.
            if (!objects.empty()) show_cone(objects[0], flags_of(index) & kReversed, -1);
            show_cone(start, false, 1);
        }
    }
    // The response is left at 2, so the caller can still tell Cancel from an OK without picks.
    if (*response == 2) changes.clear();
    return changes;
}

int skin_type_of(Norvik::FEATURE_RECORD* frec) {
    const Norvik::SKIN_PARMS* parms = SKIN_parms_of(frec);
    return parms ? parms->type : 0;
}

// Alignment points follow the curves of their strings: a new start reorders them.
void warn_point_order(int type, const int parameters[10]) {
    // A negative index means that this type has no alignment parameter, so there is nothing to
    // warn about.
    const int alignment = SKIN_ask_alignment_index(type);
    if (alignment >= 0 && parameters[alignment] == kByPoints) status("Please check order of Alignment Points");
}

// Read anew for each change, because rebuilding a string changes the profile's lists.
int flag_word(const CMP_profile_s* first, int index) {
    const std::vector<tag_t> flags = SKIN_list_entries(first->flags);
    return index < static_cast<int>(flags.size()) ? static_cast<int>(flags[static_cast<std::size_t>(index)]) : 0;
}

}  // namespace

void SKIN_reselect_starting_curve(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                                  CMP_profile_s* first, int* response) {
    const std::vector<StartChange> changes = pick_new_starts(frec, tolerances, first, response);
    // Covers Cancel, no picks and no starting object alike; the response already tells the caller
    // which one it was.
    if (changes.empty()) return;
    const int type = skin_type_of(frec);
    warn_point_order(type, parameters);
    // Changes are applied in the order of picking, one for each string. The first error stops the
    // rest, while strings rebuilt before it stay rebuilt.
    for (const StartChange& change : changes)
        if (const int error = rebuild_from_start(frec, type, tolerances, first, change, flag_word(first, change.index))) {
            CMERR_print_error(error);
            return;
        }
}

void SKIN_reselect_starting_curve_ja(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                                     CMP_profile_s* first, int* response) {
    SKIN_on_builder target;
    // Without a current builder nothing is asked.
    if (!SKIN_use_current_builder(&target, response)) return;
    const std::vector<StartChange> changes = pick_new_starts(frec, tolerances, first, response);
    if (changes.empty()) return;
    warn_point_order(skin_type_of(frec), parameters);
    for (const StartChange& change : changes)
        if (const int error =
                JA_MESH_SURFACE_BUILDER_reorder_profile_string_curves(target.builder, change.index + 1, change.start)) {
            CMERR_print_error(error);
            // Leaves the loop but not the function: the working strings must follow the builder
            // even when a later change failed, because earlier ones have already reordered it.
            break;
        }
    // The working strings follow the builder's, so that later picks count
    // curves as the builder does.
    SKIN_sync_profile_with_feature_builder(target.builder, 0, first);
}

// ---- alignment points ---------------------------------------------------------------

int SKIN_ask_fit_for_alignment(bool preserve_shape, int method) {
    // Fit 1 is kept for Parameter, By Points and Spline Points, and only when the shape is to be
    // preserved; every other case gives 2.
    return preserve_shape && (method == 1 || method == 6 || method == 7) ? 1 : 2;
}

namespace {
// The Adjustable switch of alignment picks, off at load, kept between runs.
bool& adjustable_switch() {
    static bool adjustable = false;
    return adjustable;
}
}  // namespace

// Turns a percentage along a curve into the integer kept in a point list. 0 and 1 are reserved for
// the two ends; between them the value is hundredths of a percent, so 37.256 becomes 3725. The cut
// at 0.02 keeps inner points from 2 upwards, clear of the end codes.
int SKIN_alignment_value(double percent) {
    if (percent < 0.02) return 0;
    if (percent > 99.98) return 1;
    return static_cast<int>(std::floor(100.0 * percent));
}

// The way back from SKIN_alignment_value: 0 and 1 are the ends themselves, and 3725 becomes
// 0.3725. A stored 1 must not be scaled, or the end of the curve would turn into 0.0001.
double SKIN_alignment_fraction(int value) {
    if (value == 0) return 0.0;
    if (value == 1) return 1.0;
    return value * 0.0001;
}

// The alignment pick asks for no further selection options.
constexpr int kPickOptions = 0;

void SKIN_select_adjustable_alignment_point(const char* cue, Norvik::FEATURE_RECORD* frec, tag_t string,
                                            int* curve_index, int* value, double point[3], int* response) {
    CMP_alignment_candidate_s candidate{string};
    gt1052x_register_filter(&CMP_filter_legal_alignment, &candidate);
    // The filter holds the address of the local candidate, so it has to be taken off before the
    // candidate goes out of scope. Being declared later, this guard runs first.
    brevel::ScopeExit unregister{[] { gt1052x_register_filter(nullptr, nullptr); }};
    CMP_snapshot_set_curve_tol(frec, 0, 0);
    const C_MSG_s title = C_MSG_title(cue);
    const std::vector<tag_t> objects = SKIN_list_entries(string);
    for (;;) {
        // Built on each round so that the entry shows the switch as it stands after a toggle.
        const C_MSG_s menu = C_MSG_entries(nat110(adjustable_switch() ? "Adjustable - Yes*" : "Adjustable - No*"));
        tag_t picked = NULL_TAG;
        double cursor[3] = {0, 0, 0};
        sel_ftn_select_with_menu_x(&title, &menu, kPickOptions, response, &picked, cursor);
        if (*response == 6) {
            adjustable_switch() = !adjustable_switch();
            continue;
        }
        // Back, Cancel and OK go to the caller as they are, with index, value and point unwritten.
        if (*response != 5) return;
        int error = 0;
        const tag_t curve = curve_of_pick(frec, picked, &error);
        if (error != 0 || curve == NULL_TAG) {
            CMERR_print_error(error);
            continue;
        }
        // The place is looked up by the picked object first and by its curve second. An object
        // that is in neither form in this string is ignored and asked for again.
        int at = index_of(objects, picked);
        if (at < 0) at = index_of(objects, curve);
        if (at < 0) continue;
        *curve_index = at + 1;
        // With the switch off, a pick stands for the nearer end of the curve. Nearness uses the
        // first two mapped coordinates and leaves out the third, and the point returned is the
        // unmapped end.
        if (!adjustable_switch()) {
            double start[3], end[3], s[3], e[3], c[3];
            CMP_ask_curve_point(curve, 0, start);
            CMP_ask_curve_point(curve, 100, end);
            map02(NULL_TAG, start, s);
            map02(NULL_TAG, end, e);
            map02(NULL_TAG, cursor, c);
            auto d2 = [&](const double* q) { return (q[0] - c[0]) * (q[0] - c[0]) + (q[1] - c[1]) * (q[1] - c[1]); };
            const bool at_start = d2(s) < d2(e);  // a tie goes to the end
            *value = at_start ? 0 : 1;
            for (int k = 0; k < 3; ++k) point[k] = at_start ? start[k] : end[k];
            return;
        }
        double out[4] = {0, 0, 0, 0};
        // With the switch on, the user drags a place along the curve, and out[0] comes back as a
        // percentage. Back and Cancel in the drag are turned into responses 1 and 2, so the caller
        // sees one scale.
        const int drag = BS_DRAG9_event_loop(curve, 0, out, 0, 0, 0, nullptr);
        if (drag == MT_CANCEL_RESPONSE) {
            *response = 2;
            return;
        }
        if (drag == MT_BACK_RESPONSE) {
            *response = 1;
            return;
        }
        *value = SKIN_alignment_value(out[0]);
        CMP_ask_curve_point(curve, out[0], point);
        return;
    }
}

void SKIN_unhilite_alignment_points(int mode, tag_t string, Norvik::FEATURE_RECORD* frec, tag_t points) {
    const std::vector<tag_t> objects = SKIN_list_entries(string);
    // A list holds two integers for each point, the curve's number from 1 and its place on the
    // curve. The copy is read here, so deleting from the list does not disturb the walk.
    std::vector<tag_t> pairs = SKIN_list_entries(points);
    // Walks from the last pair to the first. With six entries, i is 6, 4 and 2, which are points
    // 3, 2 and 1; stopping below 2 keeps the unsigned counter from wrapping round.
    for (std::size_t i = pairs.size(); i >= 2; i -= 2) {
        const int index = static_cast<int>(pairs[i - 2]);
        const int value = static_cast<int>(pairs[i - 1]);
        // A number outside the string cannot be used as an index, so its pair is skipped.
        if (index < 1 || index > static_cast<int>(objects.size())) continue;
        int error = 0;
        const tag_t curve = CMP_ask_curve_snapshot(objects[index - 1], frec, 0, 0, &error);
        if (curve == NULL_TAG) continue;
        double point[3];
        CMP_ask_curve_point(curve, value == 1 ? 100 : 0, point);
        SKIN_print_point_number(2, point, static_cast<int>(i / 2));
        // Mode 1 removes one point. For i at 6 that is two entries from position 5, as list
        // positions count from 1.
        if (mode == 1) {
            KI_delivl(points, static_cast<int>(i) - 1, 2);
            return;
        }
    }
    // Mode 0 empties the list in one go after the walk, so that pairs skipped above are removed
    // too.
    if (mode == 0) KI_delivl(points, 1, static_cast<int>(pairs.size()));
}

namespace {

// Whether the end of a curve may take an alignment point; 0 when it may,
// else the message.
const char* end_refusal(Norvik::FEATURE_RECORD* frec, const std::vector<tag_t>& objects, int flags, int index,
                        int value, double tolerance) {
    const int n = static_cast<int>(objects.size());
    // Places inside a curve and ends of curves in the middle of the string may always be picked;
    // just the first and last curves can hold a refused end.
    if ((value != 0 && value != 1) || (index != 1 && index != n)) return nullptr;
    const char* starting = "Starting Point cannot be an Alignment Point";
    const char* ending = "End Point cannot be an Alignment Point";
    // The curve is both first and last here, so each of its ends is refused, with the same
    // message.
    if (n == 1) return starting;
    const bool reversed = flags & kReversed;
    // A reversed string starts at the far end of its first curve. Unreversed, value 0 is refused
    // and 1 allowed; reversed, it is the other way round.
    if (index == 1) return value == (reversed ? 1 : 0) ? starting : nullptr;
    int error = 0;
    const tag_t last = CMP_ask_curve_snapshot(objects[n - 1], frec, 0, 0, &error);
    // On an open string the end that touches the previous curve is a joint and may be used, while
    // the free end is refused. If the host does not write connected, it stays true and the point
    // is accepted.
    if (flags & kOpen) {
        const tag_t previous = CMP_ask_curve_snapshot(objects[n - 2], frec, 0, 0, &error);
        logical connected = true;
        CMP_ask_connection_with_curve(last, value, previous, tolerance, &connected);
        return connected ? nullptr : ending;
    }
    // A closed string ends where it starts, so the end of the last curve that coincides with the
    // start of the first is refused.
    const tag_t first = CMP_ask_curve_snapshot(objects[0], frec, 0, 0, &error);
    double here[3], start[3];
    CMP_ask_curve_point(last, value == 1 ? 100 : 0, here);
    CMP_ask_curve_point(first, reversed ? 100 : 0, start);
    return CMP_is_equal(here, start) ? ending : nullptr;
}

}  // namespace

void SKIN_select_alignment_points(int check, int /*type*/, CMP_profile_s* first, Norvik::FEATURE_RECORD* frec,
                                  const double tolerances[3], int* response, int* error) {
    *error = 0;
    // The check makes sure that "By Points" is among the methods the host allows for this profile.
    // edit_alignment_method passes 0, as its user has just chosen that method from the allowed
    // ones.
    if (check) {
        int count = 0, codes[8] = {};
        SKIN_ask_alignment_condition(frec, 1, 0, first, &count, codes);
        bool by_points = false;
        for (int i = 0; i < count && i < 8; ++i) by_points = by_points || codes[i] == kByPoints;
        if (!by_points) {
            *error = SKIN_ERR_NO_POINTS_ALIGNMENT;
            return;
        }
    }
    const std::vector<tag_t> strings = SKIN_list_entries(first->strings);
    // Every string gets its point list; one it has already is emptied below.
    for (std::size_t k = SKIN_list_entries(first->alignments).size(); k < strings.size(); ++k) {
        tag_t list = NULL_TAG;
        if (const int status = KI_crlist(KI_LIST_TYPE_INTEGERS, &list)) {
            *error = status;
            return;
        }
        if (const int status = KI_ptinli(first->alignments, list)) {
            // The new list did not get into the profile, so nobody else would delete it.
            KI_delist(list);
            *error = status;
            return;
        }
    }
    const std::vector<tag_t> lists = SKIN_list_entries(first->alignments);
    const std::vector<tag_t> flag_words = SKIN_list_entries(first->flags);
    // The smaller count keeps every index valid in both lists.
    const int n = static_cast<int>(std::min(strings.size(), lists.size()));
    if (n == 0) {
        *response = 3;
        return;
    }
    auto flags_of = [&](int i) { return i < static_cast<int>(flag_words.size()) ? static_cast<int>(flag_words[i]) : 0; };
    bool restricted = false;
    for (int i = 0; i < n; ++i) {
        // A single open string is enough to have the ends checked on all strings, closed ones
        // included.
        restricted = restricted || (flags_of(i) & kOpen);
        int count = 0;
        KI_colist(lists[i], &count);
        // Selection starts over, so points from before are removed; a caller that may want them
        // back has to save them first.
        if (count > 0) KI_delivl(lists[i], 1, count);
    }
    // i is the string being asked and set the number of complete sets so far. The picks run
    // through all strings before the next set begins.
    int set = 0, i = 0;
    for (;;) {
        const std::string cue = std::string(nat110("Select Alignment Points from Section String #")) + std::to_string(i + 1);
        CMP_show_output_cmp_profile(true, true, first, i + 1);
        int index = 0, value = 0;
        double point[3] = {0, 0, 0};
        SKIN_select_adjustable_alignment_point(cue.c_str(), frec, strings[i], &index, &value, point, response);
        CMP_show_output_cmp_profile(false, true, first, i + 1);
        // OK ends the selection and keeps the points picked so far.
        if (*response == 3) return;
        if (*response == 2) {
            // Cancel empties the lists of all strings, not just of the current set.
            for (int k = 0; k < n; ++k) SKIN_unhilite_alignment_points(0, strings[k], frec, lists[k]);
            return;
        }
        if (*response == 1) {
            // Back steps to the pick before this one and removes its point. With three strings,
            // Back at string 1 of the second set goes to string 3 of the first; at the very first
            // pick it leaves with response 1.
            if (i > 0) {
                --i;
            } else if (set > 0) {
                i = n - 1;
                --set;
            } else {
                return;
            }
            SKIN_unhilite_alignment_points(1, strings[i], frec, lists[i]);
            continue;
        }
        if (*response != 5) continue;
        if (restricted)
            if (const char* refusal =
                    end_refusal(frec, SKIN_list_entries(strings[i]), flags_of(i), index, value, tolerances[0])) {
                status(refusal);
                // A refused end stores nothing, and the same string is asked again.
                continue;
            }
        // Index and value must go in as a pair and in this order, because every reader takes the
        // list two entries at a time.
        KI_ptinli(lists[i], static_cast<tag_t>(index));
        KI_ptinli(lists[i], static_cast<tag_t>(value));
        SKIN_print_point_number(1, point, set + 1);
        if (++i < n) continue;
        i = 0;
        status("Choose OK to Finish Points Selection");
        // After the hundredth complete set the function returns by itself, with the response still
        // at 5.
        if (++set == kMaxSets) return;
    }
}

// ---- alignment method ---------------------------------------------------------------

namespace {

// Of the names above, these are the methods the dialog offers; Distance, Angles and Spine Curve
// are left out even when the host allows them.
constexpr int kLabelledCodes[] = {1, 2, 6, 7, 8};
const char* const kLocations[] = {"Ends of guides", "Anywhere along guides"};

bool labelled(int code) {
    for (int c : kLabelledCodes)
        if (c == code) return true;
    return false;
}

// The alignment points of every string, set aside while another method is tried.
using PointSets = std::vector<std::vector<tag_t>>;

// Copies each list and empties it, keeping an entry for empty lists too, so that places in the
// result match the strings.
PointSets take_points(const CMP_profile_s* first) {
    PointSets saved;
    for (tag_t list : SKIN_list_entries(first->alignments)) {
        saved.push_back(SKIN_list_entries(list));
        if (!saved.back().empty()) KI_delivl(list, 1, static_cast<int>(saved.back().size()));
    }
    return saved;
}

bool has_points(const CMP_profile_s* first) {
    for (tag_t list : SKIN_list_entries(first->alignments))
        if (!SKIN_list_entries(list).empty()) return true;
    return false;
}

// Appends to the lists without clearing them, so they must be empty; edit_alignment_method asks
// has_points first.
void put_points(const CMP_profile_s* first, const PointSets& saved) {
    const std::vector<tag_t> lists = SKIN_list_entries(first->alignments);
    for (std::size_t i = 0; i < lists.size() && i < saved.size(); ++i)
        for (tag_t word : saved[i]) KI_ptinli(lists[i], word);
}

// The earlier points of "By Points" put aside while another method is
// tried: the working profile's, or the builder's (the working profiles
// then follow the builder).
PointSets set_points_aside(CMP_profile_s profiles[5], const SKIN_on_builder& target) {
    if (!target.on) return take_points(&profiles[0]);
    if (const int status = JA_MESH_SURFACE_BUILDER_remove_points_alignment(target.builder)) {
        CMERR_print_error(status);
        return {};
    }
    for (int slot = 0; slot < 5; ++slot) SKIN_sync_profile_with_feature_builder(target.builder, slot, &profiles[slot]);
    // The result is empty in builder mode because the builder itself keeps the points, and
    // put_points_back asks it to restore them.
    return {};
}

void put_points_back(CMP_profile_s* first, const PointSets& saved, const SKIN_on_builder& target) {
    if (!target.on) return put_points(first, saved);
    if (const int status = JA_MESH_SURFACE_BUILDER_restore_points_alignment(target.builder)) {
        CMERR_print_error(status);
        return;
    }
    SKIN_sync_profile_with_feature_builder(target.builder, 0, first);
}

// The points just picked go to the builder, string by string, each as its
// curve index and its place along the curve as a fraction.
void send_points(const CMP_profile_s* first, const SKIN_on_builder& target) {
    const std::vector<tag_t> lists = SKIN_list_entries(first->alignments);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::vector<tag_t> pairs = SKIN_list_entries(lists[i]);
        std::vector<int> curves;
        std::vector<double> fractions;
        for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
            curves.push_back(static_cast<int>(pairs[k]));
            // Turns the stored integer into the builder's scale from 0 to 1, so the pair (2, 3725)
            // is sent as curve 2 at 0.3725.
            fractions.push_back(SKIN_alignment_fraction(static_cast<int>(pairs[k + 1])));
        }
        // A string without points is sent as well, with a count of 0. The first error stops the
        // sending, and strings sent before it keep their new points.
        if (const int status = JA_MESH_SURFACE_BUILDER_set_profile_point_alignment(
                target.builder, static_cast<int>(i) + 1, static_cast<int>(curves.size()), curves.data(),
                fractions.data())) {
            CMERR_print_error(status);
            return;
        }
    }
}

void edit_alignment_method(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                           CMP_profile_s profiles[5], int* response, const SKIN_on_builder& target) {
    const Norvik::SKIN_PARMS* parms = SKIN_parms_of(frec);
    const int type = parms ? parms->type : 0;
    const int alignment = SKIN_ask_alignment_index(type);
    if (alignment < 0) {
        status("Alignment Method does not Exist");
        *response = 3;
        return;
    }
    // A type may have no fit parameter, in which case the index is negative and each use of it
    // below is skipped.
    const int fit = SKIN_ask_fit_index(type);
    const int saved_method = parameters[alignment];
    const int saved_fit = fit >= 0 ? parameters[fit] : 0;
    CMP_profile_s* first = &profiles[0];
    const bool aside = saved_method == kByPoints;
    // Done before the allowed methods are asked for and before any new picks. Without this the old
    // points would be lost, since the selection empties the lists.
    const PointSets saved_points = aside ? set_points_aside(profiles, target) : PointSets{};
    const std::string original = std::string(nat110("Original Alignment Method - ")) + nat110(method_name(saved_method));
    mtStatusArea(original.c_str());

    int count = 0, codes[8] = {};
    SKIN_ask_alignment_condition(frec, 1, type, first, &count, codes);
    std::vector<int> offered;
    std::vector<const char*> labels;
    for (int i = 0; i < count && i < 8; ++i)
        if (labelled(codes[i])) {
            offered.push_back(codes[i]);
            labels.push_back(nat110(method_name(codes[i])));
        }
    // The menu starts on the present method, or on the first entry when that method is not
    // offered.
    int choice = 0;
    for (std::size_t i = 0; i < offered.size(); ++i)
        if (offered[i] == saved_method) choice = static_cast<int>(i);
    // The location menu is shown for a single section string and a feature version above 5.
    // Otherwise the dialog gets just the first of the three items and parameters[2] is not
    // touched.
    const bool location_shown = SKIN_list_entries(first->strings).size() == 1 && parms && parms->version > 5;
    // A stored 3 selects "Anywhere along guides" and any other value "Ends of guides"; OK writes
    // back 3 or 1.
    int location = parameters[2] == 3 ? 1 : 0;
    const char* location_labels[2] = {nat110(kLocations[0]), nat110(kLocations[1])};
    for (bool again = !offered.empty(); again;) {
        again = false;
        MT_item_s items[3];
        for (MT_item_s& item : items) MT_initialize_item(&item);
        mtVaAddItems(MT_OPTION_MENU_ITEM, &items[0], &choice, nat110("Alignment Method"),
                     static_cast<int>(labels.size()), labels.data(), MT_SEPARATOR_ITEM, &items[1], MT_OPTION_MENU_ITEM,
                     &items[2], &location, nat110("Section Location"), 2, location_labels, 0);
        const int result = mtDialogExtended(nat110("Choose method"), nat110("Edit Parameters"), location_shown ? 3 : 1,
                                            items, nullptr);
        *response = result + kDialogOffset;
        // Leaving by Back or Cancel skips all changes of this round; values written in an earlier
        // round are put back after the loop.
        if (result != MT_OK_RESPONSE) break;
        const int method = offered[static_cast<std::size_t>(choice)];
        parameters[alignment] = method;
        if (location_shown) parameters[2] = location == 1 ? 3 : 1;
        // The working profile goes by the fit saved at the start, not by the present one, so a
        // repeated round cannot lose the wish to preserve the shape. In builder mode the host
        // decides.
        if (fit >= 0)
            parameters[fit] = target.on ? SKIN_ask_fit_method(tolerances[0], method)
                                        : SKIN_ask_fit_for_alignment(saved_fit == 1, method);
        if (method != kByPoints) break;
        DSS_REFRSH_refresh_display();
        const std::vector<tag_t> strings = SKIN_list_entries(first->strings);
        for (tag_t s : strings) CMP_hilite_glist(1, s);
        int labelled_count = 0, shown = 0;
        SKIN_display_string_name(frec, 1, profiles, &labelled_count);
        SKIN_display_starting_direction(frec, first, &shown);
        int points_response = 0, error = 0;
        {
            // The guard has a scope of its own, so the highlight is gone before errors are shown
            // or the dialog opens again.
            brevel::ScopeExit unhighlight{[&] {
                for (tag_t s : strings) CMP_hilite_glist(2, s);
            }};
            SKIN_select_alignment_points(0, type, first, frec, tolerances, &points_response, &error);
        }
        if (error != 0) {
            // An error in picking opens the method dialog again. Cancel in the picking is no
            // error: it leaves the lists empty, and the test at the end brings the earlier points
            // back.
            CMERR_print_error(error);
            again = true;
        } else if (target.on) {
            send_points(first, target);
        }
    }
    mtClearStatusArea();
    // The dialog was left without OK, so method and fit return to what they were, even if an
    // earlier round had changed them.
    if (*response == 1 || *response == 2) {
        parameters[alignment] = saved_method;
        if (fit >= 0) parameters[fit] = saved_fit;
    }
    // The old points return when "By Points" is still the method and no new ones were picked, as
    // after Cancel. After a change to another method they stay away.
    if (aside && parameters[alignment] == kByPoints && !has_points(first)) put_points_back(first, saved_points, target);
}

}  // namespace

void SKIN_edit_alignment_method(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                                CMP_profile_s profiles[5], int* response) {
    // The empty target is switched off, so the edit works on the profile's own lists.
    edit_alignment_method(frec, parameters, tolerances, profiles, response, {});
}

void SKIN_edit_alignment_method_ja(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                                   CMP_profile_s profiles[5], int* response) {
    SKIN_on_builder target;
    // Without a current builder the dialog does not open.
    if (SKIN_use_current_builder(&target, response))
        edit_alignment_method(frec, parameters, tolerances, profiles, response, target);
}
