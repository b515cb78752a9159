#include "plugin/browser_table_pointer.h"

#include "plugin/computer_id_source.h"
#include "plugin/origin_policy_source.h"

namespace vlm {

NPNetscapeFuncs* BrowserFuncs = nullptr;
ComputerIdSource ModuleComputerIdSource = nullptr;
OriginPolicySource ModuleOriginPolicySource = nullptr;

}  // namespace vlm
