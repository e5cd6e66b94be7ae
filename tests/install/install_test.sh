#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what an installed
# engine needs: the files in their places (and nothing else), the engine
# finding its book in its data folder from any current folder, its version,
# and a manual page that renders without warnings and lists every command
# and option of the README's tables.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
cmake=$1 build=$2 source=$3 version=$4
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || { echo "FAILED: cmake --install"; exit 1; }

expected="games/morvane
games/morvane-sse4
share/doc/morvane/README.md
share/doc/morvane/changelog.gz
share/doc/morvane/copyright
share/games/morvane/book.mbk
share/man/man6/morvane-sse4.6.gz
share/man/man6/morvane.6.gz"
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files:"$'\n'"$installed"
[ "$(readlink "$prefix/share/man/man6/morvane-sse4.6.gz")" = morvane.6.gz ] ||
  fail "morvane-sse4.6.gz is no link to morvane.6.gz"
zcat "$prefix/share/man/man6/morvane.6.gz" | cmp -s - "$source/packaging/morvane.6" ||
  fail "the installed manual page differs from packaging/morvane.6"

for engine in morvane morvane-sse4; do
  output=$(cd "$elsewhere" && "$prefix/games/$engine" quit </dev/null)
  grep -qxF "Opening book: \"$prefix/share/games/morvane/book.mbk\" - 8695 entries [native]" \
    <<<"$output" || fail "$engine did not open its installed book:"$'\n'"$output"
done
[ "$("$prefix/games/morvane" --version | head -1)" = "Morvane Chess v$version 64-bit" ] ||
  fail "morvane --version"

page=$source/packaging/morvane.6
if command -v groff >/dev/null; then
  warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "groff warns about the manual page:"$'\n'"$warnings"
else
  echo "groff missing: the manual page's rendering is not checked"
fi
# The page's lists follow the README's tables: each command word and each
# option name of the README heads an entry of the page.
readme=$source/README.md
commands=$(sed -n '/^## Console commands/,/^## UCI options/p' "$readme" |
  sed -n 's/^| `\([^ `]*\).*/\1/p')
options=$(sed -n '/^## UCI options/,/^## Bench/p' "$readme" |
  sed -n 's/^| \([A-Za-z][^|]*[^ |]\) | \(spin\|check\|string\|button\|combo\).*/\1/p')
[ -n "$commands" ] && [ -n "$options" ] || fail "no command or option rows found in README.md"
while IFS= read -r word; do
  grep -qE "^\.B[IR]? \"?${word//\?/\\?}[ \"]|^\.B[IR]? \"?${word//\?/\\?}$" "$page" ||
    fail "command $word is missing from the manual page"
done <<<"$commands"
while IFS= read -r name; do
  grep -qE "^\.BR? \"?$name\"? " "$page" || fail "option $name is missing from the manual page"
done <<<"$options"

[ "$failures" -eq 0 ] || exit 1
echo "install check passed"
