#include "platform/windows/backend/WindowsPrivilege.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform::Windows
{
namespace
{

std::mutex& adjustments()
{
    static std::mutex exclusive;
    return exclusive;
}

// The token the calling thread acts with: its own when it impersonates,
// else the process's.
HANDLE callerToken(DWORD access)
{
    HANDLE token = nullptr;
    if (::OpenThreadToken(::GetCurrentThread(), access, TRUE, &token))
    {
        return token;
    }
    if (::GetLastError() != ERROR_NO_TOKEN)
    {
        return nullptr;
    }
    return ::OpenProcessToken(::GetCurrentProcess(), access, &token) ? token : nullptr;
}

} // namespace

WindowsPrivilege::WindowsPrivilege(const std::wstring& name) : m_exclusive(adjustments())
{
    LUID privilege{};
    if (!::LookupPrivilegeValueW(nullptr, name.c_str(), &privilege))
    {
        m_error = ::GetLastError();
        return;
    }
    HANDLE token = callerToken(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY);
    if (token == nullptr)
    {
        m_error = ::GetLastError();
        return;
    }
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Luid = privilege;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The state before: one privilege's entry.
    m_previous.assign(sizeof(TOKEN_PRIVILEGES), 0);
    DWORD previousSize = 0;
    if (!::AdjustTokenPrivileges(token, FALSE, &wanted, static_cast<DWORD>(m_previous.size()),
                                 reinterpret_cast<TOKEN_PRIVILEGES*>(m_previous.data()), &previousSize))
    {
        m_error = ::GetLastError();
        ::CloseHandle(token);
        return;
    }
    // The call succeeds without enabling a privilege the token lacks.
    if (::GetLastError() == ERROR_NOT_ALL_ASSIGNED)
    {
        m_error = ERROR_PRIVILEGE_NOT_HELD;
        ::CloseHandle(token);
        return;
    }
    m_token = token;
}

WindowsPrivilege::~WindowsPrivilege()
{
    if (m_token == nullptr)
    {
        return;
    }
    // Back to the state before (the entry is there only when the call
    // changed it); the last error of what ran meanwhile stays.
    const DWORD lastError = ::GetLastError();
    ::AdjustTokenPrivileges(static_cast<HANDLE>(m_token), FALSE,
                            reinterpret_cast<TOKEN_PRIVILEGES*>(m_previous.data()), 0, nullptr, nullptr);
    ::CloseHandle(static_cast<HANDLE>(m_token));
    ::SetLastError(lastError);
}

} // namespace Platform::Windows
