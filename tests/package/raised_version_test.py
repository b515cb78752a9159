"""raised_version_test.py SOURCE_DIR WINE_RUN PREFIX WORK JOBS: the next release is cut by
changing one line. A copy of the sources with project(VERSION) raised to 1.2.3.4 is
configured and built once (the 32-bit release, no tests), and every part of the
release carries the new version: the file names, the manifest of the .crx, .xpi and
store zip, the update manifest, the packages' ProductVersion (msiinfo), the npm
package, the host's answer to hello (under Wine) and its version resource; the plug-in's
own version resource keeps 1.0.0.1 (both read from the files' bytes)."""

import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import zipfile

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "browser"))
from browser_harness import Failures  # noqa: E402

source, wine_run, prefix, work, jobs = sys.argv[1:6]
RAISED = "1.2.3.4"
FOLDED = "1.2.3004"  # MAJOR.MINOR.(PATCH*1000+TWEAK), for Windows Installer and npm
failures = Failures()
check = failures.check

shutil.rmtree(work, ignore_errors=True)
copy = os.path.join(work, "src")
shutil.copytree(source, copy, symlinks=True,
                ignore=lambda folder, names: [n for n in names if folder == source and
                                              n in ("build", ".git")])
lists = os.path.join(copy, "CMakeLists.txt")
with open(lists, encoding="utf-8") as f:
    text = f.read()
raised, count = re.subn(r"project\(vl_marker VERSION [0-9.]+", f"project(vl_marker VERSION {RAISED}",
                        text)
if count != 1:
    sys.exit("CMakeLists.txt: no single project(vl_marker VERSION ...) line to raise")
with open(lists, "w", encoding="utf-8") as f:
    f.write(raised)

env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
for name in ("VLM_SIGN_CERT", "VLM_SIGN_KEY", "VLM_SIGN_PKCS12", "VLM_SIGN_SETTINGS",
             "VLM_EXTENSION_KEY", "VLM_STORE_EXTENSION_IDS", "VLM_EXTENSION_URL"):
    env.pop(name, None)
for step in (["cmake", "--preset", "release-win32"],
             ["cmake", "--build", "--preset", "release-win32", "-j", jobs]):
    result = subprocess.run(step, cwd=copy, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        print(result.stdout[-6000:], result.stderr[-6000:])
        sys.exit(f"{' '.join(step)} failed in the raised copy")
out = os.path.join(copy, "build", "package")
print("released:", sorted(os.listdir(out)))

for name in (f"vl_marker-{RAISED}-win32.zip", f"vl_marker-{RAISED}-win32-peruser.msi",
             f"vl_marker-{RAISED}-win32-permachine.msi", f"vl_marker-extension-{RAISED}.crx",
             f"vl_marker-extension-{RAISED}.xpi", f"vl_marker-extension-{RAISED}.zip",
             f"quorixgc-vl-marker-{FOLDED}.tgz"):
    check(f"the release holds {name}", os.path.isfile(os.path.join(out, name)))

for packed in ("crx", "xpi", "zip"):
    path = os.path.join(out, f"vl_marker-extension-{RAISED}.{packed}")
    if os.path.isfile(path):
        # A .crx is a zip behind its signed header; zipfile finds the archive from its end.
        with zipfile.ZipFile(path) as archive:
            version = json.loads(archive.read("manifest.json")).get("version")
        check(f"the .{packed}'s manifest has version {RAISED}", version == RAISED, repr(version))
with open(os.path.join(out, "updates.xml.template"), encoding="utf-8") as f:
    updates = f.read()
check("the update manifest offers the raised version",
      f"version='{RAISED}'" in updates and f"vl_marker-extension-{RAISED}.crx" in updates, updates)

for family in ("win32-peruser", "win32-permachine"):
    path = os.path.join(out, f"vl_marker-{RAISED}-{family}.msi")
    if not os.path.isfile(path):
        continue
    table = subprocess.run(["msiinfo", "export", path, "Property"], capture_output=True,
                           text=True).stdout
    product_version = dict(line.split("\t", 1) for line in table.splitlines()
                           if "\t" in line).get("ProductVersion", "").strip()
    check(f"the {family} package's ProductVersion is {FOLDED} (msiinfo)",
          product_version == FOLDED, repr(product_version))

tarball = os.path.join(out, f"quorixgc-vl-marker-{FOLDED}.tgz")
if os.path.isfile(tarball):
    with tarfile.open(tarball) as package:
        npm_version = json.load(package.extractfile("package/package.json")).get("version")
    check(f"the npm package's version is {FOLDED}", npm_version == FOLDED, repr(npm_version))

folder = os.path.join(out, f"vl_marker-{RAISED}-win32")
hello = json.dumps({"id": 1, "method": "hello", "protocol": 2, "version": RAISED})
answer = subprocess.run([sys.executable, os.path.join(here, "ask_host.py"), prefix,
                         os.path.join(folder, "vl_marker_host.exe"), hello],
                        capture_output=True, text=True, timeout=180)
try:
    host_version = json.loads(answer.stdout).get("version")
except ValueError:
    host_version = None
check(f"the host answers hello with version {RAISED} (under Wine)", host_version == RAISED,
      answer.stdout + answer.stderr)


def fixed_file_version(dll):
    """(FileVersion, ProductVersion) of the DLL's VS_FIXEDFILEINFO, found by its
    signature 0xFEEF04BD: dwFileVersionMS, LS, dwProductVersionMS, LS follow the
    structure version."""
    data = open(dll, "rb").read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return None, None, data
    ms, ls, pms, pls = struct.unpack_from("<4I", data, at + 8)
    dotted = lambda high, low: f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"
    return dotted(ms, ls), dotted(pms, pls), data


def version_texts(data):
    """The FileVersion and ProductVersion strings of a version resource's string block."""
    found = {}
    for name in ("FileVersion", "ProductVersion"):
        match = re.search(re.escape(name.encode("utf-16-le")) +
                          rb"\x00\x00(?:\x00\x00)?((?:[^\x00]\x00)+)", data)
        found[name] = match.group(1).decode("utf-16-le") if match else None
    return found


host_file, host_product, host_data = fixed_file_version(os.path.join(folder, "vl_marker_host.exe"))
check(f"the host's file and product version are {RAISED}",
      (host_file, host_product) == (RAISED, RAISED), f"{host_file}, {host_product}")
check(f"the host's FileVersion and ProductVersion texts are {RAISED}",
      version_texts(host_data) == {"FileVersion": RAISED, "ProductVersion": RAISED},
      str(version_texts(host_data)))

file_version, product_version, data = fixed_file_version(os.path.join(folder, "vl_marker.dll"))
check("the plug-in's file and product version stay 1.0.0.1",
      (file_version, product_version) == ("1.0.0.1", "1.0.0.1"),
      f"{file_version}, {product_version}")
shown = version_texts(data)
check('the plug-in\'s FileVersion and ProductVersion texts stay "1, 0, 0, 1"',
      shown == {"FileVersion": "1, 0, 0, 1", "ProductVersion": "1, 0, 0, 1"}, str(shown))
check("the plug-in names no raised version", "1, 2, 3, 4".encode("utf-16-le") not in data and
      RAISED.encode("utf-16-le") not in data)

failures.exit()
