// Host files for tests, read and written whole.
#include "tests/support/files.h"

#include <cstdio>
#include <filesystem>

namespace support
{

std::string readfile(const std::string &path)
{
    return readstream(fopen(path.c_str(), "rb"));
}

std::string readstream(FILE *fp, bool *failed)
{
    std::string s;
    if (!fp) return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0)
        s.append(buf, n);
    if (failed) *failed = ferror(fp) != 0;
    fclose(fp);
    return s;
}

bool writefile(const std::string &path, const std::string &bytes)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    // fclose comes first so the file is closed even after a short write; its result also catches a
    // failed flush.
    return fclose(fp) == 0 && ok;
}

bool fileexists(const std::string &path)
{
    FILE *fp = fopen(path.c_str(), "rb");
    if (fp) fclose(fp);
    return fp != nullptr;
}

std::set<std::string> filenames(const std::string &dir)
{
    std::set<std::string> names;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty set instead of an exception.
    for (auto &e : std::filesystem::directory_iterator(dir, ec))
        names.insert(e.path().filename().string());
    return names;
}

std::string statusline(pid_t pid, const std::string &name)
{
    std::string s = readfile("/proc/" + std::to_string(pid) + "/status");
    size_t at = s.find("\n" + name + ":");
    if (at == std::string::npos) return "";
    size_t from = s.find_first_not_of(" \t", at + name.size() + 2);
    return s.substr(from, s.find('\n', from) - from);
}

} // namespace support
