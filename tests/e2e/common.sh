# Shared by the end-to-end scripts: a scratch folder and the game process they
# start, both cleaned up however the script ends. Set pid to the game's pid.
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
