#!/usr/bin/python3
# music_freedoom.py - reads every MIDI file of a folder with Debian's mido
# and prints what the music test compares: per file its type, division,
# track count and the tempo track's meta events, then one line per
# note-on with a velocity above 0 (absolute tick, channel, note, velocity).
import os
import sys

import mido

folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if not name.endswith('.mid'):
        continue
    song = mido.MidiFile(os.path.join(folder, name))
    print('FILE', name, song.type, song.ticks_per_beat, len(song.tracks))
    meta = []
    for msg in song.tracks[0]:
        if msg.type == 'track_name':
            meta.append('name:' + repr(msg.name))
        elif msg.type == 'key_signature':
            meta.append('key:' + msg.key)
        elif msg.type == 'set_tempo':
            meta.append('tempo:%d' % msg.tempo)
        elif msg.type == 'copyright':
            meta.append('copyright:' + repr(msg.text))
        else:
            meta.append(msg.type)
    print('TEMPO', ' '.join(meta))
    for track in song.tracks[1:]:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type == 'note_on' and msg.velocity > 0:
                print('N', tick, msg.channel, msg.note, msg.velocity)
