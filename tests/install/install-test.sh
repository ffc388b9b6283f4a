#!/usr/bin/env bash
# The program as a lab installs it: `cmake --install` into a scratch DESTDIR
# and `cpack` into a Debian package; each file checked by the desktop's own
# validators; the installed CLI run as an unprivileged user over the
# root-owned catalogue; the installed and the unpacked program started with
# a project argument under a virtual display.
#   install-test.sh BUILD WORK MIME-OF SMOKE SCREEN-GRAB EXAMPLE
set -euo pipefail

build="$1"
work="$2"
mime_of="$3"
smoke="$4"
grab="$5"
example="$6"

fail() {
  echo "install-test: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
chmod 755 "$work"
root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log"
share="$root/usr/share"

# Modes: 0755 folders and programs, 0644 everything else, whatever the umask.
bad_modes="$(find "$root" \( -type d -o -perm -u+x \) ! -perm 755 -o -type f ! -perm -u+x ! -perm 644)"
[ -z "$bad_modes" ] || fail "files not readable by every user: $bad_modes"
for f in bin/quorvex bin/quorvex-cli share/quorvex/BASE/CableT.DBF share/quorvex/task.rtf \
         share/quorvex/examples/lan-lab.npr share/quorvex/screenshots/main-window.png \
         share/applications/org.tessaly.Quorvex.desktop share/metainfo/org.tessaly.Quorvex.metainfo.xml \
         share/mime/packages/org.tessaly.Quorvex.xml share/icons/hicolor/scalable/apps/org.tessaly.Quorvex.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-quorvex-project.svg \
         share/man/man1/quorvex.1 share/man/man1/quorvex-cli.1; do
  [ -f "$root/usr/$f" ] || fail "not installed: usr/$f"
done

# The menu entry, the file types, the metainfo and the man pages.
desktop-file-validate "$share/applications/org.tessaly.Quorvex.desktop" >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log"; fail "the desktop entry does not validate"; }
grep -q '^MimeType=application/x-quorvex-project;application/x-quorvex-model;' \
  "$share/applications/org.tessaly.Quorvex.desktop" || fail "the desktop entry names no file types"
xmllint --noout "$share/mime/packages/org.tessaly.Quorvex.xml"
mime="$work/mime"
mkdir -p "$mime/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/org.tessaly.Quorvex.xml" "$mime/mime/packages/"
update-mime-database "$mime/mime" >"$work/mime.log" 2>&1
for name in work.NPR work.npr Work.Npr; do
  type="$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$mime" "$mime_of" "$name")"
  [ "$type" = application/x-quorvex-project ] || fail "$name resolves to $type"
done
for name in calc.NNC model.nnm; do
  type="$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$mime" "$mime_of" "$name")"
  [ "$type" = application/x-quorvex-model ] || fail "$name resolves to $type"
done
appstreamcli validate --no-net "$share/metainfo/org.tessaly.Quorvex.metainfo.xml"
for page in quorvex quorvex-cli; do
  warnings="$(groff -k -man -Tutf8 -ww -z "$share/man/man1/$page.1" 2>&1)"
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  MANWIDTH=80 man -l -P cat "$share/man/man1/$page.1" >"$work/$page.txt" 2>/dev/null
  grep -q "^NAME" "$work/$page.txt" || fail "man -l renders no page for $page"
done
# The CLI's page lists exactly the commands of its --help.
while read -r command; do
  grep -qF -- "$command" "$work/quorvex-cli.txt" || fail "quorvex-cli.1 lacks \"$command\""
done < <(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quorvex-cli" --help | sed -n '/^commands:/,$p' | sed '1d;s/^ *//')

# A student may only read the installed catalogue: the read-only commands work.
nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups env -u QUORVEX_BASE -u QUORVEX_DOCS
        HOME=/nonexistent XDG_CONFIG_HOME=/nonexistent QT_QPA_PLATFORM=offscreen)
cp "$example" "$work/lan-lab.npr"
chmod 644 "$work/lan-lab.npr"
out="$("${nobody[@]}" "$root/usr/bin/quorvex-cli" check "$work/lan-lab.npr" 2>&1)" ||
  fail "check as nobody: $out"
[ "$out" = "Модель корректна." ] || fail "check as nobody printed: $out"
mkdir -p "$work/grade"
cp "$example" "$work/grade/"
chmod -R a+rX "$work/grade"
out="$("${nobody[@]}" "$root/usr/bin/quorvex-cli" grade "$work/grade" 2>&1)" || fail "grade as nobody: $out"
grep -q "lan-lab.npr" <<<"$out" || fail "grade as nobody printed: $out"
[ -z "$(find "$share/quorvex" -newer "$work/install.log" -type f)" ] || fail "the CLI wrote into the catalogue"

# The installed program opens the project given to it (its student tail
# brings the registration dialog), then closes cleanly.
env -u QUORVEX_BASE -u QUORVEX_DOCS "$smoke" "$root/usr/bin/quorvex" "$grab" "$work/smoke-installed" "$example"

# make deb: the same tree as a package whose dependencies dpkg-shlibdeps found.
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$(ls "$work"/deb/quorvex_*.deb)"
dpkg-deb --info "$deb" >"$work/deb-info.txt"
grep -q '^ Depends:.*libqt6widgets6' "$work/deb-info.txt" || { cat "$work/deb-info.txt"; fail "no Qt dependency"; }
grep -q '^ Depends:.*libsodium' "$work/deb-info.txt" || fail "no libsodium dependency"
(cd "$root" && find . -type f | sort) >"$work/tree.txt"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort >"$work/deb-files.txt"
diff -u "$work/tree.txt" "$work/deb-files.txt" || fail "the package holds other files than the install tree"
unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked"
"$unpacked/usr/bin/quorvex" --version | grep -q '^quorvex [0-9]' || fail "the unpacked program has no version"
env -u QUORVEX_BASE -u QUORVEX_DOCS "$smoke" "$unpacked/usr/bin/quorvex" "$grab" "$work/smoke-unpacked" "$example"
echo "install-test: ok"
