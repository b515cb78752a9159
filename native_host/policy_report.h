#pragma once
// What `vl_marker_host --policy [--json]` prints and exits with.

#include <functional>

#include "native_host/byte_stream.h"
#include "policy/origin_policy.h"

namespace vlm {

// Reads the policy once with `read` and writes it to `out`: as lines of text, or with
// `asJson` as one line holding the object the `policy` request answers. Returns 0, or
// 1 when reading ran out of memory (nothing on `out` then, the reason on `err`); the
// same in both forms. Throws std::bad_alloc.
int ReportOriginPolicy(const std::function<PolicyLoad(OriginPolicy&)>& read, bool asJson,
                       ByteSink& out, ByteSink& err);

}  // namespace vlm
