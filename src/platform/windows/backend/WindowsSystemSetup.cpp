/*
 * Carries out host setup work through Windows calls and returns each outcome as a 32-bit code: a
 * Win32 error, a SystemError or SystemSetup value, or an HRESULT's bits. Registry calls open the
 * root (local or remote) and the key afresh each time and close both on return; service calls
 * likewise open the service control manager and the service per call. The only state kept across
 * calls is the map of held service-database locks, keyed by lower-cased machine name and guarded
 * by m_mutex, which unlockServiceDatabase empties for a machine that lockServiceDatabase filled.
 * Device, INF, management-query and shortcut work builds and releases its own SetupAPI, INF or COM
 * objects within one call.
 */
#include "platform/windows/backend/WindowsSystemSetup.h"

#include "platform/Clock.h"
#include "platform/HostFiles.h"
#include "platform/SystemError.h"
#include "platform/windows/WideText.h"

#include <algorithm>
#include <climits>
#include <utility>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <cfgmgr32.h>
#include <newdev.h>
#include <objbase.h>
#include <oleauto.h>
#include <setupapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wbemcli.h>

namespace Platform::Windows
{
namespace
{

// How often a read whose size changed between the size and the read is
// tried again.
constexpr int SizeAttempts = 3;

// Copies unit by unit. On Windows wchar_t is 16 bits wide, so each UTF-16 unit, surrogates
// included, passes unchanged.
std::wstring wide(const std::u16string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The reverse of wide: each wchar_t unit becomes one char16_t, with no decoding.
std::u16string narrowUnits(std::wstring_view text)
{
    return std::u16string(text.begin(), text.end());
}

// Only ASCII A to Z are folded, so "SERVER1" and "Server1" give the same key, while other letters
// are left as they are.
std::u16string lower(std::u16string text)
{
    for (char16_t& c : text)
    {
        if (c >= u'A' && c <= u'Z')
        {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return text;
}

// The machine argument of the Windows calls: none for this machine.
const wchar_t* machineName(const std::wstring& machine)
{
    // A null machine name makes the service and registry calls act on the local machine.
    return machine.empty() ? nullptr : machine.c_str();
}

// --- Registry -----------------------------------------------------------------

// The key's path as the registry calls take it: without separators at its
// ends.
std::wstring keyPath(const RegistryKeyName& key)
{
    // Leading and trailing backslashes are skipped: "\\Software\\Vendor\\" becomes
    // "Software\\Vendor". A path made only of backslashes becomes empty, which the callers treat
    // as the root itself.
    std::size_t begin = 0;
    std::size_t end = key.path.size();
    while (begin < end && key.path[begin] == u'\\')
    {
        ++begin;
    }
    while (end > begin && key.path[end - 1] == u'\\')
    {
        --end;
    }
    // The substring is taken from the UTF-16 path before widening, so begin and end count UTF-16
    // units.
    return wide(key.path.substr(begin, end - begin));
}

HKEY predefinedKey(RegistryRoot root)
{
    // Only the four roots map to a handle; any other enum value falls through to null.
    switch (root)
    {
    case RegistryRoot::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser:
        return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users:
        return HKEY_USERS;
    }
    // A null here makes openRoot fail with InvalidParameter before any registry call is made.
    return nullptr;
}

// An open registry key, closed when it goes.
class OpenKey
{
public:
    OpenKey() = default;
    ~OpenKey() { reset(); }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY get() const { return m_key; }
    // The held key is closed before its slot is handed to an out-parameter call, so an owned
    // handle is never overwritten unclosed. m_owned goes back to true, so whatever the call writes
    // is closed later.
    HKEY* receive()
    {
        reset();
        return &m_key;
    }
    // A predefined key is not closed.
    void borrow(HKEY key)
    {
        // Used for predefined roots such as HKEY_LOCAL_MACHINE, which this wrapper must not close.
        reset();
        m_key = key;
        m_owned = false;
    }

private:
    void reset()
    {
        // A borrowed key is only forgotten here, never closed.
        if (m_key != nullptr && m_owned)
        {
            ::RegCloseKey(m_key);
        }
        m_key = nullptr;
        m_owned = true;
    }

    HKEY m_key = nullptr;
    bool m_owned = true;
};

// The root of the key's registry: this machine's predefined key, or the
// same root of the named machine's registry.
std::uint32_t openRoot(const RegistryKeyName& key, OpenKey& root)
{
    // An invalid root is refused first, even for a local key.
    const HKEY predefined = predefinedKey(key.root);
    if (predefined == nullptr)
    {
        return SystemError::InvalidParameter;
    }
    // An empty machine name means this machine, so its predefined root is used directly and no
    // connection is opened.
    if (key.machine.empty())
    {
        root.borrow(predefined);
        return SystemError::Success;
    }
    // A remote ClassesRoot or CurrentUser is refused here without any network call.
    if (key.root != RegistryRoot::LocalMachine && key.root != RegistryRoot::Users)
    {
        // Only these two roots can be reached on another machine.
        return SystemError::InvalidParameter;
    }
    const std::wstring machine = wide(key.machine);
    // The remote root's handle is owned, so OpenKey closes it when root goes out of scope.
    return static_cast<std::uint32_t>(::RegConnectRegistryW(machine.c_str(), predefined, root.receive()));
}

std::uint32_t openRegistryKey(const RegistryKeyName& key, REGSAM access, OpenKey& opened)
{
    // The root lives only inside this function and is closed on return; the subkey handle written
    // into opened is what the caller keeps.
    OpenKey root;
    if (const std::uint32_t error = openRoot(key, root); error != SystemError::Success)
    {
        return error;
    }
    // An empty path, as keyPath gives for the root itself, opens a new handle to the root rather
    // than a subkey.
    return static_cast<std::uint32_t>(
        ::RegOpenKeyExW(root.get(), keyPath(key).c_str(), 0, access, opened.receive()));
}

// --- Services -----------------------------------------------------------------

// An open handle of the service control manager or of a service.
class ServiceHandle
{
public:
    explicit ServiceHandle(SC_HANDLE handle = nullptr) : m_handle(handle) {}
    ~ServiceHandle()
    {
        if (m_handle != nullptr)
        {
            ::CloseServiceHandle(m_handle);
        }
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;

    SC_HANDLE get() const { return m_handle; }
    // Hands the handle over without closing it; used when the handle must outlive this wrapper, as
    // for a held database lock.
    SC_HANDLE release() { return std::exchange(m_handle, nullptr); }
    void reset(SC_HANDLE handle)
    {
        if (m_handle != nullptr)
        {
            ::CloseServiceHandle(m_handle);
        }
        m_handle = handle;
    }

private:
    SC_HANDLE m_handle;
};

std::uint32_t lastError()
{
    return static_cast<std::uint32_t>(::GetLastError());
}

std::uint32_t openManager(const std::u16string& machine, DWORD access, ServiceHandle& manager)
{
    const std::wstring name = wide(machine);
    // A null database name selects the active services database. On failure the caller's manager
    // wrapper is left unchanged.
    SC_HANDLE handle = ::OpenSCManagerW(machineName(name), nullptr, access);
    if (handle == nullptr)
    {
        return lastError();
    }
    manager.reset(handle);
    return SystemError::Success;
}

// Opens the service of the machine with the access; the error of the first
// call that fails.
std::uint32_t openService(const std::u16string& machine, const std::u16string& name, DWORD access,
                          ServiceHandle& service)
{
    // Only connect access is asked of the manager; the access that matters is requested on the
    // service itself. The manager closes on return, while the service handle stays in the caller's
    // wrapper.
    ServiceHandle manager;
    if (const std::uint32_t error = openManager(machine, SC_MANAGER_CONNECT, manager);
        error != SystemError::Success)
    {
        return error;
    }
    const std::wstring serviceName = wide(name);
    // Both a missing service and denied access surface as the last error of this call.
    SC_HANDLE handle = ::OpenServiceW(manager.get(), serviceName.c_str(), access);
    if (handle == nullptr)
    {
        return lastError();
    }
    service.reset(handle);
    return SystemError::Success;
}

// The access a control needs: 0 for a code this system does not send.
DWORD controlAccess(std::uint32_t control)
{
    // Maps each control code to the one access right OpenServiceW must grant for it, so the
    // service is opened with no more access than the control needs.
    if (control == SERVICE_CONTROL_STOP)
    {
        return SERVICE_STOP;
    }
    if (control == SERVICE_CONTROL_PAUSE || control == SERVICE_CONTROL_CONTINUE)
    {
        return SERVICE_PAUSE_CONTINUE;
    }
    if (control == SERVICE_CONTROL_INTERROGATE)
    {
        return SERVICE_INTERROGATE;
    }
    // 128 to 255 is the range for user-defined controls: 200 gets SERVICE_USER_DEFINED_CONTROL,
    // while 300 matches no branch and gets 0. controlService turns that 0 into
    // ERROR_INVALID_SERVICE_CONTROL before anything is opened.
    if (control >= 128 && control <= 255)
    {
        return SERVICE_USER_DEFINED_CONTROL;
    }
    return 0;
}

// A list of texts, each ended by a zero, with one more zero after the last.
std::wstring closedList(const std::u16string& list)
{
    // Trailing zeros are stripped first, so input with or without terminators ends the same way.
    // "a\0b\0\0" and "a\0b" both become "a\0b\0\0".
    std::wstring texts = wide(list);
    while (!texts.empty() && texts.back() == L'\0')
    {
        texts.pop_back();
    }
    // Two zeros are appended: one ends the last text and one ends the list. An empty input gives
    // just "\0\0", though createService passes null for an empty list instead.
    texts.push_back(L'\0');
    texts.push_back(L'\0');
    return texts;
}

// --- Device setup -------------------------------------------------------------

// A device information set, destroyed when it goes.
class DeviceInfoSet
{
public:
    // SetupDi creation calls return INVALID_HANDLE_VALUE on failure; valid() lets the destructor
    // skip such a set and lets callers check it.
    explicit DeviceInfoSet(HDEVINFO set) : m_set(set) {}
    ~DeviceInfoSet()
    {
        if (valid())
        {
            ::SetupDiDestroyDeviceInfoList(m_set);
        }
    }
    DeviceInfoSet(const DeviceInfoSet&) = delete;
    DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;

    // Callers test this before using the set, and the destructor tests it before destroying.
    bool valid() const { return m_set != INVALID_HANDLE_VALUE; }
    HDEVINFO get() const { return m_set; }

private:
    HDEVINFO m_set;
};

// A text or list property of the device as stored, zero units included;
// nothing when the device has none.
std::optional<std::wstring> deviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property)
{
    // 256 bytes are tried first. If the property grows between the size report and the next read,
    // the buffer is resized and the read retried, up to SizeAttempts times.
    std::vector<BYTE> buffer(256);
    for (int attempt = 0; attempt < SizeAttempts; ++attempt)
    {
        DWORD type = 0;
        DWORD required = 0;
        if (::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, buffer.data(),
                                                static_cast<DWORD>(buffer.size()), &required))
        {
            // Number, binary and other non-text properties count as absent, even when the read
            // succeeded.
            if (type != REG_SZ && type != REG_MULTI_SZ && type != REG_EXPAND_SZ)
            {
                return std::nullopt;
            }
            // The copied size is capped at the buffer. An odd trailing byte is dropped by the
            // division by sizeof(wchar_t).
            const std::size_t bytes = std::min<std::size_t>(required, buffer.size());
            std::wstring text(bytes / sizeof(wchar_t), L'\0');
            for (std::size_t i = 0; i < text.size(); ++i)
            {
                // Each unit is built from two bytes, low byte first. The bytes 0x41 0x00 give
                // L'A'; reading bytes avoids relying on the byte buffer's alignment.
                text[i] = static_cast<wchar_t>(buffer[2 * i] | buffer[2 * i + 1] << 8);
            }
            return text;
        }
        // The loop ends unless the failure is a too-small buffer and the reported size is really
        // larger, so it never retries without growing.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || required <= buffer.size())
        {
            return std::nullopt;
        }
        buffer.resize(required);
    }
    return std::nullopt;
}

// A text property without its terminating zero units.
std::u16string deviceText(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property)
{
    std::wstring text = deviceProperty(set, device, property).value_or(std::wstring());
    // A missing property gives an empty text. If there is no zero, npos makes substr keep the
    // whole text.
    const std::size_t end = text.find(L'\0');
    return narrowUnits(std::wstring_view(text).substr(0, end));
}

std::optional<std::u16string> instanceIdOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    // MAX_DEVICE_ID_LEN units plus one for the terminator, so most ids fit on the first call.
    std::vector<WCHAR> id(MAX_DEVICE_ID_LEN + 1, L'\0');
    for (int attempt = 0; attempt < SizeAttempts; ++attempt)
    {
        DWORD required = 0;
        if (::SetupDiGetDeviceInstanceIdW(set, &device, id.data(), static_cast<DWORD>(id.size()), &required))
        {
            // Forcing the last unit to zero keeps the view below from reading past the buffer.
            id.back() = L'\0';
            return narrowUnits(std::wstring_view(id.data()));
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || required <= id.size())
        {
            return std::nullopt;
        }
        // The buffer is resized to the size the call asked for, so the next attempt has room.
        id.assign(required, L'\0');
    }
    return std::nullopt;
}

// The setup class of the name; 0, or the error that stands for it.
std::uint32_t classOfName(const std::u16string& className, GUID& guid)
{
    const std::wstring name = wide(className);
    DWORD count = 0;
    // Only one GUID slot is given. A name shared by several classes fails with
    // ERROR_INSUFFICIENT_BUFFER, which is accepted here; count then holds the total found.
    if (!::SetupDiClassGuidsFromNameW(name.c_str(), &guid, 1, &count) &&
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    {
        return lastError();
    }
    // A count of zero means no class has the name. That case is reported as NoSuchClass rather
    // than as a Win32 error.
    return count == 0 ? SystemSetup::NoSuchClass : SystemError::Success;
}

std::wstring fullPath(const std::string& hostPath)
{
    const std::wstring path = WideText::fromUtf8(HostFiles::localPath(hostPath));
    // The first call gives the needed length including the terminator. If it fails, the local path
    // is used unresolved.
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
    {
        return path;
    }
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    // On success the second call returns the length without the terminator: with length 20,
    // written is 19. A value at or above length means the result did not fit, so the unresolved
    // path is used.
    if (written == 0 || written >= length)
    {
        return path;
    }
    full.resize(written);
    return full;
}

std::uint32_t updateDriver(const std::u16string& hardwareId, const std::wstring& inf, bool force,
                           bool& rebootNeeded)
{
    rebootNeeded = false;
    const std::wstring id = wide(hardwareId);
    BOOL reboot = FALSE;
    // No parent window is given. INSTALLFLAG_FORCE installs the INF's driver even when the current
    // one ranks better.
    if (!::UpdateDriverForPlugAndPlayDevicesW(nullptr, id.c_str(), inf.c_str(), force ? INSTALLFLAG_FORCE : 0,
                                              &reboot))
    {
        return lastError();
    }
    // rebootNeeded is set only on success; every failure leaves it false, as set on entry.
    rebootNeeded = reboot != FALSE;
    return SystemError::Success;
}

// --- Management query ---------------------------------------------------------

// A COM interface pointer, released when it goes.
template <typename Interface>
class ComPointer
{
public:
    ComPointer() = default;
    ~ComPointer()
    {
        if (m_pointer != nullptr)
        {
            m_pointer->Release();
        }
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    Interface* operator->() const { return m_pointer; }
    Interface* get() const { return m_pointer; }
    // Any pointer already held is not released. Each use in this file receives into an empty
    // ComPointer.
    Interface** receive() { return &m_pointer; }
    void** receiveVoid() { return reinterpret_cast<void**>(&m_pointer); }

private:
    Interface* m_pointer = nullptr;
};

// A text the COM calls take, freed when it goes.
class ComText
{
public:
    // The text is copied into a new BSTR, so the source string need not outlive the object.
    explicit ComText(const wchar_t* text) : m_text(::SysAllocString(text)) {}
    ~ComText() { ::SysFreeString(m_text); }
    ComText(const ComText&) = delete;
    ComText& operator=(const ComText&) = delete;

    BSTR get() const { return m_text; }

private:
    BSTR m_text;
};

// COM on the calling thread for the query: joined as it is when the thread
// already uses it.
class ComScope
{
public:
    // S_FALSE, meaning COM was already initialised in the same mode, counts as success, so
    // CoUninitialize still balances it.
    ComScope() : m_result(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_result))
        {
            ::CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

    // RPC_E_CHANGED_MODE means the thread already runs COM in another apartment model; COM is used
    // as it is, and nothing is uninitialised.
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }
    HRESULT result() const { return m_result; }

private:
    HRESULT m_result;
};

// An object of the class in this process, once COM is usable on the thread.
HRESULT createObject(const ComScope& com, REFCLSID objectClass, REFIID interfaceId, void** object)
{
    if (!com.usable())
    {
        return com.result();
    }
    // Only an in-process server is accepted. When COM cannot be used, its HRESULT is returned and
    // no object is made.
    return ::CoCreateInstance(objectClass, nullptr, CLSCTX_INPROC_SERVER, interfaceId, object);
}

std::u16string textProperty(IWbemClassObject* object, const wchar_t* name)
{
    VARIANT value;
    ::VariantInit(&value);
    std::u16string text;
    // A missing, null or non-text property gives an empty text. VariantClear below frees any BSTR
    // the Get call filled.
    if (SUCCEEDED(object->Get(name, 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR &&
        value.bstrVal != nullptr)
    {
        text = narrowUnits(std::wstring_view(value.bstrVal, ::SysStringLen(value.bstrVal)));
    }
    ::VariantClear(&value);
    return text;
}

std::uint32_t resultCode(HRESULT result)
{
    // The HRESULT's bits are kept. A failing HRESULT has its top bit set, so it cannot equal a
    // small Win32 error code.
    return static_cast<std::uint32_t>(result);
}

} // namespace

// --- Registry -----------------------------------------------------------------

std::uint32_t WindowsSystemSetup::openKey(const RegistryKeyName& key, std::uint32_t access)
{
    OpenKey opened;
    // The key is opened and closed at once, so the result only tells whether the key exists and
    // grants the access.
    return openRegistryKey(key, access, opened);
}

std::uint32_t WindowsSystemSetup::createKey(const RegistryKeyName& key, bool isVolatile)
{
    const std::wstring path = keyPath(key);
    // Creating or deleting a root is refused up front with AccessDenied.
    if (path.empty())
    {
        // A root itself is not made or changed.
        return SystemError::AccessDenied;
    }
    OpenKey root;
    if (const std::uint32_t error = openRoot(key, root); error != SystemError::Success)
    {
        return error;
    }
    // No security attributes: the key takes what its parent passes on.
    OpenKey created;
    DWORD disposition = 0;
    // Both a new key and an existing key that opens count as success. The handle is closed on
    // return, and the disposition is not reported.
    return static_cast<std::uint32_t>(::RegCreateKeyExW(
        root.get(), path.c_str(), 0, nullptr, isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE,
        KEY_READ | KEY_WRITE, nullptr, created.receive(), &disposition));
}

std::uint32_t WindowsSystemSetup::queryValue(const RegistryKeyName& key, const std::u16string& name,
                                             RegistryValue& value)
{
    OpenKey opened;
    if (const std::uint32_t error = openRegistryKey(key, KEY_QUERY_VALUE, opened);
        error != SystemError::Success)
    {
        return error;
    }
    const std::wstring valueName = wide(name);
    // 256 bytes are tried first. A value that grows between calls is re-read at its new size, up
    // to SizeAttempts times.
    std::vector<std::uint8_t> data(256);
    for (int attempt = 0; attempt < SizeAttempts; ++attempt)
    {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(data.size());
        const LSTATUS result =
            ::RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &type, data.data(), &size);
        if (result == ERROR_SUCCESS)
        {
            // size holds the bytes actually stored. The cap at the buffer keeps the resize from
            // growing it.
            data.resize(std::min<std::size_t>(size, data.size()));
            value.type = type;
            value.data = std::move(data);
            return SystemError::Success;
        }
        // A too-small buffer whose reported size is not larger is returned as is, so the loop
        // never retries with the same size.
        if (result != ERROR_MORE_DATA || size <= data.size())
        {
            return static_cast<std::uint32_t>(result);
        }
        // The value grew since its size was read: its new size.
        data.resize(size);
    }
    // MoreData is returned only when the value kept growing through every attempt.
    return SystemError::MoreData;
}

std::uint32_t WindowsSystemSetup::setValue(const RegistryKeyName& key, const std::u16string& name,
                                           const RegistryValue& value)
{
    // The size must fit the DWORD taken by RegSetValueExW; a larger size is refused before the key
    // is opened.
    if (value.data.size() > ULONG_MAX)
    {
        return SystemError::InvalidParameter;
    }
    OpenKey opened;
    if (const std::uint32_t error = openRegistryKey(key, KEY_SET_VALUE, opened);
        error != SystemError::Success)
    {
        return error;
    }
    const std::wstring valueName = wide(name);
    // Empty data is written as a null pointer with size 0, which stores a value of the given type
    // with no data.
    return static_cast<std::uint32_t>(::RegSetValueExW(opened.get(), valueName.c_str(), 0, value.type,
                                                       value.data.empty() ? nullptr : value.data.data(),
                                                       static_cast<DWORD>(value.data.size())));
}

std::uint32_t WindowsSystemSetup::deleteValue(const RegistryKeyName& key, const std::u16string& name)
{
    OpenKey opened;
    if (const std::uint32_t error = openRegistryKey(key, KEY_SET_VALUE, opened);
        error != SystemError::Success)
    {
        return error;
    }
    const std::wstring valueName = wide(name);
    return static_cast<std::uint32_t>(::RegDeleteValueW(opened.get(), valueName.c_str()));
}

std::uint32_t WindowsSystemSetup::enumerateSubkey(const RegistryKeyName& key, std::uint32_t index,
                                                  std::u16string& name)
{
    OpenKey opened;
    if (const std::uint32_t error = openRegistryKey(key, KEY_ENUMERATE_SUB_KEYS, opened);
        error != SystemError::Success)
    {
        return error;
    }
    // A key's name has at most 255 characters.
    WCHAR buffer[256] = {};
    DWORD length = static_cast<DWORD>(std::size(buffer));
    // The key is opened anew for each index. Reading past the last subkey returns the registry's
    // own ERROR_NO_MORE_ITEMS.
    const LSTATUS result =
        ::RegEnumKeyExW(opened.get(), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS)
    {
        return static_cast<std::uint32_t>(result);
    }
    // length counts units without the terminator. The cap keeps the view inside the 256-unit
    // buffer.
    name = narrowUnits(std::wstring_view(buffer, std::min<std::size_t>(length, std::size(buffer) - 1)));
    return SystemError::Success;
}

std::uint32_t WindowsSystemSetup::deleteKey(const RegistryKeyName& key)
{
    // As in createKey, an empty path would name a root, which is not deleted.
    const std::wstring path = keyPath(key);
    if (path.empty())
    {
        return SystemError::AccessDenied;
    }
    OpenKey root;
    if (const std::uint32_t error = openRoot(key, root); error != SystemError::Success)
    {
        return error;
    }
    // The registry refuses a key that still has subkeys.
    return static_cast<std::uint32_t>(::RegDeleteKeyW(root.get(), path.c_str()));
}

// --- Services -----------------------------------------------------------------

std::uint32_t WindowsSystemSetup::openServiceManager(const std::u16string& machine)
{
    ServiceHandle manager;
    // Only checks that the manager can be opened with connect access; the handle closes on return.
    return openManager(machine, SC_MANAGER_CONNECT, manager);
}

std::uint32_t WindowsSystemSetup::lockServiceDatabase(const std::u16string& machine)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // A lock this object already holds for the machine is refused before the manager is opened.
    // The name is lower-cased so different casings share one entry.
    if (m_locks.count(lower(machine)) != 0)
    {
        return SystemError::ServiceDatabaseLocked;
    }
    ServiceHandle manager;
    if (const std::uint32_t error = openManager(machine, SC_MANAGER_LOCK, manager);
        error != SystemError::Success)
    {
        return error;
    }
    SC_LOCK lock = ::LockServiceDatabase(manager.get());
    if (lock == nullptr)
    {
        return lastError();
    }
    // The manager's handle is handed to the map; it stays open for as long as the lock is held,
    // and unlockServiceDatabase closes it.
    m_locks[lower(machine)] = HeldLock{manager.release(), lock};
    return SystemError::Success;
}

std::uint32_t WindowsSystemSetup::unlockServiceDatabase(const std::u16string& machine)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto held = m_locks.find(lower(machine));
    if (held == m_locks.end())
    {
        return ERROR_INVALID_SERVICE_LOCK;
    }
    const std::uint32_t error =
        ::UnlockServiceDatabase(static_cast<SC_LOCK>(held->second.lock)) ? SystemError::Success : lastError();
    ::CloseServiceHandle(static_cast<SC_HANDLE>(held->second.manager));
    // The entry is dropped even when the unlock fails, so the handle is closed and a later lock
    // for this machine can be tried.
    m_locks.erase(held);
    return error;
}

std::uint32_t WindowsSystemSetup::queryServiceDatabaseLock(const std::u16string& machine, bool& locked)
{
    ServiceHandle manager;
    if (const std::uint32_t error = openManager(machine, SC_MANAGER_QUERY_LOCK_STATUS, manager);
        error != SystemError::Success)
    {
        return error;
    }
    // The status, with room for the lock owner's name after it.
    std::vector<BYTE> buffer(sizeof(QUERY_SERVICE_LOCK_STATUSW) + 512);
    for (int attempt = 0; attempt < SizeAttempts; ++attempt)
    {
        DWORD needed = 0;
        if (::QueryServiceLockStatusW(manager.get(),
                                      reinterpret_cast<QUERY_SERVICE_LOCK_STATUSW*>(buffer.data()),
                                      static_cast<DWORD>(buffer.size()), &needed))
        {
            locked = reinterpret_cast<const QUERY_SERVICE_LOCK_STATUSW*>(buffer.data())->fIsLocked != 0;
            return SystemError::Success;
        }
        // The loop retries only when the status grew past the current buffer; any other failure
        // returns its error at once.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size())
        {
            return lastError();
        }
        buffer.resize(needed);
    }
    // InsufficientBuffer is returned only when the status grew through every attempt.
    return SystemError::InsufficientBuffer;
}

std::uint32_t WindowsSystemSetup::createService(const std::u16string& machine, const ServiceConfig& config)
{
    ServiceHandle manager;
    if (const std::uint32_t error = openManager(machine, SC_MANAGER_CREATE_SERVICE, manager);
        error != SystemError::Success)
    {
        return error;
    }
    const std::wstring name = wide(config.name);
    const std::wstring displayName = wide(config.displayName);
    const std::wstring path = wide(config.executablePath);
    const std::wstring group = wide(config.loadOrderGroup);
    // Built always, but passed only when the list is non-empty; otherwise null means no
    // dependencies.
    const std::wstring dependencies = closedList(config.dependencies);
    // Started as the local system account, as drivers and their services are.
    ServiceHandle service(
        ::CreateServiceW(manager.get(), name.c_str(), displayName.empty() ? nullptr : displayName.c_str(),
                         SERVICE_QUERY_STATUS, config.serviceType, config.startType, SERVICE_ERROR_NORMAL,
                         path.c_str(), group.empty() ? nullptr : group.c_str(), nullptr,
                         config.dependencies.empty() ? nullptr : dependencies.c_str(), nullptr, nullptr));
    // The new service's handle asks only for status access and is closed on return; success means
    // the service was created.
    return service.get() == nullptr ? lastError() : SystemError::Success;
}

std::uint32_t WindowsSystemSetup::queryServiceState(const std::u16string& machine, const std::u16string& name,
                                                    std::uint32_t& state)
{
    ServiceHandle service;
    if (const std::uint32_t error = openService(machine, name, SERVICE_QUERY_STATUS, service);
        error != SystemError::Success)
    {
        return error;
    }
    SERVICE_STATUS status{};
    if (!::QueryServiceStatus(service.get(), &status))
    {
        return lastError();
    }
    state = status.dwCurrentState;
    return SystemError::Success;
}

std::uint32_t WindowsSystemSetup::startService(const std::u16string& machine, const std::u16string& name)
{
    ServiceHandle service;
    if (const std::uint32_t error = openService(machine, name, SERVICE_START, service);
        error != SystemError::Success)
    {
        return error;
    }
    // The service is started with no arguments.
    return ::StartServiceW(service.get(), 0, nullptr) ? SystemError::Success : lastError();
}

std::uint32_t WindowsSystemSetup::controlService(const std::u16string& machine, const std::u16string& name,
                                                 std::uint32_t control, std::uint32_t& state)
{
    // Unknown controls are refused before anything is opened, and state is left untouched.
    const DWORD access = controlAccess(control);
    if (access == 0)
    {
        return ERROR_INVALID_SERVICE_CONTROL;
    }
    ServiceHandle service;
    if (const std::uint32_t error = openService(machine, name, access, service);
        error != SystemError::Success)
    {
        return error;
    }
    SERVICE_STATUS status{};
    if (::ControlService(service.get(), control, &status))
    {
        state = status.dwCurrentState;
        return SystemError::Success;
    }
    const std::uint32_t error = lastError();
    // With these the service's status comes back too.
    if (error == ERROR_INVALID_SERVICE_CONTROL || error == ERROR_SERVICE_CANNOT_ACCEPT_CTRL ||
        error == ERROR_SERVICE_NOT_ACTIVE)
    {
        // With these errors the status may be filled. A current state of 0 is not a valid state,
        // so in that case the caller's previous state is kept.
        state = status.dwCurrentState != 0 ? status.dwCurrentState : state;
    }
    return error;
}

std::uint32_t WindowsSystemSetup::deleteService(const std::u16string& machine, const std::u16string& name)
{
    ServiceHandle service;
    if (const std::uint32_t error = openService(machine, name, DELETE, service);
        error != SystemError::Success)
    {
        return error;
    }
    // Opening with DELETE access is enough for DeleteService; any error of either step comes back.
    return ::DeleteService(service.get()) ? SystemError::Success : lastError();
}

// --- Device setup -------------------------------------------------------------

std::vector<SetupDevice> WindowsSystemSetup::presentDevices()
{
    std::vector<SetupDevice> devices;
    // Present devices of every setup class. A failed set gives an empty list, just as a machine
    // with no devices would.
    DeviceInfoSet set(::SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT));
    if (!set.valid())
    {
        return devices;
    }
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // Enumeration ends at the first index SetupDiEnumDeviceInfo rejects, normally past the last
    // device.
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set.get(), index, &device); ++index)
    {
        SetupDevice found;
        const auto id = instanceIdOf(set.get(), device);
        // A device whose instance id cannot be read is skipped, so every entry has an id.
        if (!id)
        {
            continue;
        }
        found.instanceId = *id;
        found.className = deviceText(set.get(), device, SPDRP_CLASS);
        found.classGuid = deviceText(set.get(), device, SPDRP_CLASSGUID);
        // Each id with its zero unit, then one more, however the list was
        // stored.
        const std::wstring ids = deviceProperty(set.get(), device, SPDRP_HARDWAREID).value_or(std::wstring());
        // The hardware ids are rebuilt as a zero-ended list. "A\0B\0\0" gives "A\0B\0\0", and
        // "A\0B" stored without terminators gives the same.
        for (std::size_t at = 0; at < ids.size();)
        {
            // When no zero is found, npos is capped at the size, so the last id runs to the end of
            // the text.
            const std::size_t end = std::min(ids.find(L'\0', at), ids.size());
            // An empty segment is the list's closing zero, so nothing after it is read.
            if (end == at)
            {
                break;
            }
            found.hardwareIds += narrowUnits(std::wstring_view(ids).substr(at, end - at));
            found.hardwareIds += u'\0';
            at = end + 1;
        }
        // Closes the list. A device with no hardware ids gets a single zero.
        found.hardwareIds += u'\0';
        devices.push_back(std::move(found));
    }
    return devices;
}

std::uint32_t WindowsSystemSetup::updateDriverForDevices(const std::u16string& hardwareId,
                                                         const std::string& infPath, bool force,
                                                         bool& rebootNeeded)
{
    // The INF path is made absolute before it is passed to the system.
    return updateDriver(hardwareId, fullPath(infPath), force, rebootNeeded);
}

std::uint32_t WindowsSystemSetup::installRootDevice(const std::u16string& className,
                                                    const std::u16string& deviceName,
                                                    const std::string& infPath, bool& rebootNeeded)
{
    // Cleared first so that every failure leaves it false.
    rebootNeeded = false;
    GUID classGuid{};
    if (const std::uint32_t error = classOfName(className, classGuid); error != SystemError::Success)
    {
        return error;
    }
    const std::wstring inf = fullPath(infPath);
    SP_DEVINSTALL_PARAMS_W params{};
    // DriverPath is a fixed array that needs room for the path and its terminator; a longer path
    // is refused before any device is made.
    if (inf.size() >= std::size(params.DriverPath))
    {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    DeviceInfoSet set(::SetupDiCreateDeviceInfoList(&classGuid, nullptr));
    if (!set.valid())
    {
        return lastError();
    }
    // The system numbers the instance below "ROOT\<name>"; the device takes
    // its class's drivers.
    const std::wstring name = wide(deviceName);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // DICD_GENERATE_ID makes the system add a unique number under the name, so two calls with one
    // name do not collide.
    if (!::SetupDiCreateDeviceInfoW(set.get(), name.c_str(), &classGuid, nullptr, nullptr,
                                    DICD_GENERATE_ID | DICD_INHERIT_CLASSDRVS, &device))
    {
        return lastError();
    }
    // SPRDI_FIND_DUPS checks the new device against existing ones, and registration fails when it
    // is a duplicate.
    if (!::SetupDiRegisterDeviceInfo(set.get(), &device, SPRDI_FIND_DUPS, nullptr, nullptr, nullptr))
    {
        return lastError();
    }
    // From here on the device exists: one that is not installed does not
    // stay behind.
    const auto removed = [&](std::uint32_t error)
    {
        ::SetupDiCallClassInstaller(DIF_REMOVE, set.get(), &device);
        // The result of the removal is ignored; the caller gets the error that led to it.
        return error;
    };
    // Drivers from this INF alone, its files already where they belong.
    params.cbSize = sizeof(params);
    // The device's current install parameters are read first, so setting them below changes only
    // the driver path and the added flags.
    if (!::SetupDiGetDeviceInstallParamsW(set.get(), &device, &params))
    {
        return removed(lastError());
    }
    // The path was checked to leave room for the terminator written next.
    std::copy(inf.begin(), inf.end(), params.DriverPath);
    params.DriverPath[inf.size()] = L'\0';
    // Drivers come only from the one INF, Configuration Manager is not called for the device, and
    // no files are copied.
    params.Flags |= DI_ENUMSINGLEINF | DI_DONOTCALLCONFIGMG | DI_NOFILECOPY;
    if (!::SetupDiSetDeviceInstallParamsW(set.get(), &device, &params) ||
        !::SetupDiBuildDriverInfoList(set.get(), &device, SPDIT_CLASSDRIVER))
    {
        return removed(lastError());
    }
    // Each class driver in turn is selected: the last one listed stays.
    SP_DRVINFO_DATA_W driver{};
    driver.cbSize = sizeof(driver);
    DWORD index = 0;
    // Each listed class driver is selected in turn, so the last one enumerated is the one
    // installed.
    while (::SetupDiEnumDriverInfoW(set.get(), &device, SPDIT_CLASSDRIVER, index, &driver))
    {
        if (!::SetupDiSetSelectedDriverW(set.get(), &device, &driver))
        {
            return removed(lastError());
        }
        ++index;
    }
    // Read right after the loop, so the error is the enumeration's. Only ERROR_NO_MORE_ITEMS means
    // the list ran out normally.
    if (const DWORD ended = ::GetLastError(); ended != ERROR_NO_MORE_ITEMS)
    {
        return removed(ended);
    }
    // Without a class driver the device would be installed with none: it is
    // not installed at all.
    if (index == 0)
    {
        // index counts the drivers seen; zero means the INF offered no class driver for this
        // device.
        return removed(SystemSetup::NoDriverSelected);
    }
    if (!::SetupDiCallClassInstaller(DIF_INSTALLDEVICE, set.get(), &device))
    {
        return removed(lastError());
    }
    if (::SetupDiGetDeviceInstallParamsW(set.get(), &device, &params))
    {
        // If the parameters cannot be read, rebootNeeded stays false even though installation
        // succeeded.
        rebootNeeded = (params.Flags & (DI_NEEDREBOOT | DI_NEEDRESTART)) != 0;
    }
    return SystemError::Success;
}

std::uint32_t WindowsSystemSetup::removeDevice(const std::u16string& className,
                                               const std::u16string& instanceId)
{
    GUID classGuid{};
    if (const std::uint32_t error = classOfName(className, classGuid); error != SystemError::Success)
    {
        return error;
    }
    // The set is bound to the class, so SetupDiOpenDeviceInfoW fails for an id that belongs to
    // another class.
    DeviceInfoSet set(::SetupDiCreateDeviceInfoList(&classGuid, nullptr));
    if (!set.valid())
    {
        return lastError();
    }
    const std::wstring id = wide(instanceId);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // A device of another class is not found in this class's set.
    if (!::SetupDiOpenDeviceInfoW(set.get(), id.c_str(), nullptr, 0, &device) ||
        !::SetupDiCallClassInstaller(DIF_REMOVE, set.get(), &device))
    {
        return lastError();
    }
    return SystemError::Success;
}

bool WindowsSystemSetup::fileInUse(const std::string& hostPath)
{
    // Writing is asked for with every sharing allowed: only a handle that
    // denies it makes the open fail with a sharing violation. Nothing is
    // written.
    const std::wstring path = WideText::fromUtf8(HostFiles::localPath(hostPath));
    // Opening for writing with every sharing mode allowed fails only because of how others hold
    // the file. The handle is closed at once, and nothing is written.
    HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
    {
        ::CloseHandle(file);
        return false;
    }
    const DWORD error = ::GetLastError();
    // Only sharing and lock violations mean in use. A missing file or denied access gives false.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// --- Management query ---------------------------------------------------------

// --- Setup information files ---------------------------------------------------

namespace
{

// An open INF, closed when it goes.
class OpenInf
{
public:
    // m_path is declared before m_inf, so it is built first and the open call gets the resolved
    // absolute path.
    explicit OpenInf(const std::string& hostPath)
        : m_path(fullPath(hostPath)),
          m_inf(::SetupOpenInfFileW(m_path.c_str(), nullptr, INF_STYLE_WIN4, nullptr))
    {
        // The open's error is kept for the caller, who checks error() before using the handle.
        m_error = m_inf == INVALID_HANDLE_VALUE ? lastError() : SystemError::Success;
    }
    ~OpenInf()
    {
        if (m_inf != INVALID_HANDLE_VALUE)
        {
            ::SetupCloseInfFile(m_inf);
        }
    }
    OpenInf(const OpenInf&) = delete;
    OpenInf& operator=(const OpenInf&) = delete;

    HINF get() const { return m_inf; }
    const std::wstring& path() const { return m_path; }
    std::uint32_t error() const { return m_error; }

private:
    std::wstring m_path;
    HINF m_inf;
    std::uint32_t m_error;
};

// A field of the line; empty when the line has none there.
std::u16string infField(INFCONTEXT& context, DWORD index)
{
    // The first call reports the size including the terminator. A failure or size 0 gives an empty
    // field. If the second call fails because the field changed, the size is asked for again.
    for (int attempt = 0; attempt < SizeAttempts; ++attempt)
    {
        DWORD size = 0;
        if (!::SetupGetStringFieldW(&context, index, nullptr, 0, &size) || size == 0)
        {
            return {};
        }
        std::wstring text(size, L'\0');
        if (::SetupGetStringFieldW(&context, index, text.data(), size, &size))
        {
            // c_str stops at the first zero, so the terminator counted in size is not kept.
            return narrowUnits(std::wstring_view(text.c_str()));
        }
    }
    return {};
}

// The names of the file's sections, read as an initialisation file's: a
// header that appears again (in any case) is named once, where it first
// appears, as the setup functions hold every line under its first name.
std::vector<std::wstring> infSectionNames(const std::wstring& path)
{
    // A fixed buffer of 16384 units is used. The call returns the units written without the list's
    // last zero, which bounds the loop.
    std::wstring names(16384, L'\0');
    const DWORD length =
        ::GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    std::vector<std::wstring> found;
    // The names are zero-separated, so an empty name marks the end of the list.
    for (std::size_t at = 0; at < length && names[at] != L'\0';)
    {
        const std::wstring name(names.c_str() + at);
        // Names are compared ordinally with case ignored: "Strings" and "STRINGS" are one section.
        const bool repeated = std::any_of(
            found.begin(), found.end(),
            [&](const std::wstring& known)
            { return ::CompareStringOrdinal(known.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL; });
        if (!repeated)
        {
            found.push_back(name);
        }
        // Steps past the name and its zero to the next name.
        at += name.size() + 1;
    }
    return found;
}

} // namespace

std::uint32_t WindowsSystemSetup::readInf(const std::string& hostPath, std::vector<InfSection>& sections)
{
    const OpenInf inf(hostPath);
    if (inf.error() != SystemError::Success)
    {
        return inf.error();
    }
    // The caller's list is cleared only once the INF has opened, so a failed open leaves it as it
    // was.
    sections.clear();
    for (const std::wstring& name : infSectionNames(inf.path()))
    {
        InfSection section{narrowUnits(name), {}};
        // A section the setup functions do not know returns a negative count, so it is kept with
        // no lines.
        const LONG count = ::SetupGetLineCountW(inf.get(), name.c_str());
        for (LONG index = 0; index < count; ++index)
        {
            INFCONTEXT context{};
            if (!::SetupGetLineByIndexW(inf.get(), name.c_str(), static_cast<DWORD>(index), &context))
            {
                continue;
            }
            InfLine line;
            const DWORD fields = ::SetupGetFieldCount(&context);
            // Field 0 is the line's key, and fields counts the fields after it, so each line has
            // fields plus one entries.
            for (DWORD field = 0; field <= fields; ++field)
            {
                line.fields.push_back(infField(context, field));
            }
            section.lines.push_back(std::move(line));
        }
        sections.push_back(std::move(section));
    }
    return SystemError::Success;
}

std::uint32_t WindowsSystemSetup::installInfSection(const std::string& hostPath,
                                                    const std::u16string& section, std::uint32_t flags,
                                                    const RegistryKeyName& root,
                                                    const std::string& sourceRoot)
{
    const OpenInf inf(hostPath);
    if (inf.error() != SystemError::Success)
    {
        return inf.error();
    }
    OpenKey key;
    // With neither path nor machine, the predefined root is lent without opening anything.
    // Otherwise the key is opened with read, set-value and create-subkey access.
    if (root.path.empty() && root.machine.empty())
    {
        key.borrow(predefinedKey(root.root));
    }
    else if (const std::uint32_t error =
                 openRegistryKey(root, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, key);
             error != SystemError::Success)
    {
        return error;
    }
    const std::wstring name = wide(section);
    const std::wstring source = fullPath(sourceRoot);
    // No owner window or file queue callback is given; flags is passed through, and the source
    // path is resolved to an absolute path first.
    if (!::SetupInstallFromInfSectionW(nullptr, inf.get(), name.c_str(), flags, key.get(), source.c_str(), 0,
                                       nullptr, nullptr, nullptr, nullptr))
    {
        return lastError();
    }
    return SystemError::Success;
}

std::uint32_t WindowsSystemSetup::installInfServices(const std::string& hostPath,
                                                     const std::u16string& section)
{
    const OpenInf inf(hostPath);
    if (inf.error() != SystemError::Success)
    {
        return inf.error();
    }
    const std::wstring name = wide(section);
    // Installs the services the INF section lists, with no extra flags.
    return ::SetupInstallServicesFromInfSectionW(inf.get(), name.c_str(), 0) ? SystemError::Success
                                                                             : lastError();
}

std::uint32_t WindowsSystemSetup::computerSystems(std::vector<ComputerSystemRecord>& records)
{
    // Cleared at the start and again on every failure, so the caller sees either complete results
    // or none.
    records.clear();
    const ComScope com;
    ComPointer<IWbemLocator> locator;
    // Locator creation fails early when COM cannot be used on this thread.
    HRESULT result = createObject(com, CLSID_WbemLocator, IID_IWbemLocator, locator.receiveVoid());
    if (FAILED(result))
    {
        return resultCode(result);
    }
    const ComText space(L"ROOT\\CIMV2");
    ComPointer<IWbemServices> services;
    // Connects to the local ROOT\CIMV2 namespace as the calling identity, with no user or password
    // given.
    result = locator->ConnectServer(space.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                    services.receive());
    if (FAILED(result))
    {
        return resultCode(result);
    }
    // The process's own security settings are the host's: only this proxy's
    // are set, to the caller's identity.
    ::CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    const ComText language(L"WQL");
    const ComText query(L"SELECT Model, Name FROM Win32_ComputerSystem");
    ComPointer<IEnumWbemClassObject> found;
    // A forward-only, return-immediately query lets records be taken one at a time as they arrive.
    result =
        services->ExecQuery(language.get(), query.get(),
                            WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, found.receive());
    if (FAILED(result))
    {
        return resultCode(result);
    }
    // Records are taken in short waits until the query ends or its time on
    // the clock has passed.
    constexpr long SliceMs = 100;
    // The deadline is measured on the monotonic clock, so a change to the wall clock does not
    // shorten or extend the wait.
    const std::uint64_t deadline = Clock::monotonicMs() + ManagementWaitMs;
    for (;;)
    {
        ComPointer<IWbemClassObject> object;
        ULONG returned = 0;
        // Asks for one object with a 100 ms wait each time, so the deadline is checked at least
        // that often.
        result = found->Next(SliceMs, 1, object.receive(), &returned);
        // A timeout only means nothing arrived within this slice. The query goes on until the
        // deadline has passed.
        if (result == WBEM_S_TIMEDOUT)
        {
            if (Clock::monotonicMs() >= deadline)
            {
                records.clear();
                return resultCode(WBEM_E_TIMED_OUT);
            }
            continue;
        }
        if (FAILED(result))
        {
            records.clear();
            return resultCode(result);
        }
        // A success with no object returned is the end of the results.
        if (returned == 0)
        {
            return SystemError::Success;
        }
        records.push_back({textProperty(object.get(), L"Model"), textProperty(object.get(), L"Name")});
    }
}

// --- Shell --------------------------------------------------------------------

std::string WindowsSystemSetup::commonProgramsFolder()
{
    wchar_t folder[MAX_PATH] = {};
    // A failed lookup returns an empty text rather than an error.
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, folder)))
    {
        return std::string();
    }
    return WideText::toUtf8(folder);
}

std::uint32_t WindowsSystemSetup::saveShortcut(const std::string& hostPath, const Shortcut& shortcut)
{
    const ComScope com;
    ComPointer<IShellLinkW> link;
    HRESULT result = createObject(com, CLSID_ShellLink, IID_IShellLinkW, link.receiveVoid());
    if (FAILED(result))
    {
        return resultCode(result);
    }
    const std::wstring target = wide(shortcut.target);
    const std::wstring arguments = wide(shortcut.arguments);
    const std::wstring workingDirectory = wide(shortcut.workingDirectory);
    const std::wstring description = wide(shortcut.description);
    // The braced list makes all four setter calls in order before any result is checked. The first
    // failure in that order is the one returned.
    for (HRESULT step :
         {link->SetPath(target.c_str()), link->SetArguments(arguments.c_str()),
          link->SetWorkingDirectory(workingDirectory.c_str()), link->SetDescription(description.c_str())})
    {
        if (FAILED(step))
        {
            return resultCode(step);
        }
    }
    ComPointer<IPersistFile> file;
    // The link is saved through its file interface; a failure here returns its HRESULT.
    result = link->QueryInterface(IID_IPersistFile, file.receiveVoid());
    if (FAILED(result))
    {
        return resultCode(result);
    }
    const std::wstring path = WideText::fromUtf8(HostFiles::localPath(hostPath));
    // TRUE makes the saved file the link object's current file.
    result = file->Save(path.c_str(), TRUE);
    return FAILED(result) ? resultCode(result) : SystemError::Success;
}

} // namespace Platform::Windows
