#pragma once

// Adds the status text of a refused firmware download to the command status
// table: CHECK CONDITION, ILLEGAL REQUEST, ASC 0x2C (command sequence error),
// any ASCQ, under any command status, gives
// "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR". Only the first call of the process
// adds the entry and answers true; every later call does nothing and answers
// false, once the entry is in the table.
bool registerFlashStatusCodes();
