// The sort keys of --sort.
#include "cli/sortkeys.h"

#include <cstdint>
#include <cstring>

#include "cli/setup.h"
#include "report/sort.h"

const char *const sortkeynames[10] = {"name", "ext",      "disk",    "dir", "size",
                                      "date", "category", "comment", "arc", "arcext"};

namespace
{

// The key number of a name or a number 1..10; 0 when it is neither.
int keyof(const std::string &t)
{
    for (int k = 0; k < 10; k++)
        if (t == sortkeynames[k]) return k + 1;
    if (t.empty() || t.size() > 2 || t.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    int n = std::stoi(t);
    return n >= 1 && n <= 10 ? n : 0;
}

} // namespace

int takesortkeys(const std::string &text)
{
    uint16_t keys[11];
    int16_t dirs[11];
    uint16_t n = 0;
    size_t at = 0;
    while (at <= text.size() && !text.empty()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string t = text.substr(at, end - at);
        at = end + 1;
        int16_t dir = 1;
        if (!t.empty() && t[0] == '-') {
            dir = -1;
            t.erase(0, 1);
        }
        int k = keyof(t);
        if (k == 0) {
            climsg("--sort: '%s' is not a sort key (1..10 or name, ext, disk, dir, size, date, "
                   "category, comment, arc, arcext)",
                   t.c_str());
            return 2;
        }
        if (n == 11) {
            climsg("--sort: too many sort keys (11 at most)");
            return 2;
        }
        keys[n] = static_cast<uint16_t>(k);
        dirs[n++] = dir;
        if (end == text.size()) break;
    }
    if (n == 0) {
        const uint16_t none = 0;
        const int16_t up = 1;
        setkeys(&none, &up, 1);
        return 0;
    }
    setkeys(keys, dirs, n);
    return 0;
}
