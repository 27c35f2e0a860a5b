/*
 * Reads setup information (INF) files from the host into sections of lines, each line a list of
 * fields. read loads the file up to a size cap and decodes it from UTF-16LE with a byte order
 * mark, or otherwise from 8-bit text with any UTF-8 mark dropped. It then hands the decoded text
 * to parse. parse joins lines continued by a backslash, groups lines under their headers, merging
 * repeated headers regardless of case, collects the [Strings] section and expands %name% tokens
 * and directory ids in every field. Field 0 of each line is its key. read answers 0, FileNotFound
 * or InvalidData.
 */
#include "platform/sim/InfReader.h"

#include "platform/Environment.h"
#include "platform/HostFiles.h"
#include "platform/sim/WideText.h"

#include <cstdio>
#include <map>

namespace Platform::Sim
{
namespace
{

// An INF file larger than this is not a setup information file.
constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;
constexpr std::uint32_t FileNotFound = 2;
constexpr std::uint32_t InvalidData = 13;

// Strips only spaces, tabs and carriage returns; line feeds never reach here because lines are
// split at them first.
std::u16string trim(const std::u16string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t' || text[begin] == u'\r'))
    {
        ++begin;
    }
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t' || text[end - 1] == u'\r'))
    {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Splits at commas outside quotes; a ';' outside quotes ends the line.
std::vector<std::u16string> splitFields(const std::u16string& text, bool& hasKey, std::u16string& key)
{
    // Quotes stay in the fields for unquote to handle later, and only an '=' before any comma
    // makes a key. For example, a = b, "c,d" ; x gives key "a" and fields b and "c,d". At least
    // one field is always returned, possibly empty.
    std::vector<std::u16string> fields;
    std::u16string current;
    bool quoted = false;
    hasKey = false;
    for (char16_t c : text)
    {
        if (c == u'"')
        {
            quoted = !quoted;
            current += c;
            continue;
        }
        if (!quoted && c == u';')
        {
            break;
        }
        if (!quoted && c == u'=' && !hasKey && fields.empty())
        {
            hasKey = true;
            key = trim(current);
            current.clear();
            continue;
        }
        if (!quoted && c == u',')
        {
            fields.push_back(trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    fields.push_back(trim(current));
    return fields;
}

// Quotes removed: a quote opens or closes a quoted part, and inside one a
// doubled quote stands for itself ("a""b" is a"b; a""b is ab).
std::u16string unquote(const std::u16string& text)
{
    std::u16string result;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != u'"')
        {
            result += text[i];
        }
        else if (quoted && i + 1 < text.size() && text[i + 1] == u'"')
        {
            result += u'"';
            ++i;
        }
        else
        {
            // An unmatched quote simply leaves the rest of the text inside a quoted part.
            quoted = !quoted;
        }
    }
    return result;
}

std::u16string lower(std::u16string text)
{
    // Folds only ASCII letters, which is all the section and string name matching needs.
    for (char16_t& c : text)
    {
        if (c >= u'A' && c <= u'Z')
        {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return text;
}

// The folder of a directory id; nothing when the text is no id of the table.
std::optional<std::u16string> directory(const std::u16string& text)
{
    for (const InfDirectory& entry : infDirectories())
    {
        // Matches the decimal text of an id; an unset environment variable gives an empty folder,
        // not nothing, so the token is replaced by an empty text.
        if (text == widen(std::to_string(entry.id)))
        {
            const std::optional<std::string> value = Environment::variable(entry.variable);
            return value ? widen(*value + entry.suffix) : std::u16string();
        }
    }
    return std::nullopt;
}

std::u16string substitute(const std::u16string& text, const std::map<std::u16string, std::u16string>& strings)
{
    std::u16string result;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A '%' without a closing one is copied as it is.
        const std::size_t end = text[i] == u'%' ? text.find(u'%', i + 1) : std::u16string::npos;
        if (end == std::u16string::npos)
        {
            result += text[i];
            continue;
        }
        // "%%" gives a single '%'; otherwise a [Strings] entry wins over a directory id of the
        // same text, and an unknown token stays with its percent signs. The replacement is not
        // scanned again.
        const std::u16string name = text.substr(i + 1, end - i - 1);
        auto it = strings.find(lower(name));
        const std::optional<std::u16string> folder = directory(name);
        if (name.empty())
        {
            result += u'%';
        }
        else if (it != strings.end())
        {
            result += it->second;
        }
        else if (folder)
        {
            result += *folder;
        }
        else
        {
            result += text.substr(i, end - i + 1);
        }
        i = end;
    }
    return result;
}

// A field as the system hands it out: a text that ends at its first zero.
std::u16string fieldText(const std::u16string& raw, const std::map<std::u16string, std::u16string>& strings)
{
    const std::u16string text = substitute(unquote(raw), strings);
    // The zero that read puts after a line holding a NUL byte ends the field here.
    return text.substr(0, text.find(u'\0'));
}

// Whether the bytes end inside a UTF-8 sequence.
bool endsInsideSequence(const std::string& bytes)
{
    // Walks back over at most three continuation bytes to the lead byte, whose high bits give the
    // sequence length. For example, text ending E2 82 finds E2 two bytes back, needing 3 bytes, so
    // the text is cut inside a sequence.
    for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back)
    {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
        {
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

} // namespace

std::uint32_t InfReader::read(const std::string& hostPath, std::vector<InfSection>& sections)
{
    std::FILE* file = HostFiles::openFile(hostPath, "rb");
    if (file == nullptr)
    {
        return FileNotFound;
    }
    std::string bytes;
    char block[4096];
    std::size_t got = 0;
    // Stops reading once the cap is passed, so at most one block beyond MaxFileBytes is held
    // before the file is refused.
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0 && bytes.size() <= MaxFileBytes)
    {
        bytes.append(block, got);
    }
    std::fclose(file);
    if (bytes.size() > MaxFileBytes)
    {
        return InvalidData;
    }
    std::u16string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
    {
        // Little-endian code units; an odd final byte is dropped.
        for (std::size_t at = 2; at + 1 < bytes.size(); at += 2)
        {
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                          (static_cast<unsigned char>(bytes[at + 1]) << 8));
        }
    }
    else
    {
        // The UTF-8 mark is removed before the sequence check so it is never widened.
        if (bytes.starts_with("\xEF\xBB\xBF"))
        {
            bytes.erase(0, 3);
        }
        if (endsInsideSequence(bytes))
        {
            return InvalidData;
        }
        // Each line on its own: a zero byte ends only its own line's text.
        std::size_t at = 0;
        // Using <= also handles the text after the last line feed, even when it is empty; each
        // line's text stops at its first NUL byte, and a zero is kept in its place.
        while (at <= bytes.size())
        {
            const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
            const std::string line = bytes.substr(at, end - at);
            const std::size_t zero = line.find('\0');
            text += widen(line.substr(0, zero));
            if (zero != std::string::npos)
            {
                text += u'\0';
            }
            text += u'\n';
            at = end + 1;
        }
    }
    // sections is only replaced on success; on an error it is left as it was.
    sections = parse(text);
    return 0;
}

std::vector<InfSection> InfReader::parse(const std::u16string& text)
{
    struct RawLine
    {
        bool hasKey;
        std::u16string key;
        std::vector<std::u16string> fields;
    };
    // Sections in order of first appearance, each keeping the spelling its first header had.
    std::vector<std::pair<std::u16string, std::vector<RawLine>>> raw;
    // The section the lines go to: a header seen before (in any case) goes
    // on with the section it began, as the system merges them.
    std::size_t current = 0;
    std::size_t at = 0;
    std::u16string pending;
    while (at <= text.size())
    {
        std::size_t end = text.find(u'\n', at);
        if (end == std::u16string::npos)
        {
            end = text.size();
        }
        std::u16string line = pending + trim(text.substr(at, end - at));
        pending.clear();
        at = end + 1;
        // A line ending in a backslash goes on in the next one.
        if (!line.empty() && line.back() == u'\\' && at <= text.size())
        {
            line.pop_back();
            pending = line;
            continue;
        }
        if (line.empty() || line.front() == u';')
        {
            continue;
        }
        if (line.front() == u'[')
        {
            // A header without ']' takes the rest of the line as its name; text after ']' is
            // ignored.
            const std::size_t close = line.find(u']');
            const std::u16string name =
                trim(line.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
            current = 0;
            while (current < raw.size() && lower(raw[current].first) != lower(name))
            {
                ++current;
            }
            if (current == raw.size())
            {
                raw.push_back({name, {}});
            }
            continue;
        }
        // Lines before the first header belong to no section and are dropped.
        if (raw.empty())
        {
            continue;
        }
        RawLine parsed{};
        parsed.fields = splitFields(line, parsed.hasKey, parsed.key);
        raw[current].second.push_back(std::move(parsed));
    }
    std::map<std::u16string, std::u16string> strings;
    for (const auto& [name, lines] : raw)
    {
        // Keys are folded to lower case, so a later duplicate replaces an earlier one; values are
        // unquoted but not expanded.
        if (lower(name) != u"strings")
        {
            continue;
        }
        for (const RawLine& line : lines)
        {
            if (line.hasKey && !line.fields.empty())
            {
                strings[lower(unquote(line.key))] = unquote(line.fields.front());
            }
        }
    }
    std::vector<InfSection> sections;
    for (const auto& [name, lines] : raw)
    {
        InfSection section{name, {}};
        for (const RawLine& line : lines)
        {
            InfLine made;
            // Field 0 is the expanded key, or empty for a line without one.
            made.fields.push_back(line.hasKey ? fieldText(line.key, strings) : std::u16string());
            for (const std::u16string& field : line.fields)
            {
                made.fields.push_back(fieldText(field, strings));
            }
            // A line without a key that holds one field has it as its key
            // too; one with several fields has none.
            if (!line.hasKey && made.fields.size() == 2)
            {
                made.fields[0] = made.fields[1];
            }
            section.lines.push_back(std::move(made));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

} // namespace Platform::Sim
