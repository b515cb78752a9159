"""A small WebDriver BiDi client for headless Firefox ESR: start it with a profile and
a HOME of its own, install an unpacked extension as a temporary add-on, open pages,
evaluate script in them."""

import asyncio
import itertools
import json
import os
import socket

import websockets

from browser_harness import Browser

PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.auto": False,
    "app.normandy.enabled": False,
    "extensions.update.enabled": False,
    "browser.aboutwelcome.enabled": False,
}


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Firefox:
    def __init__(self, binary, home, log_path):
        self.profile = os.path.join(home, "profile")
        os.makedirs(self.profile, exist_ok=True)
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in PREFERENCES.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.port = free_port()
        env = dict(os.environ, HOME=home, MOZ_CRASHREPORTER_DISABLE="1")
        argv = [binary, "--headless", "--no-remote", "--profile", self.profile,
                f"--remote-debugging-port={self.port}", "about:blank"]
        self.browser = Browser(argv, env=env, log_path=log_path)
        self.ids = itertools.count(1)
        self.waiting = {}
        self.socket = None

    async def connect(self):
        for _ in range(600):
            if self.browser.process.poll() is not None:
                raise RuntimeError("Firefox exited at start; see its log")
            try:
                self.socket = await websockets.connect(
                    f"ws://127.0.0.1:{self.port}/session", max_size=None)
                break
            except (OSError, websockets.exceptions.InvalidHandshake):
                await asyncio.sleep(0.1)
        else:
            raise RuntimeError("Firefox's WebDriver BiDi port never opened")
        asyncio.get_running_loop().create_task(self._receive())
        await self.send("session.new", {"capabilities": {}})

    async def _receive(self):
        async for text in self.socket:
            message = json.loads(text)
            waiter = self.waiting.pop(message.get("id"), None)
            if waiter and not waiter.done():
                waiter.set_result(message)

    async def send(self, method, params=None):
        number = next(self.ids)
        waiter = asyncio.get_running_loop().create_future()
        self.waiting[number] = waiter
        await self.socket.send(json.dumps({"id": number, "method": method,
                                           "params": params or {}}))
        message = await waiter
        if message.get("type") == "error":
            raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
        return message["result"]

    async def install_temporary(self, extension):
        return await self.send("webExtension.install",
                               {"extensionData": {"type": "path", "path": extension}})

    async def open_page(self, url):
        """Opens `url` in a new tab and waits for its load; returns the tab's context."""
        created = await self.send("browsingContext.create", {"type": "tab"})
        context = created["context"]
        await self.send("browsingContext.navigate",
                        {"context": context, "url": url, "wait": "complete"})
        return context

    async def evaluate(self, context, expression):
        """The value of `expression` in the page's own world, promises awaited."""
        result = await self.send("script.evaluate",
                                 {"expression": expression, "target": {"context": context},
                                  "awaitPromise": True})
        if result.get("type") == "exception":
            return {"exception": result["exceptionDetails"].get("text")}
        value = result["result"]
        return value.get("value") if value.get("type") in ("string", "number", "boolean") else value

    async def close(self):
        if self.socket:
            await self.socket.close()
        self.browser.kill()
