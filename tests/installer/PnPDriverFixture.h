#pragma once

#include "InstallerFixture.h"
#include "installer/CWin2000PnPDriver.h"

namespace InstallerTest
{

// A driver package in the current folder: the INF and its files.
class PnPDriverTest : public InstallerFixture
{
protected:
    void SetUp() override
    {
        InstallerFixture::SetUp();
        // The package: the INF and its files in the current folder (the
        // library's folder is the test program's; the INF is read there
        // too).
        write(folder() / "drv.inf", "[Version]\nSignature=\"$Windows NT$\"\nCatalogFile=drv.cat\n"
                                    "[Install]\nCopyFiles=Drv.Files, @single.dll\n"
                                    "[Drv.Files]\ndrv.sys\n[Empty.Files]\n");
        for (const char* name :
             {"drv.in_", "drv.cat", "drv.ca_", "drv.sys", "drv.sy_", "single.dll", "single.dl_"})
        {
            write(folder() / name, name);
        }
    }

    void addDevice(const std::u16string& id, bool inUse = false)
    {
        Platform::SetupDevice device;
        device.instanceId = u"PCI\\" + id + u"\\1";
        device.hardwareIds = id + u'\0' + u'\0';
        host().addDevice(device, inUse);
    }
};

} // namespace InstallerTest
