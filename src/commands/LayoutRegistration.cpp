/*
 * Fills the layout catalogue from controllerStructureLayouts(): each structure is added by name,
 * each named row becomes a field at the running byte offset, and the structure's declared size is
 * recorded, all inside one std::call_once pass.
 */
#include "commands/LayoutRegistration.h"

#include "commands/LayoutCatalogue.h"
#include "common/CommandTiming.h"

#include <mutex>

void registerControllerStructureLayouts(const bool* commandTimingLogEnabled)
{
    static std::once_flag registered;
    std::call_once(registered,
                   [commandTimingLogEnabled]
                   {
                       setCommandTimingLogEnabled(commandTimingLogEnabled != nullptr &&
                                                  *commandTimingLogEnabled);
                       for (const LayoutStructDescription& layout : controllerStructureLayouts())
                       {
                           addLayoutStruct(layout.name);
                           // The offset advances over every row, gaps included, so rows of 4
                           // (named), 2 (gap) and 2 (named) bytes register fields at 0 and 6.
                           std::uint64_t offset = 0;
                           for (const LayoutRowDescription& row : layout.rows)
                           {
                               if (row.name != nullptr)
                               {
                                   addLayoutField(layout.name, row.name, offset, row.size, row.type);
                               }
                               offset += row.size;
                           }
                           setLayoutStructSize(layout.name, layout.size);
                       }
                   });
}
