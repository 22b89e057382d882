#!/usr/bin/env bash
# Prepares the folder the workstation runs in: its settings files, written only when missing, so that a
# trader's own settings survive every later run.
#
#   scripts/prepare-run-dir.sh DIR [DATASET]
#
# DIR      the run folder (made when missing)
# DATASET  the sandbox exchange's data set named in VAZUZO.ini (the repository's testdata/sandbox)
#
# Writes, each only when it is not there yet:
#   VAZUZO.ini    the exchange's addresses, signing off, the log file, [SANDBOX] DataSet
#   Launcher.ini  [RUN] starts VantorGui (found beside the launcher)
#   USER.ini      the demo user's login names and the upper strip's tabs, Instruments first
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  sed -n '2,15p' "$0" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
dataset=${2:-$root/testdata/sandbox}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
case "$dataset" in /*) ;; *) dataset=$(cd "$dataset" && pwd) ;; esac

# Writes the file from standard input unless it exists.
write_missing() {
  local file=$dir/$1
  if [ -e "$file" ]; then
    cat >/dev/null
    echo "prepare-run-dir: $file kept"
    return
  fi
  cat >"$file.tmp.$$"
  mv "$file.tmp.$$" "$file"
  echo "prepare-run-dir: $file written"
}

write_missing VAZUZO.ini <<INI
; The messaging library's configuration (see the README's configuration tables).
[ROOT]
DS=.ds
BackServ=ROOT.BackServ
CheckServSend=ROOT.master
CheckServSign=ROOT.check
YieldServ=ROOT.YieldServ

[Root]
ChatServ=ROOT.ChatServ

[SIGN]
; 0: transactions go unsigned to CheckServSend.
VERBA=0

[LARNIX]
; inproc: the sandbox exchange runs inside the workstation.
Transport=inproc
LOGFILE=$dir/vantor.log

[SANDBOX]
; The data set of the embedded sandbox exchange.
DataSet=$dataset
INI

write_missing Launcher.ini <<'INI'
; Settings of the launcher. It reads this file from its current directory.
[Names]
; Class name of the workstation's main window ([Names] MainFrame of USER.ini).
GUI=Karvel Client-Server Workstation2

[RUN]
; The workstation: found beside the launcher, then in the current directory, then along PATH.
COMMANDLINE=VantorGui

[Update]
; PEM public key of the update publisher (relative to this directory). Without it no update archive
; is applied.
PublicKey=
INI

write_missing USER.ini <<'INI'
[Login]
Name1=ALFA
Name3=trader1

[TabUpWnd]
VisibleTabs='Instruments,Quote Retrieval,Aggregated Orders,Orders,Market View,Firms,Trades,Reports,Assets,News,Alert Log,Info,Guarantee,Money Repo,Securities Repo'
INI
