#!/bin/sh
# Builds the release from clean trees of the release-win32 and release-win64 presets
# (build/package/win32, build/package/win64) and lays it out in build/package, as
# docs/release.md lists it: the zips vl_marker-<version>-win32.zip and -win64.zip (and
# the unpacked folders beside them), the Windows Installer packages
# vl_marker-<version>-win32-peruser.msi, -win32-permachine.msi and
# -win64-permachine.msi, the packed extension (vl_marker-extension-<version>.crx, .xpi
# and the store zip .zip, and updates.xml, or updates.xml.template without an update
# URL) and the client library's npm package quorixgc-vl-marker-<version>.tgz.
# Reproducible: the same sources give the same bytes. The files' time is
# SOURCE_DATE_EPOCH, by default the time of the last commit (packaging/pack.py epoch).
# Signing is optional and takes its certificate and key from settings only: see
# packaging/sign.sh (VLM_SIGN_CERT and VLM_SIGN_KEY, or VLM_SIGN_PKCS12, or
# VLM_SIGN_SETTINGS naming a file of them).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
SOURCE_DATE_EPOCH=$(packaging/pack.py epoch)
export SOURCE_DATE_EPOCH
out="$PWD/build/package"
for preset in release-win32 release-win64; do
  rm -rf "$out/${preset#release-}"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
ls "$out"/vl_marker-*.zip "$out"/vl_marker-*.msi "$out"/vl_marker-extension-*.crx \
  "$out"/vl_marker-extension-*.xpi "$out"/updates.xml* "$out"/quorixgc-vl-marker-*.tgz
