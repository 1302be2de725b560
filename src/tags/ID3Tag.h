// The 128-byte ID3v1 tag at the end of an MP3 file: title, artist, album, year, comment and genre
// number, each text blank-padded to its field. A tag already at the end is replaced, otherwise
// the tag is appended.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class ID3Tag {
public:
    static constexpr size_t kTagBytes = 128;

    explicit ID3Tag(std::string fileName);
    ID3Tag(const ID3Tag&) = delete;
    ID3Tag& operator=(const ID3Tag&) = delete;

    // Each keeps at most the field's size in bytes (30, or 4 for the year).
    void SetTitle(const std::string& text);
    void SetArtist(const std::string& text);
    void SetAlbum(const std::string& text);
    void SetYear(const std::string& text);
    void SetComment(const std::string& text);
    // Picks the table entry named exactly `name`; the first entry when none is.
    void SetGenre(const std::string& name);
    int GetGenreNumber() const;

    // The 128 bytes that SaveTag writes.
    std::string BuildRecord() const;

    // Opens the file for reading and writing without truncating it.
    bool OpenFile();
    // True when all 128 bytes were written.
    bool SaveTag();

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    void Init();
    void SeekToTagPosition();

    // The order of these members follows the tag's record.
    std::unique_ptr<std::FILE, FileCloser> file_;
    char title_[31];
    char artist_[31];
    char album_[31];
    char year_[5];
    char comment_[31];
    std::string fileName_;
    int genreIndex_ = -1;
};
