"""chromium_force_install_test.py CHROMIUM PACKAGE PACK_PY PRODUCT KEY SOURCE VERSION
WINE_RUN PREFIX HOST_EXE WORK: Chromium installs the release's .crx (PACKAGE) as an
administrator's ExtensionInstallForcelist tells it, with no --load-extension: the update
manifest (the release's template, filled in as README.txt says) and the .crx come from
a server on 127.0.0.1, the policy file lies in /etc/chromium/policies/managed/ of a
private mount namespace. A page then gets the stored identifier through the host under
Wine; serving the next version (packed here with the same key) updates the installed
extension, and a page still gets the identifier. Needs root for the mount namespace;
exits 77 (skipped) without it."""

import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True
from browser_harness import (GET, PROBE_PAGE, STEP_SECONDS, Failures, HostRegistration, Wine,
                             call_allowing, check_stored_answer, cid_of, fresh_dir,
                             in_private_mount_namespace, poll, run_steps, serve_files)
from chromium_cdp import Chromium, ChromiumPrompts

POLICY_DIR = "/etc/chromium"
in_private_mount_namespace(POLICY_DIR)

(chromium, package, pack, product_file, key, source, version, wine_run, prefix, host_exe,
 work) = sys.argv[1:12]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
with open(os.path.join(package, "identity.json")) as f:
    identity = json.load(f)
extension_id = identity["chromium_extension_id"]
host_name = identity["host_name"]

# The next version: the same sources and key, one tweak higher.
parts = version.split(".")
next_version = ".".join(parts[:-1] + [str(int(parts[-1]) + 1)])
next_package = os.path.join(work, "next-package")
subprocess.run([sys.executable, pack, "extension", "--product", product_file, "--source",
                source, "--key", key, "--version", next_version, "--chromium", chromium,
                "--out", next_package], check=True)


def release(folder, release_version, base_url):
    """What the organisation's server holds for one version: the update manifest made
    from the release's template (its placeholder replaced by the folder's URL) and the
    .crx it names."""
    with open(os.path.join(folder, "updates.xml.template")) as f:
        updates = f.read().replace("@VLM_EXTENSION_URL@", base_url)
    crx = f"vl_marker-extension-{release_version}.crx"
    with open(os.path.join(folder, crx), "rb") as f:
        return {"/vl_marker/updates.xml": ("text/xml", updates.encode()),
                f"/vl_marker/{crx}": ("application/x-chrome-extension", f.read()),
                "/probe.html": ("text/html; charset=utf-8", PROBE_PAGE.encode())}


served, requested, port = serve_files()
base_url = f"http://127.0.0.1:{port}/vl_marker/"
served.update(release(package, version, base_url))

os.makedirs(os.path.join(POLICY_DIR, "policies", "managed"))
with open(os.path.join(POLICY_DIR, "policies", "managed", "vl_marker.json"), "w") as f:
    # A .crx packed without VLM_EXTENSION_URL names no update URL of its own: the
    # policy's serves for updates too, as README.txt tells administrators. DevTools may
    # attach to the force-installed extension's worker, to ask its version.
    json.dump({"ExtensionInstallForcelist": [f"{extension_id};{base_url}updates.xml"],
               "ExtensionSettings": {extension_id: {"override_update_url": True}},
               "DeveloperToolsAvailability": 1}, f)

profile = os.path.join(work, "profile")
registration = HostRegistration(work, os.path.join(package, f"{host_name}.chromium.json"),
                                os.path.join(profile, "NativeMessagingHosts"), wine_run,
                                prefix, host_exe)


async def in_worker(browser, expression):
    """`expression` evaluated in the running extension's service worker; None if none."""
    targets = (await browser.send("Target.getTargets"))["targetInfos"]
    workers = [t for t in targets if t["type"] == "service_worker" and
               t["url"].startswith(f"chrome-extension://{extension_id}/")]
    if not workers:
        return None
    attached = await browser.send("Target.attachToTarget",
                                  {"targetId": workers[0]["targetId"], "flatten": True})
    answer = await browser.evaluate(attached["sessionId"], expression)
    await browser.send("Target.detachFromTarget", {"sessionId": attached["sessionId"]})
    return answer


def start_chromium(log_name):
    """Chromium on the test's profile with no --load-extension, its update checks on."""
    return Chromium(chromium, profile, None, os.path.join(work, log_name),
                    extension_updates=True)


async def check_running(browser, wanted, what):
    """Connects to the browser and checks (`what`) that the extension's worker runs
    version `wanted`, waiting up to 30 s for it."""
    await browser.connect()
    found = await poll(lambda: in_worker(browser, "chrome.runtime.getManifest().version"),
                       lambda found: found == wanted, 30, step=0.1)
    failures.check(what, found == wanted, f"running: {found}; requests: {requested}")


async def page_answer(browser):
    """A page's call, allowed in the consent prompt if it asks (the first start's does)."""
    page = await browser.open_page(f"http://127.0.0.1:{port}/probe.html")
    prompts = ChromiumPrompts(browser, f"chrome-extension://{extension_id}/")
    return await call_allowing(browser, prompts, page, GET)


async def force_installed():
    """The first start: the policy installs the release; then the next version is
    served and the extension asks for it, as its update check does."""
    browser = start_chromium("chromium.log")
    try:
        await check_running(browser, version, "the policy installed the release's extension "
                            f"{extension_id} {version}")
        cid = check_stored_answer(failures, wine, await page_answer(browser),
                                  "a page gets the identifier from the force-installed extension")

        served.update(release(next_package, next_version, base_url))
        check = await in_worker(browser, "chrome.runtime.requestUpdateCheck()")
        failures.check(f"the update check finds {next_version} on the server",
                       check == {"status": "update_available", "version": next_version},
                       repr(check))
        next_crx = f"/vl_marker/vl_marker-extension-{next_version}.crx"
        await poll(lambda: next_crx in requested, bool, STEP_SECONDS, step=0.1)
        failures.check("Chromium fetched the next .crx", next_crx in requested, str(requested))
        # Chromium installs an update of a running extension when it is idle; a page's
        # host connection keeps it busy, so the update lands at the next start at latest.
        await browser.quit()
    finally:
        await browser.close()
    return cid


async def updated(cid):
    """The next start, on the same profile: the next version runs and answers."""
    browser = start_chromium("chromium-next.log")
    try:
        await check_running(browser, next_version,
                            f"serving {next_version} updated the installed extension")
        answer = await page_answer(browser)
        failures.check("after the update a page still gets the identifier",
                       cid_of(answer) == cid and cid != "", repr(answer))
    finally:
        await browser.close()


cid = run_steps(force_installed(), "Chromium force-installing the release's .crx")
run_steps(updated(cid), "Chromium after the update")
print("requests served:", requested)
failures.exit()
