// Hollow's OK and Apply: thickness checks with their messages, the face
// lists, and the create or the edit of the hollow.
#include "earlier_release/solids/hollow_apply.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"

namespace brevel::hollow {
namespace {

// The lines of the error box of each thickness code the user is told about.
struct ThicknessMessage {
    // Compared with the answer of HOLLOW_is_valid_thickness in check_thickness; a code that has no
    // entry here brings up no box.
    int code;
    const char* lines[2];
    // How many of the lines are used. It is also the index where check_thickness puts the rejected
    // text, so it must not exceed 2.
    int count;
};
constexpr ThicknessMessage thickness_messages[] = {
    {HOLLOW_ERR_BAD_THICKNESS, {"Invalid default thickness value", nullptr}, 1},
    {HOLLOW_ERR_BELOW_TOLERANCE, {"Thickness value smaller than distance tolerance", "Please increase thickness value"}, 2},
    {HOLLOW_ERR_ZERO_THICKNESS, {"Thickness cannot be zero", nullptr}, 1},
};

// The host's string is copied into the result before the scope guard frees it. A null tag or a
// null answer gives an empty string, so callers can compare texts without a null check.
std::string expression_text(tag_t exp) {
    char* text = exp != NULL_TAG ? EXP_ask_exp_str_of_exp(exp) : nullptr;
    const ScopeExit free_text([text] { SM_free(text); });
    return text ? text : "";
}

// A face's reference: of the work part's own faces (asked by its kernel
// tag), else through the identifier-to-reference map (a face of a component).
tag_t reference_of_face(tag_t face) {
    // The two kinds of face need different lookups: an occurrence goes through the map with its
    // own tag, any other face through its kernel tag. Either may answer NULL_TAG, which
    // offset_list_of_lines turns into HOLLOW_ERR_NO_FACE_REFERENCE.
    return OCC_is_occurrence(face) ? ASSO_lookup_into_eid_ref_map(face)
                                   : FREF_find_fref_of_face(ES_solid_ask_keldon_tag(face));
}

// Both vectors are taken by value, so sorting leaves the caller's order alone. Order is ignored
// but repeats count: {7, 3} equals {3, 7}, while {3, 3, 7} does not.
bool same_set(std::vector<tag_t> a, std::vector<tag_t> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// A list that was not built counts as empty, so differs_from_feature can compare it with kept
// references directly.
std::vector<tag_t> frefs_of(const HOLLOW_list_s* list) {
    return list ? std::vector<tag_t>(list->frefs, list->frefs + list->count) : std::vector<tag_t>{};
}

// A face list of the host with the default thickness; null for no faces.
int default_list(const HollowInput& input, const std::vector<tag_t>& faces, HOLLOW_list_s** list) {
    // Success with *list left null; build_lists reads that null as a missing required list.
    if (faces.empty()) return 0;
    // The host call takes a pointer to writable text, so the thickness is copied to a buffer of
    // the host's text size. The copy stops one short of the end, and the zero fill keeps it
    // terminated.
    std::vector<char> text(HOLLOW_TEXT_SIZE, '\0');
    std::strncpy(text.data(), input.thickness.c_str(), HOLLOW_TEXT_SIZE - 1);
    char* thickness = text.data();
    return HOLLOW_get_list(input.feature, 0, input.tolerance, input.body, static_cast<int>(faces.size()), faces.data(),
                           &thickness, list);
}

// The lists the mode needs: 0, or the code (HOLLOW_ERR_NO_FACES for a
// required list that is empty).
int build_lists(const HollowInput& input, HollowLists& lists) {
    // Body mode has no first list, since its first step holds the body itself. The lists already
    // built when a later one fails stay in the caller's HollowLists, which frees them.
    if (input.mode != HOLLOW_TYPE_BODY) {
        if (const int code = default_list(input, input.first, &lists.first); code != 0) return code;
        if (lists.first == nullptr) return HOLLOW_ERR_NO_FACES;
    }
    if (input.mode == HOLLOW_TYPE_REGION) {
        if (const int code = default_list(input, input.boundary, &lists.boundary); code != 0) return code;
        if (lists.boundary == nullptr) return HOLLOW_ERR_NO_FACES;
    }
    // Without offset faces the list stays null and the lines are not looked at.
    if (!input.offset.empty()) {
        const int code = offset_list_of_lines(input.lines, input.offset, input.tolerance, &lists.offset);
        // A missing face reference keeps its own code. The other failures, among them a thickness
        // code whose box was already shown, become HOLLOW_ERR_REPORTED.
        if (code != 0) return code == HOLLOW_ERR_NO_FACE_REFERENCE ? code : HOLLOW_ERR_REPORTED;
    }
    return 0;
}

}  // namespace

std::string face_list_name(tag_t face) {
    // One character more than the longest name, zeroed, and the length is capped at ES_NAME_SIZE
    // below, so the copy stays inside the buffer.
    char name[ES_NAME_SIZE + 1] = {};
    int length = 0;
    std::string text;
    if (ES_read_entity_name(face, name, &length) == 0 && length > 0)
        text.assign(name, static_cast<std::size_t>(std::min(length, ES_NAME_SIZE)));
    else
        text = "f" + std::to_string(TAG_ask_sub_file_id_of_tag(face));
    // The fixed width is what lets line_thickness cut by position: "f42" becomes 15 characters,
    // two blanks follow, and "0.1" starts at index 17 of a line of 20.
    text.resize(HOLLOW_LINE_NAME_WIDTH, ' ');
    return text;
}

ThicknessLine thickness_line(tag_t face, const std::string& thickness) {
    return {face, face_list_name(face) + "  " + thickness};
}

std::string line_thickness(const std::string& line) {
    // A line of 17 characters or fewer has no thickness part and gives an empty text, which also
    // keeps substr within its range.
    return line.size() > HOLLOW_LINE_THICKNESS_AT ? line.substr(HOLLOW_LINE_THICKNESS_AT) : std::string{};
}

void set_line_thickness(ThicknessLine& line, const std::string& thickness) {
    // The name part is made anew from the face's tag, so the old text is not parsed.
    line.text = face_list_name(line.face) + "  " + thickness;
}

int check_thickness(double tolerance, const std::string& text) {
    const int code = HOLLOW_is_valid_thickness(tolerance, text.c_str());
    for (const ThicknessMessage& m : thickness_messages) {
        if (m.code != code) continue;
        const char* lines[3] = {m.lines[0], m.lines[1], nullptr};
        // The rejected text goes right after the message's own lines: at index 1 for a one-line
        // message, giving 2 lines, and at index 2 for the two-line one, giving 3.
        lines[m.count] = text.c_str();
        mtErrorDialog("Error", lines, m.count + 1, false, nullptr);
    }
    return code;
}

HollowLists::~HollowLists() {
    // Runs on each way out of apply_hollow, after a create or edit as well as after a list that
    // failed, so the lists remain owned here while the host call uses them.
    HOLLOW_free_list(first);
    HOLLOW_free_list(boundary);
    HOLLOW_free_list(offset);
}

int offset_list_of_lines(const std::vector<ThicknessLine>& lines, const std::vector<tag_t>& offset_faces,
                         double tolerance, HOLLOW_list_s** list) {
    *list = nullptr;
    // All thicknesses are checked before any lookup or allocation, so a bad text ends the call
    // with nothing to undo.
    for (const ThicknessLine& line : lines)
        if (const int code = check_thickness(tolerance, line_thickness(line.text)); code != 0) return code;
    // One lookup by tag per line (a scan of the faces per line grows with the square).
    const std::unordered_set<tag_t> selected(offset_faces.begin(), offset_faces.end());
    // Filled in line order, so frefs[i] belongs to lines[i] when the two arrays are written below.
    std::vector<tag_t> frefs;
    for (const ThicknessLine& line : lines) {
        if (!selected.contains(line.face)) return HOLLOW_ERR_REPORTED;
        const tag_t fref = reference_of_face(line.face);
        if (fref == NULL_TAG) return HOLLOW_ERR_NO_FACE_REFERENCE;
        frefs.push_back(fref);
    }
    // The list and its arrays come from the host allocator: HOLLOW_free_list takes them back.
    auto* made = static_cast<HOLLOW_list_s*>(SM_alloc(sizeof(HOLLOW_list_s)));
    if (made == nullptr) return HOLLOW_ERR_REPORTED;
    *made = {static_cast<int>(lines.size()), nullptr, nullptr};
    // From here an early return hands the record back through HOLLOW_free_list. Its fields are set
    // before this, so the free call does not read uninitialised pointers.
    std::unique_ptr<HOLLOW_list_s, void (*)(HOLLOW_list_s*)> owned(made, &HOLLOW_free_list);
    // With no lines the list is still made, with count 0 and both arrays null.
    if (!lines.empty()) {
        made->frefs = static_cast<tag_t*>(SM_alloc(lines.size() * sizeof(tag_t)));
        made->thicknesses = static_cast<char(*)[HOLLOW_TEXT_SIZE]>(SM_alloc(lines.size() * HOLLOW_TEXT_SIZE));
        if (made->frefs == nullptr || made->thicknesses == nullptr) return HOLLOW_ERR_REPORTED;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            made->frefs[i] = frefs[i];
            // snprintf cuts a long text to the fixed slot and terminates it; each slot is
            // HOLLOW_TEXT_SIZE characters.
            std::snprintf(made->thicknesses[i], HOLLOW_TEXT_SIZE, "%s", line_thickness(lines[i].text).c_str());
        }
    }
    *list = owned.release();
    return 0;
}

bool differs_from_feature(const HollowInput& input, const HollowLists& lists) {
    const auto* parms = static_cast<const Norvik::HOLLOW_PARMS*>(FREC_ask_parms_of_frec(input.feature));
    // Without kept parameters there is nothing to compare, so the edit goes ahead.
    if (parms == nullptr) return true;
    const Norvik::HOLLOW_PARMS::Data kept = parms->Ask();
    if (kept.type != input.mode) return true;
    // The input is in user units and the kept value in kernel units, so the input is converted
    // first. The margin absorbs the rounding of that conversion.
    if (std::fabs(input.tolerance * qxsfac.part_to_kernel - kept.tolerance) > 1e-10) return true;
    if (expression_text(kept.thickness) != input.thickness) return true;
    // Face mode keeps its first faces as pierced and Region mode as seeds; the list built from
    // step 1 is compared with whichever applies.
    const std::vector<tag_t>& kept_first = input.mode == HOLLOW_TYPE_REGION ? kept.seeds : kept.pierced;
    if (input.mode != HOLLOW_TYPE_BODY && !same_set(kept_first, frefs_of(lists.first))) return true;
    if (!same_set(kept.boundary, frefs_of(lists.boundary))) return true;
    const std::vector<tag_t> offset = frefs_of(lists.offset);
    if (!same_set(kept.offset, offset)) return true;
    // Each kept reference's first position, as a scan from the front finds it.
    std::unordered_map<tag_t, std::size_t> kept_at;
    // emplace ignores a key that is already there, so for kept references {5, 9, 5} reference 5
    // stays at position 0.
    for (std::size_t k = 0; k < kept.offset.size(); ++k) kept_at.emplace(kept.offset[k], k);
    for (std::size_t i = 0; i < offset.size(); ++i) {
        const auto at = kept_at.find(offset[i]);
        // Thicknesses are paired by reference, not by position, so the same faces listed in
        // another order are no difference. A kept reference without a thickness counts as one.
        if (at == kept_at.end() || at->second >= kept.offset_thicknesses.size() ||
            expression_text(kept.offset_thicknesses[at->second]) != lists.offset->thicknesses[i])
            return true;
    }
    return false;
}

HollowOutcome apply_hollow(const HollowInput& input) {
    HollowOutcome outcome;
    // The default thickness comes first, before any list is built. Its box is shown by the check,
    // so the caller gets HOLLOW_ERR_REPORTED instead of the host's code.
    if (check_thickness(input.tolerance, input.thickness) != 0) {
        outcome.code = HOLLOW_ERR_REPORTED;
        return outcome;
    }
    HollowLists lists;
    if ((outcome.code = build_lists(input, lists)) != 0) return outcome;
    if (input.feature != nullptr) {
        // Code 0 with changed still false: the feature is neither edited nor logged for update.
        if (!differs_from_feature(input, lists)) return outcome;  // nothing to change
        outcome.code = HOLLOW_edit_frec(input.mode, input.tolerance, input.thickness.c_str(), lists.first,
                                        lists.boundary, lists.offset, input.feature);
        if (outcome.code == 0) {
            outcome.changed = true;
            // Logged only after a successful edit. The answer replaces the code, so an outcome can
            // have changed set and still carry an error.
            outcome.code = UPDATE_log_object_to_update(input.feature->Tag());
        }
    } else {
        outcome.code = HOLLOW_create_frec(input.mode, input.tolerance, input.thickness.c_str(), input.body, lists.first,
                                          lists.boundary, lists.offset, &outcome.made);
        if (outcome.code == 0) {
            int count = 0;
            tag_t* deleted = nullptr;
            // Only the count is wanted here; the array is the caller's to free.
            HOLLOW_ask_deleted_faces(&count, &deleted);
            SM_free(deleted);
            outcome.deleted_faces = count > 0;
        }
    }
    if (outcome.code != 0)
        outcome.failure_data = CMERR_is_keld_failure(input.feature ? input.feature->Tag() : NULL_TAG);
    return outcome;
}

}  // namespace brevel::hollow
