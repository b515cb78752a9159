"""A small WebDriver BiDi client for headless Firefox ESR: start it with a profile and
a HOME of its own, install an unpacked extension as a temporary add-on, open pages,
evaluate script in them."""

import asyncio
import json
import os
import socket

import websockets

from browser_harness import Browser, NumberedRequests

PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.auto": False,
    "app.normandy.enabled": False,
    "extensions.update.enabled": False,
    "browser.aboutwelcome.enabled": False,
    # The tests run offline: no experiments, settings or lists fetched from the network.
    "messaging-system.rsexperimentloader.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "browser.safebrowsing.downloads.remote.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "extensions.blocklist.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
}


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Firefox(NumberedRequests):
    def __init__(self, binary, home, log_path, preferences=None):
        """`preferences`: more of the profile's settings, beside PREFERENCES."""
        super().__init__()
        self.profile = os.path.join(home, "profile")
        os.makedirs(self.profile, exist_ok=True)
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in {**PREFERENCES, **(preferences or {})}.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.port = free_port()
        env = dict(os.environ, HOME=home, MOZ_CRASHREPORTER_DISABLE="1")
        argv = [binary, "--headless", "--no-remote", "--profile", self.profile,
                f"--remote-debugging-port={self.port}", "about:blank"]
        self.browser = Browser(argv, env=env, log_path=log_path)

    async def connect(self):
        for _ in range(600):
            if self.browser.process.poll() is not None:
                raise RuntimeError("Firefox exited at start; see its log")
            try:
                connection = await websockets.connect(
                    f"ws://127.0.0.1:{self.port}/session", max_size=None)
                break
            except (OSError, websockets.exceptions.InvalidHandshake):
                await asyncio.sleep(0.1)
        else:
            raise RuntimeError("Firefox's WebDriver BiDi port never opened")
        self.listen(connection)
        await self.send("session.new", {"capabilities": {}})

    async def send(self, method, params=None):
        message = await self.request(method, params)
        if message.get("type") == "error":
            raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
        return message["result"]

    async def install_temporary(self, extension):
        return await self.send("webExtension.install",
                               {"extensionData": {"type": "path", "path": extension}})

    async def open_page(self, url):
        """Opens `url` in a new tab and waits for its load; returns the tab's context."""
        # In the first window, not in whichever window has the focus (an extension's popup).
        first = (await self.send("browsingContext.getTree", {"maxDepth": 0}))["contexts"][0]
        created = await self.send("browsingContext.create",
                                  {"type": "tab", "referenceContext": first["context"]})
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

    async def contexts_at(self, url_prefix):
        """The top-level browsing contexts whose URL starts with `url_prefix`."""
        tree = await self.send("browsingContext.getTree", {"maxDepth": 0})
        return [c for c in tree["contexts"] if c["url"].startswith(url_prefix)]

    async def close_context(self, context):
        await self.send("browsingContext.close", {"context": context})

    async def quit(self):
        """Closes the browser as a user would, so that it writes its profile to disk."""
        try:
            await asyncio.wait_for(self.send("browser.close"), 5)
        except (asyncio.TimeoutError, RuntimeError):
            pass
        for _ in range(200):
            if self.browser.process.poll() is not None:
                break
            await asyncio.sleep(0.05)
        await self.close()


class FirefoxPrompts:
    """The prompt as a browsing context; its moz-extension URL tells this install's UUID."""

    def __init__(self, browser):
        self.browser = browser
        self.extension_url = None

    async def _prompts(self):
        return [c for c in await self.browser.contexts_at("moz-extension://")
                if c["url"].endswith("/pages/prompt.html")]

    async def wait_open(self, seconds):
        for _ in range(int(seconds / 0.05)):
            found = await self._prompts()
            if found:
                context = found[0]
                self.extension_url = context["url"][:-len("pages/prompt.html")]
                while await self.browser.evaluate(context["context"], "document.readyState") != "complete":
                    await asyncio.sleep(0.05)
                return context
            await asyncio.sleep(0.05)
        return None

    async def evaluate(self, handle, expression):
        return await self.browser.evaluate(handle["context"], expression)

    async def close(self, handle):
        await self.browser.close_context(handle["context"])

    async def url(self, handle):
        return handle["url"]

    async def count(self):
        return len(await self._prompts())
