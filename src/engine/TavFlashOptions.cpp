#include "engine/TavFlash.h"

#include "common/FunctionTrace.h"
#include "common/Logging.h"
#include "engine/ProductNameTables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string_view>

namespace
{

constexpr const char* ShortOptions = ":cd:Ffeghi:k:Ll:moqst:u:v:x:y:z";

const option LongOptions[] = {
    {"silent", no_argument, nullptr, 's'},
    {"discover", required_argument, nullptr, 'd'},
    {"extract", required_argument, nullptr, 'y'},
    {"query", no_argument, nullptr, 'q'},
    {"force", no_argument, nullptr, 'f'},
    {"downgrade", no_argument, nullptr, 'g'},
    {"reflash", no_argument, nullptr, 'e'},
    {"logfile", required_argument, nullptr, 'l'},
    {"verbose", no_argument, nullptr, 'L'},
    {"zoneflash", no_argument, nullptr, 'z'},
    {"help", no_argument, nullptr, 'h'},
    {"image", required_argument, nullptr, 'i'},
    {"version", required_argument, nullptr, 'v'},
    {"tag", required_argument, nullptr, 't'},
    {nullptr, 0, nullptr, 0},
};

// Digits, optionally followed by one point and more digits: nothing else,
// not even a blank.
bool isVersionNumber(std::string_view text)
{
    const auto digitsOnly = [](std::string_view part)
    {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
    {
        return digitsOnly(text);
    }
    return digitsOnly(text.substr(0, point)) && digitsOnly(text.substr(point + 1));
}

} // namespace

bool TavFlash::parseArgs(int argc, const char* const* argv)
{
    ocFunctionTrace("tavero-> TavFlash::parseArgs()");
    // The parser reorders its vector (options first); the caller's stays as
    // it is.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
    {
        arguments.push_back(const_cast<char*>(argv[i]));
    }
    arguments.push_back(nullptr);

    // The C library keeps the parser's state in its own globals; index 0
    // makes it start afresh on this vector.
    optind = 0;
    opterr = 0;
    // Whether the notes of the loop are silenced does not depend on where
    // -s, -d or -q stands among the options the loop reads: what it prints
    // is held until its end. The first error ends the loop; the options
    // behind it are not read.
    m_holdOutput = true;
    int option = 0;
    while ((option = getopt_long(argc, arguments.data(), ShortOptions, LongOptions, nullptr)) != -1)
    {
        const char* word =
            optind > 0 && optind <= argc ? arguments[static_cast<std::size_t>(optind - 1)] : "";
        if (!parseOption(option, optarg, word))
        {
            releaseHeldOutput();
            return false;
        }
    }
    releaseHeldOutput();
    // What the parser left behind the options are words that are no options;
    // an empty last argument does not count.
    int remaining = argc - optind;
    if (remaining > 0 && argc > 0 && argv[argc - 1] != nullptr && argv[argc - 1][0] == '\0')
    {
        for (int i = optind; i < argc; ++i)
        {
            if (arguments[static_cast<std::size_t>(i)] == argv[argc - 1])
            {
                --remaining;
                break;
            }
        }
    }
    return checkOptions(remaining);
}

bool TavFlash::parseOption(int option, const char* argument, const char* word)
{
    const std::string value = argument != nullptr ? argument : "";
    switch (option)
    {
    case 's':
        m_silent = true;
        break;
    case 'd':
        m_discoveryFile = value;
        m_silent = true;
        m_flash = m_reflash = m_downgrade = false;
        m_discovery = true;
        break;
    case 'y':
        return readParameterFile(value);
    case 'q':
        m_query = true;
        m_flash = m_reflash = m_downgrade = false;
        m_silent = true;
        break;
    case 'f':
        m_flash = m_reflash = m_downgrade = true;
        break;
    case 'g':
        m_downgrade = true;
        break;
    case 'e':
        m_reflash = true;
        break;
    case 'l':
        return setLogName(value);
    case 'L':
        util::Logging::instance().setEnabled(true);
        break;
    case 'z':
        m_skipZoned = true;
        break;
    case 'F':
        m_skipBackplaneRule = true;
        break;
    case 'h':
        printHelp();
        m_status = InitHelpShown;
        return false;
    case 'i':
        m_imagePath = value;
        break;
    case 'v':
        return setNewVersion(value);
    case 't':
        return addTarget(value);
    case 'k':
        break;
    case 'm':
        printMessage(0, "Parameter '%c' deprecated - ignoring\n", 'm');
        break;
    case 'u':
        printMessage(0, "Parameter '%c' XML file ignored (using defaults)\n", 'u');
        break;
    case 'x':
        setErrorInjection(value);
        break;
    case ':':
        return commandLineError("Command line error: missing parameter for option\n");
    case '?':
        if (optopt != 0)
        {
            return endingWarning("Warning: Unknown option ignored: -%c\n", optopt);
        }
        // An unknown long option has no option character: its word says
        // which it was.
        return endingWarning("Warning: Unknown option ignored: %s\n", word != nullptr ? word : "");
    default:
        return endingWarning("Warning: Unhandled return value %d\n", option);
    }
    return true;
}

bool TavFlash::checkOptions(int remaining)
{
    if (remaining > 0)
    {
        return commandLineError(
            "Command line error: Parameter without initial '/' or '-' detected.. Aborting\n");
    }
    if (m_discovery)
    {
        if (m_discoveryFile.empty())
        {
            ocFunctionTrace("tavero-> __LINUX TavFlash::parseArgs() -d <name>");
            return commandLineError("Command line error: -dXMLFileName is required for discovery.\n");
        }
        if (m_flash || m_reflash || m_downgrade)
        {
            commandLineError("Command line error: [-f|-e|-g] and -d are mutually exclusive.\n");
            ocFunctionTrace("tavero-> __LINUX TavFlash::parseArgs() -d&-f");
            return false;
        }
    }
    else if (m_query && (m_flash || m_reflash || m_downgrade))
    {
        commandLineError("Command line error: [-f|-e|-g] and -q are mutually exclusive.\n");
        ocFunctionTrace("tavero-> __LINUX TavFlash::parseArgs() -q&-f");
        return false;
    }
    if (!m_flash && !m_reflash && !m_downgrade)
    {
        return true;
    }
    const char* missing = nullptr;
    if (m_imagePath.empty())
    {
        missing = "Command line error: -i ROMFILE is required for flashing\n";
    }
    else if (getTargets().empty())
    {
        missing = "Command line error: -t DEVICEID is required for flashing\n";
    }
    else if (m_newVersionText.empty())
    {
        missing = "Command line error: -v ROMVERSION is required for flashing\n";
    }
    if (missing != nullptr)
    {
        return commandLineError("%s", missing);
    }
    return true;
}

void TavFlash::printHelp()
{
    printUsage("   -d <file>    Dumps discovery information in XML format to <file>\n");
    printUsage("   -g|-f|-e     Force reflashing of supported items\n");
    printUsage("   -i<ROM>      name of ROM file to flash (required)\n");
    printUsage("   -k<sw_key>   The firmware type in the XML\n");
    printUsage("   -q           Query hardware attached - human readable, see -d\n");
    printUsage("   -t<tag>      SCSI device tag of device (required - e.g. %s)\n", helpExampleEnclosure());
    printUsage("   -v<version>  Version number of new ROM (required)\n");
    printUsage("   -z           Disable flashing in zoned environment\n");
}

void TavFlash::setErrorInjection(const std::string& text)
{
    if (text.empty() || text[0] != '~')
    {
        printMessage(0, "Warning: Unknown extension option ignored: -x%s\n", text.c_str());
        return;
    }
    const std::string rest = text.substr(1);
    printMessage(0, "Error Testing mode enabled: %.80s\n", rest.c_str());
    // Read as the C library reads a hexadecimal number: leading blanks, an
    // optional 0x, the digits; no digit leaves the mask as it is.
    char* end = nullptr;
    const unsigned long mask = std::strtoul(rest.c_str(), &end, 16);
    if (end != rest.c_str())
    {
        m_errorInjection = static_cast<std::uint32_t>(mask);
    }
    printMessage(0, "0x%x\n", m_errorInjection);
}

bool TavFlash::setNewVersion(const std::string& text)
{
    if (text.size() > MaxVersionLength)
    {
        return commandLineError("Command line error: the version text is longer than %zu characters\n",
                                MaxVersionLength);
    }
    // A version is a number, read whole: "abc" would be flashed and then
    // never match, and "1,50" would be judged as 1 and flashed as 1.50.
    if (!isVersionNumber(text))
    {
        return commandLineError(
            "Command line error: the version text \"%s\" is not a number of digits with an optional point "
            "and more digits\n",
            text.c_str());
    }
    m_newVersionText = text;
    m_newVersion = text;
    return true;
}

bool TavFlash::addTarget(const std::string& tag)
{
    // Every product id begins with the empty text: an empty tag would take
    // the SEPs of every model.
    if (tag.empty())
    {
        return commandLineError(
            "Command line error: -t needs a DEVICEID, an empty one matches every device\n");
    }
    m_targets.push_back(tag);
    m_tags.insert(tag);
    return true;
}

bool TavFlash::setLogName(const std::string& name)
{
    // The component log is a file of the log folder: the name names no
    // other folder.
    if (name.empty() || name == "." || name.find_first_of("/\\:") != std::string::npos ||
        name.find("..") != std::string::npos)
    {
        return commandLineError("Command line error: -l needs a file name without a folder, not \"%s\"\n",
                                name.c_str());
    }
    m_logName = name;
    return true;
}

bool TavFlash::applyParameterText(const std::string& folder, const std::string& text)
{
    // Options of the form "-x value": a letter after a '-' that begins a
    // word, one blank, and the value up to the next blank. A value is taken
    // whole, so a '-' inside it ("fw-image.bin") starts no option.
    std::size_t position = 0;
    while (position < text.size())
    {
        const bool wordStart = position == 0 || text[position - 1] == ' ';
        if (!wordStart || text[position] != '-' || position + 1 >= text.size() ||
            std::string("iltv").find(text[position + 1]) == std::string::npos)
        {
            ++position;
            continue;
        }
        const char letter = text[position + 1];
        std::size_t start = position + 2;
        while (start < text.size() && text[start] == ' ')
        {
            ++start;
        }
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const std::string value = text.substr(start, end - start);
        switch (letter)
        {
        case 'i':
            m_imagePath = folder + "/" + value;
            break;
        case 'l':
            if (!setLogName(value))
            {
                return false;
            }
            break;
        case 't':
            if (!addTarget(value))
            {
                return false;
            }
            break;
        case 'v':
            if (!setNewVersion(value))
            {
                return false;
            }
            break;
        default:
            break;
        }
        position = end;
    }
    return true;
}
