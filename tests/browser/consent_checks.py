"""The user's consent as both browser tests check it: pages on loopback origins, a
frame on another origin, and the checks on the prompt, the page's promise and what the
host heard, over a small driver of the prompt window that each browser provides:

    prompts.wait_open(seconds) -> a handle of the open prompt, or None
    prompts.evaluate(handle, expression) -> the value in the prompt page
    prompts.close(handle)       closes its window as the user would
    prompts.url(handle) -> the prompt page's URL
    prompts.count() -> how many prompt windows are open
"""

import asyncio
import json
import os

from browser_harness import (EXAMPLE_SHOWS, answer_prompt, cid_of, example_pages, poll,
                             serve_pages, wait_ready)

# A page's call, as text: "cid:<identifier>" or "rejected:<code>|<message>".
CALL = ("window.vlMarker.getCID().then(v => 'cid:' + v, "
        "e => 'rejected:' + e.code + '|' + e.message)")
# The call with a callback that counts, in window.waitingReports, the reports that the
# user is asked, and throws (the extension must not let that fail the call).
CALL_REPORTING = ("(window.waitingReports = 0, window.vlMarker.getCID({onWaitingForUser() { "
                  "window.waitingReports++; throw new Error('the page\\'s own fault'); }}))"
                  ".then(v => 'cid:' + v, e => 'rejected:' + e.code + '|' + e.message)")
# The same call made by the frame the embedding page holds, CALL_REPORTING there: its
# answer, then " reports:N".
CALL_IN_FRAME = "window.frameLoaded.then(() => callFrame())"
NOT_ALLOWED = ("rejected:not-allowed-by-user|"
               "The user did not allow this site to read the computer identifier")
PROMPT_TEXT = "document.getElementById('asks').textContent"
MESSAGES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "extension",
                             "_locales", "en", "messages.json")
# What the options page shows, as JSON: its title, heading, every text, the empty list's
# text (null while decisions are listed), and whether the table is hidden.
OPTIONS_SHOWS = """JSON.stringify([document.title, document.querySelector('h1').textContent,
    document.body.innerText, document.getElementById('none').hidden ? null
    : document.getElementById('none').textContent, document.getElementById('decisions').hidden])"""
WITHDRAW_FIRST = "document.querySelector('#decisions button.withdraw').click(), true"
ROWS = "document.querySelectorAll('#decisions tbody tr').length"


def message(name):
    """The English text of the extension's message `name`, as the browser reads it."""
    with open(MESSAGES_FILE, encoding="utf-8") as f:
        return json.load(f)[name]["message"]


async def options_shown(browser, options):
    """(title, heading, all text, empty-list text or None, table hidden) of the page."""
    return json.loads(await browser.evaluate(options, OPTIONS_SHOWS))


def check_options_texts(failures, shown):
    """The options page is titled for allowed and blocked sites alike, and tells how to
    withdraw without sending the user to the page they are on."""
    title, heading, text, _, _ = shown
    failures.check("the options page's title and heading cover allowed and blocked sites",
                   title == heading == message("optionsPageTitle"), repr((title, heading)))
    failures.check("the options page tells how to withdraw there, not in 'the extension's options'",
                   message("optionsHowToWithdraw") in text and message("howToWithdraw") not in text,
                   repr(text))

EMBEDDING_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>
<iframe id="frame"></iframe>
<script>
const frame = document.getElementById('frame');
window.frameLoaded = new Promise(resolve => { frame.onload = resolve; });
frame.src = new URLSearchParams(location.search).get('frame');
function callFrame() {
  return new Promise(resolve => {
    window.addEventListener('message', function answer(event) {
      if (event.source !== frame.contentWindow) return;
      window.removeEventListener('message', answer);
      resolve(event.data);
    });
    frame.contentWindow.postMessage('getCID', '*');
  });
}
</script></body></html>
"""

FRAME_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>frame
<script>
window.addEventListener('message', event => {
  if (event.data !== 'getCID') return;
  %s.then(text => event.source.postMessage(text + ' reports:' + window.waitingReports, '*'));
});
</script></body></html>
""" % CALL_REPORTING

PAGES = {"/embedding.html": EMBEDDING_PAGE, "/frame.html": FRAME_PAGE}


def consent_sites(example, classic):
    """The pages (example_pages and PAGES) served on three ports; returns the ports and
    the URLs check_consent_flow takes, on origins of the first two ports."""
    pages = {**example_pages(example, classic), **PAGES}
    ports = first_port, second_port, _ = tuple(serve_pages(pages) for _ in range(3))
    urls = {"allowed": f"http://127.0.0.1:{first_port}/probe.html",
            "blocked": f"http://localhost:{first_port}/probe.html",
            "closed": f"http://127.0.0.1:{second_port}/probe.html",
            "frame": f"http://localhost:{second_port}/frame.html"}
    return ports, urls


async def page_data_sent(registration, origin):
    """The requests the host heard that name `origin`."""
    return [r for r in (await registration.sent_requests(at_least=0))
            if r.get("origin") == origin]


async def still_pending(call, seconds=1.0):
    """True when the call has not settled after `seconds`."""
    await asyncio.sleep(seconds)
    return not call.done()


async def call_within(browser, page, prompts, seconds=5):
    """The page's call, expected to settle without asking: its answer, or "asked" (the
    prompt that opened is closed) or "pending" when it did not settle in time."""
    call = asyncio.ensure_future(browser.evaluate(page, CALL))
    done, _ = await asyncio.wait([call], timeout=seconds)
    if done:
        return call.result()
    prompt = await prompts.wait_open(0.1)
    if prompt is not None:
        await prompts.close(prompt)
        await call
        return "asked"
    return "pending"


async def check_first_call_asks(browser, prompts, failures, registration, page, origin):
    """The page's first call opens one prompt naming its origin, stays pending while
    nobody answers, and nothing about the page reaches the host. Returns (call, prompt)."""
    call = asyncio.ensure_future(browser.evaluate(page, CALL))
    prompt = await prompts.wait_open()
    failures.check("a first call opens the prompt", prompt is not None)
    if prompt is None:
        return call, None
    await wait_ready(prompts.evaluate, prompt)
    text = await prompts.evaluate(prompt, PROMPT_TEXT)
    failures.check("the prompt names the origin that asks", isinstance(text, str) and
                   origin in text and "embedded" not in text, repr(text))
    failures.check("keyboard focus starts on Block",
                   await prompts.evaluate(prompt, "document.activeElement.id") == "block")
    failures.check("the call is pending while nobody answers", await still_pending(call))
    failures.check("nothing about the undecided page reached the host",
                   await page_data_sent(registration, origin) == [],
                   str(await registration.sent_requests(at_least=0)))
    return call, prompt


async def check_page_cannot_reach_prompt(browser, prompts, failures, page, prompt, call):
    """The page neither sees the prompt in its document or its windows, nor loads the
    prompt page, nor answers it through the bridge; the prompt stays open."""
    prompt_url = await prompts.url(prompt)
    probe = f"""(async () => {{
      const inDocument = document.documentElement.innerHTML.includes('Allow');
      let loaded = 'no';
      try {{ await fetch({prompt_url!r}); loaded = 'fetched'; }} catch (e) {{}}
      let opened = null;
      try {{ opened = window.open({prompt_url!r}); }} catch (e) {{}}
      let readable = 'no';
      await new Promise(r => setTimeout(r, 300));
      try {{ if (opened && opened.document && opened.document.getElementById('allow')) {{
        opened.document.getElementById('allow').click(); readable = 'clicked'; }} }} catch (e) {{}}
      try {{ opened && opened.close(); }} catch (e) {{}}
      for (const decision of ['allow', 'block']) {{
        window.postMessage(JSON.stringify({{channel: 'com.quorixgc.vl_marker', kind: 'prompt-answer',
          decision}}), '*');
        window.postMessage(JSON.stringify({{channel: 'com.quorixgc.vl_marker', kind: 'request',
          id: 777, method: 'prompt-answer', decision}}), '*');
      }}
      return [inDocument, loaded, readable, window.length].join(',');
    }})()"""
    seen = await browser.evaluate(page, probe)
    failures.check("the page cannot see, load, click or answer the prompt",
                   seen == "false,no,no,0", repr(seen))
    failures.check("the prompt is still open and the call still pending after the page tried",
                   await prompts.count() == 1 and await still_pending(call, 0.5))


async def check_consent_flow(browser, prompts, failures, registration, wine, urls):
    """Allow, Block and closing on three origins, concurrent calls on one prompt, a frame
    keyed by its pair. `urls` maps "allowed", "blocked", "closed" to probe page URLs on
    three origins and "frame" to a frame page on a fourth. Leaves "allowed" allowed,
    "blocked" blocked and "closed" dismissed for this browser session."""
    allowed = await browser.open_page(urls["allowed"])
    origin = origin_of(urls["allowed"])
    first, prompt = await check_first_call_asks(browser, prompts, failures, registration,
                                                allowed, origin)
    if prompt is None:
        return
    await check_page_cannot_reach_prompt(browser, prompts, failures, allowed, prompt, first)
    second_tab = await browser.open_page(urls["allowed"])
    more = [asyncio.ensure_future(browser.evaluate(allowed, CALL_REPORTING)),
            asyncio.ensure_future(browser.evaluate(second_tab, CALL))]
    await asyncio.sleep(0.5)
    failures.check("concurrent calls of the pair share the one prompt", await prompts.count() == 1,
                   f"{await prompts.count()} prompts")
    # The report takes the host's answer to the policy question first: under Wine on a
    # busy machine, longer than the half second above.
    reports = await poll(lambda: browser.evaluate(allowed, "window.waitingReports"),
                         lambda count: count != 0, 10)
    failures.check("a call that joins the open prompt is told once that the user is asked",
                   reports == 1, repr(reports))
    await answer_prompt(prompts, prompt, "allow")
    answers = [await first] + [await c for c in more]
    reports = await browser.evaluate(allowed, "window.waitingReports")
    failures.check("and not again once it is answered", reports == 1, repr(reports))
    cid = cid_of(answers[0])
    failures.check("Allow answers the call, and the calls that waited, with the stored value",
                   cid != "" and cid == wine.stored_cid() and answers == [answers[0]] * 3,
                   repr(answers))
    sent = await page_data_sent(registration, origin)
    failures.check("the host was asked with the user's consent",
                   sent != [] and all(r.get("method") == "getCID" and r.get("userAllowed") is True
                                      for r in sent), str(sent))
    later = await call_within(browser, allowed, prompts)
    failures.check("a later call answers without asking", later == answers[0], repr(later))

    for key, act in (("blocked", "block"), ("closed", "close")):
        page = await browser.open_page(urls[key])
        page_origin = origin_of(urls[key])
        call = asyncio.ensure_future(browser.evaluate(page, CALL))
        prompt = await prompts.wait_open()
        if prompt is None:
            failures.check(f"{key}: the prompt opens", False)
            continue
        if act == "block":
            await answer_prompt(prompts, prompt, "block")
        else:
            await prompts.close(prompt)
        answer = await call
        failures.check(f"{'Block' if act == 'block' else 'closing the prompt'} rejects with "
                       "not-allowed-by-user", answer == NOT_ALLOWED, repr(answer))
        again = await call_within(browser, page, prompts)
        failures.check(f"after {act}, the next call is refused without asking",
                       again == NOT_ALLOWED, repr(again))
        heard = await page_data_sent(registration, page_origin)
        failures.check(f"after {act}, nothing about the page reached the host", heard == [],
                       str(heard))

    await check_frame_pairs(browser, prompts, failures, urls, cid)


async def check_frame_pairs(browser, prompts, failures, urls, cid):
    """A frame's Allow on one site does not answer it on another; the frame, not its
    embedding page, is told that the user is asked."""
    frame_origin = origin_of(urls["frame"])
    for site, button, expected in (("allowed", "allow", f"cid:{cid}"),
                                   ("closed", "block", NOT_ALLOWED)):
        top = origin_of(urls[site])
        page = await browser.open_page(f"{top}/embedding.html?frame={urls['frame']}")
        call = asyncio.ensure_future(browser.evaluate(page, CALL_IN_FRAME))
        prompt = await prompts.wait_open()
        if prompt is None:
            failures.check(f"a frame of {frame_origin} in {top} opens the prompt", False)
            continue
        await wait_ready(prompts.evaluate, prompt)
        text = await prompts.evaluate(prompt, PROMPT_TEXT)
        failures.check(f"the prompt names the frame's origin and the site embedding it ({site})",
                       isinstance(text, str) and text.startswith(frame_origin) and
                       f"embedded in {top}" in text, repr(text))
        await answer_prompt(prompts, prompt, button)
        answer = await call
        failures.check(f"the frame in {site} gets its own pair's answer, told once that the "
                       "user is asked", answer == f"{expected} reports:1", repr(answer))


async def check_withdrawing(browser, prompts, failures, urls, options, listing):
    """The options page (`options`, open) lists the decisions (`listing`: their kinds,
    sorted); withdrawing the allowed page's makes its next call ask again (answered
    Allow, so the page stays allowed)."""
    await wait_ready(browser.evaluate, options)
    listed = await browser.evaluate(options, """[...document.querySelectorAll('#decisions tbody tr')]
        .map(row => row.dataset.decision).sort().join(',')""")
    failures.check("the options page lists each decision",
                   listed == listing, repr(listed))
    shown = await options_shown(browser, options)
    check_options_texts(failures, shown)
    failures.check("a list of decisions shows no empty-list text", shown[3] is None, repr(shown[3]))
    origin = origin_of(urls["allowed"])
    await browser.evaluate(options, f"""document.querySelector(
        'tr[data-origin="{origin}"][data-top-origin="{origin}"] button.withdraw').click(), true""")
    page = await browser.open_page(urls["allowed"])
    call = asyncio.ensure_future(browser.evaluate(page, CALL))
    prompt = await prompts.wait_open()
    failures.check("after withdrawing, the next call asks again", prompt is not None)
    if prompt:
        await answer_prompt(prompts, prompt, "allow")
    answer = await call
    failures.check("and Allow answers it", answer.startswith("cid:"), repr(answer))


async def check_withdrawing_all(browser, failures, options):
    """Withdrawing every decision in the options page (`options`, open) leaves a list
    that says so, not that no site has asked yet."""
    await wait_ready(browser.evaluate, options)
    rows = await browser.evaluate(options, ROWS)
    failures.check("there are decisions to withdraw", isinstance(rows, int) and rows > 0, repr(rows))
    while isinstance(rows, int) and rows > 0:
        await browser.evaluate(options, WITHDRAW_FIRST)
        left = await poll(lambda: browser.evaluate(options, ROWS),
                          lambda count, before=rows: count != before, 10)
        if left == rows:
            failures.check("Withdraw removes its row", False, repr(left))
            break
        rows = left
    shown = await poll(lambda: options_shown(browser, options), lambda shown: shown[3] is not None, 10)
    failures.check("with every decision withdrawn the options page says so, and lists none",
                   shown[3] == message("optionsAllWithdrawn") and shown[4] is True, repr(shown[3:]))
    check_options_texts(failures, shown)


async def check_after_restart(start, failures, urls, open_options):
    """After a restart on the same profile (`start()` starts the browser again: the
    browser and its prompts' driver): the allowed page is answered and the blocked one
    refused without asking; the one whose prompt was closed is asked again, and Escape
    closes the prompt. Then every decision is withdrawn in the options page
    (`open_options(browser, prompts)` opens it, or gives None)."""
    browser, prompts = await start()
    try:
        for key, expected in (("allowed", None), ("blocked", NOT_ALLOWED)):
            page = await browser.open_page(urls[key])
            answer = await call_within(browser, page, prompts)
            ok = answer.startswith("cid:") if expected is None else answer == expected
            failures.check(f"after a restart, the {key} page is answered without asking",
                           ok, repr(answer))
        page = await browser.open_page(urls["closed"])
        call = asyncio.ensure_future(browser.evaluate(page, CALL))
        prompt = await prompts.wait_open()
        failures.check("after a restart, a page whose prompt was closed is asked again",
                       prompt is not None)
        if prompt:
            await wait_ready(prompts.evaluate, prompt)
            try:
                await prompts.evaluate(prompt, "document.dispatchEvent(new KeyboardEvent("
                                               "'keydown', {key: 'Escape'})), true")
            except RuntimeError:
                pass  # the window closed as the key answered it
        answer = await call
        failures.check("Escape in the prompt refuses as closing it does", answer == NOT_ALLOWED,
                       repr(answer))
        options = await open_options(browser, prompts)
        if options:
            await check_withdrawing_all(browser, failures, options)
    finally:
        await browser.close()


async def check_example_page_states(browser, prompts, failures, example_url):
    """getcid.html on an origin not asked yet shows that it waits while the prompt is
    open, then, after Block, that the site was not allowed."""
    page = await browser.open_page(example_url)
    prompt = await prompts.wait_open()
    failures.check("getcid.html's call opens the prompt", prompt is not None)
    if prompt is None:
        return
    waiting = await browser.evaluate(page, "document.getElementById('status').dataset.state")
    failures.check("getcid.html shows that it waits for the user's answer", waiting == "waiting",
                   repr(waiting))
    await answer_prompt(prompts, prompt, "block")
    shown = await poll(lambda: browser.evaluate(page, EXAMPLE_SHOWS),
                       lambda shown: not (isinstance(shown, str) and shown.startswith("waiting")),
                       30)
    failures.check("getcid.html shows the refusal", shown == "refused|not allowed|extension|",
                   repr(shown))


def origin_of(url):
    scheme, rest = url.split("://", 1)
    return f"{scheme}://{rest.split('/', 1)[0]}"
