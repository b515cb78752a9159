"""What the client library's browser tests share: a page that imports web/vl-marker.js as
a site would, the call whose outcome they compare, and host stand-ins."""

import asyncio
import os

from browser_harness import answer_prompt
from consent_checks import still_pending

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


# Counts the reports that the user is asked, in window.waitingReports.
COUNT_REPORTS = "onWaitingForUser: () => { window.waitingReports = (window.waitingReports || 0) + 1; }"


def ask(timeout_ms=None, counting=False):
    """The library's call as text: "<path> cid:<identifier>" or "<path> code:<code>",
    where path is what detect() said just before; `counting` counts its reports that
    the user is asked."""
    fields = ([f"timeout: {timeout_ms}"] if timeout_ms else []) + ([COUNT_REPORTS] if counting else [])
    options = "{" + ", ".join(fields) + "}"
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


async def check_timeout_spares_the_user(browser, prompts, failures, page):
    """getCID({timeout: 300}) from an origin nobody decided yet: the prompt opens, the
    page is told once that the user is asked, the call is still pending long after
    300 ms, and Allow answers it. Returns its answer."""
    call = asyncio.ensure_future(browser.evaluate(page, ask(timeout_ms=300, counting=True)))
    prompt = await prompts.wait_open()
    failures.check("an undecided origin's call with a timeout opens the prompt", prompt is not None)
    failures.check("a 300 ms timeout does not end the call while the user decides",
                   await still_pending(call, 1.5), repr(call.result() if call.done() else None))
    reports = await browser.evaluate(page, "window.waitingReports || 0")
    failures.check("onWaitingForUser is called once while the prompt is open", reports == 1,
                   repr(reports))
    if prompt is not None:
        await answer_prompt(prompts, prompt, "allow")
    answer = await call
    reports = await browser.evaluate(page, "window.waitingReports || 0")
    failures.check("and not again once the call is answered", reports == 1, repr(reports))
    return answer
