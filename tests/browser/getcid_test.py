"""getcid_test.py BROWSER BINARY EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE NPHOST DLL
WORK EXAMPLE_PAGE CLASSIC_JS: the extension in headless Chromium or Firefox ESR (BROWSER),
with the native host under Wine; the same checks in both, the browser's driver their
only difference. A page on http://127.0.0.1 gets the identifier from
window.vlMarker.getCID(), equal to the stored value (reg query) and to the plug-in's
answer through nphost; later calls reuse the host process; a planted value is what the
page gets; the host hears the page's real origin whatever the page posts; an unknown
method (refused by the extension before the host), a host that exits and an
unregistered host reject with host-unavailable and the browser's own words; the example
page shows the identifier and names the extension as the path that answered."""

import os
import sys

sys.dont_write_bytecode = True
from browser_harness import (GET, GET_CODED, Failures, HostRegistration, Wine, check_example_page,
                             check_first_answer, example_pages, fresh_dir, run_steps,
                             serve_pages)
from chromium_cdp import Chromium, ChromiumPrompts, extension_url
from firefox_bidi import Firefox, FirefoxPrompts

(kind, binary, extension, host_manifest, wine_run, prefix, host_exe, nphost, dll, work, example,
 classic) = sys.argv[1:13]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
port = serve_pages(example_pages(example, classic))
page_url = f"http://127.0.0.1:{port}/probe.html"
page_origin = f"http://127.0.0.1:{port}"
UNAVAILABLE = "rejected:host-unavailable:vl_marker host unavailable: "


class ChromiumDriver:
    name = "Chromium"
    # Chromium names either cause of a host that exits, by whether its write or its read
    # met the exit first.
    exited = (UNAVAILABLE + "Native host has exited.",
              UNAVAILABLE + "Error when communicating with the native messaging host.")
    missing = (UNAVAILABLE + "Specified native messaging host not found.",)

    def __init__(self, folder):
        self.folder = folder
        self.profile = os.path.join(folder, "profile")
        self.manifest_dir = os.path.join(self.profile, "NativeMessagingHosts")

    async def start(self, log_name):
        browser = Chromium(binary, self.profile, extension, os.path.join(work, log_name))
        await browser.connect()
        return browser

    def prompts(self, browser):
        return ChromiumPrompts.of(browser, host_manifest)

    def caller(self):
        """What the browser names the host's caller by, on the host's command line."""
        return extension_url(host_manifest)


class FirefoxDriver:
    name = "Firefox"
    exited = (UNAVAILABLE + "Native host has exited.",)
    missing = (UNAVAILABLE + "No such native application com.quorixgc.vl_marker",)

    def __init__(self, folder):
        self.folder = folder
        self.home = os.path.join(folder, "home")
        self.manifest_dir = os.path.join(self.home, ".mozilla", "native-messaging-hosts")

    async def start(self, log_name):
        browser = Firefox(binary, self.home, os.path.join(work, log_name))
        await browser.connect()
        await browser.install_temporary(extension)
        return browser

    def prompts(self, browser):
        return FirefoxPrompts(browser)

    def caller(self):
        return "vl_marker@quorixgc.com"


DRIVERS = {"chromium": ChromiumDriver, "firefox": FirefoxDriver}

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


async def with_host(driver, registration):
    browser = await driver.start("browser.log")
    try:
        page = await browser.open_page(page_url)
        first, cid = await check_first_answer(browser, page, failures, wine, nphost, dll,
                                              driver.prompts(browser))
        starts = registration.start_count()
        failures.check("the first call started the host once", starts == 1, f"{starts} starts")
        failures.check(f"{driver.name} started the host naming the extension",
                       driver.caller() in " ".join(registration.start_lines()),
                       f"{driver.caller()} vs {registration.start_lines()}")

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
        sent = await registration.getcid_requests(at_least=3)
        origins = {request.get("origin") for request in sent}
        failures.check("every request names the page's real origin, never one it posted",
                       len(sent) == 3 and origins == {page_origin}, f"requests sent: {sent}")
        every_sent = await registration.sent_requests(at_least=4)
        failures.check("the unknown method never reached the host",
                       all(request.get("method") in ("hello", "policy", "getCID")
                           for request in every_sent),
                       f"requests sent: {every_sent}")
        failures.check("all calls were served by the first host process",
                       registration.start_count() == 1, f"{registration.start_count()} starts")

        await check_example_page(browser, f"http://127.0.0.1:{port}/getcid.html", failures, cid)
    finally:
        await browser.close()


async def without_host(driver):
    # First a host that exits at once, then none at all.
    own = fresh_dir(os.path.join(work, "no-host"))
    quitter = os.path.join(own, "exits_at_once.sh")
    with open(quitter, "w") as f:
        f.write("#!/bin/sh\nexit 3\n")
    os.chmod(quitter, 0o755)
    registration = HostRegistration(own, host_manifest, driver.manifest_dir, wine_run, prefix,
                                    host_exe, command=[quitter])
    browser = await driver.start("browser-no-host.log")
    try:
        page = await browser.open_page(page_url)
        answer = await browser.evaluate(page, GET_CODED)
        print("rejection when the host exits:", answer)
        failures.check("a host that exits makes getCID() reject with host-unavailable, saying so",
                       answer in driver.exited, repr(answer))
        registration.unregister()
        answer = await browser.evaluate(page, GET_CODED)
        print("rejection without the host:", answer)
        failures.check("with the host unregistered getCID() rejects with host-unavailable, "
                       "saying so", answer in driver.missing, repr(answer))
    finally:
        await browser.close()


driver = DRIVERS[kind](fresh_dir(os.path.join(work, "first")))
registration = HostRegistration(work, host_manifest, driver.manifest_dir, wine_run, prefix,
                                host_exe)
run_steps(with_host(driver, registration), f"{driver.name} with the host registered")
print("host starts:", registration.start_lines())
run_steps(without_host(DRIVERS[kind](fresh_dir(os.path.join(work, "second")))),
          f"{driver.name} without the host")
failures.exit()
