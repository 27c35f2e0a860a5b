// INF entries answered as the system's setup functions answer them: registry
// flags, single-file copies, directory ids, byte-order marks, the deferred
// rename list, failures handed to the host, text that cannot be converted,
// and the file-queue handler.

#include "InstallerFixture.h"
#include "installer/CInf.h"

#include "platform/SystemSetup.h"
#include "support/InfReadCases.h"
#include "support/InfRegistryCases.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace InstallerTest;

namespace
{

constexpr const char* Header =
    "[Version]\nSignature=\"$Windows NT$\"\n[DestinationDirs]\nDefaultDestDir=11\n";

bool hasMessage(const char16_t* start)
{
    for (const CStr& message : CInf::errorMessages())
    {
        if (message.rfind(start, 0) == 0)
        {
            return true;
        }
    }
    return false;
}

class InfSetupTest : public InstallerFixture
{
protected:
    void package(const std::string& bytes)
    {
        write(folder() / "pkg" / "test.inf", bytes);
        write(folder() / "pkg" / "a.sys", "new a.sys");
    }
    CStr infPath() const { return CStr(u"pkg\\test.inf"); }
    Platform::RegistryKeyName key() const { return localKey(u"Software\\Zpkg"); }

    // The texts of the deferred rename list, each ended by its zero unit;
    // the last one is what follows the last zero.
    std::vector<std::u16string> pendingTexts()
    {
        const auto value = host().value(localKey(u"System\\CurrentControlSet\\Control\\Session Manager"),
                                        u"PendingFileRenameOperations");
        std::vector<std::u16string> texts(1);
        for (std::size_t at = 0; value && at + 1 < value->data.size(); at += 2)
        {
            const auto unit = static_cast<char16_t>(value->data[at] | (value->data[at + 1] << 8));
            if (unit == 0)
            {
                texts.emplace_back();
            }
            else
            {
                texts.back().push_back(unit);
            }
        }
        return texts;
    }
};

TEST_F(InfSetupTest, RegistryFlagsAsTheSystemAppliesThem)
{
    // The system's cases, and one the simulated host does not model: it
    // fails the install with its reason.
    std::vector<TestSupport::InfRegistryCase> cases = TestSupport::infRegistryCases();
    cases.push_back({"AppendIsNotModelled", "M,0x10008,more", u"M", false, 0, {}});
    for (const TestSupport::InfRegistryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool modelled = std::string_view(c.name) != "AppendIsNotModelled";
        host().deleteValue(key(), c.value);
        host().putValue(key(), u"Old", {Platform::RegistryType::Dword, {7, 0, 0, 0}});
        package(std::string(Header) + "[Install]\nAddReg=Reg\n[Reg]\nHKLM,Software\\Zpkg," + c.entry + "\n");
        CInf inf(infPath());
        EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), modelled ? 1 : 0);
        const auto value = host().value(key(), c.value);
        EXPECT_EQ(value.has_value(), c.present);
        if (value && c.present)
        {
            EXPECT_EQ(value->type, c.type);
            EXPECT_EQ(value->data, c.data);
        }
        EXPECT_EQ(hasMessage(u"Registry Error: Install (50)"), !modelled);
    }
}

// A CopyFiles field names a file-list section or, after "@", one file; an
// empty field names nothing and is passed over, as the system passes it over.
TEST_F(InfSetupTest, CopyFilesNamesASectionOrOneFile)
{
    const struct
    {
        const char* copyFiles;
        int result;
        bool copied;
        const char16_t* message;
    } cases[] = {
        {"Files", 1, true, nullptr},
        {"@a.sys", 1, true, nullptr},
        {"Files,", 1, true, nullptr},
        {"Files,,Files", 1, true, nullptr},
        {",@a.sys", 1, true, nullptr},
        {"", 1, false, nullptr},
        {"NoSuchList", 0, false, u"File Copy Error: no section NoSuchList"},
        {"@", 0, false, u"File Copy Error: no file name in @"},
        {"Files,@", 0, true, u"File Copy Error: no file name in @"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.copyFiles);
        std::filesystem::remove(driveC("Windows/system32/a.sys"));
        package(std::string(Header) + "[Install]\nCopyFiles=" + c.copyFiles + "\n[Files]\na.sys\n");
        CInf inf(infPath());
        EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), c.result);
        EXPECT_EQ(std::filesystem::exists(driveC("Windows/system32/a.sys")), c.copied);
        if (c.message != nullptr)
        {
            EXPECT_EQ(CInf::errorMessages(), std::vector<CStr>{CStr(c.message)});
        }
        else
        {
            EXPECT_TRUE(CInf::errorMessages().empty());
        }
    }
}

// The simulated host reads an INF as the system's setup functions do (the
// same cases run against the system's reader in the Windows tests).
TEST_F(InfSetupTest, SectionsAndLinesAsTheSystemReadsThem)
{
    for (const TestSupport::InfReadCase& c : TestSupport::infReadCases())
    {
        SCOPED_TRACE(c.name);
        write(folder() / "read.inf", c.text);
        std::vector<Platform::InfSection> sections;
        ASSERT_EQ(host().readInf("read.inf", sections), 0u);
        EXPECT_EQ(TestSupport::infRows(sections), c.rows);
    }
}

// An empty field of a list of registry sections names nothing and is passed
// over, as the system passes it over (the Windows tests show it there).
TEST_F(InfSetupTest, AnEmptyRegistryListFieldIsPassedOver)
{
    for (const char* list : {"Reg,", ",Reg", "Reg,,Reg"})
    {
        host().deleteValue(key(), u"N");
        package(std::string(Header) + "[Install]\nAddReg=" + list +
                "\n[Reg]\nHKLM,Software\\Zpkg,N,0x10001,5\n");
        EXPECT_EQ(CInf(infPath()).installSections(CStr(u"Install"), nullptr, false), 1) << list;
        EXPECT_TRUE(host().value(key(), u"N").has_value()) << list;
    }
}

// A file list whose header appears twice is one list: the files of both
// blocks are copied.
TEST_F(InfSetupTest, ARepeatedFileListCopiesTheFilesOfEveryBlock)
{
    package(std::string(Header) + "[Files]\na.sys\n[Install]\nCopyFiles=Files\n[Files]\nb.sys\n");
    write(folder() / "pkg" / "b.sys", "new b.sys");
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 1);
    EXPECT_EQ(read(driveC("Windows/system32/a.sys")), "new a.sys");
    EXPECT_EQ(read(driveC("Windows/system32/b.sys")), "new b.sys");
}

TEST_F(InfSetupTest, EveryDirectoryIdOfTheTable)
{
    TestSupport::setVariable("ALLUSERSPROFILE", "C:\\ProgramData");
    TestSupport::setVariable("ProgramFiles", "C:\\Program Files");
    package(Header);
    const CInf inf(infPath());
    const struct
    {
        std::uint32_t id;
        const char16_t* folder;
    } cases[] = {
        {10, u"C:\\Windows"},
        {11, u"C:\\Windows\\system32"},
        {12, u"C:\\Windows\\system32\\drivers"},
        {17, u"C:\\Windows\\inf"},
        {18, u"C:\\Windows\\help"},
        {20, u"C:\\Windows\\fonts"},
        {24, u"C:"},
        {50, u"C:\\Windows\\system"},
        {16406, u"C:\\ProgramData"},
        {16407, u"C:\\ProgramData\\Start Menu\\Programs"},
        {16408, u"C:\\ProgramData\\Start Menu\\Programs\\Startup"},
        {16409, u"C:\\ProgramData\\Desktop"},
        {16415, u"C:\\ProgramData\\Favorites"},
        {16419, u"C:\\ProgramData\\Application Data"},
        {16422, u"C:\\Program Files"},
        {16427, u"C:\\Program Files\\Common"},
        {16410, u""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(inf.dirIdToPath(c.id), CStr(c.folder)) << c.id;
    }
}

TEST_F(InfSetupTest, AUtf8ByteOrderMarkIsNotPartOfTheFirstSection)
{
    package(std::string("\xEF\xBB\xBF") + "[Version]\nSignature=\"$Windows NT$\"\nClass=ZClass\n");
    const CInf inf(infPath());
    ASSERT_NE(inf.getSignature(), nullptr);
    EXPECT_EQ(*inf.getClass(), CStr(u"ZClass"));
}

TEST_F(InfSetupTest, AnUnterminatedRenameListIsMendedBeforePairsAreAdded)
{
    // One pair whose last text lacks its zero unit and the list's end.
    std::vector<std::uint8_t> existing;
    for (char16_t c : std::u16string(u"\\??\\C:\\x.tmp\0!\\??\\C:\\x", 22))
    {
        existing.push_back(static_cast<std::uint8_t>(c));
        existing.push_back(0);
    }
    host().putValue(localKey(u"System\\CurrentControlSet\\Control\\Session Manager"),
                    u"PendingFileRenameOperations", {Platform::RegistryType::MultiString, existing});
    package(std::string(Header) + "[Install]\nDelFiles=Gone\n[Gone]\nold.dll,,,1\n");
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 1);
    EXPECT_EQ(pendingTexts(),
              (std::vector<std::u16string>{u"\\??\\C:\\x.tmp", u"!\\??\\C:\\x",
                                           u"\\??\\C:\\Windows\\system32\\old.dll", u"", u"", u""}));
}

TEST_F(InfSetupTest, FailedStepsHandTheirMessagesToTheHost)
{
    package(std::string(Header) + "[Rename]\nRenFiles=Ren\n[Ren]\nnew.dll,absent.dll\n"
                                  "[Service]\nAddService=zsvc,2,NoInstallSection\n");
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Rename"), nullptr, false), 0);
    EXPECT_TRUE(hasMessage(u"File Rename Error: C:\\Windows\\system32\\absent.dll --> "));
    EXPECT_EQ(inf.installServices(CStr(u"Service")), 0);
    EXPECT_TRUE(hasMessage(u"Service Install Error: Service (13)"));

    // A driver class the host has no setup class for: no legacy device.
    package("[Version]\nSignature=\"$Windows NT$\"\nClass=ZUnknownClass\n"
            "ClassGUID={5A59A000-0000-4000-8000-0000000000AB}\n[DestinationDirs]\nDefaultDestDir=11\n"
            "[Device]\n[Device.Services]\nAddService=zsvc,2,Svc\n"
            "[Svc]\nServiceType=1\nStartType=3\nServiceBinary=%12%\\a.sys\n");
    EXPECT_EQ(CInf(infPath()).installSections(CStr(u"Device"), nullptr, false), 0);
    EXPECT_TRUE(hasMessage(u"Legacy Device Error: LEGACY_ZSVC ("));
}

TEST_F(InfSetupTest, TextThatCannotBeConvertedFailsItsFileOnly)
{
    // A file name with an unpaired surrogate: its copy fails, the install
    // goes on to the registry line.
    package(utf16(u"[Version]\nSignature=x\n[DestinationDirs]\nDefaultDestDir=11\n"
                  u"[Install]\nCopyFiles=Files\nAddReg=Reg\n[Files]\nz\xD800\n"
                  u"[Reg]\nHKLM,Software\\Zpkg,Done,0x10001,1\n"));
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 0);
    EXPECT_TRUE(hasMessage(u"File Copy Error: "));

    // A file shorter than its first UTF-8 sequence cannot be read.
    package("\xC3");
    EXPECT_FALSE(CInf(infPath()).isOpen());
}

TEST_F(InfSetupTest, AZeroInAUtf16FieldEndsThePathTheDeferredRenameRecords)
{
    static constexpr char16_t Text[] = u"[Version]\nSignature=x\n[DestinationDirs]\nDefaultDestDir=11\n"
                                       u"[Install]\nRenFiles=Ren\n[Ren]\nnew.dll,old.dll\0tail\n";
    package(utf16(std::u16string(Text, std::size(Text) - 1)));
    write(driveC("Windows/system32/old.dll"), "x");
    host().setFileInUse("C:\\Windows\\system32\\old.dll");
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 1);
    EXPECT_EQ(pendingTexts(),
              (std::vector<std::u16string>{u"\\??\\C:\\Windows\\system32\\old.dll",
                                           u"!\\??\\C:\\Windows\\system32\\new.dll", u"", u""}));
}

TEST_F(InfSetupTest, TheFileQueueHandlerRecordsErrorsAndCountsMediaRequests)
{
    package(std::string(Header) + "[Install]\n");
    CInf inf(infPath());
    const Platform::FileQueuePaths paths{u"C:\\t.sys", u"C:\\s.sys", 5, 0};
    const auto param = reinterpret_cast<std::uintptr_t>(&paths);
    EXPECT_EQ(CInf::fileQueueCallback(&inf, Platform::FileQueue::NeedMedia, 0, 0), 1u);
    EXPECT_FALSE(CInf::errorFlag());
    EXPECT_EQ(CInf::fileQueueCallback(&inf, Platform::FileQueue::NeedMedia, 0, 0), Platform::FileQueue::Skip);
    EXPECT_TRUE(CInf::errorFlag());
    EXPECT_EQ(CInf::fileQueueCallback(&inf, Platform::FileQueue::CopyError, param, 0),
              Platform::FileQueue::Skip);
    EXPECT_EQ(CInf::fileQueueCallback(&inf, Platform::FileQueue::DeleteError, param, 0),
              Platform::FileQueue::Skip);
    const std::vector<CStr>& messages = CInf::errorMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(std::vector<CStr>(messages.end() - 2, messages.end()),
              (std::vector<CStr>{CStr(u"File Copy Error: C:\\s.sys --> C:\\t.sys"),
                                 CStr(u"File Delete Error: C:\\t.sys")}));
    EXPECT_EQ(CInf::fileQueueCallback(&inf, Platform::FileQueue::OperationDelayed, 0, 0), 1u);
    EXPECT_EQ(inf.rebootFlag(), 1);
    // The error flag fails the install; installSection resets the count.
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 0);
    EXPECT_EQ(CInf::mediaRequests(), 0u);
    EXPECT_EQ(CInf(infPath()).installSections(CStr(u"Install"), nullptr, false), 1);
}

} // namespace
