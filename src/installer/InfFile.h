#pragma once

#include "xml/CStr.h"

#include <optional>
#include <string>
#include <vector>

// A setup information file read whole through the system's setup functions:
// its sections in file order, each with its lines; a line has a key (empty
// when the line has no "=") and its fields (field 0 is the key, fields 1 on
// the values after "=", or the whole line's values for a line without a
// key), as the system hands them out. Names compare without regard to case.
class InfFile
{
public:
    struct Line
    {
        std::vector<CStr> fields;
        const CStr& key() const { return fields.front(); }
        // The field, or nothing past the line's end.
        std::optional<CStr> field(std::size_t index) const;
        std::size_t fieldCount() const { return fields.size() - 1; }
    };
    struct Section
    {
        CStr name;
        std::vector<Line> lines;
    };

    // Nothing when the file cannot be opened or read.
    static std::optional<InfFile> read(const std::string& hostPath);

    const std::vector<Section>& sections() const { return m_sections; }
    const Section* section(const CStr& name) const;
    // The first line of the section with the key.
    const Line* line(const CStr& section, const CStr& key) const;
    // Every line of the section with the key.
    std::vector<const Line*> lines(const CStr& section, const CStr& key) const;

private:
    std::vector<Section> m_sections;
};
