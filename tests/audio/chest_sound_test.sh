#!/usr/bin/env bash
# The chest sound as a player hears it: Kestrane.exe under Wine on its own Xvfb, with Wine's ALSA
# driver playing into a capture file instead of a sound card (an ALSA "file" device over a "null"
# one, converted to 16-bit stereo at 48000 Hz). The player is put beside the chest with the
# console, then F opens the chest: the capture must get the chest sound's energy. Escape closes
# the chest: it must sound again. Then E opens the inventory and Escape closes it: nothing may
# sound. Each step is measured from where the capture stood when the key went down, so the check
# does not depend on how fast this machine runs the game. The RMS of every 100 ms window is
# printed for each step. A second run with chest_open.wav cut off (its data chunk running past
# the end of the file) opens and closes the chest in silence and quits normally.
# Usage: chest_sound_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
capture="$out/capture.raw"
rm -f "$capture"

readonly kFrameBytes=4              # 16-bit stereo
readonly kWindowBytes=19200         # 100 ms at 48000 Hz
readonly kLoud=0.01                 # RMS of a window with the sound in it (the sound peaks near 0.1)
readonly kQuiet=0.001               # RMS of a silent window

# The game's ALSA default device: the system's configuration, then this one on top.
cat >"$work/alsa.conf" <<EOF
pcm.!default {
    type plug
    slave {
        pcm "kestrane_capture"
        format S16_LE
        rate 48000
        channels 2
    }
}
pcm.kestrane_capture {
    type file
    slave.pcm "null"
    file "$capture"
    format "raw"
}
EOF
system_conf=/usr/share/alsa/alsa.conf
[ -f "$system_conf" ] || { echo "FAIL: no $system_conf (libasound2-data)"; exit 1; }
export ALSA_CONFIG_PATH="$system_conf:$work/alsa.conf"

capture_bytes() { stat -c %s "$capture" 2>/dev/null || echo 0; }

# RMS (0..1) of each 100 ms window of the capture from byte FROM to byte TO, space-separated.
windows_rms() {
    local from=$1 to=$2
    from=$((from / kFrameBytes * kFrameBytes))
    [ "$to" -gt "$from" ] || return 0
    tail -c +$((from + 1)) "$capture" | head -c $((to - from)) | od -An -v -t d2 -w4 |
        awk -v per=$((kWindowBytes / 2)) '{ s += $1 * $1 + $2 * $2; n += 2
            if (n >= per) { printf "%.4f ", sqrt(s / n) / 32768; s = 0; n = 0 } } END { print "" }'
}

# The loudest of a list of window values.
loudest() { tr ' ' '\n' | sort -g | tail -n 1; }

# True when "$1" >= "$2" (decimals).
at_least() { awk -v a="${1:-0}" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# Waits up to SECONDS for a loud window after byte FROM, reading each part of the capture once.
wait_loud() {
    local cursor=$1 tries=$(($2 * 2)) end
    while [ "$tries" -gt 0 ]; do
        end=$(capture_bytes)
        end=$((end - end % kWindowBytes))
        if [ "$end" -gt "$cursor" ]; then
            at_least "$(windows_rms "$cursor" "$end" | loudest)" "$kLoud" && return 0
            cursor=$end
        fi
        sleep 0.5
        tries=$((tries - 1))
    done
    return 1
}

# Waits until the last second of the capture is silent, so the next step starts from quiet.
wait_quiet() {
    local tries=60 end
    while [ "$tries" -gt 0 ]; do
        end=$(capture_bytes)
        if [ "$end" -gt $((10 * kWindowBytes)) ] &&
            ! at_least "$(windows_rms $((end - 10 * kWindowBytes)) "$end" | loudest)" "$kQuiet"; then
            return 0
        fi
        sleep 0.5
        tries=$((tries - 1))
    done
    return 1
}

# The byte SECONDS after FROM, but not past TO.
first_seconds() {
    local end=$(($1 + $3 * 10 * kWindowBytes))
    echo $((end < $2 ? end : $2))
}

# Percentage of pixels that differ by more than 8% between two screenshots.
changed() {
    local count
    count=$(compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1)
    echo $((${count%%.*} * 100 / (1280 * 800)))
}

# Prints the windows of one step, bytes FROM to TO, with a name.
report() {
    local windows
    windows=$(windows_rms "$2" "$3")
    echo "   $1: capture bytes $2..$3, loudest window $(loudest <<<"$windows"), $(tr ' ' '\n' <<<"$windows" |
        awk -v q="$kLoud" '$1 >= q { n++ } END { print n + 0 }') windows at $kLoud or more; RMS per 100 ms window:"
    fold -w 98 <<<"$windows" | sed 's/^/     /'
}

kh_start_display 1280 800 || exit 1
# Wine tries PulseAudio first; this prefix plays through ALSA only.
bits=$(kw_pe_bits "$exe") || { echo "FAIL: $exe is not a Windows executable"; exit 1; }
(kw_use "$bits" && DISPLAY= timeout 120 "$KW_LOADER" reg.exe add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f \
    >/dev/null 2>&1 && timeout 60 "$WINESERVER" -w)
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 log=1)
kh_layout "$work/game" "$exe" "$settings"
kh_launch || { kh_expect_eq "window" yes no; kh_finish; exit 1; }
kh_focus
kh_mouse_move 640 400

echo "-- start-up: the audio device opens"
kh_wait_for 60 test -s "$capture"
kh_expect_eq "the capture device was opened" yes "$( [ -s "$capture" ] && echo yes || echo no)"
sleep 5
kh_expect_eq "start-up is silent" yes "$(wait_quiet && echo yes || echo no)"

# The chest's anchor stands near (-3.9, -5.2) on the ground; (-3, -5) is within its reach.
echo "-- beside the chest (console \\x -3, \\z -5)"
kh_console 'x -3' 3
kh_console 'z -5' 3

echo "-- F opens the chest"
wait_quiet
f_at=$(capture_bytes)
# F is read once a frame, and a frame can take a second on a busy machine: F is held over
# several frames, and pressed again until the chest answers.
heard=no
for try in 1 2 3 4 5; do
    kh_hold f 3
    if wait_loud "$f_at" 10; then heard=yes; break; fi
    echo "   (no sound yet after F press $try)"
done
kh_expect_eq "the chest sound after F" yes "$heard"
kh_screenshot "$out/1_chest_open.png"
wait_quiet

echo "-- Escape closes it"
esc_at=$(capture_bytes)
kh_key Escape
kh_expect_eq "the chest sound after Escape" yes "$(wait_loud "$esc_at" 30 && echo yes || echo no)"
wait_quiet

echo "-- E opens the inventory, Escape closes it"
kh_screenshot "$work/before_e.png"
e_at=$(capture_bytes)
opened=no
for try in 1 2 3 4 5; do
    kh_hold e 3
    sleep 2
    kh_screenshot "$out/2_inventory.png"
    if [ "$(changed "$work/before_e.png" "$out/2_inventory.png")" -ge 5 ]; then opened=yes; break; fi
done
kh_expect_eq "E opened the inventory" yes "$opened"
kh_key Escape
sleep 8
e_end=$(capture_bytes)
e_loudest=$(windows_rms "$e_at" "$e_end" | loudest)
kh_expect_eq "no sound for E then Escape (loudest window ${e_loudest:-none})" yes \
    "$(at_least "$e_loudest" "$kQuiet" && echo no || echo yes)"

echo "-- the capture: 100 ms windows from each key press on (the first 6 s)"
report "F" "$f_at" "$(first_seconds "$f_at" "$esc_at" 6)"
report "Escape" "$esc_at" "$(first_seconds "$esc_at" "$e_at" 6)"
report "E, then Escape" "$e_at" "$(first_seconds "$e_at" "$e_end" 6)"

kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
kh_expect_eq "start-up log ends with sounds" sounds "$(sed -n '11p' "$KH_RUN_DIR/log.txt" | tr -d '\r')"

echo "-- a cut-off chest_open.wav (its data chunk runs past the end): the chest opens in silence"
head -c 2000 "$KH_ROOT/assets/Sounds/chest_open.wav" >"$KH_RUN_DIR/Sounds/chest_open.wav"
rm -f "$capture"
kh_launch || { kh_expect_eq "window" yes no; kh_finish; exit 1; }
kh_focus
kh_mouse_move 640 400
kh_wait_for 60 test -s "$capture"
sleep 5
kh_console 'x -3' 3
kh_console 'z -5' 3
wait_quiet
kh_screenshot "$work/before_f.png"
b_at=$(capture_bytes)
opened=no
for try in 1 2 3 4 5; do
    kh_hold f 3
    sleep 2
    kh_screenshot "$out/3_silent_chest_open.png"
    if [ "$(changed "$work/before_f.png" "$out/3_silent_chest_open.png")" -ge 5 ]; then opened=yes; break; fi
done
kh_expect_eq "F still opens the chest" yes "$opened"
kh_key Escape
sleep 8
b_end=$(capture_bytes)
b_loudest=$(windows_rms "$b_at" "$b_end" | loudest)
kh_expect_eq "no sound for F and Escape (loudest window ${b_loudest:-none})" yes \
    "$(at_least "$b_loudest" "$kQuiet" && echo no || echo yes)"
kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
rm -rf "$work"
# The capture grows by 192 kB a second; it is kept only when something failed.
[ "$KH_FAILURES" -eq 0 ] && rm -f "$capture"
kh_finish
