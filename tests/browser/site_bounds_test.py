"""site_bounds_test.py chromium|firefox BROWSER EXTENSION HOST_MANIFEST WINE_RUN PREFIX
HOST_EXE WORK CLASSIC_JS prompts|policy: one site against another, and secure contexts only, in a
real browser with the native host under Wine.

prompts (no origin policy):
- a page framing 9 fresh origins fills its own site's share of prompts (the rest of its
  frames get too-many-requests), while another site's first call waits for the user and
  is the next prompt shown once the open one is answered;
- a page on a plain name that is not loopback, a loopback frame inside one, and a
  file: page are refused with insecure-context, no prompt opens and the host hears
  nothing about them.

policy (a machine allow-list naming a loopback origin and a plain-name one; runs alone):
- the named plain-name page gets the identifier; another plain name and a file: page
  get insecure-context;
- a site the list refuses, flooding from 60 frames x 16 calls without pause, gets only
  origin-not-allowed and too-many-requests, and costs the host far fewer requests than
  it was answered; the allowed site's calls during the flood all answer."""

import asyncio
import json
import os
import shutil
import sys

sys.dont_write_bytecode = True
from browser_harness import (GET_CODED, PROBE_PAGE, STEP_SECONDS, Failures, MachinePolicy, Wine,
                             answer_prompt, poll, run_steps, serve_pages, wait_ready)
from consent_checks import CALL_IN_FRAME, PAGES as CONSENT_PAGES, PROMPT_TEXT, origin_of
from site_pages import PLAIN_NAMES, SITE_PAGES, Session, sequential_calls

kind, binary, extension, host_manifest, wine_run, prefix, host_exe, work, classic, mode = \
    sys.argv[1:11]
failures = Failures()
wine = Wine(wine_run, prefix)
PAGES = {"/probe.html": PROBE_PAGE, **CONSENT_PAGES, **SITE_PAGES}
port = serve_pages(PAGES)
loopback = f"http://127.0.0.1:{port}"
plain, other_plain = (f"http://{name}:{port}" for name in PLAIN_NAMES)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "protocol",
                       "page_errors.h")) as f:
    INSECURE_TEXT = f.read().split('"insecure-context", "', 1)[1].split('"', 1)[0]
INSECURE = f"rejected:insecure-context:{INSECURE_TEXT}"
SHARE = 4


# A file: page with the client library beside it (a classic script: a file: page
# cannot import a module in every browser).
FILE_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><script src="vl-marker.classic.js"></script></head>
<body>file</body></html>
"""
ASK_LIBRARY = ("vlMarkerClient.getCID().then(v => 'cid:' + v, "
               "e => 'rejected:' + e.code + ':' + e.message)")


def file_page(folder):
    """A file: URL of FILE_PAGE in `folder`."""
    shutil.copy(classic, os.path.join(folder, "vl-marker.classic.js"))
    path = os.path.join(folder, "file.html")
    with open(path, "w") as f:
        f.write(FILE_PAGE)
    return "file://" + path


def session(name):
    return Session(kind, binary, extension, host_manifest, wine_run, prefix, host_exe,
                   os.path.join(work, name))


async def check_prompt_shares(s):
    browser, prompts = s.browser, s.prompts
    frames = ",".join(f"http://127.0.0.1:{serve_pages(PAGES)}/calling-frame.html"
                      for _ in range(9))
    framing = await browser.open_page(f"{loopback}/frames.html?frames={frames}")
    settled = lambda: browser.evaluate(framing, "JSON.stringify(window.results)")
    results = json.loads(await poll(settled, lambda r: json.loads(r).count(None) <= SHARE, STEP_SECONDS))
    refused = [r for r in results if r is not None]
    failures.check(f"9 framed origins of one site: {SHARE} wait for the user, the rest of its "
                   "own share's overflow gets too-many-requests",
                   refused == ["rejected:too-many-requests"] * (9 - SHARE), repr(results))
    first = await prompts.wait_open()
    other_page = await browser.open_page(f"http://localhost:{port}/probe.html")
    other = asyncio.ensure_future(browser.evaluate(other_page, GET_CODED))
    await asyncio.sleep(1.0)
    failures.check("another site's first call is pending, not refused, while the first site's "
                   "prompts wait", not other.done(), repr(other.result() if other.done() else ""))
    if first is None:
        failures.check("the framed origins' prompt opened", False)
        return
    await prompts.close(first)
    await poll(settled, lambda r: json.loads(r).count(None) < SHARE, STEP_SECONDS)

    async def shown_text():
        prompt = await prompts.wait_open(0.5)
        if prompt is None or not await wait_ready(prompts.evaluate, prompt, 5):
            return None, ""
        return prompt, await prompts.evaluate(prompt, PROMPT_TEXT)
    prompt, text = await poll(shown_text, lambda shown: "localhost" in shown[1], STEP_SECONDS)
    failures.check("once the open prompt is answered, the other site's is shown next",
                   prompt is not None and f"http://localhost:{port}" in text, repr(text))
    if prompt is not None and "localhost" in text:
        await answer_prompt(prompts, prompt, "allow")
        answer = await other
        failures.check("and Allow answers its call", answer.startswith("cid:"), repr(answer))


async def check_insecure_refused(s, folder):
    browser, registration = s.browser, s.registration
    for what, url, call in (("a plain http name", f"{plain}/probe.html", GET_CODED),
                            ("a file: page, through the library", file_page(folder),
                             ASK_LIBRARY)):
        page = await browser.open_page(url)
        answer = await browser.evaluate(page, call)
        failures.check(f"{what} is refused with insecure-context", answer == INSECURE,
                       repr(answer))
    embedding = await browser.open_page(f"{plain}/embedding.html?frame={loopback}/frame.html")
    answer = await browser.evaluate(embedding, CALL_IN_FRAME)
    failures.check("a loopback frame inside a plain http page is refused with insecure-context, "
                   "never told that the user is asked",
                   answer == f"rejected:insecure-context|{INSECURE_TEXT} reports:0", repr(answer))
    failures.check("no prompt opened for them", await s.prompts.count() == 0)
    heard = {r.get("origin") for r in (await registration.sent_requests(at_least=0))}
    failures.check("the host heard nothing about them", not heard & {plain, loopback, "null"},
                   repr(heard))


async def prompts_mode():
    async with session("prompts") as s:
        await check_insecure_refused(s, s.root)
        await check_prompt_shares(s)


async def check_named_insecure(s):
    browser = s.browser
    for what, url, call, expected in (
            ("the named plain http origin gets the identifier", f"{plain}/probe.html",
             GET_CODED, None),
            ("a plain http origin the list does not name gets insecure-context",
             f"{other_plain}/probe.html", GET_CODED, INSECURE),
            ("a file: page gets insecure-context under the list too", file_page(s.root),
             ASK_LIBRARY, INSECURE)):
        page = await browser.open_page(url)
        answer = await browser.evaluate(page, call)
        if expected is None:
            expected = f"cid:{wine.stored_cid()}"
        failures.check(what, answer == expected, repr(answer))


async def check_flood(s):
    browser, registration = s.browser, s.registration
    allowed = await browser.open_page(f"{loopback}/probe.html")
    flooder = f"http://localhost:{port}"
    heard_before = len(await registration.sent_requests(at_least=0))
    flood = await browser.open_page(f"{flooder}/flood.html?n=60&calls=16")
    await browser.evaluate(flood, "window.framesLoaded.then(() => (window.startFlood(), true))")
    await asyncio.sleep(1.0)
    during = json.loads(await browser.evaluate(allowed, sequential_calls(20)))
    await browser.evaluate(flood, "window.stopFlood().then(() => true)")
    counts = json.loads(await browser.evaluate(flood, "window.floodCounts()"))
    print("flood's outcomes:", counts)
    answers = {answer for answer, _ in during}
    failures.check("the allowed site's calls during the flood all answer",
                   answers == {f"cid:{wine.stored_cid()}"}, repr(answers))
    failures.check("the refused site gets only origin-not-allowed and too-many-requests",
                   set(counts) == {"origin-not-allowed", "too-many-requests"}, repr(counts))
    asked = [r for r in (await registration.sent_requests(at_least=0))[heard_before:]
             if r.get("origin") == flooder]
    failures.check("calls in flight together shared the host's answers: it heard at most half "
                   "as many getCIDs for the refused site as the site was refused",
                   0 < len(asked) * 2 <= counts.get("origin-not-allowed", 0),
                   f"{len(asked)} heard, {counts.get('origin-not-allowed')} refused")
    failures.check("no prompt opened under the list", await s.prompts.count() == 0)


async def policy_mode():
    async with session("policy") as s:
        await check_named_insecure(s)
        await check_flood(s)


if mode == "prompts":
    run_steps(prompts_mode(), f"{kind}: prompts and secure contexts")
else:
    MachinePolicy(wine, failures, f"{loopback}\\0{plain}")
    run_steps(policy_mode(), f"{kind}: an allow-list and a flood")
failures.exit()
