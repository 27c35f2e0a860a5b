// A folder given to the XML reader as a file: a POSIX system opens it and
// refuses the read (Windows refuses the open, as for any file it cannot
// open).

#include "xml/CZyrXMLReader.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(CZyrXMLReaderFolderTest, FolderIsOpenedButCannotBeRead)
{
    const std::filesystem::path folder = TestSupport::makeTemporaryFolder("xml-reader");
    CZyrXMLReader reader;
    EXPECT_EQ(reader.loadFile(folder), CZyrXMLReader::CannotRead);
    EXPECT_EQ(reader.getError(), "cannot read " + folder.string() + ": Is a directory");
    EXPECT_FALSE(reader.isLoaded());
    std::filesystem::remove_all(folder);
}
