"""firefox_origin_policy_test.py FIREFOX EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE
WORK: the extension as a temporary add-on in headless Firefox ESR with the native host
under Wine and a machine origin policy allowing http://127.0.0.1:PORT. The same page
served as http://localhost:PORT is refused with "Origin not allowed" and leaves a
missing store key missing (reg query); served from the allowed origin it gets the
identifier; nobody is asked. The policy keys are removed at the end, whatever the
outcome."""

import os
import sys

sys.dont_write_bytecode = True
from browser_harness import run_policy_test
from firefox_bidi import Firefox, FirefoxPrompts

firefox, extension = sys.argv[1:3]


async def start_firefox(work):
    browser = Firefox(firefox, os.path.join(work, "home"), os.path.join(work, "firefox.log"))
    await browser.connect()
    await browser.install_temporary(extension)
    return browser


async def check_no_user_asked(browser, failures, allowed_origin):
    failures.check("under the policy no prompt opened",
                   await FirefoxPrompts(browser).count() == 0)


run_policy_test("Firefox", start_firefox,
                lambda work: os.path.join(work, "home", ".mozilla", "native-messaging-hosts"),
                sys.argv[3:8], check_no_user_asked)
