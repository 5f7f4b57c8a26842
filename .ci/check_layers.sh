#!/usr/bin/env bash
# Checks that the includes between the folders of src/ keep the layers that
# docs/development.md lists in its `layers` block: one layer a line, the top
# first. A file includes from its own folder and from folders on lower lines
# only; an include of a folder on its own line or above, or of a folder the
# block does not name, fails the check, and so does a folder of src/ the
# block leaves out.
#   .ci/check_layers.sh [ROOT]   (default: this source tree)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
docs="$root/docs/development.md"

# layer[FOLDER] is the line of the folder's layer in the block, 1 at the top.
declare -A layer
line_no=0
inside=false
while IFS= read -r line; do
  if ! $inside; then
    [ "$line" = '```layers' ] && inside=true
    continue
  fi
  [ "$line" = '```' ] && break
  line_no=$((line_no + 1))
  for folder in $line; do layer[$folder]=$line_no; done
done <"$docs"
if [ "$line_no" -eq 0 ]; then
  echo "layers: no \`\`\`layers block in $docs"
  exit 1
fi

faults=0
fault() {
  faults=$((faults + 1))
  echo "layers: $1"
}

for dir in "$root"/src/*/; do
  folder=$(basename "$dir")
  [ -n "${layer[$folder]:-}" ] || fault "src/$folder/ is on no line of the layers block"
done
for folder in "${!layer[@]}"; do
  [ -d "$root/src/$folder" ] || fault "the layers block names $folder, which src/ does not have"
done

include_form='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
while IFS= read -r -d '' file; do
  path=${file#"$root"/}
  from=${path#src/}
  from=${from%%/*}
  if [ "src/$from" = "$path" ]; then
    fault "$path is in no folder of the layers"
    continue
  fi
  [ -n "${layer[$from]:-}" ] || continue # told above: the folder is on no line
  while IFS=: read -r number text; do
    [[ $text =~ $include_form ]] || continue
    target=${BASH_REMATCH[1]}
    to=${target%%/*}
    if [ "$to" = "$target" ] || [ -z "${layer[$to]:-}" ] || [[ $target == *..* ]]; then
      fault "$path:$number: \"$target\" is in no folder of the layers"
    elif [ "$to" != "$from" ] && [ "${layer[$to]}" -eq "${layer[$from]}" ]; then
      fault "$path:$number: $from includes \"$target\" from $to, on its own layer"
    elif [ "${layer[$to]}" -lt "${layer[$from]}" ]; then
      fault "$path:$number: $from includes \"$target\" from $to, a layer above it"
    fi
  done < <(grep -nE "$include_form" "$file" || true)
done < <(find "$root/src" -type f \( -name '*.cc' -o -name '*.h' \) -print0 | sort -z)

if [ "$faults" -gt 0 ]; then
  echo "layers: $faults includes or folders break the layers of docs/development.md"
  exit 1
fi
echo "layers: every include of src/ keeps the ${line_no} layers of docs/development.md"
