#!/usr/bin/env bash
# Packages: builds the .deb and .rpm with the packaging command, unpacks the .deb into a scratch
# root and checks what a desktop gets from it: the listed files, a valid desktop entry and
# AppStream file, theme icons from the bundle icon's pixels, the shared-library dependencies,
# lintian without errors, and the installed program's window carrying the entry's class and the
# icon. Exits non-zero on the first failed check.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

work=$(mktemp -d)
app_pid=""
xvfb_pid=""
cleanup() {
  # The program and its web processes share the process group it was started in.
  [ -n "$app_pid" ] && { kill -- "-$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok: $*"; }
key() { sed -n "s/^$1=//p" "$entry"; }

# The installed program on a virtual display: its window carries the class that the desktop
# entry names and an icon of its own. Run by the script itself in a network namespace of its own
# where one can be made, display included: the release build's console is the real one.
check_window() {
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1100x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  read -r -t 20 number <"$work/display" || fail "the virtual display did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$number"
  home=$work/home
  mkdir -p "$home"
  program=$scratch/usr/bin/$(key Exec)
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 NO_AT_BRIDGE=1 GDK_BACKEND=x11 \
    setsid "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Tembrel$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/app.log")"
    sleep 0.2
  done
  [ -n "$window" ] || fail "the installed program showed no window: $(cat "$work/app.log")"
  class=$(xprop -id "$window" WM_CLASS)
  wanted=$(key StartupWMClass)
  [ "$class" = "WM_CLASS(STRING) = \"$wanted\", \"$wanted\"" ] || fail "window class $class, the desktop entry names \"$wanted\""
  icon=$(xprop -id "$window" -len 16 -f _NET_WM_ICON 32c ' = $0, $1' _NET_WM_ICON)
  [ "$icon" = "_NET_WM_ICON(CARDINAL) = 256, 256" ] || fail "window icon: $icon"
  ok "the installed program's window: class $wanted, the application icon"

  # The applications and icon theme that a desktop reads, with the scratch root in front (GLib
  # lists an entry only when its command is on PATH).
  gcc -o "$work/listed_app" tests/package/listed_app.c $(pkg-config --cflags --libs gtk+-3.0)
  listed=$(PATH="$scratch/usr/bin:$PATH" XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$work/none" "$work/listed_app" cn.tembrel.lite.desktop) ||
    fail "GLib does not list cn.tembrel.lite.desktop with an icon from the theme"
  [ "$listed" = "TembrelLite $share/icons/hicolor/48x48/apps/cn.tembrel.lite.png" ] ||
    fail "listed as: $listed"
  ok "listed among the desktop's applications as TembrelLite, with the theme's icon"
}

if [ "${1:-}" = --window ]; then
  scratch=$2
  share=$scratch/usr/share
  entry=$share/applications/cn.tembrel.lite.desktop
  check_window
  exit 0
fi

bash scripts/package.sh >"$work/package.out" 2>&1 || fail "the packaging command failed: $(cat "$work/package.out")"
packages=$root/build/package/packages
deb=$packages/tembrel-lite_1.0.0-1_amd64.deb
rpm_file=$packages/tembrel-lite-1.0.0-1.x86_64.rpm
[ -f "$deb" ] && [ -f "$rpm_file" ] || fail "expected $deb and $rpm_file; the packaging command printed: $(cat "$work/package.out")"
ok "packages named by name, version and release"

# The files, as a package manager lists them.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
expected=(/usr/bin/tembrel-lite /usr/share/applications/cn.tembrel.lite.desktop
  /usr/share/metainfo/cn.tembrel.lite.metainfo.xml /usr/share/doc/tembrel-lite/copyright)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/cn.tembrel.lite.png")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || fail "the .deb lacks $file; it holds: $(grep -v '/$' "$work/files" | tr '\n' ' ')"
done
ok "the .deb holds the program, desktop entry, AppStream file, copyright and eight theme icons"

scratch=$work/root
dpkg-deb -x "$deb" "$scratch"
share=$scratch/usr/share
entry=$share/applications/cn.tembrel.lite.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$share/metainfo/cn.tembrel.lite.metainfo.xml" >"$work/appstream.out" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.out")"
[ "$(key Name)" = TembrelLite ] && [ "$(key Exec)" = tembrel-lite ] && [ "$(key Icon)" = cn.tembrel.lite ] ||
  fail "desktop entry: Name=$(key Name) Exec=$(key Exec) Icon=$(key Icon)"
grep -q '<release version="1.0.0" date="[0-9-]*"/>' "$share/metainfo/cn.tembrel.lite.metainfo.xml" ||
  fail "the metainfo has no release 1.0.0"
ok "desktop entry and AppStream file validate, with name, command, icon and release"

# Every theme icon has its directory's size; the largest is the bundle's icon.png byte for byte,
# the others show its picture scaled down.
for size in 16 24 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$(key Icon).png
  [ "$(identify -format '%w %h' "$icon")" = "$size $size" ] || fail "$icon is $(identify -format '%wx%h' "$icon")"
  if [ "$size" = 512 ]; then
    cmp -s "$icon" context/icons/icon.png || fail "the 512-pixel theme icon differs from context/icons/icon.png"
    continue
  fi
  # Root-mean-square difference over the colour and alpha channels, 0 to 1.
  difference=$(convert context/icons/icon.png -filter box -resize "${size}x${size}" "$icon" \
    -metric RMSE -format '%[distortion]' -compare info:) || fail "cannot compare the ${size}-pixel icon"
  awk -v d="$difference" 'BEGIN { exit !(d < 0.03) }' || fail "the ${size}-pixel icon is not icon.png scaled down (RMSE $difference)"
done
ok "theme icons 16 to 512 pixels from the pixels of icon.png"

# Shared-library dependencies found by the distributions' own tools.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libc6; do
  grep -q "\b$library\b" <<<"$depends" || fail "the .deb does not depend on $library: $depends"
done
apt-get install -s -qq "$deb" >"$work/apt.out" 2>&1 || fail "apt cannot install the .deb here: $(cat "$work/apt.out")"
rpm -qpR "$rpm_file" 2>/dev/null | grep -q '^libwebkit2gtk-4.1.so.0()(64bit)$' ||
  fail "the .rpm does not require libwebkit2gtk-4.1: $(rpm -qpR "$rpm_file" 2>/dev/null | tr '\n' ' ')"
[ "$(rpm -qp --qf '%{NAME} %{VERSION} %{RELEASE}' "$rpm_file" 2>/dev/null)" = "tembrel-lite 1.0.0 1" ] ||
  fail "the .rpm is $(rpm -qp --qf '%{NAME} %{VERSION} %{RELEASE}' "$rpm_file" 2>/dev/null)"
[ "$(dpkg-deb -f "$deb" Description | head -n 1)" = "Tembrel Lite 客户端（轻壳）" ] &&
  [ "$(rpm -qp --qf '%{SUMMARY}' "$rpm_file" 2>/dev/null)" = "Tembrel Lite 客户端（轻壳）" ] ||
  fail "package description: $(dpkg-deb -f "$deb" Description | head -n 1)"
ok "name, version, release, description and library dependencies of both packages: $depends"

lintian --fail-on error "$deb" >"$work/lintian.out" 2>&1 || fail "lintian: $(grep -v "root privileges" "$work/lintian.out")"
ok "lintian reports no error"

window=(bash "$0" --window "$scratch")
bash "$root/scripts/isolated.sh" "${window[@]}"
