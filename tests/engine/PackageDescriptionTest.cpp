// The package description files as the component base class reads them.

#include "EngineFixture.h"

#include "engine/TavFlash.h"
#include "installer/CBaseComponent.h"
#include "installer/CComponent.h"

#include "common/UtfConversion.h"

#include <cstring>

using namespace EngineTest;

namespace
{

// A name for the test, the device text given to pciHardwareId and the id it must form.
struct HardwareIdCase
{
    const char* name;
    const char16_t* text;
    const char16_t* id;
};

void PrintTo(const HardwareIdCase& c, std::ostream* out)
{
    *out << c.name;
}

class PciHardwareIdTest : public ::testing::TestWithParam<HardwareIdCase>
{
};

TEST_P(PciHardwareIdTest, FormsTheSystemsId)
{
    // In these cases the text's length picks the form. 7 characters get a leading '*'. 8
    // characters split into vendor and device, "1234ABCD" giving VEN_1234&DEV_ABCD. 16 characters
    // add the last 8 as a subsystem with its halves swapped, "56789ABC" becoming SUBSYS_9ABC5678.
    // A length of 4 gives an empty id.
    EXPECT_EQ(pciHardwareId(CStr(GetParam().text)), CStr(GetParam().id));
}

INSTANTIATE_TEST_SUITE_P(Lengths, PciHardwareIdTest,
                         ::testing::Values(HardwareIdCase{"Eisa", u"ABC1234", u"*ABC1234"},
                                           HardwareIdCase{"VendorAndDevice", u"1234ABCD",
                                                          u"PCI\\VEN_1234&DEV_ABCD"},
                                           HardwareIdCase{"WithSubsystem", u"1234ABCD56789ABC",
                                                          u"PCI\\VEN_1234&DEV_ABCD&SUBSYS_9ABC5678"},
                                           HardwareIdCase{"OtherLength", u"1234", u""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OsProductWord, ReadsTheEditionTable)
{
    // An empty name answers 0xFFFF and "workstation" answers 0; the two edition names are given in
    // mixed case.
    EXPECT_EQ(getOsProductWord(CStr(u"")), 0xFFFF);
    EXPECT_EQ(getOsProductWord(CStr(u"DCR2Core")), 0x0408);
    EXPECT_EQ(getOsProductWord(CStr(u"sbsr2")), 0x0204);
    EXPECT_EQ(getOsProductWord(CStr(u"workstation")), 0);
}

// A component over a package folder: the files are written to the current
// folder, then the base class reads them.
class PackageFileTest : public EngineFixture
{
protected:
    // Wraps the body in a zyr_package root and writes it as zrpackage.xml before Initialize reads
    // the folder. ASSERT_EQ inside this helper returns only from load, so a test that calls it
    // goes on after a failed start.
    void load(const std::string& body)
    {
        writeFile(m_folder / "zrpackage.xml",
                  "<?xml version=\"1.0\"?>\n<zyr_package>" + body + "</zyr_package>");
        ASSERT_EQ(m_component.Initialize(), 1);
    }

    // The buffer is zeroed first and holds 256 characters, so the text returned ends at the first
    // null and is empty when GetProperty writes nothing; the answer comes back through result.
    std::u16string property(std::uint32_t id, const char16_t* language, int& result)
    {
        char16_t text[256] = {};
        result = m_component.GetProperty(id, text, 256, language);
        return text;
    }

    // One component per test; Initialize reads whatever files have been written by the time it is
    // called.
    CBaseComponent m_component;
};

TEST_F(PackageFileTest, TakesTheFirstFileThatHoldsAPackage)
{
    // zra.xml has another root and zrc.xml is not XML; zrb.xml, the one file with a zyr_package
    // root, supplies the version.
    writeFile(m_folder / "zra.xml", "<?xml version=\"1.0\"?><other/>");
    writeFile(m_folder / "zrb.xml",
              "<?xml version=\"1.0\"?><zyr_package><version value=\"1.5\"/></zyr_package>");
    writeFile(m_folder / "zrc.xml", "not xml");
    ASSERT_EQ(m_component.Initialize(), 1);
    char16_t version[16] = {};
    // Property 4 answers the version value.
    EXPECT_EQ(m_component.GetProperty(4, version, 16, u"en"), 1);
    EXPECT_EQ(std::u16string(version), u"1.5");
}

// nameResult and nameText are what property 1 must give for the language; descriptionResult is
// what property 2 must answer.
struct LanguageCase
{
    const char* name;
    const char16_t* language;
    int nameResult;
    const char16_t* nameText;
    int descriptionResult;
};

void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

class PackageLanguageTest : public PackageFileTest, public ::testing::WithParamInterface<LanguageCase>
{
};

TEST_P(PackageLanguageTest, ChoosesTheTranslation)
{
    // The English description is in a CDATA section and the French one is plain text; the table
    // expects 1 for the English description and 0 for the French one.
    load("<name><name_xlate lang=\"en\">Name</name_xlate><name_xlate lang=\"fr\">Nom</name_xlate></name>"
         "<description><description_xlate lang=\"en\"><![CDATA[Text]]></description_xlate>"
         "<description_xlate lang=\"fr\">plain</description_xlate></description>");
    const LanguageCase& c = GetParam();
    int result = 0;
    // The language is matched regardless of case ("FR" finds "fr"), and a language without a
    // translation gets the English text.
    const std::u16string name = property(1, c.language, result);
    EXPECT_EQ(result, c.nameResult);
    EXPECT_EQ(name, c.nameText);
    property(2, c.language, result);
    EXPECT_EQ(result, c.descriptionResult);
}

INSTANTIATE_TEST_SUITE_P(Languages, PackageLanguageTest,
                         ::testing::Values(LanguageCase{"FrenchInCapitals", u"FR", 1, u"Nom", 0},
                                           LanguageCase{"GermanFallsBackToEnglish", u"de", 1, u"Name", 1},
                                           LanguageCase{"English", u"en", 1, u"Name", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageFileTest, NameWithoutEnglishFailsForAnotherLanguage)
{
    load("<name><name_xlate lang=\"fr\">Nom</name_xlate></name>");
    // Starts at 1 so the test sees GetProperty set it to 0.
    int result = 1;
    EXPECT_EQ(property(1, u"de", result), u"");
    EXPECT_EQ(result, 0);
}

TEST_F(PackageFileTest, InstallCapsAndRebootFlag)
{
    load("<installation><install><install_caps silent=\"No\"/><reboot_required value=\"YES\"/></install>"
         "</installation>");
    // Set to -1 first so each call shows whether it wrote the flag; properties 6 to 9 take a
    // 4-byte integer and no language.
    std::int32_t flag = -1;
    // silent="No" answers 0 and writes 0 into the flag.
    EXPECT_EQ(m_component.GetProperty(6, &flag, 4, nullptr), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(m_component.GetProperty(7, &flag, 4, nullptr), 0);
    // reboot_required "YES" answers 1 and writes 1, and rebootRequired agrees.
    EXPECT_EQ(m_component.GetProperty(8, &flag, 4, nullptr), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m_component.rebootRequired(), 1);
    EXPECT_EQ(m_component.GetProperty(9, &flag, 4, nullptr), 0);
}

TEST_F(PackageFileTest, SupportedDevicesKeepNoEmptyId)
{
    // Four device groups: a PCI device with vendor and device, a pci one with a vendor alone, a
    // pnp one with an empty id and a scsi one. Only the first gives a supported id, and only the
    // last gives a SCSI id.
    load("<prerequisites><supported_devices>"
         "<supported_devices_and><supported_device type=\"PCI\">"
         "<supported_device_data name=\"ven\">1234</supported_device_data>"
         "<supported_device_data "
         "name=\"dev\">ABCD</supported_device_data></supported_device></supported_devices_and>"
         "<supported_devices_and><supported_device type=\"pci\">"
         "<supported_device_data "
         "name=\"ven\">1234</supported_device_data></supported_device></supported_devices_and>"
         "<supported_devices_and><supported_device type=\"pnp\">"
         "<supported_device_data "
         "name=\"id\"></supported_device_data></supported_device></supported_devices_and>"
         "<supported_devices_and><supported_device type=\"scsi\">"
         "<supported_device_data name=\"id\">SIMSTOR DE-24</supported_device_data></supported_device>"
         "</supported_devices_and>"
         "</supported_devices><supported_operating_systems>"
         "<supported_operating_system platform=\"nt_x86-64\" major=\"6\" edition=\"dc\"/>"
         "</supported_operating_systems></prerequisites>");
    ASSERT_EQ(m_component.supportedIds().size(), 1u);
    EXPECT_EQ(m_component.supportedIds()[0], CStr(u"PCI\\VEN_1234&DEV_ABCD"));
    ASSERT_EQ(m_component.scsiIds().size(), 1u);
    ASSERT_EQ(m_component.supportedOs().size(), 1u);
    EXPECT_EQ(m_component.supportedOs()[0].major, 6);
    // The operating system names no minor version, which reads as -1.
    EXPECT_EQ(m_component.supportedOs()[0].minor, -1);
    EXPECT_EQ(m_component.supportedOs()[0].editionMask, 0x040F);
    // The hardware the package names cannot be found without the installer
    // library's present-device list.
    EXPECT_EQ(m_component.isSupportedHardwarePresent(), 0);
}

TEST_F(PackageFileTest, ExpectedPathIsTheFirstCandidateThatExists)
{
    // Two candidate folders: one, which is never created, and two, written with a trailing
    // backslash; only two holds a.sys.
    const std::string keys =
        "<sw_keys><sw_keys_and><sw_key name=\"a.sys\"><sw_key_expectedpath>" + m_folder.string() +
        "/one</sw_key_expectedpath></sw_key></sw_keys_and>"
        "<sw_keys_and><sw_key><sw_key_expectedpath>" +
        m_folder.string() + "/two\\</sw_key_expectedpath></sw_key></sw_keys_and></sw_keys>";
    writeFile(m_folder / "two" / "a.sys", "x");
    load(keys);
    // The result is the candidate text with a.sys appended directly, so the trailing backslash
    // stays as the separator.
    EXPECT_EQ(m_component.expectedFilePath(), CStr(util::u8tou16(m_folder.string() + "/two\\a.sys", u'?')));
}

TEST_F(PackageFileTest, InstallFileTakesTheGeneralInfElement)
{
    // The file holds an older inf_file_nt5 element and a general inf_file element; the general one
    // supplies the file, type and section.
    writeFile(m_folder / "install.xml",
              "<?xml version=\"1.0\"?><zyr_install><inf_information>"
              "<inf_file_nt5 filename=\"old.inf\" type=\"LEGACY\"/>"
              "<inf_file filename=\"new.inf\" type=\"pnp\" section=\"Install\" service_name=\"svc\"/>"
              "</inf_information><ShellExecute><ShellExecute_Info "
              "file=\"setup.exe\"/></ShellExecute></zyr_install>");
    ASSERT_EQ(m_component.Initialize(), 1);
    EXPECT_EQ(m_component.getInfFile(), CStr(u"new.inf"));
    // Type "pnp" reads as 2.
    EXPECT_EQ(m_component.installType(), 2);
    EXPECT_EQ(m_component.infSection(), CStr(u"Install"));
    // The base installation cannot reach an installer library here, and the
    // post-install program is never started.
    char16_t text[128] = {};
    // Install answers 0 and writes its message, at most 128 characters, into the buffer.
    EXPECT_EQ(m_component.Install(0, nullptr, text, 128, u"en"), 0);
    EXPECT_EQ(std::u16string(text), u"An error occurred during the ShellExecute command.");
}

// A file that cannot be parsed fails the start and is named with the
// reader's own text on standard error (no log is open yet).
TEST_F(PackageFileTest, BrokenPackageFileFailsTheStart)
{
    // The mismatched tag makes install.xml unparseable, and that fails the start, unlike an
    // unreadable package file.
    writeFile(m_folder / "install.xml", "<zyr_install><broken></zyr_install>");
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_component.Initialize(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Install file cannot be read: install.xml: line 1, column 24: mismatched tag\n");
}

TEST_F(PackageFileTest, UnreadablePackageFileIsNamed)
{
    writeFile(m_folder / "zrbroken.xml", "<?xml version=\"1.0\"?>\n<zyr_package>\n<name>");
    testing::internal::CaptureStderr();
    // The broken package file is reported, but the start still answers 1.
    EXPECT_EQ(m_component.Initialize(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Package description file cannot be read: zrbroken.xml: line 3, column 7: no element found\n");
}

} // namespace
