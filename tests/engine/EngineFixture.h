#pragma once

// A hermetic place for an engine: a temporary folder that is the current
// folder and the drive root (drive X is its folder X), SYSTEMDRIVE unset,
// the console printer captured; all put back afterwards. The folder is the
// drive root so that the test's own files, named by full paths of this
// machine, reach the engine unchanged: on Windows a drive-letter path
// outside the drive root would name a place on one of the drives.

#include "common/ConsoleCapture.h"
#include "engine/TavFlash.h"
#include "platform/HostFiles.h"
#include "support/TemporaryFolder.h"
#include "support/Variables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace EngineTest
{

// An argument vector for init: the program, then the arguments.
class Arguments
{
public:
    explicit Arguments(std::vector<std::string> arguments) : m_texts(std::move(arguments))
    {
        for (const std::string& text : m_texts)
        {
            m_pointers.push_back(text.c_str());
        }
        m_pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(m_texts.size()); }
    const char* const* vector() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<const char*> m_pointers;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A file the engine writes in text mode, as the C runtime reads it back: on
// Windows every carriage return and line feed becomes one line feed.
inline std::string readTextFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    if (!path.parent_path().empty())
    {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary) << text;
}

class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TestSupport::makeTemporaryFolder("engine-test");
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
        Platform::HostFiles::setDriveRoot(m_folder.string());
        m_console = std::make_unique<CommonTest::ConsoleCapture>();
    }

    void TearDown() override
    {
        m_engine.reset();
        m_console.reset();
        Platform::HostFiles::resetDriveRoot();
        std::filesystem::current_path(m_previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A new engine (the process's component).
    TavFlash& engine()
    {
        if (!m_engine)
        {
            m_engine = std::make_unique<TavFlash>();
            m_engine->m_flashRunWaitMs = m_flashRunWaitMs;
        }
        return *m_engine;
    }

    // The engine as a flash run over these options leaves it, without
    // opening logs: the identity init sets and the parsed options.
    TavFlash& parsedEngine(const std::vector<std::string>& options)
    {
        TavFlash& flash = engine();
        std::vector<std::string> arguments{"setup"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const Arguments vector(arguments);
        flash.m_flash = true;
        flash.m_flashDuration = 900;
        EXPECT_TRUE(flash.parseArgs(vector.count(), vector.vector()));
        return flash;
    }

    // Discovery, the flash run and the wrap-up as the front end drives them,
    // over the parsed options: the return code. Standard output is kept in
    // m_standardOutput.
    int run(const std::vector<std::string>& options)
    {
        TavFlash& flash = parsedEngine(options);
        testing::internal::CaptureStdout();
        flash.flash();
        const int code = flash.wrapUp();
        m_standardOutput = testing::internal::GetCapturedStdout();
        return code;
    }

    // init over the program and the options; standard output is kept in
    // m_standardOutput.
    int start(std::vector<std::string> options) { return startAs("setup", std::move(options)); }
    int startAs(const std::string& program, std::vector<std::string> options)
    {
        options.insert(options.begin(), program);
        const Arguments vector(options);
        testing::internal::CaptureStdout();
        const int result = engine().init(vector.count(), vector.vector());
        m_standardOutput = testing::internal::GetCapturedStdout();
        return result;
    }

    std::string console() const { return m_console->text(); }
    std::filesystem::path drive(char letter) const { return m_folder / std::string(1, letter); }
    std::filesystem::path logFolder(char letter = 'C') const { return drive(letter) / "zyrsystem" / "log"; }

    std::filesystem::path m_folder;
    // The host's wait for the flash run that new engines get.
    std::uint32_t m_flashRunWaitMs = TavFlash::FlashRunWaitMs;
    std::unique_ptr<TavFlash> m_engine;
    std::string m_standardOutput;

private:
    std::filesystem::path m_previousFolder;
    std::unique_ptr<CommonTest::ConsoleCapture> m_console;
    TestSupport::ScopedVariable m_systemDrive{"SYSTEMDRIVE", std::nullopt};
};

} // namespace EngineTest
