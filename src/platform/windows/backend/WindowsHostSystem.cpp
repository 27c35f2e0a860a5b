/*
 * Answers the platform's host queries on Windows: device interfaces and device tree nodes through
 * the configuration manager, volumes and their mount points, read-only registry keys under the
 * local machine hive, a file's version resource, the kernel's version report, and firmware
 * variables. Text crosses the seam as UTF-8 through WideText, or as UTF-16 copied unit by unit
 * from wchar_t. Property keys arrive as GUID text plus a number and are parsed before each
 * property call; the two property calls missing from the import library are looked up once per
 * method in function-local statics. Registry keys and device nodes are handed out as opaque
 * integers and turned back into HKEY and DEVINST, and a key from openLocalMachineKey goes back
 * through closeKey. Most failures come back as an empty optional, while enumerateSubkey returns
 * the system's status code.
 */
#include "platform/windows/backend/WindowsHostSystem.h"

#include "catalogue/PlatformRecordCatalogue.h"
#include "platform/SystemError.h"
#include "platform/windows/WideText.h"
#include "platform/windows/backend/WindowsPrivilege.h"

#include <array>
#include <cstdio>
#include <cwchar>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <cfgmgr32.h>
#include <devpropdef.h>

namespace Platform::Windows
{
namespace
{

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as the configuration manager's
// GUID; nothing for any other text.
std::optional<GUID> parseGuid(std::string_view text)
{
    // The braced form is exactly 38 characters (32 hex digits, four hyphens and two braces), so
    // any other length is refused before scanning.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
    {
        return std::nullopt;
    }
    // sscanf needs a zero-terminated string, which a string_view does not promise.
    const std::string copy(text);
    unsigned long data1 = 0;
    unsigned int data2 = 0;
    unsigned int data3 = 0;
    std::array<unsigned int, 8> data4{};
    int consumed = 0;
    // All eleven fields must convert, and %n must report 38 characters consumed, so the match has
    // to end at the final brace.
    if (std::sscanf(copy.c_str(), "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &data1, &data2, &data3,
                    &data4[0], &data4[1], &data4[2], &data4[3], &data4[4], &data4[5], &data4[6], &data4[7],
                    &consumed) != 11 ||
        consumed != 38)
    {
        return std::nullopt;
    }
    GUID guid{};
    guid.Data1 = static_cast<unsigned long>(data1);
    guid.Data2 = static_cast<unsigned short>(data2);
    guid.Data3 = static_cast<unsigned short>(data3);
    for (std::size_t i = 0; i < data4.size(); ++i)
    {
        guid.Data4[i] = static_cast<unsigned char>(data4[i]);
    }
    return guid;
}

// A malformed format id gives no key, and each property method then returns nothing without
// calling the system.
std::optional<DEVPROPKEY> propertyKey(const DevicePropertyKey& key)
{
    const auto guid = parseGuid(key.formatId);
    if (!guid)
    {
        return std::nullopt;
    }
    DEVPROPKEY result{};
    result.fmtid = *guid;
    result.pid = key.propertyId;
    return result;
}

// wchar_t is 16 bits on Windows, so each UTF-16 unit passes unchanged, zero units included.
std::u16string toU16(const std::wstring& text)
{
    return std::u16string(text.begin(), text.end());
}

std::wstring fromU16(const std::u16string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The property calls of the configuration manager that the import library
// of this tool chain lacks, found in cfgmgr32.dll when first needed.
using NodePropertyCall = CONFIGRET(WINAPI*)(DEVINST, const DEVPROPKEY*, DEVPROPTYPE*, PBYTE, PULONG, ULONG);
using InterfacePropertyCall = CONFIGRET(WINAPI*)(LPCWSTR, const DEVPROPKEY*, DEVPROPTYPE*, PBYTE, PULONG,
                                                 ULONG);

template <typename Call>
Call configurationManagerCall(const char* name)
{
    // The library already in the process is used if present; otherwise it is loaded from the
    // system folder only. Nothing here frees it, so the returned pointer stays usable.
    HMODULE library = ::GetModuleHandleW(L"cfgmgr32.dll");
    if (library == nullptr)
    {
        library = ::LoadLibraryExW(L"cfgmgr32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    return library ? reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(library, name)))
                   : nullptr;
}

// A function of a system library that is always loaded (ntdll, kernel32),
// found by name.
template <typename Call>
Call systemCall(const wchar_t* library, const char* name)
{
    // Nothing is loaded here: the result is null if the library is not already in the process or
    // lacks the name.
    HMODULE module = ::GetModuleHandleW(library);
    return module ? reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

using VersionCall = LONG(WINAPI*)(PRTL_OSVERSIONINFOEXW);
using ProductInfoCall = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, PDWORD);

// A property's bytes with its type; asks once for the size, then for the
// value (again if it grew in between).
template <typename Ask>
std::optional<std::pair<DEVPROPTYPE, std::vector<BYTE>>> readProperty(Ask ask)
{
    std::vector<BYTE> value;
    // The first attempt passes no buffer and learns the size, and CR_BUFFER_SMALL resizes the
    // buffer for the next attempt. For example, size 40 is reported, 40 bytes are allocated, and
    // the second call succeeds. After three small-buffer answers the read gives up.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        DEVPROPTYPE type = DEVPROP_TYPE_EMPTY;
        ULONG size = static_cast<ULONG>(value.size());
        const CONFIGRET result = ask(&type, value.empty() ? nullptr : value.data(), &size);
        if (result == CR_SUCCESS)
        {
            // On success the size holds the bytes actually written, and the resize trims the
            // buffer to them.
            value.resize(size);
            return std::make_pair(type, std::move(value));
        }
        // A small-buffer answer with size zero would repeat the same null-buffer call, so it fails
        // like any other error.
        if (result != CR_BUFFER_SMALL || size == 0)
        {
            return std::nullopt;
        }
        value.resize(size);
    }
    return std::nullopt;
}

// A text or list of texts as the host stores it, its zero units included.
std::optional<std::u16string> textOf(const std::optional<std::pair<DEVPROPTYPE, std::vector<BYTE>>>& property)
{
    // Only string and string-list types are read, and any other type gives nothing.
    if (!property || (property->first != DEVPROP_TYPE_STRING && property->first != DEVPROP_TYPE_STRING_LIST))
    {
        return std::nullopt;
    }
    const std::vector<BYTE>& bytes = property->second;
    // Two bytes make one unit, low byte first, so bytes 41 00 00 00 give u"A\0". An odd trailing
    // byte is dropped.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return text;
}

// One step along the device tree through CM_Get_Parent, CM_Get_Child or CM_Get_Sibling; any result
// but CR_SUCCESS, including having no such relative, gives nothing.
std::optional<DevNode> related(DevNode node, CONFIGRET(WINAPI* call)(PDEVINST, DEVINST, ULONG))
{
    DEVINST found = 0;
    if (call(&found, node, 0) != CR_SUCCESS)
    {
        return std::nullopt;
    }
    return static_cast<DevNode>(found);
}

// The texts of a list the system hands over: each ended by a zero, an
// empty text (or the buffer's end) after the last.
std::vector<std::wstring_view> textsOfList(const std::vector<WCHAR>& list)
{
    std::vector<std::wstring_view> texts;
    std::size_t start = 0;
    // An empty text at the start ends the list, so L"a\0bc\0\0" gives "a" and "bc", and an
    // all-zero buffer gives nothing. The inner loop also stops at the buffer's end, so a last text
    // without its zero is still kept.
    while (start < list.size() && list[start] != L'\0')
    {
        std::size_t end = start;
        while (end < list.size() && list[end] != L'\0')
        {
            ++end;
        }
        texts.emplace_back(list.data() + start, end - start);
        start = end + 1;
    }
    return texts;
}

HKEY toKey(RegistryKey key)
{
    // The opaque number is the HKEY value itself, as openLocalMachineKey produced it.
    return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key));
}

// The names of a version resource's string values that are read.
constexpr std::array<const wchar_t*, 8> VersionStringNames{
    L"CompanyName",    L"FileDescription",  L"FileVersion", L"InternalName",
    L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion",
};

} // namespace

std::optional<std::vector<std::u16string>>
WindowsHostSystem::presentInterfaces(std::string_view interfaceClass)
{
    // The interface class comes as braced GUID text, and a malformed class gives nothing.
    auto guid = parseGuid(interfaceClass);
    if (!guid)
    {
        return std::nullopt;
    }
    std::vector<WCHAR> list;
    CONFIGRET result = CR_BUFFER_SMALL;
    // The list may grow between the size and the list itself.
    for (int attempt = 0; attempt < 3 && result == CR_BUFFER_SMALL; ++attempt)
    {
        // Each attempt asks for the size again, because CR_BUFFER_SMALL means the list grew after
        // the size was taken. If three attempts all answer that way, nothing is returned.
        ULONG length = 0;
        if (::CM_Get_Device_Interface_List_SizeW(&length, &*guid, nullptr,
                                                 CM_GET_DEVICE_INTERFACE_LIST_PRESENT) != CR_SUCCESS)
        {
            return std::nullopt;
        }
        list.assign(length, L'\0');
        result = ::CM_Get_Device_Interface_ListW(&*guid, nullptr, list.data(), length,
                                                 CM_GET_DEVICE_INTERFACE_LIST_PRESENT);
    }
    if (result != CR_SUCCESS)
    {
        return std::nullopt;
    }
    // Each path is converted without its terminating zero, because textsOfList leaves the zeros
    // out.
    std::vector<std::u16string> paths;
    for (std::wstring_view path : textsOfList(list))
    {
        paths.push_back(toU16(std::wstring(path)));
    }
    return paths;
}

std::optional<std::u16string> WindowsHostSystem::interfaceProperty(const std::u16string& interfacePath,
                                                                   const DevicePropertyKey& key)
{
    // Looked up on the first call and kept for the process; if the library lacks the call, this
    // method always returns nothing.
    static const auto call =
        configurationManagerCall<InterfacePropertyCall>("CM_Get_Device_Interface_PropertyW");
    const auto devKey = propertyKey(key);
    if (call == nullptr || !devKey)
    {
        return std::nullopt;
    }
    const std::wstring path = fromU16(interfacePath);
    // The result keeps the property's trailing zero units, so it can be passed straight to
    // locateNode.
    return textOf(readProperty([&](DEVPROPTYPE* type, PBYTE buffer, PULONG size)
                               { return call(path.c_str(), &*devKey, type, buffer, size, 0); }));
}

std::optional<DevNode> WindowsHostSystem::locateNode(const std::u16string& instanceId)
{
    std::wstring id = fromU16(instanceId);
    // The stored text ends in its zero unit; the call takes the text.
    while (!id.empty() && id.back() == L'\0')
    {
        id.pop_back();
    }
    DEVINST node = 0;
    // After the pops, id.data() still ends in a zero, because std::wstring keeps a terminator past
    // its size.
    if (::CM_Locate_DevNodeW(&node, id.data(), CM_LOCATE_DEVNODE_NORMAL) != CR_SUCCESS)
    {
        return std::nullopt;
    }
    return static_cast<DevNode>(node);
}

std::optional<std::u16string> WindowsHostSystem::nodeTextProperty(DevNode node, const DevicePropertyKey& key)
{
    static const auto call = configurationManagerCall<NodePropertyCall>("CM_Get_DevNode_PropertyW");
    const auto devKey = propertyKey(key);
    if (call == nullptr || !devKey)
    {
        return std::nullopt;
    }
    return textOf(readProperty([&](DEVPROPTYPE* type, PBYTE buffer, PULONG size)
                               { return call(node, &*devKey, type, buffer, size, 0); }));
}

std::optional<std::uint32_t> WindowsHostSystem::nodeNumberProperty(DevNode node, const DevicePropertyKey& key)
{
    // This static is a lookup of its own, separate from the one in nodeTextProperty.
    static const auto call = configurationManagerCall<NodePropertyCall>("CM_Get_DevNode_PropertyW");
    const auto devKey = propertyKey(key);
    if (call == nullptr || !devKey)
    {
        return std::nullopt;
    }
    const auto property = readProperty([&](DEVPROPTYPE* type, PBYTE buffer, PULONG size)
                                       { return call(node, &*devKey, type, buffer, size, 0); });
    // Only a UINT32 property of exactly four bytes counts.
    if (!property || property->first != DEVPROP_TYPE_UINT32 || property->second.size() != 4)
    {
        return std::nullopt;
    }
    const std::vector<BYTE>& b = property->second;
    // The bytes are little-endian, so 01 02 00 00 gives 513. The top byte is widened before its
    // shift, so a value of 0x80 or more does not shift into an int's sign bit.
    return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

std::optional<DevNode> WindowsHostSystem::parentNode(DevNode node)
{
    return related(node, ::CM_Get_Parent);
}

// Calling firstChildNode and then nextSiblingNode until nothing comes back visits every child of a
// node.
std::optional<DevNode> WindowsHostSystem::firstChildNode(DevNode node)
{
    return related(node, ::CM_Get_Child);
}

std::optional<DevNode> WindowsHostSystem::nextSiblingNode(DevNode node)
{
    return related(node, ::CM_Get_Sibling);
}

std::optional<std::u16string> WindowsHostSystem::nodeDeviceId(DevNode node)
{
    // The reported length leaves out the terminating zero, so one extra unit is allocated and the
    // resize drops it again. Unlike the text properties, the id has no trailing zero unit.
    ULONG length = 0;
    if (::CM_Get_Device_ID_Size(&length, node, 0) != CR_SUCCESS)
    {
        return std::nullopt;
    }
    std::wstring id(length + 1, L'\0');
    if (::CM_Get_Device_IDW(node, id.data(), static_cast<ULONG>(id.size()), 0) != CR_SUCCESS)
    {
        return std::nullopt;
    }
    id.resize(length);
    return toU16(id);
}

std::vector<std::string> WindowsHostSystem::volumeNames()
{
    std::vector<std::string> names;
    WCHAR name[MAX_PATH] = {};
    // A failed search and a machine with no volumes both give an empty list.
    HANDLE search = ::FindFirstVolumeW(name, MAX_PATH);
    if (search == INVALID_HANDLE_VALUE)
    {
        return names;
    }
    do
    {
        // The loop ends at the first FindNextVolumeW failure, whether that is the end of the list
        // or another error.
        names.push_back(WideText::toUtf8(name));
    } while (::FindNextVolumeW(search, name, MAX_PATH));
    ::FindVolumeClose(search);
    return names;
}

std::optional<std::vector<std::string>> WindowsHostSystem::volumeMountPoints(const std::string& volumeName)
{
    const std::wstring volume = WideText::fromUtf8(volumeName);
    // The first try has room for MAX_PATH units plus the list's final zero. ERROR_MORE_DATA
    // reports the needed length in units, and one retry uses it.
    std::vector<WCHAR> list(MAX_PATH + 1, L'\0');
    DWORD length = 0;
    if (!::GetVolumePathNamesForVolumeNameW(volume.c_str(), list.data(), static_cast<DWORD>(list.size()),
                                            &length))
    {
        if (::GetLastError() != ERROR_MORE_DATA)
        {
            return std::nullopt;
        }
        list.assign(length, L'\0');
        if (!::GetVolumePathNamesForVolumeNameW(volume.c_str(), list.data(), static_cast<DWORD>(list.size()),
                                                &length))
        {
            return std::nullopt;
        }
    }
    // A volume without mount points gives an empty list, not nothing, because the zeroed buffer's
    // first text is empty.
    std::vector<std::string> points;
    for (std::wstring_view point : textsOfList(list))
    {
        points.push_back(WideText::toUtf8(point));
    }
    return points;
}

std::optional<RegistryKey> WindowsHostSystem::openLocalMachineKey(const std::string& path)
{
    HKEY key = nullptr;
    // The key is opened for reading only, and the number handed out must go back to closeKey.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideText::fromUtf8(path).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
    {
        return std::nullopt;
    }
    return static_cast<RegistryKey>(reinterpret_cast<std::uintptr_t>(key));
}

std::uint32_t WindowsHostSystem::enumerateSubkey(RegistryKey key, std::uint32_t index, std::size_t capacity,
                                                 std::string& name)
{
    // A key's name has at most 255 characters; the capacity counts the
    // terminating zero.
    WCHAR buffer[256] = {};
    DWORD length = static_cast<DWORD>(std::size(buffer));
    const LSTATUS result =
        ::RegEnumKeyExW(toKey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS)
    {
        return static_cast<std::uint32_t>(result);
    }
    // The capacity counts the caller's terminating zero, so capacity 8 takes "Enum" but returns
    // MoreData for "Services" and leaves name untouched. Other failures, such as running past the
    // last subkey, return the system's own status.
    if (length >= capacity)
    {
        return SystemError::MoreData;
    }
    name = WideText::toUtf8(std::wstring_view(buffer, length));
    return SystemError::Success;
}

void WindowsHostSystem::closeKey(RegistryKey key)
{
    ::RegCloseKey(toKey(key));
}

std::string WindowsHostSystem::windowsDirectory()
{
    WCHAR buffer[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
    // Zero means the call failed, and a length of MAX_PATH or more means the buffer was too short;
    // both fall back to the fixed folder.
    if (length == 0 || length >= MAX_PATH)
    {
        return "C:\\Windows";
    }
    return WideText::toUtf8(std::wstring_view(buffer, length));
}

std::optional<FileVersionResource> WindowsHostSystem::fileVersionResource(const std::string& path)
{
    const std::wstring file = WideText::fromUtf8(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
    {
        return std::nullopt;
    }
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
    {
        return std::nullopt;
    }
    FileVersionResource resource;
    void* value = nullptr;
    UINT valueLength = 0;
    // Translation is an array of WORD pairs, language then code page, and a failed lookup leaves
    // the list empty.
    if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &valueLength) &&
        value != nullptr)
    {
        const auto* pairs = static_cast<const WORD*>(value);
        // valueLength counts bytes, so 8 bytes give four WORDs and two pairs; an odd trailing WORD
        // is dropped.
        for (UINT i = 0; i + 1 < valueLength / sizeof(WORD); i += 2)
        {
            resource.translations.emplace_back(pairs[i], pairs[i + 1]);
        }
    }
    for (const auto& [language, codePage] : resource.translations)
    {
        char table[16];
        // Each WORD becomes four hex digits, so language 0x1234 with code page 0x00AB names the
        // table "123400AB"; 16 bytes hold the eight digits and the zero.
        std::snprintf(table, sizeof(table), "%04X%04X", language, codePage);
        for (const wchar_t* stringName : VersionStringNames)
        {
            const std::string subBlock =
                std::string("\\StringFileInfo\\") + table + "\\" + WideText::toUtf8(stringName);
            // Names that are missing or empty under a translation are skipped.
            if (::VerQueryValueW(block.data(), WideText::fromUtf8(subBlock).c_str(), &value, &valueLength) &&
                value != nullptr && valueLength > 0)
            {
                // The length counts characters, the terminating zero among them.
                std::wstring_view text(static_cast<const wchar_t*>(value), valueLength);
                while (!text.empty() && text.back() == L'\0')
                {
                    text.remove_suffix(1);
                }
                // The key is the whole sub-block path, so the same name under two translations is
                // kept twice.
                resource.strings[subBlock] = WideText::toUtf8(text);
            }
        }
    }
    return resource;
}

std::optional<OperatingSystemVersion> WindowsHostSystem::operatingSystemVersion()
{
    // The version as the kernel reports it, whatever the program's manifest
    // claims.
    const auto getVersion = systemCall<VersionCall>(L"ntdll.dll", "RtlGetVersion");
    if (getVersion == nullptr)
    {
        return std::nullopt;
    }
    RTL_OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // RtlGetVersion returns a status code, and only zero means success.
    if (getVersion(&info) != 0)
    {
        return std::nullopt;
    }
    OperatingSystemVersion system;
    system.ntPlatform = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    system.major = info.dwMajorVersion;
    system.minor = info.dwMinorVersion;
    system.build = info.dwBuildNumber;
    // The service pack text may fill its array with no terminating zero, so the length is bounded
    // by the array.
    const std::size_t length = ::wcsnlen(info.szCSDVersion, sizeof(info.szCSDVersion) / sizeof(wchar_t));
    system.servicePack = WideText::toUtf8(std::wstring_view(info.szCSDVersion, length));
    system.suiteMask = info.wSuiteMask;
    SYSTEM_INFO processor{};
    ::GetNativeSystemInfo(&processor);
    system.processorArchitecture = processor.wProcessorArchitecture;
    // GetProductInfo is asked only from major version 6 on; below that productType keeps its
    // default.
    if (info.dwMajorVersion >= 6)
    {
        DWORD productType = 0;
        const auto getProductInfo = systemCall<ProductInfoCall>(L"kernel32.dll", "GetProductInfo");
        if (getProductInfo != nullptr &&
            getProductInfo(info.dwMajorVersion, info.dwMinorVersion, info.wServicePackMajor,
                           info.wServicePackMinor, &productType))
        {
            system.productType = productType;
        }
    }
    // Any nonzero SM_SERVERR2 metric counts as true.
    system.secondServerRelease = ::GetSystemMetrics(SM_SERVERR2) != 0;
    return system;
}

bool WindowsHostSystem::platformRecordSourceAvailable()
{
    FIRMWARE_TYPE type = FirmwareTypeUnknown;
    // A failed call and any firmware type other than UEFI both give false.
    return ::GetFirmwareType(&type) && type == FirmwareTypeUefi;
}

bool WindowsHostSystem::readPlatformRecord(const std::string& name, std::span<std::uint8_t> buffer,
                                           std::int32_t& length)
{
    // The firmware variables' namespace GUID text comes from the catalogue.
    const std::wstring space = WideText::fromUtf8(Catalogue::platformRecordNamespace());
    // length is in and out: on entry it is the caller's room, capped by the buffer, so buffer 64
    // with length 100 gives room 64, and zero or a negative length gives room 0.
    const DWORD room = static_cast<DWORD>(
        std::min<std::size_t>(buffer.size(), length > 0 ? static_cast<std::size_t>(length) : 0));
    // The firmware's variables are read only with this privilege enabled;
    // without it nothing is read, and the caller's last error says why.
    const WindowsPrivilege privilege(L"SeSystemEnvironmentPrivilege");
    // The privilege object lives until the method returns, so it is held across the read.
    if (!privilege.enabled())
    {
        ::SetLastError(privilege.error());
        return false;
    }
    const DWORD read = ::GetFirmwareEnvironmentVariableW(WideText::fromUtf8(name).c_str(), space.c_str(),
                                                         buffer.data(), room);
    // Zero bytes read means failure, with the reason left in the last error and length unchanged.
    if (read == 0)
    {
        return false;
    }
    // On success length becomes the number of bytes the firmware wrote.
    length = static_cast<std::int32_t>(read);
    return true;
}

} // namespace Platform::Windows
