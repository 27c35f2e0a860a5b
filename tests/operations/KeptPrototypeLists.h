#pragma once

#include "core/OperationRegistration.h"

#include <utility>
#include <vector>

namespace OperationsTest
{

// Every device type's prototype list as it was when this was made, put back
// when it goes: a test that allows operations by name leaves the process's
// types offering what they offered before, for the tests after it.
class KeptPrototypeLists
{
public:
    KeptPrototypeLists()
    {
        for (const Core::DeviceTypeRow& row : Core::deviceTypeTable())
        {
            if (row.prototypes != nullptr)
            {
                m_lists.emplace_back(row.prototypes, *row.prototypes);
            }
        }
    }
    ~KeptPrototypeLists()
    {
        for (auto& [list, kept] : m_lists)
        {
            *list = kept;
        }
    }
    KeptPrototypeLists(const KeptPrototypeLists&) = delete;
    KeptPrototypeLists& operator=(const KeptPrototypeLists&) = delete;

private:
    std::vector<std::pair<Core::OperationList*, Core::OperationList>> m_lists;
};

} // namespace OperationsTest
