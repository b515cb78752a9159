"""firefox_getcid_test.py FIREFOX EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE NPHOST
DLL WORK EXAMPLE_PAGE: the extension as a temporary add-on in headless Firefox ESR, with the native
host under Wine registered in the HOME Firefox is given: a page on http://127.0.0.1
gets the identifier from window.vlMarker.getCID(), equal to the stored value (reg
query) and to the plug-in's answer through nphost, and names its real origin; the example page shows the identifier and names the
extension as the path that answered."""

import asyncio
import os
import re
import sys

sys.dont_write_bytecode = True
from browser_harness import (PROBE_PAGE, Failures, HostRegistration, Wine, fresh_dir,
                             run_bounded, serve_pages)
from firefox_bidi import Firefox

firefox, extension, host_manifest, wine_run, prefix, host_exe, nphost, dll, work, example = sys.argv[1:11]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
home = os.path.join(work, "home")
with open(example, encoding="utf-8") as f:
    port = serve_pages({"/probe.html": PROBE_PAGE, "/getcid.html": f.read()})
page_url = f"http://127.0.0.1:{port}/probe.html"

EXAMPLE_SHOWS = """[document.getElementById('status').dataset.state,
  document.getElementById('status').textContent, document.getElementById('path').textContent,
  document.getElementById('identifier').textContent].join('|')"""
GET = "window.vlMarker.getCID().then(v => 'cid:' + v, e => 'rejected:' + e.message)"


async def check_getcid(registration):
    browser = Firefox(firefox, home, os.path.join(work, "firefox.log"))
    try:
        await browser.connect()
        await browser.install_temporary(extension)
        page = await browser.open_page(page_url)
        failures.check("window.vlMarker exists before the page's first script",
                       await browser.evaluate(page, "window.apiAtFirstScript") == "object")
        first = await browser.evaluate(page, GET)
        cid = first[4:] if isinstance(first, str) and first.startswith("cid:") else ""
        failures.check("getCID() gives 8 lower-case hex digits",
                       re.fullmatch(r"[0-9a-f]{8}", cid) is not None, repr(first))
        stored = wine.stored_cid()
        failures.check("the page's identifier is the stored value (reg query)",
                       cid == stored, f"page {cid!r}, registry {stored!r}")
        plugin = wine.nphost_cid(nphost, dll)
        failures.check("the page's identifier is the plug-in's (nphost)", cid == plugin,
                       f"page {cid!r}, nphost {plugin!r}")
        second = await browser.evaluate(page, GET)
        failures.check("a second call is served by the same host process",
                       second == first and registration.start_count() == 1,
                       f"{second!r}, {registration.start_count()} starts")
        sent = registration.sent_requests(at_least=2)
        origins = {request.get("origin") for request in sent}
        failures.check("the host hears the page's origin",
                       len(sent) == 2 and origins == {f"http://127.0.0.1:{port}"},
                       f"requests sent: {sent}")

        example_page = await browser.open_page(f"http://127.0.0.1:{port}/getcid.html")
        shown = None
        for _ in range(200):
            shown = await browser.evaluate(example_page, EXAMPLE_SHOWS)
            if isinstance(shown, str) and not shown.startswith("checking"):
                break
            await asyncio.sleep(0.05)
        failures.check("the example page shows the identifier and that the extension answered",
                       shown == f"present|extension installed|extension|{cid}", repr(shown))
    finally:
        await browser.close()


registration = HostRegistration(work, host_manifest,
                                os.path.join(home, ".mozilla", "native-messaging-hosts"),
                                wine_run, prefix, host_exe)
run_bounded(check_getcid(registration), 180, "Firefox with the host registered")
print("host starts:", registration.start_lines())
failures.exit()
