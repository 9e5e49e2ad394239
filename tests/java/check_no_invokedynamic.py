#!/usr/bin/env python3
"""Fails when a class of the app's jar holds an invokedynamic call site (a lambda, a method reference or
a string join): the first one run in a JVM builds the method-handle machinery, about 25 ms of the
game's launch. Usage: check_no_invokedynamic.py JAVAP JAR"""
import subprocess
import sys
import zipfile


def main() -> int:
    javap, jar = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(jar) as archive:
        classes = [n[:-len(".class")].replace("/", ".") for n in archive.namelist() if n.endswith(".class")]
    if not classes:
        print(f"{jar} holds no classes")
        return 1
    listing = subprocess.run([javap, "-c", "-p", "-classpath", jar, *classes], capture_output=True,
                             text=True, check=False)
    if listing.returncode != 0:
        print(listing.stderr)
        return 1
    found, where = [], ""
    for line in listing.stdout.splitlines():
        if line.startswith(("class ", "public ", "final ", "abstract ")) and line.rstrip().endswith("{"):
            where = line.strip()
        elif line.startswith("  ") and not line.startswith("    ") and line.rstrip().endswith(";"):
            where = line.strip()
        elif "invokedynamic" in line:
            found.append(f"{where}: {line.strip()}")
    for f in found:
        print(f)
    print(f"{len(classes)} classes, {len(found)} invokedynamic call sites")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
