#pragma once

// A machine of drive personas behind array controllers, for the physical
// drive reading: controller raid1 reports every drive feature (wear gauge,
// authentication, drives above 2 TiB, the exposure hint, sanitize with its
// locks, rapid parity initialisation) and encryption, in mixed mode (ports
// 1I and 2I in RAID mode carrying a dual-path enclosure whose second path
// has failed, port 3E in HBA mode carrying a shelf); raid2 is of a family
// whose drives are asked about sanitize directly; the host bus adapter's
// drive is read by other operations. Drives of 4096-byte blocks show that
// the interface rules go by the exact interface: the "_4K" forms have no wear
// gauge, no drive-read erase progress and, from the SATA vendor sanitize
// page, only crypto scramble.

namespace DriveReadingTest
{

constexpr const char* Personas = R"({
  "adapters": [
    {"id": "raid1", "kind": "raidController",
     "ports": [{"name": "1I", "phys": 4}, {"name": "2I", "phys": 4}, {"name": "3E", "phys": 4}],
     "controller": {"mode": "mixed", "portModes": [0, 0, 1],
                    "encryption": {"supported": true, "enabled": true},
                    "driveFeatures": {"wearGauge": true, "authentication": true, "largeDrives": true,
                                      "exposureHint": true, "sanitize": true, "sanitizeLocks": true,
                                      "rapidParity": true}},
     "enclosures": [
       {"id": "raid1.enc", "product": "DE-24", "bays": 12, "ports": ["1I", "2I"], "failedPaths": [1],
        "drives": [
          {"bay": 1, "id": "sasHdd", "stamped": true, "minimumFirmware": "0104",
           "temperature": {"current": 34, "threshold": 60, "maximum": 41},
           "writeBufferModes": [5, 7, 14],
           "mnp": {"referenceMinutes": 6059, "sectorsRead": 123456789, "sectorsWritten": 98765,
                   "hotPlugs": 2, "busFaults": 1, "predictiveFailures": 0,
                   "unavailable": ["seekCount", "drqTimeOuts"]},
           "reservedInformation": {"controllerSerial": "PSC000077", "index": 3, "box": 2, "bay": 7,
                                   "startBlock": 4096, "blocks": 40}},
          {"bay": 2, "id": "sataSsd4k", "interface": "sata", "ssd": true, "blockSize": 4096, "blocks": 468843606,
           "wear": {"powerOnHours": 1000, "enduranceUsed": 5000},
           "sanitize": {"methods": ["blockErase", "cryptoScramble"], "unrestricted": true,
                        "freezeLock": true, "antifreezeLock": true, "lock": 1,
                        "blockEraseTime": 120, "cryptoScrambleTime": 65535}},
          {"bay": 3, "id": "nvme", "interface": "nvme", "product": "SN-1600", "blocks": 3125627568},
          {"bay": 4, "id": "identifyFails", "identifyFails": true},
          {"bay": 5, "id": "authenticatedCarrier",
           "authentication": {"drive": 128, "carrier": 1, "application": 3, "bootloader": 1}},
          {"bay": 6, "id": "unauthenticatedCarrier",
           "authentication": {"drive": 0, "carrier": 3, "application": 2, "bootloader": 1}},
          {"bay": 7, "id": "wornSsd", "ssd": true, "product": "SS-960",
           "wear": {"powerOnHours": 30000, "enduranceUsed": 9700, "logFull": true}},
          {"bay": 8, "id": "encrypted",
           "encryption": {"encrypted": true, "badKey": true, "keyManagerUnreachable": true,
                          "keyName": "  VOLUME-KEY-7  ", "volatileKeys": true}},
          {"bay": 9, "id": "beingErased", "eraseState": 12866,
           "sanitize": {"methods": ["overwrite"], "overwriteTime": 300}},
          {"bay": 10, "id": "failedDrive", "state": "failed", "failureReason": 55},
          {"bay": 11, "id": "largeDrive", "blocks": 5860533168, "rpm": 15049, "familySupport": 6}
        ]},
       {"id": "raid1.shelf", "product": "DE-12", "bays": 12, "ports": ["3E"],
        "drives": [{"bay": 1, "id": "hbaModeDrive"}]}
     ],
     "logicalDrives": [{"number": 0, "drives": ["sasHdd", "encrypted"]}]},
    {"id": "raid2", "kind": "raidController",
     "pci": {"vendor": "EF10", "device": "0A04", "subsystemVendor": "EF10", "subsystemId": "4004"},
     "ports": [{"name": "1I", "phys": 4}],
     "enclosures": [
       {"id": "raid2.enc", "product": "DE-12", "bays": 12, "ports": ["1I"],
        "drives": [
          {"bay": 1, "id": "sasSanitizing",
           "sanitize": {"methods": ["overwrite", "cryptoScramble"], "vendorPage": true, "unrestricted": true,
                        "overwriteTime": 240, "cryptoScrambleTime": 5, "run": "inProgress", "percent": 50}},
          {"bay": 2, "id": "sasSsdSanitize", "ssd": true,
           "sanitize": {"methods": ["blockErase", "cryptoScramble"], "unrestricted": true}},
          {"bay": 3, "id": "sataSanitizing", "interface": "sata",
           "sanitize": {"methods": ["overwrite"], "run": "inProgress", "percent": 25}},
          {"bay": 4, "id": "sataSanitizeFailed", "interface": "sata",
           "sanitize": {"methods": ["overwrite"], "vendorPage": true, "overwriteTime": 90, "run": "failed"}},
          {"bay": 5, "id": "sasSanitizeFailed",
           "sanitize": {"methods": ["overwrite"], "run": "failed"}},
          {"bay": 6, "id": "sata4kSanitizing", "interface": "sata", "blockSize": 4096, "blocks": 244190646,
           "sanitize": {"methods": ["overwrite", "cryptoScramble"], "vendorPage": true, "overwriteTime": 90,
                        "cryptoScrambleTime": 5, "run": "inProgress", "percent": 25}}
        ]}
     ]},
    {"id": "hba1", "kind": "csmiHba", "ports": [{"name": "1E", "phys": 4}],
     "devices": [{"id": "hbaDrive", "kind": "drive", "port": "1E", "phy": 0, "interface": "sata", "ssd": true}]}
  ]
})";

// The drives behind the array controllers, by their device ids.
inline constexpr const char* ArrayDrives[] = {
    "sasHdd",
    "sataSsd4k",
    "nvme",
    "identifyFails",
    "authenticatedCarrier",
    "unauthenticatedCarrier",
    "wornSsd",
    "encrypted",
    "beingErased",
    "failedDrive",
    "largeDrive",
    "hbaModeDrive",
    "sasSanitizing",
    "sasSsdSanitize",
    "sataSanitizing",
    "sataSanitizeFailed",
    "sasSanitizeFailed",
    "sata4kSanitizing",
};

} // namespace DriveReadingTest
