#pragma once

#include <string>

// A SEP a flash selected, as the validation looks for it again after its
// restart: by its WWID, or by its unique id when it reports no WWID.
struct FlashedSep
{
    std::string m_wwid;
    std::string m_uniqueId;
};
