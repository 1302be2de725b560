// The 128-byte ID3v1.1 tag at the end of an MP3 file: title, artist, album, year, comment, track
// number and genre number, each text zero-padded to its field. ID3v1 has no encoding field, so
// each text goes in Latin-1 when it can, else in GB18030 (the code page players in Chinese
// locales read ID3v1 with), cut to its field at a character boundary. A tag already at the end
// is replaced, otherwise the tag is appended.
#pragma once

#include <string>

class ID3Tag {
public:
    static constexpr size_t kTagBytes = 128;

    explicit ID3Tag(std::string fileName);
    ID3Tag(const ID3Tag&) = delete;
    ID3Tag& operator=(const ID3Tag&) = delete;

    // UTF-8 texts; each keeps what fits of its field (30 bytes, 4 for the year, 28 for the
    // comment once a track number is set).
    void SetTitle(const std::string& text);
    void SetArtist(const std::string& text);
    void SetAlbum(const std::string& text);
    void SetYear(const std::string& text);
    void SetComment(const std::string& text);
    // 1 .. 255 go into byte 126 (ID3v1.1); anything else leaves the tag without one.
    void SetTrack(int number);
    // 0 .. 254; anything else is "no genre" (255).
    void SetGenre(int number);

    // The 128 bytes that SaveTag writes.
    std::string BuildRecord() const;

    // Writes the tag into the existing file; false, with errno set, when it cannot.
    bool SaveTag();

private:
    std::string fileName_;
    std::string title_;
    std::string artist_;
    std::string album_;
    std::string year_;
    std::string comment_;  // as given; cut when the record is built
    int track_ = 0;
    int genre_ = 255;
};

// `text` (UTF-8) in Latin-1 when every character of what fits in `size` bytes has a Latin-1
// form, else in GB18030; never more than `size` bytes, never a character cut in two.
std::string Id3v1FieldText(const std::string& text, size_t size);
