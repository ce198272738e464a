// The keys that bring a fresh start-up without a configuration file to the
// main menu: no instructions, past the file's notice, the settings dialog
// left unchanged and nothing saved.
#pragma once
#include <string>
#include <vector>

namespace support
{

inline std::vector<std::string> tomenu()
{
    return {"n", "Enter", "n", "n"};
}

} // namespace support
