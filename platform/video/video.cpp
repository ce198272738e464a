// The two text adapters: video memory, the colour adapter's registers, the CRT
// controllers' cursor, the screen height and the visible-adapter rule.
#include "platform/video/video.h"

#include <initializer_list>

#include "platform/video/vstate.h"

videostate vid;

namespace
{

video_tickfn tickfn = nullptr;

adapter *adapterof(uint16_t seg)
{
    if (seg == colorseg) return &vid.color;
    if (seg == monoseg) return &vid.mono;
    return nullptr;
}

void ready()
{
    if (!vid.ready) video_reset();
}

uint8_t crtread(adapter &a)
{
    return a.crtindex < sizeof a.crt ? a.crt[a.crtindex] : 0xFF;
}

void crtwrite(adapter &a, uint8_t v)
{
    if (a.crtindex < sizeof a.crt) a.crt[a.crtindex] = v;
}

} // namespace

void video_reset()
{
    for (adapter *a : {&vid.mono, &vid.color}) {
        for (uint16_t &c : a->cells)
            c = 0x0720;
        a->crtindex = 0;
        for (uint8_t &r : a->crt)
            r = 0;
        a->crt[10] = 6; // the usual underline cursor, visible
        a->crt[11] = 7;
    }
    vid.visible = colorseg;
    vid.modectl = 0x29;
    vid.colsel = 0;
    vid.status = 0;
    vid.videomode = 3;
    vid.ready = true;
}

uint16_t *vram(uint16_t seg)
{
    ready();
    adapter *a = adapterof(seg);
    if (!a) return nullptr;
    vid.visible = seg;
    video_tick();
    return a->cells;
}

const uint16_t *video_cells(uint16_t seg)
{
    ready();
    adapter *a = adapterof(seg);
    return a ? a->cells : nullptr;
}

int video_cursor(uint16_t seg)
{
    ready();
    adapter *a = adapterof(seg);
    return a ? (a->crt[14] << 8 | a->crt[15]) & 0x3FFF : 0;
}

bool video_cursorhidden(uint16_t seg)
{
    ready();
    adapter *a = adapterof(seg);
    return a && (a->crt[10] & 0x20);
}

void video_setcursor(uint16_t seg, int cell)
{
    ready();
    if (adapter *a = adapterof(seg)) {
        a->crt[14] = static_cast<uint8_t>(cell >> 8 & 0x3F);
        a->crt[15] = static_cast<uint8_t>(cell & 0xFF);
    }
}

void video_show(uint16_t seg)
{
    ready();
    if (adapterof(seg)) vid.visible = seg;
}

bool video_enabled()
{
    return vid.visible != colorseg || (vid.modectl & 0x08);
}

uint8_t inp(uint16_t port)
{
    ready();
    switch (port) {
    case 0x3DA:
        vid.visible = colorseg;
        vid.status ^= 0x09;
        return vid.status;
    case 0x3D4:
        vid.visible = colorseg;
        return vid.color.crtindex;
    case 0x3D5:
        vid.visible = colorseg;
        return crtread(vid.color);
    case 0x3B4:
        vid.visible = monoseg;
        return vid.mono.crtindex;
    case 0x3B5:
        vid.visible = monoseg;
        return crtread(vid.mono);
    case 0x3D8:
        vid.visible = colorseg;
        return vid.modectl;
    case 0x3D9:
        vid.visible = colorseg;
        return vid.colsel;
    default:
        return 0xFF;
    }
}

void outp(uint16_t port, uint8_t value)
{
    ready();
    switch (port) {
    case 0x3D4:
        vid.visible = colorseg;
        vid.color.crtindex = value;
        break;
    case 0x3D5:
        vid.visible = colorseg;
        crtwrite(vid.color, value);
        video_tick();
        break;
    case 0x3B4:
        vid.visible = monoseg;
        vid.mono.crtindex = value;
        break;
    case 0x3B5:
        vid.visible = monoseg;
        crtwrite(vid.mono, value);
        video_tick();
        break;
    case 0x3D8:
        vid.visible = colorseg;
        vid.modectl = value;
        break;
    case 0x3D9:
        vid.visible = colorseg;
        vid.colsel = value;
        break;
    default:
        break;
    }
}

void video_setrows(int rows)
{
    ready();
    vid.rows = rows < 12 ? 12 : rows > maxrows ? maxrows : rows;
}

int video_rows()
{
    ready();
    return vid.rows;
}

void video_settick(video_tickfn fn)
{
    tickfn = fn;
}

void video_tick()
{
    if (tickfn) tickfn();
}
