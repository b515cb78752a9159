"""chromium_origin_policy_test.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE
WORK: the extension in headless Chromium with the native host under Wine and a machine
origin policy allowing http://127.0.0.1:PORT (and ignoring the same with a path, which
the options page shows with its reason in the extension's words). The same page served as
http://localhost:PORT is refused with "Origin not allowed" and leaves a missing store
key missing (reg query); served from the allowed origin it gets the identifier. The
policy keys are removed at the end, whatever the outcome."""

import json
import os
import sys

sys.dont_write_bytecode = True
from browser_harness import policy_entries, run_policy_test, wait_ready
from chromium_cdp import Chromium, ChromiumPrompts, extension_url
from consent_checks import message, options_shown

chromium, extension = sys.argv[1:3]


async def start_chromium(work):
    browser = Chromium(chromium, os.path.join(work, "profile"), extension,
                       os.path.join(work, "chromium.log"))
    await browser.connect()
    return browser


EXTENSION_URL = extension_url(sys.argv[3])


def placed(name, **values):
    """The English message `name` with each $NAME$ replaced by values[name]."""
    text = message(name)
    for key, value in values.items():
        text = text.replace(f"${key.upper()}$", value)
    return text


async def check_no_user_asked(browser, failures, allowed_origin):
    """No prompt opened, and the options page says an administrator manages the list,
    showing where it is set and its entries in the extension's own words, not the
    host's."""
    failures.check("under the policy no prompt opened",
                   await ChromiumPrompts(browser, EXTENSION_URL).count() == 0)
    options = await browser.open_page(EXTENSION_URL + "pages/options.html")
    await wait_ready(browser.evaluate, options)
    shown = json.loads(await browser.evaluate(options, """JSON.stringify([
        document.getElementById('managed').hidden,
        document.getElementById('managed-source').textContent,
        [...document.querySelectorAll('#managed-entries li')].map(item => item.textContent),
        document.body.dataset.decisions])"""))
    allowed, ignored = policy_entries(allowed_origin)
    failures.check("the options page shows the administrator's list and no decision of the user",
                   shown[0] is False and shown[3] == "0", repr(shown))
    failures.check("it says the list is set for the machine, in the extension's words",
                   shown[1] == placed("optionsManagedSource", source=message("optionsSourceMachine")),
                   repr(shown[1]))
    failures.check("it lists the allowed entry, and the ignored one with the extension's reason",
                   shown[2] == [allowed, placed("optionsEntryIgnored", entry=ignored,
                                                reason=message("optionsReasonPathQueryFragment"))],
                   repr(shown[2]))
    empty = (await options_shown(browser, options))[3]
    failures.check("with nothing ever decided the options page says no site has asked yet",
                   empty == message("optionsNone"), repr(empty))


run_policy_test("Chromium", start_chromium,
                lambda work: os.path.join(work, "profile", "NativeMessagingHosts"),
                sys.argv[3:8], check_no_user_asked)
