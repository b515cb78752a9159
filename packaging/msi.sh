#!/bin/sh
# msi.sh FAMILY VERSION PRODUCT_VERSION DIR MSI: builds the Windows Installer package MSI
# of one family and of the release VERSION (MAJOR.MINOR.PATCH.TWEAK) from the staged
# release folder DIR (see stage.sh), signed when signing settings are given (sign.sh).
# PRODUCT_VERSION is the three fields Windows Installer compares, which the build folds
# VERSION into (VLM_FOLDED_VERSION in CMakeLists.txt, which also checks the ranges).
# Families:
#   win32-peruser     the 32-bit plug-in in the user's profile, HKCU registrations
#   win32-permachine  the 32-bit plug-in in Program Files (x86), HKLM (32-bit view)
#   win64-permachine  the 64-bit plug-in in Program Files, HKLM (64-bit view)
# Reproducible: the product and component codes are derived from the family's fixed
# upgrade code, the package code from the package's own content, and the build time
# is the release's time (pack.py epoch).
set -eu
[ $# -eq 5 ] || { echo "usage: $0 FAMILY VERSION PRODUCT_VERSION DIR MSI" >&2; exit 2; }
family=$1 version=$2 product_version=$3 dir=$4 msi=$5
here=$(cd "$(dirname "$0")" && pwd)
epoch=$("$here/pack.py" epoch)

# The upgrade code names a family for good: a package of a higher version replaces
# any installed package of the same family, and refuses to go back to a lower one.
case "$family" in
  win32-peruser)
    upgrade_code=9571E02D-0306-4BEE-BE59-6F41BC564931
    scope=perUser win64=no base=AppDataFolder root=HKCU arch=x86 ;;
  win32-permachine)
    upgrade_code=173B629E-4D1B-4BF8-BA63-A323C568ABCF
    scope=perMachine win64=no base=ProgramFilesFolder root=HKLM arch=x86 ;;
  win64-permachine)
    upgrade_code=B58A13CA-2128-4698-8AF7-A74328A488CF
    scope=perMachine win64=yes base=ProgramFiles64Folder root=HKLM arch=x64 ;;
  *) echo "msi: unknown family '$family'" >&2; exit 2 ;;
esac
echo "$product_version" | grep -Eqx '[0-9]+\.[0-9]+\.[0-9]+' || {
  echo "msi: product version '$product_version' is not MAJOR.MINOR.BUILD" >&2; exit 2; }
for tool in wixl msibuild msiinfo faketime python3; do
  command -v "$tool" >/dev/null ||
    { echo "msi: $tool not found (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
[ -f "$dir/vl_marker.dll" ] || { echo "msi: $dir/vl_marker.dll not found" >&2; exit 1; }
[ -f "$dir/vl_marker_host.exe" ] || { echo "msi: $dir/vl_marker_host.exe not found" >&2; exit 1; }

# code NAME: a GUID fixed by the family and NAME (name-based, RFC 4122 version 5).
code() {
  python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
    "$upgrade_code" "$1"
}

# Windows Installer tells products apart by the product code: each version gets its
# own, so that a higher version is a major upgrade. Component codes stay the same
# across versions, as the rules for components require.
set -- -D Version="$product_version" -D FullVersion="$version" -D ProductCode="$(code "product $version")" \
  -D UpgradeCode="$upgrade_code" -D Scope="$scope" -D Win64="$win64" -D BaseFolder="$base" \
  -D Root="$root" -D Payload=. \
  -D GuidPlugin="$(code component/Plugin)" -D GuidHost="$(code component/Host)" \
  -D GuidPluginRegistration="$(code component/PluginRegistration)" \
  -D GuidHostRegistration="$(code component/HostRegistration)"

# wixl stamps the current time and a random package code: the clock is stopped at
# SOURCE_DATE_EPOCH, and the package code is then replaced by one derived from the
# package's bytes with a placeholder in its place.
case "$msi" in /*) ;; *) msi="$PWD/$msi" ;; esac
frozen=$(TZ=UTC0 date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
unsigned="$msi.unsigned"
rm -f "$msi" "$unsigned"
product=$("$here/pack.py" value --product "$here/product.json" VLM_PRODUCT)
vendor=$("$here/pack.py" value --product "$here/product.json" VLM_VENDOR)
stamp() {
  TZ=UTC0 faketime -f "$frozen" msibuild "$unsigned" \
    -s "$product" "$vendor" "$(template)" "{$1}"
}
template() { if [ "$arch" = x64 ]; then echo 'x64;1033'; else echo 'Intel;1033'; fi; }
source="$msi.wxs"
"$here/pack.py" fill --product "$here/product.json" "$here/msi/vl_marker.wxs" "$source"
# wixl takes only relative file names: it runs in the payload folder.
(cd "$dir" && TZ=UTC0 faketime -f "$frozen" wixl -a "$arch" "$@" -o "$unsigned" "$source")
# wixl writes SecureCustomProperties itself and refuses a second one: the force-install
# properties join its list here, so that they reach the deferred actions however the
# install is elevated.
if [ "$scope" = perMachine ]; then
  secure=$(msiinfo export "$unsigned" Property | awk -F '\t' '$1 == "SecureCustomProperties" { print $2 }')
  TZ=UTC0 faketime -f "$frozen" msibuild "$unsigned" -q "UPDATE \`Property\` SET \`Value\` = \
'${secure:+$secure;}EXTENSION_UPDATE_URL;EXTENSION_XPI_URL' WHERE \`Property\` = 'SecureCustomProperties'"
fi
rm -f "$source"
stamp 00000000-0000-0000-0000-000000000000
stamp "$(code "package $(sha256sum < "$unsigned" | cut -c1-64)")"
mv "$unsigned" "$msi"

status=0
SOURCE_DATE_EPOCH=$epoch "$here/sign.sh" "$msi" || status=$?
case $status in
  0|3) ;;
  *) rm -f "$msi"; exit "$status" ;;
esac
touch -d "@$epoch" "$msi"
