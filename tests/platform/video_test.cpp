// The adapters: video memory per segment, the visible-adapter rule, the
// status port's toggling bits, the CRT controllers' cursor, the row count.
#include "platform/video/video.h"

#include <gtest/gtest.h>

#include "platform/video/vstate.h"

namespace
{

// Asking vram for a segment also makes that adapter the visible one, while an unknown segment
// gives null and leaves the choice alone.
TEST(Video, EachAdapterHasItsOwnMemoryAndTheLastUsedOneShows)
{
    video_reset();
    uint16_t *mono = vram(monoseg);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(vid.visible, monoseg);
    uint16_t *color = vram(colorseg);
    ASSERT_NE(color, nullptr);
    EXPECT_NE(mono, color);
    EXPECT_EQ(vid.visible, colorseg);
    // A cell has its attribute in the high byte and its character in the low one: 0x0720 is a
    // space in attribute 7.
    EXPECT_EQ(mono[0], 0x0720);
    // The last cell at the largest row count, so the memory must cover maxrows whatever number of
    // rows is in use.
    color[maxrows * ncols - 1] = 0x1E41;
    EXPECT_EQ(video_cells(colorseg)[maxrows * ncols - 1], 0x1E41);
    EXPECT_EQ(vram(0xA000), nullptr);
    EXPECT_EQ(vid.visible, colorseg);
}

struct portcase {
    uint16_t port;
    bool write;
    uint16_t shows; // the adapter visible afterwards
};

TEST(Video, PortsMakeTheirAdapterVisible)
{
    const portcase cases[] = {
        {0x3B4, true, monoseg},   {0x3B5, false, monoseg}, {0x3D4, true, colorseg},
        {0x3D5, true, colorseg},  {0x3D8, true, colorseg}, {0x3D9, true, colorseg},
        {0x3DA, false, colorseg}, {0x3B4, false, monoseg},
    };
    for (const portcase &c : cases) {
        video_reset();
        // Starts from the other adapter, so the port access itself has to make the switch.
        video_show(c.shows == monoseg ? colorseg : monoseg);
        if (c.write)
            outp(c.port, 0);
        else
            inp(c.port);
        EXPECT_EQ(vid.visible, c.shows) << std::hex << c.port;
    }
}

TEST(Video, StatusBitsZeroAndThreeToggleSoRetraceWaitsEnd)
{
    video_reset();
    uint8_t a = inp(0x3DA), b = inp(0x3DA);
    // Both bits must differ between two reads in a row; the mask 0x09 is bit 0 plus bit 3.
    EXPECT_EQ((a ^ b) & 0x09, 0x09);
    // The usual wait: while bit 0 is set, then until it is set again.
    int spins = 0;
    // Both loops share one limit of 10, so a bit that never changes fails the check below and
    // doesn't hang the test.
    while ((inp(0x3DA) & 1) && spins < 10)
        spins++;
    while (!(inp(0x3DA) & 1) && spins < 10)
        spins++;
    EXPECT_LT(spins, 10);
    EXPECT_EQ(inp(0x3DA) & 0x08, 0); // alternates: the last read had it set
    EXPECT_EQ(inp(0x300), 0xFF);
}

TEST(Video, CursorRegistersFourteenAndFifteenPlaceTheCursor)
{
    video_reset();
    // The first port selects a register and the next one carries its value. Register 14 holds the
    // high byte and 15 the low: 0x07CF is 1999, or 24 * 80 + 79.
    outp(0x3D4, 14);
    outp(0x3D5, 0x07);
    outp(0x3D4, 15);
    outp(0x3D5, 0xCF);
    EXPECT_EQ(video_cursor(colorseg), 0x07CF); // row 24, column 79
    EXPECT_EQ(video_cursor(monoseg), 0);
    outp(0x3B4, 15);
    outp(0x3B5, 81);
    EXPECT_EQ(video_cursor(monoseg), 81);
    outp(0x3D4, 14);
    EXPECT_EQ(inp(0x3D5), 0x07);
    EXPECT_FALSE(video_cursorhidden(colorseg));
    outp(0x3D4, 10);
    // Bit 5 of register 10 turns the cursor off.
    outp(0x3D5, 0x20);
    EXPECT_TRUE(video_cursorhidden(colorseg));
}

TEST(Video, DisplayEnableIsModeControlBitThree)
{
    video_reset();
    EXPECT_TRUE(video_enabled());
    outp(0x3D8, 0x01);
    EXPECT_FALSE(video_enabled());
    // 0x29 has bit 3 set, 0x01 does not.
    outp(0x3D8, 0x29);
    EXPECT_TRUE(video_enabled());
    outp(0x3D9, 0x30);
    EXPECT_EQ(inp(0x3D9), 0x30);
}

TEST(Video, RowsStayBetweenTwelveAndFifty)
{
    const int cases[][2] = {{25, 25}, {12, 12}, {50, 50}, {43, 43},
                            {11, 12}, {0, 12},  {51, 50}, {-4, 12}};
    for (const auto &c : cases) {
        video_setrows(c[0]);
        EXPECT_EQ(video_rows(), c[1]) << c[0];
    }
    // The row count outlives the test, so the usual 25 is put back for those that run later in
    // this process.
    video_setrows(25);
}

} // namespace
