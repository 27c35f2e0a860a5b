#pragma once

#include "xml/CZyrXMLNode.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// Reads an XML document into a tree of CZyrXMLNode under a "#DOCROOT" node and
// searches it by element name and attribute value.
//
// Each element gets its child elements, and its character data as "#TEXT"
// nodes (one per run of text between child elements and CDATA sections, white
// space at both ends of the run removed, runs of white space alone dropped)
// and "#CDATA" nodes (every character kept), all in document order. Entities
// and character references are expanded; line breaks arrive as "\n".
// Documents may be in any encoding the parser knows, or in "Shift_JIS".
// Loading never changes the process's locale.
class CZyrXMLReader
{
public:
    // Results of loadFile and loadBuffer.
    enum Result : int
    {
        Loaded = 0,
        CannotOpen = 3,
        CannotRead = 4,
        ParseFailed = 5,
    };

    CZyrXMLReader();
    virtual ~CZyrXMLReader();
    CZyrXMLReader(const CZyrXMLReader&) = delete;
    CZyrXMLReader& operator=(const CZyrXMLReader&) = delete;

    // Drops the tree and starts again from an empty root.
    void reset();
    // Drops the tree and the root.
    void clear();

    // Resets the reader, then reads and parses the whole file.
    int loadFile(const std::filesystem::path& path);
    // Resets the reader, then parses length bytes as one whole document.
    int loadBuffer(const char* bytes, std::size_t length);

    const CZyrXMLNode* getRoot() const { return m_root.get(); }
    bool isLoaded() const { return m_loaded; }
    // Why the last load failed, for example "settings.xml: line 3, column 5:
    // mismatched tag"; empty after a successful load.
    const std::string& getError() const { return m_error; }

    // The first direct child of start (null: the root) named exactly name
    // and, when both attributeName and attributeValue are given, whose
    // attribute attributeName equals attributeValue ignoring case. Null when
    // there is none or no document is loaded.
    const CZyrXMLNode* findElement(const CZyrXMLNode* start, std::u16string_view name,
                                   const char16_t* attributeName = nullptr,
                                   const char16_t* attributeValue = nullptr) const;

private:
    // Parses the bytes into the tree; on failure m_error tells where and why.
    bool parse(const char* bytes, std::size_t length);

    std::unique_ptr<CZyrXMLNode> m_root;
    bool m_loaded = false;
    std::string m_error;
};
