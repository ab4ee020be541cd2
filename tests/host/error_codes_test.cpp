// The stand-in's error codes: every value names the errors of one family.
// A value shared by two families lets a check written for one family's
// errors catch the other's (a library check for one family's codes once
// swallowed the host's "no method" code), so the test reads the stand-in's
// headers as text and reports every value that two families define.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hxcore/cfi.h"
#include "hxmodel/blef.h"
#include "hxmodelgeom/law.h"
#include "hxundo/undo.h"

namespace {

struct DefinedCode {
    std::string name;
    long long value;
    std::string where;  // file:line
};

// Codes below these are the statuses one call answers (1 to 4 and the
// like), read next to that call and never thrown; the checks are about the
// host's error and message numbers.
constexpr long long kLowestErrorCode = 100;
constexpr long long kLowestMessageNumber = 100000;

bool is_error_code(const std::string& name, long long value) {
    const bool named_error = name.find("ERR") != std::string::npos;
    return named_error ? value >= kLowestErrorCode : value >= kLowestMessageNumber;
}

// The family is what a name says before its error marker ("QX" of
// QX_ERR_NO_BODIES, "VKI" of VKIERR_...); a constant without one belongs to
// its first word (RPO_STATUS_... to "RPO").
std::string family_of(const std::string& name) {
    const auto marker = name.find("ERR");
    if (marker != std::string::npos && marker > 0) {
        return name.substr(0, name[marker - 1] == '_' ? marker - 1 : marker);
    }
    return name.substr(0, name.find('_'));
}

// Integer constants of a header: `#define NAME 123`, enumerators
// `NAME = 123,` on lines of their own, and `constexpr T A = 1, B = 2;`.
// A constant defined as another constant is an alias and is not read.
std::vector<DefinedCode> read_codes(std::istream& text, const std::string& file) {
    static const std::regex define(R"(^\s*#\s*define\s+(\w+)\s+\(?\s*(-?\d+)\s*\)?\s*(//.*)?$)");
    static const std::regex enumerator(R"(^\s*([A-Za-z_]\w*)\s*=\s*(-?\d+)\s*,?\s*(//.*)?$)");
    static const std::regex constexpr_line(R"(\bconstexpr\s+[\w:]+\s+(.*);)");
    static const std::regex declarator(R"((\w+)\s*=\s*(-?\d+)\s*(,|$))");
    std::vector<DefinedCode> codes;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        const std::string code = line.substr(0, line.find("//"));
        const std::string where = file + ":" + std::to_string(number);
        std::smatch m;
        if (std::regex_search(code, m, constexpr_line)) {
            const std::string declarators = m[1];
            for (std::sregex_iterator it(declarators.begin(), declarators.end(), declarator), end; it != end; ++it) {
                codes.push_back({(*it)[1], std::stoll((*it)[2]), where});
            }
        } else if (std::regex_match(line, m, define) || std::regex_match(line, m, enumerator)) {
            codes.push_back({m[1], std::stoll(m[2]), where});
        }
    }
    return codes;
}

std::vector<DefinedCode> read_stand_in_headers() {
    std::vector<DefinedCode> codes;
    const std::filesystem::path root(BREVEL_HOST_SOURCE_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        auto found = read_codes(in, std::filesystem::relative(entry.path(), root).string());
        codes.insert(codes.end(), found.begin(), found.end());
    }
    return codes;
}

// Values that two or more families define, with every name and place.
std::map<long long, std::vector<DefinedCode>> shared_values(const std::vector<DefinedCode>& codes) {
    std::map<long long, std::vector<DefinedCode>> by_value;
    for (const auto& c : codes) {
        if (is_error_code(c.name, c.value)) by_value[c.value].push_back(c);
    }
    std::map<long long, std::vector<DefinedCode>> shared;
    for (auto& [value, named] : by_value) {
        std::set<std::string> families;
        for (const auto& c : named) families.insert(family_of(c.name));
        if (families.size() > 1) shared[value] = named;
    }
    return shared;
}

std::string describe(const std::map<long long, std::vector<DefinedCode>>& shared) {
    std::ostringstream out;
    for (const auto& [value, named] : shared) {
        out << value << ":";
        for (const auto& c : named) out << " " << c.name << " (" << c.where << ")";
        out << "\n";
    }
    return out.str();
}

// Values the host itself gives to more than one family.
const std::map<long long, const char*> kSharedByTheHost = {
    {157, "the kernel's 'no intersection', which the face evaluator and the face trimmer pass on as it is"},
    {672028, "the host's 'inputs refused, the reason was shown', answered by the blend and the definition import alike"},
};

TEST(ErrorCodeScan, ReadsEveryFormOfDefinitionAndReportsOnlyValuesOfTwoFamilies) {
    std::istringstream header(R"(#define ALPHA_ERR_FIRST 910001
#define ALPHA_ERR_SECOND (910002)  // in parentheses
enum alpha_status {
    BETA_ERR_FIRST = 910001,
    BETA_ERR_ALSO = BETA_ERR_FIRST,
};
inline constexpr int GAMMA_ERR_A = 910003, GAMMA_ERR_SAME = 910003;
inline constexpr int DELTA_LIMIT = 910002;
inline constexpr int ALPHA_ERR_LOCAL = 2;
inline constexpr int EPSILON_ERR_LOCAL = 2;  // statuses of one call
)");
    const auto codes = read_codes(header, "fixture.h");
    std::vector<std::string> names;
    for (const auto& c : codes) names.push_back(c.name + "=" + std::to_string(c.value));
    EXPECT_THAT(names, ::testing::ElementsAre("ALPHA_ERR_FIRST=910001", "ALPHA_ERR_SECOND=910002",
                                              "BETA_ERR_FIRST=910001", "GAMMA_ERR_A=910003",
                                              "GAMMA_ERR_SAME=910003", "DELTA_LIMIT=910002",
                                              "ALPHA_ERR_LOCAL=2", "EPSILON_ERR_LOCAL=2"));
    // One family's two names for one error (GAMMA) and small statuses pass;
    // a value two families define is reported with each name and place.
    const auto shared = shared_values(codes);
    EXPECT_EQ(describe(shared),
              "910001: ALPHA_ERR_FIRST (fixture.h:1) BETA_ERR_FIRST (fixture.h:4)\n"
              "910002: ALPHA_ERR_SECOND (fixture.h:2) DELTA_LIMIT (fixture.h:8)\n");
}

TEST(ErrorCodeScan, FamiliesAreTheNamesBeforeTheirErrorMarker) {
    const struct {
        const char* name;
        const char* family;
    } cases[] = {
        {"QX_ERR_NOT_A_BODY", "QX"},          {"QXBSBY_ERR_BAD_SURFACE", "QXBSBY"},
        {"MODL_LAW_ERR_NO_KEYS", "MODL_LAW"}, {"VKIERR_MESSAGE_CAPACITY", "VKI"},
        {"RPO_STATUS_OVERSPECIFIED", "RPO"},  {"kBadInput", "kBadInput"},
    };
    for (const auto& c : cases) EXPECT_EQ(family_of(c.name), c.family) << c.name;
}

TEST(StandInErrorCodes, TheScanFindsTheConstantsTheCompilerSees) {
    std::map<std::string, long long> scanned;
    for (const auto& c : read_stand_in_headers()) scanned[c.name] = c.value;
    const std::pair<const char*, long long> compiled[] = {
        {"UNDO_QJ_ERR_NO_MARK", UNDO_QJ_ERR_NO_MARK},     {"CFI_ERR_BAD_NAME", CFI_ERR_BAD_NAME},
        {"MODL_LAW_ERR_NO_KEYS", MODL_LAW_ERR_NO_KEYS},   // an enumerator
        {"BLEF_BLEND_RESULT_LAST", BLEF_BLEND_RESULT_LAST},  // the second of one declaration
    };
    for (const auto& [name, value] : compiled) {
        ASSERT_TRUE(scanned.count(name)) << name << " not read from the headers";
        EXPECT_EQ(scanned[name], value) << name;
    }
}

TEST(StandInErrorCodes, NoTwoFamiliesShareAValue) {
    auto shared = shared_values(read_stand_in_headers());
    for (const auto& [value, reason] : kSharedByTheHost) {
        EXPECT_TRUE(shared.erase(value)) << value << " is no longer shared; drop it from the table (" << reason
                                         << ")";
    }
    EXPECT_TRUE(shared.empty()) << "values defined by more than one family:\n" << describe(shared);
}

}  // namespace
