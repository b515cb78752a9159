# Sourced by the package tests, after they define w (wine-run.sh in their prefix) and
# unix_path. mozilla_plugin_files PATH_WIN prints what a Mozilla-family browser loads
# for a MozillaPlugins entry whose Path is PATH_WIN: the folder that Path names (a file
# path cut to its folder), and in it the files named np*.dll of at least 7 characters
# that are not npoji* or npjava*.
mozilla_plugin_files() {
  [ -n "$1" ] || return 0
  folder=$(unix_path "$1")
  [ -d "$folder" ] || folder=$(dirname "$folder")
  [ -d "$folder" ] || return 0
  for file in "$folder"/*; do
    name=$(basename "$file" | tr 'A-Z' 'a-z')
    case "$name" in npoji*|npjava*) continue ;; np*.dll) ;; *) continue ;; esac
    [ ${#name} -ge 7 ] && [ -f "$file" ] && echo "$file"
  done
}
