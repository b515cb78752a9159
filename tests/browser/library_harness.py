"""What the client library's browser tests share: a page that imports web/vl-marker.js as
a site would, the call whose outcome they compare, and host stand-ins."""

import os

# The page exposes the module as window.lib.
LIBRARY_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<script type="module">
import * as lib from '/vl-marker.js';
window.lib = lib;
</script></head><body>library</body></html>
"""


def library_pages(module_file):
    with open(module_file, encoding="utf-8") as f:
        return {"/library.html": LIBRARY_PAGE, "/vl-marker.js": f.read()}


def ask(timeout_ms=None):
    """The library's call as text: "<path> cid:<identifier>" or "<path> code:<code>",
    where path is what detect() said just before."""
    options = f"{{timeout: {timeout_ms}}}" if timeout_ms else "{}"
    return f"""(async () => {{
  for (let i = 0; i < 200 && !window.lib; i++) await new Promise(r => setTimeout(r, 10));
  const path = lib.detect();
  return lib.getCID({options}).then(v => path + ' cid:' + v, e => path + ' code:' + e.code);
}})()"""


def silent_host(work):
    """A host that reads what the browser sends and never answers; its path. The shell
    keeps the host's output open: a browser takes its close for the host's exit."""
    path = os.path.join(work, "never_answers.sh")
    with open(path, "w") as f:
        f.write("#!/bin/sh\ncat > /dev/null\n")
    os.chmod(path, 0o755)
    return path
