// Reading Logiqx DAT files with expat.
#include "cli/datfile.h"

#include <cstdio>
#include <cstring>
#include <expat.h>

#include "platform/sys/hostio.h"

namespace
{

struct datstate {
    std::vector<datrom> *roms;
    std::string game;
    bool ingame = false;
    bool datafile = false; // the root element is a datafile
    int depth = 0;
    std::string bad; // a rom attribute that is no sum
};

std::string lowerhex(const char *v)
{
    std::string s = v;
    for (char &c : s)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool ishex(const std::string &s, size_t n)
{
    if (s.size() != n) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void XMLCALL onstart(void *ud, const XML_Char *name, const XML_Char **atts)
{
    auto *st = static_cast<datstate *>(ud);
    st->depth++;
    if (st->depth == 1) {
        st->datafile = strcmp(name, "datafile") == 0;
        return;
    }
    if (!st->datafile) return;
    if (st->depth == 2 && (strcmp(name, "game") == 0 || strcmp(name, "machine") == 0)) {
        st->ingame = true;
        st->game.clear();
        for (int i = 0; atts[i]; i += 2)
            if (strcmp(atts[i], "name") == 0) st->game = atts[i + 1];
        return;
    }
    if (st->depth != 3 || !st->ingame || strcmp(name, "rom") != 0) return;
    datrom r;
    r.game = st->game;
    for (int i = 0; atts[i]; i += 2) {
        const char *k = atts[i], *v = atts[i + 1];
        if (strcmp(k, "name") == 0)
            r.rom = v;
        else if (strcmp(k, "crc") == 0)
            r.crc = lowerhex(v);
        else if (strcmp(k, "md5") == 0)
            r.md5 = lowerhex(v);
        else if (strcmp(k, "sha1") == 0)
            r.sha1 = lowerhex(v);
    }
    // A CRC may be written without its leading zeros.
    if (!r.crc.empty() && r.crc.size() < 8) r.crc = std::string(8 - r.crc.size(), '0') + r.crc;
    if ((!r.crc.empty() && !ishex(r.crc, 8)) || (!r.md5.empty() && !ishex(r.md5, 32)) ||
        (!r.sha1.empty() && !ishex(r.sha1, 40))) {
        if (st->bad.empty())
            st->bad = "rom " + r.rom + " of " + r.game + " has a sum that is not hex";
        return;
    }
    st->roms->push_back(std::move(r));
}

void XMLCALL onend(void *ud, const XML_Char *name)
{
    auto *st = static_cast<datstate *>(ud);
    if (st->depth == 2 && (strcmp(name, "game") == 0 || strcmp(name, "machine") == 0))
        st->ingame = false;
    st->depth--;
}

} // namespace

int readdat(const std::string &path, std::vector<datrom> *roms, std::string *why)
{
    roms->clear();
    int err = 0;
    FILE *fp = host_fopenread(path.c_str(), &err);
    if (!fp) {
        *why = "cannot be opened";
        return 2;
    }
    XML_Parser p = XML_ParserCreate(nullptr);
    datstate st;
    st.roms = roms;
    XML_SetUserData(p, &st);
    XML_SetElementHandler(p, onstart, onend);
    char buf[1 << 16];
    int rc = 0;
    for (;;) {
        size_t n = fread(buf, 1, sizeof buf, fp);
        bool last = n < sizeof buf;
        if (XML_Parse(p, buf, int(n), last) == XML_STATUS_ERROR) {
            *why = "line " + std::to_string(XML_GetCurrentLineNumber(p)) + ": " +
                   XML_ErrorString(XML_GetErrorCode(p));
            rc = 2;
            break;
        }
        if (ferror(fp)) {
            *why = "cannot be read";
            rc = 2;
            break;
        }
        if (last) break;
    }
    XML_ParserFree(p);
    fclose(fp);
    if (rc == 0 && !st.datafile) {
        *why = "is not a DAT file (no datafile element)";
        rc = 2;
    }
    if (rc == 0 && !st.bad.empty()) {
        *why = st.bad;
        rc = 2;
    }
    if (rc) roms->clear();
    return rc;
}
