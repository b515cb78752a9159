#!/usr/bin/python3
"""policy_templates.py --product JSON OUT: writes the Group Policy templates of the
administrator's allow-list into the folder OUT, laid out as Windows' PolicyDefinitions
folder is: OUT/vl_marker.admx and OUT/<language>/vl_marker.adml for each language of
policy_templates/strings.json.

One policy, for computers and users alike, writes the value that the plug-in and the
native host read (product.json's policy_key and policy_value) as REG_MULTI_SZ, one
origin per line. Its explanation is policy_templates/allowed_origins.<language>.txt;
the English one is also what README.txt says. Equal inputs give equal bytes."""

import json
import os
import sys
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
STRINGS = os.path.join(HERE, "policy_templates", "strings.json")
NAMESPACE = "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"
# The file name in PolicyDefinitions: one .admx per product, one .adml beside it per
# language, with the same name.
FILE_NAME = "vl_marker"
# The template's own revision: raised when a policy is added or changed, so that an
# editor that holds an older .adml does not pair it with a newer .admx.
REVISION = "1.0"


def fail(text):
    print(f"policy_templates: {text}", file=sys.stderr)
    sys.exit(1)


def names(product):
    vendor, name = product["install_folder"].split("\\")
    return {"vendor": vendor, "name": name, "key": product["policy_key"],
            "value": product["policy_value"]}


def admx(product):
    n = names(product)
    value = n["value"]
    return f"""<?xml version="1.0" encoding="utf-8"?>
<policyDefinitions xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" revision="{REVISION}" schemaVersion="1.0" xmlns="{NAMESPACE}">
  <policyNamespaces>
    <target prefix="{n['name']}" namespace="{n['vendor']}.Policies.{n['name']}"/>
  </policyNamespaces>
  <resources minRequiredRevision="{REVISION}"/>
  <supportedOn>
    <definitions>
      <definition name="SUPPORTED_{n['name']}" displayName="$(string.SUPPORTED_{n['name']})"/>
    </definitions>
  </supportedOn>
  <categories>
    <category name="{n['vendor']}" displayName="$(string.{n['vendor']})"/>
    <category name="{n['name']}" displayName="$(string.{n['name']})">
      <parentCategory ref="{n['vendor']}"/>
    </category>
  </categories>
  <policies>
    <policy name="{value}" class="Both" displayName="$(string.{value})" explainText="$(string.{value}_Explain)" presentation="$(presentation.{value})" key={quoteattr(n['key'])}>
      <parentCategory ref="{n['name']}"/>
      <supportedOn ref="SUPPORTED_{n['name']}"/>
      <elements>
        <multiText id="{value}" valueName="{value}"/>
      </elements>
    </policy>
  </policies>
</policyDefinitions>
"""


def adml(product, texts, explain):
    n = names(product)
    value = n["value"]
    strings = [(n["vendor"], n["vendor"]), (n["name"], n["name"]),
               (f"SUPPORTED_{n['name']}", texts["supported"]), (value, texts["policy"]),
               (f"{value}_Explain", explain)]
    table = "\n".join(f'      <string id="{sid}">{escape(text)}</string>' for sid, text in strings)
    return f"""<?xml version="1.0" encoding="utf-8"?>
<policyDefinitionResources xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" revision="{REVISION}" schemaVersion="1.0" xmlns="{NAMESPACE}">
  <displayName>{escape(product['product'])}</displayName>
  <description>{escape(texts['description'])}</description>
  <resources>
    <stringTable>
{table}
    </stringTable>
    <presentationTable>
      <presentation id="{value}">
        <multiTextBox refId="{value}">{escape(texts['label'])}</multiTextBox>
      </presentation>
    </presentationTable>
  </resources>
</policyDefinitionResources>
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # Windows' own templates use CRLF line ends; the editors read either.
    with open(path, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text)


def main():
    if len(sys.argv) != 4 or sys.argv[1] != "--product":
        print(__doc__.split("\n\n")[0], file=sys.stderr)
        sys.exit(2)
    with open(sys.argv[2], encoding="utf-8") as f:
        product = json.load(f)
    out = sys.argv[3]
    with open(STRINGS, encoding="utf-8") as f:
        languages = json.load(f)
    if "en-US" not in languages:
        fail("strings.json has no en-US, the language editors fall back to")
    write(os.path.join(out, FILE_NAME + ".admx"), admx(product))
    for language, texts in languages.items():
        explain_file = os.path.join(HERE, "policy_templates", f"allowed_origins.{language}.txt")
        if not os.path.exists(explain_file):
            fail(f"no explanation {explain_file}")
        with open(explain_file, encoding="utf-8") as f:
            explain = f.read().rstrip("\n")
        write(os.path.join(out, language, FILE_NAME + ".adml"), adml(product, texts, explain))


if __name__ == "__main__":
    main()
