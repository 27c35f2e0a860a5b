#pragma once

#include "platform/SystemSetup.h"

#include <string>
#include <vector>

namespace TestSupport
{

// An INF and what the system's setup functions read of it (Wine's reader is
// the reference these were taken from): each section as a row holding its
// name in brackets, then a row per line with field 0 (the key) first.
struct InfReadCase
{
    const char* name;
    const char* text;
    std::vector<std::vector<std::u16string>> rows;
};

inline std::vector<std::vector<std::u16string>> infRows(const std::vector<Platform::InfSection>& sections)
{
    std::vector<std::vector<std::u16string>> rows;
    for (const Platform::InfSection& section : sections)
    {
        rows.push_back({u"[" + section.name + u"]"});
        for (const Platform::InfLine& line : section.lines)
        {
            rows.push_back(line.fields);
        }
    }
    return rows;
}

inline const std::vector<InfReadCase>& infReadCases()
{
    static const std::vector<InfReadCase> Cases = {
        // A section whose header appears again (in any case) is one section
        // holding every line of its blocks, where it first appears.
        {"RepeatedHeadersAreOneSection",
         "[Version]\r\nSignature=\"$Windows NT$\"\r\n[Files]\r\na.sys\r\n[Install]\r\nCopyFiles=Files\r\n"
         "[Empty]\r\n[files]\r\nb.sys\r\n[Install]\r\nAddReg=Reg\r\n",
         {{u"[Version]"},
          {u"Signature", u"$Windows NT$"},
          {u"[Files]"},
          {u"a.sys", u"a.sys"},
          {u"b.sys", u"b.sys"},
          {u"[Install]"},
          {u"CopyFiles", u"Files"},
          {u"AddReg", u"Reg"},
          {u"[Empty]"}}},
        // A line without "=" that holds one field has it as its key too; one
        // with several fields has no key.
        {"LinesWithoutAKey",
         "[Version]\r\nSignature=\"$Windows NT$\"\r\n[A]\r\nx\r\n  spaced  \r\n\"q\"\r\n\"\"\r\nx ; c\r\n"
         "x,\r\n,x\r\n,\r\na.sys,,,0x10\r\nk=\r\n=v\r\nk = \"v\" , w \r\n",
         {{u"[Version]"},
          {u"Signature", u"$Windows NT$"},
          {u"[A]"},
          {u"x", u"x"},
          {u"spaced", u"spaced"},
          {u"q", u"q"},
          {u"", u""},
          {u"x", u"x"},
          {u"", u"x", u""},
          {u"", u"", u"x"},
          {u"", u"", u""},
          {u"", u"a.sys", u"", u"", u"0x10"},
          {u"k", u""},
          {u"", u"v"},
          {u"k", u"v", u"w"}}},
        // A quote opens or closes a quoted part; inside one a doubled quote
        // stands for itself.
        {"Quotes",
         "[Version]\r\nSignature=\"$Windows "
         "NT$\"\r\n[A]\r\n\"a\"\"b\"\r\na\"\"b\r\n\"\"\"\"\r\n\"a\"b\"c\"\r\n"
         "k=\"\",\"x,y\"\r\n",
         {{u"[Version]"},
          {u"Signature", u"$Windows NT$"},
          {u"[A]"},
          {u"a\"b", u"a\"b"},
          {u"ab", u"ab"},
          {u"\"", u"\""},
          {u"abc", u"abc"},
          {u"k", u"", u"x,y"}}},
    };
    return Cases;
}

} // namespace TestSupport
