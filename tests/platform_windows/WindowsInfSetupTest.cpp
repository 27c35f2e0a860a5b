// Setup information files through the system's setup functions: an INF read
// section by section and line by line, and its registry entries installed
// from a section.

#include "platform/SystemError.h"
#include "platform/windows/WideText.h"
#include "platform/windows/backend/WindowsSystemSetup.h"
#include "support/InfReadCases.h"
#include "support/InfRegistryCases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

namespace
{

using Platform::InfSection;
using Platform::RegistryKeyName;
using Platform::RegistryRoot;
using Platform::RegistryValue;
using Platform::Windows::WindowsSystemSetup;

class WindowsInfSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder =
            std::filesystem::temp_directory_path() / ("ef-inf-" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::create_directories(m_folder);
        // Written in binary so the CRLF line ends reach the file as given; [Install] names [Files]
        // and [Reg], and [Strings] supplies the text for %Title%.
        std::ofstream(m_folder / "test.inf", std::ios::binary)
            << "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=ZTest\r\n"
               "[Install]\r\nCopyFiles=Files\r\nAddReg=Reg\r\n"
               "[Files]\r\na.sys,,,0x10\r\n"
               "[Reg]\r\nHKR,,Count,0x10001,78,0,0,0\r\nHKR,,Name,,\"%Title%\"\r\n"
               "[Strings]\r\nTitle=\"Z Test\"\r\n";
        // Every HKR line of an installed section lands below this key, which is where the install
        // tests read their values back.
        m_key = RegistryKeyName{RegistryRoot::CurrentUser, u"", u"Software\\EfInfSetupTest"};
        m_setup.createKey(m_key, false);
    }
    void TearDown() override
    {
        // Removes the key along with any values a failed test left behind.
        m_setup.deleteKey(m_key);
        // The error_code overload keeps a folder that cannot be removed from throwing out of
        // TearDown.
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    void writeInf(const std::string& text) const
    {
        // The file is truncated, so a shorter text leaves nothing of the previous INF behind.
        std::ofstream(m_folder / "test.inf", std::ios::binary | std::ios::trunc) << text;
    }
    // The setup calls take UTF-8 paths, so the wide form of the path is converted.
    std::string infPath() const { return Platform::WideText::toUtf8((m_folder / "test.inf").wstring()); }

    std::filesystem::path m_folder;
    RegistryKeyName m_key;
    WindowsSystemSetup m_setup;
};

TEST_F(WindowsInfSetupTest, ReadsSectionsLinesAndFields)
{
    std::vector<InfSection> sections;
    // The sections come back in file order, each holding its lines, and each line holding its
    // fields.
    ASSERT_EQ(m_setup.readInf(infPath(), sections), Platform::SystemError::Success);
    std::vector<std::u16string> names;
    for (const InfSection& section : sections)
    {
        names.push_back(section.name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Version", u"Install", u"Files", u"Reg", u"Strings"}));
    // [Install] has two lines, CopyFiles and AddReg; a key=value line splits into the key and then
    // the value.
    ASSERT_EQ(sections[1].lines.size(), 2u);
    EXPECT_EQ(sections[1].lines[0].fields, (std::vector<std::u16string>{u"CopyFiles", u"Files"}));
    ASSERT_FALSE(sections[2].lines.empty());
    // The [Files] line has no key, so field 0 is the key's place and 0x10, the fourth comma field,
    // sits at index 4 after a.sys and two empty fields.
    ASSERT_GE(sections[2].lines[0].fields.size(), 5u);
    EXPECT_EQ(sections[2].lines[0].fields[4], u"0x10");
    // A file that does not exist is a failure, not an empty list of sections.
    EXPECT_NE(m_setup.readInf(infPath() + ".missing", sections), Platform::SystemError::Success);
}

// The reading the simulated host's reader is held to (the same cases run
// there): a repeated header is one section, a one-field line without a key
// has it as its key, quotes as the parser takes them.
TEST_F(WindowsInfSetupTest, SectionsAndLinesAsTheSimulatedHostReadsThem)
{
    for (const TestSupport::InfReadCase& c : TestSupport::infReadCases())
    {
        SCOPED_TRACE(c.name);
        // Each round replaces the file, so every case is read on its own.
        writeInf(c.text);
        std::vector<InfSection> sections;
        ASSERT_EQ(m_setup.readInf(infPath(), sections), Platform::SystemError::Success);
        // infRows flattens the sections into the row form the shared cases use, so both hosts are
        // held to one expectation.
        EXPECT_EQ(TestSupport::infRows(sections), c.rows);
    }
}

TEST_F(WindowsInfSetupTest, InstallsTheRegistryEntriesOfASection)
{
    ASSERT_EQ(m_setup.installInfSection(infPath(), u"Install", Platform::InfInstall::Registry, m_key,
                                        Platform::WideText::toUtf8(m_folder.wstring())),
              Platform::SystemError::Success);
    RegistryValue count;
    ASSERT_EQ(m_setup.queryValue(m_key, u"Count", count), Platform::SystemError::Success);
    EXPECT_EQ(count.type, Platform::RegistryType::Dword);
    // With 0x10001 the data fields are hexadecimal bytes, so 78,0,0,0 stores 0x78 = 120 as a
    // little-endian DWORD.
    EXPECT_EQ(count.data, (std::vector<std::uint8_t>{120, 0, 0, 0}));
    RegistryValue name;
    ASSERT_EQ(m_setup.queryValue(m_key, u"Name", name), Platform::SystemError::Success);
    // Only the type is checked; the text itself comes from %Title% in [Strings].
    EXPECT_EQ(name.type, Platform::RegistryType::String);
    m_setup.deleteValue(m_key, u"Count");
    m_setup.deleteValue(m_key, u"Name");
}

// An empty field of a list of registry sections is passed over, as the
// simulated host passes it over.
TEST_F(WindowsInfSetupTest, AnEmptyRegistryListFieldIsPassedOver)
{
    // The three forms put the empty field at the end, at the start, and between two names of the
    // same section.
    for (const char* list : {"Reg,", ",Reg", "Reg,,Reg"})
    {
        // Cleared first, so a value left by the previous form cannot make this form's query pass.
        m_setup.deleteValue(m_key, u"N");
        writeInf(std::string("[Version]\r\nSignature=\"$Windows NT$\"\r\n[Install]\r\nAddReg=") + list +
                 "\r\n[Reg]\r\nHKR,,N,0x10001,5\r\n");
        EXPECT_EQ(m_setup.installInfSection(infPath(), u"Install", Platform::InfInstall::Registry, m_key,
                                            Platform::WideText::toUtf8(m_folder.wstring())),
                  Platform::SystemError::Success)
            << list;
        RegistryValue value;
        // The value being there shows that [Reg] was still applied despite the empty field.
        EXPECT_EQ(m_setup.queryValue(m_key, u"N", value), Platform::SystemError::Success) << list;
    }
    m_setup.deleteValue(m_key, u"N");
}

TEST_F(WindowsInfSetupTest, RegistryFlagsAsTheSimulatedHostAppliesThem)
{
    for (const TestSupport::InfRegistryCase& c : TestSupport::infRegistryCases())
    {
        SCOPED_TRACE(c.name);
        // Cleared before each case, so a case that expects no value is not fooled by a value an
        // earlier case wrote.
        m_setup.deleteValue(m_key, c.value);
        // Every case runs against a key that already holds a value, Old, set to 7.
        m_setup.setValue(m_key, u"Old", {Platform::RegistryType::Dword, {7, 0, 0, 0}});
        writeInf(std::string("[Version]\r\nSignature=\"$Windows NT$\"\r\n[Install]\r\nAddReg=Reg\r\n"
                             "[Reg]\r\nHKR,,") +
                 c.entry + "\r\n");
        EXPECT_EQ(m_setup.installInfSection(infPath(), u"Install", Platform::InfInstall::AllButFiles, m_key,
                                            Platform::WideText::toUtf8(m_folder.wstring())),
                  Platform::SystemError::Success);
        RegistryValue value;
        const bool present = m_setup.queryValue(m_key, c.value, value) == Platform::SystemError::Success;
        EXPECT_EQ(present, c.present);
        // Type and data are compared only when both sides agree that the value exists; any
        // disagreement has already failed on the line above.
        if (present && c.present)
        {
            EXPECT_EQ(value.type, c.type);
            EXPECT_EQ(value.data, c.data);
        }
        m_setup.deleteValue(m_key, c.value);
    }
    m_setup.deleteValue(m_key, u"Old");
}

TEST_F(WindowsInfSetupTest, ServicesAddedAndDeletedFromASection)
{
    if (m_setup.openServiceManager({}) != Platform::SystemError::Success)
    {
        GTEST_SKIP() << "no service control manager";
    }
    // The process id keeps the service name apart from that of another test process.
    const std::string name = "EfInfService" + std::to_string(::GetCurrentProcessId());
    // The binary path does not exist, so the service can be registered but never run; [Add] adds
    // it through [Svc], and [Delete] removes it.
    writeInf("[Version]\r\nSignature=\"$Windows NT$\"\r\n[Add]\r\nAddService=" + name +
             ",2,Svc\r\n[Svc]\r\nServiceType=0x10\r\nStartType=3\r\nErrorControl=1\r\n"
             "ServiceBinary=C:\\no-such-folder\\no-such-service.exe\r\n[Delete]\r\nDelService=" +
             name + "\r\n");
    // The name is ASCII, so widening each char gives its UTF-16 form.
    const std::u16string service(name.begin(), name.end());
    ASSERT_EQ(m_setup.installInfServices(infPath(), u"Add"), Platform::SystemError::Success);
    std::uint32_t state = 0;
    EXPECT_EQ(m_setup.queryServiceState({}, service, state), Platform::SystemError::Success);
    EXPECT_EQ(state, Platform::ServiceState::Stopped);
    EXPECT_EQ(m_setup.installInfServices(infPath(), u"Delete"), Platform::SystemError::Success);
    // After [Delete] has run, the service can no longer be queried.
    EXPECT_NE(m_setup.queryServiceState({}, service, state), Platform::SystemError::Success);
    // Cleanup for runs where [Delete] failed; its result is ignored.
    m_setup.deleteService({}, service);
}

TEST_F(WindowsInfSetupTest, AUtf8ByteOrderMarkIsNotPartOfTheFirstSection)
{
    // The three leading bytes are the UTF-8 byte order mark.
    writeInf("\xEF\xBB\xBF[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=ZClass\r\n");
    std::vector<InfSection> sections;
    ASSERT_EQ(m_setup.readInf(infPath(), sections), Platform::SystemError::Success);
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections[0].name, u"Version");
    // Both Signature and Class are read, so the mark did not disturb the lines after the header
    // either.
    ASSERT_EQ(sections[0].lines.size(), 2u);
    EXPECT_EQ(sections[0].lines[1].fields, (std::vector<std::u16string>{u"Class", u"ZClass"}));
}

} // namespace
