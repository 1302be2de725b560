#include "ID3Tag.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "DebugLog.h"
#include "Id3Genres.h"

namespace {

template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Puts the zero-terminated `text` into `size` bytes of the record, blank-padded.
void PutField(std::string& record, size_t offset, size_t size, const char* text) {
    const size_t n = std::min(std::strlen(text), size);
    record.replace(offset, n, text, n);
}

}  // namespace

ID3Tag::ID3Tag(std::string fileName) : fileName_(std::move(fileName)) {
    RefreshProfileSwitch(Debug().id3, "DebugID3");
    QTRACE_BARE(Debug().id3, "ID3Tag::ID3Tag() with file name %s", fileName_.c_str());
    Init();
}

void ID3Tag::Init() {
    QTRACE_BARE(Debug().id3, "Entering ID3Tag::Init()");
    title_[0] = artist_[0] = album_[0] = year_[0] = comment_[0] = '\0';
    genreIndex_ = -1;
    QTRACE_BARE(Debug().id3, "Leaving ID3Tag::Init()");
}

void ID3Tag::SetTitle(const std::string& text) {
    CopyField(title_, text);
}
void ID3Tag::SetArtist(const std::string& text) {
    CopyField(artist_, text);
}
void ID3Tag::SetAlbum(const std::string& text) {
    CopyField(album_, text);
}
void ID3Tag::SetYear(const std::string& text) {
    CopyField(year_, text);
}
void ID3Tag::SetComment(const std::string& text) {
    CopyField(comment_, text);
}

void ID3Tag::SetGenre(const std::string& name) {
    genreIndex_ = FindId3GenreIndex(name);
}

int ID3Tag::GetGenreNumber() const {
    const int index = genreIndex_ < 0 ? 0 : genreIndex_;
    return Id3GenreTable()[index].number;
}

std::string ID3Tag::BuildRecord() const {
    std::string record(kTagBytes, ' ');
    record.replace(0, 3, "TAG");
    PutField(record, 3, 30, title_);
    PutField(record, 33, 30, artist_);
    PutField(record, 63, 30, album_);
    PutField(record, 93, 4, year_);
    PutField(record, 97, 30, comment_);
    record[127] = static_cast<char>(GetGenreNumber());
    return record;
}

bool ID3Tag::OpenFile() {
    QTRACE_BARE(Debug().id3, "Entering ID3Tag::OpenFile()");
    file_.reset(std::fopen(fileName_.c_str(), "r+b"));
    if (!file_) {
        QTRACE_BARE(Debug().id3, "ID3Tag::OpenFile() Could not open file %s", fileName_.c_str());
        QTRACE_BARE(Debug().id3, "ID3Tag::OpenFile() Las error is %d", errno);
    }
    QTRACE_BARE(Debug().id3, "Leaving ID3Tag::OpenFile()");
    return file_ != nullptr;
}

// An old tag in the last 128 bytes is overwritten; anything else gets the tag appended. A file
// shorter than a tag cannot hold one.
void ID3Tag::SeekToTagPosition() {
    std::FILE* f = file_.get();
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size >= static_cast<long>(kTagBytes) &&
            std::fseek(f, -static_cast<long>(kTagBytes), SEEK_END) == 0) {
            char head[3] = {};
            if (std::fread(head, 1, 3, f) == 3 && std::memcmp(head, "TAG", 3) == 0) {
                std::fseek(f, -static_cast<long>(kTagBytes), SEEK_END);
                return;
            }
        }
    }
    std::fseek(f, 0, SEEK_END);
}

bool ID3Tag::SaveTag() {
    QTRACE_BARE(Debug().id3, "Entering ID3Tag::SaveTag()");
    if (!OpenFile()) {
        QTRACE_BARE(Debug().id3, "Leaving ID3Tag::SaveTag() FALSE");
        return false;
    }
    const std::string record = BuildRecord();
    SeekToTagPosition();
    bool ok = std::fwrite(record.data(), 1, record.size(), file_.get()) == record.size();
    ok = std::fclose(file_.release()) == 0 && ok;
    QTRACE_BARE(Debug().id3,
                ok ? "Leaving ID3Tag::SaveTag() OK" : "Leaving ID3Tag::SaveTag() FALSE");
    return ok;
}
