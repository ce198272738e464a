// HFE cells decoded a byte at a time: marks at every bit offset, marks
// across the sides' 256-byte halves (the data fields, 1030 bytes of cells,
// always cross them), and the CRC the marks use.
#include <gtest/gtest.h>

#include <random>

#include "platform/drives/flux/fluxint.h"
#include "tests/harness/session.h"
#include "tests/platform/flux/fluxdisk.h"
#include "tests/support/files.h"

namespace
{

uint16_t crcbybits(uint16_t crc, const std::vector<uint8_t> &p)
{
    for (uint8_t b : p)
        for (int k = 7; k >= 0; k--) {
            bool top = ((crc >> 15) ^ (b >> k)) & 1;
            crc = uint16_t(crc << 1);
            if (top) crc ^= 0x1021;
        }
    return crc;
}

TEST(hfecrc, the_fast_crc_is_the_bitwise_one_at_every_length)
{
    std::mt19937 rng(7);
    // Every length to past the folding's start, then around its strides
    // and the marks' own lengths.
    std::vector<size_t> lens = {127, 128, 129, 130, 515, 1027};
    for (size_t n = 0; n <= 80; n++)
        lens.push_back(n);
    for (size_t n : lens) {
        std::vector<uint8_t> p(n);
        for (auto &b : p)
            b = uint8_t(rng());
        for (uint16_t from : {uint16_t(0xFFFF), uint16_t(0), uint16_t(0x1D0F), mfm_synccrc}) {
            SCOPED_TRACE(std::to_string(n) + " bytes from " + std::to_string(from));
            EXPECT_EQ(mfm_crc16(from, p.data(), p.size()), crcbybits(from, p));
        }
    }
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(mfm_crc16(0xFFFF, check, sizeof check), 0x29B1);
    EXPECT_EQ(mfm_synccrc, crcbybits(0xFFFF, {0xA1, 0xA1, 0xA1}));
}

// The first cell of the first three A1h syncs (4489h each) in the cells.
size_t firstsync(const std::vector<uint8_t> &cells)
{
    std::string bits;
    for (uint8_t c : cells)
        bits += char('0' + c);
    return bits.find("010001001000100101000100100010010100010010001001");
}

size_t badcount(const memdisk &d)
{
    size_t n = 0;
    for (uint8_t b : d.bad)
        n += b != 0;
    return n;
}

// A 720K disk with every mark moved lead cells on: the sectors all come
// back, and the weak one (DOS sector 5) gives the CRC error, not its bytes.
void readswithlead(const std::string &dir, const std::string &raw, int lead)
{
    SCOPED_TRACE("lead " + std::to_string(lead));
    fx::fluxopts o{.weak = {{5, 1}}, .lead = lead};
    auto d = fluxfix::decode(fx::writehfe(raw, dir + "/lead.hfe", o));
    ASSERT_EQ(d.rc, 0);
    std::string want = support::readfile(raw);
    ASSERT_EQ(d.disk.bytes.size(), want.size());
    EXPECT_EQ(badcount(d.disk), 1u);
    EXPECT_EQ(d.disk.readerr(5 * 512, 512), flux_crcerror);
    for (size_t s = 0; s < want.size() / 512; s++)
        if (s != 5) {
            ASSERT_TRUE(d.disk.readable(s * 512, 512)) << s;
            ASSERT_EQ(0, memcmp(&d.disk.bytes[s * 512], &want[s * 512], 512)) << s;
        }
}

TEST(hfecells, marks_at_every_bit_offset_read)
{
    std::string dir = scratchdir("flux-hfe-offsets");
    std::string raw = fluxfix::floppy(dir, "720.img", "720");
    ASSERT_FALSE(raw.empty());
    for (int lead = 0; lead < 8; lead++)
        readswithlead(dir, raw, lead);
    readswithlead(dir, raw, 8 * 1000 + 5); // a long way on, and off its byte
}

TEST(hfecells, a_sync_across_the_sides_half_blocks_reads)
{
    std::string dir = scratchdir("flux-hfe-halves");
    std::string raw = fluxfix::floppy(dir, "720.img", "720");
    ASSERT_FALSE(raw.empty());
    std::string img = support::readfile(raw);
    fx::fluxgeom g = fx::geomof(img.size());
    size_t sync = firstsync(fx::mfmtrack(img, g, 0, 0));
    ASSERT_NE(sync, std::string::npos);
    // Each side's cells change half block every 2048: the first ID's syncs
    // are moved across the next such change, at several bit offsets, so
    // that the 48 cells of syncs (or the mark after them) lie on both sides.
    size_t edge = (sync / 2048 + 1) * 2048;
    for (int into : {-47, -40, -24, -9, -3, 1})
        readswithlead(dir, raw, int(edge - sync) + into);
}

} // namespace
