// The stand-in installer host: loads a component library, hands it the rest
// of its own command line as the process command line, and drives it through
// its exports as the installer does. It shows the component log while the
// run writes it, then the outcome, the properties and the engine's return
// code, and exits with that code.
#include "ComponentLogTail.h"
#include "installer/ZyrInterface.h"

#include "common/UtfConversion.h"
#include "platform/Environment.h"
#include "platform/HostFiles.h"
#include "platform/LibraryLoader.h"
#include "platform/Process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace
{

// The host's own failures (bad usage, a library that does not load); no
// return code of the engine has this value.
constexpr int HostFailure = 3;
// Size, in UTF-16 units, of the text buffers given to GetProperty and Install.
constexpr std::uint32_t TextUnits = 1024;

// Shown for -h, --help or -?, and after the host's own usage errors.
const char* const UsageText =
    "usage: ostrel-host [--language CODE] [--log-name NAME] LIBRARY [ARGUMENTS...]\n"
    "       ostrel-host -h | --help\n"
    "\n"
    "Loads the component LIBRARY and runs it as the installer host does, through its four\n"
    "exports alone: GetInterfaceVersion, GetProperty for each property id 1 to 8, Install and\n"
    "WrapUp (the loader attaches the library as it loads it). The library sees the host's\n"
    "program name followed by ARGUMENTS as the process command line (for the enclosure\n"
    "flash, for example -q -t DE-24 -v 2.20 -i image.bin). Package description files\n"
    "(zr*.xml, install.xml) are read from the current folder.\n"
    "\n"
    "While the run goes on, each line written to the component log is shown, prefixed\n"
    "with '| '. Then the outcome of Install, the properties and the engine's return code\n"
    "(from the log's closing line) are shown; the host exits with that code.\n"
    "\n"
    "Exit codes:\n"
    "  0    update needed (query, discovery) or every SEP flashed\n"
    "  2    same version\n"
    "  3    the host's own failure (bad usage, a library that does not load)\n"
    "  4    higher version\n"
    "  5    nothing applicable, or help shown (no closing line)\n"
    "  6    a flash run with no outcome (installation cancelled)\n"
    "  8    discovery error, or every flash failed\n"
    "  9    a flash run that left no outcome, such as a controller refusing the flash\n"
    "       (and other codes above 6 the engine closes with)\n"
    "  14   some flashes failed, others succeeded\n"
    "  17   command-line error (no closing line, the install state says so)\n"
    "  99   no closing line in the component log and no install state that explains it\n"
    "\n"
    "Options:\n"
    "  --language CODE   language passed to GetProperty and Install (default: en)\n"
    "  --log-name NAME   file name of the component log to show (default: the name\n"
    "                    the plug-in's -l or --logfile gives, else VERudere.log)\n"
    "  -h, --help        this text\n"
    "\n"
    "Environment: EF_DRIVE_ROOT (the folder holding the drives, drive C: the folder C),\n"
    "SYSTEMDRIVE (default C:), and for a library built for the simulated machine\n"
    "EF_SIM_TOPOLOGY, EF_SIM_TIME_SCALE, EF_SIM_STATE and EF_SIM_COMMAND_LOG.\n";

// Entry points looked up by name; main goes on only when all four are found.
struct Exports
{
    Zyr::GetInterfaceVersionFunction getInterfaceVersion = nullptr;
    Zyr::GetPropertyFunction getProperty = nullptr;
    Zyr::InstallFunction install = nullptr;
    Zyr::WrapUpFunction wrapUp = nullptr;
};

struct Property
{
    std::uint32_t id = 0;
    const char* name = "";
    // The value GetProperty returned; value is the text shown for it.
    int result = 0;
    std::string value;
};

// Converts to UTF-8, with '?' for units that do not convert, and escapes carriage return, line
// feed, backslash and double quote so that each message prints on one line inside quotes.
std::string escaped(const std::u16string& text)
{
    std::string result;
    for (char c : util::u16tou8(text, '?'))
    {
        switch (c)
        {
        case '\r':
            result += "\\r";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\\':
            result += "\\\\";
            break;
        case '"':
            result += "\\\"";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// The message function handed to Install; a null text prints as an empty quoted string.
void hostMessage(const char16_t* text)
{
    std::printf("host message: \"%s\"\n", text ? escaped(text).c_str() : "");
    std::fflush(stdout);
}

// Resolves one export into a typed pointer and names a missing one on standard error.
template <typename Function>
bool lookUp(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(Platform::LibraryLoader::symbol(library, name));
    if (function == nullptr)
    {
        std::fprintf(stderr, "ostrel-host: the library does not export %s\n", name);
    }
    return function != nullptr;
}

// Names the install state codes read from the record of property 5; any other code shows as
// unknown.
const char* stateMeaning(std::int32_t state)
{
    switch (state)
    {
    case 1:
        return "same version";
    case 2:
        return "older version, update applies";
    case 3:
        return "newer version, downgrade";
    case 4:
        return "no supported device, component installed";
    case 5:
        return "supported device, component not installed";
    case 6:
        return "no applicable device";
    case 7:
        return "cannot proceed";
    case 8:
        return "not determined";
    default:
        return "unknown";
    }
}

// Names Install's results, 0 to 3.
const char* installMeaning(int result)
{
    switch (result)
    {
    case 0:
        return "failed";
    case 1:
        return "installed";
    case 2:
        return "installed, restart needed";
    case 3:
        return "nothing installed";
    default:
        return "unknown";
    }
}

// The places the component log may be opened in: the log folder on the
// system drive, the program's folder (as the library splits argument 0),
// the current folder.
std::vector<std::string> componentLogPlaces(const std::string& logName, const std::string& program)
{
    const std::string drive = Platform::Environment::variable("SYSTEMDRIVE").value_or("C:");
    // The log folder on the system drive comes first, turned into a path of this machine by
    // localPath.
    std::vector<std::string> places{Platform::HostFiles::localPath(drive + "\\zyrsystem\\log\\" + logName)};
    const std::size_t split = program.find_last_of(":\\");
    if (split != std::string::npos)
    {
        places.push_back(Platform::HostFiles::localPath(program.substr(0, split + 1) + logName));
    }
    // The bare name is read relative to the current folder.
    places.push_back(logName);
    return places;
}

// The component log's name as the plug-in's own options give it: the last
// -l or --logfile, in any of the forms the option parser takes.
std::optional<std::string> pluginLogName(int argc, char** argv, int first)
{
    std::optional<std::string> name;
    for (int i = first; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // Nothing after "--" is taken as a log option.
        if (argument == "--")
        {
            break;
        }
        if ((argument == "-l" || argument == "--logfile") && i + 1 < argc)
        {
            name = argv[++i];
        }
        else if (argument.rfind("--logfile=", 0) == 0)
        {
            // "--logfile=run.log" yields run.log; 10 is the length of the prefix.
            name = argument.substr(10);
        }
        else if (argument.size() > 2 && argument.rfind("-l", 0) == 0)
        {
            // A bare "-l" with no argument after it is skipped, and "-lrun.log" yields run.log; a
            // later option replaces an earlier one.
            name = argument.substr(2);
        }
    }
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    std::u16string language = u"en";
    std::optional<std::string> logName;
    // Host options come before the library path. The first argument that is not a help flag and
    // does not start with "--" is taken as that path, so plug-in options such as -q must follow
    // it.
    int index = 1;
    for (; index < argc; ++index)
    {
        const std::string argument = argv[index];
        if (argument == "--help" || argument == "-h" || argument == "-?")
        {
            std::fputs(UsageText, stdout);
            return 0;
        }
        // An option missing its value at the end of the line falls through to the unknown-option
        // check: "ostrel-host --language" fails with code 3.
        if ((argument == "--language" || argument == "--log-name") && index + 1 < argc)
        {
            const std::string value = argv[++index];
            if (argument == "--language")
            {
                language = util::u8tou16(value, u'\uFFFD');
            }
            else
            {
                logName = value;
            }
            continue;
        }
        if (argument.rfind("--", 0) == 0)
        {
            std::fprintf(stderr, "ostrel-host: unknown option %s\n\n%s", argument.c_str(), UsageText);
            return HostFailure;
        }
        break;
    }
    if (index >= argc)
    {
        std::fprintf(stderr, "ostrel-host: no library named\n\n%s", UsageText);
        return HostFailure;
    }
    const std::string libraryPath = argv[index];
    if (!logName)
    {
        // --log-name wins over the plug-in's own -l or --logfile.
        logName = pluginLogName(argc, argv, index + 1).value_or("VERudere.log");
    }
    // The library sees the program and the arguments after its path.
    const std::string ownArguments = std::to_string(index);
    // The value is the library path's index in argv, 3 for "ostrel-host --language de lib.so -q".
    // It is set before the library loads, so it is in place when the loader attaches it.
    Platform::Environment::setVariable(Platform::Process::HostOwnArgumentsVariable, ownArguments);
    // The machine's system drive exists, so that the log folder can be made
    // on it.
    std::error_code error;
    const std::string drive = Platform::Environment::variable("SYSTEMDRIVE").value_or("C:");
    std::filesystem::create_directories(Platform::HostFiles::localPath(drive + "\\"), error);

    std::printf("ostrel-host: loading %s\n", libraryPath.c_str());
    std::fflush(stdout);
    std::string loadError;
    void* library = Platform::LibraryLoader::load(libraryPath, loadError);
    if (library == nullptr)
    {
        std::fprintf(stderr, "ostrel-host: cannot load %s: %s\n", libraryPath.c_str(), loadError.c_str());
        return HostFailure;
    }
    Exports exports;
    // Lookups stop at the first missing export, which is reported alone; the library is unloaded
    // before the host fails.
    if (!lookUp(library, Zyr::ExportNames::GetInterfaceVersion, exports.getInterfaceVersion) ||
        !lookUp(library, Zyr::ExportNames::GetProperty, exports.getProperty) ||
        !lookUp(library, Zyr::ExportNames::Install, exports.install) ||
        !lookUp(library, Zyr::ExportNames::WrapUp, exports.wrapUp))
    {
        Platform::LibraryLoader::unload(library);
        return HostFailure;
    }

    // The tail takes the log sizes now, so lines written while the library loaded count as old and
    // are not shown; every line from the export calls on is shown.
    ComponentLogTail log(componentLogPlaces(*logName, argv[0]));
    log.start();

    std::int32_t interfaceVersion = 0;
    const int versionResult = exports.getInterfaceVersion(&interfaceVersion);

    std::vector<Property> properties;
    // Properties are queried in id order, 1 to 8, each with the buffer form chosen below.
    for (const auto& [id, name] : {std::pair<std::uint32_t, const char*>{1, "ZYRPROP_NAME"},
                                   {2, "ZYRPROP_DESCRIPTION"},
                                   {3, "ZYRPROP_VERSIONCURRENT"},
                                   {4, "ZYRPROP_VERSIONNEW"},
                                   {5, "ZYRPROP_INSTALLSTATE"},
                                   {6, "ZYRPROP_SUPPORTSILENTINSTALL"},
                                   {7, "ZYRPROP_SUPPORTSILENTUPDATE"},
                                   {8, "ZYRPROP_SUPPORTDOWNGRADE"}})
    {
        Property property;
        property.id = id;
        property.name = name;
        properties.push_back(property);
    }
    // State starts at 8 and is copied into the record, so a GetProperty that leaves the record
    // alone shows "not determined".
    std::int32_t state = 8;
    std::u16string stateText;
    for (Property& property : properties)
    {
        if (property.id == Zyr::PropertyInstallState)
        {
            unsigned char record[Zyr::InstallStateRecordSize] = {};
            std::memcpy(record, &state, sizeof(state));
            property.result = exports.getProperty(property.id, record, sizeof(record), language.c_str());
            std::memcpy(&state, record, sizeof(state));
            // The text after the 4-byte state is copied out with its last unit forced to zero, so
            // an unterminated text still ends.
            char16_t text[(Zyr::InstallStateRecordSize - 4) / 2] = {};
            std::memcpy(text, record + 4, sizeof(text));
            text[std::size(text) - 1] = u'\0';
            stateText = text;
            property.value = "state " + std::to_string(state) + " (" + stateMeaning(state) + ") text \"" +
                             escaped(stateText) + "\"";
        }
        else if (property.id >= Zyr::PropertySupportSilentInstall)
        {
            // -1 marks a flag GetProperty did not write.
            std::int32_t flag = -1;
            property.result = exports.getProperty(property.id, &flag, sizeof(flag), language.c_str());
            property.value = std::to_string(flag);
        }
        else
        {
            char16_t text[TextUnits] = {};
            property.result = exports.getProperty(property.id, text, TextUnits, language.c_str());
            // As with the state text, the last unit is forced to zero.
            text[TextUnits - 1] = u'\0';
            property.value = "\"" + escaped(text) + "\"";
        }
    }

    char16_t message[TextUnits] = {};
    const int installed = exports.install(0, hostMessage, message, TextUnits, language.c_str());
    // WrapUp runs before the tail stops, so its closing line, which carries the return code, is
    // read by stop's last poll.
    const int wrappedUp = exports.wrapUp();
    log.stop();
    Platform::LibraryLoader::unload(library);

    std::printf("\n== outcome\n");
    std::printf("interface version %d (result %d), wrap-up %d\n", static_cast<int>(interfaceVersion),
                versionResult, wrappedUp);
    std::printf("install result %d (%s)", installed, installMeaning(installed));
    // The message is printed only when Install wrote text into it.
    if (message[0] != 0)
    {
        std::printf(" message \"%s\"", escaped(message).c_str());
    }
    std::printf("\n== properties\n");
    for (const Property& property : properties)
    {
        std::printf("property %u %s result %d: %s\n", property.id, property.name, property.result,
                    property.value.c_str());
    }

    // A closing line's code always wins. Without one, install state 7 with text is a parameter
    // error (17), state 7 without text is help (5), and any other state leaves 99.
    int code = 99;
    const char* source = "no closing line in the component log";
    if (const std::optional<int> closing = log.returnCode())
    {
        code = *closing;
        source = "closing line of the component log";
    }
    else if (state == 7 && !stateText.empty())
    {
        code = 17;
        source = "no closing line: parameter error";
    }
    else if (state == 7)
    {
        code = 5;
        source = "no closing line: help shown";
    }
    // The active path, when any log grew, follows the source after a comma.
    std::printf("== return code %d (%s%s%s)\n", code, source, log.activePath().empty() ? "" : ", ",
                log.activePath().c_str());
    return code;
}
