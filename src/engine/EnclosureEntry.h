#pragma once

#include <string>
#include <vector>

// One tagged SEP as the applicability check found it.
struct SepEntry
{
    // The SEP's firmware revision text.
    std::string m_firmware;
    // Its version is below the new version.
    bool m_older = false;
    // Its product id without leading and trailing blanks.
    std::string m_productId;
    bool m_toFlash = false;
    // The box and port of its active path, or its own box and port when it
    // reports no active path.
    std::string m_activeBox;
    std::string m_activePort;
    // Its unique id: the flash run selects by it what discovery accepted.
    std::string m_uniqueId;
};

// One enclosure (single domain) or one controller port (dual domain) with the
// tagged SEPs found there.
struct EnclosureEntry
{
    std::string m_port;
    std::string m_box;
    std::vector<SepEntry> m_seps;
    bool m_anyToFlash = false;
};
