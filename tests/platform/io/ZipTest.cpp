/*
 * Builds zip archives in memory, lists and extracts their entries, and checks that damaged input,
 * oversized entries and bad names come back as failures. Most tests start from the same two-entry
 * archive, whose contents are computed and so can be rebuilt for comparison. The last test
 * exchanges files with the zip and unzip programs, so that the format is not judged by this code
 * alone.
 */
#include "platform/io/Zip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"

namespace {

using lf::io::Bytes;
using lf::io::Zip;

Bytes Pattern(std::size_t Size) {
    Bytes B(Size);
    // The cast keeps the low 8 bits: index 1 gives 131, and index 128 gives 128 ^ 1 = 129. The
    // shifted part changes every 128 bytes and the whole sequence repeats after 32768, so it is
    // varied but still compressible.
    for (std::size_t I = 0; I < Size; ++I) B[I] = static_cast<std::uint8_t>((I * 131) ^ (I >> 7));
    return B;
}

Bytes TwoEntryArchive() {
    auto Archive = Zip::CreateArchive(
        {{"game.json", lf::io::ToBytes("{\"gameMaster\":{}}")}, {"second/β.bin", Pattern(100000)}});
    EXPECT_TRUE(Archive) << Archive.Error();
    return Archive.Value();
}

TEST(IoZip, ListsAndExtractsWhatWasPacked) {
    const Bytes Archive = TwoEntryArchive();
    auto Entries = Zip::ListEntries(Archive);
    ASSERT_TRUE(Entries) << Entries.Error();
    ASSERT_EQ(Entries.Value().size(), 2u);
    EXPECT_EQ(Entries.Value()[0].Name, "game.json");
    EXPECT_EQ(Entries.Value()[0].Size, 17u);
    EXPECT_EQ(Entries.Value()[1].Name, "second/β.bin");
    EXPECT_EQ(Entries.Value()[1].Size, 100000u);

    EXPECT_EQ(lf::io::ToText(Zip::ExtractEntry(Archive, std::size_t{0}).Value()), "{\"gameMaster\":{}}");
    EXPECT_EQ(Zip::ExtractEntry(Archive, "second/β.bin").Value(), Pattern(100000));
    // Valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(Zip::ExtractEntry(Archive, std::size_t{2}));
    EXPECT_FALSE(Zip::ExtractEntry(Archive, "missing"));
    // Deflate did its work on the repetitive entry.
    EXPECT_LT(Archive.size(), 100000u);
    // The same input gives the same archive (fixed entry times).
    EXPECT_EQ(TwoEntryArchive(), Archive);
}

TEST(IoZip, AnArchiveWithoutEntriesListsNothing) {
    // No entries is still a valid archive, unlike the zero-byte input in the truncation test.
    auto Empty = Zip::CreateArchive({});
    ASSERT_TRUE(Empty);
    auto Entries = Zip::ListEntries(Empty.Value());
    ASSERT_TRUE(Entries) << Entries.Error();
    EXPECT_TRUE(Entries.Value().empty());
    EXPECT_FALSE(Zip::ExtractEntry(Empty.Value(), std::size_t{0}));
}

TEST(IoZip, TruncatedOrDamagedArchivesFail) {
    const Bytes Archive = TwoEntryArchive();
    // A zip without a comment ends in a 22-byte record that locates the directory. Every cut here
    // loses at least the last byte of it: dropping 22 removes it whole, dropping 1 leaves it
    // incomplete.
    for (std::size_t Keep : {std::size_t{0}, std::size_t{4}, std::size_t{30}, Archive.size() / 2,
                             Archive.size() - 22, Archive.size() - 1}) {
        Bytes Cut(Archive.begin(), Archive.begin() + static_cast<std::ptrdiff_t>(Keep));
        EXPECT_FALSE(Zip::ListEntries(Cut)) << "kept " << Keep;
        EXPECT_FALSE(Zip::ExtractEntry(Cut, std::size_t{0})) << "kept " << Keep;
    }
    EXPECT_FALSE(Zip::ListEntries(lf::io::ToBytes("this is not a zip archive at all, just text")));

    // A flipped byte inside the compressed data of the first entry: the directory still reads, the
    // entry's checksum does not.
    Bytes Damaged = Archive;
    // The offset is 44, and XOR with 0xff inverts every bit, so the byte is certain to change.
    Damaged[30 + 9 + 5] ^= 0xff;  // local header (30) + name (9) + a few bytes into the data
    EXPECT_FALSE(Zip::ExtractEntry(Damaged, std::size_t{0}));
}

TEST(IoZip, RefusesEntriesOverTheLimit) {
    const Bytes Archive = TwoEntryArchive();
    auto Big = Zip::ExtractEntry(Archive, std::size_t{1}, 1000);
    EXPECT_FALSE(Big);
    // The limit is inclusive: an entry of exactly 100000 bytes passes.
    EXPECT_TRUE(Zip::ExtractEntry(Archive, std::size_t{1}, 100000));
}

TEST(IoZip, RefusesDuplicateOrEmptyNames) {
    EXPECT_FALSE(Zip::CreateArchive({{"a", {}}, {"a", {}}}));
    EXPECT_FALSE(Zip::CreateArchive({{"", {}}}));
}

TEST(IoZip, ReadsArchivesOfTheZipProgram) {
    // A real peer: the archive written by Info-ZIP's zip, and ours read back by unzip.
    lf::io::test::TempFolder Dir;
    ASSERT_TRUE(lf::io::Files::WriteAtomic(Dir / "first.txt", std::string_view("hello from zip\n")));
    ASSERT_TRUE(lf::io::Files::WriteAtomic(Dir / "second.txt", std::string_view("second entry\n")));
    // Changing into the folder first makes zip store bare names such as "first.txt", which the
    // listing below expects. The -X option leaves out extra file attributes.
    const std::string Cmd = "cd '" + Dir.Path().string() + "' && zip -q -X peer.zip first.txt second.txt";
    ASSERT_EQ(std::system("command -v zip >/dev/null && command -v unzip >/dev/null"), 0)
        << "zip and unzip are needed (scripts/packages.txt)";
    ASSERT_EQ(std::system(Cmd.c_str()), 0);
    const Bytes Peer = lf::io::Files::ReadBytes(Dir / "peer.zip").Value();
    auto Entries = Zip::ListEntries(Peer);
    ASSERT_TRUE(Entries) << Entries.Error();
    ASSERT_EQ(Entries.Value().size(), 2u);
    EXPECT_EQ(Entries.Value()[0].Name, "first.txt");
    EXPECT_EQ(lf::io::ToText(Zip::ExtractEntry(Peer, std::size_t{0}).Value()), "hello from zip\n");

    ASSERT_TRUE(lf::io::Files::WriteAtomic(Dir / "ours.zip", lf::io::ByteView(TwoEntryArchive())));
    // With -t, unzip decompresses each entry and compares its checksum without writing files; exit
    // status 0 means it found no error.
    const std::string Test = "unzip -tq '" + (Dir / "ours.zip").string() + "' >/dev/null";
    EXPECT_EQ(std::system(Test.c_str()), 0);
}

}  // namespace
