#!/usr/bin/env bash
# End-to-end flows that only a real display shows: the real karven binary on
# Xvfb, driven with xdotool. The program writes what it shows (window titles,
# message boxes, dialogs) to $KARVEN_TRACE, which the checks read.
#
#   e2e.sh KARVEN_BINARY FLOW [SCREEN_CHECK]
# With E2E_UPDATE=1 the screenshot flow writes its reference picture instead
# of comparing with it.
set -uo pipefail
karven=$1
flow=$2
screen_check=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d /tmp/karven-e2e.XXXXXX)
export KARVEN_INI=$work/karven.ini
export XDG_RUNTIME_DIR=$work/run
export KARVEN_TRACE=$work/trace.log
mkdir -m 700 "$XDG_RUNTIME_DIR"
: >"$KARVEN_TRACE"
# A settings file that is not a first start, so no About box interferes.
printf '[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\n' >"$KARVEN_INI"

pids=()
cleanup() {
    # The programs first, the display last.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($flow): $*" >&2
    if [ -n "$screen_check" ] && [ -n "${DISPLAY:-}" ]; then
        "$screen_check" grab "/tmp/karven-e2e-$flow.png" 2>/dev/null &&
            echo "the screen at that moment: /tmp/karven-e2e-$flow.png" >&2
    fi
    echo "--- trace:" >&2
    cat "$KARVEN_TRACE" >&2
    exit 1
}

# A display of our own.
for n in $(seq 90 130); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=:$n
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    break
done
[ -n "${DISPLAY:-}" ] || fail "no free display"
unset QT_QPA_PLATFORM
# A window manager, as on a desktop: it places, decorates and activates the
# top-level windows. Its start-up command tells when it is ready.
HOME=$work openbox --sm-disable --startup "touch $work/wm-ready" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/wm-ready" ] && break; sleep 0.1; done
[ -e "$work/wm-ready" ] || fail "the window manager did not start"

# trace_count_reaches PATTERN N SECONDS: whether N lines of the trace match
# PATTERN within SECONDS.
trace_count_reaches() {
    for _ in $(seq $(($3 * 10))); do
        [ "$(grep -cE -- "$1" "$KARVEN_TRACE")" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# wait_trace PATTERN [SECONDS]: waits for a line of the trace matching PATTERN.
wait_trace() {
    trace_count_reaches "$1" 1 "${2:-10}" || fail "never saw /$1/"
}
# wait_count PATTERN N [SECONDS]: waits until N lines of the trace match.
wait_count() {
    trace_count_reaches "$1" "$2" "${3:-20}" || fail "saw /$1/ fewer than $2 times"
}
# wait_window NAME: the X window id of a top-level window whose title matches.
# A search can fail outright (an X error when a window goes away while it
# walks the tree), so it is repeated until the time is up.
wait_window() {
    local id end=$((SECONDS + ${2:-10}))
    while :; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && break
        [ "$SECONDS" -lt "$end" ] || fail "no window named /$1/"
        sleep 0.1
    done
    echo "$id"
}
# open_by_dialog FRAME PATH [KEY...]: Ctrl+F12 in the frame, PATH typed into
# the open dialog, then the keys given (Return when none).
open_by_dialog() {
    local frame=$1 path=$2 dialog
    shift 2
    keys "$frame" ctrl+F12
    dialog=$(wait_window 'Select files') || exit 1
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool type --delay 20 "$path"
    xdotool key --delay 80 "${@:-Return}"
}
keys() {
    local win=$1
    shift
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
    sleep 0.2  # a window just mapped takes keys only once it has settled
    xdotool key --delay 80 "$@"
}

# type_text WINDOW TEXT: types TEXT (UTF-8) into the focused edit of WINDOW,
# a character at a time, each checked in the trace ("title" is the edit's
# text). xdotool types a character outside the keyboard map by remapping a
# key, and the key can be lost in that race; a lost one is typed again.
type_text() {
    local LC_ALL=C.UTF-8 typed="" ch i attempt
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
    sleep 0.2
    for ((i = 0; i < ${#2}; i++)); do
        ch=${2:i:1}
        for attempt in 1 2 3; do
            xdotool type --delay 60 "$ch"
            trace_has_line "title $typed$ch" 2 && break
        done
        typed+=$ch
    done
    trace_has_line "title $2" 1 || fail "the edit never showed \"$2\""
}
# type_chars TEXT: types TEXT (UTF-8) into the focused document window, a
# character at a time; a character whose key text never reached the program
# (no new "typed" line in the trace) is typed again, as in type_text.
type_chars() {
    local LC_ALL=C.UTF-8 ch i attempt before
    for ((i = 0; i < ${#1}; i++)); do
        ch=${1:i:1}
        before=$(grep -c '^typed ' "$KARVEN_TRACE")
        for attempt in 1 2 3; do
            xdotool type --delay 80 "$ch"
            trace_count_reaches '^typed ' $((before + 1)) 2 && break
        done
    done
}
# trace_has_line LINE SECONDS: whether the trace holds exactly LINE within SECONDS.
trace_has_line() {
    for _ in $(seq $(($2 * 10))); do
        grep -qxF -- "$1" "$KARVEN_TRACE" && return 0
        sleep 0.1
    done
    return 1
}
# caret_at N "OFFSET PANE": the Nth "caret" line of the trace (where a command
# left the caret: hexadecimal offset, 0 hexadecimal / 2 character column).
caret_at() {
    wait_count '^caret ' "$1"
    local line
    line=$(grep '^caret ' "$KARVEN_TRACE" | sed -n "${1}p")
    [[ "$line" == *" $2" ]] || fail "caret move $1 is \"$line\", expected \"... $2\""
}
# click_button ID: a real click on the middle of the toolbar button of that
# command, found from the frame's place on the screen and the button's place
# in the frame's window.
click_button() {
    local fx fy bx by
    read -r _ fx fy _ < <(grep '^window-origin .* Orlune Binery Editer$' "$KARVEN_TRACE" | tail -1)
    read -r _ _ bx by < <(grep "^button $1 " "$KARVEN_TRACE" | tail -1)
    [ -n "${fy:-}" ] && [ -n "${by:-}" ] || fail "the trace gives no place for toolbar button $1"
    # --sync waits for the pointer to move: it leaves the spot first.
    xdotool mousemove --sync $((fx + bx + 12)) $((fy + by + 10)) \
        mousemove --sync $((fx + bx + 11)) $((fy + by + 10)) click 1
}
# dismiss WINDOW_NAME: Return in the box or dialog of that title.
dismiss() {
    local box
    box=$(wait_window "$1") || exit 1
    keys "$box" Return
}
# place_of NAME: the last "x y width height in ax ay awidth aheight" of a
# document window, in screen pixels.
place_of() {
    grep -E "^mdi-place $1 " "$KARVEN_TRACE" | tail -1 | cut -d" " -f3-
}
# in_view NAME...: every named document window lies wholly inside the MDI
# area and is more than a caption high.
in_view() {
    local name x y w h ax ay aw ah
    for name in "$@"; do
        read -r x y w h _ ax ay aw ah < <(place_of "$name")
        [ -n "${ah:-}" ] || fail "no place for $name"
        ((x >= ax && y >= ay && x + w <= ax + aw && y + h <= ay + ah)) ||
            fail "$name at $x,$y ${w}x$h is not inside the area at $ax,$ay ${aw}x$ah"
        ((h > 100)) || fail "$name is only $h pixels high"
    done
}
# laid_out_since PATTERN TITLE...: each window with this exact title ran its
# layout (its title line directly followed by a layout line) after the last
# line matching PATTERN.
laid_out_since() {
    local pattern=$1 name
    shift
    for name in "$@"; do
        for _ in $(seq 50); do
            awk -v p="$pattern" -v t="title $name" '
                $0 ~ p { seen = 0; after = 1; next }
                after && prev == t && /^layout / { seen = 1 }
                { prev = $0 }
                END { exit !seen }' "$KARVEN_TRACE" && continue 2
            sleep 0.1
        done
        fail "$name was not laid out after /$pattern/"
    done
}
# position_of WINDOW: "x y" of an X window's top left on the screen (inside
# the window manager's decorations).
position_of() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p'
}
# click_at X Y: a real click of the first button.
click_at() {
    xdotool mousemove "$1" "$2" click 1
    sleep 0.3
}

printf 'hello, karven\n' >"$work/first.bin"
printf '\x00\x01\x02\x03' >"$work/second.bin"

case "$flow" in
start-with-file)
    "$karven" "$work/first.bin" &
    pids+=($!)
    wait_trace '^title .*first\.bin\(RO\)$'
    wait_window 'Orlune Binery Editer' >/dev/null
    ;;
window-class)
    # Started under another name, the windows keep the class that the
    # desktop entry's StartupWMClass names, so the desktop groups them under
    # the installed entry.
    class=$(sed -n 's/^StartupWMClass=//p' "$here/../../packaging/karven.desktop")
    [ -n "$class" ] || fail "the desktop entry names no StartupWMClass"
    ln -s "$karven" "$work/other-name"
    "$work/other-name" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    xdotool search --onlyvisible --class "^$class\$" | grep -qx "$frame" ||
        fail "the main window's class is not $class"
    ;;
handoff)
    "$karven" "$work/first.bin" &
    pids+=($!)
    wait_trace '^title .*first\.bin\(RO\)$'
    # The second start hands its file over and ends.
    timeout 20 "$karven" "$work/second.bin" || fail "second start did not end cleanly"
    wait_trace '^title .*second\.bin\(RO\)$'
    ;;
open-dialog)
    "$karven" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    open_by_dialog "$frame" "$work/second.bin"
    wait_trace '^title .*second\.bin(\(RO\))?$'
    ;;
language-about)
    "$karven" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    # Option > Japanese, then Help > About: the box comes in Japanese while
    # the menu bar keeps its English captions.
    keys "$frame" alt+o j
    # The toolkit's own dialogs follow: its Japanese translations are loaded.
    wait_trace '^toolkit-language ja'
    keys "$frame" alt+h a
    about=$(wait_window 'バイナリエディタについて') || exit 1
    keys "$about" Return
    wait_trace '^dialog-end KARVENABOUTBOX'
    ;;
dump-screenshot)
    # Known bytes: letters coloured red (41), blue (42) and green (43),
    # Shift-JIS pairs, a pair split across the end of row 0 (93 FA), half-width
    # katakana, control bytes, then a selection of the first four bytes.
    printf 'ABCabc 012\x82\xa0\x82\xa2 \x93\xfa\x96\x7b\x8c\xea\xb1\xb2\xb3\x00\x01\x7f\xffABC.HIJ' \
        >"$work/fixture.bin"
    printf '[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\nWINDOW=0,0,900,600\r\nKANJI=TRUE\r\nREDNUM=41\r\nBLUENUM=42\r\nGREENNUM=43\r\nFONTNAME="IPAGothic"\r\nFONTHEIGHT=16\r\nFONTWIDTH=8\r\n' \
        >"$KARVEN_INI"
    # The document comes once the window manager has placed the frame: the
    # layout line then gives the dump's final place on the screen.
    "$karven" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    sleep 0.5
    "$karven" "$work/fixture.bin"
    # A new document window opens at its standard size.
    wait_count '^repaint-all ' 1
    # Each step of the selection repaints the dump once.
    keys "$frame" shift+Right shift+Right shift+Right shift+Right
    wait_count '^repaint-all ' 5
    sleep 0.5  # the last picture reaches the X server
    read -r _ x y cw h n < <(grep '^layout ' "$KARVEN_TRACE" | tail -1)
    [ -n "${n:-}" ] || fail "no layout in the trace"
    "$screen_check" grab "$work/screen.png" || fail "no screenshot"
    # The caret blinks on byte 4: its block (hexadecimal cell 4) and its
    # underline (character cell 4) are left out, with the pixel each reaches
    # into the cell to the right and the row below.
    c=$((3 * n + 4))
    args=("$work/screen.png" "$here/reference/dump.png" "$x" "$y" "$cw" "$h" "$n" 3
          0:12 0:13 0:14 1:12 1:13 1:14 0:$c 0:$((c + 1)) 1:$c 1:$((c + 1)))
    if [ "${E2E_UPDATE:-0}" = 1 ]; then
        mkdir -p "$here/reference"
        "$screen_check" compare "${args[@]}" --update || fail "cannot write the reference"
    else
        "$screen_check" compare "${args[@]}" ||
            fail "the dump on screen differs from tests/e2e/reference/dump.png (cells named above; screenshot kept as $work/screen.png only while the test runs)"
    fi
    ;;
close-modified)
    # Nothing types into a document yet, so a document is made "modified" by
    # a Save as that fails: its name is a link that leads nowhere.
    ln -s "$work/nowhere/doc.bin" "$work/doc.bin"
    "$karven" &
    pid=$!
    pids+=($pid)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    modified_document() {  # New file, then a Save as that cannot write
        keys "$frame" alt+f n
        keys "$frame" alt+f a
        local dialog
        dialog=$(wait_window 'Save as') || exit 1
        xdotool windowfocus --sync "$dialog"
        xdotool type --delay 20 "$work/doc.bin"
        xdotool key Return
        # A name that does not exist yet is asked about first; Yes.
        wait_trace '^box .*doc\.bin This file does not exist\. Create the file\?$'
        sleep 0.3
        xdotool key Return
        dismiss_box "Can't write in file."
        # The failed save leaves the new name, modified, in the title.
        wait_trace '^title doc\.bin\*$'
    }
    # A box without a caption has no title to find it by: it is the program's
    # other visible window (the display is ours alone).
    dismiss_box() {
        wait_trace "^box $1"
        local box="" w
        for _ in $(seq 50); do
            for w in $(xdotool search --onlyvisible --class karven 2>/dev/null); do
                [ "$w" != "$frame" ] && box=$w
            done
            [ -n "$box" ] && break
            sleep 0.2
        done
        [ -n "$box" ] || fail "no box \"$1\" on the screen"
        [[ "$(xdotool getwindowname "$box")" != *karven* ]] || fail "the box \"$1\" has a caption"
        keys "$box" Return
        sleep 0.3
    }
    answer_close() {  # Close, then answer the question with the given key
        keys "$frame" alt+f c
        local question
        question=$(wait_window 'doc\.bin') || exit 1
        keys "$question" "$1"
        sleep 0.5
    }
    modified_document
    answer_close Escape          # Cancel: the window stays ...
    answer_close alt+n           # ... and is asked about again; No closes it
    wait_count '^mdi-closed ' 1
    [ ! -e "$work/doc.bin" ] || fail "No saved the document"

    modified_document
    answer_close alt+y           # Yes, but the save fails again: the window stays
    dismiss_box "Can't write in file."
    # The save ran under the wait cursor, which was back before its message.
    grep -E '^(cursor|box Can)' "$KARVEN_TRACE" | tail -3 | tr '\n' '|' |
        grep -q "^cursor wait|cursor normal|box Can't write in file.|$" ||
        fail "the failed save's wait cursor and message came in the wrong order"
    rm "$work/doc.bin"
    answer_close alt+y           # Yes with a save that works: saved and closed
    wait_count '^mdi-closed ' 2
    [ -e "$work/doc.bin" ] || fail "Yes did not save the document"
    [ "$(grep -c '^box Overwrite ?' "$KARVEN_TRACE")" -eq 4 ] || fail "expected four close questions"
    ;;
part-edit)
    # The editor writes a shorter block over the copy, then records its
    # arguments (one line each).
    cat >"$work/editor.sh" <<'EDITOR'
#!/bin/sh
printf 'BM\n\000ED' >"$1"
printf '%s\n' "$@" >"$(dirname "$0")/editor.args"
EDITOR
    chmod +x "$work/editor.sh"
    printf '[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\n[EDIT:Block]\r\nEXTENSION=BLK\r\nKEY=BM\r\nSIZEPOSITION=2\r\nSIZETYPE=WORD\r\nEDITER="%s"\r\n@Size:2,W\r\n' \
        "$work/editor.sh" >"$KARVEN_INI"
    # A block of 10 bytes at offset 2: "BM", its length 000AH, six bytes.
    printf 'xxBM\n\000\001\002\003\004\005\006yy' >"$work/part.bin"
    mkdir -m 700 "$work/tmp"
    TMPDIR=$work/tmp "$karven" "$work/part.bin+2" &
    pids+=($!)
    wait_trace '^title .*part\.bin\(RO\)$'
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    keys "$frame" shift+F5
    wait_trace '^header-buttons disabled '  # opened by name: editing disabled
    keys "$frame" shift+F6
    wait_trace '^header-buttons enabled '
    read -r _ _ ex ey ew eh rx ry rw rh < <(grep '^header-buttons enabled ' "$KARVEN_TRACE" | tail -1)
    [ -n "${rh:-}" ] || fail "no button places in the trace"
    click_at $((ex + ew / 2)) $((ey + eh / 2))  # Editer
    for _ in $(seq 100); do [ -s "$work/editor.args" ] && break; sleep 0.1; done
    [ -s "$work/editor.args" ] || fail "the editor did not run"
    copy=$(cat "$work/editor.args")
    [[ "$copy" == "$work/tmp/"*/~qltmp00.BLK ]] || fail "the editor got \"$copy\""
    # The user comes back to the program: the question, once.
    xdotool windowminimize --sync "$frame"
    sleep 0.3
    xdotool windowactivate --sync "$frame" >/dev/null 2>&1
    wait_trace '^box Reload modification by other editer\.$'
    question=$(wait_window "^$work/part\\.bin\$") || exit 1
    keys "$question" alt+y
    wait_trace '^title .*part\.bin\*$'
    click_at $((rx + rw / 2)) $((ry + rh / 2))  # Return
    for _ in $(seq 50); do [ -e "$copy" ] || break; sleep 0.1; done
    [ ! -e "$copy" ] || fail "Return left the copy behind"
    keys "$frame" shift+F12
    wait_trace '^title .*part\.bin$'
    printf 'xxBM\n\000ED\003\004\005\006yy' | cmp - "$work/part.bin" ||
        fail "the file on disk is not the edited one"
    [ "$(grep -c '^box Reload' "$KARVEN_TRACE")" -eq 1 ] || fail "the question came more than once"
    ;;
toolbar)
    "$karven" "$work/first.bin" &
    pids+=($!)
    wait_trace '^title .*first\.bin\(RO\)$'
    "$karven" "$work/second.bin"
    wait_trace '^title .*second\.bin\(RO\)$'
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    xdotool windowactivate --sync "$frame" >/dev/null 2>&1
    wait_trace '^button 403 '
    sleep 0.3
    # Each button: held, it shows the pressed look (its top-left inner pixel
    # turns from white to grey); released over it, the frame runs its command.
    # Close comes last: it takes the document the others work on.
    # The buttons' places are given in the frame's window, which the window
    # manager may have moved after they were painted.
    read -r _ fx fy _ < <(grep '^window-origin .* Orlune Binery Editer$' "$KARVEN_TRACE" | tail -1)
    for id in 100 103 208 209 216 213 212 403 102; do
        read -r _ _ bx by < <(grep "^button $id " "$KARVEN_TRACE" | tail -1)
        bx=$((fx + bx)) by=$((fy + by))
        [ "$("$screen_check" pixel $((bx + 1)) $((by + 1)))" = "255 255 255" ] ||
            fail "button $id does not look raised"
        shown=$(grep -cE '^(dialog|box) ' "$KARVEN_TRACE")
        xdotool mousemove $((bx + 8)) $((by + 8)) mousedown 1
        sleep 0.3
        [ "$("$screen_check" pixel $((bx + 1)) $((by + 1)))" = "128 128 128" ] ||
            fail "button $id held does not look pressed"
        xdotool mouseup 1
        wait_trace "^command $id\$"
        if [ "$id" = 100 ]; then
            dialog=$(wait_window 'Select files') || exit 1
            keys "$dialog" Escape
        fi
        # A command that asks (Find) or answers (a comparison's box) is sent
        # away with Esc before the next button.
        sleep 0.5
        if [ "$(grep -cE '^(dialog|box) ' "$KARVEN_TRACE")" -gt "$shown" ]; then
            xdotool key --window "$(xdotool getactivewindow)" Escape
            sleep 0.5
        fi
    done
    # Next window brought first.bin back to the front; Close closed it.
    [ "$(grep '^title ' "$KARVEN_TRACE" | grep -c 'first\.bin')" -ge 2 ] ||
        fail "Next window did not activate the other document"
    wait_trace '^mdi-closed .*first\.bin'
    ;;
mdi)
    printf 'third' >"$work/third.bin"
    "$karven" "$work/first.bin" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_trace '^mdi-active first\.bin'
    "$karven" "$work/second.bin"
    "$karven" "$work/third.bin"
    wait_trace '^mdi-active third\.bin'
    sleep 0.5
    # New windows open laid out and wholly in view.
    in_view 'first\.bin\(RO\)' 'second\.bin\(RO\)' 'third\.bin\(RO\)'
    read -r fx fy < <(position_of "$frame")
    read -r fw fh < <(xdotool getwindowgeometry "$frame" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    ((fx >= 0 && fy >= 0 && fx + fw <= 1280 && fy + fh <= 1024)) ||
        fail "the frame at $fx,$fy ${fw}x$fh is not on the screen"

    # Tile: every window gets a layout for its new size, not the active one only.
    keys "$frame" alt+w t
    wait_trace '^command 401$'
    laid_out_since '^command 401$' 'first.bin(RO)' 'second.bin(RO)' 'third.bin(RO)'
    in_view 'first\.bin\(RO\)' 'second\.bin\(RO\)' 'third\.bin\(RO\)'
    # A click into an inactive document activates it.
    read -r x y w h _ < <(place_of 'first\.bin\(RO\)')
    click_at $((x + w / 2)) $((y + h / 2))
    [ "$(grep '^mdi-active ' "$KARVEN_TRACE" | tail -1)" = "mdi-active first.bin(RO)" ] ||
        fail "a click into first.bin did not activate it"

    # Cascade: each window a caption lower, none shrunk to a caption, all laid out.
    keys "$frame" alt+w c
    wait_trace '^command 400$'
    laid_out_since '^command 400$' 'first.bin(RO)' 'second.bin(RO)' 'third.bin(RO)'
    sleep 0.3
    in_view 'first\.bin\(RO\)' 'second\.bin\(RO\)' 'third\.bin\(RO\)'
    # A click on the caption of a window underneath activates it.
    read -r x y w h _ < <(place_of 'second\.bin\(RO\)')
    click_at $((x + 40)) $((y + 8))
    [ "$(grep '^mdi-active ' "$KARVEN_TRACE" | tail -1)" = "mdi-active second.bin(RO)" ] ||
        fail "a click on the caption of second.bin did not activate it"

    # Ctrl+F6 goes to the window active before (first.bin), Ctrl+F4 closes it.
    keys "$frame" ctrl+F6
    sleep 0.3
    [ "$(grep '^mdi-active ' "$KARVEN_TRACE" | tail -1)" = "mdi-active first.bin(RO)" ] ||
        fail "Ctrl+F6 did not step to first.bin"
    keys "$frame" ctrl+F4
    wait_trace '^mdi-closed first\.bin'
    ;;
twelve-copies)
    # Twelve copies started at once hand over their files while the running
    # copy is busy loading a large (sparse) file, longer than a copy waits
    # for one reply.
    # The load may well end sooner than that on a fast machine, so the
    # running copy is also stopped outright for three seconds meanwhile.
    truncate -s 384M "$work/big.bin"
    "$karven" &
    runner=$!
    pids+=($runner)
    wait_window 'Orlune Binery Editer' >/dev/null
    "$karven" "$work/big.bin" || fail "the copy handing over big.bin failed"
    kill -STOP "$runner"
    starters=()
    for i in $(seq 12); do
        printf '%s' "$i" >"$work/n$i.bin"
        timeout 60 "$karven" "$work/n$i.bin" &
        starters+=($!)
    done
    sleep 3
    kill -CONT "$runner"
    for pid in "${starters[@]}"; do wait "$pid" || fail "a copy ended with status $?"; done
    wait_trace '^mdi-active big\.bin' 60
    for i in $(seq 12); do wait_trace "^mdi-active n$i\.bin\(RO\)$" 60; done
    ;;
twelve-at-once)
    # Twelve copies started together with none running: one runs, the
    # others hand their files to it; the running one stays.
    for i in $(seq 12); do printf '%s' "$i" >"$work/n$i.bin"; done
    starters=()
    for i in $(seq 12); do
        "$karven" "$work/n$i.bin" &
        starters+=($!)
        pids+=($!)
    done
    for i in $(seq 12); do wait_trace "^mdi-active n$i\.bin\(RO\)$" 60; done
    sleep 1
    running=0
    for pid in "${starters[@]}"; do kill -0 "$pid" 2>/dev/null && running=$((running + 1)); done
    [ "$running" = 1 ] || fail "$running copies run, not one"
    ;;
names)
    # "+" and "[" in folder and file names are names; a caret suffix is only
    # a whole number after the last one.
    dir="$work/c++/[x]"
    mkdir -p "$dir"
    printf 'report' >"$dir/report+final.bin"
    printf 'numbers' >"$dir/data[1].bin"
    printf 'suffix' >"$dir/jump.bin"
    printf 'decoy' >"$work/c"
    # An option after the file does not turn the start into the dump tool.
    (cd "$dir" && exec "$karven" 'report+final.bin' --kanji) &
    pids+=($!)
    wait_trace '^title report\+final\.bin\(RO\)$'
    # A file named like an option comes after "--".
    printf 'dashes' >"$work/--help"
    (cd "$work" && "$karven" -- --help) || fail "karven -- --help failed"
    wait_trace '^title --help\(RO\)$'
    "$karven" "$dir/data[1].bin"
    wait_trace '^title data\[1\]\.bin\(RO\)$'
    (cd "$dir" && "$karven" 'jump.bin+0x3')
    wait_trace '^title jump\.bin\(RO\)$'
    grep -q '^title c(\(RO\))?$' "$KARVEN_TRACE" && fail "a name was cut at a \"+\""
    # Other spellings of an open file activate its window; none opens again.
    windows=$(grep -c '^mdi-place DATA WINDOW ' "$KARVEN_TRACE")
    (cd "$dir" && "$karven" "./data[1].bin" && "$karven" "../[x]//data[1].bin")
    sleep 1
    [ "$(grep -c '^mdi-place DATA WINDOW ' "$KARVEN_TRACE")" = "$windows" ] ||
        fail "another spelling of data[1].bin opened a second window"
    [ "$(grep '^mdi-active ' "$KARVEN_TRACE" | tail -1)" = 'mdi-active data[1].bin(RO)' ] ||
        fail "the open window of data[1].bin was not activated"
    ;;
help-keys)
    "$karven" "$work/first.bin" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_trace '^title first\.bin\(RO\)$'
    keys "$frame" alt+h c
    help=$(wait_window '^Help$') || exit 1
    # Editor keys typed in the help viewer stay there: no open dialog, no
    # document closed.
    opens=$(grep -c '^command 100$' "$KARVEN_TRACE")
    keys "$help" ctrl+F12 ctrl+F4 ctrl+F6 F4
    sleep 0.5
    [ "$(grep -c '^command 100$' "$KARVEN_TRACE")" = "$opens" ] ||
        fail "Ctrl+F12 in the help viewer opened a file"
    grep -q '^mdi-closed ' "$KARVEN_TRACE" && fail "Ctrl+F4 in the help viewer closed a document"
    # The same key in the frame does its command.
    keys "$frame" ctrl+F12
    wait_window 'Select files' >/dev/null
    ;;
save-status)
    # The stored rectangle comes back unchanged: saving twice, and again
    # after a restart, writes the same WINDOW line.
    printf '[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\nWINDOW=30,40,700,500\r\n' >"$KARVEN_INI"
    window_line() { tr -d '\r' <"$KARVEN_INI" | grep '^WINDOW='; }
    # The window manager has placed the frame (it moves it from 0,0 to its
    # place), and a moment has passed for any further move.
    placed() {
        wait_trace '^window-origin [1-9][0-9]* [1-9][0-9]* Orlune Binery Editer$'
        sleep 0.5
    }
    save_status() {
        local before
        before=$(stat -c %Y.%s "$KARVEN_INI")
        keys "$frame" alt+o s
        for _ in $(seq 50); do
            [ "$(stat -c %Y.%s "$KARVEN_INI")" != "$before" ] && break
            sleep 0.1
        done
        sleep 0.2
    }
    "$karven" &
    pid=$!
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    placed
    save_status
    first=$(window_line)
    [ "$first" = "WINDOW=30,40,700,500" ] || fail "saved $first for WINDOW=30,40,700,500"
    save_status
    [ "$(window_line)" = "$first" ] || fail "the second save wrote $(window_line), the first $first"
    kill "$pid"
    wait "$pid" 2>/dev/null
    : >"$KARVEN_TRACE"
    "$karven" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    placed
    save_status
    [ "$(window_line)" = "$first" ] || fail "after a restart $(window_line), before $first"

    # A first start writes the place the window manager gave the frame.
    kill "${pids[-1]}"
    wait "${pids[-1]}" 2>/dev/null
    rm -f "$KARVEN_INI"
    "$karven" 2>"$work/first-start.err" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer' 30) ||
        fail "no frame on a first start; its errors: $(cat "$work/first-start.err")"
    for _ in $(seq 50); do [ -s "$KARVEN_INI" ] && break; sleep 0.1; done
    read -r fx fy < <(position_of "$frame")
    IFS=, read -r wx wy _ < <(window_line | cut -d= -f2)
    # xdotool gives the window's own top left, inside the decorations.
    ((wx <= fx && wy <= fy && fx - wx < 20 && fy - wy < 60)) ||
        fail "first start wrote $(window_line), the frame is at $fx,$fy"
    ;;
font-dialog)
    # The font dialog opens on the display font (here a face that is missing,
    # drawn with the Japanese fallback) and OK without a change keeps it.
    printf '[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\nFONTNAME="No Such Face"\r\nFONTHEIGHT=16\r\nFONTWIDTH=8\r\nFONTWEIGHT=400\r\nFONTITALIC=0\r\n' >"$KARVEN_INI"
    "$karven" "$work/first.bin" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_trace '^title first\.bin\(RO\)$'
    fonts() { tr -d '\r' <"$KARVEN_INI" | grep '^FONT' | tr '\n' ' '; }
    before=$(fonts)
    keys "$frame" alt+o d
    dialog=$(wait_window 'Select Font') || exit 1
    keys "$dialog" Return
    sleep 0.5
    keys "$frame" alt+o s
    sleep 1
    [ "$(fonts)" = "$before" ] || fail "OK on the untouched font dialog changed $before into $(fonts)"
    ;;
wheel)
    # The wheel over the dump scrolls it: the address column moves on.
    head -c 65536 /dev/zero >"$work/zeros.bin"
    "$karven" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    sleep 0.5
    "$karven" "$work/zeros.bin"
    wait_count '^repaint-all ' 1
    sleep 0.5
    read -r _ x y cw h n < <(grep '^layout ' "$KARVEN_TRACE" | tail -1)
    "$screen_check" grab "$work/before.png" || fail "no screenshot"
    xdotool mousemove $((x + 10 * cw)) $((y + 5 * h)) click 5
    sleep 0.5
    "$screen_check" grab "$work/after.png" || fail "no screenshot"
    # The dump region before is the reference for the one after; only the
    # address part is looked at (the caret blinks in the data part).
    "$screen_check" compare "$work/before.png" "$work/region.png" "$x" "$y" "$cw" "$h" "$n" 3 \
        --update || fail "no picture of the dump"
    "$screen_check" compare "$work/after.png" "$work/region.png" "$x" "$y" "$cw" "$h" "$n" 3 \
        2>"$work/differences" && fail "the wheel did not scroll the dump"
    grep -q '^row 0 (address 00000000), address part' "$work/differences" ||
        fail "the wheel did not move the addresses: $(head -3 "$work/differences")"
    ;;
selection-keys)
    # Keys that move nothing and type nothing end a selection as every other
    # key does; each end repaints the dump.
    "$karven" "$work/first.bin" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_count '^repaint-all ' 1
    count=1
    for key in comma Caps_Lock bracketleft; do
        keys "$frame" shift+Right
        count=$((count + 1))
        wait_count '^repaint-all ' $count
        keys "$frame" "$key"
        count=$((count + 1))
        wait_count '^repaint-all ' $count
    done
    keys "$frame" Caps_Lock  # the lock back off
    ;;
lf-settings)
    # Settings written with LF line ends by a text editor: read whole, so
    # this is no first start (no About box) and the file is not rewritten.
    printf '[PARAMETER]\nINIT=1\nLANGUAGE=ENGLISH\nREDNUM=41\n' >"$KARVEN_INI"
    cp "$KARVEN_INI" "$work/settings.before"
    "$karven" "$work/first.bin" &
    pids+=($!)
    wait_trace '^title .*first\.bin\(RO\)$'
    wait_count '^repaint-all ' 1
    sleep 0.5
    ! grep -q '^dialog KARVENABOUTBOX' "$KARVEN_TRACE" || fail "the About box of a first start came"
    cmp -s "$KARVEN_INI" "$work/settings.before" || fail "the settings file was rewritten"
    ;;
display-bytes)
    "$karven" "$work/first.bin" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_trace '^layout .* 16$'
    # Option > Display bytes: the edit shows 10, selected; 20 replaces it.
    keys "$frame" alt+o b
    dialog=$(wait_window '^Display Bytes$') || exit 1
    keys "$dialog" 2 0 Return
    wait_trace '^dialog-end KARVENDISPBYTEBOX_E'
    wait_trace '^layout .* 32$'
    # 41 (65 bytes) is dropped without a word, and Tab from the edit reaches
    # OK and then Cancel, which Return presses: nothing changes either time.
    keys "$frame" alt+o b
    dialog=$(wait_window '^Display Bytes$') || exit 1
    keys "$dialog" 4 1 Return
    wait_count '^dialog-end KARVENDISPBYTEBOX_E' 2
    keys "$frame" alt+o b
    dialog=$(wait_window '^Display Bytes$') || exit 1
    keys "$dialog" 4 Tab Tab Return
    wait_count '^dialog-end KARVENDISPBYTEBOX_E' 3
    sleep 0.5
    ! grep -qE '^layout .* (4|65)$' "$KARVEN_TRACE" || fail "a dropped width was applied"
    ! grep -q '^box ' "$KARVEN_TRACE" || fail "a box was shown"
    ;;
edit-save | edit-clipboard)
    printf '0123456789ABCDEF' >"$work/fixture.bin"
    cp "$work/fixture.bin" "$work/edit.bin"
    "$karven" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    # Open the copy with the read-only box cleared: from the name, the focus
    # passes the type of files, Open and Cancel before it reaches the box.
    open_by_dialog "$frame" "$work/edit.bin" Tab Tab Tab Tab space Return
    wait_trace '^title .*edit\.bin$'
    grep -q '^title .*edit\.bin(RO)$' "$KARVEN_TRACE" && fail "opened with editing disabled"
    sleep 0.5
    saved_title() {  # Shift+F12, then the title without its "*"
        local titles
        titles=$(grep -c '^title .*edit\.bin$' "$KARVEN_TRACE")
        keys "$frame" shift+F12
        wait_count '^title .*edit\.bin$' $((titles + 1))
    }
    if [ "$flow" = edit-save ]; then
        # Hex digits over bytes 0 and 1, text over 2 and 3, a Japanese
        # character over 4 and 5 (two bytes), then insert mode: Z at 6.
        keys "$frame" 4 1 4 2 Tab
        type_chars 'xyあ'
        wait_trace '^status .*modify'
        keys "$frame" Insert
        wait_trace '^status .*\|INS$'
        type_chars 'Z'
        # Select three bytes (6, 7, 8 of the original) and delete them; undo
        # the delete and the insert, redo the insert.
        keys "$frame" shift+Right shift+Right Delete
        sleep 0.5
        keys "$frame" alt+BackSpace alt+BackSpace shift+alt+BackSpace
        sleep 0.5
        saved_title
        printf 'ABxy\x82\xa0Z6789ABCDEF' >"$work/expected.bin"
    else
        # Copy four bytes in the hexadecimal column, then three in the
        # character column, and read each from the desktop's clipboard.
        keys "$frame" shift+Right shift+Right shift+Right ctrl+Insert
        sleep 0.5
        [ "$(xclip -o -selection clipboard)" = 30313233 ] ||
            fail "hexadecimal copy gave \"$(xclip -o -selection clipboard)\""
        keys "$frame" Tab shift+Right shift+Right ctrl+Insert
        sleep 0.5
        [ "$(xclip -o -selection clipboard)" = 345 ] ||
            fail "character copy gave \"$(xclip -o -selection clipboard)\""
        # Text of another program, pasted over bytes 5 on; é has no
        # Shift-JIS form and becomes "?".
        printf 'h\xc3\xa9llo' | xclip -selection clipboard -i
        sleep 0.3
        keys "$frame" shift+Insert
        wait_trace '^title .*edit\.bin\*$'
        saved_title
        printf '01234h?lloABCDEF' >"$work/expected.bin"
        # Image copy of the whole document (made when xclip asks for it) is
        # the dump of the saved file.
        keys "$frame" alt+e g
        sleep 0.5
        xclip -o -selection clipboard >"$work/image.txt"
        "$karven" --dump "$work/edit.bin" --utf8 | cmp - "$work/image.txt" ||
            fail "image copy gave: $(cat "$work/image.txt")"
    fi
    cmp "$work/edit.bin" "$work/expected.bin" ||
        fail "saved bytes: $(od -An -tx1 "$work/edit.bin")"
    ;;
find)
    # 日本 (93 FA 96 7B) at 3 and 13H, CR LF at 0CH and 18H.
    printf 'abc\x93\xfa\x96\x7b def \x0d\x0a ghi \x93\xfa\x96\x7b \x0d\x0a' >"$work/find.bin"
    printf 'MENUBAR=TRUE\r\n' >>"$KARVEN_INI"  # the button bar
    "$karven" "$work/find.bin" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_trace '^layout '
    wait_trace '^button 209 '
    # In the character column a typed Japanese word is searched for as its
    # Shift-JIS bytes.
    keys "$frame" Tab ctrl+F3
    dialog=$(wait_window '^Search strings$') || exit 1
    type_text "$dialog" '日本'
    keys "$dialog" Return
    caret_at 1 "3 2"
    keys "$frame" F3
    caret_at 2 "13 2"
    keys "$frame" shift+F3
    caret_at 3 "3 2"
    click_button 209  # Find next
    caret_at 4 "13 2"
    click_button 216  # Find back
    caret_at 5 "3 2"
    # In the hexadecimal column the text is read as digits; the dialog comes
    # from the toolbar's Find button this time.
    keys "$frame" Tab
    click_button 208
    dialog=$(wait_window '^Search strings$') || exit 1
    type_text "$dialog" '0d0a'
    keys "$dialog" Return
    caret_at 6 "C 0"
    keys "$frame" F3
    caret_at 7 "18 0"
    keys "$frame" shift+F3
    caret_at 8 "C 0"
    keys "$frame" F3 F3
    wait_trace "^box Can't found"
    dismiss '^Find result$'
    caret_at 10 "18 0"
    grep -q '^cursor wait' "$KARVEN_TRACE" || fail "no wait cursor over the scans"
    ;;
jump-marks)
    head -c 256 /dev/zero >"$work/zeros.bin"
    "$karven" "$work/zeros.bin" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_trace '^layout '
    keys "$frame" F4
    dialog=$(wait_window '^Jump$') || exit 1
    type_text "$dialog" '+10'
    keys "$dialog" Return
    caret_at 1 "10 0"
    # Marks at 10H and 12H, each repainting the dump; F2 visits them in order
    # and wraps to the lowest.
    repaints=$(grep -c '^repaint-all ' "$KARVEN_TRACE")
    keys "$frame" ctrl+F2 Right Right ctrl+F2
    wait_count '^repaint-all ' $((repaints + 2))
    keys "$frame" F2
    caret_at 2 "10 0"
    keys "$frame" F2
    caret_at 3 "12 0"
    ! grep -q '^box ' "$KARVEN_TRACE" || fail "a box was shown"
    ;;
compare)
    printf '0123456789' >"$work/a.bin"
    printf '0123x567y9' >"$work/b.bin"
    printf 'MENUBAR=TRUE\r\n' >>"$KARVEN_INI"  # the button bar
    "$karven" "$work/a.bin" &
    pids+=($!)
    wait_trace '^title .*a\.bin\(RO\)$'
    timeout 20 "$karven" "$work/b.bin" || fail "second start did not end cleanly"
    wait_trace '^title .*b\.bin\(RO\)$'
    wait_trace '^button 212 '
    # Both carets move to each difference after the active caret.
    click_button 212
    caret_at 2 "4 0"
    grep '^caret ' "$KARVEN_TRACE" | head -2 | grep -q 'a\.bin 4 0' || fail "a.bin stayed"
    click_button 212
    caret_at 4 "8 0"
    click_button 212
    wait_trace "^box No difference\."
    dismiss '^Compare$'
    ;;
colour)
    printf 'ABCDEFGH' >"$work/letters.bin"
    "$karven" "$work/letters.bin" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_trace '^layout '
    # Option > Color: 42 blue (the caret's block stands on 41).
    keys "$frame" alt+o c
    dialog=$(wait_window '^Data color$') || exit 1
    type_text "$dialog" '42'
    keys "$dialog" Return
    wait_trace '^dialog-end KARVENCOLORTEXTBOX_E'
    wait_count '^repaint-all ' 2
    sleep 0.5  # the picture reaches the X server
    read -r _ x y cw h _ < <(grep '^layout ' "$KARVEN_TRACE" | tail -1)
    "$screen_check" grab "$work/screen.png" || fail "no screenshot"
    blue() { "$screen_check" ink "$work/screen.png" "$x" "$y" "$cw" "$h" 0 "$1" 0000ff; }
    blue 1 || fail "the byte 42 is not drawn blue"
    ! blue 2 2>/dev/null || fail "the byte 43 is drawn blue as well"
    ;;
execute)
    # A private desktop whose default application for plain text records its
    # arguments, one a line.
    export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
    mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/args.tmp" && mv "%s/args.tmp" "%s/args.txt"\n' \
        "$work" "$work" "$work" >"$work/record.sh"
    chmod 755 "$work/record.sh"
    printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nMimeType=text/plain;\n' \
        "$work/record.sh" >"$XDG_DATA_HOME/applications/karven-record.desktop"
    printf '[Default Applications]\ntext/plain=karven-record.desktop\n' \
        >"$XDG_CONFIG_HOME/mimeapps.list"
    name="$work/-a \$(x) 'q'.txt"
    printf 'plain text\n' >"$name"
    "$karven" "$name" &
    pids+=($!)
    frame=$(wait_window 'Orlune Binery Editer') || exit 1
    wait_trace '^layout '
    keys "$frame" F5
    for _ in $(seq 100); do [ -e "$work/args.txt" ] && break; sleep 0.1; done
    [ "$(cat "$work/args.txt" 2>/dev/null)" = "$name" ] ||
        fail "the program got \"$(cat "$work/args.txt" 2>/dev/null)\", not the path as one argument"
    ! grep -q '^box ' "$KARVEN_TRACE" || fail "a box was shown"
    ;;
*)
    fail "unknown flow"
    ;;
esac
[ -n "${E2E_SHOW_TRACE:-}" ] && cat "$KARVEN_TRACE"
echo "ok: $flow"
