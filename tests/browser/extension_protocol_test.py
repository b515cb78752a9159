"""extension_protocol_test.py chromium|firefox BROWSER EXTENSION LEVEL1_EXTENSION
HOST_MANIFEST WINE_RUN PREFIX HOST_EXE WORK: the extension's page channel and its
protocol with the host, in a real browser.

- A hostile page of an origin the user allowed (unknown, over-long and oversized
  methods, malformed messages, thousands of requests at once) gets errors with their
  codes in that page alone: the host is started once, and another tab's getCID() still
  answers.
- The first release's extension scripts (LEVEL1_EXTENSION) against this host get the
  stored identifier.
- This extension against a host of the first release's protocol (a stand-in) rejects
  with host-too-old; against a stand-in that answers {"cid":""}, with no-identifier;
  against one that answers two pages' calls in swapped order, each page gets its own.
- A host that exits after answering is seen to go: the next call starts a new one."""

import asyncio
import hashlib
import json
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True
from browser_harness import (GET_CODED, PROBE_PAGE, STEP_SECONDS, Failures, Wine, call_allowing,
                             fresh_dir, poll, run_steps, serve_pages)
from site_pages import Session as BrowserSession

kind, binary, extension, level1_extension, host_manifest, wine_run, prefix, host_exe, work = \
    sys.argv[1:10]
failures = Failures()
wine = Wine(wine_run, prefix)
work = fresh_dir(work)


def keyed_like(folder, packed):
    """A copy of the extension in `folder` carrying the packed extension's key, so that
    the build's host manifest, which allows only that key's ID, lets it in."""
    copy = os.path.join(work, os.path.basename(folder.rstrip("/")))
    shutil.copytree(folder, copy)
    with open(os.path.join(packed, "manifest.json")) as f:
        key = json.load(f)["key"]
    with open(os.path.join(copy, "manifest.json")) as f:
        manifest = json.load(f)
    manifest["key"] = key
    with open(os.path.join(copy, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=2)
    return copy


level1_extension = keyed_like(level1_extension, extension)
port = serve_pages({"/probe.html": PROBE_PAGE})
page_origin = f"http://127.0.0.1:{port}"
page_url = f"{page_origin}/probe.html"
stand_in = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures",
                        "stand_in_host.py")
ERRORS_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                             "protocol", "page_errors.h")


def header_text(code):
    """The text protocol/page_errors.h gives the one row with `code`."""
    with open(ERRORS_HEADER) as f:
        rows = re.findall(r'\{\s*"([^"]+)",\s*"([^"]+)"\s*\}', f.read())
    texts = [text for row_code, text in rows if row_code == code]
    assert len(texts) == 1, f"{code}: {texts}"
    return texts[0]


# Posts what a hostile page might (with ids far from the page API's own), straight onto
# the bridge's channel, then asks for the identifier thousands of times at once. Resolves
# with the codes the bridge answered each posted id with ("cid" for an identifier) and a
# count of the thousands' outcomes.
HOSTILE = """(async () => {
  const answered = {};
  window.addEventListener('message', event => {
    try {
      const m = JSON.parse(event.data);
      if (m.kind === 'answer' && m.id >= 90000) answered[m.id - 90000] = m.cid ? 'cid' : m.code;
    } catch (e) {}
  });
  const base = {channel: 'com.quorixgc.vl_marker', kind: 'request'};
  const post = m => window.postMessage(typeof m === 'string' ? m : JSON.stringify(m), '*');
  post({...base, id: 90001, method: 'getcid'});
  post({...base, id: 90002, method: 'x'.repeat(400)});
  post({...base, id: 90003, method: 'getCID'.repeat(350000)});
  post('{"channel":"com.quorixgc.vl_marker","kind":"request","id":90004,');
  post({...base, id: 90005, method: 7});
  post({...base, id: 90006});
  post({...base, id: 90001.5, method: 'getCID'});
  window.postMessage({...base, id: 90008, method: 'getCID'}, '*');
  post({...base, id: 90009, method: 'getCID', origin: 'https://forged.example', userAllowed: true});
  const many = await Promise.all(Array.from({length: 3000},
    () => window.vlMarker.getCID().then(() => 'cid', e => e instanceof Error ? e.code : 'not an Error')));
  await new Promise(resolve => setTimeout(resolve, 500));
  const counts = {};
  for (const outcome of many) counts[outcome] = (counts[outcome] || 0) + 1;
  return JSON.stringify({answered, counts});
})()"""


class Session(BrowserSession):
    """One browser with `extension_dir` loaded and the host registered where it looks."""

    def __init__(self, name, extension_dir, command=None):
        super().__init__(kind, binary, extension_dir, host_manifest, wine_run, prefix,
                         host_exe, os.path.join(work, name), command)

    async def get(self, page, seconds=STEP_SECONDS):
        try:
            return await asyncio.wait_for(self.browser.evaluate(page, GET_CODED), seconds)
        except asyncio.TimeoutError:
            return f"no answer within {seconds} s"


def stand_in_command(level, cid, answers=0, order="in-order"):
    return ["/usr/bin/python3", stand_in, str(level), cid, str(answers), order]


async def hostile_page():
    async with Session("hostile-page", extension) as session:
        browser, registration = session.browser, session.registration
        hostile = await browser.open_page(page_url)
        other = await browser.open_page(page_url)
        before = await call_allowing(browser, session.prompts, other, GET_CODED)
        failures.check("the other tab gets the identifier first", before.startswith("cid:"),
                       before)
        flood, during = await asyncio.gather(browser.evaluate(hostile, HOSTILE),
                                             session.get(other))
        flood = json.loads(flood) if isinstance(flood, str) else {"answered": {}, "counts": flood}
        answered, counts = flood["answered"], flood["counts"]
        print("hostile page's answers:", answered, counts)
        failures.check("an unknown method is refused with unknown-method",
                       answered.get("1") == "unknown-method", str(answered))
        failures.check("an over-long method is refused with malformed-request",
                       answered.get("2") == "malformed-request", str(answered))
        failures.check("oversized, malformed and ill-typed posts get no answer and no request",
                       not set(answered) & {"3", "4", "5", "6", "1.5", "8"}, str(answered))
        failures.check("a forged origin and consent are not the page's to give, yet getCID "
                       "answers", answered.get("9") == "cid", str(answered))
        failures.check("of 3000 calls at once, some answer and the rest get too-many-requests",
                       set(counts) == {"cid", "too-many-requests"} and sum(counts.values()) == 3000,
                       str(counts))
        failures.check("another tab's call during the flood still answers",
                       during == before and before.startswith("cid:"), during)
        after = [await session.get(tab) for tab in (other, hostile)]
        failures.check("after the flood both tabs get the identifier", after == [before] * 2,
                       str(after))
        failures.check("the host was started once", registration.start_count() == 1,
                       f"{registration.start_count()} starts")
        sent = await registration.sent_requests(at_least=1)
        methods = {request.get("method") for request in sent}
        origins = {request.get("origin") for request in sent if "origin" in request}
        failures.check("the host heard only hello, policy and getCID, with the page's real origin",
                       methods == {"hello", "policy", "getCID"} and origins == {page_origin},
                       f"methods {methods}, origins {origins}")
        failures.check("each connection said hello first, with an id",
                       sent[0].get("method") == "hello" and isinstance(sent[0].get("id"), int),
                       str(sent[:1]))
        ids = [request.get("id") for request in sent]
        failures.check("every request carried its own id", len(set(ids)) == len(ids),
                       f"{len(ids)} requests, {len(set(ids))} ids")


async def level1_extension_with_this_host():
    async with Session("level1-extension", level1_extension) as session:
        page = await session.browser.open_page(page_url)
        answer = await session.get(page)
        stored = wine.stored_cid()
        failures.check("the first release's extension gets the stored identifier from this host",
                       answer == f"cid:{stored}" and stored != "", f"{answer!r}, stored {stored!r}")


async def this_extension_with_stand_ins():
    async with Session("level1-host", extension, stand_in_command(1, "1e7e1001")) as session:
        page = await session.browser.open_page(page_url)
        answer = await session.get(page)
        failures.check("with a level-1 host getCID() rejects with host-too-old and its text",
                       answer == f"rejected:host-too-old:{header_text('host-too-old')}", answer)
        sent = await session.registration.sent_requests(at_least=1)
        failures.check("the level-1 host was asked hello and nothing it cannot answer",
                       [request.get("method") for request in sent] == ["hello"], str(sent))
    async with Session("empty-cid", extension, stand_in_command(2, "")) as session:
        page = await session.browser.open_page(page_url)
        answer = await session.get(page)
        failures.check("an empty identifier rejects with no-identifier and its text",
                       answer == f"rejected:no-identifier:{header_text('no-identifier')}", answer)
    async with Session("swapped-answers", extension,
                       stand_in_command(2, "per-origin", order="swapped")) as session:
        origins = (page_origin, f"http://localhost:{port}")
        pages = [await session.browser.open_page(f"{origin}/probe.html") for origin in origins]
        answers = await asyncio.gather(*(session.get(page) for page in pages))
        expected = ["cid:" + hashlib.md5(origin.encode()).hexdigest()[:8] for origin in origins]
        failures.check("answers given out of order reach the pages that asked, by their ids",
                       list(answers) == expected,
                       f"{answers} vs {expected}")


async def host_that_exits():
    # The first release's scripts ask getCID alone, so each start answers exactly one call.
    async with Session("exiting-host", level1_extension,
                       stand_in_command(1, "0e1d0e1d", answers=1)) as session:
        registration = session.registration
        page = await session.browser.open_page(page_url)
        first = await session.get(page)
        await poll(registration.exit_count, lambda exits: exits == 1, STEP_SECONDS)
        # The extension sees the host's port close a moment after the wrapper logs its exit.
        await asyncio.sleep(0.3)
        second = await session.get(page)
        failures.check("a host that exits after answering is replaced by the next call",
                       [first, second] == ["cid:0e1d0e1d"] * 2 and registration.start_count() == 2,
                       f"{first!r}, {second!r}, {registration.start_count()} starts, "
                       f"{registration.exit_count()} exits")


run_steps(hostile_page(), f"{kind}: a hostile page")
run_steps(level1_extension_with_this_host(), f"{kind}: the first release's extension")
run_steps(this_extension_with_stand_ins(), f"{kind}: stand-in hosts")
run_steps(host_that_exits(), f"{kind}: a host that exits")
failures.exit()
