"""chromium_origin_policy_test.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE
WORK: the extension in headless Chromium with the native host under Wine and a machine
origin policy allowing http://127.0.0.1:PORT. The same page served as
http://localhost:PORT is refused with "Origin not allowed" and leaves a missing store
key missing (reg query); served from the allowed origin it gets the identifier. The
policy keys are removed at the end, whatever the outcome."""

import os
import sys

sys.dont_write_bytecode = True
from browser_harness import run_policy_test, wait_ready
from chromium_cdp import Chromium, ChromiumPrompts, extension_url
from consent_checks import message, options_shown

chromium, extension = sys.argv[1:3]


async def start_chromium(work):
    browser = Chromium(chromium, os.path.join(work, "profile"), extension,
                       os.path.join(work, "chromium.log"))
    await browser.connect()
    return browser


EXTENSION_URL = extension_url(sys.argv[3])


async def check_no_user_asked(browser, failures, allowed_origin):
    """No prompt opened, and the options page says an administrator manages the list,
    showing its entry as the host describes it."""
    failures.check("under the policy no prompt opened",
                   await ChromiumPrompts(browser, EXTENSION_URL).count() == 0)
    options = await browser.open_page(EXTENSION_URL + "pages/options.html")
    await wait_ready(browser.evaluate, options)
    shown = await browser.evaluate(options, """[document.getElementById('managed').hidden,
        document.getElementById('managed-entries').textContent,
        document.body.dataset.decisions].join('|')""")
    failures.check("the options page shows the administrator's list and no decision of the user",
                   shown == f"false|{allowed_origin}|0", repr(shown))
    empty = (await options_shown(browser, options))[3]
    failures.check("with nothing ever decided the options page says no site has asked yet",
                   empty == message("optionsNone"), repr(empty))


run_policy_test("Chromium", start_chromium,
                lambda work: os.path.join(work, "profile", "NativeMessagingHosts"),
                sys.argv[3:8], check_no_user_asked)
