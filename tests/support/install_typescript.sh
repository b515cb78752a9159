#!/bin/sh
# install_typescript.sh WORK: installs the TypeScript every check of the tree uses, at
# its one pinned version, into WORK/typescript unless it is there already, and prints
# the path of its tsc.
set -eu
work=$1
typescript=typescript@5.6.3
tsc="$work/typescript/node_modules/.bin/tsc"
if [ ! -x "$tsc" ] || [ "$("$tsc" --version)" != "Version ${typescript#typescript@}" ]; then
  rm -rf "$work/typescript"
  mkdir -p "$work/typescript"
  npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false \
    npm install --silent --no-save --no-package-lock --prefix "$work/typescript" "$typescript" >&2
fi
echo "$tsc"
