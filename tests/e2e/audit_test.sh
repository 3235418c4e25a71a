#!/usr/bin/env bash
# The audit record of the real qvl and qv in tmux: one session's failed logon,
# logon, options and batch lines, access code and log out, under the user of
# the moment, with neither the password nor the access code typed anywhere in
# it; a command handed to qvl, or a login without a terminal, refused and
# recorded; qvmenu's import and export; qvl --passwd from the
# terminal (unseen) and from a file, waiting for another session's lock; and
# the new password logs on.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

new_data_directory <<'MENUS'
[page 1 1]
title = Audited
[box 1 1 6]
[option 1 1 6 1]
text = Say hello
command = printf hello > HELLO.TXT
command = [L] C
[option 1 1 6 2]
text = Guarded
code = PASS7
command = printf guarded > GUARDED.TXT
command = [L] C
[option 1 1 6 3]
text = Log out
command = [E] Logged out.
MENUS

user_record CLERK CLERK9 10 >> "$data/QV.USR"
audit="$E2E_DIR/audit.log"

start_qvl() {
  rm -f "$E2E_DIR/rc"
  tmux_start "cd '$E2E_DIR' && '$BUILD/qvl' -d '$data' --audit '$audit' ~011601; echo \$? > '$E2E_DIR/rc'"
}
status_is() {
  wait_for_file "$E2E_DIR/rc" 10
  [ "$(cat "$E2E_DIR/rc")" = "$1" ] || fail "qvl ended with $(cat "$E2E_DIR/rc"), not $1"
}
# Waits until TEXT has gone from the screen (a message that goes by itself).
gone() {
  local i
  for ((i = 0; i < 100; i++)); do
    screen_text | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  fail "\"$1\" stayed on the screen"
}
# The record's lines without their time and the identity of the process.
recorded() { sed -E 's/^[^ ]+ (qv[a-z]*)\[[0-9]+\]: ([^ ]+) session=[^ ]+ host=[^ ]+( from=[^ ]+)?( tty=[^ ]+)?/\1: \2/' "$audit"; }

# --- One session: a wrong password, the right one, two options, log out.
start_qvl
tmux_wait_for "Say hello" 10
send_keys_until "Enter Your PassWord>" 5 F4
send_keys wrongpw Enter
tmux_wait_for "PassWord NOT Recognized" 5
gone "PassWord NOT Recognized"
send_keys_until "Enter Your PassWord>" 5 F4
send_keys clerk9 Enter
tmux_wait_for "CurrentUser> CLERK" 5
send_keys Enter
wait_for_file "$data/HELLO.TXT" 10
tmux_wait_for "Say hello" 10
send_keys_until "B6 O02" 10 Down
send_keys_until "Enter Access Code>" 10 Enter
send_keys pass7 Enter
wait_for_file "$data/GUARDED.TXT" 10
tmux_wait_for "Guarded" 10
send_keys_until "B6 O03" 10 Down
send_keys_until_true "[ -e '$E2E_DIR/rc' ]" 10 Enter
status_is 0

session=$(sed -n 's/.*qvl\[[0-9]*\]: start session=\([^ ]*\) .*/\1/p' "$audit")
[ -n "$session" ] || fail "no start line: $(cat "$audit")"
[ "$(grep -c " session=$session " "$audit")" = "$(wc -l < "$audit")" ] || fail "lines of another session: $(cat "$audit")"
expected="qvl: start user=NoUser dir=$data code=~011601
qv: logon-failed user=NoUser at=011601 reason=\"password not recognized\"
qv: logon user=CLERK at=011601 level=10
qv: option user=CLERK at=011601 text=\"Say hello\"
qvl: run user=CLERK line=\"printf hello > HELLO.TXT\"
qvl: run user=CLERK line=\"QVL L011601\"
qv: option user=CLERK at=011602 text=Guarded
qvl: run user=CLERK line=\"printf guarded > GUARDED.TXT\"
qvl: run user=CLERK line=\"QVL L011602\"
qv: option user=CLERK at=011603 text=\"Log out\"
qvl: run user=CLERK line=\"ECHO Logged out.\"
qvl: end user=CLERK status=0"
[ "$(recorded)" = "$expected" ] || fail "the record holds:
$(recorded)
and not:
$expected"
grep -qiE "wrongpw|clerk9|pass7" "$audit" && fail "a password or an access code in the record: $(cat "$audit")"
[ "$(stat -c %a "$audit")" = 600 ] || fail "the record has mode $(stat -c %a "$audit")"

# --- A command handed to qvl, as sshd hands it to a login shell: refused, recorded, nothing run.
: > "$audit"
set +e
QV_AUDIT="$audit" "$BUILD/qvl" -d "$data" -c "touch '$E2E_DIR/HACKED'" 2> "$E2E_DIR/err"
rc=$?
set -e
[ "$rc" = 2 ] || fail "qvl -c ended with $rc"
[ ! -e "$E2E_DIR/HACKED" ] || fail "qvl -c ran its command"
[ "$(recorded)" = "qvl: refused option=-c" ] || fail "the record holds: $(cat "$audit")"

# --- No terminal (ssh -T): refused and recorded like -c, with what the client asked for under ForceCommand.
: > "$audit"
set +e
SSH_ORIGINAL_COMMAND='rsync --server "a b"' QV_AUDIT="$audit" setsid -w "$BUILD/qvl" -d "$data" < /dev/null > /dev/null 2> "$E2E_DIR/err"
rc=$?
set -e
[ "$rc" = 1 ] || fail "qvl without a terminal ended with $rc"
grep -q "a terminal is needed" "$E2E_DIR/err" || fail "qvl without a terminal said: $(cat "$E2E_DIR/err")"
[ "$(recorded)" = 'qvl: refused reason="no terminal" ssh-command="rsync --server \"a b\""' ] ||
  fail "the record holds: $(cat "$audit")"

# --- qvmenu on a data directory: the import and the export on record; on a
# directory without QV.USR nothing; with a record it cannot write, nothing done.
: > "$audit"
"$BUILD/qvmenu" --audit "$audit" "$E2E_DIR/menus.txt" "$data" > /dev/null || fail "qvmenu could not import"
(cd "$E2E_DIR" && QV_AUDIT=audit.log "$BUILD/qvmenu" --export data back.txt) || fail "qvmenu could not export"
mkdir "$E2E_DIR/scratch"
QV_AUDIT="$audit" "$BUILD/qvmenu" "$E2E_DIR/menus.txt" "$E2E_DIR/scratch" > /dev/null || fail "qvmenu into scratch failed"
expected="qvmenu: menus-imported dir=$data source=$E2E_DIR/menus.txt files=3
qvmenu: menus-exported dir=$data to=$E2E_DIR/back.txt"
[ "$(recorded)" = "$expected" ] || fail "the record holds:
$(recorded)
and not:
$expected"
grep -q "qvmenu\[[0-9]*\]: menus-imported session=- host=" "$audit" || fail "qvmenu's lines: $(cat "$audit")"
before=$(md5sum "$data"/QV01*.?OD)
chmod 620 "$audit"
set +e
sed -i 's/Say hello/Say goodbye/' "$E2E_DIR/menus.txt"
"$BUILD/qvmenu" --audit "$audit" "$E2E_DIR/menus.txt" "$data" > /dev/null 2> "$E2E_DIR/err"
rc=$?
set -e
chmod 600 "$audit"
[ "$rc" = 1 ] || fail "qvmenu with a record it cannot write ended with $rc"
grep -q "may be written by the group or others; chmod go-w it; nothing done" "$E2E_DIR/err" ||
  fail "qvmenu said: $(cat "$E2E_DIR/err")"
[ "$(md5sum "$data"/QV01*.?OD)" = "$before" ] || fail "qvmenu wrote menus it could not record"
sed -i 's/Say goodbye/Say hello/' "$E2E_DIR/menus.txt"

# --- qvl --passwd on the terminal: asked twice, nothing of it shown.
rm -f "$E2E_DIR/rc"
tmux_start "'$BUILD/qvl' --passwd '$data' clerk --audit '$audit'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "Password for CLERK (1 to 6 characters):" 10
send_keys newpw1 Enter
tmux_wait_for "Type it again:" 5
send_keys newpw1 Enter
tmux_wait_for "The password of CLERK is set." 5
status_is 0
screen_text | grep -qi newpw1 && fail "the password was shown"
grep -q "password-set .* user=CLERK dir=$data$" "$audit" || fail "no password-set line: $(cat "$audit")"
grep -qi newpw1 "$audit" && fail "the password is in the record"

# --- From a file, while another session holds the lock of the shared files: it waits for it.
echo newpw2 > "$E2E_DIR/newpw"
flock "$data/QV.LCK" sh -c "touch '$E2E_DIR/held'; while [ ! -e '$E2E_DIR/release' ]; do sleep 0.05; done" &
holder=$!
for ((i = 0; i < 200; i++)); do [ -e "$E2E_DIR/held" ] && break; sleep 0.05; done
before=$(md5sum < "$data/QV.USR")
"$BUILD/qvl" --passwd "$data" CLERK --password-file "$E2E_DIR/newpw" --audit "$audit" > "$E2E_DIR/out" &
passwd=$!
sleep 0.5
kill -0 "$passwd" 2>/dev/null || fail "qvl --passwd did not wait for the lock: $(cat "$E2E_DIR/out")"
[ "$(md5sum < "$data/QV.USR")" = "$before" ] || fail "QV.USR changed while another session held the lock"
touch "$E2E_DIR/release"
wait "$holder"
wait "$passwd" || fail "qvl --passwd failed: $(cat "$E2E_DIR/out")"
[ "$(cat "$E2E_DIR/out")" = "The password of CLERK is set." ] || fail "qvl --passwd said: $(cat "$E2E_DIR/out")"

# --- A directory others may write is refused, the user file left alone.
before=$(md5sum < "$data/QV.USR")
chmod 0770 "$data"
set +e
"$BUILD/qvl" --passwd "$data" CLERK --password-file "$E2E_DIR/newpw" --audit "$audit" 2> "$E2E_DIR/err"
rc=$?
set -e
chmod 0700 "$data"
[ "$rc" = 1 ] || fail "--passwd on a directory others may write ended with $rc"
grep -q "may be written by the group or others" "$E2E_DIR/err" || fail "--passwd said: $(cat "$E2E_DIR/err")"
[ "$(md5sum < "$data/QV.USR")" = "$before" ] || fail "QV.USR changed"

# --- The new password logs on.
start_qvl
tmux_wait_for "Say hello" 10
send_keys_until "Enter Your PassWord>" 5 F4
send_keys newpw2 Enter
tmux_wait_for "CurrentUser> CLERK" 5
echo "audit: ok"
