// From the selection flags to the selection state of the report code.
#include "cli/selection.h"

#include <cstdint>
#include <cstring>

#include "cli/setup.h"
#include "console/input.h"
#include "console/names.h"
#include "platform/sys/cp437.h"
#include "platform/sys/heap.h"
#include "report/select.h"

namespace
{

// The next code point of UTF-8 text at *i, or -1 for a malformed sequence.
long nextutf8(const std::string &s, size_t *i)
{
    unsigned char c = static_cast<unsigned char>(s[(*i)++]);
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) return -1;
    long u = c & (0x3F >> more);
    for (int k = 0; k < more; k++) {
        if (*i >= s.size()) return -1;
        unsigned char d = static_cast<unsigned char>(s[(*i)++]);
        if ((d & 0xC0) != 0x80) return -1;
        u = u << 6 | (d & 0x3F);
    }
    return u;
}

// The value of a pattern flag for a field of the dialogue's size (its room
// less the terminator). Returns 0, or 2 after naming the flag.
int pattern(const char *flag, const std::string &v, size_t room, std::string *out)
{
    if (!tocp437(v, true, out)) {
        climsg("%s: '%s' has a character that code page 437 lacks", flag, v.c_str());
        return 2;
    }
    if (out->size() > room - 1) {
        climsg("%s: '%s' is longer than the %zu characters the selection takes", flag, v.c_str(),
               room - 1);
        return 2;
    }
    return 0;
}

// A text in the budgeted heap, as the line input gives it; null for "".
char *owned(const std::string &s, bool emptynull)
{
    if (emptynull && s.empty()) return nullptr;
    return zstrdup(s.c_str());
}

// A required pattern (options 2, 3, 12, 13: an empty answer abandons the
// dialogue, so an empty value is refused).
int required(const char *flag, const std::string &v, size_t room, bool disk, char **out)
{
    std::string p;
    if (int rc = pattern(flag, v, room, &p)) return rc;
    if (p.empty()) {
        climsg("%s: an empty value selects nothing", flag);
        return 2;
    }
    if (disk && p[0] != '*')
        while (p.size() < 11)
            p += ' ';
    *out = owned(p, false);
    return 0;
}

int optional(const char *flag, const std::string &v, char **out)
{
    std::string p;
    if (int rc = pattern(flag, v, 20, &p)) return rc;
    *out = owned(p, true);
    return 0;
}

// A spec list as GET_LIST makes it, one node per value.
int speclist(const char *flag, const std::vector<std::string> &specs, specnode **out)
{
    specnode **tail = out;
    for (const std::string &s : specs) {
        std::string p;
        if (int rc = pattern(flag, s, 13, &p)) return rc;
        if (p.empty()) {
            climsg("%s: an empty file spec", flag);
            return 2;
        }
        auto *node = static_cast<specnode *>(zcalloc(1, sizeof(specnode)));
        if (!node) return 2;
        splitname(p.c_str(), node->name, node->ext);
        *tail = node;
        tail = &node->next;
    }
    return 0;
}

// One end of a date range: the dialogue's MM/DD/YY (or a four-digit year), or
// ISO YYYY-MM-DD.
bool dateend(const std::string &s, uint16_t *packed)
{
    int y, m, d;
    char tail;
    if (sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3 && s.size() == 10) {
        if (y < 1980 || y > 2107 || m < 1 || m > 12 || d < 1 || d > 31) return false;
        *packed = static_cast<uint16_t>((y - 1980) << 9 | m << 5 | d);
        return true;
    }
    return parsedate(s.c_str(), packed) == 0;
}

bool split2(const std::string &v, std::string *a, std::string *b)
{
    size_t at = v.find("..");
    if (at == std::string::npos) return false;
    *a = v.substr(0, at);
    *b = v.substr(at + 2);
    return true;
}

int daterange(const std::string &v)
{
    std::string a, b;
    sel.earliest = 0;
    sel.latest = 0xFFFF;
    bool ok = split2(v, &a, &b) && (a.empty() || dateend(a, &sel.earliest)) &&
              (b.empty() || dateend(b, &sel.latest));
    if (!ok) {
        climsg("--date: '%s' is not FROM..TO (MM/DD/YY or YYYY-MM-DD, either end may be left "
               "out)",
               v.c_str());
        return 2;
    }
    return 0;
}

bool sizeend(const std::string &s, uint32_t *n)
{
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long v = std::stoull(s);
    if (v > 0xFFFFFFFFull) return false;
    *n = static_cast<uint32_t>(v);
    return true;
}

int sizerange(const std::string &v)
{
    std::string a, b;
    sel.minsize = 0;
    sel.maxsize = 0xFFFFFFFFu;
    bool ok = split2(v, &a, &b) && (a.empty() || sizeend(a, &sel.minsize)) &&
              (b.empty() || sizeend(b, &sel.maxsize));
    if (!ok) {
        climsg("--size: '%s' is not MIN..MAX in bytes (either end may be left out)", v.c_str());
        return 2;
    }
    return 0;
}

int values(const selflags &f)
{
    int *on = sel.selflag;
    int rc = 0;
    if (!f.specs.empty()) on[1] = 1, rc = speclist("file spec", f.specs, &sel.selspec);
    if (!rc && f.hasdir) on[2] = 1, rc = required("--dir", f.dir, 60, false, &sel.subpat);
    if (!rc && f.hasdisk) on[3] = 1, rc = required("--disk", f.disk, 12, true, &sel.diskpat);
    if (!rc && f.hascomment) on[4] = 1, rc = optional("--comment", f.comment, &sel.compat);
    if (!rc && f.hascategory) on[5] = 1, rc = optional("--category", f.category, &sel.catpat);
    if (!rc && !f.date.empty()) on[6] = 1, rc = daterange(f.date);
    if (!rc && !f.size.empty()) on[7] = 1, rc = sizerange(f.size);
    on[8] = f.noexceptions;
    on[9] = f.nomembers;
    on[10] = f.archives;
    if (!rc && !f.notnames.empty())
        on[11] = 1, rc = speclist("--not-name", f.notnames, &sel.rejspec);
    if (!rc && f.hasnotdir)
        on[12] = 1, rc = required("--not-dir", f.notdir, 60, false, &sel.subrej);
    if (!rc && f.hasnotdisk)
        on[13] = 1, rc = required("--not-disk", f.notdisk, 12, true, &sel.diskrej);
    if (!rc && f.hasnotcomment)
        on[14] = 1, rc = optional("--not-comment", f.notcomment, &sel.comrej);
    if (!rc && f.hasnotcategory)
        on[15] = 1, rc = optional("--not-category", f.notcategory, &sel.catrej);
    return rc;
}

} // namespace

bool tocp437(const std::string &in, bool upcase, std::string *out)
{
    out->clear();
    for (size_t i = 0; i < in.size();) {
        long u = nextutf8(in, &i);
        int c = u < 0 ? -1 : unicode_to_cp437(static_cast<char32_t>(u));
        if (c < 0) return false;
        if (upcase && c >= 'a' && c <= 'z') c -= 'a' - 'A';
        out->push_back(static_cast<char>(c));
    }
    return true;
}

int takeselection(clictx &ctx, int skipid)
{
    freevalues();
    for (int &flag : sel.selflag)
        flag = 0;
    sel.skipid = skipid;
    int rc = values(ctx.sel);
    if (rc) freevalues();
    return rc;
}

void dropselection()
{
    freevalues();
}
