#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The part of an installer package component that does not depend on what it
// updates: its identity, the options the engine's parser fills, the status
// that becomes the run's return code, the program's folder and name, and the
// two logs of a run: the setup log (a C stream shared by the package's
// components, appended to) and the component log, which the console printer
// writes into once it is open.
//
// The process has one instance at a time: instance() answers it, making a
// plain component when there is none; the engine makes itself the instance
// when it is built, and an instance that is destroyed leaves none.
//
// The log folder is "SYSTEMDRIVE\zyrsystem\log\" (drive C: when the variable
// is not set); each log falls back to the program's folder and then to the
// current folder, the setup log finally to standard error. The component log
// is started afresh (the old one kept with ".old" added) once it is above
// 1 MiB.
class OstrelComponent
{
public:
    // The component log is kept at most this size before a run starts.
    static constexpr std::uint64_t MaxComponentLogSize = 1048576;

    OstrelComponent();
    OstrelComponent(const OstrelComponent&) = delete;
    OstrelComponent& operator=(const OstrelComponent&) = delete;
    // Writes the end banner (not after a command-line error), detaches the
    // console printer from the component log and closes both logs.
    virtual ~OstrelComponent();

    // The start of a run, after the options were parsed: the program's folder
    // and name from argument 0, the logs, the start banner, the version line
    // and the command line.
    virtual void init(const std::string& version, int argc, const char* const* argv);
    // The run's return code; the base class has no outcome (99).
    virtual int wrapUp();

    void initLogFiles();
    // A line of '=', the text with the local date and time, a line of '=',
    // through the console printer; the lines are formatted on the stack.
    void printBanner(const char* text);
    // The banner that ends a session's log. The end of the process writes
    // it too, when a thread the system stopped may hold the heap's lock for
    // good: nothing of it is on the heap.
    void printEndBanner();
    // Standard output unless silent, and the setup log when it is a file.
    void printConsole(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    // The setup log and the console printer.
    void printLogAndTrace(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    // The setup log only (standard error when no setup log file opened).
    void printLog(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    void logCommandLine(int argc, const char* const* argv);
    void addSwKey(const std::string& keyName, const std::string& expectedPath);

    std::string getImagePath() const { return m_imagePath; }
    std::string getVersion() const { return m_newVersionText; }
    // The first target, or the empty text when there is none.
    std::string getTargets() const;

    // The current instance, made (a plain component) when there is none.
    static OstrelComponent* instance();
    // The current instance, or none.
    static OstrelComponent* currentInstance();
    // Deletes the current instance, if any, without a closing banner: the
    // library's unload ends whatever instance is left (one made while the
    // library loaded and never started, or one that a property asked for
    // after the engine had gone).
    static void releaseInstance();

    // Where the logs went: the host paths opened, empty when none.
    const std::string& setupLogPath() const { return m_setupLogPath; }
    const std::string& componentLogPath() const { return m_componentLogPath; }

    // Options.
    bool m_flash = false;
    bool m_reflash = false;
    bool m_downgrade = false;
    bool m_discovery = false;
    bool m_query = false;
    bool m_silent = false;
    bool m_rebootRequired = false;
    std::uint32_t m_flashDuration = 30;
    std::string m_componentName = "ZKE OstrelComponent for Firmware update.";
    std::string m_deviceType;
    std::string m_imagePath;
    std::string m_newVersionText;
    std::string m_discoveryFile;
    std::vector<std::string> m_targets;
    // Software keys of the package description: (key name, expected path).
    std::vector<std::pair<std::string, std::string>> m_swKeys;
    std::string m_altName;
    // The run's status; the return code after the wrap-up.
    std::int32_t m_status = 0;
    // The program's folder, with its final separator, and its name without
    // folder and extension.
    std::string m_exeFolder;
    std::string m_exeName;
    std::FILE* m_setupLog = stderr;
    std::string m_logName = "OstrelComponent.log";
    int m_logFd = -1;

protected:
    // Makes the object the process's instance, deleting the one before it.
    void becomeInstance();

private:
    void openSetupLog(const std::string& logFolder);
    void openComponentLog(const std::string& logFolder);
    // The text into the setup log (and the console printer), flushed;
    // nothing once the setup log is closed.
    void writeSetupLog(const std::string& text, bool alsoConsolePrinter);

    std::string m_setupLogPath;
    std::string m_componentLogPath;
};
