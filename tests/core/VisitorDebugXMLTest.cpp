/*
 * Checks the XML that Core::VisitorDebugXML writes for a device tree. dump() runs the visitor over
 * one device into a memory stream and returns the text, and each test compares that text with one
 * exact string. The first test builds a root with a shelf and a disk, puts two operations and one
 * refusal on the root, adds an association, and stores markup characters in attribute values and
 * in a name. The other two tests strip a lone disk of its type to fix the smallest output and the
 * escaping of control characters.
 */
#include "MemoryStream.h"
#include "TestDevices.h"

#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/DeviceAssociation.h"
#include "core/VisitorDebugXML.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Common::shared_ptr;
using Core::Attribute;
using Core::Device;

// Offers one argument with one allowed value.
class CacheSettings : public CoreTest::NamedOperation
{
public:
    // Its name becomes the Name of its Operation element in the dump, ahead of the capability
    // written inside that element.
    CacheSettings() : NamedOperation(7, OPERATION_WRITE_CACHE_SETTINGS, ACTION_WRITE) {}

    // Builds a new capability tree on each call: an unnamed root holds one class for
    // ATTR_NAME_COMMAND_CACHE, and that class holds one allowed instance. The dump writes the root
    // as ATTR_NAME_CAPABILITY and nests the class and the instance inside it, with each one's
    // attributes in name order.
    shared_ptr<Core::Capability> capability(shared_ptr<Device> device) override
    {
        // Records which device the writer asked about, so the test can check that the device
        // offering the operation is the one passed in.
        askedFor = device.get();
        shared_ptr<Core::Capability> root(new Core::Capability());
        shared_ptr<Core::Capability> argument(new Core::CapabilityClass(
            ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
            ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_CLOSED));
        root->addCapability(argument);
        // The true argument shows in the dump as
        // ATTR_NAME_DEFAULT_VALUE="ATTR_VALUE_DEFAULT_VALUE_TRUE".
        argument->addCapability(shared_ptr<Core::Capability>(
            new Core::CapabilityInstance(ATTR_VALUE_COMMAND_CACHE_ENABLED, true, false)));
        return root;
    }

    // Stays null until capability() runs; after that it holds the device of the last call.
    const Device* askedFor = nullptr;
};

std::string dump(Device& device)
{
    // The visitor takes shared ownership of the stream, so this raw pointer is valid only while
    // the visitor lives. The returned text is copied before the locals are destroyed, so reading
    // it in the return statement is still in time.
    CoreTest::MemoryStream* stream = new CoreTest::MemoryStream();
    Core::VisitorDebugXML visitor{shared_ptr<Common::OutputStream>(stream)};
    // EXPECT rather than ASSERT because this helper returns a value; a failed visit still hands
    // back whatever text was written.
    EXPECT_TRUE(visitor.visit(device).isSuccess());
    return stream->text;
}

TEST(VisitorDebugXML, WritesTheTreeWithOperationsRefusalsAndAssociations)
{
    shared_ptr<CoreTest::Root> root = CoreTest::Root::make();
    shared_ptr<CoreTest::Shelf> shelf(new CoreTest::Shelf("SE:1"));
    ASSERT_TRUE(root->addDevice(shelf));
    shared_ptr<CoreTest::Disk> disk(new CoreTest::Disk("PD:1"));
    ASSERT_TRUE(shelf->addDevice(disk));

    shared_ptr<CacheSettings> cacheSettings(new CacheSettings());
    // The dump lists operations in the order they were offered. The one with a capability comes
    // first, then NamedOperation's default OPERATION_READ_ARRAY_INFO as an empty Operation
    // element.
    root->offer(cacheSettings);
    root->offer(shared_ptr<Core::DeviceOperation>(new CoreTest::NamedOperation()));
    Core::FilterReturn verdict;
    verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
    // The comment holds <, >, & and double quotes, so the self-closing UnavailableOperation
    // element shows entity escaping in an attribute value.
    verdict.setComment("needs <cache> & \"power\"");
    root->refuse(verdict, OPERATION_WRITE_DEVICE_BLINK);

    // Single quotes come out as &apos;. BOX is written before TYPE although it was set later,
    // because attributes are written in name order.
    shelf->setAttribute(Attribute(ATTR_NAME_BOX, "Box \"A\" <1> & 'x'"));
    // The association names the disk, which is also the shelf's child. The dump refers to it only
    // by its unique id: root key MR:0, then SE:1, then PD:1, joined by commas.
    shared_ptr<Core::DeviceAssociation> drives(new Core::DeviceAssociation(ASSOCIATION_DATA_DRIVE));
    drives->addDevice(disk);
    ASSERT_TRUE(shelf->addAssociation(drives));
    // Names are escaped too: the quote, > and < in this attribute name come out as entities inside
    // the written name.
    disk->setAttribute(Attribute("ATTR_NAME_A\"><b>", "v"));

    // Each device's element takes its type as tag name and holds, in order, its attributes,
    // operations, refusals and associations, then its children.
    EXPECT_EQ(dump(*root), R"XML(<ATTR_VALUE_TYPE_MOD_ROOT>
<Attribute ATTR_NAME_TYPE="ATTR_VALUE_TYPE_MOD_ROOT" />
<Operation Name="OPERATION_WRITE_CACHE_SETTINGS"><ATTR_NAME_CAPABILITY>
<ATTR_NAME_CAPABILITY_CLASS ATTR_NAME_ACTION="ATTR_VALUE_ACTION_ABSOLUTE" ATTR_NAME_ATTRIBUTE_NAME="ATTR_NAME_COMMAND_CACHE" ATTR_NAME_CARDINALITY="ATTR_VALUE_CARDINALITY_SINGLE" ATTR_NAME_INSTANCE_RANGE="ATTR_VALUE_INSTANCE_RANGE_CLOSED" ATTR_NAME_INSTANCE_TYPE="ATTR_VALUE_INSTANCE_TYPE_STRING">
<ATTR_NAME_CAPABILITY_INSTANCE ATTR_NAME_COMMAND_CACHE="ATTR_VALUE_COMMAND_CACHE_ENABLED" ATTR_NAME_DEFAULT_VALUE="ATTR_VALUE_DEFAULT_VALUE_TRUE">
</ATTR_NAME_CAPABILITY_INSTANCE>
</ATTR_NAME_CAPABILITY_CLASS>
</ATTR_NAME_CAPABILITY>
</Operation>
<Operation Name="OPERATION_READ_ARRAY_INFO"></Operation>
<UnavailableOperation  ATTR_NAME_OPERATION_NAME="OPERATION_WRITE_DEVICE_BLINK" ATTR_NAME_UNAVAILABLE_REASON="ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK" ATTR_NAME_UNAVAILABLE_REASON_COMMENT="needs &lt;cache&gt; &amp; &quot;power&quot;"/>
<ATTR_VALUE_TYPE_STORAGE_ENCLOSURE>
<Attribute ATTR_NAME_BOX="Box &quot;A&quot; &lt;1&gt; &amp; &apos;x&apos;" />
<Attribute ATTR_NAME_TYPE="ATTR_VALUE_TYPE_STORAGE_ENCLOSURE" />
<Attribute ATTR_NAME_UNIQUE_ID="MR:0,SE:1" />
<Association name="ASSOCIATION_DATA_DRIVE"><device ATTR_NAME_UNIQUE_ID="MR:0,SE:1,PD:1" />
</Association>
<ATTR_VALUE_TYPE_PHYSICAL_DRIVE>
<Attribute ATTR_NAME_A&quot;&gt;&lt;b&gt;="v" />
<Attribute ATTR_NAME_TYPE="ATTR_VALUE_TYPE_PHYSICAL_DRIVE" />
<Attribute ATTR_NAME_UNIQUE_ID="MR:0,SE:1,PD:1" />
</ATTR_VALUE_TYPE_PHYSICAL_DRIVE>
</ATTR_VALUE_TYPE_STORAGE_ENCLOSURE>
</ATTR_VALUE_TYPE_MOD_ROOT>
)XML");
    EXPECT_EQ(cacheSettings->askedFor, root.get()) << "the capability is asked for the device itself";

    Common::list<Core::OperationReturn> results;
    // Teardown: the associations under the root are cleared first, then release() drops the root's
    // pointer to itself. Without release() the root would keep itself and its whole tree alive.
    root->ClearAssociations(results, true);
    root->release();
}

TEST(VisitorDebugXML, ABareDeviceWritesItsTwoElementLines)
{
    CoreTest::Disk disk("PD:1");
    disk.removeAttribute(ATTR_NAME_TYPE);
    // With no type the element has an empty tag name, written as one open line and one close line.
    // This parentless disk writes no unique id line, just as the root above writes none.
    EXPECT_EQ(dump(disk), "<>\n</>\n");

    disk.setAttribute(Attribute(ATTR_NAME_BAY, ""));
    // An attribute with an empty value is still written, as an empty quoted string.
    EXPECT_EQ(dump(disk), "<>\n<Attribute ATTR_NAME_BAY=\"\" />\n</>\n");
}

// XML cannot carry a NUL or most control characters, not even as character
// references: a NUL is written as "\0", the others below 0x20 as "\x" and two
// hexadecimal digits; tab, line feed and carriage return stay as they are.
TEST(VisitorDebugXML, ControlCharactersXmlCannotCarryAreWrittenAsEscapes)
{
    CoreTest::Disk disk("PD:1");
    disk.removeAttribute(ATTR_NAME_TYPE);
    // The explicit length 11 keeps the embedded NULs, which building from the literal alone would
    // cut at the first one. Traced: A, NUL→\0, B, 0x01→\x01, 0x1F→\x1F, tab, C, LF and CR kept, <
    // → &lt;, final NUL→\0; the hex digits are upper case.
    disk.setAttribute(Attribute(ATTR_NAME_SERIAL_NUMBER, std::string("A\0B\x01\x1F\tC\n\r<\0", 11)));
    EXPECT_EQ(dump(disk),
              "<>\n<Attribute ATTR_NAME_SERIAL_NUMBER=\"A\\0B\\x01\\x1F\tC\n\r&lt;\\0\" />\n</>\n");
}

} // namespace
