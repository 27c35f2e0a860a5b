/*
 * Installs a driver package described by an INF file: it copies, deletes and renames the files its
 * sections list, hands registry and service directives to the system setup backend, registers a
 * root device and, on one host major version, creates start-menu shortcuts. The constructor
 * resolves the INF path, reads the file and indexes the sections that hold CopyFiles, AddService
 * or a .SoftwareSettings name. install and installSections run the file steps first, then the
 * device, service and parameter steps, and end through finish. Results are joined with bitwise
 * AND, so a failing step lets the rest run but makes the whole 0. Errors gather in file-scope
 * globals shared by every CInf: the message list, the error flag the file-queue callback sets, the
 * quiet-delete switch and the media-request count.
 */
#include "installer/CInf.h"

#include "installer/InstallerSystem.h"
#include "installer/RegistryKey.h"
#include "installer/ServiceControl.h"

#include "common/UtfConversion.h"
#include "platform/Environment.h"
#include "platform/HostFiles.h"
#include "platform/HostSystem.h"
#include "platform/SystemError.h"
#include "platform/SystemSetup.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace
{

// Host error codes the file helpers return; callers compare against them to choose whether to
// skip, defer to restart or fail.
constexpr std::uint32_t FileNotFound = 2;
constexpr std::uint32_t PathNotFound = 3;
constexpr std::uint32_t AccessDenied = 5;
constexpr std::uint32_t SharingViolation = 32;
constexpr std::uint32_t LockViolation = 33;
constexpr std::uint32_t FileExists = 80;
constexpr std::uint32_t AlreadyExists = 183;
constexpr std::uint32_t UserMappedFile = 1224;
constexpr std::uint32_t ServiceExists = 1073;
constexpr std::uint32_t DuplicateServiceName = 1078;
// An INF path longer than this is cut to it; shortcut texts are held one unit below it.
constexpr std::size_t MaxPath = 260;

// The constructor resets the flag and quiet-delete switch, and install and installSections clear
// the messages, so one run's messages stay readable until the next run starts.
std::vector<CStr> g_errorMessages;
bool g_errorFlag = false;
bool g_quietDelete = false;
std::uint32_t g_mediaRequests = 0;

// A step's failure as the host's log shows it: what failed and the system's
// text of its error.
void recordFailure(const std::u16string& what, std::uint32_t error)
{
    // Trailing line breaks are stripped so each entry is one line. Example: "Registry Error: X"
    // with error 5 becomes "Registry Error: X (5): " followed by the system's text.
    std::string text = Platform::SystemError::messageText(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    {
        text.pop_back();
    }
    g_errorMessages.emplace_back(what + u" (" + util::u8tou16(std::to_string(error), u'?') + u")" +
                                 (text.empty() ? std::u16string() : u": " + util::u8tou16(text, u'\uFFFD')));
}

Platform::RegistryKeyName localMachineKey(const CStr& path)
{
    // The key path is relative to HKLM; an empty path names HKLM itself.
    return Platform::RegistryKeyName{Platform::RegistryRoot::LocalMachine, u"", path};
}

constexpr std::uint32_t InvalidName = 123;

std::filesystem::path local(const CStr& hostPath)
{
    return Platform::HostFiles::localPath(narrowText(hostPath));
}

std::optional<std::int64_t> integer(const CStr& text)
{
    // Empty text is rejected first because strtoll on "" leaves end at the terminator, which would
    // pass the check below as 0.
    if (text.empty())
    {
        return std::nullopt;
    }
    const std::string narrow = narrowText(text);
    char* end = nullptr;
    // Base 0 accepts prefixes: "0x10" reads as 16, "010" as 8 and "16" as 16; any trailing
    // character, as in "16 ", gives nullopt.
    const long long value = std::strtoll(narrow.c_str(), &end, 0);
    return end != nullptr && *end == '\0' ? std::optional<std::int64_t>(value) : std::nullopt;
}

// A name the INF gives a start-menu group (backslash-separated folders) or
// shortcut (one file name): every part a plain name that stays inside the
// folder it is joined to.
bool isPlainName(const CStr& text, bool severalParts)
{
    // Examples: group "Vendor\Tools" passes with severalParts; "..\x", "a\\b" (an empty part) and
    // "C:x" fail; as a single name, "a\b" fails because the backslash is then forbidden.
    if (text.empty())
    {
        return false;
    }
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = severalParts ? text.find(u'\\', start) : std::u16string::npos;
        const std::u16string part = text.substr(start, end == std::u16string::npos ? end : end - start);
        if (part.empty() || part == u"." || part == u".." ||
            part.find_first_of(severalParts ? u":/" : u":/\\") != std::u16string::npos)
        {
            return false;
        }
        if (end == std::u16string::npos)
        {
            return true;
        }
        start = end + 1;
    }
}

bool inUse(const CStr& path)
{
    return Platform::SystemSetup::backend()->fileInUse(narrowText(path));
}

// The file operations of the host, with its error codes.
std::uint32_t copyFile(const CStr& source, const CStr& target, bool failIfExists)
{
    // Names with unpaired surrogates give InvalidName before the file system is touched.
    if (!pairedSurrogates(source) || !pairedSurrogates(target))
    {
        return InvalidName;
    }
    std::error_code error;
    // The source must be a regular file; a missing source or a directory gives FileNotFound.
    if (!std::filesystem::is_regular_file(local(source), error))
    {
        return FileNotFound;
    }
    if (std::filesystem::exists(local(target), error))
    {
        if (failIfExists)
        {
            return FileExists;
        }
        // An existing target held open elsewhere gives SharingViolation, which copyListedFiles
        // answers by deferring the copy to restart.
        if (inUse(target))
        {
            return SharingViolation;
        }
    }
    std::filesystem::copy_file(local(source), local(target),
                               std::filesystem::copy_options::overwrite_existing, error);
    // Only a missing directory maps to PathNotFound; every other copy error reports AccessDenied.
    return error ? (error == std::errc::no_such_file_or_directory ? PathNotFound : AccessDenied) : 0;
}

std::uint32_t deleteFile(const CStr& path)
{
    if (!pairedSurrogates(path))
    {
        return InvalidName;
    }
    std::error_code error;
    // symlink_status makes a dangling link count as present, so the link itself is removed.
    const auto status = std::filesystem::symlink_status(local(path), error);
    if (!std::filesystem::exists(status))
    {
        // A missing file gives FileNotFound when its folder exists and PathNotFound otherwise;
        // deleteSectionFiles counts both as done.
        return std::filesystem::exists(local(path).parent_path(), error) ? FileNotFound : PathNotFound;
    }
    if (inUse(path))
    {
        return SharingViolation;
    }
    std::filesystem::remove(local(path), error);
    return error ? AccessDenied : 0;
}

std::uint32_t moveFile(const CStr& from, const CStr& to)
{
    if (!pairedSurrogates(from) || !pairedSurrogates(to))
    {
        return InvalidName;
    }
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(local(from), error)))
    {
        return FileNotFound;
    }
    // An existing target gives AlreadyExists, so a rename never replaces a file.
    if (std::filesystem::exists(std::filesystem::symlink_status(local(to), error)))
    {
        return AlreadyExists;
    }
    if (inUse(from))
    {
        return SharingViolation;
    }
    std::filesystem::rename(local(from), local(to), error);
    return error ? AccessDenied : 0;
}

CStr upper(CStr text)
{
    text.makeUpper();
    return text;
}

} // namespace

const std::vector<CStr>& CInf::errorMessages()
{
    return g_errorMessages;
}

bool CInf::errorFlag()
{
    return g_errorFlag;
}

CStr CInf::joinPath(const CStr& folder, const CStr& name)
{
    // Examples: ("C:\A", "b") and ("C:\A\", "\b") both give "C:\A\b"; ("", "b") gives "b";
    // ("C:\A", "") gives "C:\A\".
    if (folder.empty())
    {
        return name;
    }
    if (folder.back() == u'\\' || (!name.empty() && name.front() == u'\\'))
    {
        if (folder.back() == u'\\' && !name.empty() && name.front() == u'\\')
        {
            return CStr(folder + name.substr(1));
        }
        return CStr(folder + name);
    }
    return CStr(folder + u"\\" + name);
}

CInf::CInf(const CStr& infFile)
{
    CStr full = infFile;
    // A drive letter or a leading slash or backslash counts as rooted; any other path is joined to
    // the current directory, and if that cannot be read, joinPath returns the INF name alone.
    const bool rooted =
        (full.size() >= 2 && full[1] == u':') || (!full.empty() && (full[0] == u'\\' || full[0] == u'/'));
    if (!rooted)
    {
        std::error_code error;
        full =
            joinPath(CStr(util::u8tou16(std::filesystem::current_path(error).string(), u'\uFFFD')), infFile);
    }
    if (full.size() > MaxPath)
    {
        full.resize(MaxPath);
    }
    m_infPath = full;
    const std::size_t last = full.find_last_of(u"\\/");
    // The folder keeps its trailing separator, so copyListedFiles appends source names to it
    // directly.
    m_infFolder = last == std::u16string::npos ? CStr() : CStr(full.substr(0, last + 1));
    // Each new CInf clears the shared error flag and quiet-delete switch left by an earlier one.
    g_errorFlag = false;
    g_quietDelete = false;
    m_inf = InfFile::read(narrowText(m_infPath));
    // Its result is not kept; the section lists it fills are what install uses.
    readVersionSection();
}

int CInf::readVersionSection()
{
    if (!isOpen())
    {
        return 0;
    }
    int result = 0;
    // The result is 1 only when Signature, Class and ClassGUID all have a value; section indexing
    // below runs either way.
    if (const InfFile::Line* signature = m_inf->line(CStr(u"Version"), CStr(u"Signature"));
        signature && signature->field(1))
    {
        m_signature = *signature->field(1);
        if (const InfFile::Line* cls = m_inf->line(CStr(u"Version"), CStr(u"Class")); cls && cls->field(1))
        {
            m_className = *cls->field(1);
            if (const InfFile::Line* guid = m_inf->line(CStr(u"Version"), CStr(u"ClassGUID"));
                guid && guid->field(1))
            {
                m_classGuid = *guid->field(1);
                result = 1;
            }
        }
    }
    // The lists keep file order, and one section can land in several of them; the
    // .SoftwareSettings test is a case-insensitive match anywhere in the name.
    for (const InfFile::Section& section : m_inf->sections())
    {
        if (m_inf->line(section.name, CStr(u"CopyFiles")) != nullptr)
        {
            m_copySections.push_back(section.name);
        }
        if (m_inf->line(section.name, CStr(u"AddService")) != nullptr)
        {
            m_serviceSections.push_back(section.name);
        }
        if (section.name.findNoCase(u".SoftwareSettings") >= 0)
        {
            m_softwareSettingsSections.push_back(section.name);
        }
    }
    return result;
}

int CInf::finish(int result, int* rebootNeeded)
{
    // Shortcuts are created even when the steps failed.
    createStartMenuItems();
    // An error the file-queue callback flagged turns a result of 1 into 0.
    if (g_errorFlag)
    {
        result = 0;
    }
    // rebootNeeded is only ever set to 1 here; the callers set it to 0 beforehand.
    if (result == 1 && m_reboot != 0 && rebootNeeded != nullptr)
    {
        *rebootNeeded = 1;
    }
    return result;
}

bool CInf::installLegacyIfMissing(int* rebootNeeded)
{
    CStr service;
    // Takes the name from the first AddService section, cut to 254 units; it stays empty when
    // there is none.
    getServiceName(nullptr, service, 255);
    ServiceControl control(service);
    // A missing legacy instance is installed only when the INF has a class and a class GUID; in
    // every other case this counts as success.
    if (!control.hasLegacyInstance() && getClass() != nullptr && getClassGuid() != nullptr)
    {
        return installLegacyDevice(rebootNeeded) != 0;
    }
    return true;
}

int CInf::install(int* rebootNeeded)
{
    if (!isOpen())
    {
        return 0;
    }
    if (rebootNeeded != nullptr)
    {
        *rebootNeeded = 0;
    }
    g_errorMessages.clear();
    int result = 1;
    // Order: every CopyFiles section, then the legacy device, every AddService section and every
    // .SoftwareSettings section.
    for (const CStr& section : m_copySections)
    {
        result &= installSection(section, CStr(u"HKLM"));
    }
    int legacyReboot = 0;
    result &= installLegacyIfMissing(&legacyReboot) ? 1 : 0;
    // The device's reboot need is merged into m_reboot so that finish reports it.
    m_reboot |= legacyReboot;
    for (const CStr& section : m_serviceSections)
    {
        result &= installServices(section);
    }
    for (const CStr& section : m_softwareSettingsSections)
    {
        result &= writeDeviceParameters(section);
    }
    return finish(result, rebootNeeded);
}

// Runs only the named section and its companions: for "Drv", "Drv.Services" and
// "Drv.SoftwareSettings".
int CInf::installSections(const CStr& section, int* rebootNeeded, bool quietDelete)
{
    if (!isOpen())
    {
        return 0;
    }
    g_quietDelete = quietDelete;
    if (rebootNeeded != nullptr)
    {
        *rebootNeeded = 0;
    }
    g_errorMessages.clear();
    const CStr services(section + u".Services");
    const CStr settings(section + u".SoftwareSettings");
    int result = installSection(section, CStr(u"HKLM"));
    int legacyReboot = 0;
    result &= installLegacyIfMissing(&legacyReboot) ? 1 : 0;
    m_reboot |= legacyReboot;
    for (const InfFile::Section& candidate : m_inf->sections())
    {
        const bool holdsServices = m_inf->line(candidate.name, CStr(u"AddService")) != nullptr ||
                                   m_inf->line(candidate.name, CStr(u"DelService")) != nullptr;
        // The name must match exactly, ignoring case, and the section must hold AddService or
        // DelService; the first such section is installed.
        if (holdsServices && candidate.name.compareNoCase(services.c_str()) == 0)
        {
            result &= installServices(candidate.name);
            break;
        }
    }
    for (const CStr& candidate : m_softwareSettingsSections)
    {
        // Only checks that some indexed section contains the built name; the built name is what
        // gets applied.
        if (candidate.findNoCase(settings.c_str()) >= 0)
        {
            result &= writeDeviceParameters(settings);
            break;
        }
    }
    return finish(result, rebootNeeded);
}

// rootKey is only checked for being non-empty; the registry work always goes to HKLM.
int CInf::installSection(const CStr& section, const CStr& rootKey)
{
    if (section.empty() || rootKey.empty() || !isOpen())
    {
        return 0;
    }
    // Reset for each section, so the callback's allowance of one media request applies per
    // section.
    g_mediaRequests = 0;
    // Copy, then delete, then rename, stopping at the first step that fails; the section's other
    // directives are then applied without its file directives.
    if (copyFiles(section) == 0 || deleteFiles(section) == 0 || renameFiles(section) == 0)
    {
        return 0;
    }
    return applySection(section, Platform::InfInstall::AllButFiles, localMachineKey(CStr()));
}

std::uint32_t CInf::fileQueueCallback(void* context, std::uint32_t notification, std::uintptr_t param1,
                                      std::uintptr_t)
{
    // param1 carries the source and target paths of the file the notification concerns, or null.
    const auto* paths = reinterpret_cast<const Platform::FileQueuePaths*>(param1);
    auto text = [](const char16_t* path)
    { return path != nullptr ? std::u16string(path) : std::u16string(); };
    switch (notification)
    {
    case Platform::FileQueue::DeleteError:
        if (!g_quietDelete)
        {
            g_errorMessages.emplace_back(u"File Delete Error: " + text(paths ? paths->target : nullptr));
            g_errorFlag = true;
        }
        // Both error kinds answer Skip so the queue goes on; a delete error is left out of the
        // messages and the flag when quiet deletion is on.
        return Platform::FileQueue::Skip;
    case Platform::FileQueue::CopyError:
        g_errorMessages.emplace_back(u"File Copy Error: " + text(paths ? paths->source : nullptr) + u" --> " +
                                     text(paths ? paths->target : nullptr));
        g_errorFlag = true;
        return Platform::FileQueue::Skip;
    case Platform::FileQueue::NeedMedia:
        // The first media request of a section proceeds; the second and each later one are skipped
        // and flag an error.
        if (++g_mediaRequests > 1)
        {
            g_errorFlag = true;
            return Platform::FileQueue::Skip;
        }
        return Platform::FileQueue::Proceed;
    case Platform::FileQueue::OperationDelayed:
        if (context != nullptr)
        {
            // A delayed operation marks a reboot on the CInf passed as context.
            static_cast<CInf*>(context)->m_reboot = 1;
        }
        return Platform::FileQueue::Proceed;
    default:
        return Platform::FileQueue::Proceed;
    }
}

std::uint32_t CInf::mediaRequests()
{
    return g_mediaRequests;
}

int CInf::applySection(const CStr& section, std::uint32_t flags, const Platform::RegistryKeyName& root)
{
    // The INF folder is handed to the backend as the source location for the section's files.
    const std::uint32_t error = Platform::SystemSetup::backend()->installInfSection(
        narrowText(m_infPath), section, flags, root, narrowText(m_infFolder));
    if (error != 0)
    {
        recordFailure(u"Registry Error: " + section, error);
        return 0;
    }
    return 1;
}

int CInf::runFileLines(const CStr& section, const char16_t* key, int (CInf::*perFileList)(const CStr&))
{
    // Without a DestinationDirs section no line is processed and the step fails.
    if (readDestinationDirs() == 0)
    {
        return 0;
    }
    int result = 1;
    // Fields after the key each name a file list: "CopyFiles = A,,B" runs A and then B.
    for (const InfFile::Line* line : m_inf->lines(section, CStr(key)))
    {
        // An empty field names nothing and is passed over, as the system's
        // setup functions pass it over ("Files," or "Files,,More").
        for (std::size_t field = 1; field < line->fields.size(); ++field)
        {
            if (!line->fields[field].empty())
            {
                result &= (this->*perFileList)(line->fields[field]);
            }
        }
    }
    return result;
}

int CInf::copyFiles(const CStr& section)
{
    return runFileLines(section, u"CopyFiles", &CInf::copySectionFiles);
}

int CInf::copyListedFiles(const CStr& fileList, const std::vector<InfFile::Line>& lines)
{
    for (const InfFile::Line& line : lines)
    {
        // Field 1 is the target name; the first line that fails ends the list with 0.
        const CStr name = line.field(1).value_or(CStr());
        if (name.empty())
        {
            // "@" alone, or a line of the list without a file.
            g_errorMessages.emplace_back(u"File Copy Error: no file name in " + fileList);
            return 0;
        }
        CStr folder;
        // The folder is looked up per line under the list's name.
        if (getDestinationDir(fileList, folder) == 0)
        {
            return 0;
        }
        const CStr target = joinPath(folder, name);
        if (createFileDirectory(target) == 0)
        {
            return 0;
        }
        const std::optional<CStr> sourceName = line.field(2);
        // Field 2, when set, names the source file in the INF folder: "new.sys,old.sys" copies the
        // INF folder's old.sys to the destination folder's new.sys.
        const CStr source(m_infFolder + (sourceName && !sourceName->empty() ? *sourceName : name));
        // Flags in field 4 are read with integer(), so "0x10" is 16; text that is not a number
        // counts as 0.
        const std::int64_t flags = line.field(4) ? integer(*line.field(4)).value_or(0) : 0;
        const bool noOverwrite = flags == 0x10 || flags == 0x10000;
        const std::uint32_t error = copyFile(source, target, noOverwrite);
        // With no-overwrite set, a target that already exists counts as done.
        if (error == 0 || (error == FileExists && noOverwrite))
        {
            continue;
        }
        // On a locked or denied target, the source is copied to a temporary name beside it, and
        // the restart then moves that copy over the target.
        if (error == AccessDenied || error == SharingViolation || error == LockViolation ||
            error == UserMappedFile)
        {
            CStr temporary;
            if (copyToTempFile(source, temporary) != 0 && deferToRestart(temporary, &target) != 0)
            {
                continue;
            }
        }
        g_errorMessages.emplace_back(u"File Copy Error: " + source + u" --> " + target);
        return 0;
    }
    return 1;
}

int CInf::deleteFiles(const CStr& section)
{
    return runFileLines(section, u"DelFiles", &CInf::deleteSectionFiles);
}

int CInf::renameFiles(const CStr& section)
{
    return runFileLines(section, u"RenFiles", &CInf::renameSectionFiles);
}

int CInf::deferToRestart(const CStr& from, const CStr* to)
{
    // The host keeps the operations it runs at the next restart as pairs of
    // texts in one value; an empty target deletes the file.
    RegistryKey key(CStr(u"System\\CurrentControlSet\\Control\\Session Manager"));
    // readValue reports the size it needs when 1024 bytes are too few, and the second read uses
    // that size; a failed read that asks for no more space is taken as no value, and the list
    // starts empty.
    std::vector<std::uint8_t> data(1024);
    std::uint32_t size = static_cast<std::uint32_t>(data.size());
    if (key.readValue(CStr(u"PendingFileRenameOperations"), data.data(), size) == 0)
    {
        if (size > data.size())
        {
            data.resize(size);
            if (key.readValue(CStr(u"PendingFileRenameOperations"), data.data(), size) == 0)
            {
                return 0;
            }
        }
        else
        {
            size = 0;
        }
    }
    data.resize(size);
    // The texts so far, each ended by its zero unit: an odd byte is dropped,
    // a last text without its zero is ended, and the list's closing empty
    // text goes before appending.
    data.resize(data.size() & ~std::size_t{1});
    // Worked example: "A", "B" and the closing empty text take 10 bytes, whose last four are zero,
    // so the closing pair is dropped to leave 8 bytes; a value of just the closing pair becomes
    // empty.
    if (data.size() >= 2 && (data[data.size() - 1] != 0 || data[data.size() - 2] != 0))
    {
        data.push_back(0);
        data.push_back(0);
    }
    if (data.size() >= 2 && data[data.size() - 1] == 0 && data[data.size() - 2] == 0 &&
        (data.size() == 2 || (data[data.size() - 3] == 0 && data[data.size() - 4] == 0)))
    {
        data.resize(data.size() - 2);
    }
    auto append = [&data](const std::u16string& text)
    {
        for (char16_t c : text)
        {
            data.push_back(static_cast<std::uint8_t>(c & 0xFF));
            data.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        data.push_back(0);
        data.push_back(0);
    };
    append(u"\\??\\" + from);
    append(to ? u"!\\??\\" + *to : std::u16string());
    data.push_back(0);
    data.push_back(0);
    if (key.writeBytes(CStr(u"PendingFileRenameOperations"), data, Platform::RegistryType::MultiString) == 0)
    {
        return 0;
    }
    // Every recorded deferral marks that a restart is needed.
    m_reboot = 1;
    return 1;
}

int CInf::copySectionFiles(const CStr& fileList)
{
    // "@name" names one file instead of a file-list section.
    if (!fileList.empty() && fileList.front() == u'@')
    {
        InfFile::Line single;
        single.fields = {CStr(), CStr(fileList.substr(1))};
        return copyListedFiles(fileList, {single});
    }
    const InfFile::Section* section = m_inf ? m_inf->section(fileList) : nullptr;
    if (section == nullptr)
    {
        // Unlike delete and rename lists, a missing copy list is an error.
        g_errorMessages.emplace_back(u"File Copy Error: no section " + fileList);
        return 0;
    }
    return copyListedFiles(fileList, section->lines);
}

int CInf::copyToTempFile(const CStr& source, CStr& temporary)
{
    const std::size_t slash = source.find_last_of(u'\\');
    const CStr folder = slash == std::u16string::npos ? CStr() : CStr(source.substr(0, slash + 1));
    const CStr file = slash == std::u16string::npos ? source : CStr(source.substr(slash + 1));
    const std::size_t dot = file.find_last_of(u'.');
    const CStr base = dot == std::u16string::npos ? file : CStr(file.substr(0, dot));
    const CStr extension = dot == std::u16string::npos ? CStr() : CStr(file.substr(dot));
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // Example: source "C:\Pkg\drv.sys" may give "C:\Pkg\drv4821.sys"; up to 100 names are
        // tried before giving up.
        const CStr candidate(folder + base + util::u8tou16(std::to_string(random() % 100000), u'?') +
                             extension);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(local(candidate), error)))
        {
            temporary = candidate;
            // Copied with failIfExists, so a file that appears after the existence check makes the
            // copy fail and is not overwritten.
            return copyFile(source, temporary, true) == 0 ? 1 : 0;
        }
    }
    return 0;
}

int CInf::deleteSectionFiles(const CStr& fileList)
{
    const InfFile::Section* section = m_inf ? m_inf->section(fileList) : nullptr;
    CStr folder;
    // The destination folder is required even when the list section is missing, and a missing
    // section then counts as nothing to delete.
    if (getDestinationDir(fileList, folder) == 0)
    {
        return 0;
    }
    if (section == nullptr)
    {
        return 1;
    }
    for (const InfFile::Line& line : section->lines)
    {
        const std::optional<CStr> name = line.field(1);
        if (!name || name->empty())
        {
            return 0;
        }
        const CStr path = joinPath(folder, *name);
        const std::int64_t flags = line.field(4) ? integer(*line.field(4)).value_or(0) : 0;
        // Flags 1 or 0x10000 skip the immediate delete: the file is treated as denied and goes
        // straight to deferral at restart.
        const std::uint32_t error = flags == 1 || flags == 0x10000 ? AccessDenied : deleteFile(path);
        if (error == 0 || error == FileNotFound || error == PathNotFound)
        {
            continue;
        }
        if ((error == AccessDenied || error == SharingViolation || error == LockViolation) &&
            deferToRestart(path, nullptr) != 0)
        {
            continue;
        }
        // With quiet deletion on, the failure still returns 0 but records no message.
        if (!g_quietDelete)
        {
            g_errorMessages.emplace_back(u"File Delete Error: " + path);
        }
        return 0;
    }
    return 1;
}

int CInf::renameSectionFiles(const CStr& fileList)
{
    const InfFile::Section* section = m_inf ? m_inf->section(fileList) : nullptr;
    CStr folder;
    if (getDestinationDir(fileList, folder) == 0)
    {
        return 0;
    }
    if (section == nullptr)
    {
        return 1;
    }
    for (const InfFile::Line& line : section->lines)
    {
        // Each line must hold exactly two names: field 1 is the new name and field 2 the current
        // one.
        if (line.fieldCount() != 2)
        {
            return 0;
        }
        const CStr newPath = joinPath(folder, line.fields[1]);
        const CStr oldPath = joinPath(folder, line.fields[2]);
        const std::uint32_t error = moveFile(oldPath, newPath);
        if (error == 0)
        {
            continue;
        }
        if ((error == AccessDenied || error == SharingViolation || error == LockViolation) &&
            deferToRestart(oldPath, &newPath) != 0)
        {
            continue;
        }
        recordFailure(u"File Rename Error: " + oldPath + u" --> " + newPath, error);
        return 0;
    }
    return 1;
}

int CInf::readDestinationDirs()
{
    // Cached once filled; an INF whose entries give no folder is read again on each call.
    if (!m_destinationDirs.empty())
    {
        return 1;
    }
    const InfFile::Section* section = m_inf ? m_inf->section(CStr(u"DestinationDirs")) : nullptr;
    if (section == nullptr)
    {
        return 0;
    }
    for (const InfFile::Line& line : section->lines)
    {
        CStr folder;
        for (std::size_t field = 1; field < line.fields.size(); ++field)
        {
            // Numeric fields are directory ids resolved by dirIdToPath, and other fields are
            // joined as subfolders: an id followed by "Sub" gives that id's folder plus "\Sub";
            // pieces that resolve to empty are skipped.
            const std::optional<std::int64_t> id = integer(line.fields[field]);
            const CStr piece = id ? dirIdToPath(static_cast<std::uint32_t>(*id)) : line.fields[field];
            if (piece.empty())
            {
                continue;
            }
            folder = folder.empty() ? piece : joinPath(folder, piece);
        }
        if (!folder.empty())
        {
            m_destinationDirs.emplace_back(line.key(), folder);
        }
    }
    return m_destinationDirs.empty() ? 0 : 1;
}

int CInf::getDestinationDir(const CStr& fileList, CStr& folder)
{
    folder.clear();
    if (readDestinationDirs() == 0)
    {
        return 0;
    }
    // A single entry serves every file list, whatever its key.
    if (m_destinationDirs.size() == 1)
    {
        folder = m_destinationDirs.front().second;
        return 1;
    }
    // Otherwise the list's name is matched exactly, case included, before falling back to
    // DefaultDestDir; no match fails the step.
    for (const char16_t* key : {fileList.c_str(), u"DefaultDestDir"})
    {
        for (const auto& [name, path] : m_destinationDirs)
        {
            if (name == key)
            {
                folder = path;
                return 1;
            }
        }
    }
    return 0;
}

int CInf::createFileDirectory(const CStr& filePath)
{
    const std::size_t slash = filePath.find_last_of(u'\\');
    // Passes the folder part with its separator; a bare file name needs no folder.
    return slash == std::u16string::npos ? 1 : createDirectoryTree(CStr(filePath.substr(0, slash + 1)));
}

int CInf::createDirectoryTree(const CStr& folder)
{
    CStr path = folder;
    if (!path.empty() && path.back() == u'\\')
    {
        path.pop_back();
    }
    // An empty path or a bare drive such as "C:" counts as already present.
    if (path.empty() || (path.size() == 2 && path[1] == u':'))
    {
        return 1;
    }
    std::error_code error;
    const std::filesystem::path made = local(path);
    if (std::filesystem::is_directory(made, error))
    {
        return 1;
    }
    const std::size_t slash = path.find_last_of(u'\\');
    // Missing parents are created first, recursively, from the nearest existing ancestor down.
    if (slash != std::u16string::npos && !std::filesystem::exists(made.parent_path(), error) &&
        createDirectoryTree(CStr(path.substr(0, slash))) == 0)
    {
        return 0;
    }
    // create_directory returns false for a folder that already exists, so the is_directory test
    // accepts one made in the meantime.
    return std::filesystem::create_directory(made, error) || std::filesystem::is_directory(made, error) ? 1
                                                                                                        : 0;
}

CStr CInf::dirIdToPath(std::uint32_t directoryId) const
{
    for (const Platform::InfDirectory& folder : Platform::infDirectories())
    {
        if (folder.id == directoryId)
        {
            // An unknown id, or an unset environment variable, gives empty text, which
            // readDestinationDirs skips.
            const std::optional<std::string> value = Platform::Environment::variable(folder.variable);
            return value ? wideText(*value + folder.suffix).value_or(CStr()) : CStr();
        }
    }
    return CStr();
}

int CInf::getServiceName(const CStr* section, CStr& name, std::size_t capacity) const
{
    if (!isOpen() || (section == nullptr && m_serviceSections.empty()))
    {
        return 0;
    }
    // Reads the first AddService line of the given section, or of the first indexed service
    // section when none is given.
    const InfFile::Line* line =
        m_inf->line(section != nullptr ? *section : m_serviceSections.front(), CStr(u"AddService"));
    if (line == nullptr || !line->field(1) || capacity == 0)
    {
        return 0;
    }
    name = *line->field(1);
    if (name.size() >= capacity)
    {
        // Cut to capacity - 1 units; capacity 0 has already returned 0.
        name.resize(capacity - 1);
    }
    return 1;
}

int CInf::getServiceStartType(const CStr* section, std::uint32_t& startType) const
{
    if (!isOpen() || (section == nullptr && m_serviceSections.empty()))
    {
        return 0;
    }
    const InfFile::Line* line =
        m_inf->line(section != nullptr ? *section : m_serviceSections.front(), CStr(u"AddService"));
    if (line == nullptr || !line->field(3))
    {
        return 0;
    }
    // Field 3 of AddService names the section whose StartType is read; it must parse as an
    // integer.
    const InfFile::Line* start = m_inf->line(*line->field(3), CStr(u"StartType"));
    const std::optional<std::int64_t> value =
        start && start->field(1) ? integer(*start->field(1)) : std::nullopt;
    if (!value)
    {
        return 0;
    }
    startType = static_cast<std::uint32_t>(*value);
    return 1;
}

int CInf::installServices(const CStr& section)
{
    if (section.empty() || !isOpen())
    {
        return 0;
    }
    const std::uint32_t error =
        Platform::SystemSetup::backend()->installInfServices(narrowText(m_infPath), section);
    // A service that already exists, by either error code, counts as success.
    if (error != 0 && error != ServiceExists && error != DuplicateServiceName)
    {
        recordFailure(u"Service Install Error: " + section, error);
        return 0;
    }
    return 1;
}

int CInf::installLegacyDevice(int* rebootNeeded)
{
    CStr service;
    if (getServiceName(nullptr, service, 255) == 0 || service.empty() || getClass() == nullptr)
    {
        return 0;
    }
    bool reboot = false;
    // Example: service "mydrv" gives device "LEGACY_MYDRV".
    const CStr device(u"LEGACY_" + upper(service));
    const std::uint32_t error = Platform::SystemSetup::backend()->installRootDevice(
        *getClass(), device, narrowText(m_infPath), reboot);
    // rebootNeeded is written even when the installation fails.
    if (rebootNeeded != nullptr)
    {
        *rebootNeeded = reboot ? 1 : 0;
    }
    if (error != 0)
    {
        recordFailure(u"Legacy Device Error: " + device, error);
        return 0;
    }
    return 1;
}

void CInf::createStartMenuItems()
{
    const std::optional<Platform::OperatingSystemVersion> system =
        Platform::HostSystem::operatingSystemVersion();
    // Runs only when the host's major version is 4 and the INF is open; the item list is the
    // ZyrStartMenuItems line of the first CopyFiles section, each field naming a section.
    if (!system || system->major != 4 || !isOpen())
    {
        return;
    }
    const std::shared_ptr<Platform::SystemSetupBackend> shell = Platform::SystemSetup::backend();
    const CStr programs(util::u8tou16(shell->commonProgramsFolder(), u'\uFFFD'));
    if (programs.empty() || m_copySections.empty())
    {
        return;
    }
    const InfFile::Line* items = m_inf->line(m_copySections.front(), CStr(u"ZyrStartMenuItems"));
    if (items == nullptr)
    {
        return;
    }
    auto limited = [](CStr text)
    {
        // Every text is held to MaxPath - 1 units.
        text.resize(std::min(text.size(), MaxPath - 1));
        return text;
    };
    for (std::size_t field = 1; field < items->fields.size(); ++field)
    {
        const CStr section = limited(items->fields[field]);
        auto value = [&](const char16_t* key)
        {
            const InfFile::Line* line = m_inf->line(section, CStr(key));
            return line && line->field(1) ? limited(*line->field(1)) : CStr();
        };
        Platform::Shortcut shortcut;
        const CStr name = value(u"Name");
        shortcut.description = name;
        shortcut.target = limited(CStr(expandEnvironment(value(u"Path"))));
        shortcut.arguments = value(u"Args");
        shortcut.workingDirectory = limited(CStr(expandEnvironment(value(u"WorkingDir"))));
        const CStr group = value(u"Group");
        // The INF names the group and the file below the programs folder;
        // a name that would lead out of it is not used.
        if (!isPlainName(group, true) || !isPlainName(name, false))
        {
            continue;
        }
        const CStr folder(programs + u"\\" + group);
        // The shortcut goes to "<programs>\<group>\<name>.lnk"; if the group folder cannot be
        // made, that item is skipped with no error.
        if (createDirectoryTree(folder) != 0)
        {
            shell->saveShortcut(narrowText(CStr(folder + u"\\" + name + u".lnk")), shortcut);
        }
    }
}

int CInf::writeDeviceParameters(const CStr& section)
{
    CStr service;
    // The service name comes from the first AddService section, not from the section given.
    if (section.empty() || getServiceName(nullptr, service, 2048) == 0 || service.empty())
    {
        return 0;
    }
    const CStr device(u"System\\CurrentControlSet\\Services\\" + service + u"\\Device0");
    RegistryKey key(device);
    if (key.create() == 0)
    {
        return 0;
    }
    // The Device0 key is created first, and the section's registry lines are then applied with it
    // as their root.
    return applySection(section, Platform::InfInstall::Registry, localMachineKey(device));
}
