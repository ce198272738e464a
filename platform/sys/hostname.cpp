// Host names as DOS sees them: code page conversion, upper case, 8.3 checks
// and aliases.
#include "platform/sys/hostname.h"

#include <cstring>
#include <map>
#include <set>

#include "platform/sys/cp437.h"

// Decodes one UTF-8 character at s[i], advancing i; -1 for invalid input.
static long utf8next(const std::string &s, size_t &i)
{
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0 || c >= 0xF8) return -1;
    long u = c & (0x3F >> more);
    for (int k = 0; k < more; k++) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return -1;
        u = (u << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return u;
}

bool host_to_cp437(const std::string &utf8, std::string *out)
{
    out->clear();
    for (size_t i = 0; i < utf8.size();) {
        long u = utf8next(utf8, i);
        int c = u < 0 ? -1 : unicode_to_cp437(static_cast<char32_t>(u));
        if (c < 0 || c == 0) return false;
        *out += static_cast<char>(c);
    }
    return true;
}

std::string cp437_to_host(const std::string &cp)
{
    std::string out;
    for (char ch : cp) {
        unsigned char c = static_cast<unsigned char>(ch);
        char32_t u = c < 0x80 ? c : cp437_to_unicode(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// The upper case of a code page 437 character, as DOS makes it: accented
// small letters with a capital in the code page get it, the others lose
// their accent.
static unsigned char cpupper(unsigned char c)
{
    static const unsigned char accented[] = {
        // 0x80 ...                                                   0x8F
        0x80,
        0x9A,
        0x90,
        'A',
        0x8E,
        'A',
        0x8F,
        0x80,
        'E',
        'E',
        'E',
        'I',
        'I',
        'I',
        0x8E,
        0x8F,
        // 0x90 ...                                                   0x9F
        0x90,
        0x92,
        0x92,
        'O',
        0x99,
        'O',
        'U',
        'U',
        'Y',
        0x99,
        0x9A,
        0x9B,
        0x9C,
        0x9D,
        0x9E,
        0x9F,
        // 0xA0 ... 0xA5
        'A',
        'I',
        'O',
        'U',
        0xA5,
        0xA5,
    };
    static_assert(sizeof accented == 0xA6 - 0x80);
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0x80 && c < 0xA6) return accented[c - 0x80];
    return c;
}

// Characters a DOS name may hold (besides the dot between its parts).
static bool dosnamechar(unsigned char c)
{
    if (c >= 0x80) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool valid83(const std::string &cp)
{
    size_t dot = cp.find('.');
    std::string base = cp.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : cp.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char ch : base + ext) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!dosnamechar(c) || cpupper(c) != c) return false;
    }
    return true;
}

// Upper-cased valid characters of s; anything else becomes '_', blanks and dots go.
static std::string aliaspart(const std::string &s, size_t max)
{
    std::string out;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (out.size() == max) break;
        if (c == ' ' || c == '.') continue;
        char u = static_cast<char>(cpupper(c));
        out += dosnamechar(static_cast<unsigned char>(u)) ? u : '_';
    }
    return out;
}

// The alias stem and extension of one host name; characters code page 437
// has no place for count as invalid ones.
static void aliasparts(const std::string &host, std::string *base, std::string *ext)
{
    std::string cp;
    for (size_t i = 0; i < host.size();) {
        long u = utf8next(host, i);
        int c = u < 0 ? -1 : unicode_to_cp437(static_cast<char32_t>(u));
        cp += c > 0 ? static_cast<char>(c) : '_';
    }
    size_t start = cp.find_first_not_of('.');
    cp = start == std::string::npos ? "" : cp.substr(start);
    size_t dot = cp.rfind('.');
    *base = aliaspart(cp.substr(0, dot), 8);
    *ext = dot == std::string::npos ? "" : aliaspart(cp.substr(dot + 1), 3);
    if (base->empty()) *base = "_";
}

std::string upper437(const std::string &cp)
{
    std::string out = cp;
    for (char &ch : out)
        ch = static_cast<char>(cpupper(static_cast<unsigned char>(ch)));
    return out;
}

std::string labelname(const std::string &utf8)
{
    std::string cp;
    for (size_t i = 0; i < utf8.size() && cp.size() < 11;) {
        long u = utf8next(utf8, i);
        int c = u < 0 ? -1 : unicode_to_cp437(static_cast<char32_t>(u));
        cp += c > 0 ? static_cast<char>(c) : '_';
    }
    return upper437(cp);
}

std::vector<std::string> dosnames(const std::vector<std::string> &sorted)
{
    std::vector<std::string> out(sorted.size());
    std::set<std::string> taken;
    for (size_t i = 0; i < sorted.size(); i++) {
        std::string cp;
        if (!host_to_cp437(sorted[i], &cp)) continue;
        cp = upper437(cp);
        if (valid83(cp) && taken.insert(cp).second) out[i] = cp;
    }
    // The first tail number still worth trying for each base and extension:
    // the names below it were taken when it passed them and stay taken, so
    // a folder of many long names does not try every tail again.
    std::map<std::string, int> nexttail;
    for (size_t i = 0; i < sorted.size(); i++) {
        if (!out[i].empty()) continue;
        std::string base, ext;
        aliasparts(sorted[i], &base, &ext);
        int &from = nexttail[base + "." + ext];
        for (int n = from > 0 ? from : 1;; n++) {
            std::string tail = "~" + std::to_string(n);
            std::string name = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) name += "." + ext;
            if (taken.insert(name).second) {
                out[i] = name;
                from = n + 1;
                break;
            }
        }
    }
    return out;
}
