/*
 * Writes the discovery XML report. openDiscoveryXml opens m_discoveryFile, writeXmlHead writes the
 * header and opens the devices element, writeXmlDevice adds one device per inspected SEP, and
 * closeDiscoveryXml ends both elements and closes the file. Every write goes through writeXml,
 * which does nothing unless m_discovery is set and the file is open.
 */
#include "engine/TavFlash.h"

#include "common/VersionText.h"
#include "common/XmlEscape.h"
#include "platform/HostFiles.h"

#include <cstdarg>

bool TavFlash::openDiscoveryXml()
{
    // Closes a handle left over from an earlier open, so it isn't lost when the file is reopened.
    if (m_xmlFile != nullptr)
    {
        std::fclose(m_xmlFile);
    }
    m_xmlFile = Platform::HostFiles::openFile(m_discoveryFile, "w");
    return m_xmlFile != nullptr;
}

void TavFlash::writeXmlHead()
{
    writeXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    writeXml("<zk_rom_discovery version=\"2.0.0.0\">\n");
    if (m_tags.empty())
    {
        writeXml("<alt_name value=\"ROM Flash for ZKE Storage enclosure firmware\"/>\n");
    }
    else
    {
        writeXml("<alt_name value=\"ROM Flash for %s enclosure firmware\"/>\n",
                 Common::xmlEscape(tagListText()).c_str());
    }
    if (!m_newVersion.empty())
    {
        writeXml("<version value=\"%s\" />\n", Common::xmlEscape(m_newVersion).c_str());
    }
    writeXml("<takes_effect value=\"deferred\"/>\n");
    writeXml("<devices>\n");
}

void TavFlash::writeXmlDevice(const std::string& productId, const std::string& firmware)
{
    const float version = Common::versionTextToFloat(firmware);
    const float newVersion = Common::versionTextToFloat(m_newVersion);
    // Uses the same comparison as CheckEnclosure: current 1.40 against new 2.14 gives "upgrade",
    // equal versions give "rewrite", and a higher current version gives "downgrade".
    const char* action = Common::versionLower(version, newVersion)    ? "upgrade"
                         : Common::versionsEqual(version, newVersion) ? "rewrite"
                                                                      : "downgrade";
    const std::string id = Common::xmlEscape(productId);
    writeXml("<device>\n");
    writeXml("<device_id value=\"%s\"/>\n", id.c_str());
    writeXml("<product_id value=\"%s\"/>\n", id.c_str());
    writeXml("<fw_item>\n");
    writeXml("<type value=\"SEP Enclosure ROM\"/>\n");
    writeXml("<version value=\"%s\"/>\n", Common::xmlEscape(m_newVersion).c_str());
    writeXml("<active_version value=\"%s\"/>\n", Common::xmlEscape(firmware).c_str());
    writeXml("<action value=\"%s\"/>\n", action);
    writeXml("<duration value=\"%u\"/>\n", m_flashDuration);
    writeXml("<shared value=\"no\"/>\n");
    writeXml("</fw_item>\n");
    writeXml("</device>\n");
}

void TavFlash::closeDiscoveryXml()
{
    // The closing tags are written while the file is still open; then the handle is released and
    // cleared.
    writeXml("</devices>\n");
    writeXml("</zk_rom_discovery>\n");
    if (m_xmlFile != nullptr)
    {
        std::fclose(m_xmlFile);
        m_xmlFile = nullptr;
    }
}

void TavFlash::writeXml(const char* format, ...)
{
    if (!m_discovery || m_xmlFile == nullptr)
    {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(m_xmlFile, format, args);
    va_end(args);
}

std::string TavFlash::tagListText() const
{
    std::string text;
    bool first = true;
    for (const std::string& tag : m_tags)
    {
        // Joins the tags with a comma and a space, so tags A and B give "A, B".
        text += first ? tag : ", " + tag;
        first = false;
    }
    return text;
}
