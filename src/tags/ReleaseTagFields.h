// The fields of a MusicBrainz release in each tag format, named as the taggers and players that
// read them expect: album artist, disc number, label, catalogue number, barcode and the
// MusicBrainz ids (ID3v2 TXXX and UFID frames, Vorbis comments, ASF attributes), and the front
// cover (ID3v2 APIC, METADATA_BLOCK_PICTURE, WM/Picture). An empty value removes the field an
// earlier tag held; without a cover, an earlier front cover goes and other pictures stay.
#pragma once

#include <taglib/asftag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/xiphcomment.h>

#include "TrackRecord.h"

void SetReleaseId3v2(TagLib::ID3v2::Tag& tag, const ReleaseTags& release,
                     TagLib::String::Type encoding);
void SetReleaseXiph(TagLib::Ogg::XiphComment& comment, const ReleaseTags& release);
void SetReleaseAsf(TagLib::ASF::Tag& tag, const ReleaseTags& release);

// FLAC readers look for pictures in the file's own PICTURE blocks, not in its Vorbis comment:
// moves the front cover SetReleaseXiph put into the comment there, replacing an earlier one.
void MoveCoverToPictureBlock(TagLib::FLAC::File& file);

// "n/m", "n" without a total, "" without a number.
std::string DiscOfSetField(const ReleaseTags& release);
