/*
 * The tests build real temporary trees and check what CDirReader reports about them. It returns
 * raw entry names in the order readdir gives them, each record's kind, and status that does not
 * follow links. It also returns nanosecond times, link texts of any length, and it must open and
 * close descriptors correctly across moves and failed opens. ReadAll is the shared path: one
 * ReadNames call fills a CDirNames, then Stat is asked by name on the same reader for each entry,
 * so the reader must stay open until it returns.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/DirReader.h"
#include "support/TempTree.h"

namespace {

// A default error_code is the success value every call is compared against.
const std::error_code kNoError;

// Tests only compare two of these counts, so any descriptor the counting itself uses appears in
// both and cancels out.
std::size_t OpenDescriptors() {
    return CountEntries("/proc/self/fd");
}

// One entry as the reader reports it: the raw name, the kind the directory tells, the status.
struct SEntry {
    std::string strRawName;
    EEntryKind eKind = EEntryKind::Unknown;
    SEntryStatus status;
};

// Stat receives each name exactly as stored, including newline and 0xFF bytes, and the raw name is
// printed when it fails.
std::vector<SEntry> ReadAll(CDirReader& reader) {
    CDirNames names;
    EXPECT_EQ(reader.ReadNames(names), kNoError);
    std::vector<SEntry> entries;
    for (std::size_t i = 0; i < names.Count(); ++i) {
        SEntry& e = entries.emplace_back();
        e.strRawName = names.Name(i);
        e.eKind = names.Kind(i);
        EXPECT_EQ(reader.Stat(names.Name(i), e.status), kNoError) << e.strRawName;
    }
    return entries;
}

// Compares names byte for byte and returns nullptr when none matches; the raw-name test checks for
// null before using the result.
const SEntry* Find(const std::vector<SEntry>& entries, const std::string& strName) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const SEntry& e) { return e.strRawName == strName; });
    return it == entries.end() ? nullptr : &*it;
}

// What the JSON export needs beyond the listing: kinds, times to the nanosecond, link texts of
// any length exactly, and the directory's own status.
TEST(DirReaderTest, KindsNanosecondsAndLinkTexts) {
    CTempTree tree;
    tree.AddFile("file", 1);
    tree.AddDir("dir");
    // The link text is 4000 bytes, so the reader has to keep growing its buffer until the whole
    // text fits.
    const std::string strLong(4000, 'x'); // far longer than the first guess at its size
    tree.AddLink("long", strLong);
    tree.AddLink("hostile", "t\x01\n\xFF");
    ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0644), 0);
    // The access time is 1234567890 s plus 111111111 ns. The write time is -2 s plus 999999999 ns,
    // which lies before the epoch, and both fields must come back unchanged.
    const timespec times[2] = {{1234567890, 111111111}, {-2, 999999999}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path("file").c_str(), times, 0), 0);

    CDirReader reader;
    ASSERT_EQ(reader.OpenPath(tree.Root()), kNoError);
    const std::vector<SEntry> entries = ReadAll(reader);
    // The fifo must be reported as Other and the link as Symlink, not as what it points to.
    const std::pair<const char*, EFileType> kinds[] = {{"file", EFileType::Regular},
                                                       {"dir", EFileType::Directory},
                                                       {"long", EFileType::Symlink},
                                                       {"fifo", EFileType::Other}};
    for (const auto& [pszName, eType] : kinds)
        EXPECT_EQ(Find(entries, pszName)->status.eType, eType) << pszName;
    EXPECT_EQ(Find(entries, "file")->eKind, EEntryKind::Regular);
    const SEntryStatus& file = Find(entries, "file")->status;
    EXPECT_EQ(file.nLastAccess, 1234567890);
    EXPECT_EQ(file.nLastAccessNs, 111111111u);
    EXPECT_EQ(file.nLastWrite, -2);
    EXPECT_EQ(file.nLastWriteNs, 999999999u);

    std::string strTarget;
    ASSERT_EQ(reader.ReadLinkTarget("long", strTarget), kNoError);
    EXPECT_EQ(strTarget, strLong);
    ASSERT_EQ(reader.ReadLinkTarget("hostile", strTarget), kNoError);
    EXPECT_EQ(strTarget, "t\x01\n\xFF");
    // readlink on a regular file fails with EINVAL, which the reader passes through as
    // invalid_argument.
    EXPECT_EQ(reader.ReadLinkTarget("file", strTarget), std::errc::invalid_argument);

    SEntryStatus self;
    // StatSelf describes the opened directory itself, not one of its entries.
    ASSERT_EQ(reader.StatSelf(self), kNoError);
    EXPECT_TRUE(self.IsDirectory());
}

TEST(DirReaderTest, ReadsEveryEntryInEnumerationOrderWithoutFollowingLinks) {
    CTempTree tree;
    for (int i = 0; i < 50; ++i)
        tree.AddFile("f" + std::to_string(i), static_cast<std::uint64_t>(i));
    tree.AddFile(".dot", 3);
    tree.AddFile("raw\n\xFF", 4); // names come back as stored
    tree.AddDir("sub");
    tree.AddLink("dirlink", "sub");
    tree.AddLink("filelink", "f10");

    CDirReader reader;
    ASSERT_EQ(reader.OpenPath(tree.Root()), kNoError);
    const std::vector<SEntry> entries = ReadAll(reader);

    // The expected order comes from opendir/readdir on the same directory without "." and "..".
    // The reader must drop exactly those two and keep the rest in order: 50 files plus .dot, the
    // raw name, sub and two links make 55.
    std::vector<std::string> expected;
    DIR* pDir = opendir(tree.Root().c_str());
    ASSERT_NE(pDir, nullptr);
    while (const dirent* pEnt = readdir(pDir)) {
        const std::string s = pEnt->d_name;
        if (s != "." && s != "..")
            expected.push_back(s);
    }
    closedir(pDir);
    std::vector<std::string> names;
    for (const SEntry& e : entries)
        names.push_back(e.strRawName);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(entries.size(), 50u + 5);

    EXPECT_TRUE(Find(entries, "sub")->status.IsDirectory());
    EXPECT_EQ(Find(entries, "sub")->eKind, EEntryKind::Directory);
    EXPECT_FALSE(Find(entries, "dirlink")->status.IsDirectory());
    EXPECT_EQ(Find(entries, "dirlink")->eKind, EEntryKind::Symlink);
    // A link's size is the length of its text: "sub" and "f10" are both 3 bytes, while f10 itself
    // holds 10 bytes, so Stat did not follow either link.
    EXPECT_EQ(Find(entries, "dirlink")->status.nSize, 3u);
    EXPECT_EQ(Find(entries, "filelink")->status.nSize, 3u);
    EXPECT_EQ(Find(entries, "f10")->status.nSize, 10u);
    ASSERT_NE(Find(entries, "raw\n\xFF"), nullptr);
    EXPECT_EQ(Find(entries, "raw\n\xFF")->status.nSize, 4u);
    // Two files in one tree have different identities but share the same device number.
    EXPECT_NE(Find(entries, "f1")->status.identity, Find(entries, "f10")->status.identity);
    EXPECT_EQ(Find(entries, "f1")->status.identity.nDevice,
              Find(entries, "f10")->status.identity.nDevice);
    SEntryStatus gone;
    EXPECT_EQ(reader.Stat("no-such-entry", gone), std::errc::no_such_file_or_directory);

    // A second read of the same names object starts afresh.
    CDirReader again;
    ASSERT_EQ(again.OpenPath(tree.Path("sub")), kNoError);
    CDirNames reused;
    // reused first receives the root's 55 names, then the names of the empty sub. A count of 0
    // shows that ReadNames discards earlier content instead of appending to it.
    ASSERT_EQ(reader.OpenPath(tree.Root()), kNoError);
    ASSERT_EQ(reader.ReadNames(reused), kNoError);
    ASSERT_EQ(again.ReadNames(reused), kNoError);
    EXPECT_EQ(reused.Count(), 0u);
}

TEST(DirReaderTest, OpenChildRefusesLinksAndFiles) {
    CTempTree tree;
    tree.AddFile("sub/inner", 1);
    tree.AddFile("file", 1);
    tree.AddLink("dirlink", "sub");
    tree.AddDir("odd\x01name");

    CDirReader parent;
    ASSERT_EQ(parent.OpenPath(tree.Root()), kNoError);
    // The baseline is taken after the parent is open, so only the child's descriptors are counted.
    const std::size_t nBefore = OpenDescriptors();
    CDirReader child;
    // A link is refused even when it points to a directory. None of the three failed opens may
    // leave a descriptor behind or leave child open.
    EXPECT_EQ(child.OpenChild(parent, "dirlink"), std::errc::not_a_directory);
    EXPECT_EQ(child.OpenChild(parent, "file"), std::errc::not_a_directory);
    EXPECT_EQ(child.OpenChild(parent, "missing"), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(child.IsOpen());
    EXPECT_EQ(OpenDescriptors(), nBefore);
    ASSERT_EQ(child.OpenChild(parent, "odd\x01name"), kNoError);
    ASSERT_EQ(child.OpenChild(parent, "sub"), kNoError); // reopening closes the last one
    // After two successful opens there is only one extra descriptor, so the first was closed.
    EXPECT_EQ(OpenDescriptors(), nBefore + 1);
    const std::vector<SEntry> entries = ReadAll(child);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strRawName, "inner");

    CDirReader closed;
    // A closed parent yields bad_file_descriptor, and a failed ReadNames leaves names empty.
    EXPECT_EQ(child.OpenChild(closed, "sub"), std::errc::bad_file_descriptor);
    CDirNames names;
    EXPECT_EQ(closed.ReadNames(names), std::errc::bad_file_descriptor);
    EXPECT_EQ(names.Count(), 0u);

    // A link given as the path itself is the user's own choice of directory.
    CDirReader viaLink;
    // Unlike OpenChild, OpenPath follows a link, and an empty path fails as ENOENT.
    EXPECT_EQ(viaLink.OpenPath(tree.Path("dirlink")), kNoError);
    EXPECT_EQ(viaLink.OpenPath(tree.Path("file")), std::errc::not_a_directory);
    EXPECT_EQ(viaLink.OpenPath(""), std::errc::no_such_file_or_directory);
}

TEST(DirReaderTest, MovingHandsOverTheDescriptor) {
    CTempTree tree;
    tree.AddFile("x", 1);
    const std::size_t nBefore = OpenDescriptors();
    {
        CDirReader a;
        ASSERT_EQ(a.OpenPath(tree.Root()), kNoError);
        CDirReader b(std::move(a));
        // The moved-from reader is left closed and no longer owns the descriptor.
        EXPECT_FALSE(a.IsOpen());
        EXPECT_TRUE(b.IsOpen());
        CDirReader c;
        ASSERT_EQ(c.OpenPath(tree.Root()), kNoError);
        c = std::move(b); // c's own directory is closed
        // c's first descriptor was closed during the assignment, so one extra descriptor remains
        // in total.
        EXPECT_EQ(OpenDescriptors(), nBefore + 1);
        ASSERT_EQ(ReadAll(c).size(), 1u);

        // Taken over once read, to open what is below it: still the same directory.
        CFileDescriptor fd = c.TakeDescriptor();
        EXPECT_FALSE(c.IsOpen());
        EXPECT_EQ(OpenDescriptors(), nBefore + 1);
        SFileIdentity identity;
        ASSERT_EQ(IdentityOf(fd, identity), kNoError);
        struct stat st {};
        ASSERT_EQ(stat(tree.Root().c_str(), &st), 0);
        // Device and inode from stat on the root path must match the descriptor's identity.
        EXPECT_EQ(identity, (SFileIdentity{st.st_dev, st.st_ino}));
        CFileDescriptor moved(std::move(fd));
        fd = std::move(moved);
        EXPECT_TRUE(fd.IsOpen());
        EXPECT_FALSE(moved.IsOpen());
        EXPECT_EQ(OpenDescriptors(), nBefore + 1);
    }
    // Leaving the scope closes the one descriptor that was handed along.
    EXPECT_EQ(OpenDescriptors(), nBefore);
}

// Names of every length a file system allows, read into a buffer that longer names filled
// before, so each record's padding holds their bytes: the length taken from each record is
// the name's own.
TEST(DirReaderTest, NameLengthsComeFromTheRecords) {
    // Twenty-six names of 232 bytes are read first, so the names buffer still holds long bytes
    // where the shorter records later end.
    CTempTree longNames;
    for (char c = 'a'; c <= 'z'; ++c)
        longNames.AddFile(std::string(230, c) + "\x01\xFF");
    CTempTree tree;
    constexpr std::string_view kBytes = "x\x01\xE9 .Q\x7F";
    for (std::size_t nLength = 1; nLength <= 255; ++nLength) {
        std::string strName(nLength, '_');
        for (std::size_t i = 0; i < nLength; ++i)
            strName[i] = kBytes[(i + nLength) % kBytes.size()];
        tree.AddFile(strName);
    }

    CDirNames names;
    CDirReader reader;
    ASSERT_EQ(reader.OpenPath(longNames.Root()), kNoError);
    ASSERT_EQ(reader.ReadNames(names), kNoError);
    ASSERT_EQ(reader.OpenPath(tree.Root()), kNoError);
    ASSERT_EQ(reader.ReadNames(names), kNoError);
    ASSERT_EQ(names.Count(), 255u);
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < names.Count(); ++i) {
        // NameView and Name must agree, so neither may stop early at an embedded byte or run into
        // leftover bytes.
        EXPECT_EQ(names.NameView(i), std::string_view(names.Name(i)));
        lengths.push_back(names.NameView(i).size());
    }
    std::sort(lengths.begin(), lengths.end());
    // After sorting, position i must hold length i + 1, so every length from 1 to 255 appears
    // exactly once.
    for (std::size_t i = 0; i < lengths.size(); ++i)
        ASSERT_EQ(lengths[i], i + 1);
}

} // namespace
