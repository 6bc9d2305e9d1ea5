#!/bin/sh
# pulse_server_wine.sh start|stop DIR: a PulseAudio server with one null sink in DIR, and parec
# recording the sink into DIR/recording.raw, for the sound tests that run under wine (a CTest
# fixture of the Windows cross build). Nothing machine-wide is touched: the server's home,
# runtime, state and socket are DIR's, and wine reaches it through PULSE_SERVER=unix:DIR/native.
set -eu
command=$1
dir=$2
rate=48000
case "$command" in
start)
    rm -rf "$dir"
    mkdir -p "$dir"
    printf 'autospawn = no\n' >"$dir/client.conf"
    env -i PATH="$PATH" HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir" \
        PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
        DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        -L "module-null-sink sink_name=quovera_test rate=$rate channels=1 format=s16le norewinds=1" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
        </dev/null >"$dir/log" 2>&1 &
    echo $! >"$dir/pids"
    for _ in $(seq 100); do
        [ -S "$dir/native" ] && break
        sleep 0.1
    done
    export PULSE_SERVER="unix:$dir/native" PULSE_COOKIE="$dir/cookie" \
        PULSE_CLIENTCONFIG="$dir/client.conf" HOME="$dir"
    # Silence all the time: an idle null sink gives its monitor nothing.
    pacat --raw --format=s16le --rate=$rate --channels=1 --latency-msec=20 \
        </dev/zero >>"$dir/log" 2>&1 &
    echo $! >>"$dir/pids"
    parec --raw --format=s16le --rate=$rate --channels=1 --latency-msec=10 \
        --device=quovera_test.monitor </dev/null >"$dir/recording.raw" 2>>"$dir/log" &
    echo $! >>"$dir/pids"
    ;;
stop)
    if [ -f "$dir/pids" ]; then
        kill $(cat "$dir/pids") 2>/dev/null || true
    fi
    rm -rf "$dir"
    ;;
esac
