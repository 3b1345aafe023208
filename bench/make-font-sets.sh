#!/bin/sh
# Makes the font sets that the benchmarks run against, once, in OUT_DIR (default
# build/bench-fonts):
#   large.conf   the Noto folders and IPA Gothic, as a desktop with Noto installed has them
#   medium.conf  large plus 9 renamed copies of the Noto faces (about 2,700 faces)
#   huge.conf    large plus 33 renamed copies (over 10,000 faces)
#   designer.conf  large plus 10,000 small families of one face each, as a type designer's
#                machine holds its drafts
# The copies differ from Noto only in their family names. Each set is laid out as a desktop's
# fonts are: one configured folder, OUT_DIR/roots/<set>, whose subfolders (links to the folders
# above) hold the fonts. Each set has its fontconfig cache in OUT_DIR/cache, built here, so that
# no benchmark pays for a font scan.
set -eu

out="$(realpath -m "${1:-build/bench-fonts}")"
copies=33
medium_copies=9
here="$(dirname "$(realpath "$0")")"
noto_ttf=/usr/share/fonts/truetype/noto
noto_otf=/usr/share/fonts/opentype/noto
ipa=/usr/share/fonts/opentype/ipafont-gothic

missing=""
for p in fonts-noto-core fonts-noto-cjk fonts-ipafont-gothic python3-fonttools fontconfig; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

stamp="$out/complete-$copies-roots"
designer_stamp="$out/complete-designer-roots"
if [ -f "$stamp" ] && [ -f "$designer_stamp" ]; then
    exit 0
fi

write_conf() { # name, then the folders it holds, each linked below the set's one folder
    name="$1"
    shift
    root="$out/roots/$name"
    rm -rf "$root"
    mkdir -p "$root"
    n=0
    for dir in "$@"; do
        n=$((n + 1))
        ln -s "$dir" "$root/$(printf '%03d' "$n")-$(basename "$dir")"
    done
    {
        echo '<?xml version="1.0"?>'
        echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
        echo '<fontconfig>'
        echo "  <dir>$root</dir>"
        echo "  <cachedir>$out/cache</cachedir>"
        echo '</fontconfig>'
    } >"$out/$name.conf"
}

large_dirs="$noto_ttf $noto_otf $ipa"

if [ ! -f "$stamp" ]; then
    if [ ! -f "$out/complete-$copies" ]; then # the renamed copies, made once
        rm -rf "$out"
        mkdir -p "$out/huge" "$out/cache"
        echo "Renaming $copies copies of the Noto faces into $out/huge (a few minutes)"
        /usr/bin/python3 "$here/rename_fonts.py" "$out/huge" "$copies" "$noto_ttf"/*.ttf
        echo "Renaming the Noto CJK collections"
        /usr/bin/python3 "$here/rename_fonts.py" --one-collection "$out/huge/cjk" "$copies" "$noto_otf"/*.ttc
        touch "$out/complete-$copies"
    fi

    medium_dirs="$large_dirs"
    k=1
    while [ "$k" -le "$medium_copies" ]; do
        medium_dirs="$medium_dirs $out/huge/$(printf 'copy-%02d' "$k")"
        k=$((k + 1))
    done
    # shellcheck disable=SC2086 # the folder lists hold no spaces
    write_conf large $large_dirs
    # shellcheck disable=SC2086
    write_conf medium $medium_dirs
    # shellcheck disable=SC2086
    write_conf huge $large_dirs "$out"/huge/copy-* "$out/huge/cjk"

    echo "Building the fontconfig cache (a few minutes)"
    for set in large medium huge; do
        FONTCONFIG_FILE="$out/$set.conf" fc-cache 2>&1 | grep -v '^$' | sed 's/^/  /' || true
        echo "$set: $(FONTCONFIG_FILE="$out/$set.conf" fc-list | wc -l) faces"
    done
    touch "$stamp"
fi

echo "Writing 10,000 small families into $out/designer"
rm -rf "$out/designer"
/usr/bin/python3 "$here/make_designer_fonts.py" "$out/designer" 10000
# shellcheck disable=SC2086
write_conf designer $large_dirs "$out/designer"
FONTCONFIG_FILE="$out/designer.conf" fc-cache 2>&1 | grep -v '^$' | sed 's/^/  /' || true
echo "designer: $(FONTCONFIG_FILE="$out/designer.conf" fc-list | wc -l) faces"
touch "$designer_stamp"
