#!/usr/bin/env bash
# convert.sh: writes each reference document's rich-text file (NAME.rtf)
# from its source (NAME.md) with pandoc. Run it after editing a source; the
# build ships the .rtf files and a test checks that they are up to date.
set -euo pipefail
cd "$(dirname "$0")"
for source in *.md; do
  pandoc --standalone --from markdown --to rtf --output "${source%.md}.rtf" "$source"
done
