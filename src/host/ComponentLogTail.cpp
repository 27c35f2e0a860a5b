/*
 * Echoes lines appended to any of several log paths to standard output and picks the engine's
 * return code out of them. The constructor records each path's current size, so only later growth
 * is shown. start runs poll on a thread every 20 ms; stop joins it, polls once more and prints any
 * unfinished last lines. poll and the accessors share the places, the code and the active path
 * under m_mutex.
 */
#include "ComponentLogTail.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{

constexpr const char* ReturnCodeMarker = " with return code ";

std::uint64_t fileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A missing or unreadable file counts as size 0, so a log created after construction is read
    // from its start.
    return error ? 0 : static_cast<std::uint64_t>(size);
}

} // namespace

ComponentLogTail::ComponentLogTail(std::vector<std::string> paths)
{
    for (std::string& path : paths)
    {
        Place place;
        place.offset = fileSize(path);
        place.path = std::move(path);
        m_places.push_back(std::move(place));
    }
}

ComponentLogTail::~ComponentLogTail()
{
    stop();
}

void ComponentLogTail::start()
{
    m_running = true;
    m_thread = std::thread(
        [this]()
        {
            while (m_running)
            {
                poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
}

void ComponentLogTail::stop()
{
    if (m_thread.joinable())
    {
        m_running = false;
        m_thread.join();
    }
    poll();
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (Place& place : m_places)
    {
        if (!place.partial.empty())
        {
            showLine(place.partial);
            place.partial.clear();
        }
    }
}

std::optional<int> ComponentLogTail::returnCode() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_returnCode;
}

std::string ComponentLogTail::activePath() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_activePath;
}

void ComponentLogTail::poll()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (Place& place : m_places)
    {
        const std::uint64_t size = fileSize(place.path);
        if (size < place.offset)
        {
            // Started afresh: the old log was kept aside.
            place.offset = 0;
        }
        if (size == place.offset)
        {
            continue;
        }
        std::ifstream file(place.path, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(place.offset));
        std::string chunk(static_cast<std::size_t>(size - place.offset), '\0');
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // If fewer bytes arrive than the size promised, only those read are kept and the offset
        // advances by that count.
        chunk.resize(static_cast<std::size_t>(file.gcount()));
        place.offset += chunk.size();
        m_activePath = place.path;
        place.partial += chunk;
        std::size_t start = 0;
        for (std::size_t end = place.partial.find('\n'); end != std::string::npos;
             end = place.partial.find('\n', start))
        {
            showLine(place.partial.substr(start, end - start));
            start = end + 1;
        }
        // Whatever follows the last newline stays in partial until a later chunk completes it.
        place.partial.erase(0, start);
    }
}

void ComponentLogTail::showLine(const std::string& line)
{
    std::printf("| %s\n", line.c_str());
    std::fflush(stdout);
    // The last marker in the line is used, and the line must also contain "Completed". For
    // "...Completed with return code 14: date", strtol reads 14 and stops at the colon.
    const std::size_t marker = line.rfind(ReturnCodeMarker);
    if (marker != std::string::npos && line.find("Completed", 0) != std::string::npos)
    {
        const char* digits = line.c_str() + marker + std::char_traits<char>::length(ReturnCodeMarker);
        char* end = nullptr;
        const long code = std::strtol(digits, &end, 10);
        // A marker not followed by digits leaves the previous code in place.
        if (end != digits)
        {
            m_returnCode = static_cast<int>(code);
        }
    }
}
