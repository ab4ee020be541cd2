// The classic sketcher's current sketch, its edit menu and the sketcher's mode.
#include "hxsketch/classic_sketch.h"

#include <memory>
#include <string>
#include <vector>

#include "hxsketch/sket.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

TOLCOM_s tolcom{};

namespace {

// Clears the current-sketch word on a host reset, so a word left set does not reach the balance
// check of later work.
const hx::StateRegistrar reset_tolcom{"classic sketch", [] { tolcom = {}; }};

// One complaint while the word is set, none when it is 0: with sketch 42 left in tolcom the list
// holds a single text ending in "sketch 42".
std::vector<std::string> word_left_set() {
    if (tolcom.current_sketch == 0) return {};
    return {"classic sketcher still works on sketch " + std::to_string(tolcom.current_sketch)};
}

const hx::BalanceRegistrar balance_tolcom{{"classic sketch", word_left_set, nullptr}};

const hx::ParameterNames linked_face_names{"ui_get_sketch_linked_face", {"sketch", "face"}};

}  // namespace

// Writes only through the pointer. The global record changes only when the caller passes the
// address of tolcom.current_sketch, and then the caller must set it back to 0.
int sktsel(const char* name, tag_t* current_sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, current_sketch);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || current_sketch == nullptr) return SKET_ERR_BAD_INPUT;
    const tag_t sketch = hx::sketch::named_like(name);
    if (sketch == NULL_TAG) return SKET_ERR_NOT_A_SKETCH;
    *current_sketch = sketch;
    return 0;
}

int skt101(tag_t sketch, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, response);
    if (call.programmed()) return call.result<int>();
    // Checked before the event and the user's turn, so a bad tag adds no journal event and takes
    // no scripted answer.
    if (!hx::sketch::is_sketch(sketch)) return SKET_ERR_NOT_A_SKETCH;
    hx::journal().add_event("sketch.classic_edit", std::to_string(sketch));
    const std::string waiting = "classic sketch edit of " + std::to_string(sketch) +
                                " waits for an answer (1 Back, 2 Cancel, 3 OK, 4 alternative, 5 an edit made)";
    // The event is already in the journal when the next scripted action is taken; the waiting text
    // names the sketch and the accepted codes, 1 to 5.
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    const int code = hx::user().answer_up_to(*action, 5, waiting);
    if (response) *response = code;
    return 0;
}

int ui_get_sketch_linked_face(tag_t sketch, tag_t* face) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, face);
    if (call.programmed()) return call.result<int>();
    if (face) *face = NULL_TAG;
    return 0;
}

logical SKET_is_sketch_in_demo() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return 1;
}
