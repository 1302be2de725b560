#include "ID3Tag.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "DebugLog.h"

namespace {

constexpr size_t kTextBytes = 30;
constexpr size_t kYearBytes = 4;
constexpr size_t kShortCommentBytes = 28;  // ID3v1.1: the last two bytes hold 0 and the track
constexpr int kNoGenre = 255;

class Converter {
public:
    explicit Converter(const char* to) : cd_(::iconv_open(to, "UTF-8")) {}
    ~Converter() {
        if (IsOpen())
            ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts whole characters of `text` while they fit in `size` bytes (iconv stops before a
    // character that does not fit). False when a character has no form in the target.
    bool Convert(const std::string& text, size_t size, std::string& out) {
        if (!IsOpen())
            return false;
        std::string input = text;
        char* in = input.data();
        size_t inLeft = input.size();
        std::string buffer(size, '\0');
        char* outPtr = buffer.data();
        size_t outLeft = size;
        const size_t rc = ::iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG)
            return false;
        out.assign(buffer.data(), size - outLeft);
        return true;
    }

private:
    iconv_t cd_;
};

void PutField(std::string& record, size_t offset, const std::string& text) {
    record.replace(offset, text.size(), text);
}

}  // namespace

std::string Id3v1FieldText(const std::string& text, size_t size) {
    std::string out;
    if (Converter("ISO-8859-1").Convert(text, size, out))
        return out;
    if (Converter("GB18030").Convert(text, size, out))
        return out;
    return {};
}

ID3Tag::ID3Tag(std::string fileName) : fileName_(std::move(fileName)) {
    RefreshProfileSwitch(Debug().id3, "DebugID3");
    QTRACE_BARE(Debug().id3, "ID3Tag::ID3Tag() with file name %s", fileName_.c_str());
}

void ID3Tag::SetTitle(const std::string& text) {
    title_ = Id3v1FieldText(text, kTextBytes);
}
void ID3Tag::SetArtist(const std::string& text) {
    artist_ = Id3v1FieldText(text, kTextBytes);
}
void ID3Tag::SetAlbum(const std::string& text) {
    album_ = Id3v1FieldText(text, kTextBytes);
}
void ID3Tag::SetYear(const std::string& text) {
    year_ = Id3v1FieldText(text, kYearBytes);
}
void ID3Tag::SetComment(const std::string& text) {
    comment_ = text;
}
void ID3Tag::SetTrack(int number) {
    track_ = number >= 1 && number <= 255 ? number : 0;
}
void ID3Tag::SetGenre(int number) {
    genre_ = number >= 0 && number < kNoGenre ? number : kNoGenre;
}

std::string ID3Tag::BuildRecord() const {
    std::string record(kTagBytes, '\0');
    PutField(record, 0, "TAG");
    PutField(record, 3, title_);
    PutField(record, 33, artist_);
    PutField(record, 63, album_);
    PutField(record, 93, year_);
    PutField(record, 97, Id3v1FieldText(comment_, track_ ? kShortCommentBytes : kTextBytes));
    if (track_)
        record[126] = static_cast<char>(track_);
    record[127] = static_cast<char>(genre_);
    return record;
}

// An old tag in the last 128 bytes is overwritten; anything else gets the tag appended. The file
// is opened without creating it: a missing file is an error, never a new file holding only a tag.
bool ID3Tag::SaveTag() {
    QTRACE_BARE(Debug().id3, "Entering ID3Tag::SaveTag()");
    errno = 0;
    std::fstream file(fileName_, std::ios::in | std::ios::out | std::ios::binary);
    if (file) {
        file.seekg(0, std::ios::end);
        std::streamoff at = file.tellg();
        if (at >= static_cast<std::streamoff>(kTagBytes)) {
            char head[3] = {};
            file.seekg(at - static_cast<std::streamoff>(kTagBytes));
            if (file.read(head, sizeof head) && std::memcmp(head, "TAG", 3) == 0)
                at -= static_cast<std::streamoff>(kTagBytes);
            file.clear();
        }
        const std::string record = BuildRecord();
        file.seekp(at);
        file.write(record.data(), static_cast<std::streamsize>(record.size()));
        file.close();
    }
    const bool ok = !file.fail();
    if (!ok && errno == 0)
        errno = EIO;
    QTRACE_BARE(Debug().id3,
                ok ? "Leaving ID3Tag::SaveTag() OK" : "Leaving ID3Tag::SaveTag() FALSE");
    return ok;
}
