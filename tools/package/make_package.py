#!/usr/bin/env python3
"""Kestrane's release zip from one Windows build: the game a player unpacks and runs.

  make_package.py build --version V --platform win32|win64 --exe Kestrane.exe --assets DIR
                        --guide PLAYING.txt --strip STRIP --objcopy OBJCOPY --out DIR [--source DIR]
      writes DIR/Kestrane-V-PLATFORM.zip, with one top folder Kestrane-V/ holding the stripped
      Kestrane.exe, the asset tree (settings.ini and the asset folders) and PLAYING.txt, and beside
      it DIR/Kestrane-V-PLATFORM.debug, the symbols taken out of the exe (the exe names it in its
      .gnu_debuglink section), so that a crash address from a player can be turned into a line.
  make_package.py zip TREE OUT.zip [--source DIR]
      zips an already staged tree the same way (the reproducibility test repacks with it).

The same inputs give the same bytes: entries in sorted order, each dated at the commit's time
(SOURCE_DATE_EPOCH when set, otherwise the last commit of --source, otherwise 1980-01-01), with
fixed permissions and no extra fields, so neither the build machine's clock, umask or folder
shows in the zip.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import time
import zipfile

DOS_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can carry


def fail(message):
    sys.exit("package: " + message)


def source_epoch(source):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    if source:
        try:
            out = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                                 capture_output=True, text=True, check=True).stdout.strip()
            if out:
                return int(out)
        except (OSError, subprocess.CalledProcessError, ValueError):
            pass
    return DOS_EPOCH


def zip_tree(tree, target, epoch):
    """Zips the folder `tree` (its own name becomes the top folder) into `target`."""
    date_time = time.gmtime(max(epoch, DOS_EPOCH))[:6]
    top = os.path.basename(os.path.normpath(tree))
    entries = []  # (name in the zip, path on disk or None for a folder)
    for folder, dirs, files in os.walk(tree):
        rel = os.path.relpath(folder, tree)
        prefix = top if rel == "." else top + "/" + rel.replace(os.sep, "/")
        entries.append((prefix + "/", None))
        entries.extend((prefix + "/" + name, os.path.join(folder, name)) for name in files)
    entries.sort()
    tmp = target + ".tmp"
    with zipfile.ZipFile(tmp, "w") as archive:
        for name, path in entries:
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 3  # Unix, so that unzip applies the permissions below
            if path is None:
                info.external_attr = (0o40755 << 16) | 0x10  # folder, with the MS-DOS folder bit
                archive.writestr(info, b"")
                continue
            mode = 0o755 if name.lower().endswith(".exe") else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(tmp, target)


def settings_version(path):
    """The value of `version` in section [global] of an INI file, or None."""
    section = None
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1].strip().lower()
            elif section == "global" and "=" in line:
                key, value = line.split("=", 1)
                if key.strip().lower() == "version":
                    return value.strip()
    return None


def clear_pe_timestamp(path):
    """objcopy and strip write the current time into the PE header they write out, and a checksum
    over the file with it; the linker's time stamp was already 0 (--no-insert-timestamp), and 0 it
    stays, with the checksum made anew."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    header = int.from_bytes(data[0x3C:0x40], "little")
    if data[header:header + 4] != b"PE\0\0":
        fail("%s is not a PE file" % path)
    data[header + 8:header + 12] = bytes(4)  # after Signature, Machine, NumberOfSections
    checksum_at = header + 24 + 64  # CheckSum in the optional header, PE32 and PE32+ alike
    data[checksum_at:checksum_at + 4] = bytes(4)
    # The image checksum: 16-bit one's-complement-style sum of the file, plus its length.
    padded = data + bytes(len(data) % 2)
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    data[checksum_at:checksum_at + 4] = ((total + len(data)) & 0xFFFFFFFF).to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(data)


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail("%s failed: %s" % (" ".join(command), result.stderr.strip()))


def build(args):
    base = "Kestrane-%s" % args.version
    name = "%s-%s" % (base, args.platform)
    os.makedirs(args.out, exist_ok=True)
    stage = os.path.join(args.out, name + ".stage")
    tree = os.path.join(stage, base)

    caption = settings_version(os.path.join(args.assets, "settings.ini"))
    if caption != "Kestrane " + args.version:
        fail("settings.ini's caption is %r but the version is %s: regenerate assets/ with assetgen"
             % (caption, args.version))

    shutil.rmtree(stage, ignore_errors=True)
    shutil.copytree(args.assets, tree)
    # Notepad before Windows 10 shows a file with bare line feeds as one long line.
    with open(args.guide, "rb") as f:
        guide = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    with open(os.path.join(tree, "PLAYING.txt"), "wb") as f:
        f.write(guide)

    # The symbols go to the .debug file, the exe keeps only what Windows needs plus the debug
    # file's name and checksum (so a debugger beside it finds it, and a stale one is refused).
    debug = os.path.join(args.out, name + ".debug")
    exe = os.path.join(tree, "Kestrane.exe")
    run(args.objcopy, "--only-keep-debug", args.exe, debug)
    clear_pe_timestamp(debug)  # before the link below takes its checksum
    run(args.strip, "--strip-all", "-o", exe, args.exe)
    run(args.objcopy, "--add-gnu-debuglink=" + debug, exe)
    clear_pe_timestamp(exe)
    os.chmod(debug, 0o644)

    zip_tree(tree, os.path.join(args.out, name + ".zip"), source_epoch(args.source))
    print("package: %s.zip and %s.debug in %s" % (name, name, args.out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    b = sub.add_parser("build")
    b.add_argument("--version", required=True)
    b.add_argument("--platform", required=True, choices=["win32", "win64"])
    for option in ("exe", "assets", "guide", "strip", "objcopy", "out"):
        b.add_argument("--" + option, required=True)
    b.add_argument("--source")
    z = sub.add_parser("zip")
    z.add_argument("tree")
    z.add_argument("target")
    z.add_argument("--source")
    args = parser.parse_args()
    if args.command == "build":
        build(args)
    else:
        zip_tree(args.tree, args.target, source_epoch(args.source))


if __name__ == "__main__":
    main()
