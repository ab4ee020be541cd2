/*
 * Turns characters written to an output stream into system-log writes, gathering them in a string
 * until a newline or a flush. The buffer sets up no put area, so every character passes through
 * overflow.
 */
#include "hxcore/syslog_stream.h"

#include <streambuf>
#include <string>

#include "hxcore/error.h"

namespace {

// Collects characters up to a newline, then writes them as one line.
class SyslogBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        pending_ += traits_type::to_char_type(c);
        if (c == '\n') emit();
        return c;
    }
    int sync() override {
        if (!pending_.empty()) emit();
        return 0;
    }

private:
    void emit() {
        hx::write_system_log(pending_);
        pending_.clear();
    }
    std::string pending_;
};

std::ostream& stream() {
    // Declared before the stream that points to it, so it is destroyed after it.
    static SyslogBuffer buffer;
    static std::ostream out(&buffer);
    return out;
}

}  // namespace

namespace Norvik {
std::ostream& syslog = stream();
}  // namespace Norvik
