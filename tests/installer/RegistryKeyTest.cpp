// Registry keys over the simulated host's registry.

#include "installer/RegistryKey.h"
#include "InstallerFixture.h"

#include <vector>

using namespace InstallerTest;

namespace
{

class RegistryKeyTest : public InstallerFixture
{
};

TEST_F(RegistryKeyTest, ValuesAreWrittenReadAndDeleted)
{
    RegistryKey key(CStr(u"Software\\Vendorless\\Settings"));
    ASSERT_EQ(key.writeDword(CStr(u"Count"), 7), 1);
    ASSERT_EQ(key.writeValue(CStr(u"Name"), CStr(u"alpha"), Platform::RegistryType::String), 1);
    std::uint32_t count = 0;
    CStr name;
    // The lookup ignores letter case: "count" finds the value written as "Count".
    EXPECT_EQ(key.readDword(CStr(u"count"), count), 1);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(key.readString(CStr(u"Name"), name), 1);
    EXPECT_EQ(name, CStr(u"alpha"));
    // A text is not a number, nor a number a text.
    EXPECT_EQ(key.readDword(CStr(u"Name"), count), 0);
    EXPECT_EQ(key.readString(CStr(u"Count"), name), 0);

    EXPECT_EQ(key.deleteValue(CStr(u"Count")), 1);
    EXPECT_EQ(key.readDword(CStr(u"Count"), count), 0);
    // Reading the deleted value leaves this error code, and a second delete of the same value
    // answers 0.
    EXPECT_EQ(key.lastError(), 2u);
    EXPECT_EQ(key.deleteValue(CStr(u"Count")), 0);
}

TEST_F(RegistryKeyTest, ValuesCarryTheirTrueByteCounts)
{
    RegistryKey key(CStr(u"Software\\Vendorless"));
    ASSERT_EQ(key.writeValue(CStr(u"Path"), CStr(u"C:\\x"), Platform::RegistryType::ExpandString), 1);
    ASSERT_EQ(key.writeMultiString(CStr(u"Suites"), {CStr(u"ab"), CStr(u"cde")}), 1);
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(key.writeBytes(CStr(u"Blob"), bytes, Platform::RegistryType::Binary), 1);

    // The raw values come straight from the simulated host under the LocalMachine root, which
    // shows where a key named without a machine is written.
    const auto path = host().value(localKey(u"Software\\Vendorless"), u"Path");
    const auto suites = host().value(localKey(u"Software\\Vendorless"), u"Suites");
    const auto blob = host().value(localKey(u"Software\\Vendorless"), u"Blob");
    ASSERT_TRUE(path && suites && blob);
    EXPECT_EQ(path->data.size(), 10u);           // four characters and the terminator
    EXPECT_EQ(suites->data.size(), 16u);         // "ab\0cde\0\0" in wide characters
    EXPECT_EQ(blob->data.size(), sizeof(bytes)); // not nine bytes whatever the type

    std::vector<CStr> texts;
    EXPECT_EQ(key.readMultiString(CStr(u"Suites"), texts), 1);
    EXPECT_EQ(texts, (std::vector<CStr>{CStr(u"ab"), CStr(u"cde")}));
    // An empty text would end the list early: refused.
    EXPECT_EQ(key.writeMultiString(CStr(u"Bad"), {CStr(u"a"), CStr(), CStr(u"b")}), 0);
}

// The read buffer holds a text of 129 characters with its terminator but not one of 130, whose
// read answers 0.
TEST_F(RegistryKeyTest, ATextLongerThanTheReadBufferIsNotRead)
{
    RegistryKey key(CStr(u"Software\\Vendorless"));
    ASSERT_EQ(key.writeValue(CStr(u"Fits"), CStr(std::u16string(129, u'x')), Platform::RegistryType::String),
              1);
    ASSERT_EQ(key.writeValue(CStr(u"Long"), CStr(std::u16string(130, u'x')), Platform::RegistryType::String),
              1);
    CStr text;
    EXPECT_EQ(key.readString(CStr(u"Fits"), text), 1);
    EXPECT_EQ(text.size(), 129u);
    EXPECT_EQ(key.readString(CStr(u"Long"), text), 0);
}

// A tree with values two levels deep and a key with no values; "Software\Treetop" starts with the
// same text as "Software\Tree" but is not below it.
TEST_F(RegistryKeyTest, DeleteKeyRemovesTheWholeTree)
{
    host().putValue(localKey(u"Software\\Tree\\A\\A1"), u"v", dword(1));
    host().putValue(localKey(u"Software\\Tree\\A\\A2\\Deep"), u"v", dword(2));
    host().putKey(localKey(u"Software\\Tree\\B"));
    host().putKey(localKey(u"Software\\Treetop"));

    RegistryKey key(CStr(u"Software\\Tree"));
    EXPECT_EQ(key.deleteKey(), 1);
    EXPECT_FALSE(host().hasKey(localKey(u"Software\\Tree")));
    EXPECT_FALSE(host().hasKey(localKey(u"Software\\Tree\\A\\A2\\Deep")));
    // Treetop survives, so the deletion follows whole path parts, not a shared text prefix.
    EXPECT_TRUE(host().hasKey(localKey(u"Software\\Treetop")));
    // A key that does not exist counts as deleted.
    EXPECT_EQ(key.deleteKey(), 1);
}

TEST_F(RegistryKeyTest, ARefusedDeleteStaysRefusedAndIsReported)
{
    host().putKey(localKey(u"Software\\Held\\Free"));
    host().protectKey(localKey(u"Software\\Held\\Guarded"));

    RegistryKey key(CStr(u"Software\\Held"));
    // The protected subkey blocks the delete, so deleteKey answers 0 with error code 5. The
    // protected subkey and its parent both stay.
    EXPECT_EQ(key.deleteKey(), 0);
    EXPECT_EQ(key.lastError(), 5u);
    EXPECT_TRUE(host().hasKey(localKey(u"Software\\Held\\Guarded")));
    EXPECT_TRUE(host().hasKey(localKey(u"Software\\Held")));
    // The protected key's access list is left as it was: still no writes.
    RegistryKey guarded(CStr(u"Software\\Held\\Guarded"));
    EXPECT_EQ(guarded.writeDword(CStr(u"x"), 1), 0);
    EXPECT_EQ(guarded.lastError(), 5u);
    // Asking only for read access lets exists() succeed on the same guarded key whose write
    // failed.
    guarded.setAccess(Platform::RegistryAccess::Read);
    EXPECT_EQ(guarded.exists(), 1);
}

TEST_F(RegistryKeyTest, AnotherMachineIsReachedOnlyWhenItAnswers)
{
    // The machine is named "SERVER2" here but added as "server2" below, so the two names are
    // matched without regard to case.
    RegistryKey away(CStr(u"SERVER2"), CStr(u"Software\\Vendorless"));
    EXPECT_EQ(away.writeDword(CStr(u"x"), 1), 0);
    // The machine is unknown to the host, so the write fails with the setup backend's NoRegistry
    // code.
    EXPECT_EQ(away.lastError(), Platform::SystemSetup::NoRegistry);

    host().addMachine(u"server2");
    EXPECT_EQ(away.writeDword(CStr(u"x"), 1), 1);
    // Its registry is its own.
    RegistryKey here(CStr(u"Software\\Vendorless"));
    EXPECT_EQ(here.exists(), 0);
}

TEST_F(RegistryKeyTest, WithoutAHostNothingIsReached)
{
    // Removes the fixture's backend; each call below then answers 0, and TearDown removing it
    // again does no harm.
    Platform::SystemSetup::installBackend(nullptr);
    RegistryKey key(CStr(u"Software\\Vendorless"));
    EXPECT_EQ(key.writeDword(CStr(u"x"), 1), 0);
    EXPECT_EQ(key.exists(), 0);
    EXPECT_EQ(key.deleteKey(), 0);
}

} // namespace
