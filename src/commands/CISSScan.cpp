/*
 * Only byte 0 is set; the other fifteen CDB bytes stay zero from the member's initialiser.
 */
#include "commands/CISSScan.h"

CISSScan::CISSScan()
{
    m_cdb[0] = Opcode;
    setCdb(m_cdb);
    setNoData(RescanTransfer);
}
