#!/usr/bin/env bash
# Runs clang-tidy's naming checks on the game's sources a change touches
# (default: everything changed since main, plus uncommitted files):
# classes start with "C", members with "m_" (except the names the game's design
# gives otherwise: SoundManager, the players' "b" flags and their chosen shot's
# ShotAngle, ShotTime and ShotSpeed, SeasonScreenState with its fields, and
# the custom screens' records and fields: the custom object's, JoinToken,
# FaceSelectState with FaceChooser, the start and pause screens').
# Platform code is not checked:
# it uses plain modern names and the rendering kit's own names.
# Usage: scripts/check_names.sh [base-revision]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
base="${1:-main}"
db="build-test"
[ -f "$db/compile_commands.json" ] || { echo "build first (./test) to make $db/compile_commands.json"; exit 1; }

files=$( (git diff --name-only "$base"; git diff --name-only; git ls-files --others --exclude-standard) |
  sort -u | grep -E '^(app|assets|character|player|match|court|sound|frontend)/.*\.cpp$' || true)
[ -n "$files" ] || { echo "no game sources changed"; exit 0; }

config='{Checks: "-*,readability-identifier-naming", CheckOptions: [
  {key: readability-identifier-naming.ClassCase, value: CamelCase},
  {key: readability-identifier-naming.ClassPrefix, value: C},
  {key: readability-identifier-naming.ClassIgnoredRegexp, value: "^(SoundManager|SeasonScreenState|JoinToken|FaceSelectState|FaceChooser)$"},
  {key: readability-identifier-naming.PublicMemberIgnoredRegexp, value: "^(b[A-Z][A-Za-z0-9]*|ShotAngle|ShotTime|ShotSpeed|lastCall|shownEntrant|countdown|tournamentNumber|setupState|globePending|tournamentDone|loadedPending|prizeMoney|ownerPage|roundCaption|leaveCountdown|isActive|layoutDirty|padsSeen|teamMode|place|pad|x|y|targetX|targetY|locked|caption|missingPlayer|missingPad|missingPlayerObject|running|done|humans|picks|revealed|confirmed|titlePlayer|chooser|player|slot|state|face|modelShown|lastMoveFrame|isHuman)$"},
  {key: readability-identifier-naming.PrivateMemberPrefix, value: m_},
  {key: readability-identifier-naming.ProtectedMemberPrefix, value: m_},
  {key: readability-identifier-naming.PublicMemberPrefix, value: m_}]}'
status=0
for f in $files; do
  [ -f "$f" ] || continue
  clang-tidy -quiet -p "$db" --config="$config" --header-filter='^'"$root"'/(app|assets|character|player|match|court|sound|frontend)/' "$f" 2>/dev/null |
    grep -E 'warning:' && status=1 || true
done
exit $status
