// Hollow's OK and Apply: the thickness texts checked (with the message the
// user reads), the chosen faces turned into the host's hollow face lists
// (one thickness per offset face), and the hollow created, or the edited
// hollow changed when anything differs from what it keeps.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/hollow.h"

namespace brevel::hollow {

// An error the user was already shown (a thickness), or a list line whose
// face is no longer among the offset faces.
inline constexpr int HOLLOW_ERR_REPORTED = 672028;
// A list line: its name part is this wide, then two blanks, then the thickness.
inline constexpr int HOLLOW_LINE_NAME_WIDTH = 15;
inline constexpr int HOLLOW_LINE_THICKNESS_AT = HOLLOW_LINE_NAME_WIDTH + 2;

// One line of the alternate-thickness list. The line keeps the face it was
// made for: two faces whose names share their first 15 characters show the
// same name part, so the face is found by its tag, not by the text.
struct ThicknessLine {
    tag_t face = NULL_TAG;
    std::string text;
};

// A face's name for the list: its entity name, or "f" and the sub-file
// identifier of its tag when it has none; padded with blanks or cut to 15.
std::string face_list_name(tag_t face);
// The list line of a face: its name, two blanks, the thickness text.
ThicknessLine thickness_line(tag_t face, const std::string& thickness);
// The thickness part of a line (from the 18th character on).
std::string line_thickness(const std::string& line);
// The line with another thickness.
void set_line_thickness(ThicknessLine& line, const std::string& thickness);

// Asks the host whether the text is a thickness for the tolerance (user
// units); for 680006, 680008 and 680010 shows the error box "Error" with
// its lines and the text last. 0 or the host's code.
int check_thickness(double tolerance, const std::string& text);

// The three face lists an apply hands over; freed with the host's call.
class HollowLists {
public:
    HollowLists() = default;
    HollowLists(const HollowLists&) = delete;
    HollowLists& operator=(const HollowLists&) = delete;
    ~HollowLists();
    HOLLOW_list_s* first = nullptr;     // pierced (Face) or seed (Region) faces
    HOLLOW_list_s* boundary = nullptr;  // Region
    HOLLOW_list_s* offset = nullptr;    // faces of other thicknesses
};

// The offset list of the lines: every line's thickness checked first (the
// first error ends it with its code, already shown), each line's face
// among the offset step's faces (else HOLLOW_ERR_REPORTED) and its face
// reference (else HOLLOW_ERR_NO_FACE_REFERENCE). 0 and *list, or the code.
int offset_list_of_lines(const std::vector<ThicknessLine>& lines, const std::vector<tag_t>& offset_faces,
                         double tolerance, HOLLOW_list_s** list);

// What an apply works from: the dialog's values and the steps' faces.
struct HollowInput {
    int mode = HOLLOW_TYPE_FACE;  // HOLLOW_TYPE_*
    double tolerance = 0;         // user units
    std::string thickness;        // "Default Thickness"
    tag_t body = NULL_TAG;
    std::vector<tag_t> first;     // step 1's faces (pierced or seed; none in Body mode)
    std::vector<tag_t> boundary;  // Region mode's step 2
    std::vector<tag_t> offset;    // the offset-face step's faces
    std::vector<ThicknessLine> lines;
    FEATURE_RECORD_s* feature = nullptr;  // the hollow edited, null when creating
};

struct HollowOutcome {
    int code = 0;
    FEATURE_RECORD_s* made = nullptr;  // a new hollow
    bool changed = false;              // an edit changed the feature
    bool deleted_faces = false;        // the new hollow deleted faces ("Show Deleted Faces")
    bool failure_data = false;         // it failed with kernel failure data ("Show Failure Data")
};

// OK or Apply. HOLLOW_ERR_REPORTED for a thickness error (shown),
// HOLLOW_ERR_NO_FACES for a list the mode needs and lacks, the codes of
// offset_list_of_lines (HOLLOW_ERR_REPORTED for a line error), or the
// host's answer of the create or edit.
HollowOutcome apply_hollow(const HollowInput& input);

// Whether the edited hollow keeps other parameters than the input and its
// lists would give it (tolerance equal within 1e-10 in kernel units).
bool differs_from_feature(const HollowInput& input, const HollowLists& lists);

}  // namespace brevel::hollow
