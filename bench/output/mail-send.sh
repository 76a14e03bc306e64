#!/usr/bin/env bash
# `orvisto32 --mail PICTURE` over SMTP to a local sink (aiosmtpd) against
# `curl --upload-file` of the very message the sink received from us, to the same sink in the
# same run, taking turns. Ours includes the start, reading the picture, writing the attachment
# file (synced), building the message and the exchange. Two pictures: 5 MB and 1 MB 24-bit
# bitmaps sent as bitmap attachments. Ratio = our median / curl's median (target at most 1.25x).
#   bench/output/mail-send.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
sink_pid=
cleanup() {
    [[ -n $sink_pid ]] && kill "$sink_pid" 2>/dev/null && wait "$sink_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/sink" "$work/registry" "$work/program" "$work/runtime"
chmod 700 "$work/runtime"
/usr/bin/python3 "$here/smtp_sink.py" "$work/sink" &
sink_pid=$!
for _ in $(seq 50); do [[ -s $work/sink/port ]] && break; sleep 0.1; done
port=$(cat "$work/sink/port")

cat >"$work/registry/HKEY_CURRENT_USER.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]
"MailService"=dword:00000001
"GraphicAsAttach"=dword:00000001
"AttachType"=dword:00000000
"AttachDir"=dword:00000000
"SmtpHost"="127.0.0.1:$port"
"SmtpMailFrom"="bench@example.org"
"SmtpMailTo"="ann@example.org"
"SmtpSubject"="Grüße"
"SmtpBody"="Hallo"

REG
export ORVISTO_REGISTRY_DIR=$work/registry ORVISTO_PROGRAM_DIR=$work/program XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS DISPLAY

# 1280x1365 and 576x576 24-bit pixels: 5.0 MB and 1.0 MB bitmaps of photo-like noise.
convert -size 1280x1365 plasma:fractal -seed 7 -type TrueColor "BMP3:$work/five.bmp"
convert -size 576x576 plasma:fractal -seed 8 -type TrueColor "BMP3:$work/one.bmp"
for picture in five one; do
    file=$work/$picture.bmp
    "$build/bin/orvisto32" --mail "$file"
    cp "$work/sink/last.eml" "$work/$picture.eml"
    cmp -s <(python3 -c "import email,sys; import email.policy; m=email.message_from_binary_file(open(sys.argv[1],'rb'), policy=email.policy.default); print(len([p for p in m.iter_attachments()]))" "$work/$picture.eml") <(echo 1) ||
        { echo "the sink did not get the attachment" >&2; exit 1; }
    # The two take turns run by run, so a busy moment hits both; the ratio is the median of
    # the pairs' ratios.
    /usr/bin/python3 - "$build/bin/orvisto32" "$file" "$port" "$work/$picture.eml" "$picture" "$(stat -c %s "$file")" <<'PY'
import statistics, subprocess, sys, time
orvisto, picture, port, eml, name, size = sys.argv[1:]
ours = [orvisto, "--mail", picture]
start = [orvisto, "--version"]
theirs = ["curl", "-s", "--url", "smtp://127.0.0.1:%s/bench" % port, "--mail-from", "bench@example.org",
          "--mail-rcpt", "ann@example.org", "--upload-file", eml]
def timed(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000
for _ in range(2):
    timed(ours), timed(theirs)
pairs = []
for i in range(21):
    if i % 2:
        b = timed(theirs); a = timed(ours)
    else:
        a = timed(ours); b = timed(theirs)
    pairs.append((a, b, timed(start)))
a = statistics.median(p[0] for p in pairs)
b = statistics.median(p[1] for p in pairs)
s = statistics.median(p[2] for p in pairs)
r = statistics.median(p[0] / p[1] for p in pairs)
rs = statistics.median((p[0] - p[2]) / p[1] for p in pairs)
print("%s (%s bytes): --mail %.1f ms, curl --upload-file %.1f ms (medians of 21 runs each); ratio %.2fx "
      "(median of the pairs; at most 1.25x); the program's start alone (--version) %.1f ms, "
      "without it %.2fx" % (name, size, a, b, r, s, rs))
PY
done
