#!/usr/bin/env bash
# The administrator's guide, run as it stands, in its order, as root on a
# throwaway copy of the machine: a mount namespace of the test's own with
# overlays on /etc, /usr and /var, empty /srv, /root, /tmp and /run, and the
# rest of the root read-only, so that nothing of it reaches the machine. The package is made of the build (as the package
# test makes it) and installed with the guide's apt command; then each command
# of the guide runs, and each configuration block is added to the file it
# names (logrotate's checked with logrotate -d). Commands that docs_blocks.sh
# says another test runs are passed by. Where the guide quotes a program, the
# program must say that: qvl --init's next step, the refusal of `su - menus
# -c id`, a data directory others may write. At the end the guide's uninstall
# must have taken away what it put in place.
#
# The host's services are not driven: systemctl stands in for itself and
# records what it was asked, and where sshd is not installed `sshd -t` says
# so instead of checking. journalctl -f, which follows for ever, runs for two
# seconds; what asks (apt) is answered Y. A reader's own files stand ready: the account's keys, the deploy
# text in /srv/deploy, the user CLERK (added with F3) and NEW_PASSWORD.
# Skipped (77) unless run as root where mount namespaces and overlays work.
# Usage: administrators_guide_test.sh BUILD_DIR SOURCE_DIR (QV_CMAKE: the cmake beside the cpack to use)
set -euo pipefail
export LC_ALL=C
BUILD=$1
SOURCE=$2
skip() { echo "administrator's guide: skipped, $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "it needs root"
for tool in unshare mountpoint script dpkg-deb apt useradd runuser flock add-shell; do
  command -v "$tool" > /dev/null || skip "no $tool"
done
source "$(dirname "$0")/tmux_helpers.sh"
source "$(dirname "$0")/docs_blocks.sh"
probe="$E2E_DIR/probe"
mkdir -p "$probe/upper" "$probe/work"
unshare -m --propagation private sh -c \
  "mount -t overlay overlay -o lowerdir=/etc,upperdir=$probe/upper,workdir=$probe/work /etc" 2> /dev/null ||
  skip "no mount namespace with an overlay here"

# The package, as make package makes it, where the guide's apt command finds it.
cpack=cpack
[ -n "${QV_CMAKE:-}" ] && [ -x "$(dirname "$QV_CMAKE")/cpack" ] && cpack="$(dirname "$QV_CMAKE")/cpack"
(cd "$BUILD" && "$cpack" -G DEB --config CPackConfig.cmake -B "$E2E_DIR/package") > "$E2E_DIR/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$E2E_DIR/cpack.log")"
work="$E2E_DIR/work"
mkdir -p "$work/build"
cp "$E2E_DIR"/package/quorvantellis_*.deb "$work/build/"

# What a reader has at hand: the account's public key, the text to deploy,
# the record of a user CLERK as F3 adds one.
echo "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIGRvY3MtdGVzdC1rZXktb25seS1ub3QtYS1rZXk= operator" > "$work/menus-keys.pub"
"$BUILD/qvl" --init "$E2E_DIR/demo" --demo --generate-password > /dev/null
"$BUILD/qvmenu" --export "$E2E_DIR/demo" "$E2E_DIR/deploy.txt"
user_record CLERK CLERK1 10 > "$E2E_DIR/clerk.record"

# The steps in the guide's order: each command, and each block that is no
# command, as a record "LINE<TAB>KIND<TAB>PATH<TAB>TEXT".
guide="$SOURCE/docs/administrators.md"
{
  while IFS= read -r -d '' record; do
    IFS=$'\t' read -r _ line kind path <<< "${record%%$'\n'*}"
    [ "$kind" = sh ] || printf '%s\t%s\t%s\t%s\0' "$line" "$kind" "$path" "${record#*$'\n'}"
  done < <(doc_blocks "$guide")
  while IFS= read -r -d '' record; do
    where=${record%%$'\t'*}
    printf '%s\tsh\t\t%s\0' "${where##*:}" "${record#*$'\t'}"
  done < <(doc_commands "$guide")
} | sort -z -t $'\t' -k1,1n > "$E2E_DIR/steps"
grep -qz "^[0-9]*"$'\t'"sh"$'\t\t'"useradd " "$E2E_DIR/steps" || fail "the guide's commands were not found"

# Run through the guide's commands and blocks that another test runs.
: > "$E2E_DIR/elsewhere"
while IFS= read -r -d '' step; do
  IFS=$'\t' read -r _ kind _ <<< "${step%%$'\n'*}"
  [ "$kind" = sh ] || continue
  key=$(command_key "${step#*$'\t'*$'\t'*$'\t'}")
  run_elsewhere "$key" > /dev/null && printf '%s\n' "$key" >> "$E2E_DIR/elsewhere"
done < "$E2E_DIR/steps"

cat > "$E2E_DIR/sandbox.sh" <<'SANDBOX'
set -euo pipefail
E2E_DIR=$1 work=$2
source "$3"
# Everything but the test's own folder is read-only, but for the overlays and
# the empty folders put on it below: what else a command writes, it cannot.
mount --bind "$E2E_DIR" /mnt
mount -t tmpfs tmpfs /tmp
mkdir -p "$E2E_DIR"
mount --move /mnt "$E2E_DIR"
mount -o remount,bind,ro /
for dir in etc usr var; do
  mkdir -p "$E2E_DIR/overlay/$dir/upper" "$E2E_DIR/overlay/$dir/work"
  mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$E2E_DIR/overlay/$dir/upper,workdir=$E2E_DIR/overlay/$dir/work" "/$dir"
done
for dir in /srv /root /run; do mount -t tmpfs tmpfs "$dir"; done
# What the ssh service makes when it starts, and sshd -t wants.
mkdir -m 0755 /run/sshd
# Syslog lines of the sandbox go nowhere rather than into the machine's log
# (a /dev/log that leads into /run leads nowhere now).
if [ -S /dev/log ]; then mount --bind /dev/null /dev/log; fi
for dir in /etc /usr /var /srv /root /tmp /run; do
  mountpoint -q "$dir" || { echo "no throwaway $dir: nothing was run"; exit 1; }
done

export HOME=/root DEBIAN_FRONTEND=noninteractive NEW_PASSWORD=CLERK2
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
sudo() { "$@"; }
export SYSTEMCTL_CALLS="$E2E_DIR/systemctl.calls"
systemctl() { echo "systemctl $*" >> "$SYSTEMCTL_CALLS"; }
export -f sudo systemctl
if ! command -v sshd > /dev/null; then
  sshd() { echo "(sshd is not installed here: its configuration is not checked)"; }
  export -f sshd
fi
mkdir -p /srv/deploy
cp "$E2E_DIR/deploy.txt" /srv/deploy/menus.txt
cd "$work"

failed() { echo "$1"; echo "--- output"; cat "$E2E_DIR/step.out"; exit 1; }
guide_says() { tr '\n' ' ' < "$E2E_DIR/guide.md" | tr -s ' ' | grep -qF -- "$1"; }

while IFS= read -r -d '' step; do
  IFS=$'\t' read -r line kind path _ <<< "${step%%$'\n'*}"
  text=${step#*$'\t'*$'\t'*$'\t'}
  case "$kind" in
    sh)
      key=$(command_key "$text")
      if grep -qxF -- "$key" "$E2E_DIR/elsewhere"; then
        echo "line $line: run by another test: $key"
        continue
      fi
      # Before the password of CLERK is set, CLERK is there, added with F3.
      if [[ $key == *"qvl --passwd /srv/menus CLERK"* ]]; then
        runuser -u menus -- sh -c 'cat >> /srv/menus/QV.USR' < "$E2E_DIR/clerk.record"
      fi
      echo "line $line: $key"
      status=0
      if [[ $key == *"qvl --init /srv/menus"* ]]; then
        # From root's terminal, as the guide has it: its last line depends on that.
        script -qec "$text" /dev/null < /dev/null > "$E2E_DIR/step.out" 2>&1 || status=$?
      elif [[ $key == journalctl*" -f" ]]; then
        timeout 2 bash -c "$text" < /dev/null > "$E2E_DIR/step.out" 2>&1 || status=$?
        [ "$status" = 124 ] && status=0
      else
        # Y to whatever asks, as the reader would answer apt.
        bash -c "$text" < <(yes) > "$E2E_DIR/step.out" 2>&1 || status=$?
      fi
      [ "$status" = 0 ] || failed "line $line ended with $status: $key"
      if [[ $key == *"qvl --init /srv/menus"* ]]; then
        next="Start the menus as menus with: su - menus (its login shell is qvl), or by logging in as menus over SSH"
        grep -qF -- "$next" "$E2E_DIR/step.out" || failed "line $line: --init does not end with: $next"
        guide_says "$next" || failed "the guide no longer quotes: $next"
      fi
      # The settings the guide changes with sed are changed, in both files.
      for ini in /srv/menus/QVC.INI /srv/menus/QVM.INI; do
        if [[ $key == *"sed -i '/^\[SET\]/"* ]]; then
          set -- $(sed -n '/^\[SET\]/{n;p;}' "$ini")
          [ "$7" = 10 ] || failed "line $line: numeric setting 7 of $ini is $7, not 10"
        fi
        if [[ $key == *"sed -i '/^\[STR\]/"* ]]; then
          printer=$(sed -n '/^\[STR\]/{n;n;n;p;}' "$ini" | tr -d '\r')
          [ "$printer" = "|iconv -f CP437 -t UTF-8 | lp -d office" ] || failed "line $line: string 3 of $ini is $printer"
        fi
      done
      ;;
    sshd_config | logrotate | rsyslog)
      echo "line $line: added to $path"
      mkdir -p "$(dirname "$path")"
      printf '%s' "$text" >> "$path"
      if [ "$kind" = logrotate ] && command -v logrotate > /dev/null; then
        logrotate -d "$path" > "$E2E_DIR/step.out" 2>&1 || failed "line $line: logrotate -d $path refuses it"
        ! grep -qi "error" "$E2E_DIR/step.out" || failed "line $line: logrotate -d $path finds an error"
      fi
      ;;
    text)
      quoted=${text%$'\n'}
      case "$quoted" in
        "qvl: -c is refused"*)
          echo "line $line: su - menus -c id says what the guide quotes"
          status=0
          su - menus -c id < /dev/null > "$E2E_DIR/step.out" 2>&1 || status=$?
          [ "$status" = 2 ] || failed "line $line: su - menus -c id ended with $status, not 2"
          grep -qxF -- "$quoted" "$E2E_DIR/step.out" || failed "line $line: su - menus -c id does not say: $quoted"
          ;;
        "qvl: /srv/menus may be written by the group or others"*)
          echo "line $line: a data directory others may write is refused as the guide quotes"
          chmod 0770 /srv/menus
          runuser -u menus -- qvl -d /srv/menus < /dev/null > "$E2E_DIR/step.out" 2>&1 || true
          chmod 0700 /srv/menus
          grep -qxF -- "$quoted" "$E2E_DIR/step.out" || failed "line $line: qvl does not say: $quoted"
          ;;
      esac
      ;;
  esac
done < "$E2E_DIR/steps"

# The guide's uninstall took away what the guide put in place.
! grep -qx /usr/bin/qvl /etc/shells || { echo "/etc/shells still names qvl"; exit 1; }
! id menus > /dev/null 2>&1 || { echo "the account menus is still there"; exit 1; }
for gone in /usr/bin/qvl /usr/share/quorvantellis /srv/menus /var/log/quorvantellis/menus /etc/logrotate.d/quorvantellis; do
  [ ! -e "$gone" ] || { echo "$gone is still there after the uninstall"; exit 1; }
done
echo "sandbox: done"
SANDBOX

cp "$guide" "$E2E_DIR/guide.md"
machine() { id menus 2> /dev/null || true; ls -d /usr/bin/qvl /srv/menus 2> /dev/null || true; }
before=$(machine)
unshare -m --propagation private bash "$E2E_DIR/sandbox.sh" "$E2E_DIR" "$work" "$(dirname "$0")/docs_blocks.sh" \
  > "$E2E_DIR/sandbox.log" 2>&1 ||
  fail "the guide in the sandbox: $(tail -n 40 "$E2E_DIR/sandbox.log")"
grep -qx "sandbox: done" "$E2E_DIR/sandbox.log" || fail "the sandbox did not finish: $(tail -n 20 "$E2E_DIR/sandbox.log")"
printf 'systemctl reload ssh\nsystemctl reload ssh\nsystemctl restart rsyslog\n' | diff - "$E2E_DIR/systemctl.calls" > "$E2E_DIR/diff" ||
  fail "systemctl was asked otherwise than the guide says: $(cat "$E2E_DIR/diff")"
[ "$(machine)" = "$before" ] || fail "the sandbox reached the machine: $(machine)"
echo "administrator's guide: ok"
