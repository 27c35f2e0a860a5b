/*
 * Appends a pass number to a driver's version text. It reads the FileVersion string from the
 * version resource of the driver file in the system drivers folder, using the resource's first
 * language and code page. It then scans that string for the form "<word> Pass <number>", accepting
 * "Pass" or "pass". Any failure along the way returns the version text unchanged.
 */
#include "sysmod/DriverFileVersion.h"

#include "platform/HostSystem.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace Interface::SysMod
{
namespace
{

constexpr const char* DriversFolder = "\\system32\\drivers\\";

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::size_t skipSpace(const std::string& text, std::size_t position)
{
    while (position < text.size() && isSpace(text[position]))
    {
        ++position;
    }
    return position;
}

// Reads "<word> <passWord> <number>" (a first word of any non-blank
// characters, blanks between the parts as wanted): the number, or false when
// the text is not of that form or the number does not fit in 32 bits.
bool scanPassNumber(const std::string& text, const std::string& passWord, std::uint32_t& number)
{
    std::size_t position = skipSpace(text, 0);
    const std::size_t wordStart = position;
    while (position < text.size() && !isSpace(text[position]))
    {
        ++position;
    }
    if (position == wordStart)
    {
        return false;
    }
    position = skipSpace(text, position);
    if (text.compare(position, passWord.size(), passWord) != 0)
    {
        return false;
    }
    position = skipSpace(text, position + passWord.size());
    std::uint64_t value = 0;
    const std::size_t digitsStart = position;
    while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])))
    {
        value = value * 10 + static_cast<std::uint64_t>(text[position] - '0');
        // The check runs after each digit, so ten or more digits cannot wrap the 64-bit value
        // before it is rejected.
        if (value > std::numeric_limits<std::uint32_t>::max())
        {
            return false;
        }
        ++position;
    }
    if (position == digitsStart)
    {
        return false;
    }
    number = static_cast<std::uint32_t>(value);
    return true;
}

// A name the drivers folder can hold, and nothing that leads out of it.
bool isPlainFileName(const std::string& name)
{
    // Rejecting separators, the drive colon, "." and ".." keeps the joined path inside the drivers
    // folder.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

} // namespace

std::string readDriverFileVersion(const std::string& driverFile, const std::string& version)
{
    if (!isPlainFileName(driverFile))
    {
        return version;
    }
    const std::string path = Platform::HostSystem::windowsDirectory() + DriversFolder + driverFile;
    auto resource = Platform::HostSystem::fileVersionResource(path);
    if (!resource || resource->translations.empty())
    {
        return version;
    }
    const auto& [language, codePage] = resource->translations.front();
    char subBlock[64];
    // The language and code page become eight upper-case hex digits. For example, 0x0409 and
    // 0x04B0 give "040904B0".
    std::snprintf(subBlock, sizeof(subBlock), "\\StringFileInfo\\%04X%04X\\FileVersion", language, codePage);
    auto found = resource->strings.find(subBlock);
    if (found == resource->strings.end())
    {
        return version;
    }
    const std::string& fileVersion = found->second;
    std::uint32_t pass = 0;
    bool scanned = false;
    // "Pass" is preferred when both spellings occur, and the scan uses only the spelling that was
    // found.
    if (fileVersion.find("Pass") != std::string::npos)
    {
        scanned = scanPassNumber(fileVersion, "Pass", pass);
    }
    else if (fileVersion.find("pass") != std::string::npos)
    {
        scanned = scanPassNumber(fileVersion, "pass", pass);
    }
    if (scanned && pass != 0)
    {
        return version + " Pass " + std::to_string(pass);
    }
    return version;
}

} // namespace Interface::SysMod
