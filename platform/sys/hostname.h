// Host names as DOS sees them: UTF-8 to CP437 and back, upper case, valid
// 8.3 names, and the NAME~N.EXT aliases of the names that are not.
#pragma once
#include <string>
#include <vector>

// The CP437 form of a UTF-8 host name; false when a character has none.
bool host_to_cp437(const std::string &utf8, std::string *out);
// The UTF-8 form of a CP437 name.
std::string cp437_to_host(const std::string &cp);

// True for an upper-case name DOS can hold as it is (1-8 characters, an
// optional dot and 1-3 more, only characters valid in DOS names).
bool valid83(const std::string &cp);

// The upper case of a CP437 text as DOS makes it (accented small letters
// without a capital in the code page lose their accent).
std::string upper437(const std::string &cp);

// A volume label from a UTF-8 text: in CP437 (characters it has no place
// for become '_'), upper-cased, at most 11 characters.
std::string labelname(const std::string &utf8);

// The DOS names of one directory's host names, which must be sorted by byte
// order. A name that is a valid 8.3 name once upper-cased shows upper-cased;
// long names, names CP437 cannot hold, and every name after the first whose
// upper case collides with a name already taken get a unique NAME~N.EXT alias.
std::vector<std::string> dosnames(const std::vector<std::string> &sorted);
