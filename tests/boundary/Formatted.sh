#!/usr/bin/env bash
# Every C++ file of the tree is laid out as .clang-format says; names the ones that are not.
set -u
top=$1
cd "$top" || exit 2
status=0
while IFS= read -r -d '' f; do
    if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f (clang-format -i $f)"
        status=1
    fi
done < <(git ls-files -z '*.cpp' '*.h')
exit $status
