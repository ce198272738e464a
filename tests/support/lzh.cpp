// .LZH archives for tests: stored members under level 0, 1 and 2 headers.
#include "tests/support/lzh.h"

namespace support
{
namespace
{

std::string le(uint32_t v, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += static_cast<char>(v >> (8 * i));
    return s;
}

// CRC-16 (polynomial 0xA001, reflected), the checksum LZH headers carry.
uint16_t crc16(const std::string &bytes)
{
    uint16_t c = 0;
    for (char ch : bytes) {
        c ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; k++)
            c = static_cast<uint16_t>(c & 1 ? (c >> 1) ^ 0xA001 : c >> 1);
    }
    return c;
}

uint8_t sum8(const std::string &bytes)
{
    unsigned s = 0;
    for (char ch : bytes)
        s += static_cast<uint8_t>(ch);
    return static_cast<uint8_t>(s);
}

// The name field of levels 0 and 1: the folder with backslashes, then the name.
std::string dosname(const lzhmember &m)
{
    std::string p = m.folder.empty() ? m.name : m.folder + "/" + m.name;
    for (char &c : p)
        if (c == '/') c = '\\';
    return p;
}

std::string common(const lzhmember &m, int level)
{
    uint32_t n = static_cast<uint32_t>(m.data.size());
    return "-lh0-" + le(n, 4) + le(n, 4) + le(m.stamp, 4) + "\x20" + static_cast<char>(level);
}

std::string level01(const lzhmember &m)
{
    std::string name = dosname(m);
    std::string body =
        common(m, m.level) + static_cast<char>(name.size()) + name + le(crc16(m.data), 2);
    if (m.level == 1) body += "M" + le(0, 2); // the OS byte, no extended header
    return static_cast<char>(body.size()) + std::string(1, static_cast<char>(sum8(body))) + body;
}

// An extended header of level 2: its size, its type, its data.
std::string ext(int type, const std::string &data)
{
    return le(static_cast<uint32_t>(3 + data.size()), 2) + static_cast<char>(type) + data;
}

std::string level2(const lzhmember &m)
{
    std::string folder = m.folder;
    for (char &c : folder)
        if (c == '/') c = '\xFF';
    std::string exts = ext(0, le(0, 2)) + ext(1, m.name);
    if (!folder.empty()) exts += ext(2, folder + '\xFF');
    exts += le(0, 2);
    std::string h = common(m, 2) + le(crc16(m.data), 2) + "U" + exts;
    h = le(static_cast<uint32_t>(h.size() + 2), 2) + h;
    // The header CRC covers the whole header with its own field at 0.
    uint16_t crc = crc16(h);
    size_t at = 24 + 3; // the data of the first extended header
    h[at] = static_cast<char>(crc);
    h[at + 1] = static_cast<char>(crc >> 8);
    return h;
}

} // namespace

std::string lzharchive(const std::vector<lzhmember> &members)
{
    std::string a;
    for (const lzhmember &m : members)
        a += (m.level == 2 ? level2(m) : level01(m)) + m.data;
    return a + std::string(1, '\0');
}

uint32_t dosstamp(int year, int month, int day, int hour, int min, int sec)
{
    uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day);
    uint32_t time = static_cast<uint32_t>(hour << 11 | min << 5 | sec / 2);
    return date << 16 | time;
}

} // namespace support
