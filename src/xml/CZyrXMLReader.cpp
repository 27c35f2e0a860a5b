/*
 * Parses XML with the UTF-16 build of Expat and turns its callbacks into a CZyrXMLNode tree. parse
 * creates a parser, gives it a TreeBuilder as user data, and feeds it the bytes. The builder keeps
 * a stack of open elements and appends each new node after the last child of the innermost one. An
 * exception thrown inside a callback is stored, the parser is stopped, and the exception is
 * rethrown once parsing returns. Every load begins with reset, and every failure resets again, so
 * a failed load leaves only an empty root with m_loaded false.
 */
#include "xml/CZyrXMLReader.h"

#include "xml/CStr.h"

#include "common/UtfConversion.h"
#include "platform/HostFiles.h"
#include "platform/JapaneseCodePage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <expat.h>
#include <new>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

static_assert(sizeof(XML_Char) == 2, "the XML reader needs the UTF-16 build of Expat");

namespace
{

// The parser's texts in its own 2-byte units (unsigned short, or wchar_t
// where that is 2 bytes wide) as UTF-16.
template <typename Unit>
std::u16string fromXml(const Unit* text, std::size_t length)
{
    static_assert(sizeof(Unit) == 2);
    std::u16string result(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
    {
        // Each unit is copied as it is; the parser already delivers UTF-16, so nothing is decoded
        // here.
        result[i] = static_cast<char16_t>(text[i]);
    }
    return result;
}

template <typename Unit>
std::u16string fromXml(const Unit* text)
{
    std::size_t length = 0;
    while (text[length] != 0)
    {
        ++length;
    }
    return fromXml(text, length);
}

// The parser's messages: narrow, or in its 2-byte units where its characters
// are wchar_t.
template <typename Unit>
std::string messageText(const Unit* text)
{
    if constexpr (std::is_same_v<Unit, char>)
    {
        return text;
    }
    else
    {
        // Wide messages are converted with util::u16tou8 so that m_error stays a narrow string.
        return util::u16tou8(fromXml(text), '?');
    }
}

std::string errorMessage(XML_Error code)
{
    const XML_LChar* text = XML_ErrorString(code);
    if (text == nullptr)
    {
        // Expat gives null for codes it has no text for, so the numeric code is reported instead.
        return "error " + std::to_string(static_cast<int>(code));
    }
    return messageText(text);
}

// Builds the tree from the parser's callbacks. Character data outside CDATA
// sections is gathered until the next tag or CDATA section and then becomes
// one "#TEXT" node, trimmed at both ends, unless nothing but white space is
// left; CDATA sections keep every character.
class TreeBuilder
{
public:
    TreeBuilder(XML_Parser parser, CZyrXMLNode& root) : m_parser(parser)
    {
        // The root sits at the bottom of the open stack. Each endElement pops only the entry its
        // startElement pushed, so the root is never popped. A null lastChild means the next node
        // becomes the first child.
        m_open.push_back({&root, nullptr});
    }

    void startElement(const XML_Char* name, const XML_Char** attributes)
    {
        // Text gathered before this tag belongs to the enclosing element, so it is flushed ahead
        // of the new element to keep document order.
        flushText();
        std::vector<std::u16string> list;
        // Expat passes a null-terminated array that alternates names and values, which is the pair
        // layout CZyrXMLNode expects.
        for (; attributes != nullptr && *attributes != nullptr; ++attributes)
        {
            list.push_back(fromXml(*attributes));
        }
        CZyrXMLNode* element =
            append(std::make_unique<CZyrXMLNode>(fromXml(name), std::move(list), CZyrXMLNode::TypeElement));
        m_open.push_back({element, nullptr});
    }

    void endElement()
    {
        // Text just before the end tag is the last child of the closing element, so it must be
        // flushed before that element is popped.
        flushText();
        m_open.pop_back();
    }

    void characterData(const XML_Char* text, int length)
    {
        // Expat may split one run of text across several calls, so the pieces are joined here
        // until the next flush.
        m_text += fromXml(text, static_cast<std::size_t>(length));
    }

    void startCdata()
    {
        // Flushing first keeps the text before the section in its own #TEXT node, so m_text then
        // gathers only the section's characters.
        flushText();
        m_cdata = append(
            std::make_unique<CZyrXMLNode>(u"#CDATA", std::vector<std::u16string>{}, CZyrXMLNode::TypeText));
    }

    void endCdata()
    {
        // An empty CDATA section still leaves its node, with no text, so getText answers null for
        // it.
        if (m_cdata != nullptr && !m_text.empty())
        {
            m_cdata->setText(m_text);
        }
        // Clearing here keeps the section's characters out of the next #TEXT run.
        m_text.clear();
        m_cdata = nullptr;
    }

    // Keeps an exception thrown inside a callback and stops the parser: it
    // must not pass through the parser's own frames.
    template <typename Step>
    static void guarded(void* userData, Step step)
    {
        auto& builder = *static_cast<TreeBuilder*>(userData);
        try
        {
            step(builder);
        }
        catch (...)
        {
            builder.m_failure = std::current_exception();
            // Passing XML_FALSE stops the parser for good rather than suspending it, so XML_Parse
            // returns an error status and the loop in parse ends.
            XML_StopParser(builder.m_parser, XML_FALSE);
        }
    }

    std::exception_ptr failure() const { return m_failure; }

private:
    struct OpenElement
    {
        CZyrXMLNode* node;
        CZyrXMLNode* lastChild;
    };

    CZyrXMLNode* append(std::unique_ptr<CZyrXMLNode> node)
    {
        OpenElement& parent = m_open.back();
        // Tracking the last child avoids walking the sibling chain. The tail never has a next
        // sibling, so insertSibling with false always links the node.
        parent.lastChild = parent.lastChild != nullptr
                               ? parent.lastChild->insertSibling(std::move(node), false)
                               : parent.node->setFirstChild(std::move(node));
        return parent.lastChild;
    }

    void flushText()
    {
        // Moving out and then clearing leaves m_text empty for the next run. CStr supplies the
        // locale-aware trimming.
        CStr text(std::move(m_text));
        m_text.clear();
        text.trimRight();
        text.trimLeft();
        if (!text.empty())
        {
            // For example, "\n  Hello world \n" becomes a #TEXT node holding "Hello world", while
            // "\n   \n" adds no node.
            append(
                std::make_unique<CZyrXMLNode>(u"#TEXT", std::vector<std::u16string>{}, CZyrXMLNode::TypeText))
                ->setText(text);
        }
    }

    XML_Parser m_parser;
    std::vector<OpenElement> m_open;
    CZyrXMLNode* m_cdata = nullptr;
    std::u16string m_text;
    std::exception_ptr m_failure;
};

void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    TreeBuilder::guarded(userData, [&](TreeBuilder& builder) { builder.startElement(name, attributes); });
}

void XMLCALL onEndElement(void* userData, const XML_Char*)
{
    TreeBuilder::guarded(userData, [](TreeBuilder& builder) { builder.endElement(); });
}

void XMLCALL onCharacterData(void* userData, const XML_Char* text, int length)
{
    TreeBuilder::guarded(userData, [&](TreeBuilder& builder) { builder.characterData(text, length); });
}

void XMLCALL onStartCdata(void* userData)
{
    TreeBuilder::guarded(userData, [](TreeBuilder& builder) { builder.startCdata(); });
}

void XMLCALL onEndCdata(void* userData)
{
    TreeBuilder::guarded(userData, [](TreeBuilder& builder) { builder.endCdata(); });
}

// Two-byte Shift_JIS characters are converted with the host system's
// Japanese code page, the variant Shift_JIS files are written in. A pair it
// cannot convert is an invalid character: the document fails.
int XMLCALL shiftJisConvert(void*, const char* bytes)
{
    const auto character = Platform::JapaneseCodePage::character(static_cast<std::uint8_t>(bytes[0]),
                                                                 static_cast<std::uint8_t>(bytes[1]));
    // Returning -1 tells Expat the byte pair is invalid, which ends the parse with an error.
    return character ? static_cast<int>(*character) : -1;
}

bool isShiftJisName(const XML_Char* name)
{
    const char* expected = "SHIFT_JIS";
    // Only ASCII letters are folded, so "shift_jis" and "Shift_JIS" both match. A longer name such
    // as "SHIFT_JIS2" fails at the terminator check below.
    for (; *expected != '\0'; ++name, ++expected)
    {
        XML_Char unit = *name;
        if (unit >= 'a' && unit <= 'z')
        {
            unit = static_cast<XML_Char>(unit - 'a' + 'A');
        }
        if (unit != static_cast<XML_Char>(*expected))
        {
            return false;
        }
    }
    return *name == 0;
}

// Supplies "Shift_JIS" (any case) to the parser, which has no decoder of its
// own for it: single bytes map directly (ASCII, half-width katakana), lead
// bytes of two-byte characters go through shiftJisConvert. Other unknown
// encodings are refused and fail the document.
int XMLCALL shiftJisEncodingHandler(void*, const XML_Char* name, XML_Encoding* info)
{
    if (!isShiftJisName(name))
    {
        return XML_STATUS_ERROR;
    }
    for (int byte = 0; byte < 256; ++byte)
    {
        int& entry = info->map[byte];
        if (byte <= 0x08 || (byte >= 0x10 && byte <= 0x1F) || byte == 0xFF)
        {
            // In the Expat encoding map, -1 marks a byte that is invalid wherever it appears.
            entry = -1;
        }
        else if (byte <= 0x7F)
        {
            entry = byte;
        }
        else if (byte >= 0xA0 && byte <= 0xDF)
        {
            // For example, 0xA0 maps to 0xFF60, 0xA1 to 0xFF61, and 0xDF to 0xFF9F.
            entry = 0xFF60 + (byte - 0xA0);
        }
        else
        {
            // A value of -2 tells Expat that the byte starts a two-byte sequence, which it then
            // passes to info->convert.
            entry = -2;
        }
    }
    // No per-encoding state is needed, so data and release stay null.
    info->data = nullptr;
    info->convert = shiftJisConvert;
    info->release = nullptr;
    return XML_STATUS_OK;
}

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string errnoText(int number)
{
    return std::generic_category().message(number);
}

} // namespace

CZyrXMLReader::CZyrXMLReader()
{
    reset();
}

CZyrXMLReader::~CZyrXMLReader()
{
    clear();
}

void CZyrXMLReader::reset()
{
    clear();
    m_root =
        std::make_unique<CZyrXMLNode>(u"#DOCROOT", std::vector<std::u16string>{}, CZyrXMLNode::TypeElement);
}

void CZyrXMLReader::clear()
{
    m_root.reset();
    m_loaded = false;
    m_error.clear();
}

int CZyrXMLReader::loadFile(const std::filesystem::path& path)
{
    reset();
    // The unique_ptr closes the file on every return path, including the error returns below.
    std::unique_ptr<std::FILE, FileCloser> file(Platform::HostFiles::openLocalFile(path, "rb"));
    if (!file)
    {
        m_error = "cannot open " + path.string() + ": " + errnoText(errno);
        return CannotOpen;
    }
    std::string content;
    char chunk[65536];
    std::size_t read = 0;
    // The loop reads until fread returns 0, and ferror then tells a read error apart from end of
    // file.
    while ((read = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0)
    {
        content.append(chunk, read);
    }
    if (std::ferror(file.get()))
    {
        m_error = "cannot read " + path.string() + ": " + errnoText(errno);
        return CannotRead;
    }
    if (!parse(content.data(), content.size()))
    {
        // parse has already reset the tree and set m_error, so only the path is prepended here.
        m_error = path.string() + ": " + m_error;
        return ParseFailed;
    }
    return Loaded;
}

int CZyrXMLReader::loadBuffer(const char* bytes, std::size_t length)
{
    reset();
    return parse(bytes, length) ? Loaded : ParseFailed;
}

bool CZyrXMLReader::parse(const char* bytes, std::size_t length)
{
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                                    XML_ParserFree);
    if (!parser)
    {
        // XML_ParserCreate gives null only when allocation fails, so the failure is reported as
        // bad_alloc.
        throw std::bad_alloc();
    }
    TreeBuilder builder(parser.get(), *m_root);
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), onStartElement, onEndElement);
    XML_SetCharacterDataHandler(parser.get(), onCharacterData);
    XML_SetCdataSectionHandler(parser.get(), onStartCdata, onEndCdata);
    // Expat calls this handler only for encoding names it does not know, so the encodings it
    // supports never reach it.
    XML_SetUnknownEncodingHandler(parser.get(), shiftJisEncodingHandler, nullptr);

    // The parser takes at most INT_MAX bytes per call.
    XML_Status status = XML_STATUS_OK;
    do
    {
        // A document over INT_MAX bytes is fed in several calls, and only the call holding the
        // final bytes is marked final. An empty document still makes one call, with isFinal true.
        std::size_t piece = std::min<std::size_t>(length, INT_MAX);
        length -= piece;
        status = XML_Parse(parser.get(), bytes, static_cast<int>(piece), length == 0);
        bytes += piece;
    } while (status == XML_STATUS_OK && length > 0);
    // A stored exception is checked first, because the stop it caused also shows as an error
    // status that would otherwise be reported as a parse error.
    if (builder.failure())
    {
        // The half-built tree is dropped before the exception leaves, so no partial tree stays
        // behind.
        reset();
        std::rethrow_exception(builder.failure());
    }
    if (status != XML_STATUS_OK)
    {
        reset();
        // Expat counts columns from 0, so 1 is added to report them from 1.
        m_error = "line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column " +
                  std::to_string(XML_GetCurrentColumnNumber(parser.get()) + 1) + ": " +
                  errorMessage(XML_GetErrorCode(parser.get()));
        return false;
    }
    m_loaded = true;
    return true;
}

const CZyrXMLNode* CZyrXMLReader::findElement(const CZyrXMLNode* start, std::u16string_view name,
                                              const char16_t* attributeName,
                                              const char16_t* attributeValue) const
{
    if (!m_loaded)
    {
        return nullptr;
    }
    // Only direct children are scanned; to search a deeper level, the caller passes that level's
    // parent as start.
    const CZyrXMLNode* child = (start != nullptr ? start : m_root.get())->getFirstChild();
    for (; child != nullptr; child = child->getNextSibling())
    {
        if (child->getName() != name)
        {
            continue;
        }
        // If only one of the two attribute arguments is given, no attribute filter applies.
        if (attributeName == nullptr || attributeValue == nullptr)
        {
            return child;
        }
        const char16_t* value = child->getAttribute(attributeName);
        // The name must match exactly, while the value ignores case, so "True" matches "TRUE".
        if (value != nullptr && CStr(value).compareNoCase(attributeValue) == 0)
        {
            return child;
        }
    }
    return nullptr;
}
