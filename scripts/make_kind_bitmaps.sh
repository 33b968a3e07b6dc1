#!/bin/sh
# Makes the small pictures that stand for special thing kinds (sound
# sequences, map spots, polyobjects, cameras, slopes ...) on the map, in the
# info bar and in the thing dialog: a coloured tile with a short label.
# Run by hand when a tile changes; the pictures are kept in
# resources/pictures and embedded with the other resources.
# Needs ImageMagick and the Liberation fonts.
set -e
cd "$(dirname "$0")/../resources/pictures"

# name label tile-colour
tile() {
  convert -size 32x32 xc:none -fill "$3" -stroke '#d8d8d8' -strokewidth 1 \
    -draw 'roundrectangle 1,1 30,30 5,5' \
    -fill white -stroke none -font Liberation-Sans-Narrow-Bold -pointsize "${4:-11}" \
    -gravity center -annotate +0+0 "$2" \
    -background black -alpha remove -alpha off -type TrueColor "BMP3:$(echo "$1" | tr 'A-Z' 'a-z').bmp"
}

tile BMPSOUND        'SND'   '#2a6f3a'
tile BMPOUNDSEQ      'SEQ'   '#2a6f3a'
tile BMPAMBIENT      'AMB'   '#2a6f3a'
tile BMPMAPSPOT      'SPOT'  '#6a4a1a' 10
tile BMPMAPSPOTGRAV  'SPOT\nG' '#6a4a1a' 9
tile BMPPOLYOBJ      'POLY'  '#1f3f7a' 10
tile BMPPOLYCRUSH    'POLY\nC' '#1f3f7a' 9
tile BMPPOLYANCHOR   'POLY\nA' '#1f3f7a' 9
tile BMPHATE         'HATE'  '#8a1f1f' 10
tile BMPFOUNTAIN     'FNT'   '#1f5f7a'
tile BMPSPARKS       'SPRK'  '#8a6a1f' 10
tile BMPBRIDGE       'BRDG'  '#5a5a5a' 10
tile BMPSLOPE        'SLP'   '#4a2a6a'
tile BMPDECAL        'DCL'   '#5a5a5a'
tile BMPCAMERAAIM    'CAM\nA' '#3a3a6a' 9
tile BMPCAMERASECURE 'CAM\nS' '#3a3a6a' 9
tile BMPCAMERAMOVING 'CAM\nM' '#3a3a6a' 9
tile BMPPATROLPOINT  'PTRL'  '#6a3a1a' 10
tile BMPPATROLSPECIAL 'PTRL\nS' '#6a3a1a' 9
tile BMPPATHFOLLOW   'PATH'  '#6a3a1a' 10
tile BMPWATER        'H2O'   '#1f4f9a'
tile BMPPUSH         'PUSH'  '#2a5a5a' 10
tile BMPPULL         'PULL'  '#2a5a5a' 10
tile BMPACTION       'ACT'   '#7a2a5a'
tile BMPACTORMOVER   'MOVE'  '#7a2a5a' 10
tile BMPSKYBOXSILENCE 'SKY\nQ' '#2a4a8a' 9
tile BMPSKYBOXPICK   'SKY\nP' '#2a4a8a' 9
tile BMPSKYBOXVIEW   'SKY\nV' '#2a4a8a' 9
tile BMPINTERPOLPOINT 'INT\nP' '#4a6a2a' 9
tile BMPINTERPOLSPECIAL 'INT\nS' '#4a6a2a' 9
tile BMPSLOPEFLOORHERE 'SLP\nF' '#4a2a6a' 9
tile BMPSLOPECEILHERE 'SLP\nC' '#4a2a6a' 9
tile BMPSETFLOORSLOPE 'SET\nF' '#4a2a6a' 9
tile BMPSETCEILSLOPE 'SET\nC' '#4a2a6a' 9
tile BMPCOPYFLOORPLANE 'CPY\nF' '#4a2a6a' 9
tile BMPCOPYCEILPLANE 'CPY\nC' '#4a2a6a' 9
tile BMPSECRETTRIG   'SCRT'  '#8a7a1a' 10
tile BMPDECORATE     'DEC'   '#5a3a3a'
tile BMP3DFLOOR      '3D\nF'  '#3a5a3a' 9
tile BMPUNKNOWN      '?'     '#8a1f1f' 16
