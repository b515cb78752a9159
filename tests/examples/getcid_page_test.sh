#!/bin/sh
# getcid_page_test.sh PAGE CLASSIC_JS WORKDIR: loads the example page, with the client
# library's classic-script build beside it, in headless Chromium, as it is (Chromium
# has no NPAPI, so the plug-in is absent, and no extension is loaded) and with a
# stand-in plug-in or extension put in front of it for the other outcomes (waiting for
# the user's decision among them), and checks what the page shows, which path it says
# answered, and that the console stays silent (no message at all, errors included).
# Opened as a file the page is no secure context and says so; served on loopback with
# neither path present it says that nothing is installed.
# Chromium runs the page's timers on virtual time. The real extension answering this
# page is checked by the browser tests of the win32 preset.
# Chromium is taken from $VLM_CHROMIUM or from PATH.
set -eu
page=$1
classic=$2
work=$3
chromium=${VLM_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  echo "chromium not found: install Debian's chromium (scripts/install-deps.sh) or set VLM_CHROMIUM"
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
cp "$classic" "$work/vl-marker.classic.js"

# Chromium refuses to start as root unless its sandbox is off; users never run it so.
sandbox_flag=""
[ "$(id -u)" = 0 ] && sandbox_flag=--no-sandbox

# load NAME HTML [MS]: renders HTML in a fresh profile, its timers run for MS of virtual
# time (default 2000); leaves NAME.dom and NAME.log. The page is a file unless $served
# names the loopback URL of $work.
load() {
  printf '%s' "$2" > "$work/$1.html"
  url="${served:-file://$work}/$1.html"
  # shellcheck disable=SC2086
  "$chromium" --headless $sandbox_flag --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/$1.profile" --enable-logging=stderr --v=0 \
    --virtual-time-budget="${3:-2000}" \
    --dump-dom "$url" > "$work/$1.dom" 2> "$work/$1.log"
}

# status_of NAME: the state and text of the page's status line.
status_of() {
  tr -d '\n' < "$work/$1.dom" |
    sed -n 's/.*<span id="status" data-state="\([a-z]*\)">\([^<]*\)<.*/\1: \2/p'
}

failures=0
check() {
  name=$1 expected=$2
  actual=$(status_of "$name")
  if [ "$actual" != "$expected" ]; then
    echo "FAIL $name: status '$actual', expected '$expected'"
    failures=$((failures + 1))
  fi
  if grep -q 'CONSOLE' "$work/$name.log"; then
    echo "FAIL $name: console messages:"
    grep 'CONSOLE' "$work/$name.log"
    failures=$((failures + 1))
  fi
}

original=$(cat "$page")

# with_plugin SCRIPT: the page with SCRIPT run before any of its own.
with_plugin() {
  printf '%s\n' "$original" | sed "s|<head>|<head><script>$1</script>|"
}
registered="Object.defineProperty(navigator,'mimeTypes',{value:{'application/x-quorixgc':{type:'application/x-quorixgc'}}});"

# The harness itself must see an error: a page that logs one and throws.
load harness '<!DOCTYPE html><link rel="icon" href="data:,"><script>console.error("x"); null.y;</script>'
if ! grep -q 'CONSOLE' "$work/harness.log"; then
  echo "FAIL harness: Chromium's console log shows no error for a page that throws"
  failures=$((failures + 1))
fi

# answered_by NAME PATH: the page names PATH as the one that answered.
answered_by() {
  tr -d '\n' < "$work/$1.dom" | grep -q "<p id=\"answered-by\">Answered by: <span id=\"path\">$2</span>" || {
    echo "FAIL $1: the page does not say the $2 answered"; failures=$((failures + 1)); }
}

# Opened as a file, the page is not a secure context: nothing would answer it.
load as_file "$original"
check as_file 'failed: not a secure context'

# Served from this computer, with neither path present.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work" >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
python3 - "$port" <<'WAIT'
import socket, sys, time
deadline = time.monotonic() + 30
while True:
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close()
        break
    except OSError:
        if time.monotonic() > deadline:
            sys.exit("the page server did not start")
        time.sleep(0.1)
WAIT
served="http://127.0.0.1:$port" load absent "$original"
check absent 'absent: not installed'

load present "$(with_plugin "$registered HTMLEmbedElement.prototype.getCID=function(){return '1a2b3c4d';};")"
check present 'present: plug-in installed'
grep -q '<p id="identifier">1a2b3c4d</p>' "$work/present.dom" || {
  echo "FAIL present: identifier not shown"; failures=$((failures + 1)); }
answered_by present plug-in

extension="window.vlMarker={getCID:function(){return Promise.resolve('9f8e7d6c');}};"
load extension "$(with_plugin "$extension")"
check extension 'present: extension installed'
grep -q '<p id="identifier">9f8e7d6c</p>' "$work/extension.dom" || {
  echo "FAIL extension: identifier not shown"; failures=$((failures + 1)); }
answered_by extension extension

load both "$(with_plugin "$extension $registered HTMLEmbedElement.prototype.getCID=function(){return '1a2b3c4d';};")"
check both 'present: extension installed'
answered_by both extension

load extension_rejects "$(with_plugin "window.vlMarker={getCID:function(){return Promise.reject(new Error('vl_marker host unavailable: Specified native messaging host not found.'));}};")"
check extension_rejects 'failed: native host unavailable'
grep -q 'Details: vl_marker host unavailable: Specified native messaging host not found' "$work/extension_rejects.dom" || {
  echo "FAIL extension_rejects: the rejection's text is not shown"; failures=$((failures + 1)); }

load refused "$(with_plugin "window.vlMarker={getCID:function(){var e=new Error('The user did not allow this site to read the computer identifier');e.code='not-allowed-by-user';return Promise.reject(e);}};")"
check refused 'refused: not allowed'

# An extension that is asking the user: the page waits, past any timeout, however it
# learns of the prompt (told, or not).
load waiting "$(with_plugin "window.vlMarker={getCID:function(){return new Promise(function(){});}};")" 60000
check waiting 'waiting: waiting for your answer'
load waiting_told "$(with_plugin "window.vlMarker={getCID:function(o){o.onWaitingForUser();return new Promise(function(){});}};")" 60000
check waiting_told 'waiting: waiting for your answer'

load too_old "$(with_plugin "window.vlMarker={getCID:function(){var e=new Error('The vl_marker native host on this computer is too old: update vl_marker');e.code='host-too-old';return Promise.reject(e);}};")"
check too_old 'failed: native host too old'

load extension_empty "$(with_plugin "window.vlMarker={getCID:function(){return Promise.resolve('');}};")"
check extension_empty 'failed: no identifier'

load not_running "$(with_plugin "$registered")"
check not_running 'failed: plug-in installed but not running'

load not_allowed "$(with_plugin "$registered HTMLEmbedElement.prototype.getCID=function(){throw new Error('Origin not allowed');};")"
check not_allowed 'failed: site not allowed'
answered_by not_allowed plug-in

load raises "$(with_plugin "$registered HTMLEmbedElement.prototype.getCID=function(){throw new Error('Unknown method');};")"
check raises 'failed: plug-in error'

load empty "$(with_plugin "$registered HTMLEmbedElement.prototype.getCID=function(){return '';};")"
check empty 'failed: no identifier'

echo "page checks: $failures failed"
[ "$failures" = 0 ]
