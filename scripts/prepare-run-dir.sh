#!/usr/bin/env bash
# Prepares the folder the workstation runs in: its settings files, written only when missing, so that a
# trader's own settings survive every later run.
#
#   scripts/prepare-run-dir.sh DIR [DATASET] [--user FIRM@WORKSTATION] [--exchange EXCHANGE_DIR]
#                              [--activity EVENTS_A_SECOND]
#
# DIR        the run folder (made when missing)
# DATASET    the sandbox exchange's data set named in VAZUZO.ini (the repository's testdata/sandbox;
#            ./run.sh names testdata/market, the larger one)
# --activity the other traders' events a second on the embedded sandbox ([SANDBOX] Activity; 0: a
#            market that changes only by the user's own orders); without it the data set's own
#            Sandbox.ini decides
# --user     the user the folder is for: its firm and workstation (ALFA@trader1, the demo user)
# --exchange the folder of scripts/exchange.sh: the workstation then reaches that exchange over the
#            network as the user, with the user's credentials file there (else the sandbox runs
#            inside the workstation)
#
# Writes, each only when it is not there yet:
#   VAZUZO.ini    the exchange's addresses, signing off, the log file, and [SANDBOX] DataSet, or with
#                 --exchange the network settings the exchange wrote for the user
#   Launcher.ini  [RUN] starts VantorGui (found beside the launcher)
#   USER.ini      the user's login names; for ALFA the data set's DemoUser.ini (the market-making page's
#                 customers, the instruments of the Market View and the Market Minder, the Firm Minder's
#                 firms). The upper strip keeps its own order of tabs: a new user opens on Quote Retrieval
#
# Two workstations on one machine run from two folders, one per user (see the README).
set -euo pipefail
usage() {
  sed -n '2,25p' "$0" >&2
  exit 2
}
root=$(cd "$(dirname "$0")/.." && pwd)
dir=
dataset=
user=ALFA@trader1
exchange=
activity=
while [ $# -gt 0 ]; do
  case "$1" in
    --user) [ $# -ge 2 ] || usage; user=$2; shift 2 ;;
    --exchange) [ $# -ge 2 ] || usage; exchange=$2; shift 2 ;;
    --activity) [ $# -ge 2 ] || usage; activity=$2; shift 2 ;;
    --*) usage ;;
    *)
      if [ -z "$dir" ]; then dir=$1
      elif [ -z "$dataset" ]; then dataset=$1
      else usage
      fi
      shift ;;
  esac
done
[ -n "$dir" ] || usage
# A user is a firm and a workstation; it becomes the node of the workstation's address, so it holds
# neither a dot nor a blank nor a control character.
if ! [[ "$user" =~ ^[^@.[:space:][:cntrl:]]+@[^@.[:space:][:cntrl:]]+$ ]]; then
  echo "prepare-run-dir: --user takes FIRM@WORKSTATION (no dot, blank or second @): '$user'" >&2
  exit 2
fi
if [ -n "$activity" ] && ! [[ "$activity" =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
  echo "prepare-run-dir: --activity takes a number of events a second: '$activity'" >&2
  exit 2
fi
firm=${user%@*}
workstation=${user#*@}
dataset=${dataset:-$root/testdata/sandbox}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
case "$dataset" in /*) ;; *) dataset=$(cd "$dataset" && pwd) ;; esac
if [ -n "$exchange" ]; then
  if [ ! -d "$exchange" ]; then
    echo "prepare-run-dir: --exchange $exchange is no folder (the --dir of scripts/exchange.sh)" >&2
    exit 2
  fi
  exchange=$(cd "$exchange" && pwd)
  network=$exchange/workstations/$user
  if [ ! -f "$network/VAZUZO.ini" ] || [ ! -f "$network/workstation.creds" ]; then
    echo "prepare-run-dir: $network holds no VAZUZO.ini and workstation.creds: is $user a workstation of" \
         "the exchange's data set, and has scripts/exchange.sh run with --dir $exchange?" >&2
    exit 2
  fi
fi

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

if [ -n "$exchange" ]; then
  # The exchange's settings for the user, its credentials file named where the exchange keeps it
  # (read again whenever the server refuses the ones read before), the log in this folder.
  sed -e "s|^CredentialsFile=.*|CredentialsFile=$network/workstation.creds|" \
      -e "s|^LOGFILE=.*|LOGFILE=$dir/vantor.log|" "$network/VAZUZO.ini" | write_missing VAZUZO.ini
else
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
; Seconds between the market-making statistics reports to each workstation (0: none).
MMStatistics=30
$(if [ -n "$activity" ]; then
  printf '%s\n' "; The other traders' events a second (0: none); Seed=N repeats a run's sequence of events." \
    "Activity=$activity"
fi)
INI
fi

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

# The demo firm starts on a market: the data set's DemoUser.ini (the market-making page's customers, the
# Market View's and the Market Minder's instruments, the Firm Minder's firms).
write_missing USER.ini <<INI
[Login]
Name1=$firm
Name3=$workstation

$(if [ "$firm" = ALFA ] && [ -f "$dataset/DemoUser.ini" ]; then
  cat "$dataset/DemoUser.ini"
fi)
INI
