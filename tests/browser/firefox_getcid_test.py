"""firefox_getcid_test.py FIREFOX EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE NPHOST
DLL WORK EXAMPLE_PAGE CLASSIC_JS: the extension as a temporary add-on in headless
Firefox ESR, with the native host under Wine registered in the HOME Firefox is given: a
page on http://127.0.0.1 gets the identifier from window.vlMarker.getCID(), equal to
the stored value (reg query) and to the plug-in's answer through nphost, and names its
real origin; the example page shows the identifier and names the extension as the path
that answered. With the host unregistered, the page gets a rejection naming the cause
(Firefox reports it on the port, not in lastError)."""

import os
import sys

sys.dont_write_bytecode = True
from browser_harness import (GET, GET_CODED, Failures, HostRegistration, Wine, check_example_page,
                             check_first_answer, example_pages, fresh_dir, run_bounded,
                             serve_pages)
from firefox_bidi import Firefox, FirefoxPrompts

firefox, extension, host_manifest, wine_run, prefix, host_exe, nphost, dll, work, example, classic = sys.argv[1:12]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
home = os.path.join(work, "home")
port = serve_pages(example_pages(example, classic))
page_url = f"http://127.0.0.1:{port}/probe.html"


async def check_getcid(registration):
    browser = Firefox(firefox, home, os.path.join(work, "firefox.log"))
    try:
        await browser.connect()
        await browser.install_temporary(extension)
        page = await browser.open_page(page_url)
        first, cid = await check_first_answer(browser, page, failures, wine, nphost, dll,
                                              FirefoxPrompts(browser))
        second = await browser.evaluate(page, GET)
        failures.check("a second call is served by the same host process",
                       second == first and registration.start_count() == 1,
                       f"{second!r}, {registration.start_count()} starts")
        sent = registration.getcid_requests(at_least=2)
        origins = {request.get("origin") for request in sent}
        failures.check("the host hears the page's origin",
                       len(sent) == 2 and origins == {f"http://127.0.0.1:{port}"},
                       f"requests sent: {sent}")

        await check_example_page(browser, f"http://127.0.0.1:{port}/getcid.html", failures, cid)
    finally:
        await browser.close()


async def check_without_host(registration):
    registration.unregister()
    browser = Firefox(firefox, home, os.path.join(work, "firefox-no-host.log"))
    try:
        await browser.connect()
        await browser.install_temporary(extension)
        page = await browser.open_page(page_url)
        answer = await browser.evaluate(page, GET_CODED)
        print("rejection without the host:", answer)
        failures.check("with the host unregistered getCID() rejects, saying so",
                       answer == "rejected:host-unavailable:vl_marker host unavailable: "
                                 "No such native application com.quorixgc.vl_marker", repr(answer))
    finally:
        await browser.close()


registration = HostRegistration(work, host_manifest,
                                os.path.join(home, ".mozilla", "native-messaging-hosts"),
                                wine_run, prefix, host_exe)
run_bounded(check_getcid(registration), 180, "Firefox with the host registered")
print("host starts:", registration.start_lines())
run_bounded(check_without_host(registration), 120, "Firefox without the host")
failures.exit()
