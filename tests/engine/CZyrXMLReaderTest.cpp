/*
 * Checks CZyrXMLReader, which loads an XML document from a buffer or a file into a tree of
 * CZyrXMLNode under a "#DOCROOT" root. Text and CDATA become child nodes named "#TEXT" and
 * "#CDATA", and the helpers flatten a node's children into one string so that each case is a
 * single compared line. A load replaces any earlier tree; a failed one leaves no tree and an error
 * text with line and column. findElement searches direct children by element name and an optional
 * attribute value.
 */
#include "xml/CZyrXMLReader.h"

#include "common/UtfConversion.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace
{

std::string utf8(const char16_t* text)
{
    // Null text prints as "(none)" so a missing value shows in the compared string; characters
    // that cannot be converted become '?'.
    return text == nullptr ? "(none)" : util::u16tou8(text, '?');
}

std::string utf8(const std::u16string& text)
{
    return util::u16tou8(text, '?');
}

// The children of node, in order: element names, and text and CDATA nodes as
// name="text" (a bare name when the node holds no text).
std::string describeChildren(const CZyrXMLNode* node)
{
    std::string result;
    for (const CZyrXMLNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        // Every child must point back to the node it was listed under.
        EXPECT_EQ(child->getParent(), node);
        // The separator goes only between entries.
        result += result.empty() ? "" : " | ";
        result += utf8(child->getName());
        if (child->getText() != nullptr)
        {
            result += "=\"" + utf8(child->getText()) + "\"";
        }
    }
    return result;
}

const CZyrXMLNode* topElement(const CZyrXMLReader& reader)
{
    // The root is the document node; its first child is the top-level element.
    return reader.getRoot()->getFirstChild();
}

int load(CZyrXMLReader& reader, const std::string& document)
{
    // The exact size is passed, so the buffer need not be terminated.
    return reader.loadBuffer(document.data(), document.size());
}

struct TextCase
{
    const char* name;
    std::string document;
    std::string children; // of the top-level element
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class CZyrXMLReaderTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CZyrXMLReaderTextTest, ChildrenOfTheTopElement)
{
    CZyrXMLReader reader;
    // getError is streamed into the failure message to show why loading failed.
    ASSERT_EQ(load(reader, GetParam().document), CZyrXMLReader::Loaded) << reader.getError();
    EXPECT_TRUE(reader.isLoaded());
    EXPECT_EQ(reader.getError(), "");
    EXPECT_EQ(describeChildren(topElement(reader)), GetParam().children);
}

// Text is trimmed at both ends but keeps its inner line breaks and indentation, CR LF becomes LF,
// and CDATA keeps every character while blank text around it is dropped. Empty CDATA has no text
// and prints as a bare name, and entity and character references are expanded, including one above
// U+FFFF.
INSTANTIATE_TEST_SUITE_P(
    Documents, CZyrXMLReaderTextTest,
    ::testing::Values(
        TextCase{"PlainText", "<v>1.0</v>", "#TEXT=\"1.0\""},
        TextCase{"LeadingBlankIsTrimmedNotDropped", "<v> 1.0</v>", "#TEXT=\"1.0\""},
        TextCase{"TextOverSeveralLinesStaysWhole", "<v>\n  first\n  second\n</v>",
                 "#TEXT=\"first\n  second\""},
        TextCase{"WhiteSpaceAloneGivesNoChild", "<v> \n\t </v>", ""},
        TextCase{"LineBreaksAreNormalised", "<v>a\r\nb</v>", "#TEXT=\"a\nb\""},
        TextCase{"CdataKeepsEveryCharacter", "<d><![CDATA[ two\nlines ]]></d>", "#CDATA=\" two\nlines \""},
        TextCase{"IndentationAroundCdataIsDropped", "<d>\n  <![CDATA[text]]>\n</d>", "#CDATA=\"text\""},
        TextCase{"CdataTakesMarkupLiterally", "<d><![CDATA[&amp; <x>]]></d>", "#CDATA=\"&amp; <x>\""},
        TextCase{"EmptyCdataHasNoText", "<d><![CDATA[]]></d>", "#CDATA"},
        TextCase{"TextAroundCdataIsKept", "<d>before <![CDATA[inside]]> after</d>",
                 "#TEXT=\"before\" | #CDATA=\"inside\" | #TEXT=\"after\""},
        TextCase{"MixedContentKeepsEachRun", "<p>x <b>y</b> z</p>", "#TEXT=\"x\" | b | #TEXT=\"z\""},
        TextCase{"PredefinedEntities", "<e>&lt;a&gt; &amp; &quot;q&quot; &apos;</e>",
                 "#TEXT=\"<a> & \"q\" '\""},
        TextCase{"CharacterReferences", "<e>&#65;&#x42;&#x1F600;</e>", "#TEXT=\"AB\xF0\x9F\x98\x80\""},
        TextCase{"EntityDeclaredInTheDocument", "<!DOCTYPE e [<!ENTITY v \"1.50\">]><e>version &v;</e>",
                 "#TEXT=\"version 1.50\""},
        TextCase{"Utf8Text", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><v>caf\xC3\xA9</v>",
                 "#TEXT=\"caf\xC3\xA9\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CZyrXMLReaderTest, ChildrenKeepDocumentOrderAndAttributes)
{
    CZyrXMLReader reader;
    ASSERT_EQ(load(reader, "<?xml version=\"1.0\"?>\n<zyr_package>\n  <name>\n"
                           "    <name_xlate lang=\"en\" note=\"a &amp; b\">Name</name_xlate>\n"
                           "    <name_xlate lang=\"fr\">Nom</name_xlate>\n"
                           "    <name_xlate lang=\"ja\">Namae</name_xlate>\n  </name>\n</zyr_package>\n"),
              CZyrXMLReader::Loaded);
    // The root holds only the top element; the XML declaration and the line breaks around it add
    // no node.
    EXPECT_EQ(describeChildren(reader.getRoot()), "zyr_package");
    const CZyrXMLNode* name = topElement(reader)->findChild(u"name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(describeChildren(name), "name_xlate | name_xlate | name_xlate");
    std::string langs;
    for (const CZyrXMLNode* child = name->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        // Each name_xlate's first child is its text node.
        langs += utf8(child->getAttribute(u"lang")) + ":" + utf8(child->getFirstChild()->getText()) + " ";
    }
    EXPECT_EQ(langs, "en:Name fr:Nom ja:Namae ");
    const CZyrXMLNode* first = name->getFirstChild();
    EXPECT_EQ(first->getAttributeCount(), 2u);
    // Entity references in attribute values are expanded too.
    EXPECT_EQ(utf8(first->getAttribute(u"note")), "a & b");
    EXPECT_EQ(first->getType(), CZyrXMLNode::TypeElement);
    EXPECT_EQ(first->getFirstChild()->getType(), CZyrXMLNode::TypeText);
    EXPECT_EQ(reader.getRoot()->getName(), u"#DOCROOT");
}

TEST(CZyrXMLReaderTest, FindElement)
{
    CZyrXMLReader reader;
    // Before any load, findElement gives nullptr rather than failing.
    EXPECT_EQ(reader.findElement(nullptr, u"zyr_package"), nullptr) << "nothing loaded yet";
    ASSERT_EQ(load(reader, "<zyr_package><name>"
                           "<name_xlate>Plain</name_xlate>"
                           "<name_xlate lang=\"en\">Name</name_xlate>"
                           "<name_xlate lang=\"fr\">Nom</name_xlate>"
                           "</name></zyr_package>"),
              CZyrXMLReader::Loaded);
    const CZyrXMLNode* package = reader.findElement(nullptr, u"zyr_package");
    ASSERT_NE(package, nullptr);
    // With a null parent the search covers only the root's children, so nested elements are not
    // reached.
    EXPECT_EQ(reader.findElement(nullptr, u"name"), nullptr) << "only direct children are searched";
    const CZyrXMLNode* name = reader.findElement(package, u"name");
    ASSERT_NE(name, nullptr);

    struct Case
    {
        const char* name;
        const char16_t* element;
        const char16_t* attribute;
        const char16_t* value;
        const char* expectedText;
    };
    // With a null value the attribute is not checked, so the first name_xlate, which has no lang,
    // matches. A value is compared ignoring case, while attribute and element names must match
    // exactly.
    const Case cases[] = {
        {"name alone", u"name_xlate", nullptr, nullptr, "Plain"},
        {"attribute name without a value", u"name_xlate", u"lang", nullptr, "Plain"},
        {"value ignoring case", u"name_xlate", u"lang", u"EN", "Name"},
        {"later sibling", u"name_xlate", u"lang", u"fr", "Nom"},
        {"no such value", u"name_xlate", u"lang", u"de", "(none)"},
        {"attribute names compare exactly", u"name_xlate", u"LANG", u"en", "(none)"},
        {"element names compare exactly", u"NAME_XLATE", nullptr, nullptr, "(none)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CZyrXMLNode* found = reader.findElement(name, c.element, c.attribute, c.value);
        EXPECT_EQ(found == nullptr ? "(none)" : utf8(found->getFirstChild()->getText()), c.expectedText);
    }
}

TEST(CZyrXMLReaderTest, ShiftJisDocument)
{
    // 日本 (two-byte), ｱ (half-width katakana, one byte), the CP932 full-width
    // tilde, and a backslash, which stays a backslash.
    const std::string document = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                                 "<name lang=\"\x93\xFA\">\x93\xFA\x96\x7B \xB1 \x81\x60 \\</name>";
    // The locale is saved so that afterwards the test can check decoding did not change it.
    std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    for (const char* declared : {"Shift_JIS", "shift_jis"})
    {
        SCOPED_TRACE(declared);
        std::string text = document;
        // 9 is the length of "Shift_JIS", which is replaced by each spelling to show the encoding
        // name matches ignoring case.
        text.replace(text.find("Shift_JIS"), 9, declared);
        CZyrXMLReader reader;
        ASSERT_EQ(load(reader, text), CZyrXMLReader::Loaded) << reader.getError();
        const CZyrXMLNode* name = topElement(reader);
        EXPECT_EQ(std::u16string(name->getFirstChild()->getText()), u"\u65E5\u672C \uFF71 \uFF5E \\");
        EXPECT_EQ(std::u16string(name->getAttribute(u"lang")), u"\u65E5");
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore) << "loading must not change the process locale";
}

struct FailureCase
{
    const char* name;
    std::string document;
    std::string error;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class CZyrXMLReaderFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(CZyrXMLReaderFailureTest, RejectedWithAClearError)
{
    CZyrXMLReader reader;
    // A good document is loaded first so the test can show that a failed load discards it.
    ASSERT_EQ(load(reader, "<a><b/></a>"), CZyrXMLReader::Loaded);
    EXPECT_EQ(load(reader, GetParam().document), CZyrXMLReader::ParseFailed);
    EXPECT_EQ(reader.getError(), GetParam().error);
    // The tree of the earlier document is gone; nothing is found.
    EXPECT_FALSE(reader.isLoaded());
    EXPECT_EQ(reader.getRoot()->getFirstChild(), nullptr);
    EXPECT_EQ(reader.findElement(nullptr, u"a"), nullptr);
}

// Line and column are counted from 1: the empty document fails at column 1, and "<a>" at column 4,
// just past its end.
INSTANTIATE_TEST_SUITE_P(
    Documents, CZyrXMLReaderFailureTest,
    ::testing::Values(
        FailureCase{"MismatchedTag", "<a>\n  <b>\n</a>", "line 3, column 3: mismatched tag"},
        FailureCase{"UnclosedElement", "<a>", "line 1, column 4: no element found"},
        FailureCase{"Empty", "", "line 1, column 1: no element found"},
        FailureCase{"TwoTopElements", "<a/><b/>", "line 1, column 5: junk after document element"},
        FailureCase{"UndefinedEntity", "<a>&nbsp;</a>", "line 1, column 4: undefined entity"},
        FailureCase{"UnknownEncoding", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><a/>",
                    "line 1, column 31: unknown encoding"},
        FailureCase{"InvalidShiftJisByte", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\xFF</a>",
                    "line 1, column 46: not well-formed (invalid token)"},
        FailureCase{"InvalidShiftJisPair", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x81\x20</a>",
                    "line 1, column 46: not well-formed (invalid token)"}),
    [](const auto& info) { return std::string(info.param.name); });

class CZyrXMLReaderFileTest : public ::testing::Test
{
protected:
    // Each test gets its own folder, which is removed with its contents afterwards.
    void SetUp() override { m_folder = TestSupport::makeTemporaryFolder("xml-reader"); }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path write(const std::string& name, const std::string& content)
    {
        auto path = m_folder / name;
        // Binary mode writes the content byte for byte; the temporary stream closes the file at
        // the end of the statement.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::filesystem::path m_folder;
};

TEST_F(CZyrXMLReaderFileTest, LoadResults)
{
    auto good = write("good.xml", "<command_params>-i image.bin -v 1.50</command_params>");
    auto bad = write("bad.xml", "<a></b>");
    auto missing = m_folder / "missing.xml";
    struct Case
    {
        const char* name;
        std::filesystem::path path;
        int result;
        std::string error;
    };
    // A file that cannot be opened gives CannotOpen and the system's error text, while a syntax
    // error gives ParseFailed with the path put before the line and column.
    const Case cases[] = {
        {"readable document", good, CZyrXMLReader::Loaded, ""},
        {"missing file", missing, CZyrXMLReader::CannotOpen,
         "cannot open " + missing.string() + ": No such file or directory"},
        {"syntax error", bad, CZyrXMLReader::ParseFailed,
         bad.string() + ": line 1, column 6: mismatched tag"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CZyrXMLReader reader;
        EXPECT_EQ(reader.loadFile(c.path), c.result);
        EXPECT_EQ(reader.getError(), c.error);
        EXPECT_EQ(reader.isLoaded(), c.result == CZyrXMLReader::Loaded);
    }

    CZyrXMLReader reader;
    // loadFile also accepts a UTF-16 path.
    ASSERT_EQ(reader.loadFile(good.u16string()), CZyrXMLReader::Loaded);
    EXPECT_EQ(describeChildren(topElement(reader)), "#TEXT=\"-i image.bin -v 1.50\"");
}

TEST(CZyrXMLReaderTest, LargeTreesAreBuiltAndFreedWithoutDeepRecursion)
{
    // Builds one document with 200000 sibling elements and one with 200000 nested levels; both
    // must load, and the nested tree must then be freed by reset.
    constexpr int count = 200000;
    std::string wide = "<r>";
    std::string deep;
    for (int i = 0; i < count; ++i)
    {
        wide += "<a/>";
        deep += "<a>";
    }
    wide += "</r>";
    for (int i = 0; i < count; ++i)
    {
        deep += "</a>";
    }
    CZyrXMLReader reader;
    ASSERT_EQ(load(reader, wide), CZyrXMLReader::Loaded);
    // findChild scans all the siblings and finds no "b".
    EXPECT_EQ(topElement(reader)->findChild(u"b"), nullptr);
    // Loading the deep document replaces and frees the wide tree.
    ASSERT_EQ(load(reader, deep), CZyrXMLReader::Loaded) << reader.getError();
    // reset frees the deep tree and leaves an empty root.
    reader.reset();
    EXPECT_EQ(reader.getRoot()->getFirstChild(), nullptr);
}

} // namespace
