// Compressed disk images: a gzip file, or a ZIP or 7z archive of images,
// unpacked into host memory within a fixed budget.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The most bytes one image may unpack to; a bigger one (or one that claims
// to be bigger) is bad media and is never allocated.
constexpr uint64_t packimg_budget = 64u << 20;
// The most members an archive of images may have.
constexpr size_t packimg_maxmembers = 1024;

enum class packkind { none, gzip, archive };

// What the file's content says it is: gzip by its magic, an archive by the
// archive library's detection (ZIP and 7z only).
packkind packimg_kind(const std::string &path);

// Only the first bytes: could this be an archive? (Cheap, for the drive map.)
bool packimg_maybearchive(const std::string &path);

// The same two from the file's first n bytes at head, already read (six
// are enough): the archive library opens path only when they may begin
// an archive.
bool packimg_archivehead(const uint8_t *head, size_t n);
packkind packimg_kindhead(const std::string &path, const uint8_t *head, size_t n);

// The regular members of an archive, in name order: 0, or abserr_badmedia
// (unreadable, empty, or more than packimg_maxmembers).
int packimg_members(const std::string &path, std::vector<std::string> *names);

// The unpacked bytes of a gzip file (member ignored) or of one archive
// member: 0, or abserr_badmedia (corrupt, or beyond the budget).
int packimg_load(const std::string &path, packkind kind, const std::string &member,
                 std::vector<uint8_t> *out);
