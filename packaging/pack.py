#!/usr/bin/python3
"""pack.py: the release's packed files, reproducibly.

  pack.py extension-id KEY
      prints the Chromium extension ID that the private key KEY (PEM) gives, then the
      public key as the manifest's "key" holds it (base64 of the DER SubjectPublicKeyInfo)
  pack.py extension --product JSON --source DIR --key KEY --version V --chromium EXE
                    --out DIR [--store-id ID]... [--url URL]
      lays out in --out: extension/ (the manifest with its "key", for "load unpacked"),
      the host manifests, the store zip, the .xpi and the .crx of version V (written
      into the manifest, the one packed file that is not its source as it is), and
      updates.xml for URL (the folder the organisation serves the .crx from) or, without
      one, updates.xml.template; identity.json says which IDs all of them name
  pack.py zip DIR ZIP
      packs the folder DIR into ZIP under DIR's own name
  pack.py epoch
      prints the time every released file gets (see epoch() below)
  pack.py fill --product JSON [--identity JSON] [--version V] TEMPLATE OUT
      writes TEMPLATE with its @VLM_...@ names replaced from product.json (names, the
      host's registrations, one per key however many browsers read it, the WiX host
      registrations, the policy key, each browser's Group Policy path), identity.json
      (the Chromium ID), the version and the allow-list's rules
      (policy_templates/allowed_origins.en-US.txt), and @VLM_CONTENTS@ by the list of
      its headings; a name it does not know is an error
  pack.py value --product JSON NAME
      prints what @NAME@ stands for (VLM_HOST_NAME, VLM_BROWSER_KEYS...)

Equal inputs give equal bytes: entries in name order, no extra fields, every time
SOURCE_DATE_EPOCH. The private key is read by openssl and Chromium from its file only;
it is never printed and never on a command line."""

import argparse
import base64
import functools
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

# The earliest time a zip can hold.
EARLIEST_ZIP_TIME = 315532800


def fail(text):
    print(f"pack: {text}", file=sys.stderr)
    sys.exit(1)


@functools.lru_cache(maxsize=None)
def epoch():
    """The time of every released file, for every script of the release:
    SOURCE_DATE_EPOCH, by default the time of the sources' last commit (1980 outside a
    git checkout). Worked out once per run: without SOURCE_DATE_EPOCH it asks git."""
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if not value.isdigit():
        # Only the sources' own checkout counts, not one that a copy happens to lie in.
        result = subprocess.run(["git", "-C", root, "log", "-1", "--format=%ct", "--",
                                 root], capture_output=True, text=True)
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True).stdout.strip()
        value = result.stdout.strip() if top and os.path.samefile(top, root) else ""
    return max(int(value), EARLIEST_ZIP_TIME) if value.isdigit() else EARLIEST_ZIP_TIME


def public_key_der(key):
    if not os.access(key, os.R_OK):
        fail(f"extension key {key} cannot be read")
    result = subprocess.run(["openssl", "pkey", "-in", key, "-pubout", "-outform", "DER"],
                            stdin=subprocess.DEVNULL, capture_output=True)
    if result.returncode != 0 or not result.stdout:
        fail(f"extension key {key} is not a private key in PEM form")
    return result.stdout


def id_letters(hex_digits):
    """Hex digits as Chromium writes them in an extension ID: the letters a-p for 0-f."""
    return "".join(chr(ord("a") + int(c, 16)) for c in hex_digits)


def chromium_id(der):
    """Chromium's ID of an extension: SHA-256 of its public key, the first 32 hex
    digits."""
    return id_letters(hashlib.sha256(der).hexdigest()[:32])


def write_zip(zip_path, root, names):
    """Zips the files `names` (paths relative to `root`, "/"-separated) in name order."""
    stamp = time.gmtime(epoch())[:6]
    os.makedirs(os.path.dirname(os.path.abspath(zip_path)), exist_ok=True)
    with zipfile.ZipFile(zip_path + ".part", "w") as packed:
        for name in sorted(names):
            entry = zipfile.ZipInfo(name, stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3
            entry.external_attr = 0o100644 << 16
            with open(os.path.join(root, name), "rb") as f:
                packed.writestr(entry, f.read(), compresslevel=9)
    os.replace(zip_path + ".part", zip_path)


def files_under(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def with_version(manifest, version):
    """The manifest with "version" after "name", the rest in its order: the source
    holds none, so that project(VERSION) is the only place a release names it."""
    versioned = {}
    for name, value in manifest.items():
        versioned[name] = value
        if name == "name":
            versioned["version"] = version
    return versioned


def with_key(manifest, key_b64, update_url):
    """The manifest with "key" (and "update_url", if any) after "version", the rest in
    its order."""
    keyed = {}
    for name, value in manifest.items():
        keyed[name] = value
        if name == "version":
            keyed["key"] = key_b64
            if update_url:
                keyed["update_url"] = update_url
    return keyed


def read_varint(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def protobuf_fields(data):
    """(field number, bytes) of each length-delimited field of a protobuf message."""
    at, fields = 0, []
    while at < len(data):
        tag, at = read_varint(data, at)
        if tag & 7 == 2:
            length, at = read_varint(data, at)
            fields.append((tag >> 3, data[at:at + length]))
            at += length
        elif tag & 7 == 0:
            _, at = read_varint(data, at)
        else:
            fail(f"CRX header field with wire type {tag & 7}")
    return fields


def crx_identity(crx):
    """The ID a CRX3 file claims (signed header data) and the public keys it is signed
    with."""
    if crx[:4] != b"Cr24" or struct.unpack("<I", crx[4:8])[0] != 3:
        fail("the packed extension is not CRX3")
    (header_size,) = struct.unpack("<I", crx[8:12])
    header = protobuf_fields(crx[12:12 + header_size])
    keys = [dict(protobuf_fields(proof)).get(1) for number, proof in header if number == 2]
    signed = [dict(protobuf_fields(value)).get(1) for number, value in header if number == 10000]
    if len(signed) != 1 or signed[0] is None or len(signed[0]) != 16:
        fail("the packed extension carries no CRX ID")
    claimed = id_letters(signed[0].hex())
    return claimed, keys


def pack_crx(chromium, folder, key, out_crx, expected_id, der):
    """Packs `folder` with Chromium's own packer and checks the ID it signed."""
    with tempfile.TemporaryDirectory() as work:
        stage = os.path.join(work, "extension")
        shutil.copytree(folder, stage)
        for name in files_under(stage):
            os.utime(os.path.join(stage, name), (epoch(), epoch()))
        # The packer stores folders (_locales/en/) with their times too.
        for subfolder, _, _ in os.walk(stage):
            os.utime(subfolder, (epoch(), epoch()))
        # Chromium's packer reads PKCS#8 only: the key in use, in whatever form it was
        # given (PKCS#1 too), is written as PKCS#8 into this private folder first.
        converted = os.path.join(work, "key.pem")
        if subprocess.run(["openssl", "pkcs8", "-topk8", "-nocrypt", "-in", key, "-out",
                           converted], stdin=subprocess.DEVNULL,
                          capture_output=True).returncode != 0:
            fail(f"extension key {key} cannot be converted to PKCS#8")
        argv = [chromium, "--headless", "--pack-extension=" + stage,
                "--pack-extension-key=" + converted,
                "--user-data-dir=" + os.path.join(work, "profile")]
        if os.geteuid() == 0:
            argv.append("--no-sandbox")
        # The packer stores local times: the zone is pinned so they do not depend on
        # the machine.
        result = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                                env=dict(os.environ, TZ="UTC0"), timeout=120)
        packed = stage + ".crx"
        if result.returncode != 0 or not os.path.exists(packed):
            sys.stderr.write(result.stderr.decode(errors="replace"))
            fail("Chromium did not pack the extension")
        with open(packed, "rb") as f:
            crx = f.read()
    claimed, keys = crx_identity(crx)
    if claimed != expected_id or keys != [der]:
        fail(f"the .crx is signed as {claimed}, not as {expected_id} with the key in use")
    with open(out_crx, "wb") as f:
        f.write(crx)


UPDATES = """<?xml version='1.0' encoding='UTF-8'?>
<gupdate xmlns='http://www.google.com/update2/response' protocol='2.0'>
  <app appid='{id}'>
    <updatecheck codebase='{url}{crx}' version='{version}' />
  </app>
</gupdate>
"""
# The text a template holds where the folder's URL goes (README.txt tells how to fill it).
URL_PLACEHOLDER = "@VLM_EXTENSION_URL@"


def host_manifests(product, ids):
    base = {"name": product["host_name"], "description": product["host_description"],
            "path": product["host_exe"], "type": "stdio"}
    return {
        "chromium": dict(base, allowed_origins=[f"chrome-extension://{i}/" for i in ids]),
        "firefox": dict(base, allowed_extensions=[product["firefox_extension_id"]]),
    }


def quoted(names):
    return " ".join(f'"{name}"' for name in names)


NUMBER_WORDS = ["no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                "ten", "eleven", "twelve"]


def and_joined(names):
    return ", ".join(names[:-1]) + " and " + names[-1] if len(names) > 1 else "".join(names)


def registrations(product):
    """Each host registration the release writes, in product.json's order: (key under
    Software, host manifest, the browsers that read it). Browsers that read another's
    registration (Brave reads Chromium's) share its one entry."""
    found = {}
    for browser in product["browsers"]:
        key, family = browser["key"], browser["host_manifest"]
        if key in found and found[key][0] != family:
            fail(f"product.json: {key} is read with both the {found[key][0]} and the {family} manifest")
        found.setdefault(key, (family, []))[1].append(browser["name"])
    return [(key, family, names) for key, (family, names) in found.items()]


def forcelist_gpo_table(product, chromium_id):
    """Where an administrator finds each browser's force-install policy in Group Policy
    (Computer Configuration > Policies > Administrative Templates), and what to enter."""
    width = max(len(b["name"]) for b in product["browsers"]) + 1
    indent = " " * (2 + width)
    rows = []
    for browser in product["browsers"]:
        gpo = browser.get("forcelist_gpo")
        lines = [f'  {browser["name"].ljust(width)}']
        if gpo is None:
            lines[0] += "(no template) Computer Configuration > Preferences > Windows Settings >"
            lines += ["Registry, New > Registry Item: Hive HKEY_LOCAL_MACHINE, Key Path",
                      f'Software\\Policies\\{browser["policies"]}\\ExtensionInstallForcelist,',
                      "Value name a number not taken yet, REG_SZ, Value data",
                      f"  {chromium_id};UPDATE_URL"]
        else:
            lines[0] += f'({gpo["template"]}) {gpo["path"]} >'
            if browser["host_manifest"] == "chromium":
                lines += [f'"{gpo["setting"]}" (ExtensionInstallForcelist):',
                          "Enabled, add", f"  {chromium_id};UPDATE_URL"]
            else:
                lines += [f'"{gpo["setting"]}" (ExtensionSettings): Enabled, the JSON',
                          f'  {{"{product["firefox_extension_id"]}": {{"installation_mode": "force_installed",',
                          '   "install_url": "XPI_URL"}}',
                          "merged into the object already used there (one object for all add-ons)"]
        rows.append("\n".join([lines[0]] + [indent + line for line in lines[1:]]))
    return "\n".join(rows)


HERE = os.path.dirname(os.path.abspath(__file__))
# The allow-list's rules, as README.txt and the Group Policy template's explanation
# both state them.
ALLOWED_ORIGINS_RULES = os.path.join(HERE, "policy_templates", "allowed_origins.en-US.txt")


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def placeholders(product, identity=None, version=None):
    """What each @VLM_...@ name of a template stands for."""
    browsers = product["browsers"]
    names = [b["name"] for b in browsers]
    hosts = registrations(product)
    # The install scripts and the WiX source make, and remove when empty, both levels.
    folder = product["install_folder"].split("\\")
    if len(folder) != 2 or not all(folder):
        fail(f"product.json: install_folder {product['install_folder']} is not VENDOR\\NAME")
    values = {
        "VLM_PRODUCT": product["product"], "VLM_VENDOR": product["vendor"],
        "VLM_MIME_TYPE": product["mime_type"], "VLM_PLUGIN_ID": product["plugin_id"],
        "VLM_HOST_NAME": product["host_name"], "VLM_INSTALL_FOLDER": product["install_folder"],
        "VLM_INSTALL_FOLDER_PARENT": folder[0], "VLM_INSTALL_FOLDER_NAME": folder[1],
        "VLM_FIREFOX_EXTENSION_ID": product["firefox_extension_id"],
        "VLM_POLICY_KEY": product["policy_key"], "VLM_POLICY_VALUE": product["policy_value"],
        "VLM_BROWSER_NAMES": and_joined(names),
        "VLM_BROWSER_COUNT": NUMBER_WORDS[len(hosts)] if len(hosts) < len(NUMBER_WORDS)
                             else str(len(hosts)),
        # cmd's for lists: each registration's key under Software, by the host manifest
        # it names, and the vendors' keys above them (which go when left empty).
        "VLM_BROWSER_KEYS": quoted(key for key, _, _ in hosts),
        "VLM_BROWSER_PARENT_KEYS": quoted(dict.fromkeys(
            key.split("\\")[0] for key, _, _ in hosts if "\\" in key)),
    }
    # The documents' tables of the host's registrations.
    host_keys = [(f'{key}\\NativeMessagingHosts\\{product["host_name"]}', family, readers)
                 for key, family, readers in hosts]
    values["VLM_USER_HOST_KEYS"] = "\n".join(
        f"       HKEY_CURRENT_USER\\Software\\{key}\n"
        f"         ({family} manifest; read by {and_joined(readers)})"
        for key, family, readers in host_keys)
    width = max(len(key) for key, _, _ in host_keys) + 2
    values["VLM_HOST_REGISTRATION_TABLE"] = "\n".join(
        f"  {key.ljust(width)} (default) = {family} manifest" for key, family, _ in host_keys)
    # For the tests: KEY:MANIFEST of each registration.
    values["VLM_BROWSER_MANIFESTS"] = " ".join(f"{key}:{family}" for key, family, _ in hosts)
    for family in dict.fromkeys(family for _, family, _ in hosts):
        values[f"VLM_{family.upper()}_BROWSER_KEYS"] = quoted(
            key for key, other, _ in hosts if other == family)
    # The force-install policies under HKEY_LOCAL_MACHINE\Software\Policies.
    chromium_family = [b for b in browsers if b["host_manifest"] == "chromium"]
    values["VLM_FORCELIST_BROWSER_NAMES"] = and_joined([b["name"] for b in chromium_family])
    # "Chrome, Edge, Chromium", for lists that go on with other browsers.
    values["VLM_CHROMIUM_BROWSER_LIST"] = ", ".join(b["name"] for b in chromium_family)
    values["VLM_FORCELIST_KEYS"] = ",\n  ".join(
        f'{b["policies"]}\\ExtensionInstallForcelist' for b in chromium_family)
    values["VLM_FIREFOX_POLICY_KEYS"] = ", ".join(
        b["policies"] for b in browsers if b["host_manifest"] == "firefox")
    registry_values = []
    for index, (key, family, _) in enumerate(hosts):
        registry_values.append(
            f'<RegistryValue Root="$(var.Root)" Key="Software\\{key}\\'
            f'NativeMessagingHosts\\{product["host_name"]}" Type="string" '
            f'Value="[#{family.capitalize()}Manifest]"'
            + (' KeyPath="yes"/>' if index == 0 else "/>"))
    values["VLM_HOST_REGISTRATIONS"] = "\n            ".join(registry_values)
    values["VLM_ALLOWED_ORIGINS_RULES"] = read_text(ALLOWED_ORIGINS_RULES).rstrip("\n")
    if identity:
        values["VLM_CHROMIUM_EXTENSION_ID"] = identity["chromium_extension_id"]
        values["VLM_FORCELIST_GPO_TABLE"] = forcelist_gpo_table(
            product, identity["chromium_extension_id"])
    if version:
        values["VLM_VERSION"] = version
    return values


# Names a template keeps as they are: README.txt tells administrators to replace it.
KEPT_NAMES = {URL_PLACEHOLDER.strip("@")}


def contents(text):
    """A document's table of contents: each line underlined with "-"s, in order."""
    lines = text.split("\n")
    headings = [line for line, under in zip(lines, lines[1:])
                if line.strip() and len(under) >= 3 and not under.strip("-")
                and line != "Contents"]
    return "\n".join(f"  {heading}" for heading in headings)


def fill(text, values):
    text = text.replace("@VLM_CONTENTS@", contents(text))
    for name, value in values.items():
        text = text.replace(f"@{name}@", value)
    unknown = set(re.findall(r"@(VLM_[A-Z0-9_]+)@", text)) - KEPT_NAMES
    if unknown:
        fail(f"no value for {', '.join(sorted('@' + n + '@' for n in unknown))}")
    return text


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def command_extension(args):
    with open(args.product, encoding="utf-8") as f:
        product = json.load(f)
    der = public_key_der(args.key)
    own_id = chromium_id(der)
    for store_id in args.store_id:
        if len(store_id) != 32 or any(c not in "abcdefghijklmnop" for c in store_id):
            fail(f"store extension ID '{store_id}' is not 32 letters a-p")
    ids = [own_id] + [i for i in dict.fromkeys(args.store_id) if i != own_id]
    url = args.url
    if url and not url.endswith("/"):
        url += "/"
    update_url = url + "updates.xml" if url else None
    with open(os.path.join(args.source, "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    if "version" in manifest:
        fail("extension/manifest.json holds a version: the build writes project(VERSION)")
    if "name" not in manifest:
        fail("extension/manifest.json has no name")
    if "key" in manifest:
        fail("extension/manifest.json holds a key: the build writes it from the key in use")
    gecko = manifest.get("browser_specific_settings", {}).get("gecko", {}).get("id")
    if gecko != product["firefox_extension_id"]:
        fail(f"the manifest's gecko id {gecko} is not {product['firefox_extension_id']}")

    out = args.out
    shutil.rmtree(out, ignore_errors=True)
    unpacked = os.path.join(out, "extension")
    names = files_under(args.source)
    for name in names:
        os.makedirs(os.path.dirname(os.path.join(unpacked, name)), exist_ok=True)
        shutil.copyfile(os.path.join(args.source, name), os.path.join(unpacked, name))
    if "manifest.json" not in names:
        fail("the extension has no manifest.json")
    base = f"vl_marker-extension-{args.version}"
    # The manifest is the one packed file that is not its source: it gains the version.
    # A store gives the extension its own ID and update URL, and Firefox knows neither
    # "key" nor "update_url": the store zip and the .xpi hold no more than that.
    # The .crx updates from the organisation's server.
    manifest = with_version(manifest, args.version)
    write_text(os.path.join(unpacked, "manifest.json"), json.dumps(manifest, indent=2) + "\n")
    write_zip(os.path.join(out, base + ".zip"), unpacked, names)
    write_zip(os.path.join(out, base + ".xpi"), unpacked, names)
    write_text(os.path.join(unpacked, "manifest.json"),
               json.dumps(with_key(manifest, base64.b64encode(der).decode(), update_url),
                          indent=2) + "\n")
    pack_crx(args.chromium, unpacked, args.key, os.path.join(out, base + ".crx"), own_id, der)

    for family, host in host_manifests(product, ids).items():
        write_text(os.path.join(out, f"{product['host_name']}.{family}.json"),
                   json.dumps(host, indent=2) + "\n")
    updates = UPDATES.format(id=own_id, url=url or URL_PLACEHOLDER, crx=base + ".crx",
                             version=args.version)
    write_text(os.path.join(out, "updates.xml" if url else "updates.xml.template"), updates)
    identity = {"chromium_extension_id": own_id, "allowed_extension_ids": ids,
                "firefox_extension_id": product["firefox_extension_id"],
                "host_name": product["host_name"], "version": args.version,
                "update_url": update_url}
    write_text(os.path.join(out, "identity.json"), json.dumps(identity, indent=2) + "\n")
    for name in files_under(out):
        os.chmod(os.path.join(out, name), 0o644)
        os.utime(os.path.join(out, name), (epoch(), epoch()))


def main():
    parser = argparse.ArgumentParser(prog="pack.py")
    commands = parser.add_subparsers(dest="command", required=True)
    ident = commands.add_parser("extension-id")
    ident.add_argument("key")
    ext = commands.add_parser("extension")
    for name in ("product", "source", "key", "version", "chromium", "out"):
        ext.add_argument("--" + name, required=True)
    ext.add_argument("--store-id", action="append", default=[])
    ext.add_argument("--url", default="")
    packed = commands.add_parser("zip")
    packed.add_argument("dir")
    packed.add_argument("zip")
    commands.add_parser("epoch")
    filled = commands.add_parser("fill")
    filled.add_argument("--product", required=True)
    filled.add_argument("--identity")
    filled.add_argument("--version")
    filled.add_argument("template")
    filled.add_argument("out")
    value = commands.add_parser("value")
    value.add_argument("--product", required=True)
    value.add_argument("name")
    args = parser.parse_args()
    if args.command == "extension-id":
        der = public_key_der(args.key)
        print(chromium_id(der))
        print(base64.b64encode(der).decode())
    elif args.command == "extension":
        command_extension(args)
    elif args.command == "epoch":
        print(epoch())
    elif args.command in ("fill", "value"):
        with open(args.product, encoding="utf-8") as f:
            product = json.load(f)
        if args.command == "value":
            values = placeholders(product)
            if args.name not in values:
                fail(f"no value named {args.name}")
            print(values[args.name])
            return
        identity = None
        if args.identity:
            with open(args.identity, encoding="utf-8") as f:
                identity = json.load(f)
        with open(args.template, encoding="utf-8", newline="") as f:
            text = fill(f.read(), placeholders(product, identity, args.version))
        with open(args.out, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    else:
        folder = os.path.abspath(args.dir)
        name = os.path.basename(folder)
        write_zip(os.path.abspath(args.zip), os.path.dirname(folder),
                  [name + "/" + f for f in files_under(folder)])


if __name__ == "__main__":
    main()
