#pragma once

#include "common/OutputStream.h"

#include <cstdio>

namespace Common
{

// An output stream on a file. Every write goes out as one block and is
// flushed at once. A file that cannot be opened gives a stream that drops
// every write; write errors are ignored.
class OutputStreamToFile : public OutputStream
{
public:
    // Opens the file for appending ("ab") or anew ("wb").
    OutputStreamToFile(const std::string& path, bool append);
    // The host program's executable path with ".log" added.
    explicit OutputStreamToFile(bool append);
    ~OutputStreamToFile() override;

    void write(std::span<const std::uint8_t> bytes) override;


private:
    std::FILE* m_file;
};

} // namespace Common
