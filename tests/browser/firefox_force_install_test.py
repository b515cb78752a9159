"""firefox_force_install_test.py FIREFOX PACKAGE WINE_RUN PREFIX HOST_EXE WORK: Firefox
ESR installs the release's .xpi (PACKAGE) as an administrator's policies.json tells it
(ExtensionSettings, force_installed, from a server on 127.0.0.1), the file in Firefox's
distribution folder in a private mount namespace, with a profile that turns off
xpinstall.signatures.required as ESR allows; a page then gets the stored identifier
through the host under Wine. Needs root for the mount namespace; exits 77 (skipped)
without it."""

import json
import os
import sys

sys.dont_write_bytecode = True
from browser_harness import (GET, PROBE_PAGE, STEP_SECONDS, Failures, HostRegistration, Wine,
                             call_allowing, check_stored_answer, fresh_dir,
                             in_private_mount_namespace, poll, run_steps, serve_files)
from firefox_bidi import Firefox, FirefoxPrompts

firefox, package, wine_run, prefix, host_exe, work = sys.argv[1:7]
DISTRIBUTION = os.path.join(os.path.dirname(os.path.realpath(firefox)), "distribution")
in_private_mount_namespace(os.path.realpath(DISTRIBUTION))

failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
home = os.path.join(work, "home")
with open(os.path.join(package, "identity.json")) as f:
    identity = json.load(f)
xpi = f"vl_marker-extension-{identity['version']}.xpi"
served, requested, port = serve_files()
with open(os.path.join(package, xpi), "rb") as f:
    served[f"/vl_marker/{xpi}"] = ("application/x-xpinstall", f.read())
served["/probe.html"] = ("text/html; charset=utf-8", PROBE_PAGE.encode())

with open(os.path.join(DISTRIBUTION, "policies.json"), "w") as f:
    json.dump({"policies": {"ExtensionSettings": {identity["firefox_extension_id"]: {
        "installation_mode": "force_installed",
        "install_url": f"http://127.0.0.1:{port}/vl_marker/{xpi}"}}}}, f)

registration = HostRegistration(work, os.path.join(package, f"{identity['host_name']}.firefox.json"),
                                os.path.join(home, ".mozilla", "native-messaging-hosts"),
                                wine_run, prefix, host_exe)


async def force_installed():
    browser = Firefox(firefox, home, os.path.join(work, "firefox.log"),
                      preferences={"xpinstall.signatures.required": False})
    try:
        await browser.connect()
        # The policy installs the add-on after start: a page loaded before has no API.
        async def page_with_api():
            page = await browser.open_page(f"http://127.0.0.1:{port}/probe.html")
            api = await browser.evaluate(page, "typeof window.vlMarker")
            if api != "object":
                await browser.close_context(page)
            return page, api

        page, api = await poll(page_with_api, lambda found: found[1] == "object", STEP_SECONDS,
                              step=0.2)
        failures.check("the policy installed the release's .xpi: pages have window.vlMarker",
                       api == "object" and f"/vl_marker/{xpi}" in requested,
                       f"{api!r}; requests: {requested}")
        answer = await call_allowing(browser, FirefoxPrompts(browser), page, GET)
        check_stored_answer(failures, wine, answer,
                            "a page gets the identifier from the force-installed add-on")
    finally:
        await browser.close()


run_steps(force_installed(), "Firefox force-installing the release's .xpi")
print("requests served:", requested)
failures.exit()
