"""A small DevTools-protocol client for headless Chromium: start it with a profile and
an unpacked extension, open pages, evaluate script in them."""

import asyncio
import base64
import json
import os

import websockets

from browser_harness import (STEP_SECONDS, Browser, NumberedRequests, StepStalled, sandbox_flags,
                             until)


class Chromium(NumberedRequests):
    def __init__(self, binary, profile, extension, log_path, extension_updates=False,
                 extra_args=()):
        """`extension`: an unpacked extension to load, or None (for none, or for one a
        policy installs, which needs `extension_updates`: background networking on);
        `extra_args`: more switches (say, --host-resolver-rules or --lang=de)."""
        super().__init__()
        self.profile = profile
        # A profile used before holds the last run's port until this run writes its own.
        try:
            os.remove(os.path.join(profile, "DevToolsActivePort"))
        except FileNotFoundError:
            pass
        # Newer builds ignore --load-extension unless this feature is off.
        loaded = ["--disable-features=DisableLoadExtensionCommandLineSwitch",
                  f"--load-extension={extension}"] if extension else []
        argv = [binary, "--headless=new", *sandbox_flags(), "--disable-gpu",
                "--no-first-run", "--no-default-browser-check", "--disable-sync",
                *([] if extension_updates else ["--disable-background-networking"]),
                "--disable-component-update",
                *loaded, *extra_args, f"--user-data-dir={profile}",
                "--remote-debugging-port=0", "--enable-logging=stderr", "about:blank"]
        self.browser = Browser(argv, log_path=log_path)

    async def connect(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")

        def port_lines():
            if self.browser.process.poll() is not None:
                raise RuntimeError("Chromium exited at start; see its log")
            return open(port_file).read().split() if os.path.exists(port_file) else []

        lines = await until(port_lines, lambda lines: len(lines) >= 2,
                            f"Chromium's start: its DevToolsActivePort in {self.profile}")
        self.listen(await websockets.connect(f"ws://127.0.0.1:{lines[0]}{lines[1]}",
                                             **self.CONNECT_OPTIONS))

    def on_event(self, message):
        if message.get("method") == "Target.detachedFromTarget":
            session = message.get("params", {}).get("sessionId")
            self.fail_session(session, f"the page of session {session} closed")

    async def send(self, method, params=None, session=None):
        members = {"sessionId": session} if session else {}
        message = await self.request(method, params, **members)
        if "error" in message:
            raise RuntimeError(f"{method}: {message['error']}")
        return message["result"]

    async def open_page(self, url):
        """Opens `url` in a new tab and waits for its load; returns the tab's session."""
        target = await self.send("Target.createTarget", {"url": url})
        attached = await self.send("Target.attachToTarget",
                                   {"targetId": target["targetId"], "flatten": True})
        session = attached["sessionId"]
        # A new tab shows about:blank first; wait for this page's own load.
        loaded = f"document.readyState === 'complete' && location.href === {json.dumps(url)}"
        await until(lambda: self.evaluate(session, loaded), lambda done: done is True,
                    f"the new tab's load of {url}")
        return session

    async def evaluate(self, session, expression):
        """The value of `expression` in the page's own world, promises awaited."""
        result = await self.send("Runtime.evaluate",
                                 {"expression": expression, "awaitPromise": True,
                                  "returnByValue": True}, session)
        if "exceptionDetails" in result:
            return {"exception": result["exceptionDetails"].get("exception", {}).get(
                "description", result["exceptionDetails"].get("text"))}
        return result["result"].get("value")

    async def quit(self):
        """Closes the browser as a user does, so that it saves its state, and waits
        (bounded) for it to exit."""
        closing = asyncio.get_running_loop().create_task(self.send("Browser.close"))
        for _ in range(200):
            if self.browser.process.poll() is not None:
                break
            await asyncio.sleep(0.05)
        closing.cancel()
        await self.close()
        # The next start on this profile writes its own.
        os.remove(os.path.join(self.profile, "DevToolsActivePort"))

    async def close(self):
        if self.socket:
            await self.socket.close()
        self.browser.kill()

    async def page_targets(self, url_prefix):
        """The open pages (tabs and windows) whose URL starts with `url_prefix`."""
        targets = (await self.send("Target.getTargets"))["targetInfos"]
        return [t for t in targets if t["type"] == "page" and t["url"].startswith(url_prefix)]

    async def wait_for_page(self, url_prefix, seconds):
        """The first page whose URL starts with `url_prefix`, attached once it has loaded:
        (targetId, session); None if none opens in time."""
        for _ in range(int(seconds / 0.05)):
            found = await self.page_targets(url_prefix)
            if found:
                target = found[0]["targetId"]
                attached = await self.send("Target.attachToTarget",
                                           {"targetId": target, "flatten": True})
                session = attached["sessionId"]
                await until(lambda: self.evaluate(session, "document.readyState"),
                            lambda state: state == "complete", f"the load of {found[0]['url']}")
                return target, session
            await asyncio.sleep(0.05)
        return None

    async def close_target(self, target):
        await self.send("Target.closeTarget", {"targetId": target})

    async def screenshot(self, session, path):
        shot = await self.send("Page.captureScreenshot", {"format": "png"}, session)
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))


def extension_url(host_manifest):
    """chrome-extension://ID/ of the extension the host manifest allows first: the ID of
    the key the build packed the extension with."""
    with open(host_manifest) as f:
        return json.load(f)["allowed_origins"][0]


class ChromiumPrompts:
    """The extension's consent prompt, a popup window that DevTools lists as a page."""

    def __init__(self, browser, extension_url):
        self.browser = browser
        self.prompt_url = extension_url + "pages/prompt.html"

    @classmethod
    def of(cls, browser, host_manifest):
        """The prompt of the extension that `host_manifest` allows first."""
        return cls(browser, extension_url(host_manifest))

    async def wait_open(self, seconds=STEP_SECONDS):
        return await self.browser.wait_for_page(self.prompt_url, seconds)

    async def evaluate(self, handle, expression):
        return await self.browser.evaluate(handle[1], expression)

    async def close(self, handle):
        await self.browser.close_target(handle[0])

    async def url(self, handle):
        return self.prompt_url

    async def count(self):
        return len(await self.browser.page_targets(self.prompt_url))
