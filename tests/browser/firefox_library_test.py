"""firefox_library_test.py FIREFOX EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE MODULE
WORK: a page that imports the client library (MODULE), in headless Firefox ESR: before
the extension is installed the page gets not-installed; with it installed as a
temporary add-on and the host under Wine, the stored identifier (reg query) once the
user allows it in the prompt."""

import os
import sys

sys.dont_write_bytecode = True
from browser_harness import (Failures, HostRegistration, Wine, fresh_dir, run_bounded,
                             serve_pages)
from consent_checks import call_allowing
from firefox_bidi import Firefox, FirefoxPrompts
from library_harness import ask, library_pages

firefox, extension, host_manifest, wine_run, prefix, host_exe, module, work = sys.argv[1:9]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
home = os.path.join(work, "home")
port = serve_pages(library_pages(module))
page_url = f"http://127.0.0.1:{port}/library.html"


async def check():
    browser = Firefox(firefox, home, os.path.join(work, "firefox.log"))
    try:
        await browser.connect()
        page = await browser.open_page(page_url)
        answer = await browser.evaluate(page, ask())
        failures.check("without the extension the page gets not-installed",
                       answer == "none code:not-installed", repr(answer))
        await browser.install_temporary(extension)
        page = await browser.open_page(page_url)
        answer = await call_allowing(browser, FirefoxPrompts(browser), page,
                                     ask(timeout_ms=60000))
        stored = wine.stored_cid()
        failures.check("through the extension the page gets the stored identifier",
                       len(stored) == 8 and answer == f"extension cid:{stored}",
                       f"{answer!r}, registry {stored!r}")
    finally:
        await browser.close()


HostRegistration(fresh_dir(os.path.join(work, "host")), host_manifest,
                 os.path.join(home, ".mozilla", "native-messaging-hosts"), wine_run, prefix,
                 host_exe)
run_bounded(check(), 120, "the library in Firefox")
failures.exit()
