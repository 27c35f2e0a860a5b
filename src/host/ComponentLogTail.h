#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Follows the component log while a run writes it: every line appended to
// one of the places the log may be opened in is written to standard output
// as it arrives. A log started afresh (smaller than before) is read from its
// start.
class ComponentLogTail
{
public:
    // The places, as paths of this machine; what they hold now is old.
    explicit ComponentLogTail(std::vector<std::string> paths);
    ~ComponentLogTail();
    ComponentLogTail(const ComponentLogTail&) = delete;
    ComponentLogTail& operator=(const ComponentLogTail&) = delete;

    void start();
    // Reads what is left and stops following.
    void stop();
    // The return code of the last closing line ("... with return code N: ...")
    // written since the start.
    std::optional<int> returnCode() const;
    // The path lines were read from last; empty when none grew.
    std::string activePath() const;

private:
    struct Place
    {
        std::string path;
        std::uint64_t offset = 0;
        std::string partial;
    };

    void poll();
    void showLine(const std::string& line);

    std::vector<Place> m_places;
    mutable std::mutex m_mutex;
    std::optional<int> m_returnCode;
    std::string m_activePath;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
