#pragma once

// Golden files: texts a test compares with a file kept beside its source.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace OperationsTest
{

// Compares the text with the golden file; with EF_WRITE_GOLDEN set in the
// environment the file is written instead. Pass the path from the calling
// source: std::filesystem::path(__FILE__).parent_path() / "golden" / name.
inline void expectGolden(const std::string& text, const std::filesystem::path& path)
{
    if (std::getenv("EF_WRITE_GOLDEN"))
    {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "no golden file " << path << "; the text is:\n" << text;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(text, golden.str()) << path.filename();
}

} // namespace OperationsTest
