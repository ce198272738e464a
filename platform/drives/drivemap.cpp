// The drive map: ZORVDRIVES, then the user's mtools drives for the letters it
// leaves open (never C:), C: as the host root with the current directory.
#include "platform/drives/drivemap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/flux/flux.h"
#include "platform/sys/hostname.h"
#include "platform/sys/pc.h"

drivemap dmap;

// The hot key works from the first key read on, even before a drive is used;
// drivemap_nextimage reads the map first. (The console state it lands in is
// constant-initialised, so this runs after it is ready.)
static const bool hotkeyready = (pc_sethotkey(drivemap_nextimage), true);

namespace
{

std::string expandhome(const std::string &p)
{
    if (p.size() >= 1 && p[0] == '~' && (p.size() == 1 || p[1] == '/')) {
        const char *h = getenv("HOME");
        return std::string(h ? h : "") + p.substr(1);
    }
    return p;
}

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The images of a dir/* changer, sorted by name.
std::vector<std::string> imagesin(const std::string &dir)
{
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d)) {
            std::string p = dir + "/" + e->d_name;
            struct stat st;
            if (e->d_name[0] != '.' && stat(p.c_str(), &st) == 0 &&
                (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) || flux_streamfolder(p)))
                out.push_back(p);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the ":ro" and ":label=NAME" options off the end of a source text.
void parseoptions(std::string &v, drivespec *d)
{
    for (;;) {
        size_t at = v.rfind(":label=");
        if (v.size() >= 3 && v.compare(v.size() - 3, 3, ":ro") == 0) {
            d->ro = true;
            v = trim(v.substr(0, v.size() - 3));
        } else if (at != std::string::npos && v.find(':', at + 1) == std::string::npos) {
            d->label = labelname(trim(v.substr(at + 7)));
            v = trim(v.substr(0, at));
        } else {
            return;
        }
    }
}

// One ZORVDRIVES source text ("img", "a.img,b.img", "dir/*", each may end in
// :ro and :label=NAME).
void parsesource(std::string v, drivespec *d)
{
    parseoptions(v, d);
    if (v.empty()) {
        d->none = true;
        return;
    }
    if (v.size() >= 2 && v.compare(v.size() - 2, 2, "/*") == 0) {
        d->changer = true;
        d->paths = imagesin(expandhome(v.substr(0, v.size() - 2)));
        return;
    }
    std::stringstream ss(v);
    std::string part;
    while (std::getline(ss, part, ','))
        if (!trim(part).empty()) d->paths.push_back(expandhome(trim(part)));
    d->changer = d->paths.size() > 1;
}

// The source of one entry; nullptr when it names nothing.
drvsrc *makesource(const drivespec &d)
{
    if (d.none || d.paths.empty()) return d.changer ? changer_new(d.paths, d.ro) : nullptr;
    if (d.changer) return changer_new(d.paths, d.ro);
    struct stat st;
    if (d.offset == 0 && stat(d.paths[0].c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        !flux_streamfolder(d.paths[0])) {
        char real[4096];
        std::string root = realpath(d.paths[0].c_str(), real) ? real : d.paths[0];
        return hostdir_new(root == "/" ? "" : root, "", d.ro, d.label);
    }
    if (d.offset == 0 && images_of(d.paths[0]).size() > 1) return changer_new(d.paths, d.ro);
    return fatimg_new(d.paths[0], d.offset, d.ro);
}

void readmtools(const std::string &path, std::vector<drivespec> &out)
{
    std::ifstream f(path);
    if (!f) return;
    std::stringstream ss;
    ss << f.rdbuf();
    for (auto &d : parse_mtoolsrc(ss.str().c_str())) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const drivespec &o) { return o.letter == d.letter; });
        if (it != out.end())
            *it = d;
        else
            out.push_back(d);
    }
}

// C: the host root, with the process's current directory as its own.
drvsrc *hostroot()
{
    char buf[4096];
    std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
    while (!cwd.empty() && cwd[0] == '/')
        cwd.erase(0, 1);
    return hostdir_new("", cwd);
}

void titlechangers()
{
    std::string t;
    for (int i = 0; i < 26; i++)
        if (dmap.drives[i] && !dmap.drives[i]->title().empty())
            t += std::string(t.empty() ? "" : " ") + char('A' + i) + ": " + dmap.drives[i]->title();
    if (!t.empty()) pc_settitle(("ZORVELIN - " + t).c_str());
}

} // namespace

std::vector<drivespec> parse_zorvdrives(const char *text)
{
    std::vector<drivespec> out;
    std::stringstream ss(text ? text : "");
    std::string item;
    while (std::getline(ss, item, ';')) {
        item = trim(item);
        size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string l = trim(item.substr(0, eq));
        if (l.size() == 2 && l[1] == ':') l.pop_back();
        if (l.size() != 1 || !isalpha(static_cast<unsigned char>(l[0]))) continue;
        drivespec d;
        d.letter = char(toupper(static_cast<unsigned char>(l[0])));
        parsesource(trim(item.substr(eq + 1)), &d);
        out.push_back(d);
    }
    return out;
}

std::vector<drivespec> parse_mtoolsrc(const char *text)
{
    std::vector<drivespec> out;
    std::stringstream ss(text ? text : "");
    std::string line;
    drivespec *cur = nullptr;
    while (std::getline(ss, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::stringstream ls(line);
        std::string tok;
        while (ls >> tok) {
            std::string low = tok;
            for (char &c : low)
                c = char(tolower(static_cast<unsigned char>(c)));
            if (low == "drive") {
                std::string l;
                ls >> l;
                cur = nullptr;
                if (l.size() >= 1 && isalpha(static_cast<unsigned char>(l[0])) &&
                    (l.size() == 1 || l[1] == ':')) {
                    out.push_back({});
                    cur = &out.back();
                    cur->letter = char(toupper(static_cast<unsigned char>(l[0])));
                }
            } else if (cur && low.rfind("file=", 0) == 0) {
                std::string v = tok.substr(5);
                while (!v.empty() && v[0] == '"' && (v.size() < 2 || v.back() != '"')) {
                    std::string more; // a quoted name with blanks
                    if (!(ls >> more)) break;
                    v += " " + more;
                }
                if (v.size() >= 2 && v[0] == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
                cur->paths = {expandhome(v)};
            } else if (cur && low.rfind("offset=", 0) == 0) {
                cur->offset = strtoull(tok.c_str() + 7, nullptr, 0);
            }
        }
    }
    out.erase(
        std::remove_if(out.begin(), out.end(), [](const drivespec &d) { return d.paths.empty(); }),
        out.end());
    return out;
}

void drivemap_init()
{
    if (dmap.loaded) return;
    dmap.loaded = true;
    dmap.curdrive = 2;
    std::vector<drivespec> specs;
    readmtools("/etc/mtools.conf", specs);
    if (const char *h = getenv("HOME")) readmtools(std::string(h) + "/.mtoolsrc", specs);
    if (const char *m = getenv("MTOOLSRC")) readmtools(m, specs);
    specs.erase(std::remove_if(specs.begin(), specs.end(),
                               [](const drivespec &d) { return d.letter == 'C'; }),
                specs.end());
    for (auto &d : parse_zorvdrives(getenv("ZORVDRIVES"))) {
        auto it = std::find_if(specs.begin(), specs.end(),
                               [&](const drivespec &o) { return o.letter == d.letter; });
        if (it != specs.end())
            *it = d;
        else
            specs.push_back(d);
    }
    bool cnamed = false;
    for (auto &d : specs) {
        cnamed |= d.letter == 'C';
        dmap.drives[d.letter - 'A'] = makesource(d);
    }
    if (!cnamed) dmap.drives[2] = hostroot();
    pc_sethotkey(drivemap_nextimage);
    titlechangers();
}

void drivemap_reset()
{
    for (auto &d : dmap.drives) {
        delete d;
        d = nullptr;
    }
    dmap.loaded = false;
    dmap.curdrive = 2;
}

drvsrc *drive_get(int drive0)
{
    drivemap_init();
    return drive0 >= 0 && drive0 < 26 ? dmap.drives[drive0] : nullptr;
}

void drivemap_nextimage()
{
    drivemap_init();
    for (auto *d : dmap.drives)
        if (d) d->nextimage();
    titlechangers();
}

int drive_image(int drive0, imageinfo *out)
{
    drvsrc *d = drive_get(drive0);
    return d ? d->image(out) : abserr_notready;
}

void drive_use(int drive0, const std::string &path, const std::string &member)
{
    drivemap_init();
    if (drive0 < 0 || drive0 >= 26) return;
    delete dmap.drives[drive0];
    drivespec d;
    d.letter = char('A' + drive0);
    d.paths = {path};
    d.ro = true;
    dmap.drives[drive0] = member.empty() ? makesource(d) : fatimg_new(path, 0, true, member);
}

int drive_spare()
{
    drivemap_init();
    for (int d = 25; d >= 3; d--)
        if (!dmap.drives[d]) return d;
    return -1;
}

bool drive_point(int drive0, const std::string &path)
{
    drivemap_init();
    if (drive0 < 0 || drive0 >= 26 || path.empty()) return false;
    drivespec d;
    d.letter = char('A' + drive0);
    d.paths = {path};
    d.ro = true;
    drvsrc *src = makesource(d);
    if (!src) return false;
    delete dmap.drives[drive0];
    dmap.drives[drive0] = src;
    return true;
}
