#!/usr/bin/env bash
# End to end: the stand-in host opens the picker on a virtual X server and
# xdotool plays the user. One case per call:
#   picker_e2e.sh BUILD_DIR select|escape|placement|drag|keys|keys-short|no-window|nested|
#                           update|host-input-select|host-input-escape|
#                           host-input-wm|host-window-gone|placement-bottom|
#                           placement-corner|placement-frame-bottom|
#                           placement-frame-top|placement-frame-user-move
# select, escape, placement, nested and update start from a user who left one
# chip selected in My palette; drag starts from an empty My palette and fills
# it from the card roller. keys: the same from an empty My palette by keyboard
# alone: Down to the card's second colour, Insert puts it into My palette,
# Tab to My palette, Return uses it. keys-short: the same main job in three
# keys: Down, Insert (the colour goes into My palette as its one selected
# chip) and Ctrl+Return ("Use this colour" from anywhere). nested: a GLib timeout of the host calls both
# exports again while the picker is open, then the user selects. update: an
# update of the shown collection's file is renamed over it while the picker
# is open; the host reads its texts again and opens a second picker, which
# shows the new file's title, texts and product-code setting.
# host-input-*: the user clicks the host window beside the open picker,
# closes the picker ("Use this colour", Escape, or the window manager's close
# under evilwm) and clicks the host window again; the host counts the clicks.
# host-window-gone: a host timer destroys the host window under the open
# picker, then the user selects.
# placement-*: the host window at the screen's bottom edge, in its
# bottom-right corner, or at its bottom or top edge under twm, which frames
# the picker with a title bar: the picker, with its frame, lies on the
# screen, as close to the host window's centre as that allows.
# placement-frame-user-move: under twm, once the picker has settled, the
# user moves it partly off the screen; it stays where the user put it.
set -euo pipefail
build=$1
case_name=$2

source "$(dirname "$0")/../../scripts/lib/e2e-case.sh"
e2e_case_folder "$build" velmar-e2e

# A user who left one chip selected in My palette; the drag case seeds a
# settings file of its own and starts the host on an empty one.
seed_config=$XDG_CONFIG_HOME
seed_options=(--cell 0,0)
case "$case_name" in
drag) seed_config="$work/seed-config" ;;
# The colour below the first one of the card the picker opens on.
keys | keys-short) seed_config="$work/seed-config" seed_options+=(--row-index 2) ;;
esac
mapfile -t seed < <(XDG_CONFIG_HOME=$seed_config QT_QPA_PLATFORM=offscreen \
    "$build/tools/settings-seed/velmar-settings-seed" "${seed_options[@]}" 2>/dev/null)
read -r red green blue <<<"${seed[0]}"
expected_name=${seed[1]}
read -r button_x button_y <<<"${seed[2]}"
read -r chip_x chip_y <<<"${seed[3]}"
read -r cell_x cell_y <<<"${seed[4]}"
tabs_to_palette=${seed[6]}

scripts=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)
# In a sanitizer build, LeakSanitizer's exit-time scan of the host process
# crashes in its own tracer after an X11 drag; leaks are checked by the
# in-process suites instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
collection_file="$work/share/Delvo Prane/Chromary/SQLite/Contents/Resources/norhaven.db"
export build case_name work button_x button_y chip_x chip_y cell_x cell_y tabs_to_palette scripts collection_file
# The host's call that was announced and never returned, if any.
pending_call() {
    awk '/^@calling /{p=substr($0, 10)} /^@returned /{p=""} END{print p}' "$work/host.log" 2>/dev/null || true
}
show_host_output() {
    local pending
    pending=$(pending_call)
    [ -z "$pending" ] || echo "FAIL: e2e $case_name: $pending did not return" >&2
    echo "--- host stdout" >&2
    cat "$work/host.log" >&2 || true
    echo "--- host stderr" >&2
    cat "$work/host.err" >&2 || true
}
if ! bash "$scripts/virtual-x-run.sh" -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    # A picker closed by itself (a key held down on the server, repeating)
    # must not pass for one closed by the Escape sent next.
    picker_still_open() {
        xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable" && return 0
        echo "the picker closed before its Escape was sent" >&2
        return 1
    }
    host_options=(--key revit.selectcolor.button)
    [ "$case_name" = no-window ] && host_options+=(--no-window)
    [ "$case_name" = nested ] && host_options+=(--nested-call-after 1500)
    [ "$case_name" = update ] && host_options+=(--key color.palette.caption --calls 2 --texts-after-each-call)
    case "$case_name" in
    host-input-*) host_options+=(--count-clicks-for 4000) ;;
    host-window-gone) host_options+=(--destroy-window-after 1500) ;;
    placement-bottom | placement-frame-bottom) host_options+=(--window-geometry 1024x300+128+724) ;;
    placement-corner) host_options+=(--window-geometry 400x300+880+724) ;;
    placement-frame-top) host_options+=(--window-geometry 1024x300+128+0) ;;
    esac
    if [ "$case_name" = host-input-wm ]; then
        # A small window manager; its font must be one Xvfb has built in.
        evilwm --fn fixed >"$work/wm.log" 2>&1 &
        wm_pid=$!
        trap "kill $wm_pid 2>/dev/null || true" EXIT
        for _ in $(seq 1 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.1
        done
    fi
    case "$case_name" in
    placement-frame-*)
        # A manager that draws a title bar above every window, dialogs too;
        # its fonts must be ones Xvfb has built in.
        printf "%s\n" "TitleFont \"fixed\"" "ResizeFont \"fixed\"" "MenuFont \"fixed\"" "IconFont \"fixed\"" \
            "IconManagerFont \"fixed\"" NoGrabServer RandomPlacement DecorateTransients >"$work/twmrc"
        twm -f "$work/twmrc" >"$work/wm.log" 2>&1 &
        wm_pid=$!
        trap "kill $wm_pid 2>/dev/null || true" EXIT
        # twm is up once it has made its own windows on the root.
        for _ in $(seq 1 100); do
            xwininfo -root -children 2>/dev/null | grep -qE "^ +[1-9][0-9]* child" && break
            sleep 0.1
        done
        ;;
    esac
    "$build/tools/stand-in-host/velmar-stand-in-host" "${host_options[@]}" >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    if ! picker=$(bash "$scripts/picker-window.sh" "$host_pid"); then
        # Say what the host was doing, so that a rare failure can be read.
        if kill -0 "$host_pid" 2>/dev/null; then
            echo "the host is still running; its windows and threads:" >&2
            xwininfo -root -tree 2>&1 | grep -v "has no name" | head -40 >&2 || true
            if command -v gdb >/dev/null; then
                timeout 60 gdb -p "$host_pid" -batch -ex "thread apply all bt" 2>&1 | grep -E "^(Thread|#)" | head -120 >&2 || true
            fi
            kill "$host_pid" 2>/dev/null || true
        fi
        wait "$host_pid" && status=0 || status=$?
        echo "the host ended with status $status" >&2
        exit 1
    fi
    xdotool windowfocus --sync "$picker"
    case "$case_name" in
    select)
        xdotool mousemove --window "$picker" "$button_x" "$button_y"
        sleep 0.3
        xdotool click 1
        ;;
    escape)
        picker_still_open "$picker"
        xdotool key Escape
        ;;
    nested)
        # The nested call must come back on its own, with this picker the
        # only one open, and the user then selects in it.
        for _ in $(seq 1 300); do
            grep -q "^nested GetLocalizedString" "$work/host.log" && break
            sleep 0.1
        done
        pickers=0
        for window in $(xdotool search --onlyvisible --all --pid "$host_pid" --class chromary 2>/dev/null); do
            xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: 800x600" && pickers=$((pickers + 1))
        done
        echo "$pickers" >"$work/pickers"
        xdotool mousemove --window "$picker" "$button_x" "$button_y"
        sleep 0.3
        xdotool click 1
        ;;
    update)
        xdotool getwindowname "$picker" >"$work/title1"
        "$build/tests/e2e/velmar-e2e-file-update" "$collection_file" \
            "UPDATE LOCALE SET STRING = '"'"'New: '"'"' || STRING" \
            "UPDATE SETTING SET VALUE = 0 WHERE NAME = '"'"'export.color.name.append.product.code'"'"'"
        xdotool mousemove --window "$picker" "$button_x" "$button_y"
        sleep 0.3
        xdotool click 1
        # The host reads its texts again, then opens its next picker.
        for _ in $(seq 1 300); do
            grep -q "^after call 1: GetLocalizedString color.palette.caption" "$work/host.log" && break
            sleep 0.1
        done
        picker=$(bash "$scripts/picker-window.sh" "$host_pid")
        xdotool windowfocus --sync "$picker"
        xdotool getwindowname "$picker" >"$work/title2"
        xdotool mousemove --window "$picker" "$button_x" "$button_y"
        sleep 0.3
        xdotool click 1
        ;;
    drag)
        eval "$(xdotool getwindowgeometry --shell "$picker")"
        xdotool mousemove $((X + chip_x)) $((Y + chip_y))
        sleep 0.2
        xdotool mousedown 1
        # Past the drag distance in small steps, then over the cell.
        for step in 1 2 3 4 5 6 7 8; do
            xdotool mousemove $((X + chip_x + step * 4)) $((Y + chip_y + step * 2))
            sleep 0.05
        done
        xdotool mousemove $((X + cell_x - 2)) $((Y + cell_y - 2))
        sleep 0.3
        xdotool mousemove $((X + cell_x)) $((Y + cell_y))
        sleep 0.3
        xdotool mouseup 1
        sleep 0.5
        xdotool mousemove $((X + cell_x)) $((Y + cell_y)) click 1
        sleep 0.3
        xdotool mousemove $((X + button_x)) $((Y + button_y)) click 1
        ;;
    keys)
        # Each key pressed and released; the picker opens on the cards.
        sleep 0.5
        xdotool key --delay 150 Down Insert
        for _ in $(seq 1 "$tabs_to_palette"); do
            xdotool key --delay 100 Tab
        done
        xdotool key --delay 150 Return
        ;;
    keys-short)
        sleep 0.5
        xdotool key --delay 150 Down Insert ctrl+Return
        ;;
    host-input-*)
        host_window=$(sed -n "s/^host window: //p" "$work/host.log")
        click_host() {
            xdotool mousemove --window "$host_window" 40 40
            sleep 0.2
            for _ in 1 2 3; do
                xdotool click 1
                sleep 0.1
            done
        }
        # Beside the picker, over the host window.
        click_host
        case "$case_name" in
        host-input-select)
            xdotool mousemove --window "$picker" "$button_x" "$button_y"
            sleep 0.3
            xdotool click 1
            ;;
        host-input-escape)
            xdotool windowfocus --sync "$picker"
            picker_still_open "$picker"
            xdotool key Escape
            ;;
        host-input-wm)
            # evilwm closes the window under the pointer, as its close key asks.
            xdotool mousemove --window "$picker" 400 300
            sleep 0.3
            xdotool key ctrl+alt+Escape
            ;;
        esac
        for _ in $(seq 1 300); do
            grep -q "^host counting clicks" "$work/host.log" && break
            sleep 0.1
        done
        xdotool getwindowfocus >"$work/focus" 2>/dev/null || true
        click_host
        ;;
    host-window-gone)
        for _ in $(seq 1 300); do
            grep -q "^host window destroyed" "$work/host.log" && break
            sleep 0.1
        done
        # Where the host window was.
        xdotool mousemove 40 40 click 1
        sleep 0.3
        xdotool mousemove --window "$picker" "$button_x" "$button_y"
        sleep 0.3
        xdotool click 1
        ;;
    placement-frame-user-move)
        # Once the frame has settled, the user moves the picker so that it
        # reaches past the right and bottom edges of the screen.
        sleep 2.5
        xdotool windowmove --sync "$picker" 700 600
        sleep 0.5
        xwininfo -id "$picker" >"$work/moved.info"
        # Longer than the frame is waited for after a show.
        sleep 2.5
        xwininfo -id "$picker" >"$work/later.info"
        # twm gives the focus to the window under the pointer.
        xdotool mousemove --window "$picker" 400 300
        xdotool windowfocus --sync "$picker" key Escape
        ;;
    placement | no-window | placement-*)
        # The frame settles a moment after the picker maps.
        [ "$case_name" = placement ] || [ "$case_name" = no-window ] || sleep 2.5
        xwininfo -id "$picker" >"$work/picker.info"
        # The frame of the window manager: the ancestor just below the root.
        root=$(xwininfo -root | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")
        frame=$picker
        while :; do
            parent=$(xwininfo -children -id "$frame" | sed -n "s/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p")
            [ -z "$parent" ] || [ "$((parent))" = "$((root))" ] && break
            frame=$parent
        done
        xwininfo -id "$frame" >"$work/frame.info"
        host_window=$(sed -n "s/^host window: //p" "$work/host.log")
        if [ "$host_window" = none ]; then
            xwininfo -root >"$work/host.info"
        else
            xwininfo -id "$host_window" >"$work/host.info"
        fi
        xprop -id "$picker" WM_TRANSIENT_FOR >"$work/picker.transient"
        xdotool key Escape
        ;;
    esac
    # A picker that did not close on the action is closed, and the checks
    # below fail on what the host got.
    if ! timeout 40 tail --pid="$host_pid" -f /dev/null; then
        echo "the picker stayed open; closing it" >&2
        for _ in 1 2 3; do
            xdotool key Escape
            timeout 10 tail --pid="$host_pid" -f /dev/null && break
        done
        kill "$host_pid" 2>/dev/null || true
    fi
    wait "$host_pid"
'; then
    show_host_output
    exit 1
fi

log="$work/host.log"
cat "$log"
fail() {
    echo "FAIL: $*" >&2
    show_host_output
    exit 1
}
expect_line() {
    grep -qxF -- "$1" "$log" || fail "the host did not print: $1"
}

expect_line "ShowPickerDialog call 1: 1"
expect_line "caller bytes: intact"
case "$case_name" in
select | drag | keys | keys-short | host-input-select | host-window-gone)
    expect_line "colour bytes: $red $green $blue 0"
    expect_line "name: $expected_name"
    ;;&
host-input-*)
    expect_line "host clicks while picker open: 0"
    expect_line "host clicks after: 3"
    host_window=$(sed -n "s/^host window: //p" "$log")
    # Under the window manager the pointer decides the focus.
    if [ "$case_name" != host-input-wm ]; then
        focus=$(cat "$work/focus")
        [ "$((focus))" = "$((host_window))" ] || fail "the keyboard focus is on ${focus:-nothing}, not the host window $host_window"
    fi
    ;;&
host-input-escape | host-input-wm)
    expect_line "record: unchanged"
    ;;&
host-window-gone)
    expect_line "host window destroyed"
    ;;&
host-*)
    # A vanished window is no error of the host's, nor a line on its stderr.
    if grep -iE "x ?error|xcb|bad(window|match|value|drawable)|qt\.qpa" "$work/host.err"; then
        fail "the host printed X errors"
    fi
    ;;
nested)
    # Both nested calls return at once, timed inside the host; the bound
    # holds on two loaded cores under the sanitizers.
    [ -z "$(pending_call)" ] || fail "$(pending_call) did not return"
    while read -r took label; do
        [ "$took" -le 10000 ] || fail "$label took $took ms"
    done < <(sed -n 's/^@returned \(nested [A-Za-z]*\) after \([0-9]*\) ms$/\2 \1/p' "$log")
    grep -q "^@returned nested GetLocalizedString after" "$log" || fail "the host timed no nested call"
    expect_line "nested ShowPickerDialog: 0"
    expect_line "nested record: unchanged"
    text=$(sed -n "s/^GetLocalizedString revit.selectcolor.button: 1: //p" "$log")
    [ -n "$text" ] || fail "the host got no text before the picker"
    expect_line "nested GetLocalizedString revit.selectcolor.button: 1: $text"
    [ "$(cat "$work/pickers")" = 1 ] || fail "$(cat "$work/pickers") pickers were open during the nested call"
    expect_line "colour bytes: $red $green $blue 0"
    expect_line "name: $expected_name"
    ;;
escape)
    expect_line "record: unchanged"
    ;;
update)
    text_before() {
        sed -n "s/^GetLocalizedString $1: 1: //p" "$log"
    }
    caption=$(text_before color.palette.caption)
    button=$(text_before revit.selectcolor.button)
    [ -n "$caption" ] && [ -n "$button" ] || fail "the host got no texts before the first picker"
    [ "$(cat "$work/title1")" = "$caption" ] || fail "the first picker's title is '$(cat "$work/title1")', not '$caption'"
    [ "$(cat "$work/title2")" = "New: $caption" ] ||
        fail "the picker after the update has the title '$(cat "$work/title2")', not 'New: $caption'"
    expect_line "ShowPickerDialog call 2: 1"
    expect_line "after call 2: GetLocalizedString color.palette.caption: 1: New: $caption"
    expect_line "after call 2: GetLocalizedString revit.selectcolor.button: 1: New: $button"
    # The old file appends the row's product codes to the name, the new one
    # does not.
    [ "${expected_name%% - *}" != "$expected_name" ] || fail "the seeded colour has no product codes: $expected_name"
    mapfile -t names < <(sed -n "s/^name: //p" "$log")
    [ "${#names[@]}" = 2 ] || fail "the host got ${#names[@]} names, not 2"
    [ "${names[0]}" = "$expected_name" ] || fail "the first picker gave '${names[0]}', not '$expected_name'"
    [ "${names[1]}" = "${expected_name%% - *}" ] ||
        fail "the picker after the update gave '${names[1]}', not '${expected_name%% - *}'"
    ;;
placement-frame-user-move)
    expect_line "record: unchanged"
    corner() {
        echo "$(awk -F: '/Absolute upper-left X/ {gsub(/ /, "", $2); x=$2} /Absolute upper-left Y/ {gsub(/ /, "", $2); y=$2} END {print x "," y}' "$1")"
    }
    moved=$(corner "$work/moved.info")
    later=$(corner "$work/later.info")
    # The window manager may add its frame to the corner asked for.
    [ "${moved%,*}" -ge 700 ] && [ "${moved#*,}" -ge 600 ] || fail "the user's move put the picker at $moved, not past 700,600"
    [ "$later" = "$moved" ] || fail "the picker the user moved to $moved went back to $later"
    ;;
placement | no-window | placement-*)
    host_window=$(sed -n "s/^host window: //p" "$log")
    geometry() {
        awk -v key="$2" -F: '$1 ~ key {gsub(/ /, "", $2); print $2}' "$1"
    }
    host_x=$(geometry "$work/host.info" "Absolute upper-left X")
    host_y=$(geometry "$work/host.info" "Absolute upper-left Y")
    host_w=$(geometry "$work/host.info" "Width")
    host_h=$(geometry "$work/host.info" "Height")
    picker_x=$(geometry "$work/picker.info" "Absolute upper-left X")
    picker_y=$(geometry "$work/picker.info" "Absolute upper-left Y")
    picker_w=$(geometry "$work/picker.info" "Width")
    picker_h=$(geometry "$work/picker.info" "Height")
    [ "$picker_w" = 800 ] && [ "$picker_h" = 600 ] || fail "picker is ${picker_w}x${picker_h}, not 800x600"
    dx=$(( (picker_x + picker_w / 2) - (host_x + host_w / 2) ))
    dy=$(( (picker_y + picker_h / 2) - (host_y + host_h / 2) ))
    case "$case_name" in
    placement | no-window)
        [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "picker centre is off the host centre by $dx,$dy"
        ;;
    *)
        # The frame's outer edge, border included, on the 1280 x 1024 screen
        # (xwininfo's corner is the border's own).
        border=$(geometry "$work/frame.info" "Border width")
        frame_x=$(geometry "$work/frame.info" "Absolute upper-left X")
        frame_y=$(geometry "$work/frame.info" "Absolute upper-left Y")
        frame_right=$((frame_x + $(geometry "$work/frame.info" "Width") + 2 * border))
        frame_bottom=$((frame_y + $(geometry "$work/frame.info" "Height") + 2 * border))
        [ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] && [ "$frame_right" -le 1280 ] && [ "$frame_bottom" -le 1024 ] ||
            fail "the picker's frame ${frame_x},${frame_y} to ${frame_right},${frame_bottom} is not on the 1280x1024 screen"
        case "$case_name" in
        placement-frame-top) at_edge=$frame_y ;;
        *) at_edge=$((1024 - frame_bottom)) ;;
        esac
        [ "$at_edge" = 0 ] || fail "the picker's frame is $at_edge pixels from the screen's edge by the host window, not at it"
        if [ "$case_name" = placement-corner ]; then
            [ "$frame_right" = 1280 ] || fail "the picker's frame ends at x $frame_right, not at the screen's right edge"
        else
            [ "${dx#-}" -le 1 ] || fail "picker centre is off the host centre across by $dx"
        fi
        ;;
    esac
    transient=$(sed -n "s/.*window id # //p" "$work/picker.transient")
    # Without a host window the picker is centred on the screen (Qt makes a
    # parentless dialog transient for its own hidden group leader).
    if [ "$host_window" != none ]; then
        [ "$((transient))" = "$((host_window))" ] || fail "picker is transient for ${transient:-nothing}, not $host_window"
    fi
    ;;
esac
echo "e2e $case_name: passed"
