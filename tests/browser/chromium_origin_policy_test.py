"""chromium_origin_policy_test.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE
WORK: the extension in headless Chromium with the native host under Wine and a machine
origin policy allowing http://127.0.0.1:PORT. The same page served as
http://localhost:PORT is refused with "Origin not allowed" and leaves a missing store
key missing (reg query); served from the allowed origin it gets the identifier. The
policy keys are removed at the end, whatever the outcome."""

import atexit
import os
import re
import signal
import sys

sys.dont_write_bytecode = True
from browser_harness import (GET, PROBE_PAGE, STORE_KEY, Failures, HostRegistration,
                             Wine, fresh_dir, run_bounded, serve_pages)
from chromium_cdp import Chromium

chromium, extension, host_manifest, wine_run, prefix, host_exe, work = sys.argv[1:8]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
port = serve_pages({"/probe.html": PROBE_PAGE})
allowed_origin = f"http://127.0.0.1:{port}"
refused_origin = f"http://localhost:{port}"
MACHINE_POLICY = r"HKLM\Software\Policies\QuorixGC"
USER_POLICY = r"HKCU\Software\Policies\QuorixGC"



def remove_policies():
    for key in (MACHINE_POLICY, USER_POLICY):
        wine.run("reg", "delete", key, "/f")


atexit.register(remove_policies)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))


def store_key_exists():
    status, _ = wine.run("reg", "query", STORE_KEY)
    return status == 0


async def under_policy(registration):
    browser = Chromium(chromium, os.path.join(work, "profile"), extension,
                       os.path.join(work, "chromium.log"))
    try:
        await browser.connect()
        refused_page = await browser.open_page(f"{refused_origin}/probe.html")
        refused = await browser.evaluate(refused_page, GET)
        failures.check("a page of an origin the policy does not allow is rejected",
                       refused == "rejected:Origin not allowed", repr(refused))
        failures.check("the refused request stored nothing: the store key is still missing",
                       not store_key_exists())

        allowed_page = await browser.open_page(f"{allowed_origin}/probe.html")
        allowed = await browser.evaluate(allowed_page, GET)
        cid = allowed[4:] if isinstance(allowed, str) and allowed.startswith("cid:") else ""
        failures.check("the same page from the allowed origin gets the identifier",
                       re.fullmatch(r"[0-9a-f]{8}", cid) is not None, repr(allowed))
        failures.check("and it is the stored value (reg query)", cid == wine.stored_cid(),
                       f"page {cid!r}, registry {wine.stored_cid()!r}")

        sent = registration.sent_requests(at_least=2)
        failures.check("the host heard each page's origin as the browser gave it",
                       [request.get("origin") for request in sent] ==
                       [refused_origin, allowed_origin], f"requests sent: {sent}")
        failures.check("one host connection served both pages",
                       registration.start_count() == 1, f"{registration.start_count()} starts")
    finally:
        await browser.close()


remove_policies()
status, _ = wine.run("reg", "add", MACHINE_POLICY + r"\vl_marker", "/v", "AllowedOrigins",
                     "/t", "REG_MULTI_SZ", "/d", allowed_origin, "/f")
failures.check("the machine policy was written", status == 0)
wine.run("reg", "delete", STORE_KEY, "/f")
failures.check("the store key is missing before the first page", not store_key_exists())
registration = HostRegistration(work, host_manifest,
                                os.path.join(work, "profile", "NativeMessagingHosts"),
                                wine_run, prefix, host_exe)
run_bounded(under_policy(registration), 180, "Chromium under an origin policy")
failures.exit()
