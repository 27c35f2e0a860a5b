/*
 * Copies the sections and lines that the setup backend reads from an INF into owned vectors, then
 * answers lookups by section name and line key, comparing without regard to case. read gives every
 * line at least one field, so Line::key can take the front field without a check. Lookups return
 * pointers into the stored sections; these stay valid while the InfFile lives unchanged.
 */
#include "installer/InfFile.h"

#include "platform/SystemSetup.h"

std::optional<CStr> InfFile::Line::field(std::size_t index) const
{
    return index < fields.size() ? std::optional<CStr>(fields[index]) : std::nullopt;
}

std::optional<InfFile> InfFile::read(const std::string& hostPath)
{
    std::vector<Platform::InfSection> sections;
    // Any nonzero backend result means the file was not read, and no partial content is kept.
    if (Platform::SystemSetup::backend()->readInf(hostPath, sections) != 0)
    {
        return std::nullopt;
    }
    InfFile inf;
    for (Platform::InfSection& section : sections)
    {
        Section made{CStr(section.name), {}};
        for (Platform::InfLine& line : section.lines)
        {
            Line copied;
            for (std::u16string& field : line.fields)
            {
                copied.fields.emplace_back(std::move(field));
            }
            // A line with no fields gets one empty field, so key() has a front element for every
            // line built here.
            if (copied.fields.empty())
            {
                copied.fields.emplace_back();
            }
            made.lines.push_back(std::move(copied));
        }
        inf.m_sections.push_back(std::move(made));
    }
    return inf;
}

const InfFile::Section* InfFile::section(const CStr& name) const
{
    for (const Section& section : m_sections)
    {
        // The first section with a matching name wins; a later section with the same name is never
        // returned here.
        if (section.name.compareNoCase(name.c_str()) == 0)
        {
            return &section;
        }
    }
    return nullptr;
}

const InfFile::Line* InfFile::line(const CStr& sectionName, const CStr& key) const
{
    const std::vector<const Line*> found = lines(sectionName, key);
    return found.empty() ? nullptr : found.front();
}

std::vector<const InfFile::Line*> InfFile::lines(const CStr& sectionName, const CStr& key) const
{
    std::vector<const Line*> found;
    // Unlike section, this searches every section with the name, so lines of repeated sections are
    // gathered in file order.
    for (const Section& section : m_sections)
    {
        if (section.name.compareNoCase(sectionName.c_str()) != 0)
        {
            continue;
        }
        for (const Line& line : section.lines)
        {
            if (line.key().compareNoCase(key.c_str()) == 0)
            {
                found.push_back(&line);
            }
        }
    }
    return found;
}
