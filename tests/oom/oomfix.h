// Helpers for the out-of-memory loops: the whole program run from start-up
// in a folder of the test's own, the statistics read off the screen to see
// that the menu came back and what the catalogue holds, and the fixtures
// (disk image, configuration file, database) made by the tools and by the
// program itself.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/images.h"
#include "tests/harness/faultloop.h"
#include "tests/harness/session.h"
#include "tests/support/files.h"

namespace oomfix
{

using support::readfile;

inline void spill(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

// A session in dir (C:'s current folder) with drive A: mapped when img is given.
inline session in(const std::string &dir, const std::string &img = "", bool withcnf = true)
{
    session s;
    s.cwd = dir;
    if (withcnf) s.env.emplace_back("ZORVCNF", "C:");
    if (!img.empty()) s.env.emplace_back("ZORVDRIVES", "A=" + img);
    return s;
}

// The keys after a script's last step: D, D, Enter, over and over. A
// failure message that waits for a key puts a script out of step; these
// bring it back to the menu and show the statistics there whatever the
// program is waiting for: a message takes any key, a yes/no question
// ignores D and takes Enter as its default, a name prompt ends at Enter,
// and at the menu D shows the statistics without waiting (while Enter
// draws "What?", which takes the next key; of two D's one is left).
inline std::vector<std::string> tail(int rounds = 3)
{
    std::vector<std::string> k;
    for (int i = 0; i < rounds; i++)
        k.insert(k.end(), {"D", "D", "Enter"});
    return k;
}

inline std::vector<std::string> cat(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The D command's counts as the screen shows them.
struct counts {
    long files = -1, subdirs = -1, disks = -1;
    bool operator==(const counts &) const = default;
};

// The counts of the last statistics shown at or after frame from (-1: none shown).
inline counts statsafter(const screenshot &shot, size_t from = 0)
{
    counts c;
    std::vector<std::string> screens(shot.frames.begin() + static_cast<long>(from),
                                     shot.frames.end());
    screens.push_back(shot.all());
    for (const std::string &s : screens) {
        size_t at = s.rfind("  bytes of (contiguous) core remaining.");
        if (at == std::string::npos) continue;
        size_t f = s.rfind(" files          (", at);
        if (f == std::string::npos) continue;
        long files, fmax, subs, smax, disks, dmax;
        size_t start = s.rfind('\n', f);
        start = start == std::string::npos ? 0 : start + 1;
        if (sscanf(s.c_str() + start,
                   "%ld files (%ld max) %ld subdirectories (%ld max) %ld disks (%ld max)", &files,
                   &fmax, &subs, &smax, &disks, &dmax) == 6)
            c = {files, subs, disks};
    }
    return c;
}

// The first frame that shows text, or the number of frames when none does.
inline size_t framewith(const screenshot &shot, const std::string &text)
{
    for (size_t i = 0; i < shot.frames.size(); i++)
        if (shot.frames[i].find(text) != std::string::npos) return i;
    return shot.frames.size();
}

// True when statistics were shown after text was: the menu came back and
// took a command.
inline bool menuafter(const screenshot &shot, const std::string &text)
{
    size_t i = framewith(shot, text);
    return i < shot.frames.size() && statsafter(shot, i + 1).files >= 0;
}

// A 360K image labelled DATA with files in the root, in two levels of
// subdirectories and in an .ARC archive.
inline std::string dataimage(const std::string &dir, const std::string &name = "data.img")
{
    std::string img = fx::mkimage(dir, name, "360K");
    if (img.empty()) return img;
    bool ok = fx::label(img, "DATA") && fx::put(img, "README.TXT", "read me") &&
              fx::put(img, "COMMAND.COM", "boot") && fx::mkdir(img, "DOCS") &&
              fx::put(img, "DOCS/LETTER.DOC", "dear") && fx::put(img, "DOCS/MEMO.DOC", "memo") &&
              fx::mkdir(img, "DOCS/OLD") && fx::put(img, "DOCS/OLD/DRAFT.DOC", "draft") &&
              fx::putarc(img, "TOOLS.ARC", {{"ONE.TXT", "one"}, {"TWO.TXT", "two"}});
    return ok ? img : "";
}

// The program run once in dir without faults: it saves its default settings
// (ZORVELIN.CNF), with the exception list it is given, adds the disk in img
// and saves the catalogue (ZORVELIN.DIR). Returns the final screen.
inline screenshot makefiles(const std::string &dir, const std::string &img)
{
    session s = in(dir, img);
    s.keys = {"Enter", "n", "y", "Enter", "A", "Space", "x", "W", "Enter", "Q", "y"};
    return run_session(s);
}

} // namespace oomfix

namespace oomfix
{

// The database bytes with a comment and a category given to every file
// record that has none (the layout of catalog/database.h); "" when the
// bytes are not such a file.
inline std::string withcomments(const std::string &db)
{
    size_t at = 0;
    auto line = [&](std::string *out) {
        size_t nl = db.find('\n', at);
        if (nl == std::string::npos) return false;
        if (out) *out = db.substr(at, nl - at);
        at = nl + 1;
        return true;
    };
    auto word = [&]() {
        unsigned v = at + 2 <= db.size()
                         ? static_cast<unsigned>(static_cast<unsigned char>(db[at]) |
                                                 static_cast<unsigned char>(db[at + 1]) << 8)
                         : 0xFFFFu;
        at += 2;
        return v;
    };
    std::string magic, version;
    if (!line(&magic) || magic != "ZORVELIN" || !line(&version)) return "";
    unsigned nv = word(), ns = word(), nf = word();
    at += 26 * nv;
    for (unsigned i = 0; i < ns; i++) {
        word();
        if (!line(nullptr)) return "";
    }
    std::string out = db.substr(0, at);
    for (unsigned i = 0; i < nf; i++) {
        if (at + 25 > db.size()) return "";
        out += db.substr(at, 25);
        at += 25;
        for (const char *what : {"note", "kind"}) {
            if (at >= db.size()) return "";
            if (db[at] == ' ') {
                out += "C" + std::string(what) + " " + std::to_string(i) + "\n";
                at++;
            } else {
                size_t from = at++;
                if (!line(nullptr)) return "";
                out += db.substr(from, at - from);
            }
        }
    }
    return at == db.size() ? out : "";
}

} // namespace oomfix
