#!/bin/sh
# A private CUPS server for the print tests: its own folder, socket and port; /etc/cups
# is never touched. Queues print through cups-filters' Generic PDF Printer driver to
# file: devices in DIR/out.
#   cupsd.sh start DIR    starts it (stopping one left in DIR first) and adds the queues
#   cupsd.sh stop DIR     stops it
#   cupsd.sh env DIR      prints the settings a client needs
#   cupsd.sh start-pool DIR [N] starts N of them side by side (default: a processor each, 4 to 12), in
#                               DIR/slot-0 to DIR/slot-N-1
#   cupsd.sh stop-pool DIR      stops every one of DIR's
# A test takes a slot of a pool by an exclusive lock on DIR/slot-I.lock, so tests that wait out
# deadlines wait together, each on a server of its own.
set -eu
cmd=$1
dir=$2
sock=$dir/cups.sock

stop_pool() {
    for slot in "$dir"/slot-*; do
        case $slot in *.lock) continue ;; esac
        [ -e "$slot" ] || [ -L "$slot" ] || continue
        "$0" stop "$slot" &
    done
    wait
    rm -f "$dir"/slot-*.lock "$dir/slots"
}

# Whether the process is the server started in DIR: a test may have killed that server, and with few
# process numbers to go round, its number may name another program by now (an X server of another test).
ours() {
    tr '\0' '\n' <"/proc/$1/cmdline" 2>/dev/null | grep -qxF "$(readlink -f "$dir")/cupsd.conf"
}

stop() {
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        if ours "$pid"; then
            kill -CONT "$pid" 2>/dev/null || true
            kill -TERM "$pid" 2>/dev/null || true
            for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
                ours "$pid" || break
                sleep 0.1
            done
            ! ours "$pid" || kill -KILL "$pid" 2>/dev/null || true
        fi
        rm -f "$dir/cupsd.pid"
    fi
}

case $cmd in
stop)
    stop
    if [ -L "$dir" ]; then
        rm -rf "$(readlink "$dir")"
        rm -f "$dir"
    fi
    exit 0
    ;;
env)
    echo "CUPS_SERVER=$sock"
    exit 0
    ;;
stop-pool)
    stop_pool
    exit 0
    ;;
start-pool)
    n=${3:-$(nproc)}
    [ "$#" -ge 3 ] || { [ "$n" -lt 4 ] && n=4; [ "$n" -gt 12 ] && n=12; }
    [ -L "$dir" ] && "$0" stop "$dir"
    stop_pool
    mkdir -p "$dir"
    pids=""
    i=0
    while [ "$i" -lt "$n" ]; do
        "$0" start "$dir/slot-$i" &
        pids="$pids $!"
        i=$((i + 1))
    done
    failed=0
    for pid in $pids; do wait "$pid" || failed=1; done
    [ "$failed" -eq 0 ] || { stop_pool; exit 1; }
    echo "$n" >"$dir/slots"
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop|env DIR, start-pool DIR N, stop-pool DIR" >&2
    exit 2
    ;;
esac

stop
# A socket path has a length limit of its own.
if [ ${#sock} -gt 100 ]; then
    echo "cupsd.sh: socket path too long: $sock" >&2
    exit 1
fi
[ -L "$dir" ] && rm -rf "$(readlink "$dir")"
rm -rf "$dir"
# Filters and backends run as lp, which must reach the server's folders; a folder above DIR may be
# closed to others (a private temporary folder), so they live in a folder of their own under /tmp
# that DIR points to, and the server is told their real paths.
mkdir -p "$(dirname "$dir")"
real=$(mktemp -d /tmp/veltra-cupsd.XXXXXX)
chmod 755 "$real"
ln -s "$real" "$dir"
dir=$real
mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/home" "$dir/ppd" "$dir/tmp"
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f "$ppd" ] || { echo "cupsd.sh: missing $ppd" >&2; exit 1; }

# cupsd runs filters and backends as lp and refuses User root, so lp writes the output.
user=lp
group=lp
chown -R "$user:$group" "$dir/out" "$dir/spool" "$dir/cache" "$dir/tmp" 2>/dev/null || chmod 777 "$dir/out" "$dir/spool" "$dir/tmp"
chmod 755 "$dir" "$dir/state"

# A free TCP port of our own, next to the socket.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
User $user
Group $group
SystemGroup root
CONF

cat > "$dir/cupsd.conf" <<CONF
Listen $sock
Listen 127.0.0.1:$port
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
echo "$port" > "$dir/port"

cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" > "$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"

export CUPS_SERVER=$sock
for _ in $(seq 1 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.05
done
lpstat -r | grep -q "is running" || { echo "cupsd.sh: cupsd did not start" >&2; cat "$dir/log/"* >&2; exit 1; }

# The queues the tests name; QUEUE1 is the default. BORDERLESS prints to the sheet's very edge.
for q in QUEUE1 QUEUE2 LETTERQ BORDERLESS; do
    lpadmin -p "$q" -E -v "file:$dir/out/$q.pdf" -P "$ppd"
done
lpadmin -p QUEUE1 -o PageSize=A4
lpadmin -p QUEUE2 -o PageSize=A4
lpadmin -p LETTERQ -o PageSize=Letter
lpadmin -p BORDERLESS -o PageSize=A4.Fullbleed
lpadmin -d QUEUE1
echo "cupsd.sh: cupsd $(cat "$dir/cupsd.pid") on $sock and port $port"
