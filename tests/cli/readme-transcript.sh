#!/bin/bash
# readme-transcript.sh README TOOL: runs every "$ " line of the shell examples in
# the README's section on the command-line tool, with /opt/talvero in a folder of
# its own, and compares what each prints with the lines that follow it there.
set -u
readme=$1
tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/app"
ln -s "$tool" "$work/bin/talvero-cli"
export PATH="$work/bin:$PATH"
cd "$work" || exit 1

# The examples, /opt/talvero replaced; "#END" closes each block.
awk '/^## /{section = ($0 == "## Command-line tool")} section' "$readme" |
    awk '/^```sh$/{inside = 1; next} /^```$/{if (inside) print "#END"; inside = 0; next} inside' |
    sed "s|/opt/talvero|$work/app|g" > examples

script=$work/script.sh
: > "$script"
count=0
command=
expecting=0
while IFS= read -r line; do
    if [[ -n $command ]]; then # a continued command line
        command+=$'\n'$line
    elif [[ $line == '$ '* ]]; then
        command=${line#'$ '}
    elif [[ $line != "#END" && $expecting == 1 ]]; then
        printf '%s\n' "$line" >> "expected.$count"
        continue
    else
        expecting=0
        continue
    fi
    [[ $command == *\\ ]] && continue
    count=$((count + 1))
    : > "expected.$count"
    printf '{\n%s\n} > actual.%d 2>&1\n' "$command" "$count" >> "$script"
    command=
    expecting=1
done < examples

[[ $count -gt 10 ]] || { echo "only $count examples found in $readme"; exit 1; }
bash "$script"
status=0
for ((i = 1; i <= count; i++)); do
    if ! diff -u "expected.$i" "actual.$i"; then
        echo "example $i differs"
        status=1
    fi
done
exit $status
