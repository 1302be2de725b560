"""Prints the tags of an audio file as mutagen or eyeD3 reads them, one "key=value" per line.

Usage: read_tags.py mutagen|eyed3 PATH

Keys: title, artist, album, track ("n" or "n/N"), year, genre, comment, the ReplayGain fields
(replaygain_track_gain, ..., and Opus's r128_track_gain, r128_album_gain), and for ID3 files the
tag's version ("id3=2.3"), the raw frame ids ("frames=TALB,TCON,..."), the text encoding of TIT2
("encoding=1" UTF-16, "3" UTF-8), and from the ID3v1 tag "v1track" and "v1genre".
"""
import sys


def emit(key, value):
    if value is not None and str(value) != "":
        print("%s=%s" % (key, value))


def id3_lines(tags, path):
    emit("id3", "2.%d" % tags.version[1])
    emit("title", tags.get("TIT2"))
    emit("artist", tags.get("TPE1"))
    emit("album", tags.get("TALB"))
    emit("track", tags.get("TRCK"))
    emit("year", tags.get("TDRC") or tags.get("TYER"))
    genre = tags.get("TCON")
    emit("genre", genre.genres[0] if genre and genre.genres else None)
    comments = tags.getall("COMM")
    emit("comment", comments[0].text[0] if comments else None)
    emit("encoding", int(tags["TIT2"].encoding) if "TIT2" in tags else None)
    for frame in tags.getall("TXXX"):
        if frame.desc.lower().startswith("replaygain_"):
            emit(frame.desc.lower(), frame.text[0])


def mutagen_lines(path):
    import mutagen
    from mutagen.asf import ASF
    from mutagen.flac import FLAC
    from mutagen.oggopus import OggOpus
    from mutagen.id3 import ID3
    from mutagen.oggvorbis import OggVorbis

    audio = mutagen.File(path)
    if isinstance(audio, (OggVorbis, FLAC, OggOpus)):
        for key in ("title", "artist", "album", "genre", "comment"):
            emit(key, audio.get(key, [None])[0])
        number = audio.get("tracknumber", [None])[0]
        total = audio.get("tracktotal", [None])[0]
        emit("track", number + "/" + total if number and total else number)
        emit("year", audio.get("date", [None])[0])
        emit("fields", ",".join(sorted(k.upper() for k in audio.keys())))
        for key in sorted(audio.keys()):
            if key.lower().startswith(("replaygain_", "r128_")):
                emit(key.lower(), audio[key][0])
        return
    if isinstance(audio, ASF):
        tags = audio.tags
        first = lambda key: str(tags[key][0].value) if key in tags else None
        emit("title", first("Title"))
        emit("artist", first("Author"))
        emit("album", first("WM/AlbumTitle"))
        emit("track", first("WM/TrackNumber"))
        emit("year", first("WM/Year"))
        emit("genre", first("WM/Genre"))
        emit("comment", first("Description"))
        for key in sorted(tags.keys()):
            if key.lower().startswith("replaygain_"):
                emit(key.lower(), first(key))
        return
    if audio is not None and audio.tags is not None and hasattr(audio.tags, "getall"):
        id3_lines(audio.tags, path)
    if path.lower().endswith(".mp3"):
        raw = ID3(path, translate=False)
        emit("frames", ",".join(sorted({f.FrameID for f in raw.values()})))
        from mutagen.id3._id3v1 import ParseID3v1

        with open(path, "rb") as f:
            f.seek(-128, 2)
            v1 = ParseID3v1(f.read(128)) or {}
        emit("v1track", v1.get("TRCK"))
        emit("v1genre", v1["TCON"].genres[0] if "TCON" in v1 and v1["TCON"].genres else None)


def eyed3_lines(path):
    import eyed3

    eyed3.log.setLevel("ERROR")
    tag = eyed3.load(path).tag
    emit("id3", "%d.%d" % tag.version[:2])
    emit("title", tag.title)
    emit("artist", tag.artist)
    emit("album", tag.album)
    number, total = tag.track_num
    emit("track", "%d/%d" % (number, total) if number and total else number)
    emit("year", tag.getBestDate())
    emit("genre", tag.genre.name if tag.genre else None)
    emit("comment", tag.comments[0].text if len(tag.comments) else None)


if __name__ == "__main__":
    reader, path = sys.argv[1], sys.argv[2]
    (mutagen_lines if reader == "mutagen" else eyed3_lines)(path)
