"""chromium_library_test.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX HOST_EXE
MODULE WORK [policy]: a page that imports the client library (MODULE), in headless
Chromium with the real extension and the host under Wine. Without `policy`: the page's
getCID({timeout: 300}) opens the prompt, is told once that the user is asked, is still
pending well after 300 ms, and gets the stored identifier (reg query) once the user
allows it; a page of another origin waits, with no timeout given, while nobody answers
the prompt, and gets not-allowed-by-user once the user blocks it; with the host
unregistered, host-unavailable; against a host that reads and never answers, timeout;
without the extension, not-installed. With `policy`, under a machine origin policy
allowing http://127.0.0.1:PORT: the page served as http://localhost:PORT gets
origin-not-allowed, and from the allowed origin the identifier (the test runs alone;
the policy keys are removed at the end)."""

import asyncio
import os
import re
import sys

sys.dont_write_bytecode = True
from browser_harness import (STEP_SECONDS, Failures, HostRegistration, MachinePolicy, Wine,
                             answer_prompt, fresh_dir, poll, run_steps, serve_pages)
from chromium_cdp import Chromium, ChromiumPrompts
from consent_checks import still_pending
from library_harness import ask, check_timeout_spares_the_user, library_pages, silent_host

chromium, extension, host_manifest, wine_run, prefix, host_exe, module, work = sys.argv[1:9]
policy_mode = sys.argv[9:] == ["policy"]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)
port = serve_pages(library_pages(module))
page_url = f"http://127.0.0.1:{port}/library.html"


def start(name, with_extension=True):
    profile = fresh_dir(os.path.join(work, name))
    return Chromium(chromium, profile, extension if with_extension else None,
                    os.path.join(work, name + ".log")), profile


def registration_in(profile, name):
    return HostRegistration(fresh_dir(os.path.join(work, name)), host_manifest,
                            os.path.join(profile, "NativeMessagingHosts"), wine_run, prefix,
                            host_exe)


async def identifier():
    browser, profile = start("profile")
    registration_in(profile, "host")
    try:
        await browser.connect()
        prompts = ChromiumPrompts.of(browser, host_manifest)
        # First, so that the host has started (under Wine, more than 300 ms) before the
        # call with a short timeout below: the policy question comes before the prompt.
        other = await browser.open_page(f"http://localhost:{port}/library.html")
        call = asyncio.ensure_future(browser.evaluate(other, ask()))
        prompt = await prompts.wait_open()
        failures.check("an origin's first call opens the prompt", prompt is not None)
        failures.check("with no timeout given, the call waits while nobody answers",
                       await still_pending(call, 1.0))
        if prompt is not None:
            await answer_prompt(prompts, prompt, "block")
        answer = await call
        failures.check("a page the user blocks gets not-allowed-by-user",
                       answer == "extension code:not-allowed-by-user", repr(answer))

        # The answered prompt's window closes itself; the next prompt must be a new one.
        await poll(prompts.count, lambda count: not count, STEP_SECONDS)
        page = await browser.open_page(page_url)
        answer = await check_timeout_spares_the_user(browser, prompts, failures, page)
        stored = wine.stored_cid()
        failures.check("through the extension the page gets the stored identifier, once allowed",
                       re.fullmatch(r"extension cid:[0-9a-f]{8}", str(answer)) is not None
                       and answer == f"extension cid:{stored}",
                       f"{answer!r}, registry {stored!r}")
    finally:
        await browser.close()


async def unavailable_then_silent():
    browser, profile = start("profile-no-host")
    registration = registration_in(profile, "no-host")
    registration.unregister()
    try:
        await browser.connect()
        page = await browser.open_page(page_url)
        answer = await browser.evaluate(page, ask(timeout_ms=20000))
        failures.check("with the host unregistered the page gets host-unavailable",
                       answer == "extension code:host-unavailable", repr(answer))
        silent = fresh_dir(os.path.join(work, "silent-host"))
        HostRegistration(silent, host_manifest, registration.manifest_dir, wine_run, prefix,
                         host_exe, command=[silent_host(silent)])
        answer = await browser.evaluate(page, ask(timeout_ms=1500))
        failures.check("against a host that never answers the page gets timeout",
                       answer == "extension code:timeout", repr(answer))
    finally:
        await browser.close()


async def without_extension():
    browser, _ = start("profile-no-extension", with_extension=False)
    try:
        await browser.connect()
        page = await browser.open_page(page_url)
        answer = await browser.evaluate(page, ask())
        failures.check("without the extension (and no plug-in) the page gets not-installed",
                       answer == "none code:not-installed", repr(answer))
    finally:
        await browser.close()


async def under_policy():
    browser, profile = start("profile-policy")
    registration_in(profile, "host-policy")
    try:
        await browser.connect()
        refused = await browser.open_page(f"http://localhost:{port}/library.html")
        answer = await browser.evaluate(refused, ask(timeout_ms=60000))
        failures.check("a page the administrator's policy does not name gets "
                       "origin-not-allowed", answer == "extension code:origin-not-allowed",
                       repr(answer))
        allowed = await browser.open_page(page_url)
        answer = await browser.evaluate(allowed, ask(timeout_ms=60000))
        failures.check("the page from the allowed origin gets the stored identifier",
                       answer == f"extension cid:{wine.stored_cid()}", repr(answer))
    finally:
        await browser.close()


if policy_mode:
    MachinePolicy(wine, failures, f"http://127.0.0.1:{port}")
    run_steps(under_policy(), "the library under an origin policy in Chromium")
else:
    run_steps(identifier(), "the library's identifier in Chromium")
    run_steps(unavailable_then_silent(), "the library without a working host in Chromium")
    run_steps(without_extension(), "the library without the extension in Chromium")
failures.exit()
