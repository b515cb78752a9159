"""chromium_consent_test.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE WORK
EXAMPLE_PAGE CLASSIC_JS [SCREENSHOT]: the user's consent in headless Chromium, with the
native host under Wine and no origin policy. A page's first call opens the extension's
prompt (a popup window, found as a DevTools target of its own) and stays pending; Allow
answers it and the calls that waited on the same prompt; Block and closing the prompt
reject with not-allowed-by-user, and the host hears nothing about those pages; a frame
is keyed by its pair with the site embedding it; the page cannot reach the prompt;
withdrawing in the options page makes the next call ask; after a restart on the same
profile the allowed page is answered and the blocked one refused without asking, and
the closed one is asked again. SCREENSHOT, if given, receives a picture of the prompt."""

import asyncio
import os
import sys

sys.dont_write_bytecode = True
from browser_harness import Failures, HostRegistration, Wine, fresh_dir, run_bounded, wait_ready
from chromium_cdp import Chromium, ChromiumPrompts, extension_url
from consent_checks import (CALL_IN_FRAME, check_after_restart, check_consent_flow,
                            check_example_page_states, check_withdrawing, consent_sites)

chromium, extension, host_manifest, wine_run, prefix, host_exe, work, example, classic = sys.argv[1:10]
screenshot = sys.argv[10] if len(sys.argv) > 10 else None
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
profile = os.path.join(work, "profile")
EXTENSION_URL = extension_url(host_manifest)

(first_port, second_port, third_port), urls = consent_sites(example, classic)


async def start():
    browser = Chromium(chromium, profile, extension, os.path.join(work, "chromium.log"))
    await browser.connect()
    return browser, ChromiumPrompts(browser, EXTENSION_URL)


async def open_options(browser, _prompts):
    return await browser.open_page(EXTENSION_URL + "pages/options.html")


async def first_session():
    browser, prompts = await start()
    try:
        await check_consent_flow(browser, prompts, failures, registration, wine, urls)
        options = await open_options(browser, prompts)
        await check_withdrawing(browser, prompts, failures, urls, options,
                                "allow,allow,block,block,dismissed")
        await check_example_page_states(browser, prompts, failures,
                                        f"http://127.0.0.1:{third_port}/getcid.html")
        if screenshot:
            await shoot(browser, prompts)
    finally:
        await browser.quit()


async def shoot(browser, prompts):
    """A frame's prompt as the user sees it, then closed."""
    page = await browser.open_page(f"http://localhost:{second_port}/embedding.html?frame="
                                   f"http://127.0.0.1:{first_port}/frame.html")
    call = asyncio.ensure_future(browser.evaluate(page, CALL_IN_FRAME))
    prompt = await prompts.wait_open(10)
    if prompt is None:
        failures.check("the prompt opens for the screenshot", False)
        return
    await wait_ready(prompts.evaluate, prompt)
    await asyncio.sleep(0.7)
    await browser.screenshot(prompt[1], screenshot)
    await prompts.close(prompt)
    await call


registration = HostRegistration(work, host_manifest, os.path.join(profile, "NativeMessagingHosts"),
                                wine_run, prefix, host_exe)
run_bounded(first_session(), 240, "Chromium, first session")
run_bounded(check_after_restart(start, failures, urls, open_options), 120,
            "Chromium, after a restart")
print("host starts:", registration.start_lines())
failures.exit()
