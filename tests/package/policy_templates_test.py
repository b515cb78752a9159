"""policy_templates_test.py ROOT WINE_RUN PREFIX HOST_EXE WORK: the Group Policy
templates that packaging/policy_templates.py writes, held to the product and then
applied under Wine.

No schema (PolicyDefinitionFiles.xsd) is to be had from a Debian or npm package, so
the test checks the rules of it that these files rely on: both parse as XML in the
PolicyDefinitions namespace; every $(string.X) and $(presentation.X) of the .admx is
defined in each .adml, and each .adml defines nothing else; each presentation's
control refers to an element of its policy; every parentCategory and supportedOn names
a definition of the file;
the .adml's revision is at least the .admx's minRequiredRevision; one .adml in each
of the eight language folders. Held to the product: the policy's key and value name
are those that policy/load_origin_policy.cpp reads, it applies to computer and user
(class Both), and its one element is multiText, the element that writes REG_MULTI_SZ
(list writes one value per entry, text a REG_SZ). The English explanation is the
rules text README.txt includes.

Then what the template writes when Enabled with three lines, one of them no origin,
is written with reg add under HKLM (and a different list under HKCU): the native
host's --policy names the machine's key and reads two lines as allowed and the third
as ignored, and its getCID answers an allowed origin with the identifier and refuses
the others, the user's list unread while the machine's is set. It writes the
prefix's policies, so it runs alone."""

import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "browser"))
sys.path.insert(0, os.path.join(here, "..", "support"))
import native_messaging  # noqa: E402
from browser_harness import Failures, Wine  # noqa: E402

root, wine_run, prefix, host_exe, work = sys.argv[1:6]
failures = Failures()
check = failures.check
NS = {"p": "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"}
LANGUAGES = {"en-US", "de-DE", "fr-FR", "es-ES", "it-IT", "pt-BR", "ja-JP", "zh-CN"}

out = os.path.join(work, "PolicyDefinitions")
result = subprocess.run([sys.executable, os.path.join(root, "packaging", "policy_templates.py"),
                         "--product", os.path.join(root, "packaging", "product.json"), out],
                        capture_output=True, text=True)
check("the templates are written", result.returncode == 0, result.stderr)


def source_string(path, name):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        match = re.search(name + r'\[\] = "((?:[^"\\]|\\.)*)"', f.read())
    return match.group(1).replace("\\\\", "\\") if match else None


policy_key = source_string("policy/load_origin_policy.cpp", "kOriginPolicyKeyPath")
policy_value = source_string("policy/load_origin_policy.cpp", "kOriginPolicyValueName")

admx = ET.parse(os.path.join(out, "vl_marker.admx")).getroot()
check("the .admx is policyDefinitions in the PolicyDefinitions namespace",
      admx.tag == "{%s}policyDefinitions" % NS["p"], admx.tag)
policies = admx.findall("p:policies/p:policy", NS)
check("it defines one policy", len(policies) == 1, str(len(policies)))
policy = policies[0]
check("the policy's key is the one the product reads", policy.get("key") == policy_key,
      f"{policy.get('key')} vs {policy_key}")
check("it applies to computers and users (HKLM and HKCU)", policy.get("class") == "Both")
elements = list(policy.find("p:elements", NS))
check("its one element is multiText, which writes REG_MULTI_SZ",
      [e.tag.split("}")[1] for e in elements] == ["multiText"], str([e.tag for e in elements]))
check("the element writes the value the product reads",
      elements and elements[0].get("valueName") == policy_value and "key" not in elements[0].attrib,
      str(elements[0].attrib if elements else None))
categories = {c.get("name") for c in admx.findall("p:categories/p:category", NS)}
parents = {r.get("ref") for r in admx.iter("{%s}parentCategory" % NS["p"])}
check("every parentCategory names a category of the file", parents <= categories and parents,
      f"{parents} vs {categories}")
supported = {d.get("name") for d in admx.findall("p:supportedOn/p:definitions/p:definition", NS)}
check("the policy's supportedOn names a definition of the file",
      policy.find("p:supportedOn", NS) is not None and
      policy.find("p:supportedOn", NS).get("ref") in supported, str(supported))
admx_text = ET.tostring(admx, encoding="unicode")
strings_used = set(re.findall(r"\$\(string\.([^)]+)\)", admx_text))
presentations_used = set(re.findall(r"\$\(presentation\.([^)]+)\)", admx_text))
element_ids = {e.get("id") for e in elements}
minimum = admx.find("p:resources", NS).get("minRequiredRevision")

found = {name for name in os.listdir(out) if os.path.isdir(os.path.join(out, name))}
check("one language folder for each of the eight languages", found == LANGUAGES, str(found))
for language in sorted(found):
    path = os.path.join(out, language, "vl_marker.adml")
    adml = ET.parse(path).getroot()
    check(f"{language}: policyDefinitionResources in the namespace",
          adml.tag == "{%s}policyDefinitionResources" % NS["p"], adml.tag)
    strings = {s.get("id"): s.text or "" for s in adml.iter("{%s}string" % NS["p"])}
    presentations = {p.get("id"): p for p in adml.iter("{%s}presentation" % NS["p"])}
    check(f"{language}: its strings are exactly those the .admx uses",
          set(strings) == strings_used, f"{sorted(strings)} vs {sorted(strings_used)}")
    check(f"{language}: its presentations are exactly those the .admx uses",
          set(presentations) == presentations_used, str(sorted(presentations)))
    check(f"{language}: no string is empty", all(text.strip() for text in strings.values()))
    refs = {control.get("refId") for p in presentations.values() for control in p}
    check(f"{language}: each control refers to an element of the policy", refs == element_ids,
          f"{refs} vs {element_ids}")
    check(f"{language}: its revision meets the .admx's minRequiredRevision",
          float(adml.get("revision")) >= float(minimum), f"{adml.get('revision')} < {minimum}")
    if language == "en-US":
        rules_file = os.path.join(root, "packaging", "policy_templates", "allowed_origins.en-US.txt")
        with open(rules_file, encoding="utf-8") as f:
            rules = f.read().rstrip("\n")
        explain = re.search(r"\$\(string\.([^)]+)\)", policy.get("explainText")).group(1)
        check("en-US: the explanation is the rules text README.txt includes",
              strings.get(explain, "").replace("\r\n", "\n") == rules)

# Applying it: the value the Enabled policy writes, three lines, one not an origin.
wine = Wine(wine_run, prefix)
MACHINE = "HKLM\\" + policy_key
USER = "HKCU\\" + policy_key
ALLOWED = ["https://intranet.example.com", "http://*.corp.example:8080"]
NOT_AN_ORIGIN = "https://files.example.com/share"
BY_USER = "https://user.example"


def remove_policies():
    for key in (MACHINE, USER):
        wine.run("reg", "delete", key, "/f")


def write(key, lines):
    status, _ = wine.run("reg", "add", key, "/v", policy_value, "/t", "REG_MULTI_SZ",
                         "/d", "\\0".join(lines), "/f")
    check(f"{key} written with {len(lines)} lines", status == 0)


def ask(*origins):
    """The host's answers to getCID from each origin, asked on one connection."""
    frames = b"".join(native_messaging.encode({"id": n, "method": "getCID", "origin": origin})
                      for n, origin in enumerate(origins, 1))
    result = subprocess.run([wine_run, prefix, host_exe], input=frames, capture_output=True,
                            timeout=180)
    bodies, _ = native_messaging.split(result.stdout)
    answers = [json.loads(body) for body in bodies]
    return answers + [{"error": f"no answer (exit {result.returncode})"}] * (len(origins) - len(answers))


remove_policies()
try:
    write(MACHINE, [ALLOWED[0], NOT_AN_ORIGIN, ALLOWED[1]])
    write(USER, [BY_USER])
    status, described = wine.run(host_exe, "--policy")
    lines = [line for line in described.splitlines() if line.strip()]
    check("--policy names the machine's key as the one in force",
          lines and "HKEY_LOCAL_MACHINE\\" + policy_key in lines[0] and "in force" in lines[0],
          described)
    entries = [line for line in lines if line.startswith("entry:")]
    check("--policy reads the two origins as allowed and the other line as ignored",
          len(entries) == 3 and "allowed" in entries[0] and "ignored" in entries[1] and
          "allowed" in entries[2] and NOT_AN_ORIGIN in entries[1], described)
    cases = [(ALLOWED[0], True), ("http://a.b.corp.example:8080", True),
             ("https://files.example.com", False), (BY_USER, False), ("https://example.com", False)]
    for (origin, allowed), answer in zip(cases, ask(*(origin for origin, _ in cases))):
        if allowed:
            check(f"getCID from {origin}: the identifier",
                  re.fullmatch(r"[0-9a-f]{8}", answer.get("cid", "")), str(answer))
        else:
            check(f"getCID from {origin}: refused, origin not allowed",
                  answer.get("code") == "origin-not-allowed", str(answer))
    wine.run("reg", "delete", MACHINE, "/v", policy_value, "/f")
    (answer,) = ask(BY_USER)
    check("without the machine's list the user's applies",
          re.fullmatch(r"[0-9a-f]{8}", answer.get("cid", "")), str(answer))
finally:
    remove_policies()
failures.exit()
