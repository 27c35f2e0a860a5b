#include "installer/InstallerSystem.h"

#include "common/UtfConversion.h"
#include "platform/Environment.h"
#include "platform/HostFiles.h"
#include "platform/Process.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace
{

std::atomic<void*> g_moduleHandle{nullptr};

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isDelimiter(char16_t c, const char16_t* delimiters)
{
    for (const char16_t* d = delimiters; *d != 0; ++d)
    {
        if (*d == c)
        {
            return true;
        }
    }
    return false;
}

} // namespace

void* setModuleHandle(void* handle)
{
    g_moduleHandle = handle;
    return handle;
}

void* moduleHandle()
{
    return g_moduleHandle;
}

int getModulePath(CStr* out, std::size_t capacity)
{
    if (out == nullptr)
    {
        return 1;
    }
    std::string path = Platform::Process::modulePath(g_moduleHandle);
    if (path.size() > 260)
    {
        path.resize(260);
    }
    const std::size_t last = path.find_last_of("/\\");
    path = last == std::string::npos ? std::string() : path.substr(0, last);
    CStr folder(util::u8tou16(path, u'\uFFFD'));
    if (capacity == 0)
    {
        folder.clear();
    }
    else if (folder.size() >= capacity)
    {
        folder.resize(capacity - 1);
    }
    *out = folder;
    return 1;
}

int fileExists(const CStr& path)
{
    std::error_code error;
    const std::filesystem::path local = Platform::HostFiles::localPath(util::u16tou8(path, '\x1A'));
    return std::filesystem::is_regular_file(local, error) ? 1 : 0;
}

std::uint64_t getFreeDiskSpace(const CStr* folder)
{
    std::string root;
    if (folder != nullptr)
    {
        root = util::u16tou8(*folder, '\x1A') + "\\";
    }
    else
    {
        // The system drive's root: the first three characters of the system
        // folder.
        const std::string system = Platform::Environment::variable("SYSTEMROOT").value_or("C:\\Windows");
        root = system.substr(0, 3);
    }
    std::error_code error;
    const std::filesystem::space_info space =
        std::filesystem::space(Platform::HostFiles::localPath(root), error);
    return error ? 0 : static_cast<std::uint64_t>(space.available);
}

std::uint16_t getSystemEditionMask(std::uint32_t productType, bool secondRelease)
{
    switch (productType)
    {
    case 8:
        return secondRelease ? 0x0404 : 0x0405;
    case 9:
    case 25:
        return secondRelease ? 0x0204 : 0x0205;
    case 12:
        return secondRelease ? 0x0408 : 0x040A;
    case 13:
    case 14:
        return secondRelease ? 0x0108 : 0x0102;
    default:
        return secondRelease ? 0xFF04 : 0xFF05;
    }
}

CStr getSystemLanguage()
{
    // The default locale's language: the first of LC_ALL, LC_MESSAGES and
    // LANG that is set, as "ll_CC...".
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        locale = Platform::Environment::variable(name).value_or("");
        if (!locale.empty())
        {
            break;
        }
    }
    const std::string language = lowerAscii(locale.substr(0, locale.find_first_of("_.@")));
    for (const char* code : {"fr", "es", "de", "it", "ja"})
    {
        if (language == code)
        {
            return CStr(util::u8tou16(code, u'\uFFFD'));
        }
    }
    return CStr(u"en");
}

std::uint16_t languageIdentifier(const CStr& code)
{
    struct Row
    {
        const char16_t* code;
        std::uint16_t identifier;
    };
    static constexpr Row Rows[] = {
        {u"fr", 0x080C}, {u"es", 0x080A}, {u"de", 0x0807}, {u"it", 0x0810}, {u"ja", 0x0811}};
    for (const Row& row : Rows)
    {
        if (code.compareNoCase(row.code) == 0)
        {
            return row.identifier;
        }
    }
    return 0x0809;
}

int hasProductSuite(const std::string&)
{
    return 0;
}

int isTerminalServicesSuite()
{
    return 0;
}

int isHealthDriverPresent()
{
    return 0;
}

const char16_t* wideTokenize(char16_t* text, const char16_t* delimiters)
{
    thread_local char16_t* next = nullptr;
    char16_t* start = text != nullptr ? text : next;
    if (start == nullptr || delimiters == nullptr)
    {
        return nullptr;
    }
    while (*start != 0 && isDelimiter(*start, delimiters))
    {
        ++start;
    }
    if (*start == 0)
    {
        next = nullptr;
        return nullptr;
    }
    char16_t* end = start;
    while (*end != 0 && !isDelimiter(*end, delimiters))
    {
        ++end;
    }
    if (*end != 0)
    {
        *end = 0;
        next = end + 1;
    }
    else
    {
        next = nullptr;
    }
    return start;
}

const char16_t* wideFindLast(const char16_t* text, char16_t character)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    const char16_t* found = nullptr;
    for (const char16_t* c = text; *c != 0; ++c)
    {
        if (*c == character)
        {
            found = c;
        }
    }
    return found;
}
