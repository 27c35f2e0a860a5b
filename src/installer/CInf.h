#pragma once

#include "installer/InfFile.h"
#include "xml/CStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform
{
struct RegistryKeyName;
}

// Installs what a setup information file describes: it copies, deletes and
// renames the listed files itself (deferring to the next restart what meets
// a file in use), applies the registry entries of an install section,
// installs the listed services, creates a root-enumerated legacy device for
// a driver class, writes per-device parameters and creates start-menu
// shortcuts. Results are 1 for success and 0 for failure.
//
// The file-queue error list and flags are process-wide and unlocked: one
// INF installation runs at a time.
class CInf
{
public:
    explicit CInf(const CStr& infFile);
    virtual ~CInf() = default;

    virtual bool isOpen() const { return m_inf.has_value(); }
    virtual int install(int* rebootNeeded);
    virtual int installSections(const CStr& section, int* rebootNeeded, bool quietDelete);
    virtual int installLegacyDevice(int* rebootNeeded);
    virtual int installSection(const CStr& section, const CStr& rootKey);
    virtual int installServices(const CStr& section);
    virtual int writeDeviceParameters(const CStr& section);
    virtual int copySectionFiles(const CStr& fileList);
    // The shortcuts the install section's "ZyrStartMenuItems" line lists,
    // in the all-users programs folder; only on a system of major version 4
    // (the oldest the package format knows), nothing on any other.
    virtual void createStartMenuItems();
    virtual const CStr* getSignature() const { return m_signature.empty() ? nullptr : &m_signature; }
    virtual const CStr* getClass() const { return m_className.empty() ? nullptr : &m_className; }
    virtual const CStr* getClassGuid() const { return m_classGuid.empty() ? nullptr : &m_classGuid; }
    // Field 1 of the "AddService" line of the section (none: the first
    // service section), at most capacity - 1 characters.
    virtual int getServiceName(const CStr* section, CStr& name, std::size_t capacity) const;
    virtual int getServiceStartType(const CStr* section, std::uint32_t& startType) const;
    virtual int copyFiles(const CStr& section);
    virtual int deleteFiles(const CStr& section);
    virtual int renameFiles(const CStr& section);
    virtual int deleteSectionFiles(const CStr& fileList);
    virtual int renameSectionFiles(const CStr& fileList);
    virtual int readDestinationDirs();
    virtual int createFileDirectory(const CStr& filePath);
    virtual int createDirectoryTree(const CStr& folder);
    virtual int copyToTempFile(const CStr& source, CStr& temporary);
    virtual int getDestinationDir(const CStr& fileList, CStr& folder);
    virtual CStr dirIdToPath(std::uint32_t directoryId) const;

    int rebootFlag() const { return m_reboot; }
    const CStr& infPath() const { return m_infPath; }
    const CStr& infFolder() const { return m_infFolder; }
    const std::vector<CStr>& copySections() const { return m_copySections; }
    const std::vector<CStr>& serviceSections() const { return m_serviceSections; }

    // The process-wide file-queue error messages and flags.
    static const std::vector<CStr>& errorMessages();
    static bool errorFlag();
    // The need-media notifications since the last installSection.
    static std::uint32_t mediaRequests();

    // The system's file-queue message handler, for callers that queue files
    // for the object given as context: copy and delete errors are listed
    // (deletes only unless quiet) and set the error flag, and are skipped;
    // the first need-media request goes ahead, every later one sets the
    // error flag and is skipped; a delayed operation sets the context's
    // reboot flag. The first parameter is the paths record
    // (Platform::FileQueuePaths) of copy and delete errors.
    static std::uint32_t fileQueueCallback(void* context, std::uint32_t notification, std::uintptr_t param1,
                                           std::uintptr_t param2);

    // Folder and name joined by one backslash.
    static CStr joinPath(const CStr& folder, const CStr& name);

private:
    int readVersionSection();
    int runFileLines(const CStr& section, const char16_t* key, int (CInf::*perFileList)(const CStr&));
    int deferToRestart(const CStr& from, const CStr* to);
    // The system's install of the section's entries (not its files); a
    // failure is recorded with its reason.
    int applySection(const CStr& section, std::uint32_t flags, const Platform::RegistryKeyName& root);
    int copyListedFiles(const CStr& fileList, const std::vector<InfFile::Line>& lines);
    bool installLegacyIfMissing(int* rebootNeeded);
    int finish(int result, int* rebootNeeded);

    std::optional<InfFile> m_inf;
    int m_reboot = 0;
    CStr m_signature;
    CStr m_className;
    CStr m_classGuid;
    CStr m_infPath;
    CStr m_infFolder;
    std::vector<CStr> m_copySections;
    std::vector<CStr> m_serviceSections;
    std::vector<CStr> m_softwareSettingsSections;
    std::vector<std::pair<CStr, CStr>> m_destinationDirs;
};
