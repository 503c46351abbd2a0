#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A private CUPS server for billprint, in a folder of its own, on a unix socket:
#   private-cups.sh start DIR   (re)starts the server in DIR and creates the
#                               default queue "pdffile", whose device is the
#                               file DIR/out/printed.pdf (PDF passed unchanged)
#   private-cups.sh stop DIR    stops it
# Clients reach it with CUPS_SERVER=DIR/cups.sock. Nothing outside DIR is
# touched: neither the system's CUPS configuration nor its printers.
# DIR and its parents must be traversable by user lp (filters run as lp).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action="$1"
dir="$2"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
queue=pdffile

cupsd_bin() {
  if command -v cupsd >/dev/null 2>&1; then command -v cupsd; else echo /usr/sbin/cupsd; fi
}
lpadmin_bin() {
  if command -v lpadmin >/dev/null 2>&1; then command -v lpadmin; else echo /usr/sbin/lpadmin; fi
}

stop_server() {
  local pidfile="$dir/state/cupsd.pid" pid
  if [ -f "$pidfile" ]; then
    pid="$(cat "$pidfile" 2>/dev/null || true)"
    # Only a cupsd started with this folder's configuration is ours to stop.
    if [ -n "$pid" ] && grep -qa -- "$dir/cupsd.conf" "/proc/$pid/cmdline" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
  fi
  for _ in $(seq 1 100); do
    [ -S "$dir/cups.sock" ] || break
    sleep 0.05
  done
  rm -f "$dir/cups.sock"
}

start_server() {
  stop_server
  # Every folder first: a missing one makes cupsd exit without a word.
  rm -rf "$dir/spool" "$dir/cache" "$dir/state" "$dir/ppd" "$dir/printers.conf" \
         "$dir/printers.conf.O" "$dir/classes.conf"
  mkdir -p "$dir/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
  chmod 0755 "$dir" "$dir/out"
  rm -f "$dir/log/"*_log "$dir/out/printed.pdf" "$dir/out/printed.ps"

  cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
User lp
Group lp
SystemGroup root
LogFileGroup root
CONF
  cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
DefaultPolicy default
CONF
  cp "$here/pdffile.ppd" "$dir/pdffile.ppd"
  cp "$here/postscript.ppd" "$dir/postscript.ppd"

  "$(cupsd_bin)" -c "$dir/cupsd.conf" -s "$dir/cups-files.conf"
  for _ in $(seq 1 200); do
    [ -S "$dir/cups.sock" ] && break
    sleep 0.05
  done
  if [ ! -S "$dir/cups.sock" ]; then
    echo "private-cups: cupsd did not start; see $dir/log/error_log" >&2
    exit 1
  fi

  # The queue is made anew on every start: printers.conf is written late and
  # a killed server loses it. lpadmin warns that PPD drivers are deprecated.
  export CUPS_SERVER="$dir/cups.sock"
  for _ in $(seq 1 50); do
    if "$(lpadmin_bin)" -p "$queue" -E -v "file://$dir/out/printed.pdf" -P "$dir/pdffile.ppd" \
         -o printer-is-shared=false 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  "$(lpadmin_bin)" -d "$queue"
  # A second queue, never the default: a PostScript printer that takes a PDF
  # job through CUPS's own filter chain into out/printed.ps.
  "$(lpadmin_bin)" -p postscript -E -v "file://$dir/out/printed.ps" -P "$dir/postscript.ppd" \
    -o printer-is-shared=false 2>/dev/null
  if [ "$(lpstat -d 2>/dev/null)" != "system default destination: $queue" ]; then
    echo "private-cups: queue $queue is not the default destination" >&2
    exit 1
  fi
}

case "$action" in
  start) start_server ;;
  stop) stop_server ;;
  *) usage ;;
esac
