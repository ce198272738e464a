// What the program and its decoder process say to each other over their
// socket, and the descriptor numbers inside the decoder.
#pragma once
#include <cstddef>
#include <cstdint>

// The decoder's end of the socket and the number the image it is handed
// takes there.
constexpr int sb_sockfd = 3;
constexpr int sb_imagefd = 4;
// The one name the decoder opens the image by (of sb_imagefd).
constexpr char sb_imagename[] = "/proc/self/fd/4";

// The decoder's first word, with the listener of its filter's opens.
constexpr uint32_t sb_hello = 0x5A534258;

enum sbkind : uint32_t {
    sbreq_decode = 1,
    sbreq_testhold = 2, // keep the image until the next request, answer 0
    sbreq_testopen = 3, // open the path given by name, answer its first 128 bytes
    sbreq_testspin = 4, // never answer
    sbreq_testplan = 5, // answer a plan of the image whose last sector lies past its end
};

// One request; decode and hold come with one descriptor, testopen may.
struct sbrequest {
    uint32_t kind;
    char path[252]; // testopen only, NUL-terminated
};

// The answer, ahead of nbytes of sectors and nbad bytes of marks; or, when
// planned, ahead of nbytes of secsource records (nbad 0): where each sector
// of the disk lies in the image the request lent.
struct sbreply {
    int32_t rc;
    uint32_t secsize;
    uint64_t nbytes;
    uint64_t nbad;
    uint32_t retiring; // the decoder ends after this answer
    uint32_t planned;
};

// Sends the n bytes at p in one message on sock, with fd passed along when
// it is not -1; true when all of them went.
bool sendwithfd(int sock, const void *p, size_t n, int fd);
