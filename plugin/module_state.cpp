#include "plugin/browser_table_pointer.h"

#include "plugin/computer_id_source.h"

namespace vlm {

NPNetscapeFuncs* BrowserFuncs = nullptr;
ComputerIdSource ModuleComputerIdSource = nullptr;

}  // namespace vlm
