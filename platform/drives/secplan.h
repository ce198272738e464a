// A disk told as where each of its sectors lies in its image file: what a
// decoder that only parses an image hands back, so that the sectors are
// copied once, by whoever holds the file, under checks of every source.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/drives/memdisk.h"

// What one sector is made of.
enum secsrc : uint8_t {
    secsrc_copy = 0,     // secsize bytes of the image from at
    secsrc_fill = 1,     // secsize times the byte of the image at at
    secsrc_nosector = 2, // not on the disk (0408h)
    secsrc_crc = 3,      // recorded with a data error (1004h); its bytes are not given
};

struct secsource {
    uint32_t at = 0;
    uint8_t kind = secsrc_nosector;
    uint8_t pad[3] = {};
};

struct secplan {
    uint32_t secsize = 512;
    std::vector<secsource> secs; // in DOS order
};

// The largest disk a plan may describe.
constexpr uint64_t secplan_maxbytes = 64u << 20;

// The disk the plan describes, from the image bytes [b, b + n), into *out:
// 0, or 0207h when the plan is unsound (a sector size that is no power of
// two from 128 to 8192, an unknown kind, a source beyond the bytes, a disk
// over the limit) or no sector of it reads.
int secplan_apply(const secplan &p, const uint8_t *b, size_t n, memdisk *out);

// An image file's bytes as read: left uninitialised until the read fills
// them, as a whole image is read for each disk.
template <class T> struct noinit : std::allocator<T> {
    template <class U> struct rebind {
        using other = noinit<U>;
    };
    noinit() = default;
    template <class U> noinit(const noinit<U> &) {}
    template <class U> void construct(U *p) { ::new (static_cast<void *>(p)) U; }
    template <class U, class... A> void construct(U *p, A &&...a)
    {
        ::new (static_cast<void *>(p)) U(std::forward<A>(a)...);
    }
};
using filebytes = std::vector<uint8_t, noinit<uint8_t>>;

// The largest image file a plan is laid out from.
constexpr uint64_t secplan_maxfile = 64u << 20;

// Reads the whole image file on fd into *b when it is no larger than
// limit bytes: false when it is larger or cannot be read.
bool secplan_readfile(int fd, uint64_t limit, filebytes *b);

// The same as secplan_apply from the image file on fd, read whole (it may
// be no larger than secplan_maxfile).
int secplan_applyfd(const secplan &p, int fd, memdisk *out);
