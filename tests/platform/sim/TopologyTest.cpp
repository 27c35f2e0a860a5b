/*
 * Tests how Topology builds a Machine: the built-in machine's adapters, enclosures and targets,
 * and addresses that are unique and lead back to their device through the right adapter. It also
 * checks values read from a JSON file, with the rest derived from them, such as PCI instance and
 * node paths, service names and request costs. Documents that cannot be used are refused with a
 * TopologyError whose message gives the reason and, for a file, first names the file. Adapters
 * without a slot get one by a fixed rule, and a slot given twice names both adapters.
 */
#include "platform/sim/Topology.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace
{

using namespace Platform::Sim;

TEST(SimTopology, BuiltInMachineHasTheDocumentedShape)
{
    auto machine = Topology::builtIn();
    // Two adapters: the array controller raid1 and the host bus adapter hba1.
    ASSERT_EQ(machine->adapters().size(), 2u);
    const Adapter* raid = machine->adapter("raid1");
    const Adapter* hba = machine->adapter("hba1");
    ASSERT_NE(raid, nullptr);
    ASSERT_NE(hba, nullptr);
    EXPECT_EQ(raid->kind, DeviceKind::RaidController);
    EXPECT_EQ(hba->kind, DeviceKind::CsmiHba);
    EXPECT_NE(raid->nodePath, hba->nodePath);
    // Node paths differ, so adapterByNode maps each node back to exactly one adapter.
    EXPECT_EQ(machine->adapterByNode(raid->nodePath), raid);

    // Two dual-domain enclosures on the controller, one single-domain one on
    // the host bus adapter.
    ASSERT_EQ(machine->enclosures().size(), 3u);
    const Enclosure* first = machine->enclosure("raid1.enc1");
    const Enclosure* second = machine->enclosure("raid1.enc2");
    const Enclosure* hbaEnclosure = machine->enclosure("hba1.enc1");
    ASSERT_TRUE(first && second && hbaEnclosure);
    // A dual-domain enclosure has two modules, on ports 1E and 2E.
    EXPECT_TRUE(first->dualDomain());
    EXPECT_TRUE(second->dualDomain());
    EXPECT_FALSE(hbaEnclosure->dualDomain());
    EXPECT_EQ(first->modules[0].port, "1E");
    EXPECT_EQ(first->modules[1].port, "2E");
    // Box numbers follow the order of the enclosures on the controller: 1, then 2.
    EXPECT_EQ(first->box, 1);
    EXPECT_EQ(second->box, 2);

    // SEPs of three catalogue models; each SEP of a dual-domain enclosure is reached
    // through its own port, both located at the enclosure.
    std::set<std::string> models;
    int seps = 0;
    // Counts the SEPs and their distinct product names, and checks that each SEP has a non-zero
    // WWID.
    for (const auto& t : machine->targets())
    {
        if (t->kind == DeviceKind::Sep)
        {
            ++seps;
            models.insert(t->product);
            EXPECT_FALSE(isZero(t->wwid)) << t->id;
        }
    }
    EXPECT_EQ(seps, 5);
    EXPECT_EQ(models.size(), 3u);
    const Target* sepB = machine->target("raid1.enc1.sepB");
    ASSERT_NE(sepB, nullptr);
    EXPECT_EQ(sepB->paths.at(0).port, "2E");
    EXPECT_EQ(sepB->locationPort, "1E");
    // Reached through port 2E, but located through 1E and in box 1, like the enclosure itself.
    EXPECT_EQ(sepB->box, 1);

    // Daisy chain: the second enclosure's expander hangs on the first one's.
    const Target* secondExpander = machine->target("raid1.enc2.expanderA");
    ASSERT_NE(secondExpander, nullptr);
    // A path's expander names the expander it hangs on by that expander's target id.
    EXPECT_EQ(secondExpander->paths.at(0).expander, "raid1.enc1.expanderA");

    // Drives are dual-ported in dual-domain enclosures.
    const Target* drive = machine->target("raid1.enc1.bay1");
    ASSERT_NE(drive, nullptr);
    ASSERT_EQ(drive->paths.size(), 2u);
    // Each of a drive's two paths has its own SAS address.
    EXPECT_NE(drive->paths[0].sasAddress, drive->paths[1].sasAddress);
    EXPECT_EQ(machine->target("hba1.tape1")->kind, DeviceKind::TapeDrive);
    EXPECT_EQ(machine->target("raid1.ld0")->kind, DeviceKind::LogicalDrive);
}

TEST(SimTopology, AddressesAreUniqueAndFindTheirDevice)
{
    auto machine = Topology::builtIn();
    std::set<std::string> sasAddresses;
    for (const auto& t : machine->targets())
    {
        for (const auto& path : t->paths)
        {
            // insert returns false for an address already seen, so any duplicate across all
            // targets and paths fails here.
            EXPECT_TRUE(sasAddresses.insert(addressToHex(path.sasAddress)).second) << t->id;
            EXPECT_EQ(machine->targetBySasAddress(*t->adapter, path.sasAddress), t.get());
        }
        EXPECT_EQ(machine->targetByLunAddress(*t->adapter, t->lunAddress), t.get()) << t->id;
        // Logical drives are checked only by LUN address, not by SCSI address.
        if (t->kind != DeviceKind::LogicalDrive)
        {
            EXPECT_EQ(machine->targetByScsiAddress(*t->adapter, t->scsiAddress), t.get()) << t->id;
        }
    }
    // A device is found only through its own adapter.
    const Target* hbaSep = machine->target("hba1.enc1.sepA");
    // hba1's SEP address asked of raid1 finds nothing.
    EXPECT_EQ(machine->targetBySasAddress(*machine->adapter("raid1"), hbaSep->paths[0].sasAddress), nullptr);
}

TEST(SimTopology, FileGivesValuesAndTheRestIsDerived)
{
    const std::string path = ::testing::TempDir() + "sim_topology_test.json";
    {
        std::ofstream out(path);
        out << R"({
          "timeScale": 50,
          "costMs": {"default": 2, "smp": 3},
          "adapters": [{
            "id": "pqi", "kind": "pqiController",
            "pci": {"vendor": "EF34", "device": "5678", "subsystemVendor": "EF30", "subsystemId": "9ABC"},
            "location": {"bus": 65, "device": 0, "function": 1},
            "slot": 7, "serial": "PQ0001", "status": "failed", "failureCode": 4660,
            "ports": [{"name": "1I", "phys": 2}],
            "devices": [{"id": "pqi.d1", "kind": "drive", "port": "1I", "phy": 1, "sasAddress": "50DEF10ABBBBCCCC",
                         "product": "XD-1", "revision": "0042", "costMs": {"scsi": 9}}]
          }],
          "faults": [{"device": "pqi.d1", "request": "scsi", "type": "busy", "count": 2}]
        })";
    }
    auto machine = Topology::fromFile(path);
    std::remove(path.c_str());
    EXPECT_DOUBLE_EQ(machine->timeScale(), 50.0);
    const Adapter* pqi = machine->adapter("pqi");
    ASSERT_NE(pqi, nullptr);
    // PCI ids given as hexadecimal strings become numbers: "EF34" gives 0xEF34.
    EXPECT_EQ(pqi->pciVendor, 0xEF34);
    EXPECT_EQ(pqi->subsystemVendor, 0xEF30);
    // The instance id is built as VEN, DEV, then SUBSYS with the subsystem id before the subsystem
    // vendor: 9ABC and EF30 give SUBSYS_9ABCEF30. The node path repeats this in lower case.
    EXPECT_EQ(pqi->instanceId.rfind("PCI\\VEN_EF34&DEV_5678&SUBSYS_9ABCEF30\\", 0), 0u);
    EXPECT_EQ(pqi->nodePath.rfind("\\\\?\\pci#ven_ef34&dev_5678&subsys_9abcef30#", 0), 0u) << pqi->nodePath;
    // The file gives no service; it is derived from the adapter kind.
    EXPECT_EQ(pqi->service, "SMARTPQI");
    EXPECT_EQ(pqi->pciBus, 65);
    EXPECT_EQ(pqi->pciFunction, 1);
    EXPECT_EQ(pqi->status, AdapterStatus::Failed);
    // The failure code is written in decimal in the file: 4660 is 0x1234.
    EXPECT_EQ(pqi->failureCode, 0x1234);
    const Target* drive = machine->target("pqi.d1");
    ASSERT_NE(drive, nullptr);
    // The device's "phy" becomes its path's adapter phy.
    EXPECT_EQ(drive->paths.at(0).adapterPhy, 1);
    EXPECT_EQ(addressToHex(drive->paths.at(0).sasAddress), "50DEF10ABBBBCCCC");
    EXPECT_EQ(drive->revision, "0042");
    // Costs are resolved from the most specific setting to the least: the device's own scsi cost
    // gives 9, the document-wide smp cost gives 3, and bmic falls back to the default of 2, for
    // the adapter too.
    EXPECT_EQ(machine->cost(*drive, RequestKind::Scsi), std::chrono::milliseconds(9));
    EXPECT_EQ(machine->cost(*drive, RequestKind::Smp), std::chrono::milliseconds(3));
    EXPECT_EQ(machine->cost(*pqi, RequestKind::Bmic), std::chrono::milliseconds(2));
    ASSERT_EQ(machine->faults().armed().size(), 1u);
    // The fault is armed with its count of 2 kept.
    EXPECT_EQ(machine->faults().armed()[0].count, 2);
}

TEST(SimTopology, UnusableDocumentsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* document;
        const char* reason;
    };
    // Each document has one problem. "12G4" holds a non-hexadecimal letter, "12345" has five
    // hexadecimal digits, bay 5 lies beyond 4 bays, the product has 17 characters, 40 phys is too
    // many, sensor location 256 is too large, and "CONNECTOR1" has 10 characters.
    const Case cases[] = {
        {"[1, 2", "not a valid JSON document"},
        {"[]", "must be a JSON object"},
        {R"({"adapters": [{"kind": "raidController"}]})", "\"id\" must not be empty"},
        {R"({"adapters": [{"id": "a", "kind": "sep"}]})", "\"kind\" must be"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba"}, {"id": "a", "kind": "csmiHba"}]})", "used twice"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "pci": {"vendor": "12G4"}}]})", "not a hexadecimal"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "pci": {"vendor": "12345"}}]})", "out of range"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "enclosures": [{"ports": ["3E"]}]}]})",
         "no adapter port"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "enclosures": [{"bays": 4, "drives": [{"bay": 5}]}]}]})",
         "out of range"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "logicalDrives": [{"number": 1}]}]})",
         "only array controllers"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "status": "sleepy"}]})", "\"status\" must be"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "driver": {"version": "1.2.3"}}]})", "major.minor"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "devices": [{"product": "ABCDEFGHIJKLMNOPQ"}]}]})",
         "at most 8, 16 and 4"},
        {R"({"adapters": [{"id": "a", "kind": "csmiHba", "ports": [{"name": "1E", "phys": 40}]}]})",
         "out of range"},
        {R"({"adapters": [{"id": "a", "kind": "raidController", "enclosures": [{"boxIndex": 3}, {"boxIndex": 3}]}]})",
         "box index 3 is used twice"},
        {R"({"adapters": [{"id": "a", "kind": "raidController", "enclosures": [{"health": {"fan": "noisy"}}]}]})",
         "\"fan\" must be"},
        {R"({"adapters": [{"id": "a", "kind": "raidController", "enclosures": [{"failedPaths": [1]}]}]})",
         "\"failedPaths\" lists path numbers"},
        {R"({"adapters": [{"id": "a", "kind": "raidController", "controller": {"sensors": {"location": 1}}}]})",
         "\"sensors\" must be a list"},
        {R"({"adapters": [{"id": "a", "kind": "raidController", "controller": {"sensors": [{"location": 256}]}}]})",
         "out of range"},
        {R"({"adapters": [{"id": "a", "kind": "raidController", "ports": [{"name": "1E", "connectorName": "CONNECTOR1"}]}]})",
         "connector name holds at most 8"},
        {R"({"faults": [{"type": "melt"}]})", "\"type\" must be"},
        {R"({"faults": [{"type": "busy", "device": "nobody"}]})", "no device"},
        {R"({"faults": [{"type": "busy", "count": 0}]})", "\"count\" must be"},
        {R"({"costMs": {"teleport": 1}})", "unknown request kind"},
        {R"({"timeScale": -1})", "\"timeScale\" must be"},
    };
    for (const Case& c : cases)
    {
        try
        {
            Topology::fromJson(c.document);
            // Reached only if the document was accepted.
            ADD_FAILURE() << "accepted: " << c.document;
        }
        catch (const TopologyError& e)
        {
            // The reason may appear anywhere in the message, after whatever names the place in the
            // document.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << e.what() << " for " << c.document;
        }
    }
}

// A file's refusal names the file, then the reason.
TEST(SimTopology, FileRefusalsNameTheFile)
{
    const std::string path = ::testing::TempDir() + "sim_refused_topology.json";
    struct Case
    {
        const char* document; // nullptr: no file
        std::string message;
    };
    // The message starts "topology <path>: ", then the reason. A missing file gives the system's
    // error text, and an adapter is named by its 1-based position.
    const Case cases[] = {
        {nullptr, "topology " + path + ": cannot be read: No such file or directory"},
        {"[1, 2", "topology " + path + ": not a valid JSON document"},
        {R"({"adapters": [{"id": "a", "kind": "sep"}]})",
         "topology " + path + ": adapter 1: \"kind\" must be"},
    };
    for (const Case& c : cases)
    {
        // Clears the file before each case, so the nullptr case finds none and the others start
        // from a new file.
        std::remove(path.c_str());
        if (c.document != nullptr)
        {
            std::ofstream(path) << c.document;
        }
        try
        {
            Topology::fromFile(path);
            ADD_FAILURE() << "accepted: " << (c.document ? c.document : "no file");
        }
        catch (const TopologyError& e)
        {
            // Checks that the message starts with the expected text; more may follow.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    std::remove(path.c_str());
}

// Each adapter ends in a slot of its own: one without a slot takes its place
// in the list, or the next number above it that no adapter holds; a slot 0 is
// none and holds nothing.
TEST(SimTopology, AdaptersEndInSlotsOfTheirOwn)
{
    struct Case
    {
        const char* what;
        const char* slots[3]; // the "slot" member of each adapter; nullptr: none
        std::uint32_t expected[3];
    };
    // With {"2", none, none}, the first keeps 2. The second's place, 2, is taken, so it gets 3.
    // The third's place, 3, is now taken too, so it gets 4. With {none, "1", none}, the first's
    // place 1 is held by the second, so the first gets 2.
    const Case cases[] = {
        {"none given", {nullptr, nullptr, nullptr}, {1, 2, 3}},
        {"a later adapter holds the first place", {nullptr, "1", nullptr}, {2, 1, 3}},
        {"an earlier adapter holds the second place", {"2", nullptr, nullptr}, {2, 3, 4}},
        {"given slots are kept", {"7", "5", nullptr}, {7, 5, 3}},
        {"slot 0 is none", {"0", "0", nullptr}, {0, 0, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string adapters;
        for (int i = 0; i < 3; ++i)
        {
            // Builds one adapter object for each of the three, adding "slot" only where the case
            // gives one.
            adapters += std::string(i == 0 ? "" : ", ") + "{\"id\": \"a" + std::to_string(i + 1) +
                        "\", \"kind\": \"csmiHba\"" +
                        (c.slots[i] ? std::string(", \"slot\": ") + c.slots[i] : "") + "}";
        }
        const auto machine = Topology::fromJson("{\"adapters\": [" + adapters + "]}");
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(machine->adapter("a" + std::to_string(i + 1))->slot, c.expected[i]) << i;
        }
    }
}

TEST(SimTopology, ASlotGivenTwiceNamesBothAdapters)
{
    try
    {
        Topology::fromJson(R"({"adapters": [{"id": "left", "kind": "csmiHba", "slot": 3},
                                            {"id": "middle", "kind": "csmiHba"},
                                            {"id": "right", "kind": "raidController", "slot": 3}]})");
        ADD_FAILURE() << "accepted";
    }
    catch (const TopologyError& e)
    {
        // Adapters are named by their 1-based position and their id. The conflict is reported at
        // the later adapter, and the middle one, which has no slot, plays no part.
        EXPECT_STREQ(e.what(), "adapter 3: slot 3 is given to both adapter \"left\" and adapter \"right\"");
    }
}

} // namespace
