#pragma once

// Golden files of the tests: a text compared with the file of its name in a
// test's golden folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace OperationsTest
{

// Compares the text with the golden file of that name in the folder; with
// EF_WRITE_GOLDEN set in the environment the file is written instead. The
// message of a missing file shows the text, called by what it is.
inline void expectGolden(const std::filesystem::path& folder, const std::string& name,
                         const std::string& text, const char* what = "text")
{
    const std::filesystem::path path = folder / name;
    if (std::getenv("EF_WRITE_GOLDEN"))
    {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "no golden file " << path << "; the " << what << " is:\n" << text;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(text, golden.str()) << name;
}

} // namespace OperationsTest
