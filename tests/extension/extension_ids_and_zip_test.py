"""extension_ids_and_zip_test.py SOURCE PACKAGE PACK_PY PRODUCT KEY VERSION WORK: the
extension as the build packed it (PACKAGE) with the key KEY. The ID that openssl's
public key of KEY gives (SHA-256, first 32 hex digits as a-p) is the manifest's, the
.crx's, the one origin the Chromium host manifest allows and the one the filled
README.txt names, beside PRODUCT's registrations; the names come from PRODUCT; the store zip and .xpi hold exactly the source files; the minimum browser
versions are those the manifest's features need; packing copies elsewhere gives the
same bytes; store IDs and the update URL reach the files that name them; a throwaway
key's ID is the only one its files name; bad settings are refused with a clear text."""

import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures  # noqa: E402

source, package, pack, product_file, key, version, work = sys.argv[1:8]
failures = Failures()
check = failures.check
chromium = shutil.which("chromium") or "chromium"


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def id_of_der(der):
    return "".join(chr(ord("a") + int(c, 16)) for c in hashlib.sha256(der).hexdigest()[:32])


def public_der(key_file):
    return subprocess.run(["openssl", "pkey", "-in", key_file, "-pubout", "-outform", "DER"],
                          check=True, capture_output=True).stdout


def run_pack(out, key_file, *settings, source_dir=source, env=None):
    return subprocess.run([sys.executable, pack, "extension", "--product", product_file,
                           "--source", source_dir, "--key", key_file, "--version", version,
                           "--chromium", chromium, "--out", out, *settings],
                          capture_output=True, text=True, env=env)


def ids_named(folder):
    """Every 32-letter a-p word in the folder's text files and in the .crx's header."""
    found = {}
    for dirpath, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                data = f.read()
            if name.endswith(".crx"):
                # The header's signed data: field 10000, one 16-byte ID.
                at = data.find(b"\x82\xf1\x04\x12\x0a\x10")
                words = {"".join(chr(ord("a") + int(c, 16)) for c in data[at + 6:at + 22].hex())}
            else:
                words = set(re.findall(rb"(?<![a-z])[a-p]{32}(?![a-z])", data))
                words = {w.decode() for w in words}
            for word in words:
                found.setdefault(word, []).append(os.path.relpath(path, folder))
    return found


product = load(product_file)
host_name = product["host_name"]
expected_id = id_of_der(public_der(key))
manifest = load(os.path.join(package, "extension", "manifest.json"))
source_manifest = load(os.path.join(source, "manifest.json"))
chromium_host = load(os.path.join(package, f"{host_name}.chromium.json"))
firefox_host = load(os.path.join(package, f"{host_name}.firefox.json"))
identity = load(os.path.join(package, "identity.json"))

check("the source manifest holds no key: the build writes the one in use",
      "key" not in source_manifest)
check("the packed manifest's key is the public key of the key in use (openssl)",
      base64.b64decode(manifest.get("key", "")) == public_der(key))
check("the Chromium host manifest allows this extension first",
      chromium_host.get("allowed_origins", [None])[0] == f"chrome-extension://{expected_id}/",
      f"{chromium_host.get('allowed_origins')} vs {expected_id}")
check("identity.json names the same ID", identity["chromium_extension_id"] == expected_id,
      identity["chromium_extension_id"])
check("the Firefox host manifest allows exactly the gecko id of product.json",
      firefox_host.get("allowed_extensions") == [product["firefox_extension_id"]] ==
      [manifest["browser_specific_settings"]["gecko"]["id"]], str(firefox_host))
for host in (chromium_host, firefox_host):
    check(f"{host['name']}: named, described, stdio, path beside the manifest as product.json says",
          (host.get("name"), host.get("description"), host.get("type"), host.get("path")) ==
          (host_name, product["host_description"], "stdio", product["host_exe"]), str(host))
check("the extension's version is the project's", manifest.get("version") == version,
      manifest.get("version"))
# The host's name (host_connection.js) and the page channel (page_api.js, page_bridge.js)
# are product.json's host name, and nothing else.
for script in ("background/host_connection.js", "content/page_api.js", "content/page_bridge.js"):
    with open(os.path.join(source, script), encoding="utf-8") as f:
        names = set(re.findall(r"'(com\.[a-z0-9_.]+)'", f.read()))
    check(f"{script} names exactly the host name of product.json", names == {host_name},
          str(names))

# docs/release.md is not generated: it names what the development key says. README.txt, the
# users' and administrators' document, is filled in as the release stages it.
root = os.path.dirname(os.path.abspath(source))
development_id = id_of_der(public_der(os.path.join(root, product["development_key"])))


def ids_in(text):
    return set(re.findall(r"(?<![a-z])[a-p]{32}(?![a-z])", text))


with open(os.path.join(root, "docs", "release.md"), encoding="utf-8") as f:
    readme = f.read()
check("docs/release.md names the development key's ID and no other",
      ids_in(readme) == {development_id}, str(ids_in(readme)))
template = os.path.join(root, "packaging", "README.txt")
with open(template, encoding="utf-8") as f:
    check("packaging/README.txt names no ID itself: the fill writes the one in use",
          not ids_in(f.read()))
os.makedirs(work, exist_ok=True)
filled = os.path.join(work, "README.txt")
result = subprocess.run([sys.executable, pack, "fill", "--product", product_file, "--identity",
                         os.path.join(package, "identity.json"), "--version", version,
                         template, filled], capture_output=True, text=True)
check("README.txt fills in", result.returncode == 0, result.stderr)
with open(filled, encoding="utf-8") as f:
    text = f.read()
check("the filled README.txt names the ID of the key in use and no other",
      ids_in(text) == {expected_id}, str(ids_in(text)))
for where, form in (("per user", "HKEY_CURRENT_USER\\Software\\{}\\NativeMessagingHosts\\{}"),
                    ("in the packages' table", "  {}\\NativeMessagingHosts\\{} ")):
    missing = [b["key"] for b in product["browsers"] if form.format(b["key"], host_name) not in text]
    check(f"README.txt names each browser's registration of product.json {where}", not missing,
          f"missing: {missing}")
for policies in (f'{b["policies"]}\\ExtensionInstallForcelist' for b in product["browsers"]
                 if b["host_manifest"] == "chromium"):
    check(f"README.txt names the force-install policy {policies}", policies in text)

# The earliest browsers that read each feature the manifest uses as it is written.
FEATURES = [
    ("manifest version 3", lambda m: m.get("manifest_version") == 3, 88, 109),
    ("content scripts in the page's MAIN world",
     lambda m: any(s.get("world") == "MAIN" for s in m.get("content_scripts", [])), 111, 128),
    ("background with both service_worker and scripts",
     lambda m: {"service_worker", "scripts"} <= set(m.get("background", {})), 121, 121),
    ("module background", lambda m: m.get("background", {}).get("type") == "module", 92, 112),
    ("options_ui", lambda m: "options_ui" in m, 40, 57),
]
used = [(name, chrome, gecko) for name, uses, chrome, gecko in FEATURES if uses(source_manifest)]
print("features that set the minimum versions:", [name for name, _, _ in used])
chrome_min = max(chrome for _, chrome, _ in used)
gecko_min = max(gecko for _, _, gecko in used)
check(f"minimum_chrome_version is {chrome_min}, what the manifest's features need",
      source_manifest.get("minimum_chrome_version") == str(chrome_min),
      source_manifest.get("minimum_chrome_version"))
check(f"gecko strict_min_version is {gecko_min}.0, what the manifest's features need",
      source_manifest["browser_specific_settings"]["gecko"].get("strict_min_version") ==
      f"{gecko_min}.0", str(source_manifest["browser_specific_settings"]))

files = sorted(os.path.relpath(os.path.join(d, n), source).replace(os.sep, "/")
               for d, _, ns in os.walk(source) for n in ns)
for packed_name in (f"vl_marker-extension-{version}.zip", f"vl_marker-extension-{version}.xpi"):
    with zipfile.ZipFile(os.path.join(package, packed_name)) as packed:
        names = sorted(packed.namelist())
        same = all(packed.read(name) == open(os.path.join(source, name), "rb").read()
                   for name in names if name in files)
    check(f"{packed_name} holds exactly the extension's files, as they are",
          names == files and same, f"{names} vs {files}")
with open(os.path.join(package, "updates.xml.template"), encoding="utf-8") as f:
    template = f.read()
check("without an update URL the update manifest is a template for this ID and version",
      f"appid='{expected_id}'" in template and f"version='{version}'" in template and
      f"codebase='@VLM_EXTENSION_URL@vl_marker-extension-{version}.crx'" in template, template)

shutil.rmtree(work, ignore_errors=True)
outs = []
for copy, zone in (("one", "UTC"), ("two/deeper", "Asia/Tokyo")):
    folder = os.path.join(work, copy, "extension")
    shutil.copytree(source, folder)
    outs.append(os.path.join(work, copy, "package"))
    result = run_pack(outs[-1], key, source_dir=folder,
                      env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000", TZ=zone))
    check(f"packing a copy in {copy} succeeds", result.returncode == 0, result.stderr)


def tree_bytes(folder):
    return {os.path.relpath(os.path.join(d, n), folder): open(os.path.join(d, n), "rb").read()
            for d, _, ns in os.walk(folder) for n in ns}


first, second = tree_bytes(outs[0]), tree_bytes(outs[1])
check("two copies of the folder, packed in other zones, give the same bytes (.crx too)",
      first == second and f"vl_marker-extension-{version}.crx" in first,
      str(sorted(n for n in set(first) | set(second) if first.get(n) != second.get(n))))

throwaway = os.path.join(work, "release-key.pem")
subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048",
                "-out", throwaway], check=True, capture_output=True)
release_id = id_of_der(public_der(throwaway))
store_ids = ["abcdefghijklmnopabcdefghijklmnop", "ponmlkjihgfedcbaponmlkjihgfedcba"]
released = os.path.join(work, "release")
result = run_pack(released, throwaway, "--store-id", store_ids[0], "--store-id", store_ids[1],
                  "--url", "https://intranet.example.com/vl_marker")
check("packing with a release key, store IDs and an update URL succeeds",
      result.returncode == 0, result.stderr)
check("the key's text appears in nothing packing printed",
      "PRIVATE" not in result.stdout + result.stderr)
host = load(os.path.join(released, f"{host_name}.chromium.json"))
check("the store IDs are allowed after the release key's own",
      host["allowed_origins"] == [f"chrome-extension://{i}/" for i in [release_id] + store_ids],
      str(host["allowed_origins"]))
named = ids_named(released)
for store_id in store_ids:
    named.pop(store_id, None)
check("every file that names an ID names the release key's", list(named) == [release_id] and
      sorted(named[release_id]) == sorted(["com.quorixgc.vl_marker.chromium.json", "identity.json",
                                          "updates.xml", f"vl_marker-extension-{version}.crx"]),
      f"{release_id}: {named}")
with open(os.path.join(released, "updates.xml"), encoding="utf-8") as f:
    updates = f.read()
check("the .crx's manifest takes its updates from the organisation's updates.xml",
      load(os.path.join(released, "extension", "manifest.json")).get("update_url") ==
      "https://intranet.example.com/vl_marker/updates.xml" and "update_url" not in manifest)
check("updates.xml points at the .crx in the organisation's folder",
      "codebase='https://intranet.example.com/vl_marker/vl_marker-extension-" + version +
      ".crx'" in updates and not os.path.exists(os.path.join(released, "updates.xml.template")),
      updates)

traditional = os.path.join(work, "traditional.pem")
subprocess.run(["openssl", "rsa", "-in", throwaway, "-traditional", "-out", traditional],
               check=True, capture_output=True)
result = run_pack(os.path.join(work, "traditional"), traditional)
check("a release key in PKCS#1 form packs to the same ID",
      result.returncode == 0 and
      load(os.path.join(work, "traditional", "identity.json"))["chromium_extension_id"] == release_id,
      result.stderr)

keyed = os.path.join(work, "keyed")
shutil.copytree(source, keyed)
with open(os.path.join(keyed, "manifest.json"), "w") as f:
    json.dump(dict(source_manifest, key="MIIB"), f)
refused = [
    ("a key file that is missing", run_pack(os.path.join(work, "bad"), "/nonexistent.pem"),
     "cannot be read"),
    ("a key file that is not a key", run_pack(os.path.join(work, "bad"), product_file),
     "is not a private key"),
    ("a store ID that is not 32 letters a-p",
     run_pack(os.path.join(work, "bad"), key, "--store-id", "ABC"), "is not 32 letters a-p"),
    ("a source manifest with a key of its own",
     run_pack(os.path.join(work, "bad"), key, source_dir=keyed), "holds a key"),
]
for what, result, text in refused:
    check(f"{what} is refused, saying so", result.returncode == 1 and text in result.stderr,
          f"{result.returncode} {result.stderr!r}")
failures.exit()
