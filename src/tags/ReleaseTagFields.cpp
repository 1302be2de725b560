#include "ReleaseTagFields.h"

#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacpicture.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>

namespace {

using TagLib::String;

constexpr const char* kMusicBrainzOwner = "http://musicbrainz.org";

String Text(const std::string& utf8) {
    return String(utf8, String::UTF8);
}

std::string Number(int value) {
    return value > 0 ? std::to_string(value) : std::string();
}

// A field name in each format and the value it takes from the release.
struct Field {
    const char* id3Description;  // TXXX description; nullptr when a frame of its own holds it
    const char* xiph;
    const char* asf;
    std::string (*value)(const ReleaseTags&);
};

const Field kFields[] = {
    {nullptr, "ALBUMARTIST", "WM/AlbumArtist", [](const ReleaseTags& r) { return r.albumArtist; }},
    {nullptr, "DISCNUMBER", nullptr, [](const ReleaseTags& r) { return Number(r.discNumber); }},
    {nullptr, "DISCTOTAL", nullptr, [](const ReleaseTags& r) { return Number(r.discTotal); }},
    {nullptr, nullptr, "WM/PartOfSet", DiscOfSetField},
    {nullptr, "LABEL", "WM/Publisher", [](const ReleaseTags& r) { return r.label; }},
    {"CATALOGNUMBER", "CATALOGNUMBER", "WM/CatalogNo",
     [](const ReleaseTags& r) { return r.catalogNumber; }},
    {"BARCODE", "BARCODE", "WM/Barcode", [](const ReleaseTags& r) { return r.barcode; }},
    {"MusicBrainz Album Id", "MUSICBRAINZ_ALBUMID", "MusicBrainz/Album Id",
     [](const ReleaseTags& r) { return r.releaseId; }},
    {"MusicBrainz Release Group Id", "MUSICBRAINZ_RELEASEGROUPID", "MusicBrainz/Release Group Id",
     [](const ReleaseTags& r) { return r.releaseGroupId; }},
    {"MusicBrainz Album Artist Id", "MUSICBRAINZ_ALBUMARTISTID", "MusicBrainz/Album Artist Id",
     [](const ReleaseTags& r) { return r.albumArtistId; }},
    {"MusicBrainz Artist Id", "MUSICBRAINZ_ARTISTID", "MusicBrainz/Artist Id",
     [](const ReleaseTags& r) { return r.artistId; }},
    // The recording id is the "track id" of the taggers; the id of the track on this release
    // is the "release track id".
    {nullptr, "MUSICBRAINZ_TRACKID", "MusicBrainz/Track Id",
     [](const ReleaseTags& r) { return r.recordingId; }},
    {"MusicBrainz Release Track Id", "MUSICBRAINZ_RELEASETRACKID", "MusicBrainz/Release Track Id",
     [](const ReleaseTags& r) { return r.trackId; }},
    {"MusicBrainz Disc Id", "MUSICBRAINZ_DISCID", "MusicBrainz/Disc Id",
     [](const ReleaseTags& r) { return r.discId; }},
};

void SetId3Text(TagLib::ID3v2::Tag& tag, const char* id, const std::string& value,
                String::Type encoding) {
    tag.removeFrames(id);
    if (value.empty())
        return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, encoding);
    frame->setText(Text(value));
    tag.addFrame(frame);
}

void SetUserText(TagLib::ID3v2::Tag& tag, const char* description, const std::string& value,
                 String::Type encoding) {
    while (auto* old = TagLib::ID3v2::UserTextIdentificationFrame::find(&tag, description))
        tag.removeFrame(old);
    if (value.empty())
        return;
    auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(encoding);
    frame->setDescription(description);
    frame->setText(Text(value));
    tag.addFrame(frame);
}

void SetRecordingUfid(TagLib::ID3v2::Tag& tag, const std::string& recordingId) {
    const TagLib::ID3v2::FrameList frames = tag.frameList("UFID");
    for (TagLib::ID3v2::Frame* frame : frames) {
        auto* ufid = dynamic_cast<TagLib::ID3v2::UniqueFileIdentifierFrame*>(frame);
        if (ufid != nullptr && ufid->owner() == kMusicBrainzOwner)
            tag.removeFrame(ufid);
    }
    if (!recordingId.empty())
        tag.addFrame(new TagLib::ID3v2::UniqueFileIdentifierFrame(
            kMusicBrainzOwner,
            TagLib::ByteVector(recordingId.data(), static_cast<unsigned>(recordingId.size()))));
}

TagLib::ByteVector Bytes(const std::string& bytes) {
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// The front cover replaces an earlier one; the other pictures of the tag stay.
void SetId3Cover(TagLib::ID3v2::Tag& tag, const CoverImage* cover) {
    using TagLib::ID3v2::AttachedPictureFrame;
    const TagLib::ID3v2::FrameList frames = tag.frameList("APIC");
    for (TagLib::ID3v2::Frame* frame : frames) {
        auto* picture = dynamic_cast<AttachedPictureFrame*>(frame);
        if (picture != nullptr && picture->type() == AttachedPictureFrame::FrontCover)
            tag.removeFrame(picture);
    }
    if (cover == nullptr)
        return;
    auto* frame = new AttachedPictureFrame;
    frame->setType(AttachedPictureFrame::FrontCover);
    frame->setMimeType(cover->mimeType);
    frame->setPicture(Bytes(cover->bytes));
    tag.addFrame(frame);
}

void SetXiphCover(TagLib::Ogg::XiphComment& comment, const CoverImage* cover) {
    for (TagLib::FLAC::Picture* picture : comment.pictureList()) {
        if (picture->type() == TagLib::FLAC::Picture::FrontCover)
            comment.removePicture(picture);
    }
    if (cover == nullptr)
        return;
    auto* picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType(cover->mimeType);
    picture->setData(Bytes(cover->bytes));
    comment.addPicture(picture);  // the comment owns it now
}

void SetAsfCover(TagLib::ASF::Tag& tag, const CoverImage* cover) {
    TagLib::ASF::AttributeList kept;
    if (tag.contains("WM/Picture")) {
        for (const TagLib::ASF::Attribute& attribute : tag.attribute("WM/Picture")) {
            if (attribute.toPicture().type() != TagLib::ASF::Picture::FrontCover)
                kept.append(attribute);
        }
    }
    if (cover != nullptr) {
        TagLib::ASF::Picture picture;
        picture.setType(TagLib::ASF::Picture::FrontCover);
        picture.setMimeType(cover->mimeType);
        picture.setPicture(Bytes(cover->bytes));
        kept.append(TagLib::ASF::Attribute(picture));
    }
    tag.removeItem("WM/Picture");
    if (!kept.isEmpty())
        tag.setAttribute("WM/Picture", kept);
}

}  // namespace

std::string DiscOfSetField(const ReleaseTags& release) {
    if (release.discNumber <= 0)
        return "";
    std::string text = std::to_string(release.discNumber);
    if (release.discTotal > 0)
        text += "/" + std::to_string(release.discTotal);
    return text;
}

void SetReleaseId3v2(TagLib::ID3v2::Tag& tag, const ReleaseTags& release, String::Type encoding) {
    SetId3Text(tag, "TPE2", release.albumArtist, encoding);
    SetId3Text(tag, "TPOS", DiscOfSetField(release), encoding);
    SetId3Text(tag, "TPUB", release.label, encoding);
    for (const Field& field : kFields) {
        if (field.id3Description != nullptr)
            SetUserText(tag, field.id3Description, field.value(release), encoding);
    }
    SetRecordingUfid(tag, release.recordingId);
    SetId3Cover(tag, release.cover.get());
}

void SetReleaseXiph(TagLib::Ogg::XiphComment& comment, const ReleaseTags& release) {
    for (const Field& field : kFields) {
        if (field.xiph == nullptr)
            continue;
        const std::string value = field.value(release);
        if (value.empty())
            comment.removeFields(field.xiph);
        else
            comment.addField(field.xiph, Text(value), true);
    }
    SetXiphCover(comment, release.cover.get());
}

void SetReleaseAsf(TagLib::ASF::Tag& tag, const ReleaseTags& release) {
    for (const Field& field : kFields) {
        if (field.asf == nullptr)
            continue;
        const std::string value = field.value(release);
        if (value.empty())
            tag.removeItem(field.asf);
        else
            tag.setAttribute(field.asf, TagLib::ASF::Attribute(Text(value)));
    }
    SetAsfCover(tag, release.cover.get());
}

void MoveCoverToPictureBlock(TagLib::FLAC::File& file) {
    TagLib::Ogg::XiphComment& comment = *file.xiphComment(true);
    for (TagLib::FLAC::Picture* picture : file.pictureList()) {
        if (picture->type() == TagLib::FLAC::Picture::FrontCover)
            file.removePicture(picture);
    }
    for (TagLib::FLAC::Picture* picture : comment.pictureList()) {
        if (picture->type() != TagLib::FLAC::Picture::FrontCover)
            continue;
        file.addPicture(new TagLib::FLAC::Picture(picture->render()));  // the file owns it now
        comment.removePicture(picture);
    }
}
