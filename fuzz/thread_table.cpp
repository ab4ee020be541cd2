// Thread table files: any file gives a close fit, a callout lookup and a
// list of callouts, or stops at a line it names; nothing is written to the
// record from a file that stops.
#include <cstring>
#include <fstream>
#include <string>

#include "form_features/thd_tables.h"
#include "fuzz_target.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

int lines_in(const std::uint8_t* data, std::size_t size) {
    int n = 1;
    for (std::size_t i = 0; i < size; ++i) n += data[i] == '\n';
    return n;
}

void fresh_record(thread& record, int face_kind, const char* form) {
    THD_initialize_symb_thd_parameters(&record);
    record.face_kind = face_kind;
    std::strcpy(record.form, form);
    std::strcpy(record.callout, "1/4-20");
    record.size.value = 5.0;
    record.length.value = 1000.0;
}

// Every message the lookups show waits for an answer.
void answer_messages() {
    for (int i = 0; i < 8; ++i) hx::user().answer(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The host starts fresh once. An input touches only the table file and
    // the environment entry, which it sets, and the scripted user and the
    // journal, which it clears: resetting every service per input cost nine
    // tenths of the run. What the reads allocate they give back.
    static const bool fresh = (hx::reset_host(), true);
    (void)fresh;
    const std::size_t blocks_before = hx::allocator_stats().live_blocks;
    {
        std::ofstream file(hx::files::root() + "/fuzz.thd", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    hx::set_environment("QJOV_METRIC_THREADS", "fuzz.thd");
    const int max_line = lines_in(data, size);
    for (int kind : {THD_FACE_INTERNAL, THD_FACE_EXTERNAL}) {
        thread record;
        fresh_record(record, kind, "Unified");
        answer_messages();
        const int fit = THD__scan_tables(&record, 0);
        FUZZ_CHECK(fit == 0 || fit == 1);
        FUZZ_CHECK(std::strlen(record.callout) < THD_TEXT_SIZE);
        if (fit == 1) {
            FUZZ_CHECK(std::strcmp(record.callout, "1/4-20") == 0 && record.size.value == 5.0);
            const auto shown = hx::journal().named("message");
            FUZZ_CHECK(!shown.empty());
            const std::string& detail = shown.back().fields.at(3);
            const int line = std::atoi(detail.c_str() + std::strlen("Missing thread fields at line "));
            FUZZ_CHECK(line >= 1 && line <= max_line);
        } else {
            FUZZ_CHECK(record.length.value <= 1000.0);
        }
        fresh_record(record, kind, "Unified");
        answer_messages();
        const int lookup = THD__scan_tables(&record, 1);
        FUZZ_CHECK(lookup == 0 || lookup == 1);
        answer_messages();
        int last = -1;
        thread_name* names = THD__get_names(&record, &last);
        int count = 0;
        for (thread_name* p = names; p != nullptr; p = p->next, ++count)
            FUZZ_CHECK(p->name[0] != '\0' && std::strlen(p->name) < THD_TEXT_SIZE);
        FUZZ_CHECK(names == nullptr ? last == 0 : last == count - 1);
        THD__free_names(names);
        hx::user().clear();
        hx::journal().clear();
    }
    FUZZ_CHECK(hx::allocator_stats().live_blocks == blocks_before);
    return 0;
}
