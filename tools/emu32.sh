# Running 32-bit programs on a kernel that executes none, through QEMU's user-mode emulator.
# Sourced by tools/detect-32bit.sh, tools/setup.sh, tools/test.sh, tools/run.sh and the benchmarks.
#
# Some x86_64 kernels have their 32-bit emulation switched off ("32-bit emulation disabled"), so
# neither the 32-bit Wine nor our i686 game can start there. The kernel's binfmt_misc can hand
# such programs to qemu-i386 instead: about 40 times slower, but the very program we ship.
#
#   ke_qemu                 path of our qemu-i386 (it may not exist yet)
#   ke_fetch                fetch qemu-i386 from Debian's bookworm-backports with apt, unpacking
#                           only that binary (QEMU 7.2 from bookworm spends about a CPU-minute
#                           starting each Wine process; 10.0 does not); nothing is installed
#   ke_available            whether emulation can be switched on here: root, qemu-i386 fetched,
#                           binfmt_misc mounted (ke_mount mounts it)
#   ke_enter / ke_leave     switch the emulation on for this process and off again. The i386
#                           binfmt entry exists only while one of our runs holds it: the first
#                           to enter registers it, the last to leave removes it, so the host's
#                           other programs see it as it was.
#   ke_run CMD...           CMD between ke_enter and ke_leave, with its exit code
#   ke_detect               how this host runs 32-bit programs, from tools/detect-32bit.sh: sets
#                           KE_32BIT to native, emulated or none and KE_32BIT_WHY to its line
# KESTRANE_QEMU_DIR (default ~/.kestrane-qemu) holds the unpacked package files.

KE_BINFMT=/proc/sys/fs/binfmt_misc
KE_ENTRY=kestrane-i386
KE_HOLDERS=/run/kestrane-i386   # one file per process that holds the entry, named by its id

# The i386 ELF header, as Debian's qemu-user package registers it: class 32-bit, little endian,
# executable or shared object, machine 3.
KE_MAGIC='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
KE_MASK='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

ke_dir() { echo "${KESTRANE_QEMU_DIR:-${HOME:-/root}/.kestrane-qemu}"; }
ke_qemu() { echo "$(ke_dir)/usr/bin/qemu-i386"; }
# The package's own name for the interpreter: QEMU sees from it that the kernel keeps argv[0]
# (flag P), which Wine's loader needs.
ke_interpreter() { echo "$(ke_dir)/usr/libexec/qemu-binfmt/i386-binfmt-P"; }

ke_say() { echo "emu32: $*" >&2; }

# apt with a private list of sources and its own state folders, so that the host's sources,
# package lists and installed packages stay as they are.
ke_apt() {
    local work=$1
    shift
    apt-get -q -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$work/sources" \
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" "$@"
}

ke_fetch() {
    local dir work deb
    dir=$(ke_dir)
    [ -x "$(ke_qemu)" ] && [ -e "$(ke_interpreter)" ] && return 0
    work=$(mktemp -d)
    mkdir -p "$work/sources" "$work/lists/partial" "$work/cache/archives/partial"
    cat >"$work/sources/backports.sources" <<'EOF'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    chmod -R a+rwX "$work"   # apt downloads as its own unprivileged user
    if ! (cd "$work" && ke_apt "$work" update >/dev/null 2>&1 &&
            ke_apt "$work" download qemu-user:amd64 >/dev/null 2>&1); then
        ke_say "could not fetch qemu-user from bookworm-backports"
        rm -rf "$work"
        return 1
    fi
    deb=$(find "$work" -maxdepth 1 -name 'qemu-user_*.deb' -print -quit)
    mkdir -p "$dir"
    dpkg-deb --fsys-tarfile "$deb" |
        tar -x -C "$dir" ./usr/bin/qemu-i386 ./usr/libexec/qemu-binfmt/i386-binfmt-P
    rm -rf "$work"
    [ -x "$(ke_qemu)" ] || { ke_say "qemu-i386 is not in the package"; return 1; }
    ke_say "fetched $("$(ke_qemu)" --version | head -n 1) into $dir"
}

ke_mount() {
    [ -w "$KE_BINFMT/register" ] && return 0
    [ -d "$KE_BINFMT" ] || return 1
    mount -t binfmt_misc binfmt_misc "$KE_BINFMT" 2>/dev/null && [ -w "$KE_BINFMT/register" ]
}

# Why emulation cannot be switched on, or nothing when it can.
ke_unavailable_reason() {
    if [ "$(id -u)" != 0 ]; then
        echo "registering an emulator needs root"
    elif [ ! -x "$(ke_qemu)" ]; then
        echo "qemu-i386 is not fetched (tools/setup.sh fetches it)"
    elif ! ke_mount; then
        echo "binfmt_misc cannot be mounted"
    fi
}

ke_available() { [ -z "$(ke_unavailable_reason)" ]; }

# Whether FILE is an i386 ELF program, the kind the entry hands to the emulator.
ke_is_i386() {
    [ "$(od -An -t x1 -N 20 "$1" 2>/dev/null | tr -d ' \n' | cut -c1-10,37-40)" = 7f454c46010300 ]
}

# Prints the name of an enabled binfmt entry that takes i386 programs, ours or the host's own.
ke_i386_entry() {
    local entry magic
    [ -d "$KE_BINFMT" ] || return 1
    for entry in "$KE_BINFMT"/*; do
        case "${entry##*/}" in register | status) continue ;; esac
        [ -f "$entry" ] || continue
        grep -qx enabled "$entry" 2>/dev/null || continue
        magic=$(sed -n 's/^magic //p' "$entry")
        if [ "$magic" = 7f454c4601010100000000000000000002000300 ]; then
            echo "${entry##*/}"
            return 0
        fi
    done
    return 1
}

# Holders whose process is gone (a run that was killed) no longer count.
ke_prune_holders() {
    local file
    for file in "$KE_HOLDERS"/*; do
        [ -e "$file" ] || continue
        kill -0 "${file##*/}" 2>/dev/null || rm -f "$file"
    done
}

ke_enter() {
    local reason
    reason=$(ke_unavailable_reason)
    [ -z "$reason" ] || { ke_say "$reason"; return 1; }
    mkdir -p "$KE_HOLDERS"
    (
        flock 9
        ke_prune_holders
        : >"$KE_HOLDERS/$KE_HOLDER"
        if [ ! -e "$KE_BINFMT/$KE_ENTRY" ]; then
            # F: the kernel opens the interpreter now, so it works in every mount namespace.
            printf ':%s:M::%s:%s:%s:OPF\n' "$KE_ENTRY" "$KE_MAGIC" "$KE_MASK" "$(ke_interpreter)" \
                >"$KE_BINFMT/register"
        fi
    ) 9>"$KE_HOLDERS.lock"
    [ -e "$KE_BINFMT/$KE_ENTRY" ]
}

ke_leave() {
    [ -d "$KE_HOLDERS" ] || return 0
    (
        flock 9
        rm -f "$KE_HOLDERS/$KE_HOLDER"
        ke_prune_holders
        if [ -z "$(ls -A "$KE_HOLDERS")" ] && [ -e "$KE_BINFMT/$KE_ENTRY" ]; then
            echo -1 >"$KE_BINFMT/$KE_ENTRY"
        fi
    ) 9>"$KE_HOLDERS.lock"
}

ke_run() {
    local status
    ke_enter || return 1
    "$@"
    status=$?
    ke_leave
    return "$status"
}

ke_detect() {
    KE_32BIT_WHY=$(bash "$(dirname "${BASH_SOURCE[0]}")/detect-32bit.sh")
    case $? in
        0) KE_32BIT=native ;;
        2) KE_32BIT=emulated ;;
        *) KE_32BIT=none ;;
    esac
}

# The process that holds the entry: the shell that sourced this file, which outlives its commands.
KE_HOLDER=$$
