// Environment values that are not UTF-8, as a POSIX system may hold them:
// the folder they name is empty, and nothing is thrown.

#include "installer/CInf.h"
#include "installer/InstallerFixture.h"

#include "support/Variables.h"

using InstallerTest::InstallerFixture;

namespace
{

class InfEnvironmentTest : public InstallerFixture
{
};

TEST_F(InfEnvironmentTest, AValueShorterThanItsFirstUtf8SequenceNamesNoFolder)
{
    write(folder() / "pkg" / "test.inf", "[Version]\nSignature=\"$Windows NT$\"\n");
    const TestSupport::ScopedVariable drive("SystemDrive", "\xC3");
    const CInf inf(CStr(u"pkg\\test.inf"));
    EXPECT_EQ(inf.dirIdToPath(24), CStr());
    EXPECT_EQ(inf.dirIdToPath(11), CStr(u"C:\\Windows\\system32"));
}

} // namespace
