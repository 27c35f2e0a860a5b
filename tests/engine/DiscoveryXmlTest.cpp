// The discovery XML: its exact text and that an XML parser accepts it.

#include "EngineFixture.h"
#include "EngineTree.h"

#include "common/UtfConversion.h"
#include "xml/CZyrXMLReader.h"

using namespace EngineTest;

namespace
{

// Tests make the engine write its discovery XML for one built enclosure. They compare the text
// with a golden file or literal strings, and load it through CZyrXMLReader to show it is
// well-formed and reads back the engine's values. discover drives the writer in its needed order:
// open, head, CheckEnclosure over the SEPs, close, and only then reads out.xml back in text mode.
// parseError gives an empty string for a document that loads. deviceValue walks zk_rom_discovery,
// devices and the n-th device element.
const std::filesystem::path GoldenFolder = EF_ENGINE_GOLDEN_DIR;

// The parser's complaint about the text as a whole document; empty when it
// is well-formed.
std::string parseError(const std::string& text)
{
    CZyrXMLReader reader;
    // Loaded is the only success; any other result answers with the reader's message.
    return reader.loadBuffer(text.data(), text.size()) == CZyrXMLReader::Loaded ? "" : reader.getError();
}

// The value attribute of the first element of that name below the device
// list's n-th device element, as the parser reads it back.
std::string deviceValue(const std::string& text, int device, const char16_t* element)
{
    CZyrXMLReader reader;
    EXPECT_EQ(reader.loadBuffer(text.data(), text.size()), CZyrXMLReader::Loaded);
    const CZyrXMLNode* top = reader.findElement(nullptr, u"zk_rom_discovery");
    const CZyrXMLNode* devices = top != nullptr ? top->findChild(u"devices") : nullptr;
    const CZyrXMLNode* node = devices != nullptr ? devices->findChild(u"device") : nullptr;
    // device counts from 0: with 2 the loop steps over two siblings and lands on the third device
    // element.
    for (int i = 0; i < device && node != nullptr; ++i)
    {
        node = node->findNextSibling(u"device");
    }
    node = node != nullptr ? node->findChild(element) : nullptr;
    const char16_t* value = node != nullptr ? node->getAttribute(u"value") : nullptr;
    return value != nullptr ? util::u16tou8(value, '?') : "<none>";
}

class DiscoveryXmlTest : public EngineFixture
{
protected:
    std::string discover(const std::vector<std::string>& options,
                         std::initializer_list<std::pair<const char*, const char*>> seps)
    {
        TavFlash& flash = parsedEngine(options);
        EXPECT_TRUE(flash.openDiscoveryXml());
        flash.writeXmlHead();
        Tree tree;
        const auto enclosure = tree.enclosure(tree.controller());
        for (const auto& [product, revision] : seps)
        {
            tree.sep(enclosure, {{ATTR_NAME_PRODUCT_ID, product}, {ATTR_NAME_FIRMWARE_REVISION, revision}});
        }
        EnclosureEntry entry;
        // The device elements are written during this call, between the head and the close.
        EXPECT_FALSE(flash.CheckEnclosure(enclosure, entry, "1E", flash.m_sepList));
        flash.closeDiscoveryXml();
        // Closing clears m_xmlFile, so the file is complete before it is read back.
        EXPECT_EQ(flash.m_xmlFile, nullptr);
        return readTextFile("out.xml");
    }
};

} // namespace

TEST_F(DiscoveryXmlTest, EqualsTheGoldenFileAndIsWellFormed)
{
    // One tag holds every character XML must escape, so both the golden file and the parser check
    // the escaping. That SEP's product id also has spaces around it.
    const std::string text = discover(
        {"-d", "out.xml", "-t", "X&\"<>'", "-t", "DE-24", "-v", "2.00"},
        {{"DE-24 SEP", "0150"}, {"DE-24 SEP", "0200"}, {"OTHER SEP", "1.00"}, {" X&\"<>' SEP ", "3.<1>"}});
    EXPECT_EQ(text, readFile(GoldenFolder / "discovery.xml"));
    EXPECT_EQ(parseError(text), "");
    // The parser reads every value back as the engine had it.
    EXPECT_EQ(deviceValue(text, 2, u"product_id"), "X&\"<>' SEP");
    EXPECT_EQ(deviceValue(text, 0, u"device_id"), "DE-24 SEP");
}

TEST_F(DiscoveryXmlTest, WithoutTagsVersionOrSeps)
{
    const std::string text = discover({"-d", "out.xml"}, {});
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<zk_rom_discovery version=\"2.0.0.0\">\n"
                    "<alt_name value=\"ROM Flash for ZKE Storage enclosure firmware\"/>\n"
                    "<takes_effect value=\"deferred\"/>\n"
                    "<devices>\n"
                    "</devices>\n"
                    "</zk_rom_discovery>\n");
    EXPECT_EQ(parseError(text), "");
    // Cutting the last three characters breaks the closing tag, which the parser must reject.
    EXPECT_NE(parseError(text.substr(0, text.size() - 3)), "");
}

TEST_F(DiscoveryXmlTest, WithoutNewVersionEverySepIsADowngrade)
{
    // Without -v the version element is empty and the SEP's action is downgrade.
    const std::string text = discover({"-d", "out.xml", "-t", "DE"}, {{"DE-24 SEP", "1.00"}});
    EXPECT_NE(text.find("<version value=\"\"/>\n"), std::string::npos);
    EXPECT_NE(text.find("<action value=\"downgrade\"/>\n"), std::string::npos);
    // The empty version is written with no space before the slash.
    EXPECT_EQ(text.find("<version value=\"\" />"), std::string::npos);
}

TEST_F(DiscoveryXmlTest, TagListIsInAscendingOrder)
{
    // Duplicate tags collapse and the list is sorted, so B, A, B becomes "A, B".
    TavFlash& flash = parsedEngine({"-q", "-t", "B", "-t", "A", "-t", "B"});
    EXPECT_EQ(flash.tagListText(), "A, B");
}

TEST_F(DiscoveryXmlTest, QueryWritesNoFile)
{
    // With -q, writeXml creates no file even after a file name is set by hand.
    TavFlash& flash = parsedEngine({"-q", "-t", "DE"});
    flash.m_discoveryFile = "out.xml";
    flash.writeXml("<devices>\n");
    EXPECT_FALSE(std::filesystem::exists("out.xml"));
}

TEST_F(DiscoveryXmlTest, FileThatCannotBeOpened)
{
    // The folder does not exist, so opening fails. Writing the head and closing must still be
    // callable afterwards.
    TavFlash& flash = parsedEngine({"-d", "missing-folder/out.xml"});
    EXPECT_FALSE(flash.openDiscoveryXml());
    flash.writeXmlHead();
    flash.closeDiscoveryXml();
}
