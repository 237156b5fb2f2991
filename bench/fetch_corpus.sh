#!/usr/bin/env bash
# Fetches a real corpus for build_bench: the Linux kernel documentation as
# Debian ships it (HTML and text), unpacked into bench/corpus/ (git-ignored).
#   bench/fetch_corpus.sh            the newest linux-doc-6.x the archive has
#   bench/fetch_corpus.sh PACKAGE    another documentation package
# Needs apt-get and dpkg-deb; downloads the one package file, installs nothing.
set -euo pipefail
cd "$(dirname "$0")"

package="${1:-}"
if [ -z "$package" ]; then
    # The versioned package the linux-doc meta-package points at.
    package="$(apt-cache depends linux-doc 2>/dev/null | sed -n 's/^ *Depends: \(linux-doc-[0-9.]*\)$/\1/p' | head -n 1)"
    [ -n "$package" ] || package="linux-doc-6.1"
fi

download="$(mktemp -d)"
trap 'rm -rf "$download"' EXIT
rm -rf corpus
mkdir -p corpus
(cd "$download" && apt-get download "$package")
dpkg-deb -x "$(ls "$download"/*.deb | head -n 1)" corpus

files="$(find corpus -type f | wc -l)"
bytes="$(du -sb corpus | cut -f1)"
echo "$package: $files files, $bytes bytes in $(pwd)/corpus"
