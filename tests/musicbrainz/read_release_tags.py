"""Prints the release fields and pictures of an audio file as mutagen reads them, "key=value".

Usage: read_release_tags.py PATH

MP3: "TPE2", "TPOS", "TPUB", "TXXX:<description>", "UFID:<owner>"; Ogg Vorbis, Opus and FLAC:
every comment by its upper-case name (FLAC's pictures from its PICTURE blocks); WMA: every attribute by its name. Pictures: "pictures=N" and of the first
"picture.type", "picture.mime", "picture.bytes" and "picture.sha1".
"""
import base64
import hashlib
import sys

import mutagen
from mutagen.asf import ASF
from mutagen.flac import FLAC, Picture
from mutagen.id3 import ID3
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis


def emit(key, value):
    print("%s=%s" % (key, value))


def pictures(found):
    emit("pictures", len(found))
    if found:
        kind, mime, data = found[0]
        emit("picture.type", int(kind))
        emit("picture.mime", mime)
        emit("picture.bytes", len(data))
        emit("picture.sha1", hashlib.sha1(data).hexdigest())


def main(path):
    audio = mutagen.File(path)
    if isinstance(audio, (OggVorbis, OggOpus, FLAC)):
        for key, values in audio.tags.items():
            if key.upper() != "METADATA_BLOCK_PICTURE":
                emit(key.upper(), values[0])
        if isinstance(audio, FLAC):
            emit("comment_pictures", len(audio.get("metadata_block_picture", [])))
            pictures([(p.type, p.mime, p.data) for p in audio.pictures])
            return
        found = []
        for encoded in audio.get("metadata_block_picture", []):
            picture = Picture(base64.b64decode(encoded))
            found.append((picture.type, picture.mime, picture.data))
        pictures(found)
        return
    if isinstance(audio, ASF):
        found = []
        for name, values in audio.tags.items():
            if name == "WM/Picture":
                for value in values:
                    data = value.value
                    # WM/Picture: type byte, data length, MIME and description as UTF-16, data.
                    kind = data[0]
                    size = int.from_bytes(data[1:5], "little")
                    rest = data[5:]
                    end = rest.find(b"\0\0")
                    while end % 2:
                        end = rest.find(b"\0\0", end + 1)
                    mime = rest[:end].decode("utf-16-le")
                    rest = rest[end + 2:]
                    end = rest.find(b"\0\0")
                    while end % 2:
                        end = rest.find(b"\0\0", end + 1)
                    found.append((kind, mime, rest[end + 2:end + 2 + size]))
            else:
                emit(name, values[0].value)
        pictures(found)
        return
    tags = ID3(path)
    for frame in tags.values():
        if frame.FrameID in ("TPE2", "TPOS", "TPUB"):
            emit(frame.FrameID, frame.text[0])
        elif frame.FrameID == "TXXX":
            emit("TXXX:" + frame.desc, frame.text[0])
        elif frame.FrameID == "UFID":
            emit("UFID:" + frame.owner, frame.data.decode("ascii"))
    pictures([(p.type, p.mime, p.data) for p in tags.getall("APIC")])


if __name__ == "__main__":
    main(sys.argv[1])
