"""library_test.py CHROMIUM MODULE CLASSIC PAGE_ERRORS_H WORK: the client library in
headless Chromium, which has no NPAPI, against stand-ins whose answers the test
chooses: a plug-in listed under navigator.mimeTypes whose element's getCID returns or
throws, and a window.vlMarker that resolves, rejects or never answers. Each case runs
through the ES module and again through the classic-script build, which must expose the
same API. The library's code table must be protocol/page_errors.h's, row for row, and
its README must name each code and text."""

import asyncio
import json
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures, fresh_dir, run_steps, serve_pages
from chromium_cdp import Chromium

chromium, module_file, classic_file, page_errors_h, work = sys.argv[1:6]
failures = Failures()
work = fresh_dir(work)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


HEAD = '<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="icon" href="data:,">'
pages = {
    "/vl-marker.js": read(module_file),
    "/vl-marker.classic.js": read(classic_file),
    "/module.html": HEAD + """<script type="module">
import * as lib from '/vl-marker.js';
window.lib = lib; window.exportNames = Object.keys(lib).sort();
</script></head><body>module</body></html>""",
    "/classic.html": HEAD + """<script src="/vl-marker.classic.js"></script>
<script>window.lib = vlMarkerClient;</script></head><body>classic</body></html>""",
}
port = serve_pages(pages)

# The rows of page_errors.h: inline constexpr PageError kName{"code", "text"};
header_rows = [list(row) for row in re.findall(
    r'^inline constexpr PageError k\w+\{\s*"([^"]*)",\s*"([^"]*)"\s*\};', read(page_errors_h),
    re.M)]

# A call's outcome as text: "cid:<identifier>", "code:<code>|<message>", or for an error
# with no code "<name>:<message>".
CALL = """(options => lib.getCID(options).then(v => 'cid:' + v,
  e => (e && e.code ? 'code:' + e.code : e.name) + '|' + e.message))"""

LISTED = """Object.defineProperty(navigator, 'mimeTypes', {configurable: true,
  value: {'application/x-quorixgc': {type: 'application/x-quorixgc'}}});"""


def plugin_answers(body):
    """The stand-in plug-in's getCID: records the elements it was called on, then runs
    `body` (returns or throws)."""
    return f"""HTMLEmbedElement.prototype.getCID = function () {{
  (window.pluginThis = window.pluginThis || new Set()).add(this);
  window.pluginCalls = (window.pluginCalls || 0) + 1;
  {body}
}};"""


def extension_answers(body):
    return f"window.vlMarker = {{getCID: function (options) {{ {body} }}}};"


def plugin_cases():
    cases = [
        ("the plug-in's identifier", plugin_answers("return '1a2b3c4d';"), "{}",
         "cid:1a2b3c4d"),
        ("the plug-in's empty text is no-identifier", plugin_answers("return '';"), "{}",
         "code:no-identifier|No identifier is stored for this computer"),
        ("an exception the table does not name keeps its text",
         plugin_answers("throw new Error('Error calling method on NPObject.');"), "{}",
         "code:internal-error|Error calling method on NPObject."),
    ]
    for code, text in header_rows:
        cases.append((f"the plug-in's exception {text!r} is {code}",
                      plugin_answers(f"throw new Error({json.dumps(text)});"), "{}",
                      f"code:{code}|{text}"))
    return cases


def extension_cases():
    never = "return new Promise(() => {});"
    return [
        ("the extension's identifier, the plug-in listed too but not asked",
         extension_answers("return Promise.resolve('9f8e7d6c');"), "{}", "cid:9f8e7d6c"),
        ("today's extension's text 'Origin not allowed' is origin-not-allowed",
         extension_answers("return Promise.reject(new Error('Origin not allowed'));"), "{}",
         "code:origin-not-allowed|Origin not allowed"),
        ("today's extension's host-unavailable text, its cause kept",
         extension_answers("return Promise.reject(new Error('vl_marker host unavailable: "
                           "Specified native messaging host not found.'));"), "{}",
         "code:host-unavailable|vl_marker host unavailable: Specified native messaging host "
         "not found."),
        ("an extension's .code is passed on, also one the table does not know",
         extension_answers("const e = new Error('Later'); e.code = 'a-later-code'; "
                           "return Promise.reject(e);"), "{}", "code:a-later-code|Later"),
        ("an extension's empty text is no-identifier",
         extension_answers("return Promise.resolve('');"), "{}",
         "code:no-identifier|No identifier is stored for this computer"),
        ("an extension's getCID that throws is a rejection",
         extension_answers("throw new Error('Unknown method');"), "{}",
         "code:unknown-method|Unknown method"),
        ("no answer within the timeout is timeout", extension_answers(never),
         "{timeout: 100}", "code:timeout|No answer from vl_marker in time"),
        ("an answer after the user decided, later than the timeout, is the identifier",
         extension_answers("options.onWaitingForUser(); "
                           "return new Promise(r => setTimeout(() => r('0badc0de'), 300));"),
         "{timeout: 100}", "cid:0badc0de"),
        ("a timeout that is not a positive number is refused",
         extension_answers("return Promise.resolve('9f8e7d6c');"), "{timeout: -1}",
         "TypeError|getCID: timeout must be a positive number of milliseconds"),
    ]


async def outcome(browser, page, setup, options):
    return await browser.evaluate(page, f"{setup}\n{CALL}({options})")


async def check_build(browser, build):
    page = await browser.open_page(f"http://127.0.0.1:{port}/{build}.html")
    tag = f"[{build}]"
    failures.check(f"{tag} with neither path detect() is 'none'",
                   await browser.evaluate(page, "lib.detect()") == "none")
    answer = await outcome(browser, page, "", "{}")
    failures.check(f"{tag} with neither path getCID() is not-installed",
                   answer == "code:not-installed|vl_marker is not installed", repr(answer))

    await browser.evaluate(page, LISTED)
    failures.check(f"{tag} a listed plug-in is detected, and detect() inserts no element",
                   await browser.evaluate(page, "lib.detect() + ':' + "
                                                "document.querySelectorAll('embed').length")
                   == "plug-in:0")
    answer = await outcome(browser, page, "delete HTMLEmbedElement.prototype.getCID;", "{}")
    failures.check(f"{tag} a listed plug-in whose element has no getCID is plugin-not-running",
                   answer == "code:plugin-not-running|The vl_marker plug-in is installed but "
                             "not running", repr(answer))
    for what, setup, options, expected in plugin_cases():
        answer = await outcome(browser, page, setup, options)
        failures.check(f"{tag} {what}", answer == expected, f"{answer!r}, expected {expected!r}")

    # The plug-in is called after getCID() returns, never inside it.
    inside = await browser.evaluate(page, plugin_answers(
        "window.calledInside = window.inside; return '1a2b3c4d';") + """
window.inside = true; const answer = lib.getCID(); window.inside = false;
answer.then(() => String(window.calledInside))""")
    failures.check(f"{tag} the plug-in is not called before getCID() returns", inside == "false",
                   repr(inside))
    element = await browser.evaluate(page, """(() => {
  const all = document.querySelectorAll('embed');
  const e = all[0], style = getComputedStyle(e), box = e.getBoundingClientRect();
  return [all.length, window.pluginThis.size, window.pluginThis.has(e), e.type,
          style.display !== "none", style.visibility, box.width, box.height,
          box.right <= 0].join(',');
})()""")
    failures.check(f"{tag} one off-screen, rendered <embed> served every call",
                   element == "1,1,true,application/x-quorixgc,true,visible,1,1,true",
                   repr(element))

    calls_before = await browser.evaluate(page, "window.pluginCalls")
    for what, setup, options, expected in extension_cases():
        answer = await outcome(browser, page, setup, options)
        failures.check(f"{tag} {what}", answer == expected, f"{answer!r}, expected {expected!r}")
    failures.check(f"{tag} with window.vlMarker present detect() is 'extension'",
                   await browser.evaluate(page, "lib.detect()") == "extension")
    failures.check(f"{tag} with window.vlMarker present the plug-in is never asked",
                   await browser.evaluate(page, "window.pluginCalls") == calls_before)

    waited = await browser.evaluate(page, extension_answers(
        "options.onWaitingForUser(); options.onWaitingForUser(); "
        "return new Promise(() => {});") + """
window.told = 0;
Promise.race([lib.getCID({timeout: 100, onWaitingForUser: () => window.told++}).then(
    v => 'cid:' + v, e => 'code:' + e.code),
  new Promise(r => setTimeout(() => r('still waiting'), 400))]).then(
    v => v + '|' + window.told)""")
    failures.check(f"{tag} while the user decides, the timeout does not end the call, and the "
                   "page is told once of two reports", waited == "still waiting|1", repr(waited))

    return await browser.evaluate(page, "JSON.stringify([Object.keys(lib).sort(), "
                                        "lib.errors.map(r => [r.code, r.text])])")


async def main():
    browser = Chromium(chromium, os.path.join(work, "profile"), None,
                       os.path.join(work, "chromium.log"))
    try:
        await browser.connect()
        module_api = await check_build(browser, "module")
        classic_api = await check_build(browser, "classic")
    finally:
        await browser.close()
    names, table = json.loads(module_api)
    failures.check("the module exports getCID, detect and errors",
                   names == ["detect", "errors", "getCID"], repr(names))
    failures.check("the classic build's global has the module's API and table",
                   classic_api == module_api, f"{classic_api} against {module_api}")
    failures.check("page_errors.h was read", len(header_rows) >= 10, repr(header_rows))
    failures.check("the library's code table is page_errors.h's, row for row",
                   table == header_rows, f"library {table}, header {header_rows}")
    readme = read(os.path.join(os.path.dirname(module_file), "README.md"))
    missing = [row for row in header_rows if f"`{row[0]}`" not in readme or row[1] not in readme]
    failures.check("the library's README names every code and text of page_errors.h",
                   missing == [], f"missing: {missing}")


run_steps(main(), "the client library in headless Chromium")
failures.exit()
