/*
 * Escapes text for XML one character at a time into a new string.
 */
#include "common/XmlEscape.h"

#include "common/HexConversion.h"

namespace Common
{

std::string xmlEscape(const std::string& text)
{
    std::string out;
    // The result is never shorter than the input, so the input size is a lower bound for the
    // reserve.
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\0':
            out += "\\0";
            break;
        case '\t':
        case '\n':
        case '\r':
            out += c;
            break;
        default:
            // Comparing as unsigned keeps bytes from 0x80 up, negative as a signed char,
            // unchanged; a byte 0x01 becomes "\x01".
            if (static_cast<unsigned char>(c) < 0x20)
            {
                out += "\\x" + byteToHexString(static_cast<std::uint8_t>(c));
            }
            else
            {
                out += c;
            }
            break;
        }
    }
    return out;
}

} // namespace Common
