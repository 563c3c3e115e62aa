# shellcheck shell=bash
# The sample that ./run shows: a profile and a store under build/sample, with clips made on the spot.
# Source it after setup.sh.

sample=$root/build/sample

# make_clip FILE SECONDS PICTURE_SOURCE SOUND_EXPRESSION
make_clip() {
  ffmpeg -v error -nostdin -f lavfi -i "$3" -f lavfi -i "aevalsrc='$4':sample_rate=48000" -t "$2" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a aac -ac 2 "$1"
}

make_sample() {
  [ -d "$sample" ] && return
  echo "Making the sample clips in $sample"
  # It gets its name when it is whole, so that an interrupted run leaves no half of one.
  local draft=$sample.draft pack=$root/build/bin/nalto-pack
  rm -rf "$draft"
  mkdir -p "$draft/profile" "$draft/store/live"

  make_clip "$draft/fractal.mp4" 16 mandelbrot=size=640x360:maxiter=400:end_pts=300 \
    '0.2 * exp(-5 * mod(t, 0.5)) * sin(2 * PI * 110 * (2 + mod(floor(2 * t), 4)) * t)'
  "$pack" stored "$draft/fractal.mp4" --store "$draft/store" \
    --video urn:tv:sample:video --audio urn:tv:sample:audio --header urn:tv:sample:header

  make_clip "$draft/test-card.mp4" 30 testsrc2=size=640x360 '0.1 * lt(mod(t, 1), 0.1) * sin(2 * PI * 880 * t)'
  "$pack" live "$draft/test-card.mp4" "$draft/store/live/1" --metadata "The test card"

  cat >"$draft/profile/channels.xml" <<'XML'
<kob version="1">
  <channel id="films" urn="urn:tv:sample:channel:films">
    <title>Short films</title>
    <video id="fractal"/>
  </channel>
  <channel id="live" urn="urn:tv:sample:channel:live">
    <title>Live</title>
    <video id="test-card"/>
  </channel>
  <video id="fractal" urn="urn:tv:sample:fractal">
    <title>Into a fractal</title>
    <duration>16</duration>
    <media video="urn:tv:sample:video" audio="urn:tv:sample:audio" header="urn:tv:sample:header"/>
  </video>
  <video id="test-card" urn="urn:tv:sample:test-card">
    <title>The test card</title>
    <duration>30</duration>
    <media p2pId="1"/>
  </video>
</kob>
XML
  mv "$draft" "$sample"
} >&2

# show COMMAND...: prints a command of nalto and runs it on the sample.
show() {
  printf '\n$ nalto %s\n' "$*"
  "$root/build/bin/nalto" --profile "$sample/profile" --store "$sample/store" "$@"
}

show_sample() {
  make_sample
  show channels
  show entries films
  show watch fractal
  show history
  cat <<TEXT

In the window, space pauses, the arrow keys seek and q quits. To try next, from $root:

  ./run --profile build/sample/profile --store build/sample/store watch test-card
  ./run play quicktime build/sample/fractal.mp4
  ./run --help
TEXT
}
