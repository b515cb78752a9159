"""chromium_origin_policy_test.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE
WORK: the extension in headless Chromium with the native host under Wine and a machine
origin policy allowing http://127.0.0.1:PORT. The same page served as
http://localhost:PORT is refused with "Origin not allowed" and leaves a missing store
key missing (reg query); served from the allowed origin it gets the identifier. The
policy keys are removed at the end, whatever the outcome."""

import os
import sys

sys.dont_write_bytecode = True
from browser_harness import run_policy_test
from chromium_cdp import Chromium

chromium, extension = sys.argv[1:3]


async def start_chromium(work):
    browser = Chromium(chromium, os.path.join(work, "profile"), extension,
                       os.path.join(work, "chromium.log"))
    await browser.connect()
    return browser


run_policy_test("Chromium", start_chromium,
                lambda work: os.path.join(work, "profile", "NativeMessagingHosts"),
                sys.argv[3:8])
