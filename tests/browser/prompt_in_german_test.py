"""prompt_in_german_test.py BROWSER BINARY EXTENSION HOST_MANIFEST WINE_RUN PREFIX
HOST_EXE WORK SCREENSHOT: the consent prompt of a browser asked for German (Chromium
started with --lang=de, Firefox with intl.locale.requested=de and its German language
pack), with the native host under Wine. The browser itself picks the catalogue: the
prompt shows the German texts of _locales/de (the page's origin put in), its buttons
read Blockieren and Zulassen, and no text is cut off: no element clips its text or
reaches past the window's edge, the page needs no scrolling in the prompt's window, and both buttons lie wholly
inside it. Closing it refuses the page as in English. SCREENSHOT receives the prompt
as the user sees it."""

import asyncio
import base64
import json
import os
import sys

sys.dont_write_bytecode = True
from browser_harness import (PROBE_PAGE, Failures, HostRegistration, fresh_dir, run_steps, bounded,
                             serve_pages, wait_ready)
from consent_checks import CALL

which, binary, extension, host_manifest, wine_run, prefix, host_exe, work, screenshot = sys.argv[1:10]
failures = Failures()
check = failures.check
work = fresh_dir(work)
with open(os.path.join(extension, "_locales", "de", "messages.json"), encoding="utf-8") as f:
    GERMAN = {name: entry["message"] for name, entry in json.load(f).items()}

port = serve_pages({"/probe.html": PROBE_PAGE})
ORIGIN = f"http://127.0.0.1:{port}"

# What the prompt shows, and whatever of it does not fit: an element that clips its
# text, one reaching past the window's right edge, a page taller or wider than the
# window, a button not wholly inside the window.
LAYOUT = """(() => {
  const cut = [];
  for (const element of document.body.querySelectorAll('*')) {
    const name = element.tagName + '#' + element.id;
    const clips = getComputedStyle(element).overflow !== 'visible';
    if (clips && (element.scrollWidth > element.clientWidth + 1 ||
                  element.scrollHeight > element.clientHeight + 1)) cut.push(name + ' clipped');
    const box = element.getBoundingClientRect();
    if (box.right > window.innerWidth + 1) cut.push(name + ' past the right edge');
  }
  const root = document.documentElement;
  if (root.scrollHeight > window.innerHeight + 1) cut.push('page taller than window');
  if (root.scrollWidth > window.innerWidth + 1) cut.push('page wider than window');
  for (const button of document.querySelectorAll('button')) {
    const box = button.getBoundingClientRect();
    if (box.left < 0 || box.top < 0 || box.right > window.innerWidth ||
        box.bottom > window.innerHeight) cut.push('button ' + button.id + ' outside');
  }
  return JSON.stringify({
    title: document.title, heading: document.querySelector('h1').textContent,
    asks: document.getElementById('asks').textContent,
    block: document.getElementById('block').textContent,
    allow: document.getElementById('allow').textContent,
    disclosures: [...document.querySelectorAll('.disclosure')].map(p => p.textContent),
    size: [window.innerWidth, window.innerHeight], cut });
})()"""


def start_browser():
    if which == "chromium":
        from chromium_cdp import Chromium, ChromiumPrompts, extension_url
        profile = os.path.join(work, "profile")
        browser = Chromium(binary, profile, extension, os.path.join(work, "chromium.log"),
                           extra_args=["--lang=de"])
        manifests = os.path.join(profile, "NativeMessagingHosts")
        return browser, ChromiumPrompts(browser, extension_url(host_manifest)), manifests
    from firefox_bidi import Firefox, FirefoxPrompts
    home = os.path.join(work, "home")
    browser = Firefox(binary, home, os.path.join(work, "firefox.log"),
                      {"intl.locale.requested": "de"})
    return browser, FirefoxPrompts(browser), os.path.join(home, ".mozilla", "native-messaging-hosts")


async def shoot(browser, prompt):
    if which == "chromium":
        await browser.screenshot(prompt[1], screenshot)
    else:
        shot = await browser.send("browsingContext.captureScreenshot", {"context": prompt["context"]})
        with open(screenshot, "wb") as f:
            f.write(base64.b64decode(shot["data"]))


async def session(browser, prompts):
    await browser.connect()
    if which == "firefox":
        await browser.install_temporary(extension)
    try:
        page = await browser.open_page(ORIGIN + "/probe.html")
        call = asyncio.ensure_future(browser.evaluate(page, CALL))
        prompt = await prompts.wait_open()
        check("the page's call opens the prompt", prompt is not None)
        if prompt is None:
            return
        await wait_ready(prompts.evaluate, prompt)
        await asyncio.sleep(0.7)
        shown = json.loads(await prompts.evaluate(prompt, LAYOUT))
        check("the prompt's title and heading are German",
              shown["title"] == shown["heading"] == GERMAN["promptTitle"], str(shown))
        check("it names the page's origin in the German sentence",
              shown["asks"] == GERMAN["promptAsks"].replace("$ORIGIN$", ORIGIN), shown["asks"])
        check("its buttons read Blockieren and Zulassen",
              (shown["block"], shown["allow"]) == (GERMAN["block"], GERMAN["allow"]),
              f"{shown['block']}, {shown['allow']}")
        check("its disclosures are German",
              shown["disclosures"] == [GERMAN[n] for n in ("identifierMadeOf", "identifierRecognises",
                                                           "howToWithdraw", "promptClosing")])
        check(f"nothing is cut off in the {shown['size'][0]}x{shown['size'][1]} window",
              not shown["cut"], str(shown["cut"]))
        await shoot(browser, prompt)
        await prompts.close(prompt)
        answer = await bounded(call, "the page's call after the German prompt closed")
        check("closing the German prompt refuses the page",
              str(answer).startswith("rejected:not-allowed-by-user"), str(answer))
    finally:
        await browser.quit()


browser, prompts, manifest_dir = start_browser()
registration = HostRegistration(work, host_manifest, manifest_dir, wine_run, prefix, host_exe)
run_steps(session(browser, prompts), f"{which}, the German prompt")
failures.exit()
