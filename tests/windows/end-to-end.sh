# The Windows programs end to end under Wine, and the packages made, installed
# and removed. Sourced by scripts/test-windows, which defines check, QT, OUT,
# HOST, BUILD, PACKAGES and the Wine prefix.

# win_cli ARGUMENTS...: the Windows build's talvero-cli, its DLLs from the build's folders.
win_cli() {
    env WINEPATH="$TALVERO_WINE_DLL_PATH" wine "$BUILD/bin/talvero-cli.exe" "$@"
}

# Both builds make the same configuration; the Windows one must write the same bytes.
same_files_as_linux() {
    local win=$1 linux=$2
    local name="Line 1"
    local values=(MODBUS_SLAVE_BAUDRATE=19200 MODBUS_SLAVE_PARITY=EVEN PROFINET_NAME_STA=gw-line1
                  PROFINET_IP4=11 MODBUS_SLAVE_NB_OUT=200)
    win_cli --app-dir "$(winepath -w "$win")" new "$name" > /dev/null &&
        win_cli --app-dir "$(winepath -w "$win")" set "$name" "${values[@]}" > /dev/null &&
        win_cli --app-dir "$(winepath -w "$win")" image "$name" > /dev/null &&
        win_cli --app-dir "$(winepath -w "$win")" gsdml "$name" --date 20240305 > /dev/null || return 1
    "$HOST/bin/talvero-cli" --app-dir "$linux" new "$name" > /dev/null &&
        "$HOST/bin/talvero-cli" --app-dir "$linux" set "$name" "${values[@]}" > /dev/null &&
        "$HOST/bin/talvero-cli" --app-dir "$linux" image "$name" > /dev/null &&
        "$HOST/bin/talvero-cli" --app-dir "$linux" gsdml "$name" --date 20240305 > /dev/null || return 1
    local file
    for file in ParGen.xml bin/bank.bin GSDML-V2.31-Norvane-GX40215-20240305.xml; do
        cmp "$win/PROJECTS/$name/$file" "$linux/PROJECTS/$name/$file" || return 1
    done
}

# Standard output carries data byte for byte: no \r added to a line end.
standard_output_is_binary() {
    cmp <(win_cli lang-template) <("$HOST/bin/talvero-cli" lang-template)
}

# A folder name Windows would change or refuse is refused with string 43.
refuses_windows_folder_names() {
    local app=$1 name
    for name in "CON" "Line 7." "a:b"; do
        local message
        if message=$(win_cli --app-dir "$(winepath -w "$app")" new "$name" 2>&1); then
            return 1
        fi
        grep -q "Error! Name project is not valid" <<< "$message" || return 1
    done
    [ ! -e "$app/PROJECTS/CON" ]
}

# A language file without a byte-order mark is read in the workstation's ANSI
# code page: the same bytes are Cyrillic under a Russian locale.
reads_ansi_language_file() {
    local app=$1 locale=$2 expected=$3
    mkdir -p "$app/LANGUAGE"
    printf 'STR12 = \xCF\xF0\xE8\xE2\xE5\xF2\r\n' > "$app/LANGUAGE/Ansi.lng"
    env LC_ALL="$locale" WINEPATH="$TALVERO_WINE_DLL_PATH" wine "$BUILD/bin/talvero-cli.exe" \
        --app-dir "$(winepath -w "$app")" strings --language Ansi 2> /dev/null | grep -qx "12	$expected"
}

run_end_to_end() {
    local e2e="$OUT/end-to-end"
    rm -rf "$e2e"
    mkdir -p "$e2e/win" "$e2e/linux" "$e2e/names" "$e2e/ansi"
    check "talvero-cli.exe --version" win_cli --version
    check "new, set, image and gsdml write the Linux build's bytes" same_files_as_linux "$e2e/win" "$e2e/linux"
    check "lang-template on standard output, byte for byte" standard_output_is_binary
    check "new refuses CON, a trailing dot and a colon" refuses_windows_folder_names "$e2e/names"
    check "an ANSI language file under a Western locale" reads_ansi_language_file "$e2e/ansi" en_US.UTF-8 'Ïðèâåò'
    check "an ANSI language file under a Cyrillic locale" reads_ansi_language_file "$e2e/ansi" ru_RU.UTF-8 'Привет'
}

# The portable ZIP holds a folder that runs on its own: the programs, the marker,
# the languages, Qt's DLLs, plugins and translations, the compiler's runtime.
zip_is_portable() {
    local zip=$1 unpacked="$OUT/zip"
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    unzip -q "$zip" -d "$unpacked" || return 1
    local top
    top=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d)
    local file
    for file in talvero.exe talvero-cli.exe talvero.portable LANGUAGE/Deutsch.lng Qt6Core.dll Qt6Widgets.dll \
                platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_de.qm libstdc++-6.dll; do
        [ -f "$top/$file" ] || { echo "the ZIP has no $file"; return 1; }
    done
    # Without the build's DLL folders: the ZIP's own DLLs must do.
    wine "$top/talvero-cli.exe" new "Line 1" > /dev/null && [ -d "$top/PROJECTS/Line 1/bin" ]
}

# installed_path RELATIVE: a path in the per-user data folder of the Wine prefix.
user_data() {
    echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Talvero/$1"
}

installs_and_uninstalls() {
    local setup=$1
    local folder="$WINEPREFIX/drive_c/Program Files/Talvero"
    wine "$setup" /S || return 1
    [ -f "$folder/talvero.exe" ] || { echo "nothing installed in $folder"; return 1; }
    find "$WINEPREFIX/drive_c" -name 'Talvero.lnk' | grep -q . || { echo "no Start-menu entry"; return 1; }
    wine "$folder/talvero-cli.exe" --version || return 1
    wine "$folder/talvero-cli.exe" new "Line 1" > /dev/null && wine "$folder/talvero-cli.exe" image "Line 1" > /dev/null \
        || return 1
    [ -f "$(user_data "PROJECTS/Line 1/bin/bank.bin")" ] || { echo "no image in the per-user folder"; return 1; }
    [ ! -e "$folder/PROJECTS" ] || { echo "the installed copy wrote beside its programs"; return 1; }
    wine "$folder/Uninstall.exe" /S || return 1
    # The uninstaller runs on from a copy of itself: wait for the folder to go.
    local second
    for second in $(seq 60); do
        [ -e "$folder" ] || break
        sleep 1
    done
    [ ! -e "$folder" ] || { echo "left under the install folder:"; find "$folder"; return 1; }
    # The user's configurations stay.
    [ -f "$(user_data "PROJECTS/Line 1/bin/bank.bin")" ]
}

package_and_install() {
    mkdir -p "$PACKAGES"
    rm -f "$PACKAGES"/*.zip "$PACKAGES"/*-setup.exe
    (cd "$BUILD" && cpack -B "$PACKAGES" > "$OUT/cpack.log" 2>&1) || { cat "$OUT/cpack.log"; failed=$((failed + 1)); return; }
    ls -1 "$PACKAGES"/*.zip "$PACKAGES"/*-setup.exe
    check "the portable ZIP runs on its own" zip_is_portable "$(ls "$PACKAGES"/*.zip)"
    check "the installer installs, runs and uninstalls silently" installs_and_uninstalls "$(ls "$PACKAGES"/*-setup.exe)"
}
