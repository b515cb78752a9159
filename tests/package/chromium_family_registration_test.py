"""chromium_family_registration_test.py ROOT WORK: Chromium-family browsers that
product.json has no registration of their own for still find the native host, as far
as the generated files can show it.

Google Chrome reads only Software\\Google\\Chrome\\NativeMessagingHosts; every build of
Chromium's sources not branded as Google Chrome (Chromium itself, Brave, Vivaldi,
Opera) reads Software\\Chromium\\NativeMessagingHosts first and then Chrome's key
(chrome/browser/extensions/api/messaging/native_process_launcher_win.cc, FindManifest).
So the filled install.cmd and WiX source must register those two keys with the
Chromium manifest (no Firefox manifest there), uninstall.cmd must remove them, and
each product.json browser whose own line names one of them must name the Chromium
manifest. Brave's line has its own policies key (msi_force_install_test.sh checks its
forcelist entry under Wine). Nothing here can show that a browser reads the registry
as its source says; that is the source's word."""

import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures  # noqa: E402

root, work = sys.argv[1:3]
failures = Failures()
check = failures.check
# The keys under Software that builds not branded as Google Chrome read, in order.
READ_BY_CHROMIUM_BUILDS = ["Chromium", "Google\\Chrome"]
pack = os.path.join(root, "packaging", "pack.py")
product_file = os.path.join(root, "packaging", "product.json")
with open(product_file, encoding="utf-8") as f:
    product = json.load(f)
host = product["host_name"]

os.makedirs(work, exist_ok=True)
identity = os.path.join(work, "identity.json")
with open(identity, "w", encoding="utf-8") as f:
    json.dump({"chromium_extension_id": "abcdefghijklmnopabcdefghijklmnop"}, f)


def filled(template):
    out = os.path.join(work, os.path.basename(template))
    result = subprocess.run([sys.executable, pack, "fill", "--product", product_file,
                             "--identity", identity, "--version", "1.2.3.4",
                             os.path.join(root, "packaging", template), out],
                            capture_output=True, text=True)
    check(f"{template} fills in", result.returncode == 0, result.stderr)
    with open(out, encoding="utf-8") as f:
        return f.read()


def loop_keys(script, manifest_or_action):
    """The keys a cmd `for %%K in (...)` loop goes over, for the loop whose body has
    `manifest_or_action`."""
    keys = []
    for listed, body in re.findall(r'for %%K in \(([^)]*)\) do \((.*?)\n\)', script, re.S):
        if manifest_or_action in body:
            keys += re.findall(r'"([^"]+)"', listed)
    return keys


install = filled("install.cmd")
uninstall = filled("uninstall.cmd")
wxs = filled("msi/vl_marker.wxs")
registered = loop_keys(install, ".chromium.json")
removed = loop_keys(uninstall, "reg delete")
wix = dict(re.findall(r'Key="Software\\([^"]+)\\NativeMessagingHosts\\' + re.escape(host) +
                      r'" Type="string" Value="\[#(\w+)Manifest\]"', wxs))
for key in READ_BY_CHROMIUM_BUILDS:
    check(f"install.cmd registers {key} with the Chromium manifest", key in registered,
          str(registered))
    check(f"uninstall.cmd removes {key}'s registration", key in removed, str(removed))
    check(f"the WiX source registers {key} with the Chromium manifest",
          wix.get(key) == "Chromium", str(wix))
for browser in product["browsers"]:
    if browser["key"] in READ_BY_CHROMIUM_BUILDS:
        check(f"{browser['name']} reads {browser['key']} with the Chromium manifest",
              browser["host_manifest"] == "chromium")
check("each key is registered once", len(registered) == len(set(registered)) and
      len(re.findall(r"NativeMessagingHosts\\" + re.escape(host) + '"', wxs)) == len(wix),
      str(registered))
brave = [b for b in product["browsers"] if b["name"] == "Brave"]
check("product.json has Brave, with its own policies key", brave and
      brave[0]["policies"] == "BraveSoftware\\Brave", str(brave))
failures.exit()
