// File specifications of the stand-in: real paths of this machine, with the
// host's length limit and its forbidden characters.
#include "hxcore/cfi.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "standin/host_call.h"

namespace {

bool fits(const std::string& text) { return text.size() <= CFI_MAX_SPEC; }

void copy_out(const std::string& text, char* out) { std::memcpy(out, text.c_str(), text.size() + 1); }

// Characters no host file name may hold.
bool allowed_in_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 0x20 || std::strchr("*?\"<>|:", c) != nullptr) return false;
    return true;
}

}  // namespace

int CFI_expand_filename(const char* name, int mode, char* out) {
    hx::HostCall call(__func__, name, mode, out);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || out == nullptr || name[0] == '\0') return CFI_ERR_BAD_NAME;
    std::filesystem::path path(name);
    std::error_code ec;
    if (path.is_relative()) path = std::filesystem::current_path(ec) / path;
    if (ec) return CFI_ERR_BAD_NAME;
    std::string text = path.lexically_normal().string();
    if (!fits(text)) return CFI_ERR_BAD_NAME;
    copy_out(text, out);
    return 0;
}

int CFI_split_filespec(const char* spec, char* directory, char* base_name) {
    hx::HostCall call(__func__, spec, directory, base_name);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || directory == nullptr || base_name == nullptr) return CFI_ERR_BAD_NAME;
    std::string text = spec;
    if (!fits(text)) return CFI_ERR_BAD_NAME;
    std::size_t slash = text.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : text.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
    if (base.empty()) return CFI_ERR_NO_BASE_NAME;
    copy_out(dir, directory);
    copy_out(base, base_name);
    return 0;
}

int CFI_merge_filespec(const char* directory, const char* base_name, int file_type, char* out) {
    hx::HostCall call(__func__, directory, base_name, file_type, out);
    if (call.programmed()) return call.result<int>();
    if (directory == nullptr || base_name == nullptr || out == nullptr || base_name[0] == '\0') return CFI_ERR_BAD_NAME;
    std::string dir = directory;
    std::string text = dir.empty() ? std::string(base_name) : dir + (dir.back() == '/' ? "" : "/") + base_name;
    if (!fits(text)) return CFI_ERR_BAD_NAME;
    copy_out(text, out);
    return 0;
}

int CFI_validate_file_specification(const char* spec, int file_type) {
    hx::HostCall call(__func__, spec, file_type);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || !fits(spec)) return CFI_ERR_BAD_NAME;
    std::filesystem::path path(spec);
    if (!allowed_in_name(path.filename().string())) return CFI_ERR_BAD_NAME;
    std::error_code ec;
    std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::current_path(ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) return CFI_ERR_NO_DIRECTORY;
    return 0;
}

int fm1500(const char* spec, int file_type, int* status) {
    hx::HostCall call(__func__, spec, file_type, status);
    if (call.programmed()) return call.result<int>();
    std::error_code ec;
    bool exists = spec != nullptr && std::filesystem::exists(spec, ec);
    if (status) *status = exists ? 0 : 1;
    return 0;
}

int fm1510(const char* spec, int value) { return hx::recorded<int>(__func__, spec, value); }

int FUNAME(char* out, int kind, int use) {
    hx::HostCall call(__func__, out, kind, use);
    if (call.programmed()) return call.result<int>();
    if (out == nullptr) return CFI_ERR_BAD_NAME;
    std::error_code ec;
    std::string name = (std::filesystem::temp_directory_path(ec) / ("hx_funame_" + std::to_string(kind) + "_" +
                                                                     std::to_string(use))).string();
    if (ec || !fits(name)) return CFI_ERR_BAD_NAME;
    copy_out(name, out);
    return 0;
}

int CFI_ask_file_exist(const char* spec) {
    hx::HostCall call(__func__, spec);
    if (call.programmed()) return call.result<int>();
    std::error_code ec;
    return spec != nullptr && *spec != '\0' && std::filesystem::exists(spec, ec) ? 0 : 1;
}
