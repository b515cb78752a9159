"""firefox_library_test.py FIREFOX EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE MODULE
WORK: a page that imports the client library (MODULE), in headless Firefox ESR: before
the extension is installed the page gets not-installed; with it installed as a
temporary add-on and the host under Wine, a page whose prompt is closed gets
not-allowed-by-user, and getCID({timeout: 300}) is told once that the
user is asked, outlasts its timeout while the prompt is open, and gets the stored
identifier (reg query) once the user allows it."""

import asyncio
import os
import sys

sys.dont_write_bytecode = True
from browser_harness import (Failures, HostRegistration, Wine, fresh_dir, run_steps,
                             serve_pages)
from firefox_bidi import Firefox, FirefoxPrompts
from library_harness import ask, check_timeout_spares_the_user, library_pages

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
        prompts = FirefoxPrompts(browser)
        # First, so that the host has started (under Wine, more than 300 ms) before the
        # call with a short timeout below: the policy question comes before the prompt.
        other = await browser.open_page(f"http://localhost:{port}/library.html")
        call = asyncio.ensure_future(browser.evaluate(other, ask()))
        prompt = await prompts.wait_open()
        if prompt is not None:
            await prompts.close(prompt)
        answer = await call
        failures.check("a page whose prompt the user closes gets not-allowed-by-user",
                       answer == "extension code:not-allowed-by-user", repr(answer))
        page = await browser.open_page(page_url)
        answer = await check_timeout_spares_the_user(browser, prompts, failures, page)
        stored = wine.stored_cid()
        failures.check("through the extension the page gets the stored identifier",
                       len(stored) == 8 and answer == f"extension cid:{stored}",
                       f"{answer!r}, registry {stored!r}")
    finally:
        await browser.close()


HostRegistration(fresh_dir(os.path.join(work, "host")), host_manifest,
                 os.path.join(home, ".mozilla", "native-messaging-hosts"), wine_run, prefix,
                 host_exe)
run_steps(check(), "the library in Firefox")
failures.exit()
