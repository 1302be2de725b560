// The MusicBrainz disc id: published test vectors, an independent computation of the algorithm
// (SHA-1 of the hex TOC, in MusicBrainz's base64 alphabet) and the TOC rules for data tracks.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DiscInfo.h"
#include "MusicBrainzDiscId.h"

namespace {

// The algorithm as MusicBrainz documents it, written apart from the library under test.
std::string ReferenceDiscId(const MusicBrainzToc& toc) {
    std::string hex;
    char part[16];
    std::snprintf(part, sizeof part, "%02X%02X", toc.firstTrack, toc.lastTrack);
    hex += part;
    for (int i = 0; i < 100; ++i) {
        uint32_t value = 0;
        if (i == 0)
            value = toc.leadout;
        else if (i >= toc.firstTrack && i <= toc.lastTrack)
            value = toc.offsets[static_cast<size_t>(i - toc.firstTrack)];
        std::snprintf(part, sizeof part, "%08X", value);
        hex += part;
    }
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(hex.data()), hex.size(), digest);
    unsigned char base64[64] = {};
    EVP_EncodeBlock(base64, digest, SHA_DIGEST_LENGTH);
    std::string id(reinterpret_cast<char*>(base64));
    for (char& c : id)
        c = c == '+' ? '.' : c == '/' ? '_' : c == '=' ? '-' : c;
    return id;
}

MusicBrainzToc Toc(int first, int last, uint32_t leadout, std::vector<uint32_t> offsets) {
    return {first, last, leadout, std::move(offsets)};
}

struct Vector {
    const char* name;
    MusicBrainzToc toc;
    const char* id;
};

TEST(MusicBrainzDiscIdTest, MatchesPublishedVectorsAndTheReference) {
    const Vector vectors[] = {
        {"libdiscid's 22 tracks",
         Toc(1, 22, 303602, {150,    9700,   25887,  39297,  53795,  63735,  77517,  94877,
                             107270, 123552, 135522, 148422, 161197, 174790, 192022, 205545,
                             218010, 228700, 239590, 255470, 266932, 288750}),
         "xUp1F2NkfP8s8jaeFn_Av3jNEI4-"},
        {"python-discid's enhanced CD without its data track",
         Toc(1, 15, 258725,
             {150, 17510, 33275, 45910, 57805, 78310, 94650, 109580, 132010, 149160, 165115, 177710,
              203325, 215555, 235590}),
         "TqvKjMu7dMliSfmVEBtrL7sBSno-"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(MusicBrainzDiscId(v.toc), v.id);
        EXPECT_EQ(ReferenceDiscId(v.toc), v.id);
    }
}

TEST(MusicBrainzDiscIdTest, AgreesWithTheReferenceOnOtherLayouts) {
    const MusicBrainzToc tocs[] = {
        Toc(1, 1, 15150, {150}),
        Toc(1, 3, 45150, {182, 15150, 30150}),  // a hidden pregap before track 1
        Toc(3, 5, 60150, {150, 20150, 40150}),  // a disc of a set numbered on from 3
    };
    for (const MusicBrainzToc& toc : tocs) {
        const std::string id = MusicBrainzDiscId(toc);
        EXPECT_EQ(id.size(), 28u);
        EXPECT_EQ(id, ReferenceDiscId(toc));
    }
}

TEST(MusicBrainzDiscIdTest, RefusesATocThatCannotBeOne) {
    EXPECT_EQ(MusicBrainzDiscId(MusicBrainzToc{}), "");
    EXPECT_EQ(MusicBrainzDiscId(Toc(1, 2, 30150, {150})), "");         // one offset for two tracks
    EXPECT_EQ(MusicBrainzDiscId(Toc(1, 2, 10000, {150, 20150})), "");  // lead-out before track 2
}

CdRipTocEntry Audio(uint8_t number, uint32_t start) {
    return {start, 0, number};
}
CdRipTocEntry Data(uint8_t number, uint32_t start) {
    return {start, TocFlags::kDataTrack, number};
}

TEST(MusicBrainzDiscIdTest, TocLeavesOutTheDataSessionOfAnEnhancedCd) {
    // Audio tracks, then a data track 11400 sectors after the audio session's end.
    const MusicBrainzToc toc =
        MusicBrainzTocOf({Audio(1, 0), Audio(2, 20000), Data(3, 51400)}, 90000);
    EXPECT_EQ(toc.firstTrack, 1);
    EXPECT_EQ(toc.lastTrack, 2);
    EXPECT_EQ(toc.leadout, 40150u);
    EXPECT_EQ(toc.offsets, (std::vector<uint32_t>{150, 20150}));
    EXPECT_EQ(MusicBrainzTocText(toc), "1+2+40150+150+20150");
    // An image without the gap: the audio ends where the data track starts.
    EXPECT_EQ(
        MusicBrainzTocText(MusicBrainzTocOf({Audio(1, 0), Audio(2, 1500), Data(3, 2400)}, 5400)),
        "1+2+2550+150+1650");
}

TEST(MusicBrainzDiscIdTest, TocKeepsTheDataTrackOfAMixedModeCd) {
    const MusicBrainzToc toc = MusicBrainzTocOf({Data(1, 0), Audio(2, 30000)}, 60000);
    EXPECT_EQ(toc.firstTrack, 1);
    EXPECT_EQ(toc.lastTrack, 2);
    EXPECT_EQ(toc.leadout, 60150u);
    EXPECT_EQ(toc.offsets, (std::vector<uint32_t>{150, 30150}));
}

TEST(MusicBrainzDiscIdTest, DiscModelGivesTheSameToc) {
    DiscInfo disc;
    disc.trackCount = 2;
    disc.entries[0].trackNumber = 1;
    disc.entries[0].startSector = 0;
    disc.entries[1].trackNumber = 2;
    disc.entries[1].startSector = 20000;
    disc.entries[2].trackNumber = kLeadOutTrackNumber;
    disc.entries[2].startSector = 45000;
    const MusicBrainzToc toc = MusicBrainzTocOf(disc);
    EXPECT_EQ(MusicBrainzTocText(toc), "1+2+45150+150+20150");
}

}  // namespace
