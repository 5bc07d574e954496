# Sourced by the checks of changed files (check-format.sh, check-tidy.sh).
# Prints the revision that "changed" is measured against: the merge base with
# origin/main when that branch is known, else with a local main; on main
# itself (or when neither is known, as in a clone of one branch) the last
# commit's parent; in a repository of one commit, the empty tree.
changed_base() {
  local main base=""
  for main in origin/main main; do
    if git rev-parse -q --verify "$main^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$main" || true)
      break
    fi
  done
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    if git rev-parse -q --verify HEAD~1 >/dev/null; then
      base=HEAD~1
    else
      base=$(git hash-object -t tree /dev/null)
    fi
  fi
  echo "$base"
}
