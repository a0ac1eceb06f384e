#!/bin/sh
# Checks one XML file of the program with xmllint. The files hold code page
# 1252 bytes under a declaration that names UTF-16, so the check reads them
# as the text they stand for: converted to UTF-16 first.
set -eu
file=$1
if [ ! -s "$file" ]; then
  echo "no file written: $file"
  exit 1
fi
command -v xmllint >/dev/null || { echo "xmllint is missing (libxml2-utils)"; exit 1; }
iconv -f CP1252 -t UTF-16 "$file" > "$file.utf16"
xmllint --noout "$file.utf16"
echo "well-formed: $file"
