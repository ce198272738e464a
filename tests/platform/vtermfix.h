// A terminal model for the renderer tests: cursor addressing and moves,
// erase, SGR, cursor visibility and UTF-8, enough to replay what the
// renderer sends and compare the result with the screen it was given.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sys/cp437.h"
#include "platform/term/render.h"
#include "platform/video/video.h"

struct vterm {
    int rows, cols;
    bool bce; // erased cells take the attributes selected, else the plain default
    std::vector<char32_t> ch;
    std::vector<std::string> sgr;
    int row = 0, col = 0;
    bool cursor = true;
    std::string cur = "\x1b[0m";

    // Cells not written yet hold fill in the attributes fillsgr, so a model
    // that starts with garbage shows what the renderer never painted.
    vterm(int r, int c, bool b = false, char32_t fill = U' ', const std::string &fillsgr = "")
        : rows(r), cols(c), bce(b), ch(size_t(r * c), fill), sgr(size_t(r * c), fillsgr)
    {
    }

    size_t at(int r, int c) const { return size_t(r * cols + c); }

    void erase(size_t from, size_t to)
    {
        for (size_t i = from; i < to; i++) {
            ch[i] = U' ';
            sgr[i] = bce ? cur : "\x1b[0m";
        }
    }

    void feed(const std::string &s)
    {
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == 0x1b) {
                i = escape(s, i);
                continue;
            }
            char32_t u = c;
            int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (len > 1) {
                u = c & (0x3F >> (len - 1));
                for (int k = 1; k < len; k++)
                    u = u << 6 | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
            }
            i += size_t(len);
            if (row < rows && col < cols) {
                ch[at(row, col)] = u;
                sgr[at(row, col)] = cur;
            }
            if (col < cols - 1) col++;
        }
    }

    size_t escape(const std::string &s, size_t i)
    {
        size_t j = i + 2;
        std::string params;
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E))
            params += s[j++];
        char final = s[j];
        int a = 0, b = 0;
        if (sscanf(params.c_str(), "%d;%d", &a, &b) < 1) a = 0;
        if (final == 'H') {
            row = (a ? a : 1) - 1;
            col = (b ? b : 1) - 1;
        } else if (final == 'C') {
            col = std::min(cols - 1, col + (a ? a : 1));
        } else if (final == 'J' && a == 2) {
            erase(0, ch.size());
        } else if (final == 'K') {
            erase(at(row, col), at(row, cols - 1) + 1);
        } else if (final == 'm') {
            cur = s.substr(i, j + 1 - i);
        } else if (params == "?25" && (final == 'h' || final == 'l')) {
            cursor = final == 'h';
        }
        return j + 1;
    }
};

// Every cell of the first rows of cells stands on t with its character and
// its attributes.
inline void expectshown(const vterm &t, const uint16_t *cells, int rows, bool mono)
{
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < ncols; c++) {
            uint16_t cell = cells[size_t(r * ncols + c)];
            uint8_t ch = static_cast<uint8_t>(cell & 0xFF), attr = static_cast<uint8_t>(cell >> 8);
            char32_t want = ch == 0 || render_invisible(attr, mono) ? U' ' : cp437_to_unicode(ch);
            ASSERT_EQ(t.ch[t.at(r, c)], want) << r << "," << c;
            ASSERT_EQ(t.sgr[t.at(r, c)], render_sgr(attr, mono)) << r << "," << c;
        }
}
