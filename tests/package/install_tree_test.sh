#!/usr/bin/env bash
# Installs a build into a scratch folder and checks the tree the Debian package is made of: the
# files and their modes, the settings the service reads, the systemd unit under the name the
# service control uses, and the maintainer scripts and configuration-file list beside them.
#   install_tree_test.sh CMAKE BUILD_DIR SOURCE_DIR MAN_PAGES_BUILT(ON|OFF)
set -uo pipefail

cmake=$1
build=$2
source=$3
man_pages=$4

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
if ! DESTDIR="$root" "$cmake" --install "$build" >/dev/null; then
  echo "FAIL: cmake --install failed"
  exit 1
fi
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
usr="$root$prefix"

mode_of() { stat -c %a "$1"; }

expect_file() {  # PATH MODE
  if [ ! -f "$1" ] || [ -L "$1" ]; then
    fail "${1#"$root"} is not installed as a file"
  elif [ "$(mode_of "$1")" != "$2" ]; then
    fail "${1#"$root"} has mode $(mode_of "$1"), not $2"
  fi
}

# A value of a "Name=value" file, the last line of that name counting.
value_of() { sed -n "s/^$2=//p" "$1" | tail -n 1; }

# The string a constant of program_names.h holds.
program_name() {
  sed -n "s/^inline constexpr char $1\[\] = \"\(.*\)\";$/\1/p" \
    "$source/src/core/program/program_names.h"
}

# Programs, all in one folder: the service starts the desktop program from its own.
programs=(bramblectl bramblesvc)
[ -f "$build/src/brambleui" ] && programs+=(brambleui)
for program in "${programs[@]}"; do
  expect_file "$usr/bin/$program" 755
done

# A build in the installed layout has the installed paths built in.
layout=$(sed -n 's/^BRAMBLE_INSTALLED_LAYOUT:BOOL=//p' "$build/CMakeCache.txt")
case "$layout" in
  ON | TRUE | YES | 1)
    for program in bramblectl bramblesvc; do
      [ -f "$usr/bin/$program" ] || continue
      for path in /etc/bramble-sweeper/settings.conf "$prefix/share/bramble-sweeper/"; do
        grep -qaF "$path" "$usr/bin/$program" || fail "$program does not look in $path"
      done
    done
    ;;
esac

# Data files, unchanged.
for data in "$source"/data/*; do
  [ -f "$data" ] || continue
  installed="$usr/share/bramble-sweeper/$(basename "$data")"
  expect_file "$installed" 644
  [ -f "$installed" ] && ! cmp -s "$data" "$installed" && fail "${installed#"$root"} differs"
done

# Language files, unchanged, and nothing else in their folder.
languages="$usr/share/bramble-sweeper/Language"
for language in "$source"/data/Language/*.lng; do
  [ -f "$language" ] || continue
  installed="$languages/$(basename "$language")"
  expect_file "$installed" 644
  [ -f "$installed" ] && ! cmp -s "$language" "$installed" && fail "${installed#"$root"} differs"
done
for installed in "$languages"/*; do
  [ -e "$installed" ] || continue
  [ -f "$source/data/Language/$(basename "$installed")" ] && [[ "$installed" == *.lng ]] ||
    fail "${installed#"$root"} is not a language file of the source"
done

# Settings: root only, as they can hold the mail password; every folder they name is there.
settings="$root/etc/bramble-sweeper/settings.conf"
expect_file "$settings" 600
if [ -f "$settings" ]; then
  keep_data=$(value_of "$settings" KeepData)
  log_path=$(value_of "$settings" LogPath)
  statistic_path=$(value_of "$settings" StatisticPath)
  [ "$log_path" = /var/log/bramble-sweeper/ ] || fail "LogPath is \"$log_path\""
  [ "$keep_data" = /var/lib/bramble-sweeper/KeepFile.dat ] || fail "KeepData is \"$keep_data\""
  # The service takes the folder above StatisticPath's "Statistics/" for its own files.
  [ "$statistic_path" = /var/lib/bramble-sweeper/Statistics/ ] ||
    fail "StatisticPath is \"$statistic_path\""
  for folder in "$(dirname "$keep_data")" "$log_path" "$statistic_path"; do
    [ -d "$root$folder" ] || fail "folder $folder of the settings is not installed"
  done
fi

# The unit: named as the service control starts, stops and finds it, running the installed
# service.
service_name=$(program_name kServiceName)
display_name=$(program_name kServiceDisplayName)
[ -n "$service_name" ] && [ -n "$display_name" ] || fail "program_names.h was not understood"
units=$(find "$root" -name '*.service')
unit=$(find "$root" -path "*/lib/systemd/system/$service_name.service")
if [ -z "$unit" ]; then
  fail "no unit $service_name.service under lib/systemd/system (found: ${units:-none})"
else
  [ "$(mode_of "$unit")" = 644 ] || fail "the unit has mode $(mode_of "$unit")"
  [ "$(value_of "$unit" Description)" = "$display_name" ] ||
    fail "the unit's Description is not \"$display_name\""
  exec_start=$(value_of "$unit" ExecStart)
  [ "$exec_start" = "$prefix/bin/bramblesvc" ] || fail "the unit runs \"$exec_start\""
  [ "$(value_of "$unit" WantedBy)" = multi-user.target ] || fail "the unit is not for boot"
fi

# Maintainer scripts: valid shell, each acting on that same unit.
for script in postinst prerm postrm; do
  path="$build/packaging/$script"
  if [ ! -f "$path" ]; then
    fail "no $script"
    continue
  fi
  sh -n "$path" || fail "$script is no valid shell"
  grep -q "'$service_name.service'" "$path" || fail "$script does not name $service_name.service"
  grep -q '^set -e$' "$path" || fail "$script does not stop at the first error"
done

# Every file installed in /etc, and nothing else, is a configuration file dpkg keeps edits of.
expected_conffiles=$(cd "$root" && find etc -type f | sed 's|^|/|' | sort)
actual_conffiles=$(sort "$build/packaging/conffiles" 2>/dev/null)
[ "$expected_conffiles" = "$actual_conffiles" ] ||
  fail "conffiles lists \"$actual_conffiles\", /etc holds \"$expected_conffiles\""

# What lintian asks of every package's documentation folder.
doc="$usr/share/doc/bramble-sweeper"
head -n 1 "$doc/copyright" 2>/dev/null |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "no machine-readable copyright file"
# Compressed without name and time stamp (gzip -n), so that the package builds the same twice.
gzip_has_no_name_or_time() {
  [ "$(od -An -tu1 -j3 -N5 "$1" | tr -s ' ')" = " 0 0 0 0 0" ]
}
changelog="$doc/changelog.Debian.gz"
if gzip -t "$changelog" 2>/dev/null; then
  gzip -dc "$changelog" | head -n 1 | grep -q '^bramble-sweeper (.*) unstable; urgency=' ||
    fail "changelog.Debian.gz does not start with an entry of bramble-sweeper"
  gzip_has_no_name_or_time "$changelog" || fail "changelog.Debian.gz holds a name or time"
else
  fail "no changelog.Debian.gz"
fi

if [ "$man_pages" = ON ]; then
  pages=(man1/bramblectl.1.gz man8/bramblesvc.8.gz)
  [ -f "$build/src/brambleui" ] && pages+=(man1/brambleui.1.gz)
  for page in "${pages[@]}"; do
    path="$usr/share/man/$page"
    if gzip -t "$path" 2>/dev/null; then
      gzip -dc "$path" | grep -q '^\.SH NAME' || fail "$page is no man page"
      gzip_has_no_name_or_time "$path" || fail "$page holds a name or time"
    else
      fail "no man page $page"
    fi
  done
fi

# Nothing else: no libraries, headers or test programs.
unexpected=$(cd "$root" && find . ! -type d | sed 's|^\.||' | grep -Ev \
  "^($prefix/bin/bramble(ctl|svc|ui)|$prefix/share/bramble-sweeper/[^/]+|$prefix/share/bramble-sweeper/Language/[^/]+\.lng|$prefix/share/man/man[18]/[^/]+\.gz|$prefix/share/doc/bramble-sweeper/(copyright|changelog\.Debian\.gz)|$prefix/share/lintian/overrides/bramble-sweeper|/etc/bramble-sweeper/settings\.conf|.*/lib/systemd/system/[^/]+\.service)$")
[ -z "$unexpected" ] || fail "installed besides: $unexpected"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install tree OK under prefix $prefix"
