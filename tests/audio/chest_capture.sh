# The capture of the game's sound that the audio scripts share (source it after the harness):
# Wine's ALSA driver plays into a capture file instead of a sound card (an ALSA "file" device
# over a "null" one, converted to 16-bit stereo at 48000 Hz), read back in windows of RMS level.
#   cc_setup WORK CAPTURE   writes WORK/alsa.conf for a capture into CAPTURE and exports
#                           ALSA_CONFIG_PATH (the system's configuration, then that one on top)
#   cc_alsa_driver          makes the display's private prefixes play through ALSA only
#   capture_bytes, windows_rms FROM TO, loudest, at_least A B, wait_loud FROM SECONDS,
#   wait_quiet, first_seconds FROM TO SECONDS, report NAME FROM TO
#   measure_sound FROM TO   "LENGTH_MS RMS" of the sound in that part of the capture
#   changed A.png B.png     percentage of pixels that differ between two screenshots
#   beside_chest            the console puts the player within reach of the chest

readonly kFrameBytes=4              # 16-bit stereo
readonly kWindowBytes=19200         # 100 ms at 48000 Hz
readonly kSliceBytes=1920           # 10 ms at 48000 Hz, for the length of a sound
readonly kLoud=0.01                 # RMS of a window with the sound in it (the sound peaks near 0.1)
readonly kQuiet=0.001               # RMS of a silent window

cc_setup() {
    local work=$1
    # The game runs in its own folder: ALSA must get the capture's full path.
    capture="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
    cat >"$work/alsa.conf" <<CONF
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
CONF
    local system_conf=/usr/share/alsa/alsa.conf
    [ -f "$system_conf" ] || { echo "FAIL: no $system_conf (libasound2-data)"; return 1; }
    export ALSA_CONFIG_PATH="$system_conf:$work/alsa.conf"
}

# Wine tries PulseAudio first; the private prefixes play through ALSA only.
cc_alsa_driver() {
    local bits=$1
    (kw_use "$bits" && DISPLAY= timeout 120 "$KW_LOADER" reg.exe add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f \
        >/dev/null 2>&1 && timeout 60 "$WINESERVER" -w)
}

capture_bytes() { stat -c %s "$capture" 2>/dev/null || echo 0; }

# The capture from byte FROM to byte TO as one "left right" line per frame.
frames() {
    local from=$1 to=$2
    from=$((from / kFrameBytes * kFrameBytes))
    [ "$to" -gt "$from" ] || return 0
    tail -c +$((from + 1)) "$capture" | head -c $((to - from)) | od -An -v -t d2 -w4
}

# RMS (0..1) of each 100 ms window of the capture from byte FROM to byte TO, space-separated.
windows_rms() {
    frames "$1" "$2" | awk -v per=$((kWindowBytes / 2)) '{ s += $1 * $1 + $2 * $2; n += 2
            if (n >= per) { printf "%.4f ", sqrt(s / n) / 32768; s = 0; n = 0 } } END { print "" }'
}

# The sound between bytes FROM and TO: its length in ms, from the first to the last 10 ms slice
# louder than kQuiet, and its RMS level (0..1) over that span.
measure_sound() {
    frames "$1" "$2" | awk -v per=$((kSliceBytes / 2)) -v quiet="$kQuiet" '
        { s += $1 * $1 + $2 * $2; n += 2
          if (n >= per) { slice[k] = s; if (sqrt(s / n) / 32768 >= quiet) { if (first == "") first = k; last = k }
                          k++; s = 0; n = 0 } }
        END { if (first == "") { print "0 0"; exit }
              for (i = first; i <= last; i++) total += slice[i]
              printf "%d %.4f\n", (last - first + 1) * 10, sqrt(total / ((last - first + 1) * per)) / 32768 }'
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

# The chest's anchor stands near (-3.9, -5.2) on the ground; (-3, -5) is within its reach.
beside_chest() {
    kh_console 'x -3' 3
    kh_console 'z -5' 3
}
