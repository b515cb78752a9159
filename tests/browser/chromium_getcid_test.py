"""chromium_getcid_test.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE
NPHOST DLL WORK EXAMPLE_PAGE CLASSIC_JS: the extension in headless Chromium with the
native host under Wine. A page on http://127.0.0.1 gets the identifier from
window.vlMarker.getCID(), equal to the stored value (reg query) and to the plug-in's
answer through nphost; later calls reuse the host process; a planted value is what the
page gets; the host hears the page's real origin whatever the page posts; an unknown
method (refused by the extension before the host), a host that exits and an
unregistered host reject with clear texts; the example page shows the identifier and
names the extension as the path that answered."""

import os
import sys

sys.dont_write_bytecode = True
from browser_harness import (GET, GET_CODED, Failures, HostRegistration, Wine, check_example_page,
                             check_first_answer, example_pages, fresh_dir, run_bounded,
                             serve_pages)
from chromium_cdp import Chromium, ChromiumPrompts, extension_url

chromium, extension, host_manifest, wine_run, prefix, host_exe, nphost, dll, work, example, classic = sys.argv[1:12]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
port = serve_pages(example_pages(example, classic))
page_url = f"http://127.0.0.1:{port}/probe.html"
page_origin = f"http://127.0.0.1:{port}"

# A request the page writes itself, as the bridge's own script would, claiming another
# origin and an unknown method; resolves with the bridge's answer to it.
FORGED = """new Promise(resolve => {
  window.addEventListener('message', event => {
    try { const m = JSON.parse(event.data);
          if (m.kind === 'answer' && m.id === 424242) resolve(m.error || m.cid); } catch (e) {}
  });
  window.postMessage(JSON.stringify({channel: 'com.quorixgc.vl_marker', kind: 'request',
    id: 424242, method: 'getcid', origin: 'https://forged.example'}), '*');
})"""


async def with_host(registration):
    browser = Chromium(chromium, os.path.join(work, "profile"), extension,
                       os.path.join(work, "chromium.log"))
    try:
        await browser.connect()
        page = await browser.open_page(page_url)
        first, cid = await check_first_answer(browser, page, failures, wine, nphost, dll,
                                              ChromiumPrompts.of(browser, host_manifest))
        starts = registration.start_count()
        failures.check("the first call started the host once", starts == 1, f"{starts} starts")
        own_origin = extension_url(host_manifest)
        failures.check("Chromium started the host with the extension's origin",
                       own_origin in " ".join(registration.start_lines()),
                       f"{own_origin} vs {registration.start_lines()}")

        second = await browser.evaluate(page, GET)
        failures.check("a second call gives the same identifier", second == first, repr(second))
        failures.check("a second call starts no host process",
                       registration.start_count() == 1, f"{registration.start_count()} starts")

        wine.plant_cid("5ca1ab1e")
        planted = await browser.evaluate(page, GET)
        wine.plant_cid(cid)
        failures.check("a planted value is what the page gets", planted == "cid:5ca1ab1e",
                       repr(planted))

        forged = await browser.evaluate(page, FORGED)
        failures.check("an unknown method is refused by the extension", forged == "Unknown method",
                       repr(forged))
        sent = registration.getcid_requests(at_least=3)
        origins = {request.get("origin") for request in sent}
        failures.check("every request names the page's real origin, never one it posted",
                       len(sent) == 3 and origins == {page_origin}, f"requests sent: {sent}")
        failures.check("the unknown method never reached the host",
                       all(request.get("method") in ("hello", "policy", "getCID")
                           for request in registration.sent_requests(at_least=4)),
                       f"requests sent: {registration.sent_requests(at_least=4)}")
        failures.check("all calls were served by the first host process",
                       registration.start_count() == 1, f"{registration.start_count()} starts")

        await check_example_page(browser, f"http://127.0.0.1:{port}/getcid.html", failures, cid)
    finally:
        await browser.close()


async def without_host():
    profile = fresh_dir(os.path.join(work, "profile-no-host"))
    # First a host that exits at once, then none at all.
    own = fresh_dir(os.path.join(work, "no-host"))
    quitter = os.path.join(own, "exits_at_once.sh")
    with open(quitter, "w") as f:
        f.write("#!/bin/sh\nexit 3\n")
    os.chmod(quitter, 0o755)
    registration = HostRegistration(own, host_manifest,
                                    os.path.join(profile, "NativeMessagingHosts"),
                                    wine_run, prefix, host_exe, command=[quitter])
    browser = Chromium(chromium, profile, extension, os.path.join(work, "chromium-no-host.log"))
    try:
        await browser.connect()
        page = await browser.open_page(page_url)
        answer = await browser.evaluate(page, GET_CODED)
        print("rejection when the host exits:", answer)
        # Chromium names either cause, by whether its write or its read met the exit first.
        unavailable = "rejected:host-unavailable:vl_marker host unavailable: "
        failures.check("a host that exits makes getCID() reject with host-unavailable, saying so",
                       answer in (unavailable + "Native host has exited.",
                                  unavailable + "Error when communicating with the native "
                                  "messaging host."), repr(answer))
        registration.unregister()
        answer = await browser.evaluate(page, GET_CODED)
        print("rejection without the host:", answer)
        failures.check("with the host unregistered getCID() rejects with host-unavailable",
                       isinstance(answer, str) and answer.startswith(unavailable)
                       and "not found" in answer, repr(answer))
    finally:
        await browser.close()


registration = HostRegistration(work, host_manifest,
                                os.path.join(work, "profile", "NativeMessagingHosts"),
                                wine_run, prefix, host_exe)
run_bounded(with_host(registration), 180, "Chromium with the host registered")
print("host starts:", registration.start_lines())
run_bounded(without_host(), 90, "Chromium without the host")
failures.exit()
