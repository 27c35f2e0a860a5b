/*
 * Writes a stream's bytes to a file opened once at construction and closed at destruction.
 */
#include "common/OutputStreamToFile.h"

#include "common/ExecutablePath.h"

namespace Common
{

OutputStreamToFile::OutputStreamToFile(const std::string& path, bool append)
    : m_file(std::fopen(path.c_str(), append ? "ab" : "wb"))
{
}

OutputStreamToFile::OutputStreamToFile(bool append) : OutputStreamToFile(getExecutablePath() + ".log", append)
{
}

OutputStreamToFile::~OutputStreamToFile()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
    }
}

void OutputStreamToFile::write(std::span<const std::uint8_t> bytes)
{
    if (m_file == nullptr)
    {
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    // Flushing after each write keeps the file current even if the process ends without the
    // destructor running.
    std::fflush(m_file);
}

} // namespace Common
