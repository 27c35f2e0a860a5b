#pragma once

#include <array>
#include <string_view>

// Service names of the storage drivers the system knows, upper case, as the
// configuration manager reports them. Adapter discovery maps them to adapter
// kinds; the simulated machine gives its adapters these services.
namespace Platform::DriverServiceNames
{

// The maker's array controller drivers (controller pass-through family).
constexpr std::string_view ArrayController = "EFCISS";
constexpr std::string_view ArrayController2 = "EFCISS2";
constexpr std::string_view ArrayController3 = "EFCISS3";
constexpr std::string_view ArrayControllerLegacy = "EFCISSL";
constexpr std::string_view ArrayControllerSas = "EFSAS";
constexpr std::string_view ArrayControllerSas2 = "EFSAS2";
constexpr std::string_view ArrayControllerSas3 = "EFSAS3";
// Drivers that support the VELTRO encryption mode.
constexpr std::string_view ArrayControllerEncrypting = "EFCISSE";
// Drivers whose slot number is the one the controller configuration reports.
constexpr std::string_view ArrayControllerSlotted = "EFCISSS";

// Array controllers under the adapter API driver.
constexpr std::string_view AdapterApi = "ARCHBA";
// CSMI SAS host bus adapters.
constexpr std::string_view CsmiHba = "LSI_SAS2";
// PQI array controller drivers; the last is the maker's own.
constexpr std::string_view Pqi = "PMCPQIS";
constexpr std::string_view SmartPqi = "SMARTPQI";
constexpr std::string_view PqiMaker = "EFPQI";
// NVMe drivers.
constexpr std::string_view IaNvme = "IANVME";
constexpr std::string_view Nvme = "NVME";
constexpr std::string_view StorNvme = "STORNVME";

// IDE channels.
constexpr std::string_view Atapi = "ATAPI";

// The nine array controller drivers in the order discovery lists them.
constexpr std::array<std::string_view, 9> ArrayControllers = {
    ArrayController,       ArrayController2,          ArrayController3,
    ArrayControllerLegacy, ArrayControllerSas,        ArrayControllerSas2,
    ArrayControllerSas3,   ArrayControllerEncrypting, ArrayControllerSlotted,
};

} // namespace Platform::DriverServiceNames
