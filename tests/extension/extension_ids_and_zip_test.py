"""extension_ids_and_zip_test.py EXTENSION MANIFESTS ZIP_SCRIPT BUILT_ZIP VERSION WORK:
the Chromium ID that the manifest's key gives (SHA-256 of the key, first 32 hex digits
as a-p) is the one origin the Chromium host manifest allows, the gecko id the one
extension the Firefox host manifest allows; the built zip holds exactly the extension's
files with the project's version, and packing copies of the folder in two other places
gives the same bytes."""

import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures  # noqa: E402

extension, manifests, zip_script, built_zip, version, work = sys.argv[1:7]
failures = Failures()
check = failures.check


def load(path):
    with open(path) as f:
        return json.load(f)


manifest = load(os.path.join(extension, "manifest.json"))
digest = hashlib.sha256(base64.b64decode(manifest["key"])).hexdigest()[:32]
chromium_id = "".join(chr(ord("a") + int(c, 16)) for c in digest)
gecko_id = manifest["browser_specific_settings"]["gecko"]["id"]
chromium_host = load(os.path.join(manifests, "com.quorixgc.vl_marker.chromium.json"))
firefox_host = load(os.path.join(manifests, "com.quorixgc.vl_marker.firefox.json"))
check("the Chromium host manifest allows exactly this extension",
      chromium_host.get("allowed_origins") == [f"chrome-extension://{chromium_id}/"],
      f"{chromium_host.get('allowed_origins')} vs {chromium_id}")
check("the Firefox host manifest allows exactly this extension",
      firefox_host.get("allowed_extensions") == [gecko_id], str(firefox_host))
for host in (chromium_host, firefox_host):
    check(f"{host['name']}: named, stdio, path beside the manifest",
          host.get("name") == "com.quorixgc.vl_marker" and host.get("type") == "stdio" and
          host.get("path") == "vl_marker_host.exe", str(host))
check("the extension's version is the project's", manifest.get("version") == version,
      manifest.get("version"))

expected = sorted(["manifest.json", "background.js", "page_api.js", "page_bridge.js",
                   "consent_gate.js", "consent_store.js", "prompt_windows.js", "localize.js",
                   "prompt.html", "prompt.js", "options.html", "options.js", "consent.css",
                   "_locales/en/messages.json"])
with zipfile.ZipFile(built_zip) as packed:
    names = sorted(packed.namelist())
    same = all(packed.read(name) == open(os.path.join(extension, name), "rb").read()
               for name in names if name in expected)
check("the zip holds exactly the extension's files, as they are", names == expected and same,
      str(names))

shutil.rmtree(work, ignore_errors=True)
zips = []
for copy in ("one", "two/deeper"):
    folder = os.path.join(work, copy, "extension")
    shutil.copytree(extension, folder)
    zips.append(os.path.join(work, copy, "extension.zip"))
    subprocess.run([zip_script, folder, zips[-1]], check=True,
                   env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000", TZ="Asia/Tokyo"))
check("two copies of the folder pack to the same bytes",
      open(zips[0], "rb").read() == open(zips[1], "rb").read())
failures.exit()
