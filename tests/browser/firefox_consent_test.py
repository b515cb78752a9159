"""firefox_consent_test.py FIREFOX EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE WORK
EXAMPLE_PAGE CLASSIC_JS: the user's consent in headless Firefox ESR, the extension a
temporary add-on, with the native host under Wine and no origin policy: the checks of
chromium_consent_test.py. WebDriver BiDi lists the prompt's popup as a top-level
browsing context, evaluates script in it and closes it. A temporary add-on is removed
when Firefox closes: for the restart the profile keeps its storage and UUID on
uninstall, as a signed add-on keeps them installed."""

import asyncio
import os
import sys

sys.dont_write_bytecode = True
from browser_harness import Failures, HostRegistration, Wine, fresh_dir, poll, run_bounded
from consent_checks import (CALL, check_after_restart, check_consent_flow,
                            check_example_page_states, check_withdrawing, consent_sites)
from firefox_bidi import Firefox, FirefoxPrompts

firefox, extension, host_manifest, wine_run, prefix, host_exe, work, example, classic = sys.argv[1:10]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
home = os.path.join(work, "home")
KEEP_ACROSS_REINSTALL = {"extensions.webextensions.keepStorageOnUninstall": True,
                         "extensions.webextensions.keepUuidOnUninstall": True}

(_, second_port, third_port), urls = consent_sites(example, classic)


async def start():
    browser = Firefox(firefox, home, os.path.join(work, "firefox.log"), KEEP_ACROSS_REINSTALL)
    await browser.connect()
    await browser.install_temporary(extension)
    return browser, FirefoxPrompts(browser)


async def first_session():
    browser, prompts = await start()
    try:
        await check_consent_flow(browser, prompts, failures, registration, wine, urls)
        options = await open_options(browser, prompts)
        if options:
            await check_withdrawing(browser, prompts, failures, urls, options,
                                    "allow,allow,block,block,dismissed,dismissed")
        await check_example_page_states(browser, prompts, failures,
                                        f"http://127.0.0.1:{third_port}/getcid.html")
    finally:
        await browser.quit()


async def open_options(browser, prompts):
    """The options page in a window of its own. BiDi may not navigate to an extension's
    page, so an extension page opens it: the prompt of a further origin, then closed."""
    page = await browser.open_page(f"http://localhost:{second_port}/probe.html")
    call = asyncio.ensure_future(browser.evaluate(page, CALL))
    prompt = await prompts.wait_open(10)
    if prompt is None:
        failures.check("a prompt opens for a further origin", False)
        return None
    await prompts.evaluate(prompt, """browser.windows.create(
        {url: browser.runtime.getURL('pages/options.html')}).then(() => true)""")
    found = await poll(lambda: browser.contexts_at(prompts.extension_url + "pages/options.html"),
                       bool, 30)
    options = found[0]["context"] if found else None
    await prompts.close(prompt)
    await call
    failures.check("the options page opens", options is not None)
    return options


registration = HostRegistration(work, host_manifest,
                                os.path.join(home, ".mozilla", "native-messaging-hosts"),
                                wine_run, prefix, host_exe)
run_bounded(first_session(), 240, "Firefox, first session")
run_bounded(check_after_restart(start, failures, urls, open_options), 120,
            "Firefox, after a restart")
print("host starts:", registration.start_lines())
failures.exit()
