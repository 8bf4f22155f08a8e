#!/usr/bin/env bash
# installed-package.sh PACKAGE.deb: installs the Debian package as a user would
# and runs the installed programs as an ordinary user and as root. Each keeps its
# files in its own data folder; nothing is written beside the programs. Needs
# root to install; skipped otherwise. Removes the package again when it was not
# installed before.
set -euo pipefail
deb=$(realpath "$1")

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: installing the package needs root"
    exit 0
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

was_installed=$(dpkg-query -W -f='${Status}' talvero 2>/dev/null | grep -c 'install ok installed' || true)
homes=$(mktemp -d)
chmod 755 "$homes"
cleanup() {
    rm -rf "$homes"
    if [ "$was_installed" -eq 0 ]; then
        apt-get -o DPkg::Lock::Timeout=600 remove -y -qq talvero >/dev/null || true
    fi
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$deb" >/dev/null
[ "$(command -v talvero-cli)" = /usr/bin/talvero-cli ] || fail "talvero-cli is not in /usr/bin"
share=/usr/share
for file in applications/com.norvane.talvero.desktop metainfo/com.norvane.talvero.metainfo.xml \
            icons/hicolor/scalable/apps/com.norvane.talvero.svg icons/hicolor/48x48/apps/com.norvane.talvero.png \
            icons/hicolor/256x256/apps/com.norvane.talvero.png doc/talvero/copyright doc/talvero/changelog.gz \
            man/man1/talvero.1.gz man/man1/talvero-cli.1.gz bash-completion/completions/talvero-cli; do
    [ -f "$share/$file" ] || fail "$share/$file is not installed"
done

version=$(dpkg-deb -f "$deb" Version)
# The glyphs are rendered at build time: Qt Svg is no run-time dependency.
if dpkg-deb -f "$deb" Depends | grep -q libqt6svg; then
    fail "the package depends on Qt Svg"
fi
user=nobody

# run_as USER HOME COMMAND...: a login-like environment of USER with HOME.
run_as() {
    local who=$1 home=$2
    shift 2
    setpriv --reuid="$who" --regid="$(id -g "$who")" --init-groups \
        env -i HOME="$home" XDG_RUNTIME_DIR="$home/runtime" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen "$@"
}

check_user() {
    local who=$1 home="$homes/$1"
    mkdir -p "$home/runtime"
    chmod 700 "$home/runtime"
    chown -R "$who:$(id -gn "$who")" "$home"
    local data="$home/.local/share/Talvero"

    local made
    made=$(run_as "$who" "$home" talvero-cli new "Line 7") || fail "$who: talvero-cli new failed"
    [ "$made" = "$data/PROJECTS/Line 7" ] || fail "$who: new made '$made', expected '$data/PROJECTS/Line 7'"
    [ -d "$data/PROJECTS/Line 7/bin" ] || fail "$who: no bin folder in the new configuration"
    [ "$(stat -c %U "$data/PROJECTS/Line 7")" = "$who" ] || fail "$who: the configuration belongs to someone else"
    [ "$(run_as "$who" "$home" talvero-cli list)" = "Line 7" ] || fail "$who: list does not show the configuration"

    # Every shipped language reaches the user's LANGUAGE folder.
    for shipped in /usr/share/talvero/languages/*; do
        [ -e "$shipped" ] || continue
        cmp -s "$shipped" "$data/LANGUAGE/$(basename "$shipped")" || fail "$who: $(basename "$shipped") not copied"
    done
    if [ -f /usr/share/talvero/languages/Deutsch.lng ]; then
        local german english
        german=$(run_as "$who" "$home" talvero-cli strings --language Deutsch)
        english=$(run_as "$who" "$home" talvero-cli strings --language English)
        [ "$german" != "$english" ] || fail "$who: strings --language Deutsch shows the English texts"
    else
        echo "note: no Deutsch.lng shipped; the German texts are not checked"
    fi

    [ "$(run_as "$who" "$home" talvero --version)" = "Talvero $version" ] \
        || fail "$who: the configurator does not report version $version"

    # The installed program reaches the network (Qt Network is among the
    # package's dependencies): a closed loopback port refuses the request.
    local asked
    if asked=$(run_as "$who" "$home" talvero-cli check-version --server http://127.0.0.1:1 2>&1); then
        fail "$who: check-version succeeded against a closed port"
    fi
    case "$asked" in
        *"Connection refused"*) ;;
        *) fail "$who: check-version did not reach the network: $asked" ;;
    esac
    echo "ok: $who keeps its files in $data"
}

check_user "$user"
check_user root

for name in MASTER PROJECTS LANGUAGE Talvero.xml; do
    [ ! -e "/usr/bin/$name" ] || fail "/usr/bin/$name was created"
    [ ! -e "/usr/share/talvero/$name" ] || fail "/usr/share/talvero/$name was created"
done
echo "ok: the installed package $(basename "$deb") runs for $user and root; nothing written beside the programs"
