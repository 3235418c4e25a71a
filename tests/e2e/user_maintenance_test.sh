#!/usr/bin/env bash
# The real launcher and menus in tmux: F3 (the administrator logs on first),
# add a user with a password and a level (on record), leave the user screens, log on as
# the new user with F4, then as the administrator again, and leave the menus.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

init_data_directory
users_size() { stat -c %s "$data/QV.USR"; }
[ "$(users_size)" = 374 ] || fail "a new QV.USR holds $(users_size) bytes, not the slot and one user"

audit="$E2E_DIR/audit.log"
tmux_start "cd '$E2E_DIR' && '$BUILD/qvl' -d '$data' --audit '$audit'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "F3=USER" 10

# Security is on in the supplied settings: F3 asks who is there first.
send_keys_until "Enter Your PassWord>" 5 F3
send_keys_until "    USER" 5 secret Enter
# The first entry of the bar is the add; its record screen takes the fields in turn.
send_keys_until "Employee>" 5 Enter
send_keys -l "clerk one"
send_keys Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter
send_keys -l "pw2"
send_keys Enter
send_keys -l "20"
send_keys Enter
tmux_wait_for "Above Data Correct as Entered?  (Y/N)" 5
send_keys_until_true '[ "$(users_size)" = 561 ]' 10 y
[ "$(stat -c %a "$data/QV.USR")" = 600 ] || fail "QV.USR has mode $(stat -c %a "$data/QV.USR")"
[ ! -e "$data/QVU.TMP" ] || fail "QVU.TMP left behind"
tail -c 187 "$data/QV.USR" | grep -q "CLERK ONE" || fail "the new user is not the last record"
# On record under the administrator who added, the password nowhere.
grep -q ' qv\[[0-9]*\]: user-added session=.* user=ADMINISTRATOR at=011101 name="CLERK ONE" record=2 level=20$' "$audit" ||
  fail "the add is not on record: $(cat "$audit")"
! grep -qi "pw2" "$audit" || fail "the password is in the record"

# Esc leaves the user screens; F4 logs on as the new user, who then stands
# in the current-user slot (under qvl, the session's own).
send_keys_until "F2=EDIT" 5 Escape
send_keys_until "Enter Your PassWord>" 5 F4
slot_holds() { cat "$data"/.qvl-session-*/QVSLOT.USR 2>/dev/null | grep -q "$1"; }
send_keys_until_true 'slot_holds "CLERK ONE"' 5 pw2 Enter

# The administrator again, who may leave the menus.
send_keys_until "Enter Your PassWord>" 5 F4
send_keys_until_true 'slot_holds ADMINISTRATOR' 5 secret Enter
send_keys_until "Exit...   Are you SURE? (Y/N)" 5 Escape
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
echo "user maintenance: ok"
