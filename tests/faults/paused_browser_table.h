#pragma once
// A browser table whose entries forward to another's with injected allocation
// failures paused, so that only the plug-in's own allocations fail, never the test
// browser's bookkeeping. At most one exists at a time.

#include "npapi/npfunctions.h"

namespace vlm::test {

class PausedBrowserTable {
public:
    explicit PausedBrowserTable(NPNetscapeFuncs* browser);
    ~PausedBrowserTable();
    PausedBrowserTable(const PausedBrowserTable&) = delete;
    PausedBrowserTable& operator=(const PausedBrowserTable&) = delete;

    NPNetscapeFuncs* funcs() { return &funcs_; }

private:
    NPNetscapeFuncs funcs_;
};

}  // namespace vlm::test
