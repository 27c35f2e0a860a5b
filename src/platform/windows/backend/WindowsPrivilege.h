#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Windows
{

// A privilege of the calling thread's token (its impersonation token when it
// has one, else the process's) enabled while the object lives; its previous
// state comes back when the object goes (the thread's last error is left as
// it was). The process's token is shared by
// its threads, so one such object exists at a time.
class WindowsPrivilege
{
public:
    // The privilege's name, as "SeSystemEnvironmentPrivilege".
    explicit WindowsPrivilege(const std::wstring& name);
    ~WindowsPrivilege();
    WindowsPrivilege(const WindowsPrivilege&) = delete;
    WindowsPrivilege& operator=(const WindowsPrivilege&) = delete;

    // Whether the privilege is enabled now; when not, the host error that
    // stood in the way (1314: the token does not hold it).
    bool enabled() const { return m_error == 0; }
    std::uint32_t error() const { return m_error; }

private:
    std::unique_lock<std::mutex> m_exclusive;
    void* m_token = nullptr;
    std::vector<std::uint8_t> m_previous;
    std::uint32_t m_error = 0;
};

} // namespace Platform::Windows
