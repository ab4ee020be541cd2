// Session keyword of the classic records: seeds a common block as the host
// had filled it, value by value (see hx::records for the numbering).
//
//   record mascom 32 0.01 7.8        tolerance and density of mascom
//   record deviat 2 4                the check type of deviat
//   expect record qxdens 0 7.8 0.5 3 the density record holds these values
#include <algorithm>
#include <cmath>

#include "hxmath/math_records.h"
#include "standin/real_text.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar record_kw{{
    "record", "record NAME INDEX VALUE...", 3, 1000,
    [](Replay&, const Line& line) {
        std::vector<double> values;
        for (std::size_t i = 2; i < line.arg_count(); ++i) values.push_back(line.real(i));
        const long long index = line.integer(1);
        if (index < 0 || index > 100000) throw SessionError("no value " + line.arg(1) + " in " + line.arg(0));
        if (std::string why = hx::records::write(line.arg(0), static_cast<int>(index), values); !why.empty())
            throw SessionError(why);
    },
    [](const Line& line) {
        double probe = 0;
        if (!hx::records::read(line.arg(0), 0, &probe)) throw SessionError("no record \"" + line.arg(0) + "\"");
    },
}};

const ExpectationRegistrar record_kind{{
    "record", "record NAME INDEX VALUE...", 3, 1000,
    [](Replay&, const Line& line) -> std::string {
        const long long first = line.integer(1);
        for (std::size_t i = 2; i < line.arg_count(); ++i) {
            const long long index = first + static_cast<long long>(i) - 2;
            double value = 0;
            if (index < 0 || index > 100000 || !hx::records::read(line.arg(0), static_cast<int>(index), &value))
                return "no value " + std::to_string(index) + " in " + line.arg(0);
            const double wanted = line.real(i);
            if (std::fabs(value - wanted) > 1e-9 * std::max(1.0, std::fabs(wanted)))
                return line.arg(0) + " value " + std::to_string(index) + " is " + hx::real_text(value);
        }
        return "";
    },
}};

}  // namespace
}  // namespace hx::session
