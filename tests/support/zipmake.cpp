// .ZIP archives for tests, written byte by byte (no compression is done: the
// data is stored as given, whatever the method says).
#include "tests/support/zipmake.h"

namespace support
{
namespace
{

std::string le(uint64_t v, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += static_cast<char>(v >> (8 * i));
    return s;
}

constexpr uint64_t big = 0xFFFFFFFFu;

// The zip64 extra field of a member whose sizes do not fit 32 bits.
std::string zip64(const zipmember &m)
{
    if (m.claimed < big) return "";
    return le(1, 2) + le(16, 2) + le(m.claimed, 8) + le(m.data.size(), 8);
}

// The fields local and central headers share, from the version needed on.
std::string shared(const zipmember &m)
{
    bool wide = m.claimed >= big;
    std::string extra = zip64(m);
    return le(wide ? 45 : 20, 2) + le(0, 2) + le(static_cast<uint64_t>(m.method), 2) +
           le(m.dosstamp & 0xFFFF, 2) + le(m.dosstamp >> 16, 2) + le(0, 4) +
           le(wide ? big : m.data.size(), 4) + le(wide ? big : m.claimed, 4) +
           le(m.name.size(), 2) + le(extra.size(), 2);
}

} // namespace

std::string ziparchive(const std::vector<zipmember> &members)
{
    std::string local, central;
    for (const zipmember &m : members) {
        uint64_t at = local.size();
        local += "PK\x03\x04" + shared(m) + m.name + zip64(m) + m.data;
        central += "PK\x01\x02" + le(0x031E, 2) + shared(m) + le(0, 2) + le(0, 2) + le(0, 2) +
                   le(0, 4) + le(at, 4) + m.name + zip64(m);
    }
    uint64_t n = members.size() > 0xFFFF ? 0xFFFF : members.size();
    std::string end = "PK\x05\x06" + le(0, 2) + le(0, 2) + le(n, 2) + le(n, 2) +
                      le(central.size(), 4) + le(local.size(), 4) + le(0, 2);
    if (members.size() > 0xFFFF) {
        // The zip64 end record and its locator carry the true count.
        uint64_t cdend = local.size() + central.size();
        std::string e64 = "PK\x06\x06" + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 4) + le(0, 4) +
                          le(members.size(), 8) + le(members.size(), 8) + le(central.size(), 8) +
                          le(local.size(), 8);
        std::string loc = "PK\x06\x07" + le(0, 4) + le(cdend, 8) + le(1, 4);
        return local + central + e64 + loc + end;
    }
    return local + central + end;
}

} // namespace support
